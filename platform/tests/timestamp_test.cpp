#include <platform/timestamp.hpp>

#include <gtest/gtest.h>

namespace {

using platform::Timestamp;
using platform::TimestampError;
using namespace std::chrono_literals;

TEST(TimestampTest, ReadsAndWritesBackRfc3339) {
  struct Case {
    std::string text;
    std::string written;
    int offset_minutes;
    std::uint32_t nanosecond;
  };
  const Case cases[] = {
      {"2023-01-11T12:34:56Z", "2023-01-11T12:34:56Z", 0, 0},
      {"2023-01-11t12:34:56z", "2023-01-11T12:34:56Z", 0, 0},
      {"2023-01-11T12:34:56.123+01:00", "2023-01-11T12:34:56.123+01:00", 60, 123'000'000},
      {"2023-01-11T12:34:56.000-05:30", "2023-01-11T12:34:56.000-05:30", -330, 0},
      {"2023-01-11T12:34:56.000001Z", "2023-01-11T12:34:56.000001Z", 0, 1'000},
      {"2023-01-11T12:34:56.1234567891Z", "2023-01-11T12:34:56.123456789Z", 0, 123'456'789},
      {"2023-01-11T12:34:56+00:00", "2023-01-11T12:34:56Z", 0, 0},
      {"2024-02-29T23:59:59-23:59", "2024-02-29T23:59:59-23:59", -1439, 0},
      {"0000-01-01T00:00:00Z", "0000-01-01T00:00:00Z", 0, 0},
      {"2016-12-31T23:59:60Z", "2016-12-31T23:59:60Z", 0, 0},
      {"2017-01-01T00:59:60.5+01:00", "2017-01-01T00:59:60.5+01:00", 60, 500'000'000},
  };
  for (const auto& c : cases) {
    const auto t = Timestamp::parse(c.text);
    EXPECT_EQ(t.to_string(), c.written) << c.text;
    EXPECT_EQ(t.offset_minutes(), c.offset_minutes) << c.text;
    EXPECT_EQ(t.nanosecond(), c.nanosecond) << c.text;
  }
}

TEST(TimestampTest, KeepsFieldsInItsOwnOffset) {
  const auto t = Timestamp::parse("2023-01-11T00:30:00+01:00");
  EXPECT_EQ(t.year(), 2023);
  EXPECT_EQ(t.month(), 1u);
  EXPECT_EQ(t.day(), 11u);
  EXPECT_EQ(t.hour(), 0u);
  EXPECT_EQ(t.minute(), 30u);
  EXPECT_EQ(t.utc_seconds(), std::chrono::sys_days{std::chrono::year{2023} / 1 / 10} + 23h + 30min);
}

TEST(TimestampTest, RefusesTextsThatAreNoRfc3339DateTime) {
  struct Case {
    std::string text;
    std::string reason;
  };
  const Case cases[] = {
      {"", "premature end of input"},
      {"2023-01-11", "premature end of input"},
      {"2023-01-11T12:34:56", "premature end of input"},
      {"2023-01-11T12:34:56.", "premature end of input"},
      {"2023-01-11T12:34:56+01", "premature end of input"},
      {"2023-1-11T12:34:56Z", "input contains invalid characters"},
      {"2023-01-11 12:34:56Z", "input contains invalid characters"},
      {"2023-01-11T12:34Z", "input contains invalid characters"},
      {"2023-01-11T12:34:56.Z", "input contains invalid characters"},
      {"2023-01-11T12:34:56+0100", "input contains invalid characters"},
      {"2023-01-11T12:34:56 GMT", "input contains invalid characters"},
      {"+2023-01-11T12:34:56Z", "input contains invalid characters"},
      {"2023-13-01T00:00:00Z", "input is out of range"},
      {"2023-00-01T00:00:00Z", "input is out of range"},
      {"2023-02-29T00:00:00Z", "input is out of range"},
      {"2023-04-31T00:00:00Z", "input is out of range"},
      {"2023-01-00T00:00:00Z", "input is out of range"},
      {"2023-01-11T24:00:00Z", "input is out of range"},
      {"2023-01-11T12:60:00Z", "input is out of range"},
      {"2023-01-11T12:34:61Z", "input is out of range"},
      {"2023-01-11T12:59:60Z", "input is out of range"},
      {"2023-01-11T12:34:56+24:00", "input is out of range"},
      {"2023-01-11T12:34:56-01:60", "input is out of range"},
      {"2023-01-11T12:34:56Zx", "trailing input"},
      {"2023-01-11T12:34:56+01:00 ", "trailing input"},
  };
  for (const auto& c : cases) {
    try {
      Timestamp::parse(c.text);
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const TimestampError& e) {
      EXPECT_EQ(e.text(), c.reason) << c.text;
    }
  }
}

TEST(TimestampTest, ComparesByInstant) {
  const auto at = [](const char* text) { return Timestamp::parse(text); };
  EXPECT_EQ(at("2023-01-11T12:00:00+01:00"), at("2023-01-11T11:00:00Z"));
  EXPECT_EQ(at("2023-01-11T11:00:00.5Z"), at("2023-01-11T11:00:00.500000Z"));
  EXPECT_LT(at("2023-01-11T12:30:00Z"), at("2023-01-11T12:00:00-01:00"));
  EXPECT_LT(at("2023-01-11T12:00:00Z"), at("2023-01-11T12:00:00.000000001Z"));
  EXPECT_LT(at("2016-12-31T23:59:59.999Z"), at("2016-12-31T23:59:60Z"));
  EXPECT_LT(at("2016-12-31T23:59:60.999Z"), at("2017-01-01T00:00:00Z"));
  EXPECT_NE(at("2023-01-11T12:00:00Z"), at("2023-01-11T12:00:00+00:01"));
}

TEST(TimestampTest, FromUtcWritesWholeSecondsWithZ) {
  const auto when = std::chrono::sys_days{std::chrono::year{1999} / 12 / 31} + 23h + 59min + 9s;
  EXPECT_EQ(Timestamp::from_utc(when).to_string(), "1999-12-31T23:59:09Z");
  EXPECT_EQ(Timestamp::from_utc(std::chrono::sys_seconds{}).to_string(), "1970-01-01T00:00:00Z");
  EXPECT_THROW(Timestamp::from_utc(std::chrono::sys_days{std::chrono::year{10000} / 1 / 1}),
               TimestampError);
}

}  // namespace
