#include "fake_grist.hpp"

#include <fmt/format.h>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace fakes {
namespace {

constexpr std::string_view kTablesPrefix = "/api/docs/";

std::string error_body(std::string_view message) {
  return nlohmann::json{{"error", message}}.dump();
}

CannedResponse grist_json(std::string body, int status = 200) {
  CannedResponse response = CannedResponse::json(std::move(body), status);
  response.content_type = "application/json; charset=utf-8";
  return response;
}

// "<document>/tables/<table>/records" split into document and table.
std::optional<std::pair<std::string, std::string>> document_and_table(std::string_view path) {
  if (!path.starts_with(kTablesPrefix) || !path.ends_with("/records")) {
    return std::nullopt;
  }
  path.remove_prefix(kTablesPrefix.size());
  path.remove_suffix(std::string_view("/records").size());
  const auto tables = path.find("/tables/");
  if (tables == std::string_view::npos) {
    return std::nullopt;
  }
  return std::pair{std::string(path.substr(0, tables)),
                   std::string(path.substr(tables + std::string_view("/tables/").size()))};
}

}  // namespace

struct FakeGrist::State {
  std::mutex mutex;
  std::map<std::string, CannedResponse, std::less<>> tables;

  CannedResponse answer(const RecordedRequest& request) {
    if (request.header("Authorization") != fmt::format("Bearer {}", kApiKey)) {
      return grist_json(error_body("Unauthorized"), 401);
    }
    const auto target = document_and_table(request.path);
    if (request.method != "GET" || !target) {
      return grist_json(error_body(fmt::format("not found: {}", request.path)), 404);
    }
    if (target->first != kDocumentId) {
      return grist_json(error_body("document not found"), 404);
    }
    std::lock_guard lock(mutex);
    const auto found = tables.find(target->second);
    if (found == tables.end()) {
      return grist_json(error_body(fmt::format("Table not found \"{}\"", target->second)), 404);
    }
    return found->second;
  }
};

FakeGrist::FakeGrist() : state_(std::make_shared<State>()) {
  set_records("Haushaltstellen_Kostenstellen", load_fixture("haushaltstellen_kostenstellen.json"));
  set_records("Taetigkeiten", load_fixture("taetigkeiten.json"));
  set_records("Dauerauftraege", load_fixture("dauerauftraege.json"));
  server_.otherwise(
      [state = state_](const RecordedRequest& request) { return state->answer(request); });
}

FakeGrist::~FakeGrist() {
  server_.stop();
}

std::string FakeGrist::base_url() const {
  return server_.url("/");
}

std::string FakeGrist::records_path(std::string_view table) {
  return fmt::format("{}{}/tables/{}/records", kTablesPrefix, kDocumentId, table);
}

void FakeGrist::set_records(std::string_view table, std::string records_json) {
  set_answer(table, grist_json(std::move(records_json)));
}

void FakeGrist::set_answer(std::string_view table, CannedResponse response) {
  std::lock_guard lock(state_->mutex);
  state_->tables.insert_or_assign(std::string(table), std::move(response));
}

void FakeGrist::remove_table(std::string_view table) {
  std::lock_guard lock(state_->mutex);
  if (const auto found = state_->tables.find(table); found != state_->tables.end()) {
    state_->tables.erase(found);
  }
}

std::vector<RecordedRequest> FakeGrist::requests() const {
  return server_.requests();
}

FakeServer& FakeGrist::server() {
  return server_;
}

std::string load_fixture(std::string_view name) {
  const std::string path = fmt::format("{}/grist/{}", WERKMOLCH_FAKES_DIR, name);
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    throw std::runtime_error(fmt::format("cannot open fixture {}", path));
  }
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace fakes
