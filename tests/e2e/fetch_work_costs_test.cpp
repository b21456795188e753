// fetch-work-costs against the fake OpenProject: the time collected over several projects, the
// log lines of the collection, the cost table, the requests made, and the runs that end early.
#include "support/openproject_cli.hpp"
#include "support/work_costs_cli.hpp"
#include "support/work_costs_depot.hpp"

#include <fake_openproject.hpp>
#include <fake_openproject_json.hpp>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace e2e {
namespace {

using fakes::CannedResponse;
using fakes::FakeOpenProject;
using fakes::FakeTimeEntry;
using ::testing::ElementsAreArray;
using ::testing::UnorderedElementsAreArray;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line + "\n");
  }
  return lines;
}

// Standard error split into the log lines in order and the "Line:" lines, whose order is the
// hash map's.
struct SplitLog {
  std::vector<std::string> ordered;
  std::vector<std::string> line_data;
};

SplitLog split_log(const std::string& err) {
  SplitLog split;
  for (auto& line : lines_of(mask_timestamps(err))) {
    (line.find("] Line: LineData {") != std::string::npos ? split.line_data : split.ordered)
        .push_back(line);
  }
  return split;
}

std::string debug(const std::string& message) {
  return work_costs_log("DEBUG", message);
}

std::string line_data(const std::string& title, const std::string& hours, const std::string& cost) {
  return debug(fmt::format(
      "Line: LineData {{ group_title: \"{}\", hours: {}, cost: {}, item_net_price: 45.00 }}", title,
      hours, cost));
}

// The log of one entry with a work package: the entry, the work package, its group title.
std::vector<std::string> entry_log(const std::string& entry, const std::string& subject,
                                   const std::string& title) {
  return {debug(entry), debug("`---> Für " + subject), debug("  `-> " + title)};
}

std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

const std::string kTableHead =
    "The values below are not rounded to cents, they may be slightly different than the values "
    "in the invoice.\n"
    "===============================\n";
const std::string kRule = "===============================\n";

TEST(FetchWorkCostsTest, CollectsGroupsAndPricesTheTimeOfSeveralProjects) {
  const WorkCostsDepot depot;
  WorkCostsCommand command;
  command.projects = {"bauhof", "gruen"};
  const auto result = depot.run(command);

  // The work packages without a group are logged as errors, yet the run finished.
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out,
            kTableHead +
                "    2h 30m 00s |       112.50 EUR | 1.02.03 North yard | 45.00 EUR / h\n"
                "    1h 00m 00s |        45.00 EUR | 1.9 Y | 45.00 EUR / h\n"
                "    1h 00m 00s |        45.00 EUR | 3.1 Z | 45.00 EUR / h\n"
                "    2h 00m 00s |        90.00 EUR | 4711/2 Park & Ride | 45.00 EUR / h\n"
                "    0h 16m 40s |        12.50 EUR | A/1 Lawn | 45.00 EUR / h\n"
                "    0h 00m 00s |            0 EUR | A/2 Hedge | 45.00 EUR / h\n" +
                kRule + "    6h 46m 40s |       305.00 EUR | Total | 45 EUR / h\n");

  const auto log = split_log(result.err);
  EXPECT_THAT(log.line_data, UnorderedElementsAreArray({
                                 line_data("1.02.03 North yard", "2.5", "112.50"),
                                 line_data("1.9 Y", "1", "45.00"),
                                 line_data("3.1 Z", "1", "45.00"),
                                 line_data("4711/2 Park & Ride", "2", "90.00"),
                                 line_data("A/1 Lawn", "0.2777777777777777777777777778", "12.50"),
                                 line_data("A/2 Hedge", "0", "0"),
                             }));
  EXPECT_THAT(
      log.ordered,
      ElementsAreArray(concat({
          {work_costs_log("INFO", "Collecting data for project: bauhof"),
           debug("Found project id: 42"), debug("Found custom field key: customField7")},
          entry_log("1 2024-01-10 PT5400S", "Rasen mähen", "1.02.03 North yard"),
          entry_log("2 2024-01-11 PT0.5S", "Rasen mähen", "1.02.03 North yard"),
          entry_log("3 2024-01-12 PT7200S", "Parkplatz", "4711/2 Park & Ride"),
          {debug("4 2024-01-13 PT3600S"), debug("`---> Für Ohne Gruppe"),
           work_costs_log("ERROR", "Work package #102 with 1h of time has no group!"),
           debug("5 2024-01-14 P0D"), debug("`---> Für Ohne Feld"), debug("6 2024-01-15 PT10800S"),
           work_costs_log("ERROR", "Time entry 6 with 3h of time has no work package!"),
           work_costs_log("INFO", "Collecting data for project: gruen"),
           debug("Found project id: 43"), debug("Found custom field key: customField7")},
          entry_log("8 2024-01-02 PT3600S", "Hof kehren", "1.02.03 North yard"),
          entry_log("9 2024-01-31 PT1000S", "Rasen", "A/1 Lawn"),
          entry_log("10 2024-01-03 P0D", "Hecke", "A/2 Hedge"),
          {debug("11 2024-01-04 PT3600S"), debug("`---> Für Fremd"),
           work_costs_log("ERROR", "Work package #107 with 1h of time has no group!")},
          entry_log("12 2024-01-05 PT3600S", "Y", "1.9 Y"),
          entry_log("13 2024-01-06 PT3600S", "Z", "3.1 Z"),
          {work_costs_log("INFO", "Accumulated rounding error is: -0.000000000000000000000000001")},
      })));
}

