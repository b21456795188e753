// werkmolch-bench: measures the listing and request subcommands of the built program against
// the fake OpenProject, next to floors over the same request sequence (a bare libcurl
// keep-alive loop; the same loop parsing each page with simdjson and printing the same lines)
// and a Python requests.Session script doing the same, and prints a markdown table. Started by
// bench/run.
//
//   werkmolch-bench --cli <werkmolch-cli> [--runs N]    the table (N rounds, default 5)
//   werkmolch-bench floor <api-key> <url-file>          the bare loop alone (run as a child)
//   werkmolch-bench parsing-floor <api-key> <url-file>  the parsing floor alone (as a child)
//   werkmolch-bench measure <rss-file> <program> ...    runs a program, notes its peak memory
//   werkmolch-bench serve minimal|real-shaped <count>   serves a listing until stdin ends and
//   werkmolch-bench serve projects <bytes>              prints the command line that reads it
//   werkmolch-bench serve work-costs <entries>          (entries on entries/5 work packages)
//                                                       (for profiling); at the end of input
//                                                       the URLs served go to <dir>.urls
#include "child_run.hpp"
#include "floor_loop.hpp"
#include "work_costs_scenario.hpp"
#include "work_package_pages.hpp"

#include <fake_openproject.hpp>
#include <fake_openproject_json.hpp>

#include <fmt/format.h>
#include <stdlib.h>
#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>

namespace bench {
namespace {

using fakes::CannedResponse;
using fakes::FakeOpenProject;

constexpr const char* kApiKey = "bench-api-key";
constexpr std::uint64_t kProjectId = 1;
constexpr std::uint64_t kPageSize = 100;
constexpr const char* kPython = "/usr/bin/python3";

struct Scenario {
  std::string name;
  std::function<void(FakeOpenProject&)> serve;
  std::vector<std::string> args;  // after "-c <config>"; "{dir}" names the helper's directory
  std::size_t expected_requests;
  std::string last_line_part;
  // Whether the parsing floor and the Python script run too (listings only): their output
  // must equal the program's.
  bool listing = true;
  std::vector<std::pair<std::string, std::string>> files = {};  // written into the directory
  // Whether the run may log at level info (standard error must be empty otherwise).
  bool info_log = false;
};

// The best run's wall time and, over all runs, the largest peak memory and connection count.
struct Figures {
  double seconds = 1e300;
  long peak_rss_kib = 0;
  std::size_t requests = 0;
  std::size_t connections = 0;
  std::size_t bytes_out = 0;
};

// The pages are made once, before anything is measured, so that the server's share of each
// request is a copy of a ready text and the figures show the client.
void serve_work_packages(FakeOpenProject& op, WorkPackageShape shape, std::uint64_t count) {
  op.add_project({kProjectId, "bench", "Bench"});
  auto pages = work_package_pages(shape, count, kPageSize, op.api_path(""));
  op.answer("GET", op.api_path(fmt::format("projects/{}/work_packages", kProjectId)),
            [pages](const fakes::RecordedRequest& request) {
              const std::size_t page = std::stoul(request.query_value("offset").value_or("1"));
              if (page == 0 || page > pages->size()) {
                return CannedResponse::hal_json("{}", 404);
              }
              return CannedResponse::hal_json((*pages)[page - 1]);
            });
}

// One projects collection of at least `bytes` bytes, answered to every GET projects. The
// elements are written one by one into the collection's text, which a held value of them all
// would take many times the memory for.
void serve_large_projects(FakeOpenProject& op, std::size_t bytes) {
  std::string elements;
  std::uint64_t count = 0;
  while (elements.size() < bytes) {
    ++count;
    elements += count == 1 ? "" : ",";
    elements +=
        fakes::openproject_json::project({count, fmt::format("project-{}", count),
                                          fmt::format("Projekt Nummer {} – Straßen", count)},
                                         op.api_path(""))
            .dump();
  }
  std::string text =
      fakes::openproject_json::collection(count, count, 1, nlohmann::json::array(), "/").dump();
  const std::string empty = "\"elements\":[]";
  text.insert(text.find(empty) + empty.size() - 1, elements);
  op.answer("GET", op.api_path("projects"), CannedResponse::hal_json(std::move(text)));
}

std::string last_line(std::string_view out) {
  if (out.ends_with('\n')) {
    out.remove_suffix(1);
  }
  const std::size_t newline = out.rfind('\n');
  return std::string(newline == std::string_view::npos ? out : out.substr(newline + 1));
}

// Standard error holds nothing, or with `info_log` nothing but info lines.
bool quiet_enough(const std::string& err, bool info_log) {
  if (!info_log) {
    return err.empty();
  }
  std::size_t start = 0;
  while (start < err.size()) {
    const std::size_t end = err.find('\n', start);
    if (err.substr(start, end - start).find("Z INFO  ") == std::string::npos) {
      return false;
    }
    start = end == std::string::npos ? err.size() : end + 1;
  }
  return true;
}

void check(bool condition, const std::string& what) {
  if (!condition) {
    throw std::runtime_error(what);
  }
}

void keep_best(Figures& figures, const ChildRun& run, FakeOpenProject& op) {
  figures.seconds = std::min(figures.seconds, run.seconds);
  figures.peak_rss_kib = std::max(figures.peak_rss_kib, run.peak_rss_kib);
  figures.requests = op.requests().size();
  figures.connections = std::max(figures.connections, op.server().connection_count());
  figures.bytes_out = run.out.size();
}

std::string config_json(const std::string& base_url) {
  return fmt::format(
      R"({{"openproject": {{"base_url": "{}", "api_key": "{}"}},
 "bauhof": {{"dauerauftrag_work_package_type_id": 1, "dauerauftrag_work_package_status_id": 2}}}})",
      base_url, kApiKey);
}

