/*
 * Turns the collected time per title into priced invoice lines and the text rows of a cost table.
 * price_lines prices each title's hours at one rate and rounds each cost to cents. It keeps the
 * sum of the rounded costs and the accumulated difference from the exact costs, then sorts the
 * lines by title. cost_table_lines writes one row per priced line, then a rule and a total row
 * built from the overall collected time and the rounded sum.
 */
#include <werkkosten/line_data.hpp>

#include "log_target.hpp"

#include <platform/log.hpp>
#include <platform/text.hpp>

#include <fmt/format.h>
#include <algorithm>

namespace werkkosten {

using platform::Decimal;
using werkmolch_openproject::Duration;
using werkmolch_openproject::EuroCent;

std::string_view accounting_cost(const LineData& line) {
  const std::string_view title = line.group_title;
  // With no space, find gives npos and the whole title is returned.
  return title.substr(0, title.find(' '));
}

std::string debug_line_data(const LineData& line) {
  return fmt::format("LineData {{ group_title: {}, hours: {}, cost: {}, item_net_price: {} }}",
                     platform::quoted(line.group_title), line.hours.to_string(),
                     line.cost.to_string(), line.item_net_price.to_string());
}

Decimal hourly_rate(EuroCent rate) {
  // The cents become a decimal with two places, so 4500 cents gives 45.00.
  return Decimal::from_unsigned(rate.cents, 2);
}

Decimal hours_of(Duration duration) {
  // Whole seconds only: 5400 s gives 1.5, while 1000 s gives 0.2777777777777777777777777778,
  // rounded in its last place.
  return Decimal::from_unsigned(duration.seconds, 0) / Decimal(3600, 0);
}

LineData next_priced_line(const std::string& title, Duration duration, const Decimal& rate) {
  const Decimal hours = hours_of(duration);
  // The cost is left exact here; price_lines rounds it afterwards and records the difference.
  return LineData{title, hours, hours * rate, rate};
}

PricedLines price_lines(const CollectedTime& collected, const Decimal& rate) {
  PricedLines priced;
  priced.lines.reserve(collected.time_by_title.size());
  for (const auto& [title, duration] : collected.time_by_title) {
    priced.lines.push_back(next_priced_line(title, duration, rate));
  }
  for (auto& line : priced.lines) {
    // Each cost is rounded to cents, half away from zero. The sum adds the rounded values, so it
    // matches the lines as written, and rounding_error collects rounded minus exact across all
    // lines.
    const Decimal rounded = line.cost.round_half_away_from_zero(2);
    priced.rounding_error = priced.rounding_error + (rounded - line.cost);
    priced.sum = priced.sum + rounded;
    line.cost = rounded;
    LOG_DEBUG(kTarget, "Line: {}", debug_line_data(line));
  }
  // Byte order: std::string compares its chars as unsigned, a prefix first.
  std::sort(priced.lines.begin(), priced.lines.end(),
            [](const LineData& a, const LineData& b) { return a.group_title < b.group_title; });
  LOG_INFO(kTarget, "Accumulated rounding error is: {}", priced.rounding_error.to_string());
  return priced;
}

std::string cost_line_text(const LineData& line) {
  // The hours are whole seconds / 3600 with the last of up to 28 digits rounded, so times 3600
  // they lie far closer than half a second to those seconds; taking minutes and seconds from the
  // unrounded product would show 1h 20m as 1h 20m 59s.
  const Decimal hour(3600, 0);
  const Decimal minute(60, 0);
  // Example: 4800 s gives hours of 1.333…3, and times 3600 that is 4799.99…, which rounds to 4800
  // and so prints as 1h 20m 00s.
  const Decimal seconds = (line.hours * hour).round_half_away_from_zero(0);
  return fmt::format("{:>5}h {:0>2}m {:0>2}s | {:>12} EUR | {} | {} EUR / h\n",
                     (seconds / hour).floor().to_string(),
                     (seconds % hour / minute).floor().to_string(), (seconds % minute).to_string(),
                     line.cost.to_string(), line.group_title, line.item_net_price.to_string());
}

LineData total_line(const CollectedTime& collected, const Decimal& sum, EuroCent rate) {
  // The total row takes its hours from collected.total and its cost from the sum of the rounded
  // line costs; its price is the cents divided by 100 rather than hourly_rate's two-place form.
  return LineData{"Total", hours_of(collected.total), sum,
                  Decimal::from_unsigned(rate.cents, 0) / Decimal(100, 0)};
}

std::vector<std::string> cost_table_lines(const PricedLines& priced, const CollectedTime& collected,
                                          EuroCent rate) {
  static constexpr const char* kRule = "===============================\n";
  std::vector<std::string> lines{
      "The values below are not rounded to cents, they may be slightly different than the "
      "values in the invoice.\n",
      kRule};
  for (const auto& line : priced.lines) {
    lines.push_back(cost_line_text(line));
  }
  lines.push_back(kRule);
  lines.push_back(cost_line_text(total_line(collected, priced.sum, rate)));
  return lines;
}

}  // namespace werkkosten
