#include <platform/json_lazy_map.hpp>
#include <platform/json_reader.hpp>
#include <platform/text.hpp>

#include <gtest/gtest.h>

#include <charconv>
#include <map>
#include <string>
#include <variant>

namespace records {

namespace json = platform::json;

struct Inner {
  std::string name;
  std::optional<std::uint16_t> port;
};

json::Record<Inner> json_record(json::Tag<Inner>) {
  static constexpr auto kFields = json::fields<Inner>(json::required<&Inner::name>("name"),
                                                      json::optional<&Inner::port>("port"));
  return {"Inner", kFields};
}

struct Single {
  bool flag = false;
};

json::Record<Single> json_record(json::Tag<Single>) {
  static constexpr auto kFields = json::fields<Single>(json::required<&Single::flag>("flag"));
  return {"Single", kFields};
}

struct Outer {
  Inner inner;
  std::optional<Inner> extra;
  std::vector<std::int32_t> list;
  nlohmann::json raw;
};

json::Record<Outer> json_record(json::Tag<Outer>) {
  static constexpr auto kFields = json::fields<Outer>(
      json::required<&Outer::inner>("inner"), json::optional<&Outer::extra>("extra"),
      json::required<&Outer::list>("list"), json::required<&Outer::raw>("raw"));
  return {"Outer", kFields};
}

struct Open {
  std::uint64_t id = 0;
  std::map<std::string, nlohmann::json> rest;
};

json::Record<Open> json_record(json::Tag<Open>) {
  static constexpr auto kFields =
      json::fields<Open>(json::required<&Open::id>("id"), json::open_map<&Open::rest>());
  return {"Open", kFields};
}

// Open, with the unnamed members kept as text until they are looked at.
struct LazyOpen {
  std::uint64_t id = 0;
  json::LazyOpenMap<nlohmann::json> rest;
};

json::Record<LazyOpen> json_record(json::Tag<LazyOpen>) {
  static constexpr auto kFields = json::fields<LazyOpen>(json::required<&LazyOpen::id>("id"),
                                                         json::open_map<&LazyOpen::rest>());
  return {"Open", kFields};
}

// A custom reader in the way money texts are read: "<number> EUR" strings only.
std::uint64_t read_amount(json::Source& source) {
  const std::string text = source.read_string("a string like `5 EUR`");
  std::uint64_t amount = 0;
  const auto end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, amount);
  if (result.ec != std::errc() || std::string_view(result.ptr, end) != " EUR") {
    throw source.error("Error parsing amount: " + platform::quoted(text));
  }
  return amount;
}

struct Priced {
  std::uint64_t cost = 0;
  std::optional<std::uint64_t> discount;
};

json::Record<Priced> json_record(json::Tag<Priced>) {
  static constexpr auto kFields =
      json::fields<Priced>(json::required<&Priced::cost, read_amount>("cost"),
                           json::optional<&Priced::discount, read_amount>("discount"));
  return {"Priced", kFields};
}

}  // namespace records

