/*
 * Checks the decimal amounts of an invoice against the schema's limit of kMaxInvoiceDecimalDigits
 * digits. A value's digits are the significant digits of its whole part plus its scale.
 * invoice_quantity rounds hours so they fit when rounding can make them fit.
 * require_invoice_amounts applies the count to each line's rounded quantity, then its cost, then
 * its price, and last to the total. It throws platform::Error at the first value over the limit.
 */
#include <werkkosten/invoice_amounts.hpp>

#include <platform/error.hpp>
#include <platform/text.hpp>

#include <fmt/format.h>
#include <string>

namespace werkkosten {
namespace {

using platform::Decimal;

// The digits of the whole part as written, without the zeros in front.
std::uint32_t whole_digits(const Decimal& value) {
  const std::string text = value.to_string();
  // find gives npos when there is no point, and substr(0, npos) then keeps the whole text.
  const std::string_view whole = std::string_view(text).substr(0, text.find('.'));
  // Skipping the sign and the leading zeros makes "0", "-0.5" and "0.00" count no whole digits, so
  // only their scale counts.
  const std::size_t first = whole.find_first_not_of("-0");
  return first == std::string_view::npos ? 0 : static_cast<std::uint32_t>(whole.size() - first);
}

std::string too_many_digits(const Decimal& value) {
  return fmt::format("({}) has {} digits, but the invoice's schema takes at most {}",
                     value.to_string(), invoice_decimal_digits(value), kMaxInvoiceDecimalDigits);
}

void require_line_number(std::string_view what, const LineData& line, const Decimal& value) {
  if (invoice_decimal_digits(value) > kMaxInvoiceDecimalDigits) {
    throw platform::Error(fmt::format("the {} of the invoice line {} {}", what,
                                      platform::quoted(line.group_title), too_many_digits(value)));
  }
}

}  // namespace

std::uint32_t invoice_decimal_digits(const Decimal& value) {
  return whole_digits(value) + value.scale();
}

Decimal invoice_quantity(const Decimal& hours) {
  const std::uint32_t whole = whole_digits(hours);
  // The hours are returned unchanged when they already fit, or when the whole part alone reaches
  // the limit, because no rounding of the fraction could help then. That second test also keeps
  // the subtraction below from going under zero.
  if (whole + hours.scale() <= kMaxInvoiceDecimalDigits || whole >= kMaxInvoiceDecimalDigits) {
    return hours;
  }
  // With the limit of 24, hours of 0.2777777777777777777777777778 (28 places) have no whole digits
  // and are rounded to 24 places.
  return hours.round_half_away_from_zero(kMaxInvoiceDecimalDigits - whole);
}

void require_invoice_amounts(std::span<const LineData> lines, const Decimal& total,
                             std::string_view invoice) {
  for (const auto& line : lines) {
    require_line_number("quantity", line, invoice_quantity(line.hours));
    require_line_number("cost", line, line.cost);
    require_line_number("price", line, line.item_net_price);
  }
  if (invoice_decimal_digits(total) > kMaxInvoiceDecimalDigits) {
    throw platform::Error(fmt::format("the total of {} {}", invoice, too_many_digits(total)));
  }
}

}  // namespace werkkosten
