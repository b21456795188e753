#include <platform/date.hpp>

#include <array>

namespace platform {
namespace {

bool is_leap_year(std::int64_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

unsigned days_in_month(std::int64_t year, unsigned month) {
  static constexpr std::array<unsigned, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

// Howard Hinnant's days_from_civil / civil_from_days: exact for the proleptic Gregorian calendar,
// working in 400-year eras so that negative years need no special case.
std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t year_of_era = year - era * 400;
  const std::int64_t day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

struct Civil {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

Civil civil_from_days(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t day_of_era = days - era * 146097;
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t month_index = (5 * day_of_year + 2) / 153;
  const auto day = static_cast<unsigned>(day_of_year - (153 * month_index + 2) / 5 + 1);
  const auto month = static_cast<unsigned>(month_index < 10 ? month_index + 3 : month_index - 9);
  const std::int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  return {year, month, day};
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::optional<CalendarDate> CalendarDate::from_ymd(int year, unsigned month, unsigned day) {
  if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month)) {
    return std::nullopt;
  }
  return CalendarDate(year, month, day);
}

std::expected<CalendarDate, std::string> CalendarDate::parse(std::string_view text) {
  static constexpr std::string_view kShape = "dddd-dd-dd";
  std::array<unsigned, kShape.size()> digits{};
  for (std::size_t i = 0; i < kShape.size(); ++i) {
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
  const Civil civil = civil_from_days(days);
  return CalendarDate(static_cast<int>(civil.year), civil.month, civil.day);
}

std::int64_t CalendarDate::days_since_epoch() const {
  return days_from_civil(year_, month_, day_);
}

CalendarDate CalendarDate::add_days(std::int64_t days) const {
  return from_days_since_epoch(days_since_epoch() + days);
}

std::string CalendarDate::to_string() const {
  if (year_ >= 0 && year_ <= 9999) {
    return fmt::format("{:04}-{:02}-{:02}", year_, month_, day_);
  }
  return fmt::format("{:+05}-{:02}-{:02}", year_, month_, day_);
}

}  // namespace platform
