/*
 * Checks the functions that refuse texts an invoice or the xrdialog1-3 directory layout cannot
 * carry, by the exact platform::Error message each throws. require_invoice_party checks each
 * member of a party for characters XML 1.0 forbids, for blank required members and for the country
 * code. With TextUse::InvoiceAndDirectory it also refuses control characters in the members that
 * become names or lines of .directory. require_invoice_text applies these checks to one argument
 * under a BlankText policy, and require_invoice_line_titles applies them to the group titles of
 * lines.
 */
#include <werkkosten/invoice_texts.hpp>

#include <platform/error.hpp>
#include <platform/text.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace werkkosten {
namespace {

// Every required member is filled and both optional address lines are absent, so each case fails
// only through the member it changes.
PartyData party() {
  return {"Bauhof & Söhne",
          "05382012-BAUHOF-82",
          {"Am Bauhof 3", std::nullopt, std::nullopt, "Sankt Augustin", "53757", "DE"},
          {"Petra Schneider", "+49 2241", "bauhof@example.org"}};
}

// Returns "no error" when f finishes normally; an exception other than platform::Error escapes and
// fails the test.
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
    EXPECT_EQ(error_of([&] {
                require_invoice_party(p, PartyRole::Buyer, "the buyer file b.json",
                                      TextUse::Invoice);
              }),
              "member " + member +
                  " of the buyer file b.json holds a character that XML 1.0 does not allow: "
                  "\"Bau\\u{1}hof\"");
  }
  PartyData fine = party();
  // XML 1.0 allows a tab, so an inner tab in an optional line passes for the invoice.
  fine.address.line_2 = "Tor 2\tlinks";
  EXPECT_EQ(
      error_of([&] { require_invoice_party(fine, PartyRole::Seller, "s", TextUse::Invoice); }),
      "no error");
}

// Blank means empty or only white space, including U+00A0 and U+2003. Required members are refused
// for either role except leitweg_id, which only the seller must give. Optional address lines that
// are present but blank are let through.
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
      // Left out of the invoice like an empty one.
      {"address.line_3", [](PartyData& p) { p.address.line_3 = " \t"; }, PartyRole::Buyer, false},
      {"legal_name", [](PartyData& p) { p.legal_name = "\u00a0\u2003"; }, PartyRole::Seller, true},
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
        error_of([&] { require_invoice_party(p, c.role, "the file f.json", TextUse::Invoice); });
    if (c.refused) {
      // The quoted text sits in parentheses between the compared start and the fixed ending, so
      // the test cuts at " (" instead of spelling out each quoting.
      EXPECT_EQ(error.substr(0, error.find(" (")),
                "member " + c.member + " of the file f.json is empty or blank")
          << error;
      EXPECT_TRUE(error.ends_with("), but the invoice needs it")) << error;
    } else {
      EXPECT_EQ(error, "no error") << c.member;
    }
  }
}

TEST(RequireInvoicePartyTest, CountryCodeIsOneOfTheOfficialListAsItWritesIt) {
  // Only codes written as the list writes them pass: lower or mixed case, padding, three letters,
  // one letter and codes not on the list such as "UK" or "ZZ" are refused. "XI" and "1A" are
  // accepted.
  const std::pair<std::string, bool> cases[] = {
      {"DE", true},  {"AT", true},   {"XI", true},   {"1A", true},   {"de", false}, {"De", false},
      {"UK", false}, {"DE ", false}, {" DE", false}, {"DEU", false}, {"D", false},  {"ZZ", false},
  };
  for (const auto& [code, accepted] : cases) {
    PartyData p = party();
    p.address.country_code = code;
    const std::string error = error_of([&] {
      require_invoice_party(p, PartyRole::Seller, "the seller file s.json", TextUse::Invoice);
    });
    // The rejected code appears in the message in the form platform::quoted writes it.
    EXPECT_EQ(error, accepted ? "no error"
                              : "member address.country_code of the seller file s.json is no "
                                "country code of ISO 3166-1 that the invoice accepts (" +
                                    platform::quoted(code) + "); it takes two capitals, such as DE")
        << code;
  }
}

