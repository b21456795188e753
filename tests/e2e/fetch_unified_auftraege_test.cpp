// fetch-unified-auftraege against the fake Grist server: the document on standard output and in
// a file, compared byte for byte with the files under expected/, and the failures that must
// leave the output alone.
#include "support/cli.hpp"
#include "support/files.hpp"
#include "support/small_file_system.hpp"

#include <fake_grist.hpp>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

namespace e2e {
namespace {

using fakes::CannedResponse;
using fakes::FakeGrist;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

constexpr std::string_view kEmptyDocument =
    "<?xml version=\"1.0\"?>\n<beauftragbar>\n</beauftragbar>\n\n";

std::string source_file(std::string_view relative) {
  return read_file(std::filesystem::path(WERKMOLCH_SOURCE_DIR) / "tests/e2e" / relative);
}

// The final report of a failed subcommand as the log shows it, without the hint line.
std::string error_report(std::string_view message, std::string_view cause) {
  return fmt::format("[TIMESTAMP ERROR werkmolch_cli] {}\n    \n    Caused by:\n        {}\n",
                     message, cause);
}

class FetchUnifiedAuftraegeTest : public ::testing::Test {
 protected:
  ProcessResult run(std::vector<std::string> extra_args = {}, std::string_view grist_url = "",
                    bool verbose = false, const ProcessOptions& options = {}) const {
    const std::string section =
        fmt::format(R"(, "grist": {{"base_url": "{}", "api_key": "{}", "document_id": "{}"}})",
                    grist_url.empty() ? grist_.base_url() : std::string(grist_url),
                    FakeGrist::kApiKey, FakeGrist::kDocumentId);
    std::vector<std::string> args{
        "-c", dir_.write("config.json", config_json("http://127.0.0.1:9/", section)).string()};
    if (verbose) {
      args.emplace_back("-v");
    }
    args.emplace_back("fetch-unified-auftraege");
    args.insert(args.end(), extra_args.begin(), extra_args.end());
    return run_cli(args, options);
  }

  std::vector<std::string> requested_paths() const {
    std::vector<std::string> paths;
    for (const auto& request : grist_.requests()) {
      paths.push_back(request.method + " " + request.target);
    }
    return paths;
  }

  void serve_edge_cases() {
    grist_.set_records("Haushaltstellen_Kostenstellen",
                       source_file("fixtures/grist_edge_haushaltstellen.json"));
    grist_.set_records("Dauerauftraege", source_file("fixtures/grist_edge_dauerauftraege.json"));
  }

  FakeGrist grist_;
  TempDir dir_;
};

TEST_F(FetchUnifiedAuftraegeTest, WritesTheDocumentToStandardOutput) {
  const auto result = run();
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, source_file("expected/beauftragbar.xml"));
  EXPECT_THAT(
      requested_paths(),
      ::testing::ElementsAre("GET " + FakeGrist::records_path("Haushaltstellen_Kostenstellen"),
                             "GET " + FakeGrist::records_path("Dauerauftraege")));
  EXPECT_EQ(grist_.requests()[0].header("Authorization"), "Bearer grist-test-key");
}

TEST_F(FetchUnifiedAuftraegeTest, EdgeCasesOfJoinSortAndEscaping) {
  // Marker-only lists, the later of two standing orders on one budget line (on both lines that
  // share it), standing orders matching only by letter case or with a trailing blank, an empty
  // standing-order text, byte order with equal texts, slashes, ampersands and quotes.
  serve_edge_cases();
  const auto result = run();
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, source_file("expected/beauftragbar_edge_cases.xml"));
}

TEST_F(FetchUnifiedAuftraegeTest, NoBudgetLines) {
  grist_.set_records("Haushaltstellen_Kostenstellen", R"({"records": []})");
  const auto result = run();
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, kEmptyDocument);
}

TEST_F(FetchUnifiedAuftraegeTest, WritesTheDocumentToTheOutputFile) {
  serve_edge_cases();
  const auto existing = dir_.write("out.xml", std::string(5000, 'x'));
  const auto replaced = run({"--output", existing.string()});
  EXPECT_EQ(replaced.out, "");
  EXPECT_EQ(replaced.err, "");
  EXPECT_EQ(read_file(existing), source_file("expected/beauftragbar_edge_cases.xml"));

  const auto created = dir_.path() / "new.xml";
  EXPECT_EQ(run({"-o", created.string()}).err, "");
  EXPECT_EQ(read_file(created), source_file("expected/beauftragbar_edge_cases.xml"));
}

