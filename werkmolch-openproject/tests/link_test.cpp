/*
 * Tests reading and writing OpenProjectLink and OpenProjectLinkOrLinks as JSON. A link reads
 * either as an object with optional members or as a seven-element array in the same order as its
 * written members. OpenProjectLinkOrLinks tries a single link, then a list of links, then keeps
 * any other value as is. For that last form, its accessors throw an error quoting a diagnostic
 * notation of the value. read_text returns a reading error's message, which the refusal cases
 * compare verbatim.
 */
#include <werkmolch_openproject/json_notation.hpp>
#include <werkmolch_openproject/json_text.hpp>
#include <werkmolch_openproject/link.hpp>

#include <platform/error.hpp>
#include <platform/json_reader.hpp>

#include <gtest/gtest.h>

#include "read_failure.hpp"

#include <string>

namespace werkmolch_openproject {
namespace {

namespace json = platform::json;
using LinkOrLinks = OpenProjectLinkOrLinks;

using testing_support::read_text;

TEST(OpenProjectLinkTest, ReadsObjectAndArrayForms) {
  const auto full = json::from_str<OpenProjectLink>(
      R"({"identifier":"csv","href":"/a","type":"text/csv","title":"CSV","templated":true,)"
      R"("method":"post","payload":"p","other":{"x":[1]}})");
  EXPECT_EQ(full.href, "/a");
  EXPECT_EQ(full.type, "text/csv");
  EXPECT_EQ(full.title, "CSV");
  EXPECT_EQ(full.templated, true);
  EXPECT_EQ(full.method, "post");
  EXPECT_EQ(full.payload, "p");
  EXPECT_EQ(full.identifier, "csv");

  // A missing member and an explicit null both leave the member empty, so both inputs equal the
  // default link.
  EXPECT_EQ(json::from_str<OpenProjectLink>("{}"), OpenProjectLink{});
  EXPECT_EQ(json::from_str<OpenProjectLink>(R"({"href":null,"title":null})"), OpenProjectLink{});
  // Array positions follow the written member order, so the fourth element sets templated.
  EXPECT_EQ(json::from_str<OpenProjectLink>(R"(["/a",null,null,false,null,null,null])"), [] {
    auto link = OpenProjectLink::from_href("/a");
    link.templated = false;
    return link;
  }());
}

TEST(OpenProjectLinkTest, RefusesIllTypedMembersAndOtherValues) {
  struct Case {
    std::string input;
    std::string message;
  };
  // Refusals name the bad type or field and the position; a repeated href is refused rather than
  // taking the last value.
  const Case cases[] = {
      {R"({"payload":{"user":1}})", "invalid type: map, expected a string at line 1 column 11"},
      {R"({"templated":"true"})",
       "invalid type: string \"true\", expected a boolean at line 1 column 19"},
      {R"({"href":"/a","href":"/b"})", "duplicate field `href` at line 1 column 19"},
      {"null", "invalid type: null, expected struct OpenProjectLink at line 1 column 4"},
      {"\"/a\"", "invalid type: string \"/a\", expected struct OpenProjectLink at line 1 column 4"},
      {R"(["/a"])",
       "invalid length 1, expected struct OpenProjectLink with 7 elements at line 1 column 6"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_text<OpenProjectLink>(c.input), c.message) << c.input;
  }
  // An eight-element array is refused; only the failure, not its text, is pinned.
  EXPECT_NE(read_text<OpenProjectLink>("[null,null,null,null,null,null,null,null]"), "no error");
}

TEST(OpenProjectLinkTest, HrefOrPlaceholder) {
  EXPECT_EQ(href_or_placeholder(OpenProjectLink{}), "/no-href-im-a-placeholder");
  EXPECT_EQ(href_or_placeholder(OpenProjectLink::from_href("/api/v3/types/1")), "/api/v3/types/1");
}

TEST(OpenProjectLinkTest, WritesHrefAlwaysAndOtherMembersWhenPresent) {
  // href is written even when empty, as null; other members appear only when set.
  EXPECT_EQ(to_json_text(OpenProjectLink{}), R"({"href":null})");
  EXPECT_EQ(to_json_text(OpenProjectLink::from_href("/api/v3/types/1")),
            R"({"href":"/api/v3/types/1"})");
  const auto link = json::from_str<OpenProjectLink>(
      R"({"identifier":"i","payload":"p","method":"m","templated":false,"title":"T \"q\"",)"
      R"("type":"t"})");
  // Members are written in a fixed order, not in the order they were read.
  EXPECT_EQ(to_json_text(link),
            R"({"href":null,"type":"t","title":"T \"q\"","templated":false,"method":"m",)"
            R"("payload":"p","identifier":"i"})");
}

