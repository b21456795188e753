#include <werkmolch_openproject/euro_cent.hpp>

#include <platform/text.hpp>

#include <re2/re2.h>
#include <charconv>
#include <string>
#include <system_error>

namespace werkmolch_openproject {
namespace {

// Built once, on first use, and only read afterwards (a thread-safe static).
const RE2& euro_cent_pattern_regex() {
  static const RE2 regex("^([0-9.]+,[0-9][0-9]) EUR$");
  return regex;
}

}  // namespace

std::string format_euro_cent(EuroCent amount) {
  return fmt::format("{},{:02} EUR", amount.cents / 100, amount.cents % 100);
}

std::expected<EuroCent, std::string> parse_euro_cent(std::string_view text) {
  std::string number;
  if (!RE2::PartialMatch(re2::StringPiece(text.data(), text.size()), euro_cent_pattern_regex(),
                         &number)) {
    return std::unexpected(
        fmt::format("Money string {} doesnt match expected pattern", platform::quoted(text)));
  }
  // The separators go; a loop is much cheaper than a second pattern for every amount read.
  std::erase_if(number, [](char c) { return c == ',' || c == '.'; });
  // The pattern leaves at least the two cent digits and nothing but digits, so overflow is the
  // only way reading can fail.
  std::uint64_t cents = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), cents);
  if (error != std::errc() || end != number.data() + number.size()) {
    return std::unexpected(
        std::string("Problem parsing currency number: number too large to fit in target type"));
  }
  return EuroCent{cents};
}

}  // namespace werkmolch_openproject
