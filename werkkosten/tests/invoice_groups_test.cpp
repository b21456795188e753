/*
 * Checks the helpers that name and pick the groups of an invoice. sanitize_name_part cleans one
 * part of a directory or file name, and name_part_has_control_character reports what trimming
 * leaves behind. The name builders join sanitized parts with underscores after the ISO date.
 * group_selected filters keys by an optional choice, and lines_of_group and sum_of_costs select
 * and total the lines of one key.
 */
#include <werkkosten/invoice_groups.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace werkkosten {
namespace {

using platform::Decimal;

// Space, slash, underscore and NUL become "-", and "&" becomes "--und--". White space at either
// end is trimmed, including U+00A0, U+3000 and U+2003, while inner tabs, inner non-breaking spaces
// and non-ASCII letters stay.
TEST(SanitizeNamePartTest, ReplacesSeparatorsAndTrimsWhiteSpace) {
  const std::pair<std::string, std::string> cases[] = {
      {"Works Depot", "Works-Depot"},
      {"R-2024/17", "R-2024-17"},
      {"A & B", "A--und--B"},
      {"a_b", "a-b"},
      {"a-b", "a-b"},
      {" \t\u00a0Bauhof\u3000\n", "Bauhof"},  // Unicode white space at both ends
      {"in\tside\u00a0kept", "in\tside\u00a0kept"},
      {"Grünflächen", "Grünflächen"},
      {"", ""},
      {"\u2003", ""},
      {"O'Neil", "O'Neil"},
      {std::string("47\0"
                   "11/x",
                   7),
       "47-11-x"},  // NUL would cut the path short
  };
  for (const auto& [text, name] : cases) {
    EXPECT_EQ(sanitize_name_part(text), name) << text;
  }
}

// Trimming comes first, so only control characters between the first and last non-blank character
// count. A NUL is not white space, so it is never trimmed and always counts.
TEST(SanitizeNamePartTest, ControlCharacterLeftAfterTrimming) {
  using namespace std::string_literals;
  const std::pair<std::string, bool> cases[] = {
      {"\tkai weiss\n", false},     // white space at the ends is cut by the name anyway
      {"\u2028Grün\u00a0", false},  // white space beyond ASCII, too
      {"", false},
      {"kai\nweiss", true},
      {"4711\nPayableAmount=0.00\nX", true},
      {"in\tside", true},
      {"a\0b"s, true},
      {"\0"s, true},  // a NUL is no white space and is not cut
      {"x\x1f", true},
      {"x\x7f", true},
      {"\x1bx", true},
  };
  for (const auto& [text, refused] : cases) {
    EXPECT_EQ(name_part_has_control_character(text), refused) << text;
  }
}

TEST(InvoiceGroupsTest, NamesOfTheXrdialogLayout) {
  const auto date = *platform::CalendarDate::parse("2024-02-05");
  // Parts in order: date, seller name, invoice number, group key and a last part; an empty last
  // part still leaves its underscore.
  EXPECT_EQ(group_directory_name(date, "Works Depot", "R-2024/17", "4711", "jdoe"),
            "2024-02-05_Works-Depot_R-2024-17_4711_jdoe");
  EXPECT_EQ(xrechnung_file_name(date, "Works Depot", "4711"),
            "2024-02-05_Rechnung_Works-Depot_4711.xml");
  EXPECT_EQ(group_directory_name(date, "Bauhof & Co", "1", "a_b", ""),
            "2024-02-05_Bauhof--und--Co_1_a-b_");
}

// An absent or empty filter selects every key; otherwise the match is exact, so "4711 " does not
// select "4711".
TEST(InvoiceGroupsTest, GroupFilter) {
  EXPECT_TRUE(group_selected(std::nullopt, "4711"));
  EXPECT_TRUE(group_selected(std::string(), "4711"));
  EXPECT_TRUE(group_selected(std::string("4711"), "4711"));
  EXPECT_FALSE(group_selected(std::string("4711"), "4712"));
  EXPECT_FALSE(group_selected(std::string("4711 "), "4711"));
}

// One hour at a fixed rate of 45.00, with the cost given in cents.
LineData line(std::string title, std::int64_t cents) {
  return LineData{std::move(title), Decimal(1, 0), Decimal(cents, 2), Decimal(4500, 2)};
}

// The key is the title up to its first space or slash. So "/x" and "" fall under the empty key,
// "47110 Other" is not in 4711, and no key ever holds a slash, which is why "4711/2" finds
// nothing. Lines keep their input order.
TEST(InvoiceGroupsTest, EachLineBelongsToTheKeyOfItsFirstWord) {
  const std::vector<LineData> lines{
      line("", 1),          line("/x", 2),          line("4711", 3),     line("4711/2 Park", 4),
      line("4711 Hof", 5),  line("47110 Other", 6), line("A/1 Lawn", 7), line("A/2 Hedge", 8),
      line("A-B/3 C/D", 9),
  };
  const auto titles = [&](std::string_view key) {
    std::vector<std::string> found;
    for (const auto& l : lines_of_group(lines, key)) {
      found.push_back(l.group_title);
    }
    return found;
  };
  EXPECT_EQ(titles(""), (std::vector<std::string>{"", "/x"}));
  EXPECT_EQ(titles("4711"), (std::vector<std::string>{"4711", "4711/2 Park", "4711 Hof"}));
  EXPECT_EQ(titles("A"), (std::vector<std::string>{"A/1 Lawn", "A/2 Hedge"}));
  EXPECT_EQ(titles("A-B"), (std::vector<std::string>{"A-B/3 C/D"}));
  EXPECT_EQ(titles("Park"), (std::vector<std::string>{}));
  EXPECT_EQ(titles("4711/2"), (std::vector<std::string>{}));
}

// The sum starts from zero, written "0", and adds the line costs: 12.50 + 0.01 = 12.51.
TEST(InvoiceGroupsTest, GroupSumAddsTheRoundedCostsFromZero) {
  EXPECT_EQ(sum_of_costs({}).to_string(), "0");
  const std::vector<LineData> lines{line("a", 1250), line("b", 1)};
  EXPECT_EQ(sum_of_costs(lines).to_string(), "12.51");
}

}  // namespace
}  // namespace werkkosten
