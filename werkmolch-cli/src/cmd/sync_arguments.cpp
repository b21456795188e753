#include "cmd/sync_arguments.hpp"

#include "argument_definition.hpp"
#include "cmd/apply_argument.hpp"

namespace werkmolch_cli::cmd::sync {
namespace {

constexpr ArgumentDefinition kArguments[] = {
    kApplyArgument,
    {.field = "project",
     .names = "--project",
     .value_name = "PROJECT",
     .presence = Presence::Required,
     .help = "The project to fetch the data for"},
};

}  // namespace

void define_sync_arguments(CLI::App& subcommand) {
  define_arguments(subcommand, kArguments);
}

Arguments read_sync_arguments(const CLI::App& subcommand) {
  const ArgumentReader reader(subcommand, kArguments);
  Arguments arguments;
  arguments.apply = reader.flag("apply");
  arguments.project = reader.required("project");
  return arguments;
}

}  // namespace werkmolch_cli::cmd::sync
