// list-custom-field-values against the fake OpenProject's work-package form: keys and names, the
// JSON object printed, and the failures.
#include "support/openproject_cli.hpp"

#include <fake_openproject.hpp>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace e2e {
namespace {

using fakes::FakeCustomField;
using fakes::FakeOpenProject;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::StartsWith;

constexpr const char* kProjects = "GET /api/v3/projects?offset=1";
constexpr const char* kForm = "POST /api/v3/projects/7/work_packages/form";
constexpr const char* kDebugFilter = "werkmolch_cli::cmd=debug";

class CustomFieldValuesTest : public ::testing::Test {
 protected:
  CustomFieldValuesTest() {
    op_.add_project({7, "bauhof", "Bauhof"});
    op_.add_custom_field({7, "Kostenstelle", "CustomOption",
                          FakeCustomField::links(
                              {{op_.api_path("custom_options/1"), "Straßen\tund \"Wege\"\x01"}})});
    op_.add_custom_field({8, "Sachgebiet", "CustomOption",
                          FakeCustomField::links({{op_.api_path("custom_options/2"), "Grün"},
                                                  {op_.api_path("custom_options/3"), "Friedhof"},
                                                  {op_.api_path("custom_options/4"), "Bauhof"}})});
    op_.add_custom_field({9, "customField", "CustomOption",
                          FakeCustomField::links({{op_.api_path("custom_options/5"), "Named"}})});
    op_.add_custom_field({10, "Bemerkung", "String", std::nullopt});
    op_.add_custom_field({11, "Halbe Links", "CustomOption",
                          nlohmann::json::array({{{"href", op_.api_path("custom_options/6")}},
                                                 {{"title", "Ohne href"}}})});
  }

  ProcessResult list(std::string field, std::optional<std::string> filter = std::nullopt) {
    ProcessOptions options;
    options.env["WERKMOLCH_LOG"] = std::move(filter);
    op_.clear_requests();
    return run_cli_against(
        op_, {"list-custom-field-values", "--project", "bauhof", "--custom-field", field}, options);
  }

  FakeOpenProject op_;
};

TEST_F(CustomFieldValuesTest, KeyInAnyLetterCaseNeedsNoNameLookup) {
  for (const char* key : {"customField7", "CUSTOMFIELD7"}) {
    const auto result = list(key, kDebugFilter);
    EXPECT_EQ(result.exit_status, 0) << key;
    EXPECT_EQ(result.out,
              "{\n"
              "  \"/api/v3/custom_options/1\": \"Straßen\\tund \\\"Wege\\\"\\u0001\"\n"
              "}\n")
        << key;
    EXPECT_EQ(mask_timestamps(result.err),
              "[TIMESTAMP DEBUG werkmolch_cli::cmd::list_custom_field_values] Found project id: 7\n"
              "[TIMESTAMP DEBUG werkmolch_cli::cmd::list_custom_field_values] Found custom field "
              "key: customField7\n")
        << key;
    EXPECT_THAT(request_lines(op_), ElementsAre(kProjects, kForm)) << key;
  }
  EXPECT_EQ(op_.requests().back().body, R"({"_links":{"type":{"href":"/api/v3/types/1"}}})");
}

TEST_F(CustomFieldValuesTest, NameIsLookedUpInTheForm) {
  const auto result = list("Sachgebiet", kDebugFilter);
  EXPECT_EQ(result.exit_status, 0);
  // The members come in the map's order, which is no particular one.
  EXPECT_EQ(nlohmann::json::parse(result.out),
            nlohmann::json({{"/api/v3/custom_options/2", "Grün"},
                            {"/api/v3/custom_options/3", "Friedhof"},
                            {"/api/v3/custom_options/4", "Bauhof"}}));
  EXPECT_EQ(result.out.front(), '{');
  EXPECT_EQ(result.out.substr(result.out.size() - 3), "\n}\n");
  std::vector<std::string> members;
  for (std::size_t start = 2; start < result.out.size() - 2;) {
    const std::size_t end = result.out.find('\n', start);
    members.push_back(result.out.substr(start, end - start));
    start = end + 1;
  }
  EXPECT_EQ(members.size(), 3u);
  EXPECT_THAT(members, Each(StartsWith("  \"/api/v3/custom_options/")));
  EXPECT_THAT(mask_timestamps(result.err),
              ::testing::HasSubstr("Found custom field key: customField8\n"));
  EXPECT_THAT(request_lines(op_), ElementsAre(kProjects, kForm, kForm));
}

TEST_F(CustomFieldValuesTest, KeyLikeTextsThatAreNoKeysAreNames) {
  const auto bare = list("customField");
  EXPECT_EQ(bare.out, "{\n  \"/api/v3/custom_options/5\": \"Named\"\n}\n");
  EXPECT_THAT(request_lines(op_), ElementsAre(kProjects, kForm, kForm));

  for (const char* text : {"customField7x", " customField7", "customField 7", "custom_field7"}) {
    const auto result = list(text);
    EXPECT_EQ(result.exit_status, 1) << text;
    EXPECT_EQ(result.out, "") << text;
    EXPECT_EQ(mask_timestamps(result.err),
              final_report(fmt::format("The custom field name \"{}\" could not be resolved for "
                                       "project id 7 and work package type \"/api/v3/types/1\"",
                                       text)))
        << text;
    EXPECT_THAT(request_lines(op_), ElementsAre(kProjects, kForm)) << text;
  }
}

TEST_F(CustomFieldValuesTest, NoCompleteLinkPrintsAnEmptyObject) {
  const auto result = list("Halbe Links");
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out, "{}\n");
  EXPECT_EQ(result.err, "");
}

TEST_F(CustomFieldValuesTest, FailuresAreReportedAndExitOne) {
  struct Case {
    std::string field;
    std::string report;
    std::vector<std::string> requests;
  };
  const std::string no_values =
      "No list of values could be found for custom field \"{}\" project id 7 and work package "
      "type \"/api/v3/types/1\", does the field exist and is it a list?";
  const Case cases[] = {
      {"customField10", fmt::format(fmt::runtime(no_values), "customField10"), {kProjects, kForm}},
      {"Bemerkung",
       fmt::format(fmt::runtime(no_values), "customField10"),
       {kProjects, kForm, kForm}},
      {"customField99", fmt::format(fmt::runtime(no_values), "customField99"), {kProjects, kForm}},
      {"customField9223372036854775808", "only valid numbers match the regex", {kProjects}},
  };
  for (const auto& c : cases) {
    const auto result = list(c.field);
    EXPECT_EQ(result.exit_status, 1) << c.field;
    EXPECT_EQ(result.out, "") << c.field;
    EXPECT_EQ(mask_timestamps(result.err), final_report(c.report)) << c.field;
    EXPECT_EQ(request_lines(op_), c.requests) << c.field;
  }
}

TEST_F(CustomFieldValuesTest, UnknownSlugStopsBeforeTheFormIsAskedFor) {
  const auto result = run_cli_against(
      op_, {"list-custom-field-values", "--project", "nirgends", "--custom-field", "customField7"});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(mask_timestamps(result.err),
            "[TIMESTAMP ERROR werkmolch_cli::cmd::list_custom_field_values] The project slug "
            "nirgends does not resolve to a project id.\n");
  EXPECT_THAT(request_lines(op_), ElementsAre(kProjects));
}

}  // namespace
}  // namespace e2e
