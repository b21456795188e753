#pragma once

#include <cstdint>
#include <optional>

namespace CLI {
class App;
}

namespace werkmolch_cli {
struct Config;
}

namespace werkmolch_cli::cmd::create_dauerauftraege {

// What create-dauerauftraege is asked for: the year whose standing orders are created, whether
// to create them or only show them, and at most how many.
struct Arguments {
  bool apply = false;
  std::int32_t year = 0;
  std::optional<std::uint64_t> limit;
};

void define_create_dauerauftraege_arguments(CLI::App& subcommand);
Arguments read_create_dauerauftraege_arguments(const CLI::App& subcommand);

// Creates, for the year, the work packages of the standing orders in Grist's table
// "Dauerauftraege" that are valid in that year and that no project holds yet (recognised by the
// number in their subject); without --apply only reports what it would create. Nothing is
// created before every check of the scan passed. Stops with exit status 1 when something is to
// be created with --apply but the database section is missing, before the scan's lines are
// logged.
void run(const Config& config, const Arguments& arguments);

}  // namespace werkmolch_cli::cmd::create_dauerauftraege
