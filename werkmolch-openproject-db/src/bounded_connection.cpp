#include "bounded_connection.hpp"

#include "cancel_on_signal.hpp"

#include <fmt/format.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace werkmolch_openproject_db {
namespace {

using std::chrono::steady_clock;

struct ResultDeleter {
  void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// The client's text without libpq's trailing line break.
std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

bool is_error(const PGresult* result) {
  const auto status = PQresultStatus(result);
  return status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK;
}

Rows rows_of(const PGresult* result) {
  Rows rows(static_cast<std::size_t>(PQntuples(result)));
  const int columns = PQnfields(result);
  for (int row = 0; row < PQntuples(result); ++row) {
    auto& values = rows[static_cast<std::size_t>(row)];
    for (int column = 0; column < columns; ++column) {
      if (PQgetisnull(result, row, column)) {
        values.emplace_back();
      } else {
        values.emplace_back(
            std::string(PQgetvalue(result, row, column),
                        static_cast<std::size_t>(PQgetlength(result, row, column))));
      }
    }
  }
  return rows;
}

}  // namespace

BoundedConnection::BoundedConnection(const std::string& settings, const DbLimits& limits)
    : answer_limit_(limits.statement + limits.grace) {
  conn_ = PQconnectdb(settings.c_str());
  if (conn_ == nullptr) {
    throw std::runtime_error("out of memory allocating the database connection");
  }
  std::string failure;
  if (PQstatus(conn_) != CONNECTION_OK) {
    failure = trimmed(PQerrorMessage(conn_));
  } else if (const char* encoding = PQparameterStatus(conn_, "client_encoding");
             encoding == nullptr || std::string_view(encoding) != "UTF8") {
    // Texts would reach the server in another encoding than they are stored in.
    failure = fmt::format("the database server set the client encoding {} instead of UTF8",
                          encoding == nullptr ? "(none)" : encoding);
  } else if (PQsetnonblocking(conn_, 1) != 0) {
    failure = trimmed(PQerrorMessage(conn_));
  } else if ((cancel_ = PQgetCancel(conn_)) == nullptr) {
    failure = "the database connection gives no way to cancel a statement";
  }
  if (!failure.empty()) {
    drop();
    throw std::runtime_error(failure);
  }
}

BoundedConnection::~BoundedConnection() {
  drop();
  if (cancel_ != nullptr) {
    PQfreeCancel(cancel_);
  }
}

// The cancel object stays until the end: a signal handler may still hold it while a failure
// unwinds, and it does not depend on the connection.
void BoundedConnection::drop() {
  if (conn_ != nullptr) {
    PQfinish(conn_);
    conn_ = nullptr;
  }
}

Rows BoundedConnection::run(std::string_view statement,
                            const std::vector<std::string>& parameters) {
  if (conn_ == nullptr) {
    throw StatementFailure("connection closed", true);
  }
  const CancelOnSignal guard(cancel_);
  const Deadline deadline = steady_clock::now() + answer_limit_;
  simple("BEGIN", deadline);
  try {
    return run_in_transaction(statement, parameters, deadline);
  } catch (const StatementFailure& failure) {
    if (failure.broken()) {
      throw;
    }
    try {
      simple("ROLLBACK", steady_clock::now() + answer_limit_);
    } catch (const StatementFailure& rollback) {
      throw StatementFailure(
          fmt::format("{} (rolling back failed too: {})", failure.what(), rollback.what()), true);
    }
    throw;
  } catch (...) {
    // Anything else leaves the transaction in an unknown state: it must not be committed by a
    // later statement, so the connection goes and the server rolls it back.
    drop();
    throw;
  }
}

Rows BoundedConnection::run_in_transaction(std::string_view statement,
                                           const std::vector<std::string>& parameters,
                                           Deadline deadline) {
  std::vector<const char*> values;
  values.reserve(parameters.size());
  for (const auto& parameter : parameters) {
    values.push_back(parameter.c_str());
  }
  if (PQsendQueryParams(conn_, std::string(statement).c_str(), static_cast<int>(values.size()),
                        nullptr, values.data(), nullptr, nullptr, 0) == 0) {
    fail_from_connection();
  }
  finish_sending(deadline);
  Rows rows = collect(deadline);
  simple("COMMIT", deadline);
  return rows;
}

void BoundedConnection::simple(const char* command, Deadline deadline) {
  if (PQsendQuery(conn_, command) == 0) {
    fail_from_connection();
  }
  finish_sending(deadline);
  collect(deadline);
}

void BoundedConnection::finish_sending(Deadline deadline) {
  for (;;) {
    const int rc = PQflush(conn_);
    if (rc == 0) {
      return;
    }
    if (rc < 0) {
      fail_from_connection();
    }
    wait_for_socket(POLLIN | POLLOUT, deadline);
    if (PQconsumeInput(conn_) == 0) {
      fail_from_connection();
    }
  }
}

PGresult* BoundedConnection::next_result(Deadline deadline) {
  for (;;) {
    if (PQconsumeInput(conn_) == 0 && PQstatus(conn_) != CONNECTION_BAD) {
      fail_broken(PQerrorMessage(conn_));
    }
    // Once the connection is gone, PQgetResult hands out what arrived before without waiting.
    if (PQstatus(conn_) == CONNECTION_BAD || PQisBusy(conn_) == 0) {
      return PQgetResult(conn_);
    }
    wait_for_socket(POLLIN, deadline);
  }
}

// Every result of the command up to its end; the first error wins.
Rows BoundedConnection::collect(Deadline deadline) {
  Result kept;
  while (PGresult* raw = next_result(deadline)) {
    Result result(raw);
    if (!kept || (is_error(result.get()) && !is_error(kept.get()))) {
      kept = std::move(result);
    }
  }
  if (PQstatus(conn_) == CONNECTION_BAD) {
    // The server's own reason (a FATAL message such as "terminating connection due to
    // administrator command") when it sent one before the connection ended.
    fail_broken(kept && is_error(kept.get()) ? PQresultErrorMessage(kept.get())
                                             : PQerrorMessage(conn_));
  }
  if (!kept) {
    fail_broken("the database server gave no answer");
  }
  if (is_error(kept.get())) {
    throw StatementFailure(trimmed(PQresultErrorMessage(kept.get())), false);
  }
  return rows_of(kept.get());
}

void BoundedConnection::wait_for_socket(short events, Deadline deadline) {
  for (;;) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - steady_clock::now()).count();
    if (left <= 0) {
      // A server that works ends an overlong statement itself; this one is stopped or cut off.
      // Nothing more is sent to it: the dropped connection rolls the statement back.
      fail_broken(fmt::format("the database server did not answer within {} seconds",
                              answer_limit_.count()));
    }
    pollfd fd{PQsocket(conn_), events, 0};
    const int rc = poll(&fd, 1, static_cast<int>(std::min<long long>(left, 60'000)));
    if (rc > 0) {
      return;
    }
    if (rc < 0 && errno != EINTR) {
      fail_broken(fmt::format("waiting for the database server failed: {}", std::strerror(errno)));
    }
  }
}

// A command that cannot be sent or flushed leaves the connection in no state to go on with.
void BoundedConnection::fail_from_connection() {
  fail_broken(PQerrorMessage(conn_));
}

void BoundedConnection::fail_broken(const std::string& text) {
  std::string message = trimmed(text);
  drop();
  throw StatementFailure(message, true);
}

}  // namespace werkmolch_openproject_db
