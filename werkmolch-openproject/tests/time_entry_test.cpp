#include <werkmolch_openproject/time_entry.hpp>

#include <platform/json_reader.hpp>

#include <gtest/gtest.h>

#include "read_failure.hpp"

#include <string>

namespace werkmolch_openproject {
namespace {

namespace json = platform::json;

std::string time_entry(const std::string& more, const std::string& links) {
  return R"({"id":5,"spentOn":"2024-01-31","hours":"PT1H30M","createdAt":"2024-01-31T10:00:00Z",)"
         R"("updatedAt":"2024-01-31T10:00:00.5+01:00","_links":{)" +
         links + "}" + more + "}";
}

using testing_support::read_message;

TEST(OpenProjectTimeEntryTest, ReadsRequiredAndOptionalMembers) {
  const auto entry = json::from_str<OpenProjectTimeEntry>(
      time_entry(R"(,"comment":{"raw":"x"},"startTime":null)",
                 R"("project":{"href":"/api/v3/projects/1"},"self":{"href":"/x"})"));
  EXPECT_EQ(entry.id, 5u);
  EXPECT_EQ(entry.spentOn, platform::CalendarDate::from_ymd(2024, 1, 31));
  EXPECT_EQ(entry.hours, (Iso8601Duration{Iso8601Duration::Components{.hours = 1, .minutes = 30}}));
  EXPECT_EQ(entry.startTime, std::nullopt);
  EXPECT_EQ(entry.endTime, std::nullopt);
  EXPECT_EQ(entry.updatedAt.to_string(), "2024-01-31T10:00:00.5+01:00");
  EXPECT_EQ(entry._links.project.href, "/api/v3/projects/1");
  EXPECT_EQ(entry._links.workPackage, std::nullopt);

  const auto timed = json::from_str<OpenProjectTimeEntry>(time_entry(
      R"(,"startTime":"2024-01-31T08:00:00+01:00","endTime":"2024-01-31T09:30:00+01:00")",
      R"("project":{},"workPackage":{"href":"/w"},"entity":{"href":"/e"},"user":{},)"
      R"("activity":{"title":"A"})"));
  EXPECT_EQ(timed.startTime->to_string(), "2024-01-31T08:00:00+01:00");
  EXPECT_EQ(timed.endTime->hour(), 9u);
  EXPECT_EQ(timed._links.workPackage->href, "/w");
  EXPECT_EQ(timed._links.entity->href, "/e");
  EXPECT_EQ(timed._links.activity->title, "A");
}

// A running timer: OpenProject renders its hours as null until it is stopped.
TEST(OpenProjectTimeEntryTest, ReadsARunningTimerWithoutHours) {
  std::string text = time_entry(R"(,"ongoing":true)", R"("project":{})");
  text.replace(text.find(R"("PT1H30M")"), 9, "null");
  const auto running = json::from_str<OpenProjectTimeEntry>(text);
  EXPECT_EQ(running.hours, std::nullopt);
  EXPECT_EQ(running.ongoing, true);
  EXPECT_EQ(json::from_str<OpenProjectTimeEntry>(time_entry("", R"("project":{})")).ongoing,
            std::nullopt);
}

TEST(OpenProjectTimeEntryTest, RefusesWhatItCannotRead) {
  struct Case {
    std::string input;
    std::string message;
  };
  const Case cases[] = {
      {time_entry("", R"("workPackage":{})"), "missing field `project`"},
      {time_entry(R"(,"hours":"PT1H")", R"("project":{})"), "duplicate field `hours`"},
      {R"({"id":5,"hours":"P1.5D"})",
       R"(invalid value: string "P1.5D", expected an ISO 8601 duration)"},
      {R"({"id":5,"hours":7})", "invalid type: integer `7`, expected an ISO 8601 duration"},
      {R"({"id":5,"ongoing":"yes"})", "invalid type: string \"yes\", expected a boolean"},
      {R"({"id":5,"spentOn":"2024-02-30"})", "input is out of range"},
      {R"({"id":5,"startTime":"yesterday"})", "input contains invalid characters"},
      {"[5]", "invalid length 1, expected struct OpenProjectTimeEntry with 9 elements"},
      {R"({"id":1,"_links":[{}]})",
       "invalid length 1, expected struct OpenProjectTimeEntryLinks with 5 elements"},
      {R"({"id":1,"_links":[{},null,null,null]})",
       "invalid length 4, expected struct OpenProjectTimeEntryLinks with 5 elements"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_message<OpenProjectTimeEntry>(c.input), c.message) << c.input;
  }
}

}  // namespace
}  // namespace werkmolch_openproject
