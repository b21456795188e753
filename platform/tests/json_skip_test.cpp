#include <platform/json_source.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A text source's skip() takes its own loop; skip_by_steps() is the walk over the steps that it
// must agree with: the same end, or the same error at the same place, and the same state for
// what is read after it.

namespace {

using platform::json::ReadError;
using platform::json::TextSource;

enum class Level { Object, Array };

// The levels around the value, outermost first. Each has a member or element before the value
// and one after it, so that the separators, the pending colon, the first-member state and the
// depth left of the enclosing levels all matter.
struct Context {
  std::string name;
  std::vector<Level> levels;
};

void PrintTo(const Context& context, std::ostream* out) {
  *out << context.name;
}

std::string text_around(const Context& context, const std::string& value) {
  std::string text;
  for (const Level level : context.levels) {
    text += level == Level::Object ? "{\"a\": \"1\",\n \"x\" :" : "[0, ";
  }
  text += value;
  for (auto level = context.levels.rbegin(); level != context.levels.rend(); ++level) {
    text += *level == Level::Object ? ", \"after\": [true]}" : " ,\"z\"]";
  }
  return text;
}

// How skipping the value went (where it ended, or the error) and how reading the rest went.
struct Outcome {
  std::string skip;
  std::string rest;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
  return out << "skip: " << outcome.skip << "; rest: " << outcome.rest;
}

// Reads up to the value, skips it the one way or the other, then reads what follows.
Outcome outcome_of(const Context& context, const std::string& value, bool by_steps) {
  const std::string text = text_around(context, value);
  TextSource source(text);
  Outcome outcome;
  try {
    for (const Level level : context.levels) {
      if (level == Level::Object) {
        source.begin_object();
        source.next_key();
        source.skip_by_steps();
        source.next_key();
      } else {
        source.begin_array();
        source.next_element();
        source.skip_by_steps();
        source.next_element();
      }
    }
    by_steps ? source.skip_by_steps() : source.skip();
    outcome.skip = "ends at " + std::to_string(source.text_since({})->size());
  } catch (const ReadError& error) {
    outcome.skip = error.text();
    return outcome;
  }
  try {
    for (auto level = context.levels.rbegin(); level != context.levels.rend(); ++level) {
      if (*level == Level::Object) {
        while (const auto key = source.next_key()) {
          outcome.rest += std::string(*key) + "=" + source.read_value().dump() + " ";
        }
        source.end_object();
      } else {
        while (source.next_element()) {
          outcome.rest += source.read_value().dump() + " ";
        }
        source.end_array();
      }
    }
    source.finish();
    outcome.rest += "ok";
  } catch (const ReadError& error) {
    outcome.rest += error.text();
  }
  return outcome;
}

std::string nested(int levels, const std::string& inner) {
  return std::string(static_cast<std::size_t>(levels), '[') + inner +
         std::string(static_cast<std::size_t>(levels), ']');
}

std::vector<Context> contexts() {
  const auto arrays = [](int count) { return std::vector<Level>(count, Level::Array); };
  std::vector<Level> two_left = arrays(125);
  two_left.push_back(Level::Object);
  std::vector<Level> none_left = arrays(127);
  none_left.push_back(Level::Object);
  return {
      {"Alone", {}},
      {"MemberValue", {Level::Object}},
      {"Element", {Level::Array}},
      {"MemberInElement", {Level::Array, Level::Object}},
      {"TwoLevelsLeft", two_left},
      {"NoLevelLeft", none_left},
  };
}

std::vector<std::string> values() {
  std::vector<std::string> cases = {
      // Well formed.
      "0",
      "-0",
      "12",
      "-9223372036854775808",
      "18446744073709551616",
      "1.5e3",
      "2E-2",
      "true",
      "false",
      "null",
      R"("")",
      R"("plain")",
      R"("quote \" and \\ and \n")",
      R"("\u00e4\ud83d\ude00/\/")",
      "\"\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80 after\"",
      "\"" + std::string(100, 'x') + "\"",
      "[]",
      "{}",
      " \t\n\r[ 1 , [ ] , { } ] ",
      R"({"a":{"b":[1,"x",{"c":null}]},"d":"e"})",
      R"({"k\"ey": 1, "\u00e4": [2], "": {}})",
      R"([{"href": "/api/v3/a", "title": "A"}, {"href": null}])",
      nested(2, "1"),
      nested(3, "1"),
      nested(2, "{}"),
      "{\"a\":" + nested(1, "{\"b\":[]}") + "}",
      nested(128, ""),
      // Flaws in the structure.
      "",
      " ",
      "x",
      "]",
      "}",
      ",",
      ":",
      "[",
      "{",
      "[1",
      "[1,",
      "[1,]",
      "[,1]",
      "[1 2]",
      "[1}",
      R"({"a")",
      R"({"a":)",
      R"({"a" 1})",
      R"({"a":1 "b":2})",
      R"({1:2})",
      R"({"a":1,})",
      "{,}",
      R"({"a":1])",
      R"({"a":1,"b"})",
      "[tru]",
      nested(129, ""),
      nested(129, "\"\xff\""),
      "[1] 2",
      "1 2",
      "{} {}",
      // Errors of strings, numbers and words.
      R"("abc)",
      R"("a\x")",
      "\"\xff\"",
      "\"abc\xc3\"",
      R"("\u12")",
      R"("\u12x4")",
      R"("\ud800")",
      R"("\udc00")",
      "\"a\x01\"",
      "\"a\\n\xff\"",
      "nul",
      "nulx",
      "tru",
      "fals",
      "01",
      "-",
      "-x",
      "1.",
      "1.x",
      "1e+",
      "1e400",
      "[1e400]",
      R"({"a":[1,2,-]})",
      "{\"a\xff\": 1}",
      R"({"a\u12x4": 1})",
      "{\"a\": \"b\x1f\"}",
      R"([1, "x", {"y": "z)",
      R"({"a": [1, 2, {"b": "\q"}]})",
  };
  // Strings, as values and as keys, with a byte that matters around the edges of the blocks and
  // words that their plain bytes are scanned in.
  for (const std::size_t at : {0, 1, 7, 8, 15, 16, 17, 31, 32, 40}) {
    for (const std::string_view byte : {"\xff", "\x01", "\\n", "\xc3\xa4", "\""}) {
      const std::string text = "\"" + std::string(at, 'a') + std::string(byte) + "bbbbbbbbbbbb\"";
      cases.push_back(text);
      cases.push_back("{" + text + ": " + text + "}");
    }
  }
  return cases;
}

class JsonSkipTest : public testing::TestWithParam<Context> {};

TEST_P(JsonSkipTest, AgreesWithTheStepByStepWalk) {
  for (const std::string& value : values()) {
    EXPECT_EQ(outcome_of(GetParam(), value, false), outcome_of(GetParam(), value, true))
        << "value: " << value;
  }
}

INSTANTIATE_TEST_SUITE_P(Contexts, JsonSkipTest, testing::ValuesIn(contexts()),
                         [](const auto& context) { return context.param.name; });

// The walk itself: the fast way is only as good as what it is compared with.
TEST(JsonSkipTest, StepByStepWalkEndsAfterTheValueOrReportsTheFlaw) {
  EXPECT_EQ(outcome_of({"", {Level::Object}}, R"({"a": ["b", 1.5]} )", true),
            (Outcome{"ends at 34", "after=[true] ok"}));
  EXPECT_EQ(outcome_of({"", {Level::Array}}, "[1 2]", true).skip,
            "expected `,` or `]` at line 1 column 8");
  EXPECT_EQ(outcome_of(contexts()[4], nested(3, ""), true).skip,
            "recursion limit exceeded at line 2 column 9");
}

}  // namespace
