// The scan of Grist's standing orders for a year: validity bounds, known projects, the numbers
// already created and the limit.
#include <bauhof/dauerauftrag_auswahl.hpp>

#include <platform/error.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>

namespace bauhof {
namespace {

using bauhof_basisdaten::GristDauerauftrag;

GristDauerauftrag standing_order(std::uint64_t id, std::string project, std::int32_t from,
                                 std::int32_t to) {
  return {id, "1.1000", "Mähen", std::nullopt, std::move(project), from, to};
}

const ProjectMap kProjects{{"Parks", 3}, {"Strassen", 5}};

// Each chosen standing order's id with its project's id.
using Chosen = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

Chosen chosen(const DauerauftragScan& scan) {
  Chosen ids;
  for (const auto& entry : scan.chosen) {
    ids.emplace_back(entry.dauerauftrag.dauerauftrag_id, entry.project_id);
  }
  return ids;
}

TEST(DauerauftragScanTest, ValidYearsExistingNumbersAndLimit) {
  // Grist's order is kept; both ends of the validity are included.
  const std::vector<GristDauerauftrag> rows{
      standing_order(1, "Parks", 2025, 2025),    standing_order(2, "Strassen", 2020, 2024),
      standing_order(3, "Strassen", 2024, 2030), standing_order(4, "Parks", 2026, 2030),
      standing_order(5, "Parks", 2000, 2025),    standing_order(6, "Unbekannt", 2030, 2031),
  };
  struct Case {
    std::optional<std::uint64_t> limit;
    Chosen chosen;
    std::uint64_t already_created;
  };
  // The limit reached ends the scan, counting included.
  for (const auto& c : std::vector<Case>{{std::nullopt, {{1, 3}, {5, 3}}, 1},
                                         {2, {{1, 3}, {5, 3}}, 1},
                                         {1, {{1, 3}}, 0},
                                         {0, {}, 0}}) {
    const auto scan = scan_dauerauftraege(rows, kProjects, {3}, 2025, c.limit);
    EXPECT_EQ(chosen(scan), c.chosen) << c.limit.value_or(99);
    EXPECT_EQ(scan.already_created, c.already_created) << c.limit.value_or(99);
  }
}

TEST(DauerauftragScanTest, DecisionsAreKeptInOrderForTheRunToLog) {
  const std::vector<GristDauerauftrag> rows{standing_order(1, "Parks", 2025, 2025),
                                            standing_order(3, "Strassen", 2025, 2025),
                                            standing_order(4, "Parks", 2025, 2025)};
  const auto scan = scan_dauerauftraege(rows, kProjects, {3}, 2025, 1);
  EXPECT_THAT(scan.decisions,
              ::testing::ElementsAre(
                  "Will create in \"Parks\" (3): GristDauerauftrag { dauerauftrag_id: 1, "
                  "haushaltsstelle_kostenstelle: \"1.1000\", text: \"Mähen\", sachgebiet: None, "
                  "projektzuordnung: \"Parks\", von_jahr: 2025, bis_jahr: 2025 }",
                  "Not creating more than 1 because of --limit flag."));
  EXPECT_FALSE(scan.unknown_project);
  EXPECT_NO_THROW(report_scan(scan, "test"));
}

TEST(DauerauftragScanTest, UnknownProjectOfAValidStandingOrderEndsTheScanAndFails) {
  const std::vector<GristDauerauftrag> rows{standing_order(1, "Parks", 2025, 2025),
                                            standing_order(2, "Unbekannt", 2025, 2025),
                                            standing_order(4, "Parks", 2025, 2025)};
  const auto scan = scan_dauerauftraege(rows, kProjects, {}, 2025, std::nullopt);
  EXPECT_EQ(chosen(scan), (Chosen{{1, 3}}));
  EXPECT_EQ(scan.decisions.size(), 1u);
  try {
    report_scan(scan, "test");
    FAIL() << "no error";
  } catch (const platform::Error& error) {
    EXPECT_EQ(error.message(),
              "Unable to find a project id that corresponds to the name \"Unbekannt\"");
  }
}

TEST(DauerauftragScanTest, RefusesNamesTheSubjectCannotCarry) {
  auto unnamed = standing_order(9, "Parks", 2025, 2025);
  unnamed.text = "";
  EXPECT_NO_THROW(
      refuse_unrecognisable_dauerauftraege({{3, standing_order(1, "Parks", 2025, 2025)}}));
  EXPECT_THROW(refuse_unrecognisable_dauerauftraege(
                   {{3, standing_order(1, "Parks", 2025, 2025)}, {3, unnamed}}),
               platform::Error);
}

}  // namespace
}  // namespace bauhof
