// The XRechnung document and the XRDialog metadata file rendered from hand-built invoice values:
// whole documents compared byte for byte with the files under expected/, and the edge cases of
// the document one by one.
#include <werkkosten/invoice_documents.hpp>

#include "invoice_values.hpp"

#include <support/files.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <filesystem>
#include <optional>

namespace {

using namespace werkkosten;
using invoice_values::Decimal;
using invoice_values::Invoice;
using invoice_values::line;
using ::testing::HasSubstr;
using ::testing::Not;

// The invoice file of the group 4711 beside the expected ".directory".
constexpr std::string_view kGroup4711FileName =
    "2024-02-05_Rechnung_Eigenbetrieb-Bauhof--und--Stadtgrün-'Grüne-Stadt'_4711.xml";

std::string expected_file(std::string_view name) {
  return e2e::read_file(std::filesystem::path(WERKKOSTEN_EXPECTED_DIR) / name);
}

std::string document(const Invoice& invoice) {
  return render_xrechnung(invoice.filter, invoice.data(), invoice.total(), invoice.items);
}

std::string metadata(const Invoice& invoice, std::string_view xrechnung_filename) {
  return render_xrdialog_metadata(invoice.filter, invoice.data(), invoice.total(), invoice.items,
                                  xrechnung_filename);
}

// The cbc:AccountingCost of the first invoice line of a document.
// The first line's cbc:AccountingCost, or nullopt when the line has none.
std::optional<std::string> line_accounting_cost(const std::string& document) {
  constexpr std::string_view kStart = "<cbc:AccountingCost>";
  const auto line = document.find("<cac:InvoiceLine>");
  const auto element = document.find(kStart, line);
  if (element == std::string::npos || element > document.find("</cac:InvoiceLine>", line)) {
    return std::nullopt;
  }
  const auto start = element + kStart.size();
  return document.substr(start, document.find("</cbc:AccountingCost>", start) - start);
}

Invoice with_lines(Invoice invoice, std::vector<LineData> items) {
  invoice.items = std::move(items);
  return invoice;
}

TEST(XrechnungDocumentTest, MatchesTheExpectedDocuments) {
  const struct {
    std::string_view file;
    Invoice invoice;
  } cases[] = {
      {"xrechnung_all_members.xml", invoice_values::all_members()},
      {"xrechnung_typical.xml", invoice_values::typical()},
      {"xrechnung_without_lines.xml", invoice_values::without_lines()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(document(c.invoice), expected_file(c.file));
  }
}

TEST(XrechnungDocumentTest, EdgeCases) {
  const auto all = document(invoice_values::all_members());
  // Both references: the accounting reference comes first, as the UBL schema orders them.
  EXPECT_THAT(all, HasSubstr("\t<cbc:DocumentCurrencyCode>EUR</cbc:DocumentCurrencyCode>\n"
                             "\t<cbc:AccountingCost>54100.521100</cbc:AccountingCost>\n"
                             "\t<cbc:BuyerReference>05382012-TIEFBAU-45</cbc:BuyerReference>\n"));
  // The seller's further address line, after the post code as the schema wants it.
  EXPECT_THAT(all, HasSubstr("\t\t\t\t<cbc:PostalZone>53757</cbc:PostalZone>\n"
                             "\t\t\t\t<cac:AddressLine>\n"
                             "\t\t\t\t\t<cbc:Line>Zufahrt über Tor 2</cbc:Line>\n"
                             "\t\t\t\t</cac:AddressLine>\n"
                             "\t\t\t\t<cac:Country>\n"));
  EXPECT_THAT(all, HasSubstr("<cbc:AccountingCost>4711&#x2F;2</cbc:AccountingCost>"));
  EXPECT_THAT(all, HasSubstr("<cbc:Name>4711&#x2F;2 Park &amp; Ride</cbc:Name>"));
  EXPECT_THAT(all, HasSubstr("<cbc:RegistrationName>Eigenbetrieb Bauhof &amp; Stadtgrün "
                             "&#x27;Grüne Stadt&#x27;</cbc:RegistrationName>"));
  EXPECT_THAT(all,
              HasSubstr("<cbc:ID>1</cbc:ID>\n\t\t<cbc:InvoicedQuantity unitCode=\"HUR\">12.5<"));
  EXPECT_THAT(all,
              HasSubstr("<cbc:ID>2</cbc:ID>\n\t\t<cbc:InvoicedQuantity unitCode=\"HUR\">3.25<"));
  EXPECT_THAT(all,
              HasSubstr("<cbc:ID>3</cbc:ID>\n\t\t<cbc:InvoicedQuantity unitCode=\"HUR\">0.75<"));
  // Only the seller is identified by its Leitweg-ID.
  EXPECT_THAT(all, Not(HasSubstr("<cbc:ID schemeID=\"0204\">05382012-TIEFBAU-45</cbc:ID>")));

  // Without a buyer reference the accounting reference follows the currency directly.
  EXPECT_THAT(document(invoice_values::typical()),
              HasSubstr("\t<cbc:DocumentCurrencyCode>EUR</cbc:DocumentCurrencyCode>\n"
                        "\t<cbc:AccountingCost>54100.521100</cbc:AccountingCost>\n"
                        "\t<cac:InvoicePeriod>\n"));

  // No lines: the totals as given, the fixed tax amounts unchanged.
  const auto empty = document(invoice_values::without_lines());
  EXPECT_THAT(empty, Not(HasSubstr("InvoiceLine")));
  EXPECT_THAT(empty, HasSubstr("<cbc:TaxableAmount currencyID=\"EUR\">0</cbc:TaxableAmount>"));
  EXPECT_THAT(empty, HasSubstr("<cbc:TaxAmount currencyID=\"EUR\">0.00</cbc:TaxAmount>"));
  EXPECT_THAT(empty, HasSubstr("<cbc:PayableAmount currencyID=\"EUR\">0</cbc:PayableAmount>"));
}

// The official rules read an element of only white space as an empty one.
TEST(XrechnungDocumentTest, EmptyAndBlankOptionalTextsAreLeftOutLikeAbsentOnes) {
  Invoice absent = invoice_values::typical();
  absent.buyer_accounting_reference = std::nullopt;
  for (const std::string nothing : {"", " ", "\t\n", "\u00a0\u3000"}) {
    SCOPED_TRACE(nothing);
    Invoice empty_texts = invoice_values::typical();
    empty_texts.buyer_reference = nothing;
    empty_texts.buyer_accounting_reference = nothing;
    empty_texts.seller.address.line_2 = nothing;
    empty_texts.seller.address.line_3 = nothing;
    empty_texts.buyer.address.line_2 = nothing;
    empty_texts.buyer.address.line_3 = nothing;

    const auto text = document(empty_texts);
    EXPECT_EQ(text, document(absent));
    for (const char* element :
         {"BuyerReference", "<cbc:AccountingCost>54100", "AdditionalStreetName", "AddressLine"}) {
      EXPECT_THAT(text, Not(HasSubstr(element)));
    }
  }
}

TEST(XrechnungDocumentTest, LineIsBookedOnItsTitleUpToTheFirstBlank) {
  const struct {
    std::string title;
    std::optional<std::string> accounting_cost;
  } cases[] = {
      {"4800", "4800"},
      {"4711/2 Park & Ride", "4711&#x2F;2"},
      {"4711  Winterdienst", "4711"},
      {"4711\tWinterdienst", "4711\tWinterdienst"},  // only the blank ends the cost centre
      {" 4711 Winterdienst", std::nullopt},          // an empty element would break the rules
      {"\t Winterdienst", std::nullopt},             // so would one of only white space
      {"\u3000 Winterdienst", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const auto text = document(
        with_lines(invoice_values::typical(), {line(c.title, Decimal(1, 0), Decimal(5200, 2))}));
    EXPECT_EQ(line_accounting_cost(text), c.accounting_cost);
  }
}

TEST(XrdialogMetadataTest, MatchesTheExpectedFile) {
  EXPECT_EQ(metadata(invoice_values::group_4711(), kGroup4711FileName),
            expected_file("xrdialog_group_4711.directory"));
}

TEST(XrdialogMetadataTest, BudgetCodeStaysEmptyWithoutAccountingReference) {
  EXPECT_THAT(metadata(invoice_values::without_lines(), "invoice.xml"),
              HasSubstr("\nBudgetCode=\nSubBudgetCode=\nSourceXml=invoice.xml\nPayableAmount=0\n"));
}

// The viewer looks the invoice up by this name, so no character of it becomes an entity.
TEST(XrdialogMetadataTest, NamesTheInvoiceFileAsItStands) {
  EXPECT_THAT(metadata(invoice_values::without_lines(), "R_\"Bau\"<1>'.xml"),
              HasSubstr("\nSourceXml=R_\"Bau\"<1>'.xml\n"));
}

// A group's documents are those of an invoice with only the group's lines, booked on its key.
TEST(GroupDocumentsTest, HoldTheGroupsLinesBookedOnItsKey) {
  const auto all = invoice_values::all_members();
  const auto documents =
      render_group_documents(all.filter, all.data(), all.items, "4711", kGroup4711FileName);
  EXPECT_EQ(documents.sum, invoice_values::Decimal(65000, 2));
  EXPECT_EQ(documents.xrechnung, document(invoice_values::group_4711()));
  EXPECT_EQ(documents.metadata, expected_file("xrdialog_group_4711.directory"));
}

// A key of only white space (from a title such as "\t Winterdienst") books the group's invoice on
// no cost centre, as an empty key does.
TEST(GroupDocumentsTest, BlankKeyGivesNoAccountingCost) {
  auto all = invoice_values::all_members();
  all.items = {line("\t Winterdienst", Decimal(1, 0), Decimal(5200, 2))};
  const auto documents = render_group_documents(all.filter, all.data(), all.items, "\t", "x.xml");
  EXPECT_THAT(documents.xrechnung, Not(HasSubstr("AccountingCost")));
  EXPECT_THAT(documents.xrechnung, HasSubstr("<cbc:Name>\t Winterdienst</cbc:Name>"));
  EXPECT_THAT(documents.metadata, HasSubstr("\nBudgetCode=\nSubBudgetCode=\n"));
}

}  // namespace
