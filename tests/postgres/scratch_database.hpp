#pragma once

#include <cstdint>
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
