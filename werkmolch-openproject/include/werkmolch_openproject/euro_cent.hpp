#pragma once

#include <fmt/format.h>
#include <compare>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace werkmolch_openproject {

// A money amount as a whole number of euro cents (100 is one euro). OpenProject reports costs
// as German-style texts ("1.234,56 EUR") and the standard hourly rate is given in the same form;
// there are no negative amounts.
struct EuroCent {
  std::uint64_t cents = 0;

  friend auto operator<=>(const EuroCent&, const EuroCent&) = default;
};

// "{euros},{cents:02} EUR" without thousands separators: 123456 cents is "1234,56 EUR".
std::string format_euro_cent(EuroCent amount);

// Reads "<digits and full stops>,<two digits> EUR" exactly; full stops among the euro digits are
// ignored wherever they stand. On refusal returns the message to show: "Money string \"...\"
// doesnt match expected pattern", or "Problem parsing currency number: ..." when the amount does
// not fit into 64 bits.
std::expected<EuroCent, std::string> parse_euro_cent(std::string_view text);

// Reads a cost as OpenProject's costs module writes it for an API user whose language writes
// "1.234,56": the amount as parse_euro_cent() reads it, and the instance's currency, EUR or €,
// after it ("1.234,56 €", OpenProject's default) or before it ("€ 1.234,56"), one blank
// between. Refused texts get parse_euro_cent()'s messages.
std::expected<EuroCent, std::string> parse_openproject_cost(std::string_view text);

// What a JSON value holding an amount must be, for the JSON reader's invalid-type error.
inline constexpr std::string_view kEuroCentJsonExpectation = "a string with the format `0,00 EUR`";
inline constexpr std::string_view kOpenProjectCostJsonExpectation =
    "a string with the format `0,00 EUR`, `0,00 \xE2\x82\xAC`, `EUR 0,00` or `\xE2\x82\xAC 0,00`";

}  // namespace werkmolch_openproject

// Formats as format_euro_cent(); width and alignment apply to the whole text.
template <>
struct fmt::formatter<werkmolch_openproject::EuroCent> : fmt::formatter<std::string_view> {
  template <typename FormatContext>
  auto format(const werkmolch_openproject::EuroCent& amount, FormatContext& ctx) const {
    return fmt::formatter<std::string_view>::format(werkmolch_openproject::format_euro_cent(amount),
                                                    ctx);
  }
};
