#include "value_parsers.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

namespace werkmolch_cli {
namespace {

bool is_token_char(char c) {
  static constexpr std::string_view kTokenSymbols = "!#$%&'*+-.^_`|~";
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         kTokenSymbols.find(c) != std::string_view::npos;
}

bool all_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reads `digits` (ASCII digits only, not empty) into T; false on overflow.
template <typename T>
bool read_digits(std::string_view digits, bool negative, T& value) {
  std::string text(digits);
  if (negative) {
    text.insert(text.begin(), '-');
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::expected<std::string, std::string> parse_http_method(std::string_view text) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), is_token_char)) {
    return std::unexpected("invalid HTTP method");
  }
  return std::string(text);
}

std::expected<std::int32_t, std::string> parse_i32(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  std::string_view digits = text;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    digits.remove_prefix(1);
  }
  if (text.empty()) {
    return std::unexpected("cannot parse integer from empty string");
  }
  if (digits.empty() || !all_digits(digits)) {
    return std::unexpected("invalid digit found in string");
  }
  std::int32_t value = 0;
  if (!read_digits(digits, negative, value)) {
    return std::unexpected("number is outside the range -2147483648 to 2147483647");
  }
  return value;
}

std::expected<std::uint64_t, std::string> parse_u64(std::string_view text) {
  if (text.empty()) {
    return std::unexpected("cannot parse integer from empty string");
  }
  if (!all_digits(text)) {
    return std::unexpected("invalid digit found in string");
  }
  std::uint64_t value = 0;
  if (!read_digits(text, false, value)) {
    return std::unexpected("number is larger than 18446744073709551615");
  }
  return value;
}

}  // namespace werkmolch_cli
