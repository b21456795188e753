#include <platform/http_client.hpp>
#include <platform/text.hpp>

#include <fake_server.hpp>
#include <hostile_answers.hpp>
#include <raw_fake_server.hpp>
#include <scoped_env.hpp>
#include <test_certificates.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <chrono>
#include <set>

namespace {

using fakes::CannedResponse;
using fakes::FakeServer;
using fakes::RawFakeServer;
using fakes::ScopedEnv;
using platform::HttpClient;
using platform::HttpError;
using platform::HttpErrorKind;
using platform::HttpRequest;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

HttpRequest get(std::string url) {
  HttpRequest request;
  request.method = "GET";
  request.url = std::move(url);
  return request;
}

platform::HttpClientOptions with_proxy(std::string proxy_url) {
  platform::HttpClientOptions options;
  options.proxy_url = std::move(proxy_url);
  return options;
}

HttpError error_of(const HttpClient& client, const HttpRequest& request) {
  try {
    client.send(request);
  } catch (const HttpError& error) {
    return error;
  }
  ADD_FAILURE() << "request to " << request.url << " did not fail";
  return HttpError(HttpErrorKind::Request, "");
}

class HttpClientTest : public ::testing::Test {
 protected:
  HttpClientTest() { env_.clear_network_variables(); }

  ScopedEnv env_;
  FakeServer server_;
};

TEST_F(HttpClientTest, ReturnsStatusHeadersAndBody) {
  CannedResponse canned = CannedResponse::hal_json(R"({"a":1})", 201);
  canned.content_type = "application/hal+json; charset=utf-8";
  canned.headers.emplace_back("X-Request-Id", "abc");
  server_.on("GET", "/things", canned);
  HttpClient client;

  auto response = client.send(get(server_.url("/things?x=1")));

  EXPECT_EQ(response.status, 201);
  EXPECT_EQ(response.body, R"({"a":1})");
  EXPECT_EQ(response.header("content-type"), "application/hal+json; charset=utf-8");
  EXPECT_EQ(response.header("X-REQUEST-ID"), "abc");
  EXPECT_EQ(response.header("X-Missing"), std::nullopt);
  EXPECT_EQ(response.effective_url, server_.url("/things?x=1"));
  ASSERT_EQ(server_.requests().size(), 1u);
  EXPECT_EQ(server_.requests()[0].query, "x=1");
}

TEST_F(HttpClientTest, AnswersWithErrorStatusesAreResponsesNotErrors) {
  server_.on("DELETE", "/gone", CannedResponse::text("not found", 404));
  server_.on("HEAD", "/head", CannedResponse::json("{}"));
  HttpClient client;

  HttpRequest request = get(server_.url("/gone"));
  request.method = "DELETE";
  auto deleted = client.send(request);
  EXPECT_EQ(deleted.status, 404);
  EXPECT_EQ(deleted.body, "not found");

  request = get(server_.url("/head"));
  request.method = "HEAD";
  auto head = client.send(request);
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.body, "");
  EXPECT_EQ(head.header("Content-Type"), "application/json");
}

struct MethodCase {
  std::string method;
  std::optional<std::string> body;
  std::optional<std::string> content_length;  // as the server saw it
};

// The raw server, because cpp-httplib refuses method tokens it does not know.
TEST(HttpClientMethodTest, SendsMethodTokensAsGivenAndBodiesOnlyWhenPresent) {
  ScopedEnv env;
  env.clear_network_variables();
  const std::vector<MethodCase> cases{
      {"GET", std::nullopt, std::nullopt},
      {"get", std::nullopt, std::nullopt},
      {"DELETE", std::nullopt, std::nullopt},
      {"post", std::nullopt, std::nullopt},
      {"POST", std::nullopt, "0"},
      {"POST", "{}", "2"},
      {"PATCH", "[1]", "3"},
      {"GET", "x", "1"},
      {"M-SEARCH", "abc", "3"},
  };
  RawFakeServer server(CannedResponse::json("{}"));
  HttpClient client;
  for (const auto& c : cases) {
    HttpRequest request = get(server.url("/m"));
    request.method = c.method;
    request.body = c.body;
    request.headers = {{"X-Empty", ""}};
    EXPECT_EQ(client.send(request).status, 200) << c.method;
  }
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(requests[i].method, c.method);
    EXPECT_EQ(requests[i].body, c.body.value_or("")) << c.method;
    EXPECT_EQ(requests[i].header("Content-Length"), c.content_length) << c.method;
    // No form type of curl's own, and no waiting for "100 Continue".
    EXPECT_EQ(requests[i].header("Content-Type"), std::nullopt) << c.method;
    EXPECT_EQ(requests[i].header("Expect"), std::nullopt) << c.method;
    EXPECT_EQ(requests[i].header("X-Empty"), "") << c.method;
  }
}

