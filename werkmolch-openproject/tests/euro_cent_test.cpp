#include <werkmolch_openproject/euro_cent.hpp>

#include <platform/text.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace werkmolch_openproject {
namespace {

constexpr std::uint64_t kMaxCents = std::numeric_limits<std::uint64_t>::max();

TEST(EuroCentTest, ParsesMoneyTexts) {
  struct Case {
    std::string text;
    std::uint64_t cents;
  };
  const Case cases[] = {
      {"0,00 EUR", 0},
      {"0,05 EUR", 5},
      {"1,00 EUR", 100},
      {"45,00 EUR", 4500},
      {"1234,56 EUR", 123456},
      {"1.234,56 EUR", 123456},
      {"1.234.567,89 EUR", 123456789},
      {"12.34.5,67 EUR", 1234567},
      {".,99 EUR", 99},
      {"007,00 EUR", 700},
      {"184467440737095516,15 EUR", kMaxCents},
  };
  for (const auto& c : cases) {
    const auto amount = parse_euro_cent(c.text);
    ASSERT_TRUE(amount.has_value()) << c.text << ": " << amount.error();
    EXPECT_EQ(amount->cents, c.cents) << c.text;
  }
}

TEST(EuroCentTest, RefusesTextsOutsideThePattern) {
  const std::string cases[] = {
      "",
      "1,00",
      "1,00 EUR ",
      "1,00 EUR\n",
      " 1,00 EUR",
      ",00 EUR",
      "1,0 EUR",
      "1,000 EUR",
      "1.00 EUR",
      "1 EUR",
      "1,234,56 EUR",
      "-1,00 EUR",
      "1,00 eur",
      "1,00EUR",
      "1,00  EUR",
      "1,00 \u20ac",
      "\u0661,00 EUR",               // a digit, but not an ASCII one
      std::string("1,00 EUR\0", 9),  // the text goes on after "EUR"
      "1,00 EUR\xff",
  };
  for (const auto& text : cases) {
    const auto amount = parse_euro_cent(text);
    ASSERT_FALSE(amount.has_value()) << text;
    EXPECT_EQ(amount.error(),
              "Money string " + platform::quoted(text) + " doesnt match expected pattern")
        << text;
  }
}

TEST(EuroCentTest, QuotesTheRefusedTextInTheMessage) {
  EXPECT_EQ(parse_euro_cent("12 EUR").error(),
            "Money string \"12 EUR\" doesnt match expected pattern");
  EXPECT_EQ(parse_euro_cent("1,00 EUR\n").error(),
            "Money string \"1,00 EUR\\n\" doesnt match expected pattern");
  EXPECT_EQ(parse_euro_cent("\"1\\2\"\t").error(),
            "Money string \"\\\"1\\\\2\\\"\\t\" doesnt match expected pattern");
}

// OpenProject's costs module writes the instance's currency, EUR or € (its default), after the
// amount or before it; the rate on the command line keeps the one form "45,00 EUR".
TEST(OpenProjectCostTest, ReadsEitherCurrencyInEitherOrder) {
  struct Case {
    std::string text;
    std::uint64_t cents;
  };
  const Case cases[] = {
      {"1.234,56 EUR", 123456},
      {"6.000,00 \u20ac", 600000},
      {"\u20ac 6.000,00", 600000},
      {"EUR 0,50", 50},
      {"\u20ac .,99", 99},
      {"0,00 \u20ac", 0},
      {"\u20ac 184467440737095516,15", kMaxCents},
  };
  for (const auto& c : cases) {
    const auto amount = parse_openproject_cost(c.text);
    ASSERT_TRUE(amount.has_value()) << c.text << ": " << amount.error();
    EXPECT_EQ(amount->cents, c.cents) << c.text;
  }
  EXPECT_FALSE(parse_euro_cent("6.000,00 \u20ac").has_value());
  EXPECT_FALSE(parse_euro_cent("EUR 6.000,00").has_value());
}

TEST(OpenProjectCostTest, RefusesOtherShapesWithTheMoneyMessages) {
  const std::string cases[] = {
      "6,000.00 EUR",   "6,000.00 \u20ac", "$ 6.000,00",   "6.000,00 USD",       "\u20ac6.000,00",
      "6.000,00\u20ac", "\u20ac  6,00",    "EUR 6,00 EUR", "\u20ac 6,00 \u20ac", "-6.000,00 \u20ac",
      "\u20ac -6,00",   "\u20ac",          "EUR ",         "\u20ac 6,0",         "\xe2\x82 6,00",
      "6,00 \u20ac ",
  };
  for (const auto& text : cases) {
    const auto amount = parse_openproject_cost(text);
    ASSERT_FALSE(amount.has_value()) << text;
    EXPECT_EQ(amount.error(),
              "Money string " + platform::quoted(text) + " doesnt match expected pattern")
        << text;
  }
  EXPECT_EQ(parse_openproject_cost("\u20ac 184467440737095516,16").error(),
            "Problem parsing currency number: number too large to fit in target type");
}

TEST(EuroCentTest, RefusesAmountsBeyondSixtyFourBits) {
  for (const std::string text : {"184467440737095516,16 EUR", "1.000.000.000.000.000.000,00 EUR",
                                 "99999999999999999999999,99 EUR"}) {
    const auto amount = parse_euro_cent(text);
    ASSERT_FALSE(amount.has_value()) << text;
    EXPECT_EQ(amount.error(),
              "Problem parsing currency number: number too large to fit in target type");
  }
}

TEST(EuroCentTest, FormatsWholeEurosAndTwoCentDigits) {
  EXPECT_EQ(format_euro_cent(EuroCent{123456}), "1234,56 EUR");
  EXPECT_EQ(format_euro_cent(EuroCent{5}), "0,05 EUR");
  EXPECT_EQ(format_euro_cent(EuroCent{0}), "0,00 EUR");
  EXPECT_EQ(format_euro_cent(EuroCent{100}), "1,00 EUR");
  EXPECT_EQ(format_euro_cent(EuroCent{kMaxCents}), "184467440737095516,15 EUR");
  EXPECT_EQ(fmt::format("[{:>12}]", EuroCent{4500}), "[   45,00 EUR]");
}

TEST(EuroCentTest, RoundTripsAndNormalises) {
  for (const std::uint64_t cents :
       {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{99}, std::uint64_t{100},
        std::uint64_t{123456789}, kMaxCents - 1, kMaxCents}) {
    const auto back = parse_euro_cent(format_euro_cent(EuroCent{cents}));
    ASSERT_TRUE(back.has_value()) << cents;
    EXPECT_EQ(back->cents, cents);
  }
  EXPECT_EQ(format_euro_cent(*parse_euro_cent("1.234,56 EUR")), "1234,56 EUR");
  EXPECT_EQ(format_euro_cent(*parse_euro_cent("007,00 EUR")), "7,00 EUR");
}

}  // namespace
}  // namespace werkmolch_openproject
