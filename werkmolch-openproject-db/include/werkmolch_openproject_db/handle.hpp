#pragma once

#include <werkmolch_openproject_db/config.hpp>

#include <werkmolch_openproject/custom_field.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace werkmolch_openproject_db {

// One connection to OpenProject's PostgreSQL database, the six fixed statements werkmolch-cli
// runs on its tables `enumerations` (time-entry activities) and `custom_options` (values of list
// custom fields), and the session advisory lock that keeps two changing runs apart. Each operation
// sends one statement, with every value bound as a parameter, as a transaction of its own: a failed
// statement has changed nothing. Failures throw platform::Error with the operation's text ("In
// function ...") over the client's error; a column of an answer that cannot be read as its type
// (NULL included) throws "error retrieving column <index>: <the client's text>" on its own.
//
// The program runs no background task, so the end of the connection is noticed in one of two
// places: when the handle is released (it logs "Database connection closed.") or when a
// statement finds the connection broken (it logs "Error in database connection worker: ..." and
// "Database connection closed."; every later statement fails). The handle never reconnects. The
// password goes to the server only; it is never logged or part of an error.
//
// Texts are exchanged as UTF-8 whatever the environment or the server's role settings say. No
// wait lasts without bound: connecting, and each statement (WERKMOLCH_DB_TIMEOUT, the server
// ends it; a server that does not answer at all is given up a little later and the connection
// dropped). Each statement is committed only once it has finished, so one that was given up, or
// that SIGINT or SIGTERM interrupted (the signal cancels it on the server, then ends the process
// as usual), never lands.
class OpenProjectDbHandle {
 public:
  // Logs "Opening database connection." and connects without TLS to `host` (127.0.0.1 when
  // absent; a Unix-socket directory when it starts with "/") on `port` (5432 when absent),
  // answering clear-text, MD5 or SCRAM-SHA-256 authentication. A failure throws the general
  // error value with the client's error text.
  static OpenProjectDbHandle connect(const OpenProjectDbConfig& config);

  OpenProjectDbHandle(OpenProjectDbHandle&&) noexcept;
  OpenProjectDbHandle& operator=(OpenProjectDbHandle&&) noexcept;
  ~OpenProjectDbHandle();

  // (name, active) of every enumeration of `type`, in the server's row order.
  std::vector<std::pair<std::string, bool>> fetch_enum_values(std::string_view type) const;
  // Inserts an enumeration of `type` after the last position of that type; returns its id.
  std::int64_t add_enum_value(std::string_view name, std::string_view type, bool active) const;
  // Sets name and active flag of the enumerations named `old_name` of `type` (none is success).
  void update_enum(bool active, std::string_view name, std::string_view old_name,
                   std::string_view type) const;
  // Gives the options of `field` whose value is `old_value` the value `new_value` (none is
  // success).
  void rename_custom_option(werkmolch_openproject::CustomField field, std::string_view old_value,
                            std::string_view new_value) const;
  // Inserts an option of `field` after the last position of all options; returns its id.
  std::int64_t add_custom_option_for_field(werkmolch_openproject::CustomField field,
                                           std::string_view value) const;
  // The id of some option of `field` whose value begins with `prefix`, taken literally.
  std::optional<std::int64_t> get_custom_option_id_by_prefix(
      werkmolch_openproject::CustomField field, std::string_view prefix) const;

  // Takes the session advisory lock `key` (SELECT pg_try_advisory_lock), false when another
  // session holds it. Taken, it is held until the connection ends: the session, not the
  // statement's transaction, owns it. pg_locks shows it as locktype "advisory" with classid the
  // key's high 32 bits, objid its low 32 bits and objsubid 1.
  bool try_advisory_lock(std::int64_t key) const;

 private:
  struct Connection;
  explicit OpenProjectDbHandle(std::unique_ptr<Connection> connection);

  std::unique_ptr<Connection> connection_;
};

// `text` prepared for a LIKE pattern whose escape character is the backslash: backslashes are
// doubled, then "%" and "_" get a backslash before them, so the text matches only itself.
std::string escape_like_pattern(std::string_view text);

}  // namespace werkmolch_openproject_db
