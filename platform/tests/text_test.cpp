#include <platform/text.hpp>

#include <platform/error.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(QuotedTest, EscapesWhatAReaderCannotSee) {
  struct Case {
    std::string text;
    std::string quoted;
  };
  const Case cases[] = {
      {"", R"("")"},
      {"plain text, 1.234,56 EUR", R"("plain text, 1.234,56 EUR")"},
      {R"(say "hi" \ bye)", R"("say \"hi\" \\ bye")"},
      {"it's", R"("it's")"},
      {std::string("\n\r\t\0", 4), R"("\n\r\t\0")"},
      {"\x01\x1b\x7f", R"("\u{1}\u{1b}\u{7f}")"},
      {"\xc2\x85", R"("\u{85}")"},
      // Letters of every script stay as they are, also when they are not ASCII.
      {"Grün Straße ŁÓDŹ Ωμέγα 東京 😀", R"("Grün Straße ŁÓDŹ Ωμέγα 東京 😀")"},
      // Spaces other than the blank, format characters and separators.
      {"a\u00a0b\u2003c", R"("a\u{a0}b\u{2003}c")"},
      {"\u00ad\u200b\u200d\u2066\ufeff", R"("\u{ad}\u{200b}\u{200d}\u{2066}\u{feff}")"},
      {"\u2028\u2029", R"("\u{2028}\u{2029}")"},
      // Marks that combine with the character before them, in any script.
      {"e\u0301", R"("e\u{301}")"},
      {"\u0e01\u0e31", R"("ก\u{e31}")"},
      {"\u0995\u09be", R"("ক\u{9be}")"},
      {"\u20dd\ufe0f", R"("\u{20dd}\u{fe0f}")"},
      // Private use, unassigned code points and noncharacters.
      {"\ue000\U000F0000", R"("\u{e000}\u{f0000}")"},
      {"\u0378\U0001FFFF\U0010FFFF", R"("\u{378}\u{1ffff}\u{10ffff}")"},
      {"\ufffe", R"("\u{fffe}")"},
      // Bytes that are not UTF-8.
      {"a\xff\xc3", R"("a\xff\xc3")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::quoted(c.text), c.quoted) << c.quoted;
  }
}

TEST(QuotedTest, ShowsEveryByteOfABrokenSequence) {
  // A cut or malformed sequence is shown byte by byte, and what follows it is read again.
  EXPECT_EQ(platform::quoted("\xe2\x82z"), R"("\xe2\x82z")");
  EXPECT_EQ(platform::quoted("\xed\xa0\x80\xc3\xa4"), R"("\xed\xa0\x80ä")");
  EXPECT_EQ(platform::quoted("\xf0\x9f\x98\xc2\x85"), R"("\xf0\x9f\x98\u{85}")");
}

TEST(TrimWhiteSpaceTest, CutsUnicodeWhiteSpaceAtBothEndsOnly) {
  struct Case {
    std::string text;
    std::string trimmed;
  };
  const Case cases[] = {
      {"", ""},
      {" \t\n\v\f\r", ""},
      {"\u00a0\u1680\u2000\u200a\u2028\u2029\u202f\u205f\u3000\u0085", ""},
      {" \tGrün\u00a0Hof\u3000\n", "Grün\u00a0Hof"},
      // Neither a zero-width space nor a byte-order mark has the White_Space property.
      {"\u200bA\ufeff", "\u200bA\ufeff"},
      // Parts that are not UTF-8 are characters that are no white space: an overlong blank, a
      // cut no-break space, a lone continuation byte.
      {"\xc0\xa0", "\xc0\xa0"},
      {" \xc2", "\xc2"},
      {"\x80 \xe2\x80", "\x80 \xe2\x80"},
      {"\xe2\x80\xa8\xe2\x80", "\xe2\x80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::trim_white_space(c.text), c.trimmed) << platform::quoted(c.text);
    EXPECT_EQ(platform::is_blank(c.text), c.trimmed.empty()) << platform::quoted(c.text);
  }
}

TEST(Utf8Test, WellFormedExactlyUpToTheLimits) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {std::string("a\0\x7f", 3), true},
      {"\xc2\x80\xdf\xbf", true},                  // U+0080, U+07FF
      {"\xe0\xa0\x80\xef\xbf\xbf", true},          // U+0800, U+FFFF
      {"\xed\x9f\xbf\xee\x80\x80", true},          // U+D7FF, U+E000 around the surrogates
      {"\xf0\x90\x80\x80\xf4\x8f\xbf\xbf", true},  // U+10000, U+10FFFF
      {"\xc0\x80", false},                         // overlong forms
      {"\xc1\xbf", false},
      {"\xe0\x9f\xbf", false},
      {"\xf0\x8f\xbf\xbf", false},
      {"\xed\xa0\x80", false},  // surrogates
      {"\xed\xbf\xbf", false},
      {"\xf4\x90\x80\x80", false},  // above U+10FFFF
      {"\xf5\x80\x80\x80", false},
      {"\xff", false},
      {"\x80", false},      // a continuation byte alone
      {"\xe2\x82", false},  // cut short
      {"\xf0\x9f\x98", false},
      {"\xe2\x82z", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::is_valid_utf8(c.bytes), c.valid) << platform::quoted(c.bytes);
  }
}

