/*
 * Tests GristHandle against local fake HTTP servers. It checks the request sent, how a records
 * answer is decoded into a small row type, and the case, text and causes of GristError for each
 * kind of failure. FakeServer answers canned responses registered by method and path and records
 * the requests it receives. RawFakeServer is built with one canned answer whose Content-Type may
 * be left out or malformed. Most tests use the fixture, which clears proxy variables, reads table
 * Things of document doc1 from the server's root URL, and captures thrown errors through
 * error_for.
 */
#include <werkmolch_grist/handle.hpp>

#include <platform/log.hpp>

#include <fake_server.hpp>
#include <raw_fake_server.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <functional>

namespace {

using fakes::CannedResponse;
using fakes::FakeServer;
using fakes::RawFakeServer;
using platform::Url;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using werkmolch_grist::GristError;
using werkmolch_grist::GristHandle;

// The target the handle requests: the root base, then "api/", then
// docs/doc1/tables/Things/records.
constexpr std::string_view kPath = "/api/docs/doc1/tables/Things/records";

// A small row type: a text, an optional text and a signed number.
struct Thing {
  // The member names are used as the JSON member names in json_record below, so they must match
  // the column ids of the canned answers.
  std::string Name;
  std::optional<std::string> Note;
  std::int32_t Count = 0;
};

// Name and Count are required and Note is optional, so Note may be absent or null; a null Name
// fails decoding, as the bodies test shows.
platform::json::Record<Thing> json_record(platform::json::Tag<Thing>) {
  namespace json = platform::json;
  static constexpr auto kFields = json::fields<Thing>(json::required<&Thing::Name>("Name"),
                                                      json::optional<&Thing::Note>("Note"),
                                                      json::required<&Thing::Count>("Count"));
  return {"Thing", kFields};
}

GristHandle handle_for(const std::string& base_url) {
  // A fixed key, so the tests can expect the header "Bearer secret-key".
  return GristHandle(Url::parse(base_url), "secret-key");
}

// The proxy variables would send requests for 127.0.0.1 elsewhere.
void clear_proxy_environment() {
  // Both spellings are cleared because either one could route requests away from the fake server.
  for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
    unsetenv(name);
  }
}

// Returns the GristError that read throws. Other exception types propagate. If nothing is thrown,
// the test is marked failed and a placeholder error is returned so the caller can continue.
GristError read_error(const std::function<void()>& read) {
  try {
    read();
  } catch (const GristError& error) {
    return error;
  }
  ADD_FAILURE() << "no GristError";
  return GristError(GristError::MissingContentTypeHeader{});
}

class GristHandleTest : public ::testing::Test {
 protected:
  void SetUp() override { clear_proxy_environment(); }

  std::string url() const { return server_.url(std::string(kPath)); }
  // Always starts from the server's root URL, so the request target is kPath.
  auto read() const { return handle_for(server_.url("/")).get_records<Thing>("doc1", "Things"); }
  GristError error_for(CannedResponse response) {
    server_.on("GET", std::string(kPath), std::move(response));
    return read_error([this] { read(); });
  }

  FakeServer server_;
};

TEST_F(GristHandleTest, SendsOneBearerGetAndReadsRowsInOrder) {
  // The ids are out of order and the members of each record come in different orders; the checks
  // show that rows keep the order sent and that a null Note reads as an empty optional.
  server_.on("GET", std::string(kPath),
             CannedResponse::json(
                 R"({"records": [{"id": 3, "fields": {"Name": "b", "Count": -1, "Note": null}},
                                 {"fields": {"Count": 2, "Name": "a", "Note": "x"}, "id": 1}]})"));
  const auto records = read();
  ASSERT_EQ(records.records.size(), 2U);
  EXPECT_EQ(records.records[0].id, 3U);
  EXPECT_EQ(records.records[0].fields.Name, "b");
  EXPECT_EQ(records.records[0].fields.Count, -1);
  EXPECT_FALSE(records.records[0].fields.Note.has_value());
  EXPECT_EQ(records.records[1].id, 1U);
  EXPECT_EQ(records.records[1].fields.Note, "x");

  const auto requests = server_.requests();
  // Exactly one request per read, so there is no paging or retry, and a GET with an empty body.
  ASSERT_EQ(requests.size(), 1U);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, kPath);
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer secret-key");
  EXPECT_EQ(requests[0].body, "");
}

