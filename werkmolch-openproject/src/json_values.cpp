#include "json_values.hpp"

#include <platform/json_reader.hpp>

namespace werkmolch_openproject::detail {

platform::Timestamp read_timestamp(platform::json::Source& source) {
  const std::string text = source.read_string("an RFC 3339 formatted date and time string");
  try {
    return platform::Timestamp::parse(text);
  } catch (const platform::TimestampError& error) {
    throw source.error(error.text());
  }
}

platform::CalendarDate read_calendar_date(platform::json::Source& source) {
  const std::string text = source.read_string("a formatted date string");
  auto date = platform::CalendarDate::parse(text);
  if (!date) {
    throw source.error(date.error());
  }
  return *date;
}

void write_calendar_date(std::string& out, const platform::CalendarDate& date) {
  platform::json::write_string(out, date.to_string());
}

}  // namespace werkmolch_openproject::detail
