// Exact decimals against exact integer arithmetic: two decimal texts a and b (parts between NUL
// bytes) that fit 96 bits and 28 places go through every operation. Sums, differences and
// products are exact at their natural scale when that fits, else rounded half to even at the
// largest scale that fits; quotients carry as many places as fit (trailing zeros dropped after a
// remainder); remainders, floor and rounding to b's scale are exact; "decimal overflow" comes
// only from a value whose whole part does not fit, and every text reads back.
#include "exact_number.hpp"
#include "fuzz_support.hpp"

#include <platform/decimal.hpp>
#include <platform/error.hpp>

#include <functional>
#include <optional>
#include <string>

namespace {

using fuzz::BigInt;
using platform::Decimal;
using platform::DecimalMantissa;

const BigInt kLimit = BigInt(DecimalMantissa{1} << 96);

std::optional<Decimal> read(std::string_view text) {
  const auto parts = fuzz::read_decimal_text(text);
  if (!parts || parts->scale > Decimal::kMaxScale || parts->mantissa >= kLimit) {
    return std::nullopt;
  }
  return Decimal::from_parts(parts->negative, *parts->mantissa.to_u128(), parts->scale);
}

BigInt mantissa_of(const Decimal& d) {
  return BigInt(d.mantissa());
}

// A value n / d (d > 0) with a sign.
struct Exact {
  bool negative;
  BigInt n;
  BigInt d;
};

// The exact value at the largest scale up to `max_scale` at which its rounded (half to even)
// mantissa fits, or none when it does not fit even as a whole number.
std::optional<Decimal> fitted(const Exact& v, unsigned max_scale) {
  for (unsigned t = max_scale + 1; t-- > 0;) {
    const BigInt m = fuzz::rounded_quotient(v.n * BigInt::pow10(t), v.d, true);
    if (m < kLimit) {
      return Decimal::from_parts(v.negative, *m.to_u128(), t);
    }
  }
  return std::nullopt;
}

std::string text_of(const std::optional<Decimal>& d) {
  return d ? d->to_string() : std::string("decimal overflow");
}

// The operation's result, or none for "decimal overflow"; any other error breaks the property.
std::optional<Decimal> outcome(const std::function<Decimal()>& operation, std::string_view name) {
  try {
    return operation();
  } catch (const platform::Error& error) {
    fuzz::require(error.message() == "decimal overflow", name, error.message());
    return std::nullopt;
  }
}

void check(std::string_view name, const std::optional<Decimal>& got,
           const std::optional<Decimal>& expected) {
  fuzz::require(got == expected, name, text_of(got) + " instead of " + text_of(expected));
}

// a + b or a - b: both raised to the larger scale, added as signed integers.
Exact exact_sum(const Decimal& a, const Decimal& b, bool subtract) {
  const unsigned scale = std::max(a.scale(), b.scale());
  const BigInt left = mantissa_of(a) * BigInt::pow10(scale - a.scale());
  const BigInt right = mantissa_of(b) * BigInt::pow10(scale - b.scale());
  const bool right_negative = b.is_negative() != subtract;
  const BigInt unit = BigInt::pow10(scale);
  if (a.is_negative() == right_negative) {
    return {a.is_negative(), left + right, unit};
  }
  return left >= right ? Exact{a.is_negative(), left - right, unit}
                       : Exact{right_negative, right - left, unit};
}

void check_sums_and_product(const Decimal& a, const Decimal& b) {
  const unsigned larger = std::max(a.scale(), b.scale());
  check("sum", outcome([&] { return a + b; }, "sum"), fitted(exact_sum(a, b, false), larger));
  check("difference", outcome([&] { return a - b; }, "difference"),
        fitted(exact_sum(a, b, true), larger));
  const std::optional<Decimal> product =
      a.is_zero() || b.is_zero()
          ? Decimal()
          : fitted({a.is_negative() != b.is_negative(), mantissa_of(a) * mantissa_of(b),
                    BigInt::pow10(a.scale() + b.scale())},
                   std::min(a.scale() + b.scale(), Decimal::kMaxScale));
  check("product", outcome([&] { return a * b; }, "product"), product);
}

std::optional<Decimal> expected_quotient(const Decimal& a, const Decimal& b) {
  if (a.is_zero()) {
    return Decimal();
  }
  const bool negative = a.is_negative() != b.is_negative();
  const auto [whole, rest] = fuzz::divide(mantissa_of(a), mantissa_of(b));
  if (rest.is_zero()) {
    // Scale of a minus that of b, raised to 0 when below.
    if (a.scale() >= b.scale()) {
      return Decimal::from_parts(negative, *whole.to_u128(), a.scale() - b.scale());
    }
    const BigInt raised = whole * BigInt::pow10(b.scale() - a.scale());
    return raised < kLimit ? std::optional(Decimal::from_parts(negative, *raised.to_u128(), 0))
                           : std::nullopt;
  }
  const auto rounded = fitted({negative, mantissa_of(a) * BigInt::pow10(b.scale()),
                               mantissa_of(b) * BigInt::pow10(a.scale())},
                              Decimal::kMaxScale);
  return rounded ? std::optional(rounded->normalized()) : std::nullopt;
}

void check_division(const Decimal& a, const Decimal& b) {
  if (b.is_zero()) {
    for (const auto& operation : {std::function<Decimal()>([&] { return a / b; }),
                                  std::function<Decimal()>([&] { return a % b; })}) {
      try {
        operation();
        fuzz::require(false, "dividing by zero fails");
      } catch (const platform::Error& error) {
        fuzz::require(error.message() == "decimal division by zero", "dividing by zero fails",
                      error.message());
      }
    }
    return;
  }
  check("quotient", outcome([&] { return a / b; }, "quotient"), expected_quotient(a, b));
  const unsigned scale = std::max(a.scale(), b.scale());
  const BigInt remainder = fuzz::divide(mantissa_of(a) * BigInt::pow10(scale - a.scale()),
                                        mantissa_of(b) * BigInt::pow10(scale - b.scale()))
                               .remainder;
  check("remainder", outcome([&] { return a % b; }, "remainder"),
        Decimal::from_parts(a.is_negative(), *remainder.to_u128(), scale));
}

void check_rounding(const Decimal& a, unsigned places) {
  const BigInt unit = BigInt::pow10(a.scale());
  const auto [whole, rest] = fuzz::divide(mantissa_of(a), unit);
  const BigInt floor = a.is_negative() && !rest.is_zero() ? whole + BigInt(1) : whole;
  check("floor", a.floor(), Decimal::from_parts(a.is_negative(), *floor.to_u128(), 0));
  const Decimal rounded =
      a.scale() <= places
          ? a
          : Decimal::from_parts(
                a.is_negative(),
                *fuzz::rounded_quotient(mantissa_of(a), BigInt::pow10(a.scale() - places), false)
                     .to_u128(),
                places);
  check("rounding half away from zero", a.round_half_away_from_zero(places), rounded);
  const Decimal normalized = a.normalized();
  fuzz::require(normalized.scale() == 0 || normalized.mantissa() % 10 != 0,
                "normalized has no trailing zero", normalized.to_string());
  check("normalized keeps the value", normalized - a, Decimal::from_parts(false, 0, a.scale()));
}

void check_text(const Decimal& a) {
  const std::string text = a.to_string();
  const auto parts = fuzz::read_decimal_text(text);
  fuzz::require(parts && parts->negative == a.is_negative() && parts->scale == a.scale() &&
                    parts->mantissa == mantissa_of(a),
                "text reads back", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = fuzz::split_at_nul(fuzz::text_of(data, size));
  if (parts.size() != 2) {
    return 0;
  }
  const auto a = read(parts[0]);
  const auto b = read(parts[1]);
  if (!a || !b) {
    return 0;
  }
  check_text(*a);
  check_sums_and_product(*a, *b);
  check_division(*a, *b);
  check_rounding(*a, b->scale());
  return 0;
}
