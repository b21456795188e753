// The request subcommand against the fake OpenProject: the answer printed with sorted members and
// integers as sent, what is sent (body, Content-Type, query pairs, method token), and the stops
// with status 1.
#include "support/openproject_cli.hpp"

#include <fake_openproject.hpp>
#include <raw_fake_server.hpp>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <regex>

namespace e2e {
namespace {

using fakes::CannedResponse;
using fakes::FakeOpenProject;
using fakes::RawFakeServer;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

constexpr const char* kStopLine = "[TIMESTAMP ERROR werkmolch_cli::cmd::request] ";

// The stop of a failed request as standard error shows it with masked timestamps: the text, then
// the causes as the final report shows them, and no hint.
std::string stop_report(std::string_view message, const std::vector<std::string>& causes) {
  std::string out = fmt::format("{}{}\n    \n    Caused by:\n", kStopLine, message);
  for (std::size_t i = 0; i < causes.size(); ++i) {
    out += causes.size() == 1 ? fmt::format("        {}\n", causes[i])
                              : fmt::format("    {:>5}: {}\n", i, causes[i]);
  }
  return out;
}

// curl names how long the connection attempt took.
std::string mask_milliseconds(const std::string& text) {
  static const std::regex duration(R"(after \d+ ms)");
  return std::regex_replace(text, duration, "after N ms");
}

class RequestTest : public ::testing::Test {
 protected:
  ProcessResult request(const std::vector<std::string>& args) {
    std::vector<std::string> all{"request"};
    all.insert(all.end(), args.begin(), args.end());
    return run_cli_against(op_, all);
  }

