#include "handle_test_support.hpp"

#include <fake_openproject.hpp>

#include <werkmolch_openproject/filter_operator.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace werkmolch_openproject {
namespace {

using namespace testing_support;
using fakes::CannedResponse;
using fakes::FakeCustomField;
using fakes::FakeOpenProject;
using E = OpenProjectApiError;
using Json = nlohmann::json;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

const OpenProjectLink kTaskType = OpenProjectLink::from_href("/api/v3/types/1");

class HandleOperationsTest : public ::testing::Test {
 protected:
  HandleOperationsTest() {
    env_.clear_network_variables();
    fake_.require_api_key(kApiKey);
  }

  OpenProjectHandle handle() const { return handle_for(fake_.base_url()); }

  // The "offset" of every recorded request, in order.
  std::vector<std::string> offsets() const {
    std::vector<std::string> result;
    for (const auto& request : fake_.requests()) {
      result.push_back(request.query_value("offset").value_or("-"));
    }
    return result;
  }

  void add_projects(std::uint64_t count) {
    for (std::uint64_t id = 1; id <= count; ++id) {
      fake_.add_project({id, fmt::format("bauhof-{}", id), fmt::format("Bauhof {}", id)});
    }
  }

  ScopedEnv env_;
  FakeOpenProject fake_{fakes::FakeServer::Scheme::Http, "/pm/"};
};

TEST_F(HandleOperationsTest, SlugLookupPagesUntilFoundOrExhausted) {
  add_projects(45);
  const auto handle = this->handle();

  EXPECT_EQ(handle.project_id_by_slug("nowhere"), std::nullopt);
  EXPECT_THAT(offsets(), ElementsAre("1", "2", "3"));

  fake_.clear_requests();
  EXPECT_EQ(handle.project_id_by_slug("bauhof-5"), 5u);
  EXPECT_THAT(offsets(), ElementsAre("1"));

  fake_.clear_requests();
  EXPECT_EQ(handle.project_id_by_slug("bauhof-44"), 44u);
  EXPECT_THAT(offsets(), ElementsAre("1", "2", "3"));

  EXPECT_EQ(handle.project_id_by_slug("Bauhof-5"), std::nullopt);
  for (const auto& request : fake_.requests()) {
    EXPECT_EQ(request.path, "/pm/api/v3/projects");
  }
}

TEST_F(HandleOperationsTest, SlugLookupOnWholeMultipleAndEmptyCollection) {
  const auto handle = this->handle();
  EXPECT_EQ(handle.project_id_by_slug("bauhof-1"), std::nullopt);
  EXPECT_THAT(offsets(), ElementsAre("1"));

  add_projects(40);
  fake_.clear_requests();
  EXPECT_EQ(handle.project_id_by_slug("nowhere"), std::nullopt);
  EXPECT_THAT(offsets(), ElementsAre("1", "2"));
}

TEST_F(HandleOperationsTest, SlugLookupEndsAgainstPagingThatWouldNeverEnd) {
  const std::string path = fake_.api_path("projects");
  const auto page = [](std::uint64_t page_size, std::uint64_t offset) {
    return CannedResponse::hal_json(
        Json{{"total", 45},
             {"pageSize", page_size},
             {"count", 1},
             {"offset", offset},
             {"_embedded", {{"elements", {{{"id", 1}, {"name", "A"}, {"identifier", "a"}}}}}}}
            .dump());
  };
  fake_.answer("GET", path, page(0, 1));
  const auto zero = general_error_of([&] { handle().project_id_by_slug("nowhere"); });
  EXPECT_EQ(zero.message(),
            "The server's page size is 0 while more elements are announced (total 45)");
  EXPECT_THAT(offsets(), ElementsAre("1"));

  fake_.clear_requests();
  fake_.answer("GET", path, page(20, 1));  // always the first page
  const auto stuck = general_error_of([&] { handle().project_id_by_slug("nowhere"); });
  EXPECT_EQ(stuck.message(),
            "The server's pages do not reach the announced total of 45 elements after page 3");
  EXPECT_THAT(offsets(), ElementsAre("1", "2", "3"));
}

TEST_F(HandleOperationsTest, SlugLookupPassesOnTheErrorOfALaterPage) {
  add_projects(45);
  fake_.answer("GET", fake_.api_path("projects"), [&](const fakes::RecordedRequest& request) {
    if (request.query_value("offset") == "2") {
      return CannedResponse::text("gone", 503);
    }
    return CannedResponse::hal_json(
        R"({"total":45,"pageSize":20,"count":0,"offset":1,"_embedded":{"elements":[]}})");
  });
  const auto error = api_error_of([&] { handle().project_id_by_slug("nowhere"); });
  EXPECT_EQ(error.text(),
            "Unexpected HTTP status 503 Service Unavailable while interacting with "
            "OpenProject on URL " +
                fake_.api_url("projects?offset=2") + ", got text: Some(\"gone\")");
}

TEST_F(HandleOperationsTest, AnotherApiKeyIsRefused) {
  const OpenProjectConfig config{platform::Url::parse(fake_.base_url()), "wrong", std::nullopt};
  const auto error = api_error_of([&] { OpenProjectHandle::create(config).projects(1); });
  EXPECT_EQ(error.get_if<E::UnexpectedStatusCode>()->status, 401);
}

TEST_F(HandleOperationsTest, WorkPackagePagesCarryTheirCosts) {
  fake_.add_project({7, "depot", "Depot"});
  fake_.generate_work_packages(7, 45, 100);
  const auto handle = this->handle();

  const auto first = handle.work_packages(7, 1);
  EXPECT_EQ(first.total, 45u);
  EXPECT_EQ(first.pageSize, 20u);
  ASSERT_EQ(first._embedded.elements.size(), 20u);
  EXPECT_EQ(first._embedded.elements[0].id, 100u);
  const auto last = handle.work_packages(7, 3);
  ASSERT_EQ(last._embedded.elements.size(), 5u);
  const auto& wp = last._embedded.elements[4];
  EXPECT_EQ(wp.id, 144u);
  EXPECT_EQ(wp.subject, "Work package 144");
  // 144 euros labour, 4,50 euros material.
  EXPECT_EQ(wp.overallCosts, (EuroCent{14850}));
  EXPECT_EQ(fake_.requests().back().target, "/pm/api/v3/projects/7/work_packages?offset=3");
}

// Without filters OpenProject lists the open work packages only; the empty filter list lifts
// that default.
TEST_F(HandleOperationsTest, ClosedWorkPackagesOnlyWithTheEmptyFilterList) {
  fake_.add_project({7, "depot", "Depot"});
  for (const std::uint64_t id : {1, 2, 3}) {
    fakes::FakeWorkPackage wp;
    wp.id = id;
    wp.subject = fmt::format("WP {}", id);
    wp.closed = id == 2;
    fake_.add_work_package(7, std::move(wp));
  }
  const auto handle = this->handle();
  const auto ids = [](const OpenProjectCollection<OpenProjectWorkPackage>& page) {
    std::vector<std::uint64_t> result;
    for (const auto& wp : page._embedded.elements) {
      result.push_back(wp.id);
    }
    return result;
  };

  const auto open = handle.work_packages(7, 1);
  EXPECT_EQ(open.total, 2u);
  EXPECT_THAT(ids(open), ElementsAre(1u, 3u));
  EXPECT_EQ(fake_.requests().back().target, "/pm/api/v3/projects/7/work_packages?offset=1");

  const auto every = handle.work_packages_of_every_status(7, 1);
  EXPECT_EQ(every.total, 3u);
  EXPECT_THAT(ids(every), ElementsAre(1u, 2u, 3u));
  EXPECT_EQ(fake_.requests().back().target,
            "/pm/api/v3/projects/7/work_packages?offset=1&filters=%5B%5D");
}

TEST_F(HandleOperationsTest, ThousandsInMoneyTextsAndWorkPackageByHref) {
  fake_.add_project({7, "depot", "Depot"});
  fakes::FakeWorkPackage wp;
  wp.id = 5;
  wp.subject = "Streusalz";
  wp.description = "Vor dem Frost streuen";
  wp.overall_costs = fakes::german_euro_text(123456789);
  wp.extra_links["customField3"] = {{"href", fake_.api_path("custom_options/11")},
                                    {"title", "1.02.03 Winterdienst"}};
  fake_.add_work_package(7, wp);
  EXPECT_EQ(wp.overall_costs, "1.234.567,89 EUR");

  const auto read = handle().work_package("/pm/api/v3/work_packages/5");
  EXPECT_EQ(read.overallCosts, (EuroCent{123456789}));
  ASSERT_TRUE(read.description.has_value());
  EXPECT_EQ(read.description->raw, "Vor dem Frost streuen");
  const auto* link = read._links.extra.at("customField3").single_link();
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->title, "1.02.03 Winterdienst");