TEST(XmlTextTest, AllowsWhatXml10AllowsAtEachEdge) {
  struct Case {
    std::string text;
    bool allowed;
  };
  const Case cases[] = {
      {"", true},
      {"Bauhof & Söhne <\"Grün\"> 'x'", true},  // escaped by the templates, allowed here
      {std::string("a\0b", 3), false},
      {"a\x01"
       "b",
       false},
      {"a\x08"
       "b",
       false},
      {"a\tb\nc\rd", true},
      {"a\x0b"
       "b",
       false},
      {"a\x0c"
       "b",
       false},
      {"a\x0e"
       "b",
       false},
      {"a\x1f"
       "b",
       false},
      {" ~\x7f\u0085\u00a0", true},  // XML 1.0 allows C1 controls and DEL
      {"\ud7ff", true},
      {"\ue000", true},
      {"a\ufffdb", true},
      {"a\ufffeb", false},
      {"a\uffffb", false},
      {"\U00010000\U0010FFFF", true},
      {"a\xed\xa0\x80"
       "b",
       false},  // a surrogate, not UTF-8
      {"a\xff"
       "b",
       false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::is_xml_text(c.text), c.allowed) << platform::quoted(c.text);
    if (c.allowed) {
      EXPECT_NO_THROW(platform::require_xml_text(c.text, "x"));
    } else {
      // The message shows the offending character escaped, so the text can be found and mended.
      try {
        platform::require_xml_text(c.text, "member legal_name of the seller file s.json");
        ADD_FAILURE() << platform::quoted(c.text);
      } catch (const platform::Error& error) {
        EXPECT_EQ(error.message(),
                  "member legal_name of the seller file s.json holds a character that XML 1.0 "
                  "does not allow: " +
                      platform::quoted(c.text));
        EXPECT_NE(platform::quoted(c.text).find('\\'), std::string::npos) << error.message();
      }
    }
  }
}

TEST(XmlTextTest, ShowsTheOffendingCharacterEscaped) {
  try {
    platform::require_xml_text("Bau\uffffhof", "here");
    ADD_FAILURE();
  } catch (const platform::Error& error) {
    EXPECT_EQ(error.message(),
              R"(here holds a character that XML 1.0 does not allow: "Bau\u{ffff}hof")");
  }
}

TEST(QuotedTest, OptionalTextShowsSomeOrNone) {
  EXPECT_EQ(platform::quoted_optional(std::string("a\"b")), R"(Some("a\"b"))");
  EXPECT_EQ(platform::quoted_optional(std::nullopt), "None");
}

}  // namespace
