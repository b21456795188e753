/*
 * Checks reason_phrase, charset_of and decode_body_text against tables of inputs and expected
 * results. The decode table covers bodies with and without a Content-Type, invalid UTF-8, several
 * named charsets, an unknown charset and byte-order marks.
 */
#include <platform/body_text.hpp>
#include <platform/http_status.hpp>

#include <gtest/gtest.h>

namespace {

TEST(ReasonPhraseTest, KnowsStandardCodesOnly) {
  EXPECT_EQ(platform::reason_phrase(200), "OK");
  EXPECT_EQ(platform::reason_phrase(201), "Created");
  EXPECT_EQ(platform::reason_phrase(204), "No Content");
  EXPECT_EQ(platform::reason_phrase(404), "Not Found");
  EXPECT_EQ(platform::reason_phrase(418), "I'm a teapot");
  EXPECT_EQ(platform::reason_phrase(511), "Network Authentication Required");
  // The codes here include negatives, values outside 100 to 599, and unassigned codes inside that
  // range; each must give nullopt rather than a generic phrase.
  for (long unknown : {0L, 99L, 299L, 306L, 420L, 599L, 1000L, -404L}) {
    EXPECT_EQ(platform::reason_phrase(unknown), std::nullopt) << unknown;
  }
}

TEST(CharsetOfTest, ReadsTheParameter) {
  EXPECT_EQ(platform::charset_of("text/plain"), std::nullopt);
  EXPECT_EQ(platform::charset_of("text/plain; charset=UTF-8"), "utf-8");
  // The parameter name matches in any case and the value is lowercased with its quotes removed,
  // even among other parameters. "charsets" on the next line must not match.
  EXPECT_EQ(platform::charset_of("text/html;format=x; Charset=\"ISO-8859-1\" ;a=b"), "iso-8859-1");
  EXPECT_EQ(platform::charset_of("text/plain; charsets=latin1"), std::nullopt);
}

struct DecodeCase {
  std::string body;
  // nullopt stands for a response without a Content-Type header.
  std::optional<std::string> content_type;
  std::string expected;
};

TEST(DecodeBodyTextTest, DecodesByCharset) {
  // The expected strings are UTF-8. Where the charset label is unknown, undecodable bytes still
  // come out as U+FFFD rather than failing.
  const std::vector<DecodeCase> cases{
      {"not found", std::nullopt, "not found"},
      {"gr\xC3\xBC\xC3\x9F", "text/plain; charset=utf-8", "grüß"},
      // Invalid UTF-8: each maximal bad subsequence becomes one U+FFFD.
      {"a\xFF"
       "b",
       "text/plain", "a\uFFFDb"},
      {"a\xE2\x82"
       "b",
       std::nullopt, "a\uFFFDb"},
      {"\xED\xA0\x80", std::nullopt, "\uFFFD\uFFFD\uFFFD"},
      {"\xF0\x9F\x98", std::nullopt, "\uFFFD"},
      {"\xC0\xAF", std::nullopt, "\uFFFD\uFFFD"},
      {"\xF0\x9F\x98\x80", std::nullopt, "😀"},
      // The Latin-1 family is read as windows-1252, as browsers do.
      {"gr\xFC\xDF \x80", "text/html; charset=ISO-8859-1", "grüß €"},
      {"\xE9\x81", "text/plain; charset=latin1", "é\u0081"},
      {"\x93q\x94", "text/plain; charset=windows-1252", "\u201Cq\u201D"},
      {std::string("h\0i\0", 4), "text/plain; charset=utf-16le", "hi"},
      {std::string("\0h\xD8\x3D\xDE\x00", 6), "text/plain; charset=UTF-16BE", "h😀"},
      {std::string("\0h\xD8\x3D", 4), "text/plain; charset=utf-16be", "h\uFFFD"},
      {"x\xFC", "text/plain; charset=klingon", "x\uFFFD"},
      // A byte-order mark decides and is dropped.
      {"\xEF\xBB\xBF\xC3\xA4", "text/plain; charset=latin1", "ä"},
      {std::string("\xFF\xFE"
                   "a\0",
                   4),
       std::nullopt, "a"},
  };
  for (const auto& c : cases) {
    // The message names the content type, or "(none)", since the body itself may not print
    // readably.
    EXPECT_EQ(platform::decode_body_text(c.body, c.content_type), c.expected)
        << c.content_type.value_or("(none)");
  }
}

}  // namespace
