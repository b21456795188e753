#include <platform/date.hpp>

#include <array>
#include <chrono>

namespace platform {
namespace {

namespace chrono = std::chrono;

// The calendar arithmetic is std::chrono's; a year outside its range (-32767 to 32767) is
// refused before it could wrap.
std::optional<chrono::year_month_day> civil(int year, unsigned month, unsigned day) {
  if (year < static_cast<int>(chrono::year::min()) ||
      year > static_cast<int>(chrono::year::max())) {
    return std::nullopt;
  }
  const chrono::year_month_day date{chrono::year{year}, chrono::month{month}, chrono::day{day}};
  if (!date.ok()) {
    return std::nullopt;
  }
  return date;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::optional<CalendarDate> CalendarDate::from_ymd(int year, unsigned month, unsigned day) {
  if (!civil(year, month, day)) {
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
  const chrono::year_month_day date{chrono::sys_days{chrono::days{days}}};
  return CalendarDate(static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                      static_cast<unsigned>(date.day()));
}

std::int64_t CalendarDate::days_since_epoch() const {
  const chrono::year_month_day date{chrono::year{year_}, chrono::month{month_}, chrono::day{day_}};
  return chrono::sys_days{date}.time_since_epoch().count();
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
