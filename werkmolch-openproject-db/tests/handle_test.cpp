// OpenProjectDbHandle against the throwaway PostgreSQL cluster: the statements as the server
// received them, what they change, and how failures are reported.
#include <werkmolch_openproject_db/handle.hpp>

#include "db_test_support.hpp"

#include <platform/error.hpp>
#include <platform/log.hpp>
#include <scratch_database.hpp>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

namespace werkmolch_openproject_db {
namespace {

using pgtest::Cluster;
using pgtest::ScratchDatabase;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::Pair;
using werkmolch_openproject::CustomField;

// A statement text as its layout is documented: a leading line feed, then each line indented by
// the given number of tabs, then a last line of two tabs.
std::string layout(std::initializer_list<std::pair<int, std::string_view>> lines) {
  std::string text = "\n";
  for (const auto& [tabs, line] : lines) {
    text += std::string(static_cast<std::size_t>(tabs), '\t') + std::string(line) + "\n";
  }
  return text + "\t\t";
}

class DbHandleTest : public ::testing::Test {
 protected:
  ScratchDatabase db_;
  OpenProjectDbHandle handle_ = OpenProjectDbHandle::connect(config_for(db_));
};

TEST_F(DbHandleTest, ServerReceivesTheStatementTextsAndBoundParameters) {
  handle_.fetch_enum_values("TimeEntryActivity");
  handle_.add_enum_value("007: Mähen", "TimeEntryActivity", true);
  handle_.update_enum(false, "007: Rasen", "007: Mähen", "TimeEntryActivity");
  handle_.rename_custom_option(CustomField{12}, "4711 A", "4711 INAKTIV A");
  handle_.add_custom_option_for_field(CustomField{12}, "it's \\ 100%");
  handle_.get_custom_option_id_by_prefix(CustomField{12}, "50% ");

  const auto logged = pgtest::logged_statements(db_.name(), 6);
  ASSERT_EQ(logged.size(), 6u);
  EXPECT_EQ(logged[0].text, "SELECT name, active FROM enumerations WHERE type = $1::TEXT");
  EXPECT_EQ(logged[0].parameters, "parameters: $1 = 'TimeEntryActivity'");
  EXPECT_EQ(
      logged[1].text,
      layout({{3, "INSERT INTO enumerations("},
              {4, "name,"},
              {4, "position,"},
              {4, "is_default,"},
              {4, "type,"},
              {4, "active,"},
              {4, "created_at,"},
              {4, "updated_at"},
              {3, ") values ("},
              {4, "$1::TEXT,"},
              {4, "(select coalesce(MAX(position)+1,0) from enumerations where type = $2::TEXT),"},
              {4, "false,"},
              {4, "$2::TEXT,"},
              {4, "$3::BOOLEAN,"},
              {4, "now(),"},
              {4, "now()"},
              {3, ") RETURNING id"}}));
  EXPECT_EQ(logged[1].parameters,
            "parameters: $1 = '007: Mähen', $2 = 'TimeEntryActivity', $3 = 't'");
  EXPECT_EQ(logged[2].text, layout({{3, "UPDATE enumerations"},
                                    {3, "SET"},
                                    {4, "active = $1::BOOLEAN,"},
                                    {4, "name = $2::TEXT,"},
                                    {4, "updated_at = now()"},
                                    {3, "WHERE"},
                                    {4, "name = $3::TEXT AND"},
                                    {4, "type = $4::TEXT"}}));
  EXPECT_EQ(logged[2].parameters,
            "parameters: $1 = 'f', $2 = '007: Rasen', $3 = '007: Mähen', $4 = "
            "'TimeEntryActivity'");
  EXPECT_EQ(logged[3].text, layout({{3, "UPDATE custom_options"},
                                    {3, "SET value = $1::TEXT,"},
                                    {4, "updated_at = now()"},
                                    {3, "WHERE"},
                                    {4, "custom_field_id = $2::BIGINT AND"},
                                    {4, "value = $3::TEXT"}}));
  EXPECT_EQ(logged[3].parameters, "parameters: $1 = '4711 INAKTIV A', $2 = '12', $3 = '4711 A'");
  EXPECT_EQ(logged[4].text,
            layout({{3, "INSERT INTO custom_options("},
                    {4, "custom_field_id,"},
                    {4, "position,"},
                    {4, "default_value,"},
                    {4, "value,"},
                    {4, "created_at,"},
                    {4, "updated_at"},
                    {3, ") values ("},
                    {4, "$1::BIGINT,"},
                    {4, "(select coalesce(MAX(position)+1,0) from custom_options),"},
                    {4, "false,"},
                    {4, "$2::TEXT,"},
                    {4, "now(),"},
                    {4, "now()"},
                    {3, ") RETURNING id"}}));
  // The server shows a quote inside a parameter doubled; the value went as one parameter.
  EXPECT_EQ(logged[4].parameters, "parameters: $1 = '12', $2 = 'it''s \\ 100%'");
  EXPECT_EQ(logged[5].text, layout({{3, "SELECT id"},
                                    {3, "FROM custom_options"},
                                    {3, "WHERE"},
                                    {4, "custom_field_id = $1::BIGINT AND"},
                                    {4, "value LIKE $2::TEXT"},
                                    {3, "LIMIT 1"}}));
  EXPECT_EQ(logged[5].parameters, "parameters: $1 = '12', $2 = '50\\% %'");
}

TEST_F(DbHandleTest, EnumerationsAreAddedReadAndUpdated) {
  db_.exec(
      "INSERT INTO enumerations (name, position, type, active, created_at, updated_at) VALUES "
      "('Normal', 9, 'IssuePriority', true, now(), now()), "
      "('001: Kehren', 4, 'TimeEntryActivity', false, now(), now())");
  EXPECT_THAT(handle_.fetch_enum_values("TimeEntryActivity"),
              ElementsAre(Pair("001: Kehren", false)));
  EXPECT_THAT(handle_.fetch_enum_values("Unknown"), ElementsAre());

  const auto id = handle_.add_enum_value("005: Mähen", "TimeEntryActivity", true);
  // The position follows the last one of the same type, not of the whole table.
  EXPECT_EQ(db_.query(fmt::format("SELECT name, position, is_default, type, active FROM "
                                  "enumerations WHERE id = {}",
                                  id)),
            (pgtest::Rows{{"005: Mähen", "5", "f", "TimeEntryActivity", "t"}}));

  handle_.update_enum(false, "005: Rasen mähen", "005: Mähen", "TimeEntryActivity");
  handle_.update_enum(true, "x", "no such name", "TimeEntryActivity");  // no row: success
  EXPECT_THAT(handle_.fetch_enum_values("TimeEntryActivity"),
              ElementsAre(Pair("001: Kehren", false), Pair("005: Rasen mähen", false)));
}

TEST_F(DbHandleTest, FirstEnumerationOfATypeGetsPositionZero) {
  const auto id = handle_.add_enum_value("001: Kehren", "TimeEntryActivity", false);
  EXPECT_EQ(db_.query(fmt::format("SELECT position, active FROM enumerations WHERE id = {}", id)),
            (pgtest::Rows{{"0", "f"}}));
}

TEST_F(DbHandleTest, CustomOptionsAreAddedFoundAndRenamed) {
  const auto first = handle_.add_custom_option_for_field(CustomField{12}, "4711 Straßen");
  db_.exec(
      "INSERT INTO custom_options (custom_field_id, position, value) VALUES (99, 7, '4712 X')");
  const auto second = handle_.add_custom_option_for_field(CustomField{12}, "4712 Wege");
  // Positions count over the options of every field.
  EXPECT_EQ(db_.query("SELECT id, custom_field_id, position, default_value, value FROM "
                      "custom_options WHERE custom_field_id = 12 ORDER BY id"),
            (pgtest::Rows{{std::to_string(first), "12", "0", "f", "4711 Straßen"},
                          {std::to_string(second), "12", "8", "f", "4712 Wege"}}));

  EXPECT_EQ(handle_.get_custom_option_id_by_prefix(CustomField{12}, "4711 "), first);
  EXPECT_EQ(handle_.get_custom_option_id_by_prefix(CustomField{12}, "4712"), second);
  EXPECT_EQ(handle_.get_custom_option_id_by_prefix(CustomField{12}, "4711 s"), std::nullopt);
  EXPECT_EQ(handle_.get_custom_option_id_by_prefix(CustomField{13}, "4711 "), std::nullopt);

  handle_.rename_custom_option(CustomField{12}, "4711 Straßen", "4711 INAKTIV Straßen");
  handle_.rename_custom_option(CustomField{12}, "none", "x");  // no row: success
  EXPECT_EQ(db_.query(fmt::format("SELECT value FROM custom_options WHERE id = {}", first)),
            (pgtest::Rows{{"4711 INAKTIV Straßen"}}));
}

TEST_F(DbHandleTest, PrefixWildcardsMatchOnlyThemselves) {
  db_.exec(
      "INSERT INTO custom_options (custom_field_id, value) VALUES "
      "(12, '50x Mehr'), (12, '4_11 Unterstrich'), (12, 'a\\b Rückstrich'), (12, 'o''k Quote')");
  const auto id_of = [&](std::string_view value) {
    return std::stoll(
        *db_.query(fmt::format("SELECT id FROM custom_options WHERE value = '{}'", value))[0][0]);
  };
  EXPECT_EQ(handle_.get_custom_option_id_by_prefix(CustomField{12}, "50% "), std::nullopt);
  EXPECT_EQ(handle_.get_custom_option_id_by_prefix(CustomField{12}, "4%"), std::nullopt);
  EXPECT_EQ(handle_.get_custom_option_id_by_prefix(CustomField{12}, "4_1"),
            id_of("4_11 Unterstrich"));
  EXPECT_EQ(handle_.get_custom_option_id_by_prefix(CustomField{12}, "4x1"), std::nullopt);
  EXPECT_EQ(handle_.get_custom_option_id_by_prefix(CustomField{12}, "a\\b "),
            id_of("a\\b Rückstrich"));
  EXPECT_EQ(handle_.get_custom_option_id_by_prefix(CustomField{12}, "o'k "), id_of("o''k Quote"));
}

TEST(EscapeLikePatternTest, EscapesBackslashFirstThenWildcards) {
  EXPECT_EQ(escape_like_pattern("10%_a\\b"), "10\\%\\_a\\\\b");
  EXPECT_EQ(escape_like_pattern("50% "), "50\\% ");
  EXPECT_EQ(escape_like_pattern("plain"), "plain");
  EXPECT_EQ(escape_like_pattern(""), "");
}

TEST_F(DbHandleTest, FailedStatementsNameTheOperationOverTheServerError) {
  db_.exec("DROP TABLE custom_options; DROP TABLE enumerations");
  EXPECT_THAT(error_chain([&] { handle_.fetch_enum_values("Time\"Entry"); }),
              ElementsAre("In function fetch_enum_values(\"Time\\\"Entry\")",
                          HasSubstr("relation \"enumerations\" does not exist")));
  EXPECT_THAT(
      error_chain([&] { handle_.get_custom_option_id_by_prefix(CustomField{12}, "4711 "); }),
      ElementsAre("In function get_custom_option_id_by_prefix(CustomField { id: 12 }, "
                  "\"4711 \")",
                  HasSubstr("relation \"custom_options\" does not exist")));
  for (const auto& [action, text] : std::vector<std::pair<std::function<void()>, std::string>>{
           {[&] { handle_.add_enum_value("a", "b", true); }, "In function add_enum_value(...)"},
           {[&] { handle_.update_enum(true, "a", "b", "c"); }, "In function update_enum(...)"},
           {[&] { handle_.rename_custom_option(CustomField{1}, "a", "b"); },
            "In function rename_custom_option(...)"},
           {[&] { handle_.add_custom_option_for_field(CustomField{1}, "a"); },
            "In function add_custom_option_for_field(...)"},
       }) {
    EXPECT_THAT(error_chain(action), ElementsAre(text, HasSubstr("does not exist")));
  }
}

TEST_F(DbHandleTest, ConstraintViolationChangesNothing) {
  db_.exec("ALTER TABLE enumerations ADD CONSTRAINT short_name CHECK (length(name) < 5)");
  db_.exec(
      "INSERT INTO enumerations (name, type, created_at, updated_at) VALUES ('a', "
      "'TimeEntryActivity', now(), now()), ('b', 'TimeEntryActivity', now(), now())");
  EXPECT_THAT(
      error_chain([&] { handle_.update_enum(false, "long name", "a", "TimeEntryActivity"); }),
      ElementsAre("In function update_enum(...)", HasSubstr("short_name")));
  EXPECT_THAT(handle_.fetch_enum_values("TimeEntryActivity"),
              ElementsAre(Pair("a", true), Pair("b", true)));
}

TEST_F(DbHandleTest, NullColumnIsAReadErrorOfItsIndex) {
  db_.exec(
      "ALTER TABLE enumerations ALTER COLUMN name DROP NOT NULL, ALTER COLUMN active DROP "
      "NOT NULL");
  db_.exec(
      "INSERT INTO enumerations (name, type, created_at, updated_at) VALUES ('ok', 'T', now(), "
      "now()), (NULL, 'T', now(), now())");
  // The statement itself succeeded: the read error stands alone, without the operation's text.
  const auto chain = error_chain([&] { handle_.fetch_enum_values("T"); });
  ASSERT_EQ(chain.size(), 1u);
  EXPECT_THAT(chain[0], testing::StartsWith("error retrieving column 0: "));
  db_.exec("UPDATE enumerations SET name = 'x', active = NULL WHERE name IS NULL");
  EXPECT_THAT(error_chain([&] { handle_.fetch_enum_values("T"); }),
              ElementsAre(testing::StartsWith("error retrieving column 1: ")));
}

TEST_F(DbHandleTest, InsertThatGivesNoRowIsAFailureOfTheStatement) {
  db_.exec(
      "CREATE FUNCTION skip() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN RETURN NULL; END'; "
      "CREATE TRIGGER skip BEFORE INSERT ON custom_options FOR EACH ROW EXECUTE FUNCTION skip()");
  EXPECT_THAT(error_chain([&] { handle_.add_custom_option_for_field(CustomField{12}, "a"); }),
              ElementsAre("In function add_custom_option_for_field(...)", HasSubstr("0 rows")));
}

TEST_F(DbHandleTest, TextWithNulByteIsRefusedBeforeSending) {
  const auto chain = error_chain(
      [&] { handle_.add_enum_value(std::string("a\0b", 3), "TimeEntryActivity", true); });
  EXPECT_THAT(chain, ElementsAre("In function add_enum_value(...)", HasSubstr("NUL byte")));
  EXPECT_EQ(db_.query("SELECT count(*) FROM enumerations"), (pgtest::Rows{{"0"}}));
}

// The lock belongs to the session: its statement's transaction has ended, yet it is held until
// the connection ends; another session is refused meanwhile, and gets it once it is released.
TEST_F(DbHandleTest, AdvisoryLockIsHeldByTheSessionUntilItsConnectionEnds) {
  constexpr std::int64_t kKey = 0x100000002;
  std::optional<OpenProjectDbHandle> first = OpenProjectDbHandle::connect(config_for(db_));
  const OpenProjectDbHandle second = OpenProjectDbHandle::connect(config_for(db_));

  EXPECT_TRUE(first->try_advisory_lock(kKey));
  EXPECT_TRUE(first->try_advisory_lock(kKey));  // the holder may take it again
  EXPECT_FALSE(second.try_advisory_lock(kKey));
  EXPECT_TRUE(second.try_advisory_lock(kKey + 1));  // another key is another lock
  // pg_locks shows the locks of every database of the cluster.
  EXPECT_EQ(db_.query("SELECT classid, objid, objsubid FROM pg_locks WHERE locktype = "
                      "'advisory' AND database = (SELECT oid FROM pg_database WHERE datname = "
                      "current_database()) ORDER BY objid"),
            (pgtest::Rows{{"1", "2", "1"}, {"1", "3", "1"}}));
  const auto logged = pgtest::logged_statements(db_.name(), 4);
  ASSERT_FALSE(logged.empty());
  EXPECT_EQ(logged[0].text, "SELECT pg_try_advisory_lock($1::BIGINT)");
  EXPECT_EQ(logged[0].parameters, "parameters: $1 = '4294967298'");

  first.reset();
  pgtest::wait_for_sessions(db_, 2);  // `second` and this test's own handle_
  EXPECT_TRUE(second.try_advisory_lock(kKey));
}

TEST_F(DbHandleTest, BrokenConnectionFailsEveryLaterStatementWithoutReconnecting) {
  db_.exec(fmt::format(
      "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '{}' AND pid <> "
      "pg_backend_pid()",
      db_.name()));
  platform::log::init("info", false, "never");
  ::testing::internal::CaptureStderr();
  // The server's own reason, not a text of the client's.
  EXPECT_THAT(error_chain([&] { handle_.fetch_enum_values("T"); }),
              ElementsAre("In function fetch_enum_values(\"T\")",
                          HasSubstr("terminating connection due to administrator command")));
  EXPECT_THAT(error_chain([&] { handle_.fetch_enum_values("T"); }),
              ElementsAre("In function fetch_enum_values(\"T\")", "connection closed"));
  const std::string log = ::testing::internal::GetCapturedStderr();
  platform::log::init("off", false, "never");
  // The end of the connection is logged once, when it is noticed: the error, then the close.
  EXPECT_THAT(log, testing::MatchesRegex("\\[[^]]* ERROR werkmolch_openproject_db::handle\\] "
                                         "Error in database connection worker: [^\n]*"
                                         "terminating connection due to administrator "
                                         "command[^\n]*\n"
                                         "\\[[^]]* INFO  werkmolch_openproject_db::handle\\] "
                                         "Database connection closed\\.\n"));
  EXPECT_EQ(db_.query(fmt::format("SELECT count(*) FROM pg_stat_activity WHERE datname = '{}' "
                                  "AND usename = 'werkmolch'",
                                  db_.name())),
            (pgtest::Rows{{"0"}}));
}

TEST(DbConnectTest, WrongPasswordIsRefusedWithoutShowingIt) {
  ScratchDatabase db;
  auto config = config_for(db);
  config.password = "wrong-secret-1234";
  const auto chain = error_chain([&] { OpenProjectDbHandle::connect(config); });
  ASSERT_EQ(chain.size(), 1u);
  EXPECT_THAT(chain[0], HasSubstr("password authentication failed for user \"werkmolch\""));
  EXPECT_THAT(chain[0], Not(HasSubstr("wrong-secret-1234")));
}

TEST(DbConnectTest, UnixSocketDirectoryAndOddPasswords) {
  ScratchDatabase db;
  // Quotes, backslashes and blanks in a password cannot add settings to the connection.
  const std::string password = "it's a \\secret' host=evil";
  const std::string role = "odd_" + db.name();
  db.exec(fmt::format("CREATE ROLE {} LOGIN PASSWORD '{}'", role, "it''s a \\secret'' host=evil"));
  db.exec("GRANT ALL ON ALL TABLES IN SCHEMA public TO " + role);
  const auto& cluster = Cluster::get();
  for (const auto& host :
       {std::optional<std::string>(cluster.socket_dir), std::optional<std::string>()}) {
    OpenProjectDbConfig config{db.name(), role, password, host, cluster.port};
    EXPECT_THAT(OpenProjectDbHandle::connect(config).fetch_enum_values("T"), ElementsAre());
  }
  db.exec(fmt::format("DROP OWNED BY {0}; DROP ROLE {0}", role));
}

TEST(DbConnectTest, WithoutPortTheClientAsksPort5432WhateverItsEnvironmentSays) {
  ScratchDatabase db;
  auto config = config_for(db);
  config.port.reset();
  // The client's own variable names the cluster's port; the configuration's default wins, and no
  // server of the tests listens on 5432.
  setenv("PGPORT", std::to_string(Cluster::get().port).c_str(), 1);
  const auto chain = error_chain([&] { OpenProjectDbHandle::connect(config); });
  unsetenv("PGPORT");
  EXPECT_THAT(chain, ElementsAre(HasSubstr("\"127.0.0.1\", port 5432 failed")));
}

TEST(DbConnectTest, UnknownDatabaseAndClosedPortFail) {
  const auto& cluster = Cluster::get();
  OpenProjectDbConfig config{"no_such_database", cluster.user, cluster.password, "127.0.0.1",
                             cluster.port};
  EXPECT_THAT(error_chain([&] { OpenProjectDbHandle::connect(config); }),
              ElementsAre(HasSubstr("database \"no_such_database\" does not exist")));
  config.port = 1;
  EXPECT_THAT(error_chain([&] { OpenProjectDbHandle::connect(config); }),
              ElementsAre(HasSubstr("Connection refused")));
}

}  // namespace
}  // namespace werkmolch_openproject_db
