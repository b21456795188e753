#include "cmd/create_dauerauftraege.hpp"

#include "argument_definition.hpp"
#include "cmd/apply_argument.hpp"
#include "value_parsers.hpp"

namespace werkmolch_cli::cmd::create_dauerauftraege {
namespace {

constexpr ArgumentDefinition kArguments[] = {
    kApplyArgument,
    {.field = "year",
     .names = "--year",
     .value_name = "YEAR",
     .presence = Presence::Required,
     .check = &check_with<&parse_i32>,
     .help = "The year to create for"},
    {.field = "limit",
     .names = "--limit",
     .value_name = "LIMIT",
     .check = &check_with<&parse_u64>,
     .help = "How many to create, useful for testing"},
};

}  // namespace

void define_create_dauerauftraege_arguments(CLI::App& subcommand) {
  define_arguments(subcommand, kArguments);
}

Arguments read_create_dauerauftraege_arguments(const CLI::App& subcommand) {
  const ArgumentReader reader(subcommand, kArguments);
  Arguments arguments;
  arguments.apply = reader.flag("apply");
  arguments.year = reader.required("year", &parse_i32);
  arguments.limit = reader.optional("limit", &parse_u64);
  return arguments;
}

}  // namespace werkmolch_cli::cmd::create_dauerauftraege
