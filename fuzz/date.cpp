// Calendar dates: a date that is read writes back to the same text and survives the day count.
#include "fuzz_support.hpp"

#include <platform/date.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::text_of(data, size);
  const auto date = platform::CalendarDate::parse(text);
  if (date) {
    fuzz::require(date->to_string() == text, "date writes back as read", text);
    fuzz::require(platform::CalendarDate::from_days_since_epoch(date->days_since_epoch()) == *date,
                  "day count round trip", text);
  }
  return 0;
}
