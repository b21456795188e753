#include <werkmolch_openproject/filter_set.hpp>

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace werkmolch_openproject {
namespace {

std::string written(const OpenProjectFilterSet& set) {
  std::string out;
  serialize_filter_set(out, set);
  return out;
}

TEST(OpenProjectFilterSetTest, WritesTheTimeEntryFiltersOfAProjectAndPeriod) {
  OpenProjectFilterSet project;
  project.project_id = OpenProjectFilter<IdOperator>::from_id(IdOperator::Equal, 42);
  OpenProjectFilterSet period;
  period.spent_on = {DateOperator::BetweenDates, {"2024-01-01", "2024-01-31"}};
  EXPECT_EQ(serialize_filter_sets(std::vector{project, period}),
            R"([{"project_id":{"operator":"=","values":["42"]}},)"
            R"({"spent_on":{"operator":"<>d","values":["2024-01-01","2024-01-31"]}}])");
}

TEST(OpenProjectFilterSetTest, WritesEmptySetsAndLists) {
  EXPECT_EQ(written(OpenProjectFilterSet{}), "{}");
  EXPECT_EQ(serialize_filter_sets(std::vector<OpenProjectFilterSet>(2)), "[{},{}]");
  EXPECT_EQ(serialize_filter_sets({}), "[]");
}

TEST(OpenProjectFilterSetTest, WritesPresentMembersInDeclarationOrder) {
  OpenProjectFilterSet set;
  set.subject = {TextOperator::DoesNotContain, {"x", "y"}};
  set.status_id = {StatusOperator::Open, {}};
  set.custom_field_filters["customField7"] = std::nullopt;
  EXPECT_EQ(written(set), R"({"status_id":{"operator":"o","values":[]},)"
                          R"("subject":{"operator":"!~","values":["x","y"]},"customField7":null})");

  OpenProjectFilterSet all;
  const OpenProjectFilter<IdOperator> id{IdOperator::Any, {}};
  const OpenProjectFilter<DateOperator> date{DateOperator::Today, {}};
  all.entity_type = all.entity_id = all.activity_id = all.project_id = all.category_id = id;
  all.assigned_to_id = all.author_id = all.user_id = all.budget_id = all.logged_by_id = id;
  all.priority_id = all.type_id = all.responsible_id = all.version_id = id;
  all.spent_on = all.updated_on = all.start_date = all.created_on = all.due_date = date;
  all.overridden_costs = {NumberOperator::GreaterOrEqual, {"1.5"}};
  all.status_id = {StatusOperator::Closed, {}};
  all.subject = {TextOperator::Contains, {"a"}};
  all.custom_field_filters["customField3"] = {{GenericOperator::BetweenDates, {"a", "b"}}};
  const std::string i = R"({"operator":"*","values":[]})";
  const std::string d = R"({"operator":"t","values":[]})";
  EXPECT_EQ(written(all),
            R"({"entity_type":)" + i + R"(,"entity_id":)" + i + R"(,"activity_id":)" + i +
                R"(,"spent_on":)" + d + R"(,"project_id":)" + i + R"(,"category_id":)" + i +
                R"(,"assigned_to_id":)" + i +
                R"(,"overridden_costs":{"operator":">=","values":["1.5"]},"updated_on":)" + d +
                R"(,"start_date":)" + d + R"(,"author_id":)" + i + R"(,"user_id":)" + i +
                R"(,"budget_id":)" + i + R"(,"created_on":)" + d + R"(,"due_date":)" + d +
                R"(,"logged_by_id":)" + i + R"(,"priority_id":)" + i +
                R"(,"status_id":{"operator":"c","values":[]},)"
                R"("subject":{"operator":"~","values":["a"]},"type_id":)" +
                i + R"(,"responsible_id":)" + i + R"(,"version_id":)" + i +
                R"(,"customField3":{"operator":"<>d","values":["a","b"]}})");
}

TEST(OpenProjectFilterSetTest, EscapesValuesAsJsonRequires) {
  OpenProjectFilterSet set;
  set.subject = {TextOperator::Contains, {"a\"b\\c", "\b\t\n\f\r\x01\x1f", "\xc3\xa4\x7f"}};
  set.custom_field_filters["custom\"Field"] = std::nullopt;
  EXPECT_EQ(written(set), R"({"subject":{"operator":"~","values":["a\"b\\c",)"
                          R"("\b\t\n\f\r\u0001\u001f","ä)"
                          "\x7f"
                          R"("]},"custom\"Field":null})");
}

TEST(OpenProjectFilterTest, FromIdWritesTheDecimalNumber) {
  EXPECT_EQ(OpenProjectFilter<IdOperator>::from_id(IdOperator::NotEqual, 0).values,
            std::vector<std::string>{"0"});
  const auto largest = OpenProjectFilter<IdOperator>::from_id(
      IdOperator::Equal, std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(largest.op, IdOperator::Equal);
  EXPECT_EQ(largest.values, std::vector<std::string>{"18446744073709551615"});
}

// The texts of the first `count` members of Op, in declaration order.
template <class Op>
std::string texts_of(int count) {
  std::string texts;
  for (int i = 0; i < count; ++i) {
    texts += std::string(i > 0 ? " " : "") + std::string(operator_text(static_cast<Op>(i)));
  }
  return texts;
}

TEST(FilterOperatorTest, WritesEachOperatorsText) {
  EXPECT_EQ(texts_of<IdOperator>(5), "= &= ! * !*");
  EXPECT_EQ(texts_of<DateOperator>(10), "t- >t- <t- t+ >t+ <t+ =d <>d t w");
  EXPECT_EQ(texts_of<NumberOperator>(6), "= ! >= <= * !*");
  EXPECT_EQ(texts_of<StatusOperator>(4), "= ! o c");
  EXPECT_EQ(texts_of<TextOperator>(2), "~ !~");
  EXPECT_EQ(texts_of<GenericOperator>(20),
            "t f = &= ! * !* >= <= ~ !~ t- >t- <t- t+ >t+ <t+ =d <>d w");
}

}  // namespace
}  // namespace werkmolch_openproject