class Bench {
 public:
  Bench(std::string cli, int runs) : cli_(std::move(cli)), runs_(runs) {
    std::string pattern = (std::filesystem::temp_directory_path() / "werkmolch-bench-XXXXXX");
    check(mkdtemp(pattern.data()) != nullptr, "mkdtemp failed");
    dir_ = pattern;
  }
  ~Bench() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string row(const Scenario& scenario) const {
    FakeOpenProject op;
    scenario.serve(op);
    const auto config = write("config.json", config_json(op.base_url()));
    for (const auto& [name, content] : scenario.files) {
      write(name, content);
    }
    std::vector<std::string> argv{cli_, "-c", config};
    for (const auto& arg : scenario.args) {
      argv.push_back(arg.starts_with("{dir}") ? dir_.string() + arg.substr(5) : arg);
    }

    std::string expected_out;
    const auto check_program = [&](const ChildRun& run) {
      check(quiet_enough(run.err, scenario.info_log),
            fmt::format("{}: stderr: {}", scenario.name, run.err));
      check(last_line(run.out).find(scenario.last_line_part) != std::string::npos,
            fmt::format("{}: last line {}", scenario.name, last_line(run.out)));
      check(op.requests().size() == scenario.expected_requests,
            fmt::format("{}: {} requests", scenario.name, op.requests().size()));
      expected_out = run.out;
    };
    // A first run of the program gives the URLs for the floors (and is not counted).
    Contender program{scenario.name, argv, check_program};
    measure_once(op, program);
    std::string urls;
    for (const auto& request : op.requests()) {
      urls += op.server().origin() + request.target + "\n";
    }
    const auto url_file = write("urls.txt", urls);
    const auto same_output = [&](std::string_view who) {
      return [&, who](const ChildRun& run) {
        check(run.out == expected_out, fmt::format("{} {}: other output", scenario.name, who));
      };
    };
    Contender bare{
        scenario.name + " bare loop", {self(), "floor", kApiKey, url_file}, [](const ChildRun&) {}};
    Contender parsing{scenario.name + " parsing floor",
                      {self(), "parsing-floor", kApiKey, url_file},
                      same_output("parsing floor")};
    Contender python{
        scenario.name + " Python",
        {kPython, std::string(WERKMOLCH_BENCH_DIR) + "/requests_floor.py", kApiKey, url_file},
        same_output("Python")};
    std::vector<Contender*> contenders{&program, &bare};
    if (scenario.listing) {
      contenders.push_back(&parsing);
      contenders.push_back(&python);
    }
    // In rounds, each contender once a round, so that a change of the machine's load meets all
    // of them alike; the ratios are the medians of each round's ratios.
    program.seconds.clear();
    program.figures = {};
    for (int round = 0; round < runs_; ++round) {
      for (Contender* contender : contenders) {
        measure_once(op, *contender);
      }
    }
    const Figures& p = program.figures;
    std::string row = fmt::format("| {} | {} | {:.3f} | {:.1f} | {} | {:.3f} | {:.2f} |",
                                  scenario.name, p.requests, p.seconds, p.peak_rss_kib / 1024.0,
                                  p.connections, bare.figures.seconds, median_ratio(program, bare));
    if (!scenario.listing) {
      return row + " | | | | | |";
    }
    return row + fmt::format(" {:.3f} | {:.1f} | {:.2f} | {:.3f} | {:.1f} | {:.2f} |",
                             parsing.figures.seconds, parsing.figures.peak_rss_kib / 1024.0,
                             median_ratio(program, parsing), python.figures.seconds,
                             python.figures.peak_rss_kib / 1024.0, median_ratio(python, program));
  }

