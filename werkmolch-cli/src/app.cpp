#include "app.hpp"

#include "command_line.hpp"
#include "config.hpp"
#include "dispatch.hpp"

#include <config_loader/kolder_config_error.hpp>
#include <platform/error.hpp>
#include <platform/log.hpp>
#include <platform/output.hpp>
#include <platform/stack_trace.hpp>

#include <csignal>
#include <exception>
#include <expected>
#include <new>

namespace werkmolch_cli {
namespace {

constexpr const char* kTarget = "werkmolch_cli";

// The common end of a failed subcommand: the report and the hint; the run then ends with status 1
// (a script or cron job must tell a failed run from a good one even with the log switched off).
void report(const platform::Error& error) {
  LOG_ERROR(kTarget, "{}", error.long_form());
  LOG_INFO(kTarget,
           "Hint: Run with the environment variable {}=1 on a debug build to get a stack trace.",
           platform::kBacktraceVariable);
}

Config load_config_or_stop(const std::filesystem::path& path) {
  try {
    return load_config(path);
  } catch (const config_loader::KolderConfigError& error) {
    platform::explicit_stop(kTarget,
                            fmt::format("Problem reading configuration:\n{}", error.text()));
  }
}

constexpr int kFinished = 0;
constexpr int kFailed = 1;

// The subcommand, with every error it ends in turned into the report; its exit status.
int run_reported(Args args, Config config) {
  try {
    dispatch(std::move(args.command), std::move(config));
    return kFinished;
  } catch (const platform::ComponentError& error) {
    report(platform::Error::from(error));
  } catch (const std::bad_alloc&) {
    report(platform::Error("memory allocation failed"));
  } catch (const std::exception& error) {
    report(platform::Error(error.what()));
  }
  return kFailed;
}

}  // namespace

int run_main(int argc, const char* const* argv) {
  // A write to a closed pipe must fail as an ordinary write error, not kill the process.
  std::signal(SIGPIPE, SIG_IGN);
  platform::install_stack_trace_capture();

  std::expected<Args, int> args;
  try {
    args = parse_command_line(argc, argv);
  } catch (const platform::Error& error) {
    // Help or version text that did not get out (a full device, a closed pipe): the report of
    // any failed print, with the logger as a run without --verbose sets it up.
    platform::log::init_from_env(false);
    report(error);
    return kFailed;
  }
  if (!args) {
    return args.error();
  }
  platform::log::init_from_env(args->verbose);
  // The one way out of a run besides its end: an explicit stop anywhere below unwinds to here.
  try {
    Config config = load_config_or_stop(args->configuration_file);
    return run_reported(std::move(*args), std::move(config));
  } catch (const platform::ExplicitStop& stop) {
    return stop.finish();
  }
}

}  // namespace werkmolch_cli