TEST_F(GristHandleTest, EmptyTableWithCharsetInContentType) {
  auto response = CannedResponse::json(R"({"records": []})");
  // Parameters after the media type are accepted.
  response.content_type = "application/json; charset=utf-8";
  server_.on("GET", std::string(kPath), response);
  EXPECT_TRUE(read().records.empty());
}

TEST_F(GristHandleTest, IgnoresMembersAndColumnsItDoesNotKnow) {
  // Shaped like Grist's answer for a row whose formula failed in a column not read here.
  server_.on("GET", std::string(kPath), CannedResponse::json(R"({
    "records": [{"id": 1, "fields": {"Name": "n", "Count": 0, "A": null, "L": ["L", "x"]},
                 "errors": {"A": "ZeroDivisionError"}}],
    "extra": {"nested": [1, 2]}})"));
  // The unknown "errors" and "extra" members and the unread columns A and L are all skipped
  // without error.
  const auto records = read();
  ASSERT_EQ(records.records.size(), 1U);
  EXPECT_EQ(records.records[0].fields.Name, "n");
}

// The check is a prefix match, so "application/jsonp" passes too.
TEST_F(GristHandleTest, ContentTypesThatBeginWithApplicationJsonPass) {
  for (const char* type :
       {"application/json", "application/jsonp", "application/json;charset=latin1"}) {
    auto response = CannedResponse::json(R"({"records": []})");
    response.content_type = type;
    server_.on("GET", std::string(kPath), response);
    EXPECT_NO_THROW(read()) << type;
  }
}

TEST_F(GristHandleTest, StatusOtherThan200ShowsStatusUrlAndBody) {
  struct Case {
    int status;
    std::string body;
    std::string shown;
  };
  // Only 200 is accepted: 201 fails as well. A status with no known reason phrase, such as 599, is
  // shown as "<unknown status code>".
  const std::vector<Case> cases = {
      {201, R"({"records": []})", R"(201 Created)"},
      {404, "", "404 Not Found"},
      {599, "{\"error\": \"a \\\"b\\\"\"}", "599 <unknown status code>"},
  };
  for (const auto& c : cases) {
    const auto error = error_for(CannedResponse::json(c.body, c.status));
    const auto& value = std::get<GristError::UnexpectedStatusCode>(error.value());
    EXPECT_EQ(value.status, c.status);
    EXPECT_EQ(value.response_text, c.body);
    // Status failures carry no causes; the body appears only inside the text.
    EXPECT_TRUE(error.causes().empty());
  }
  // A received body appears as Some("...") with its inner quotes escaped; an empty body is
  // Some(""), unlike the None of an unreadable body in the break-off test.
  EXPECT_EQ(error_for(CannedResponse::json(R"({"records": []})", 201)).text(),
            "Unexpected HTTP status 201 Created while interacting with Grist on URL " + url() +
                R"(, got text: Some("{\"records\": []}"))");
  EXPECT_EQ(error_for(CannedResponse::json("", 404)).text(),
            "Unexpected HTTP status 404 Not Found while interacting with Grist on URL " + url() +
                R"(, got text: Some(""))");
  EXPECT_THAT(error_for(CannedResponse::json("x", 599)).text(),
              StartsWith("Unexpected HTTP status 599 <unknown status code> while"));
}

TEST_F(GristHandleTest, WrongContentTypeIsRefusedBeforeTheBodyIsRead) {
  // The comparison is case-sensitive and a shorter prefix fails; the error is about the
  // Content-Type, so the "not json" body is never decoded.
  for (const char* type : {"Application/JSON", "text/json", "application/jso"}) {
    auto response = CannedResponse::json("not json");
    response.content_type = type;
    const auto error = error_for(response);
    EXPECT_EQ(error.text(),
              "Unexpected `Content-Type` HTTP header received while interacting with URL " + url() +
                  " (got: \"" + type + "\", expected: \"application/json\")");
    EXPECT_TRUE(error.causes().empty());
  }
}

// The body is a valid empty records answer, so only the Content-Type decides the outcome.
CannedResponse raw_records_answer(std::optional<std::string> content_type) {
  CannedResponse response;
  response.content_type = std::move(content_type);
  response.body = R"({"records": []})";
  return response;
}

