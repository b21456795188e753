#include <platform/json_api_client.hpp>

#include <fake_server.hpp>

#include <gtest/gtest.h>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

using fakes::CannedResponse;
using fakes::FakeServer;
namespace api = platform::json_api;

// A service of the tests' own, whose error type carries the failure unchanged.
struct SvcError {
  api::Failure failure;
};

[[noreturn]] void raise_svc(api::Failure failure) {
  throw SvcError{std::move(failure)};
}

constexpr api::Service kSvc{
    .name = "Svc", .content_type = "application/x-svc", .raise_failure = &raise_svc};

class JsonApiClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
      unsetenv(name);
    }
  }

  api::Client client(api::Credentials credentials = api::BearerToken{"tok"}) const {
    return api::Client(kSvc, platform::Url::parse(server_.url("/api/")), std::move(credentials));
  }

  // The failure that fetching `path` with `method` ends in, or nullopt for an accepted answer.
  std::optional<api::Failure> failure_of(std::string_view method, const std::string& path) const {
    try {
      client().fetch(method, platform::Url::parse(server_.url(path)), std::nullopt);
      return std::nullopt;
    } catch (const SvcError& error) {
      return error.failure;
    }
  }

  static CannedResponse svc(int status) {
    CannedResponse response = CannedResponse::json("{}", status);
    response.content_type = "application/x-svc; charset=utf-8";
    return response;
  }

  FakeServer server_;
};

// 200 always, 201 only for POST (the method token's case counts); the Content-Type prefix is
// compared with its letter case.
TEST_F(JsonApiClientTest, AcceptedStatusesAndContentType) {
  struct Case {
    const char* method;
    CannedResponse response;
    bool accepted;
  };
  CannedResponse upper_case = svc(200);
  upper_case.content_type = "Application/X-Svc";
  const Case cases[] = {
      {"GET", svc(200), true},
      {"GET", svc(201), false},
      {"POST", svc(201), true},
      {"PATCH", svc(201), false},
      {"POST", svc(204), false},
      {"GET", upper_case, false},
      {"GET", CannedResponse::json("{}"), false},
  };
  for (const auto& c : cases) {
    server_.on(c.method, "/api/x", c.response);
    EXPECT_EQ(!failure_of(c.method, "/api/x").has_value(), c.accepted)
        << c.method << " " << c.response.status;
  }
}

TEST_F(JsonApiClientTest, RefusedStatusCarriesTheBodyDecodedByItsCharset) {
  CannedResponse response = CannedResponse::text(
      "Gr\xfc\xdf"
      "e",
      500);
  response.content_type = "text/plain; charset=ISO-8859-1";
  server_.on("GET", "/api/x", response);
  const auto failure = failure_of("GET", "/api/x");
  ASSERT_TRUE(failure.has_value());
  const auto& status = std::get<api::UnexpectedStatusCode>(*failure);
  EXPECT_EQ(status.status, 500);
  EXPECT_EQ(status.response_text, "Grüße");
  EXPECT_EQ(api::text(status, kSvc.name),
            "Unexpected HTTP status 500 Internal Server Error while interacting with Svc on URL " +
                server_.url("/api/x") + ", got text: Some(\"Grüße\")");
}

// Basic or bearer, the credentials go only to the base URL's origin.
TEST_F(JsonApiClientTest, CredentialsGoOnlyToTheBaseOrigin) {
  FakeServer other;
  server_.on("GET", "/api/x", svc(200));
  other.on("GET", "/x", svc(200));
  const api::Credentials credentials[] = {api::BearerToken{"tok"},
                                          platform::BasicAuth{"apikey", "key"}};
  for (const auto& credential : credentials) {
    const auto api_client = client(credential);
    api_client.fetch("GET", platform::Url::parse(server_.url("/api/x")), std::nullopt);
    api_client.fetch("GET", platform::Url::parse(other.url("/x")), std::nullopt);
  }
  const auto own = server_.requests();
  ASSERT_EQ(own.size(), 2u);
  EXPECT_EQ(own[0].header("Authorization"), "Bearer tok");
  EXPECT_EQ(own[1].header("Authorization"), "Basic YXBpa2V5OmtleQ==");
  for (const auto& request : other.requests()) {
    EXPECT_EQ(request.header("Authorization"), std::nullopt);
  }
}

TEST(JsonApiFailureTest, StatusIsClampedIntoItsType) {
  EXPECT_EQ(api::http_status(-1), 0);
  EXPECT_EQ(api::http_status(404), 404);
  EXPECT_EQ(api::http_status(70000), 65535);
}

}  // namespace
