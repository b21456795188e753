#include <platform/decimal.hpp>

#include <platform/error.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace platform {
namespace {

Decimal dec(std::int64_t n, std::uint32_t scale = 0) {
  return Decimal(n, scale);
}

// The largest mantissa, 2^96 - 1, as a value of the given scale.
Decimal max_mantissa(std::uint32_t scale) {
  return Decimal::from_parts(false, (DecimalMantissa{1} << 96) - 1, scale);
}

TEST(DecimalTest, TextForm) {
  struct Case {
    Decimal value;
    std::string text;
  };
  const Case cases[] = {
      {dec(4500, 2), "45.00"},
      {dec(15, 1), "1.5"},
      {dec(0), "0"},
      {dec(5, 3), "0.005"},
      {dec(-1235, 2), "-12.35"},
      {dec(0, 2), "0.00"},
      {dec(-0, 3), "0.000"},
      {dec(7, 0), "7"},
      {Decimal(), "0"},
      {dec(1, 28), "0.0000000000000000000000000001"},
      {dec(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
      {max_mantissa(0), "79228162514264337593543950335"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.value.to_string(), c.text);
  }
}

TEST(DecimalTest, AdditionAndSubtractionKeepTheLargerScale) {
  struct Case {
    Decimal result;
    std::string text;
  };
  const Case cases[] = {
      {dec(0) + dec(4500, 2), "45.00"},
      {dec(1250, 2) + dec(1, 2), "12.51"},
      {dec(15, 1) + dec(1), "2.5"},
      {dec(1250, 2) - dec(1250000000000000000, 17), "0.00000000000000000"},
      {dec(0) + (dec(1250, 2) - Decimal(1250, 2) * dec(1) - dec(1, 27)),
       "-0.000000000000000000000000001"},
      {dec(1, 1) - dec(3, 1), "-0.2"},
      {dec(-5) + dec(5), "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.result.to_string(), c.text);
  }
  EXPECT_FALSE((dec(-5) + dec(5)).is_negative());
}

// A sum or difference that is too long for the mantissa at the larger scale gives up as few
// fractional digits as it must, rounding half to even like a product.
TEST(DecimalTest, SumsAndDifferencesAtTheScaleEdgeRoundHalfToEven) {
  struct Case {
    Decimal result;
    std::string text;
  };
  const Decimal top28 = max_mantissa(28);  // 7.9228162514264337593543950335
  const Case cases[] = {
      {top28 + dec(0, 28), "7.9228162514264337593543950335"},
      {top28 + dec(1, 28), "7.922816251426433759354395034"},
      {top28 + dec(10, 28), "7.922816251426433759354395034"},  // ...0345: half, 4 stays
      {top28 + dec(20, 28), "7.922816251426433759354395036"},  // ...0355: half, 5 goes up
      {top28 - dec(-20, 28), "7.922816251426433759354395036"},
      {dec(0) - top28 - dec(1, 28), "-7.922816251426433759354395034"},
      {dec(-20, 28) - top28, "-7.922816251426433759354395036"},
      {top28 + top28, "15.845632502852867518708790067"},
      {top28 + dec(1), "8.922816251426433759354395034"},
      {max_mantissa(1) + dec(6, 1), "7922816251426433759354395034"},
      {max_mantissa(0) + dec(4, 1), "79228162514264337593543950335"},
      {max_mantissa(0) - dec(5, 1), "79228162514264337593543950334"},  // ...334.5: 4 stays
      {top28 - dec(1, 28), "7.9228162514264337593543950334"},          // fits: exact
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.result.to_string(), c.text);
  }
}

// The rounding error of 2,900 lines of 1000 s at 0.01 each: every line adds
// -0.0027777777777777777777777778, and past about -7.92 the sum no longer fits at scale 28.
TEST(DecimalTest, LongSumOfValuesAtScale28DoesNotOverflow) {
  const Decimal cost = dec(1000) / dec(3600) * dec(1, 2);
  ASSERT_EQ(cost.to_string(), "0.0027777777777777777777777778");
  Decimal error;
  for (int line = 0; line < 2900; ++line) {
    error = error + (cost.round_half_away_from_zero(2) - cost);
  }
  EXPECT_EQ(error.to_string(), "-8.055555555555555555555555629");
}

TEST(DecimalTest, MultiplicationAddsScalesOrRoundsHalfToEven) {
  struct Case {
    Decimal result;
    std::string text;
  };
  const Case cases[] = {
      {dec(15, 1) * dec(4500, 2), "67.500"},
      {dec(0, 5) * dec(4500, 2), "0"},
      {dec(15, 1) * dec(0, 2), "0"},
      {dec(-2, 1) * dec(3), "-0.6"},
      // 0.2777777777777777777777777778 * 45.00: exactly 12.500000000000000000000000001000 has
      // scale 30; at scale 28 the mantissa is too large, at 27 it fits.
      {(dec(1000) / dec(3600)) * dec(4500, 2), "12.500000000000000000000000001"},
      {(dec(4) / dec(3600)) * dec(3600), "3.9999999999999999999999999600"},
      // Scale 29 must lose one digit; a remainder of exactly half goes to the even digit.
      {dec(25, 28) * dec(1, 1), "0.0000000000000000000000000002"},
      {dec(35, 28) * dec(1, 1), "0.0000000000000000000000000004"},
      {dec(351, 29 - 1) * dec(1, 2), "0.0000000000000000000000000004"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.result.to_string(), c.text);
  }
}

TEST(DecimalTest, DivisionOfSecondsByAnHour) {
  struct Case {
    std::int64_t seconds;
    std::string hours;
  };
  const Case cases[] = {
      {5400, "1.5"},
      {1000, "0.2777777777777777777777777778"},
      {4, "0.0011111111111111111111111111"},
      {30000, "8.333333333333333333333333333"},
      {7200, "2"},
      {3600, "1"},
      {18, "0.005"},
      {0, "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ((dec(c.seconds) / dec(3600)).to_string(), c.hours) << c.seconds;
  }
}

TEST(DecimalTest, DivisionScaleRules) {
  struct Case {
    Decimal result;
    std::string text;
  };
  const Case cases[] = {
      {dec(1250, 2) / dec(5), "2.50"},  // no remainder: scale of a minus scale of b
      {dec(0, 4) / dec(7), "0"},        // zero dividend: scale 0
      {dec(4500) / dec(100), "45"},     // the total row's price
      {dec(4550) / dec(100), "45.5"},   // remainder: trailing zeros removed
      {dec(1) / dec(5, 1), "2"},        // scale below zero is raised to 0
      {dec(10) / dec(3, 1), "33.333333333333333333333333333"},
      {dec(-1) / dec(3), "-0.3333333333333333333333333333"},
      {dec(2) / dec(3), "0.6666666666666666666666666667"},
      {dec(1) / dec(8), "0.125"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.result.to_string(), c.text);
  }
}

TEST(DecimalTest, RemainderFloorAndRounding) {
  struct Case {
    Decimal result;
    std::string text;
  };
  const Decimal x = (dec(4) / dec(3600)) * dec(3600);
  const Case cases[] = {
      {dec(54000, 1) % dec(60), "0.0"},
      {dec(9000, 2) % dec(60), "30.00"},
      {(x % dec(60)).floor(), "3"},
      {dec(-7) % dec(3), "-1"},
      {dec(75, 1) % dec(2), "1.5"},
      {dec(15, 1).floor(), "1"},
      {dec(-15, 1).floor(), "-2"},
      {dec(-10, 1).floor(), "-1"},
      {dec(3, 1).floor(), "0"},
      {dec(12345, 3).round_half_away_from_zero(2), "12.35"},
      {dec(-12345, 3).round_half_away_from_zero(2), "-12.35"},
      {dec(12344999, 6).round_half_away_from_zero(2), "12.34"},
      {dec(500, 5).round_half_away_from_zero(2), "0.01"},
      {dec(15, 1).round_half_away_from_zero(2), "1.5"},
      {dec(7).round_half_away_from_zero(2), "7"},
      {(dec(1000) / dec(3600) * dec(4500, 2)).round_half_away_from_zero(2), "12.50"},
      {dec(-1, 3).round_half_away_from_zero(2), "0.00"},
      {dec(1500, 3).normalized(), "1.5"},
      {dec(20, 1).normalized(), "2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.result.to_string(), c.text);
  }
}

TEST(DecimalTest, OverflowAndDivisionByZeroAreErrorsNeverWraps) {
  const auto message = [](auto operation) {
    try {
      operation();
    } catch (const Error& error) {
      return error.message();
    }
    return std::string("no error");
  };
  const Decimal big = max_mantissa(0);
  EXPECT_EQ(message([&] { return big + dec(1); }), "decimal overflow");
  // ...335.5 rounds to the even 2^96, which does not fit.
  EXPECT_EQ(message([&] { return big + dec(5, 1); }), "decimal overflow");
  EXPECT_EQ(message([&] { return dec(0) - big - dec(1); }), "decimal overflow");
  EXPECT_EQ(message([&] { return big * dec(2); }), "decimal overflow");
  EXPECT_EQ(message([&] { return big / dec(5, 1); }), "decimal overflow");
  EXPECT_EQ(message([&] { return dec(1, 29); }), "decimal overflow");
  EXPECT_EQ(message([&] { return Decimal::from_parts(false, DecimalMantissa{1} << 96, 0); }),
            "decimal overflow");
  EXPECT_EQ(message([&] { return dec(1) / dec(0, 2); }), "decimal division by zero");
  EXPECT_EQ(message([&] { return dec(1) % dec(0); }), "decimal division by zero");
  // Large but representable: the scale gives way instead.
  EXPECT_EQ((max_mantissa(28) * dec(2)).to_string(), "15.845632502852867518708790067");
  EXPECT_EQ((big - dec(1)) + dec(1), big);
}

}  // namespace
}  // namespace platform