// Plain GETs in a row share the handle's options; every other method in between must leave
// nothing of its own behind for the GET after it, nor take anything over from the GET before.
TEST(HttpClientMethodTest, PlainGetsAroundOtherMethodsStayPlain) {
  ScopedEnv env;
  env.clear_network_variables();
  const std::vector<MethodCase> cases{
      {"HEAD", std::nullopt, std::nullopt},   {"POST", std::nullopt, "0"}, {"POST", "{}", "2"},
      {"DELETE", std::nullopt, std::nullopt}, {"GET", "x", "1"},           {"PATCH", "[1]", "3"},
      {"get", std::nullopt, std::nullopt},
  };
  RawFakeServer server(CannedResponse::json("{}"));
  HttpClient client;
  const auto send = [&](const std::string& method, const std::optional<std::string>& body) {
    HttpRequest request = get(server.url("/m"));
    request.method = method;
    request.body = body;
    return client.send(request);
  };
  for (const auto& c : cases) {
    EXPECT_EQ(send("GET", std::nullopt).body, "{}");
    EXPECT_EQ(send("GET", std::nullopt).body, "{}");
    EXPECT_EQ(send(c.method, c.body).status, 200) << c.method;
  }
  EXPECT_EQ(send("GET", std::nullopt).body, "{}");
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 3 * cases.size() + 1);
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const bool plain_get = i % 3 != 2 || i == requests.size() - 1;
    const MethodCase& c = plain_get ? MethodCase{"GET", std::nullopt, std::nullopt} : cases[i / 3];
    EXPECT_EQ(requests[i].method, c.method) << i;
    EXPECT_EQ(requests[i].body, c.body.value_or("")) << i;
    EXPECT_EQ(requests[i].header("Content-Length"), c.content_length) << i;
    EXPECT_EQ(requests[i].header("Content-Type"), std::nullopt) << i;
  }
}

TEST_F(HttpClientTest, SendsHeadersAndLargeBodyWithoutExpectContinue) {
  server_.on("POST", "/work_packages", CannedResponse::json("{}", 201));
  HttpClient client;
  HttpRequest request = get(server_.url("/work_packages"));
  request.method = "POST";
  request.headers = {{"Content-Type", "application/json"}};
  request.body = std::string(200000, 'x');

  EXPECT_EQ(client.send(request).status, 201);

  const auto recorded = server_.requests().at(0);
  EXPECT_EQ(recorded.body.size(), 200000u);
  EXPECT_EQ(recorded.header("Content-Type"), "application/json");
  EXPECT_EQ(recorded.header("Expect"), std::nullopt);
  EXPECT_EQ(recorded.header("Authorization"), std::nullopt);
}

TEST_F(HttpClientTest, SendsBasicAndBearerAuthorization) {
  server_.otherwise([](const fakes::RecordedRequest&) { return CannedResponse::json("{}"); });
  HttpClient client;
  HttpRequest basic = get(server_.url("/basic"));
  basic.basic_auth = platform::BasicAuth{"apikey", "s3cr3t:ä"};
  HttpRequest bearer = get(server_.url("/bearer"));
  bearer.bearer_token = "grist-key";

  client.send(basic);
  client.send(bearer);

  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].header("Authorization"), "Basic YXBpa2V5OnMzY3IzdDrDpA==");
  EXPECT_EQ(requests[1].header("Authorization"), "Bearer grist-key");
}

TEST_F(HttpClientTest, RefusesRequestsThatWouldBreakTheHeadBeforeSending) {
  HttpClient client;
  HttpRequest method = get(server_.url("/x"));
  method.method = "GE T";
  HttpRequest header = get(server_.url("/x"));
  header.headers = {{"X-Test", "a\r\nInjected: yes"}};
  HttpRequest bearer = get(server_.url("/x"));
  bearer.bearer_token = "secret\nInjected: yes";

  const auto method_error = error_of(client, method);
  EXPECT_EQ(method_error.kind(), HttpErrorKind::InvalidRequest);
  EXPECT_EQ(method_error.text(), "error building request for url (" + server_.url("/x") +
                                     "): invalid HTTP method \"GE T\"");
  EXPECT_EQ(error_of(client, header).text(), "error building request for url (" +
                                                 server_.url("/x") +
                                                 "): invalid value for header X-Test");
  const auto bearer_error = error_of(client, bearer);
  EXPECT_EQ(bearer_error.kind(), HttpErrorKind::InvalidRequest);
  EXPECT_THAT(bearer_error.text(), Not(HasSubstr("secret")));
  EXPECT_TRUE(server_.requests().empty());
}

