// ProjektHandle against the fake OpenProject and the throwaway PostgreSQL cluster: which requests
// and statements each operation makes, in which order, and how failures are reported.
#include <bauhof/projekt_handle.hpp>

#include <fake_openproject.hpp>
#include <scratch_database.hpp>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <cstdlib>

namespace bauhof {
namespace {

using fakes::FakeCustomField;
using fakes::FakeOpenProject;
using pgtest::Rows;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;
using werkmolch_openproject::OpenProjectHandle;
using werkmolch_openproject_db::OpenProjectDbConfig;
using werkmolch_openproject_db::OpenProjectDbHandle;

constexpr std::uint64_t kProject = 7;
constexpr std::int64_t kField = 12;

template <class F>
std::vector<std::string> error_chain(F action) {
  try {
    action();
  } catch (const platform::ComponentError& error) {
    return error.chain();
  }
  ADD_FAILURE() << "no error thrown";
  return {};
}

class ProjektHandleTest : public ::testing::Test {
 protected:
  ProjektHandleTest() {
    unsetenv("http_proxy");
    unsetenv("HTTP_PROXY");
    op_.add_project({kProject, "bauhof", "Bauhof"});
    op_.add_custom_field({kField, "Haushaltsstelle", "CustomOption",
                          FakeCustomField::links({{op_.api_path("custom_options/1"), "4711 A"},
                                                  {op_.api_path("custom_options/2"), "4712 B"}})});
  }

  OpenProjectDbConfig db_config() const {
    const auto& cluster = pgtest::Cluster::get();
    return {db_.name(), cluster.user, cluster.password, "127.0.0.1", cluster.port};
  }

  ProjektHandle handle(bool with_database) const {
    std::optional<OpenProjectDbHandle> db;
    if (with_database) {
      db = OpenProjectDbHandle::connect(db_config());
    }
    return ProjektHandle(
        OpenProjectHandle::create({platform::Url::parse(op_.base_url()), "key", std::nullopt}),
        std::move(db), kProject, BauhofConfig{5, 6});
  }

  std::vector<std::string> request_lines() const {
    std::vector<std::string> lines;
    for (const auto& request : op_.requests()) {
      lines.push_back(request.method + " " + request.target);
    }
    return lines;
  }

