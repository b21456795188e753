#include <werkmolch_openproject/api_error.hpp>

#include <platform/json_reader.hpp>

#include <gtest/gtest.h>

namespace werkmolch_openproject {
namespace {

using E = OpenProjectApiError;

platform::Url url(const char* text) {
  return platform::Url::parse(text);
}

struct TextCase {
  E::Variant variant;
  std::string text;
};

TEST(OpenProjectApiErrorTest, TextsOfEveryVariant) {
  const platform::HttpError sending(platform::HttpErrorKind::Connect, "connection refused");
  const std::vector<TextCase> cases = {
      {E::UnexpectedStatusCode{url("http://h/api/v3/projects?offset=2"), 404, "not found"},
       "Unexpected HTTP status 404 Not Found while interacting with OpenProject on URL "
       "http://h/api/v3/projects?offset=2, got text: Some(\"not found\")"},
      {E::UnexpectedStatusCode{url("http://h/x"), 599, std::nullopt},
       "Unexpected HTTP status 599 <unknown status code> while interacting with OpenProject on "
       "URL http://h/x, got text: None"},
      {E::UnexpectedStatusCode{url("http://h/x"), 500, "a \"b\"\n"},
       "Unexpected HTTP status 500 Internal Server Error while interacting with OpenProject on "
       "URL http://h/x, got text: Some(\"a \\\"b\\\"\\n\")"},
      {E::MissingContentTypeHeader{url("http://h/x")},
       "No `Content-Type` HTTP header received while interacting with URL http://h/x"},
      {E::UnexpectedContentTypeHeader{url("http://h/x"), "application/json", kExpectedContentType},
       "Unexpected `Content-Type` HTTP header received while interacting with URL http://h/x "
       "(got: \"application/json\", expected: \"application/hal+json\")"},
      {E::ErrorParsingResponse{platform::HttpError::decoding("x")}, "Error parsing response"},
      {E::RequestError{sending}, "Error while sending an HTTP request"},
      {E::CustomFieldCanNotBeResolved{"Kosten\"stelle", 5, "/api/v3/types/1"},
       "The custom field name \"Kosten\\\"stelle\" could not be resolved for project id 5 and "
       "work package type \"/api/v3/types/1\""},
      {E::NoCustomFieldValuesFound{"customField3", 5, "/no-href-im-a-placeholder"},
       "No list of values could be found for custom field \"customField3\" project id 5 and "
       "work package type \"/no-href-im-a-placeholder\", does the field exist and is it a "
       "list?"},
      {E::NotACustomFieldKey{"subject"},
       "The value \"subject\" is not a valid custom field key. Expected the format "
       "\"customField1\"."},
  };
  for (const auto& c : cases) {
    const E error(c.variant);
    EXPECT_EQ(error.text(), c.text);
    EXPECT_EQ(std::string(error.what()), c.text);
  }
}

TEST(OpenProjectApiErrorTest, OnlyTheTwoHttpVariantsHaveCauses) {
  platform::json::ReadError json_error("missing field `id`", platform::json::Position{1, 2});
  const E parsing(E::ErrorParsingResponse{platform::HttpError::decoding(json_error)});
  EXPECT_EQ(parsing.causes(), (std::vector<std::string>{"error decoding response body",
                                                        "missing field `id` at line 1 column 2"}));
  const E sending(
      E::RequestError{platform::HttpError(platform::HttpErrorKind::Timeout, "stalled")});
  EXPECT_EQ(sending.causes(), std::vector<std::string>{"stalled"});
  EXPECT_TRUE(E(E::NotACustomFieldKey{"x"}).causes().empty());
  EXPECT_TRUE(E(E::MissingContentTypeHeader{url("http://h/")}).causes().empty());
}

TEST(OpenProjectApiErrorTest, DiagnosticFormNamesVariantAndMembers) {
  EXPECT_EQ(E(E::UnexpectedStatusCode{url("http://h/x"), 204, ""}).diagnostic(),
            "UnexpectedStatusCode { url: \"http://h/x\", status: 204, response_text: Some(\"\") }");
  EXPECT_EQ(E(E::NoCustomFieldValuesFound{"customField1", 7, "/t"}).diagnostic(),
            "NoCustomFieldValuesFound { key: \"customField1\", project_id: 7, "
            "work_package_type_href: \"/t\" }");
}

}  // namespace
}  // namespace werkmolch_openproject
