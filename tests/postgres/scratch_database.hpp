#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pgtest {

// Where the throwaway cluster of this build runs (tests/postgres/cluster writes the state
// file): its port on 127.0.0.1, its socket directory, the test role and its password.
struct Cluster {
  std::uint16_t port = 0;
  std::string socket_dir;
  std::string user;
  std::string password;
  std::string template_database;
  std::string log_dir;

  // Read once from the state file (WERKMOLCH_TEST_POSTGRES names another one); throws
  // std::runtime_error when no cluster runs, i.e. when the test was not started by CTest.
  static const Cluster& get();
};

// Rows of a query, every value as text (NULL as nullopt).
using Rows = std::vector<std::vector<std::optional<std::string>>>;

// A database of its own for one test, created from the template with OpenProject's two tables
// and dropped at the end, so tests can run side by side.
class ScratchDatabase {
 public:
  ScratchDatabase();
  ~ScratchDatabase();
  ScratchDatabase(const ScratchDatabase&) = delete;
  ScratchDatabase& operator=(const ScratchDatabase&) = delete;

  const std::string& name() const { return name_; }
  // The `openproject_db` configuration section for this database over TCP on 127.0.0.1, as a
  // JSON object text.
  std::string config_json() const;

  // Runs SQL as the superuser on this database (fixtures, checks).
  void exec(const std::string& sql) const;
  Rows query(const std::string& sql) const;

 private:
  std::string name_;
};

// A login role of its own with a password and no rights beyond what every role has, so that a
// test can grant it exactly what a depot's database user gets. Declare it before the
// ScratchDatabase it is granted rights on: the role can only be dropped once that database is.
class ScratchRole {
 public:
  ScratchRole();
  ~ScratchRole();
  ScratchRole(const ScratchRole&) = delete;
  ScratchRole& operator=(const ScratchRole&) = delete;

  const std::string& name() const { return name_; }
  // The `openproject_db` configuration section that logs in as this role on `db`, over TCP.
  std::string config_json(const ScratchDatabase& db) const;

 private:
  std::string name_;
  std::string password_;
};

// A lock taken by `sql` (say "SELECT ... FOR UPDATE") in an open transaction of a session of its
// own, held until release() or the end of the object, as another user of the database would.
class HeldLock {
 public:
  HeldLock(const ScratchDatabase& db, const std::string& sql);
  ~HeldLock();
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

  void release();

 private:
  struct Session;
  std::unique_ptr<Session> session_;
};

// The server process of the test role's session on `db` that waits for a lock, once there is one
// (throws after 30 seconds without).
int wait_for_lock_waiter(const ScratchDatabase& db);
// Waits until the test role has no session left on `db` (throws after 30 seconds).
void wait_for_no_session(const ScratchDatabase& db);
// Waits until the test role has exactly `count` sessions on `db` (throws after 30 seconds): a
// closed connection's server process ends a moment after the client let go.
void wait_for_sessions(const ScratchDatabase& db, std::size_t count);

// One statement as the server's statement log shows it: the text it received, and the detail
// line that lists the bound parameters ("parameters: $1 = '...'"), if any.
struct LoggedStatement {
  std::string text;
  std::string parameters;
};

// The statements the test role ran on `database`, in order, waiting until at least
// `at_least` of them have reached the log (at most a few seconds).
std::vector<LoggedStatement> logged_statements(const std::string& database, std::size_t at_least);

}  // namespace pgtest