// Idempotent requests share one kept connection, whatever their credentials; a request that may
// not be sent twice (curl resends on a kept connection that died unanswered) gets a connection
// of its own every time.
TEST_F(HttpClientTest, ReusesOneConnectionForIdempotentRequestsOnly) {
  server_.otherwise([](const fakes::RecordedRequest&) { return CannedResponse::json("{}"); });
  HttpClient client;
  const std::vector<std::string> methods{"GET", "POST", "PUT", "PATCH", "DELETE", "OPTIONS"};
  for (int i = 0; i < 30; ++i) {
    HttpRequest request = get(server_.url("/page?offset=" + std::to_string(i)));
    request.method = methods[static_cast<std::size_t>(i) % methods.size()];
    if (request.method != "GET") {
      request.body = "{}";
    }
    if (i % 4 == 1) {
      request.basic_auth = platform::BasicAuth{"apikey", "k"};
    }
    client.send(request);
  }
  ASSERT_EQ(server_.requests().size(), 30u);
  std::set<int> idempotent_connections;
  std::vector<int> other_connections;
  for (const auto& request : server_.requests()) {
    if (request.method == "POST" || request.method == "PATCH") {
      other_connections.push_back(request.remote_port);
    } else {
      idempotent_connections.insert(request.remote_port);
    }
  }
  EXPECT_EQ(idempotent_connections.size(), 1u);
  EXPECT_EQ(std::set<int>(other_connections.begin(), other_connections.end()).size(), 10u);
  EXPECT_THAT(other_connections, Not(Contains(*idempotent_connections.begin())));
}

// A server that closes the kept connection on receiving a request that creates something,
// without answering it: the request fails, and the server has it once, not once more on a new
// connection.
TEST(HttpClientResendTest, RequestThatMayNotBeSentTwiceFailsWhenItsAnswerIsLost) {
  for (const std::string method : {"POST", "PATCH", "post", "MKCOL"}) {
    SCOPED_TRACE(method);
    RawFakeServer server(
        [](fakes::RawConnection& connection, const fakes::RecordedRequest& request) {
          if (request.method == "GET") {
            connection.send(fakes::keep_alive_answer(CannedResponse::json("{}")));
          } else {
            connection.hang_up();
          }
        },
        RawFakeServer::Connections::KeepAlive);
    HttpClient client;
    client.send(get(server.url("/a")));
    client.send(get(server.url("/b")));
    HttpRequest request = get(server.url("/c"));
    request.method = method;
    request.body = R"({"subject":"x"})";
    const auto error = error_of(client, request);
    EXPECT_EQ(error.kind(), HttpErrorKind::Request);
    EXPECT_EQ(error.text(),
              "error sending request for url (" + server.url("/c") + "): Empty reply from server");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2].method, method);
    EXPECT_EQ(requests[0].remote_port, requests[1].remote_port);
  }
}

TEST_F(HttpClientTest, FollowsRedirectsUpToTen) {
  server_.on("GET", "/old", CannedResponse::redirect("/new"));
  server_.on("GET", "/new", CannedResponse::json(R"("moved")"));
  server_.on("GET", "/loop", CannedResponse::redirect("/loop"));
  HttpClient client;

  auto response = client.send(get(server_.url("/old")));
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, R"("moved")");
  EXPECT_EQ(response.effective_url, server_.url("/new"));
  EXPECT_EQ(response.header("Location"), std::nullopt);  // the final answer's head only

  server_.clear_requests();
  const auto error = error_of(client, get(server_.url("/loop")));
  EXPECT_EQ(error.kind(), HttpErrorKind::Redirect);
  EXPECT_THAT(error.text(), HasSubstr("Maximum (10) redirects followed"));
  EXPECT_EQ(server_.requests().size(), 11u);
}

