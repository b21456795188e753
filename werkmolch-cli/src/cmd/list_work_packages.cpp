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

  std::uint64_t page = 1;
  EuroCent sum;
  for (;;) {
    const auto answer = handle.work_packages(project_id, page);
    for (const auto& work_package : answer._embedded.elements) {
      platform::print_stdout(fmt::format("#{}\t{}\t{}\n", work_package.id,
                                         format_euro_cent(work_package.overallCosts),
                                         work_package.subject));
      sum.cents += work_package.overallCosts.cents;  // wraps modulo 2^64, as the sum always has
    }
    if (answer.pageSize * answer.offset >= answer.total) {
      break;
    }
    if (answer.pageSize == 0) {
      throw platform::Error("attempt to divide by zero");
    }
    const auto next = werkmolch_openproject::next_page(page, answer);
    if (!next) {
      break;
    }
    page = *next;
    platform::print_stdout(fmt::format("--- {}/{}\n", page, answer.total / answer.pageSize + 1));
  }
  platform::print_stdout(fmt::format("Toal Costs: {}\n", format_euro_cent(sum)));
}

}  // namespace werkmolch_cli::cmd::list_work_packages
