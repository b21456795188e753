// Body texts of error answers, the input being "<Content-Type>\n<body>" (an input without a line
// feed is a body without Content-Type). Whatever the bytes and the charset, the text is UTF-8;
// UTF-8 read as UTF-8 is unchanged; windows-1252 gives one character per byte and keeps ASCII;
// text written as UTF-16 in either byte order reads back to itself; and the charset named in a
// Content-Type is found lower-cased.
#include "fuzz_support.hpp"

#include <platform/body_text.hpp>
#include <platform/text.hpp>

#include <algorithm>
#include <optional>

namespace {

using platform::decode_body_text;

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The characters of well-formed UTF-8: every byte that is not a continuation byte starts one.
std::size_t characters(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Well-formed UTF-8 as UTF-16 code units in the given byte order.
std::string utf16_of(std::string_view utf8, bool big_endian) {
  std::string out;
  const auto put = [&](char32_t unit) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    out += big_endian ? std::string{high, low} : std::string{low, high};
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t cp = lead & kLeadMask[length];
    for (std::size_t k = 1; k < length; ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    i += length;
    if (cp < 0x10000) {
      put(cp);
    } else {
      put(0xD800 + ((cp - 0x10000) >> 10));
      put(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
  }
  return out;
}

bool starts_with_byte_order_mark(std::string_view bytes) {
  return bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFE\xFF") ||
         bytes.starts_with("\xFF\xFE");
}

void check_utf16_round_trip(std::string_view text) {
  for (const bool big_endian : {false, true}) {
    const std::string bytes = utf16_of(text, big_endian);
    const std::string bom = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    // The byte-order mark wins over any charset and is dropped.
    fuzz::require(decode_body_text(bom + bytes, "text/plain; charset=utf-8") == text,
                  "UTF-16 after its byte-order mark reads back", text);
    if (!starts_with_byte_order_mark(bytes)) {
      const char* type =
          big_endian ? "text/plain; charset=UTF-16BE" : "text/plain;charset=utf-16le";
      fuzz::require(decode_body_text(bytes, type) == text, "UTF-16 by its charset reads back",
                    text);
    }
  }
}

void check_charset_label(std::string_view content_type) {
  const auto charset = platform::charset_of(content_type);
  if (charset) {
    fuzz::require(
        std::none_of(charset->begin(), charset->end(), [](char c) { return c >= 'A' && c <= 'Z'; }),
        "a charset is lower-cased", *charset);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = fuzz::text_of(data, size);
  const std::size_t line_end = input.find('\n');
  const std::optional<std::string_view> content_type =
      line_end == std::string_view::npos ? std::nullopt : std::optional(input.substr(0, line_end));
  const std::string_view body =
      line_end == std::string_view::npos ? input : input.substr(line_end + 1);

  const std::string text = decode_body_text(body, content_type);
  fuzz::require(platform::is_valid_utf8(text), "the decoded text is UTF-8", text);
  if (content_type) {
    check_charset_label(*content_type);
  }

  if (!starts_with_byte_order_mark(body)) {
    const std::string latin = decode_body_text(body, "text/html; charset=\"ISO-8859-1\"");
    fuzz::require(characters(latin) == body.size(), "windows-1252 gives a character per byte",
                  latin);
    fuzz::require(!is_ascii(body) || latin == body, "windows-1252 keeps ASCII", latin);
  }
  if (platform::is_valid_utf8(body)) {
    // A UTF-8 byte-order mark is dropped; nothing else changes.
    const std::string_view rest = body.starts_with("\xEF\xBB\xBF") ? body.substr(3) : body;
    fuzz::require(decode_body_text(body, std::nullopt) == rest, "UTF-8 reads as itself", body);
    fuzz::require(decode_body_text(body, "application/json; charset=utf-8") == rest,
                  "UTF-8 by its charset reads as itself", body);
    check_utf16_round_trip(rest);
  }
  return 0;
}