 private:
  // One of the commands measured in a row: its command line, the check of each run, the wall
  // time of each round and its figures.
  struct Contender {
    std::string name;
    std::vector<std::string> argv;
    std::function<void(const ChildRun&)> check_run;
    std::vector<double> seconds = {};
    Figures figures = {};
  };

  // Runs the contender once; the run must end with status 0 and pass its check.
  void measure_once(FakeOpenProject& op, Contender& contender) const {
    op.clear_requests();
    const ChildRun run = run_measured(self(), rss_file(), contender.argv);
    check(run.exit_status == 0,
          fmt::format("{}: status {}, stderr: {}", contender.name, run.exit_status, run.err));
    keep_best(contender.figures, run, op);
    contender.check_run(run);
    contender.seconds.push_back(run.seconds);
  }

  // The median over the rounds of a's time divided by b's.
  static double median_ratio(const Contender& a, const Contender& b) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < std::min(a.seconds.size(), b.seconds.size()); ++i) {
      ratios.push_back(a.seconds[i] / b.seconds[i]);
    }
    std::sort(ratios.begin(), ratios.end());
    const std::size_t n = ratios.size();
    return n % 2 == 1 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
  }

  static std::string self() { return std::filesystem::read_symlink("/proc/self/exe").string(); }
  std::string rss_file() const { return (dir_ / "peak-rss").string(); }

  std::string write(const std::string& name, const std::string& content) const {
    const auto path = dir_ / name;
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }

  std::string cli_;
  int runs_;
  std::filesystem::path dir_;
};

// Serves one listing's pages (or the projects for request) until standard input ends, for
// profiling the program by hand.
int serve(const std::string& shape, std::uint64_t count) {
  FakeOpenProject op;
  // A directory of its own: several servers may run side by side.
  std::string dir = (std::filesystem::temp_directory_path() / "werkmolch-bench-serve-XXXXXX");
  check(mkdtemp(dir.data()) != nullptr, "mkdtemp failed");
  std::string args = "list-work-packages --project bench";
  if (shape == "projects") {
    serve_large_projects(op, count);
    args = "request GET projects";
  } else if (shape == "work-costs") {
    serve_work_costs(op, count, std::max<std::uint64_t>(count / 5, 1));
    std::ofstream(dir + "/seller.json") << party_json("Bauhof");
    std::ofstream(dir + "/buyer.json") << party_json("Grünflächenamt");
    args = fmt::format(
        "fetch-work-costs --project bench --group-by-custom-field customField7 --from 2024-01-01 "
        "--to 2024-01-31 --standard-hourly-rate '45,00 EUR' --invoice-issue-date 2024-02-05 "
        "--invoice-number R-2024/17 --buyer-reference 04011000-1234512345-07 "
        "--seller-data {0}/seller.json --buyer-data {0}/buyer.json "
        "--output {0}/invoice.xml --output-format one-big-invoice",
        dir);
  } else {
    serve_work_packages(
        op, shape == "real-shaped" ? WorkPackageShape::RealShaped : WorkPackageShape::Minimal,
        count);
  }
  const auto config = std::filesystem::path(dir) / "config.json";
  std::ofstream(config) << config_json(op.base_url());
  fmt::print("werkmolch-cli -c {} {}\n", config.string(), args);
  std::fflush(stdout);
  while (std::getchar() != EOF) {
  }
  // The URLs the program asked for, beside the directory, for the floor loop:
  // "werkmolch-bench floor <api-key> <dir>.urls".
  std::ofstream urls(dir + ".urls");
  for (const auto& request : op.requests()) {
    urls << op.server().origin() << request.target << '\n';
  }
  std::filesystem::remove_all(dir);
  return 0;
}

