// Every subcommand that talks to a server, against answers that break off, lie about their
// length or type, nest without end, trickle or never end: each run ends with its error text and
// status, prints nothing, and stays within bounded time and memory.
#include "support/cli.hpp"
#include "support/work_costs_cli.hpp"

#include <hostile_answers.hpp>
#include <raw_fake_server.hpp>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <chrono>
#include <filesystem>
#include <functional>

namespace e2e {
namespace {

using fakes::CannedResponse;
using fakes::RawFakeServer;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// A subcommand and the servers the hostile one stands in for: OpenProject, Grist, or both (the
// first request then goes to OpenProject), with the Content-Type its first answer would carry.
struct Subcommand {
  enum class Servers { OpenProject, Grist, Both };
  std::vector<std::string> args;
  Servers servers = Servers::OpenProject;

  std::string content_type() const {
    return servers == Servers::Grist ? "application/json" : "application/hal+json";
  }
};

// Stands for a path in the test's directory that must not exist after the run.
constexpr std::string_view kOutput = "@OUTPUT@";

std::vector<std::string> work_costs_args() {
  WorkCostsCommand command;
  command.output = kOutput;
  return command.args();
}

const Subcommand kSubcommands[] = {
    {{"list-projects"}},
    {{"list-work-packages", "--project", "strassen"}},
    {{"list-custom-field-values", "--project", "strassen", "--custom-field", "Sachgebiet"}},
    {{"request", "GET", "projects"}},
    {work_costs_args()},
    {{"fetch-unified-auftraege", "-o", std::string(kOutput)}, Subcommand::Servers::Grist},
    {{"sync-hhst", "--project", "bauhof"}, Subcommand::Servers::Both},
    {{"sync-taetigkeiten", "--project", "bauhof"}, Subcommand::Servers::Both},
};

// A fault the server commits, given the Content-Type a sound answer would carry, and what the
// report (or request's stop) says: `message` in its first line, `cause` among its causes.
struct Fault {
  std::string name;
  std::function<RawFakeServer::StreamHandler(const std::string& content_type)> answer;
  std::string message;
  std::string cause;
};

void PrintTo(const Fault& fault, std::ostream* out) {
  *out << fault.name;
}

RawFakeServer::StreamHandler canned(std::string bytes) {
  return [bytes = std::move(bytes)](fakes::RawConnection& connection,
                                    const fakes::RecordedRequest&) { connection.send(bytes); };
}

CannedResponse sound(const std::string& content_type) {
  CannedResponse response = CannedResponse::json(R"({"_embedded": {"elements": []}, "x": 0})");
  response.content_type = content_type;
  return response;
}

const Fault kFaults[] = {
    {"ResetMidBody", [](const std::string& type) { return fakes::reset_mid_body(sound(type)); },
     "Error parsing response", "Connection reset by peer"},
    {"BodyShorterThanContentLength",
     [](const std::string& type) { return canned(fakes::short_body(sound(type))); },
     "Error parsing response", "transfer closed with 20 bytes remaining to read"},
    {"Status500WithHtml",
     [](const std::string&) {
       CannedResponse response = CannedResponse::text("<html><body>Oops</body></html>", 500);
       response.content_type = "text/html";
       return canned(fakes::raw_answer(response));
     },
     "Unexpected HTTP status 500 Internal Server Error while interacting with ",
     R"(got text: Some("<html><body>Oops</body></html>"))"},
    {"WrongContentType",
     [](const std::string& type) {
       CannedResponse response = sound(type);
       response.content_type = "text/plain";
       return canned(fakes::raw_answer(response));
     },
     "Unexpected `Content-Type` HTTP header received", R"((got: "text/plain", expected: )"},
    {"HundredThousandNestedArrays",
     [](const std::string& type) {
       CannedResponse response = sound(type);
       response.body = fakes::nested_arrays(100'000);
       return canned(fakes::raw_answer(response));
     },
     "Error parsing response", "error decoding response body"},
    {"Trickle",
     [](const std::string& type) {
       return fakes::trickle(sound(type), std::chrono::milliseconds(200));
     },
     "Error while sending an HTTP request", "operation timed out"},
    {"EndlessBody", [](const std::string& type) { return fakes::endless_body(type); },
     "Error parsing response", "the answer is larger than the limit of 1048576 bytes"},
};

ProcessResult run_against(const Subcommand& subcommand, const RawFakeServer& server,
                          const TempDir& dir) {
  const std::string base_url = server.origin() + "/";
  using Servers = Subcommand::Servers;
  const std::string grist_section = fmt::format(
      R"(, "grist": {{"base_url": "{}", "api_key": "k", "document_id": "d"}})", base_url);
  const std::string config =
      subcommand.servers == Servers::Grist  ? config_json("http://127.0.0.1:9/", grist_section)
      : subcommand.servers == Servers::Both ? config_json(base_url, grist_section)
                                            : config_json(base_url);
  std::vector<std::string> args{"-c", dir.write("config.json", config).string()};
  for (const auto& arg : subcommand.args) {
    args.push_back(arg == kOutput ? (dir.path() / "output").string() : arg);
  }
  ProcessOptions options;
  options.env["WERKMOLCH_HTTP_TOTAL_TIMEOUT"] = "2";
  options.env["WERKMOLCH_HTTP_MAX_BODY_BYTES"] = std::to_string(1 << 20);
  options.timeout = std::chrono::seconds(30);
  return run_cli(args, options);
}

class HostileServerTest : public ::testing::TestWithParam<Fault> {};

TEST_P(HostileServerTest, EndsWithItsErrorAndPrintsNothing) {
  const Fault& fault = GetParam();
  const TempDir dir;
  for (const auto& subcommand : kSubcommands) {
    RawFakeServer server(fault.answer(subcommand.content_type()));
    const auto start = std::chrono::steady_clock::now();
    const auto result = run_against(subcommand, server, dir);
    const std::string& name = subcommand.args[0];
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << name;
    EXPECT_LT(result.peak_rss_kib, 256 * 1024) << name;
    EXPECT_EQ(result.out, "") << name;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "output")) << name;
    const std::string err = mask_timestamps(result.err);
    EXPECT_EQ(result.exit_status, 1) << name;
    if (name == "request") {
      EXPECT_THAT(err,
                  StartsWith("[TIMESTAMP ERROR werkmolch_cli::cmd::request] " + fault.message));
    } else {
      EXPECT_THAT(err, HasSubstr("[TIMESTAMP ERROR werkmolch_cli] " + fault.message)) << name;
    }
    EXPECT_THAT(err, HasSubstr(fault.cause)) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, HostileServerTest, ::testing::ValuesIn(kFaults),
                         [](const auto& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace e2e
