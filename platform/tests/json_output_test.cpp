#include <platform/json_output.hpp>
#include <platform/json_reader.hpp>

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
      R"([0, -0, -5, 1.5, 1e20, 1.5e-7, 123456789012345678, 12345678901234567890, -1e-400])",
      R"([18446744073709551615, 18446744073709551616, -9223372036854775808, 2.0, 1E2])",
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
