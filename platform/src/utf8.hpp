#pragma once

// The one UTF-8 encoder and decoder of the platform; private to its libraries. Inline, since the
// JSON reader encodes every \u escape with it and checks every non-ASCII string with it.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::detail {

// Appends the UTF-8 form of the code point `cp` (at most U+10FFFF) to `out`.
inline void append_utf8(std::string& out, char32_t cp) {
  const auto put = [&](unsigned value) { out.push_back(static_cast<char>(value)); };
  if (cp < 0x80) {
    put(cp);
  } else if (cp < 0x800) {
    put(0xC0 | (cp >> 6));
    put(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    put(0xE0 | (cp >> 12));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  } else {
    put(0xF0 | (cp >> 18));
    put(0x80 | ((cp >> 12) & 0x3F));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  }
}

// One UTF-8 sequence read from the start of a text.
struct Utf8Sequence {
  // The bytes read: the whole sequence when it is well-formed, else its longest prefix that
  // could still have begun a well-formed one (at least 1 byte). A decoder that replaces each
  // such maximal invalid part by one U+FFFD replaces as browsers and Unicode recommend.
  std::size_t length;
  bool valid;
  char32_t code_point;  // when valid
};

// Reads the sequence at the start of the non-empty `bytes`. Well-formed means no overlong form,
// no surrogate and nothing above U+10FFFF.
inline Utf8Sequence read_utf8(std::string_view bytes) {
  const auto b0 = static_cast<unsigned char>(bytes[0]);
  if (b0 < 0x80) {
    return {1, true, b0};
  }
  std::size_t length = 0;
  char32_t cp = 0;
  // The range of the second byte; the lead byte narrows it to rule out overlong forms,
  // surrogates and code points above U+10FFFF.
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, cp = b0 & 0x0F, lo = b0 == 0xE0 ? 0xA0 : 0x80, hi = b0 == 0xED ? 0x9F : 0xBF;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, cp = b0 & 0x07, lo = b0 == 0xF0 ? 0x90 : 0x80, hi = b0 == 0xF4 ? 0x8F : 0xBF;
  } else {
    return {1, false, 0};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) {
      return {i, false, 0};
    }
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < lo || b > hi) {
      return {i, false, 0};
    }
    lo = 0x80, hi = 0xBF;
    cp = (cp << 6) | (b & 0x3F);
  }
  return {length, true, cp};
}

}  // namespace platform::detail
