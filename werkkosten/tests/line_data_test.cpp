/*
 * Checks how collected time becomes priced lines and rows of the cost table. add_time_entry
 * gathers durations per title in a CollectedTime. price_lines gives each title a LineData with
 * hours, a cost rounded to cents and the hourly rate, in byte order of the titles, and returns the
 * sum of the rounded costs together with the rounding error. next_priced_line prices one title
 * without rounding. cost_line_text, total_line and cost_table_lines write the rows, and
 * debug_line_data writes a line's "LineData { … }" form.
 */
#include <werkkosten/line_data.hpp>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace werkkosten {
namespace {

using platform::Decimal;
using werkmolch_openproject::Duration;
using werkmolch_openproject::EuroCent;

// One title priced and rounded on its own: its "Line:" form and its row of the cost table.
struct PricedCase {
  // Whole seconds of the one time entry.
  std::uint64_t seconds;
  // The hourly rate in cents, passed through hourly_rate.
  std::uint64_t rate_cents;
  std::string title;
  // The expected debug form, which keeps more digits of hours than the 24 of serialize_line_data.
  std::string debug;
  // The expected row: duration, cost, title and rate, ending in a line break.
  std::string row;
};

// The cost is hours times rate, rounded to cents with halves going up: 1000 s at 45.00 is
// 12.500…001, giving 12.50, and 18 s at 1.00 is 0.005, giving 0.01. A zero cost is written "0"
// without cents.
TEST(LineDataTest, PricesRoundsAndWritesEachLine) {
  const PricedCase cases[] = {
      {5400, 4500, "1.02.03 North yard",
       R"(LineData { group_title: "1.02.03 North yard", hours: 1.5, cost: 67.50, item_net_price: 45.00 })",
       "    1h 30m 00s |        67.50 EUR | 1.02.03 North yard | 45.00 EUR / h\n"},
      {1000, 4500, "A",
       R"(LineData { group_title: "A", hours: 0.2777777777777777777777777778, cost: 12.50, item_net_price: 45.00 })",
       "    0h 16m 40s |        12.50 EUR | A | 45.00 EUR / h\n"},
      {4, 4500, "B",
       R"(LineData { group_title: "B", hours: 0.0011111111111111111111111111, cost: 0.05, item_net_price: 45.00 })",
       "    0h 00m 04s |         0.05 EUR | B | 45.00 EUR / h\n"},
      {30000, 4500, "C",
       R"(LineData { group_title: "C", hours: 8.333333333333333333333333333, cost: 375.00, item_net_price: 45.00 })",
       "    8h 20m 00s |       375.00 EUR | C | 45.00 EUR / h\n"},
      {7200, 4550, "D \"quoted\"",
       R"(LineData { group_title: "D \"quoted\"", hours: 2, cost: 91.00, item_net_price: 45.50 })",
       "    2h 00m 00s |        91.00 EUR | D \"quoted\" | 45.50 EUR / h\n"},
      {18, 100, "E",
       R"(LineData { group_title: "E", hours: 0.005, cost: 0.01, item_net_price: 1.00 })",
       "    0h 00m 18s |         0.01 EUR | E | 1.00 EUR / h\n"},
      {0, 4500, "F zero",
       R"(LineData { group_title: "F zero", hours: 0, cost: 0, item_net_price: 45.00 })",
       "    0h 00m 00s |            0 EUR | F zero | 45.00 EUR / h\n"},
      {3600 * 123456, 4500, "G",
       R"(LineData { group_title: "G", hours: 123456, cost: 5555520.00, item_net_price: 45.00 })",
       "123456h 00m 00s |   5555520.00 EUR | G | 45.00 EUR / h\n"},
  };
  for (const auto& c : cases) {
    CollectedTime collected;
    add_time_entry(collected, {c.seconds, 0}, c.title);
    const auto priced = price_lines(collected, hourly_rate(EuroCent{c.rate_cents}));
    ASSERT_EQ(priced.lines.size(), 1u);
    EXPECT_EQ(debug_line_data(priced.lines[0]), c.debug);
    EXPECT_EQ(cost_line_text(priced.lines[0]), c.row);
  }
}

// 1000 s is a repeating fraction of an hour held to finite digits (…778), so at 45.00 the product
// is 12.500…001 instead of 12.5. The rounding error is the rounded minus the unrounded cost,
// -1e-27.
TEST(LineDataTest, UnroundedCostAndRoundingError) {
  const Decimal rate = hourly_rate(EuroCent{4500});
  EXPECT_EQ(next_priced_line("A", {1000, 0}, rate).cost.to_string(),
            "12.500000000000000000000000001");
  // A fraction of a second changes nothing: 1000.999999999 s gives the same hours as 1000 s.
  EXPECT_EQ(next_priced_line("A", {1000, 999'999'999}, rate).hours.to_string(),
            "0.2777777777777777777777777778");

  CollectedTime collected;
  add_time_entry(collected, {1000, 0}, "A");
  const auto priced = price_lines(collected, rate);
  EXPECT_EQ(priced.rounding_error.to_string(), "-0.000000000000000000000000001");
  EXPECT_EQ(priced.sum.to_string(), "12.50");
}

