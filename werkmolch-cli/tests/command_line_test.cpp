#include "command_line.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <CLI/CLI.hpp>

#include <initializer_list>
#include <string>
#include <vector>

namespace werkmolch_cli {
namespace {

using ::testing::HasSubstr;
using Stream = CommandLineExit::Stream;

std::vector<std::string> command_line(std::initializer_list<std::string> arguments) {
  std::vector<std::string> argv{"werkmolch-cli"};
  argv.insert(argv.end(), arguments);
  return argv;
}

Args parsed(std::initializer_list<std::string> arguments) {
  auto result = parse_arguments(command_line(arguments));
  if (!result) {
    ADD_FAILURE() << "refused: " << result.error().text;
    return {};
  }
  return std::move(*result);
}

CommandLineExit exited(std::initializer_list<std::string> arguments) {
  auto result = parse_arguments(command_line(arguments));
  if (result) {
    ADD_FAILURE() << "accepted, but should end the process";
    return {};
  }
  return std::move(result.error());
}

template <typename Variant>
const auto& arguments_of(const Args& args) {
  return std::get<Variant>(args.command).arguments;
}

constexpr const char* kSubcommandsInOrder[] = {
    "list-custom-field-values",
    "list-work-packages",
    "list-projects",
    "fetch-work-costs",
    "fetch-unified-auftraege",
    "request",
    "sync-hhst",
    "sync-taetigkeiten",
    "create-dauerauftraege",
};

// ---------------------------------------------------------------------------------------------
// Help, version and the empty command line

TEST(CommandLineTest, EmptyCommandLineShowsTheHelpAsAnError) {
  const auto exit = parse_arguments(std::vector<std::string>{"werkmolch-cli"}).error();
  EXPECT_EQ(exit.status, 2);
  EXPECT_EQ(exit.stream, Stream::Stderr);
  EXPECT_EQ(exit.text, exited({"--help"}).text);
}

TEST(CommandLineTest, HelpListsGlobalArgumentsAndSubcommandsInOrder) {
  const auto exit = exited({"--help"});
  EXPECT_EQ(exit.status, 0);
  EXPECT_EQ(exit.stream, Stream::Stdout);
  EXPECT_THAT(exit.text, HasSubstr("werkmolch-cli"));
  EXPECT_THAT(exit.text, HasSubstr("--config CONFIGURATION_FILE"));
  EXPECT_THAT(exit.text, HasSubstr("--verbose"));
  EXPECT_THAT(exit.text, HasSubstr("--version"));
  std::size_t previous = 0;
  for (const char* name : kSubcommandsInOrder) {
    const auto at = exit.text.find(std::string("\n  ") + name);
    ASSERT_NE(at, std::string::npos) << name << " missing in:\n" << exit.text;
    EXPECT_GT(at, previous) << name << " out of order";
    previous = at;
  }
}

TEST(CommandLineTest, HelpAndVersionRequestsEndWithStatusZeroOnStdout) {
  const std::initializer_list<std::string> requests[] = {
      {"-h"},
      {"--help"},
      {"-V"},
      {"--version"},
      {"help"},
      {"help", "list-projects"},
      {"list-projects", "--help"},
      {"-c", "f.json", "fetch-work-costs", "-h"},
      {"sync-hhst", "--help"},
      {"-c", "f.json", "help", "request"},
  };
  for (const auto& request : requests) {
    const auto exit = exited(request);
    EXPECT_EQ(exit.status, 0) << *request.begin() << ": " << exit.text;
    EXPECT_EQ(exit.stream, Stream::Stdout) << *request.begin();
    EXPECT_FALSE(exit.text.empty()) << *request.begin();
  }
}

TEST(CommandLineTest, VersionIsTheProgramNameAndNumber) {
  EXPECT_EQ(exited({"--version"}).text, "werkmolch-cli 0.1.0\n");
  EXPECT_EQ(exited({"-V"}).text, "werkmolch-cli 0.1.0\n");
}

TEST(CommandLineTest, HelpSubcommandShowsTheNamedSubcommandsHelp) {
  EXPECT_EQ(exited({"help"}).text, exited({"--help"}).text);
  const auto list_projects = exited({"help", "list-projects"}).text;
  EXPECT_EQ(list_projects, exited({"list-projects", "--help"}).text);
  EXPECT_NE(list_projects, exited({"--help"}).text);
  EXPECT_THAT(list_projects, HasSubstr("werkmolch-cli list-projects"));

  const auto sync = exited({"help", "sync-hhst"}).text;
  EXPECT_THAT(sync, HasSubstr("Wheter to actually apply changes"));
  EXPECT_THAT(sync, HasSubstr("The project to fetch the data for"));
}

TEST(CommandLineTest, SubcommandHelpShowsTheHelpTextsVerbatim) {
  const auto fetch = exited({"help", "fetch-work-costs"}).text;
  for (const char* text : {
           "Project slug to list the\n",
           "The custom field to read\n",
           "The date range start (inclusive) to import from",
           "The date range end (inclusive) to import until",
           "The hourly rate to be applied to all time entries regardless of hourly rate in "
           "OpenProject (format is `0,00 EUR`)",
           "Prefixes of groups to exclude",
           "Limit fetching to only those groups that match the given prefix, allow-list style The "
           "`exclude_group_prefix` still applies",
           "For which date the invoice should be generated",
           "The invoice number to put on the invoice",
           "JSON-File describing the seller",
           "JSON-File describing the buyer",
           "Where to write the XRechnung to",
           "Which invoice format to write",
           "one-big-invoice,xrdialog1-3",
           "Filter down to a specific value of the --group-by-custom-field",
           "--standard-hourly-rate STANDARD_HOURLY_RATE",
           "--buyer-accounting-reference BUYER_ACCOUNTING_REFERENCE",
           "Required: the buyer reference of the invoice, which XRechnung requires; usually the "
           "buyer's Leitweg-ID",
           "-o,--output OUTPUT",
       }) {
    EXPECT_THAT(fetch, HasSubstr(text));
  }
  EXPECT_THAT(exited({"help", "list-custom-field-values"}).text,
              HasSubstr("Project slug to list the\n"));
  EXPECT_THAT(exited({"help", "list-work-packages"}).text,
              HasSubstr("Project slug to list the work packages for"));
  EXPECT_THAT(exited({"help", "fetch-unified-auftraege"}).text,
              HasSubstr("Where to write the resulting XML to"));
  const auto create = exited({"help", "create-dauerauftraege"}).text;
  EXPECT_THAT(create, HasSubstr("The year to create for"));
  EXPECT_THAT(create, HasSubstr("How many to create, useful for testing"));
  const auto request = exited({"help", "request"}).text;
  for (const char* name :
       {"METHOD", "API_PATH", "JSON_PAYLOAD", "--offset OFFSET", "--filters FILTERS"}) {
    EXPECT_THAT(request, HasSubstr(name));
  }
}

// ---------------------------------------------------------------------------------------------
// Refusals: every one on standard error with status 2

struct Refusal {
  std::initializer_list<std::string> arguments;
  std::string error_line;  // the text's first line, exactly
};

TEST(CommandLineTest, RefusesMalformedCommandLines) {
  const Refusal refusals[] = {
      // global arguments and subcommands
      {{"-c", "f.json"}, "error: A subcommand is required"},
      {{"list-projects"}, "error: --config is required"},
      {{"list-projects", "-c", "f.json"}, "error: --config is required"},
      {{"-c", "f.json", "list-projects", "--", "-v"},
       "error: the argument '--verbose' must come before the subcommand's name"},
      {{"-c", "f.json", "list-projects", "--", "foo"},
       "error: The following argument was not expected: foo"},
      {{"list-projects", "++", "-c", "f.json"},
       "error: the argument '--config' must come before the subcommand's name"},
      {{"-c"}, "error: --config: 1 required CONFIGURATION_FILE missing"},
      {{"-c", "f.json", "-v", "-v", "list-projects"},
       "error: the argument '--verbose' cannot be used multiple times"},
      {{"-c", "f.json", "-vv", "list-projects"},
       "error: the argument '--verbose' cannot be used multiple times"},
      {{"-c", "a.json", "-c", "b.json", "list-projects"},
       "error: the argument '--config' cannot be used multiple times"},
      // a flag takes no value
      {{"-c", "f.json", "--verbose=false", "list-projects"},
       "error: the argument '--verbose' takes no value"},
      {{"-c", "f.json", "--verbose=", "list-projects"},
       "error: the argument '--verbose' takes no value"},
      {{"-c", "f.json", "sync-hhst", "--apply=0", "--project", "p"},
       "error: the argument '--apply' takes no value"},
      {{"-c", "f.json", "bogus"}, "error: unrecognized subcommand \"bogus\""},
      {{"-c", "f.json", "--bogus", "list-projects"},
       "error: The following argument was not expected: --bogus"},
      {{"-c", "f.json", "list-projects", "--bogus"},
       "error: The following argument was not expected: --bogus"},
      {{"-c", "f.json", "list-projects", "extra"},
       "error: The following argument was not expected: extra"},
      {{"-c", "f.json", "list-projects", "list-projects"},
       "error: The following argument was not expected: list-projects"},
      {{"-c", "f.json", "list-projects", "--version"},
       "error: The following argument was not expected: --version"},
      {{"help", "bogus"}, "error: unrecognized subcommand \"bogus\""},
      {{"help", "list-projects", "request"},
       "error: The following argument was not expected: request"},
      // once-only arguments
      {{"-c", "f.json", "list-work-packages", "--project", "a", "--project", "b"},
       "error: the argument '--project' cannot be used multiple times"},
      {{"-c", "f.json", "list-work-packages"}, "error: --project is required"},
      {{"-c", "f.json", "list-work-packages", "--project"},
       "error: --project: 1 required PROJECT missing"},
      {{"-c", "f.json", "sync-hhst", "--apply", "--apply", "--project", "p"},
       "error: the argument '--apply' cannot be used multiple times"},
      {{"-c", "f.json", "sync-taetigkeiten", "--apply"}, "error: --project is required"},
      {{"-c", "f.json", "list-custom-field-values", "--project", "p"},
       "error: --custom-field is required"},
      {{"-c", "f.json", "fetch-unified-auftraege", "-o", "a.xml", "-o", "b.xml"},
       "error: the argument '--output' cannot be used multiple times"},
      // integers
      {{"-c", "f.json", "create-dauerauftraege", "--year", "2147483648"},
       "error: --year: invalid value \"2147483648\": number is outside the range -2147483648 to "
       "2147483647"},
      {{"-c", "f.json", "create-dauerauftraege", "--year", "-2147483649"},
       "error: --year: invalid value \"-2147483649\": number is outside the range -2147483648 to "
       "2147483647"},
      {{"-c", "f.json", "create-dauerauftraege", "--year", "20x4"},
       "error: --year: invalid value \"20x4\": invalid digit found in string"},
      {{"-c", "f.json", "create-dauerauftraege"}, "error: --year is required"},
      {{"-c", "f.json", "create-dauerauftraege", "--year", "2024", "--limit", "-1"},
       "error: --limit: invalid value \"-1\": invalid digit found in string"},
      {{"-c", "f.json", "create-dauerauftraege", "--year", "2024", "--limit", "+1"},
       "error: --limit: invalid value \"+1\": invalid digit found in string"},
      {{"-c", "f.json", "create-dauerauftraege", "--year", "2024", "--limit",
        "18446744073709551616"},
       "error: --limit: invalid value \"18446744073709551616\": number is larger than "
       "18446744073709551615"},
      {{"-c", "f.json", "request", "GET", "projects", "--offset", "x"},
       "error: --offset: invalid value \"x\": invalid digit found in string"},
      // request
      {{"-c", "f.json", "request", "GE T", "projects"},
       "error: METHOD: invalid value \"GE T\": invalid HTTP method"},
      {{"-c", "f.json", "request", "", "projects"},
       "error: METHOD: invalid value \"\": invalid HTTP method"},
      {{"-c", "f.json", "request", "GET"}, "error: API_PATH is required"},
      {{"-c", "f.json", "request"}, "error: METHOD is required"},
      {{"-c", "f.json", "request", "GET", "projects", "{}", "extra"},
       "error: The following argument was not expected: extra"},
      // UTF-8: text values must be valid, paths need not be
      {{"-c", "f.json", "list-work-packages", "--project", "\xff"},
       "error: --project: invalid UTF-8 was detected"},
      {{"-c", "f.json", "request", "GET", "pro\xc3jects"},
       "error: API_PATH: invalid UTF-8 was detected"},
  };
  for (const auto& refusal : refusals) {
    std::string shown;
    for (const auto& argument : refusal.arguments) {
      shown += argument + " ";
    }
    const auto exit = exited(refusal.arguments);
    EXPECT_EQ(exit.status, 2) << shown;
    EXPECT_EQ(exit.stream, Stream::Stderr) << shown;
    EXPECT_EQ(exit.text.substr(0, exit.text.find('\n')), refusal.error_line) << shown;
  }
}

// ---------------------------------------------------------------------------------------------
// Successful parses

TEST(CommandLineTest, ReadsGlobalArgumentsBeforeTheSubcommand) {
  const auto args = parsed({"-c", "conf.json", "-v", "list-projects"});
  EXPECT_EQ(args.configuration_file, std::filesystem::path("conf.json"));
  EXPECT_TRUE(args.verbose);
  EXPECT_TRUE(std::holds_alternative<ListProjects>(args.command));

  const auto quiet = parsed({"--config=other.json", "list-projects"});
  EXPECT_EQ(quiet.configuration_file, std::filesystem::path("other.json"));
  EXPECT_FALSE(quiet.verbose);
  EXPECT_TRUE(parsed({"-vc", "x.json", "list-projects"}).verbose);
}

TEST(CommandLineTest, EachSubcommandSelectsItsVariant) {
  struct Case {
    std::initializer_list<std::string> arguments;
    std::size_t index;
  };
  const Case cases[] = {
      {{"-c", "f", "list-custom-field-values", "--project", "p", "--custom-field", "c"}, 0},
      {{"-c", "f", "list-work-packages", "--project", "p"}, 1},
      {{"-c", "f", "list-projects"}, 2},
      {{"-c",
        "f",
        "fetch-work-costs",
        "--group-by-custom-field",
        "g",
        "--from",
        "2024-01-01",
        "--to",
        "2024-01-31",
        "--standard-hourly-rate",
        "45,00 EUR",
        "--invoice-issue-date",
        "2024-02-01",
        "--invoice-number",
        "R1",
        "--buyer-reference",
        "B1",
        "--seller-data",
        "s.json",
        "--buyer-data",
        "b.json",
        "-o",
        "out",
        "--output-format",
        "one-big-invoice"},
       3},
      {{"-c", "f", "fetch-unified-auftraege"}, 4},
      {{"-c", "f", "request", "GET", "projects"}, 5},
      {{"-c", "f", "sync-hhst", "--project", "p"}, 6},
      {{"-c", "f", "sync-taetigkeiten", "--project", "p"}, 7},
      {{"-c", "f", "create-dauerauftraege", "--year", "2024"}, 8},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parsed(c.arguments).command.index(), c.index) << *(c.arguments.begin() + 2);
  }
}

TEST(CommandLineTest, ReadsListSubcommandArguments) {
  const auto fields = arguments_of<ListCustomFieldValues>(
      parsed({"-c", "f", "list-custom-field-values", "--custom-field", "Kostenstelle", "--project",
              "bauhof"}));
  EXPECT_EQ(fields.project, "bauhof");
  EXPECT_EQ(fields.custom_field, "Kostenstelle");
  EXPECT_EQ(
      arguments_of<ListWorkPackages>(parsed({"-c", "f", "list-work-packages", "--project=bauhof"}))
          .project,
      "bauhof");
  EXPECT_EQ(
      arguments_of<ListWorkPackages>(parsed({"-c", "f", "list-work-packages", "--project", ""}))
          .project,
      "");
}

TEST(CommandLineTest, EqualsSignWithNothingAfterItGivesTheEmptyValue) {
  // The word after "--name=" is not its value.
  const auto sync = parsed({"-c", "f", "sync-hhst", "--project=", "--apply"});
  EXPECT_EQ(arguments_of<SyncHhst>(sync).project, "");
  EXPECT_TRUE(arguments_of<SyncHhst>(sync).apply);

  const auto config = parsed({"--config=", "list-projects"});
  EXPECT_EQ(config.configuration_file, std::filesystem::path(""));
  EXPECT_TRUE(std::holds_alternative<ListProjects>(config.command));

  // After "--" every word is a value as written.
  EXPECT_EQ(
      arguments_of<Request>(parsed({"-c", "f", "request", "GET", "--", "--verbose="})).api_path,
      "--verbose=");
}

TEST(CommandLineTest, ReadsRequestArguments) {
  const auto plain = arguments_of<Request>(parsed({"-c", "f", "request", "GET", "projects"}));
  EXPECT_EQ(plain.method, "GET");
  EXPECT_EQ(plain.api_path, "projects");
  EXPECT_FALSE(plain.json_payload.has_value());
  EXPECT_FALSE(plain.offset.has_value());
  EXPECT_FALSE(plain.filters.has_value());

  EXPECT_EQ(arguments_of<Request>(parsed({"-c", "f", "request", "get", "projects"})).method, "get");

  const auto full = arguments_of<Request>(
      parsed({"-c", "f", "request", "--offset", "18446744073709551615", "PATCH", "work_packages/1",
              R"({"subject":"x"})", "--filters", R"([{"a":1}])"}));
  EXPECT_EQ(full.method, "PATCH");
  EXPECT_EQ(full.api_path, "work_packages/1");
  EXPECT_EQ(full.json_payload, R"({"subject":"x"})");
  EXPECT_EQ(full.offset, 18446744073709551615u);
  EXPECT_EQ(full.filters, R"([{"a":1}])");

  // A positional value that happens to be a subcommand's name is still a value.
  EXPECT_EQ(arguments_of<Request>(parsed({"-c", "f", "request", "GET", "list-projects"})).api_path,
            "list-projects");
}

TEST(CommandLineTest, ReadsSynchronisationAndStandingOrderArguments) {
  EXPECT_FALSE(arguments_of<SyncHhst>(parsed({"-c", "f", "sync-hhst", "--project", "p"})).apply);
  const auto apply = arguments_of<SyncTaetigkeiten>(
      parsed({"-c", "f", "sync-taetigkeiten", "--apply", "--project", "p"}));
  EXPECT_TRUE(apply.apply);
  EXPECT_EQ(apply.project, "p");

  const auto create = arguments_of<CreateDauerauftraege>(
      parsed({"-c", "f", "create-dauerauftraege", "--year", "2147483647"}));
  EXPECT_FALSE(create.apply);
  EXPECT_EQ(create.year, 2147483647);
  EXPECT_FALSE(create.limit.has_value());
  const auto limited = arguments_of<CreateDauerauftraege>(parsed(
      {"-c", "f", "create-dauerauftraege", "--apply", "--year", "-2147483648", "--limit", "0"}));
  EXPECT_TRUE(limited.apply);
  EXPECT_EQ(limited.year, -2147483648);
  EXPECT_EQ(limited.limit, 0u);
}

TEST(CommandLineTest, ReadsTheOptionalOutputOfFetchUnifiedAuftraege) {
  EXPECT_FALSE(arguments_of<FetchUnifiedAuftraege>(parsed({"-c", "f", "fetch-unified-auftraege"}))
                   .output.has_value());
  EXPECT_EQ(arguments_of<FetchUnifiedAuftraege>(
                parsed({"-c", "f", "fetch-unified-auftraege", "-o", "out.xml"}))
                .output,
            std::filesystem::path("out.xml"));
}

TEST(CommandLineTest, TakesPathsUnchangedWithoutUtf8Check) {
  const auto args = parsed({"-c", "conf\xff.json", "fetch-unified-auftraege", "--output", "\xc3"});
  EXPECT_EQ(args.configuration_file.native(), "conf\xff.json");
  EXPECT_EQ(arguments_of<FetchUnifiedAuftraege>(args).output->native(), "\xc3");
}

// ---------------------------------------------------------------------------------------------
// fetch-work-costs

std::vector<std::string> fetch_work_costs(std::initializer_list<std::string> extra,
                                          const std::string& leave_out = "") {
  const std::vector<std::pair<std::string, std::string>> required = {
      {"--group-by-custom-field", "Kostenstelle"},
      {"--from", "2024-01-01"},
      {"--to", "2024-03-31"},
      {"--standard-hourly-rate", "1.234,56 EUR"},
      {"--invoice-issue-date", "2024-04-02"},
      {"--invoice-number", "RE-2024-1"},
      {"--buyer-reference", "04011000-1234512345-07"},
      {"--seller-data", "seller.json"},
      {"--buyer-data", "buyer.json"},
      {"--output", "out"},
      {"--output-format", "xrdialog1-3"},
  };
  std::vector<std::string> argv{"werkmolch-cli", "-c", "f.json", "fetch-work-costs"};
  for (const auto& [name, value] : required) {
    if (name != leave_out) {
      argv.push_back(name);
      argv.push_back(value);
    }
  }
  argv.insert(argv.end(), extra);
  return argv;
}

TEST(FetchWorkCostsArgumentsTest, ReadsEveryField) {
  const auto args = parse_arguments(
      fetch_work_costs({"--project", "a", "--exclude-group-prefix", "X", "--project", "b",
                        "--buyer-reference", "BR", "--group-filter", "4711"},
                       "--buyer-reference"));
  ASSERT_TRUE(args.has_value()) << args.error().text;
  const auto& fields = arguments_of<FetchWorkCosts>(*args);
  EXPECT_EQ(fields.project, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(fields.group_by_custom_field, "Kostenstelle");
  EXPECT_EQ(fields.from.to_string(), "2024-01-01");
  EXPECT_EQ(fields.to.to_string(), "2024-03-31");
  EXPECT_EQ(fields.standard_hourly_rate.cents, 123456u);
  EXPECT_EQ(fields.exclude_group_prefix, (std::vector<std::string>{"X"}));
  EXPECT_TRUE(fields.only_groups_with_prefix.empty());
  EXPECT_EQ(fields.invoice_issue_date.to_string(), "2024-04-02");
  EXPECT_EQ(fields.invoice_number, "RE-2024-1");
  EXPECT_EQ(fields.buyer_reference, "BR");
  EXPECT_FALSE(fields.buyer_accounting_reference.has_value());
  EXPECT_EQ(fields.seller_data, std::filesystem::path("seller.json"));
  EXPECT_EQ(fields.buyer_data, std::filesystem::path("buyer.json"));
  EXPECT_EQ(fields.output, std::filesystem::path("out"));
  EXPECT_EQ(fields.output_format, cmd::fetch_work_costs::OutputFormat::XrDialog13);
  EXPECT_EQ(fields.group_filter, "4711");
}

TEST(FetchWorkCostsArgumentsTest, TakesAPeriodOfOneDayAndTheYearsAtTheEdges) {
  // The period ends 2024-03-31.
  const std::pair<std::string, std::string> cases[] = {
      {"--from", "2024-03-31"},
      {"--from", "0001-01-01"},
      {"--invoice-issue-date", "9999-12-31"},
  };
  for (const auto& [name, value] : cases) {
    const auto args = parse_arguments(fetch_work_costs({name, value}, name));
    EXPECT_TRUE(args.has_value()) << args.error().text;
  }
}

TEST(FetchWorkCostsArgumentsTest, ProjectsDefaultToNoneAndShortOutputWorks) {
  auto argv = fetch_work_costs({"-o", "other"}, "--output");
  const auto args = parse_arguments(argv);
  ASSERT_TRUE(args.has_value()) << args.error().text;
  EXPECT_TRUE(arguments_of<FetchWorkCosts>(*args).project.empty());
  EXPECT_EQ(arguments_of<FetchWorkCosts>(*args).output, std::filesystem::path("other"));
}

TEST(FetchWorkCostsArgumentsTest, RefusesWhatItsValueTypesRefuse) {
  struct Case {
    std::vector<std::string> argv;
    std::string reason;
  };
  const Case cases[] = {
      {fetch_work_costs({"--output-format", "XRDIALOG1-3"}, "--output-format"),
       "possible values: one-big-invoice, xrdialog1-3"},
      {fetch_work_costs({"--output-format", "one-big"}, "--output-format"),
       "possible values: one-big-invoice, xrdialog1-3"},
      {fetch_work_costs({"--standard-hourly-rate", "45"}, "--standard-hourly-rate"),
       "Money string \"45\" doesnt match expected pattern"},
      {fetch_work_costs({"--standard-hourly-rate", "184467440737095516,16 EUR"},
                        "--standard-hourly-rate"),
       "Problem parsing currency number: number too large to fit in target type"},
      {fetch_work_costs({"--from", "2024-02-30"}, "--from"), "input is out of range"},
      {fetch_work_costs({"--to", "31.03.2024"}, "--to"), "input contains invalid characters"},
      {fetch_work_costs({"--invoice-issue-date", "2024-04"}, "--invoice-issue-date"),
       "premature end of input"},
      {fetch_work_costs({"--from", "2024-01-0\xff"}, "--from"), "UTF-8"},
      {fetch_work_costs({}, "--output"), "--output"},
      {fetch_work_costs({}, "--output-format"), "--output-format"},
      {fetch_work_costs({"-o", "again"}), "'--output' cannot be used multiple times"},
      {fetch_work_costs({"--group-filter", "a", "--group-filter", "b"}),
       "'--group-filter' cannot be used multiple times"},
      // A repeatable argument takes one value per occurrence; the next word is not its value.
      {fetch_work_costs({"--project", "a", "b"}), "b"},
      // Dates an invoice cannot carry: its schema has no year 0.
      {fetch_work_costs({"--invoice-issue-date", "0000-01-01"}, "--invoice-issue-date"),
       "error: --invoice-issue-date: invalid value \"0000-01-01\": an invoice takes the years 0001 "
       "to 9999\n"},
      {fetch_work_costs({"--from", "0000-12-31"}, "--from"),
       "invalid value \"0000-12-31\": an invoice takes the years 0001 to 9999"},
      // Arguments that contradict each other.
      {fetch_work_costs({"--from", "2024-04-01"}, "--from"),
       "error: the period --from 2024-04-01 --to 2024-03-31 begins after it ends\n"},
      {fetch_work_costs({"--project", "bauhof", "--project", "gruen", "--project", "bauhof"}),
       "error: the project \"bauhof\" is given twice (--project); its booked time is counted "
       "once\n"},
      // XRechnung requires the buyer reference; an empty one would leave its element out.
      {fetch_work_costs({}, "--buyer-reference"),
       "error: the argument --buyer-reference is missing: XRechnung requires the buyer reference, "
       "which is usually the buyer's Leitweg-ID\n"},
      {fetch_work_costs({"--buyer-reference", ""}, "--buyer-reference"),
       "error: the argument --buyer-reference is empty: XRechnung requires the buyer reference, "
       "which is usually the buyer's Leitweg-ID\n"},
      // The one big invoice holds every group's lines; a filter there would bill what it seems
      // to leave out.
      {fetch_work_costs({"--output-format", "one-big-invoice", "--group-filter", "A"},
                        "--output-format"),
       "error: the argument --group-filter applies only to --output-format xrdialog1-3; "
       "one-big-invoice bills the lines of every group in one invoice\n"},
      {fetch_work_costs({"--output-format", "one-big-invoice", "--group-filter", ""},
                        "--output-format"),
       "error: the argument --group-filter applies only to --output-format xrdialog1-3"},
  };
  for (const auto& c : cases) {
    const auto result = parse_arguments(c.argv);
    ASSERT_FALSE(result.has_value()) << c.reason;
    EXPECT_EQ(result.error().status, 2);
    EXPECT_EQ(result.error().stream, Stream::Stderr);
    EXPECT_THAT(result.error().text, HasSubstr(c.reason));
  }
}

// ---------------------------------------------------------------------------------------------
// Reading back a result that lacks what the definition demands

TEST(ArgumentReadingTest, NamesTheFirstMissingRequiredFieldInDeclarationOrder) {
  struct Case {
    void (*define)(CLI::App&);
    void (*read)(const CLI::App&);
    std::string field;
  };
  const Case cases[] = {
      {&cmd::list_custom_field_values::define_list_custom_field_values_arguments,
       [](const CLI::App& app) {
         cmd::list_custom_field_values::read_list_custom_field_values_arguments(app);
       },
       "project"},
      {&cmd::fetch_work_costs::define_fetch_work_costs_arguments,
       [](const CLI::App& app) { cmd::fetch_work_costs::read_fetch_work_costs_arguments(app); },
       "group_by_custom_field"},
      {&cmd::request::define_request_arguments,
       [](const CLI::App& app) { cmd::request::read_request_arguments(app); }, "method"},
      {&cmd::sync::define_sync_arguments,
       [](const CLI::App& app) { cmd::sync::read_sync_arguments(app); }, "project"},
      {&cmd::create_dauerauftraege::define_create_dauerauftraege_arguments,
       [](const CLI::App& app) {
         cmd::create_dauerauftraege::read_create_dauerauftraege_arguments(app);
       },
       "year"},
  };
  for (const auto& c : cases) {
    CLI::App app;
    c.define(app);
    try {
      c.read(app);
      ADD_FAILURE() << c.field << ": read without its required arguments";
    } catch (const CLI::RequiredError& error) {
      EXPECT_EQ(std::string(error.what()),
                "the following required argument was not provided: " + c.field);
    }
  }
}

TEST(ArgumentReadingTest, OptionalFieldsAreEmptyWhenNotGiven) {
  CLI::App app;
  cmd::fetch_unified_auftraege::define_fetch_unified_auftraege_arguments(app);
  EXPECT_FALSE(
      cmd::fetch_unified_auftraege::read_fetch_unified_auftraege_arguments(app).output.has_value());
}

}  // namespace
}  // namespace werkmolch_cli
