#include <werkkosten/duration_text.hpp>

#include <platform/decimal.hpp>

#include <fmt/format.h>

namespace werkkosten {

std::string iso8601_text(werkmolch_openproject::Duration duration) {
  if (duration.seconds == 0 && duration.nanoseconds == 0) {
    return "P0D";
  }
  if (duration.nanoseconds == 0) {
    return fmt::format("PT{}S", duration.seconds);
  }
  std::string fraction = fmt::format("{:09}", duration.nanoseconds);
  fraction.erase(fraction.find_last_not_of('0') + 1);
  return fmt::format("PT{}.{}S", duration.seconds, fraction);
}

std::string hours_text(werkmolch_openproject::Duration duration) {
  const platform::DecimalMantissa nanoseconds =
      platform::DecimalMantissa{duration.seconds} * 1'000'000'000 + duration.nanoseconds;
  const auto seconds = platform::Decimal::from_parts(false, nanoseconds, 9);
  return (seconds / platform::Decimal(3600, 0)).normalized().to_string();
}

}  // namespace werkkosten
