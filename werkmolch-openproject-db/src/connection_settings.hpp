#pragma once

#include <werkmolch_openproject_db/config.hpp>

#include <string>

namespace werkmolch_openproject_db {

// The libpq connection string for `config`: every value single-quoted with its quotes and
// backslashes escaped, so no value (a password with blanks or quotes included) can add or change
// a setting; TLS switched off. It holds the password: it goes to the client only and is never
// logged or shown.
std::string connection_string(const OpenProjectDbConfig& config);

}  // namespace werkmolch_openproject_db
