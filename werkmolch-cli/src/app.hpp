#pragma once

namespace werkmolch_cli {

// The whole run: command line, logger, configuration, one subcommand, and the final report.
// Returns the exit status: the command-line parser's (0 or 2) when it ends the run, 1 after an
// explicit stop, a failed subcommand or help or version text that could not be printed, else 0.
// Nothing below it ends the process.
int run_main(int argc, const char* const* argv);

}  // namespace werkmolch_cli
