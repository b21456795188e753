#include "json_values.hpp"

#include <nlohmann/json.hpp>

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

void append_json_string(std::string& out, std::string_view text) {
  // Texts from outside may hold bytes that are not UTF-8; writing must not fail on them, so
  // such bytes become U+FFFD.
  out += nlohmann::json(std::string(text))
             .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace werkmolch_openproject::detail
