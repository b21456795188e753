/*
 * Checks reading a PartyData from JSON through platform::json::from_str. It accepts an object
 * keyed by member name or an array in member order, and bad input throws
 * platform::json::ReadError, whose text the tests compare. error_of returns that text, or "no
 * error" when reading succeeds.
 */
#include <werkkosten/party_data.hpp>

#include <gtest/gtest.h>

#include <string>

namespace werkkosten {
namespace {

PartyData read(const std::string& text) {
  return platform::json::from_str<PartyData>(text);
}

std::string error_of(const std::string& text) {
  try {
    read(text);
  } catch (const platform::json::ReadError& error) {
    return error.text();
  }
  return "no error";
}

// The members are out of order and include "iban", which the expected value shows is ignored.
// line_2 is null and line_3 is left out, and both read as absent.
constexpr const char* kObjectForm = R"({
  "iban": "ignored",
  "contact": {"email": "bauhof@example.org", "name": "Erika Muster", "telephone_number": "+49 1"},
  "legal_name": "Bauhof & Co",
  "leitweg_id": "04011000-1234512345-06",
  "address": {"line_1": "Hofweg 1", "city": "Musterstadt", "post_code": "12345",
              "country_code": "DE", "line_2": null}
})";

TEST(PartyDataTest, ObjectAndArrayFormsReadAlike) {
  const PartyData expected{"Bauhof & Co",
                           "04011000-1234512345-06",
                           {"Hofweg 1", std::nullopt, std::nullopt, "Musterstadt", "12345", "DE"},
                           {"Erika Muster", "+49 1", "bauhof@example.org"}};
  EXPECT_EQ(read(kObjectForm), expected);
  EXPECT_EQ(read(R"(["Bauhof & Co", "04011000-1234512345-06",
                     ["Hofweg 1", null, null, "Musterstadt", "12345", "DE"],
                     ["Erika Muster", "+49 1", "bauhof@example.org"]])"),
            expected);
  // clone() must give a value equal to the original.
  EXPECT_EQ(read(kObjectForm).clone(), expected);
}

TEST(PartyDataTest, OptionalLinesAreKeptAsRead) {
  // Present optional lines are kept as written: an empty text stays "" instead of becoming absent,
  // and the blanks around " Hof 3 " are not trimmed.
  const auto party = read(R"(["L", "X", ["S", "", " Hof 3 ", "C", "P", "DE"], ["N", "T", "E"]])");
  EXPECT_EQ(party.address.line_2, std::optional<std::string>(""));
  EXPECT_EQ(party.address.line_3, std::optional<std::string>(" Hof 3 "));
}

TEST(PartyDataTest, RefusesWhatThePartyFileMustNotHold) {
  // Each message ends with the line and column where reading stopped. The last case nests an
  // object inside the array form, so the two forms can be mixed.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"legal_name": "L", "leitweg_id": "X", "contact": ["N", "T", "E"]})",
       "missing field `address` at line 1 column 66"},
      {R"(["L", "X", ["S", null, null, "C", 12345, "DE"], ["N", "T", "E"]])",
       "invalid type: integer `12345`, expected a string at line 1 column 39"},
      {R"(["L", "X", ["S", null, "C", "P", "DE"], ["N", "T", "E"]])",
       "invalid length 5, expected struct AddressData with 6 elements at line 1 column 38"},
      {R"({"legal_name": "L", "legal_name": "M"})",
       "duplicate field `legal_name` at line 1 column 32"},
      {R"("L")", "invalid type: string \"L\", expected struct PartyData at line 1 column 3"},
      {R"(["L", "X", ["S", null, null, "C", "P", "DE"], {"name": "N", "email": "E"}])",
       "missing field `telephone_number` at line 1 column 73"},
  };
  for (const auto& [text, message] : cases) {
    EXPECT_EQ(error_of(text), message) << text;
  }
}

}  // namespace
}  // namespace werkkosten
