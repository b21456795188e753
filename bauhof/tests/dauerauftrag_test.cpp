// Standing orders: the subject form and its pattern, the body of a new work package, and the
// type and status links of the `bauhof` section.
#include <bauhof/config.hpp>
#include <bauhof/dauerauftrag.hpp>

#include <platform/error.hpp>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace bauhof {
namespace {

using werkmolch_openproject::OpenProjectWorkPackage;

OpenProjectWorkPackage with_subject(std::string subject) {
  OpenProjectWorkPackage work_package;
  work_package.id = 99;
  work_package.subject = std::move(subject);
  return work_package;
}

TEST(DauerauftragSubjectTest, NumberHasAtLeastThreeDigits) {
  EXPECT_EQ(dauerauftrag_subject(2025, 7, "Rasenmähen Parks"), "DA2025_007: Rasenmähen Parks");
  EXPECT_EQ(dauerauftrag_subject(2025, 1234, "X"), "DA2025_1234: X");
  EXPECT_EQ(dauerauftrag_subject(25, 0, "X"), "DA25_000: X");
}

TEST(DauerauftragSubjectTest, TextsThatDoNotComeBackFromTheSubject) {
  for (const std::string_view text :
       {"Rasenmähen Parks", " ", " Blank vorn", "Wagen\rrücklauf", "Tab\tText", "DA2025_007: X"}) {
    EXPECT_TRUE(dauerauftrag_text_recognisable(text)) << text;
  }
  using namespace std::string_view_literals;
  for (const std::string_view text : {""sv, "\n"sv, "Zeile\nzwei"sv, "Ende\n"sv}) {
    EXPECT_FALSE(dauerauftrag_text_recognisable(text)) << text;
  }
}

// The refused years are exactly those whose subjects the pattern does not read back to the year.
TEST(DauerauftragSubjectTest, RefusesExactlyTheYearsTheSubjectDoesNotCarryBack) {
  for (const std::int32_t year :
       {-2147483647 - 1, -2025, -1, 0, 5, 999, 1000, 2025, 9999, 10000, 12025, 2147483647}) {
    const auto parsed =
        ParsedDauerauftrag::from_work_package(with_subject(dauerauftrag_subject(year, 7, "A")));
    const bool carried_back = parsed && static_cast<std::int64_t>(parsed->year) == year;
    try {
      refuse_unrecognisable_year(year);
      EXPECT_TRUE(carried_back) << year;
    } catch (const platform::Error& error) {
      EXPECT_FALSE(carried_back) << year;
      EXPECT_EQ(error.message(),
                fmt::format("Not creating Dauerauftraege of the year {}: a year outside 1000 to "
                            "9999 keeps their work packages from being recognised, and every run "
                            "would create them again",
                            year));
    }
  }
}

TEST(ParsedDauerauftragTest, RecognisesOnlyTheSubjectForm) {
  struct Case {
    std::string subject;
    std::optional<std::tuple<std::uint32_t, std::uint64_t, std::string>> parsed;
  };
  const Case cases[] = {
      {"DA2025_007: Rasenmähen Parks", std::tuple{2025u, 7u, "Rasenmähen Parks"}},
      {"2025_007: Ohne Präfix", std::tuple{2025u, 7u, "Ohne Präfix"}},
      {"DA0025_1234: Früh", std::tuple{25u, 1234u, "Früh"}},
      {"DA2025_00000000000000000000007: Nullen", std::tuple{2025u, 7u, "Nullen"}},
      {"DA2025_007:  zwei Blanks", std::tuple{2025u, 7u, " zwei Blanks"}},
      {"DA25_007: Jahr mit zwei Ziffern", std::nullopt},
      {"DA12025_007: Jahr mit fünf Ziffern", std::nullopt},
      {"DA2025_007: ", std::nullopt},
      {"DA2025_007:Kein Blank", std::nullopt},
      {"da2025_007: klein", std::nullopt},
      {"DA2025_x7: Buchstabe", std::nullopt},
      {"DA2025_007: Zeile\nzwei", std::nullopt},
      {"Vorher DA2025_007: Mitte", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto parsed = ParsedDauerauftrag::from_work_package(with_subject(c.subject));
    ASSERT_EQ(parsed.has_value(), c.parsed.has_value()) << c.subject;
    if (parsed) {
      EXPECT_EQ(parsed->year, std::get<0>(*c.parsed)) << c.subject;
      EXPECT_EQ(parsed->number, std::get<1>(*c.parsed)) << c.subject;
      EXPECT_EQ(parsed->text, std::get<2>(*c.parsed)) << c.subject;
      EXPECT_EQ(parsed->work_package.id, 99u);
    }
  }
}

TEST(ParsedDauerauftragTest, NumberBeyondSixtyFourBitsFails) {
  EXPECT_EQ(ParsedDauerauftrag::from_work_package(with_subject("DA2025_18446744073709551615: Max"))
                ->number,
            18446744073709551615u);
  try {
    ParsedDauerauftrag::from_work_package(with_subject("DA2025_18446744073709551616: Zu groß"));
    FAIL() << "no error";
  } catch (const platform::Error& error) {
    EXPECT_EQ(error.message(), "regex only matches valid numbers");
  }
}

TEST(CollectNumbersTest, AddsEveryNumber) {
  std::vector<ParsedDauerauftrag> found;
  for (const char* subject : {"DA2025_007: A", "2025_009: B", "DA2025_007: C"}) {
    found.push_back(*ParsedDauerauftrag::from_work_package(with_subject(subject)));
  }
  std::unordered_set<std::uint64_t> numbers{1};
  collect_existing_dauerauftrag_numbers(std::move(found), numbers);
  EXPECT_EQ(numbers, (std::unordered_set<std::uint64_t>{1, 7, 9}));
}

TEST(NewWorkPackageTest, SubjectDatesAndDefaultLinks) {
  const bauhof_basisdaten::GristDauerauftrag dauerauftrag{
      7, "55100", "Rasenmähen Parks", std::nullopt, "Grün", 2020, 2030};
  const auto body = new_work_package(dauerauftrag, 2025);
  EXPECT_EQ(body._type, "WorkPackage");
  EXPECT_EQ(body.subject, "DA2025_007: Rasenmähen Parks");
  EXPECT_EQ(body.startDate->to_string(), "2025-01-01");
  EXPECT_EQ(body.dueDate->to_string(), "2025-12-31");
  EXPECT_EQ(body._links.type.href, "/api/v3/types/1");
  EXPECT_EQ(body._links.status.href, "/api/v3/statuses/1");
  EXPECT_EQ(body._links.priority.href, "/api/v3/priorities/2");
  EXPECT_TRUE(body._links.extra.empty());

  EXPECT_EQ(new_work_package(dauerauftrag, -9999).startDate->to_string(), "-9999-01-01");
  EXPECT_EQ(new_work_package(dauerauftrag, 12025).dueDate->to_string(), "+12025-12-31");
  EXPECT_EQ(new_work_package(dauerauftrag, 32768).startDate->to_string(), "+32768-01-01");
  EXPECT_EQ(new_work_package(dauerauftrag, -262143).startDate->to_string(), "-262143-01-01");
  EXPECT_EQ(new_work_package(dauerauftrag, 262142).dueDate->to_string(), "+262142-12-31");
  for (const std::int32_t year : {-262144, 262143, 2147483647, -2147483647 - 1}) {
    try {
      new_work_package(dauerauftrag, year);
      FAIL() << year;
    } catch (const platform::Error& error) {
      EXPECT_EQ(error.message(), fmt::format("year to be in range (got year: {})", year));
    }
  }
}

TEST(BauhofConfigTest, StandingOrderLinks) {
  const BauhofConfig config{12, 34};
  EXPECT_EQ(config.dauerauftrag_work_package_type(),
            werkmolch_openproject::OpenProjectLink::from_href("/api/v3/types/12"));
  EXPECT_EQ(config.dauerauftrag_work_package_status(),
            werkmolch_openproject::OpenProjectLink::from_href("/api/v3/statuses/34"));
}

}  // namespace
}  // namespace bauhof