TEST_F(HttpClientTest, RedirectToAnotherOriginDropsAuthorization) {
  FakeServer other;
  other.on("GET", "/landing", CannedResponse::json("{}"));
  server_.on("GET", "/away", CannedResponse::redirect(other.url("/landing"), 307));
  HttpClient client;
  HttpRequest request = get(server_.url("/away"));
  request.bearer_token = "grist-key";

  EXPECT_EQ(client.send(request).status, 200);

  EXPECT_EQ(server_.requests().at(0).header("Authorization"), "Bearer grist-key");
  EXPECT_EQ(other.requests().at(0).header("Authorization"), std::nullopt);
}

// A redirect would change any other request: curl turns a POST answered 301 into a GET, sends a
// PATCH or PUT answered 303 without its body and a DELETE to wherever the answer points.
TEST_F(HttpClientTest, FollowsRedirectsOfHeadAndGetWithoutBodyOnly) {
  struct Case {
    std::string method;
    std::optional<std::string> body;
    int status;
    bool followed;
  };
  const Case cases[] = {
      {"GET", std::nullopt, 303, true},     {"HEAD", std::nullopt, 301, true},
      {"GET", R"({"a":1})", 302, false},    {"POST", R"({"a":1})", 301, false},
      {"POST", std::nullopt, 307, false},   {"PUT", R"({"a":1})", 302, false},
      {"PATCH", R"({"a":1})", 303, false},  {"PATCH", R"({"a":1})", 308, false},
      {"DELETE", std::nullopt, 303, false}, {"OPTIONS", std::nullopt, 301, false},
  };
  HttpClient client;
  for (const auto& c : cases) {
    const std::string label = c.method + " " + std::to_string(c.status);
    server_.clear_requests();
    server_.on(c.method, "/old", CannedResponse::redirect("/new", c.status));
    server_.on(c.method, "/new", CannedResponse::json("{}"));
    server_.on("GET", "/new", CannedResponse::json("{}"));
    HttpRequest request = get(server_.url("/old"));
    request.method = c.method;
    request.body = c.body;
    request.basic_auth = platform::BasicAuth{"apikey", "secret"};

    const auto response = client.send(request);

    const auto requests = server_.requests();
    if (c.followed) {
      EXPECT_EQ(response.status, 200) << label;
      EXPECT_EQ(response.effective_url, server_.url("/new")) << label;
      ASSERT_EQ(requests.size(), 2u) << label;
      EXPECT_EQ(requests[1].method, c.method) << label;
      continue;
    }
    EXPECT_EQ(response.status, c.status) << label;
    EXPECT_EQ(response.header("Location"), "/new") << label;
    EXPECT_EQ(response.effective_url, server_.url("/old")) << label;
    ASSERT_EQ(requests.size(), 1u) << label;
    EXPECT_EQ(requests[0].method, c.method) << label;
    EXPECT_EQ(requests[0].path, "/old") << label;
    if (c.method != "GET") {  // cpp-httplib does not read the body of a GET
      EXPECT_EQ(requests[0].body, c.body.value_or("")) << label;
    }
  }
}

// Without redirects to follow, a 3xx answer whose body breaks off fails reading the body, like
// any other answer whose head has arrived.
TEST_F(HttpClientTest, RedirectThatIsNotFollowedIsTheAnswerAlsoWhenItsBodyBreaksOff) {
  CannedResponse broken = CannedResponse::redirect("/new", 301);
  broken.body = "moved permanently";
  broken.break_off_after = 3;
  server_.on("DELETE", "/old", broken);
  HttpClient client;
  HttpRequest request = get(server_.url("/old"));
  request.method = "DELETE";

  const auto error = error_of(client, request);

  EXPECT_EQ(error.kind(), HttpErrorKind::Body);
  ASSERT_TRUE(error.head().has_value());
  EXPECT_EQ(error.head()->status, 301);
  EXPECT_EQ(server_.requests().size(), 1u);
}

TEST_F(HttpClientTest, FailsWhenTheConnectionIsRefused) {
  HttpClient client;
  const auto error = error_of(client, get("http://127.0.0.1:1/x"));
  EXPECT_EQ(error.kind(), HttpErrorKind::Connect);
  EXPECT_THAT(error.text(), StartsWith("error sending request for url (http://127.0.0.1:1/x): "));
  EXPECT_THAT(error.text(), HasSubstr("Couldn't connect to server"));
}