  FakeOpenProject op_;
};

TEST_F(RequestTest, AnswerIsPrintedWithEveryObjectsMembersSorted) {
  op_.answer(
      "GET", op_.api_path("projects"),
      CannedResponse::hal_json(
          R"({"total": 1, "_type": "Collection", "_embedded": {"elements": [)"
          R"({"name": "Grün\u0007\n", "identifier": "gruen", "id": 12, "b": [], "a": {}}]},)"
          R"( "ratio": 1.5, "big": 18446744073709551615, "neg": -3, "on": true, "z": null})"));
  const auto result = request({"GET", "projects"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out,
            "{\n"
            "  \"_embedded\": {\n"
            "    \"elements\": [\n"
            "      {\n"
            "        \"a\": {},\n"
            "        \"b\": [],\n"
            "        \"id\": 12,\n"
            "        \"identifier\": \"gruen\",\n"
            "        \"name\": \"Grün\\u0007\\n\"\n"
            "      }\n"
            "    ]\n"
            "  },\n"
            "  \"_type\": \"Collection\",\n"
            "  \"big\": 18446744073709551615,\n"
            "  \"neg\": -3,\n"
            "  \"on\": true,\n"
            "  \"ratio\": 1.5,\n"
            "  \"total\": 1,\n"
            "  \"z\": null\n"
            "}\n");
  EXPECT_EQ(result.err, "");
  // Without --offset and --filters the URL has no query.
  EXPECT_THAT(request_lines(op_), ElementsAre("GET /api/v3/projects"));
}

// Integers, of any length and in any depth, come out with the digits the server sent; other
// numbers as the double they read as.
TEST_F(RequestTest, IntegersArePrintedAsTheServerWroteThem) {
  op_.answer("GET", op_.api_path("work_packages/5"),
             CannedResponse::hal_json(
                 R"({"id": 123456789012345678901234567890, "lockVersion": -98765432109876543210,)"
                 R"( "zero": -0, "sizes": [18446744073709551616, 7, {"b": 1e5, "a": 2.50}],)"
                 R"( "ratio": 123456789012345678901234567890.0})"));
  const auto result = request({"GET", "work_packages/5"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out,
            "{\n"
            "  \"id\": 123456789012345678901234567890,\n"
            "  \"lockVersion\": -98765432109876543210,\n"
            "  \"ratio\": 1.2345678901234568e+29,\n"
            "  \"sizes\": [\n"
            "    18446744073709551616,\n"
            "    7,\n"
            "    {\n"
            "      \"a\": 2.5,\n"
            "      \"b\": 100000.0\n"
            "    }\n"
            "  ],\n"
            "  \"zero\": -0\n"
            "}\n");
  EXPECT_EQ(result.err, "");
}

TEST_F(RequestTest, ClosedStandardOutputEndsWithTheFailedPrint) {
  // An answer whose indented text is far more than a pipe holds: the program is still writing
  // when the reader goes away.
  nlohmann::json elements = nlohmann::json::array();
  for (int id = 1; id <= 20000; ++id) {
    elements.push_back({{"id", id}, {"name", fmt::format("Project {}", id)}});
  }
  op_.answer("GET", op_.api_path("projects"),
             CannedResponse::hal_json(nlohmann::json{{"elements", elements}}.dump()));
  ProcessOptions options;
  options.close_stdout_after = 10;
  const auto result = run_cli_against(op_, {"request", "GET", "projects"}, options);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.out, "{\n  \"eleme");
  EXPECT_EQ(mask_timestamps(result.err),
            final_report("failed printing to stdout: Broken pipe (os error 32)"));
}

TEST_F(RequestTest, QueryPairsFromOffsetAndFilters) {
  struct Case {
    std::vector<std::string> options;
    std::string target;
  };
  const Case cases[] = {
      {{"--offset", "0"}, "/api/v3/projects?offset=0"},
      {{"--offset", "18446744073709551615"}, "/api/v3/projects?offset=18446744073709551615"},
      {{"--filters", R"([{"active":{"operator":"=","values":["t"]}}])"},
       "/api/v3/projects?filters=%5B%7B%22active%22%3A%7B%22operator%22%3A%22%3D%22%2C%22values%22"
       "%3A%5B%22t%22%5D%7D%7D%5D"},
  };
  for (const auto& c : cases) {
    op_.clear_requests();
    std::vector<std::string> args{"GET", "projects"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto result = request(args);
    EXPECT_EQ(result.exit_status, 0) << c.target;
    ASSERT_EQ(op_.requests().size(), 1u) << c.target;
    EXPECT_EQ(op_.requests()[0].target, c.target);
  }
}

TEST_F(RequestTest, PayloadGoesOutAsCompactSortedJsonAndNullSendsNoBody) {
  op_.add_project({7, "bauhof", "Bauhof"});
  op_.answer("POST", op_.api_path("echo"), CannedResponse::hal_json("[]", 201));
  struct Case {
    std::string payload;
    std::optional<std::string> body;  // nullopt: none, and no Content-Type
  };
  const Case cases[] = {
      {"null", std::nullopt},
      {"\"null\"", "\"null\""},
      {" { \"subject\" : \"Mähen\",\n \"_links\": {\"type\": {\"href\": \"/api/v3/types/1\"}} } ",
       R"({"_links":{"type":{"href":"/api/v3/types/1"}},"subject":"Mähen"})"},
      {"[1, 2.50, false]", "[1,2.5,false]"},
      {"0", "0"},
  };
  for (const auto& c : cases) {
    op_.clear_requests();
    const auto result = request({"POST", "echo", c.payload});
    EXPECT_EQ(result.exit_status, 0) << c.payload;
    EXPECT_EQ(result.out, "[]\n") << c.payload;
    EXPECT_EQ(result.err, "") << c.payload;
    const auto requests = op_.requests();
    ASSERT_EQ(requests.size(), 1u) << c.payload;
    const auto& sent = requests[0];
    EXPECT_EQ(sent.body, c.body.value_or("")) << c.payload;
    EXPECT_EQ(sent.header("Content-Type"),
              c.body ? std::optional<std::string>("application/json") : std::nullopt)
        << c.payload;
  }
}

// Integers go out with the digits the user wrote, of any length and in any depth; other numbers
// ("-0" among them) as the double they read as, in the shortest form that reads back.
TEST_F(RequestTest, PayloadIntegersGoOutWithTheirDigits) {
  op_.answer("PATCH", op_.api_path("work_packages/5"), CannedResponse::hal_json("{}"));
  const std::pair<const char*, const char*> cases[] = {
      {R"({"n": 123456789012345678901234567890, "lockVersion": 3})",
       R"({"lockVersion":3,"n":123456789012345678901234567890})"},
      {R"({"b": [-98765432109876543210, {"k": 18446744073709551616}], "a": -9223372036854775809})",
       R"({"a":-9223372036854775809,"b":[-98765432109876543210,{"k":18446744073709551616}]})"},
      {"[18446744073709551615, -9223372036854775808, 0, -17]",
       "[18446744073709551615,-9223372036854775808,0,-17]"},
      {"[-0, -0.0, 1e5, -1E2, 1.5e-7, 2.50, 123456789012345678901234567890.0, -1e-400]",
       "[-0.0,-0.0,100000.0,-100.0,1.5e-07,2.5,1.2345678901234568e+29,-0.0]"},
      {R"({"k": 1, "j": "a\u00e9\/\t", "i": [2]})", R"({"i":[2],"j":"aé/\t","k":1})"},
  };
  for (const auto& [payload, body] : cases) {
    op_.clear_requests();
    const auto result = request({"PATCH", "work_packages/5", payload});
    EXPECT_EQ(result.exit_status, 0) << payload;
    EXPECT_EQ(result.out, "{}\n") << payload;
    const auto requests = op_.requests();
    ASSERT_EQ(requests.size(), 1u) << payload;
    EXPECT_EQ(requests[0].body, body) << payload;
  }
}

TEST_F(RequestTest, UnparsablePayloadStopsBeforeAnyTraffic) {
  for (const char* payload : {"{", "nul", "[1,]", "1 2", ""}) {
    const auto result = request({"POST", "projects", payload});
    EXPECT_EQ(result.exit_status, 1) << payload;
    EXPECT_EQ(result.out, "") << payload;
    EXPECT_THAT(mask_timestamps(result.err),
                StartsWith(std::string(kStopLine) + "Problem parsing the json payload: "))
        << payload;
  }
  const std::pair<const char*, const char*> cases[] = {
      {"{\"a\": 1,}", "trailing comma at line 1 column 9"},
      // Sent, only the later of the two values would go out.
      {R"({"a":1,"a":2})", "duplicate field `a` at line 1 column 10"},
      {R"([{"subject": "x", "_links": {"type": {}, "status": {}, "type": {}}}])",
       "duplicate field `type` at line 1 column 61"},
  };
  for (const auto& [payload, error] : cases) {
    const auto result = request({"PATCH", "projects", payload});
    EXPECT_EQ(result.exit_status, 1) << payload;
    EXPECT_EQ(mask_timestamps(result.err),
              fmt::format("{}Problem parsing the json payload: {}\n", kStopLine, error));
  }
  EXPECT_THAT(op_.requests(), IsEmpty());
}

TEST_F(RequestTest, RefusedAnswersStopWithTheirText) {
  CannedResponse no_content;
  no_content.status = 204;
  op_.answer("DELETE", op_.api_path("work_packages/5"), no_content);
  op_.answer("PUT", op_.api_path("work_packages/5"), CannedResponse::json("{}"));
  op_.answer("POST", op_.api_path("work_packages"), CannedResponse::hal_json("{}", 202));
  struct Case {
    std::vector<std::string> args;
    std::string text;
  };
  const Case cases[] = {
      {{"DELETE", "work_packages/5"},
       fmt::format("Unexpected HTTP status 204 No Content while interacting with OpenProject on "
                   "URL {}, got text: Some(\"\")",
                   op_.api_url("work_packages/5"))},
      {{"PUT", "work_packages/5", "{}"},
       fmt::format("Unexpected `Content-Type` HTTP header received while interacting with URL {} "
                   "(got: \"application/json\", expected: \"application/hal+json\")",
                   op_.api_url("work_packages/5"))},
      {{"POST", "work_packages", "{}"},
       fmt::format("Unexpected HTTP status 202 Accepted while interacting with OpenProject on "
                   "URL {}, got text: Some(\"{{}}\")",
                   op_.api_url("work_packages"))},
  };
  for (const auto& c : cases) {
    const auto result = request(c.args);
    EXPECT_EQ(result.exit_status, 1) << c.text;
    EXPECT_EQ(result.out, "") << c.text;
    EXPECT_EQ(mask_timestamps(result.err), kStopLine + c.text + "\n");
  }
}

// Following a redirect would change the request (a POST turned into a GET, a PATCH or PUT sent
// without its body, a DELETE sent on to another URL): only GET is followed, every other method
// stops with the status and is sent once.
TEST_F(RequestTest, RedirectOfAnyMethodButGetStopsWithItsStatusAndNothingIsSentAgain) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string shown_status;
  };
  const Case cases[] = {
      {{"DELETE", "work_packages/5"}, 303, "303 See Other"},
      {{"PATCH", "work_packages/5", R"({"subject": "Mähen"})"}, 301, "301 Moved Permanently"},
      {{"PUT", "work_packages/5", R"({"subject": "Mähen"})"}, 302, "302 Found"},
      {{"POST", "work_packages", R"({"subject": "Mähen"})"}, 301, "301 Moved Permanently"},
      {{"POST", "work_packages", R"({"subject": "Mähen"})"}, 308, "308 Permanent Redirect"},
  };
  for (const auto& c : cases) {
    const std::string& method = c.args[0];
    const std::string& path = c.args[1];
    op_.clear_requests();
    op_.answer(method, op_.api_path(path),
               CannedResponse::redirect(op_.api_url("moved"), c.status));
    for (const char* landing : {"GET", "POST", "PUT", "PATCH", "DELETE"}) {
      op_.answer(landing, op_.api_path("moved"), CannedResponse::hal_json("{}"));
    }

    const auto result = request(c.args);

    EXPECT_EQ(result.exit_status, 1) << c.shown_status;
    EXPECT_EQ(result.out, "") << c.shown_status;
    EXPECT_EQ(mask_timestamps(result.err),
              fmt::format("{}Unexpected HTTP status {} while interacting with OpenProject on URL "
                          "{}, got text: Some(\"\")\n",
                          kStopLine, c.shown_status, op_.api_url(path)));
    const auto requests = op_.requests();
    ASSERT_EQ(requests.size(), 1u) << method << " " << c.shown_status;
    EXPECT_EQ(requests[0].method, method);
    EXPECT_EQ(requests[0].path, op_.api_path(path));
  }
  // GET still follows, with the API key on the same origin.
  op_.clear_requests();
  op_.answer("GET", op_.api_path("projects"), CannedResponse::redirect(op_.api_url("moved"), 303));
  const auto followed = request({"GET", "projects"});
  EXPECT_EQ(followed.exit_status, 0);
  EXPECT_EQ(followed.out, "{}\n");
  const auto requests = op_.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].path, op_.api_path("moved"));
  EXPECT_EQ(requests[1].header("Authorization"), requests[0].header("Authorization"));
}

