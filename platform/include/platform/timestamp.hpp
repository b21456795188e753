#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include <platform/error.hpp>

namespace platform {

// A text that is not an RFC 3339 date-time; the text is the short reason.
class TimestampError : public ComponentError {
 public:
  explicit TimestampError(std::string reason) : reason_(std::move(reason)) {}
  std::string text() const override { return reason_; }

 private:
  std::string reason_;
};

// A point in time as an RFC 3339 date-time gives it: date, time of day with optional fraction
// of a second, and the offset from UTC it was written with. The value keeps that offset and the
// fraction's digits, so it reads back as it was given; comparisons are by the instant meant,
// whatever the offset.
class Timestamp {
 public:
  // 0000-01-01T00:00:00Z, a value that exists only to be assigned (records are filled member by
  // member).
  Timestamp() = default;

  // Reads "YYYY-MM-DDTHH:MM:SS[.fraction](Z|+HH:MM|-HH:MM)"; "t" and "z" may be lower case.
  // Up to nine fraction digits are kept, further ones are dropped. Throws TimestampError.
  static Timestamp parse(std::string_view text);
  // The instant in UTC with whole seconds; throws TimestampError outside the years 0 to 9999.
  static Timestamp from_utc(std::chrono::sys_seconds instant);

  // The RFC 3339 text: "Z" for offset zero, otherwise "+HH:MM" or "-HH:MM"; the fraction with
  // as many digits as it was read with.
  std::string to_string() const;

  // The fields as written, in the timestamp's own offset.
  int year() const { return year_; }
  unsigned month() const { return month_; }
  unsigned day() const { return day_; }
  unsigned hour() const { return hour_; }
  unsigned minute() const { return minute_; }
  // 0 to 60; 60 only for a leap second at 23:59 UTC.
  unsigned second() const { return second_; }
  std::uint32_t nanosecond() const { return nanosecond_; }
  // Offset east of UTC in minutes (+01:00 is 60).
  int offset_minutes() const { return offset_minutes_; }

  // The instant in whole seconds since the epoch; a leap second counts as the second before it.
  std::chrono::sys_seconds utc_seconds() const;

  friend std::strong_ordering operator<=>(const Timestamp& a, const Timestamp& b);
  friend bool operator==(const Timestamp& a, const Timestamp& b) { return (a <=> b) == 0; }

 private:
  int year_ = 0;
  unsigned month_ = 1;
  unsigned day_ = 1;
  unsigned hour_ = 0;
  unsigned minute_ = 0;
  unsigned second_ = 0;
  std::uint32_t nanosecond_ = 0;
  unsigned fraction_digits_ = 0;
  int offset_minutes_ = 0;
};

}  // namespace platform
