// sync-hhst --apply against a real PostgreSQL under the faults of real operation: a client
// encoding forced to LATIN1, a row lock held by another session, the server ending the
// connection (also an admin ending the run that holds the lock of changing runs), the network
// path to the server cut while a run holds that lock, and the run ended by a signal while its
// UPDATE waits.
#include "support/base_data_depot.hpp"
#include "support/dropped_connection.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <thread>

namespace e2e {
namespace {

using pgtest::Rows;
using ::testing::HasSubstr;
using ::testing::Not;

// The session that holds the lock of changing runs, as an admin finds it: its lock's row in
// pg_locks joined with pg_stat_activity (the tail of a query after its select list).
const std::string kHolder =
    "FROM pg_locks JOIN pg_stat_activity USING (pid) WHERE locktype = 'advisory' AND "
    "classid = 2003137131 AND objid = 1836018787 AND objsubid = 1 AND datname = "
    "current_database()";

class DatabaseFaultsTest : public ::testing::Test {
 protected:
  // Three options that Grist no longer lists, so --apply renames them one after the other.
  DatabaseFaultsTest() {
    depot_.db().exec(
        "INSERT INTO custom_options (custom_field_id, position, value) VALUES (12, 1, '4701 A'), "
        "(12, 2, '4702 B'), (12, 3, '4703 C'), (12, 4, 'intern Interne Verrechnung'), (12, 5, "
        "'rechnungstellung Rechnungstellung an Extern')");
    depot_.set_grist_rows("Haushaltstellen_Kostenstellen", {});
  }
  Rows values() const {
    return depot_.db().query(
        "SELECT value FROM custom_options WHERE custom_field_id = 12 AND position < 4 ORDER BY "
        "id");
  }
  // The locked option; the renames run in no particular order, so which others were applied
  // before it varies.
  Rows locked_value() const {
    return depot_.db().query("SELECT value FROM custom_options WHERE position = 2");
  }
  // Runs --apply with `env` while the option "4702 B" is locked by another session; `on_wait`
  // gets the program's process id and its waiting server process once the second rename waits.
  ProcessResult apply_while_locked(std::map<std::string, std::optional<std::string>> env,
                                   const std::function<void(int pid, int server)>& on_wait) {
    pgtest::HeldLock lock(depot_.db(),
                          "SELECT * FROM custom_options WHERE value = '4702 B' FOR "
                          "UPDATE");
    std::promise<int> pid;
    ProcessOptions options;
    options.env = std::move(env);
    options.started = [&](int started) { pid.set_value(started); };
    auto run = std::async(std::launch::async, [&] {
      return depot_.run({"sync-hhst", "--project", "bauhof", "--apply"}, options);
    });
    const int server = pgtest::wait_for_lock_waiter(depot_.db());
    on_wait(pid.get_future().get(), server);
    auto result = run.get();
    lock.release();
    pgtest::wait_for_no_session(depot_.db());
    return result;
  }