// A request that gets no usable answer stops with what the final report of any other subcommand
// shows: the text, and under "Caused by:" the URL and the reason.
TEST_F(RequestTest, FailedRequestStopsWithItsCauses) {
  RawFakeServer hangs_up([](fakes::RawConnection&, const fakes::RecordedRequest&) {});
  op_.answer("GET", op_.api_path("projects"),
             CannedResponse::hal_json(R"({"_type": "Collection", "elements": [)" +
                                      std::string(200, ' ') + "]}"));
  op_.answer("GET", op_.api_path("work_packages/5"), CannedResponse::hal_json(R"({"id": 5)"));
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> body_limit;
    std::string report;
  };
  const Case cases[] = {
      {{"GET", "http://127.0.0.1:9/api/v3/projects"},
       std::nullopt,
       stop_report("Error while sending an HTTP request",
                   {"error sending request for url (http://127.0.0.1:9/api/v3/projects): Failed "
                    "to connect to 127.0.0.1 port 9 after N ms: Couldn't connect to server"})},
      {{"POST", hangs_up.url("/api/v3/work_packages"), R"({"subject": "Mähen"})"},
       std::nullopt,
       stop_report("Error while sending an HTTP request",
                   {fmt::format("error sending request for url ({}): Empty reply from server",
                                hangs_up.url("/api/v3/work_packages"))})},
      {{"GET", "projects"},
       "100",
       stop_report("Error parsing response",
                   {fmt::format("error reading response body from url ({}): the answer is larger "
                                "than the limit of 100 bytes",
                                op_.api_url("projects"))})},
      {{"GET", "work_packages/5"},
       std::nullopt,
       stop_report("Error parsing response", {"error decoding response body",
                                              "EOF while parsing an object at line 1 column 8"})},
  };
  for (const auto& c : cases) {
    ProcessOptions options;
    if (c.body_limit) {
      options.env["WERKMOLCH_HTTP_MAX_BODY_BYTES"] = *c.body_limit;
    }
    const auto result = run_cli_against(
        op_,
        [&] {
          std::vector<std::string> all{"request"};
          all.insert(all.end(), c.args.begin(), c.args.end());
          return all;
        }(),
        options);
    EXPECT_EQ(result.exit_status, 1) << c.report;
    EXPECT_EQ(result.out, "") << c.report;
    EXPECT_EQ(mask_milliseconds(mask_timestamps(result.err)), c.report);
  }
  // The POST was sent once, not again after the lost answer.
  EXPECT_EQ(hangs_up.requests().size(), 1u);
}

