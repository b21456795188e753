/*
 * Implements Decimal arithmetic on a sign, a mantissa below 2^96 and a decimal scale up to
 * kMaxScale, where the value is mantissa / 10^scale. Addition, subtraction, multiplication and
 * remainder compute exactly in the 256-bit Wide type. fit_rounded then brings sums, differences
 * and products back to a mantissa that fits, dropping fractional digits with round half to even.
 * Division instead works digit by digit in 128 bits. Overflow and division by zero throw Error.
 */
#include <platform/decimal.hpp>

#include <platform/error.hpp>

#include <algorithm>
#include <array>
#include <compare>
#include <cstdint>

namespace platform {
namespace {

using U128 = DecimalMantissa;

// This is an exclusive bound, so mantissas run from 0 to 2^96 - 1; fits_mantissa tests the same
// bound on a Wide.
constexpr U128 kMantissaLimit = U128{1} << 96;

// 10^n for n up to 38.
U128 pow10(std::uint32_t n) {
  // 10^38 is below 2^128, so n up to 38 cannot wrap. Callers here pass at most a Decimal's scale.
  U128 value = 1;
  for (std::uint32_t i = 0; i < n; ++i) {
    value *= 10;
  }
  return value;
}

// |n|, also for the most negative value.
U128 magnitude(std::int64_t n) {
  // Negation in unsigned arithmetic wraps, so the most negative value gives 2^63 without the
  // signed overflow of -n.
  return n < 0 ? U128{0} - static_cast<U128>(n) : static_cast<U128>(n);
}

[[noreturn]] void overflow() {
  throw Error("decimal overflow");
}

// An unsigned 256-bit integer: room for the product of two mantissas and for a mantissa raised
// to scale 28, the intermediate values of multiplication, scale alignment and remainders.
class Wide {
 public:
  Wide() = default;
  explicit Wide(U128 value)
      : limbs_{static_cast<std::uint64_t>(value), static_cast<std::uint64_t>(value >> 64), 0, 0} {}

  bool is_zero() const {
    return std::all_of(limbs_.begin(), limbs_.end(), [](auto l) { return l == 0; });
  }
  bool fits_mantissa() const {
    // True exactly for values below 2^96: the top two limbs are zero and limb 1 is under 2^32.
    return limbs_[3] == 0 && limbs_[2] == 0 && limbs_[1] < (1ULL << 32);
  }
  U128 low128() const { return (U128{limbs_[1]} << 64) | limbs_[0]; }

  // Multiplies in place by a small factor; throws on overflow of 256 bits.
  void multiply_small(std::uint64_t factor) {
    U128 carry = 0;
    for (auto& limb : limbs_) {
      // A 64-bit limb times a 64-bit factor plus a carry below 2^64 is at most 2^128 - 2^64, so it
      // fits in U128.
      const U128 product = U128{limb} * factor + carry;
      limb = static_cast<std::uint64_t>(product);
      carry = product >> 64;
    }
    if (carry != 0) {
      overflow();
    }
  }

  // Divides in place by a small divisor and returns the remainder.
  std::uint64_t divide_small(std::uint64_t divisor) {
    U128 remainder = 0;
    // Works from the most significant limb down and carries each remainder into the next limb.
    // Because the remainder stays below the 64-bit divisor, current always fits in 128 bits.
    for (auto it = limbs_.rbegin(); it != limbs_.rend(); ++it) {
      const U128 current = (remainder << 64) | *it;
      *it = static_cast<std::uint64_t>(current / divisor);
      remainder = current % divisor;
    }
    return static_cast<std::uint64_t>(remainder);
  }

  void add_small(std::uint64_t value) {
    U128 carry = value;
    for (auto& limb : limbs_) {
      const U128 sum = U128{limb} + carry;
      limb = static_cast<std::uint64_t>(sum);
      carry = sum >> 64;
    }
    if (carry != 0) {
      overflow();
    }
  }

  // Schoolbook product truncated to 256 bits: cells with i + j >= 4 are never formed, and each
  // row's last carry is dropped, so only products that fit come out right. Two mantissas below
  // 2^96 give less than 2^192. Each cell is at most (2^64 - 1)^2 + 2(2^64 - 1) = 2^128 - 1.
  friend Wide operator*(const Wide& a, const Wide& b) {
    Wide result;
    for (std::size_t i = 0; i < 4; ++i) {
      U128 carry = 0;
      for (std::size_t j = 0; i + j < 4; ++j) {
        const U128 cell = U128{a.limbs_[i]} * b.limbs_[j] + result.limbs_[i + j] + carry;
        result.limbs_[i + j] = static_cast<std::uint64_t>(cell);
        carry = cell >> 64;
      }
    }
    return result;
  }

