#pragma once

// The limits the environment may set (WERKMOLCH_HTTP_TOTAL_TIMEOUT, WERKMOLCH_DB_TIMEOUT, ...)
// are read by one rule.

#include <cstdint>
#include <optional>

namespace platform {

// The value of the environment variable `name` when it is a positive whole number in decimal
// digits that fits 64 bits; nullopt for an unset, empty or any other value, which the caller
// ignores in favour of its default.
std::optional<std::uint64_t> positive_number_from_env(const char* name);

}  // namespace platform
