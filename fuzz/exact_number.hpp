#pragma once

// Exact arithmetic for the properties of the decimal and pricing targets: unsigned integers of
// any length (slow and plain on purpose, so that they share no idea with platform::Decimal),
// and decimal texts read into parts.

#include <algorithm>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// An unsigned integer of any length, base 2^32, least significant limb first, no leading zero
// limbs.
class BigInt {
 public:
  BigInt() = default;
  explicit BigInt(unsigned __int128 value) {
    for (; value != 0; value >>= 32) {
      limbs_.push_back(static_cast<std::uint32_t>(value));
    }
  }

  static BigInt pow10(unsigned n) {
    BigInt value(1);
    for (unsigned i = 0; i < n; ++i) {
      value = value * BigInt(10);
    }
    return value;
  }

  bool is_zero() const { return limbs_.empty(); }
  bool is_odd() const { return !limbs_.empty() && (limbs_[0] & 1) != 0; }
  std::size_t bits() const {
    if (limbs_.empty()) {
      return 0;
    }
    std::size_t top = 0;
    for (std::uint32_t l = limbs_.back(); l != 0; l >>= 1) {
      ++top;
    }
    return (limbs_.size() - 1) * 32 + top;
  }
  bool bit(std::size_t i) const {
    return i / 32 < limbs_.size() && ((limbs_[i / 32] >> (i % 32)) & 1) != 0;
  }
  // The value when it has at most 128 bits.
  std::optional<unsigned __int128> to_u128() const {
    if (limbs_.size() > 4) {
      return std::nullopt;
    }
    unsigned __int128 value = 0;
    for (auto it = limbs_.rbegin(); it != limbs_.rend(); ++it) {
      value = (value << 32) | *it;
    }
    return value;
  }

  friend BigInt operator+(const BigInt& a, const BigInt& b) {
    BigInt sum;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < std::max(a.limbs_.size(), b.limbs_.size()) || carry; ++i) {
      carry += std::uint64_t{a.limb(i)} + b.limb(i);
      sum.limbs_.push_back(static_cast<std::uint32_t>(carry));
      carry >>= 32;
    }
    sum.trim();
    return sum;
  }

  // a - b for a >= b.
  friend BigInt operator-(const BigInt& a, const BigInt& b) {
    BigInt difference;
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
      std::int64_t cell = std::int64_t{a.limb(i)} - b.limb(i) - borrow;
      borrow = cell < 0 ? 1 : 0;
      difference.limbs_.push_back(static_cast<std::uint32_t>(cell + (borrow << 32)));
    }
    difference.trim();
    return difference;
  }

  friend BigInt operator*(const BigInt& a, const BigInt& b) {
    BigInt product;
    product.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0);
    for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
      std::uint64_t carry = 0;
      for (std::size_t j = 0; j < b.limbs_.size() || carry; ++j) {
        carry += product.limbs_[i + j] + std::uint64_t{a.limbs_[i]} * b.limb(j);
        product.limbs_[i + j] = static_cast<std::uint32_t>(carry);
        carry >>= 32;
      }
    }
    product.trim();
    return product;
  }

  // Quotient and remainder of a / b for b != 0, bit by bit.
  struct Division;
  friend Division divide(const BigInt& a, const BigInt& b);

  friend std::strong_ordering operator<=>(const BigInt& a, const BigInt& b) {
    if (a.limbs_.size() != b.limbs_.size()) {
      return a.limbs_.size() <=> b.limbs_.size();
    }
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) {
        return a.limbs_[i] <=> b.limbs_[i];
      }
    }
    return std::strong_ordering::equal;
  }
  friend bool operator==(const BigInt&, const BigInt&) = default;

 private:
  std::uint32_t limb(std::size_t i) const { return i < limbs_.size() ? limbs_[i] : 0; }
  void trim() {
    while (!limbs_.empty() && limbs_.back() == 0) {
      limbs_.pop_back();
    }
  }

  std::vector<std::uint32_t> limbs_;
};

struct BigInt::Division {
  BigInt quotient;
  BigInt remainder;
};

inline BigInt::Division divide(const BigInt& a, const BigInt& b) {
  BigInt::Division result;
  for (std::size_t i = a.bits(); i-- > 0;) {
    result.remainder = result.remainder + result.remainder + BigInt(a.bit(i) ? 1 : 0);
    result.quotient = result.quotient + result.quotient;
    if (result.remainder >= b) {
      result.remainder = result.remainder - b;
      result.quotient = result.quotient + BigInt(1);
    }
  }
  return result;
}

// n / d rounded to the nearest whole number, a remainder of exactly half going to the even one
// (`half_even`) or away from zero.
inline BigInt rounded_quotient(const BigInt& n, const BigInt& d, bool half_even) {
  const auto [quotient, remainder] = divide(n, d);
  const auto twice = remainder + remainder;
  const bool up = twice > d || (twice == d && (!half_even || quotient.is_odd()));
  return up ? quotient + BigInt(1) : quotient;
}

// A decimal text as its parts: "-", digits, at most one point between digits.
struct DecimalText {
  bool negative = false;
  BigInt mantissa;
  unsigned scale = 0;
};

inline std::optional<DecimalText> read_decimal_text(std::string_view text) {
  DecimalText parts;
  if (text.starts_with('-')) {
    parts.negative = true;
    text.remove_prefix(1);
  }
  const auto point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  if (whole.empty() || (point != std::string_view::npos && fraction.empty()) || text.size() > 200) {
    return std::nullopt;
  }
  for (const char c : std::string(whole) + std::string(fraction)) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    parts.mantissa = parts.mantissa * BigInt(10) + BigInt(static_cast<unsigned>(c - '0'));
  }
  parts.scale = static_cast<unsigned>(fraction.size());
  return parts;
}

}  // namespace fuzz
