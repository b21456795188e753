// list-projects and list-work-packages against the fake OpenProject: the page headers and
// separators, the cost sum, the requests made, and the stops and failures.
#include "support/openproject_cli.hpp"

#include <fake_openproject.hpp>
#include <fake_openproject_json.hpp>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace e2e {
namespace {

using fakes::CannedResponse;
using fakes::FakeOpenProject;
using fakes::FakeProject;
using fakes::FakeWorkPackage;
using ::testing::ElementsAre;

constexpr std::uint64_t kProjectId = 7;

// Work package <id> costs <id> * 1.234,56 EUR (so the thousands separator is read), and its
// subject has a non-ASCII letter.
FakeWorkPackage costly_work_package(std::uint64_t id) {
  FakeWorkPackage wp;
  wp.subject = fmt::format("Straße {}", id);
  wp.overall_costs = fakes::german_euro_text(id * 123456);
  return wp;
}

// The slug lookup's one page, then the given pages of the project's work packages.
std::vector<std::string> work_package_pages(std::initializer_list<int> pages) {
  std::vector<std::string> lines{"GET /api/v3/projects?offset=1"};
  for (int page : pages) {
    lines.push_back(
        fmt::format("GET /api/v3/projects/{}/work_packages?offset={}", kProjectId, page));
  }
  return lines;
}

// OpenProject's answer to a request that failed on the server, and the report it ends in.
CannedResponse server_error() {
  return CannedResponse::hal_json(
      fakes::openproject_json::error("InternalServerError", "Boom").dump(), 500);
}

std::string server_error_report(const std::string& url) {
  return final_report(fmt::format(
      "Unexpected HTTP status 500 Internal Server Error while interacting with OpenProject on URL "
      "{}, got text: Some({})",
      url, nlohmann::json(server_error().body).dump()));
}

class ListingTest : public ::testing::Test {
 protected:
  ListingTest() { op_.add_project({kProjectId, "bauhof", "Bauhof"}); }

  ProcessResult list_work_packages(std::string slug = "bauhof",
                                   const ProcessOptions& options = {}) const {
    return run_cli_against(op_, {"list-work-packages", "--project", slug}, options);
  }