  const auto missing = api_error_of([&] { handle().work_package("/pm/api/v3/work_packages/6"); });
  EXPECT_EQ(missing.get_if<E::UnexpectedStatusCode>()->status, 404);
}

TEST_F(HandleOperationsTest, TimeEntriesSendOffsetBeforeFilters) {
  OpenProjectFilterSet project;
  project.project_id = OpenProjectFilter<IdOperator>::from_id(IdOperator::Equal, 42);
  OpenProjectFilterSet period;
  period.spent_on =
      OpenProjectFilter<DateOperator>{DateOperator::BetweenDates, {"2024-01-01", "2024-01-31"}};
  fake_.set_page_size(2);
  const auto entry = [](std::uint64_t id, std::uint64_t project_id, std::string spent_on) {
    fakes::FakeTimeEntry e;
    e.id = id;
    e.project_id = project_id;
    e.work_package_id = 5;
    e.spent_on = std::move(spent_on);
    return e;
  };
  for (std::uint64_t id = 1; id <= 5; ++id) {
    fake_.add_time_entry(entry(id, 42, fmt::format("2024-01-{:02}", id * 7)));
  }
  fake_.add_time_entry(entry(9, 43, "2024-01-02"));

  const auto page = handle().time_entries(2, {project, period});
  EXPECT_EQ(page.total, 4u);  // the 35th of January is outside
  ASSERT_EQ(page._embedded.elements.size(), 2u);
  EXPECT_EQ(page._embedded.elements[0].id, 3u);
  EXPECT_EQ(fake_.requests().back().query,
            "offset=2&filters=%5B%7B%22project_id%22%3A%7B%22operator%22%3A%22%3D%22%2C%22values%22"
            "%3A%5B%2242%22%5D%7D%7D%2C%7B%22spent_on%22%3A%7B%22operator%22%3A%22%3C%3Ed%22%2C%22"
            "values%22%3A%5B%222024-01-01%22%2C%222024-01-31%22%5D%7D%7D%5D");
}

