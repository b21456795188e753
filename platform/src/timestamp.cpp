/*
 * Parses and prints timestamps of the form YYYY-MM-DDThh:mm:ss[.fraction](Z|±hh:mm). Cursor reads
 * the text left to right and throws TimestampError on any bad or missing character. parse checks
 * each field's range, the calendar date and where a leap second falls. It also keeps the UTC
 * offset and the number of fraction digits, so to_string can print them back. Ordering compares
 * the UTC instant first, then the sub-second part.
 */
#include <platform/timestamp.hpp>

#include <fmt/format.h>

namespace platform {
namespace {

using std::chrono::days;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

[[noreturn]] void fail(const char* reason) {
  throw TimestampError(reason);
}

[[noreturn]] void out_of_range() {
  fail("input is out of range");
}

// Walks the text left to right; every read either succeeds or throws the reason.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool at_end() const { return at_ == text_.size(); }

  char next() {
    if (at_end()) {
      fail("premature end of input");
    }
    return text_[at_++];
  }

  bool next_is_digit() const { return !at_end() && text_[at_] >= '0' && text_[at_] <= '9'; }

  // Reads exactly `count` digits. Callers ask for at most 4, so `value` cannot overflow.
  unsigned digits(int count) {
    unsigned value = 0;
    for (int i = 0; i < count; ++i) {
      const char c = next();
      if (c < '0' || c > '9') {
        invalid();
      }
      value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
  }

  // Reads `lower` or, for a letter, its capital.
  void expect(char lower) {
    const char c = next();
    // lower - 'a' + 'A' is the capital, so expect('t') also takes 'T'. Other characters match only
    // themselves.
    if (c != lower && !(lower >= 'a' && lower <= 'z' && c == lower - 'a' + 'A')) {
      invalid();
    }
  }

  [[noreturn]] static void invalid() { fail("input contains invalid characters"); }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

unsigned bounded(unsigned value, unsigned low, unsigned high) {
  if (value < low || value > high) {
    out_of_range();
  }
  return value;
}

std::chrono::year_month_day calendar_date(int year, unsigned month, unsigned day) {
  return std::chrono::year_month_day{std::chrono::year{year}, std::chrono::month{month},
                                     std::chrono::day{day}};
}

}  // namespace

Timestamp Timestamp::parse(std::string_view text) {
  Cursor in(text);
  Timestamp t;
  t.year_ = static_cast<int>(in.digits(4));
  in.expect('-');
  t.month_ = bounded(in.digits(2), 1, 12);
  in.expect('-');
  // The day is not range-checked here; year_month_day::ok below rejects 00, a 31st in a 30-day
  // month, and 29 February outside leap years.
  t.day_ = in.digits(2);
  if (!calendar_date(t.year_, t.month_, t.day_).ok()) {
    out_of_range();
  }
  in.expect('t');
  t.hour_ = bounded(in.digits(2), 0, 23);
  in.expect(':');
  t.minute_ = bounded(in.digits(2), 0, 59);
  in.expect(':');
  // 60 is let through for a leap second, whose position is checked once the offset is known.
  t.second_ = bounded(in.digits(2), 0, 60);
  const char after_seconds = in.next();
  char offset_sign = after_seconds;
  if (after_seconds == '.') {
    unsigned count = 0;
    // Digits past the ninth are read but dropped. ".5" gives count 1 and nanosecond 5, and the
    // loop below scales it to 500000000.
    do {
      const unsigned digit = in.digits(1);
      if (count < 9) {
        t.nanosecond_ = t.nanosecond_ * 10 + digit;
        ++count;
      }
    } while (in.next_is_digit());
    // Keeps the digit count so to_string prints ".5" rather than nine digits.
    t.fraction_digits_ = count;
    for (unsigned i = count; i < 9; ++i) {
      t.nanosecond_ *= 10;
    }
    offset_sign = in.next();
  }
  if (offset_sign == '+' || offset_sign == '-') {
    const auto hours_part = static_cast<int>(bounded(in.digits(2), 0, 23));
    in.expect(':');
    const auto minutes_part = static_cast<int>(bounded(in.digits(2), 0, 59));
    // "-05:30" gives -(5*60+30) = -330.
    t.offset_minutes_ = (offset_sign == '-' ? -1 : 1) * (hours_part * 60 + minutes_part);
  } else if (offset_sign != 'Z' && offset_sign != 'z') {
    Cursor::invalid();
  }
  if (!in.at_end()) {
    fail("trailing input");
  }
  // A leap second is inserted at the end of a UTC day only.
  if (t.second_ == 60 && (t.utc_seconds().time_since_epoch() + seconds{1}) % days{1} != days{0}) {
    out_of_range();
  }
  return t;
}

Timestamp Timestamp::from_utc(std::chrono::sys_seconds instant) {
  // floor rather than a cast, so instants before the epoch still split into the right day and time
  // of day.
  const auto day = std::chrono::floor<days>(instant);
  const std::chrono::year_month_day date{day};
  // Only years that fit the four-digit form parse reads are allowed. Fields not set below keep
  // Timestamp's defaults.
  if (date.year() < std::chrono::year{0} || date.year() > std::chrono::year{9999}) {
    out_of_range();
  }
  const std::chrono::hh_mm_ss time{instant - day};
  Timestamp t;
  t.year_ = static_cast<int>(date.year());
  t.month_ = static_cast<unsigned>(date.month());
  t.day_ = static_cast<unsigned>(date.day());
  t.hour_ = static_cast<unsigned>(time.hours().count());
  t.minute_ = static_cast<unsigned>(time.minutes().count());
  t.second_ = static_cast<unsigned>(time.seconds().count());
  return t;
}

std::string Timestamp::to_string() const {
  std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", year_, month_, day_, hour_,
                                 minute_, second_);
  if (fraction_digits_ > 0) {
    // nanosecond 500000000 with 1 digit formats ".500000000" and keeps ".5".
    text += fmt::format(".{:09}", nanosecond_).substr(0, fraction_digits_ + 1);
  }
  // A zero offset always prints as Z, so input "+00:00" reads back as "Z".
  if (offset_minutes_ == 0) {
    text += 'Z';
  } else {
    const int magnitude = offset_minutes_ < 0 ? -offset_minutes_ : offset_minutes_;
    text += fmt::format("{}{:02}:{:02}", offset_minutes_ < 0 ? '-' : '+', magnitude / 60,
                        magnitude % 60);
  }
  return text;
}

std::chrono::sys_seconds Timestamp::utc_seconds() const {
  const std::chrono::sys_days date{calendar_date(year_, month_, day_)};
  // The leap second shares second 59's instant; only operator<=> tells them apart.
  const unsigned whole_second = second_ == 60 ? 59 : second_;
  // The offset is subtracted: 10:00+02:00 becomes 08:00 UTC.
  return date + hours{hour_} + minutes{minute_} + seconds{whole_second} - minutes{offset_minutes_};
}

std::strong_ordering operator<=>(const Timestamp& a, const Timestamp& b) {
  if (const auto order = a.utc_seconds() <=> b.utc_seconds(); order != 0) {
    return order;
  }
  // A leap second sorts after every fraction of the second it follows.
  const auto extended = [](const Timestamp& t) {
    // 23:59:60.5 extends to 1500000000 and sorts after 23:59:59.9 at 900000000, since both have
    // the same UTC seconds.
    return std::uint64_t{t.nanosecond_} + (t.second_ == 60 ? 1'000'000'000u : 0u);
  };
  return extended(a) <=> extended(b);
}

}  // namespace platform
