#include <werkmolch_openproject/euro_cent_json.hpp>

#include <platform/json_reader.hpp>

#include <gtest/gtest.h>

#include <string>

namespace werkmolch_openproject {
namespace {

namespace json = platform::json;

struct Priced {
  EuroCent cost;
};

json::Record<Priced> json_record(json::Tag<Priced>) {
  static constexpr auto kFields =
      json::fields<Priced>(json::required<&Priced::cost, deserialize_euro_cent>("cost"));
  return {"Priced", kFields};
}

TEST(DeserializeEuroCentTest, ReadsMoneyStrings) {
  EXPECT_EQ(json::from_str<Priced>(R"({"cost":"1,00 EUR"})").cost.cents, 100u);
  EXPECT_EQ(json::from_str<Priced>(R"({"cost":"\u0031.234,5\u0036\u0020EUR"})").cost.cents,
            123456u);
  EXPECT_EQ(json::from_value<Priced>(nlohmann::json{{"cost", "0,05 EUR"}}).cost.cents, 5u);
}

TEST(DeserializeEuroCentTest, RefusesOtherValuesWithPosition) {
  struct Case {
    std::string input;
    std::string message;
  };
  const Case cases[] = {
      {R"({"cost":100})",
       "invalid type: integer `100`, expected a string with the format `0,00 EUR` at line 1 "
       "column 11"},
      {R"({"cost":null})",
       "invalid type: null, expected a string with the format `0,00 EUR` at line 1 column 12"},
      {R"({"cost":"12 EUR"})",
       R"(Error parsing currency string: "Money string \"12 EUR\" doesnt match expected )"
       R"(pattern" at line 1 column 16)"},
      {R"({"cost":"6,000.00 EUR"})",
       R"(Error parsing currency string: "Money string \"6,000.00 EUR\" doesnt match expected )"
       R"(pattern" at line 1 column 22)"},
      {R"({"cost":"184467440737095516,16 EUR"})",
       R"(Error parsing currency string: "Problem parsing currency number: number too large to )"
       R"(fit in target type" at line 1 column 35)"},
  };
  for (const auto& c : cases) {
    try {
      json::from_str<Priced>(c.input);
      ADD_FAILURE() << c.input << " was read";
    } catch (const json::ReadError& error) {
      EXPECT_EQ(error.text(), c.message);
    }
  }
}

}  // namespace
}  // namespace werkmolch_openproject
