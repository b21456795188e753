#pragma once

#include <filesystem>
#include <optional>

namespace CLI {
class App;
}

namespace werkmolch_cli {
struct Config;
}

namespace werkmolch_cli::cmd::fetch_unified_auftraege {

// What fetch-unified-auftraege is asked for: where the document goes (standard output when none).
struct Arguments {
  std::optional<std::filesystem::path> output;
};

void define_fetch_unified_auftraege_arguments(CLI::App& subcommand);
Arguments read_fetch_unified_auftraege_arguments(const CLI::App& subcommand);

// Reads the budget lines and standing orders from Grist and writes the beauftragbar document to
// standard output or to `args.output`. The file is written only after everything else
// succeeded. Throws platform::Error, e.g. "No grist section found in configuration.".
void run(const Config& config, const Arguments& args);

}  // namespace werkmolch_cli::cmd::fetch_unified_auftraege