  friend Wide operator+(const Wide& a, const Wide& b) {
    Wide result;
    U128 carry = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const U128 sum = U128{a.limbs_[i]} + b.limbs_[i] + carry;
      result.limbs_[i] = static_cast<std::uint64_t>(sum);
      carry = sum >> 64;
    }
    if (carry != 0) {
      overflow();
    }
    return result;
  }

  // a - b for a >= b.
  friend Wide operator-(const Wide& a, const Wide& b) {
    Wide result;
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const std::uint64_t subtrahend = b.limbs_[i] + borrow;
      // subtrahend wraps to 0 only when b's limb is all ones and a borrow comes in. That case,
      // caught by subtrahend < borrow, always borrows, and the result limb is then a's limb
      // unchanged, which is correct modulo 2^64.
      borrow = (subtrahend < borrow || a.limbs_[i] < subtrahend) ? 1 : 0;
      result.limbs_[i] = a.limbs_[i] - subtrahend;
    }
    return result;
  }

  // a mod b for b != 0, by shifting and subtracting.
  friend Wide operator%(const Wide& a, const Wide& b) {
    Wide remainder;
    // Binary long division that keeps only the remainder, bringing in one bit of a per step,
    // starting from the top bit.
    for (int bit = 255; bit >= 0; --bit) {
      remainder.shift_left_one();
      remainder.limbs_[0] |= (a.limbs_[bit / 64] >> (bit % 64)) & 1;
      if (remainder >= b) {
        remainder = remainder - b;
      }
    }
    return remainder;
  }

  friend std::strong_ordering operator<=>(const Wide& a, const Wide& b) {
    for (int i = 3; i >= 0; --i) {
      if (a.limbs_[i] != b.limbs_[i]) {
        return a.limbs_[i] <=> b.limbs_[i];
      }
    }
    return std::strong_ordering::equal;
  }

 private:
  void shift_left_one() {
    for (int i = 3; i > 0; --i) {
      limbs_[i] = (limbs_[i] << 1) | (limbs_[i - 1] >> 63);
    }
    limbs_[0] <<= 1;
  }

  std::array<std::uint64_t, 4> limbs_{};
};

// The mantissa raised to a larger scale.
Wide raised(U128 mantissa, std::uint32_t by) {
  // multiply_small throws if the value passes 256 bits. A mantissa below 2^96 raised by 28 digits
  // stays under 2^190.
  Wide value(mantissa);
  for (std::uint32_t i = 0; i < by; ++i) {
    value.multiply_small(10);
  }
  return value;
}

// value / 10^digits, rounded to nearest with a remainder of exactly half going to the even
// result.
Wide divide_pow10_half_even(Wide value, std::uint32_t digits) {
  // Removes one digit per step. The last digit removed is the rounding digit, and the earlier ones
  // only tell whether anything lay beyond it. For two digits, 1250 gives 12 (top digit 5, nothing
  // below, 12 even) and 1350 gives 14 (13 is odd). With digits 0 nothing is removed and no
  // rounding happens.
  bool below_top_nonzero = false;
  std::uint64_t top = 0;
  for (std::uint32_t i = 0; i < digits; ++i) {
    const std::uint64_t digit = value.divide_small(10);
    if (i + 1 < digits) {
      below_top_nonzero = below_top_nonzero || digit != 0;
    } else {
      top = digit;
    }
  }
  const bool odd = (value.low128() & 1) != 0;
  if (top > 5 || (top == 5 && (below_top_nonzero || odd))) {
    value.add_small(1);
  }
  return value;
}

// The parts of a value that is exact as `magnitude` at `scale` (possibly above 28): unchanged
// when that fits, else rounded half to even at the largest scale at which the mantissa fits
// (rounding up may need one more digit). Only a whole part beyond the mantissa overflows.
struct Fitted {
  U128 mantissa;
  std::uint32_t scale;
};

// Above kMaxScale, the first try already drops scale - kMaxScale digits; otherwise it drops one.
// Each further try drops one digit more, so the loop either finds a fit or runs out at scale 0 and
// throws. A product at scale 30 therefore starts by dropping 2 digits.
Fitted fit_rounded(const Wide& magnitude, std::uint32_t scale) {
  if (scale <= Decimal::kMaxScale && magnitude.fits_mantissa()) {
    return {magnitude.low128(), scale};
  }
  const std::uint32_t first = scale > Decimal::kMaxScale ? scale - Decimal::kMaxScale : 1;
  for (std::uint32_t dropped = first; dropped <= scale; ++dropped) {
    const Wide rounded = divide_pow10_half_even(magnitude, dropped);
    if (rounded.fits_mantissa()) {
      return {rounded.low128(), scale - dropped};
    }
  }
  overflow();
}

}  // namespace

