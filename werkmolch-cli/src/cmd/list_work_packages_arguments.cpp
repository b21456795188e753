#include "cmd/list_work_packages.hpp"

#include "argument_definition.hpp"

namespace werkmolch_cli::cmd::list_work_packages {
namespace {

constexpr ArgumentDefinition kArguments[] = {
    {.field = "project",
     .names = "--project",
     .value_name = "PROJECT",
     .presence = Presence::Required,
     .help = "Project slug to list the work packages for"},
};

}  // namespace

void define_list_work_packages_arguments(CLI::App& subcommand) {
  define_arguments(subcommand, kArguments);
}

Arguments read_list_work_packages_arguments(const CLI::App& subcommand) {
  const ArgumentReader reader(subcommand, kArguments);
  return Arguments{.project = reader.required("project")};
}

}  // namespace werkmolch_cli::cmd::list_work_packages