TEST(FetchWorkCostsTest, RequestsEachWorkPackageOncePerEntryAndPagesByTheCounter) {
  WorkCostsDepot depot;
  WorkCostsCommand command;
  command.projects = {"bauhof"};
  depot.run(command);

  const std::string filters =
      R"([{"project_id":{"operator":"=","values":["42"]}},)"
      R"({"spent_on":{"operator":"<>d","values":["2024-01-01","2024-01-31"]}}])";
  std::vector<std::string> paths;
  for (const auto& request : depot.op.requests()) {
    paths.push_back(request.method + " " + request.path);
    if (request.path.ends_with("time_entries")) {
      EXPECT_EQ(request.query_value("filters"), filters);
    }
  }
  // Six entries at two a page: the third page's total equals its pageSize times its offset.
  EXPECT_THAT(paths, ElementsAreArray({
                         "GET /api/v3/projects",
                         "POST /api/v3/projects/42/work_packages/form",
                         "GET /api/v3/time_entries",
                         "GET /api/v3/work_packages/100",
                         "GET /api/v3/work_packages/100",
                         "GET /api/v3/time_entries",
                         "GET /api/v3/work_packages/101",
                         "GET /api/v3/work_packages/102",
                         "GET /api/v3/time_entries",
                         "GET /api/v3/work_packages/103",
                     }));
  std::vector<std::string> offsets;
  for (const auto& request : depot.op.requests()) {
    if (request.path.ends_with("time_entries")) {
      offsets.push_back(request.query_value("offset").value_or("none"));
    }
  }
  EXPECT_THAT(offsets, ElementsAreArray({"1", "2", "3"}));
  // Every GET came over one kept connection (the form's POST has one of its own).
  std::set<int> get_connections;
  for (const auto& request : depot.op.requests()) {
    if (request.method == "GET") {
      get_connections.insert(request.remote_port);
    }
  }
  EXPECT_EQ(get_connections.size(), 1u);
}

TEST(FetchWorkCostsTest, PrefixRulesSkipTitlesAndAFieldNameIsLookedUp) {
  const WorkCostsDepot depot;
  WorkCostsCommand command;
  command.projects = {"gruen"};
  command.group_by_custom_field = "Kostenstelle";
  command.extra = {"--only-groups-with-prefix", "1.", "--only-groups-with-prefix", "2.",
                   "--exclude-group-prefix",    "1.9"};
  const auto result = depot.run(command);

  EXPECT_EQ(result.out,
            kTableHead +
                "    1h 00m 00s |        45.00 EUR | 1.02.03 North yard | 45.00 EUR / h\n" + kRule +
                "    1h 00m 00s |        45.00 EUR | Total | 45 EUR / h\n");
  const auto log = split_log(result.err);
  EXPECT_EQ(std::count(log.ordered.begin(), log.ordered.end(), debug("Skipped!")), 4);
  EXPECT_THAT(log.ordered, ::testing::Contains(debug("  `-> 1.9 Y")));
  // The name costs one more form request than a key.
  std::vector<std::string> forms;
  for (const auto& request : depot.op.requests()) {
    if (request.path.ends_with("/form")) {
      forms.push_back(request.path);
    }
  }
  EXPECT_EQ(forms.size(), 2u);
}

