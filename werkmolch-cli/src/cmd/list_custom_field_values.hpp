#pragma once

#include <string>

namespace CLI {
class App;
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

}  // namespace werkmolch_cli::cmd::list_custom_field_values