TEST_F(HttpClientTest, RefusesSchemesOtherThanHttp) {
  HttpClient client;
  const auto error = error_of(client, get("file:///etc/passwd"));
  EXPECT_EQ(error.kind(), HttpErrorKind::Request);
  EXPECT_THAT(error.text(), HasSubstr("file"));
}

TEST_F(HttpClientTest, StallingServerEndsInTimeoutError) {
  server_.on("GET", "/stall", CannedResponse::stalled());
  platform::HttpClientOptions options;
  options.connect_timeout = std::chrono::seconds(2);
  options.stall_timeout = std::chrono::seconds(1);
  HttpClient client(options);
  const auto start = std::chrono::steady_clock::now();

  const auto error = error_of(client, get(server_.url("/stall")));

  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  EXPECT_TRUE(error.is_timeout());
  EXPECT_FALSE(error.head().has_value());
  EXPECT_THAT(error.text(), StartsWith("error sending request for url (" + server_.url("/stall") +
                                       "): operation timed out: "));
}

TEST_F(HttpClientTest, BodyThatBreaksOffIsABodyError) {
  CannedResponse canned = CannedResponse::json(R"({"records":[1,2,3]})");
  canned.break_off_after = 5;
  server_.on("GET", "/short", canned);
  HttpClient client;

  const auto error = error_of(client, get(server_.url("/short")));

  EXPECT_EQ(error.kind(), HttpErrorKind::Body);
  EXPECT_THAT(error.text(),
              StartsWith("error reading response body from url (" + server_.url("/short") + ")"));
  // The head had arrived: its status and fields stay available to the caller.
  ASSERT_TRUE(error.head().has_value());
  EXPECT_EQ(error.head()->status, 200);
  platform::HttpResponse head_only;
  head_only.headers = error.head()->headers;
  EXPECT_EQ(head_only.header("Content-Type"), "application/json");
}

TEST_F(HttpClientTest, TricklingServerEndsInTimeoutErrorAfterTheTotalTime) {
  RawFakeServer server(
      fakes::trickle(CannedResponse::json(std::string(1000, ' ')), std::chrono::milliseconds(5)));
  platform::HttpClientOptions options;
  options.total_timeout = std::chrono::seconds(1);
  const auto start = std::chrono::steady_clock::now();

  const auto error = error_of(HttpClient(options), get(server.url("/slow")));

  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_TRUE(error.is_timeout());
  EXPECT_THAT(error.text(), StartsWith("error reading response body from url (" +
                                       server.url("/slow") + "): operation timed out: "));
  ASSERT_TRUE(error.head().has_value());
  EXPECT_EQ(error.head()->status, 200);
}

TEST_F(HttpClientTest, AnswerLargerThanTheLimitIsABodyError) {
  server_.on("GET", "/fits", CannedResponse::json(std::string(1000, ' ')));
  RawFakeServer endless(fakes::endless_body("application/json"));
  platform::HttpClientOptions options;
  options.max_body_bytes = 1000;
  const HttpClient client(options);

  EXPECT_EQ(client.send(get(server_.url("/fits"))).body.size(), 1000u);
  const auto error = error_of(client, get(endless.url("/")));

  EXPECT_EQ(error.kind(), HttpErrorKind::Body);
  EXPECT_EQ(error.text(), "error reading response body from url (" + endless.url("/") +
                              "): the answer is larger than the limit of 1000 bytes");
  ASSERT_TRUE(error.head().has_value());
  EXPECT_EQ(error.head()->status, 200);
}

TEST(HttpClientLimitsTest, DefaultsAndTheirEnvironmentVariables) {
  ScopedEnv env;
  env.set("WERKMOLCH_HTTP_TOTAL_TIMEOUT", std::nullopt);
  env.set("WERKMOLCH_HTTP_MAX_BODY_BYTES", std::nullopt);
  EXPECT_EQ(platform::default_total_timeout(), std::chrono::seconds(1800));
  EXPECT_EQ(platform::default_max_body_bytes(), std::size_t{256} << 20);
  env.set("WERKMOLCH_HTTP_TOTAL_TIMEOUT", "7");
  env.set("WERKMOLCH_HTTP_MAX_BODY_BYTES", "4096");
  EXPECT_EQ(platform::default_total_timeout(), std::chrono::seconds(7));
  EXPECT_EQ(platform::default_max_body_bytes(), 4096u);
  for (const char* ignored : {"0", "-1", "12x", "", "99999999999999999999999"}) {
    env.set("WERKMOLCH_HTTP_TOTAL_TIMEOUT", ignored);
    env.set("WERKMOLCH_HTTP_MAX_BODY_BYTES", ignored);
    EXPECT_EQ(platform::default_total_timeout(), std::chrono::seconds(1800)) << ignored;
    EXPECT_EQ(platform::default_max_body_bytes(), std::size_t{256} << 20) << ignored;
  }
}

