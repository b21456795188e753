#pragma once

#include "fake_server.hpp"
#include "recorded_request.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fakes {

// A fake Grist server holding one document with the depot's base-data tables. It answers
// GET /api/docs/<document>/tables/<table>/records the way Grist does: status 200,
// "application/json; charset=utf-8" and the table's records JSON; a request without the right
// bearer token gets 401, an unknown document or table 404, each with Grist's {"error": ...}
// body. Any table can be given any answer instead (status, Content-Type and body), and every
// request is recorded.
class FakeGrist {
 public:
  static constexpr std::string_view kDocumentId = "bauhofDoc42";
  static constexpr std::string_view kApiKey = "grist-test-key";

  // Serves the three tables from the fixtures under fakes/grist/ (see load_fixture).
  FakeGrist();
  ~FakeGrist();
  FakeGrist(const FakeGrist&) = delete;
  FakeGrist& operator=(const FakeGrist&) = delete;

  // The server's root with a final "/": what the configuration's grist.base_url holds.
  std::string base_url() const;
  // "/api/docs/<document>/tables/<table>/records".
  static std::string records_path(std::string_view table);

  // Serves `records_json` (a whole answer body) for `table`.
  void set_records(std::string_view table, std::string records_json);
  // Answers every request for `table` with `response` as it is.
  void set_answer(std::string_view table, CannedResponse response);
  // Forgets `table`: requests for it get Grist's 404.
  void remove_table(std::string_view table);

  std::vector<RecordedRequest> requests() const;
  FakeServer& server();

 private:
  struct State;
  std::shared_ptr<State> state_;
  FakeServer server_;
};

// The text of fakes/grist/<name>: records answers written after real Grist answers.
std::string load_fixture(std::string_view name);

}  // namespace fakes
