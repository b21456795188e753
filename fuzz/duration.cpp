// ISO 8601 durations: read or refused; a duration that is read has an exact length or fails
// with the general error value.
#include "fuzz_support.hpp"

#include <platform/error.hpp>
#include <werkmolch_openproject/duration.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace op = werkmolch_openproject;
  const auto duration = op::Iso8601Duration::parse(fuzz::text_of(data, size));
  if (duration) {
    try {
      const op::Duration length = op::duration_from_iso8601(*duration);
      fuzz::require(length.nanoseconds < 1'000'000'000, "nanoseconds below one second");
    } catch (const platform::Error&) {
    }
  }
  return 0;
}
