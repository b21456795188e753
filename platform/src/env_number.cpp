/*
 * Reads an environment variable as a positive integer. The whole value must be decimal digits that
 * fit 64 bits and are not zero; a sign, blanks or anything else, as well as an unset variable,
 * give nullopt.
 */
#include <platform/env_number.hpp>

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace platform {

std::optional<std::uint64_t> positive_number_from_env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) {
    return std::nullopt;
  }
  const std::string_view text(value);
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || number == 0) {
    return std::nullopt;
  }
  return number;
}

}  // namespace platform
