/*
 * Checks render_template, a Mustache-style renderer over a TemplateValue context of maps, lists,
 * text, flags and null. Every expression is HTML-escaped, while the template's own text is left as
 * it is. Unescaped output, partials and delimiter changes are refused by throwing TemplateError,
 * whose text is fixed and whose detail names the cause with a line number. VerbatimText is the
 * only kind of value an ampersand tag may write unescaped.
 */
#include <platform/template.hpp>

#include <gtest/gtest.h>

namespace {

using platform::render_template;
using platform::TemplateError;
using platform::TemplateValue;
using Map = TemplateValue::Map;
using List = TemplateValue::List;

// Returns the error's detail after checking its fixed text. A render that succeeds is recorded as
// a failure and yields an empty string.
std::string render_error(std::string_view text, const Map& context = {}) {
  try {
    render_template(text, context);
  } catch (const TemplateError& error) {
    EXPECT_EQ(error.text(), "failed rendering template");
    return error.detail();
  }
  ADD_FAILURE() << "rendered without error: " << text;
  return {};
}

TEST(TemplateTest, EscapesEveryExpression) {
  struct Case {
    std::string value;
    std::string expected;
  };
  // Ampersand, angle brackets, both quotes and '/' become entities. Text that is already escaped
  // is escaped again. Non-ASCII text, other punctuation and whitespace pass through unchanged.
  const std::vector<Case> cases = {
      {"&", "&amp;"},
      {"<", "&lt;"},
      {">", "&gt;"},
      {"\"", "&quot;"},
      {"'", "&#x27;"},
      {"/", "&#x2F;"},
      {"Wege/Plätze", "Wege&#x2F;Plätze"},
      {"Müller & Söhne", "Müller &amp; Söhne"},
      {"&amp;", "&amp;amp;"},
      {"=`{}\\ \t\n[]", "=`{}\\ \t\n[]"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::escape_template_text(c.value), c.expected) << c.value;
    // The value is rendered once in a tag without spaces and once in a tag with spaces around the
    // name; both must give the same escaped result.
    EXPECT_EQ(render_template("{{v}}|{{ v }}", Map{{"v", c.value}}), c.expected + "|" + c.expected)
        << c.value;
  }
}

TEST(TemplateTest, TemplateTextItselfIsNotEscaped) {
  EXPECT_EQ(render_template("<a href=\"x/y\">&'</a>", {}), "<a href=\"x/y\">&'</a>");
}

TEST(TemplateTest, StringLiteralIsTextNotFlag) {
  // A string literal must build a text value equal to one built from std::string, not a boolean
  // flag.
  const TemplateValue literal = "a/b";
  EXPECT_EQ(literal, TemplateValue(std::string("a/b")));
  EXPECT_EQ(render_template("{{v}}", Map{{"v", "a/b"}}), "a&#x2F;b");
}

TEST(TemplateTest, SectionsTreatNullEmptyTextAndMissingAsFalse) {
  const Map context = {
      {"null", TemplateValue()},
      {"empty", ""},
      {"absent", std::optional<std::string>()},
      {"no", false},
      {"empty_list", List{}},
      {"yes", true},
      {"text", "x"},
      {"present", std::optional<std::string>("p")},
  };
  // A false flag skips the section yet still prints as "false", while an empty list, null, empty
  // text, an empty optional or a missing name print nothing.
  const std::string tmpl = "{{#NAME}}T{{/NAME}}{{^NAME}}F{{/NAME}}<{{NAME}}>";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"null", "F<>"},    {"empty", "F<>"},      {"absent", "F<>"},
      {"no", "F<false>"}, {"empty_list", "F<>"}, {"missing", "F<>"},
      {"yes", "T<true>"}, {"text", "T<x>"},      {"present", "T<p>"},
  };
  for (const auto& [name, expected] : cases) {
    std::string text = tmpl;
    // Searches from the start after each replacement. This ends because none of the substituted
    // names contains "NAME".
    for (auto at = text.find("NAME"); at != std::string::npos; at = text.find("NAME")) {
      text.replace(at, 4, name);
    }
    EXPECT_EQ(render_template(text, context), expected) << name;
  }
}

TEST(TemplateTest, TextSectionShowsItsValue) {
  // A text section runs once, and inside it both "." and the name give the value.
  EXPECT_EQ(render_template("{{#id}}d{{.}} d{{id}}{{/id}}", Map{{"id", "7"}}), "d7 d7");
}

