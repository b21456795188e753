#include <platform/debug_form.hpp>

#include <gtest/gtest.h>

namespace {

using platform::DebugValue;

DebugValue activity(std::string_view text, bool active) {
  return DebugValue::record(
      "Taetigkeit", {{"text", DebugValue::text(text)}, {"is_active", DebugValue::boolean(active)}});
}

TEST(DebugValueTest, OneLineForm) {
  EXPECT_EQ(DebugValue::list({activity("007: Mähen", true)}).one_line(),
            R"([Taetigkeit { text: "007: Mähen", is_active: true }])");
  EXPECT_EQ(DebugValue::list({}).one_line(), "[]");
  EXPECT_EQ(DebugValue::pair(DebugValue::number(-3), DebugValue::text("a\"\\\n")).one_line(),
            R"((-3, "a\"\\\n"))");
  EXPECT_EQ(DebugValue::record("CustomField", {{"id", DebugValue::number(12)}}).one_line(),
            "CustomField { id: 12 }");
}

TEST(DebugValueTest, MultiLineFormIndentsEachLevelByFourBlanks) {
  const auto value = DebugValue::record(
      "ListDiffOutput",
      {{"additions", DebugValue::list({activity("005: Mähen", true)})},
       {"changes",
        DebugValue::list({DebugValue::pair(activity("007: A", false), activity("007: B", true))})},
       {"deletions", DebugValue::list({})}});
  EXPECT_EQ(value.multi_line(),
            "ListDiffOutput {\n"
            "    additions: [\n"
            "        Taetigkeit {\n"
            "            text: \"005: Mähen\",\n"
            "            is_active: true,\n"
            "        },\n"
            "    ],\n"
            "    changes: [\n"
            "        (\n"
            "            Taetigkeit {\n"
            "                text: \"007: A\",\n"
            "                is_active: false,\n"
            "            },\n"
            "            Taetigkeit {\n"
            "                text: \"007: B\",\n"
            "                is_active: true,\n"
            "            },\n"
            "        ),\n"
            "    ],\n"
            "    deletions: [],\n"
            "}");
}

}  // namespace
