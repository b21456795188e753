#pragma once

#include <string>

namespace CLI {
class App;
}

namespace werkmolch_cli::cmd::sync {

// What sync-hhst and sync-taetigkeiten are asked for: the project to bring in line with the base
// data, and whether to change anything or only show the difference.
struct Arguments {
  bool apply = false;
  std::string project;
};

// Used for both synchronisation subcommands.
void define_sync_arguments(CLI::App& subcommand);
Arguments read_sync_arguments(const CLI::App& subcommand);

}  // namespace werkmolch_cli::cmd::sync