TEST(GristHandleRawTest, MissingOrUnreadableContentType) {
  clear_proxy_environment();
  // A missing header gets its own text, while an empty header value is an unexpected Content-Type
  // with got "".
  RawFakeServer missing(raw_records_answer(std::nullopt));
  const auto error =
      read_error([&] { handle_for(missing.url("/")).get_records<Thing>("doc1", "Things"); });
  EXPECT_EQ(error.text(), "No `Content-Type` HTTP header received while interacting with URL " +
                              missing.url(std::string(kPath)));

  RawFakeServer empty(raw_records_answer(""));
  const auto empty_error =
      read_error([&] { handle_for(empty.url("/")).get_records<Thing>("doc1", "Things"); });
  EXPECT_THAT(empty_error.text(), HasSubstr("(got: \"\", expected: \"application/json\")"));

  // The control byte makes the header unreadable. kGristService marks that case as a general
  // error, so platform::Error is thrown instead of GristError. GristError is caught first so the
  // two outcomes are told apart.
  RawFakeServer binary(raw_records_answer("application/json\x01"));
  try {
    handle_for(binary.url("/")).get_records<Thing>("doc1", "Things");
    FAIL() << "read";
  } catch (const GristError&) {
    FAIL() << "no case of GristError covers this";
  } catch (const platform::Error& unreadable) {
    EXPECT_THAT(unreadable.message(), HasSubstr("Content-Type"));
  }
}

