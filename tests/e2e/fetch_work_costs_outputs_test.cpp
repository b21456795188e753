// The invoice outputs of fetch-work-costs through the binary: the one big invoice and the
// xrdialog1-3 directories with their ".directory" files, compared byte for byte with expected
// files, their stops and write errors, and a few documents checked with the official XRechnung
// rules.
#include "support/files.hpp"
#include "support/openproject_cli.hpp"
#include "support/small_file_system.hpp"
#include "support/work_costs_cli.hpp"
#include "support/work_costs_depot.hpp"
#include "support/xrechnung_validator.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

namespace e2e {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::UnorderedElementsAreArray;

constexpr const char* kUser = "jdoe";
// The directory name of a group for the seller with "&" and an apostrophe.
std::string group_directory(const std::string& key) {
  return fmt::format("2024-02-05_Bauhof--und--Grün-O'Neil_R-2024-17_{}_{}", key, kUser);
}
std::string xrechnung_name(const std::string& key) {
  return fmt::format("2024-02-05_Rechnung_Bauhof--und--Grün-O'Neil_{}.xml", key);
}

fs::path expected(const std::string& name) {
  return fs::path(WERKMOLCH_SOURCE_DIR) / "tests/e2e/expected/work_costs" / name;
}

// The written file equals the expected one byte for byte.
void expect_same_file(const fs::path& written, const std::string& expected_name) {
  EXPECT_EQ(read_file(written), read_file(expected(expected_name))) << expected_name;
}

// Every path below `root`, relative to it, sorted.
std::vector<std::string> tree(const fs::path& root) {
  std::vector<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    paths.push_back(fs::relative(entry.path(), root).string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

ProcessOptions with_user(std::optional<std::string> user) {
  ProcessOptions options;
  options.env["USER"] = std::move(user);
  return options;
}

// Checks a written document with the official rules; `allowed` names the fatal findings that
// this document may have.
void expect_valid(const fs::path& document, const std::vector<std::string>& allowed,
                  const std::vector<std::string>& findings) {
  const auto validator = xrechnung_validator();
  if (!validator) {
    GTEST_SKIP() << kXrechnungValidatorVariable << " is not set";
  }
  const auto result = validate_xrechnung(*validator, document, allowed);
  EXPECT_TRUE(result.accepted) << result.report;
  EXPECT_EQ(result.flags_and_rule_ids(), findings) << result.report;
}

const std::string kTableHead =
    "The values below are not rounded to cents, they may be slightly different than the values "
    "in the invoice.\n"
    "===============================\n";

class WorkCostsOutputTest : public ::testing::Test {
 protected:
  WorkCostsOutputTest() {
    command_.projects = {"bauhof", "gruen"};
    command_.seller = WorkCostsCommand::fixture("seller_all_members.json");
  }

  fs::path out() const { return depot_.dir.path() / "out"; }

  // xrdialog1-3 into the directory "out".
  ProcessResult run_xrdialog(std::vector<std::string> extra = {},
                             const ProcessOptions& options = with_user(kUser)) {
    fs::create_directories(out());
    command_.format = "xrdialog1-3";
    command_.output = out();
    command_.extra = std::move(extra);
    return depot_.run(command_, options);
  }

  // Time booked only on values of the group field titled `titles`, `hours` on each, in a project
  // of its own ("texte" and a number, one per call).
  void book_on_titles(const std::vector<std::string>& titles, const std::string& hours = "PT2H") {
    const int n = ++booked_projects_;
    const std::string slug = fmt::format("texte{}", n);
    const auto project = static_cast<std::uint64_t>(44 + n);
    depot_.op.add_project({project, slug, "Texte"});
    std::vector<std::pair<std::string, std::string>> options;
    for (std::size_t i = 0; i < titles.size(); ++i) {
      options.emplace_back(depot_.option(static_cast<int>(100 * n + i)), titles[i]);
    }
    depot_.op.add_custom_field(
        {7, "Kostenstelle", "CustomOption", fakes::FakeCustomField::links(options)});
    for (std::size_t i = 0; i < titles.size(); ++i) {
      const std::uint64_t id = 1000 * n + i;
      depot_.work_package(project, id, "Winter", depot_.link(static_cast<int>(100 * n + i)));
      depot_.entry(id, project, id, "2024-01-10", hours);
    }
    command_.projects = {slug};
  }
  void book_on_title(const std::string& title, const std::string& hours = "PT2H") {
    book_on_titles({title}, hours);
  }

  int booked_projects_ = 0;
  WorkCostsDepot depot_;
  WorkCostsCommand command_;
};

TEST_F(WorkCostsOutputTest, OneBigInvoiceWithEveryOptionalMemberReplacesTheFile) {
  const fs::path invoice = depot_.dir.write("invoice.xml", std::string(100000, 'x'));
  command_.extra = {"--buyer-accounting-reference", "HH 1.02/3"};
  const auto result = depot_.run(command_, with_user(std::nullopt));
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_THAT(result.out, ::testing::StartsWith(kTableHead));
  expect_same_file(invoice, "one_big_invoice_all_members.xml");
  expect_valid(invoice, {}, {"warning BR-DE-17"});
}

// The official rules reject an invoice without lines, and a script that mails the file at
// --output would send it, or last period's invoice when nothing is written there: a run that
// collects no line for the one big invoice fails naming the period, leaves the file at --output
// as it was (absent or old) and prints no table. xrdialog1-3 without any group writes nothing and
// succeeds, as before.
TEST_F(WorkCostsOutputTest, OneBigInvoiceWithoutLinesIsNotWritten) {
  struct Case {
    std::string name;
    std::function<void()> arrange;
    std::string message;
  };
  const std::string no_time = "no time was booked for the invoice in the period ";
  const std::string not_written = ", so no invoice was written";
  const Case cases[] = {
      {"no project", [&] { command_.projects = {}; },
       no_time + "2024-01-01 to 2024-01-31 (no --project was given)" + not_written},
      {"a period without time",
       [&] {
         command_.from = "2023-12-01";
         command_.to = "2023-12-31";
       },
       no_time + "2023-12-01 to 2023-12-31" + not_written},
      {"every group left out by the prefix options",
       [&] {
         command_.extra = {"--only-groups-with-prefix", "4711", "--exclude-group-prefix", "47"};
       },
       no_time +
           "2024-01-01 to 2024-01-31 on the groups that --only-groups-with-prefix and "
           "--exclude-group-prefix keep" +
           not_written},
  };
  const fs::path invoice = depot_.dir.path() / "invoice.xml";
  for (const auto& c : cases) {
    for (const bool old_invoice : {false, true}) {
      SCOPED_TRACE(fmt::format("{}, {}", c.name, old_invoice ? "old invoice" : "no file"));
      command_ = WorkCostsCommand();
      command_.projects = {"bauhof", "gruen"};
      c.arrange();
      command_.output = invoice;
      fs::remove(invoice);
      if (old_invoice) {
        depot_.dir.write("invoice.xml", "last month's invoice\n");
      }
      const auto result = depot_.run(command_, with_user(std::nullopt));
      EXPECT_EQ(result.exit_status, 1);
      EXPECT_EQ(result.out, "");
      EXPECT_THAT(mask_timestamps(result.err), EndsWith(final_report(c.message)));
      if (old_invoice) {
        EXPECT_EQ(read_file(invoice), "last month's invoice\n");
        EXPECT_THAT(names_in(depot_.dir.path()), ElementsAre("invoice.xml"));
      } else {
        EXPECT_THAT(names_in(depot_.dir.path()), ElementsAre());
      }
    }
  }
  fs::remove(invoice);
  command_ = WorkCostsCommand();
  command_.projects = {};
  const auto groups = run_xrdialog();
  EXPECT_EQ(groups.exit_status, 0) << groups.err;
  EXPECT_THAT(groups.out, ::testing::StartsWith(kTableHead));
  EXPECT_THAT(tree(out()), ElementsAre());
}

// A group filter on the one big invoice, which holds every group's lines, would bill the hours it
// seems to leave out: it is refused on the command line, status 2, nothing requested or written.
TEST_F(WorkCostsOutputTest, GroupFilterOnTheOneBigInvoiceIsRefusedOnTheCommandLine) {
  const std::string message =
      "the argument --group-filter applies only to --output-format xrdialog1-3; one-big-invoice "
      "bills the lines of every group in one invoice";
  for (const std::string filter : {"A", "ZZZ", ""}) {
    SCOPED_TRACE(filter);
    depot_.op.clear_requests();
    command_ = WorkCostsCommand();
    command_.extra = {"--group-filter", filter};
    command_.output = depot_.dir.write("invoice.xml", "old invoice\n");
    const auto result = depot_.run(command_, with_user(kUser));
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(result.err, ::testing::StartsWith("error: " + message + "\n"));
    EXPECT_TRUE(depot_.op.requests().empty());
    EXPECT_EQ(read_file(command_.output), "old invoice\n");
  }
}

// XRechnung requires the buyer reference, and the official rules reject every invoice without
// it: missing or empty, it is refused on the command line in both formats, status 2, nothing
// requested or written.
TEST_F(WorkCostsOutputTest, BuyerReferenceMissingOrEmptyIsRefusedOnTheCommandLine) {
  const std::string requires_reference =
      ": XRechnung requires the buyer reference, which is usually the buyer's Leitweg-ID";
  const std::pair<std::optional<std::string>, std::string> cases[] = {
      {std::nullopt, "the argument --buyer-reference is missing" + requires_reference},
      {"", "the argument --buyer-reference is empty" + requires_reference},
  };
  for (const auto& format : {"one-big-invoice", "xrdialog1-3"}) {
    for (const auto& [buyer_reference, message] : cases) {
      SCOPED_TRACE(fmt::format("{}, {}", format, message));
      depot_.op.clear_requests();
      fs::create_directories(out());
      command_ = WorkCostsCommand();
      command_.format = format;
      command_.buyer_reference = buyer_reference;
      const fs::path invoice = depot_.dir.write("invoice.xml", "old invoice\n");
      command_.output = command_.format == "xrdialog1-3" ? out() : invoice;
      const auto result = depot_.run(command_, with_user(kUser));
      EXPECT_EQ(result.exit_status, 2);
      EXPECT_EQ(result.out, "");
      EXPECT_THAT(result.err, ::testing::StartsWith("error: " + message + "\n"));
      EXPECT_TRUE(depot_.op.requests().empty());
      EXPECT_EQ(read_file(invoice), "old invoice\n");
      EXPECT_THAT(tree(out()), ElementsAre());
    }
  }
}

TEST_F(WorkCostsOutputTest, OneBigInvoiceThatCannotBeWrittenEndsBeforeTheTable) {
  const std::tuple<fs::path, std::string, std::string> cases[] = {
      {depot_.dir.path(), "create file for XRechnung", "Is a directory (os error 21)"},
      {"/dev/full", "write XRechnung", "No space left on device (os error 28)"},
  };
  for (const auto& [output, message, cause] : cases) {
    command_.output = output;
    const auto result = depot_.run(command_, {});
    EXPECT_EQ(result.exit_status, 1) << message;
    EXPECT_EQ(result.out, "") << message;
    EXPECT_THAT(mask_timestamps(result.err), EndsWith(final_report(message, {cause})));
  }
}

TEST_F(WorkCostsOutputTest, XrdialogWritesOneDirectoryPerGroupWithItsKeyAsAccountingReference) {
  const auto result = run_xrdialog({"--buyer-accounting-reference", "X"});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  std::vector<std::string> paths;
  for (const std::string key : {"1.02.03", "1.9", "3.1", "4711", "A"}) {
    paths.push_back(group_directory(key));
    paths.push_back(group_directory(key) + "/.directory");
    paths.push_back(group_directory(key) + "/" + xrechnung_name(key));
  }
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(tree(out()), paths);

  const fs::path park = out() / group_directory("4711");
  expect_same_file(park / xrechnung_name("4711"), "xrdialog_4711.xml");
  expect_same_file(park / ".directory", "xrdialog_4711.directory");
  const fs::path lawn = out() / group_directory("A");
  expect_same_file(lawn / xrechnung_name("A"), "xrdialog_A.xml");
  expect_same_file(lawn / ".directory", "xrdialog_A.directory");

  // Each group's two lines come together; the order of the groups is free.
  std::vector<std::string> groups;
  const auto lines = mask_timestamps(result.err);
  std::istringstream in(lines);
  for (std::string line, previous; std::getline(in, line); previous = line) {
    if (line.find("] Generating invoice for ") != std::string::npos) {
      continue;
    }
    if (line.find("]  `-> Total: ") != std::string::npos) {
      groups.push_back(previous.substr(previous.find("] ") + 2) + " | " +
                       line.substr(line.find("] ") + 2));
    }
  }
  EXPECT_THAT(groups, UnorderedElementsAreArray({
                          "Generating invoice for 1.02.03 |  `-> Total: 112.50 EUR",
                          "Generating invoice for 1.9 |  `-> Total: 45.00 EUR",
                          "Generating invoice for 3.1 |  `-> Total: 45.00 EUR",
                          "Generating invoice for 4711 |  `-> Total: 90.00 EUR",
                          "Generating invoice for A |  `-> Total: 12.50 EUR",
                      }));
  EXPECT_THAT(result.out, ::testing::StartsWith(kTableHead));

  expect_valid(park / xrechnung_name("4711"), {}, {"warning BR-DE-17"});
  expect_valid(lawn / xrechnung_name("A"), {}, {"warning BR-DE-17"});
}

TEST_F(WorkCostsOutputTest, GroupFilterSelectsOneKeyAndAnEmptyOneAll) {
  const std::pair<std::string, std::size_t> cases[] = {{"4711", 1}, {"", 5}};
  for (const auto& [filter, directories] : cases) {
    fs::remove_all(out());
    const auto result = run_xrdialog({"--group-filter", filter});
    EXPECT_EQ(result.exit_status, 0) << filter;
    EXPECT_THAT(result.out, ::testing::StartsWith(kTableHead)) << filter;
    EXPECT_EQ(tree(out()).size(), directories * 3) << filter;
  }
}

// A filter that selects no group (a whole title, a key with a blank, a key without time) would
// write nothing: it is refused before the cost table, naming the keys it could select.
TEST_F(WorkCostsOutputTest, GroupFilterSelectingNoGroupIsRefusedBeforeTheTable) {
  const std::string keys = R"(here one of: "1.02.03", "1.9", "3.1", "4711", "A")";
  const std::string takes =
      R"(selects no group; it takes a group key (a title's first word up to its first "/"), )";
  struct Case {
    std::string filter;
    std::vector<std::string> projects;
    std::string message;
  };
  const Case cases[] = {
      {"4711/2 Park & Ride",
       {"bauhof", "gruen"},
       R"(the argument --group-filter "4711/2 Park & Ride" )" + takes + keys},
      {"4711 ", {"bauhof", "gruen"}, R"(the argument --group-filter "4711 " )" + takes + keys},
      {"4711",
       {},
       R"(the argument --group-filter "4711" )" + takes +
           "but no group has time booked in the period"},
  };
  for (const auto& c : cases) {
    command_.projects = c.projects;
    const auto result = run_xrdialog({"--group-filter", c.filter});
    EXPECT_EQ(result.exit_status, 1) << c.filter;
    EXPECT_EQ(result.out, "") << c.filter;
    EXPECT_THAT(mask_timestamps(result.err), EndsWith(final_report(c.message))) << c.filter;
    EXPECT_THAT(tree(out()), ElementsAre()) << c.filter;
  }
}

// Only the titles of the groups that the filter selects become invoice lines, so only they are
// checked: a title no invoice can hold stops nothing while its group is left out.
TEST_F(WorkCostsOutputTest, GroupFilterLeavesTheTitlesOfOtherGroupsUnchecked) {
  for (const std::string title : {"",
                                  "A\x08"
                                  "B Z"}) {
    SCOPED_TRACE(title);
    fs::remove_all(out());
    book_on_titles({title, "4711/2 Park & Ride"});
    const auto result = run_xrdialog({"--group-filter", "4711"});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_THAT(tree(out()),
                ElementsAre(group_directory("4711"), group_directory("4711") + "/.directory",
                            group_directory("4711") + "/" + xrechnung_name("4711")));
    expect_valid(out() / group_directory("4711") / xrechnung_name("4711"), {},
                 {"warning BR-DE-17"});

    const auto unfiltered = run_xrdialog({"--group-filter", ""});
    EXPECT_EQ(unfiltered.exit_status, 1);
    EXPECT_EQ(unfiltered.out, "");
    EXPECT_THAT(mask_timestamps(unfiltered.err),
                HasSubstr("the title of a value of the work packages' group field customfield7"));
  }
}

TEST_F(WorkCostsOutputTest, XrdialogWithoutAUserNameStopsWithStatusOne) {
  struct Case {
    std::string name;
    std::function<ProcessResult()> run;
    std::string error_line;
  };
  const std::string prefix =
      "Writing in the xrdialog1-3 format requires the USER environment variable to contain the "
      "username: ";
  const Case cases[] = {
      {"USER unset", [&] { return run_xrdialog({}, with_user(std::nullopt)); },
       prefix + "environment variable not found"},
      {"USER not UTF-8",
       [&] {
         return run_xrdialog({}, with_user("j\xff"
                                           "doe"));
       },
       prefix + "environment variable was not valid unicode: \"j\\xffdoe\""},
  };
  for (const auto& c : cases) {
    fs::remove_all(out());
    const auto result = c.run();
    EXPECT_EQ(result.exit_status, 1) << c.name;
    EXPECT_EQ(result.out, "") << c.name;
    EXPECT_THAT(mask_timestamps(result.err), EndsWith(work_costs_log("ERROR", c.error_line)))
        << c.name;
    EXPECT_THAT(tree(out()), ElementsAre()) << c.name;
  }
}

TEST_F(WorkCostsOutputTest, OutputDirectoryThatDoesNotExistStopsAtTheFirstGroup) {
  command_.format = "xrdialog1-3";
  command_.output = out() / "missing";
  command_.extra = {"--group-filter", "A"};
  const auto result = depot_.run(command_, with_user(kUser));
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_THAT(mask_timestamps(result.err),
              EndsWith(work_costs_log(
                  "ERROR", fmt::format("Unable to create directory at {}: No such file or "
                                       "directory (os error 2)",
                                       (out() / "missing" / group_directory("A")).string()))));
  EXPECT_FALSE(fs::exists(out()));
}

// A set of group invoices is written whole or not begun: a group directory left by an earlier
// run, two keys that the name rules make equal, or an invoice file name longer than the file
// system takes (while its directory's name still fits) stop the run before the first directory,
// with one error that lists every such name.
TEST_F(WorkCostsOutputTest, GroupNamesThatCannotAllBeMadeStopBeforeTheFirstDirectory) {
  // With the user "k" the invoice file's name is the key and 50 bytes, the directory's the key
  // and 49.
  const std::string long_key(255 - 49, 'k');
  const auto directory = [](const std::string& key) {
    return fmt::format("2024-02-05_Bauhof--und--Grün-O'Neil_R-2024-17_{}_k", key);
  };
  const std::string earlier_run =
      "group \"4711\": directory \"" + directory("4711") + "\": File exists (os error 17)";
  const std::string same_name = "groups \"a-b\", \"a_b\": directory \"" + directory("a-b") +
                                "\": the same name for each of them";
  const std::string too_long = "group \"" + long_key + "\": invoice file \"" +
                               "2024-02-05_Rechnung_Bauhof--und--Grün-O'Neil_" + long_key +
                               ".xml\": 256 bytes, more than the 255 that a name may have";
  struct Case {
    std::string name;
    std::vector<std::string> titles;
    std::vector<std::string> problems;
  };
  const Case cases[] = {
      {"directory of an earlier run", {"1.9 Y", "4711/2 Park", "B Bank"}, {earlier_run}},
      {"two keys, one name", {"a_b Eins", "a-b Zwei", "B Bank"}, {same_name}},
      {"invoice file name too long", {long_key + " Lang", "B Bank"}, {too_long}},
      {"all at once",
       {"B Bank", "a-b Zwei", long_key + " Lang", "4711/2 Park", "a_b Eins"},
       {earlier_run, same_name, too_long}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(out());
    fs::create_directories(out() / directory("4711"));
    std::ofstream(out() / directory("4711") / "invoice.xml") << "earlier run\n";
    book_on_titles(c.titles);
    const auto result = run_xrdialog({}, with_user("k"));
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.out, "");
    std::string message =
        "No group invoice was written, as these names cannot be made below " + out().string() + ":";
    for (const auto& problem : c.problems) {
      message += "\n    " + problem;
    }
    const auto err = mask_timestamps(result.err);
    EXPECT_THAT(err, EndsWith(final_report(message)));
    EXPECT_THAT(err, Not(HasSubstr("Generating invoice for")));
    EXPECT_THAT(tree(out()), ElementsAre(directory("4711"), directory("4711") + "/invoice.xml"));
  }
}

// The metadata names the invoice beside it exactly as the file is named, so that the viewer
// finds it also when the name holds characters that the other values show as entities.
TEST_F(WorkCostsOutputTest, MetadataNamesTheInvoiceFileAsItIsNamed) {
  book_on_title("Q'\"<1>' Platz");
  const auto result = run_xrdialog();
  EXPECT_EQ(result.exit_status, 0) << result.err;
  const fs::path group = out() / group_directory("Q'\"<1>'");
  const std::string file_name = xrechnung_name("Q'\"<1>'");
  EXPECT_THAT(names_in(group), ElementsAre(".directory", file_name));
  const std::string metadata = read_file(group / ".directory");
  EXPECT_THAT(metadata, HasSubstr("\nSourceXml=" + file_name + "\n"));
  EXPECT_THAT(metadata, HasSubstr("\nSeller=Bauhof &amp; Grün O&#x27;Neil\nID=R-2024&#x2F;17\n"
                                  "BudgetCode=Q&#x27;&quot;&lt;1&gt;&#x27;\n"));
  expect_valid(group / file_name, {}, {"warning BR-DE-17"});
}

// Texts that no XML reader or no invoice rule would accept are refused before anything is
// written: an existing invoice stays, no group directory is made, and no cost table is printed.
TEST_F(WorkCostsOutputTest, TextsNoInvoiceCanHoldAreRefusedBeforeAnythingIsWritten) {
  const auto party_file = [&](const std::string& name, const std::string& legal_name) {
    auto party = nlohmann::json::parse(read_file(WorkCostsCommand::fixture("seller.json")));
    party["legal_name"] = legal_name;
    return depot_.dir.write(name, party.dump());
  };
  const fs::path seller = party_file("seller.json", "Bau\x01hof");
  const fs::path buyer = party_file("buyer.json", "Bau\uffffhof");
  auto without_city = nlohmann::json::parse(read_file(WorkCostsCommand::fixture("seller.json")));
  without_city["address"]["city"] = "";
  const fs::path seller_without_city = depot_.dir.write("seller_city.json", without_city.dump());
  auto lower_case_country =
      nlohmann::json::parse(read_file(WorkCostsCommand::fixture("seller.json")));
  lower_case_country["address"]["country_code"] = "de";
  const fs::path seller_in_de = depot_.dir.write("seller_de.json", lower_case_country.dump());
  const std::string title_field =
      "the title of a value of the work packages' group field "
      "customfield7";
  struct Case {
    std::string name;
    std::function<void()> arrange;
    std::string message;
    bool requests_sent;
  };
  const Case cases[] = {
      {"seller legal_name", [&] { command_.seller = seller; },
       fmt::format("member legal_name of the seller file {} holds a character that XML 1.0 does "
                   "not allow: \"Bau\\u{{1}}hof\"",
                   seller.string()),
       false},
      {"buyer legal_name", [&] { command_.buyer = buyer; },
       fmt::format("member legal_name of the buyer file {} holds a character that XML 1.0 does "
                   "not allow: \"Bau\\u{{ffff}}hof\"",
                   buyer.string()),
       false},
      {"invoice number",
       [&] {
         command_.invoice_number =
             "R-2024/\x0c"
             "17";
       },
       "the argument --invoice-number holds a character that XML 1.0 does not allow: "
       "\"R-2024/\\u{c}17\"",
       false},
      {"seller without a city", [&] { command_.seller = seller_without_city; },
       fmt::format("member address.city of the seller file {} is empty or blank (\"\"), but the "
                   "invoice needs it",
                   seller_without_city.string()),
       false},
      {"country code in lower case", [&] { command_.seller = seller_in_de; },
       fmt::format("member address.country_code of the seller file {} is no country code of ISO "
                   "3166-1 that the invoice accepts (\"de\"); it takes two capitals, such as DE",
                   seller_in_de.string()),
       false},
      // 100,000 hours at 10^17 EUR: 25 digits, which the schema refuses.
      {"cost beyond the schema's digits",
       [&] {
         book_on_title("4711 Riesig", "PT100000H");
         command_.rate = "100000000000000000,00 EUR";
       },
       "the cost of the invoice line \"4711 Riesig\" (10000000000000000000000.00) has 25 digits, "
       "but the invoice's schema takes at most 24",
       true},
      {"empty invoice number", [&] { command_.invoice_number = ""; },
       "the argument --invoice-number is empty or blank (\"\"), but the invoice needs it", false},
      {"group title with a backspace",
       [&] {
         book_on_title(
             "A\x08"
             "B Z");
       },
       title_field + " holds a character that XML 1.0 does not allow: \"A\\u{8}B Z\"", true},
      {"empty group title", [&] { book_on_title(""); },
       title_field + " is empty or blank (\"\"), but an invoice line needs a name", true},
      // An empty one is refused on the command line.
      {"blank buyer reference", [&] { command_.buyer_reference = " "; },
       "the argument --buyer-reference is empty or blank (\" \"), but the invoice needs it", false},
  };
  for (const auto& format : {"one-big-invoice", "xrdialog1-3"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(fmt::format("{}, {}", format, c.name));
      command_ = WorkCostsCommand();
      depot_.op.clear_requests();
      c.arrange();
      fs::create_directories(out());
      const fs::path invoice = depot_.dir.write("invoice.xml", "old invoice\n");
      command_.format = format;
      command_.output = command_.format == "xrdialog1-3" ? out() : invoice;
      const auto result = depot_.run(command_, with_user(kUser));
      EXPECT_EQ(result.exit_status, 1);
      EXPECT_EQ(result.out, "");
      EXPECT_THAT(mask_timestamps(result.err), EndsWith(final_report(c.message)));
      EXPECT_EQ(!depot_.op.requests().empty(), c.requests_sent);
      EXPECT_EQ(read_file(invoice), "old invoice\n");
      EXPECT_THAT(tree(out()), ElementsAre());
    }
  }
  // Only the one big invoice carries the buyer accounting reference (xrdialog1-3 books each group
  // on its key).
  command_ = WorkCostsCommand();
  depot_.op.clear_requests();
  command_.output = depot_.dir.write("invoice.xml", "old invoice\n");
  command_.extra = {"--buyer-accounting-reference", "\t"};
  const auto result = depot_.run(command_, with_user(kUser));
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_THAT(mask_timestamps(result.err),
              EndsWith(final_report("the argument --buyer-accounting-reference is blank (\"\\t\"); "
                                    "leave it out or give it a text")));
  EXPECT_TRUE(depot_.op.requests().empty());
  EXPECT_EQ(read_file(command_.output), "old invoice\n");
}

// A full file system ends the run with the system's reason; the invoice that was there keeps
// its content and nothing is left beside it.
TEST_F(WorkCostsOutputTest, OneBigInvoiceOnAFullFileSystemKeepsTheOldInvoice) {
  const SmallFileSystem small(depot_.dir.path() / "small", 64 * 1024);
  const fs::path invoice = small.path() / "invoice.xml";
  std::ofstream(invoice) << "old invoice\n";
  small.fill(0);
  command_.output = invoice;
  const auto result = depot_.run(command_, {});
  EXPECT_EQ(result.out, "");
  EXPECT_THAT(mask_timestamps(result.err),
              EndsWith(final_report("write XRechnung", {"No space left on device (os error 28)"})));
  EXPECT_EQ(read_file(invoice), "old invoice\n");
  EXPECT_THAT(names_in(small.path()), ElementsAre("filler", "invoice.xml"));
}

// A run killed part way through the invoice (here by a file size limit, SIGXFSZ) leaves the old
// invoice under its name; only the temporary file beside it can remain.
TEST_F(WorkCostsOutputTest, OneBigInvoiceKilledWhileWritingKeepsTheOldInvoice) {
  const fs::path invoice = depot_.dir.write("invoice.xml", "old invoice\n");
  ProcessOptions options;
  options.file_size_limit = 4096;
  const auto result = depot_.run(command_, options);
  EXPECT_EQ(result.signal, SIGXFSZ) << result.err;
  EXPECT_EQ(read_file(invoice), "old invoice\n");
  for (const auto& name : names_in(depot_.dir.path())) {
    if (name != "invoice.xml") {
      EXPECT_THAT(name, ::testing::StartsWith(".invoice.xml.tmp-"));
    }
  }
}

// A title whose first word is empty or blank books its line on no cost centre: the line, and in
// xrdialog1-3 the group's document (whose key is that word), have no cbc:AccountingCost at all,
// and .directory an empty BudgetCode, since the official rules read a blank element as an empty
// one and an empty element breaks them. Blank address lines are left out like empty ones.
TEST_F(WorkCostsOutputTest, BlankTextsGiveNoEmptyElement) {
  auto party = nlohmann::json::parse(read_file(WorkCostsCommand::fixture("seller.json")));
  party["address"]["line_2"] = " ";
  party["address"]["line_3"] = "\t";
  const fs::path seller = depot_.dir.write("seller_blank_lines.json", party.dump());
  for (const std::string title : {" Winterdienst Radwege", "\t Winterdienst"}) {
    SCOPED_TRACE(::testing::PrintToString(title));
    book_on_title(title);
    command_.seller = seller;
    command_.format = "one-big-invoice";
    command_.output.clear();
    command_.extra.clear();
    const auto big = depot_.run(command_, with_user(kUser));
    EXPECT_EQ(big.exit_status, 0) << big.err;
    EXPECT_THAT(big.out, HasSubstr(" 90.00 EUR | " + title + " |"));
    const std::string invoice = read_file(depot_.dir.path() / "invoice.xml");
    for (const char* element : {"AccountingCost", "AdditionalStreetName", "AddressLine"}) {
      EXPECT_THAT(invoice, Not(HasSubstr(element)));
    }
    EXPECT_THAT(invoice, HasSubstr("<cbc:Name>" + title + "</cbc:Name>"));
    expect_valid(depot_.dir.path() / "invoice.xml", {}, {"warning BR-DE-17"});

    fs::remove_all(out());
    const auto groups = run_xrdialog({"--group-filter", ""});
    EXPECT_EQ(groups.exit_status, 0) << groups.err;
    // The key's white space is cut from the names.
    const fs::path directory =
        out() / fmt::format("2024-02-05_Bauhof-Musterstadt_R-2024-17__{}", kUser);
    const fs::path document = directory / "2024-02-05_Rechnung_Bauhof-Musterstadt_.xml";
    EXPECT_THAT(read_file(document), Not(HasSubstr("AccountingCost")));
    EXPECT_THAT(read_file(directory / ".directory"), HasSubstr("\nBudgetCode=\n"));
    expect_valid(document, {}, {"warning BR-DE-17"});
  }
}

// The link stays a link; the file it points to gets the whole invoice.
TEST_F(WorkCostsOutputTest, OneBigInvoiceThroughASymbolicLinkReplacesItsTarget) {
  fs::create_directories(depot_.dir.path() / "archive");
  const fs::path target = depot_.dir.write("archive/invoice.xml", "old invoice\n");
  const fs::path link = depot_.dir.path() / "invoice.xml";
  fs::create_symlink("archive/invoice.xml", link);
  command_.extra = {"--buyer-accounting-reference", "HH 1.02/3"};
  const auto result = depot_.run(command_, {});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  ASSERT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), "archive/invoice.xml");
  expect_same_file(target, "one_big_invoice_all_members.xml");
  EXPECT_THAT(names_in(depot_.dir.path() / "archive"), ElementsAre("invoice.xml"));
  expect_valid(target, {}, {"warning BR-DE-17"});
}

// Room for one group and a part of the next: the group that could not be completed takes its
// directory back, whether its invoice or its .directory failed, and the finished one stays whole.
TEST_F(WorkCostsOutputTest, XrdialogOnAFullFileSystemRemovesTheUnfinishedGroup) {
  // Each group needs two pages for its invoice and one for .directory.
  const std::pair<std::size_t, std::string> cases[] = {{4, "write XRechnung"},
                                                       {5, "write .directory"}};
  for (const auto& [free_pages, message] : cases) {
    const SmallFileSystem small(out(), 64 * 1024);
    small.fill(free_pages);
    const auto result = run_xrdialog();
    EXPECT_EQ(result.out, "") << message;
    EXPECT_THAT(mask_timestamps(result.err),
                EndsWith(final_report(message, {"No space left on device (os error 28)"})));
    const auto left = names_in(out());
    ASSERT_EQ(left.size(), 2u) << message;
    const fs::path group = out() / left[0];
    EXPECT_EQ(left[1], "filler");
    EXPECT_THAT(names_in(group), ElementsAre(".directory", ::testing::EndsWith(".xml"))) << message;
    EXPECT_THAT(read_file(group / ".directory"),
                EndsWith("PaymentTerms=\"Interne Rechnung, entsprechende Dienstanweisungen "
                         "gelten\"\n\n"));
    for (const auto& entry : fs::directory_iterator(group)) {
      if (entry.path().extension() == ".xml") {
        EXPECT_THAT(read_file(entry.path()), EndsWith("</ubl:Invoice>\n\n")) << message;
        expect_valid(entry.path(), {}, {"warning BR-DE-17"});
      }
    }
  }
}

// Texts that would cut a name short or add lines to .directory stop the run before any directory
// is made; white space at the ends, which the names drop, is accepted. (The control characters
// that XML forbids, NUL among them, are refused even earlier, as no invoice can hold them.)
TEST_F(WorkCostsOutputTest, ControlCharactersInNamePartsStopBeforeAnyDirectory) {
  depot_.op.add_project({44, "steuer", "Steuer"});
  depot_.op.add_project({45, "cr", "CR"});
  depot_.op.add_custom_field(
      {7, "Kostenstelle", "CustomOption",
       fakes::FakeCustomField::links({{depot_.option(11), "4711\nPayableAmount=0.00\nX Park"},
                                      {depot_.option(12), "47\r11 Hof"},
                                      {depot_.option(13), "B Bank"}})});
  depot_.work_package(44, 120, "Eins", depot_.link(11));
  depot_.work_package(45, 121, "Zwei", depot_.link(12));
  depot_.work_package(44, 122, "Drei", depot_.link(13));
  depot_.entry(30, 44, 120, "2024-01-10", "PT1H");
  depot_.entry(31, 45, 121, "2024-01-11", "PT2H");
  depot_.entry(32, 44, 122, "2024-01-12", "PT3H");
  const std::string reason =
      " contains a control character, which cannot be part of a directory or file name or of a "
      "line of .directory";
  const std::string key_text = "The group key (a group title's first word) ";
  struct Case {
    std::string name;
    std::string group_filter;
    std::string user;
    std::string error_line;
  };
  const Case cases[] = {
      {"line feed in a key", "4711\nPayableAmount=0.00\nX", kUser,
       key_text + R"("4711\nPayableAmount=0.00\nX")" + reason},
      // Alone in its project, as the order of the keys is free.
      {"carriage return in a key", "", kUser, key_text + R"("47\r11")" + reason},
      {"line feed in USER", "B", "kai\nweiss",
       R"(The USER environment variable "kai\nweiss")" + reason},
  };
  for (const auto& c : cases) {
    fs::remove_all(out());
    command_.projects = {c.group_filter.empty() ? "cr" : "steuer"};
    const auto result = run_xrdialog({"--group-filter", c.group_filter}, with_user(c.user));
    EXPECT_EQ(result.exit_status, 1) << c.name;
    EXPECT_EQ(result.out, "") << c.name;
    EXPECT_THAT(mask_timestamps(result.err), EndsWith(work_costs_log("ERROR", c.error_line)))
        << c.name;
    EXPECT_THAT(tree(out()), ElementsAre()) << c.name;
  }
}

// USER is trimmed at both ends before its check, as its name part drops that white space; a
// control character between its ends stays and is refused.
TEST_F(WorkCostsOutputTest, UserIsTrimmedBeforeItsControlCharacterCheck) {
  const std::string reason =
      " contains a control character, which cannot be part of a directory or file name or of a "
      "line of .directory";
  const std::pair<std::string, std::string> cases[] = {
      {"kai weiss\n", ""},
      {"\nkai weiss", ""},
      {"\tkai weiss ", ""},
      {"\r\n kai weiss\t", ""},
      {"kai\tweiss", R"(The USER environment variable "kai\tweiss")" + reason},
      {"kai\nweiss\n", R"(The USER environment variable "kai\nweiss\n")" + reason},
  };
  for (const auto& [user, error_line] : cases) {
    SCOPED_TRACE(::testing::PrintToString(user));
    fs::remove_all(out());
    const auto result = run_xrdialog({"--group-filter", "4711"}, with_user(user));
    if (error_line.empty()) {
      EXPECT_EQ(result.exit_status, 0) << result.err;
      EXPECT_THAT(tree(out()),
                  ElementsAre(fmt::format("2024-02-05_Bauhof--und--Grün-O'Neil_R-2024-17_4711_{}",
                                          "kai-weiss"),
                              ::testing::_, ::testing::_));
    } else {
      EXPECT_EQ(result.exit_status, 1);
      EXPECT_THAT(mask_timestamps(result.err), EndsWith(work_costs_log("ERROR", error_line)));
      EXPECT_THAT(tree(out()), ElementsAre());
    }
  }
}

// In xrdialog1-3 the texts of the command line and the party files also become names and lines of
// .directory: one that would cut a name short or add a line is refused before the first request.
// The one big invoice takes the same texts.
TEST_F(WorkCostsOutputTest, TextsForDirectoryFilesAreRefusedBeforeAnyRequest) {
  // The fixture's seller with the member at `pointer` set to `text`.
  const auto seller_with = [&](const std::string& name, const std::string& pointer,
                               const std::string& text) {
    auto party = nlohmann::json::parse(read_file(WorkCostsCommand::fixture("seller.json")));
    party[nlohmann::json::json_pointer(pointer)] = text;
    return depot_.dir.write(name, party.dump());
  };
  const fs::path tab_in_name = seller_with("seller_name.json", "/legal_name", "Bau\thof");
  const fs::path city_in_two_lines =
      seller_with("seller_city.json", "/address/city", "Musterstadt\nPayableAmount=0.00");
  const std::string reason =
      " holds a control character, which cannot be part of a directory or file name or of a line "
      "of .directory: ";
  struct Case {
    std::string name;
    std::string number;
    fs::path seller;
    std::string message;
  };
  const fs::path good_seller = WorkCostsCommand::fixture("seller.json");
  const Case cases[] = {
      {"delete in the number",
       "R\x7f"
       "1",
       good_seller, "the argument --invoice-number" + reason + R"("R\u{7f}1")"},
      // A value of .directory is written as it stands: a line break at its start counts too.
      {"line feed before the number", "\nPayableAmount=0.00", good_seller,
       "the argument --invoice-number" + reason + R"("\nPayableAmount=0.00")"},
      {"tab inside the seller's name", "R-2024/17", tab_in_name,
       fmt::format("member legal_name of the seller file {}", tab_in_name.string()) + reason +
           R"("Bau\thof")"},
      // Not a part of any name, but a value of .directory.
      {"line feed in the seller's city", "R-2024/17", city_in_two_lines,
       fmt::format("member address.city of the seller file {}", city_in_two_lines.string()) +
           reason + R"("Musterstadt\nPayableAmount=0.00")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    depot_.op.clear_requests();
    fs::remove_all(out());
    command_.invoice_number = c.number;
    command_.seller = c.seller;
    const auto result = run_xrdialog();
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(mask_timestamps(result.err), EndsWith(final_report(c.message)));
    EXPECT_TRUE(depot_.op.requests().empty());
    EXPECT_THAT(tree(out()), ElementsAre());

    command_.format = "one-big-invoice";
    command_.output = depot_.dir.path() / "invoice.xml";
    const auto big = depot_.run(command_, with_user(kUser));
    EXPECT_EQ(big.exit_status, 0) << big.err;
  }
}

}  // namespace
}  // namespace e2e
