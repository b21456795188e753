#include "cmd/list_custom_field_values.hpp"

#include "argument_definition.hpp"

namespace werkmolch_cli::cmd::list_custom_field_values {
namespace {

constexpr ArgumentDefinition kArguments[] = {
    {.field = "project",
     .names = "--project",
     .value_name = "PROJECT",
     .presence = Presence::Required,
     .help = "Project slug to list the"},
    {.field = "custom_field",
     .names = "--custom-field",
     .value_name = "CUSTOM_FIELD",
     .presence = Presence::Required,
     .help = "The custom field to read"},
};

}  // namespace

void define_list_custom_field_values_arguments(CLI::App& subcommand) {
  define_arguments(subcommand, kArguments);
}

Arguments read_list_custom_field_values_arguments(const CLI::App& subcommand) {
  const ArgumentReader reader(subcommand, kArguments);
  Arguments arguments;
  arguments.project = reader.required("project");
  arguments.custom_field = reader.required("custom_field");
  return arguments;
}

}  // namespace werkmolch_cli::cmd::list_custom_field_values
