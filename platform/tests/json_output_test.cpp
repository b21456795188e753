#include <platform/json_output.hpp>
#include <platform/json_reader.hpp>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sstream>

namespace {

// A value printed from its text must come out byte for byte as its held value prints.
std::string printed(std::string_view text) {
  const auto value = platform::json::from_str<platform::json::ValueText>(text);
  std::stringbuf out;
  EXPECT_TRUE(platform::print_json(out, value));
  return out.str();
}

TEST(JsonOutputTest, TextPrintsAsItsHeldValue) {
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
    EXPECT_EQ(printed(text), platform::json::from_str<nlohmann::json>(text).dump(2)) << text;
  }
}

// A held value holds integers beyond 64 bits (and "-0") as doubles; printed from the text, every
// integer keeps its digits. Other numbers print as the double they read as.
TEST(JsonOutputTest, IntegersKeepTheirDigitsOtherNumbersPrintAsDoubles) {
  const std::pair<const char*, const char*> cases[] = {
      {"123456789012345678901234567890", "123456789012345678901234567890"},
      {"-123456789012345678901234567890", "-123456789012345678901234567890"},
      {"18446744073709551615", "18446744073709551615"},
      {"18446744073709551616", "18446744073709551616"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"-9223372036854775809", "-9223372036854775809"},
      {"0", "0"},
      {"-0", "-0"},
      {"-17", "-17"},
      {"123456789012345678901234567890.0", "1.2345678901234568e+29"},
      {"1.2345678901234567890123456789e29", "1.2345678901234568e+29"},
      {"1e5", "100000.0"},
      {"-1E2", "-100.0"},
      {"2.50", "2.5"},
      {"1.5e-7", "1.5e-07"},
      {"-0.0", "-0.0"},
      {"-1e-400", "-0.0"},
  };
  for (const auto& [number, expected] : cases) {
    EXPECT_EQ(printed(number), expected) << number;
    EXPECT_EQ(printed(fmt::format(R"({{"b": [{}], "a": {}}})", number, number)),
              fmt::format("{{\n  \"a\": {},\n  \"b\": [\n    {}\n  ]\n}}", expected, expected))
        << number;
  }
}

TEST(JsonOutputTest, TextKeepsWhatWasCheckedWhenRead) {
  const auto value = platform::json::from_str<platform::json::ValueText>(" {\"a\" : [1 , 2]}\n");
  EXPECT_EQ(value.text(), "{\"a\" : [1 , 2]}");
  EXPECT_THROW(platform::json::from_str<platform::json::ValueText>("{\"a\": [1, 2}"),
               platform::json::ReadError);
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

TEST(JsonOutputTest, PrintingEndsAtTheFirstRefusedWrite) {
  ShortBuffer out(5);
  EXPECT_FALSE(platform::print_json(
      out, platform::json::from_str<platform::json::ValueText>(R"({"a": [1, 2, 3]})")));
  EXPECT_EQ(out.str(), "{\n  \"");
}

}  // namespace
