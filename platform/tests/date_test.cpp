#include <platform/date.hpp>

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(CalendarDateTest, ParsesValidDates) {
  struct Case {
    std::string text;
    int year;
    unsigned month;
    unsigned day;
  };
  const Case cases[] = {
      {"2024-03-31", 2024, 3, 31}, {"2024-02-29", 2024, 2, 29},  {"2000-02-29", 2000, 2, 29},
      {"0000-01-01", 0, 1, 1},     {"9999-12-31", 9999, 12, 31}, {"2023-12-01", 2023, 12, 1},
  };
  for (const auto& c : cases) {
    const auto date = CalendarDate::parse(c.text);
    ASSERT_TRUE(date.has_value()) << c.text << ": " << date.error();
    EXPECT_EQ(date->year(), c.year) << c.text;
    EXPECT_EQ(date->month(), c.month) << c.text;
    EXPECT_EQ(date->day(), c.day) << c.text;
    EXPECT_EQ(date->to_string(), c.text);
  }
}

TEST(CalendarDateTest, RefusesMalformedOrImpossibleDates) {
  struct Case {
    std::string text;
    std::string reason;
  };
  const Case cases[] = {
      {"", "premature end of input"},
      {"2024-03", "premature end of input"},
      {"2024-03-3", "premature end of input"},
      {"2024-3-31", "input contains invalid characters"},
      {"2024/03/31", "input contains invalid characters"},
      {"24-03-31", "input contains invalid characters"},
      {" 2024-03-31", "input contains invalid characters"},
      {"+2024-03-31", "input contains invalid characters"},
      {"2024-03-3x", "input contains invalid characters"},
      {"２０２４-03-31", "input contains invalid characters"},
      {"2024-03-31 ", "trailing input"},
      {"2024-03-31T00:00", "trailing input"},
      {"2024-00-10", "input is out of range"},
      {"2024-13-10", "input is out of range"},
      {"2024-04-31", "input is out of range"},
      {"2024-01-00", "input is out of range"},
      {"2023-02-29", "input is out of range"},
      {"1900-02-29", "input is out of range"},
  };
  for (const auto& c : cases) {
    const auto date = CalendarDate::parse(c.text);
    ASSERT_FALSE(date.has_value()) << c.text;
    EXPECT_EQ(date.error(), c.reason) << c.text;
  }
}

TEST(CalendarDateTest, ComparesChronologically) {
  const auto a = *CalendarDate::from_ymd(2023, 12, 31);
  const auto b = *CalendarDate::from_ymd(2024, 1, 1);
  const auto c = *CalendarDate::from_ymd(2024, 2, 1);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_EQ(b, *CalendarDate::from_ymd(2024, 1, 1));
  EXPECT_FALSE(CalendarDate::from_ymd(2024, 2, 30).has_value());
}

TEST(CalendarDateTest, AddsDaysAcrossMonthsYearsAndLeapDays) {
  const auto date = [](int y, unsigned m, unsigned d) { return *CalendarDate::from_ymd(y, m, d); };
  EXPECT_EQ(date(1970, 1, 1).days_since_epoch(), 0);
  EXPECT_EQ(date(2000, 3, 1).days_since_epoch(), 11017);
  EXPECT_EQ(date(1969, 12, 31).days_since_epoch(), -1);
  EXPECT_EQ(date(2024, 2, 28).add_days(1), date(2024, 2, 29));
  EXPECT_EQ(date(2024, 2, 29).add_days(1), date(2024, 3, 1));
  EXPECT_EQ(date(2023, 2, 28).add_days(1), date(2023, 3, 1));
  EXPECT_EQ(date(2023, 12, 31).add_days(1), date(2024, 1, 1));
  EXPECT_EQ(date(2024, 1, 1).add_days(-1), date(2023, 12, 31));
  EXPECT_EQ(date(2024, 1, 1).add_days(366), date(2025, 1, 1));
  EXPECT_EQ(date(0, 3, 1).add_days(-1), date(0, 2, 29));

  // Every day of a 400-year cycle round-trips through the day count.
  auto day = date(2000, 1, 1);
  for (int i = 0; i < 146097; ++i) {
    const auto next = day.add_days(1);
    ASSERT_LT(day, next);
    ASSERT_EQ(CalendarDate::from_days_since_epoch(day.days_since_epoch()), day);
    day = next;
  }
  EXPECT_EQ(day, date(2400, 1, 1));
}

