#pragma once

#include <cstdint>
#include <optional>

namespace CLI {
class App;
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

}  // namespace werkmolch_cli::cmd::create_dauerauftraege
