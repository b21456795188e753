/*
 * Checks the JSON reader against malformed and well-formed text. Error texts give a message, a
 * line, and a column that counts the characters read so far on that line. The parameterised cases
 * run each text through from_str into a dynamic JSON value and compare the caught ReadError text,
 * using "no error" when nothing throws. A second group reads a single string through a TextSource
 * and then calls finish, placing special bytes at every offset of plain runs. The remaining tests
 * cover escape decoding, which numeric kind each number keeps, and how objects order and repeat
 * their members.
 */
#include <platform/json_reader.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using platform::json::from_str;
using platform::json::ReadError;

// Only ReadError is caught, so any other exception escapes the helper and fails the test instead
// of turning into an expected text.
std::string error_of(std::string_view text) {
  try {
    from_str<nlohmann::json>(text);
  } catch (const ReadError& error) {
    return error.text();
  }
  return "no error";
}

struct SyntaxCase {
  std::string text;
  std::string error;
};

class JsonSyntaxTest : public testing::TestWithParam<SyntaxCase> {};

// The input is streamed after a mismatch, so the failing case can be told apart among the many
// instances.
TEST_P(JsonSyntaxTest, ReportsMessageAndPosition) {
  EXPECT_EQ(error_of(GetParam().text), GetParam().error) << GetParam().text;
}

