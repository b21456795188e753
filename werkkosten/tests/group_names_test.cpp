/*
 * Tests group_names and group_name_problems. Each key gets a directory name and an invoice file
 * name built from the sanitized parts. Problems are reported for names that are taken, names that
 * two keys share after sanitizing, and names longer than a limit the caller passes in. The caller
 * also supplies the lookup that says whether a name is taken.
 */
#include <werkkosten/group_names.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace werkkosten {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The parse yields an optional, which is dereferenced directly; the test date is well formed.
const platform::CalendarDate kIssueDate = *platform::CalendarDate::parse("2024-02-05");

std::vector<GroupNames> names_of(const std::vector<std::string>& keys, std::string_view user) {
  return group_names(kIssueDate, "Bauhof", "R-1", keys, user);
}

TEST(GroupNamesTest, EachKeyGetsItsDirectoryAndInvoiceFile) {
  const auto names = names_of({"4711", "A/1"}, "jdoe");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[1].key, "A/1");
  // "A/1" is sanitized to "A-1" in both names.
  EXPECT_EQ(names[1].directory, "2024-02-05_Bauhof_R-1_A-1_jdoe");
  EXPECT_EQ(names[1].xrechnung_file, "2024-02-05_Rechnung_Bauhof_A-1.xml");
}

TEST(GroupNamesTest, NamesThatCannotBeMade) {
  // The invoice file's name is the key and 31 bytes, the directory's the key and 24 with the
  // user "k".
  const std::string fits(255 - 31, 'k');
  const std::string file_too_long = fits + "k";
  // A key of 232 bytes gives a 256-byte directory name and a 263-byte file name.
  const std::string both_too_long(255 - 24 + 1, 'k');
  const std::string directory_of_4711 = "2024-02-05_Bauhof_R-1_4711_k";
  struct Case {
    std::string name;
    std::vector<std::string> keys;
    std::set<std::string> taken;
    std::vector<std::string> problems;
  };
  const Case cases[] = {
      {"all free", {"4711", "A", fits}, {}, {}},
      {"taken",
       {"4711", "A"},
       {directory_of_4711},
       {"group \"4711\": directory \"2024-02-05_Bauhof_R-1_4711_k\": File exists (os error 17)"}},
      {"one name for two keys",
       {"a-b", "a_b", "c"},
       {},
       {"groups \"a-b\", \"a_b\": directory \"2024-02-05_Bauhof_R-1_a-b_k\": the same name for "
        "each of them"}},
      {"one name for two keys, taken",
       {"a-b", "a_b"},
       {"2024-02-05_Bauhof_R-1_a-b_k"},
       {"groups \"a-b\", \"a_b\": directory \"2024-02-05_Bauhof_R-1_a-b_k\": the same name for "
        "each of them",
        "groups \"a-b\", \"a_b\": directory \"2024-02-05_Bauhof_R-1_a-b_k\": File exists (os "
        "error 17)"}},
      {"file name one byte too long",
       {file_too_long},
       {},
       {"group \"" + file_too_long + "\": invoice file \"2024-02-05_Rechnung_Bauhof_" +
        file_too_long + ".xml\": 256 bytes, more than the 255 that a name may have"}},
      // A name too long cannot be looked up, so it is not said to be taken.
      {"both names too long",
       {both_too_long},
       {"2024-02-05_Bauhof_R-1_" + both_too_long + "_k"},
       {"group \"" + both_too_long + "\": directory \"2024-02-05_Bauhof_R-1_" + both_too_long +
            "_k\": 256 bytes, more than the 255 that a name may have",
        "group \"" + both_too_long + "\": invoice file \"2024-02-05_Rechnung_Bauhof_" +
            both_too_long + ".xml\": 263 bytes, more than the 255 that a name may have"}},
  };
  for (const auto& c : cases) {
    const auto taken = [&](const std::string& name) { return c.taken.contains(name); };
    EXPECT_EQ(group_name_problems(names_of(c.keys, "k"), 255, taken), c.problems) << c.name;
  }
}

// Every name is listed, in the order of the groups, not only the first.
TEST(GroupNamesTest, ListsEveryOffendingNameInTheOrderOfTheGroups) {
  const auto groups = names_of({"4711", "a-b", "a_b", "z"}, "k");
  // With a limit of 28, the directory name for 4711 is exactly 28 bytes and fits, but every
  // invoice file name is longer. Each group therefore gets a file problem, listed after its
  // directory problems.
  const auto problems = group_name_problems(
      groups, 28, [](const std::string& name) { return name.ends_with("_4711_k"); });
  EXPECT_THAT(problems,
              ElementsAre("group \"4711\": directory \"2024-02-05_Bauhof_R-1_4711_k\": File "
                          "exists (os error 17)",
                          "group \"4711\": invoice file \"2024-02-05_Rechnung_Bauhof_4711.xml\": "
                          "35 bytes, more than the 28 that a name may have",
                          ::testing::StartsWith("groups \"a-b\", \"a_b\": directory "),
                          ::testing::StartsWith("group \"a-b\": invoice file "),
                          ::testing::StartsWith("group \"a_b\": invoice file "),
                          ::testing::StartsWith("group \"z\": invoice file ")));
  // No groups give no problems, even though the lookup says every name is taken.
  EXPECT_THAT(group_name_problems({}, 255, [](const std::string&) { return true; }), IsEmpty());
}

}  // namespace
}  // namespace werkkosten