// A zero mantissa clears the sign, so there is no negative zero. Every other path builds its
// result through this check.
Decimal::Decimal(bool negative, U128 mantissa, std::uint32_t scale)
    : negative_(negative && mantissa != 0), mantissa_(mantissa), scale_(scale) {
  if (mantissa >= kMantissaLimit || scale > kMaxScale) {
    overflow();
  }
}

Decimal::Decimal(std::int64_t n, std::uint32_t scale) : Decimal(n < 0, magnitude(n), scale) {}

Decimal Decimal::from_unsigned(std::uint64_t n, std::uint32_t scale) {
  return Decimal(false, n, scale);
}

Decimal Decimal::from_parts(bool negative, U128 mantissa, std::uint32_t scale) {
  return Decimal(negative, mantissa, scale);
}

namespace {

// a + b or a - b (`subtract`) at the larger scale, or rounded to the largest that fits.
Decimal add_signed(const Decimal& a, const Decimal& b, bool subtract, auto make) {
  // Both operands are aligned exactly to the larger scale: 1.5 + 0.25 becomes 150 + 25 at scale 2,
  // giving 175, that is 1.75.
  const std::uint32_t scale = std::max(a.scale(), b.scale());
  const Wide left = raised(a.mantissa(), scale - a.scale());
  const Wide right = raised(b.mantissa(), scale - b.scale());
  const bool left_negative = a.is_negative();
  // Subtraction is addition of b with its sign flipped.
  const bool right_negative = b.is_negative() != subtract;
  Wide magnitude;
  bool negative = false;
  // Equal signs add the magnitudes. Different signs subtract the smaller magnitude from the larger
  // and take that one's sign, so Wide never goes below zero. Equal magnitudes give zero, and the
  // constructor then drops the sign.
  if (left_negative == right_negative) {
    magnitude = left + right;
    negative = left_negative;
  } else if (left >= right) {
    magnitude = left - right;
    negative = left_negative;
  } else {
    magnitude = right - left;
    negative = right_negative;
  }
  const Fitted fitted = fit_rounded(magnitude, scale);
  return make(negative, fitted.mantissa, fitted.scale);
}

}  // namespace

Decimal operator+(const Decimal& a, const Decimal& b) {
  return add_signed(a, b, false, [](bool n, U128 m, std::uint32_t s) { return Decimal(n, m, s); });
}

Decimal operator-(const Decimal& a, const Decimal& b) {
  return add_signed(a, b, true, [](bool n, U128 m, std::uint32_t s) { return Decimal(n, m, s); });
}

Decimal operator*(const Decimal& a, const Decimal& b) {
  if (a.is_zero() || b.is_zero()) {
    return Decimal();
  }
  const bool negative = a.negative_ != b.negative_;
  // Two mantissas below 2^96 need at most 192 bits, and the scale is the sum of both scales, which
  // fit_rounded brings back into range.
  const Wide product = Wide(a.mantissa_) * Wide(b.mantissa_);
  const Fitted fitted = fit_rounded(product, a.scale_ + b.scale_);
  return Decimal(negative, fitted.mantissa, fitted.scale);
}

