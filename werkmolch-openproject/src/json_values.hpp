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

// Appends `text` as a JSON string: quotation mark and backslash escaped, \b \t \n \f \r, other
// controls as \u00xx, everything else unchanged.
void append_json_string(std::string& out, std::string_view text);

}  // namespace werkmolch_openproject::detail
