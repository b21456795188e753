// sync-taetigkeiten through the binary against the fake OpenProject, the fake Grist and a real
// PostgreSQL database: the difference of the activities, what --apply writes, and the stops.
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
using ::testing::Not;

nlohmann::json activity(std::uint64_t id, std::string text) {
  return {{"Taetigkeits_ID", id}, {"Text", std::move(text)}};
}

class SyncTaetigkeitenTest : public ::testing::Test {
 protected:
  Rows activities() const {
    return depot_.db().query(
        "SELECT name, active, position FROM enumerations WHERE type = 'TimeEntryActivity' ORDER "
        "BY id");
  }

  // Base data refused before anything is printed or written: the database was read (and with
  // --apply locked), and the run ends with `message`.
  void expect_refused_with_and_without_apply(const std::string& message) {
    for (const bool apply : {false, true}) {
      const auto result =
          depot_.run(maybe_apply({"sync-taetigkeiten", "--project", "bauhof"}, apply));
      EXPECT_EQ(result.exit_status, 1);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(mask_timestamps(result.err),
                std::string(kOpening) + kClosed + final_report(message))
          << apply;
    }
  }

  BaseDataDepot depot_;
};

TEST_F(SyncTaetigkeitenTest, NewActivityIsAddedOnceAtPositionZero) {
  depot_.set_grist_rows("Taetigkeiten", {activity(5, "Mähen")});
  const auto dry = depot_.run({"sync-taetigkeiten", "--project", "bauhof"}, true,
                              "info,werkmolch_cli::cmd::sync_taetigkeiten=debug");
  EXPECT_EQ(dry.exit_status, 0);
  EXPECT_EQ(dry.out,
            "Diff: ListDiffOutput {\n"
            "    additions: [\n"
            "        Taetigkeit {\n"
            "            text: \"005: Mähen\",\n"
            "            is_active: true,\n"
            "        },\n"
            "    ],\n"
            "    changes: [],\n"
            "    deletions: [],\n"
            "}\n");
  EXPECT_EQ(mask_timestamps(dry.err),
            std::string(kOpening) +
                "[TIMESTAMP DEBUG werkmolch_cli::cmd::sync_taetigkeiten] Neu: [Taetigkeit { "
                "text: \"005: Mähen\", is_active: true }]\n" +
                kClosed);
  EXPECT_EQ(activities(), Rows{});

  const auto applied = depot_.run({"sync-taetigkeiten", "--project", "bauhof", "--apply"});
  EXPECT_EQ(applied.out, dry.out);
  EXPECT_EQ(mask_timestamps(applied.err), std::string(kOpening) + kClosed);
  EXPECT_EQ(activities(), (Rows{{"005: Mähen", "t", "0"}}));

  const auto again = depot_.run({"sync-taetigkeiten", "--project", "bauhof", "--apply"});
  EXPECT_THAT(again.out, HasSubstr("additions: [],\n    changes: [],\n    deletions: [],\n"));
  EXPECT_EQ(activities(), (Rows{{"005: Mähen", "t", "0"}}));
}

