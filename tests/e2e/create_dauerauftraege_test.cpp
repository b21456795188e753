// create-dauerauftraege through the binary against the fake OpenProject (projects and work
// packages over several pages, the form, the creation answering 201), the fake Grist and a real
// PostgreSQL database: what is chosen, the bodies sent, the options found or inserted.
#include "support/base_data_depot.hpp"
#include "support/openproject_cli.hpp"

#include <hostile_answers.hpp>
#include <raw_fake_server.hpp>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <set>

namespace e2e {
namespace {

using pgtest::Rows;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

constexpr const char* kPrefix = "[TIMESTAMP INFO  werkmolch_cli::cmd::create_dauerauftraege] ";

nlohmann::json dauerauftrag(std::uint64_t id, std::string hhst, std::string text,
                            std::string project, int from, int to) {
  return {
      {"Dauerauftrag_ID", id}, {"Haushaltsstelle_id", std::move(hhst)}, {"Text", std::move(text)},
      {"Sachgebiet", "Grün"},  {"Projektzuordnung", project},           {"Von_Jahr", from},
      {"Bis_Jahr", to}};
}

fakes::FakeWorkPackage work_package(std::uint64_t id, std::string subject) {
  fakes::FakeWorkPackage work_package;
  work_package.id = id;
  work_package.subject = std::move(subject);
  return work_package;
}

std::string info(std::string_view message) {
  return fmt::format("{}{}\n", kPrefix, message);
}

std::string will_create(std::string_view project, std::uint64_t project_id, std::uint64_t id,
                        std::string_view hhst, std::string_view text, int from, int to) {
  return info(
      fmt::format("Will create in \"{}\" ({}): GristDauerauftrag {{ dauerauftrag_id: {}, "
                  "haushaltsstelle_kostenstelle: \"{}\", text: \"{}\", sachgebiet: Some(\"Grün\"), "
                  "projektzuordnung: \"{}\", von_jahr: {}, bis_jahr: {} }}",
                  project, project_id, id, hhst, text, project, from, to));
}

class CreateDauerauftraegeTest : public ::testing::Test {
 protected:
  CreateDauerauftraegeTest() {
    auto& op = depot_.openproject();
    op.set_page_size(2);
    op.add_project({8, "gruen", "Grünanlagen"});
    op.add_project({10, "friedhof-alt", "Friedhof"});
    op.add_project({11, "friedhof", "Friedhof"});
    op.add_project({12, "leer", "Leer"});
    for (const std::uint64_t id : {8, 11}) {
      depot_.serve_field_from_database(id);
    }
    // Of another year, with a two-digit year, of another year in a project whose name a later
    // one took over, and one without the prefix.
    op.add_work_package(8, work_package(501, "DA2024_007: Rasenmähen Parks"));
    op.add_work_package(8, work_package(502, "Kein Dauerauftrag"));
    op.add_work_package(8, work_package(503, "DA25_009: Friedhofspflege"));
    op.add_work_package(10, work_package(504, "DA2024_012: Hof kehren"));
    op.add_work_package(11, work_package(505, "2025_008: Straßenreinigung"));
    depot_.db().exec(
        "INSERT INTO custom_options (id, custom_field_id, position, value) VALUES "
        "(40, 12, 3, '55100 Grünanlagen'), (41, 13, 4, '55300 Anderes Feld')");
    depot_.db().exec("SELECT setval('custom_options_id_seq', 100)");
    set_rows({});
  }

  // The rows of every test, then `extra`.
  void set_rows(const std::vector<nlohmann::json>& extra) {
    std::vector<nlohmann::json> rows{
        dauerauftrag(7, "55100", "Rasenmähen Parks", "Grünanlagen", 2020, 2030),
        dauerauftrag(8, "11100", "Straßenreinigung", "Bauhof", 2025, 2025),
        dauerauftrag(9, "55300", "Friedhofspflege", "Friedhof", 2024, 2026),
        dauerauftrag(10, "11100", "Später", "Bauhof", 2026, 2030),
        dauerauftrag(11, "11100", "Verkehrt", "Bauhof", 2026, 2024),
        dauerauftrag(12, "11100 Straßen", "Hof kehren", "Bauhof", 2025, 2025),
    };
    rows.insert(rows.end(), extra.begin(), extra.end());
    depot_.set_grist_rows("Dauerauftraege", rows);
  }

