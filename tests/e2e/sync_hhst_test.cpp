// sync-hhst through the binary against the fake OpenProject, the fake Grist and a real
// PostgreSQL database: the printed difference, what --apply writes, and the stops and failures.
#include "support/base_data_depot.hpp"
#include "support/openproject_cli.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace e2e {
namespace {

using pgtest::Rows;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr const char* kNeedsDatabase =
    "[TIMESTAMP ERROR werkmolch_cli::cmd::sync_hhst] A database configuration is required to "
    "apply these changes.\n";

constexpr const char* kEmptyDiff =
    "Diff: ListDiffOutput {\n"
    "    additions: [],\n"
    "    changes: [],\n"
    "    deletions: [],\n"
    "}\n";

nlohmann::json budget_line(std::string number, std::string text) {
  return {{"Haushaltstelle_Kostenstelle", std::move(number)},
          {"Text", std::move(text)},
          {"Verfugungsberechtigt", "Tiefbau"},
          {"Berechtigte_Sachgebiete", {"L", "Straßen"}}};
}

class SyncHhstTest : public ::testing::Test {
 protected:
  void insert_options(const std::string& values) {
    depot_.db().exec("INSERT INTO custom_options (custom_field_id, position, value) VALUES " +
                     values);
  }
  Rows option_values() const {
    return depot_.db().query(
        "SELECT value FROM custom_options WHERE custom_field_id = 12 ORDER BY id");
  }

