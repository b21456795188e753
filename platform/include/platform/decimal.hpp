#pragma once

#include <cstdint>
#include <string>

namespace platform {

// 128 bits: room for the 96-bit mantissa and for the steps of dividing it.
__extension__ typedef unsigned __int128 DecimalMantissa;

// An exact decimal number for hours and money: a sign, an unsigned 96-bit mantissa and a scale
// from 0 to 28; the value is the mantissa divided by 10 to the power of the scale. The scale is
// part of what a value is: 45.00 and 45 are equal in value but are written differently, and the
// operations below fix the scale of every result, so a document shows the same digits on every
// machine. Zero is never negative.
//
// A result that does not fit the 96-bit mantissa at any allowed scale, even rounded to a whole
// number (2^96, about 7.9 x 10^28, or more), throws the general error value "decimal overflow";
// nothing ever wraps. Dividing by zero throws "decimal division by
// zero".
class Decimal {
 public:
  static constexpr std::uint32_t kMaxScale = 28;

  // 0 with scale 0.
  Decimal() = default;
  // Mantissa |n|, the sign of n, the given scale (at most 28).
  Decimal(std::int64_t n, std::uint32_t scale);
  static Decimal from_unsigned(std::uint64_t n, std::uint32_t scale);
  // The value of the given parts; a mantissa of 2^96 or more, or a scale above 28, overflows.
  static Decimal from_parts(bool negative, DecimalMantissa mantissa, std::uint32_t scale);

  bool is_zero() const { return mantissa_ == 0; }
  bool is_negative() const { return negative_; }
  std::uint32_t scale() const { return scale_; }
  DecimalMantissa mantissa() const { return mantissa_; }

  // Exact at the larger of the two scales when that fits; otherwise rounded half to even at the
  // largest scale at which it fits (a long sum of values at scale 28 gives up fractional digits
  // as its whole part grows).
  friend Decimal operator+(const Decimal& a, const Decimal& b);
  friend Decimal operator-(const Decimal& a, const Decimal& b);
  // Zero (scale 0) when either is zero; otherwise exact at the sum of the scales when that fits,
  // else rounded half to even at the largest scale at which it fits.
  friend Decimal operator*(const Decimal& a, const Decimal& b);
  // Zero (scale 0) when a is zero. An integer division of the mantissas without remainder gives
  // the scale of a minus that of b; otherwise as many fractional digits as fit, the last rounded
  // half to even, and trailing zeros removed.
  friend Decimal operator/(const Decimal& a, const Decimal& b);
  // a - b * n with n the quotient truncated toward zero; exact, at the larger scale.
  friend Decimal operator%(const Decimal& a, const Decimal& b);

  // The largest whole number not above this value, scale 0.
  Decimal floor() const;
  // Values with at most `places` digits after the point are returned unchanged; others are cut
  // to `places`, a remainder of half or more rounding away from zero.
  Decimal round_half_away_from_zero(std::uint32_t places) const;
  // The same value without trailing zeros after the point (1.500 gives 1.5, 2.0 gives 2).
  Decimal normalized() const;

  // The mantissa's digits with the point placed by the scale, at least one digit before it, and
  // "-" for a negative value: 45.00, 1.5, 0, 0.005, -12.35.
  std::string to_string() const;

  // Equal representation: sign, mantissa and scale (45.00 differs from 45).
  friend bool operator==(const Decimal&, const Decimal&) = default;

 private:
  Decimal(bool negative, DecimalMantissa mantissa, std::uint32_t scale);

  bool negative_ = false;
  DecimalMantissa mantissa_ = 0;
  std::uint32_t scale_ = 0;
};

}  // namespace platform
