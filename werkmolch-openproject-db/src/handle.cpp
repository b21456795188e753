#include <werkmolch_openproject_db/handle.hpp>

#include "connection_settings.hpp"
#include "statements.hpp"

#include <platform/error.hpp>
#include <platform/log.hpp>
#include <platform/text.hpp>

#include <fmt/format.h>
#include <pqxx/pqxx>

#if defined(__SANITIZE_ADDRESS__)
// libpqxx 6.4 does not free the result of a statement that finds the connection broken: its
// connection_base::exec_params throws before the result is owned. That is one small result per
// broken connection, which the handle never uses again afterwards; LeakSanitizer is told so.
// The same can happen on the other paths through libpqxx that meet a broken connection (the
// test cluster's own connections included), so every stack through libpqxx is exempt: the
// program never owns a libpq result itself.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
  return "leak:pqxx::connection_base::exec_params\nleak:libpqxx\n";
}
#endif

namespace werkmolch_openproject_db {
namespace {

constexpr const char* kTarget = "werkmolch_openproject_db::handle";

using werkmolch_openproject::CustomField;

// The client's error as the general error value: its text without libpq's trailing line break.
platform::Error client_error(const std::exception& error) {
  std::string text = error.what();
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
    text.pop_back();
  }
  return platform::Error(std::move(text));
}

// libpq passes text parameters as C strings, so a NUL byte would silently cut the value short.
// PostgreSQL cannot store NUL in text anyway: such a value is refused before anything is sent.
void check_parameter(const std::string& value) {
  if (value.find('\0') != std::string::npos) {
    throw platform::Error(
        fmt::format("text parameter {} holds a NUL byte, which PostgreSQL cannot store",
                    platform::quoted(value)));
  }
}
void check_parameter(bool) {}
void check_parameter(std::int64_t) {}

template <class T>
T column(const pqxx::row& row, int index) {
  try {
    return row[index].as<T>();
  } catch (const std::exception& error) {
    throw platform::Error(
        fmt::format("error retrieving column {}: {}", index, client_error(error).message()));
  }
}

}  // namespace

struct OpenProjectDbHandle::Connection {
  explicit Connection(const std::string& settings) : client(settings) {
// The client would otherwise reopen a broken connection behind the caller's back.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    client.inhibit_reactivation(true);
#pragma GCC diagnostic pop
  }

  ~Connection() {
    close();
  }

  void close() {
    if (!closed) {
      closed = true;
      LOG_INFO(kTarget, "Database connection closed.");
    }
  }

  // Runs one statement as a transaction of its own; every failure, a broken connection
  // included, comes as the operation's text over the client's error. Reading the columns of
  // the rows is the caller's: its failures are not the statement's.
  template <class... Args>
  pqxx::result run(const std::string& operation, std::string_view statement, const Args&... args) {
    try {
      if (closed) {
        throw platform::Error("connection closed");
      }
      (check_parameter(args), ...);
      try {
        pqxx::nontransaction transaction(client);
        return transaction.exec_params(std::string(statement), args...);
      } catch (const pqxx::broken_connection& error) {
        LOG_ERROR(kTarget, "Error in database connection worker: {}",
                  client_error(error).message());
        close();
        throw client_error(error);
      } catch (const platform::Error&) {
        throw;
      } catch (const std::exception& error) {
        throw client_error(error);
      }
    } catch (const platform::Error& error) {
      throw platform::Error::context(operation, error);
    }
  }

  // run() for a statement that must give exactly one row.
  template <class... Args>
  pqxx::row run_one(const std::string& operation, std::string_view statement, const Args&... args) {
    const pqxx::result result = run(operation, statement, args...);
    if (result.size() != 1) {
      throw platform::Error::context(
          operation, platform::Error(fmt::format(
                         "query returned {} rows where exactly one was expected", result.size())));
    }
    return result[0];
  }

  pqxx::connection client;
  bool closed = false;
};

OpenProjectDbHandle OpenProjectDbHandle::connect(const OpenProjectDbConfig& config) {
  LOG_INFO(kTarget, "Opening database connection.");
  try {
    return OpenProjectDbHandle(std::make_unique<Connection>(connection_string(config)));
  } catch (const std::exception& error) {
    throw client_error(error);
  }
}

OpenProjectDbHandle::OpenProjectDbHandle(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection)) {}
OpenProjectDbHandle::OpenProjectDbHandle(OpenProjectDbHandle&&) noexcept = default;
OpenProjectDbHandle& OpenProjectDbHandle::operator=(OpenProjectDbHandle&&) noexcept = default;
OpenProjectDbHandle::~OpenProjectDbHandle() = default;

std::vector<std::pair<std::string, bool>> OpenProjectDbHandle::fetch_enum_values(
    std::string_view type) const {
  const auto result =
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
  const auto result = connection_->run(
      fmt::format("In function get_custom_option_id_by_prefix({}, {})",
                  werkmolch_openproject::debug_form(field), platform::quoted(prefix)),
      statements::kGetCustomOptionIdByPrefix, field.id, escape_like_pattern(prefix) + "%");
  if (result.empty()) {
    return std::nullopt;
  }
  return column<std::int64_t>(result[0], 0);
}

}  // namespace werkmolch_openproject_db