  FakeOpenProject op_;
};

TEST(ListProjectsTest, EmptyCollectionPrintsOnlyTheHeader) {
  FakeOpenProject op;
  const auto result = run_cli_against(op, {"list-projects"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out, "ID\tSlug\tName\n");
  EXPECT_EQ(result.err, "");
  EXPECT_THAT(request_lines(op), ElementsAre("GET /api/v3/projects?offset=1"));
}

TEST(ListProjectsTest, EveryPageHasItsHeaderAndAllComeOverOneConnection) {
  FakeOpenProject op;
  op.set_page_size(2);
  op.add_project({3, "strassen", "Straßen & Wege"});
  op.add_project({12, "gruen", "Grün\tflächen"});
  op.add_project({5, "friedhof", "Friedhof"});
  op.add_project({40, "winterdienst", "Winterdienst"});
  op.add_project({41, "bauhof", "Bauhof"});
  const auto result = run_cli_against(op, {"list-projects"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out,
            "ID\tSlug\tName\n"
            "3\tstrassen\tStraßen & Wege\n"
            "12\tgruen\tGrün\tflächen\n"
            "ID\tSlug\tName\n"
            "5\tfriedhof\tFriedhof\n"
            "40\twinterdienst\tWinterdienst\n"
            "ID\tSlug\tName\n"
            "41\tbauhof\tBauhof\n");
  EXPECT_EQ(result.err, "");
  EXPECT_THAT(request_lines(op),
              ElementsAre("GET /api/v3/projects?offset=1", "GET /api/v3/projects?offset=2",
                          "GET /api/v3/projects?offset=3"));
  EXPECT_EQ(op.server().connection_count(), 1u);
}

TEST(ListProjectsTest, PageSizeZeroWithElementsAnnouncedEndsTheListing) {
  FakeOpenProject op;
  op.answer("GET", op.api_path("projects"),
            CannedResponse::hal_json(fakes::openproject_json::collection(
                                         5, 0, 1, nlohmann::json::array(), "/api/v3/projects")
                                         .dump()));
  const auto result = run_cli_against(op, {"list-projects"});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out, "ID\tSlug\tName\n");
  EXPECT_EQ(
      mask_timestamps(result.err),
      final_report("The server's page size is 0 while more elements are announced (total 5)"));
  EXPECT_EQ(request_lines(op).size(), 1u);
}

TEST_F(ListingTest, ProjectWithoutWorkPackagesPrintsOnlyTheSum) {
  const auto result = list_work_packages();
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out, "Toal Costs: 0,00 EUR\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(request_lines(op_), work_package_pages({1}));
}

// Two work packages a page: five fill three pages; four fill two, yet the separator counts one
// page too many when the total is a whole multiple of the page size.
TEST_F(ListingTest, PagesAreSeparatedAndCountedOnePageTooManyOnAWholeMultiple) {
  struct Case {
    std::uint64_t count;
    std::initializer_list<int> pages;
    std::string out;
  };
  const Case cases[] = {
      {5,
       {1, 2, 3},
       "#1\t1234,56 EUR\tStraße 1\n"
       "#2\t2469,12 EUR\tStraße 2\n"
       "--- 2/3\n"
       "#3\t3703,68 EUR\tStraße 3\n"
       "#4\t4938,24 EUR\tStraße 4\n"
       "--- 3/3\n"
       "#5\t6172,80 EUR\tStraße 5\n"
       "Toal Costs: 18518,40 EUR\n"},
      {4,
       {1, 2},
       "#1\t1234,56 EUR\tStraße 1\n"
       "#2\t2469,12 EUR\tStraße 2\n"
       "--- 2/3\n"
       "#3\t3703,68 EUR\tStraße 3\n"
       "#4\t4938,24 EUR\tStraße 4\n"
       "Toal Costs: 12345,60 EUR\n"},
  };
  for (const Case& c : cases) {
    FakeOpenProject op;
    op.set_page_size(2);
    op.add_project({kProjectId, "bauhof", "Bauhof"});
    op.generate_work_packages(kProjectId, c.count, 1, costly_work_package);

    const auto result = run_cli_against(op, {"list-work-packages", "--project", "bauhof"});
    EXPECT_EQ(result.exit_status, 0) << c.count;
    EXPECT_EQ(result.out, c.out) << c.count;
    EXPECT_EQ(result.err, "") << c.count;
    EXPECT_EQ(request_lines(op), work_package_pages(c.pages)) << c.count;
    EXPECT_EQ(op.server().connection_count(), 1u) << c.count;
  }
}

TEST_F(ListingTest, SumWrapsBeyondTheLargestCentCount) {
  FakeWorkPackage big;
  big.id = 1;
  big.subject = "Largest";
  big.overall_costs = "184.467.440.737.095.516,15 EUR";  // 2^64 - 1 cents
  FakeWorkPackage small;
  small.id = 2;
  small.subject = "Two cents";
  small.overall_costs = "0,02 EUR";
  op_.add_work_package(kProjectId, big);
  op_.add_work_package(kProjectId, small);
  const auto result = list_work_packages();
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out,
            "#1\t184467440737095516,15 EUR\tLargest\n"
            "#2\t0,02 EUR\tTwo cents\n"
            "Toal Costs: 0,01 EUR\n");
}

// The costs module writes the instance's currency (€ by default, or EUR) after the amount or
// before it; the listing shows every amount in its one form.
TEST_F(ListingTest, CostsInEitherCurrencyAndOrderAreListed) {
  const std::pair<std::string, std::string> costs[] = {
      {"1.234,50 €", "1234,50 EUR"},
      {"€ 310,00", "310,00 EUR"},
      {"EUR 89,95", "89,95 EUR"},
      {"0,05 EUR", "0,05 EUR"},
  };
  std::string expected;
  std::uint64_t id = 100;
  for (const auto& [text, shown] : costs) {
    FakeWorkPackage wp;
    wp.id = ++id;
    wp.subject = fmt::format("Auftrag {}", id);
    wp.labor_costs = text;
    wp.material_costs = text;
    wp.overall_costs = text;
    op_.add_work_package(kProjectId, wp);
    expected += fmt::format("#{}\t{}\tAuftrag {}\n", id, shown, id);
  }
  const auto result = list_work_packages();
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out, expected + "Toal Costs: 1634,50 EUR\n");
  EXPECT_EQ(result.err, "");
}

