// The frame around every run: command-line exits, configuration failures, the logger's filter
// and style, and the final report of a failed subcommand.
#include "support/cli.hpp"
#include "support/openproject_cli.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

constexpr const char* kHint =
    "[TIMESTAMP INFO  werkmolch_cli] Hint: Run with the environment variable "
    "WERKMOLCH_BACKTRACE=1 on a debug build to get a stack trace.\n";

class FrameTest : public ::testing::Test {
 protected:
  // A configuration without a grist section: fetch-unified-auftraege then fails in its body
  // and the failure goes through the common end.
  std::filesystem::path config() const {
    return dir_.write("c.json", config_json("http://127.0.0.1:9/"));
  }

  ProcessResult failing_run(std::map<std::string, std::optional<std::string>> env,
                            bool verbose = false) const {
    std::vector<std::string> args{"-c", config().string()};
    if (verbose) {
      args.push_back("-v");
    }
    args.push_back("fetch-unified-auftraege");
    ProcessOptions options;
    options.env = std::move(env);
    return run_cli(args, options);
  }

  TempDir dir_;
};

TEST_F(FrameTest, CommandLineExits) {
  struct Case {
    std::vector<std::string> args;
    int status;
    bool text_on_stdout;
    std::string text_part;
  };
  const Case cases[] = {
      {{}, 2, false, "Usage: werkmolch-cli"},
      {{"--help"}, 0, true, "Usage: werkmolch-cli"},
      {{"help", "list-projects"}, 0, true, "list-projects"},
      {{"--version"}, 0, true, "0.1.0"},
      {{"-V"}, 0, true, "0.1.0"},
      {{"-c", "x.json"}, 2, false, ""},
      {{"list-projects"}, 2, false, ""},
      {{"list-projects", "-c", "x.json"}, 2, false, ""},
      {{"-c", "x.json", "-v", "-v", "list-projects"}, 2, false, ""},
      {{"-c", "x.json", "request", "GE T", "projects"}, 2, false, "invalid HTTP method"},
      {{"-c", "x.json", "create-dauerauftraege", "--year", "2147483648"}, 2, false, ""},
  };
  for (const auto& c : cases) {
    const auto result = run_cli(c.args);
    const std::string where = ::testing::PrintToString(c.args);
    EXPECT_EQ(result.exit_status, c.status) << where;
    const std::string& text = c.text_on_stdout ? result.out : result.err;
    const std::string& other = c.text_on_stdout ? result.err : result.out;
    EXPECT_FALSE(text.empty()) << where;
    EXPECT_EQ(other, "") << where;
    EXPECT_THAT(text, HasSubstr(c.text_part)) << where;
    EXPECT_THAT(text, Not(HasSubstr("[TIMESTAMP"))) << where;
  }
}

// Help and version are the run's output like any other: a print that fails ends the run with
// the report of a failed print and status 1, also with the log switched off.
TEST_F(FrameTest, HelpAndVersionThatCannotBePrintedEndWithStatusOne) {
  const std::vector<std::string> command_lines[] = {
      {"--help"},
      {"--version"},
      {"-V"},
      {"help", "list-projects"},
      {"-c", "x.json", "request", "--help"},
  };
  for (const auto& args : command_lines) {
    const std::string where = ::testing::PrintToString(args);
    ProcessOptions full;
    full.stdout_file = "/dev/full";
    const auto on_full = run_cli(args, full);
    EXPECT_EQ(on_full.exit_status, 1) << where;
    EXPECT_EQ(mask_timestamps(on_full.err),
              final_report("failed printing to stdout: No space left on device (os error 28)"))
        << where;

    ProcessOptions closed;
    closed.closed_stdout = true;
    closed.env["WERKMOLCH_LOG"] = "off";
    const auto on_closed = run_cli(args, closed);
    EXPECT_EQ(on_closed.exit_status, 1) << where;
    EXPECT_EQ(on_closed.err, "") << where;
  }
}

