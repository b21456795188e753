#include <bauhof/beauftragbar.hpp>

#include <platform/error.hpp>

#include <gtest/gtest.h>

namespace {

using namespace bauhof;
using bauhof_basisdaten::GristDauerauftrag;
using bauhof_basisdaten::GristHaushaltstelle;

// Rows as a Grist answer holds them, with record ids counting from 1.
template <class Row>
werkmolch_grist::Records<Row> records(std::vector<Row> rows) {
  werkmolch_grist::Records<Row> result;
  std::uint64_t id = 0;
  for (auto& row : rows) {
    result.records.push_back({++id, std::move(row)});
  }
  return result;
}

GristHaushaltstelle hhst(std::string id, std::string text, std::string vvb = "Bauamt",
                         std::vector<std::string> sachgebiete = {"L"}) {
  return {std::move(id), std::move(text), std::move(vvb), std::move(sachgebiete)};
}

GristDauerauftrag dauerauftrag(std::uint64_t id, std::string hhst_id, std::string text) {
  return {.dauerauftrag_id = id,
          .haushaltsstelle_kostenstelle = std::move(hhst_id),
          .text = std::move(text),
          .sachgebiet = std::nullopt,
          .projektzuordnung = "Bauhof",
          .von_jahr = 2024,
          .bis_jahr = 2030};
}

std::vector<BeauftragbarItem> join(std::vector<GristHaushaltstelle> rows,
                                   const DauerauftragMap& dauerauftraege) {
  return join_haushaltsstelle(records(std::move(rows)), dauerauftraege);
}

DauerauftragMap by_budget_line(std::vector<GristDauerauftrag> rows) {
  return dauerauftraege_by_haushaltsstelle(records(std::move(rows)));
}

std::vector<std::string> ids(const std::vector<BeauftragbarItem>& items) {
  std::vector<std::string> result;
  for (const auto& item : items) {
    result.push_back(item.haushaltsstelle.Haushaltstelle_Kostenstelle);
  }
  return result;
}

TEST(BeauftragbarJoinTest, LastStandingOrderWinsOnExactlyEqualBudgetLine) {
  const auto map = by_budget_line({
      dauerauftrag(5, "X", "first"),
      dauerauftrag(7, "X", "second"),
      dauerauftrag(9, "x", "lower case"),
      dauerauftrag(10, "Y ", "trailing blank"),
  });
  const auto items = join({hhst("X", "a"), hhst("Y", "b"), hhst("X", "c"), hhst("Z", "d")}, map);
  ASSERT_EQ(ids(items), (std::vector<std::string>{"X", "Y", "X", "Z"}));
  ASSERT_TRUE(items[0].dauerauftrag.has_value());
  EXPECT_EQ(items[0].dauerauftrag->dauerauftrag_id, 7U);
  EXPECT_FALSE(items[1].dauerauftrag.has_value());
  ASSERT_TRUE(items[2].dauerauftrag.has_value());
  EXPECT_EQ(items[2].dauerauftrag->dauerauftrag_id, 7U);
  EXPECT_FALSE(items[3].dauerauftrag.has_value());
}

TEST(BeauftragbarJoinTest, DropsOnlyTheTypeMarker) {
  const auto items =
      join({hhst("1", "a", "v", {"L", "Zeta", "Alpha"}), hhst("2", "b", "v", {"L"})}, {});
  EXPECT_EQ(items[0].haushaltsstelle.Berechtigte_Sachgebiete,
            (std::vector<std::string>{"Zeta", "Alpha"}));
  EXPECT_TRUE(items[1].haushaltsstelle.Berechtigte_Sachgebiete.empty());
}

TEST(BeauftragbarJoinTest, EmptyChoiceListFails) {
  try {
    join({hhst("1", "a"), hhst("2", "b", "v", {})}, {});
    FAIL() << "joined";
  } catch (const platform::Error& error) {
    EXPECT_EQ(error.message(), "removal index (is 0) should be < len (is 0)");
    EXPECT_TRUE(error.causes().empty());
  }
}

TEST(BeauftragbarSortTest, ByteOrderOfTextKeepsEqualTextsInOrder) {
  auto items = join({hhst("1", "b"), hhst("2", "B"), hhst("3", "a"), hhst("4", "ä"), hhst("5", "z"),
                     hhst("6", "a"), hhst("7", "ab"), hhst("8", "")},
                    {});
  sort_beauftragbar_items(items);
  EXPECT_EQ(ids(items), (std::vector<std::string>{"8", "2", "3", "6", "7", "1", "5", "4"}));
}

TEST(BeauftragbarSortTest, SortsByBudgetLineTextNotStandingOrderName) {
  auto items = join({hhst("1", "b"), hhst("2", "c")}, by_budget_line({dauerauftrag(3, "2", "a")}));
  sort_beauftragbar_items(items);
  EXPECT_EQ(ids(items), (std::vector<std::string>{"1", "2"}));
}

}  // namespace
