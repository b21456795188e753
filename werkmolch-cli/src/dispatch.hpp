#pragma once

#include "command_line.hpp"
#include "config.hpp"

namespace werkmolch_cli {

// Runs the chosen subcommand. The subcommands that talk to OpenProject only get the handle
// built from section `openproject`; the others receive the whole configuration. A failure is
// thrown as platform::Error (or a component error) for the common end.
void dispatch(Commands command, Config config);

}  // namespace werkmolch_cli