  FakeOpenProject op_;
  pgtest::ScratchDatabase db_;
};

constexpr const char* kForm = "POST /api/v3/projects/7/work_packages/form";

TEST_F(ProjektHandleTest, BudgetLinesAreTheFieldsValueTitles) {
  EXPECT_THAT(handle(false).haushaltsstellen(),
              UnorderedElementsAre(Haushaltsstelle{"4711 A"}, Haushaltsstelle{"4712 B"}));
  EXPECT_THAT(request_lines(), ElementsAre(kForm, kForm));
}

TEST_F(ProjektHandleTest, EnsureFindsAnOptionByItsFirstWordOrInsertsTheLine) {
  db_.exec(
      "INSERT INTO custom_options (id, custom_field_id, position, value) VALUES "
      "(40, 12, 3, '4711 INAKTIV Straßen'), (41, 13, 4, 'intern Anderes Feld')");
  const auto projekt = handle(true);
  EXPECT_EQ(projekt.ensure_haushaltsstelle_option({"4711 Straßen und Wege"}, kProject),
            "/api/v3/custom_options/40");
  EXPECT_EQ(db_.query("SELECT count(*) FROM custom_options"), (Rows{{"2"}}));

  const auto link = projekt.ensure_haushaltsstelle_option({"intern Interne Verrechnung"}, kProject);
  const auto inserted = db_.query(
      "SELECT id, position, value FROM custom_options WHERE custom_field_id = 12 AND id <> 40");
  ASSERT_EQ(inserted.size(), 1u);
  EXPECT_EQ(link, fmt::format("/api/v3/custom_options/{}", *inserted[0][0]));
  EXPECT_EQ(inserted[0][1], "5");
  EXPECT_EQ(inserted[0][2], "intern Interne Verrechnung");
  EXPECT_THAT(request_lines(), ElementsAre(kForm, kForm));
}

TEST_F(ProjektHandleTest, EnsureTakesWildcardsInTheFirstWordLiterally) {
  db_.exec("INSERT INTO custom_options (id, custom_field_id, value) VALUES (40, 12, '4x11 Wege')");
  const auto projekt = handle(true);
  for (const char* text : {"4_11 Wege", "4%11 Wege"}) {
    EXPECT_NE(projekt.ensure_haushaltsstelle_option({text}, kProject), "/api/v3/custom_options/40");
  }
  // A line without a blank never matches an option that equals it: it is inserted again.
  db_.exec("INSERT INTO custom_options (id, custom_field_id, value) VALUES (50, 12, 'solo')");
  EXPECT_NE(projekt.ensure_haushaltsstelle_option({"solo"}, kProject), "/api/v3/custom_options/50");
  EXPECT_EQ(db_.query("SELECT count(*) FROM custom_options WHERE value = 'solo'"), (Rows{{"2"}}));
}

TEST_F(ProjektHandleTest, RenameAndActivities) {
  db_.exec(
      "INSERT INTO custom_options (custom_field_id, value) VALUES (12, '4711 A'); "
      "INSERT INTO enumerations (name, type, active, created_at, updated_at) VALUES "
      "('007: Mähen', 'TimeEntryActivity', true, now(), now()), "
      "('007: Mähen', 'IssuePriority', true, now(), now())");
  const auto projekt = handle(true);
  projekt.rename_haushaltsstelle({"4711 A"}, {"4711 INAKTIV A"});
  EXPECT_EQ(db_.query("SELECT value FROM custom_options"), (Rows{{"4711 INAKTIV A"}}));

  projekt.update_taetigkeit({"007: Mähen", true}, {"007: Mähen", false});
  projekt.add_taetigkeit({"008: Kehren", true});
  EXPECT_THAT(projekt.taetigkeiten(),
              ElementsAre(Taetigkeit{"007: Mähen", false}, Taetigkeit{"008: Kehren", true}));
  EXPECT_EQ(db_.query("SELECT active FROM enumerations WHERE type = 'IssuePriority'"),
            (Rows{{"t"}}));
}

TEST_F(ProjektHandleTest, WithoutDatabase) {
  const auto projekt = handle(false);
  for (const auto& action : std::vector<std::function<void()>>{
           [&] { projekt.taetigkeiten(); },
           [&] {
             projekt.add_taetigkeit({"1", true});
           },
           [&] {
             projekt.update_taetigkeit({"1", true}, {"1", false});
           },
       }) {
    EXPECT_THAT(error_chain(action),
                ElementsAre("A database is required, but none was configured"));
  }
  EXPECT_THAT(request_lines(), ElementsAre());

  // The budget-line writes ask for the field first, so they make one request.
  EXPECT_THAT(error_chain([&] { projekt.ensure_haushaltsstelle_option({"4711 A"}, kProject); }),
              ElementsAre("A database is required, but none was configured"));
  EXPECT_THAT(error_chain([&] { projekt.rename_haushaltsstelle({"4711 A"}, {"4711 B"}); }),
              ElementsAre("A database is required, but none was configured"));
  EXPECT_THAT(request_lines(), ElementsAre(kForm, kForm));
  // A failing request comes first.
  EXPECT_THAT(error_chain([&] { projekt.ensure_haushaltsstelle_option({"4711 A"}, 99); }),
              ElementsAre("Error while using the OpenProject API", HasSubstr("404")));
}

TEST_F(ProjektHandleTest, DatabaseFailuresArePassedOnAsSubsystemErrors) {
  const auto projekt = handle(true);
  db_.exec("DROP TABLE enumerations");
  EXPECT_THAT(
      error_chain([&] { projekt.taetigkeiten(); }),
      ElementsAre("Problem in subsystem", "In function fetch_enum_values(\"TimeEntryActivity\")",
                  HasSubstr("relation \"enumerations\" does not exist")));
}

// The refusal names the key in decimal and the two halves that pg_locks shows of it, so that an
// administrator finds the session that holds it.
TEST_F(ProjektHandleTest, ChangeLockHeldElsewhereIsRefusedNamingItsRowInPgLocks) {
  const auto holder = handle(true);
  holder.lock_changes();
  const Rows row = db_.query(
      "SELECT classid, objid, objsubid FROM pg_locks WHERE locktype = 'advisory' AND database = "
      "(SELECT oid FROM pg_database WHERE datname = current_database())");
  ASSERT_EQ(row.size(), 1u);

  const auto second = handle(true);
  const auto chain = error_chain([&] { second.lock_changes(); });
  EXPECT_THAT(chain, ElementsAre(fmt::format(
                         "Another run is changing OpenProject: it holds the advisory lock "
                         "8603408468884286563 (its session is the one whose row in pg_locks has "
                         "locktype 'advisory', classid {}, objid {} and objsubid {}); nothing was "
                         "changed",
                         *row[0][0], *row[0][1], *row[0][2])));
  EXPECT_EQ(row, (Rows{{"2003137131", "1836018787", "1"}}));

  EXPECT_THAT(error_chain([&] { handle(false).lock_changes(); }),
              ElementsAre("A database is required, but none was configured"));
}

TEST_F(ProjektHandleTest, ConnectingTwiceKeepsOnlyTheSecondConnection) {
  auto projekt = handle(false);
  projekt.connect_database(db_config());
  projekt.connect_database(db_config());
  EXPECT_NO_THROW(pgtest::wait_for_sessions(db_, 1));
  auto config = db_config();
  config.password = "wrong";
  EXPECT_THAT(error_chain([&] { projekt.connect_database(config); }),
              ElementsAre("Problem in subsystem", HasSubstr("password authentication failed")));
  EXPECT_THAT(projekt.taetigkeiten(), ElementsAre());
}

}  // namespace
}  // namespace bauhof
