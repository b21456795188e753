#include <platform/json_reader.hpp>
#include <platform/json_value_text.hpp>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sstream>
#include <type_traits>

namespace {

namespace json = platform::json;

// A value written from its text must come out byte for byte as its held value is written.
std::string printed(std::string_view text) {
  const auto value = json::from_str<json::ValueText>(text);
  std::stringbuf out;
  EXPECT_TRUE(json::write_sorted(out, value, json::Layout::indented));
  return out.str();
}

std::string compact(std::string_view text) {
  return json::to_text(json::from_str<json::ValueText>(text));
}

TEST(JsonSortedWriterTest, TextIsWrittenAsItsHeldValue) {
  const char* texts[] = {
      R"({"b": 1, "a": {"d": [], "c": {}}, "B": [1, [2, {}], "x"]})",
      R"({"k": 1, "k": {"z": 2}, "j": null, "k": [true, false]})",
      R"({"\u00e9": 1, "e": 2, "\u0065\u0301": 3, "é\t": "\u0007\n\"\\\/ü", "~": "\u007f"})",
      R"([0, -5, 1.5, 1e20, 1.5e-7, 123456789012345678, 12345678901234567890, -1e-400])",
      R"([18446744073709551615, -9223372036854775808, 2.0, 1E2, -0.0])",
      R"(  "plain text with ü"  )",
      "[]",
      "{}",
      "null",
      "true",
      "7",
      R"({"a":{"b":{"c":{"d":[{"e":"f"},{"a":1,"a":2}]}}}})",
      R"({"\"q\"": 1, "\\": 2, "a\u0000b": 3})",
  };
  for (const char* text : texts) {
    const auto held = json::from_str<nlohmann::json>(text);
    EXPECT_EQ(printed(text), held.dump(2)) << text;
    EXPECT_EQ(compact(text), held.dump()) << text;
  }
}

// A held value holds integers beyond 64 bits (and "-0") as doubles; written from the text, every
// integer keeps its digits, but for "-0" in the compact layout. Other numbers are written as the
// double they read as.
TEST(JsonSortedWriterTest, IntegersKeepTheirDigitsOtherNumbersAreWrittenAsDoubles) {
  struct Case {
    const char* number;
    const char* indented;
    const char* compact;
  };
  const Case cases[] = {
      {"123456789012345678901234567890", "123456789012345678901234567890",
       "123456789012345678901234567890"},
      {"-123456789012345678901234567890", "-123456789012345678901234567890",
       "-123456789012345678901234567890"},
      {"18446744073709551615", "18446744073709551615", "18446744073709551615"},
      {"18446744073709551616", "18446744073709551616", "18446744073709551616"},
      {"-9223372036854775808", "-9223372036854775808", "-9223372036854775808"},
      {"-9223372036854775809", "-9223372036854775809", "-9223372036854775809"},
      {"0", "0", "0"},
      {"-0", "-0", "-0.0"},
      {"-17", "-17", "-17"},
      {"123456789012345678901234567890.0", "1.2345678901234568e+29", "1.2345678901234568e+29"},
      {"1.2345678901234567890123456789e29", "1.2345678901234568e+29", "1.2345678901234568e+29"},
      {"1e5", "100000.0", "100000.0"},
      {"-1E2", "-100.0", "-100.0"},
      {"2.50", "2.5", "2.5"},
      {"1.5e-7", "1.5e-07", "1.5e-07"},
      {"-0.0", "-0.0", "-0.0"},
      {"-1e-400", "-0.0", "-0.0"},
  };
  for (const auto& [number, indented, compact_form] : cases) {
    const std::string nested = fmt::format(R"({{"b": [{}], "a": {}}})", number, number);
    EXPECT_EQ(printed(number), indented) << number;
    EXPECT_EQ(printed(nested),
              fmt::format("{{\n  \"a\": {},\n  \"b\": [\n    {}\n  ]\n}}", indented, indented))
        << number;
    EXPECT_EQ(compact(number), compact_form) << number;
    EXPECT_EQ(compact(nested), fmt::format(R"({{"a":{},"b":[{}]}})", compact_form, compact_form))
        << number;
  }
}

TEST(JsonSortedWriterTest, TextKeepsWhatWasCheckedWhenRead) {
  const auto value = json::from_str<json::ValueText>(" {\"a\" : [1 , 2]}\n");
  EXPECT_EQ(value.text(), "{\"a\" : [1 , 2]}");
  EXPECT_THROW(json::from_str<json::ValueText>("{\"a\": [1, 2}"), json::ReadError);
}

// A kept text is refused with the very text a held value is refused with.
TEST(JsonSortedWriterTest, TextIsRefusedAsItsHeldValue) {
  const std::string texts[] = {
      "{",
      "nul",
      "[1,]",
      "1 2",
      "",
      "{\"a\": 1,}",
      "{\"a\" 1}",
      "{1: 2}",
      "[1 2]",
      "01",
      "-",
      "1.",
      "1e",
      "1e400",
      "\"a\\x\"",
      "\"\x01\"",
      "\"\xff\"",
      "\"\\ud800\"",
      std::string(129, '[') + std::string(129, ']'),
  };
  const auto refusal = [](auto tag, const std::string& text) {
    try {
      json::from_str<typename decltype(tag)::type>(text);
    } catch (const json::ReadError& error) {
      return error.text();
    }
    return std::string("read");
  };
  for (const std::string& text : texts) {
    const std::string held = refusal(std::type_identity<nlohmann::json>{}, text);
    EXPECT_NE(held, "read") << text;
    EXPECT_EQ(refusal(std::type_identity<json::ValueText>{}, text), held) << text;
  }
}

// Takes `room` bytes, then refuses.
class ShortBuffer : public std::stringbuf {
 public:
  explicit ShortBuffer(std::streamsize room) : room_(room) {}

 protected:
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    const std::streamsize taken = std::min(count, room_);
    room_ -= taken;
    return std::stringbuf::xsputn(text, taken);
  }

 private:
  std::streamsize room_;
};

TEST(JsonSortedWriterTest, WritingEndsAtTheFirstRefusedWrite) {
  ShortBuffer out(5);
  EXPECT_FALSE(json::write_sorted(out, json::from_str<json::ValueText>(R"({"a": [1, 2, 3]})"),
                                  json::Layout::indented));
  EXPECT_EQ(out.str(), "{\n  \"");
}

}  // namespace
