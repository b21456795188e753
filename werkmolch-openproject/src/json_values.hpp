#pragma once

#include <platform/date.hpp>
#include <platform/json_source.hpp>
#include <platform/timestamp.hpp>

#include <string>
#include <string_view>

// Readers and writers of the JSON scalars that the OpenProject records share.
namespace werkmolch_openproject::detail {

// An RFC 3339 date-time string; the offset it carries is kept.
platform::Timestamp read_timestamp(platform::json::Source& source);

// A calendar date string "YYYY-MM-DD".
platform::CalendarDate read_calendar_date(platform::json::Source& source);

// Appends the date as a JSON string "YYYY-MM-DD".
void write_calendar_date(std::string& out, const platform::CalendarDate& date);

}  // namespace werkmolch_openproject::detail