TEST(OpenProjectLinkOrLinksTest, ReadsTheFirstFormThatFits) {
  struct Case {
    std::string input;
    std::size_t form;  // 0 link, 1 links, 2 plain value
  };
  // A link that fails to read, such as an ill-typed templated or an object payload, falls through
  // to the plain form. So does an array with a non-link element. An empty array and [{}] still
  // read as lists.
  const Case cases[] = {
      {R"({"href":"/a"})", 0},
      {"{}", 0},
      {"[null,null,null,null,null,null,null]", 0},
      {R"([{"href":"/a"},{"href":"/b"}])", 1},
      {"[]", 1},
      {"[{}]", 1},
      {"null", 2},
      {"\"abc\"", 2},
      {"12", 2},
      {"true", 2},
      {R"({"templated":"true"})", 2},
      {R"({"href":"/a","payload":{"user":{"href":"/u"}}})", 2},
      {R"([{"href":"/a"},1])", 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(json::from_str<LinkOrLinks>(c.input).form.index(), c.form) << c.input;
  }
  // Malformed text fails reading outright instead of becoming a plain value.
  EXPECT_NE(read_text<LinkOrLinks>("{"), "no error");
}

TEST(OpenProjectLinkOrLinksTest, SingleLinkAndToLinks) {
  const auto one = json::from_str<LinkOrLinks>(R"({"href":"/a"})");
  ASSERT_NE(one.single_link(), nullptr);
  EXPECT_EQ(one.single_link(), &std::get<OpenProjectLink>(one.form));
  EXPECT_EQ(one.to_links(), std::vector{OpenProjectLink::from_href("/a")});

  const auto three = json::from_str<LinkOrLinks>(R"([{"href":"/a"},{"href":"/b"},{"href":"/c"}])");
  ASSERT_NE(three.single_link(), nullptr);
  // For a list, single_link returns its first element; for an empty list it returns null.
  EXPECT_EQ(three.single_link()->href, "/a");
  EXPECT_EQ(three.to_links().size(), 3u);
  // A copy keeps the list form and its order.
  EXPECT_EQ(LinkOrLinks(three).to_links().at(2).href, "/c");

  const auto empty = json::from_str<LinkOrLinks>("[]");
  EXPECT_EQ(empty.single_link(), nullptr);
  EXPECT_TRUE(empty.to_links().empty());
}

TEST(OpenProjectLinkOrLinksTest, PlainValuesFailWithTheirDiagnosticNotation) {
  struct Case {
    std::string input;
    std::string message;
  };
  // Object members appear in sorted key order in the notation, whatever their input order.
  const Case cases[] = {
      {"null", "Unknwon link value: Null"},
      {"\"abc\"", "Unknwon link value: String(\"abc\")"},
      {"\"a\\\"b\\\\c\\n\"", R"(Unknwon link value: String("a\"b\\c\n"))"},
      {"true", "Unknwon link value: Bool(true)"},
      {"-3", "Unknwon link value: Number(-3)"},
      {"1.5", "Unknwon link value: Number(1.5)"},
      {R"([1,{"href":1}])", R"(Unknwon link value: Array [Number(1), Object {"href": Number(1)}])"},
      {R"({"templated":"no","a":[],"b":{}})",
       R"(Unknwon link value: Object {"a": Array [], "b": Object {}, "templated": String("no")})"},
  };
  for (const auto& c : cases) {
    const auto value = json::from_str<LinkOrLinks>(c.input);
    for (int operation = 0; operation < 2; ++operation) {
      try {
        if (operation == 0) {
          // The result is discarded; only whether the call throws matters.
          static_cast<void>(value.single_link());
        } else {
          static_cast<void>(value.to_links());
        }
        ADD_FAILURE() << c.input << " did not fail";
      } catch (const platform::Error& error) {
        EXPECT_EQ(error.message(), c.message);
      }
    }
  }
}

// Links are normalized on writing, lists write each link, and plain values are written with sorted
// keys.
TEST(OpenProjectLinkOrLinksTest, WritesEachForm) {
  struct Case {
    std::string input;
    std::string written;
  };
  const Case cases[] = {
      {"{}", R"({"href":null})"},
      {R"([{"title":"t","href":"/a"},{}])", R"([{"href":"/a","title":"t"},{"href":null}])"},
      {"[]", "[]"},
      {R"({"b":1,"a":{"c":[]},"href":2})", R"({"a":{"c":[]},"b":1,"href":2})"},
      {"null", "null"},
      {"\"\\u00e4\\u0001\"", "\"\xC3\xA4\\u0001\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_json_text(json::from_str<LinkOrLinks>(c.input)), c.written) << c.input;
  }
}

TEST(JsonDiagnosticNotationTest, ShowsKindAndContent) {
  EXPECT_EQ(json_diagnostic_notation(nlohmann::json::parse("[]")), "Array []");
  EXPECT_EQ(json_diagnostic_notation(nlohmann::json::parse("{}")), "Object {}");
  // The largest unsigned 64-bit value prints exactly, not as a rounded floating-point number.
  EXPECT_EQ(json_diagnostic_notation(nlohmann::json::parse("18446744073709551615")),
            "Number(18446744073709551615)");
  EXPECT_EQ(json_diagnostic_notation(nlohmann::json::parse(R"({"k\"":false})")),
            R"(Object {"k\"": Bool(false)})");
}

}  // namespace
}  // namespace werkmolch_openproject
