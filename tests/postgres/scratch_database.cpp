#include "scratch_database.hpp"

#include <fmt/format.h>
#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <pqxx/pqxx>
#include <stdexcept>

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
  return fmt::format(
      R"({{"database": "{}", "user": "{}", "password": "{}", "host": "127.0.0.1", "port": {}}})",
      name_, cluster.user, cluster.password, cluster.port);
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

}  // namespace pgtest