TEST_F(SyncTaetigkeitenTest, ApplyInOrderDeletionsChangesAdditions) {
  depot_.db().exec(
      "INSERT INTO enumerations (name, position, type, active, created_at, updated_at) VALUES "
      "('001: Kehren', 1, 'TimeEntryActivity', true, now(), now()), "
      "('007: Mähen', 2, 'TimeEntryActivity', false, now(), now()), "
      "('009: Alt', 3, 'TimeEntryActivity', true, now(), now()), "
      "('Normal', 9, 'IssuePriority', true, now(), now())");
  depot_.set_grist_rows("Taetigkeiten",
                        {activity(1, "Kehren"), activity(7, "Rasen mähen"), activity(8, "Neu")});

  const auto result = depot_.run({"sync-taetigkeiten", "--project", "bauhof", "--apply"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out,
            "Diff: ListDiffOutput {\n"
            "    additions: [\n"
            "        Taetigkeit {\n"
            "            text: \"008: Neu\",\n"
            "            is_active: true,\n"
            "        },\n"
            "    ],\n"
            "    changes: [\n"
            "        (\n"
            "            Taetigkeit {\n"
            "                text: \"007: Mähen\",\n"
            "                is_active: false,\n"
            "            },\n"
            "            Taetigkeit {\n"
            "                text: \"007: Rasen mähen\",\n"
            "                is_active: true,\n"
            "            },\n"
            "        ),\n"
            "    ],\n"
            "    deletions: [\n"
            "        Taetigkeit {\n"
            "            text: \"009: Alt\",\n"
            "            is_active: true,\n"
            "        },\n"
            "    ],\n"
            "}\n");
  EXPECT_EQ(activities(), (Rows{{"001: Kehren", "t", "1"},
                                {"007: Rasen mähen", "t", "2"},
                                {"009: Alt", "f", "3"},
                                {"008: Neu", "t", "4"}}));
  // The lock of changing runs came first, before the activities were read.
  const auto statements = pgtest::logged_statements(depot_.db().name(), 5);
  ASSERT_EQ(statements.size(), 5u);
  EXPECT_EQ(statements[0].text, "SELECT pg_try_advisory_lock($1::BIGINT)");
  EXPECT_EQ(statements[1].parameters, "parameters: $1 = 'TimeEntryActivity'");
  EXPECT_EQ(statements[2].parameters,
            "parameters: $1 = 'f', $2 = '009: Alt', $3 = '009: Alt', $4 = 'TimeEntryActivity'");
  EXPECT_EQ(statements[3].parameters,
            "parameters: $1 = 't', $2 = '007: Rasen mähen', $3 = '007: Mähen', $4 = "
            "'TimeEntryActivity'");
  EXPECT_EQ(statements[4].parameters,
            "parameters: $1 = '008: Neu', $2 = 'TimeEntryActivity', $3 = 't'");

  // The activity switched inactive is not deleted again.
  const auto again = depot_.run({"sync-taetigkeiten", "--project", "bauhof"});
  EXPECT_THAT(again.out, HasSubstr("additions: [],\n    changes: [],\n    deletions: [],\n"));
}

// Two activities of one number would be renamed back and forth on every --apply: the run ends
// before it prints or writes anything, whatever the database holds of that number.
TEST_F(SyncTaetigkeitenTest, BaseDataWithTwoActivitiesOfOneNumberIsRefused) {
  depot_.db().exec(
      "INSERT INTO enumerations (name, position, type, active, created_at, updated_at) VALUES "
      "('005: Mähen', 1, 'TimeEntryActivity', true, now(), now())");
  const Rows before = activities();
  depot_.set_grist_rows("Taetigkeiten", {activity(1, "Kehren"), activity(5, "Mähen"),
                                         activity(6, "Laub"), activity(5, "Rasen")});
  expect_refused_with_and_without_apply(
      "The base data holds two Taetigkeiten with the key \"005\": \"005: Mähen\" and \"005: "
      "Rasen\"; nothing was synchronised");
  EXPECT_EQ(activities(), before);
  // Only the reads of the activities reached the database, and the lock that --apply took.
  std::vector<std::string> statements;
  for (const auto& statement : pgtest::logged_statements(depot_.db().name(), 3)) {
    statements.push_back(statement.text);
  }
  const char* read = "SELECT name, active FROM enumerations WHERE type = $1::TEXT";
  EXPECT_THAT(statements, ElementsAre(read, "SELECT pg_try_advisory_lock($1::BIGINT)", read));
}

// PostgreSQL cannot store a NUL character: an activity whose text holds one is refused before
// anything is printed or written, although the deletion planned before it could be applied.
TEST_F(SyncTaetigkeitenTest, TextWithNulIsRefusedBeforeTheFirstChange) {
  depot_.db().exec(
      "INSERT INTO enumerations (name, position, type, active, created_at, updated_at) VALUES "
      "('009: Alt', 1, 'TimeEntryActivity', true, now(), now())");
  const Rows before = activities();
  depot_.set_grist_rows("Taetigkeiten",
                        {activity(1, "Kehren"), activity(5, std::string("M\0hen", 5))});
  expect_refused_with_and_without_apply(
      "The Grist table \"Taetigkeiten\" holds a NUL character in the column \"Text\" of the row "
      "with Taetigkeits_ID 5, which OpenProject's database cannot store; nothing was changed");
  EXPECT_EQ(activities(), before);
}

TEST_F(SyncTaetigkeitenTest, NeedsTheDatabaseInEveryRun) {
  for (const bool apply : {false, true}) {
    std::vector<std::string> args{"sync-taetigkeiten", "--project", "bauhof"};
    if (apply) {
      args.push_back("--apply");
    }
    const auto result = depot_.run(args, false);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(mask_timestamps(result.err),
              "[TIMESTAMP ERROR werkmolch_cli::cmd::sync_taetigkeiten] A database connection is "
              "required for this sync.\n");
  }
  const auto unknown = depot_.run({"sync-taetigkeiten", "--project", "nirgends"});
  EXPECT_EQ(unknown.exit_status, 1);
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(mask_timestamps(unknown.err),
            "[TIMESTAMP ERROR werkmolch_cli::cmd::sync_taetigkeiten] The project slug nirgends "
            "does not resolve to a project id.\n");
}

TEST_F(SyncTaetigkeitenTest, ConnectionFailureIsReportedAsTheClientsError) {
  const std::string wrong_password = fmt::format(
      R"({{"database": "{}", "user": "werkmolch", "password": "not-the-Secret-42", "port": {}}})",
      depot_.db().name(), pgtest::Cluster::get().port);
  const auto result =
      depot_.run({"sync-taetigkeiten", "--project", "bauhof"}, true, std::nullopt, wrong_password);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out, "");
  const std::string err = mask_timestamps(result.err);
  EXPECT_THAT(err, HasSubstr(std::string(kOpening) + "[TIMESTAMP ERROR werkmolch_cli] "));
  EXPECT_THAT(err, HasSubstr("password authentication failed for user \"werkmolch\"\n"));
  EXPECT_THAT(err, Not(HasSubstr("Caused by")));
  EXPECT_THAT(err, Not(HasSubstr("not-the-Secret-42")));
}

}  // namespace
}  // namespace e2e