namespace {

using platform::json::from_str;
using platform::json::from_value;
using platform::json::ReadError;
using records::Inner;

template <class T>
std::string error_of(std::string_view text) {
  try {
    from_str<T>(text);
  } catch (const ReadError& error) {
    return error.text();
  }
  return "no error";
}

TEST(JsonReaderTest, ScalarTypeAndRangeMessages) {
  struct Case {
    std::string got;
    std::string want;
  };
  const Case cases[] = {
      {error_of<std::uint16_t>("65536"),
       "invalid value: integer `65536`, expected u16 at line 1 column 5"},
      {error_of<std::uint16_t>("-1"),
       "invalid value: integer `-1`, expected u16 at line 1 column 2"},
      {error_of<std::uint16_t>("1.5"),
       "invalid type: floating point `1.5`, expected u16 at line 1 column 3"},
      {error_of<std::uint16_t>("2.0"),
       "invalid type: floating point `2.0`, expected u16 at line 1 column 3"},
      {error_of<std::uint16_t>("\"5\""),
       "invalid type: string \"5\", expected u16 at line 1 column 3"},
      {error_of<std::uint16_t>("true"),
       "invalid type: boolean `true`, expected u16 at line 1 column 4"},
      {error_of<std::uint16_t>(" null"), "invalid type: null, expected u16 at line 1 column 5"},
      {error_of<std::uint16_t>(" [1]"), "invalid type: sequence, expected u16 at line 1 column 1"},
      {error_of<std::uint16_t>("{}"), "invalid type: map, expected u16 at line 1 column 0"},
      {error_of<std::uint64_t>("18446744073709551616"),
       "invalid type: floating point `1.8446744073709552e19`, expected u64 at line 1 column 20"},
      {error_of<std::int8_t>("-129"),
       "invalid value: integer `-129`, expected i8 at line 1 column 4"},
      {error_of<std::int32_t>("1e3"),
       "invalid type: floating point `1000.0`, expected i32 at line 1 column 3"},
      {error_of<std::int64_t>("-0"),
       "invalid type: floating point `-0.0`, expected i64 at line 1 column 2"},
      {error_of<double>("\"x\""), "invalid type: string \"x\", expected f64 at line 1 column 3"},
      {error_of<std::string>("5"),
       "invalid type: integer `5`, expected a string at line 1 column 1"},
      {error_of<std::string>("\"a\\\"b\" x"), "trailing characters at line 1 column 8"},
      {error_of<bool>("0.000001"),
       "invalid type: floating point `1e-6`, expected a boolean at line 1 column 8"},
      {error_of<std::vector<int>>("{}"),
       "invalid type: map, expected a sequence at line 1 column 0"},
      {error_of<std::vector<int>>("[1,\"2\"]"),
       "invalid type: string \"2\", expected i32 at line 1 column 6"},
      {error_of<std::map<std::string, int>>("[]"),
       "invalid type: sequence, expected a map at line 1 column 0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.got, c.want);
  }
}

TEST(JsonReaderTest, ReadsScalarsAtTheirLimits) {
  EXPECT_EQ(from_str<std::uint16_t>("65535"), 65535);
  EXPECT_EQ(from_str<std::int8_t>("-128"), -128);
  EXPECT_EQ(from_str<std::uint64_t>("18446744073709551615"), UINT64_MAX);
  EXPECT_EQ(from_str<std::int64_t>("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(from_str<double>("5"), 5.0);
  EXPECT_EQ(from_str<double>("-2.5e2"), -250.0);
  EXPECT_EQ((from_str<std::map<std::string, int>>(R"({"b":1,"a":2,"b":3})")),
            (std::map<std::string, int>{{"a", 2}, {"b", 3}}));
}

TEST(JsonReaderTest, RecordMessages) {
  struct Case {
    std::string got;
    std::string want;
  };
  const Case cases[] = {
      {error_of<Inner>("{}"), "missing field `name` at line 1 column 2"},
      {error_of<Inner>(R"({"port": 1})"), "missing field `name` at line 1 column 11"},
      {error_of<Inner>(R"({"name": "a", "name": "b"})"),
       "duplicate field `name` at line 1 column 20"},
      {error_of<Inner>(R"({"name": "a", "port": null, "port" : 1})"),
       "duplicate field `port` at line 1 column 35"},
      {error_of<Inner>(R"({"Name": "a"})"), "missing field `name` at line 1 column 13"},
      {error_of<Inner>(R"({"name": null})"),
       "invalid type: null, expected a string at line 1 column 13"},
      {error_of<Inner>(R"({"name": "a", "port": 70000})"),
       "invalid value: integer `70000`, expected u16 at line 1 column 27"},
      {error_of<Inner>("null"), "invalid type: null, expected struct Inner at line 1 column 4"},
      {error_of<Inner>("\"x\""),
       "invalid type: string \"x\", expected struct Inner at line 1 column 3"},
      {error_of<Inner>(R"(["a"])"),
       "invalid length 1, expected struct Inner with 2 elements at line 1 column 5"},
      {error_of<Inner>("[]"),
       "invalid length 0, expected struct Inner with 2 elements at line 1 column 2"},
      {error_of<records::Single>("[]"),
       "invalid length 0, expected struct Single with 1 element at line 1 column 2"},
      {error_of<Inner>(R"(["a", 1, 2])"), "trailing characters at line 1 column 10"},
      {error_of<Inner>(R"(["a", 1, ])"), "trailing comma at line 1 column 10"},
      {error_of<Inner>(R"({"name": "a", "x": [1, {"y": tru}]})"),
       "expected ident at line 1 column 33"},
      {error_of<Inner>(R"({"name": "a", "x": )" + std::string(200, '[')),
       "recursion limit exceeded at line 1 column 147"},
      {error_of<records::Outer>(
           "{\n \"inner\": {\"name\": \"a\"},\n \"list\": [1, 2],\n \"extra\": 7"
           "\n}"),
       "invalid type: integer `7`, expected struct Inner at line 4 column 11"},
      {error_of<records::Outer>(R"({"inner": ["a", null], "list": [], "raw": null, "raw": 1})"),
       "duplicate field `raw` at line 1 column 53"},
      {error_of<records::Outer>(R"({"inner": ["a", null], "list": []})"),
       "missing field `raw` at line 1 column 34"},
      {error_of<records::Open>("[1]"),
       "invalid type: sequence, expected struct Open at line 1 column 0"},
      {error_of<records::Open>(R"({"id": 1, "id": 2})"),
       "duplicate field `id` at line 1 column 14"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.got, c.want);
  }
}

TEST(JsonReaderTest, ReadsRecordsInBothForms) {
  const auto object =
      from_str<Inner>(R"({"x": {"deep": [1, {"a": null}]}, "port": 8080, "name": "a"})");
  EXPECT_EQ(object.name, "a");
  EXPECT_EQ(object.port, 8080);
  const auto with_null = from_str<Inner>(R"({"name": "a", "port": null})");
  EXPECT_EQ(with_null.port, std::nullopt);
  const auto array = from_str<Inner>(R"( ["b", null] )");
  EXPECT_EQ(array.name, "b");
  EXPECT_EQ(array.port, std::nullopt);

  const auto outer = from_str<records::Outer>(
      R"({"raw": {"z": 1, "a": [true]}, "list": [-1, 2], "inner": ["c", 1], "extra": null})");
  EXPECT_EQ(outer.inner.name, "c");
  EXPECT_EQ(outer.list, (std::vector<std::int32_t>{-1, 2}));
  EXPECT_FALSE(outer.extra);
  EXPECT_EQ(outer.raw.dump(), R"({"a":[true],"z":1})");
}

TEST(JsonReaderTest, OpenMapCollectsUnnamedMembers) {
  const auto open =
      from_str<records::Open>(R"({"b": {"y": 1, "x": 2}, "id": 7, "a": "s", "b": 3})");
  EXPECT_EQ(open.id, 7u);
  ASSERT_EQ(open.rest.size(), 2u);
  EXPECT_EQ(open.rest.at("a"), "s");
  EXPECT_EQ(open.rest.at("b"), 3);
}

// A lazy open map reads, fails, copies and writes as the open map read at once: from a text
// (named members between the kept ones stepped over by name, a later repeat counting), from a
// held value, and inside an untagged alternative (which tries it member by member).
TEST(JsonReaderTest, LazyOpenMapActsAsReadAtOnce) {
  using Eager = std::map<std::string, nlohmann::json>;
  const auto entries = [](const platform::json::LazyOpenMap<nlohmann::json>& map) {
    return Eager(map.begin(), map.end());
  };
  const std::string valid[] = {
      R"({"id": 7})",
      R"({"b": {"y": 1, "x": 2}, "id": 7, "a": "s", "b": 3})",
      R"({ "a" : [1, {"id": 2}] , "id":7})",
      R"({"id":7,"a\u00e4":"\u00e4","":null}  )",
      "{\n\t\"x\": -0.5e1,\r\n \"id\": 7, \"y\": true\n}",
  };
  for (const auto& input : valid) {
    const auto lazy = from_str<records::LazyOpen>(input);
    const auto copy = lazy;
    const auto eager = from_str<records::Open>(input);
    EXPECT_EQ(lazy.id, 7u);
    EXPECT_EQ(entries(lazy.rest), eager.rest) << input;
    EXPECT_EQ(entries(copy.rest), eager.rest) << input;
    EXPECT_EQ(entries(from_value<records::LazyOpen>(nlohmann::json::parse(input)).rest), eager.rest)
        << input;
    platform::json::TextSource source(input);
    const auto tried = platform::json::read_untagged<std::uint64_t, records::LazyOpen>(source, "U");
    EXPECT_EQ(entries(std::get<records::LazyOpen>(tried).rest), eager.rest) << input;
  }
  const std::string malformed[] = {
      R"({"id": 7, "a": [1 2]})",
      R"({"a": "\xFF", "id": 7})",
      "{\"a\": \"\xFF\", \"id\": 7}",
      R"({"a": 1, "id": 7, "id": 8})",
      R"({"a": 1})",
      R"({"a": 1e999, "id": 7})",
      R"({"id": 7, "a": {"b": }})",
  };
  for (const auto& input : malformed) {
    EXPECT_EQ(error_of<records::LazyOpen>(input), error_of<records::Open>(input)) << input;
    EXPECT_NE(error_of<records::Open>(input), "no error") << input;
  }
}

TEST(JsonReaderTest, CustomFieldReaders) {
  const auto priced = from_str<records::Priced>(R"({"cost": "12 EUR", "discount": null})");
  EXPECT_EQ(priced.cost, 12u);
  EXPECT_FALSE(priced.discount);
  EXPECT_EQ(from_str<records::Priced>(R"(["1 EUR", "2 EUR"])").discount, 2u);
  EXPECT_EQ(error_of<records::Priced>(R"({"cost": 12})"),
            "invalid type: integer `12`, expected a string like `5 EUR` at line 1 column 11");
  EXPECT_EQ(error_of<records::Priced>(R"({"cost": "1 EUR", "discount": "x\"y"})"),
            "Error parsing amount: \"x\\\"y\" at line 1 column 36");
  EXPECT_EQ(error_of<records::Priced>(R"({"discount": "1 EUR"})"),
            "missing field `cost` at line 1 column 21");
}

using Alternatives = std::variant<Inner, std::vector<Inner>, nlohmann::json>;

Alternatives read_alternatives(std::string_view text) {
  platform::json::TextSource source(text);
  auto value =
      platform::json::read_untagged<Inner, std::vector<Inner>, nlohmann::json>(source, "Thing");
  source.finish();
  return value;
}

TEST(JsonReaderTest, UntaggedAlternativesTriedInOrder) {
  EXPECT_EQ(read_alternatives(R"({"name": "a"})").index(), 0u);
  EXPECT_EQ(read_alternatives(R"(["a", 5])").index(), 0u);
  EXPECT_EQ(read_alternatives(R"([{"name": "a"}, ["b", null]])").index(), 1u);
  EXPECT_EQ(read_alternatives("[]").index(), 1u);
  const auto held = read_alternatives(R"({"name": 5, "b": 1, "a": 2})");
  ASSERT_EQ(held.index(), 2u);
  EXPECT_EQ(std::get<2>(held).dump(), R"({"a":2,"b":1,"name":5})");
  EXPECT_EQ(read_alternatives(R"([{"name": "a"}, 5])").index(), 2u);
  EXPECT_EQ(read_alternatives("null").index(), 2u);
}

TEST(JsonReaderTest, UntaggedWithoutFittingAlternativeFails) {
  platform::json::TextSource source("  5 ");
  try {
    platform::json::read_untagged<Inner, std::vector<Inner>>(source, "Thing");
    FAIL() << "no error";
  } catch (const ReadError& error) {
    EXPECT_EQ(error.text(),
              "data did not match any variant of untagged enum Thing at line 1 column 3");
  }
  platform::json::TextSource broken("[1,");
  EXPECT_THROW((platform::json::read_untagged<Inner, nlohmann::json>(broken, "Thing")), ReadError);
}

TEST(JsonReaderTest, HeldValuesReadWithoutPosition) {
  EXPECT_EQ(from_value<Inner>(nlohmann::json{{"name", "a"}, {"port", 1}}).port, 1);
  const auto message = [](const nlohmann::json& value) {
    try {
      from_value<Inner>(value);
    } catch (const ReadError& error) {
      EXPECT_FALSE(error.position());
      return error.text();
    }
    return std::string("no error");
  };
  EXPECT_EQ(message(nlohmann::json{{"port", 1}}), "missing field `name`");
  EXPECT_EQ(message(nlohmann::json::array({"a", 1, 2})),
            "invalid length 3, expected fewer elements in array");
  EXPECT_EQ(message(nlohmann::json::array({"a"})),
            "invalid length 1, expected struct Inner with 2 elements");
  EXPECT_EQ(message(nlohmann::json{{"name", "a"}, {"port", -3}}),
            "invalid value: integer `-3`, expected u16");
  EXPECT_EQ(message(5.5), "invalid type: floating point `5.5`, expected struct Inner");
}

TEST(JsonReaderTest, VariantNames) {
  static constexpr std::string_view kNames[] = {"plain", "markdown", "html"};
  const auto read = [](std::string_view text) {
    platform::json::TextSource source(text);
    return platform::json::read_variant_name(source, kNames);
  };
  const auto message = [&](std::string_view text) {
    try {
      read(text);
    } catch (const ReadError& error) {
      return error.text();
    }
    return std::string("no error");
  };
  EXPECT_EQ(read("\"markdown\""), 1u);
  EXPECT_EQ(read(R"({"html": null})"), 2u);
  EXPECT_EQ(message("\"Markdown\""),
            "unknown variant `Markdown`, expected one of `plain`, `markdown`, `html` at line 1 "
            "column 10");
  EXPECT_EQ(message("5"),
            "invalid type: integer `5`, expected variant identifier at line 1 column 1");
  EXPECT_EQ(message(R"({"html": 1})"),
            "invalid type: integer `1`, expected unit variant at line 1 column 10");
}

}  // namespace
