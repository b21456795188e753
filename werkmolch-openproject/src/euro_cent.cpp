#include <werkmolch_openproject/euro_cent.hpp>

#include <platform/text.hpp>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>

namespace werkmolch_openproject {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The amount itself, "<digits and dots>,<two digits>", or nullopt when it has another shape: at
// least one digit or dot, one comma, two digits.
std::optional<std::string_view> amount_shape(std::string_view amount) {
  const std::size_t comma = amount.size() < 4 ? 0 : amount.size() - 3;
  if (comma == 0 || amount[comma] != ',' || !is_digit(amount[comma + 1]) ||
      !is_digit(amount[comma + 2]) ||
      !std::all_of(amount.begin(), amount.begin() + static_cast<std::ptrdiff_t>(comma),
                   [](char c) { return is_digit(c) || c == '.'; })) {
    return std::nullopt;
  }
  return amount;
}

// The amount of "<digits and dots>,<two digits> EUR" without " EUR", or nullopt when the text
// has another shape.
std::optional<std::string_view> amount_text(std::string_view text) {
  constexpr std::string_view kSuffix = " EUR";
  if (!text.ends_with(kSuffix)) {
    return std::nullopt;
  }
  return amount_shape(text.substr(0, text.size() - kSuffix.size()));
}

// The amount of a cost text with the unit EUR or € after it or before it, one blank between.
std::optional<std::string_view> cost_amount_text(std::string_view text) {
  for (const std::string_view unit : {std::string_view("EUR"), std::string_view("\xE2\x82\xAC")}) {
    if (text.size() > unit.size() + 1) {
      const std::size_t rest = text.size() - unit.size() - 1;
      if (text.ends_with(unit) && text[rest] == ' ') {
        return amount_shape(text.substr(0, rest));
      }
      if (text.starts_with(unit) && text[unit.size()] == ' ') {
        return amount_shape(text.substr(unit.size() + 1));
      }
    }
  }
  return std::nullopt;
}

// The cents of an amount that has the shape, or the message that refuses `text`.
std::expected<EuroCent, std::string> cents_of(std::string_view text,
                                              std::optional<std::string_view> amount) {
  if (!amount) {
    return std::unexpected(
        fmt::format("Money string {} doesnt match expected pattern", platform::quoted(text)));
  }
  std::string number;
  std::copy_if(amount->begin(), amount->end(), std::back_inserter(number), is_digit);
  // The shape leaves at least the two cent digits and nothing but digits, so overflow is the
  // only way reading can fail.
  std::uint64_t cents = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), cents);
  if (error != std::errc() || end != number.data() + number.size()) {
    return std::unexpected(
        std::string("Problem parsing currency number: number too large to fit in target type"));
  }
  return EuroCent{cents};
}

}  // namespace

std::string format_euro_cent(EuroCent amount) {
  return fmt::format("{},{:02} EUR", amount.cents / 100, amount.cents % 100);
}

std::expected<EuroCent, std::string> parse_euro_cent(std::string_view text) {
  return cents_of(text, amount_text(text));
}

std::expected<EuroCent, std::string> parse_openproject_cost(std::string_view text) {
  return cents_of(text, cost_amount_text(text));
}

}  // namespace werkmolch_openproject