TEST_F(HandleOperationsTest, CreatesAWorkPackageFromItsWrittenBody) {
  fake_.add_project({7, "depot", "Depot"});
  auto body = OpenProjectNewWorkPackage::create("DA12_003: Laub");
  const auto created = handle().create_work_package(7, body);
  EXPECT_EQ(created.subject, "DA12_003: Laub");
  const auto request = fake_.requests().back();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/pm/api/v3/projects/7/work_packages");
  EXPECT_EQ(request.body,
            R"({"_type":"WorkPackage","subject":"DA12_003: Laub","startDate":null,"dueDate":null,)"
            R"("_links":{"type":{"href":"/api/v3/types/1"},"status":{"href":"/api/v3/statuses/1"},)"
            R"("priority":{"href":"/api/v3/priorities/2"},"project":null}})");
  EXPECT_EQ(handle().work_packages(7, 1)._embedded.elements.size(), 1u);
}

// A redirect would turn the POST into a GET (301, 302, 303) or send it twice (307, 308): it is an
// unexpected status, and the work package is not created twice.
TEST_F(HandleOperationsTest, RedirectedPostsFailWithTheirStatusAndAreSentOnce) {
  fake_.add_project({7, "depot", "Depot"});
  const std::string moved = fake_.api_url("moved");
  fake_.answer("GET", fake_.api_path("moved"), CannedResponse::hal_json("{}"));
  fake_.answer("POST", fake_.api_path("moved"), CannedResponse::hal_json("{}", 201));
  const std::pair<int, std::string> statuses[] = {
      {301, "301 Moved Permanently"}, {303, "303 See Other"}, {307, "307 Temporary Redirect"}};
  for (const auto& [status, shown] : statuses) {
    fake_.answer("POST", fake_.api_path("projects/7/work_packages"),
                 CannedResponse::redirect(moved, status));
    fake_.answer("POST", fake_.api_path("projects/7/work_packages/form"),
                 CannedResponse::redirect(moved, status));
    const auto created = api_error_of([&] {
      handle().create_work_package(7, OpenProjectNewWorkPackage::create("DA12_003: Laub"));
    });
    const auto form = api_error_of([&] { handle().work_package_form(kTaskType, 7); });
    for (const auto& [error, path] : {std::pair(created, "projects/7/work_packages"),
                                      std::pair(form, "projects/7/work_packages/form")}) {
      EXPECT_EQ(error.text(),
                fmt::format("Unexpected HTTP status {} while interacting with OpenProject on URL "
                            "{}, got text: Some(\"\")",
                            shown, fake_.api_url(path)));
    }
  }
  std::vector<std::string> sent;
  for (const auto& request : fake_.requests()) {
    sent.push_back(request.method + " " + request.path);
  }
  const std::string create = "POST /pm/api/v3/projects/7/work_packages";
  const std::string form = create + "/form";
  EXPECT_THAT(sent, ElementsAre(create, form, create, form, create, form));
}