// Titles sort by their bytes, so capitals come before lower case, "Ä" comes last because its UTF-8
// bytes exceed ASCII, and "A" comes before "A b". Titles with zero time still become lines.
TEST(LineDataTest, SumsRoundedCostsAndSortsTitlesByBytes) {
  CollectedTime collected;
  add_time_entry(collected, {1000, 0}, "a");
  add_time_entry(collected, {18, 0}, "B");
  add_time_entry(collected, {0, 0}, "A");
  add_time_entry(collected, {0, 0}, "Ä");
  add_time_entry(collected, {0, 0}, "A b");
  const auto priced = price_lines(collected, hourly_rate(EuroCent{4500}));
  std::vector<std::string> titles;
  for (const auto& line : priced.lines) {
    titles.push_back(line.group_title);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"A", "A b", "B", "a", "Ä"}));
  // 12.50 + 0.23 (18 s at 45.00 = 0.225) + three zeros.
  EXPECT_EQ(priced.sum.to_string(), "12.73");
}

// Hours, minutes and seconds of a row are the line's whole seconds, never one second less or a
// minute more for hours whose last digit was rounded.
TEST(CostTableTest, RowsShowTheWholeSecondsOfTheirLine) {
  const Decimal rate = hourly_rate(EuroCent{4500});
  // Keeps only the duration column, the text before the first " | ".
  const auto row_time = [&](std::uint64_t seconds) {
    const std::string row = cost_line_text(next_priced_line("T", {seconds, 0}, rate));
    return row.substr(0, row.find(" | "));
  };
  EXPECT_EQ(row_time(4800), "    1h 20m 00s");
  EXPECT_EQ(row_time(4), "    0h 00m 04s");
  EXPECT_EQ(row_time(3607), "    1h 00m 07s");
  // 76440 s = 21·3600 + 14·60, so 21h 14m 00s.
  EXPECT_EQ(row_time(76440), "   21h 14m 00s");
  EXPECT_EQ(row_time(4980), "    1h 23m 00s");
  // Every second and minute of the clock, over two days, and the largest durations.
  std::vector<std::uint64_t> seconds;
  // Steps of 59 s reach every second value and every minute value over the two days. Hours are
  // padded to a width of 5.
  for (std::uint64_t s = 0; s < 48 * 3600; s += 59) {
    seconds.push_back(s);
  }
  // The largest durations, up to UINT64_MAX, must still show their exact whole seconds.
  seconds.insert(seconds.end(), {3600 * 123456 - 1, 999'999'999'999, UINT64_MAX - 1, UINT64_MAX});
  for (const auto s : seconds) {
    EXPECT_EQ(row_time(s), fmt::format("{:5}h {:02}m {:02}s", s / 3600, s % 3600 / 60, s % 60))
        << s;
  }
}

TEST(CostTableTest, NoLinesGiveTheFrameAndAZeroTotalRow) {
  const CollectedTime collected;
  const auto priced = price_lines(collected, hourly_rate(EuroCent{4500}));
  EXPECT_EQ(priced.rounding_error.to_string(), "0");
  EXPECT_EQ(priced.sum.to_string(), "0");
  // The frame is the notice, two rule lines and the total row; the total row writes the rate as
  // "45", while line rows write "45.00".
  EXPECT_EQ(cost_table_lines(priced, collected, EuroCent{4500}),
            (std::vector<std::string>{
                "The values below are not rounded to cents, they may be slightly different than "
                "the values in the invoice.\n",
                "===============================\n", "===============================\n",
                "    0h 00m 00s |            0 EUR | Total | 45 EUR / h\n"}));
}

// Each line drops its 0.6 s, the total row counts 3599 whole seconds.
TEST(CostTableTest, TotalRowTakesTheWholeSecondsOfTheSummedDurations) {
  CollectedTime collected;
  // 1799.6 s at 45.50 gives 22.7437…, which rounds to 22.74 per line and sums to 45.48. The total
  // row takes the summed 3599.2 s, shown as 3599 whole seconds.
  add_time_entry(collected, {1799, 600'000'000}, "A");
  add_time_entry(collected, {1799, 600'000'000}, "B");
  const auto priced = price_lines(collected, hourly_rate(EuroCent{4550}));
  EXPECT_EQ(cost_line_text(total_line(collected, priced.sum, EuroCent{4550})),
            "    0h 59m 59s |        45.48 EUR | Total | 45.5 EUR / h\n");
  EXPECT_EQ(cost_line_text(priced.lines[0]),
            "    0h 29m 59s |        22.74 EUR | A | 45.50 EUR / h\n");
}

}  // namespace
}  // namespace werkkosten
