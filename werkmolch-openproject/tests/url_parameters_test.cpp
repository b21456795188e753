#include <werkmolch_openproject/url_parameters.hpp>

#include <platform/log.hpp>

#include <gtest/gtest.h>
#include <re2/re2.h>

#include <string>
#include <vector>

namespace werkmolch_openproject {
namespace {

// Applies the parameters to `url` with trace logging on; returns the log lines with their
// timestamps masked.
std::string apply_logged(const UrlParameters& parameters, platform::Url& url) {
  platform::log::init("trace", false, "never");
  testing::internal::CaptureStderr();
  parameters.apply(url);
  std::string log = testing::internal::GetCapturedStderr();
  platform::log::init("off", false, "never");
  RE2::GlobalReplace(&log, R"(\[\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ )", "[<TS> ");
  return log;
}

TEST(UrlParametersTest, AppendsOffsetAndFilters) {
  struct Case {
    std::string url;
    UrlParameters parameters;
    std::string result;
  };
  const Case cases[] = {
      {"http://h/api/v3/projects", {}, "http://h/api/v3/projects"},
      {"http://h/api/v3/projects", {0, std::nullopt}, "http://h/api/v3/projects?offset=0"},
      {"http://h/api/v3/x?a=1", {2, std::nullopt}, "http://h/api/v3/x?a=1&offset=2"},
      {"http://h/api/v3/x", {std::nullopt, "a b&c"}, "http://h/api/v3/x?filters=a+b%26c"},
      {"http://h/x?", {3, "[]"}, "http://h/x?offset=3&filters=%5B%5D"},
      {"http://h/x#top", {1, std::nullopt}, "http://h/x?offset=1#top"},
      {"http://h/api/v3/time_entries",
       {7, "[]"},
       "http://h/api/v3/time_entries?offset=7&filters=%5B%5D"},
      {"http://h/x", {std::nullopt, "\xc3\xa4*-._~"}, "http://h/x?filters=%C3%A4*-._%7E"},
  };
  for (const auto& c : cases) {
    auto url = platform::Url::parse(c.url);
    c.parameters.apply(url);
    EXPECT_EQ(url.text(), c.result) << c.url;
  }
}

TEST(UrlParametersTest, WithFiltersReplacesTheFiltersText) {
  OpenProjectFilterSet project;
  project.project_id = OpenProjectFilter<IdOperator>::from_id(IdOperator::Equal, 42);
  const UrlParameters earlier{5, "old"};
  const auto parameters = earlier.with_filters(std::vector{project});
  EXPECT_EQ(parameters.offset, 5u);
  EXPECT_EQ(parameters.filters, R"([{"project_id":{"operator":"=","values":["42"]}}])");
  EXPECT_EQ(UrlParameters{}.with_filters({}).filters, "[]");
}

TEST(UrlParametersTest, SendsTheFiltersOfAProjectAndPeriodEncoded) {
  OpenProjectFilterSet project;
  project.project_id = OpenProjectFilter<IdOperator>::from_id(IdOperator::Equal, 42);
  OpenProjectFilterSet period;
  period.spent_on = {DateOperator::BetweenDates, {"2024-01-01", "2024-01-31"}};
  const auto parameters = UrlParameters{1, std::nullopt}.with_filters(std::vector{project, period});

  auto url = platform::Url::parse("http://op.example/api/v3/time_entries");
  const std::string log = apply_logged(parameters, url);
  EXPECT_EQ(url.text(),
            "http://op.example/api/v3/time_entries?offset=1&filters=%5B%7B%22project_id%22%3A%7B%"
            "22operator%22%3A%22%3D%22%2C%22values%22%3A%5B%2242%22%5D%7D%7D%2C%7B%22spent_on%22%"
            "3A%7B%22operator%22%3A%22%3C%3Ed%22%2C%22values%22%3A%5B%222024-01-01%22%2C%222024-"
            "01-31%22%5D%7D%7D%5D");
  EXPECT_EQ(log,
            "[<TS> TRACE werkmolch_openproject::url_parameters] Appling filter "
            R"([{"project_id":{"operator":"=","values":["42"]}},)"
            R"({"spent_on":{"operator":"<>d","values":["2024-01-01","2024-01-31"]}}])"
            " to url http://op.example/api/v3/time_entries?offset=1\n");
}

TEST(UrlParametersTest, LogsNothingWithoutFilters) {
  auto url = platform::Url::parse("http://h/x");
  EXPECT_EQ(apply_logged(UrlParameters{}, url), "");
  EXPECT_EQ(apply_logged(UrlParameters{1, std::nullopt}, url), "");
  EXPECT_EQ(url.text(), "http://h/x?offset=1");
}

}  // namespace
}  // namespace werkmolch_openproject