int run_table(const std::string& cli, int runs) {
  const auto listing = [](WorkPackageShape shape, std::uint64_t count) {
    return [shape, count](FakeOpenProject& op) { serve_work_packages(op, shape, count); };
  };
  const std::vector<std::string> list_args{"list-work-packages", "--project", "bench"};
  const Scenario scenarios[] = {
      {"list-work-packages, 10,000 minimal at 100 a page",
       listing(WorkPackageShape::Minimal, 10'000), list_args, 1 + 100, "Toal Costs: "},
      {"list-work-packages, 100,000 minimal at 100 a page",
       listing(WorkPackageShape::Minimal, 100'000), list_args, 1 + 1000, "Toal Costs: "},
      {"list-work-packages, 10,000 real-shaped at 100 a page",
       listing(WorkPackageShape::RealShaped, 10'000), list_args, 1 + 100, "Toal Costs: "},
      {"request GET projects, 50 MB answer",
       [](FakeOpenProject& op) { serve_large_projects(op, 50'000'000); },
       {"request", "GET", "projects"},
       1,
       "}",
       false},
      {"fetch-work-costs, 5,000 time entries on 1,000 work packages",
       [](FakeOpenProject& op) { serve_work_costs(op, 5'000, 1'000); },
       {"fetch-work-costs",
        "--project",
        "bench",
        "--group-by-custom-field",
        "customField7",
        "--from",
        "2024-01-01",
        "--to",
        "2024-01-31",
        "--standard-hourly-rate",
        "45,00 EUR",
        "--invoice-issue-date",
        "2024-02-05",
        "--invoice-number",
        "R-2024/17",
        "--buyer-reference",
        "04011000-1234512345-07",
        "--seller-data",
        "{dir}/seller.json",
        "--buyer-data",
        "{dir}/buyer.json",
        "--output",
        "{dir}/invoice.xml",
        "--output-format",
        "one-big-invoice"},
       1 + 1 + 50 + 5'000,
       "| Total |",
       false,
       {{"seller.json", party_json("Bauhof")}, {"buyer.json", party_json("Grünflächenamt")}},
       true},
  };
  const Bench bench(cli, runs);
  fmt::print(
      "| run | requests | program s | program peak MiB | TCP connections | bare loop s | "
      "÷ bare loop | parsing floor s | parsing floor peak MiB | ÷ parsing floor | Python s | "
      "Python peak MiB | Python ÷ program |\n"
      "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  std::fflush(stdout);
  for (const auto& scenario : scenarios) {
    fmt::print("{}\n", bench.row(scenario));
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() >= 3 && args[0] == "measure") {
      return bench::measure_child(args[1], {args.begin() + 2, args.end()});
    }
    if (args.size() == 3 && args[0] == "floor") {
      return bench::run_floor_loop(args[1], args[2]);
    }
    if (args.size() == 3 && args[0] == "serve") {
      return bench::serve(args[1], std::stoull(args[2]));
    }
    if (args.size() == 3 && args[0] == "parsing-floor") {
      return bench::run_parsing_floor(args[1], args[2]);
    }
    if ((args.size() == 2 || args.size() == 4) && args[0] == "--cli" &&
        (args.size() == 2 || args[2] == "--runs")) {
      return bench::run_table(args[1], args.size() == 4 ? std::stoi(args[3]) : 5);
    }
    fmt::print(stderr, "usage: werkmolch-bench --cli <werkmolch-cli> [--runs N]\n");
    return 2;
  } catch (const std::exception& error) {
    fmt::print(stderr, "werkmolch-bench: {}\n", error.what());
    return 1;
  }
}
