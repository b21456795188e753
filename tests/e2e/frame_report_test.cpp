// The final report of a failed subcommand as the real binary prints it, with one cause and with
// numbered causes, and the report of a standard output that was closed under the listing or
// before the start.
#include "support/base_data_depot.hpp"
#include "support/cli.hpp"
#include "support/openproject_cli.hpp"
#include "support/work_costs_cli.hpp"

#include <fake_openproject.hpp>
#include <fake_openproject_json.hpp>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <regex>

namespace e2e {
namespace {

using fakes::CannedResponse;
using fakes::FakeOpenProject;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::StartsWith;

// curl names how long the connection attempt took.
std::string mask_milliseconds(const std::string& text) {
  static const std::regex duration(R"(after \d+ ms)");
  return std::regex_replace(text, duration, "after N ms");
}

TEST(FrameReportTest, RefusedConnectionIsReportedWithItsOneCause) {
  const auto result = run_cli_against("http://127.0.0.1:9/", {"list-projects"});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(mask_milliseconds(mask_timestamps(result.err)),
            final_report("Error while sending an HTTP request",
                         {"error sending request for url "
                          "(http://127.0.0.1:9/api/v3/projects?offset=1): Failed to connect to "
                          "127.0.0.1 port 9 after N ms: Couldn't connect to server"}));
}

// A cron job with the log switched off still tells a failed run from a good one by its status.
TEST(FrameReportTest, FailureWithTheLogSwitchedOffStillEndsWithStatusOne) {
  FakeOpenProject op;
  op.answer("GET", op.api_path("projects"), CannedResponse::text("gone", 404));
  ProcessOptions options;
  options.env["WERKMOLCH_LOG"] = "off";
  const auto result = run_cli_against(op, {"list-projects"}, options);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
}

TEST(FrameReportTest, UnreadablePageIsReportedWithNumberedCausesAfterTheEarlierPages) {
  FakeOpenProject op;
  op.set_page_size(1);
  op.add_project({1, "bauhof", "Bauhof"});
  op.add_project({2, "gruen", "Grün"});
  op.answer("GET", op.api_path("projects"), [&](const fakes::RecordedRequest& request) {
    if (request.query_value("offset") == "2") {
      return CannedResponse::hal_json(R"({"_type": "Collection", "pageSize": 1, "offset": 2})");
    }
    nlohmann::json elements = nlohmann::json::array();
    elements.push_back(fakes::openproject_json::project({1, "bauhof", "Bauhof"}, "/api/v3/"));
    return CannedResponse::hal_json(
        fakes::openproject_json::collection(2, 1, 1, elements, "/api/v3/projects").dump());
  });
  const auto result = run_cli_against(op, {"list-projects"});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out, "ID\tSlug\tName\n1\tbauhof\tBauhof\n");
  EXPECT_EQ(mask_timestamps(result.err),
            final_report("Error parsing response", {"error decoding response body",
                                                    "missing field `total` at line 1 column 51"}));
}

TEST(FrameReportTest, ClosedStandardOutputEndsTheListingWithStatusOne) {
  FakeOpenProject op;
  op.set_page_size(500);
  // Far more than a pipe holds, so the program is still writing when the reader goes away.
  for (std::uint64_t id = 1; id <= 10000; ++id) {
    op.add_project({id, fmt::format("project-{}", id), fmt::format("Project number {}", id)});
  }
  ProcessOptions options;
  options.close_stdout_after = 10;
  const auto result = run_cli_against(op, {"list-projects"}, options);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.out, "ID\tSlug\tNa");
  EXPECT_EQ(mask_timestamps(result.err),
            final_report("failed printing to stdout: Broken pipe (os error 32)"));
  // The listing stopped at the failed write instead of fetching the remaining pages.
  EXPECT_LT(op.requests().size(), 20u);
}

// Stands for the test's own output directory in a command line.
constexpr std::string_view kOutput = "@OUTPUT@";

// No time is booked in this depot: the one big invoice would refuse to be written without lines,
// while xrdialog1-3 without a group writes nothing and prints the (empty) table.
std::vector<std::string> work_costs_args() {
  WorkCostsCommand command;
  command.group_by_custom_field = "customField12";
  command.output = kOutput;
  command.format = "xrdialog1-3";
  return command.args();
}

// Every subcommand that prints, with what it needs to reach its first line of output.
const std::vector<std::string> kPrintingCommandLines[] = {
    {"list-projects"},
    {"list-work-packages", "--project", "bauhof"},
    {"list-custom-field-values", "--project", "bauhof", "--custom-field", "Haushaltsstelle"},
    {"request", "GET", "projects"},
    work_costs_args(),
    {"fetch-unified-auftraege"},
    {"sync-hhst", "--project", "bauhof"},
    {"sync-taetigkeiten", "--project", "bauhof"},
};

class ClosedStandardOutputTest : public ::testing::TestWithParam<std::vector<std::string>> {
 protected:
  ClosedStandardOutputTest() {
    depot_.db().exec(
        "INSERT INTO custom_options (custom_field_id, position, value) VALUES (12, 1, '4711 "
        "Wege')");
    depot_.set_grist_rows("Haushaltstellen_Kostenstellen",
                          {{{"Haushaltstelle_Kostenstelle", "4711"},
                            {"Text", "Wege"},
                            {"Verfugungsberechtigt", "Tiefbau"},
                            {"Berechtigte_Sachgebiete", {"L"}}}});
    depot_.set_grist_rows("Dauerauftraege", {});
    depot_.set_grist_rows("Taetigkeiten", {{{"Taetigkeits_ID", 5}, {"Text", "Mähen"}}});
  }

  ProcessResult run(bool closed_stdout) const {
    const TempDir dir;
    std::vector<std::string> args;
    for (const auto& arg : GetParam()) {
      args.push_back(arg == kOutput ? (dir.path() / "output").string() : arg);
    }
    ProcessOptions options;
    options.closed_stdout = closed_stdout;
    // xrdialog1-3 needs the user's name, even when it makes no directory.
    options.env["USER"] = "jdoe";
    return depot_.run(args, options);
  }

  BaseDataDepot depot_;
};

// Started with standard output closed (`>&-`), the first print fails as a write to a closed
// descriptor does, instead of going into a socket or file that took descriptor 1.
TEST_P(ClosedStandardOutputTest, FirstPrintFailsWithBadFileDescriptor) {
  const auto open = run(false);
  ASSERT_EQ(open.exit_status, 0);
  ASSERT_NE(open.out, "") << open.err;

  const auto closed = run(true);
  EXPECT_EQ(closed.exit_status, 1);
  EXPECT_EQ(closed.signal, 0);
  EXPECT_THAT(
      mask_timestamps(closed.err),
      EndsWith(final_report("failed printing to stdout: Bad file descriptor (os error 9)")));
}

// "list-projects" becomes "ListProjects".
std::string test_name(const ::testing::TestParamInfo<std::vector<std::string>>& info) {
  std::string name;
  bool word_start = true;
  for (const char c : info.param.front()) {
    if (c != '-') {
      name.push_back(word_start ? static_cast<char>(c - 'a' + 'A') : c);
    }
    word_start = c == '-';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(PrintingSubcommands, ClosedStandardOutputTest,
                         ::testing::ValuesIn(kPrintingCommandLines), test_name);

}  // namespace
}  // namespace e2e
