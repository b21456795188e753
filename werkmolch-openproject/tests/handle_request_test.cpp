/*
 * Exercises OpenProjectHandle's request path against local fake HTTP servers. The tests cover how
 * API paths join onto the base URL, which origins get the API-key credentials, which status and
 * Content-Type pairs are accepted, and how bodies are parsed and payloads written. They also cover
 * transport failures, connection reuse, proxies, TLS trust and trace logging. FakeServer records
 * each request, so assertions read targets, headers and bodies after the calls. RawFakeServer
 * scripts the exact bytes of one answer. Fixture and raw-answer tests clear the network variables
 * before building a handle.
 */
#include "handle_test_support.hpp"

#include <fake_openproject.hpp>
#include <fake_server.hpp>
#include <raw_fake_server.hpp>
#include <test_certificates.hpp>

#include <platform/log.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

namespace werkmolch_openproject {
namespace {

using namespace testing_support;
using fakes::CannedResponse;
using fakes::FakeServer;
using fakes::RawFakeServer;
using E = OpenProjectApiError;
using Json = nlohmann::json;
using ::testing::HasSubstr;
using ::testing::Not;

// Full HAL media type with a charset parameter; hal() stamps it on canned answers, so accepted
// cases also show that the parameter does not block the match.
constexpr const char* kHal = "application/hal+json; charset=utf-8";

// Builds a HAL answer and then overwrites the Content-Type that hal_json chose with kHal.
CannedResponse hal(std::string body, int status = 200) {
  CannedResponse response = CannedResponse::hal_json(std::move(body), status);
  response.content_type = kHal;
  return response;
}

// Builds an answer with a chosen Content-Type, for probing how strictly the handle matches that
// header.
CannedResponse typed(std::string body, std::string content_type) {
  CannedResponse response = CannedResponse::hal_json(std::move(body));
  response.content_type = std::move(content_type);
  return response;
}

// The constructor clears the network variables before any test body builds a handle, so the host's
// proxy settings cannot reach the handle's HTTP client.
class HandleRequestTest : public ::testing::Test {
 protected:
  HandleRequestTest() { env_.clear_network_variables(); }

