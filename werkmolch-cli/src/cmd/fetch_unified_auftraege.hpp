#pragma once

#include <filesystem>
#include <optional>

namespace CLI {
class App;
}

namespace werkmolch_cli::cmd::fetch_unified_auftraege {

// What fetch-unified-auftraege is asked for: where the document goes (standard output when none).
struct Arguments {
  std::optional<std::filesystem::path> output;
};

void define_fetch_unified_auftraege_arguments(CLI::App& subcommand);
Arguments read_fetch_unified_auftraege_arguments(const CLI::App& subcommand);

}  // namespace werkmolch_cli::cmd::fetch_unified_auftraege
