// werkmolch-bench: measures the listing and request subcommands of the built program against
// the fake OpenProject, next to a bare libcurl keep-alive loop over the same request sequence
// (the floor), and prints a markdown table. Started by bench/run.
//
//   werkmolch-bench --cli <werkmolch-cli> [--runs N]    the table (best of N runs, default 3)
//   werkmolch-bench floor <api-key> <url-file>          the floor loop alone (run as a child)
//   werkmolch-bench measure <rss-file> <program> ...    runs a program, notes its peak memory
#include "child_run.hpp"
#include "floor_loop.hpp"
#include "work_costs_scenario.hpp"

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

struct Scenario {
  std::string name;
  std::function<void(FakeOpenProject&)> serve;
  std::vector<std::string> args;  // after "-c <config>"; "{dir}" names the helper's directory
  std::size_t expected_requests;
  std::string last_line_part;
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
};

// The pages are made once, before anything is measured, so that the server's share of each
// request is a copy of a ready text and the figures show the client.
void serve_work_packages(FakeOpenProject& op, std::uint64_t count) {
  op.add_project({kProjectId, "bench", "Bench"});
  const fakes::FakeProject project{kProjectId, "bench", "Bench"};
  auto pages = std::make_shared<std::vector<std::string>>();
  for (std::uint64_t first = 1; first <= count; first += kPageSize) {
    nlohmann::json elements = nlohmann::json::array();
    for (std::uint64_t id = first; id < first + kPageSize && id <= count; ++id) {
      elements.push_back(fakes::openproject_json::work_package(fakes::default_work_package(id),
                                                               project, op.api_path("")));
    }
    pages->push_back(fakes::openproject_json::collection(count, kPageSize, pages->size() + 1,
                                                         std::move(elements), "/")
                         .dump());
  }
  op.answer("GET", op.api_path(fmt::format("projects/{}/work_packages", kProjectId)),
            [pages](const fakes::RecordedRequest& request) {
              const std::size_t page = std::stoul(request.query_value("offset").value_or("1"));
              if (page == 0 || page > pages->size()) {
                return CannedResponse::hal_json("{}", 404);
              }
              return CannedResponse::hal_json((*pages)[page - 1]);
            });
}

// One projects collection of at least `bytes` bytes, answered to every GET projects.
void serve_large_projects(FakeOpenProject& op, std::size_t bytes) {
  nlohmann::json elements = nlohmann::json::array();
  std::size_t size = 0;
  for (std::uint64_t id = 1; size < bytes; ++id) {
    auto project = fakes::openproject_json::project(
        {id, fmt::format("project-{}", id), fmt::format("Projekt Nummer {} – Straßen", id)},
        op.api_path(""));
    size += project.dump().size() + 1;
    elements.push_back(std::move(project));
  }
  const std::size_t count = elements.size();
  op.answer(
      "GET", op.api_path("projects"),
      CannedResponse::hal_json(
          fakes::openproject_json::collection(count, count, 1, std::move(elements), "/").dump()));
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

    Figures program;
    for (int i = 0; i < runs_; ++i) {
      op.clear_requests();
      const ChildRun run = run_measured(self(), rss_file(), argv);
      check(run.exit_status == 0 && quiet_enough(run.err, scenario.info_log),
            fmt::format("{}: status {}, stderr: {}", scenario.name, run.exit_status, run.err));
      check(last_line(run.out).find(scenario.last_line_part) != std::string::npos,
            fmt::format("{}: last line {}", scenario.name, last_line(run.out)));
      keep_best(program, run, op);
      check(program.requests == scenario.expected_requests,
            fmt::format("{}: {} requests", scenario.name, program.requests));
    }

    std::string urls;
    for (const auto& request : op.requests()) {
      urls += op.server().origin() + request.target + "\n";
    }
    const auto url_file = write("urls.txt", urls);
    Figures floor;
    for (int i = 0; i < runs_; ++i) {
      op.clear_requests();
      const ChildRun run = run_measured(self(), rss_file(), {self(), "floor", kApiKey, url_file});
      check(run.exit_status == 0, fmt::format("{} floor: {}", scenario.name, run.err));
      keep_best(floor, run, op);
    }
    return fmt::format(
        "| {} | {} | {:.3f} | {:.0f} | {:.1f} | {} | {:.3f} | {:.0f} | {:.1f} | {} | {:.2f} |",
        scenario.name, program.requests, program.seconds, program.requests / program.seconds,
        program.peak_rss_kib / 1024.0, program.connections, floor.seconds,
        floor.requests / floor.seconds, floor.peak_rss_kib / 1024.0, floor.connections,
        program.seconds / floor.seconds);
  }

 private:
  static std::string config_json(const std::string& base_url) {
    return fmt::format(
        R"({{"openproject": {{"base_url": "{}", "api_key": "{}"}},
 "bauhof": {{"dauerauftrag_work_package_type_id": 1, "dauerauftrag_work_package_status_id": 2}}}})",
        base_url, kApiKey);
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

int run_table(const std::string& cli, int runs) {
  const Scenario scenarios[] = {
      {"list-work-packages, 10,000 at 100 a page",
       [](FakeOpenProject& op) { serve_work_packages(op, 10'000); },
       {"list-work-packages", "--project", "bench"},
       1 + 100,
       "Toal Costs: "},
      {"list-work-packages, 100,000 at 100 a page",
       [](FakeOpenProject& op) { serve_work_packages(op, 100'000); },
       {"list-work-packages", "--project", "bench"},
       1 + 1000,
       "Toal Costs: "},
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
       {{"seller.json", party_json("Bauhof")}, {"buyer.json", party_json("Grünflächenamt")}},
       true},
      {"request GET projects, 5 MB answer",
       [](FakeOpenProject& op) { serve_large_projects(op, 5'000'000); },
       {"request", "GET", "projects"},
       1,
       "}"},
  };
  const Bench bench(cli, runs);
  fmt::print(
      "| run | requests | wall s | requests/s | peak RSS MiB | TCP connections | floor wall s | "
      "floor requests/s | floor peak RSS MiB | floor TCP connections | wall / floor |\n"
      "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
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
    if ((args.size() == 2 || args.size() == 4) && args[0] == "--cli" &&
        (args.size() == 2 || args[2] == "--runs")) {
      return bench::run_table(args[1], args.size() == 4 ? std::stoi(args[3]) : 3);
    }
    fmt::print(stderr, "usage: werkmolch-bench --cli <werkmolch-cli> [--runs N]\n");
    return 2;
  } catch (const std::exception& error) {
    fmt::print(stderr, "werkmolch-bench: {}\n", error.what());
    return 1;
  }
}