// "///\x7f" once gave a DEL byte as host and then failed with only "invalid domain character".
TEST_F(RequestTest, UnresolvablePathStopsBeforeAnyTraffic) {
  struct Case {
    std::string path;
    std::string quoted;
    std::string cause;
  };
  const Case cases[] = {
      {"http://[zz/", R"("http://[zz/")", "invalid IPv6 address"},
      {"//\x7f/x", R"("//\u{7f}/x")", "invalid domain character"},
      {"///\x7f", R"("///\u{7f}")", "empty host"},
      {"///%7F", R"("///%7F")", "invalid domain character"},
  };
  for (const auto& c : cases) {
    const auto result = request({"GET", c.path});
    EXPECT_EQ(result.exit_status, 1) << c.quoted;
    EXPECT_EQ(result.out, "") << c.quoted;
    EXPECT_EQ(mask_timestamps(result.err),
              stop_report(fmt::format("The request path {} does not resolve against the API "
                                      "base URL",
                                      c.quoted),
                          {c.cause}));
  }
  EXPECT_THAT(op_.requests(), IsEmpty());
}

// The method token goes out as written, and only POST (in capitals) may be answered with 201.
TEST(RequestMethodTest, LowerCaseTokenIsAnotherMethod) {
  for (const char* method : {"post", "POST"}) {
    RawFakeServer server(CannedResponse::hal_json(R"({"id": 1})", 201));
    const auto result =
        run_cli_against(server.origin() + "/", {"request", method, "projects", "{}"});
    ASSERT_EQ(server.requests().size(), 1u) << method;
    EXPECT_EQ(server.requests()[0].method, method);
    EXPECT_EQ(server.requests()[0].body, "{}");
    if (std::string_view(method) == "POST") {
      EXPECT_EQ(result.exit_status, 0);
      EXPECT_EQ(result.out, "{\n  \"id\": 1\n}\n");
    } else {
      EXPECT_EQ(result.exit_status, 1);
      EXPECT_EQ(mask_timestamps(result.err),
                fmt::format("{}Unexpected HTTP status 201 Created while interacting with "
                            "OpenProject on URL {}/api/v3/projects, got text: Some(\"{{\\\"id\\\": "
                            "1}}\")\n",
                            kStopLine, server.origin()));
    }
  }
}

}  // namespace
}  // namespace e2e
