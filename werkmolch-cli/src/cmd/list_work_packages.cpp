#include "cmd/list_work_packages.hpp"

#include "cmd/project_slug.hpp"

#include <platform/error.hpp>
#include <platform/output.hpp>
#include <werkmolch_openproject/euro_cent.hpp>
#include <werkmolch_openproject/handle.hpp>
#include <werkmolch_openproject/paging.hpp>

#include <fmt/format.h>
#include <optional>
#include <utility>

namespace werkmolch_cli::cmd::list_work_packages {
namespace {

constexpr const char* kTarget = "werkmolch_cli::cmd::list_work_packages";

using werkmolch_openproject::OpenProjectWorkPackage;

// OpenProject leaves out each cost that the API user may not see (or sends it as null): an
// overall cost shown without the others could be the sum of what the user sees, not of what was
// spent, so every one of them must be there.
void require_costs(const OpenProjectWorkPackage& work_package) {
  const std::pair<const char*, const std::optional<werkmolch_openproject::EuroCent>*> costs[] = {
      {"laborCosts", &work_package.laborCosts},
      {"materialCosts", &work_package.materialCosts},
      {"overallCosts", &work_package.overallCosts},
  };
  for (const auto& [name, cost] : costs) {
    if (!cost->has_value()) {
      throw platform::Error(
          fmt::format("Work package #{} comes without {}: the API user may not see its costs",
                      work_package.id, name));
    }
  }
}

}  // namespace

void run(const werkmolch_openproject::OpenProjectHandle& handle, const Arguments& arguments) {
  using werkmolch_openproject::EuroCent;
  const std::uint64_t project_id = resolve_project_or_stop(handle, arguments.project, kTarget);

  EuroCent sum;
  werkmolch_openproject::walk_pages(
      [&](std::uint64_t page) { return handle.work_packages(project_id, page); },
      [&](const auto& answer, std::uint64_t) {
        // A page is printed whole or not at all, as a page that cannot be read is.
        for (const auto& work_package : answer._embedded.elements) {
          require_costs(work_package);
        }
        for (const auto& work_package : answer._embedded.elements) {
          const EuroCent overall = *work_package.overallCosts;
          platform::print_stdout(fmt::format("#{}\t{}\t{}\n", work_package.id,
                                             format_euro_cent(overall), work_package.subject));
          sum.cents += overall.cents;  // wraps modulo 2^64, as the sum always has
        }
        // A page size of 0 while more is announced ends this listing with the text it has always
        // given (its separator line divides by the page size), not with the walk's own guard.
        if (werkmolch_openproject::more_announced(answer) && answer.pageSize == 0) {
          throw platform::Error("attempt to divide by zero");
        }
      },
      [](std::uint64_t next, const auto& answer) {
        platform::print_stdout(
            fmt::format("--- {}/{}\n", next, answer.total / answer.pageSize + 1));
      });
  platform::print_stdout(fmt::format("Toal Costs: {}\n", format_euro_cent(sum)));
}

}  // namespace werkmolch_cli::cmd::list_work_packages