// In xrdialog1-3, as the one big invoice refuses to be written without lines.
TEST(FetchWorkCostsTest, WithoutProjectsNothingIsRequestedAndTheTableIsEmpty) {
  const WorkCostsDepot depot;
  WorkCostsCommand command;
  command.projects = {};
  command.format = "xrdialog1-3";
  command.output = depot.dir.path();
  ProcessOptions options;
  options.env["USER"] = "jdoe";
  const auto result = depot.run(command, options);
  EXPECT_EQ(result.out,
            kTableHead + kRule + "    0h 00m 00s |            0 EUR | Total | 45 EUR / h\n");
  EXPECT_EQ(mask_timestamps(result.err),
            work_costs_log("INFO", "Accumulated rounding error is: 0"));
  EXPECT_TRUE(depot.op.requests().empty());
}

// Each row shows its title's whole seconds exactly, even where the hours end in a rounded digit.
TEST(FetchWorkCostsTest, TableRowsShowTheBookedSecondsExactly) {
  WorkCostsDepot depot;
  depot.entry(30, 43, 108, "2024-01-07", "PT20M");  // 1.9 Y: 4800 s
  depot.entry(31, 43, 109, "2024-01-08", "PT7S");   // 3.1 Z: 3607 s
  depot.entry(32, 43, 106, "2024-01-09", "PT4S");   // A/2 Hedge: 4 s
  WorkCostsCommand command;
  command.projects = {"gruen"};
  const auto result = depot.run(command, {});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out,
            kTableHead +
                "    1h 00m 00s |        45.00 EUR | 1.02.03 North yard | 45.00 EUR / h\n"
                "    1h 20m 00s |        60.00 EUR | 1.9 Y | 45.00 EUR / h\n"
                "    1h 00m 07s |        45.09 EUR | 3.1 Z | 45.00 EUR / h\n"
                "    0h 16m 40s |        12.50 EUR | A/1 Lawn | 45.00 EUR / h\n"
                "    0h 00m 04s |         0.05 EUR | A/2 Hedge | 45.00 EUR / h\n" +
                kRule + "    3h 36m 51s |       162.64 EUR | Total | 45 EUR / h\n");
}

// 2,900 titles of 1000 s at one cent: each line's cost 0.0027777777777777777777777778 rounds to
// 0.00, and the rounding error they add up to no longer fits at 28 places; it is rounded, the
// run goes on and writes the invoice.
TEST(FetchWorkCostsTest, ManySmallRoundingErrorsAddUpWithoutOverflow) {
  constexpr std::uint64_t kTitles = 2900;
  constexpr std::uint64_t kFirstId = 1000;
  fakes::FakeOpenProject op;
  op.set_page_size(1000);
  op.add_project({42, "bauhof", "Bauhof"});
  std::vector<std::pair<std::string, std::string>> options;
  for (std::uint64_t i = 0; i < kTitles; ++i) {
    options.emplace_back(op.api_path(fmt::format("custom_options/{}", i)),
                         fmt::format("T{:04}", i));
  }
  op.add_custom_field({7, "Kostenstelle", "CustomOption", fakes::FakeCustomField::links(options)});
  op.generate_work_packages(42, kTitles, kFirstId, [&](std::uint64_t id) {
    auto wp = fakes::default_work_package(id);
    wp.extra_links["customField7"] = {{"href", options[id - kFirstId].first}};
    return wp;
  });
  for (std::uint64_t i = 0; i < kTitles; ++i) {
    op.add_time_entry(FakeTimeEntry{i + 1, 42, kFirstId + i, "2024-01-10", "PT16M40S", "", {}});
  }
  const TempDir dir;
  WorkCostsCommand command;
  command.rate = "0,01 EUR";
  command.output = dir.path() / "invoice.xml";
  const auto result = run_cli_against(op, command.args());

  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(
      mask_timestamps(result.err),
      work_costs_log("INFO", "Collecting data for project: bauhof") +
          work_costs_log("INFO", "Accumulated rounding error is: -8.055555555555555555555555629"));
  const auto rows = lines_of(result.out);
  ASSERT_EQ(rows.size(), kTitles + 4);
  EXPECT_EQ(rows[2], "    0h 16m 40s |         0.00 EUR | T0000 | 0.01 EUR / h\n");
  EXPECT_EQ(rows.back(), "  805h 33m 20s |         0.00 EUR | Total | 0.01 EUR / h\n");
  EXPECT_TRUE(std::filesystem::exists(command.output));
}