TEST(TemplateTest, ListsRepeatTheirSectionAndDropStandaloneTagLines) {
  const Map context = {
      {"items", List{Map{{"a", "1"}}, Map{{"a", "2/"}, {"b", "x"}}}},
      {"b", "outer"},
  };
  // A section tag alone on its line is removed together with that line's newline. Inside a list
  // item, names the item lacks are looked up in the outer context, so the first item shows the
  // outer "b" and the second shows its own. An inverted section renders once for an empty list.
  EXPECT_EQ(
      render_template("begin\n{{#items}}\n\t<{{a}}{{#b}} {{b}}{{/b}}>\n{{/items}}\nend\n", context),
      "begin\n\t<1 outer>\n\t<2&#x2F; x>\nend\n");
  EXPECT_EQ(render_template("begin\n{{#items}}\nx\n{{/items}}\n{{^items}}\nnone\n{{/items}}\n",
                            Map{{"items", List{}}}),
            "begin\nnone\n");
}

TEST(TemplateTest, NestedMapsByDottedNameAndSection) {
  // A dotted name walks nested maps, giving the same result as opening a section for each level.
  const Map context = {{"party", Map{{"address", Map{{"city", "Bad A/B"}}}}}};
  EXPECT_EQ(render_template("{{party.address.city}}|{{#party}}{{#address}}{{city}}{{/address}}"
                            "{{/party}}",
                            context),
            "Bad A&#x2F;B|Bad A&#x2F;B");
}

TEST(TemplateTest, CommentsRenderNothing) {
  EXPECT_EQ(render_template("a{{! note / & }}b", {}), "ab");
  EXPECT_EQ(render_template("{{! only a comment }}", {}), "");
  // A missing name renders its section zero times rather than failing.
  EXPECT_EQ(render_template("{{#items}}x{{/items}}", {}), "");
}

TEST(TemplateTest, RefusesMalformedTemplates) {
  // Each detail gives the line where the offending tag starts. In "{{#a\n}}" the newline becomes
  // part of the section name, so the closing "a" does not match it.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a\n{{#items}}x", "section \"items\" opened at line 2 is not closed"},
      {"a\n\nb{{/items}}", "end of section \"items\" at line 3 has no start"},
      {"{{#a}}\n{{#b}}{{/a}}{{/b}}", "section \"b\" opened at line 2 is ended by \"a\" at line 2"},
      {"{{#a\n}}x{{/a}}", "section \"a\\n\" opened at line 1 is ended by \"a\" at line 2"},
      {"x\n{{name", "tag at line 2 is not closed"},
      {"{{ }}", "empty tag at line 1"},
      {"{{{raw}}}", "unescaped output at line 1 is not allowed"},
      {"{{& raw}}", "unescaped output at line 1 is not allowed"},
      {"{{> part}}", "partial at line 1 is not supported"},
      {"{{=<% %>=}}", "change of delimiters at line 1 is not supported"},
  };
  for (const auto& [text, detail] : cases) {
    EXPECT_EQ(render_error(text), detail) << text;
  }
}

// A verbatim value is written as it stands only where the template asks for that at the top
// level; everywhere else it is escaped or refused like any value.
TEST(TemplateTest, VerbatimValueOnlyUnescapedWhereAskedForAtTheTopLevel) {
  const Map context = {
      {"file", platform::VerbatimText{"O'Hara-\"Bau\"<1>.xml"}},
      {"text", "O'Hara"},
      {"items", List{Map{{"file", platform::VerbatimText{"x'"}}}}},
  };
  // The ampersand tag writes the verbatim value raw with or without a space, while the plain tag
  // escapes the same value. The refused cases show that text values, missing names, triple braces
  // and tags inside a section all fail, even when the value is verbatim.
  EXPECT_EQ(render_template("{{&file}}|{{& file }}|{{file}}", context),
            "O'Hara-\"Bau\"<1>.xml|O'Hara-\"Bau\"<1>.xml|O&#x27;Hara-&quot;Bau&quot;&lt;1&gt;.xml");
  const std::pair<std::string, std::string> refused[] = {
      {"{{&text}}", "unescaped output at line 1 is not allowed"},
      {"{{&missing}}", "unescaped output at line 1 is not allowed"},
      {"{{{file}}}", "unescaped output at line 1 is not allowed"},
      {"\n{{#items}}{{&file}}{{/items}}", "unescaped output at line 2 is not allowed"},
  };
  for (const auto& [text, detail] : refused) {
    EXPECT_EQ(render_error(text, context), detail) << text;
  }
}

TEST(TemplateTest, ErrorLongFormNamesTheCause) {
  try {
    render_template("{{#a}}", {});
    FAIL() << "rendered";
  } catch (const TemplateError& error) {
    // The long form puts the fixed text first, then a blank line, "Caused by:", and the detail
    // indented four spaces.
    EXPECT_EQ(platform::Error::from(error).long_form(),
              "failed rendering template\n\nCaused by:\n    section \"a\" opened at line 1 is not "
              "closed");
  }
}

}  // namespace
