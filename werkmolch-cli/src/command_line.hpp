#pragma once

#include "cmd/create_dauerauftraege.hpp"
#include "cmd/fetch_unified_auftraege.hpp"
#include "cmd/fetch_work_costs_arguments.hpp"
#include "cmd/list_custom_field_values.hpp"
#include "cmd/list_work_packages.hpp"
#include "cmd/request.hpp"
#include "cmd/sync_arguments.hpp"

#include <expected>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <variant>

namespace CLI {
class App;
}

namespace werkmolch_cli {

// The subcommands, each holding its arguments. The order of `Commands` is the order of the
// subcommands in the help text.
struct ListCustomFieldValues {
  cmd::list_custom_field_values::Arguments arguments;
};
struct ListWorkPackages {
  cmd::list_work_packages::Arguments arguments;
};
struct ListProjects {};
struct FetchWorkCosts {
  cmd::fetch_work_costs::Arguments arguments;
};
struct FetchUnifiedAuftraege {
  cmd::fetch_unified_auftraege::Arguments arguments;
};
struct Request {
  cmd::request::Arguments arguments;
};
struct SyncHhst {
  cmd::sync::Arguments arguments;
};
struct SyncTaetigkeiten {
  cmd::sync::Arguments arguments;
};
struct CreateDauerauftraege {
  cmd::create_dauerauftraege::Arguments arguments;
};

using Commands =
    std::variant<ListCustomFieldValues, ListWorkPackages, ListProjects, FetchWorkCosts,
                 FetchUnifiedAuftraege, Request, SyncHhst, SyncTaetigkeiten, CreateDauerauftraege>;

// The whole command line of one run.
struct Args {
  std::filesystem::path configuration_file;
  bool verbose = false;
  Commands command;
};

// How a command line ends the process without a run: help or version on standard output with
// status 0, or a usage error (or the help for an empty command line) on standard error with
// status 2.
struct CommandLineExit {
  enum class Stream { Stdout, Stderr };
  int status = 2;
  Stream stream = Stream::Stderr;
  std::string text;
};

// The command definition: "werkmolch-cli" with the project's version, its global arguments and
// nine subcommands.
std::unique_ptr<CLI::App> build_command();

// Parses `argv` (its first element is the program's name, not an argument) into Args, or says
// how the process ends instead.
std::expected<Args, CommandLineExit> parse_arguments(std::span<const std::string> argv);

// parse_arguments() on the process's arguments; on an exit outcome prints the text to its stream
// and gives the exit status instead, for `run_main` to return. Help or version text that cannot
// be printed throws the general error value "failed printing to stdout: <reason>".
std::expected<Args, int> parse_command_line(int argc, const char* const* argv);

}  // namespace werkmolch_cli