  ScopedEnv env_;
  FakeServer server_;
};

TEST_F(HandleRequestTest, JoinsTheApiPathOntoTheConfiguredBaseUrl) {
  server_.otherwise([](const fakes::RecordedRequest&) { return hal("{}"); });
  // Each pair is a configured base path and the target the server must see. Joining follows
  // relative-URL rules: /pm without a trailing slash loses its last segment and yields /api/v3/.
  // The query and fragment of /pm/?x=1#top are dropped.
  const std::pair<std::string, std::string> cases[] = {
      {"/pm", "/api/v3/projects"},
      {"/pm/", "/pm/api/v3/projects"},
      {"", "/api/v3/projects"},
      {"/", "/api/v3/projects"},
      {"/pm/?x=1#top", "/pm/api/v3/projects"},
  };
  for (const auto& [base_path, requested] : cases) {
    // Cleared per case so that index 0 below is this case's only request.
    server_.clear_requests();
    const auto handle = handle_for(server_.url(base_path));
    // Cutting the eight characters of "projects" leaves the API base the handle must report. For
    // base /pm/ that is /pm/api/v3/, so base_url() is the joined api/v3/ URL, not the configured
    // one.
    EXPECT_EQ(handle.base_url().text(), server_.url(requested.substr(0, requested.size() - 8)));
    handle.get<Json>("projects");
    ASSERT_EQ(server_.requests().size(), 1u);
    EXPECT_EQ(server_.requests()[0].target, requested) << base_path;
  }
}

// Every URL that parses can serve as a base; an empty one (never filled in) cannot.
TEST(HandleCreateTest, RefusesABaseUrlThatCannotServeAsBase) {
  // A default-constructed Url is the empty base; joining api/v3/ onto it throws from create()
  // itself.
  const auto error = general_error_of([] {
    OpenProjectHandle::create({platform::Url{}, "k", {}});
  });
  EXPECT_EQ(error.message(), "joining a constant relative path (api/v3/) onto an URI.");
}

// A proxy that the HTTP client will not use fails the construction, before any request.
TEST(HandleCreateTest, RefusesAProxyTheClientCannotUse) {
  // The failure comes from create(), so no server is needed here.
  const auto error = general_error_of(
      [] { handle_for("http://openproject.invalid/", {}, "ftp://proxy.invalid:21"); });
  EXPECT_THAT(error.message(), HasSubstr("unsupported proxy scheme \"ftp\""));
}

TEST_F(HandleRequestTest, SendsCredentialsOnlyToTheApiBaseOrigin) {
  FakeServer other;
  server_.otherwise([](const fakes::RecordedRequest&) { return hal("{}"); });
  other.otherwise([](const fakes::RecordedRequest&) { return hal("{}"); });
  const auto handle = handle_for(server_.url("/pm/"));

  // An absolute path on the base origin gets credentials even though it lies outside /pm/: the
  // rule is by origin, not by path prefix.
  handle.get<Json>("/api/v3/work_packages/5");
  handle.get<Json>(server_.url("/elsewhere"));
  handle.get<Json>(other.url("/api/v3/work_packages/5"));
  // A scheme-relative URL takes the base's scheme but the other server's port, so it is another
  // origin.
  handle.get<Json>(fmt::format("//127.0.0.1:{}/x", other.port()));
  // the base's host and port as user-info of another origin
  handle.get<Json>(fmt::format("http://127.0.0.1:{}@127.0.0.1:{}/u", server_.port(), other.port()));

  const auto mine = server_.requests();
  // Only the two requests aimed at server_'s origin arrive here, and both carry the apikey Basic
  // credentials.
  ASSERT_EQ(mine.size(), 2u);
  EXPECT_EQ(mine[0].target, "/api/v3/work_packages/5");
  EXPECT_EQ(mine[1].target, "/elsewhere");
  const std::string expected = fakes::basic_authorization("apikey", kApiKey);
  for (const auto& request : mine) {
    EXPECT_EQ(request.header("Authorization"), expected);
  }
  const auto theirs = other.requests();
  ASSERT_EQ(theirs.size(), 3u);
  EXPECT_EQ(theirs[0].target, "/api/v3/work_packages/5");
  EXPECT_EQ(theirs[1].target, "/x");
  EXPECT_EQ(theirs[2].target, "/u");
  for (const auto& request : theirs) {
    // Dropping the six-character "Basic " prefix checks for the encoded credentials anywhere in
    // the header. This also covers the user-info request, which may carry a header of its own.
    EXPECT_THAT(request.header("Authorization").value_or(""), Not(HasSubstr(expected.substr(6))));
  }
  // Only the first two foreign requests must have no Authorization header at all. The user-info
  // one is held only to not containing the key's encoding.
  EXPECT_EQ(theirs[0].header("Authorization"), std::nullopt);
  EXPECT_EQ(theirs[1].header("Authorization"), std::nullopt);
}

TEST_F(HandleRequestTest, PathThatDoesNotResolveFailsBeforeSending) {
  const auto handle = handle_for(server_.url("/"));
  // The space in the host and the port above 65535 keep this from resolving, and the empty request
  // list below shows nothing was sent.
  const auto error = general_error_of([&] { handle.get<Json>("http://exa mple.org:99999/"); });
  EXPECT_THAT(error.message(), HasSubstr("does not resolve against the API base URL"));
  EXPECT_TRUE(server_.requests().empty());
}

// One request and canned answer. error_text is the complete expected error text, compared
// verbatim.
struct StatusCase {
  std::string method;  // PUT, PATCH and POST send a payload
  CannedResponse response;
  std::optional<std::string> error_text;  // nullopt: the answer is taken
};

TEST_F(HandleRequestTest, StatusAndContentTypeRules) {
  const std::string url = server_.url("/api/v3/x");
  // From these cases: GET takes 200, and POST takes 200 and 201 but not 202. PUT and PATCH refuse
  // 201, and DELETE refuses 204. The Content-Type check is case-sensitive and refuses
  // application/json, yet accepts application/hal+jsonx. Refusals quote the status, the URL and
  // the body text.
  const std::vector<StatusCase> cases = {
      {"GET", hal(R"({"a":1})"), std::nullopt},
      {"GET", CannedResponse::hal_json("{}"), std::nullopt},
      {"POST", hal("{}", 200), std::nullopt},
      {"POST", hal("{}", 201), std::nullopt},
      {"GET", CannedResponse::json("{}"),
       "Unexpected `Content-Type` HTTP header received while interacting with URL " + url +
           " (got: \"application/json\", expected: \"application/hal+json\")"},
      {"GET", typed("{}", "application/hal+jsonx"), std::nullopt},
      {"GET", typed("{}", "Application/HAL+json"),
       "Unexpected `Content-Type` HTTP header received while interacting with URL " + url +
           " (got: \"Application/HAL+json\", expected: \"application/hal+json\")"},
      {"GET", CannedResponse::text("not found", 404),
       "Unexpected HTTP status 404 Not Found while interacting with OpenProject on URL " + url +
           ", got text: Some(\"not found\")"},
      {"DELETE", hal("", 204),
       "Unexpected HTTP status 204 No Content while interacting with OpenProject on URL " + url +
           ", got text: Some(\"\")"},
      {"PUT", hal("{}", 201),
       "Unexpected HTTP status 201 Created while interacting with OpenProject on URL " + url +
           ", got text: Some(\"{}\")"},
      {"PATCH", hal("{}", 201),
       "Unexpected HTTP status 201 Created while interacting with OpenProject on URL " + url +
           ", got text: Some(\"{}\")"},
      {"POST", hal("{}", 202),
       "Unexpected HTTP status 202 Accepted while interacting with OpenProject on URL " + url +
           ", got text: Some(\"{}\")"},
  };
  const auto handle = handle_for(server_.url("/"));
  for (const auto& c : cases) {
    // Each case registers its answer for the same method and path just before its request.
    server_.on(c.method, "/api/v3/x", c.response);
    try {
      const bool with_body = c.method == "PUT" || c.method == "PATCH" || c.method == "POST";
      handle.request<Json>(c.method, "x", std::nullopt,
                           with_body ? std::optional(Json::object()) : std::nullopt);
      // Reaching this line means the answer was taken, which passes only when the case expects no
      // error.
      EXPECT_EQ(c.error_text, std::nullopt) << c.method << " " << c.response.status;
    } catch (const OpenProjectApiError& error) {
      // "<taken>" matches no error text, so a case that expects acceptance fails here if anything
      // is thrown.
      EXPECT_EQ(error.text(), c.error_text.value_or("<taken>"))
          << c.method << " " << c.response.status;
    }
  }
}

TEST(HandleRawAnswerTest, ContentTypeMissingOrNotTextAndCaseSensitiveMethodToken) {
  ScopedEnv env;
  env.clear_network_variables();
  struct Case {
    std::string method;
    int status;
    std::optional<std::string> content_type;
    std::string error_start;
  };
  // The status is judged before the Content-Type, since a 500 without the header reports the
  // status. A lowercase "post" is not treated as POST, so its 201 is refused. A header with a
  // non-ASCII byte is refused as unexpected.
  const Case cases[] = {
      {"GET", 200, std::nullopt,
       "No `Content-Type` HTTP header received while interacting with URL "},
      {"GET", 500, std::nullopt, "Unexpected HTTP status 500 Internal Server Error"},
      {"post", 201, "application/hal+json", "Unexpected HTTP status 201 Created"},
      {"GET", 200, "application/hal+json; x=\xe4",
       "Unexpected `Content-Type` HTTP header received"},
  };
  for (const auto& c : cases) {
    CannedResponse response;
    response.status = c.status;
    response.content_type = c.content_type;
    response.body = R"({"valid":"json"})";
    // A raw server sends the answer exactly as built, which lets the Content-Type be absent or
    // hold bytes a normal server would reject.
    RawFakeServer server(response);
    const auto error = api_error_of([&] {
      handle_for(server.url("/")).request<Json>(c.method, "x", std::nullopt, std::nullopt);
    });
    // Only the start is compared, since the URL and details follow.
    EXPECT_THAT(error.text(), ::testing::StartsWith(c.error_start)) << c.method << c.status;
    ASSERT_EQ(server.requests().size(), 1u);
    // The method token goes on the wire unchanged, lowercase included.
    EXPECT_EQ(server.requests()[0].method, c.method);
  }
}

TEST_F(HandleRequestTest, BodyThatIsNotTheRecordIsAParsingErrorWithTwoCauses) {
  server_.on("GET", "/api/v3/empty", hal(""));
  server_.on("GET", "/api/v3/other", hal(R"({"pageSize":1})"));
  const auto handle = handle_for(server_.url("/"));

  const auto empty = api_error_of([&] { handle.get<Json>("empty"); });
  EXPECT_EQ(empty.text(), "Error parsing response");
  ASSERT_EQ(empty.causes().size(), 2u);
  EXPECT_EQ(empty.causes()[0], "error decoding response body");
  EXPECT_THAT(empty.causes()[1], HasSubstr("at line 1 column 0"));

  // Valid JSON that lacks a field the target type needs fails the same way, naming the field and
  // position.
  const auto missing =
      api_error_of([&] { handle.get<OpenProjectCollection<OpenProjectProject>>("other"); });
  EXPECT_EQ(missing.text(), "Error parsing response");
  EXPECT_EQ(missing.causes(),
            (std::vector<std::string>{"error decoding response body",
                                      "missing field `total` at line 1 column 14"}));
}

// A body that breaks off after the head still leaves the status and the Content-Type to be
// judged first; a refused status then has no response text.
TEST(HandleRawAnswerTest, BodyThatBreaksOffFailsAtTheFirstCheckItMeets) {
  ScopedEnv env;
  env.clear_network_variables();
  struct Case {
    int status;
    std::optional<std::string> content_type;
    std::string text;  // {} stands for the URL
  };
  const Case cases[] = {
      {200, "application/hal+json", "Error parsing response"},
      {404, "text/plain",
       "Unexpected HTTP status 404 Not Found while interacting with OpenProject on URL {}, got "
       "text: None"},
      {200, "application/json",
       "Unexpected `Content-Type` HTTP header received while interacting with URL {} (got: "
       "\"application/json\", expected: \"application/hal+json\")"},
      {200, std::nullopt, "No `Content-Type` HTTP header received while interacting with URL {}"},
  };
  for (const auto& c : cases) {
    CannedResponse response;
    response.status = c.status;
    response.content_type = c.content_type;
    response.body = R"({"total":1,"pageSize":1})";
    // The head announces the whole body, the connection closes after ten bytes of it.
    const std::string answer = fakes::raw_answer(response);
    RawFakeServer server([&](const fakes::RecordedRequest&) {
      // The head plus the first ten bytes of the 24-byte body go out, so the client receives only
      // {"total":1 before the close.
      return answer.substr(0, answer.size() - response.body.size() + 10);
    });
    const auto error = api_error_of([&] { handle_for(server.url("/")).get<Json>("x"); });
    // fmt::runtime is needed because the format text is chosen at run time from the case.
    EXPECT_EQ(error.text(), fmt::format(fmt::runtime(c.text), server.url("/api/v3/x"))) << c.status;
    // Only the 200 HAL case passes both checks and reaches parsing. Its single cause is a
    // body-kind HTTP error, showing a read failure rather than a JSON decoding one.
    if (const auto* parsing = error.get_if<E::ErrorParsingResponse>()) {
      EXPECT_EQ(parsing->source.kind(), platform::HttpErrorKind::Body);
      EXPECT_EQ(error.causes().size(), 1u);
    }
  }
}

TEST_F(HandleRequestTest, AnswerIsHeldWithSortedMembers) {
  server_.on("GET", "/api/v3/x", hal(R"({"b":1,"a":{"z":null,"y":[1.5,true]}})"));
  // The handle returns nlohmann::json, whose default object type orders keys, so dump() lists
  // members sorted and compact whatever the wire order.
  EXPECT_EQ(handle_for(server_.url("/")).get<Json>("x").dump(),
            R"({"a":{"y":[1.5,true],"z":null},"b":1})");
}

TEST_F(HandleRequestTest, PayloadIsSentAsCompactJsonOnlyWhenItIsNotNull) {
  server_.otherwise([](const fakes::RecordedRequest&) { return hal("{}"); });
  const auto handle = handle_for(server_.url("/"));
  handle.get<Json>("none");
  handle.post<Json>("object", Json::parse(R"({ "b": 1, "a": [ true ] })"));
  // A JSON null payload sends no body and no Content-Type, while the string "null" is sent as a
  // quoted JSON string.
  handle.post<Json>("null", Json(nullptr));
  handle.post<Json>("string", Json("null"));
  // Text given as JSON goes out unchanged, keeping its member order, unlike post, which serializes
  // the value with sorted keys.
  handle.post_json_text<Json>("text", R"({"z":1,"a":2})");

  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 5u);
  const std::pair<std::string, std::optional<std::string>> expected[] = {
      {"", std::nullopt},
      {R"({"a":[true],"b":1})", "application/json"},
      {"", std::nullopt},
      {R"("null")", "application/json"},
      {R"({"z":1,"a":2})", "application/json"},
  };
  for (std::size_t i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].body, expected[i].first) << requests[i].path;
    EXPECT_EQ(requests[i].header("Content-Type"), expected[i].second) << requests[i].path;
    EXPECT_EQ(requests[i].header("Accept").value_or("*/*"), "*/*") << requests[i].path;
  }
}

