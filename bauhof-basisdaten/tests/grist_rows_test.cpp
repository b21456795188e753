#include <bauhof_basisdaten/grist_dauerauftrag.hpp>
#include <bauhof_basisdaten/grist_haushaltstelle.hpp>
#include <bauhof_basisdaten/grist_taetigkeit.hpp>

#include <platform/json_reader.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using bauhof_basisdaten::GristDauerauftrag;
using bauhof_basisdaten::GristHaushaltstelle;
using bauhof_basisdaten::GristTaetigkeit;
using platform::TemplateValue;
using platform::json::from_str;
using platform::json::ReadError;
using ::testing::HasSubstr;

// A standing order as Grist sends it, with `member` (a JSON member text such as
// "\"Von_Jahr\": 2024") in place of the defaults' one of the same name, or added.
std::string dauerauftrag_json(const std::string& replaced_name, const std::string& member) {
  const std::vector<std::pair<std::string, std::string>> defaults = {
      {"Dauerauftrag_ID", "7"},  {"Haushaltsstelle_id", "\"1.1000\""}, {"Text", "\"Winterdienst\""},
      {"Sachgebiet", "\"SG1\""}, {"Projektzuordnung", "\"Bauhof\""},   {"Von_Jahr", "2024"},
      {"Bis_Jahr", "2030"},
  };
  std::string json = "{";
  for (const auto& [name, value] : defaults) {
    if (name != replaced_name) {
      json += "\"" + name + "\": " + value + ", ";
    }
  }
  json += member.empty() ? "\"Bemerkung\": null" : member;
  return json + "}";
}

std::string read_failure(const std::function<void()>& read) {
  try {
    read();
  } catch (const ReadError& error) {
    return error.text();
  }
  return "read";
}

TEST(GristDauerauftragTest, ReadsEveryColumnAndIgnoresOthers) {
  const auto row = from_str<GristDauerauftrag>(dauerauftrag_json("", R"("Extra": [1, {"a": 2}])"));
  EXPECT_EQ(row.dauerauftrag_id, 7U);
  EXPECT_EQ(row.haushaltsstelle_kostenstelle, "1.1000");
  EXPECT_EQ(row.text, "Winterdienst");
  EXPECT_EQ(row.sachgebiet, "SG1");
  EXPECT_EQ(row.projektzuordnung, "Bauhof");
  EXPECT_EQ(row.von_jahr, 2024);
  EXPECT_EQ(row.bis_jahr, 2030);
}

TEST(GristDauerauftragTest, SachgebietMissingOrNullIsAbsentEmptyTextIsPresent) {
  EXPECT_EQ(from_str<GristDauerauftrag>(dauerauftrag_json("Sachgebiet", "")).sachgebiet,
            std::nullopt);
  EXPECT_EQ(from_str<GristDauerauftrag>(dauerauftrag_json("Sachgebiet", R"("Sachgebiet": null)"))
                .sachgebiet,
            std::nullopt);
  EXPECT_EQ(from_str<GristDauerauftrag>(dauerauftrag_json("Sachgebiet", R"("Sachgebiet": "")"))
                .sachgebiet,
            "");
}

TEST(GristDauerauftragTest, YearsAreWholeNumbersWithASign) {
  EXPECT_EQ(
      from_str<GristDauerauftrag>(dauerauftrag_json("Von_Jahr", R"("Von_Jahr": -1)")).von_jahr, -1);
  struct Case {
    std::string column;
    std::string value;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"Von_Jahr", "2024.0", "invalid type: floating point `2024.0`, expected i32"},
      {"Von_Jahr", "\"2024\"", "invalid type: string \"2024\", expected i32"},
      {"Bis_Jahr", "2147483648", "invalid value: integer `2147483648`, expected i32"},
      {"Bis_Jahr", "null", "invalid type: null, expected i32"},
      {"Dauerauftrag_ID", "-7", "invalid value: integer `-7`, expected u64"},
      {"Dauerauftrag_ID", "7.5", "invalid type: floating point `7.5`, expected u64"},
      {"Dauerauftrag_ID", "\"7\"", "invalid type: string \"7\", expected u64"},
      {"Haushaltsstelle_id", "11000", "invalid type: integer `11000`, expected a string"},
      {"Projektzuordnung", "null", "invalid type: null, expected a string"},
  };
  for (const auto& c : cases) {
    const std::string json = dauerauftrag_json(c.column, "\"" + c.column + "\": " + c.value);
    EXPECT_THAT(read_failure([&] { from_str<GristDauerauftrag>(json); }), HasSubstr(c.message))
        << json;
  }
  EXPECT_THAT(read_failure([] { from_str<GristDauerauftrag>(dauerauftrag_json("Text", "")); }),
              HasSubstr("missing field `Text`"));
}

TEST(GristDauerauftragTest, ArrayFormAndRecordTexts) {
  const auto row =
      from_str<GristDauerauftrag>(R"([9, "2.2000", "Mähen", null, "Grün", 2020, 2021])");
  EXPECT_EQ(row.dauerauftrag_id, 9U);
  EXPECT_EQ(row.sachgebiet, std::nullopt);
  EXPECT_EQ(row.bis_jahr, 2021);
  EXPECT_THAT(read_failure([] { from_str<GristDauerauftrag>(R"([9, "2.2000"])"); }),
              HasSubstr("invalid length 2, expected struct GristDauerauftrag with 7 elements"));
  EXPECT_THAT(read_failure([] { from_str<GristDauerauftrag>("true"); }),
              HasSubstr("expected struct GristDauerauftrag"));
}

