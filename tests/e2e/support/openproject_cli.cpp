#include "support/openproject_cli.hpp"

#include "support/cli.hpp"

#include <fmt/format.h>

namespace e2e {

ProcessResult run_cli_against(std::string_view base_url, const std::vector<std::string>& args,
                              const ProcessOptions& options) {
  const TempDir dir;
  std::vector<std::string> all{"-c", dir.write("config.json", config_json(base_url)).string()};
  all.insert(all.end(), args.begin(), args.end());
  return run_cli(all, options);
}

ProcessResult run_cli_against(const fakes::FakeOpenProject& openproject,
                              const std::vector<std::string>& args, const ProcessOptions& options) {
  return run_cli_against(openproject.base_url(), args, options);
}

std::vector<std::string> request_lines(const fakes::FakeOpenProject& openproject) {
  std::vector<std::string> lines;
  for (const auto& request : openproject.requests()) {
    lines.push_back(request.method + " " + request.target);
  }
  return lines;
}

std::string final_report(std::string_view message, const std::vector<std::string>& causes) {
  // The logger continues a message's further lines with four blanks, so the empty line before
  // "Caused by:" shows as four blanks, too.
  std::string out = fmt::format("[TIMESTAMP ERROR werkmolch_cli] {}\n", message);
  if (!causes.empty()) {
    out += "    \n    Caused by:\n";
  }
  for (std::size_t i = 0; i < causes.size(); ++i) {
    out += causes.size() == 1 ? fmt::format("        {}\n", causes[i])
                              : fmt::format("    {:>5}: {}\n", i, causes[i]);
  }
  return out +
         "[TIMESTAMP INFO  werkmolch_cli] Hint: Run with the environment variable "
         "WERKMOLCH_BACKTRACE=1 on a debug build to get a stack trace.\n";
}

}  // namespace e2e
