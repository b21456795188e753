#include <platform/body_text.hpp>

#include "ascii.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace platform {
namespace {

enum class Charset { Utf8, Windows1252, Utf16Le, Utf16Be };

constexpr char32_t kReplacement = 0xFFFD;

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// The labels browsers accept for the encodings decoded here; anything else is read as UTF-8.
Charset charset_for_label(std::string_view label) {
  static constexpr std::array<std::string_view, 17> kWindows1252{
      "ansi_x3.4-1968", "ascii",           "cp1252",    "cp819",        "csisolatin1", "ibm819",
      "iso-8859-1",     "iso-ir-100",      "iso8859-1", "iso88591",     "iso_8859-1",  "l1",
      "latin1",         "iso_8859-1:1987", "us-ascii",  "windows-1252", "x-cp1252"};
  static constexpr std::array<std::string_view, 7> kUtf16Le{
      "utf-16", "utf-16le", "csunicode", "iso-10646-ucs-2", "ucs-2", "unicode", "unicodefeff"};
  static constexpr std::array<std::string_view, 2> kUtf16Be{"utf-16be", "unicodefffe"};
  const auto in = [label](const auto& labels) {
    return std::find(labels.begin(), labels.end(), label) != labels.end();
  };
  if (in(kWindows1252)) {
    return Charset::Windows1252;
  }
  if (in(kUtf16Le)) {
    return Charset::Utf16Le;
  }
  if (in(kUtf16Be)) {
    return Charset::Utf16Be;
  }
  return Charset::Utf8;
}

// Length of the well-formed UTF-8 sequence at the start of `s`, or of its longest valid prefix
// (at least 1) negated, so that every maximal invalid subpart becomes one U+FFFD.
int utf8_sequence(std::string_view s, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  int len = 0;
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, cp = b0 & 0x0F, lo = b0 == 0xE0 ? 0xA0 : 0x80, hi = b0 == 0xED ? 0x9F : 0xBF;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, cp = b0 & 0x07, lo = b0 == 0xF0 ? 0x90 : 0x80, hi = b0 == 0xF4 ? 0x8F : 0xBF;
  } else {
    return -1;
  }
  for (int i = 1; i < len; ++i) {
    if (static_cast<std::size_t>(i) >= s.size()) {
      return -i;
    }
    const auto b = static_cast<unsigned char>(s[static_cast<std::size_t>(i)]);
    if (b < lo || b > hi) {
      return -i;
    }
    lo = 0x80, hi = 0xBF;
    cp = (cp << 6) | (b & 0x3F);
  }
  return len;
}

std::string decode_utf8(std::string_view body) {
  std::string out;
  out.reserve(body.size());
  while (!body.empty()) {
    char32_t cp = 0;
    const int n = utf8_sequence(body, cp);
    if (n > 0) {
      out.append(body.substr(0, static_cast<std::size_t>(n)));
    } else {
      append_utf8(out, kReplacement);
    }
    body.remove_prefix(static_cast<std::size_t>(n > 0 ? n : -n));
  }
  return out;
}

std::string decode_windows1252(std::string_view body) {
  // 0x80 to 0x9F; the five unassigned bytes map to the C1 controls, as browsers do.
  static constexpr std::array<char16_t, 32> kHigh{
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  std::string out;
  out.reserve(body.size());
  for (char ch : body) {
    const auto b = static_cast<unsigned char>(ch);
    append_utf8(out, b >= 0x80 && b <= 0x9F ? kHigh[b - 0x80] : b);
  }
  return out;
}

std::string decode_utf16(std::string_view body, bool big_endian) {
  std::string out;
  out.reserve(body.size());
  const auto unit = [&](std::size_t i) -> char16_t {
    const auto a = static_cast<unsigned char>(body[i]);
    const auto b = static_cast<unsigned char>(body[i + 1]);
    return static_cast<char16_t>(big_endian ? (a << 8) | b : (b << 8) | a);
  };
  std::size_t i = 0;
  for (; i + 1 < body.size(); i += 2) {
    const char16_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < body.size()) {
      const char16_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        append_utf8(out, 0x10000 + ((char32_t{u} - 0xD800) << 10) + (char32_t{low} - 0xDC00));
        i += 2;
        continue;
      }
    }
    append_utf8(out, u >= 0xD800 && u <= 0xDFFF ? kReplacement : char32_t{u});
  }
  if (i < body.size()) {
    append_utf8(out, kReplacement);
  }
  return out;
}

}  // namespace

std::optional<std::string> charset_of(std::string_view content_type) {
  std::size_t pos = content_type.find(';');
  while (pos != std::string_view::npos) {
    const std::size_t next = content_type.find(';', pos + 1);
    const std::string_view param = content_type.substr(pos + 1, next - pos - 1);
    pos = next;
    const std::size_t eq = param.find('=');
    if (eq == std::string_view::npos ||
        detail::lower_ascii(detail::trim_blanks(param.substr(0, eq))) != "charset") {
      continue;
    }
    std::string_view value = detail::trim_blanks(param.substr(eq + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    return detail::lower_ascii(detail::trim_blanks(value));
  }
  return std::nullopt;
}

std::string decode_body_text(std::string_view body, std::optional<std::string_view> content_type) {
  Charset charset = Charset::Utf8;
  if (content_type) {
    if (auto label = charset_of(*content_type)) {
      charset = charset_for_label(*label);
    }
  }
  if (body.starts_with("\xEF\xBB\xBF")) {
    charset = Charset::Utf8, body.remove_prefix(3);
  } else if (body.starts_with("\xFE\xFF")) {
    charset = Charset::Utf16Be, body.remove_prefix(2);
  } else if (body.starts_with("\xFF\xFE")) {
    charset = Charset::Utf16Le, body.remove_prefix(2);
  }
  switch (charset) {
    case Charset::Windows1252:
      return decode_windows1252(body);
    case Charset::Utf16Le:
      return decode_utf16(body, false);
    case Charset::Utf16Be:
      return decode_utf16(body, true);
    case Charset::Utf8:
      break;
  }
  return decode_utf8(body);
}

}  // namespace platform
