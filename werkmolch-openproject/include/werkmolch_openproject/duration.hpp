#pragma once

#include <platform/json_source.hpp>

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace werkmolch_openproject {

// The weeks form of an ISO 8601 duration ("P2W").
struct Iso8601Weeks {
  std::uint32_t weeks = 0;
  friend bool operator==(const Iso8601Weeks&, const Iso8601Weeks&) = default;
};

// The counts of an ISO 8601 duration in its usual form ("P1DT18H30M"), each as written.
struct Iso8601Components {
  std::uint32_t years = 0;
  std::uint32_t months = 0;
  std::uint32_t days = 0;
  std::uint32_t hours = 0;
  std::uint32_t minutes = 0;
  std::uint32_t seconds = 0;
  std::uint32_t milliseconds = 0;
  friend bool operator==(const Iso8601Components&, const Iso8601Components&) = default;
};

// An ISO 8601 duration as OpenProject writes a time entry's `hours` ("PT5H", "P1DT18H30M", "P"
// for zero): either a number of weeks or the seven counts. Nothing is normalised: 36 hours
// stay 36 hours, and a day is not turned into 24 hours here.
struct Iso8601Duration {
  using Weeks = Iso8601Weeks;
  using Components = Iso8601Components;

  std::variant<Components, Weeks> value;

  // Reads "PnW" or "P[nY][nM][nD][T[nH][nM][n[.f]S]]", where a bare "P" is zero; counts are
  // ASCII digits that fit 32 bits, and only seconds take a fraction ("." or ","), of which the
  // first three digits are kept as milliseconds. Anything else ("PT" among it) gives nullopt.
  static std::optional<Iso8601Duration> parse(std::string_view text);

  friend bool operator==(const Iso8601Duration&, const Iso8601Duration&) = default;
};

// A string that parse() accepts; any other string fails with the wrong-value error.
Iso8601Duration read_json(platform::json::Tag<Iso8601Duration>, platform::json::Source& source);

// A span of time in whole seconds and the nanoseconds below one second.
struct Duration {
  std::uint64_t seconds = 0;
  std::uint32_t nanoseconds = 0;
  friend bool operator==(const Duration&, const Duration&) = default;
};

// The exact length of a duration that OpenProject sent. Weeks, years and months have no fixed
// length (calendar weeks, months of 28 to 31 days), so a duration that uses them fails with the
// general error value naming the first such part. A day counts 24 hours, as OpenProject means it
// (it carries hours beyond 24 into days); hours, minutes and seconds count in full.
Duration duration_from_iso8601(const Iso8601Duration& duration);

}  // namespace werkmolch_openproject
