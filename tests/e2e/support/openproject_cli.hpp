#pragma once

#include "support/process.hpp"

#include <fake_openproject.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace e2e {

// Runs the built werkmolch-cli with `args` after "-c <file>", where the file is a configuration
// whose openproject section names `base_url` (or `openproject`'s base URL).
ProcessResult run_cli_against(std::string_view base_url, const std::vector<std::string>& args,
                              const ProcessOptions& options = {});
ProcessResult run_cli_against(const fakes::FakeOpenProject& openproject,
                              const std::vector<std::string>& args,
                              const ProcessOptions& options = {});

// The requests the fake received, each as "METHOD target" ("GET /api/v3/projects?offset=1").
std::vector<std::string> request_lines(const fakes::FakeOpenProject& openproject);

// The final report of a failed subcommand as standard error shows it with masked timestamps: the
// message, the causes under "Caused by:" (numbered from 0 when there are several), and the hint.
std::string final_report(std::string_view message, const std::vector<std::string>& causes = {});

}  // namespace e2e
