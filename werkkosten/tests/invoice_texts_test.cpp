#include <werkkosten/invoice_texts.hpp>

#include <platform/error.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace werkkosten {
namespace {

PartyData party() {
  return {"Bauhof & Söhne",
          "05382012-BAUHOF-82",
          {"Am Bauhof 3", std::nullopt, std::nullopt, "Sankt Augustin", "53757", "DE"},
          {"Petra Schneider", "+49 2241", "bauhof@example.org"}};
}

template <typename F>
std::string error_of(F&& f) {
  try {
    f();
  } catch (const platform::Error& error) {
    return error.message();
  }
  return "no error";
}

TEST(RequireXmlPartyTest, NamesTheMemberThatHoldsTheCharacter) {
  const std::pair<std::string, std::function<void(PartyData&)>> cases[] = {
      {"legal_name", [](PartyData& p) { p.legal_name = "Bau\x01hof"; }},
      {"leitweg_id", [](PartyData& p) { p.leitweg_id = "Bau\x01hof"; }},
      {"address.line_1", [](PartyData& p) { p.address.line_1 = "Bau\x01hof"; }},
      {"address.line_2", [](PartyData& p) { p.address.line_2 = "Bau\x01hof"; }},
      {"address.line_3", [](PartyData& p) { p.address.line_3 = "Bau\x01hof"; }},
      {"address.city", [](PartyData& p) { p.address.city = "Bau\x01hof"; }},
      {"address.post_code", [](PartyData& p) { p.address.post_code = "Bau\x01hof"; }},
      {"address.country_code", [](PartyData& p) { p.address.country_code = "Bau\x01hof"; }},
      {"contact.name", [](PartyData& p) { p.contact.name = "Bau\x01hof"; }},
      {"contact.telephone_number", [](PartyData& p) { p.contact.telephone_number = "Bau\x01hof"; }},
      {"contact.email", [](PartyData& p) { p.contact.email = "Bau\x01hof"; }},
  };
  for (const auto& [member, spoil] : cases) {
    PartyData p = party();
    spoil(p);
    EXPECT_EQ(
        error_of([&] { require_invoice_party(p, PartyRole::Buyer, "the buyer file b.json"); }),
        "member " + member +
            " of the buyer file b.json holds a character that XML 1.0 does not allow: "
            "\"Bau\\u{1}hof\"");
  }
  PartyData fine = party();
  fine.address.line_2 = "Tor 2\tlinks";
  EXPECT_EQ(error_of([&] { require_invoice_party(fine, PartyRole::Seller, "s"); }), "no error");
}

TEST(RequireInvoicePartyTest, RefusesEmptyMembersThatTheInvoiceShows) {
  struct Case {
    std::string member;
    std::function<void(PartyData&)> empty;
    PartyRole role;
    bool refused;
  };
  const Case cases[] = {
      {"legal_name", [](PartyData& p) { p.legal_name = ""; }, PartyRole::Buyer, true},
      {"leitweg_id", [](PartyData& p) { p.leitweg_id = ""; }, PartyRole::Seller, true},
      {"leitweg_id", [](PartyData& p) { p.leitweg_id = ""; }, PartyRole::Buyer, false},
      {"address.line_1", [](PartyData& p) { p.address.line_1 = " "; }, PartyRole::Seller, true},
      {"address.line_2", [](PartyData& p) { p.address.line_2 = ""; }, PartyRole::Seller, false},
      {"address.city", [](PartyData& p) { p.address.city = "\t"; }, PartyRole::Buyer, true},
      {"address.post_code", [](PartyData& p) { p.address.post_code = ""; }, PartyRole::Buyer, true},
      {"address.country_code", [](PartyData& p) { p.address.country_code = ""; }, PartyRole::Seller,
       true},
      {"contact.name", [](PartyData& p) { p.contact.name = ""; }, PartyRole::Seller, true},
      {"contact.telephone_number", [](PartyData& p) { p.contact.telephone_number = ""; },
       PartyRole::Seller, true},
      {"contact.email", [](PartyData& p) { p.contact.email = "\n"; }, PartyRole::Buyer, true},
  };
  for (const auto& c : cases) {
    PartyData p = party();
    c.empty(p);
    const std::string error =
        error_of([&] { require_invoice_party(p, c.role, "the file f.json"); });
    if (c.refused) {
      EXPECT_EQ(error.substr(0, error.find(" (")),
                "member " + c.member + " of the file f.json is empty or blank")
          << error;
      EXPECT_TRUE(error.ends_with("), but the invoice needs it")) << error;
    } else {
      EXPECT_EQ(error, "no error") << c.member;
    }
  }
}

TEST(RequireInvoiceLineTitlesTest, RefusesTitlesNoInvoiceLineCanCarry) {
  const std::pair<std::string, std::string> cases[] = {
      {"4711 Park", "no error"},
      {" 4711 Park", "no error"},  // booked on no cost centre, but named
      {"Bau\ufffdhof", "no error"},
      {"A\x08"
       "B Z",
       "the title of a value of the work packages' group field Kostenstelle holds a character "
       "that XML 1.0 does not allow: \"A\\u{8}B Z\""},
      {"A\uffff",
       "the title of a value of the work packages' group field Kostenstelle holds a character "
       "that XML 1.0 does not allow: \"A\\u{ffff}\""},
      {"",
       "the title of a value of the work packages' group field Kostenstelle is empty or "
       "blank (\"\"), but an invoice line needs a name"},
      {" \t",
       "the title of a value of the work packages' group field Kostenstelle is empty or "
       "blank (\" \\t\"), but an invoice line needs a name"},
  };
  for (const auto& [title, message] : cases) {
    const std::vector<LineData> lines{{"1 Erste", {}, {}, {}}, {title, {}, {}, {}}};
    EXPECT_EQ(error_of([&] { require_invoice_line_titles(lines, "Kostenstelle"); }), message)
        << title;
  }
}

}  // namespace
}  // namespace werkkosten