TEST_F(GristHandleTest, BodiesThatAreNotRecordsFailWithTheirCause) {
  struct Case {
    std::string body;
    std::string json_error;
  };
  // Every decoding failure is the same case with the text "Error parsing response". Its causes are
  // a fixed line and then the decoder's message with line and column. The inputs cover a negative
  // or fractional id, a missing or null required column, a duplicate member, trailing text and a
  // wrong top-level type.
  const std::vector<Case> cases = {
      {"{}", "missing field `records` at line 1 column 2"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {R"({"records": [{"id": -1, "fields": {"Name": "n", "Count": 1}}]})",
       "invalid value: integer `-1`, expected u64 at line 1 column 22"},
      {R"({"records": [{"id": 1.5, "fields": {"Name": "n", "Count": 1}}]})",
       "invalid type: floating point `1.5`, expected u64 at line 1 column 23"},
      {R"({"records": [{"id": 1, "fields": {"Name": "n"}}]})",
       "missing field `Count` at line 1 column 46"},
      {R"({"records": [{"id": 1, "fields": {"Name": null, "Count": 1}}]})",
       "invalid type: null, expected a string at line 1 column 46"},
      {R"({"records": [], "records": []})", "duplicate field `records` at line 1 column 25"},
      {R"({"records": []} x)", "trailing characters at line 1 column 17"},
      {R"([["x"]])", "invalid type: string \"x\", expected struct Record at line 1 column 5"},
      {R"({"records": [[1]]})",
       "invalid length 1, expected struct Record with 2 elements at line 1 column 16"},
      {R"("records")",
       "invalid type: string \"records\", expected struct Records at line 1 column 9"},
  };
  for (const auto& c : cases) {
    const auto error = error_for(CannedResponse::json(c.body));
    EXPECT_EQ(error.text(), "Error parsing response") << c.body;
    EXPECT_TRUE(std::holds_alternative<GristError::ErrorParsingResponse>(error.value()));
    EXPECT_THAT(error.causes(), ElementsAre("error decoding response body", c.json_error))
        << c.body;
  }
}

TEST_F(GristHandleTest, RecordsMayComeAsArrays) {
  // The decoder also accepts each record as an array in member order. Here the outer array is
  // Records, [7, [...]] is one Record as id and fields, and ["n", null, 5] gives Name "n", no Note
  // and Count 5.
  server_.on("GET", std::string(kPath), CannedResponse::json(R"([[[7, ["n", null, 5]]]])"));
  const auto records = read();
  ASSERT_EQ(records.records.size(), 1U);
  EXPECT_EQ(records.records[0].id, 7U);
  EXPECT_EQ(records.records[0].fields.Count, 5);
}

// An answer whose body breaks off is still judged by its status and Content-Type first; only a
// 200 with the right type fails for its body, and an error answer then has no response text.
TEST_F(GristHandleTest, BodyThatBreaksOffFailsAtTheFirstCheckItMisses) {
  struct Case {
    int status;
    std::string content_type;
    std::string text;
  };
  const std::vector<Case> cases = {
      {200, "application/json", "Error parsing response"},
      {500, "application/json",
       "Unexpected HTTP status 500 Internal Server Error while interacting with Grist on URL " +
           url() + ", got text: None"},
      {200, "text/html",
       "Unexpected `Content-Type` HTTP header received while interacting with URL " + url() +
           " (got: \"text/html\", expected: \"application/json\")"},
  };
  for (const auto& c : cases) {
    auto response = CannedResponse::json(R"({"records": [], "padding": "xxxxxxxxxxxx"})", c.status);
    response.content_type = c.content_type;
    // The fake server cuts the body short, so what is read fails according to the first of status,
    // Content-Type and body that does not pass.
    response.break_off_after = 5;
    const auto error = error_for(response);
    EXPECT_EQ(error.text(), c.text);
    // Only the parse case has a cause, and that cause names the URL whose body could not be read.
    if (std::holds_alternative<GristError::ErrorParsingResponse>(error.value())) {
      EXPECT_THAT(error.causes(),
                  ElementsAre(StartsWith("error reading response body from url (")));
    } else {
      EXPECT_TRUE(error.causes().empty()) << c.text;
    }
  }
}

TEST(GristHandleSendTest, FailedSendIsARequestError) {
  clear_proxy_environment();
  int port = 0;
  {
    // The server is destroyed at the end of this block, so its port is closed when the read sends
    // to it.
    FakeServer closed;
    port = closed.port();
  }
  const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";
  const auto error = read_error([&] { handle_for(base).get_records<Thing>("d", "t"); });
  EXPECT_EQ(error.text(), "Error while sending an HTTP request");
  // Exactly one cause, carrying the full records URL built from the base.
  EXPECT_THAT(error.causes(), ElementsAre(StartsWith("error sending request for url (" + base +
                                                     "api/docs/d/tables/t/records): ")));
}

TEST(GristHandleUrlTest, ApiIsResolvedOntoTheBaseUrl) {
  // Worked resolution examples: a trailing slash keeps "grist", "/grist" without one loses it, and
  // the query and fragment are dropped.
  EXPECT_EQ(handle_for("http://grist.example/").base_url().text(), "http://grist.example/api/");
  EXPECT_EQ(handle_for("http://grist.example/grist/").base_url().text(),
            "http://grist.example/grist/api/");
  EXPECT_EQ(handle_for("http://grist.example/grist").base_url().text(),
            "http://grist.example/api/");
  EXPECT_EQ(handle_for("http://grist.example/grist/?x=1#f").base_url().text(),
            "http://grist.example/grist/api/");
}

TEST_F(GristHandleTest, BaseUrlWithoutFinalSlashLosesItsLastSegment) {
  server_.on("GET", std::string(kPath), CannedResponse::json(R"({"records": []})"));
  // The base ends in "/grist" without a slash, so the request still goes to /api/... at the root.
  handle_for(server_.url("/grist")).get_records<Thing>("doc1", "Things");
  ASSERT_EQ(server_.requests().size(), 1U);
  EXPECT_EQ(server_.requests()[0].target, kPath);
}

TEST_F(GristHandleTest, LogsOneTraceLineBeforeEachRead) {
  server_.on("GET", std::string(kPath), CannedResponse::json(R"({"records": []})"));
  const auto handle = handle_for(server_.url("/"));
  // The trace level applies only during the first read; after "info" is restored, the second read
  // must print nothing.
  platform::log::init("trace", false, "never");
  testing::internal::CaptureStderr();
  handle.get_records<Thing>("doc1", "Things");
  const std::string trace = testing::internal::GetCapturedStderr();
  platform::log::init("info", false, "never");
  // One line: a bracketed timestamp, the level and the target "werkmolch_grist::handle", then the
  // method, the full URL and "payload: None".
  EXPECT_THAT(trace, ::testing::MatchesRegex("\\[[0-9TZ:-]+ TRACE werkmolch_grist::handle\\] GET " +
                                             url() + " payload: None\n"));
  testing::internal::CaptureStderr();
  handle.get_records<Thing>("doc1", "Things");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(GristErrorTest, DebugFormNamesTheCaseAndItsMembers) {
  const auto url = Url::parse("http://h/api/docs/d/tables/t/records");
  // Strings are quoted, an absent response text shows as None, and members appear in declaration
  // order.
  EXPECT_EQ(GristError(GristError::UnexpectedStatusCode{url, 404, std::nullopt}).debug_form(),
            "UnexpectedStatusCode { url: \"http://h/api/docs/d/tables/t/records\", status: 404, "
            "response_text: None }");
  EXPECT_EQ(
      GristError(GristError::UnexpectedContentTypeHeader{url, "text/html", "application/json"})
          .debug_form(),
      "UnexpectedContentTypeHeader { url: \"http://h/api/docs/d/tables/t/records\", got: "
      "\"text/html\", expected: \"application/json\" }");
}

}  // namespace
