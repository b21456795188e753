#pragma once

#include <werkmolch_openproject_db/config.hpp>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace werkmolch_openproject_db {

// Where the connection goes when the configuration names no host or port. Both are always set,
// so the client's environment (PGHOST, PGPORT) never decides.
inline constexpr std::string_view kDefaultHost = "127.0.0.1";
inline constexpr std::uint16_t kDefaultPort = 5432;

// The name every connection of the program shows in pg_stat_activity, so an admin can tell its
// sessions (the one holding the lock of changing runs, say) from OpenProject's own.
inline constexpr std::string_view kApplicationName = "werkmolch-cli";

// The TCP keepalives the server is asked to send on the session. A run whose network path died
// (its machine gone, the connection cut or dropped by a firewall) would otherwise leave its
// session, and the advisory lock it holds, for about two hours, the operating system's default;
// with these the server ends it after idle + count * interval, two minutes. Should the path die
// while an answer of the server is still on its way, the server retransmits it instead of probing
// (for about a quarter of an hour by default): the user timeout ends the session once data has
// gone unacknowledged as long. Sessions over a Unix socket ignore them: they end with their client.
struct ServerKeepalive {
  std::chrono::seconds idle{60};
  std::chrono::seconds interval{10};
  int count = 6;
  std::chrono::milliseconds user_timeout{120'000};
};
inline constexpr ServerKeepalive kServerKeepalive{};

// How long the program waits on the database server. A lock held by another session, a server
// that accepts connections and never answers or one that is stopped would otherwise keep a run
// waiting without end.
struct DbLimits {
  // Connecting, the startup and authentication included: 30 seconds as for HTTP, or the
  // statement bound when that is shorter.
  std::chrono::seconds connect{30};
  // The server ends a statement that runs longer (statement_timeout).
  std::chrono::seconds statement{300};
  // The client gives up on a server that has not answered this long after the statement bound:
  // such a server is stopped or cut off, since a working one ends the statement itself.
  std::chrono::seconds grace{5};
};

// The limits with WERKMOLCH_DB_TIMEOUT (seconds, a positive whole number) as the statement
// bound; other values are ignored, as with the HTTP limits.
DbLimits db_limits_from_env();

// The libpq connection string for `config`: every value single-quoted with its quotes and
// backslashes escaped, so no value (a password with blanks or quotes included) can add or change
// a setting; TLS switched off; the client encoding UTF-8, which takes precedence over
// PGCLIENTENCODING and over role and database settings, so texts are stored byte for byte; the
// program's application_name (over PGAPPNAME); the connect time-out and the server's statement
// time-out of `limits` and its TCP keepalives (kServerKeepalive) as session settings. It holds the
// password: it goes to the client only and is never logged or shown.
std::string connection_string(const OpenProjectDbConfig& config, const DbLimits& limits);

}  // namespace werkmolch_openproject_db
