#include "cmd/fetch_unified_auftraege.hpp"

#include "argument_definition.hpp"

namespace werkmolch_cli::cmd::fetch_unified_auftraege {
namespace {

constexpr ArgumentDefinition kArguments[] = {
    {.field = "output",
     .names = "--output,-o",
     .value_name = "OUTPUT",
     .kind = ValueKind::Path,
     .help = "Where to write the resulting XML to"},
};

}  // namespace

void define_fetch_unified_auftraege_arguments(CLI::App& subcommand) {
  define_arguments(subcommand, kArguments);
}

Arguments read_fetch_unified_auftraege_arguments(const CLI::App& subcommand) {
  const ArgumentReader reader(subcommand, kArguments);
  return Arguments{.output = reader.optional_path("output")};
}

}  // namespace werkmolch_cli::cmd::fetch_unified_auftraege
