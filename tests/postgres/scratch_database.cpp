#include "scratch_database.hpp"

#include <fmt/format.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <pqxx/pqxx>
#include <stdexcept>
#include <thread>

namespace pgtest {
namespace {

std::map<std::string, std::string> read_state(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    throw std::runtime_error(
        fmt::format("no test PostgreSQL cluster ({} missing): run the tests through ctest, which "
                    "starts it",
                    path));
  }
  std::map<std::string, std::string> values;
  for (std::string line; std::getline(in, line);) {
    const auto equals = line.find('=');
    if (equals != std::string::npos) {
      values[line.substr(0, equals)] = line.substr(equals + 1);
    }
  }
  return values;
}

std::string admin_settings(const std::string& database) {
  const auto& cluster = Cluster::get();
  return fmt::format("host={} port={} user=postgres dbname={}", cluster.socket_dir, cluster.port,
                     database);
}

void admin_exec(const std::string& database, const std::string& sql) {
  pqxx::connection connection(admin_settings(database));
  pqxx::nontransaction transaction(connection);
  transaction.exec(sql);
}

// An `openproject_db` configuration section that logs in as `user` on `database` over TCP.
std::string db_section(const std::string& database, const std::string& user,
                       const std::string& password) {
  return fmt::format(
      R"({{"database": "{}", "user": "{}", "password": "{}", "host": "127.0.0.1", "port": {}}})",
      database, user, password, Cluster::get().port);
}

}  // namespace

const Cluster& Cluster::get() {
  static const Cluster cluster = [] {
    const char* override_path = std::getenv("WERKMOLCH_TEST_POSTGRES");
    auto values = read_state(override_path != nullptr ? override_path : WERKMOLCH_POSTGRES_STATE);
    Cluster c;
    c.port = static_cast<std::uint16_t>(std::stoi(values.at("PG_PORT")));
    c.socket_dir = values.at("PG_SOCKET_DIR");
    c.user = values.at("PG_USER");
    c.password = values.at("PG_PASSWORD");
    c.template_database = values.at("PG_TEMPLATE");
    c.log_dir = values.at("PG_LOG_DIR");
    return c;
  }();
  return cluster;
}

ScratchDatabase::ScratchDatabase() {
  static std::atomic<int> counter{0};
  name_ = fmt::format("test_{}_{}", getpid(), counter++);
  admin_exec("postgres", fmt::format("CREATE DATABASE {} TEMPLATE {}", name_,
                                     Cluster::get().template_database));
}

ScratchDatabase::~ScratchDatabase() {
  try {
    admin_exec("postgres", fmt::format("DROP DATABASE IF EXISTS {} WITH (FORCE)", name_));
  } catch (...) {
    // The cluster is thrown away at the end anyway.
  }
}

std::string ScratchDatabase::config_json() const {
  const auto& cluster = Cluster::get();
  return db_section(name_, cluster.user, cluster.password);
}

void ScratchDatabase::exec(const std::string& sql) const {
  admin_exec(name_, sql);
}

Rows ScratchDatabase::query(const std::string& sql) const {
  pqxx::connection connection(admin_settings(name_));
  pqxx::nontransaction transaction(connection);
  Rows rows;
  for (const auto& row : transaction.exec(sql)) {
    auto& values = rows.emplace_back();
    for (const auto& field : row) {
      values.push_back(field.is_null() ? std::nullopt : std::optional<std::string>(field.c_str()));
    }
  }
  return rows;
}

ScratchRole::ScratchRole() {
  static std::atomic<int> counter{0};
  name_ = fmt::format("test_role_{}_{}", getpid(), counter++);
  password_ = fmt::format("pw-{}", name_);
  admin_exec("postgres", fmt::format("CREATE ROLE {} LOGIN PASSWORD '{}'", name_, password_));
}

ScratchRole::~ScratchRole() {
  try {
    admin_exec("postgres", fmt::format("DROP ROLE IF EXISTS {}", name_));
  } catch (...) {
    // The cluster is thrown away at the end anyway.
  }
}

std::string ScratchRole::config_json(const ScratchDatabase& db) const {
  return db_section(db.name(), name_, password_);
}

struct HeldLock::Session {
  explicit Session(const std::string& database) : connection(admin_settings(database)) {}
  pqxx::connection connection;
  std::optional<pqxx::work> transaction;
};

HeldLock::HeldLock(const ScratchDatabase& db, const std::string& sql)
    : session_(std::make_unique<Session>(db.name())) {
  session_->transaction.emplace(session_->connection);
  session_->transaction->exec(sql);
}

HeldLock::~HeldLock() {
  release();
}

void HeldLock::release() {
  if (session_->transaction) {
    session_->transaction->abort();
    session_->transaction.reset();
  }
}

namespace {

// Polls `sql` on `db` until it gives a row, for at most 30 seconds.
Rows wait_for_rows(const ScratchDatabase& db, const std::string& sql, bool want_rows) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    Rows rows = db.query(sql);
    if (rows.empty() != want_rows) {
      return rows;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("gave up waiting for: " + sql);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string sessions_of_test_role(const ScratchDatabase& db) {
  return fmt::format(
      "SELECT pid, wait_event_type FROM pg_stat_activity WHERE datname = '{}' AND usename = '{}'",
      db.name(), Cluster::get().user);
}

}  // namespace

int wait_for_lock_waiter(const ScratchDatabase& db) {
  const Rows rows =
      wait_for_rows(db, sessions_of_test_role(db) + " AND wait_event_type = 'Lock'", true);
  return std::stoi(*rows[0][0]);
}

void wait_for_no_session(const ScratchDatabase& db) {
  wait_for_sessions(db, 0);
}

void wait_for_sessions(const ScratchDatabase& db, std::size_t count) {
  wait_for_rows(db,
                fmt::format("SELECT 1 WHERE (SELECT count(*) FROM ({}) AS s) = {}",
                            sessions_of_test_role(db), count),
                true);
}

}  // namespace pgtest
