#include <werkmolch_openproject/json_text.hpp>
#include <werkmolch_openproject/new_work_package.hpp>
#include <werkmolch_openproject/work_package.hpp>
#include <werkmolch_openproject/work_package_without_costs.hpp>

#include <platform/json_reader.hpp>

#include <gtest/gtest.h>

#include "read_failure.hpp"

#include <optional>
#include <string>
#include <unordered_map>

namespace werkmolch_openproject {
namespace {

namespace json = platform::json;

constexpr const char* kLinks =
    R"({"type":{"href":"/api/v3/types/1"},"status":{"href":"/api/v3/statuses/1"},)"
    R"("priority":{"href":"/api/v3/priorities/2"})";

// A work package object with every required member; `links` closes the _links object and
// `more` adds members before the closing brace.
std::string work_package(const std::string& more = "", const std::string& links = "}") {
  return R"({"id":12,"subject":"Mow","laborCosts":"1.234,56 EUR","materialCosts":"0,00 EUR",)"
         R"("overallCosts":"1234,56 EUR","createdAt":"2024-01-02T03:04:05Z",)"
         R"("updatedAt":"2024-01-02T05:04:05+02:00","_links":)" +
         std::string(kLinks) + links + more + "}";
}

using testing_support::read_message;
using testing_support::read_text;

// The `_links` of a work package with its further members read at once into a plain map: what
// the kept text of OpenProjectWorkPackageLinks must act as.
struct EagerLinks {
  OpenProjectLink type;
  OpenProjectLink status;
  OpenProjectLink priority;
  std::optional<OpenProjectLink> project;
  std::unordered_map<std::string, OpenProjectLinkOrLinks> extra;
};

json::Record<EagerLinks> json_record(json::Tag<EagerLinks>) {
  using C = EagerLinks;
  static constexpr auto kFields =
      json::fields<C>(json::required<&C::type>("type"), json::required<&C::status>("status"),
                      json::required<&C::priority>("priority"),
                      json::optional<&C::project>("project"), json::open_map<&C::extra>());
  return {"OpenProjectWorkPackageLinks", kFields};
}

TEST(OpenProjectWorkPackageTest, ReadsNamedMembersAndKeepsTheRest) {
  const auto wp = json::from_str<OpenProjectWorkPackage>(work_package(
      R"(,"customField7":"Text","_type":"WorkPackage","customField2":{"b":1,"a":2},)"
      R"("description":{"format":"plain","raw":"r"},"customField7":"Later")",
      R"(,"customField3":{"href":"/api/v3/custom_options/4"},"children":[{"href":"/c"}],)"
      R"("customField5":null,"project":null})"));
  EXPECT_EQ(wp.id, 12u);
  EXPECT_EQ(wp.subject, "Mow");
  EXPECT_EQ(wp.laborCosts, (EuroCent{123456}));
  EXPECT_EQ(wp.materialCosts, (EuroCent{0}));
  EXPECT_EQ(wp.overallCosts, (EuroCent{123456}));
  EXPECT_EQ(wp.createdAt.to_string(), "2024-01-02T03:04:05Z");
  EXPECT_EQ(wp.updatedAt.to_string(), "2024-01-02T05:04:05+02:00");
  EXPECT_EQ(wp.description->raw, "r");
  EXPECT_EQ(wp.extra.size(), 3u);
  EXPECT_EQ(wp.extra.at("customField7"), "Later");
  EXPECT_EQ(wp.extra.at("_type"), "WorkPackage");
  EXPECT_EQ(wp.extra.at("customField2").dump(), R"({"a":2,"b":1})");

  const auto& links = wp._links;
  EXPECT_EQ(links.type.href, "/api/v3/types/1");
  EXPECT_EQ(links.priority.href, "/api/v3/priorities/2");
  EXPECT_EQ(links.project, std::nullopt);
  EXPECT_EQ(links.extra.size(), 3u);
  EXPECT_EQ(links.extra.at("customField3").single_link()->href, "/api/v3/custom_options/4");
  EXPECT_EQ(links.extra.at("children").form.index(), 1u);
  EXPECT_TRUE(std::get<nlohmann::json>(links.extra.at("customField5").form).is_null());
}

TEST(OpenProjectWorkPackageTest, ReadsWithoutOptionalMembers) {
  const auto wp = json::from_str<OpenProjectWorkPackage>(work_package());
  EXPECT_EQ(wp.description, std::nullopt);
  EXPECT_EQ(wp._links.project, std::nullopt);
  EXPECT_TRUE(wp.extra.empty());
  EXPECT_TRUE(wp._links.extra.empty());
}

// The costs module renders each cost in the instance's currency (EUR, or € by default) before
// or after the amount, leaves out those the API user may not see, and renders null for none.
TEST(OpenProjectWorkPackageTest, ReadsCostsAsTheCostsModuleRendersThem) {
  const std::string_view costs = R"("laborCosts":"1.234,56 EUR","materialCosts":"0,00 EUR",)"
                                 R"("overallCosts":"1234,56 EUR",)";
  struct Case {
    std::string replacement;
    std::optional<EuroCent> labor;
    std::optional<EuroCent> overall;
  };
  const Case cases[] = {
      {R"("laborCosts":"6.000,00 €","overallCosts":"6.000,50 €",)", EuroCent{600000},
       EuroCent{600050}},
      {R"("laborCosts":"€ 6.000,00","overallCosts":"EUR 0,50",)", EuroCent{600000}, EuroCent{50}},
      {R"("laborCosts":null,"overallCosts":null,)", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    std::string text = work_package();
    text.replace(text.find(costs), costs.size(), c.replacement);
    const auto wp = json::from_str<OpenProjectWorkPackage>(text);
    EXPECT_EQ(wp.laborCosts, c.labor) << text;
    EXPECT_EQ(wp.materialCosts, std::nullopt) << text;
    EXPECT_EQ(wp.overallCosts, c.overall) << text;
  }
}

// Read for the time booked on it, a work package's costs are not looked at, whatever they hold.
TEST(OpenProjectWorkPackageWithoutCostsTest, ReadsWhatBookedTimeNeeds) {
  std::string text = work_package(R"(,"customField1":"x")",
                                  R"(,"customField7":{"href":"/api/v3/custom_options/3"}})");
  text.replace(text.find("1.234,56 EUR"), 12, "6,000.00 $");
  text.replace(text.find(R"("0,00 EUR")"), 10, "null");
  const auto wp = json::from_str<OpenProjectWorkPackageWithoutCosts>(text);
  EXPECT_EQ(wp.id, 12u);
  EXPECT_EQ(wp.subject, "Mow");
  EXPECT_EQ(wp._links.extra.value_of("customField7")->single_link()->href,
            "/api/v3/custom_options/3");
  EXPECT_EQ(read_message<OpenProjectWorkPackageWithoutCosts>(R"({"id":1,"subject":"s"})"),
            "missing field `_links`");
}

TEST(OpenProjectWorkPackageTest, RefusesWhatItCannotRead) {
  struct Case {
    std::string input;
    std::string message;
  };
  const Case cases[] = {
      {work_package(R"(,"overallCosts":"1,00 EUR")"), "duplicate field `overallCosts`"},
      {work_package("", R"(,"project":{"href":1}})"),
       "invalid type: integer `1`, expected a string"},
      {R"({"id":1,"subject":"s","laborCosts":5})",
       "invalid type: integer `5`, expected a string with the format `0,00 EUR`, `0,00 €`, "
       "`EUR 0,00` or `€ 0,00`"},
      {R"({"id":1,"subject":"s","laborCosts":"6,000.00 EUR"})",
       R"(Error parsing currency string: "Money string \"6,000.00 EUR\" doesnt match expected pattern")"},
      {R"({"id":1,"subject":"s","materialCosts":"6.000,00 $"})",
       R"(Error parsing currency string: "Money string \"6.000,00 $\" doesnt match expected pattern")"},
      {R"({"id":1,"createdAt":"2024-01-02"})", "premature end of input"},
      {R"({"id":1,"_links":{"type":{},"priority":{}}})", "missing field `status`"},
      {"[12]", "invalid type: sequence, expected struct OpenProjectWorkPackage"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_message<OpenProjectWorkPackage>(c.input), c.message) << c.input;
  }
}

// Each further member is kept as text among named ones, given twice (the later counts), and
// decodes as the forms read at once would; a text that does not read fails at the same place
// with the same error.
TEST(OpenProjectWorkPackageTest, FurtherLinksActAsReadAtOnce) {
  const std::string values[] = {
      R"({"title":"t","href":"/a"})",
      "[null,null,null,null,null,null,null]",
      R"([{"href":"/a"},{"href":"/b","href":"/c"}])",
      "[]",
      R"({"href":"/a","payload":{"user":{"href":"/u"}},"b":[1.5,-0]})",
      R"({"templated":"true","templated":true})",
      "null",
      "\"\\u00e4\\u0001\"",
      R"([{"href":"/a"},1])",
  };
  for (const auto& value : values) {
    const std::string input = R"({ "first" : )" + value + R"(, "type":{"href":"/t"},"a\u00e4":)" +
                              value + R"(,"status":{},"priority":{},"first":{"href":"/later"},)" +
                              R"("last":)" + value + "\n}";
    const auto lazy = json::from_str<OpenProjectWorkPackageLinks>(input);
    const auto copy = lazy;
    const auto eager = json::from_str<EagerLinks>(input);
    for (const std::string key : {"first", "a\xC3\xA4", "last"}) {
      EXPECT_EQ(lazy.extra.value_of(key), eager.extra.at(key)) << input;
    }
    EXPECT_EQ(lazy.extra.value_of("type"), std::nullopt);
    EXPECT_EQ(lazy.extra.value_of("none"), std::nullopt);
    EXPECT_EQ(lazy.extra.map(), eager.extra) << input;
    EXPECT_EQ(lazy.extra.value_of("first"), eager.extra.at("first")) << input;
    EXPECT_EQ(lazy.type.href, "/t");
    EXPECT_EQ(copy, lazy) << input;
    EXPECT_EQ(json::from_value<OpenProjectWorkPackageLinks>(nlohmann::json::parse(input)).extra,
              lazy.extra)
        << input;
    EXPECT_EQ(json::to_text(lazy), json::to_text(eager)) << input;
  }
  const std::string malformed[] = {
      "{",
      R"({"href":"/a",})",
      "[{\"href\":\"\xFF\"}]",
      R"({"a":[1 2]})",
      "[tru]",
      R"({"href":"\x"})",
      "1e999",
      std::string(128, '[') + std::string(128, ']'),
  };
  for (const auto& value : malformed) {
    const std::string input = R"({"type":{},"status":{},"priority":{},"x":)" + value + "}";
    EXPECT_EQ(read_text<OpenProjectWorkPackageLinks>(input), read_text<EagerLinks>(input)) << input;
    EXPECT_NE(read_text<EagerLinks>(input), "no error") << input;
  }
}

TEST(OpenProjectNewWorkPackageTest, WritesMembersInFixedOrder) {
  auto body = OpenProjectNewWorkPackage::create("S");
  EXPECT_EQ(to_json_text(body),
            R"({"_type":"WorkPackage","subject":"S","startDate":null,"dueDate":null,)"
            R"("_links":{"type":{"href":"/api/v3/types/1"},"status":{"href":"/api/v3/statuses/1"},)"
            R"("priority":{"href":"/api/v3/priorities/2"},"project":null}})");

  body.description = FormattableText{FormattableTextFormat::Markdown, "d", std::nullopt};
  body.startDate = platform::CalendarDate::from_ymd(2024, 3, 1);
  body.dueDate = platform::CalendarDate::from_ymd(2024, 12, 31);
  body._links.type = OpenProjectLink::from_href("/api/v3/types/7");
  body._links.project = OpenProjectLink::from_href("/api/v3/projects/5");
  body._links.extra["customField3"] =
      OpenProjectLinkOrLinks{OpenProjectLink::from_href("/api/v3/custom_options/9")};
  EXPECT_EQ(to_json_text(body),
            R"({"_type":"WorkPackage","subject":"S",)"
            R"("description":{"format":"markdown","raw":"d","html":null},)"
            R"("startDate":"2024-03-01","dueDate":"2024-12-31",)"
            R"("_links":{"type":{"href":"/api/v3/types/7"},"status":{"href":"/api/v3/statuses/1"},)"
            R"("priority":{"href":"/api/v3/priorities/2"},"project":{"href":"/api/v3/projects/5"},)"
            R"("customField3":{"href":"/api/v3/custom_options/9"}}})");
}

TEST(OpenProjectNewWorkPackageTest, LinksReadBackAsWritten) {
  auto body = OpenProjectNewWorkPackage::create("S");
  body._links.extra["customField1"] =
      OpenProjectLinkOrLinks{OpenProjectLinkOrLinks::Links{OpenProjectLink{}}};
  body._links.extra["weird"] = OpenProjectLinkOrLinks{nlohmann::json::parse(R"({"z":1,"href":2})")};
  const auto links = json::from_str<OpenProjectWorkPackageLinks>(to_json_text(body._links));
  EXPECT_EQ(links, body._links);
}

}  // namespace
}  // namespace werkmolch_openproject
