#pragma once

#include <string>

namespace CLI {
class App;
}
namespace werkmolch_openproject {
class OpenProjectHandle;
}

namespace werkmolch_cli::cmd::list_custom_field_values {

// What list-custom-field-values is asked for: the allowed values of one custom field as the
// project's work-package form offers them.
struct Arguments {
  std::string project;
  std::string custom_field;
};

void define_list_custom_field_values_arguments(CLI::App& subcommand);
Arguments read_list_custom_field_values_arguments(const CLI::App& subcommand);

// Prints the allowed values of the custom field (a key such as customField7, or a name) as a
// JSON object of href to title. Stops with exit status 1 when the slug names no project.
void run(const werkmolch_openproject::OpenProjectHandle& handle, const Arguments& arguments);

}  // namespace werkmolch_cli::cmd::list_custom_field_values