// The column is that of the last character read. For "[1 2]", the reader has read '[', '1', ' ',
// '2' when it finds no separator, giving column 4. For "" nothing is read, giving column 0. The
// nesting cases show a limit of 128 open levels: 128 brackets with their closers parse, the 129th
// bracket fails at column 129, and 100000 brackets stop at the same place. For "{\"a\":" followed
// by braces, the seventh character is a '{' where a key belongs, so the key error comes before any
// depth error.
INSTANTIATE_TEST_SUITE_P(
    Messages, JsonSyntaxTest,
    testing::Values(
        SyntaxCase{"", "EOF while parsing a value at line 1 column 0"},
        SyntaxCase{"  \n ", "EOF while parsing a value at line 2 column 1"},
        SyntaxCase{"x", "expected value at line 1 column 1"},
        SyntaxCase{"{\n  \"a\": x\n}", "expected value at line 2 column 8"},
        SyntaxCase{"[1,]", "trailing comma at line 1 column 4"},
        SyntaxCase{"[,1]", "expected value at line 1 column 2"},
        SyntaxCase{"[1 2]", "expected `,` or `]` at line 1 column 4"},
        SyntaxCase{"[", "EOF while parsing a list at line 1 column 1"},
        SyntaxCase{"[1,", "EOF while parsing a value at line 1 column 3"},
        SyntaxCase{"{", "EOF while parsing an object at line 1 column 1"},
        SyntaxCase{"{\"a\"", "EOF while parsing an object at line 1 column 4"},
        SyntaxCase{"{\"a\" 1}", "expected `:` at line 1 column 6"},
        SyntaxCase{"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
        SyntaxCase{"{1:2}", "key must be a string at line 1 column 2"},
        SyntaxCase{"{\"a\":1,}", "trailing comma at line 1 column 8"},
        SyntaxCase{"{} x", "trailing characters at line 1 column 4"},
        SyntaxCase{"\"abc", "EOF while parsing a string at line 1 column 4"},
        SyntaxCase{"\"a\\x\"", "invalid escape at line 1 column 4"},
        SyntaxCase{"\"a\nb\"",
                   "control character (\\u0000-\\u001F) found while parsing a string at line 2 "
                   "column 0"},
        SyntaxCase{"\"\xff\"", "invalid unicode code point at line 1 column 3"},
        SyntaxCase{"\"\\u12\"", "EOF while parsing a string at line 1 column 6"},
        SyntaxCase{"\"\\u12x4\"", "invalid escape at line 1 column 6"},
        SyntaxCase{"\"\\ud800\"", "unexpected end of hex escape at line 1 column 8"},
        SyntaxCase{"\"\\udc00\"", "lone leading surrogate in hex escape at line 1 column 7"},
        SyntaxCase{"\"\\ud800\\u0041\"",
                   "lone leading surrogate in hex escape at line 1 column 13"},
        SyntaxCase{"nul", "EOF while parsing a value at line 1 column 3"},
        SyntaxCase{"nulx", "expected ident at line 1 column 4"},
        SyntaxCase{"01", "invalid number at line 1 column 2"},
        SyntaxCase{"-", "EOF while parsing a value at line 1 column 1"},
        SyntaxCase{"-x", "invalid number at line 1 column 2"},
        SyntaxCase{"1.", "EOF while parsing a value at line 1 column 2"},
        SyntaxCase{"1.x", "invalid number at line 1 column 3"},
        SyntaxCase{"1e+", "EOF while parsing a value at line 1 column 3"},
        SyntaxCase{"1e400", "number out of range at line 1 column 5"},
        SyntaxCase{"-12345678901234567890e300", "number out of range at line 1 column 25"},
        SyntaxCase{std::string(128, '[') + std::string(128, ']'), "no error"},
        SyntaxCase{std::string(129, '['), "recursion limit exceeded at line 1 column 129"},
        SyntaxCase{std::string(100000, '['), "recursion limit exceeded at line 1 column 129"},
        SyntaxCase{"{\"a\":" + std::string(100000, '{'), "key must be a string at line 1 column 7"},
        SyntaxCase{"[" + std::string(100000, '{'), "key must be a string at line 1 column 3"}));

// Each repeat "{\"a\":" is five characters and opens one level. The 129th '{' is the first
// character of the 129th repeat, at column 128 * 5 + 1 = 641.
TEST(JsonSyntaxTest, DeepObjectsHitTheLimit) {
  std::string text;
  for (int i = 0; i < 100000; ++i) {
    text += "{\"a\":";
  }
  EXPECT_EQ(error_of(text), "recursion limit exceeded at line 1 column 641");
}

// The plain bytes of a string are scanned in blocks and words, then byte by byte: every length
// and every place of the byte that matters, with the string at the end of the text (the short
// tail) and before more text (the wide loads).
struct PlainRunCase {
  // Printed with a failed expectation to tell the kinds apart.
  std::string name;
  // The string's body: `body` (plain bytes) with something put at `at`; and what reading it
  // gives: "value " and the decoded string, or the error.
  std::function<std::string(std::string body, std::size_t at)> body;
  // Receives the same unmodified body and offset as the body function, so it can rebuild the
  // expected decoding or error column on its own.
  std::function<std::string(std::string body, std::size_t at)> result;
};

std::string error_at_column(std::size_t column, std::string_view message) {
  return std::string(message) + " at line 1 column " + std::to_string(column);
}

// In the built text the opening quote is column 1 and body offset `at` is column at + 2. Invalid
// bytes are expected to be reported at the closing quote, column body.size() + 2, wherever they
// sit in the run. With the two-character escape after them, that becomes body.size() + 4. Control
// bytes are reported where they stand. A 0x7f byte lies outside 0x00-0x1F and is kept as it is.
std::vector<PlainRunCase> plain_run_cases() {
  constexpr std::string_view kInvalid = "invalid unicode code point";
  constexpr std::string_view kControl =
      "control character (\\u0000-\\u001F) found while parsing a string";
  // The "value " prefix matches what read_string_of returns on success.
  const auto value = [](std::string decoded) { return "value " + decoded; };
  return {
      {"Plain", [](std::string body, std::size_t) { return body; },
       [=](std::string body, std::size_t) { return value(body); }},
      {"QuoteEnds", [](std::string body, std::size_t at) { return body.replace(at, 1, "\""); },
       [](std::string /*body*/, std::size_t at) {
         // The inserted quote ends the string at column at + 2, so the next character, at at + 3,
         // is the first one finish rejects. When `at` is the last offset, that character is the
         // original closing quote.
         return error_at_column(at + 3, "trailing characters");
       }},
      {"Escape", [](std::string body, std::size_t at) { return body.replace(at, 1, "\\t"); },
       [=](std::string body, std::size_t at) { return value(body.replace(at, 1, "\t")); }},
      {"Control", [](std::string body, std::size_t at) { return body.replace(at, 1, "\x1f"); },
       [=](std::string /*body*/, std::size_t at) { return error_at_column(at + 2, kControl); }},
      {"Delete", [](std::string body, std::size_t at) { return body.replace(at, 1, "\x7f"); },
       [=](std::string body, std::size_t at) { return value(body.replace(at, 1, "\x7f")); }},
      {"TwoByteCharacter",
       [](std::string body, std::size_t at) { return body.replace(at, 1, "\xc3\xa4"); },
       [=](std::string body, std::size_t at) { return value(body.replace(at, 1, "\xc3\xa4")); }},
      {"InvalidByte", [](std::string body, std::size_t at) { return body.replace(at, 1, "\xff"); },
       [=](std::string body, std::size_t) { return error_at_column(body.size() + 2, kInvalid); }},
      {"LoneContinuationByte",
       [](std::string body, std::size_t at) { return body.replace(at, 1, "\x80"); },
       [=](std::string body, std::size_t) { return error_at_column(body.size() + 2, kInvalid); }},
      {"InvalidByteBeforeAnEscape",
       [](std::string body, std::size_t at) { return body.replace(at, 1, "\xff") + "\\n"; },
       [=](std::string body, std::size_t) { return error_at_column(body.size() + 4, kInvalid); }},
      {"CharacterBeforeAnEscape",
       [](std::string body, std::size_t at) { return body.replace(at, 1, "\xc3\xa4") + "\\n"; },
       [=](std::string body, std::size_t at) {
         // The "\\n" escape written after the run decodes to a single newline byte appended to the
         // expected value.
         return value(body.replace(at, 1, "\xc3\xa4") + "\n");
       }},
  };
}

// Reads only one JSON string, then finish rejects anything other than whitespace after it. Both
// outcomes are returned as one string so a single comparison covers value and error cases.
std::string read_string_of(const std::string& text) {
  try {
    platform::json::TextSource source(text);
    const std::string decoded = source.read_string();
    source.finish();
    return "value " + decoded;
  } catch (const ReadError& error) {
    return error.text();
  }
}

// Each kind is tried for body lengths 1 to 40 at every offset: 820 length-offset pairs. Each pair
// is read twice, once with the string ending the text and once followed by 20 spaces that finish
// must accept. That is 1640 reads per kind.
TEST(JsonSyntaxTest, PlainRunsStopWhereTheyShouldAtEveryLengthAndOffset) {
  for (const PlainRunCase& kind : plain_run_cases()) {
    for (std::size_t length = 1; length <= 40; ++length) {
      for (std::size_t at = 0; at < length; ++at) {
        const std::string body(length, 'a');
        for (const std::string& after : {std::string(), std::string(20, ' ')}) {
          EXPECT_EQ(read_string_of("\"" + kind.body(body, at) + "\"" + after),
                    kind.result(body, at))
              << kind.name << " length " << length << " at " << at << " then " << after.size()
              << " spaces";
        }
      }
    }
  }
  // The empty string has no offset to modify, so it is checked on its own.
  EXPECT_EQ(read_string_of("\"\""), "value ");
}

TEST(JsonSyntaxTest, ReadsEscapesAndUnicode) {
  const auto value = from_str<std::string>(R"("a\"\\\/\b\f\n\r\t\u00e4\ud83d\ude00ü")");
  EXPECT_EQ(value, "a\"\\/\b\f\n\r\t\xc3\xa4\xf0\x9f\x98\x80\xc3\xbc");
}

TEST(JsonSyntaxTest, KeepsNumberKinds) {
  // The first two numbers are the limits of uint64 and int64 and keep integer kinds. One past the
  // uint64 limit falls back to double. -0 becomes a double so its sign survives. 1e-400 underflows
  // to 0.0 instead of failing the way 1e400 does.
  const auto value = from_str<nlohmann::json>(
      "[18446744073709551615, -9223372036854775808, 18446744073709551616, -0, 1e-400, 0.1]");
  EXPECT_TRUE(value[0].is_number_unsigned());
  EXPECT_EQ(value[0].get<std::uint64_t>(), 18446744073709551615ULL);
  EXPECT_TRUE(value[1].is_number_integer());
  EXPECT_EQ(value[1].get<std::int64_t>(), INT64_MIN);
  EXPECT_TRUE(value[2].is_number_float());
  EXPECT_TRUE(value[3].is_number_float());
  EXPECT_TRUE(std::signbit(value[3].get<double>()));
  EXPECT_EQ(value[4].get<double>(), 0.0);
  EXPECT_EQ(value[5].get<double>(), 0.1);
}

TEST(JsonSyntaxTest, HeldObjectsSortMembersAndKeepTheLaterRepeat) {
  // Keys come out sorted at every level, and the second "b" replaces the first rather than making
  // the text fail.
  const auto value = from_str<nlohmann::json>(R"( {"b": 1, "a": {"d": [], "c": null}, "b": 2} )");
  EXPECT_EQ(value.dump(), R"({"a":{"c":null,"d":[]},"b":2})");
}

}  // namespace
