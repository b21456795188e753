#pragma once

// The steps of reading a text that run for every value and string: white space and the plain
// bytes of a string. Defined inline for the two files that take them in their loops.

#include <platform/json_source.hpp>
#include <platform/text.hpp>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::json {
namespace text_scan {

// The bytes that end a run of plain bytes in a string: the quote, the backslash and the control
// characters.
inline constexpr std::array<bool, 256> kStringStops = [] {
  std::array<bool, 256> stops{};
  for (int c = 0; c < 0x20; ++c) {
    stops[static_cast<std::size_t>(c)] = true;
  }
  stops['"'] = true;
  stops['\\'] = true;
  return stops;
}();

// The plain bytes of a string, three ways from the widest: each steps `at` over plain bytes
// towards `end` and sets `high` when one of them is 0x80 or above. The first two stop early when
// fewer bytes are left than they take at once, and return whether they found a stop.

#if defined(__SSE2__)
// Sixteen bytes at a time.
inline bool plain_blocks(const char*& at, const char* end, bool& high) {
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i last_control = _mm_set1_epi8(0x1F);
  unsigned high_bits = 0;
  while (end - at >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    // A control character is a byte that the unsigned minimum with 0x1F leaves as it is (a
    // signed compare would take the bytes from 0x80 up for control characters too).
    const __m128i stops =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
                     _mm_cmpeq_epi8(_mm_min_epu8(bytes, last_control), bytes));
    const auto stop_bits = static_cast<unsigned>(_mm_movemask_epi8(stops));
    const auto byte_high_bits = static_cast<unsigned>(_mm_movemask_epi8(bytes));
    if (stop_bits != 0) {
      const int before = std::countr_zero(stop_bits);
      high = high || (high_bits | (byte_high_bits & ((1U << before) - 1))) != 0;
      at += before;
      return true;
    }
    high_bits |= byte_high_bits;
    at += 16;
  }
  high = high || high_bits != 0;
  return false;
}
#else
inline bool plain_blocks(const char*& /*at*/, const char* /*end*/, bool& /*high*/) {
  return false;
}
#endif

// Eight bytes at a time: a byte is a stop when it equals the quote or the backslash (XOR gives
// zero) or is below 0x20 (subtracting 0x20 borrows).
inline bool plain_words(const char*& at, const char* end, bool& high) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHigh = 0x8080808080808080;
  const auto zero_byte = [](std::uint64_t w) { return (w - kOnes) & ~w & kHigh; };
  std::uint64_t seen = 0;
  bool found = false;
  while (end - at >= 8) {
    std::uint64_t w = 0;
    std::memcpy(&w, at, 8);
    const std::uint64_t stops = zero_byte(w ^ (kOnes * '"')) | zero_byte(w ^ (kOnes * '\\')) |
                                ((w - kOnes * 0x20) & ~w & kHigh);
    if (stops != 0) {
      if constexpr (std::endian::native == std::endian::little) {
        // The lowest flagged byte is the first stop (a borrow only flags bytes above a stop).
        const auto before = static_cast<unsigned>(std::countr_zero(stops)) / 8;
        seen |= w & ((std::uint64_t{1} << (8 * before)) - 1);
        at += before;
        found = true;
      }
      break;
    }
    seen |= w;
    at += 8;
  }
  high = high || (seen & kHigh) != 0;
  return found;
}

// One byte at a time, up to the stop or the end.
inline void plain_bytes(const char*& at, const char* end, bool& high) {
  unsigned char seen = 0;
  while (at != end && !kStringStops[static_cast<unsigned char>(*at)]) {
    seen |= static_cast<unsigned char>(*at);
    ++at;
  }
  high = high || (seen & 0x80) != 0;
}

}  // namespace text_scan

inline std::optional<char> TextSource::skip_white_space() {
  while (index_ < text_.size()) {
    const char c = text_[index_];
    // Every white space character is at most a space.
    if (c > ' ' || (c != ' ' && c != '\n' && c != '\t' && c != '\r')) {
      return c;
    }
    ++index_;
  }
  return std::nullopt;
}

// Steps over the bytes that stand for themselves in a string: up to the closing quote, a
// backslash, a control character or the end. Returns whether one of them was 0x80 or above (only
// such a run needs the UTF-8 check).
[[gnu::always_inline]] inline bool TextSource::scan_plain() {
  const char* at = text_.data() + index_;
  const char* const end = text_.data() + text_.size();
  bool high = false;
  if (!text_scan::plain_blocks(at, end, high) && !text_scan::plain_words(at, end, high)) {
    text_scan::plain_bytes(at, end, high);
  }
  index_ = static_cast<std::size_t>(at - text_.data());
  return high;
}

// Consumes a string without escapes (the common case) and returns it as a view into the text;
// nullopt, with nothing consumed, for one with escapes or one that breaks off.
[[gnu::always_inline]] inline std::optional<std::string_view> TextSource::plain_string() {
  const std::size_t quote = index_;
  ++index_;
  const bool high = scan_plain();
  if (index_ == text_.size() || text_[index_] != '"') {
    index_ = quote;
    return std::nullopt;
  }
  const std::string_view text(text_.data() + quote + 1, index_ - quote - 1);
  ++index_;
  if (high && !is_valid_utf8(text)) {
    throw error("invalid unicode code point");
  }
  return text;
}

}  // namespace platform::json
