// fetch-work-costs against time entries and work packages as a current OpenProject renders them:
// time booked on a meeting or on the project, running timers, entries of a day and more, work
// packages whose costs the API user may not see or that the API user may not see at all.
#include "support/openproject_cli.hpp"
#include "support/work_costs_cli.hpp"
#include "support/work_costs_depot.hpp"
#include "support/xrechnung_validator.hpp"

#include <fake_openproject.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace e2e {
namespace {

using fakes::FakeTimeEntry;

const std::string kTableHead =
    "The values below are not rounded to cents, they may be slightly different than the values "
    "in the invoice.\n"
    "===============================\n";
const std::string kRule = "===============================\n";

// The command of the depot's project "bauhof", with a seller whose every member the invoice
// shows.
WorkCostsCommand bauhof_command() {
  WorkCostsCommand command;
  command.projects = {"bauhof"};
  command.seller = WorkCostsCommand::fixture("seller_all_members.json");
  return command;
}

FakeTimeEntry entry_with(std::uint64_t id, std::optional<std::uint64_t> work_package,
                         std::string hours, nlohmann::json links,
                         nlohmann::json members = nlohmann::json::object()) {
  FakeTimeEntry entry{id, 42, work_package, "2024-01-20", std::move(hours), "", std::move(links)};
  entry.extra_members = std::move(members);
  return entry;
}

// The depot's time of "bauhof" (North yard 1h 30m, Park & Ride 2h, 3 h without a work package,
// 1 h without a group), and what a current server adds to it.
TEST(FetchWorkCostsEntriesTest, CountsDaysLeavesOutWhatHasNoWorkPackageOrStillRunsAndLogsIt) {
  WorkCostsDepot depot;
  // The costs of the booked work packages in every shape the costs module renders, none of which
  // has a bearing on booked time: the default currency, the unit first, an English amount, left
  // out for an API user who may not see them, null.
  fakes::FakeWorkPackage rasen;
  rasen.id = 120;
  rasen.subject = "Rasen";
  rasen.labor_costs = "6.000,00 €";
  rasen.material_costs = "€ 0,50";
  rasen.overall_costs = "6,000.50 $";
  rasen.extra_links["customField7"] = depot.link(1);
  depot.op.add_work_package(42, rasen);
  fakes::FakeWorkPackage parken;
  parken.id = 121;
  parken.subject = "Parken";
  parken.left_out_members = {"laborCosts", "materialCosts", "overallCosts"};
  parken.extra_links["customField7"] = nlohmann::json::array({depot.link(2)});
  depot.op.add_work_package(42, parken);
  fakes::FakeWorkPackage schranke;
  schranke.id = 122;
  schranke.subject = "Schranke";
  schranke.extra_members = {{"laborCosts", nullptr}, {"overallCosts", nullptr}};
  schranke.extra_links["customField7"] = depot.link(2);
  depot.op.add_work_package(42, schranke);

  // 42.5 hours as OpenProject writes them, and zero as the bare designator.
  depot.entry(20, 42, 120, "2024-01-20", "P1DT18H30M");
  depot.entry(21, 42, 121, "2024-01-21", "P");
  depot.entry(22, 42, 122, "2024-01-22", "PT1H");
  // 3 h on a meeting, linked as its entity; 2 h on the project in an older server's form.
  depot.op.add_time_entry(entry_with(
      23, std::nullopt, "PT3H",
      {{"entity", {{"href", depot.op.api_path("meetings/5")}, {"title", "Jour fixe"}}}}));
  depot.op.add_time_entry(
      entry_with(24, std::nullopt, "PT2H", {{"workPackage", {{"href", nullptr}}}}));
  // A timer still running on a work package with a group.
  depot.op.add_time_entry(entry_with(25, 120, "PT1H", {}, {{"hours", nullptr}, {"ongoing", true}}));
  // Hours null without a running timer.
  depot.op.add_time_entry(entry_with(26, 120, "PT1H", {}, {{"hours", nullptr}}));

  const WorkCostsCommand command = bauhof_command();
  const auto result = depot.run(command, {});

  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out,
            kTableHead +
                "   44h 00m 00s |      1980.00 EUR | 1.02.03 North yard | 45.00 EUR / h\n"
                "    3h 00m 00s |       135.00 EUR | 4711/2 Park & Ride | 45.00 EUR / h\n" +
                kRule + "   47h 00m 00s |      2115.00 EUR | Total | 45 EUR / h\n");
  EXPECT_EQ(mask_timestamps(result.err),
            work_costs_log("INFO", "Collecting data for project: bauhof") +
                work_costs_log("ERROR", "Work package #102 with 1h of time has no group!") +
                work_costs_log("ERROR", "Time entry 6 with 3h of time has no work package!") +
                work_costs_log("ERROR", "Time entry 23 with 3h of time has no work package!") +
                work_costs_log("ERROR", "Time entry 24 with 2h of time has no work package!") +
                work_costs_log("ERROR", "Time entry 25 is left out, as its timer still runs!") +
                work_costs_log("ERROR", "Time entry 26 is left out, as it has no hours!") +
                work_costs_log("INFO", "Accumulated rounding error is: 0.00"));
  // Neither the meeting nor a link without href is requested.
  for (const auto& line : request_lines(depot.op)) {
    EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("meetings"))) << line;
  }

  const auto validator = xrechnung_validator();
  if (!validator) {
    GTEST_SKIP() << kXrechnungValidatorVariable << " is not set";
  }
  const auto validation = validate_xrechnung(*validator, depot.dir.path() / "invoice.xml");
  EXPECT_TRUE(validation.accepted) << validation.report;
  EXPECT_EQ(validation.flags_and_rule_ids(), std::vector<std::string>{"warning BR-DE-17"})
      << validation.report;
}

// A work package that the API user may not see: its time cannot be given a group, so the run
// ends before anything is written, naming the entry.
TEST(FetchWorkCostsEntriesTest, AWorkPackageTheApiUserMayNotSeeEndsTheRun) {
  WorkCostsDepot depot;
  depot.op.add_time_entry(
      entry_with(27, std::nullopt, "PT4H",
                 {{"workPackage", {{"href", "urn:openproject-org:api:v3:undisclosed"}}}}));
  const auto result = depot.run(bauhof_command(), {});

  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_THAT(mask_timestamps(result.err),
              ::testing::EndsWith(final_report(
                  "Time entry 27 is booked on a work package that the API user may not see "
                  "(linked as urn:openproject-org:api:v3:undisclosed)")));
  EXPECT_FALSE(std::filesystem::exists(depot.dir.path() / "invoice.xml"));
  for (const auto& line : request_lines(depot.op)) {
    EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("undisclosed"))) << line;
  }
}

}  // namespace
}  // namespace e2e