TEST_F(HandleRequestTest, ErrorUrlCarriesTheQueryPairs) {
  server_.on("GET", "/api/v3/projects", CannedResponse::text("boom", 500));
  const auto handle = handle_for(server_.url("/"));
  // projects(2) adds offset=2, and the error keeps the full URL with that query.
  const auto error = api_error_of([&] { handle.projects(2); });
  const auto* status = error.get_if<E::UnexpectedStatusCode>();
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->url.text(), server_.url("/api/v3/projects?offset=2"));
  EXPECT_EQ(status->status, 500);

  const auto with_query = api_error_of([&] {
    // Parameters are appended after the path's own query, form-encoded: the space becomes + and &
    // becomes %26. The trailing comma pins where the URL ends in the error text.
    handle.get<Json>("projects?a=1", UrlParameters{std::uint64_t{2}, std::string("a b&c")});
  });
  EXPECT_THAT(with_query.text(),
              HasSubstr(server_.url("/api/v3/projects?a=1&offset=2&filters=a+b%26c") + ","));
}

TEST_F(HandleRequestTest, ManyRequestsShareOneConnection) {
  server_.otherwise([](const fakes::RecordedRequest&) { return hal("{}"); });
  const auto handle = handle_for(server_.url("/"));
  for (int i = 0; i < 12; ++i) {
    handle.get<Json>(fmt::format("projects/{}", i));
  }
  EXPECT_EQ(server_.requests().size(), 12u);
  // All twelve requests reuse a single kept-alive connection.
  EXPECT_EQ(server_.connection_count(), 1u);
}