class CustomFieldLookupTest : public HandleOperationsTest {
 protected:
  CustomFieldLookupTest() {
    fake_.add_project({5, "depot", "Depot"});
    const std::string opt = fake_.api_path("custom_options/");
    fake_.add_custom_field({3, "Haushaltsstelle", "CustomOption",
                            FakeCustomField::links({{opt + "1", "1.02"}, {opt + "2", "1.03"}})});
    fake_.add_custom_field({4, "Single", "User", Json{{"href", opt + "9"}, {"title", "Only one"}}});
    fake_.add_custom_field({5, "Empty list", "CustomOption", Json::array()});
    fake_.add_custom_field({6, "No titles", "CustomOption", Json::array({{{"href", opt + "1"}}})});
    fake_.add_custom_field({7, "Bemerkung", "String", std::nullopt});
    fake_.add_custom_field({8, "Twice", "CustomOption",
                            FakeCustomField::links({{opt + "1", "first"}, {opt + "1", "later"}})});
    fake_.add_custom_field({9, "Odd", "CustomOption", Json("abc")});
  }

  std::unordered_map<std::string, std::string> values(std::int64_t id) {
    return handle().custom_field_values(kTaskType, CustomField{id}, 5);
  }
};

TEST_F(CustomFieldLookupTest, FindsTheFieldByNameFromTheForm) {
  EXPECT_EQ(handle().custom_field_id_by_name("Haushaltsstelle", kTaskType, 5), CustomField{3});
  const auto request = fake_.requests().back();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/pm/api/v3/projects/5/work_packages/form");
  EXPECT_EQ(request.body, R"({"_links":{"type":{"href":"/api/v3/types/1"}}})");
  EXPECT_EQ(request.header("Content-Type"), "application/json");
}

TEST_F(CustomFieldLookupTest, NameLookupErrors) {
  const auto builtin =
      api_error_of([&] { handle().custom_field_id_by_name("Subject", kTaskType, 5); });
  ASSERT_NE(builtin.get_if<E::NotACustomFieldKey>(), nullptr);
  EXPECT_EQ(builtin.get_if<E::NotACustomFieldKey>()->value, "subject");

  const auto unknown =
      api_error_of([&] { handle().custom_field_id_by_name("Kostenstelle", kTaskType, 5); });
  EXPECT_EQ(unknown.text(),
            "The custom field name \"Kostenstelle\" could not be resolved for project id 5 and "
            "work package type \"/api/v3/types/1\"");
  const auto no_href =
      api_error_of([&] { handle().custom_field_id_by_name("Kostenstelle", OpenProjectLink{}, 5); });
  EXPECT_THAT(no_href.text(), ::testing::EndsWith("\"/no-href-im-a-placeholder\""));
}

TEST_F(CustomFieldLookupTest, AllowedValuesAsHrefToTitle) {
  const std::string opt = fake_.api_path("custom_options/");
  EXPECT_THAT(values(3),
              UnorderedElementsAre(std::pair(opt + "1", "1.02"), std::pair(opt + "2", "1.03")));
  EXPECT_THAT(values(4), UnorderedElementsAre(std::pair(opt + "9", "Only one")));
  EXPECT_TRUE(values(5).empty());
  EXPECT_TRUE(values(6).empty());
  EXPECT_THAT(values(8), UnorderedElementsAre(std::pair(opt + "1", "later")));
}

TEST_F(CustomFieldLookupTest, FieldsWithoutAllowedValues) {
  for (const std::int64_t id : {7, 42}) {
    const auto error = api_error_of([&] { values(id); });
    EXPECT_EQ(error.text(),
              fmt::format("No list of values could be found for custom field \"customField{}\" "
                          "project id 5 and work package type \"/api/v3/types/1\", does the "
                          "field exist and is it a list?",
                          id));
  }
  EXPECT_EQ(general_error_of([&] { values(9); }).message(), "Unknwon link value: String(\"abc\")");
}

TEST_F(CustomFieldLookupTest, FormWithoutDependenciesFailsAsAWhole) {
  fake_.answer("POST", fake_.api_path("projects/5/work_packages/form"),
               CannedResponse::hal_json(
                   R"({"_embedded":{"schema":{"_type":"Schema","_attributeGroups":[],"_links":{},)"
                   R"("customField3":{"name":"Haushaltsstelle"}}}})"));
  const auto error =
      api_error_of([&] { handle().custom_field_id_by_name("Haushaltsstelle", kTaskType, 5); });
  EXPECT_EQ(error.text(), "Error parsing response");
  EXPECT_THAT(error.causes().at(1), ::testing::HasSubstr("missing field `_dependencies`"));
}

}  // namespace
}  // namespace werkmolch_openproject