TEST(GristDauerauftragTest, DebugFormUsesMemberNames) {
  GristDauerauftrag row{.dauerauftrag_id = 7,
                        .haushaltsstelle_kostenstelle = "1.1000",
                        .text = "Winter \"dienst\"",
                        .sachgebiet = std::nullopt,
                        .projektzuordnung = "Bauhof",
                        .von_jahr = 2024,
                        .bis_jahr = 2030};
  EXPECT_EQ(debug_form(row),
            "GristDauerauftrag { dauerauftrag_id: 7, haushaltsstelle_kostenstelle: \"1.1000\", "
            "text: \"Winter \\\"dienst\\\"\", sachgebiet: None, projektzuordnung: \"Bauhof\", "
            "von_jahr: 2024, bis_jahr: 2030 }");
  row.sachgebiet = "SG1";
  row.von_jahr = -1;
  EXPECT_THAT(debug_form(row), HasSubstr("sachgebiet: Some(\"SG1\"), projektzuordnung: \"Bauhof\", "
                                         "von_jahr: -1, "));
}

TEST(GristDauerauftragTest, TemplateValueUsesColumnIds) {
  GristDauerauftrag row{.dauerauftrag_id = 12,
                        .haushaltsstelle_kostenstelle = "2.2000",
                        .text = "",
                        .sachgebiet = std::nullopt,
                        .projektzuordnung = "P",
                        .von_jahr = -5,
                        .bis_jahr = 2030};
  EXPECT_EQ(template_value(row), TemplateValue(TemplateValue::Map{
                                     {"Dauerauftrag_ID", "12"},
                                     {"Haushaltsstelle_id", "2.2000"},
                                     {"Text", ""},
                                     {"Sachgebiet", nullptr},
                                     {"Projektzuordnung", "P"},
                                     {"Von_Jahr", "-5"},
                                     {"Bis_Jahr", "2030"},
                                 }));
  row.sachgebiet = "";
  const TemplateValue value = template_value(row);
  const auto& members = std::get<TemplateValue::Map>(value.value());
  EXPECT_EQ(members.at("Sachgebiet"), TemplateValue(""));
}

TEST(GristHaushaltstelleTest, ReadsChoiceListAsSent) {
  const auto row = from_str<GristHaushaltstelle>(R"({
      "Haushaltstelle_Kostenstelle": "1.1000", "Text": "Straßen", "Verfugungsberechtigt": "Tiefbau",
      "Berechtigte_Sachgebiete": ["L", "SG1", "SG2"], "manualSort": 3})");
  EXPECT_EQ(row.Haushaltstelle_Kostenstelle, "1.1000");
  EXPECT_EQ(row.Text, "Straßen");
  EXPECT_EQ(row.Verfugungsberechtigt, "Tiefbau");
  EXPECT_EQ(row.Berechtigte_Sachgebiete, (std::vector<std::string>{"L", "SG1", "SG2"}));
  EXPECT_EQ(template_value(row),
            TemplateValue(TemplateValue::Map{
                {"Haushaltstelle_Kostenstelle", "1.1000"},
                {"Text", "Straßen"},
                {"Verfugungsberechtigt", "Tiefbau"},
                {"Berechtigte_Sachgebiete", TemplateValue::List{"L", "SG1", "SG2"}},
            }));

  const auto empty = from_str<GristHaushaltstelle>(
      R"({"Haushaltstelle_Kostenstelle": "", "Text": "", "Verfugungsberechtigt": "",
          "Berechtigte_Sachgebiete": []})");
  EXPECT_TRUE(empty.Berechtigte_Sachgebiete.empty());
}

TEST(GristHaushaltstelleTest, RefusesWhatIsNotATextColumnOrAChoiceList) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"Haushaltstelle_Kostenstelle": 11000, "Text": "", "Verfugungsberechtigt": "",
           "Berechtigte_Sachgebiete": ["L"]})",
       "invalid type: integer `11000`, expected a string"},
      // Grist sends an empty choice list as null.
      {R"({"Haushaltstelle_Kostenstelle": "1", "Text": "", "Verfugungsberechtigt": "",
           "Berechtigte_Sachgebiete": null})",
       "invalid type: null, expected a sequence"},
      {R"({"Haushaltstelle_Kostenstelle": "1", "Text": "", "Verfugungsberechtigt": "",
           "Berechtigte_Sachgebiete": ["L", 1]})",
       "invalid type: integer `1`, expected a string"},
      {R"({"Haushaltstelle_Kostenstelle": "1", "Text": "", "Berechtigte_Sachgebiete": ["L"]})",
       "missing field `Verfugungsberechtigt`"},
      {R"(["1", "", ""])", "invalid length 3, expected struct GristHaushaltstelle with 4 elements"},
  };
  for (const auto& [json, message] : cases) {
    EXPECT_THAT(read_failure([&] { from_str<GristHaushaltstelle>(json); }), HasSubstr(message))
        << json;
  }
}

TEST(GristTaetigkeitTest, ReadsNumberAndText) {
  const auto row = from_str<GristTaetigkeit>(R"({"Text": "Mähen", "Taetigkeits_ID": 15, "A": 1})");
  EXPECT_EQ(row.Taetigkeits_ID, 15U);
  EXPECT_EQ(row.Text, "Mähen");
  for (const char* id : {"-1", "1.5", "\"15\""}) {
    const std::string json = std::string(R"({"Text": "x", "Taetigkeits_ID": )") + id + "}";
    EXPECT_THAT(read_failure([&] { from_str<GristTaetigkeit>(json); }), HasSubstr("expected u64"))
        << json;
  }
  EXPECT_THAT(read_failure([] { from_str<GristTaetigkeit>("[1]"); }),
              HasSubstr("invalid length 1, expected struct GristTaetigkeit with 2 elements"));
}

}  // namespace
