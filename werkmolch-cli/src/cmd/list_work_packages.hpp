#pragma once

#include <string>

namespace CLI {
class App;
}

namespace werkmolch_cli::cmd::list_work_packages {

// What list-work-packages is asked for: the project whose work packages are listed.
struct Arguments {
  std::string project;
};

void define_list_work_packages_arguments(CLI::App& subcommand);
Arguments read_list_work_packages_arguments(const CLI::App& subcommand);

}  // namespace werkmolch_cli::cmd::list_work_packages
