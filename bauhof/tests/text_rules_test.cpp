// The depot's text rules for activities and budget lines, with the worked examples as tables,
// and the difference of the two kinds of lists as the synchronisations print it.
#include <bauhof/haushaltsstelle.hpp>
#include <bauhof/taetigkeit.hpp>

#include <listdiff/list_diff.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace bauhof {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

TEST(TaetigkeitTest, FromGristAndKey) {
  struct Case {
    std::uint64_t id;
    std::string text;
    std::string expected;
  };
  for (const auto& c : std::vector<Case>{{7, "Mähen", "007: Mähen"},
                                         {1234, "Mähen", "1234: Mähen"},
                                         {0, "Mähen", "000: Mähen"},
                                         {5, " Rand ", "005:  Rand "}}) {
    EXPECT_EQ(Taetigkeit::from_grist({c.id, c.text}), (Taetigkeit{c.expected, true})) << c.id;
  }
  const std::pair<std::string, std::string> keys[] = {
      {"007: Mähen", "007"}, {"007:Mähen", "007:Mähen"}, {": x", ""}, {"a: b: c", "a"}};
  for (const auto& [text, key] : keys) {
    EXPECT_EQ((Taetigkeit{text, true}).key(), key) << text;
  }
}

TEST(HaushaltsstelleTest, FromGristKeyAndActivity) {
  EXPECT_EQ(haushaltsstelle_from_grist({"4711", "Straßen und Wege", "Amt", {"L"}}).text,
            "4711 Straßen und Wege");
  struct Case {
    std::string text;
    std::string key;
    bool active;
  };
  for (const auto& c : std::vector<Case>{{"4711 Straßen und Wege", "4711", true},
                                         {"intern Interne Verrechnung", "intern", true},
                                         {"4711", "4711", true},
                                         {" lead", "", true},
                                         {"4711\tTab Wege", "4711\tTab", true},
                                         {"4711 INAKTIV Straßen und Wege", "4711", false},
                                         {"4711 INAKTIVE Wege", "4711", false},
                                         {"4711 Wege INAKTIV", "4711", false},
                                         {"4711 inaktiv", "4711", true}}) {
    const Haushaltsstelle line{c.text};
    EXPECT_EQ(line.key(), c.key) << c.text;
    EXPECT_EQ(line.first_word(), c.key) << c.text;
    EXPECT_EQ(line.is_active(), c.active) << c.text;
  }
}

TEST(HaushaltsstelleTest, WantedAreGristsLinesThenTheDepotsTwo) {
  werkmolch_grist::Records<bauhof_basisdaten::GristHaushaltstelle> rows;
  EXPECT_THAT(wanted_haushaltsstellen(rows),
              ElementsAre(Haushaltsstelle{"intern Interne Verrechnung"},
                          Haushaltsstelle{"rechnungstellung Rechnungstellung an Extern"}));
  rows.records = {{7, {"4711", "Wege", "Amt", {"L"}}}, {2, {"0815", "Parks", "Amt", {"L"}}}};
  EXPECT_THAT(wanted_haushaltsstellen(rows),
              ElementsAre(Haushaltsstelle{"4711 Wege"}, Haushaltsstelle{"0815 Parks"},
                          Haushaltsstelle{"intern Interne Verrechnung"},
                          Haushaltsstelle{"rechnungstellung Rechnungstellung an Extern"}));
}

TEST(HaushaltsstelleTest, SetActive) {
  struct Case {
    std::string text;
    bool wanted;
    std::string result;
  };
  for (const auto& c : std::vector<Case>{
           {"4711 INAKTIV Straßen und Wege", true, "4711 Straßen und Wege"},
           {"4711 INAKTIV", true, "4711"},
           {"4711 INAKTIV Wege INAKTIV", true, "4711 Wege"},
           {"4711 INAKTIVE Wege", true, "4711E Wege"},
           {"4711 Straßen und Wege", false, "4711 INAKTIV Straßen und Wege"},
           {"4711", false, "4711 INAKTIV"},
           {"4711 Wege", true, "4711 Wege"},
           {"4711 INAKTIV Wege", false, "4711 INAKTIV Wege"},
       }) {
    Haushaltsstelle line{c.text};
    line.set_active(c.wanted);
    EXPECT_EQ(line.text, c.result) << c.text << " wanted " << c.wanted;
  }
}

