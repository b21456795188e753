#pragma once

#include <fmt/format.h>
#include <compare>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A day of the proleptic Gregorian calendar: invoice dates and the bounds of date ranges. The
// text form is the ISO 8601 calendar date "YYYY-MM-DD"; dates are ordered by time.
class CalendarDate {
 public:
  // 1970-01-01, so that records holding a date can be built field by field.
  CalendarDate() = default;

  // The date for the given fields, or nullopt when the month or day does not exist (leap years
  // included) or the year lies outside -262143 to 262142.
  static std::optional<CalendarDate> from_ymd(int year, unsigned month, unsigned day);

  // Reads exactly "YYYY-MM-DD" (four, two and two ASCII digits); anything else is refused with a
  // short reason such as "input contains invalid characters" or "input is out of range".
  static std::expected<CalendarDate, std::string> parse(std::string_view text);

  // The date `days` after 1970-01-01 (negative: before it); the result must lie within the
  // years -262143 to 262142.
  static CalendarDate from_days_since_epoch(std::int64_t days);

  int year() const { return year_; }
  unsigned month() const { return month_; }
  unsigned day() const { return day_; }

  std::int64_t days_since_epoch() const;
  // The date `days` later (earlier for a negative count).
  CalendarDate add_days(std::int64_t days) const;

  // "YYYY-MM-DD"; years outside 0 to 9999 carry a sign and at least four digits
  // ("+32768-01-01", "-0001-12-31").
  std::string to_string() const;

  friend auto operator<=>(const CalendarDate&, const CalendarDate&) = default;

 private:
  CalendarDate(int year, unsigned month, unsigned day) : year_(year), month_(month), day_(day) {}

  // Member order gives the comparison its meaning.
  int year_ = 1970;
  unsigned month_ = 1;
  unsigned day_ = 1;
};

}  // namespace platform

template <>
struct fmt::formatter<platform::CalendarDate> : fmt::formatter<std::string_view> {
  template <typename FormatContext>
  auto format(const platform::CalendarDate& date, FormatContext& ctx) const {
    return fmt::formatter<std::string_view>::format(date.to_string(), ctx);
  }
};
