// A password written into a configured URL (OpenProject's or Grist's base URL, the proxy URL)
// shows nowhere: trace lines, error reports and configuration errors write it as "***" and keep
// the user name.
#include "support/cli.hpp"
#include "support/openproject_cli.hpp"

#include <fake_grist.hpp>
#include <fake_openproject.hpp>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace e2e {
namespace {

using fakes::CannedResponse;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr std::string_view kPassword = "url-Secret-7";

// `url` ("http://...") with `userinfo` and "@" before its host.
std::string with_userinfo(const std::string& url, std::string_view userinfo) {
  constexpr std::string_view kScheme = "http://";
  return fmt::format("{}{}@{}", kScheme, userinfo, url.substr(kScheme.size()));
}

std::string with_credentials(const std::string& url, std::string_view user) {
  return with_userinfo(url, fmt::format("{}:{}", user, kPassword));
}

ProcessResult run_traced(std::string_view config, const std::vector<std::string>& args) {
  const TempDir dir;
  std::vector<std::string> all{"-c", dir.write("config.json", config).string()};
  all.insert(all.end(), args.begin(), args.end());
  ProcessOptions options;
  options.env["WERKMOLCH_LOG"] = "trace";
  return run_cli(all, options);
}

TEST(UrlCredentialsTest, OpenProjectPasswordIsHiddenInTraceAndReport) {
  fakes::FakeOpenProject op;
  op.answer("GET", op.api_path("projects"), CannedResponse::text("gone", 404));
  const std::string shown = with_userinfo(op.api_url("projects?offset=1"), "apiuser:***");
  const auto answered =
      run_traced(config_json(with_credentials(op.base_url(), "apiuser")), {"list-projects"});
  EXPECT_THAT(answered.err, HasSubstr(fmt::format("GET {} payload: null\n", shown)));
  EXPECT_THAT(answered.err,
              HasSubstr(fmt::format("Unexpected HTTP status 404 Not Found while interacting with "
                                    "OpenProject on URL {}, got text: Some(\"gone\")\n",
                                    shown)));
  EXPECT_THAT(answered.err, Not(HasSubstr(kPassword)));

  // A request that gets no answer names its URL in the HTTP client's error.
  const auto refused =
      run_traced(config_json("http://apiuser:url-Secret-7@127.0.0.1:9/"), {"list-projects"});
  EXPECT_THAT(refused.err, HasSubstr("error sending request for url "
                                     "(http://apiuser:***@127.0.0.1:9/api/v3/projects?offset=1)"));
  EXPECT_THAT(refused.err, Not(HasSubstr(kPassword)));
}

TEST(UrlCredentialsTest, GristPasswordIsHiddenInTraceAndReport) {
  fakes::FakeGrist grist;
  grist.set_answer("Haushaltstellen_Kostenstellen", CannedResponse::text("down", 500));
  const std::string section =
      fmt::format(R"(, "grist": {{"base_url": "{}", "api_key": "k", "document_id": "{}"}})",
                  with_credentials(grist.base_url(), "griste"), fakes::FakeGrist::kDocumentId);
  const auto result =
      run_traced(config_json("http://127.0.0.1:9/", section), {"fetch-unified-auftraege"});
  std::string origin = grist.base_url();
  origin.pop_back();  // the "/" that the records path begins with
  const std::string shown = with_userinfo(
      origin + fakes::FakeGrist::records_path("Haushaltstellen_Kostenstellen"), "griste:***");
  EXPECT_THAT(result.err, HasSubstr(fmt::format("GET {} payload: None\n", shown)));
  EXPECT_THAT(result.err, HasSubstr(fmt::format("while interacting with Grist on URL {},", shown)));
  EXPECT_THAT(result.err, Not(HasSubstr(kPassword)));
}

TEST(UrlCredentialsTest, ProxyPasswordShowsNowhere) {
  const std::string config =
      fmt::format(R"({{"openproject": {{"base_url": "http://openproject.invalid/", "api_key": "k",)"
                  R"( "proxy_url": "http://proxyuser:{}@127.0.0.1:9/"}},)"
                  R"( "bauhof": {{"dauerauftrag_work_package_type_id": 1,)"
                  R"( "dauerauftrag_work_package_status_id": 2}}}})",
                  kPassword);
  const auto result = run_traced(config, {"list-projects"});
  EXPECT_THAT(result.err, HasSubstr("Error while sending an HTTP request"));
  EXPECT_THAT(result.err, Not(HasSubstr(kPassword)));
}

// A proxy from the environment that curl cannot use is named in curl's own error text.
TEST(UrlCredentialsTest, EnvironmentProxyPasswordIsHiddenInCurlsText) {
  const TempDir dir;
  ProcessOptions options;
  options.env["HTTP_PROXY"] = fmt::format("foo://proxyuser:{}@127.0.0.1:9", kPassword);
  const auto result =
      run_cli({"-c", dir.write("config.json", config_json("http://127.0.0.1:9/")).string(),
               "list-projects"},
              options);
  EXPECT_THAT(result.err,
              HasSubstr("Unsupported proxy scheme for 'foo://proxyuser:***@127.0.0.1:9'"));
  EXPECT_THAT(result.err, Not(HasSubstr(kPassword)));
}

// A URL written without "//" (without scheme, or with "http" but no colon) has no authority that
// a URL reader would find; its "user:password@" is hidden all the same.
TEST(UrlCredentialsTest, UrlWithoutSchemeIsShownWithoutItsPassword) {
  struct Case {
    std::string base_url;
    std::string proxy_url;
    std::string shown;
  };
  const Case cases[] = {
      {"apikey:url-Secret-7@127.0.0.1", "", R"("apikey:***@127.0.0.1")"},
      {"http://127.0.0.1:9/", "puser:url-Secret-7@proxy.example.org:3128",
       R"(unsupported URL scheme: "puser:***@proxy.example.org:3128")"},
      {"http://127.0.0.1:9/", "http//puser:url-Secret-7@proxy:3128",
       R"("http//puser:***@proxy:3128")"},
  };
  for (const auto& c : cases) {
    const std::string proxy =
        c.proxy_url.empty() ? "" : fmt::format(R"(, "proxy_url": "{}")", c.proxy_url);
    const std::string config =
        fmt::format(R"({{"openproject": {{"base_url": "{}", "api_key": "k"{}}},)"
                    R"( "bauhof": {{"dauerauftrag_work_package_type_id": 1,)"
                    R"( "dauerauftrag_work_package_status_id": 2}}}})",
                    c.base_url, proxy);
    const auto result = run_traced(config, {"list-projects"});
    EXPECT_EQ(result.exit_status, 1) << c.shown;
    EXPECT_THAT(result.err, HasSubstr(c.shown));
    EXPECT_THAT(result.err, Not(HasSubstr(kPassword)));
  }
}

// curl's own text about a proxy from the environment that it cannot read names it as written.
TEST(UrlCredentialsTest, EnvironmentProxyWithoutSchemeIsShownWithoutItsPassword) {
  const TempDir dir;
  const std::string config = dir.write("config.json", config_json("http://127.0.0.1:9/")).string();
  for (const char* variable : {"http_proxy", "HTTP_PROXY"}) {
    ProcessOptions options;
    options.env[variable] = fmt::format("puser:{}@127.0.0.1:99999", kPassword);
    const auto result = run_cli({"-c", config, "list-projects"}, options);
    EXPECT_EQ(result.exit_status, 1) << variable;
    EXPECT_THAT(result.err, HasSubstr("Unsupported proxy syntax in 'puser:***@127.0.0.1:99999'"))
        << variable;
    EXPECT_THAT(result.err, Not(HasSubstr(kPassword)));
  }
}

TEST(UrlCredentialsTest, UnparsableConfiguredUrlIsShownWithoutItsPassword) {
  const auto result =
      run_traced(config_json("http://apiuser:url-Secret-7@127.0.0.1:99999/"), {"list-projects"});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_THAT(result.err, HasSubstr("\"http://apiuser:***@127.0.0.1:99999/\""));
  EXPECT_THAT(result.err, Not(HasSubstr(kPassword)));
}

}  // namespace
}  // namespace e2e