TEST_F(FrameTest, ConfigurationFailuresStopWithStatusOne) {
  const auto toml = dir_.write("c.toml", "{}");
  const auto bad_json = dir_.write("bad.json", config_json("http://h/") + "\n x");
  const auto not_utf8 = dir_.write("latin1.json", "{\"a\": \"\xe4\"}");
  struct Case {
    std::string path;
    std::string text;
  };
  const Case cases[] = {
      {toml.string(), "Unable to parse file \"" + toml.string() +
                          "\": Using toml here is not allowed, please prefer json. "},
      {(dir_.path() / "missing.toml").string(), "Error while reading file \"" +
                                                    (dir_.path() / "missing.toml").string() +
                                                    "\": No such file or directory (os error 2)"},
      {dir_.path().string(),
       "Error while reading file \"" + dir_.path().string() + "\": Is a directory (os error 21)"},
      {bad_json.string(), "Unable to parse file as json \"" + bad_json.string() +
                              "\":\n    trailing characters at line 3 column 2"},
      {not_utf8.string(), "Error while reading file \"" + not_utf8.string() +
                              "\": stream did not contain valid UTF-8"},
      {"/dev/zero", "Error while reading file \"/dev/zero\": not a regular file"},
  };
  for (const auto& c : cases) {
    const auto result = run_cli({"-c", c.path, "list-projects"});
    EXPECT_EQ(result.exit_status, 1) << c.path;
    EXPECT_EQ(result.out, "") << c.path;
    EXPECT_EQ(
        mask_timestamps(result.err),
        "[TIMESTAMP ERROR werkmolch_cli] Problem reading configuration:\n    " + c.text + "\n")
        << c.path;
  }
}

TEST_F(FrameTest, FilterOffSilencesTheConfigurationFailure) {
  ProcessOptions options;
  options.env["WERKMOLCH_LOG"] = "off";
  const auto result =
      run_cli({"-c", (dir_.path() / "nope.json").string(), "list-projects"}, options);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
}

TEST_F(FrameTest, FailedSubcommandReportsAndExitsOne) {
  const auto result = failing_run({});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out, "");
  const auto err = mask_timestamps(result.err);
  EXPECT_THAT(err, StartsWith("[TIMESTAMP ERROR werkmolch_cli] "));
  EXPECT_THAT(err, HasSubstr(kHint));
  EXPECT_THAT(err, Not(HasSubstr("Stack backtrace:")));
}

TEST_F(FrameTest, LogFilterDecidesWhatShows) {
  struct Case {
    std::optional<std::string> filter;
    bool verbose;
    bool error_line;
    bool hint;
  };
  const Case cases[] = {
      {std::nullopt, false, true, true},  // default: info
      {"warn", true, true, false},        // the variable wins over --verbose
      {"", false, true, false},           // set but empty: errors only
      {"error", false, true, false},      // the hint is at level info
      {"off", false, false, false},
      {"werkmolch_cli=error", false, true, false},
      {"werkmolch_cli::cmd=trace", false, false, false},  // no directive matches werkmolch_cli
  };
  for (const auto& c : cases) {
    const auto result = failing_run({{"WERKMOLCH_LOG", c.filter}}, c.verbose);
    const auto err = mask_timestamps(result.err);
    const std::string where = c.filter.value_or("<unset>");
    EXPECT_EQ(result.exit_status, 1) << where;
    EXPECT_EQ(err.find("ERROR werkmolch_cli]") != std::string::npos, c.error_line) << where;
    EXPECT_EQ(err.find(kHint) != std::string::npos, c.hint) << where;
  }
}

TEST_F(FrameTest, UnusableDirectiveIsReportedAndSkipped) {
  const auto result = failing_run({{"WERKMOLCH_LOG", "info,werkmolch_cli=bogus"}});
  const auto err = mask_timestamps(result.err);
  EXPECT_THAT(err, StartsWith("warning: invalid logging spec 'bogus', ignoring it\n"));
  EXPECT_THAT(err, HasSubstr(kHint));  // "info" stays in force
}

TEST_F(FrameTest, StyleNeverAndNoTerminalWriteNoEscapeCodes) {
  for (const char* style : {"never", "auto"}) {
    const auto result = failing_run({{"WERKMOLCH_LOG_STYLE", style}});
    EXPECT_THAT(result.err, Not(HasSubstr("\x1b["))) << style;
  }
  const auto coloured = failing_run({{"WERKMOLCH_LOG_STYLE", "always"}});
  EXPECT_THAT(coloured.err, HasSubstr("\x1b["));
}

TEST_F(FrameTest, StackTraceVariables) {
  struct Case {
    std::optional<std::string> lib;
    std::optional<std::string> general;
    bool trace;
  };
  const Case cases[] = {
      {"0", "1", false},
      {std::nullopt, "1", true},
      {"1", std::nullopt, true},
      {std::nullopt, "0", false},
  };
  for (const auto& c : cases) {
    const auto result =
        failing_run({{"WERKMOLCH_LIB_BACKTRACE", c.lib}, {"WERKMOLCH_BACKTRACE", c.general}});
    EXPECT_EQ(result.err.find("\n    \n    Stack backtrace:\n") != std::string::npos, c.trace)
        << c.lib.value_or("<unset>") << " / " << c.general.value_or("<unset>");
  }
}

}  // namespace
}  // namespace e2e