TEST(HaushaltsstelleTest, DisplayIsTheTextWhateverTheWidth) {
  const Haushaltsstelle line{"4711 Wege"};
  EXPECT_EQ(fmt::format("[{}] [{:>20}]", line, line), "[4711 Wege] [4711 Wege]");
}

TEST(DebugFormsTest, ItemsAndTheirEscapes) {
  EXPECT_EQ(platform::debug_list(std::vector<Taetigkeit>{{"007: Mähen", true}}).one_line(),
            R"([Taetigkeit { text: "007: Mähen", is_active: true }])");
  EXPECT_EQ(debug_value(Haushaltsstelle{"say \"hi\" \\ it's\t\x1b"}).one_line(),
            R"(Haushaltsstelle { text: "say \"hi\" \\ it's\t\u{1b}" })");
}

TEST(TaetigkeitDiffTest, ActivityRules) {
  auto diff = listdiff::list_diff<Taetigkeit>({{"007: Mähen", false}}, {{"007: Mähen", true}});
  EXPECT_THAT(diff.changes,
              ElementsAre(Pair(Taetigkeit{"007: Mähen", false}, Taetigkeit{"007: Mähen", true})));
  diff = listdiff::list_diff<Taetigkeit>({{"007: Mähen", true}}, {{"007: Mähen", true}});
  EXPECT_EQ(diff, listdiff::ListDiffOutput<Taetigkeit>{});
  diff = listdiff::list_diff<Taetigkeit>({{"007: Mähen", true}}, {{"007: Rasen mähen", true}});
  EXPECT_THAT(diff.changes, ElementsAre(Pair(Taetigkeit{"007: Mähen", true},
                                             Taetigkeit{"007: Rasen mähen", true})));
  EXPECT_THAT(diff.additions, IsEmpty());
  EXPECT_THAT(diff.deletions, IsEmpty());
}

TEST(HaushaltsstelleDiffTest, BudgetLineRules) {
  auto diff = listdiff::list_diff<Haushaltsstelle>({{"4711 A"}, {"4711 B"}}, {{"4711 A"}});
  EXPECT_THAT(diff.changes,
              ElementsAre(Pair(Haushaltsstelle{"4711 B"}, Haushaltsstelle{"4711 A"})));
  EXPECT_THAT(diff.deletions, IsEmpty());
  diff = listdiff::list_diff<Haushaltsstelle>({}, {{"intern X"}, {"intern X"}});
  EXPECT_THAT(diff.additions,
              ElementsAre(Haushaltsstelle{"intern X"}, Haushaltsstelle{"intern X"}));
  // An inactive line Grist no longer lists is not deleted again.
  diff = listdiff::list_diff<Haushaltsstelle>({{"4711 INAKTIV A"}}, {});
  EXPECT_THAT(diff.deletions, IsEmpty());
}

TEST(HaushaltsstelleDiffTest, PrintedAsTheSynchronisationShowsIt) {
  const auto diff = listdiff::list_diff<Haushaltsstelle>(
      {{"4711 INAKTIV Straßen und Wege"}},
      {{"4711 Straßen und Wege"}, {"intern Interne Verrechnung"}});
  EXPECT_EQ(fmt::format("Diff: {}\n", debug_value(diff).multi_line()),
            "Diff: ListDiffOutput {\n"
            "    additions: [\n"
            "        Haushaltsstelle {\n"
            "            text: \"intern Interne Verrechnung\",\n"
            "        },\n"
            "    ],\n"
            "    changes: [\n"
            "        (\n"
            "            Haushaltsstelle {\n"
            "                text: \"4711 INAKTIV Straßen und Wege\",\n"
            "            },\n"
            "            Haushaltsstelle {\n"
            "                text: \"4711 Straßen und Wege\",\n"
            "            },\n"
            "        ),\n"
            "    ],\n"
            "    deletions: [],\n"
            "}\n");
}

}  // namespace
}  // namespace bauhof