  std::vector<std::string> posts() const {
    std::vector<std::string> lines;
    for (const auto& request : depot_.openproject().requests()) {
      if (request.method == "POST" && !request.target.ends_with("/form")) {
        lines.push_back(request.target + " " + request.body);
      }
    }
    return lines;
  }

  BaseDataDepot depot_;
};

const std::string kChoiceLines =
    will_create("Grünanlagen", 8, 7, "55100", "Rasenmähen Parks", 2020, 2030) +
    info("Dauerauftrag #8 already created") +
    will_create("Friedhof", 11, 9, "55300", "Friedhofspflege", 2024, 2026) +
    will_create("Bauhof", 7, 12, "11100 Straßen", "Hof kehren", 2025, 2025);

// An --apply run once the standing orders of 2025 have been created.
const std::string kAllCreated =
    kOpening + info("Dauerauftrag #7 already created") + info("Dauerauftrag #8 already created") +
    info("Dauerauftrag #9 already created") + info("Dauerauftrag #12 already created") +
    info("Nothing to do!") + info("New to create: 0 Already created: 4") + kClosed;

TEST_F(CreateDauerauftraegeTest, ApplyCreatesTheMissingOnesOnceWithTheirBudgetLineOption) {
  const auto result = depot_.run({"create-dauerauftraege", "--year", "2025", "--apply"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(mask_timestamps(result.err),
            kOpening + kChoiceLines + info("New to create: 3 Already created: 1") + kClosed);
  // The option of 55100 was found by its first word; 55300 (another field's) and
  // "11100 Straßen" were inserted with their whole text.
  EXPECT_EQ(
      depot_.db().query("SELECT id, position, value FROM custom_options WHERE "
                        "custom_field_id = 12 ORDER BY id"),
      (Rows{
          {"40", "3", "55100 Grünanlagen"}, {"101", "5", "55300"}, {"102", "6", "11100 Straßen"}}));
  const std::string links_tail = R"(,"_links":{"type":{"href":"/api/v3/types/1"},)"
                                 R"("status":{"href":"/api/v3/statuses/2"},)"
                                 R"("priority":{"href":"/api/v3/priorities/2"},"project":null,)";
  EXPECT_THAT(
      posts(),
      ElementsAre(
          R"(/api/v3/projects/8/work_packages {"_type":"WorkPackage","subject":"DA2025_007: Rasenmähen Parks","startDate":"2025-01-01","dueDate":"2025-12-31")" +
              links_tail + R"("customField12":{"href":"/api/v3/custom_options/40"}}})",
          R"(/api/v3/projects/11/work_packages {"_type":"WorkPackage","subject":"DA2025_009: Friedhofspflege","startDate":"2025-01-01","dueDate":"2025-12-31")" +
              links_tail + R"("customField12":{"href":"/api/v3/custom_options/101"}}})",
          R"(/api/v3/projects/7/work_packages {"_type":"WorkPackage","subject":"DA2025_012: Hof kehren","startDate":"2025-01-01","dueDate":"2025-12-31")" +
              links_tail + R"("customField12":{"href":"/api/v3/custom_options/102"}}})"));
  // Every project was scanned once, also the one whose name a later project bears, every page of
  // each.
  const auto lines = request_lines(depot_.openproject());
  EXPECT_THAT(lines, Contains("GET /api/v3/projects?offset=3"));
  for (const std::uint64_t id : {7, 8, 10, 11, 12}) {
    EXPECT_EQ(std::ranges::count(lines, fmt::format("GET /api/v3/projects/{}/work_packages?"
                                                    "offset=1&filters=%5B%5D",
                                                    id)),
              1)
        << id;
  }
  EXPECT_THAT(lines, Contains("GET /api/v3/projects/8/work_packages?offset=2&filters=%5B%5D"));

  depot_.openproject().clear_requests();
  const auto again = depot_.run({"create-dauerauftraege", "--year", "2025", "--apply"});
  EXPECT_EQ(mask_timestamps(again.err), kAllCreated);
  EXPECT_THAT(posts(), IsEmpty());
}

// OpenProject lists open work packages only unless a request names filters. The scan names the
// empty list, so a standing order whose work package was closed is still found and not created
// again, while list-work-packages keeps the server's default and leaves it out.
TEST_F(CreateDauerauftraegeTest, ClosedStandingOrderIsNotCreatedAgain) {
  ASSERT_EQ(depot_.run({"create-dauerauftraege", "--year", "2025", "--apply"}).exit_status, 0);
  ASSERT_EQ(depot_.openproject().created_work_packages().size(), 3u);
  // The creations got the ids after the highest one of the fixture.
  for (const std::uint64_t id : {506, 507, 508}) {
    depot_.openproject().close_work_package(id);
  }
  depot_.openproject().close_work_package(505);

  const auto listed = depot_.run({"list-work-packages", "--project", "gruen"});
  EXPECT_EQ(listed.exit_status, 0);
  EXPECT_THAT(listed.out, HasSubstr("Kein Dauerauftrag"));
  EXPECT_THAT(listed.out, Not(HasSubstr("DA2025_007")));

  depot_.openproject().clear_requests();
  const auto again = depot_.run({"create-dauerauftraege", "--year", "2025", "--apply"});
  EXPECT_EQ(again.exit_status, 0);
  EXPECT_EQ(mask_timestamps(again.err), kAllCreated);
  EXPECT_THAT(posts(), IsEmpty());
  EXPECT_THAT(request_lines(depot_.openproject()),
              Contains("GET /api/v3/projects/11/work_packages?offset=1&filters=%5B%5D"));
}

TEST_F(CreateDauerauftraegeTest, DryRunNeedsNoDatabaseAndCreatesNothing) {
  const auto result = depot_.run({"create-dauerauftraege", "--year", "2025"}, false);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(mask_timestamps(result.err), kChoiceLines +
                                             info("Dry run, use --apply to apply these changes.") +
                                             info("New to create: 3 Already created: 1"));
  EXPECT_THAT(posts(), IsEmpty());
  EXPECT_EQ(depot_.db().query("SELECT count(*) FROM custom_options"), (Rows{{"2"}}));
}

TEST_F(CreateDauerauftraegeTest, LimitEndsTheScan) {
  const auto two = depot_.run({"create-dauerauftraege", "--year", "2025", "--limit", "2"});
  EXPECT_EQ(mask_timestamps(two.err),
            will_create("Grünanlagen", 8, 7, "55100", "Rasenmähen Parks", 2020, 2030) +
                info("Dauerauftrag #8 already created") +
                will_create("Friedhof", 11, 9, "55300", "Friedhofspflege", 2024, 2026) +
                info("Not creating more than 2 because of --limit flag.") +
                info("Dry run, use --apply to apply these changes.") +
                info("New to create: 2 Already created: 1"));

  const auto zero =
      depot_.run({"create-dauerauftraege", "--year", "2025", "--limit", "0", "--apply"}, false);
  EXPECT_EQ(zero.exit_status, 0);
  EXPECT_EQ(mask_timestamps(zero.err), info("Not creating more than 0 because of --limit flag.") +
                                           info("Nothing to do!") +
                                           info("New to create: 0 Already created: 0"));
  // In 2024 the first standing order in range exists already: it is counted before the scan ends.
  const auto counted = depot_.run({"create-dauerauftraege", "--year", "2024", "--limit", "0"});
  EXPECT_EQ(mask_timestamps(counted.err), info("Dauerauftrag #7 already created") +
                                              info("Not creating more than 0 because of --limit "
                                                   "flag.") +
                                              info("Dry run, use --apply to apply these changes.") +
                                              info("New to create: 0 Already created: 1"));
  EXPECT_THAT(posts(), IsEmpty());
}

TEST_F(CreateDauerauftraegeTest, UnknownProjectNameFailsEvenADryRun) {
  set_rows({dauerauftrag(13, "11100", "Nirgends", "Unbekannt", 2025, 2025)});
  for (const bool apply : {false, true}) {
    const auto result = depot_.run(maybe_apply({"create-dauerauftraege", "--year", "2025"}, apply));
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(mask_timestamps(result.err),
              (apply ? kOpening + kChoiceLines + kClosed : kChoiceLines) +
                  final_report("Unable to find a project id that corresponds to the name "
                               "\"Unbekannt\""));
  }
  // Without the database section, too, although the run chose something to create before.
  const auto no_database =
      depot_.run({"create-dauerauftraege", "--year", "2025", "--apply"}, false);
  EXPECT_EQ(no_database.exit_status, 1);
  EXPECT_EQ(mask_timestamps(no_database.err),
            kChoiceLines + final_report("Unable to find a project id that corresponds to the "
                                        "name \"Unbekannt\""));
  EXPECT_THAT(posts(), IsEmpty());
}

// A name that the subject cannot carry back would give a new work package on every run, and a
// NUL character in the budget line or the name cannot be stored by OpenProject's database: the
// run ends before anything is created. Out of the year's range such a row is no obstacle.
TEST_F(CreateDauerauftraegeTest, TextThatCannotBeCreatedStopsTheRunBeforeCreating) {
  const std::string empty =
      "Not creating Dauerauftrag #13 with the text \"\": an empty text or a "
      "line feed in it keeps its work package from being recognised, and "
      "every run would create it again";
  const std::string line_feed =
      "Not creating Dauerauftrag #14 with the text \"Zeile\\nzwei\": an "
      "empty text or a line feed in it keeps its work package from being "
      "recognised, and every run would create it again";
  struct Case {
    std::vector<nlohmann::json> rows;
    std::string error;
  };
  const auto nul = [](std::string_view column) {
    return fmt::format(
        "The Grist table \"Dauerauftraege\" holds a NUL character in the column \"{}\" of the "
        "row with Dauerauftrag_ID 14, which OpenProject's database cannot store; nothing was "
        "changed",
        column);
  };
  const std::string nul_line{'1', '1', '\0', '1', '0', '0'};
  const Case cases[] = {
      {{dauerauftrag(13, "11100", "", "Bauhof", 2025, 2025)}, empty},
      {{dauerauftrag(15, "11100", "", "Bauhof", 2020, 2024),
        dauerauftrag(14, "11100", "Zeile\nzwei", "Bauhof", 2025, 2025)},
       line_feed},
      {{dauerauftrag(15, nul_line, "Alt", "Bauhof", 2020, 2024),
        dauerauftrag(14, nul_line, "Kehren", "Bauhof", 2025, 2025)},
       nul("Haushaltsstelle_id")},
      {{dauerauftrag(14, "11100", std::string("Keh\0ren", 7), "Bauhof", 2025, 2025)}, nul("Text")},
  };
  for (const auto& c : cases) {
    set_rows(c.rows);
    for (const bool apply : {false, true}) {
      const auto result =
          depot_.run(maybe_apply({"create-dauerauftraege", "--year", "2025"}, apply));
      EXPECT_EQ(result.exit_status, 1);
      EXPECT_EQ(result.out, "");
      const std::string err = mask_timestamps(result.err);
      EXPECT_THAT(err, HasSubstr(final_report(c.error)));
      // --apply took the lock of changing runs, and nothing else reached the database.
      EXPECT_EQ(err.find("Opening database connection.") != std::string::npos, apply);
      EXPECT_THAT(err, Not(HasSubstr("New to create")));
    }
  }
  EXPECT_THAT(posts(), IsEmpty());
  EXPECT_EQ(depot_.db().query("SELECT count(*) FROM custom_options"), (Rows{{"2"}}));
}

TEST_F(CreateDauerauftraegeTest, FailingSecondCreationKeepsTheFirst) {
  depot_.openproject().answer(
      "POST", depot_.openproject().api_path("projects/11/work_packages"),
      fakes::CannedResponse::hal_json(
          R"({"_type":"Error","errorIdentifier":"urn:openproject-org:api:v3:errors:PropertyConstraintViolation","message":"Type is not set to one of the allowed values."})",
          422));
  const auto result = depot_.run({"create-dauerauftraege", "--year", "2025", "--apply"});
  EXPECT_EQ(result.exit_status, 1);
  const std::string err = mask_timestamps(result.err);
  EXPECT_THAT(err, HasSubstr("[TIMESTAMP ERROR werkmolch_cli] Error while using the OpenProject "
                             "API\n"));
  EXPECT_THAT(err, HasSubstr("Unexpected HTTP status 422"));
  EXPECT_THAT(err, Not(HasSubstr("New to create")));
  EXPECT_EQ(depot_.openproject().created_work_packages().size(), 1u);
  EXPECT_EQ(depot_.openproject().created_work_packages()[0]["subject"],
            "DA2025_007: Rasenmähen Parks");
}

// OpenProject lets two projects bear one name. A standing order held by either counts as created;
// a new one goes into the project listed last. A project listed twice is read once.
TEST_F(CreateDauerauftraegeTest, StandingOrderInEitherProjectOfOneNameIsFound) {
  auto& op = depot_.openproject();
  op.add_project({5, "gruen", "Grünpflege"});
  op.add_project({14, "gruen-2025", "Grünpflege"});
  op.add_project({14, "gruen-2025", "Grünpflege"});
  depot_.serve_field_from_database(14);
  op.add_work_package(5, work_package(601, "DA2025_007: Rasenmähen Parks"));
  depot_.set_grist_rows("Dauerauftraege",
                        {dauerauftrag(7, "55100", "Rasenmähen Parks", "Grünpflege", 2020, 2030),
                         dauerauftrag(21, "55100", "Hecken schneiden", "Grünpflege", 2025, 2025)});
  op.clear_requests();

  const auto result = depot_.run({"create-dauerauftraege", "--year", "2025", "--apply"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(mask_timestamps(result.err),
            kOpening + info("Dauerauftrag #7 already created") +
                will_create("Grünpflege", 14, 21, "55100", "Hecken schneiden", 2025, 2025) +
                info("New to create: 1 Already created: 1") + kClosed);
  EXPECT_THAT(posts(), ElementsAre(StartsWith("/api/v3/projects/14/work_packages "
                                              "{\"_type\":\"WorkPackage\",\"subject\":"
                                              "\"DA2025_021: Hecken schneiden\"")));
  const auto lines = request_lines(op);
  for (const std::uint64_t id : {5, 14}) {
    EXPECT_EQ(std::ranges::count(lines, fmt::format("GET /api/v3/projects/{}/work_packages?"
                                                    "offset=1&filters=%5B%5D",
                                                    id)),
              1)
        << id;
  }

  const auto again = depot_.run({"create-dauerauftraege", "--year", "2025", "--apply"});
  EXPECT_THAT(again.err, HasSubstr("New to create: 0 Already created: 2"));
  EXPECT_EQ(op.created_work_packages().size(), 1u);
}

// Without the database section nothing can be created: a run that has something to create says
// so before it shows what it would create, while one with nothing to create ends as usual.
TEST_F(CreateDauerauftraegeTest, ApplyWithoutDatabaseSectionStopsBeforeShowingTheChoice) {
  const auto result = depot_.run({"create-dauerauftraege", "--year", "2025", "--apply"}, false);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(mask_timestamps(result.err),
            "[TIMESTAMP ERROR werkmolch_cli::cmd::create_dauerauftraege] A database "
            "configuration is required to apply these changes.\n");
  EXPECT_THAT(posts(), IsEmpty());

  ASSERT_EQ(depot_.run({"create-dauerauftraege", "--year", "2025", "--apply"}).exit_status, 0);
  const auto nothing_to_do =
      depot_.run({"create-dauerauftraege", "--year", "2025", "--apply"}, false);
  EXPECT_EQ(nothing_to_do.exit_status, 0);
  EXPECT_EQ(mask_timestamps(nothing_to_do.err),
            info("Dauerauftrag #7 already created") + info("Dauerauftrag #8 already created") +
                info("Dauerauftrag #9 already created") + info("Dauerauftrag #12 already created") +
                info("Nothing to do!") + info("New to create: 0 Already created: 4"));
  EXPECT_EQ(depot_.openproject().created_work_packages().size(), 3u);
}

// A subject carries a year of four digits. For another year the work packages would not be
// recognised, and every run would create them again: such a year is refused alike with and
// without --apply, before anything is asked of OpenProject, Grist or the database.
TEST_F(CreateDauerauftraegeTest, YearWhoseSubjectIsNotRecognisedIsRefusedBeforeAnyRequest) {
  depot_.set_grist_rows("Dauerauftraege",
                        {dauerauftrag(20, "55100", "Immer", "Bauhof", -300000, 300000)});
  depot_.openproject().clear_requests();
  for (const char* year :
       {"999", "10000", "0", "-1", "12025", "262143", "-262144", "2147483647", "-2147483648"}) {
    for (const bool apply : {false, true}) {
      const auto result = depot_.run(maybe_apply({"create-dauerauftraege", "--year", year}, apply));
      EXPECT_EQ(result.exit_status, 1) << year << apply;
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(mask_timestamps(result.err),
                final_report(fmt::format(
                    "Not creating Dauerauftraege of the year {}: a year outside 1000 to 9999 "
                    "keeps their work packages from being recognised, and every run would "
                    "create them again",
                    year)))
          << year << apply;
    }
  }
  EXPECT_THAT(depot_.openproject().requests(), IsEmpty());
  EXPECT_THAT(depot_.grist().requests(), IsEmpty());
}

TEST_F(CreateDauerauftraegeTest, FirstAndLastRecognisableYearsAreCreatedOnce) {
  depot_.set_grist_rows("Dauerauftraege",
                        {dauerauftrag(20, "55100", "Immer", "Bauhof", -300000, 300000)});
  for (const char* year : {"1000", "9999"}) {
    for (const char* summary :
         {"New to create: 1 Already created: 0", "New to create: 0 Already created: 1"}) {
      const auto result = depot_.run({"create-dauerauftraege", "--year", year, "--apply"});
      EXPECT_EQ(result.exit_status, 0) << year;
      EXPECT_THAT(result.err, HasSubstr(summary)) << year;
    }
  }
  const auto created = depot_.openproject().created_work_packages();
  ASSERT_EQ(created.size(), 2u);
  EXPECT_EQ(created[0]["subject"], "DA1000_020: Immer");
  EXPECT_EQ(created[0]["startDate"], "1000-01-01");
  EXPECT_EQ(created[1]["subject"], "DA9999_020: Immer");
  EXPECT_EQ(created[1]["dueDate"], "9999-12-31");
}

// A server that stores the second new standing order and then closes the kept connection without
// answering. The creation is not sent again (OpenProject would hold the standing order twice):
// the run ends with the request error, and the listings still came over one kept connection.
TEST_F(CreateDauerauftraegeTest, CreationWhoseAnswerIsLostIsNotSentAgain) {
  const auto is_creation = [](const fakes::RecordedRequest& request) {
    return request.method == "POST" && request.path.ends_with("/work_packages");
  };
  std::atomic<int> creations{0};
  fakes::RawFakeServer front(
      fakes::forward_losing_answers(depot_.openproject().server(),
                                    [&](const fakes::RecordedRequest& request) {
                                      return is_creation(request) && ++creations == 2;
                                    }),
      fakes::RawFakeServer::Connections::KeepAlive);
  depot_.reach_openproject_through(front.origin() + "/");

  const auto result = depot_.run({"create-dauerauftraege", "--year", "2025", "--apply"});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_THAT(mask_timestamps(result.err),
              EndsWith(final_report(
                  "Error while using the OpenProject API",
                  {"Error while sending an HTTP request",
                   fmt::format("error sending request for url ({}): Empty reply from server",
                               front.url("/api/v3/projects/11/work_packages"))})));
  EXPECT_THAT(posts(), ElementsAre(StartsWith("/api/v3/projects/8/work_packages "),
                                   StartsWith("/api/v3/projects/11/work_packages ")));

  std::set<int> get_connections;
  std::vector<int> post_connections;
  for (const auto& request : front.requests()) {
    if (request.method == "GET") {
      get_connections.insert(request.remote_port);
    } else {
      post_connections.push_back(request.remote_port);
    }
  }
  EXPECT_EQ(get_connections.size(), 1u);
  // Each POST (the forms' too) went over a connection of its own.
  EXPECT_EQ(std::set<int>(post_connections.begin(), post_connections.end()).size(),
            post_connections.size());
  EXPECT_THAT(post_connections, Not(Contains(*get_connections.begin())));
}

}  // namespace
}  // namespace e2e
