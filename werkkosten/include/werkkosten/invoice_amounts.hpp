#pragma once

// The numbers an invoice can carry. Every document the program writes must pass the official
// validation, whose XML Schema processor (libxml2) refuses an xs:decimal of more than 24 digits:
// those of its whole part without the zeros in front, and every digit after its point
// (0.000000000000000000000001 has 24, 1.500000000000000000000000000 has 28).

#include <werkkosten/line_data.hpp>

#include <platform/decimal.hpp>

#include <cstdint>
#include <span>
#include <string_view>

namespace werkkosten {

// The most digits of a decimal in an invoice.
inline constexpr std::uint32_t kMaxInvoiceDecimalDigits = 24;

// The digits of `value` as the schema counts them.
std::uint32_t invoice_decimal_digits(const platform::Decimal& value);

// The hours as an invoice line's quantity: unchanged when they fit the digits, otherwise rounded
// half away from zero to the largest scale at which they do (0.2777777777777777777777777778
// becomes 0.277777777777777777777778). Hours of 24 whole digits or more stay as they are.
platform::Decimal invoice_quantity(const platform::Decimal& hours);

// Every line's quantity (`invoice_quantity`), cost and price, and the invoice's `total`, fit the
// digits; otherwise throws the general error value "the {} of the invoice line {} ({}) has {}
// digits, but the invoice's schema takes at most 24" with "quantity", "cost" or "price", the
// line's title quoted and the value, or "the total of {} ({}) has {} digits, ..." with `invoice`
// (e.g. "the invoice of group \"4711\"").
void require_invoice_amounts(std::span<const LineData> lines, const platform::Decimal& total,
                             std::string_view invoice);

}  // namespace werkkosten
