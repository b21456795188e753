#include <platform/json_reader.hpp>

#include <gtest/gtest.h>

#include <map>
#include <string>

// Untagged alternatives are tried on the text itself; the outcome must be the one the held value
// gives (a member named twice counts with its later value), and a broken text must fail as
// reading the value does.
namespace untagged_records {

namespace json = platform::json;

struct Named {
  std::string name;
  std::optional<std::uint16_t> port;
};

json::Record<Named> json_record(json::Tag<Named>) {
  static constexpr auto kFields = json::fields<Named>(json::required<&Named::name>("name"),
                                                      json::optional<&Named::port>("port"));
  return {"Named", kFields};
}

// A custom reader: only texts ending in " EUR".
std::string read_money(json::Source& source) {
  std::string text = source.read_string();
  if (!text.ends_with(" EUR")) {
    throw source.error("not money");
  }
  return text;
}

struct Priced {
  std::string cost;
};

json::Record<Priced> json_record(json::Tag<Priced>) {
  static constexpr auto kFields =
      json::fields<Priced>(json::required<&Priced::cost, read_money>("cost"));
  return {"Priced", kFields};
}

}  // namespace untagged_records

namespace {

using platform::json::ReadError;
using platform::json::TextSource;
using untagged_records::Named;
using Read = std::variant<Named, std::vector<Named>, nlohmann::json>;

Read read(std::string_view text) {
  TextSource source(text);
  auto value =
      platform::json::read_untagged<Named, std::vector<Named>, nlohmann::json>(source, "X");
  source.finish();
  return value;
}

std::string error_of(const std::function<void()>& read_it) {
  try {
    read_it();
  } catch (const ReadError& error) {
    return error.text();
  }
  return "no error";
}

TEST(JsonUntaggedTest, MemberNamedTwiceCountsWithItsLaterValue) {
  const auto later_fits = read(R"({"name": 5, "port": 1, "name": "b"})");
  ASSERT_EQ(later_fits.index(), 0u);
  EXPECT_EQ(std::get<Named>(later_fits).name, "b");
  EXPECT_EQ(std::get<Named>(later_fits).port, 1);
  EXPECT_EQ(read(R"({"name": "a", "name": 5})").index(), 2u);
  EXPECT_EQ(read(R"({"name": "a", "port": 70000, "port": null})").index(), 0u);
  EXPECT_EQ(read(R"([{"name": "a"}, {"name": [1], "name": "c"}])").index(), 1u);
}

TEST(JsonUntaggedTest, ArrayFormNeedsExactlyAllMembers) {
  EXPECT_EQ(read(R"(["a", 1])").index(), 0u);
  EXPECT_EQ(read(R"(["a", 1, 2])").index(), 2u);
  EXPECT_EQ(read(R"(["a"])").index(), 2u);
  EXPECT_EQ(read(R"([["a", null], ["b", 2]])").index(), 1u);
}

TEST(JsonUntaggedTest, BrokenTextFailsAsReadingTheValueDoes) {
  const char* texts[] = {
      R"({"name": "a", "port": tru})", R"([{"name": "a"}, {"name": "b",}])",
      R"({"name": 5, "x": [1, 2)",     "[\"a\", 1, \"\\q\"]",
      R"({"name": "a" "port": 1})",
  };
  for (const char* text : texts) {
    const std::string want = error_of([&] { platform::json::from_str<nlohmann::json>(text); });
    EXPECT_NE(want, "no error") << text;
    EXPECT_EQ(error_of([&] { read(text); }), want) << text;
  }
}

TEST(JsonUntaggedTest, CustomReadersAreTriedToo) {
  const auto read_priced = [](std::string_view text) {
    TextSource source(text);
    return platform::json::read_untagged<untagged_records::Priced, nlohmann::json>(source, "P");
  };
  EXPECT_EQ(read_priced(R"({"cost": "5 EUR"})").index(), 0u);
  EXPECT_EQ(read_priced(R"({"cost": "5 USD"})").index(), 1u);
}

}  // namespace

namespace {

// A key with escapes is decoded into storage of its level; opening deeper levels while its value
// is read must not move it.
TEST(JsonKeyTest, KeysWithEscapesOutliveTheirNestedValues) {
  const auto map = platform::json::from_str<std::map<std::string, nlohmann::json>>(
      R"({"\u0061b": {"\u0063": {"\u0064": {"e": 1}}}, "\u00e9\u00e9": [{"\u0066": 2}]})");
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map.at("ab").dump(), R"({"c":{"d":{"e":1}}})");
  EXPECT_EQ(map.at("éé").dump(), R"([{"f":2}])");
}

}  // namespace