TEST(HttpClientRawAnswerTest, KeepsAnswersWithoutContentTypeAndFirstOfRepeatedFields) {
  ScopedEnv env;
  env.clear_network_variables();
  CannedResponse bare = CannedResponse::json("{\"id\":1}");
  bare.content_type.reset();
  RawFakeServer no_type(bare);
  CannedResponse twice = CannedResponse::json("[]");
  twice.headers.emplace_back("content-type", "text/html");
  RawFakeServer repeated(twice);
  HttpClient client;

  auto untyped = client.send(get(no_type.url("/")));
  auto doubled = client.send(get(repeated.url("/")));

  EXPECT_EQ(untyped.body, "{\"id\":1}");
  EXPECT_EQ(untyped.header("Content-Type"), std::nullopt);
  EXPECT_EQ(doubled.header("Content-Type"), "application/json");
  EXPECT_EQ(doubled.headers.back(), (std::pair<std::string, std::string>{"Connection", "close"}));
}

class HttpClientTlsTest : public ::testing::Test {
 protected:
  HttpClientTlsTest() {
    env_.clear_network_variables();
    server_.on("GET", "/secure", CannedResponse::json(R"({"tls":true})"));
  }

  ScopedEnv env_;
  FakeServer server_{FakeServer::Scheme::Https};
};

TEST_F(HttpClientTlsTest, TrustsTheCaNamedBySslCertFile) {
  env_.set("SSL_CERT_FILE", fakes::test_certificates().ca_cert_file);
  HttpClient client;
  auto response = client.send(get(server_.url("/secure")));
  EXPECT_EQ(response.body, R"({"tls":true})");
  EXPECT_EQ(client.send(get(server_.url("/secure"))).status, 200);
  EXPECT_EQ(server_.connection_count(), 1u);
}

TEST_F(HttpClientTlsTest, TrustsTheCaInSslCertDir) {
  env_.set("SSL_CERT_DIR", fakes::test_certificates().ca_cert_dir);
  HttpClient client;
  EXPECT_EQ(client.send(get(server_.url("/secure"))).status, 200);
}

