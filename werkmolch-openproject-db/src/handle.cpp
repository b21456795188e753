#include <werkmolch_openproject_db/handle.hpp>

#include "bounded_connection.hpp"
#include "connection_settings.hpp"
#include "statements.hpp"

#include <platform/error.hpp>
#include <platform/log.hpp>
#include <platform/text.hpp>

#include <fmt/format.h>

#include <charconv>

namespace werkmolch_openproject_db {
namespace {

constexpr const char* kTarget = "werkmolch_openproject_db::handle";

using werkmolch_openproject::CustomField;
using Row = Rows::value_type;

// Parameters go in the server's text form. libpq passes them as C strings, so a NUL byte would
// silently cut the value short; PostgreSQL cannot store NUL in text anyway: such a value is
// refused before anything is sent.
std::string parameter(std::string value) {
  if (value.find('\0') != std::string::npos) {
    throw platform::Error(
        fmt::format("text parameter {} holds a NUL byte, which PostgreSQL cannot store",
                    platform::quoted(value)));
  }
  return value;
}
std::string parameter(bool value) {
  return value ? "t" : "f";
}
std::string parameter(std::int64_t value) {
  return std::to_string(value);
}

std::string read_as(const std::string& text, std::string*) {
  return text;
}
bool read_as(const std::string& text, bool*) {
  if (text == "t" || text == "f") {
    return text == "t";
  }
  throw platform::Error(fmt::format("{} is not a boolean", platform::quoted(text)));
}
std::int64_t read_as(const std::string& text, std::int64_t*) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    throw platform::Error(fmt::format("{} is not a signed 64-bit integer", platform::quoted(text)));
  }
  return value;
}

template <class T>
T column(const Row& row, std::size_t index) {
  try {
    if (index >= row.size()) {
      throw platform::Error("the answer has no such column");
    }
    if (!row[index]) {
      throw platform::Error("unexpected NULL");
    }
    return read_as(*row[index], static_cast<T*>(nullptr));
  } catch (const platform::Error& error) {
    throw platform::Error(fmt::format("error retrieving column {}: {}", index, error.message()));
  }
}

}  // namespace

struct OpenProjectDbHandle::Connection {
  Connection(const std::string& settings, const DbLimits& limits) : client(settings, limits) {}

  ~Connection() { close(); }

  void close() {
    if (!closed) {
      closed = true;
      LOG_INFO(kTarget, "Database connection closed.");
    }
  }

  // Runs one statement as a transaction of its own; every failure, a broken connection and a
  // statement that ran out of time included, comes as the operation's text over the client's
  // error. Reading the columns of the rows is the caller's: its failures are not the statement's.
  template <class... Args>
  Rows run(const std::string& operation, std::string_view statement, const Args&... args) {
    try {
      if (closed) {
        throw platform::Error("connection closed");
      }
      std::vector<std::string> parameters{parameter(args)...};
      try {
        return client.run(statement, parameters);
      } catch (const StatementFailure& failure) {
        if (failure.broken()) {
          LOG_ERROR(kTarget, "Error in database connection worker: {}", failure.what());
          close();
        }
        throw platform::Error(failure.what());
      }
    } catch (const platform::Error& error) {
      throw platform::Error::context(operation, error);
    }
  }

  // run() for a statement that must give exactly one row.
  template <class... Args>
  Row run_one(const std::string& operation, std::string_view statement, const Args&... args) {
    Rows result = run(operation, statement, args...);
    if (result.size() != 1) {
      throw platform::Error::context(
          operation, platform::Error(fmt::format(
                         "query returned {} rows where exactly one was expected", result.size())));
    }
    return std::move(result[0]);
  }

  BoundedConnection client;
  bool closed = false;
};

OpenProjectDbHandle OpenProjectDbHandle::connect(const OpenProjectDbConfig& config) {
  LOG_INFO(kTarget, "Opening database connection.");
  try {
    const DbLimits limits = db_limits_from_env();
    return OpenProjectDbHandle(
        std::make_unique<Connection>(connection_string(config, limits), limits));
  } catch (const std::exception& error) {
    throw platform::Error(error.what());
  }
}

OpenProjectDbHandle::OpenProjectDbHandle(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection)) {}
OpenProjectDbHandle::OpenProjectDbHandle(OpenProjectDbHandle&&) noexcept = default;
OpenProjectDbHandle& OpenProjectDbHandle::operator=(OpenProjectDbHandle&&) noexcept = default;
OpenProjectDbHandle::~OpenProjectDbHandle() = default;

std::vector<std::pair<std::string, bool>> OpenProjectDbHandle::fetch_enum_values(
    std::string_view type) const {
  const Rows result =
      connection_->run(fmt::format("In function fetch_enum_values({})", platform::quoted(type)),
                       statements::kFetchEnumValues, std::string(type));
  std::vector<std::pair<std::string, bool>> values;
  values.reserve(result.size());
  for (const auto& row : result) {
    auto name = column<std::string>(row, 0);
    values.emplace_back(std::move(name), column<bool>(row, 1));
  }
  return values;
}

std::int64_t OpenProjectDbHandle::add_enum_value(std::string_view name, std::string_view type,
                                                 bool active) const {
  return column<std::int64_t>(
      connection_->run_one("In function add_enum_value(...)", statements::kAddEnumValue,
                           std::string(name), std::string(type), active),
      0);
}

void OpenProjectDbHandle::update_enum(bool active, std::string_view name, std::string_view old_name,
                                      std::string_view type) const {
  connection_->run("In function update_enum(...)", statements::kUpdateEnum, active,
                   std::string(name), std::string(old_name), std::string(type));
}

void OpenProjectDbHandle::rename_custom_option(CustomField field, std::string_view old_value,
                                               std::string_view new_value) const {
  connection_->run("In function rename_custom_option(...)", statements::kRenameCustomOption,
                   std::string(new_value), field.id, std::string(old_value));
}

std::int64_t OpenProjectDbHandle::add_custom_option_for_field(CustomField field,
                                                              std::string_view value) const {
  return column<std::int64_t>(
      connection_->run_one("In function add_custom_option_for_field(...)",
                           statements::kAddCustomOptionForField, field.id, std::string(value)),
      0);
}

std::optional<std::int64_t> OpenProjectDbHandle::get_custom_option_id_by_prefix(
    CustomField field, std::string_view prefix) const {
  const Rows result = connection_->run(
      fmt::format("In function get_custom_option_id_by_prefix({}, {})",
                  werkmolch_openproject::debug_form(field), platform::quoted(prefix)),
      statements::kGetCustomOptionIdByPrefix, field.id, escape_like_pattern(prefix) + "%");
  if (result.empty()) {
    return std::nullopt;
  }
  return column<std::int64_t>(result[0], 0);
}

bool OpenProjectDbHandle::try_advisory_lock(std::int64_t key) const {
  return column<bool>(connection_->run_one(fmt::format("In function try_advisory_lock({})", key),
                                           statements::kTryAdvisoryLock, key),
                      0);
}

}  // namespace werkmolch_openproject_db
