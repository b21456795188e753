/*
 * Tests invoice_decimal_digits on written decimals, and that require_invoice_amounts reports the
 * first line value or the total that goes over the schema's digit limit.
 */
#include <werkkosten/invoice_amounts.hpp>

#include <platform/error.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace werkkosten {
namespace {

using platform::Decimal;

// The decimal written `text` (digits with at most one point).
Decimal decimal(const std::string& text) {
  // Only unsigned digits with an optional point are handled; "45.00" gives mantissa 4500 and scale
  // 2, so trailing zeros count.
  platform::DecimalMantissa mantissa = 0;
  for (const char c : text) {
    if (c != '.') {
      mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
    }
  }
  const auto point = text.find('.');
  const auto scale = point == std::string::npos ? 0 : text.size() - point - 1;
  return Decimal::from_parts(false, mantissa, static_cast<std::uint32_t>(scale));
}

TEST(InvoiceAmountsTest, CountsDigitsAsTheSchemaDoes) {
  const std::pair<std::string, std::uint32_t> cases[] = {
      {"0", 0},
      {"0.00", 2},
      {"45.00", 4},
      {"0.000000000000000000000001", 24},
      {"1.500000000000000000000000000", 28},
      {"123456789012345678901234", 24},
      {"10000000000000000000000.00", 25},
  };
  for (const auto& [text, digits] : cases) {
    // This round trip makes sure to_string keeps the scale's trailing zeros, which the digit count
    // relies on.
    EXPECT_EQ(decimal(text).to_string(), text);
    EXPECT_EQ(invoice_decimal_digits(decimal(text)), digits) << text;
  }
}

std::string error_of(const std::vector<LineData>& lines, const Decimal& total) {
  try {
    require_invoice_amounts(lines, total, "the invoice");
  } catch (const platform::Error& error) {
    return error.message();
  }
  return "no error";
}

TEST(InvoiceAmountsTest, RefusesTheLineOrTotalTheSchemaWouldRefuse) {
  const Decimal rate = decimal("100000000000000000.00");
  // 22 whole digits plus 2 places give 24, exactly the limit.
  const Decimal most = decimal("9999999999999999999999.99");
  const Decimal too_much = decimal("10000000000000000000000.00");
  const LineData fits{"4711 Park", decimal("2"), most, rate};
  // Hours of 28 fractional digits are written rounded, so they never count against a line.
  const LineData long_hours{"1 Hof", decimal("0.2777777777777777777777777778"), decimal("12.50"),
                            decimal("45.00")};
  EXPECT_EQ(error_of({fits, long_hours}, most), "no error");
  // The first line fits, so the error names the second line's cost, which is 25 digits. Its
  // quantity (100000) fits, and the price would be checked only after the cost.
  EXPECT_EQ(error_of({fits, {"4712 Riesig", decimal("100000"), too_much, rate}}, too_much),
            "the cost of the invoice line \"4712 Riesig\" (10000000000000000000000.00) has 25 "
            "digits, but the invoice's schema takes at most 24");
  // Each line fits, but the two costs together give 23 whole digits, so only the total is refused.
  EXPECT_EQ(error_of({fits, fits}, most + most),
            "the total of the invoice (19999999999999999999999.98) has 25 digits, but the "
            "invoice's schema takes at most 24");
}

}  // namespace
}  // namespace werkkosten