// Takes the integer quotient first, then one decimal digit per step from the remainder. This stops
// when the remainder is zero, the scale reaches kMaxScale, or another digit would overflow the
// mantissa; what remains is rounded half to even.
Decimal operator/(const Decimal& a, const Decimal& b) {
  if (b.is_zero()) {
    throw Error("decimal division by zero");
  }
  if (a.is_zero()) {
    return Decimal();
  }
  const bool negative = a.negative_ != b.negative_;
  const U128 divisor = b.mantissa_;
  U128 quotient = a.mantissa_ / divisor;
  U128 remainder = a.mantissa_ % divisor;
  const bool had_remainder = remainder != 0;
  // The scale may start below zero (1 / 0.5); it must reach zero before the value fits.
  std::int32_t scale = static_cast<std::int32_t>(a.scale_) - static_cast<std::int32_t>(b.scale_);
  // Traced for 1 / 0.5: mantissas 1 and 5 give quotient 0, remainder 1 and scale -1. One step
  // gives digit 10 / 5 = 2, remainder 0 and scale 0, so the result is 2.
  while (remainder != 0 && scale < static_cast<std::int32_t>(Decimal::kMaxScale)) {
    // The remainder is below the divisor and so below 2^96, which keeps remainder * 10 far inside
    // 128 bits.
    const U128 digit = remainder * 10 / divisor;
    if (quotient * 10 + digit >= kMantissaLimit) {
      // At a negative scale the integer part itself does not fit, so this is overflow. At zero or
      // above, the digits so far are kept and the remainder is rounded below.
      if (scale < 0) {
        overflow();
      }
      break;
    }
    quotient = quotient * 10 + digit;
    remainder = remainder * 10 % divisor;
    ++scale;
  }
  if (remainder != 0) {
    // Twice the remainder compared with the divisor tells whether the rest is above, exactly at,
    // or below half.
    const U128 twice = remainder * 2;
    if (twice > divisor || (twice == divisor && (quotient & 1) != 0)) {
      ++quotient;
    }
    if (quotient >= kMantissaLimit) {
      // Rounding carried into a new digit: give up the last fractional digit.
      quotient = divide_pow10_half_even(Wide(quotient), 1).low128();
      --scale;
    }
  }
  // Reached only when the division came out exact early: 10 / 0.05 ends with quotient 2 at scale
  // -2, which becomes 200 at scale 0.
  for (; scale < 0; ++scale) {
    quotient *= 10;
    if (quotient >= kMantissaLimit) {
      overflow();
    }
  }
  // Trailing zeros are trimmed only for inexact quotients. An exact result keeps the scale it was
  // computed at, so 1.0 / 1 stays 1.0.
  if (had_remainder) {
    while (scale > 0 && quotient % 10 == 0) {
      quotient /= 10;
      --scale;
    }
  }
  return Decimal(negative, quotient, static_cast<std::uint32_t>(scale));
}

// The result takes the dividend's sign, as C++ % does on integers: -7 % 2 is -1. It is computed
// exactly at the larger scale.
Decimal operator%(const Decimal& a, const Decimal& b) {
  if (b.is_zero()) {
    throw Error("decimal division by zero");
  }
  const std::uint32_t scale = std::max(a.scale_, b.scale_);
  const Wide remainder =
      raised(a.mantissa_, scale - a.scale_) % raised(b.mantissa_, scale - b.scale_);
  return Decimal(a.negative_, remainder.low128(), scale);
}

// Drops the fraction. A negative value with a fraction grows in magnitude by one, so -1.5 floors
// to -2 and 1.5 floors to 1; the result has scale 0.
Decimal Decimal::floor() const {
  const U128 unit = pow10(scale_);
  U128 whole = mantissa_ / unit;
  if (negative_ && mantissa_ % unit != 0) {
    ++whole;
  }
  return Decimal(negative_, whole, 0);
}

// Rounds the magnitude, so the sign is mirrored: 2.345 to two places gives 2.35 and -2.345 gives
// -2.35. A value with no more than `places` decimals is returned unchanged, not padded.
Decimal Decimal::round_half_away_from_zero(std::uint32_t places) const {
  if (scale_ <= places) {
    return *this;
  }
  const U128 unit = pow10(scale_ - places);
  U128 kept = mantissa_ / unit;
  if (mantissa_ % unit * 2 >= unit) {
    ++kept;
  }
  return Decimal(negative_, kept, places);
}

// Removes trailing fractional zeros: 1.500 becomes 1.5 and 2.00 becomes 2.
Decimal Decimal::normalized() const {
  U128 mantissa = mantissa_;
  std::uint32_t scale = scale_;
  while (scale > 0 && mantissa % 10 == 0) {
    mantissa /= 10;
    --scale;
  }
  return Decimal(negative_, mantissa, scale);
}

// Digits are built in reverse, then padded to at least scale + 1 so that a digit precedes the
// point: mantissa 5 at scale 2 gives "005", then "0.05".
std::string Decimal::to_string() const {
  std::string digits;
  U128 rest = mantissa_;
  do {
    digits.push_back(static_cast<char>('0' + static_cast<int>(rest % 10)));
    rest /= 10;
  } while (rest != 0);
  while (digits.size() < scale_ + 1) {
    digits.push_back('0');
  }
  std::reverse(digits.begin(), digits.end());
  if (scale_ > 0) {
    digits.insert(digits.size() - scale_, ".");
  }
  return negative_ ? "-" + digits : digits;
}

}  // namespace platform