TEST_F(HttpClientTlsTest, RefusesAnUnknownCa) {
  HttpClient client;
  const auto error = error_of(client, get(server_.url("/secure")));
  EXPECT_EQ(error.kind(), HttpErrorKind::Tls);
  EXPECT_THAT(error.text(), HasSubstr("certificate"));
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(HttpClientTlsTest, RefusesACertificateForAnotherHostEvenFromATrustedCa) {
  env_.set("SSL_CERT_FILE", fakes::test_certificates().ca_cert_file);
  FakeServer other_name(FakeServer::Scheme::HttpsForAnotherName);
  other_name.on("GET", "/secure", CannedResponse::json("{}"));
  const auto error = error_of(HttpClient(), get(other_name.url("/secure")));
  EXPECT_EQ(error.kind(), HttpErrorKind::Tls);
  EXPECT_THAT(error.text(), HasSubstr("127.0.0.1"));
  EXPECT_TRUE(other_name.requests().empty());
}

class HttpClientProxyTest : public ::testing::Test {
 protected:
  HttpClientProxyTest() {
    env_.clear_network_variables();
    proxy_.otherwise([](const fakes::RecordedRequest&) { return CannedResponse::json("\"p\""); });
    origin_.otherwise([](const fakes::RecordedRequest&) { return CannedResponse::json("\"o\""); });
  }

  ScopedEnv env_;
  FakeServer proxy_;
  FakeServer origin_;
};

TEST_F(HttpClientProxyTest, ExplicitProxyCarriesAllTrafficRegardlessOfNoProxy) {
  env_.set("NO_PROXY", "*").set("no_proxy", "*");
  HttpClient client(with_proxy(proxy_.origin()));

  auto response = client.send(get("http://openproject.invalid/api/v3/projects?offset=1"));

  EXPECT_EQ(response.body, "\"p\"");
  const auto recorded = proxy_.requests().at(0);
  EXPECT_EQ(recorded.target, "http://openproject.invalid/api/v3/projects?offset=1");
  EXPECT_EQ(recorded.header("Host"), "openproject.invalid");
}

TEST_F(HttpClientProxyTest, UpperCaseHttpProxyFromTheEnvironment) {
  env_.set("HTTP_PROXY", proxy_.origin());
  HttpClient client;
  EXPECT_EQ(client.send(get(origin_.url("/x"))).body, "\"p\"");
  EXPECT_EQ(proxy_.requests().at(0).target, origin_.url("/x"));
}

TEST_F(HttpClientProxyTest, EnvironmentProxyLeavesNoProxyHostsAndCgiRequestsAlone) {
  env_.set("HTTP_PROXY", proxy_.origin()).set("NO_PROXY", "127.0.0.1");
  EXPECT_EQ(HttpClient().send(get(origin_.url("/no-proxy"))).body, "\"o\"");

  // Inside CGI, HTTP_PROXY may come from a client's "Proxy:" header.
  env_.set("NO_PROXY", std::nullopt).set("REQUEST_METHOD", "GET");
  EXPECT_EQ(HttpClient().send(get(origin_.url("/cgi"))).body, "\"o\"");

  EXPECT_TRUE(proxy_.requests().empty());
  EXPECT_EQ(origin_.requests().size(), 2u);
}

// The proxy of HTTP_PROXY serves http URLs only: one client switching between http and https
// URLs takes it for each http request and never for an https one.
TEST_F(HttpClientProxyTest, EnvironmentProxyFollowsTheSchemeOfEachRequest) {
  FakeServer secure(FakeServer::Scheme::Https);
  secure.otherwise([](const fakes::RecordedRequest&) { return CannedResponse::json("\"s\""); });
  env_.set("HTTP_PROXY", proxy_.origin())
      .set("SSL_CERT_FILE", fakes::test_certificates().ca_cert_file);
  HttpClient client;
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(client.send(get(origin_.url("/a"))).body, "\"p\"");
    EXPECT_EQ(client.send(get(origin_.url("/b"))).body, "\"p\"");
    EXPECT_EQ(client.send(get(secure.url("/c"))).body, "\"s\"");
    EXPECT_EQ(client.send(get(secure.url("/d"))).body, "\"s\"");
  }
  EXPECT_EQ(proxy_.requests().size(), 4u);
  EXPECT_EQ(secure.requests().size(), 4u);
  EXPECT_TRUE(origin_.requests().empty());
}

TEST_F(HttpClientProxyTest, RefusesUnusableProxyUrls) {
  for (const std::string proxy_url : {"ftp://proxy.example:21", "http://[::1", ""}) {
    try {
      HttpClient client(with_proxy(proxy_url));
      ADD_FAILURE() << proxy_url << " accepted";
    } catch (const HttpError& error) {
      EXPECT_EQ(error.kind(), HttpErrorKind::Setup) << proxy_url;
      EXPECT_THAT(error.text(), StartsWith("error building the HTTP client: ")) << proxy_url;
    }
  }
}

// Fake servers are stopped while clients still hold kept-alive connections all the time.
TEST(FakeServerTest, StopsPromptlyWhileAClientKeepsItsConnectionOpen) {
  ScopedEnv env;
  env.clear_network_variables();
  HttpClient client;
  auto server = std::make_unique<FakeServer>();
  server->on("GET", "/x", CannedResponse::json("{}"));
  client.send(get(server->url("/x")));
  const auto start = std::chrono::steady_clock::now();
  server.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

TEST(HttpErrorTest, DecodingErrorCarriesTheReaderMessageAsCause) {
  const auto error = HttpError::decoding("missing field `records` at line 1 column 2");
  EXPECT_EQ(error.kind(), HttpErrorKind::Decode);
  EXPECT_EQ(error.chain(),
            (std::vector<std::string>{"error decoding response body",
                                      "missing field `records` at line 1 column 2"}));
}

TEST(HeaderTextTest, AcceptsVisibleAsciiAndTabsOnly) {
  EXPECT_TRUE(platform::is_header_text(""));
  EXPECT_TRUE(platform::is_header_text("application/json; charset=utf-8\t~"));
  for (std::string_view refused : {"a\x01", "a\x7f", "a\n", "x=\xe4", "\xc3\xa4"}) {
    EXPECT_FALSE(platform::is_header_text(refused)) << platform::quoted(refused);
  }
}

}  // namespace
