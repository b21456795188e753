// Pricing and the cost table against exact integer arithmetic: an hourly rate in cents and up to
// 64 durations ("seconds" or "seconds.nanoseconds", parts between NUL bytes), one title each.
// Each rounded cost is the exact cost s x cents / 3600 rounded half away from zero to cents,
// unless that lies so close to half a cent that the hours' last rounded digit decides; the sum
// is the rounded costs added up (rounded to fit beyond 7.9 x 10^26 euros); each row shows the
// title's whole seconds exactly, its cost and rate; the total row the whole seconds of all
// durations. "decimal overflow" comes only from costs near 7.9 x 10^28 euros, and always from sums
// beyond twice that.
#include "exact_number.hpp"
#include "fuzz_support.hpp"

#include <platform/decimal.hpp>
#include <platform/error.hpp>
#include <werkkosten/collected_time.hpp>
#include <werkkosten/line_data.hpp>

#include <fmt/format.h>
#include <charconv>
#include <optional>
#include <string>
#include <vector>

namespace {

using fuzz::BigInt;
using platform::Decimal;
using werkmolch_openproject::Duration;

std::optional<std::uint64_t> read_number(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

std::optional<Duration> read_duration(std::string_view text) {
  const auto point = text.find('.');
  const auto seconds = read_number(text.substr(0, point));
  if (point == std::string_view::npos) {
    return seconds ? std::optional(Duration{*seconds, 0}) : std::nullopt;
  }
  const auto nanoseconds = read_number(text.substr(point + 1));
  if (!seconds || !nanoseconds || *nanoseconds >= 1'000'000'000) {
    return std::nullopt;
  }
  return Duration{*seconds, static_cast<std::uint32_t>(*nanoseconds)};
}

std::string title(std::size_t index) {
  return fmt::format("T{:02}", index);
}

// The row's start for a number of whole seconds: "    1h 20m 00s | ".
std::string clock(std::uint64_t seconds) {
  return fmt::format("{:5}h {:02}m {:02}s | ", seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

BigInt cents_of(const Decimal& cost) {
  return BigInt(cost.mantissa()) * BigInt::pow10(2 - cost.scale());
}

// The rounded cost of s seconds at `cents` an hour, in cents; `near_half` tells whether the
// exact cost lies within the error of the decimal hours (at most 10^-6 cents, or 10^-25 of the
// cost for costs beyond the digits that the hours keep) of half a cent.
struct ExactCost {
  BigInt cents;
  bool near_half;
};

ExactCost exact_cost(std::uint64_t seconds, std::uint64_t cents) {
  // Cost in cents = seconds x cents / 3600; compared at 10^25 / 3600 of a cent.
  const BigInt numerator = BigInt(seconds) * BigInt(cents);
  const BigInt hour(3600);
  const BigInt rounded = fuzz::rounded_quotient(numerator, hour, false);
  const BigInt scale = BigInt::pow10(25);
  // |numerator - (k + 1/2) x 3600| <= 3600 x (10^-6 + numerator / 3600 / 10^25), times 2 x 10^25.
  const auto [whole, rest] = fuzz::divide(numerator, hour);
  const BigInt twice_rest = (rest + rest) * scale;
  const BigInt half = hour * scale;
  const BigInt distance = twice_rest >= half ? twice_rest - half : half - twice_rest;
  const BigInt margin = BigInt(2) * (hour * BigInt::pow10(19) + numerator);
  return {rounded, distance <= margin};
}

void check_lines(const std::vector<Duration>& durations, std::uint64_t cents,
                 const werkkosten::CollectedTime& collected,
                 const werkkosten::PricedLines& priced) {
  fuzz::require(priced.lines.size() == durations.size(), "one line per title");
  BigInt sum_cents;
  for (std::size_t i = 0; i < durations.size(); ++i) {
    const auto& line = priced.lines[i];
    fuzz::require(line.group_title == title(i), "lines sorted by title", line.group_title);
    const std::uint64_t seconds = durations[i].seconds;
    fuzz::require(line.cost.scale() <= 2, "cost rounded to cents", line.cost.to_string());
    const auto exact = exact_cost(seconds, cents);
    fuzz::require(cents_of(line.cost) == exact.cents || exact.near_half,
                  "cost is the exact cost rounded half away from zero",
                  fmt::format("{} s at {} cents: {}", seconds, cents, line.cost.to_string()));
    fuzz::require(line.item_net_price == werkkosten::hourly_rate({cents}), "rate kept");
    const std::string row = werkkosten::cost_line_text(line);
    const std::string expected_row =
        fmt::format("{}{:>12} EUR | {} | {} EUR / h\n", clock(seconds), line.cost.to_string(),
                    line.group_title, line.item_net_price.to_string());
    fuzz::require(row == expected_row, "row shows the whole seconds", row);
    sum_cents = sum_cents + cents_of(line.cost);
  }
  // Exact while the cents fit the mantissa; beyond that each addition may round to whole
  // euros or tens of cents.
  const BigInt sum = cents_of(priced.sum);
  const BigInt distance = sum >= sum_cents ? sum - sum_cents : sum_cents - sum;
  fuzz::require(sum_cents >= BigInt(platform::DecimalMantissa{1} << 96)
                    ? distance <= BigInt(50 * durations.size())
                    : distance.is_zero(),
                "sum of the rounded costs", priced.sum.to_string());
  const auto table = werkkosten::cost_table_lines(priced, collected, {cents});
  const std::string total = fmt::format("{}{:>12} EUR | Total | {} EUR / h\n",
                                        clock(collected.total.seconds), priced.sum.to_string(),
                                        Decimal::from_unsigned(cents, 2).normalized().to_string());
  fuzz::require(table.back() == total, "total row shows the whole seconds", table.back());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = fuzz::split_at_nul(fuzz::text_of(data, size));
  const auto cents = read_number(parts[0]);
  if (!cents || parts.size() > 65) {
    return 0;
  }
  std::vector<Duration> durations;
  werkkosten::CollectedTime collected;
  BigInt exact_total;  // all costs in cents x 3600
  try {
    for (std::size_t i = 1; i < parts.size(); ++i) {
      const auto duration = read_duration(parts[i]);
      if (!duration) {
        return 0;
      }
      durations.push_back(*duration);
      werkkosten::add_time_entry(collected, *duration, title(i - 1));
      exact_total = exact_total + BigInt(duration->seconds) * BigInt(*cents);
    }
  } catch (const platform::Error&) {
    return 0;  // more than 2^64 seconds in all
  }
  // 2^95 and 2^97 euros, in cents x 3600.
  const BigInt unit = BigInt(360000);
  const BigInt low = BigInt(platform::DecimalMantissa{1} << 95) * unit;
  const BigInt high = BigInt(platform::DecimalMantissa{1} << 97) * unit;
  std::optional<werkkosten::PricedLines> priced;
  try {
    priced = werkkosten::price_lines(collected, werkkosten::hourly_rate({*cents}));
  } catch (const platform::Error& error) {
    fuzz::require(error.message() == "decimal overflow" && exact_total >= low,
                  "overflow only for costs beyond the decimals", error.message());
    return 0;
  }
  fuzz::require(exact_total < high, "overflow for sums beyond the decimals");
  check_lines(durations, *cents, collected, *priced);
  return 0;
}
