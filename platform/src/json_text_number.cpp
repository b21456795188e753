#include <platform/json_source.hpp>

#include <algorithm>
#include <charconv>
#include <limits>

// Numbers of the JSON text: integers up to 64 bits exactly, everything else as a double.

namespace platform::json {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Whether a number literal whose conversion left the range of double is too large (rather
// than too small, which reads as zero): compares its decimal magnitude with zero.
bool too_large(std::string_view literal) {
  const std::size_t e = literal.find_first_of("eE");
  long long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view digits = literal.substr(e + 1);
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
      digits.remove_prefix(1);
    }
    for (char c : digits) {
      exponent = std::min(exponent * 10 + (c - '0'), 1'000'000'000LL);
    }
    exponent = negative ? -exponent : exponent;
  }
  const std::string_view mantissa = literal.substr(0, e);
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_of("123456789");
  const long long magnitude = first < point ? static_cast<long long>(point - first)
                                            : -static_cast<long long>(first - point - 1);
  return magnitude + exponent > 0;
}

}  // namespace

Number TextSource::take_number() {
  const std::size_t start = index_;
  const bool positive = text_[index_] != '-';
  if (!positive) {
    ++index_;
  }
  return take_integer(positive, start);
}

// The digit that must open an integer part or an exponent; a missing one is reported at the
// position after the character found in its place.
char TextSource::take_leading_digit() {
  const auto c = peek_char();
  if (!c) {
    throw error("EOF while parsing a value");
  }
  ++index_;
  if (!is_digit(*c)) {
    throw error("invalid number");
  }
  return *c;
}

Number TextSource::take_integer(bool positive, std::size_t start) {
  const char c = take_leading_digit();
  std::uint64_t significand = static_cast<std::uint64_t>(c - '0');
  if (c == '0') {
    if (const auto next = peek_char(); next && is_digit(*next)) {
      throw peek_error("invalid number");
    }
  } else {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    while (const auto digit = peek_char()) {
      if (!is_digit(*digit)) {
        break;
      }
      const auto d = static_cast<std::uint64_t>(*digit - '0');
      if (significand > (kMax - d) / 10) {
        return take_float(start);  // beyond 64 bits: read as a double
      }
      ++index_;
      significand = significand * 10 + d;
    }
  }
  const auto next = peek_char();
  if (next == '.' || next == 'e' || next == 'E') {
    return take_float(start);
  }
  if (positive) {
    return {significand};
  }
  if (significand == 0) {
    return {-0.0};
  }
  if (significand > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1) {
    return take_float(start);
  }
  return {static_cast<std::int64_t>(0 - significand)};
}

void TextSource::take_digits() {
  while (index_ < text_.size() && is_digit(text_[index_])) {
    ++index_;
  }
}

// Reads the rest of a number that has a fraction, an exponent or too many digits, from the
// current index, and converts the whole literal from `start`.
Number TextSource::take_float(std::size_t start) {
  take_digits();
  if (peek_char() == '.') {
    ++index_;
    const auto c = peek_char();
    if (!c) {
      throw peek_error("EOF while parsing a value");
    }
    if (!is_digit(*c)) {
      throw peek_error("invalid number");
    }
    take_digits();
  }
  if (const auto e = peek_char(); e == 'e' || e == 'E') {
    ++index_;
    if (const auto sign = peek_char(); sign == '+' || sign == '-') {
      ++index_;
    }
    take_leading_digit();
    take_digits();
  }
  const std::string_view literal = text_.substr(start, index_ - start);
  double value = 0;
  const auto result = std::from_chars(literal.data(), literal.data() + literal.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    if (too_large(literal)) {
      throw error("number out of range");
    }
    value = literal.front() == '-' ? -0.0 : 0.0;
  }
  return {value};
}

}  // namespace platform::json