TEST(FetchWorkCostsTest, AnUnknownSlugStopsWithStatusOne) {
  const WorkCostsDepot depot;
  WorkCostsCommand command;
  command.projects = {"bauhof", "nirgends"};
  const auto result = depot.run(command, {});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out, "");
  const auto log = lines_of(mask_timestamps(result.err));
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(),
            work_costs_log("ERROR", "The project slug nirgends does not resolve to a project id."));
}

// A run that ends with its report prints no table.
struct FailedRun {
  std::string name;
  std::function<void(WorkCostsDepot&, WorkCostsCommand&)> arrange;
  std::string report_message;
  std::vector<std::string> causes;
  bool requests_sent;
};

TEST(FetchWorkCostsTest, FailuresEndTheRunWithTheirReport) {
  const std::string missing = "/nonexistent/seller.json";
  const FailedRun cases[] = {
      {"seller file missing",
       [&](WorkCostsDepot&, WorkCostsCommand& c) { c.seller = missing; },
       fmt::format("Error while reading file \"{}\": No such file or directory (os error 2)",
                   missing),
       {"No such file or directory (os error 2)"},
       false},
      {"buyer file refused by name",
       [](WorkCostsDepot&, WorkCostsCommand& c) {
         c.buyer = WorkCostsCommand::fixture("buyer.toml");
       },
       fmt::format("Unable to parse file \"{}\": Using toml here is not allowed, please prefer "
                   "json. ",
                   WorkCostsCommand::fixture("buyer.toml").string()),
       {},
       false},
      {"duration in months",
       [](WorkCostsDepot& d, WorkCostsCommand&) { d.entry(20, 42, 100, "2024-01-20", "P1M"); },
       "expected months in duration to be 0 as a month is ambigious",
       {},
       true},
      {"work package request fails",
       [](WorkCostsDepot& d, WorkCostsCommand&) {
         d.op.answer(
             "GET", d.op.api_path("work_packages/101"),
             CannedResponse::hal_json(
                 fakes::openproject_json::error("InternalServerError", "Boom").dump(), 500));
       },
       "",
       {},
       true},
      // Pages that overlap would count the same booked time again.
      {"server ignores the offset",
       [](WorkCostsDepot& d, WorkCostsCommand&) { d.op.set_ignore_offset(true); },
       "Time entry 1 on page 2 (offset=2) was already collected from page 1: the server's pages "
       "overlap",
       {},
       true},
      {"entry listed again on a later page",
       [](WorkCostsDepot& d, WorkCostsCommand&) { d.entry(2, 42, 100, "2024-01-11", "PT0.5S"); },
       "Time entry 2 on page 4 (offset=4) was already collected from page 1: the server's pages "
       "overlap",
       {},
       true},
      // A server that gives one entry to two projects would have its time counted twice.
      {"entry brought again by a second project",
       [](WorkCostsDepot& d, WorkCostsCommand& c) {
         d.entry(3, 43, 104, "2024-01-12", "PT2H");
         c.projects = {"bauhof", "gruen"};
       },
       "Time entry 3 on page 4 of project gruen was already collected from page 2 of project "
       "bauhof: booked time is counted once",
       {},
       true},
      {"custom-field member is no link",
       [](WorkCostsDepot& d, WorkCostsCommand&) {
         d.work_package(42, 110, "Kaputt", "text");
         d.entry(22, 42, 110, "2024-01-22", "PT1H");
       },
       "Unknwon link value: String(\"text\")",
       {},
       true},
  };
  for (const auto& c : cases) {
    WorkCostsDepot depot;
    WorkCostsCommand command;
    c.arrange(depot, command);
    const auto result = depot.run(command, {});
    EXPECT_EQ(result.exit_status, 1) << c.name;
    EXPECT_EQ(result.out, "") << c.name;
    const std::string err = mask_timestamps(result.err);
    if (c.report_message.empty()) {
      EXPECT_THAT(err, ::testing::HasSubstr("Unexpected HTTP status 500")) << c.name;
    } else {
      EXPECT_THAT(err, ::testing::EndsWith(final_report(c.report_message, c.causes))) << c.name;
    }
    EXPECT_EQ(!depot.op.requests().empty(), c.requests_sent) << c.name;
    EXPECT_FALSE(std::filesystem::exists(depot.dir.path() / "invoice.xml")) << c.name;
  }
}

}  // namespace
}  // namespace e2e