TEST(HandleTlsTest, TrustsTheCaNamedBySslCertFile) {
  ScopedEnv env;
  // The fake HTTPS server's certificate is signed by this test CA, so the request succeeds only if
  // SSL_CERT_FILE is read.
  env.clear_network_variables().set("SSL_CERT_FILE", fakes::test_certificates().ca_cert_file);
  FakeServer server(FakeServer::Scheme::Https);
  server.on("GET", "/api/v3/projects", hal(R"({"tls":true})"));
  EXPECT_EQ(handle_for(server.url("/")).get<Json>("projects"), Json::parse(R"({"tls":true})"));
}

TEST_F(HandleRequestTest, ExplicitProxyCarriesEveryRequest) {
  // HTTP_PROXY points elsewhere, so the single request reaching server_ shows the configured proxy
  // wins over the environment.
  env_.set("HTTP_PROXY", "http://127.0.0.1:1").set("NO_PROXY", "");
  server_.otherwise([](const fakes::RecordedRequest&) { return hal("{}"); });
  const auto handle = handle_for("http://openproject.invalid/pm/", {}, server_.origin());
  handle.get<Json>("projects");
  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 1u);
  // Through a proxy the target is the absolute URL, and credentials still go because that URL is
  // on the base origin.
  EXPECT_EQ(requests[0].target, "http://openproject.invalid/pm/api/v3/projects");
  EXPECT_TRUE(requests[0].header("Authorization").has_value());
}