TEST_F(FetchUnifiedAuftraegeTest, EmptyChoiceListFailsAndWritesNothing) {
  grist_.set_records("Haushaltstellen_Kostenstellen", R"({"records": [
      {"id": 1, "fields": {"Haushaltstelle_Kostenstelle": "1", "Text": "a",
                           "Verfugungsberechtigt": "v", "Berechtigte_Sachgebiete": ["L"]}},
      {"id": 2, "fields": {"Haushaltstelle_Kostenstelle": "2", "Text": "b",
                           "Verfugungsberechtigt": "v", "Berechtigte_Sachgebiete": []}}]})");
  const auto result = run();
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_THAT(mask_timestamps(result.err),
              ::testing::StartsWith("[TIMESTAMP ERROR werkmolch_cli] removal index (is 0) should "
                                    "be < len (is 0)\n[TIMESTAMP INFO  werkmolch_cli] Hint: "));

  const auto output = dir_.path() / "out.xml";
  run({"--output", output.string()});
  EXPECT_FALSE(std::filesystem::exists(output));
}

// A Grist text that no XML reader would accept is refused before anything is written: an
// existing output file stays, and standard output gets nothing.
TEST_F(FetchUnifiedAuftraegeTest, TextsXmlCannotHoldAreRefusedAndNothingIsWritten) {
  const auto budget_line = [](std::string_view text, std::string_view sachgebiet) {
    return nlohmann::json{{"id", 1},
                          {"fields",
                           {{"Haushaltstelle_Kostenstelle", "1.1000"},
                            {"Text", text},
                            {"Verfugungsberechtigt", "v"},
                            {"Berechtigte_Sachgebiete", {"L", sachgebiet}}}}};
  };
  const std::string row = R"( (the row of Haushaltstelle_Kostenstelle "1.1000"))";
  const struct {
    nlohmann::json budget_line;
    std::string standing_order_text;
    std::string message;
  } cases[] = {
      {budget_line("A\bB Z", "Tiefbau"), "Winterdienst",
       "column Text of the Grist table Haushaltstellen_Kostenstellen" + row +
           R"( holds a character that XML 1.0 does not allow: "A\u{8}B Z")"},
      {budget_line("Wege",
                   "Tief\x1f"
                   "bau"),
       "Winterdienst",
       "column Berechtigte_Sachgebiete of the Grist table Haushaltstellen_Kostenstellen" + row +
           R"( holds a character that XML 1.0 does not allow: "Tief\u{1f}bau")"},
      {budget_line("Wege", "Tiefbau"), "Winter\uffffdienst",
       "column Text of the Grist table Dauerauftraege (the row of Dauerauftrag_ID 7) holds a "
       R"(character that XML 1.0 does not allow: "Winter\u{ffff}dienst")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    grist_.set_records("Haushaltstellen_Kostenstellen",
                       nlohmann::json{{"records", {c.budget_line}}}.dump());
    grist_.set_records("Dauerauftraege", nlohmann::json{{"records",
                                                         {{{"id", 1},
                                                           {"fields",
                                                            {{"Dauerauftrag_ID", 7},
                                                             {"Haushaltsstelle_id", "1.1000"},
                                                             {"Text", c.standing_order_text},
                                                             {"Sachgebiet", nullptr},
                                                             {"Projektzuordnung", "bauhof"},
                                                             {"Von_Jahr", 2024},
                                                             {"Bis_Jahr", 2030}}}}}}}
                                             .dump());
    const auto to_stdout = run();
    EXPECT_EQ(to_stdout.out, "");
    EXPECT_THAT(mask_timestamps(to_stdout.err),
                ::testing::StartsWith("[TIMESTAMP ERROR werkmolch_cli] " + c.message + "\n"));

    const auto existing = dir_.write("out.xml", "old content\n");
    const auto to_file = run({"--output", existing.string()});
    EXPECT_EQ(mask_timestamps(to_file.err), mask_timestamps(to_stdout.err));
    EXPECT_EQ(read_file(existing), "old content\n");
  }
}

