/*
 * Tests how group_key cuts a title to its key and how add_time_entry sums durations per title and
 * overall, and checks that it refuses a sum past the seconds range. It also tests the ISO 8601 and
 * decimal-hour texts of a duration.
 */
#include <werkkosten/collected_time.hpp>
#include <werkkosten/duration_text.hpp>

#include <platform/error.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace werkkosten {
namespace {

using ::testing::Pair;
using ::testing::UnorderedElementsAre;
using werkmolch_openproject::Duration;

TEST(GroupKeyTest, CutsAtTheFirstBlankThenAtTheFirstSlash) {
  // Cutting at the first blank comes before cutting at the slash: "a b/c" keeps only "a", and a
  // leading blank leaves an empty key.
  const std::pair<std::string, std::string> cases[] = {
      {"1.02.03 North yard", "1.02.03"},
      {"4711/2 Park", "4711"},
      {"X/Y Z", "X"},
      {"/x", ""},
      {"", ""},
      {"A-1.7", "A-1.7"},
      {" leading blank", ""},
      {"a b/c", "a"},
      {"A/1 Lawn", "A"},
  };
  for (const auto& [title, key] : cases) {
    EXPECT_EQ(group_key(title), key) << title;
  }
}

TEST(AddTimeEntryTest, SumsPerTitleAndOverallAndNotesEachKeyOnce) {
  CollectedTime collected;
  add_time_entry(collected, {5400, 0}, "A/1 Lawn");
  // The nanoseconds carry: 1.6 s plus 0.7 s gives 2 s and 300000000 ns for "A/2 Hedge".
  add_time_entry(collected, {1, 600'000'000}, "A/2 Hedge");
  add_time_entry(collected, {0, 700'000'000}, "A/2 Hedge");
  add_time_entry(collected, {0, 0}, "B zero");
  EXPECT_THAT(collected.time_by_title,
              UnorderedElementsAre(Pair("A/1 Lawn", Duration{5400, 0}),
                                   Pair("A/2 Hedge", Duration{2, 300'000'000}),
                                   Pair("B zero", Duration{0, 0})));
  EXPECT_THAT(collected.group_keys, UnorderedElementsAre("A", "B"));
  // The overall total is 5400 s plus 2.3 s, and a zero entry still adds its title and its key "B".
  EXPECT_EQ(collected.total, (Duration{5402, 300'000'000}));
}

TEST(AddTimeEntryTest, ASumBeyondTheSecondsRangeIsAnError) {
  CollectedTime collected;
  add_time_entry(collected, {std::numeric_limits<std::uint64_t>::max(), 500'000'000}, "A");
  // The second half second carries one second onto the largest uint64 count, so the sum cannot be
  // held and is refused.
  EXPECT_THROW(add_time_entry(collected, {0, 500'000'000}, "A"), platform::Error);
}

TEST(DurationTextTest, Iso8601AndHours) {
  struct Case {
    Duration duration;
    std::string iso;
    std::string hours;
  };
  // The hour texts show the decimal division: 1 ns is 1/3600000000000 h, rounded in the 28th
  // place.
  const Case cases[] = {
      {{0, 0}, "P0D", "0"},
      {{5400, 0}, "PT5400S", "1.5"},
      {{1, 500'000'000}, "PT1.5S", "0.0004166666666666666666666667"},
      {{0, 1}, "PT0.000000001S", "0.0000000000002777777777777778"},
      {{7200, 0}, "PT7200S", "2"},
      {{1000, 0}, "PT1000S", "0.2777777777777777777777777778"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(iso8601_text(c.duration), c.iso);
    EXPECT_EQ(hours_text(c.duration), c.hours) << c.iso;
  }
}

}  // namespace
}  // namespace werkkosten
