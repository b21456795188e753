/*
 * Checks that invoice_context turns the typed invoice records into one nested TemplateValue map,
 * and that serialize_line_data limits the digits of line hours. Dates and decimals come out as
 * text and absent optional texts come out as null. The helper member looks up one key in a
 * map-valued TemplateValue, so each expectation walks the tree one key at a time.
 */
#include <werkkosten/invoice_data.hpp>

#include <gtest/gtest.h>

namespace werkkosten {
namespace {

using platform::Decimal;
using platform::TemplateValue;

// std::get throws std::bad_variant_access when the value holds no Map, so a path that runs into a
// text or list fails the test instead of reading something else.
const TemplateValue& member(const TemplateValue& value, const std::string& name) {
  return std::get<TemplateValue::Map>(value.value()).at(name);
}

TEST(InvoiceDataTest, ContextHoldsTextsDatesAndDecimalsAsTextAndNullForAbsentTexts) {
  // The address has an empty line_2 and an absent line_3, so the test can tell an empty text, kept
  // as "", from a missing one, rendered as null.
  const PartyData seller{
      "Bauhof", "L-1", {"Hofweg 1", "", std::nullopt, "C", "P", "DE"}, {"N", "T", "E"}};
  // buyer_reference is absent while buyer_accounting_reference is "4711", and the buyer is a clone
  // of the seller, so the buyer's members read the seller's values.
  const InvoiceData invoice{"R-1",        *platform::CalendarDate::parse("2024-02-05"),
                            std::nullopt, "4711",
                            seller,       seller.clone()};
  const FilterData filter{*platform::CalendarDate::parse("2024-01-01"),
                          *platform::CalendarDate::parse("2024-01-31")};
  const std::vector<LineData> lines{
      {"4711/2 Park", Decimal(15, 1), Decimal(6750, 2), Decimal(4500, 2)}};
  // TotalData::of gets only the cost of 67.50; the expectations below show it derives a
  // payable_rounding of "0" and a payable_amount equal to the cost.
  const TemplateValue context =
      invoice_context(filter, invoice, TotalData::of(Decimal(6750, 2)), lines);

  EXPECT_EQ(member(member(context, "filter"), "to_date"), TemplateValue("2024-01-31"));
  const auto& invoice_value = member(context, "invoice");
  EXPECT_EQ(member(invoice_value, "issue_date"), TemplateValue("2024-02-05"));
  EXPECT_TRUE(member(invoice_value, "buyer_reference").is_null());
  EXPECT_EQ(member(invoice_value, "buyer_accounting_reference"), TemplateValue("4711"));
  const auto& address = member(member(invoice_value, "seller"), "address");
  EXPECT_EQ(member(address, "line_2"), TemplateValue(""));
  EXPECT_TRUE(member(address, "line_3").is_null());
  EXPECT_EQ(member(member(member(invoice_value, "buyer"), "contact"), "email"), TemplateValue("E"));
  const auto& total = member(context, "total");
  // Decimals keep their scale when written as text: Decimal(6750, 2) becomes "67.50" and
  // Decimal(15, 1) becomes "1.5".
  EXPECT_EQ(member(total, "cost"), TemplateValue("67.50"));
  EXPECT_EQ(member(total, "payable_rounding"), TemplateValue("0"));
  EXPECT_EQ(member(total, "payable_amount"), TemplateValue("67.50"));
  // Besides the four line fields, the item gets position "1" and accounting_cost "4711/2", the
  // title up to its first space.
  EXPECT_EQ(member(context, "items"),
            TemplateValue(TemplateValue::List{TemplateValue::Map{{"group_title", "4711/2 Park"},
                                                                 {"hours", "1.5"},
                                                                 {"cost", "67.50"},
                                                                 {"item_net_price", "45.00"},
                                                                 {"position", "1"},
                                                                 {"accounting_cost", "4711/2"}}}));
}

}  // namespace
}  // namespace werkkosten

namespace werkkosten {
namespace {

// Hours are limited to 24 digits, and the last kept digit is rounded: 30000 s gives 8 and 23
// threes, and 123456 h plus 1000 s gives 6 whole and 18 fractional digits ending in …778. Exact
// values such as 5400 s drop their trailing zeros and become "1.5".
TEST(InvoiceDataTest, LineHoursKeepAtMost24DigitsForTheSchemaCheck) {
  const std::pair<std::uint64_t, std::string> cases[] = {
      {1000, "0.277777777777777777777778"},
      {30000, "8.33333333333333333333333"},
      {4, "0.001111111111111111111111"},
      {5400, "1.5"},
      {3600 * 123456, "123456"},
      {3600 * 123456 + 1000, "123456.277777777777777778"},
  };
  for (const auto& [seconds, quantity] : cases) {
    // Only the group title and the hours matter here, so the cost is left at its default.
    const LineData line{"T", hours_of({seconds, 0}), platform::Decimal(), hourly_rate({4500})};
    EXPECT_EQ(member(serialize_line_data(line), "hours"), platform::TemplateValue(quantity))
        << seconds;
  }
}

}  // namespace
}  // namespace werkkosten
