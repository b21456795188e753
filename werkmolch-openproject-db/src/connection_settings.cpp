#include "connection_settings.hpp"

#include <platform/env_number.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>

namespace werkmolch_openproject_db {
namespace {

// The server keeps statement_timeout in milliseconds as a 32-bit integer.
constexpr std::int64_t kMaxStatementSeconds = 2'147'483;

std::string quoted_value(std::string_view value) {
  std::string out = "'";
  for (const char c : value) {
    if (c == '\'' || c == '\\') {
      out.push_back('\\');
    }
    out.push_back(c);
  }
  out.push_back('\'');
  return out;
}

}  // namespace

DbLimits db_limits_from_env() {
  DbLimits limits;
  if (const auto seconds = platform::positive_number_from_env("WERKMOLCH_DB_TIMEOUT")) {
    limits.statement = std::chrono::seconds(
        std::min<std::uint64_t>(*seconds, static_cast<std::uint64_t>(kMaxStatementSeconds)));
  }
  limits.connect = std::min(limits.connect, limits.statement);
  return limits;
}

std::string connection_string(const OpenProjectDbConfig& config, const DbLimits& limits) {
  return fmt::format(
      "dbname={} user={} password={} host={} port={} sslmode=disable client_encoding='UTF8' "
      "application_name='{}' connect_timeout={} options='-c statement_timeout={}s "
      "-c tcp_keepalives_idle={} -c tcp_keepalives_interval={} -c tcp_keepalives_count={} "
      "-c tcp_user_timeout={}'",
      quoted_value(config.database), quoted_value(config.user), quoted_value(config.password),
      quoted_value(config.host.value_or(std::string(kDefaultHost))),
      config.port.value_or(kDefaultPort), kApplicationName, limits.connect.count(),
      limits.statement.count(), kServerKeepalive.idle.count(), kServerKeepalive.interval.count(),
      kServerKeepalive.count, kServerKeepalive.user_timeout.count());
}

}  // namespace werkmolch_openproject_db
