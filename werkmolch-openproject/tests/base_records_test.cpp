#include <werkmolch_openproject/collection.hpp>
#include <werkmolch_openproject/formattable_text.hpp>
#include <werkmolch_openproject/json_text.hpp>
#include <werkmolch_openproject/project.hpp>
#include <werkmolch_openproject/work_package_form.hpp>
#include <werkmolch_openproject/work_package_schema.hpp>

#include <platform/json_reader.hpp>

#include <gtest/gtest.h>

#include "read_failure.hpp"

#include <string>

namespace werkmolch_openproject {
namespace {

namespace json = platform::json;

using testing_support::read_message;

TEST(FormattableTextTest, ReadsFormatsExactly) {
  const auto text = json::from_str<FormattableText>(R"({"format":"markdown","raw":"*a*"})");
  EXPECT_EQ(text.format, FormattableTextFormat::Markdown);
  EXPECT_EQ(text.raw, "*a*");
  EXPECT_EQ(text.html, std::nullopt);
  EXPECT_EQ(json::from_str<FormattableText>(R"({"format":{"html":null},"raw":"","html":"<p>"})"),
            (FormattableText{FormattableTextFormat::Html, "", "<p>"}));
  EXPECT_EQ(json::from_str<FormattableText>(R"(["plain","r",null])"),
            (FormattableText{FormattableTextFormat::Plain, "r", std::nullopt}));

  struct Case {
    std::string input;
    std::string message;
  };
  const Case cases[] = {
      {R"({"format":"Markdown","raw":""})",
       "unknown variant `Markdown`, expected one of `plain`, `markdown`, `html`"},
      {R"({"format":1,"raw":""})", "invalid type: integer `1`, expected variant identifier"},
      {R"({"format":"plain"})", "missing field `raw`"},
      {R"({"format":"plain","raw":null})", "invalid type: null, expected a string"},
      {R"(["plain","r"])", "invalid length 2, expected struct FormattableText with 3 elements"},
      {"7", "invalid type: integer `7`, expected struct FormattableText"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_message<FormattableText>(c.input), c.message) << c.input;
  }
}

TEST(FormattableTextTest, WritesAllThreeMembers) {
  EXPECT_EQ(to_json_text(FormattableText{FormattableTextFormat::Markdown, "a\tb", std::nullopt}),
            R"({"format":"markdown","raw":"a\tb","html":null})");
  EXPECT_EQ(to_json_text(FormattableText{FormattableTextFormat::Html, "", "<p>\u00e4</p>"}),
            "{\"format\":\"html\",\"raw\":\"\",\"html\":\"<p>\u00e4</p>\"}");
}

TEST(OpenProjectCollectionTest, ReadsAPageWithoutCheckingItsNumbers) {
  const auto page = json::from_str<OpenProjectCollection<OpenProjectProject>>(
      R"({"_type":"Collection","count":5,"total":45,"pageSize":20,"offset":3,"_embedded":)"
      R"({"elements":[{"id":1,"name":"A","identifier":"a"},[7,"Depot","depot"]]}})");
  EXPECT_EQ(page.total, 45u);
  EXPECT_EQ(page.pageSize, 20u);
  EXPECT_EQ(page.count, 5u);
  EXPECT_EQ(page.offset, 3u);
  ASSERT_EQ(page._embedded.elements.size(), 2u);
  EXPECT_EQ(page._embedded.elements[1], (OpenProjectProject{7, "Depot", "depot"}));
}

TEST(OpenProjectCollectionTest, RefusesBadPages) {
  using Page = OpenProjectCollection<OpenProjectProject>;
  const std::string embedded = R"("_embedded":{"elements":[]})";
  struct Case {
    std::string input;
    std::string message;
  };
  const Case cases[] = {
      {R"({"total":"1","pageSize":1,"count":0,"offset":1,)" + embedded + "}",
       "invalid type: string \"1\", expected u64"},
      {R"({"total":-1,"pageSize":1,"count":0,"offset":1,)" + embedded + "}",
       "invalid value: integer `-1`, expected u64"},
      {R"({"pageSize":1,"count":0,"offset":1,)" + embedded + "}", "missing field `total`"},
      {R"({"total":1,"pageSize":1,"count":0,"offset":1})", "missing field `_embedded`"},
      {R"({"total":1,"pageSize":1,"count":0,"offset":1,"_embedded":{"elements":[{"id":1}]}})",
       "missing field `name`"},
      {R"({"total":1,"pageSize":1,"count":0,"offset":1,"_embedded":{}})",
       "missing field `elements`"},
      {"[1,2,3,4]", "invalid length 4, expected struct OpenProjectCollection with 5 elements"},
      {"[1,2,3,4,[]]",
       "invalid length 0, expected struct OpenProjectCollectionEmbedded with 1 element"},
      {"null", "invalid type: null, expected struct OpenProjectCollection"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_message<Page>(c.input), c.message) << c.input;
  }
}

TEST(OpenProjectProjectTest, ReadsObjectAndArrayForms) {
  EXPECT_EQ(json::from_str<OpenProjectProject>(R"([7,"Depot","depot"])"),
            (OpenProjectProject{7, "Depot", "depot"}));
  EXPECT_EQ(read_message<OpenProjectProject>(R"([7,"Depot"])"),
            "invalid length 2, expected struct OpenProjectProject with 3 elements");
  EXPECT_EQ(read_message<OpenProjectProject>(R"({"id":1,"name":"a","identifier":"b","id":2})"),
            "duplicate field `id`");
  EXPECT_EQ(read_message<OpenProjectProject>(R"({"ID":1,"name":"a","identifier":"b"})"),
            "missing field `id`");
}

TEST(OpenProjectWorkPackageFormTest, WritesTheTypeLink) {
  const OpenProjectWorkPackageForm form{{OpenProjectLink::from_href("/api/v3/types/1")}};
  EXPECT_EQ(to_json_text(form), R"({"_links":{"type":{"href":"/api/v3/types/1"}}})");
}

constexpr const char* kSchemaHead =
    R"({"_embedded":{"schema":{"_type":"Schema","_attributeGroups":[],"_links":{},)";

TEST(OpenProjectSchemaTest, KeepsFieldSchemasByMemberName) {
  const auto answer = json::from_str<OpenProjectSchemaResponse>(
      std::string(kSchemaHead) +
      R"("_dependencies":null,"subject":{"name":"Subject","type":"String"},)"
      R"("customField7":{"name":"Kostenstelle","_links":{"allowedValues":[)"
      R"({"href":"/api/v3/custom_options/1","title":"A"}]}},)"
      R"("customField8":{"name":"Text","_links":{}},"customField9":{"name":"N","_links":null}}}})");
  const auto& schema = answer._embedded.schema;
  EXPECT_EQ(schema._type, "Schema");
  EXPECT_TRUE(schema._dependencies.is_null());
  ASSERT_EQ(schema.fields.size(), 4u);
  EXPECT_EQ(schema.fields.at("subject").name, "Subject");
  EXPECT_EQ(schema.fields.at("subject")._links, std::nullopt);
  const auto& allowed = schema.fields.at("customField7")._links->allowedValues;
  ASSERT_TRUE(allowed.has_value());
  EXPECT_EQ(allowed->to_links().at(0).title, "A");
  EXPECT_EQ(schema.fields.at("customField8")._links->allowedValues, std::nullopt);
  EXPECT_EQ(schema.fields.at("customField9")._links, std::nullopt);
}

TEST(OpenProjectSchemaTest, RefusesIncompleteSchemas) {
  struct Case {
    std::string rest;
    std::string message;
  };
  const Case cases[] = {
      {R"("subject":{"name":"Subject"}}}})", "missing field `_dependencies`"},
      {R"("_dependencies":[],"subject":"String"}}})",
       "invalid type: string \"String\", expected struct OpenProjectSchema"},
      {R"("_dependencies":[],"subject":{"type":"String"}}}})", "missing field `name`"},
      {R"("_dependencies":[],"_type":"Again"}}})", "duplicate field `_type`"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_message<OpenProjectSchemaResponse>(kSchemaHead + c.rest), c.message) << c.rest;
  }
  EXPECT_EQ(read_message<OpenProjectSchemaCollection>("[[],\"Schema\",[],{}]"),
            "invalid type: sequence, expected struct OpenProjectSchemaCollection");
}

}  // namespace
}  // namespace werkmolch_openproject
