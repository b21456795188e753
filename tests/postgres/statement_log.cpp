#include "scratch_database.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

namespace pgtest {
namespace {

constexpr std::string_view kExecute = "execute <unnamed>: ";

// The server writes one JSON object a line (log_destination=jsonlog) into files under its log
// directory; the statements of extended-protocol queries appear as "execute <unnamed>: ...".
std::vector<LoggedStatement> read_log(const std::string& database) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(Cluster::get().log_dir)) {
    if (entry.path().extension() == ".json") {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  std::vector<LoggedStatement> statements;
  for (const auto& file : files) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
      const auto record = nlohmann::json::parse(line, nullptr, false);
      if (record.is_discarded() || record.value("dbname", "") != database ||
          record.value("user", "") != Cluster::get().user) {
        continue;
      }
      const std::string message = record.value("message", "");
      if (message.starts_with(kExecute)) {
        statements.push_back({message.substr(kExecute.size()), record.value("detail", "")});
      }
    }
  }
  return statements;
}

}  // namespace

std::vector<LoggedStatement> logged_statements(const std::string& database, std::size_t at_least) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    auto statements = read_log(database);
    if (statements.size() >= at_least || std::chrono::steady_clock::now() > deadline) {
      return statements;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace pgtest
