#include "cmd/list_projects.hpp"

#include <platform/output.hpp>
#include <werkmolch_openproject/handle.hpp>
#include <werkmolch_openproject/paging.hpp>

#include <fmt/format.h>

namespace werkmolch_cli::cmd::list_projects {

void run(const werkmolch_openproject::OpenProjectHandle& handle) {
  werkmolch_openproject::walk_pages(
      [&](std::uint64_t page) { return handle.projects(page); },
      [](const auto& answer, std::uint64_t) {
        platform::print_stdout("ID\tSlug\tName\n");
        for (const auto& project : answer._embedded.elements) {
          platform::print_stdout(
              fmt::format("{}\t{}\t{}\n", project.id, project.identifier, project.name));
        }
      });
}

}  // namespace werkmolch_cli::cmd::list_projects
