#pragma once

#include "connection_settings.hpp"

#include <libpq-fe.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace werkmolch_openproject_db {

// The rows of an answer, every value in the server's text form, NULL as nullopt.
using Rows = std::vector<std::vector<std::optional<std::string>>>;

// A statement that failed, with the client's text (the server's message where there is one).
// `broken` when the connection cannot be used any more: it has been dropped.
class StatementFailure : public std::runtime_error {
 public:
  StatementFailure(const std::string& text, bool broken)
      : std::runtime_error(text), broken_(broken) {}
  bool broken() const { return broken_; }

 private:
  bool broken_;
};

// One libpq connection on which no wait lasts without bound. Each statement runs inside a
// transaction of its own whose COMMIT is sent only once the statement has finished: when the
// client gives up on a statement (no answer in time) or the process is ended by a signal while
// it runs, the connection goes and the server rolls the statement back, even if it completes
// later. The one window left is a COMMIT sent whose answer never comes: then the change may
// have landed, and a rerun finds nothing left to do.
class BoundedConnection {
 public:
  // Connects with `settings` (a libpq connection string); the client encoding must come out as
  // UTF-8. Throws std::runtime_error with the client's text.
  BoundedConnection(const std::string& settings, const DbLimits& limits);
  ~BoundedConnection();
  BoundedConnection(const BoundedConnection&) = delete;
  BoundedConnection& operator=(const BoundedConnection&) = delete;

  // Runs `statement` with the text `parameters` ($1, $2, ...) and gives its rows. Throws
  // StatementFailure.
  Rows run(std::string_view statement, const std::vector<std::string>& parameters);

 private:
  using Deadline = std::chrono::steady_clock::time_point;

  Rows run_in_transaction(std::string_view statement, const std::vector<std::string>& parameters,
                          Deadline deadline);
  void finish_sending(Deadline deadline);
  PGresult* next_result(Deadline deadline);
  Rows collect(Deadline deadline);
  void simple(const char* command, Deadline deadline);
  void wait_for_socket(short events, Deadline deadline);
  [[noreturn]] void fail_broken(const std::string& text);
  [[noreturn]] void fail_from_connection();
  void drop();

  PGconn* conn_ = nullptr;
  PGcancel* cancel_ = nullptr;
  std::chrono::seconds answer_limit_;
};

}  // namespace werkmolch_openproject_db
