#include "cmd/list_work_packages.hpp"

#include "cmd/project_slug.hpp"

#include <platform/error.hpp>
#include <platform/output.hpp>
#include <werkmolch_openproject/euro_cent.hpp>
#include <werkmolch_openproject/handle.hpp>
#include <werkmolch_openproject/paging.hpp>

#include <fmt/format.h>

namespace werkmolch_cli::cmd::list_work_packages {
namespace {
constexpr const char* kTarget = "werkmolch_cli::cmd::list_work_packages";
}

void run(const werkmolch_openproject::OpenProjectHandle& handle, const Arguments& arguments) {
  using werkmolch_openproject::EuroCent;
  const std::uint64_t project_id = resolve_project_or_stop(handle, arguments.project, kTarget);

  EuroCent sum;
  werkmolch_openproject::walk_pages(
      [&](std::uint64_t page) { return handle.work_packages(project_id, page); },
      [&](const auto& answer, std::uint64_t) {
        for (const auto& work_package : answer._embedded.elements) {
          platform::print_stdout(fmt::format("#{}\t{}\t{}\n", work_package.id,
                                             format_euro_cent(work_package.overallCosts),
                                             work_package.subject));
          sum.cents += work_package.overallCosts.cents;  // wraps modulo 2^64, as the sum always has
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
