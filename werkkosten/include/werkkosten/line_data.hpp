#pragma once

#include <werkkosten/collected_time.hpp>

#include <platform/decimal.hpp>
#include <werkmolch_openproject/duration.hpp>
#include <werkmolch_openproject/euro_cent.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace werkkosten {

// One invoice line and one row of the cost table: a group title with its hours, their cost and
// the hourly rate.
struct LineData {
  std::string group_title;
  platform::Decimal hours;
  platform::Decimal cost;
  platform::Decimal item_net_price;

  friend bool operator==(const LineData&, const LineData&) = default;
};

// The cost centre a line is booked on: its title up to the first blank. A slash stays, so
// "4711/2 Park & Ride" is booked on "4711/2"; a title that begins with a blank is booked on the
// empty text, one such as "\t Winterdienst" on a tab, and its invoice line then has no
// cbc:AccountingCost (an empty or blank element breaks the official rules).
std::string_view accounting_cost(const LineData& line);

// The diagnostic form: LineData { group_title: "...", hours: 1.5, cost: 67.50, item_net_price:
// 45.00 }, the title quoted with escapes.
std::string debug_line_data(const LineData& line);

// The hourly rate as a decimal of scale 2 (4500 cents give 45.00).
platform::Decimal hourly_rate(werkmolch_openproject::EuroCent rate);

// Hours of a duration: its whole seconds (the fraction dropped) divided by 3600.
platform::Decimal hours_of(werkmolch_openproject::Duration duration);

// The unrounded line of one title: hours of its duration, cost = hours x rate.
LineData next_priced_line(const std::string& title, werkmolch_openproject::Duration duration,
                          const platform::Decimal& rate);

// The lines of a run, each cost rounded to cents and sorted by title in byte order, with the
// invoice sum (the rounded costs added up) and the accumulated rounding error.
struct PricedLines {
  std::vector<LineData> lines;
  platform::Decimal sum;
  platform::Decimal rounding_error;
};

// Prices every title of `collected` at `rate` in the map's order, logging "Line: {}" for each
// line after rounding and then "Accumulated rounding error is: {}". Throws the general error
// value when a value leaves the decimal range.
PricedLines price_lines(const CollectedTime& collected, const platform::Decimal& rate);

// One row of the cost table, with its line break:
// "    1h 30m 00s |        67.50 EUR | 1.02.03 North yard | 45.00 EUR / h". Hours, minutes and
// seconds are the line's whole seconds exactly (its hours times 3600, rounded to a whole number).
std::string cost_line_text(const LineData& line);

// The "Total" row's line: the hours of the collected total, the invoice sum and the rate in
// whole euros without trailing zeros (4500 cents give 45).
LineData total_line(const CollectedTime& collected, const platform::Decimal& sum,
                    werkmolch_openproject::EuroCent rate);

// The cost table as printed after the outputs: the note on rounding, the rows between two lines
// of equals signs, and the total row.
std::vector<std::string> cost_table_lines(const PricedLines& priced, const CollectedTime& collected,
                                          werkmolch_openproject::EuroCent rate);

}  // namespace werkkosten
