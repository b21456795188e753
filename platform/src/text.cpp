#include <platform/text.hpp>

#include "escaped_code_points.hpp"

#include <platform/error.hpp>

#include <fmt/format.h>
#include <cstdint>
#include <optional>

namespace platform {
namespace {

// Decodes one UTF-8 sequence at `pos`; returns the code point and advances `pos`, or nullopt
// (and leaves `pos`) when the bytes there are not well-formed.
std::optional<char32_t> decode(std::string_view s, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byte(pos);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  std::size_t len = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return std::nullopt;
  }
  if (pos + len > s.size()) {
    return std::nullopt;
  }
  for (std::size_t i = 1; i < len; ++i) {
    const unsigned char b = byte(pos + i);
    if ((b & 0xC0) != 0x80) {
      return std::nullopt;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return std::nullopt;
  }
  pos += len;
  return cp;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    if (!decode(bytes, pos)) {
      return false;
    }
  }
  return true;
}

bool is_xml_text(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto cp = decode(text, pos);
    if (!cp) {
      return false;
    }
    const bool allowed = *cp == '\t' || *cp == '\n' || *cp == '\r' ||
                         (*cp >= 0x20 && *cp != 0xFFFE && *cp != 0xFFFF);
    if (!allowed) {
      return false;
    }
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
    const std::size_t start = pos;
    const auto cp = decode(text, pos);
    if (!cp) {
      out += fmt::format("\\x{:02x}", static_cast<unsigned char>(text[pos]));
      ++pos;
      continue;
    }
    switch (*cp) {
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
        if (shown_escaped(*cp)) {
          out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(*cp));
        } else {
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
  return text ? fmt::format("Some({})", quoted(*text)) : std::string("None");
}

}  // namespace platform
