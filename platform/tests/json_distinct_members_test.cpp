#include <platform/json_distinct_members.hpp>
#include <platform/json_reader.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

namespace json = platform::json;

std::string refusal(std::string_view text) {
  try {
    json::from_str<json::DistinctMembersText>(text);
  } catch (const json::ReadError& error) {
    return error.text();
  }
  return "<read>";
}

// A name may come again in another object, at any depth; the value is kept as the text it was
// read from, as a ValueText is.
TEST(JsonDistinctMembersTest, NamesOfOtherObjectsMayRepeat) {
  const char* texts[] = {
      R"({"a": 1, "b": {"a": 2, "b": [{"a": 3}, {"a": 4}]}, "c": {"a": {"a": 5}}})",
      R"([{"k": 1}, {"k": 2}, [[{"k": 3}]]])",
      R"({"A": 1, "a": 2, "a ": 3, "\u00e9": 4, "e\u0301": 5})",
      R"({})",
      R"("text")",
      "null",
      "12345678901234567890123",
  };
  for (const char* text : texts) {
    EXPECT_EQ(json::from_str<json::DistinctMembersText>(text).value().text(),
              json::from_str<json::ValueText>(text).text())
        << text;
  }
}

TEST(JsonDistinctMembersTest, NameGivenTwiceInOneObjectIsRefusedAtItsSecondKey) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"a":1,"a":2})", "duplicate field `a` at line 1 column 10"},
      {R"({"a": 1, "b": {"x": [], "y": null, "x": {}}})",
       "duplicate field `x` at line 1 column 38"},
      {"[1, [{\"k\": 1}, {\"j\": 2,\n \"j\": 3}]]", "duplicate field `j` at line 2 column 4"},
      // Escapes that read as the same name are the same name.
      {R"({"a": 1, "\u0061": 2})", "duplicate field `a` at line 1 column 17"},
      {R"({"\u00e9": 1, "é": 2})", "duplicate field `é` at line 1 column 18"},
      // The first flaw counts, whichever it is.
      {R"({"a": 1, "a": 2, "b": })", "duplicate field `a` at line 1 column 12"},
      {R"({"a": [1,], "a": 2})", "trailing comma at line 1 column 10"},
  };
  for (const auto& [text, error] : cases) {
    EXPECT_EQ(refusal(text), error) << text;
  }
}

}  // namespace