TEST(CalendarDateTest, WritesYearsOutsideFourDigitsWithSign) {
  EXPECT_EQ(CalendarDate::from_ymd(10000, 1, 1)->to_string(), "+10000-01-01");
  EXPECT_EQ(CalendarDate::from_ymd(-1, 12, 31)->to_string(), "-0001-12-31");
  EXPECT_EQ(fmt::format("{}", *CalendarDate::from_ymd(2024, 3, 5)), "2024-03-05");
}

// The years run from -262143 to 262142; a year beyond is refused, never wrapped. Years outside
// 0 to 9999 are written with their sign and at least four digits.
TEST(CalendarDateTest, YearsOfTheWholeRangeAndBeyond) {
  struct Case {
    int year;
    const char* first_day;  // nullptr: refused
    const char* last_day;
  };
  const Case cases[] = {
      {-262144, nullptr, nullptr},
      {-262143, "-262143-01-01", "-262143-12-31"},
      {-32768, "-32768-01-01", "-32768-12-31"},
      {-32767, "-32767-01-01", "-32767-12-31"},
      {-1, "-0001-01-01", "-0001-12-31"},
      {0, "0000-01-01", "0000-12-31"},
      {9999, "9999-01-01", "9999-12-31"},
      {10000, "+10000-01-01", "+10000-12-31"},
      {32767, "+32767-01-01", "+32767-12-31"},
      {32768, "+32768-01-01", "+32768-12-31"},
      {262142, "+262142-01-01", "+262142-12-31"},
      {262143, nullptr, nullptr},
      {2147483647, nullptr, nullptr},
      {-2147483647 - 1, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    const auto first = CalendarDate::from_ymd(c.year, 1, 1);
    const auto last = CalendarDate::from_ymd(c.year, 12, 31);
    if (c.first_day == nullptr) {
      EXPECT_FALSE(first.has_value()) << c.year;
      EXPECT_FALSE(last.has_value()) << c.year;
      continue;
    }
    ASSERT_TRUE(first && last) << c.year;
    EXPECT_EQ(first->to_string(), c.first_day);
    EXPECT_EQ(last->to_string(), c.last_day);
    EXPECT_EQ(first->year(), c.year);
    // The day count holds the whole range, in both directions.
    EXPECT_EQ(CalendarDate::from_days_since_epoch(last->days_since_epoch()), *last) << c.year;
    EXPECT_EQ(first->add_days(364 + (CalendarDate::from_ymd(c.year, 2, 29) ? 1 : 0)), *last)
        << c.year;
    EXPECT_LT(*first, *last);
  }
}

TEST(CalendarDateTest, CountsDaysAcrossYearZeroAndTheRangeEnds) {
  const auto date = [](int y, unsigned m, unsigned d) { return *CalendarDate::from_ymd(y, m, d); };
  EXPECT_EQ(date(0, 1, 1).days_since_epoch(), -719528);
  EXPECT_EQ(date(-1, 12, 31).add_days(1), date(0, 1, 1));
  EXPECT_EQ(date(-4, 2, 28).add_days(1), date(-4, 2, 29));  // -4 is a leap year
  EXPECT_FALSE(CalendarDate::from_ymd(-100, 2, 29).has_value());
  EXPECT_TRUE(CalendarDate::from_ymd(-400, 2, 29).has_value());
  EXPECT_EQ(date(32767, 12, 31).add_days(1), date(32768, 1, 1));
  EXPECT_EQ(date(-32768, 12, 31).add_days(1), date(-32767, 1, 1));
  // The days of the 524286 years of the range (summed year by year), less one.
  EXPECT_EQ(date(262142, 12, 31).days_since_epoch() - date(-262143, 1, 1).days_since_epoch(),
            191491528);
}

}  // namespace
}  // namespace platform
