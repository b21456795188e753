#include <werkmolch_openproject/duration.hpp>

#include <platform/error.hpp>
#include <platform/text.hpp>

#include <fmt/format.h>
#include <charconv>
#include <limits>
#include <string>

namespace werkmolch_openproject {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Walks the text one designated count ("12H") at a time.
class DurationScanner {
 public:
  explicit DurationScanner(std::string_view text) : text_(text) {}

  bool at_end() const { return index_ == text_.size(); }
  bool take(char c) {
    if (index_ < text_.size() && text_[index_] == c) {
      ++index_;
      return true;
    }
    return false;
  }
  // The count before `designator` when the text continues with digits and that designator;
  // nothing is consumed otherwise. Sets `failed` on a count beyond 32 bits.
  std::optional<std::uint32_t> count_before(char designator) {
    std::size_t end = index_;
    while (end < text_.size() && is_digit(text_[end])) {
      ++end;
    }
    if (end == index_ || end >= text_.size() || text_[end] != designator) {
      return std::nullopt;
    }
    std::uint32_t value = 0;
    const auto result = std::from_chars(text_.data() + index_, text_.data() + end, value);
    if (result.ec != std::errc()) {
      failed = true;
      return std::nullopt;
    }
    index_ = end + 1;
    return value;
  }
  // Seconds with an optional fraction: "12S", "1.25S", "0,5S".
  bool seconds(Iso8601Duration::Components& out) {
    std::size_t end = index_;
    while (end < text_.size() && is_digit(text_[end])) {
      ++end;
    }
    if (end == index_) {
      return false;
    }
    std::size_t fraction_end = end;
    if (fraction_end < text_.size() && (text_[end] == '.' || text_[end] == ',')) {
      ++fraction_end;
      while (fraction_end < text_.size() && is_digit(text_[fraction_end])) {
        ++fraction_end;
      }
      if (fraction_end == end + 1) {
        return false;
      }
    }
    if (fraction_end >= text_.size() || text_[fraction_end] != 'S') {
      return false;
    }
    if (std::from_chars(text_.data() + index_, text_.data() + end, out.seconds).ec != std::errc()) {
      failed = true;
      return false;
    }
    // The first three fraction digits, padded with zeros: ".5" is 500 ms.
    std::string millis(text_.substr(end, fraction_end - end));
    millis.erase(0, 1);
    millis.resize(3, '0');
    out.milliseconds = static_cast<std::uint32_t>(std::stoul(millis));
    index_ = fraction_end + 1;
    return true;
  }

  bool failed = false;

 private:
  std::string_view text_;
  std::size_t index_ = 0;
};

bool take_count(DurationScanner& scanner, char designator, std::uint32_t& out, bool& any) {
  if (const auto count = scanner.count_before(designator)) {
    out = *count;
    any = true;
  }
  return !scanner.failed;
}

}  // namespace

std::optional<Iso8601Duration> Iso8601Duration::parse(std::string_view text) {
  DurationScanner scanner(text);
  if (!scanner.take('P')) {
    return std::nullopt;
  }
  // OpenProject writes a duration of zero seconds as the bare designator.
  if (scanner.at_end()) {
    return Iso8601Duration{Components{}};
  }
  if (const auto weeks = scanner.count_before('W')) {
    return scanner.at_end() ? std::optional(Iso8601Duration{Weeks{*weeks}}) : std::nullopt;
  }
  Components components;
  bool any = false;
  if (!take_count(scanner, 'Y', components.years, any) ||
      !take_count(scanner, 'M', components.months, any) ||
      !take_count(scanner, 'D', components.days, any)) {
    return std::nullopt;
  }
  if (scanner.take('T')) {
    bool any_time = false;
    if (!take_count(scanner, 'H', components.hours, any_time) ||
        !take_count(scanner, 'M', components.minutes, any_time)) {
      return std::nullopt;
    }
    any_time = scanner.seconds(components) || any_time;
    if (!any_time) {
      return std::nullopt;
    }
    any = true;
  }
  if (!any || !scanner.at_end() || scanner.failed) {
    return std::nullopt;
  }
  return Iso8601Duration{components};
}

Iso8601Duration read_json(platform::json::Tag<Iso8601Duration>, platform::json::Source& source) {
  const std::string text = source.read_string("an ISO 8601 duration");
  auto duration = Iso8601Duration::parse(text);
  if (!duration) {
    throw source.error(fmt::format("invalid value: string {}, expected an ISO 8601 duration",
                                   platform::quoted(text)));
  }
  return *duration;
}

Duration duration_from_iso8601(const Iso8601Duration& duration) {
  const auto* components = std::get_if<Iso8601Duration::Components>(&duration.value);
  if (components == nullptr) {
    throw platform::Error(
        "A number of weeks is ambigioous as it is unclear wheter it is calendar weeks or a "
        "specific amount of time.");
  }
  if (components->years != 0) {
    throw platform::Error("expected years in duration to be 0 as a year is ambigious");
  }
  if (components->months != 0) {
    throw platform::Error("expected months in duration to be 0 as a month is ambigious");
  }
  // OpenProject writes booked hours as a number of seconds, carried into days above 24 hours
  // (42.5 h as "P1DT18H30M"): its day is 24 hours, never a calendar day. 32-bit counts: the sum
  // stays far below 2^64.
  const std::uint64_t millis =
      std::uint64_t{components->days} * 86'400'000 + std::uint64_t{components->hours} * 3'600'000 +
      std::uint64_t{components->minutes} * 60'000 + std::uint64_t{components->seconds} * 1'000 +
      components->milliseconds;
  return Duration{millis / 1'000, static_cast<std::uint32_t>(millis % 1'000) * 1'000'000};
}

}  // namespace werkmolch_openproject
