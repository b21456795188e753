/*
 * Implements CalendarDate: checked construction from year, month and day, parsing of the fixed
 * YYYY-MM-DD form, conversion to and from a day count since 1970-01-01, and formatting. from_ymd
 * holds all range checks and parse relies on it. from_days_since_epoch and days_since_epoch are
 * inverse conversions over 400-year eras of the March-based calendar. add_days converts to a day
 * count, adds, and converts back.
 */
#include <platform/date.hpp>

#include <array>

namespace platform {
namespace {

// The years a date may take: those that the work packages' dates of OpenProject's clients can
// carry. std::chrono stops at ±32767, so the calendar arithmetic is our own, in 64 bits, where
// neither the day count nor the year can overflow.
constexpr std::int64_t kFirstYear = -262143;
constexpr std::int64_t kLastYear = 262142;

// Years counted from 1 March, so that the leap day ends a year: one era is 400 years of
// 146097 days, and 1970-01-01 is day 719468 after 0000-03-01.
constexpr std::int64_t kDaysPerEra = 146097;
constexpr std::int64_t kEpochFromEra = 719468;

// This is the Gregorian rule: 2000 is a leap year and 1900 is not. It also holds for negative
// years, because a multiple gives remainder 0 (-4 % 4 == 0).
bool is_leap_year(std::int64_t year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

unsigned days_in_month(std::int64_t year, unsigned month) {
  static constexpr std::array<unsigned, 12> kDays = {31, 28, 31, 30, 31, 30,
                                                     31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

// Rounds toward negative infinity for a positive b. floor_div(-1, 400) is (-1 - 400 + 1) / 400 =
// -1, where -1 / 400 would give 0.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  return a >= 0 ? a / b : (a - b + 1) / b;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::optional<CalendarDate> CalendarDate::from_ymd(int year, unsigned month, unsigned day) {
  // The month is range-checked before days_in_month is called, so short-circuiting keeps its index
  // month - 1 within 0 to 11.
  if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || day < 1 ||
      day > days_in_month(year, month)) {
    return std::nullopt;
  }
  return CalendarDate(year, month, day);
}

std::expected<CalendarDate, std::string> CalendarDate::parse(std::string_view text) {
  // The input must be exactly ten characters with no sign, so parse yields only years 0 to 9999. A
  // month of 13, or a day past the month's end, passes the shape check and then fails in from_ymd
  // with "input is out of range".
  static constexpr std::string_view kShape = "dddd-dd-dd";
  std::array<unsigned, kShape.size()> digits{};
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    // Positions are checked in order, so a short input reports a premature end only when every
    // character before that point matched.
    if (i >= text.size()) {
      return std::unexpected("premature end of input");
    }
    const bool digit_wanted = kShape[i] == 'd';
    if (digit_wanted ? !is_digit(text[i]) : text[i] != kShape[i]) {
      return std::unexpected("input contains invalid characters");
    }
    digits[i] = digit_wanted ? static_cast<unsigned>(text[i] - '0') : 0;
  }
  if (text.size() > kShape.size()) {
    return std::unexpected("trailing input");
  }
  const auto year =
      static_cast<int>(digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3]);
  const unsigned month = digits[5] * 10 + digits[6];
  const unsigned day = digits[8] * 10 + digits[9];
  if (auto date = from_ymd(year, month, day)) {
    return *date;
  }
  return std::unexpected("input is out of range");
}

CalendarDate CalendarDate::from_days_since_epoch(std::int64_t days) {
  // Traced for days = 0: from_era_start 719468 gives era 4 and day_of_era 135080. year_of_era is
  // (135080 - 92 + 3 - 0) / 365 = 369, day_of_year is 306, month_from_march is 10, day is 1, month
  // is 1, and year is 369 + 1600 + 1 = 1970.
  const std::int64_t from_era_start = days + kEpochFromEra;
  const std::int64_t era = floor_div(from_era_start, kDaysPerEra);
  const std::int64_t day_of_era = from_era_start - era * kDaysPerEra;  // 0 to 146096
  // The terms remove the leap days: one every 4 years, put back every 100, and removed again at
  // 146096, the era's last day. This keeps year_of_era within 0 to 399.
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);  // from 1 March
  const std::int64_t month_from_march = (5 * day_of_year + 2) / 153;           // 0 to 11
  const auto day = static_cast<unsigned>(day_of_year - (153 * month_from_march + 2) / 5 + 1);
  const auto month =
      static_cast<unsigned>(month_from_march < 10 ? month_from_march + 3 : month_from_march - 9);
  // January and February belong to the March-based year before, hence the +1.
  const std::int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  return CalendarDate(static_cast<int>(year), month, day);
}

std::int64_t CalendarDate::days_since_epoch() const {
  // Mirrors from_days_since_epoch by moving January and February into the previous March-based
  // year. For 1970, month 1, day 1: year 1969, era 4, year_of_era 369, day_of_year 306, day_of_era
  // 135080, and 584388 + 135080 - 719468 = 0.
  const std::int64_t year = month_ <= 2 ? std::int64_t{year_} - 1 : std::int64_t{year_};
  const std::int64_t era = floor_div(year, 400);
  const std::int64_t year_of_era = year - era * 400;  // 0 to 399
  const std::int64_t month_from_march = month_ > 2 ? month_ - 3 : month_ + 9;
  const std::int64_t day_of_year = (153 * month_from_march + 2) / 5 + day_ - 1;
  const std::int64_t day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * kDaysPerEra + day_of_era - kEpochFromEra;
}

CalendarDate CalendarDate::add_days(std::int64_t days) const {
  return from_days_since_epoch(days_since_epoch() + days);
}

// Years outside 0 to 9999 get an explicit sign and at least four digits: -1 prints as -0001 and
// 10000 as +10000. parse does not accept these forms.
std::string CalendarDate::to_string() const {
  if (year_ >= 0 && year_ <= 9999) {
    return fmt::format("{:04}-{:02}-{:02}", year_, month_, day_);
  }
  return fmt::format("{:+05}-{:02}-{:02}", year_, month_, day_);
}

}  // namespace platform
