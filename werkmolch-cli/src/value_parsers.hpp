#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace werkmolch_cli {

// Readers of command-line values that the parser has no type for. Each returns the value or the
// reason it is refused; the command line shows that reason in its invalid-value error.

// An HTTP method as written: one or more characters of the HTTP token set (letters, digits and
// !#$%&'*+-.^_`|~). The case is kept: "get" is an extension method, not GET.
std::expected<std::string, std::string> parse_http_method(std::string_view text);

// A decimal integer from -2147483648 to 2147483647 with an optional sign.
std::expected<std::int32_t, std::string> parse_i32(std::string_view text);

// A decimal integer from 0 to 18446744073709551615, digits only (no sign).
std::expected<std::uint64_t, std::string> parse_u64(std::string_view text);

}  // namespace werkmolch_cli
