#include <werkmolch_openproject/duration.hpp>

#include <platform/error.hpp>

#include <gtest/gtest.h>

#include <string>

namespace werkmolch_openproject {
namespace {

using Components = Iso8601Duration::Components;

TEST(Iso8601DurationTest, ParsesWeeksAndComponents) {
  struct Case {
    std::string text;
    Iso8601Duration value;
  };
  const Case cases[] = {
      {"PT5H", {Components{.hours = 5}}},
      {"PT0S", {Components{}}},
      {"P0D", {Components{}}},
      {"P", {Components{}}},
      {"P2W", {Iso8601Duration::Weeks{2}}},
      {"P1Y2M3DT4H5M6S", {Components{1, 2, 3, 4, 5, 6, 0}}},
      {"P1DT18H30M", {Components{.days = 1, .hours = 18, .minutes = 30}}},
      {"PT36H", {Components{.hours = 36}}},
      {"PT90M", {Components{.minutes = 90}}},
      {"PT1.25S", {Components{.seconds = 1, .milliseconds = 250}}},
      {"PT0,5S", {Components{.milliseconds = 500}}},
      {"PT1.23456S", {Components{.seconds = 1, .milliseconds = 234}}},
      {"PT4294967295H", {Components{.hours = 4294967295u}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Iso8601Duration::parse(c.text), c.value) << c.text;
  }
}

TEST(Iso8601DurationTest, RefusesOtherTexts) {
  const std::string cases[] = {
      "",     "PT",     "5H",       "pt5h", "PT5",   "PT5H ", " PT5H", "P1H",
      "PT1D", "PT1M1H", "P1W2D",    "P-1D", "P1.5D", "PT1.S", "PT.5S", "PT4294967296H",
      "P1DT", "P1Y1Y",  "PT1H1.5M", "P ",   "PP",
  };
  for (const auto& text : cases) {
    EXPECT_EQ(Iso8601Duration::parse(text), std::nullopt) << text;
  }
}

// A day is the 24 hours that OpenProject carries into it; zero may come as a bare "P".
TEST(DurationFromIso8601Test, CountsDaysHoursMinutesAndSecondsInFull) {
  struct Case {
    std::string text;
    Duration duration;
  };
  const Case cases[] = {
      {"PT1H30M", {5400, 0}},
      {"PT36H", {129600, 0}},
      {"PT0S", {0, 0}},
      {"PT1.25S", {1, 250'000'000}},
      {"P0DT2H", {7200, 0}},
      {"P0Y0M0DT61M61S", {3721, 0}},
      {"P", {0, 0}},
      {"P1D", {86400, 0}},
      {"P1DT18H30M", {153000, 0}},
      {"P0Y0M2DT0.5S", {172800, 500'000'000}},
      {"P4294967295DT4294967295H", {4294967295ull * 86400 + 4294967295ull * 3600, 0}},
      {"PT4294967295H4294967295M4294967295.999S",
       {4294967295ull * 3600 + 4294967295ull * 60 + 4294967295ull, 999'000'000}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(duration_from_iso8601(*Iso8601Duration::parse(c.text)), c.duration) << c.text;
  }
}

TEST(DurationFromIso8601Test, RefusesPartsWithoutAFixedLength) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"P1W",
       "A number of weeks is ambigioous as it is unclear wheter it is calendar weeks or a specific "
       "amount of time."},
      {"P0W",
       "A number of weeks is ambigioous as it is unclear wheter it is calendar weeks or a specific "
       "amount of time."},
      {"P1Y2M", "expected years in duration to be 0 as a year is ambigious"},
      {"P1YT1H", "expected years in duration to be 0 as a year is ambigious"},
      {"P1Y1D", "expected years in duration to be 0 as a year is ambigious"},
      {"P1M", "expected months in duration to be 0 as a month is ambigious"},
      {"P1MT1H", "expected months in duration to be 0 as a month is ambigious"},
  };
  for (const auto& c : cases) {
    try {
      duration_from_iso8601(*Iso8601Duration::parse(c.text));
      ADD_FAILURE() << c.text << " was converted";
    } catch (const platform::Error& error) {
      EXPECT_EQ(error.message(), c.message) << c.text;
    }
  }
}

}  // namespace
}  // namespace werkmolch_openproject