  BaseDataDepot depot_;
};

// One deletion, one change, and one addition whose first word an option in the database
// already bears (OpenProject has not shown it yet): three operations, two renames written.
TEST_F(SyncHhstTest, ApplyRenamesDeletedAndChangedLinesAndFindsTheExistingOption) {
  insert_options(
      "(12, 1, '4711 Straßen und Wege'), (12, 2, '4712 Alt'), (12, 3, 'intern Interne "
      "Verrechnung'), (12, 4, 'rechnungstellung Rechnungstellung an Extern'), (12, 5, '4713 "
      "Gehwege (schon da)')");
  depot_.serve_field_values({"4711 Straßen und Wege", "4712 Alt", "intern Interne Verrechnung",
                             "rechnungstellung Rechnungstellung an Extern"});
  depot_.set_grist_rows("Haushaltstellen_Kostenstellen",
                        {budget_line("4712", "Neu"), budget_line("4713", "Gehwege")});

  const auto result = depot_.run({"sync-hhst", "--project", "bauhof", "--apply"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out,
            "Diff: ListDiffOutput {\n"
            "    additions: [\n"
            "        Haushaltsstelle {\n"
            "            text: \"4713 Gehwege\",\n"
            "        },\n"
            "    ],\n"
            "    changes: [\n"
            "        (\n"
            "            Haushaltsstelle {\n"
            "                text: \"4712 Alt\",\n"
            "            },\n"
            "            Haushaltsstelle {\n"
            "                text: \"4712 Neu\",\n"
            "            },\n"
            "        ),\n"
            "    ],\n"
            "    deletions: [\n"
            "        Haushaltsstelle {\n"
            "            text: \"4711 Straßen und Wege\",\n"
            "        },\n"
            "    ],\n"
            "}\n");
  EXPECT_EQ(mask_timestamps(result.err),
            std::string(kOpening) +
                "[TIMESTAMP INFO  werkmolch_cli::cmd::sync_hhst] Applied 3 changes. You might "
                "have to restart OpenProject (this will cause a few seconds of downtime with a "
                "502 page).\n" +
                kClosed);
  EXPECT_EQ(option_values(), (Rows{{"4711 INAKTIV Straßen und Wege"},
                                   {"4712 Neu"},
                                   {"intern Interne Verrechnung"},
                                   {"rechnungstellung Rechnungstellung an Extern"},
                                   {"4713 Gehwege (schon da)"}}));
  // The lock of changing runs came first, before OpenProject's values were read.
  const auto statements = pgtest::logged_statements(depot_.db().name(), 4);
  ASSERT_EQ(statements.size(), 4u);
  EXPECT_EQ(statements[0].text, "SELECT pg_try_advisory_lock($1::BIGINT)");
  EXPECT_EQ(statements[0].parameters, "parameters: $1 = '8603408468884286563'");
  EXPECT_EQ(statements[1].parameters,
            "parameters: $1 = '4711 INAKTIV Straßen und Wege', $2 = '12', $3 = '4711 Straßen "
            "und Wege'");
  EXPECT_EQ(statements[2].parameters, "parameters: $1 = '4712 Neu', $2 = '12', $3 = '4712 Alt'");
  EXPECT_EQ(statements[3].parameters, "parameters: $1 = '12', $2 = '4713 %'");
}

TEST_F(SyncHhstTest, DryRunNeedsNoDatabaseAndApplyTwiceLeavesNothingToDo) {
  insert_options("(12, 1, '4711 INAKTIV Straßen und Wege'), (12, 2, '4799 Alt')");
  depot_.set_grist_rows("Haushaltstellen_Kostenstellen",
                        {budget_line("4711", "Straßen und Wege"), budget_line("4712", "Wege")});

  const auto dry = depot_.run({"sync-hhst", "--project", "bauhof"}, false);
  EXPECT_EQ(dry.exit_status, 0);
  EXPECT_EQ(dry.err, "");
  EXPECT_THAT(dry.out, HasSubstr("text: \"4711 INAKTIV Straßen und Wege\",\n"));
  EXPECT_EQ(option_values(), (Rows{{"4711 INAKTIV Straßen und Wege"}, {"4799 Alt"}}));

  // At debug, the command itself adds nothing; the project handle names each option it inserts.
  const auto applied = depot_.run({"sync-hhst", "--project", "bauhof", "--apply"}, true,
                                  "info,werkmolch_cli::cmd::sync_hhst=debug,bauhof=debug");
  EXPECT_EQ(applied.out, dry.out);
  const auto adding = [](std::string_view line) {
    return fmt::format(
        "[TIMESTAMP DEBUG bauhof::projekt_handle] Adding Haushaltsstelle {} to OpenProject "
        "Database.\n",
        line);
  };
  EXPECT_EQ(mask_timestamps(applied.err),
            std::string(kOpening) + adding("4712 Wege") + adding("intern Interne Verrechnung") +
                adding("rechnungstellung Rechnungstellung an Extern") +
                "[TIMESTAMP INFO  werkmolch_cli::cmd::sync_hhst] Applied 5 changes. You might "
                "have to restart OpenProject (this will cause a few seconds of downtime with a "
                "502 page).\n" +
                kClosed);
  EXPECT_EQ(option_values(), (Rows{{"4711 Straßen und Wege"},
                                   {"4799 INAKTIV Alt"},
                                   {"4712 Wege"},
                                   {"intern Interne Verrechnung"},
                                   {"rechnungstellung Rechnungstellung an Extern"}}));

  const auto again = depot_.run({"sync-hhst", "--project", "bauhof", "--apply"});
  EXPECT_EQ(again.out, kEmptyDiff);
  EXPECT_EQ(mask_timestamps(again.err),
            std::string(kOpening) +
                "[TIMESTAMP INFO  werkmolch_cli::cmd::sync_hhst] No changes needed applying.\n" +
                kClosed);
}

// Nothing can be written without the database section: the run says so before it reads the
// state a difference would be made of, so no difference is shown that is not going to be applied.
TEST_F(SyncHhstTest, ApplyWithoutDatabaseSectionStopsBeforeTheDifference) {
  insert_options(
      "(12, 1, 'intern Interne Verrechnung'), (12, 2, 'rechnungstellung "
      "Rechnungstellung an Extern')");
  depot_.set_grist_rows("Haushaltstellen_Kostenstellen", {budget_line("4711", "Straßen")});
  depot_.openproject().clear_requests();
  const auto result = depot_.run({"sync-hhst", "--project", "bauhof", "--apply"}, false);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(mask_timestamps(result.err), kNeedsDatabase);
  EXPECT_THAT(request_lines(depot_.openproject()), ElementsAre("GET /api/v3/projects?offset=1"));
  EXPECT_THAT(depot_.grist().requests(), IsEmpty());

  // A dry run needs no database section.
  const auto dry = depot_.run({"sync-hhst", "--project", "bauhof"}, false);
  EXPECT_EQ(dry.exit_status, 0);
  EXPECT_THAT(dry.out, HasSubstr("text: \"4711 Straßen\""));
}

TEST_F(SyncHhstTest, FailureInTheMiddleKeepsWhatWasAppliedAndLogsNoClosingLine) {
  insert_options(
      "(12, 1, '4701 A'), (12, 2, '4702 B'), (12, 3, '4703 C'), (12, 4, 'intern Interne "
      "Verrechnung'), (12, 5, 'rechnungstellung Rechnungstellung an Extern')");
  depot_.db().exec(
      "ALTER TABLE custom_options ADD CONSTRAINT no_b CHECK (value <> '4702 INAKTIV B')");
  depot_.set_grist_rows("Haushaltstellen_Kostenstellen", {});

  const auto result = depot_.run({"sync-hhst", "--project", "bauhof", "--apply"});
  EXPECT_EQ(result.exit_status, 1);
  const std::string err = mask_timestamps(result.err);
  EXPECT_THAT(err, HasSubstr("[TIMESTAMP ERROR werkmolch_cli] Problem in subsystem\n"));
  EXPECT_THAT(err, HasSubstr("0: In function rename_custom_option(...)\n"));
  EXPECT_THAT(err, HasSubstr("violates check constraint \"no_b\""));
  EXPECT_THAT(err, Not(HasSubstr("Applied")));
  // The deletions come in the order OpenProject listed the values; those printed before the
  // failing one were applied, those after it were not.
  const auto failing = result.out.find("4702 B");
  ASSERT_NE(failing, std::string::npos);
  for (const char* line : {"4701 A", "4703 C"}) {
    const bool before = result.out.find(line) < failing;
    const std::string inactive = std::string(line).insert(4, " INAKTIV");
    EXPECT_EQ(depot_.db().query(
                  fmt::format("SELECT count(*) FROM custom_options WHERE value = '{}'", inactive)),
              (Rows{{before ? "1" : "0"}}))
        << line;
  }
  EXPECT_EQ(depot_.db().query("SELECT count(*) FROM custom_options WHERE value = '4702 B'"),
            (Rows{{"1"}}));
}

// Two wanted lines of one key would be renamed back and forth on every --apply: the run ends
// before it prints or writes anything (with --apply it has taken the lock of changing runs). The
// depot's own two lines count as rows too.
TEST_F(SyncHhstTest, BaseDataWithTwoLinesOfOneKeyIsRefused) {
  insert_options("(12, 1, '4713 Straßen'), (12, 2, 'intern Interne Verrechnung')");
  const Rows options = option_values();
  struct Case {
    std::vector<nlohmann::json> rows;
    std::string error;
  };
  const Case cases[] = {
      {{budget_line("4711", "A"), budget_line("4713", "Straßen"), budget_line("4713", "Wege"),
        budget_line("4711", "B")},
       R"(The base data holds two Haushaltsstellen with the key "4713": "4713 Straßen" and )"
       R"("4713 Wege"; nothing was synchronised)"},
      {{budget_line("4714", "INAKTIV Alt"), budget_line("4714", "Neu")},
       R"(The base data holds two Haushaltsstellen with the key "4714": "4714 INAKTIV Alt" and )"
       R"("4714 Neu"; nothing was synchronised)"},
      {{budget_line("intern", "Eigene \"Verrechnung\"")},
       R"(The base data holds two Haushaltsstellen with the key "intern": "intern Eigene )"
       R"(\"Verrechnung\"" and "intern Interne Verrechnung"; nothing was synchronised)"},
  };
  for (const auto& c : cases) {
    depot_.set_grist_rows("Haushaltstellen_Kostenstellen", c.rows);
    for (const bool apply : {false, true}) {
      const auto result = depot_.run(maybe_apply({"sync-hhst", "--project", "bauhof"}, apply));
      EXPECT_EQ(result.exit_status, 1);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(mask_timestamps(result.err),
                (apply ? std::string(kOpening) + kClosed : "") + final_report(c.error));
    }
  }
  EXPECT_EQ(option_values(), options);
}

// PostgreSQL cannot store a NUL character: a budget line holding one in either column is
// refused before anything is printed or written, although the renames planned before its
// addition could be applied.
TEST_F(SyncHhstTest, TextWithNulIsRefusedBeforeTheFirstChange) {
  insert_options(
      "(12, 1, '4711 Straßen und Wege'), (12, 2, 'intern Interne Verrechnung'), (12, 3, "
      "'rechnungstellung Rechnungstellung an Extern')");
  const Rows options = option_values();
  const auto refusal = [](std::string_view column, std::string_view key) {
    return final_report(fmt::format(
        "The Grist table \"Haushaltstellen_Kostenstellen\" holds a NUL character in the column "
        "\"{}\" of the row with Haushaltstelle_Kostenstelle {}, which OpenProject's database "
        "cannot store; nothing was changed",
        column, key));
  };
  struct Case {
    nlohmann::json row;
    std::string error;
  };
  const Case cases[] = {
      {budget_line("4712", std::string("Ne\0u", 4)), refusal("Text", "\"4712\"")},
      {budget_line(std::string("47\0"
                               "13",
                               5),
                   "Wege"),
       refusal("Haushaltstelle_Kostenstelle", "\"47\\013\"")},
  };
  for (const auto& c : cases) {
    depot_.set_grist_rows("Haushaltstellen_Kostenstellen", {budget_line("4711", "Straßen"), c.row});
    for (const bool apply : {false, true}) {
      const auto result = depot_.run(maybe_apply({"sync-hhst", "--project", "bauhof"}, apply));
      EXPECT_EQ(result.exit_status, 1);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(mask_timestamps(result.err),
                (apply ? std::string(kOpening) + kClosed : "") + c.error);
    }
  }
  EXPECT_EQ(option_values(), options);
}

TEST_F(SyncHhstTest, StopsAndReportedFailures) {
  const auto unknown = depot_.run({"sync-hhst", "--project", "nirgends", "--apply"});
  EXPECT_EQ(unknown.exit_status, 1);
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(mask_timestamps(unknown.err),
            "[TIMESTAMP ERROR werkmolch_cli::cmd::sync_hhst] The project slug nirgends does not "
            "resolve to a project id.\n");

  const std::string wrong_password = fmt::format(
      R"({{"database": "{}", "user": "werkmolch", "password": "not-the-Secret-42", "port": {}}})",
      depot_.db().name(), pgtest::Cluster::get().port);
  const auto refused = depot_.run({"sync-hhst", "--project", "bauhof", "--apply"}, true,
                                  std::nullopt, wrong_password);
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_THAT(
      mask_timestamps(refused.err),
      HasSubstr(std::string(kOpening) +
                "[TIMESTAMP ERROR werkmolch_cli] Problem in subsystem\n    \n    Caused by:\n"
                "        "));
  EXPECT_THAT(refused.err, HasSubstr("password authentication failed for user \"werkmolch\""));
  EXPECT_THAT(refused.err, Not(HasSubstr("not-the-Secret-42")));

  const auto verbose = depot_.run({"--verbose", "sync-hhst", "--project", "bauhof", "--apply"},
                                  true, std::nullopt, wrong_password);
  EXPECT_THAT(verbose.err, Not(HasSubstr("not-the-Secret-42")));

  depot_.grist().remove_table("Haushaltstellen_Kostenstellen");
  const auto no_table = depot_.run({"sync-hhst", "--project", "bauhof"});
  EXPECT_EQ(no_table.exit_status, 1);
  EXPECT_THAT(no_table.err, HasSubstr("Unexpected HTTP status 404"));
}

}  // namespace
}  // namespace e2e
