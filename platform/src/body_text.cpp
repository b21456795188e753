/*
 * Decodes an HTTP body into UTF-8 text. decode_body_text takes the charset parameter from the
 * content type (charset_of), maps its label to one of four encodings (charset_for_label), lets a
 * leading byte order mark override that choice, and passes the remaining bytes to the matching
 * decoder. The decoders do not reject anything: malformed input becomes U+FFFD, so decoding has no
 * failure path.
 */
#include <platform/body_text.hpp>

#include "ascii.hpp"
#include "utf8.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace platform {
namespace {

using detail::append_utf8;

enum class Charset { Utf8, Windows1252, Utf16Le, Utf16Be };

constexpr char32_t kReplacement = 0xFFFD;

// The labels browsers accept for the encodings decoded here; anything else is read as UTF-8.
Charset charset_for_label(std::string_view label) {
  static constexpr std::array<std::string_view, 17> kWindows1252{
      "ansi_x3.4-1968", "ascii",           "cp1252",    "cp819",        "csisolatin1", "ibm819",
      "iso-8859-1",     "iso-ir-100",      "iso8859-1", "iso88591",     "iso_8859-1",  "l1",
      "latin1",         "iso_8859-1:1987", "us-ascii",  "windows-1252", "x-cp1252"};
  // A bare "utf-16" label is read as little-endian because it sits in this list; a byte order mark
  // in the body can still switch the decoding to big-endian.
  static constexpr std::array<std::string_view, 7> kUtf16Le{
      "utf-16", "utf-16le", "csunicode", "iso-10646-ucs-2", "ucs-2", "unicode", "unicodefeff"};
  static constexpr std::array<std::string_view, 2> kUtf16Be{"utf-16be", "unicodefffe"};
  // Matching is exact, so the label must arrive lowercased and trimmed, which charset_of does.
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

// Valid sequences are copied byte for byte, and an invalid one becomes a single U+FFFD. The loop
// then skips sequence.length bytes, so it relies on read_utf8 giving a nonzero length even for
// invalid input.
std::string decode_utf8(std::string_view body) {
  std::string out;
  out.reserve(body.size());
  while (!body.empty()) {
    const detail::Utf8Sequence sequence = detail::read_utf8(body);
    if (sequence.valid) {
      out.append(body.substr(0, sequence.length));
    } else {
      append_utf8(out, kReplacement);
    }
    body.remove_prefix(sequence.length);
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
    // Bytes below 0x80 and from 0xA0 up map to the code point of the same value, so 0xE9 is
    // appended as U+00E9 (two UTF-8 bytes). Only 0x80 to 0x9F go through the table.
    append_utf8(out, b >= 0x80 && b <= 0x9F ? kHigh[b - 0x80] : b);
  }
  return out;
}

std::string decode_utf16(std::string_view body, bool big_endian) {
  std::string out;
  out.reserve(body.size());
  // Reads the 16-bit unit at byte offset i in the chosen byte order; the bytes 0x41 0x00 give
  // 0x0041 when little-endian. The loop bounds keep i + 1 inside the body.
  const auto unit = [&](std::size_t i) -> char16_t {
    const auto a = static_cast<unsigned char>(body[i]);
    const auto b = static_cast<unsigned char>(body[i + 1]);
    return static_cast<char16_t>(big_endian ? (a << 8) | b : (b << 8) | a);
  };
  std::size_t i = 0;
  for (; i + 1 < body.size(); i += 2) {
    const char16_t u = unit(i);
    // A high surrogate is combined only when a whole second unit remains (i + 3 < size) and that
    // unit is a low surrogate. For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < body.size()) {
      const char16_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        append_utf8(out, 0x10000 + ((char32_t{u} - 0xD800) << 10) + (char32_t{low} - 0xDC00));
        i += 2;
        continue;
      }
    }
    // A lone surrogate becomes U+FFFD, including a high one whose partner is missing or invalid;
    // the unit after it is then decoded on its own.
    append_utf8(out, u >= 0xD800 && u <= 0xDFFF ? kReplacement : char32_t{u});
  }
  // An odd byte count leaves one trailing byte, which becomes one U+FFFD.
  if (i < body.size()) {
    append_utf8(out, kReplacement);
  }
  return out;
}

}  // namespace

// Walks the ';'-separated parameters after the media type and returns the first one named charset
// in any case, with its value trimmed, unquoted and lowercased. For example, 'text/html;
// Charset="UTF-8"' gives "utf-8". Parameters without '=' are skipped. For the last parameter next
// is npos, and substr clamps the oversized length to the end.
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
    // Quotes are removed only when both ends carry one; the blanks inside them are trimmed
    // afterwards.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    return detail::lower_ascii(detail::trim_blanks(value));
  }
  return std::nullopt;
}

// Without a content type or a charset parameter, the body is read as UTF-8 unless a byte order
// mark says otherwise.
std::string decode_body_text(std::string_view body, std::optional<std::string_view> content_type) {
  Charset charset = Charset::Utf8;
  if (content_type) {
    if (auto label = charset_of(*content_type)) {
      charset = charset_for_label(*label);
    }
  }
  // A byte order mark wins over the declared charset and is removed, so it never appears in the
  // decoded text.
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