  BaseDataDepot depot_;
};

TEST_F(DatabaseFaultsTest, TextsKeepTheirBytesWhenLatin1IsForcedAndASecondApplyChangesNothing) {
  const std::vector<std::pair<const char*, std::function<void(ProcessOptions&)>>> ways{
      {"PGCLIENTENCODING",
       [](ProcessOptions& options) { options.env["PGCLIENTENCODING"] = "LATIN1"; }},
      {"role setting", [&](ProcessOptions&) {
         depot_.db().exec(fmt::format("ALTER ROLE {} IN DATABASE {} SET client_encoding = 'LATIN1'",
                                      pgtest::Cluster::get().user, depot_.db().name()));
       }}};
  for (const auto& [name, force] : ways) {
    SCOPED_TRACE(name);
    depot_.db().exec("DELETE FROM custom_options; ALTER ROLE ALL IN DATABASE " +
                     depot_.db().name() + " RESET ALL");
    depot_.db().exec(
        "INSERT INTO custom_options (custom_field_id, position, value) VALUES (12, 1, '001 "
        "Mähen'), (12, 2, 'intern Interne Verrechnung'), (12, 3, 'rechnungstellung "
        "Rechnungstellung an Extern')");
    depot_.set_grist_rows("Haushaltstellen_Kostenstellen",
                          {{{"Haushaltstelle_Kostenstelle", "001"},
                            {"Text", "Mähen und Kehren"},
                            {"Verfugungsberechtigt", "Bauhof"},
                            {"Berechtigte_Sachgebiete", {"Grün"}}}});
    ProcessOptions options;
    force(options);
    const auto first = depot_.run({"sync-hhst", "--project", "bauhof", "--apply"}, options);
    EXPECT_THAT(first.err, HasSubstr("Applied 1 changes."));
    EXPECT_EQ(depot_.db().query("SELECT encode(convert_to(value, 'UTF8'), 'hex') FROM "
                                "custom_options WHERE position = 1"),
              (Rows{{"303031204dc3a468656e20756e64204b656872656e"}}));
    const auto second = depot_.run({"sync-hhst", "--project", "bauhof", "--apply"}, options);
    EXPECT_THAT(second.err, HasSubstr("No changes needed applying."));
  }
}

// Ctrl-C or a stop request while an UPDATE waits: the program ends as the signal ends it, and
// its UPDATE does not land once the other session lets go of the row.
TEST_F(DatabaseFaultsTest, SignalWhileAnUpdateWaitsCancelsItOnTheServer) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    depot_.db().exec(
        "UPDATE custom_options SET value = left(value, 4) || right(value, 2) "
        "WHERE position < 4");
    const auto result =
        apply_while_locked({}, [&](int pid, int) { ASSERT_EQ(kill(pid, signal), 0); });
    EXPECT_EQ(result.signal, signal);
    EXPECT_THAT(result.err, Not(HasSubstr("Applied")));
    EXPECT_EQ(locked_value(), (Rows{{"4702 B"}}));
  }
}

// The server ends the session while the second rename waits: the report names the server's
// reason, the first rename stays, nothing runs after it and no closing line is logged.
TEST_F(DatabaseFaultsTest, ConnectionEndedByTheServerReportsTheServersReason) {
  const auto result = apply_while_locked({}, [&](int, int server) {
    depot_.db().exec(fmt::format("SELECT pg_terminate_backend({})", server));
  });
  EXPECT_EQ(result.exit_status, 1);
  const std::string err = mask_timestamps(result.err);
  EXPECT_THAT(err, HasSubstr("[TIMESTAMP ERROR werkmolch_openproject_db::handle] Error in "
                             "database connection worker: FATAL:  terminating connection due to "
                             "administrator command\n"));
  EXPECT_THAT(err, HasSubstr("In function rename_custom_option(...)\n"));
  EXPECT_THAT(err, HasSubstr("        1: FATAL:  terminating connection due to administrator "
                             "command\n"));
  EXPECT_THAT(err, Not(HasSubstr("client encoding")));
  EXPECT_THAT(err, Not(HasSubstr("Applied")));
  EXPECT_EQ(locked_value(), (Rows{{"4702 B"}}));
}

// A run that holds the lock of changing runs is found as an admin finds it, by the lock's row in
// pg_locks joined with pg_stat_activity, where its session bears the program's name; ending that
// session ends the run, and the next run takes the lock and completes the work.
TEST_F(DatabaseFaultsTest, AdminFindsTheRunHoldingTheLockByItsNameAndEndsIt) {
  const auto result = apply_while_locked({}, [&](int, int server) {
    EXPECT_EQ(depot_.db().query("SELECT pid, usename, application_name " + kHolder),
              (Rows{{std::to_string(server), pgtest::Cluster::get().user, "werkmolch-cli"}}));
    EXPECT_EQ(depot_.db().query("SELECT pg_terminate_backend(pid) " + kHolder), (Rows{{"t"}}));
  });
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_THAT(result.err, HasSubstr("terminating connection due to administrator command"));
  EXPECT_EQ(locked_value(), (Rows{{"4702 B"}}));

  const auto rerun = depot_.run({"sync-hhst", "--project", "bauhof", "--apply"});
  EXPECT_THAT(rerun.err, HasSubstr("Applied "));
  EXPECT_EQ(values(), (Rows{{"4701 INAKTIV A"}, {"4702 INAKTIV B"}, {"4703 INAKTIV C"}}));
}