// In the xrdialog1-3 layout the members that .directory shows become lines of it (and the legal
// name a part of the names): a line break anywhere, or a control character between the white
// space at the ends, is refused there, while the invoice alone takes tabs and line breaks.
TEST(RequireInvoicePartyTest, MembersOfDirectoryFilesHoldNoLineBreak) {
  struct Case {
    std::string member;
    std::function<void(PartyData&)> spoil;
    std::string quoted;  // empty: accepted with .directory too
  };
  const Case cases[] = {
      {"legal_name", [](PartyData& p) { p.legal_name = "Bau\thof"; }, R"("Bau\thof")"},
      {"legal_name", [](PartyData& p) { p.legal_name = "\tBauhof "; }, ""},
      {"address.city", [](PartyData& p) { p.address.city = "Bonn\nPayableAmount=0.00"; },
       R"("Bonn\nPayableAmount=0.00")"},
      {"address.line_1", [](PartyData& p) { p.address.line_1 = "Hofweg 1\r"; }, R"("Hofweg 1\r")"},
      {"address.post_code", [](PartyData& p) { p.address.post_code = "\n53757"; }, R"("\n53757")"},
      // Members that .directory does not show.
      {"contact.name", [](PartyData& p) { p.contact.name = "Petra\nSchneider"; }, ""},
      {"address.line_2", [](PartyData& p) { p.address.line_2 = "Tor 2\nlinks"; }, ""},
  };
  // Each case must pass for the invoice alone, so any refusal comes only from the directory use.
  // "\tBauhof " passes both uses because trimming removes its blanks, while "Bau\thof" keeps its
  // tab inside and is refused.
  for (const auto& c : cases) {
    PartyData p = party();
    c.spoil(p);
    EXPECT_EQ(error_of([&] { require_invoice_party(p, PartyRole::Buyer, "b", TextUse::Invoice); }),
              "no error")
        << c.member;
    EXPECT_EQ(error_of([&] {
                require_invoice_party(p, PartyRole::Buyer, "b", TextUse::InvoiceAndDirectory);
              }),
              c.quoted.empty()
                  ? "no error"
                  : "member " + c.member +
                        " of b holds a control character, which cannot be part of a directory or "
                        "file name or of a line of .directory: " +
                        c.quoted)
        << c.member;
  }
}

// Refused rejects empty and blank texts alike; RefusedUnlessEmpty treats the empty text as left
// out and rejects only a present blank one. Padding around a real text is accepted. A trailing
// line break passes the invoice use but not InvoiceAndDirectory.
TEST(RequireInvoiceTextTest, BlankArgumentsAreRefusedAsTheirUseSays) {
  struct Case {
    std::string text;
    BlankText blank;
    TextUse use;
    std::string error;
  };
  const std::string where = "the argument --x";
  const Case cases[] = {
      {"R-2024/17", BlankText::Refused, TextUse::InvoiceAndDirectory, "no error"},
      {"", BlankText::Refused, TextUse::Invoice,
       R"(the argument --x is empty or blank (""), but the invoice needs it)"},
      {"\u3000", BlankText::Refused, TextUse::Invoice,
       R"(the argument --x is empty or blank ("\u{3000}"), but the invoice needs it)"},
      {"", BlankText::RefusedUnlessEmpty, TextUse::Invoice, "no error"},
      {" ", BlankText::RefusedUnlessEmpty, TextUse::Invoice,
       R"(the argument --x is blank (" "); leave it out or give it a text)"},
      {"\t\n", BlankText::RefusedUnlessEmpty, TextUse::Invoice,
       R"(the argument --x is blank ("\t\n"); leave it out or give it a text)"},
      {" 04011000-1234512345-07 ", BlankText::RefusedUnlessEmpty, TextUse::Invoice, "no error"},
      {"R\x01", BlankText::Refused, TextUse::Invoice,
       R"(the argument --x holds a character that XML 1.0 does not allow: "R\u{1}")"},
      {"R-1\n", BlankText::Refused, TextUse::Invoice, "no error"},
      {"R-1\n", BlankText::Refused, TextUse::InvoiceAndDirectory,
       "the argument --x holds a control character, which cannot be part of a directory or file "
       R"(name or of a line of .directory: "R-1\n")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_of([&] { require_invoice_text(c.text, where, c.blank, c.use); }), c.error)
        << platform::quoted(c.text);
  }
}

TEST(RequireInvoiceLineTitlesTest, RefusesTitlesNoInvoiceLineCanCarry) {
  // The literal is split after \x08 because a hex escape takes every hex digit that follows, and
  // "\x08B" would be read as one character. The cases show that a leading blank passes, U+FFFD
  // passes, and backspace and U+FFFF, which XML 1.0 excludes, are refused.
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
      {"\u00a0",
       "the title of a value of the work packages' group field Kostenstelle is empty or "
       "blank (\"\\u{a0}\"), but an invoice line needs a name"},
  };
  for (const auto& [title, message] : cases) {
    // The tested title comes after a valid one, so the check must look past the first line; hours,
    // cost and rate stay default because only titles are checked.
    const std::vector<LineData> lines{{"1 Erste", {}, {}, {}}, {title, {}, {}, {}}};
    EXPECT_EQ(error_of([&] { require_invoice_line_titles(lines, "Kostenstelle"); }), message)
        << title;
  }
}

}  // namespace
}  // namespace werkkosten
