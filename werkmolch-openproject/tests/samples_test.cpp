#include <werkmolch_openproject/collection.hpp>
#include <werkmolch_openproject/duration.hpp>
#include <werkmolch_openproject/project.hpp>
#include <werkmolch_openproject/time_entry.hpp>
#include <werkmolch_openproject/work_package.hpp>
#include <werkmolch_openproject/work_package_schema.hpp>
#include <werkmolch_openproject/work_package_without_costs.hpp>

#include <platform/json_reader.hpp>

#include <gtest/gtest.h>

#include "read_failure.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Reads OpenProject's own API examples, kept beside the repository, where they are present.
namespace werkmolch_openproject {
namespace {

namespace json = platform::json;

class OpenProjectSamplesTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* source = std::getenv("WERKMOLCH_SOURCE_DIR");
    directory_ =
        std::filesystem::path(source ? source : ".") / ".." / "shared" / "samples" / "openproject";
    if (!std::filesystem::is_directory(directory_)) {
      GTEST_SKIP() << "no OpenProject samples at " << directory_;
    }
  }

  std::string sample(const std::string& name) const {
    std::ifstream file(directory_ / name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

 private:
  std::filesystem::path directory_;
};

using testing_support::read_message;

TEST_F(OpenProjectSamplesTest, ProjectsCollection) {
  const auto page =
      json::from_str<OpenProjectCollection<OpenProjectProject>>(sample("projects_collection.json"));
  EXPECT_EQ(page.total, 2u);
  EXPECT_EQ(page.pageSize, 20u);
  EXPECT_EQ(page.offset, 1u);
  ASSERT_EQ(page._embedded.elements.size(), 2u);
  EXPECT_EQ(page._embedded.elements[1],
            (OpenProjectProject{2, "Palpatine's secret plan", "mysecret"}));
  EXPECT_EQ(json::from_str<OpenProjectProject>(sample("project.json")).identifier,
            "project_example");
}

TEST_F(OpenProjectSamplesTest, TimeEntries) {
  const auto page = json::from_str<OpenProjectCollection<OpenProjectTimeEntry>>(
      sample("time_entries_collection.json"));
  EXPECT_EQ(page.total, 39u);
  EXPECT_EQ(page.count, 2u);
  ASSERT_EQ(page._embedded.elements.size(), 2u);
  const auto& second = page._embedded.elements[1];
  EXPECT_EQ(second.id, 10u);
  EXPECT_EQ(second.spentOn.to_string(), "2015-03-21");
  EXPECT_EQ(duration_from_iso8601(second.hours.value()), (Duration{7 * 3600, 0}));
  EXPECT_EQ(second.createdAt.to_string(), "2015-03-20T12:56:56Z");
  EXPECT_EQ(second._links.project.href, "/api/v3/projects/42");
  EXPECT_EQ(second._links.workPackage->href, "/api/v3/work_packages/541");

  for (const char* name : {"time_entry.json", "time_entry_view.json"}) {
    const auto entry = json::from_str<OpenProjectTimeEntry>(sample(name));
    EXPECT_EQ(entry._links.activity->href.value_or("").substr(0, 29),
              "/api/v3/time_entries/activiti")
        << name;
  }
}

TEST_F(OpenProjectSamplesTest, WorkPackageWithCosts) {
  std::string text = sample("work_package.json");
  // Without the costs module's members, as for an API user who may not see costs.
  EXPECT_EQ(json::from_str<OpenProjectWorkPackage>(text).laborCosts, std::nullopt);
  EXPECT_EQ(json::from_str<OpenProjectWorkPackageWithoutCosts>(text).id, 1528u);
  text.insert(text.rfind('}'), R"(, "laborCosts": "6.000,00 EUR", "materialCosts": "0,50 EUR",)"
                               R"( "overallCosts": "6.000,50 EUR")");
  const auto wp = json::from_str<OpenProjectWorkPackage>(text);
  EXPECT_EQ(wp.id, 1528u);
  EXPECT_EQ(wp.overallCosts, (EuroCent{600050}));
  EXPECT_EQ(wp.description->format, FormattableTextFormat::Markdown);
  EXPECT_EQ(wp.extra.at("customField1"), "Foo");
  EXPECT_EQ(wp.extra.at("customField2"), 42);
  EXPECT_TRUE(wp.extra.at("startDate").is_null());
  EXPECT_EQ(wp._links.project->title, "A Test Project");
  EXPECT_EQ(wp._links.extra.at("customField3").single_link()->href, "api/v3/users/14");
  EXPECT_EQ(wp._links.extra.at("ancestors").to_links().size(), 3u);
  // A link whose payload is an object is no link: it is kept as a plain value.
  EXPECT_EQ(wp._links.extra.at("watch").form.index(), 2u);

  // Costs in the server's default English form are not read, but a work package read for its
  // booked time does not look at them.
  text.replace(text.find("6.000,00 EUR"), 12, "6,000.00 EUR");
  EXPECT_EQ(read_message<OpenProjectWorkPackage>(text),
            R"(Error parsing currency string: "Money string \"6,000.00 EUR\" doesnt match )"
            R"(expected pattern")");
  EXPECT_EQ(json::from_str<OpenProjectWorkPackageWithoutCosts>(text)._links.project->title,
            "A Test Project");
}

TEST_F(OpenProjectSamplesTest, ShortenedCollectionsLackRequiredMembers) {
  // The first element's _links lack the type link; the page itself lacks pageSize and offset.
  EXPECT_EQ(read_message<OpenProjectCollection<OpenProjectWorkPackage>>(
                sample("work_packages_collection.json")),
            "missing field `type`");
}

TEST_F(OpenProjectSamplesTest, FormSchemaWithCustomOptions) {
  std::string text = sample("project_form_custom_options.json");
  EXPECT_EQ(read_message<OpenProjectSchemaResponse>(text), "missing field `_attributeGroups`");
  text.insert(text.find(R"("_dependencies")"), R"("_attributeGroups": [], )");
  const auto schema = json::from_str<OpenProjectSchemaResponse>(text)._embedded.schema;
  EXPECT_EQ(schema.fields.at("customField31").name, "list project cf");
  const auto options = schema.fields.at("customField31")._links->allowedValues->to_links();
  ASSERT_EQ(options.size(), 3u);
  EXPECT_EQ(options[2].href, "/api/v3/custom_options/515");
  EXPECT_EQ(options[2].title, "ghi");
  EXPECT_EQ(schema.fields.at("customField26")._links->allowedValues->to_links().size(), 1u);
  EXPECT_EQ(schema.fields.at("customField35")._links, std::nullopt);
}

}  // namespace
}  // namespace werkmolch_openproject
