#pragma once

#include <string>

namespace CLI {
class App;
}
namespace werkmolch_openproject {
class OpenProjectHandle;
}

namespace werkmolch_cli::cmd::list_work_packages {

// What list-work-packages is asked for: the project whose work packages are listed.
struct Arguments {
  std::string project;
};

void define_list_work_packages_arguments(CLI::App& subcommand);
Arguments read_list_work_packages_arguments(const CLI::App& subcommand);

// Prints the project's work packages page by page with their overall costs, and the sum.
// Stops with exit status 1 when the slug names no project.
void run(const werkmolch_openproject::OpenProjectHandle& handle, const Arguments& arguments);

}  // namespace werkmolch_cli::cmd::list_work_packages
