/*
 * Checks, trims and escapes UTF-8 text, reading it one sequence at a time with detail::read_utf8
 * so that every function here sees the same sequence boundaries. Invalid bytes make the validity
 * checks fail, count as content when trimming, and are written as \xNN escapes by append_escaped.
 * quoted and quoted_optional wrap that escaping in quotes for messages, and require_xml_text uses
 * quoted when it throws.
 */
#include <platform/text.hpp>

#include "escaped_code_points.hpp"
#include "utf8.hpp"

#include <platform/error.hpp>

#include <fmt/format.h>
#include <algorithm>
#include <cstdint>

namespace platform {

// Each pass consumes one whole sequence, so read_utf8 is never handed an empty view; empty input
// is valid.
bool is_valid_utf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const detail::Utf8Sequence sequence = detail::read_utf8(bytes);
    if (!sequence.valid) {
      return false;
    }
    bytes.remove_prefix(sequence.length);
  }
  return true;
}

bool is_white_space(char32_t c) {
  // Exactly the code points of Unicode's White_Space property; anything else, including every
  // invalid sequence, counts as content.
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

std::string_view trim_white_space(std::string_view text) {
  // Read forward only: a backward reader could split a sequence where the forward one does not.
  std::size_t first = text.size();
  // first starts past the end and end at 0, so text with no content leaves first >= end and yields
  // an empty view. For "  a b\t", first becomes 2 and end becomes 5, giving "a b".
  std::size_t end = 0;
  for (std::size_t at = 0; at < text.size();) {
    const detail::Utf8Sequence sequence = detail::read_utf8(text.substr(at));
    // An invalid sequence is kept as content rather than trimmed away.
    if (!sequence.valid || !is_white_space(sequence.code_point)) {
      first = std::min(first, at);
      end = at + sequence.length;
    }
    at += sequence.length;
  }
  return first < end ? text.substr(first, end - first) : std::string_view{};
}

bool is_blank(std::string_view text) {
  return trim_white_space(text).empty();
}

bool is_xml_text(std::string_view text) {
  while (!text.empty()) {
    const detail::Utf8Sequence sequence = detail::read_utf8(text);
    const char32_t cp = sequence.code_point;
    // These are the characters XML 1.0 allows. read_utf8 already rejects surrogates and anything
    // above U+10FFFF.
    const bool allowed =
        cp == '\t' || cp == '\n' || cp == '\r' || (cp >= 0x20 && cp != 0xFFFE && cp != 0xFFFF);
    if (!sequence.valid || !allowed) {
      return false;
    }
    text.remove_prefix(sequence.length);
  }
  return true;
}

void require_xml_text(std::string_view text, std::string_view where) {
  if (!is_xml_text(text)) {
    throw Error(
        fmt::format("{} holds a character that XML 1.0 does not allow: {}", where, quoted(text)));
  }
}

void append_escaped(std::string& out, std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const detail::Utf8Sequence sequence = detail::read_utf8(text.substr(pos));
    if (!sequence.valid) {
      // Each byte of an invalid run gets its own lowercase escape. For "\xE2\x82b", read_utf8
      // reports 2 invalid bytes, but only 0xE2 is consumed here; 0x82 is read next as its own
      // invalid byte, then 'b' is copied.
      out += fmt::format("\\x{:02x}", static_cast<unsigned char>(text[pos]));
      ++pos;
      continue;
    }
    const std::size_t start = pos;
    pos += sequence.length;
    const char32_t cp = sequence.code_point;
    switch (cp) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        if (shown_escaped(cp)) {
          out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(cp));
        } else {
          // Copies the sequence's own bytes, so valid multi-byte characters pass through
          // unchanged.
          out.append(text.substr(start, pos - start));
        }
    }
  }
}

std::string quoted(std::string_view text) {
  std::string out = "\"";
  append_escaped(out, text);
  out += '"';
  return out;
}

std::string quoted_optional(const std::optional<std::string>& text) {
  // A value prints as Some("text") and an empty optional as None.
  return text ? fmt::format("Some({})", quoted(*text)) : std::string("None");
}

}  // namespace platform
