#include <werkkosten/collected_time.hpp>

#include <platform/error.hpp>

namespace werkkosten {

using werkmolch_openproject::Duration;

std::string_view group_key(std::string_view title) {
  const std::string_view word = title.substr(0, title.find(' '));
  return word.substr(0, word.find('/'));
}

Duration add_durations(Duration a, Duration b) {
  constexpr std::uint32_t kNanosPerSecond = 1'000'000'000;
  Duration sum{a.seconds + b.seconds, a.nanoseconds + b.nanoseconds};
  bool overflow = sum.seconds < a.seconds;
  if (sum.nanoseconds >= kNanosPerSecond) {
    sum.nanoseconds -= kNanosPerSecond;
    overflow = overflow || ++sum.seconds == 0;
  }
  if (overflow) {
    throw platform::Error("overflow when adding durations");
  }
  return sum;
}

void add_time_entry(CollectedTime& collected, Duration duration, std::string title) {
  collected.total = add_durations(collected.total, duration);
  collected.group_keys.emplace(group_key(title));
  auto [entry, inserted] = collected.time_by_title.try_emplace(std::move(title), duration);
  if (!inserted) {
    entry->second = add_durations(entry->second, duration);
  }
}

}  // namespace werkkosten