TEST_F(FetchUnifiedAuftraegeTest, FailedReadKeepsAnExistingFile) {
  grist_.set_answer("Dauerauftraege", CannedResponse::json(R"({"error":"Internal"})", 500));
  const auto existing = dir_.write("out.xml", "old content\n");
  const auto result = run({"--output", existing.string()});
  EXPECT_EQ(result.out, "");
  EXPECT_THAT(mask_timestamps(result.err),
              HasSubstr("[TIMESTAMP ERROR werkmolch_cli] Unexpected HTTP status 500 Internal "
                        "Server Error while interacting with Grist on URL " +
                        grist_.server().url(FakeGrist::records_path("Dauerauftraege")) +
                        R"(, got text: Some("{\"error\":\"Internal\"}"))" + "\n"));
  EXPECT_EQ(read_file(existing), "old content\n");
}

TEST_F(FetchUnifiedAuftraegeTest, OutputIntoMissingDirectoryFailsAfterTheReads) {
  const auto result = run({"--output", (dir_.path() / "missing" / "out.xml").string()});
  EXPECT_EQ(result.out, "");
  EXPECT_THAT(mask_timestamps(result.err),
              ::testing::StartsWith(
                  error_report("create file for XML", "No such file or directory (os error 2)")));
  EXPECT_EQ(grist_.requests().size(), 2U);
}

TEST_F(FetchUnifiedAuftraegeTest, GristErrorsAreReportedWithTheirCauses) {
  grist_.set_records("Haushaltstellen_Kostenstellen", "{}");
  const auto result = run();
  EXPECT_EQ(result.out, "");
  EXPECT_THAT(mask_timestamps(result.err),
              ::testing::StartsWith("[TIMESTAMP ERROR werkmolch_cli] Error parsing response\n"
                                    "    \n    Caused by:\n"
                                    "        0: error decoding response body\n"
                                    "        1: missing field `records` at line 1 column 2\n"));
  EXPECT_EQ(grist_.requests().size(), 1U);  // the standing orders are not read
}

TEST_F(FetchUnifiedAuftraegeTest, NoGristSectionMakesNoRequest) {
  const auto config = dir_.write("config.json", config_json("http://127.0.0.1:9/"));
  const auto result = run_cli({"-c", config.string(), "fetch-unified-auftraege"});
  EXPECT_EQ(result.out, "");
  EXPECT_THAT(mask_timestamps(result.err),
              ::testing::StartsWith(
                  "[TIMESTAMP ERROR werkmolch_cli] No grist section found in configuration.\n"));
  EXPECT_TRUE(grist_.requests().empty());
}

TEST_F(FetchUnifiedAuftraegeTest, BaseUrlWithoutFinalSlashAndTraceLines) {
  const auto result = run({}, grist_.server().url("/grist"), /*verbose=*/true);
  EXPECT_EQ(result.out, source_file("expected/beauftragbar.xml"));
  const std::string err = mask_timestamps(result.err);
  for (const char* table : {"Haushaltstellen_Kostenstellen", "Dauerauftraege"}) {
    EXPECT_THAT(
        err, HasSubstr("[TIMESTAMP TRACE werkmolch_grist::handle] GET " +
                       grist_.server().url(FakeGrist::records_path(table)) + " payload: None\n"));
  }
  EXPECT_EQ(grist_.requests().size(), 2U);
}

// On a full file system the run fails with the system's reason, and a run killed while writing
// (here by a file size limit) ends by its signal: either way the old document stays whole under
// its name. Only the kill, which the program cannot see, may leave its temporary file behind.
TEST_F(FetchUnifiedAuftraegeTest, OutputThatCannotBeWrittenWholeKeepsTheOldFile) {
  serve_edge_cases();
  {
    const SmallFileSystem small(dir_.path() / "small", 64 * 1024);
    const fs::path output = small.path() / "out.xml";
    std::ofstream(output) << "old content\n";
    small.fill(0);
    const auto result = run({"--output", output.string()});
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(
        mask_timestamps(result.err),
        ::testing::StartsWith(error_report("write XML", "No space left on device (os error 28)")));
    EXPECT_EQ(read_file(output), "old content\n");
    EXPECT_THAT(names_in(small.path()), ElementsAre("filler", "out.xml"));
  }
  const fs::path output = dir_.write("out.xml", "old content\n");
  ProcessOptions limited;
  limited.file_size_limit = 100;
  const auto result = run({"--output", output.string()}, "", false, limited);
  EXPECT_EQ(result.signal, SIGXFSZ) << result.err;
  EXPECT_EQ(read_file(output), "old content\n");
  for (const auto& name : names_in(dir_.path())) {
    if (name != "out.xml" && name != "config.json") {
      EXPECT_THAT(name, ::testing::StartsWith(".out.xml.tmp-"));
    }
  }
}

TEST_F(FetchUnifiedAuftraegeTest, OutputThroughASymbolicLinkReplacesItsTarget) {
  serve_edge_cases();
  fs::create_directories(dir_.path() / "export");
  const fs::path target = dir_.write("export/beauftragbar.xml", "old content\n");
  const fs::path link = dir_.path() / "out.xml";
  fs::create_symlink(target, link);
  const auto result = run({"-o", link.string()});
  EXPECT_EQ(result.err, "");
  ASSERT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), target);
  EXPECT_EQ(read_file(target), source_file("expected/beauftragbar_edge_cases.xml"));
  EXPECT_THAT(names_in(dir_.path() / "export"), ElementsAre("beauftragbar.xml"));
}

}  // namespace
}  // namespace e2e
