// The three subcommands that change OpenProject while another session holds their lock, as a
// second run would: with --apply each ends at once, before it reads the state it would plan
// from, and changes nothing; dry runs take no lock and are not held up.
#include "support/base_data_depot.hpp"
#include "support/openproject_cli.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace e2e {
namespace {

using pgtest::Rows;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// The key in decimal, and its halves as pg_locks shows them.
constexpr const char* kLockHeld =
    "Another run is changing OpenProject: it holds the advisory lock 8603408468884286563 (its "
    "session is the one whose row in pg_locks has locktype 'advisory', classid 2003137131, "
    "objid 1836018787 and objsubid 1); nothing was changed";

// Another run's lock, as a transaction-level lock that release() gives up.
constexpr const char* kOtherRun = "SELECT pg_advisory_xact_lock(8603408468884286563)";

class ChangeLockTest : public ::testing::Test {
 protected:
  ChangeLockTest() {
    depot_.set_grist_rows("Haushaltstellen_Kostenstellen",
                          {{{"Haushaltstelle_Kostenstelle", "4711"},
                            {"Text", "Straßen"},
                            {"Verfugungsberechtigt", "Tiefbau"},
                            {"Berechtigte_Sachgebiete", {"L"}}}});
    depot_.set_grist_rows("Taetigkeiten", {{{"Taetigkeits_ID", 5}, {"Text", "Mähen"}}});
    depot_.set_grist_rows("Dauerauftraege", {{{"Dauerauftrag_ID", 1},
                                              {"Haushaltsstelle_id", "11100"},
                                              {"Text", "Kehren"},
                                              {"Projektzuordnung", "Bauhof"},
                                              {"Von_Jahr", 2025},
                                              {"Bis_Jahr", 2025}}});
  }

  Rows written() const {
    return depot_.db().query(
        "SELECT (SELECT count(*) FROM custom_options), (SELECT count(*) FROM enumerations)");
  }

  BaseDataDepot depot_;
};

TEST_F(ChangeLockTest, ApplyEndsAtOnceWhileAnotherRunHoldsTheLock) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> requests;  // to OpenProject, before the lock
  };
  const Case cases[] = {
      {{"sync-hhst", "--project", "bauhof"}, {"GET /api/v3/projects?offset=1"}},
      {{"sync-taetigkeiten", "--project", "bauhof"}, {"GET /api/v3/projects?offset=1"}},
      {{"create-dauerauftraege", "--year", "2025"}, {}},
  };
  for (const auto& c : cases) {
    pgtest::HeldLock other_run(depot_.db(), kOtherRun);
    depot_.openproject().clear_requests();
    depot_.grist().server().clear_requests();
    const auto refused = depot_.run(maybe_apply(c.args, true));
    EXPECT_EQ(refused.exit_status, 1) << c.args[0];
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(mask_timestamps(refused.err),
              std::string(kOpening) + kClosed + final_report(kLockHeld));
    EXPECT_EQ(request_lines(depot_.openproject()), c.requests);
    EXPECT_THAT(depot_.grist().requests(), IsEmpty());
    EXPECT_EQ(written(), (Rows{{"0", "0"}}));

    // A dry run reads on.
    const auto dry = depot_.run(c.args);
    EXPECT_EQ(dry.exit_status, 0) << c.args[0];
    EXPECT_THAT(dry.err, Not(HasSubstr("Another run")));
  }
  // Of the refused runs only the lock reached the database; the dry run of sync-taetigkeiten
  // read the activities without one.
  std::vector<std::string> statements;
  for (const auto& statement : pgtest::logged_statements(depot_.db().name(), 4)) {
    statements.push_back(statement.text);
  }
  const char* lock = "SELECT pg_try_advisory_lock($1::BIGINT)";
  EXPECT_THAT(
      statements,
      ElementsAre(lock, lock, "SELECT name, active FROM enumerations WHERE type = $1::TEXT", lock));
}

TEST_F(ChangeLockTest, ApplyRunsOnceTheLockIsReleased) {
  pgtest::HeldLock other_run(depot_.db(), kOtherRun);
  EXPECT_THAT(depot_.run({"sync-taetigkeiten", "--project", "bauhof", "--apply"}).err,
              HasSubstr("Another run is changing OpenProject"));
  other_run.release();
  const auto applied = depot_.run({"sync-taetigkeiten", "--project", "bauhof", "--apply"});
  EXPECT_EQ(applied.exit_status, 0);
  EXPECT_EQ(mask_timestamps(applied.err), std::string(kOpening) + kClosed);
  EXPECT_EQ(written(), (Rows{{"0", "1"}}));
}

}  // namespace
}  // namespace e2e
