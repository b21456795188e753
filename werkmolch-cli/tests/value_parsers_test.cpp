/*
 * Checks the command-line value parsers against literal inputs. HTTP methods are accepted exactly
 * as written when they are valid tokens. 32-bit signed and 64-bit unsigned integers are checked
 * against their bounds, with fixed error texts. The output format must be one of two exact
 * lowercase words. Each case compares either the parsed value or the text in the result's error.
 */
#include "value_parsers.hpp"
#include "cmd/fetch_work_costs_arguments.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace werkmolch_cli {
namespace {

TEST(ValueParsersTest, HttpMethodIsAnyTokenAsWritten) {
  // Lowercase, digits and token punctuation are all accepted, and the parsed value is the input
  // unchanged, with no uppercasing.
  for (const std::string method :
       {"GET", "POST", "PATCH", "get", "M-SEARCH", "X.1_~|`^!#$%&'*+", "0"}) {
    const auto parsed = parse_http_method(method);
    ASSERT_TRUE(parsed.has_value()) << method;
    EXPECT_EQ(*parsed, method);
  }
  // Empty text, whitespace, a newline, separators such as ":", "(", "\"" and "/", and a non-ASCII
  // letter are all refused with one shared text.
  for (const std::string method : {"", "GE T", "GET\n", "GET:", "(GET)", "G\"ET", "GÉT", "GET/"}) {
    const auto parsed = parse_http_method(method);
    ASSERT_FALSE(parsed.has_value()) << method;
    EXPECT_EQ(parsed.error(), "invalid HTTP method");
  }
}

TEST(ValueParsersTest, SignedIntegerCoversExactlyThirtyTwoBits) {
  EXPECT_EQ(parse_i32("2147483647"), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(parse_i32("-2147483648"), std::numeric_limits<std::int32_t>::min());
  // A leading "+" and leading zeros are both accepted: "+2024" gives 2024 and "007" gives 7.
  EXPECT_EQ(parse_i32("+2024"), 2024);
  EXPECT_EQ(parse_i32("007"), 7);
  // One past the maximum, one below the minimum and a far larger number all give the range text
  // rather than a generic parse failure.
  for (const std::string text : {"2147483648", "-2147483649", "99999999999999999999"}) {
    const auto parsed = parse_i32(text);
    ASSERT_FALSE(parsed.has_value()) << text;
    EXPECT_EQ(parsed.error(), "number is outside the range -2147483648 to 2147483647");
  }
  // Surrounding spaces, a decimal point, a doubled sign and a hex prefix are each refused.
  for (const std::string text : {"-", "+", "12a", " 1", "1 ", "1.0", "--1", "0x10"}) {
    ASSERT_FALSE(parse_i32(text).has_value()) << text;
  }
  // The empty string has a message of its own, distinct from the range text.
  EXPECT_EQ(parse_i32("").error(), "cannot parse integer from empty string");
}

TEST(ValueParsersTest, UnsignedIntegerTakesDigitsOnly) {
  EXPECT_EQ(parse_u64("0"), 0u);
  EXPECT_EQ(parse_u64("18446744073709551615"), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(parse_u64("18446744073709551616").error(),
            "number is larger than 18446744073709551615");
  // Unlike parse_i32, every sign is refused, even "+1" and "-0", as are exponents, spaces and the
  // empty string.
  for (const std::string text : {"-1", "+1", "-0", "1e3", " 1", ""}) {
    ASSERT_FALSE(parse_u64(text).has_value()) << text;
  }
}

TEST(ValueParsersTest, OutputFormatIsOneOfTwoExactWords) {
  using cmd::fetch_work_costs::OutputFormat;
  EXPECT_EQ(cmd::fetch_work_costs::parse_output_format("one-big-invoice"),
            OutputFormat::OneBigInvoice);
  EXPECT_EQ(cmd::fetch_work_costs::parse_output_format("xrdialog1-3"), OutputFormat::XrDialog13);
  // Matching is case-sensitive and exact: no trimming and no prefix matches.
  for (const std::string text : {"XRDIALOG1-3", "one-big", "xrdialog1-3 ", ""}) {
    const auto parsed = cmd::fetch_work_costs::parse_output_format(text);
    ASSERT_FALSE(parsed.has_value()) << text;
    EXPECT_EQ(parsed.error(), "possible values: one-big-invoice, xrdialog1-3");
  }
  EXPECT_EQ(cmd::fetch_work_costs::output_format_possible_value(OutputFormat::XrDialog13),
            "xrdialog1-3");
  // The names come in a fixed order, one-big-invoice first, and the same order appears in the
  // error text.
  const auto& names = cmd::fetch_work_costs::output_format_value_names();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], "one-big-invoice");
  EXPECT_EQ(names[1], "xrdialog1-3");
}

}  // namespace
}  // namespace werkmolch_cli
