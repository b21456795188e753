#pragma once

#include "cmd/fetch_work_costs_arguments.hpp"

namespace werkmolch_openproject {
class OpenProjectHandle;
}

namespace werkmolch_cli::cmd::fetch_work_costs {

// Reads the seller's and the buyer's party files, collects the time booked on the projects'
// work packages in the period, prices it per group title, writes the invoices and prints the
// cost table. Stops with exit status 1 when a slug names no project.
void run(const werkmolch_openproject::OpenProjectHandle& handle, const Arguments& arguments);

}  // namespace werkmolch_cli::cmd::fetch_work_costs