// The network path to the server cut while a run holds the lock of changing runs (its machine
// gone, a firewall that dropped the connection), then the run killed: the server hears nothing
// more from it, not even that it ended, and finds the session dead through the TCP keepalives
// the program asks for (a probe after 60 s of silence, six more 10 s apart), so the lock is free
// again after about two minutes instead of the system's two hours, and the next run does the
// work.
TEST_F(DatabaseFaultsTest, CutConnectionOfARunHoldingTheLockEndsWithinMinutes) {
  using namespace std::chrono_literals;
  // The run takes the lock, then waits for the work-package form, which never comes.
  const auto form = depot_.openproject().api_path(
      fmt::format("projects/{}/work_packages/form", BaseDataDepot::kProjectId));
  depot_.openproject().answer("POST", form, fakes::CannedResponse::stalled());
  std::promise<int> pid;
  ProcessOptions options;
  options.started = [&](int started) { pid.set_value(started); };
  auto run = std::async(std::launch::async, [&] {
    return depot_.run({"sync-hhst", "--project", "bauhof", "--apply"}, options);
  });
  const int program = pid.get_future().get();

  // Cut once the run waits for the form, its session idle with nothing in flight: data the
  // server still had to deliver would be retransmitted for a quarter of an hour instead of being
  // probed by the keepalives.
  const auto waits_for_form = [&] {
    const auto requests = depot_.openproject().requests();
    return std::any_of(requests.begin(), requests.end(),
                       [&](const fakes::RecordedRequest& request) { return request.path == form; });
  };
  Rows session;
  for (int i = 0; i < 300 && (session.empty() || !waits_for_form()); ++i) {
    std::this_thread::sleep_for(100ms);
    session = depot_.db().query("SELECT client_port, application_name " + kHolder +
                                " AND state = 'idle'");
  }
  ASSERT_EQ(session.size(), 1u);
  ASSERT_TRUE(waits_for_form());
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(session[0][1], "werkmolch-cli");
  const auto client_port = static_cast<std::uint16_t>(std::stoi(session[0][0].value()));
  {
    const DroppedConnection cut(client_port, pgtest::Cluster::get().port);
    ASSERT_EQ(kill(program, SIGKILL), 0);
    EXPECT_EQ(run.get().signal, SIGKILL);
    const auto killed = std::chrono::steady_clock::now();
    while (depot_.db().query("SELECT pid " + kHolder).size() == 1 &&
           std::chrono::steady_clock::now() - killed < 240s) {
      std::this_thread::sleep_for(1s);
    }
    const auto held = std::chrono::steady_clock::now() - killed;
    EXPECT_EQ(depot_.db().query("SELECT pid " + kHolder), Rows{});
    // Ended by the keepalives: not at once (the cut hid the end of the run from the server), and
    // long before the system's default.
    EXPECT_GE(held, 50s);
    EXPECT_LE(held, 180s);
  }
  EXPECT_EQ(values(), (Rows{{"4701 A"}, {"4702 B"}, {"4703 C"}}));

  depot_.serve_field_from_database(BaseDataDepot::kProjectId);
  const auto rerun = depot_.run({"sync-hhst", "--project", "bauhof", "--apply"});
  EXPECT_THAT(rerun.err, HasSubstr("Applied "));
  EXPECT_EQ(values(), (Rows{{"4701 INAKTIV A"}, {"4702 INAKTIV B"}, {"4703 INAKTIV C"}}));
}

// A lock held longer than WERKMOLCH_DB_TIMEOUT: the waiting rename fails like any failed
// statement, changes nothing even after the lock is gone, and a rerun completes the work.
TEST_F(DatabaseFaultsTest, StatementOverTheBoundFailsAndARerunCompletes) {
  const auto result = apply_while_locked({{"WERKMOLCH_DB_TIMEOUT", "2"}}, [](int, int) {});
  EXPECT_EQ(result.exit_status, 1);
  const std::string err = mask_timestamps(result.err);
  EXPECT_THAT(err, HasSubstr("[TIMESTAMP ERROR werkmolch_cli] Problem in subsystem\n"));
  EXPECT_THAT(err, HasSubstr("In function rename_custom_option(...)\n"));
  EXPECT_THAT(err, HasSubstr("canceling statement due to statement timeout"));
  EXPECT_THAT(err, Not(HasSubstr("Applied")));
  EXPECT_EQ(locked_value(), (Rows{{"4702 B"}}));

  const auto rerun = depot_.run({"sync-hhst", "--project", "bauhof", "--apply"});
  EXPECT_THAT(rerun.err, HasSubstr("Applied "));
  EXPECT_EQ(values(), (Rows{{"4701 INAKTIV A"}, {"4702 INAKTIV B"}, {"4703 INAKTIV C"}}));
}

}  // namespace
}  // namespace e2e
