#pragma once

#include <werkmolch_openproject_db/config.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace werkmolch_openproject_db {

// Where the connection goes when the configuration names no host or port. Both are always set,
// so the client's environment (PGHOST, PGPORT) never decides.
inline constexpr std::string_view kDefaultHost = "127.0.0.1";
inline constexpr std::uint16_t kDefaultPort = 5432;

// The libpq connection string for `config`: every value single-quoted with its quotes and
// backslashes escaped, so no value (a password with blanks or quotes included) can add or change
// a setting; TLS switched off. It holds the password: it goes to the client only and is never
// logged or shown.
std::string connection_string(const OpenProjectDbConfig& config);

}  // namespace werkmolch_openproject_db
