#pragma once

namespace werkmolch_cli {

// The whole run: command line, logger, configuration, one subcommand, and the final report.
// Returns the exit status (0); the explicit stops (status 1) and the command-line parser
// (status 0 or 2) end the process themselves.
int run_main(int argc, const char* const* argv);

}  // namespace werkmolch_cli