TEST_F(HandleRequestTest, ServerThatNeverAnswersEndsInRequestError) {
  server_.on("GET", "/api/v3/projects", CannedResponse::stalled());
  platform::HttpClientOptions options;
  // With a one-second stall timeout the stalled answer becomes a timeout error well inside the
  // ten-second bound checked below.
  options.stall_timeout = std::chrono::seconds(1);
  const auto handle = handle_for(server_.url("/"), options);
  const auto start = std::chrono::steady_clock::now();
  const auto error = api_error_of([&] { handle.get<Json>("projects"); });
  EXPECT_EQ(error.text(), "Error while sending an HTTP request");
  ASSERT_NE(error.get_if<E::RequestError>(), nullptr);
  EXPECT_TRUE(error.get_if<E::RequestError>()->source.is_timeout());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(HandleRequestTest, ConnectionRefusedIsARequestError) {
  // The server is destroyed when the lambda returns, leaving a port whose connection attempt is
  // refused.
  const int port = [] {
    FakeServer closed;
    return closed.port();
  }();
  const auto handle = handle_for(fmt::format("http://127.0.0.1:{}/", port));
  const auto error = api_error_of([&] { handle.get<Json>("projects"); });
  EXPECT_EQ(error.text(), "Error while sending an HTTP request");
  EXPECT_EQ(error.causes().size(), 1u);
}

TEST_F(HandleRequestTest, TraceLinesNameRequestsButNeverTheApiKey) {
  server_.on("GET", "/api/v3/projects", hal("{}"));
  server_.on("POST", "/api/v3/projects/1/work_packages", hal(R"({"ok":true})", 201));
  const auto handle = handle_for(server_.url("/pm/"));
  // Trace level is switched on only around the captured calls and switched off again at the end,
  // so later tests print nothing.
  platform::log::init("trace", false, "never");
  ::testing::internal::CaptureStderr();
  handle.get<Json>("/api/v3/projects");
  handle.post<Json>("/api/v3/projects/1/work_packages", Json{{"subject", "x"}});
  try {
    // This request's outcome is not checked; only its log lines matter, so any API error is
    // swallowed.
    handle.get<Json>("/api/v3/missing", UrlParameters{std::uint64_t{1}, std::string("[]")});
  } catch (const OpenProjectApiError&) {
  }
  const std::string log = ::testing::internal::GetCapturedStderr();
  platform::log::init("off", false, "never");

  EXPECT_THAT(log, HasSubstr("werkmolch_openproject::handle] GET " +
                             server_.url("/api/v3/projects") + " payload: null\n"));
  EXPECT_THAT(log, HasSubstr("POST " + server_.url("/api/v3/projects/1/work_packages") +
                             R"( payload: {"subject":"x"})"));
  // The filters line comes first, with the URL as it stands before the filters pair.
  const std::size_t filters_line =
      log.find("werkmolch_openproject::url_parameters] Appling filter [] to url " +
               server_.url("/api/v3/missing?offset=1") + "\n");
  const std::size_t request_line =
      log.find("werkmolch_openproject::handle] GET " +
               server_.url("/api/v3/missing?offset=1&filters=%5B%5D") + " payload: null\n");
  ASSERT_NE(filters_line, std::string::npos);
  ASSERT_NE(request_line, std::string::npos);
  EXPECT_LT(filters_line, request_line);
  // The key must appear neither as given nor in its Basic encoding, and the header name never
  // appears either.
  EXPECT_THAT(log, Not(HasSubstr(kApiKey)));
  EXPECT_THAT(log, Not(HasSubstr(fakes::basic_authorization("apikey", kApiKey).substr(6))));
  EXPECT_THAT(log, Not(HasSubstr("Authorization")));
}

}  // namespace
}  // namespace werkmolch_openproject
