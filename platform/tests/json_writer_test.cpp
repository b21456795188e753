/*
 * Checks that records are written from the same field table used to read them, through to_text and
 * write_string. Item's table mixes required and optional members, one optional member that is left
 * out instead of written as null, custom reader and writer functions for Amount, and an open map
 * whose entries follow the table's members. ReadOnly names a reader but no writer for its only
 * member, so writing it must fail.
 */
#include <platform/json_reader.hpp>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

// Records are written from the field table they are read with: members in the table's order,
// absent optional members as null or left out, custom writers beside custom readers.
namespace written {

namespace json = platform::json;

struct Amount {
  std::uint64_t cents = 0;
};

// Reads the amount as a plain unsigned integer, so "price":7 gives 7 cents.
Amount read_amount(json::Source& source) {
  return Amount{json::read<std::uint64_t>(source)};
}

// Writes the amount as a JSON string, so 5 cents becomes "5 ct".
void write_amount(std::string& out, const Amount& amount) {
  json::write_string(out, std::to_string(amount.cents) + " ct");
}

struct Item {
  std::string name;
  std::optional<std::string> note;
  std::optional<bool> flag;
  Amount price;
  std::optional<Amount> discount;
  std::vector<std::int32_t> counts;
  std::map<std::string, nlohmann::json> rest;
};

json::Record<Item> json_record(json::Tag<Item>) {
  using C = Item;
  // Only flag uses Absent::Omitted, so an empty flag disappears from the output while the other
  // empty optional members are written as null.
  static constexpr auto kFields =
      json::fields<C>(json::required<&C::name>("name"), json::optional<&C::note>("note"),
                      json::optional<&C::flag>("flag", json::Absent::Omitted),
                      json::required<&C::price, read_amount, write_amount>("price"),
                      json::optional<&C::discount, read_amount, write_amount>("discount"),
                      json::required<&C::counts>("counts"), json::open_map<&C::rest>());
  return {"Item", kFields};
}

struct ReadOnly {
  Amount price;
};

json::Record<ReadOnly> json_record(json::Tag<ReadOnly>) {
  static constexpr auto kFields =
      json::fields<ReadOnly>(json::required<&ReadOnly::price, read_amount>("price"));
  return {"ReadOnly", kFields};
}

}  // namespace written

namespace {

using platform::json::to_text;
using written::Item;

// The first text shows the empty flag left out, empty counts written as [], and an empty rest
// adding nothing. The second shows rest entries after all table members, sorted by key ("y" before
// "z") and sorted inside nested values.
TEST(JsonWriterTest, MembersInTableOrderWithAbsentOnesAsTheTableSays) {
  Item item;
  item.name = "a\"b";
  item.price.cents = 5;
  EXPECT_EQ(to_text(item),
            R"({"name":"a\"b","note":null,"price":"5 ct","discount":null,"counts":[]})");

  item.note = "n";
  item.flag = false;
  item.discount = written::Amount{2};
  item.counts = {1, -2};
  item.rest = {{"z", 1}, {"y", {{"b", 1}, {"a", nullptr}}}};
  EXPECT_EQ(to_text(item),
            R"({"name":"a\"b","note":"n","flag":false,"price":"5 ct","discount":"2 ct",)"
            R"("counts":[1,-2],"y":{"a":null,"b":1},"z":1})");
}

TEST(JsonWriterTest, TextsThatAreNotUtf8AreWrittenWithReplacements) {
  std::string out;
  platform::json::write_string(out, "\x01\xff\n");
  EXPECT_EQ(out, "\"\\u0001\xef\xbf\xbd\\n\"");
}

TEST(JsonWriterTest, WrittenRecordReadsBack) {
  const char* text = R"({"name":"x","note":null,"price":7,"discount":null,"counts":[3]})";
  // The price is read as the integer 7 and written back through write_amount as "7 ct". The absent
  // flag and empty rest leave no trace in the output.
  const auto item = platform::json::from_str<Item>(text);
  EXPECT_EQ(to_text(item),
            R"({"name":"x","note":null,"price":"7 ct","discount":null,"counts":[3]})");
}

TEST(JsonWriterTest, MemberWithoutWriterRefusesToBeWritten) {
  // The price member has read_amount but no writer function, so to_text throws std::logic_error
  // instead of producing text.
  EXPECT_THROW(to_text(written::ReadOnly{}), std::logic_error);
}

}  // namespace