// OpenProject leaves out each cost the API user may not see, or sends it as null: the listing
// names the work package and why, and prints no line of its page.
TEST_F(ListingTest, ACostTheApiUserMayNotSeeEndsTheListingNamingTheWorkPackage) {
  struct Case {
    std::string member;
    bool left_out;
  };
  const Case cases[] = {
      {"overallCosts", true},
      {"overallCosts", false},
      {"laborCosts", true},
      {"materialCosts", false},
  };
  for (const auto& c : cases) {
    FakeOpenProject op;
    op.set_page_size(2);
    op.add_project({kProjectId, "bauhof", "Bauhof"});
    op.generate_work_packages(kProjectId, 3, 1, costly_work_package);
    FakeWorkPackage hidden = costly_work_package(4);
    hidden.id = 4;
    if (c.left_out) {
      hidden.left_out_members = {c.member};
    } else {
      hidden.extra_members[c.member] = nullptr;
    }
    op.add_work_package(kProjectId, hidden);

    const auto result = run_cli_against(op, {"list-work-packages", "--project", "bauhof"});
    const std::string name = c.member + (c.left_out ? " left out" : " null");
    EXPECT_EQ(result.exit_status, 1) << name;
    EXPECT_EQ(result.out,
              "#1\t1234,56 EUR\tStraße 1\n"
              "#2\t2469,12 EUR\tStraße 2\n"
              "--- 2/3\n")
        << name;
    EXPECT_EQ(
        mask_timestamps(result.err),
        final_report(fmt::format(
            "Work package #4 comes without {}: the API user may not see its costs", c.member)))
        << name;
  }
}

TEST_F(ListingTest, FoundProjectIdIsLoggedAtDebug) {
  ProcessOptions options;
  options.env["WERKMOLCH_LOG"] = "werkmolch_cli::cmd=debug";
  const auto result = list_work_packages("bauhof", options);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(mask_timestamps(result.err),
            "[TIMESTAMP DEBUG werkmolch_cli::cmd::list_work_packages] Found project id: 7\n");
}

TEST_F(ListingTest, UnknownSlugStopsWithStatusOneWhateverTheLogFilter) {
  for (const std::optional<std::string>& filter : {std::optional<std::string>(), {"off"}}) {
    ProcessOptions options;
    options.env["WERKMOLCH_LOG"] = filter;
    const auto result = list_work_packages("Bauhof", options);  // slugs compare exactly
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(mask_timestamps(result.err),
              filter ? ""
                     : "[TIMESTAMP ERROR werkmolch_cli::cmd::list_work_packages] The project slug "
                       "Bauhof does not resolve to a project id.\n");
  }
  EXPECT_THAT(request_lines(op_),
              ElementsAre("GET /api/v3/projects?offset=1", "GET /api/v3/projects?offset=1"));
}

// Only a slug that names no project stops with status 1; a lookup that fails is reported.
TEST_F(ListingTest, FailedSlugLookupIsReportedWithStatusOne) {
  op_.answer("GET", op_.api_path("projects"), server_error());
  const auto result = list_work_packages();
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(mask_timestamps(result.err),
            server_error_report(op_.api_url("projects") + "?offset=1"));
  EXPECT_THAT(request_lines(op_), ElementsAre("GET /api/v3/projects?offset=1"));
}

TEST_F(ListingTest, PageSizeZeroFailsAfterThePageAndBeforeAnySeparator) {
  FakeWorkPackage wp = costly_work_package(3);
  wp.id = 3;
  const FakeProject project{kProjectId, "bauhof", "Bauhof"};
  nlohmann::json elements = nlohmann::json::array();
  elements.push_back(fakes::openproject_json::work_package(wp, project, op_.api_path("")));
  op_.answer(
      "GET", op_.api_path("projects/7/work_packages"),
      CannedResponse::hal_json(fakes::openproject_json::collection(5, 0, 1, elements, "/").dump()));
  const auto result = list_work_packages();
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out, "#3\t3703,68 EUR\tStraße 3\n");
  EXPECT_EQ(mask_timestamps(result.err), final_report("attempt to divide by zero"));
}

TEST_F(ListingTest, FailedLaterPageKeepsTheLinesPrintedSoFar) {
  op_.answer("GET", op_.api_path("projects/7/work_packages"),
             [](const fakes::RecordedRequest& request) {
               if (request.query_value("offset") == "2") {
                 return server_error();
               }
               nlohmann::json elements = nlohmann::json::array();
               for (std::uint64_t id : {1, 2}) {
                 FakeWorkPackage wp = costly_work_package(id);
                 wp.id = id;
                 elements.push_back(fakes::openproject_json::work_package(
                     wp, {kProjectId, "bauhof", "Bauhof"}, "/api/v3/"));
               }
               return CannedResponse::hal_json(
                   fakes::openproject_json::collection(5, 2, 1, elements, "/").dump());
             });
  const auto result = list_work_packages();
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out,
            "#1\t1234,56 EUR\tStraße 1\n"
            "#2\t2469,12 EUR\tStraße 2\n"
            "--- 2/3\n");
  EXPECT_EQ(mask_timestamps(result.err),
            server_error_report(op_.api_url("projects/7/work_packages") + "?offset=2"));
  EXPECT_EQ(request_lines(op_), work_package_pages({1, 2}));
}

}  // namespace
}  // namespace e2e
