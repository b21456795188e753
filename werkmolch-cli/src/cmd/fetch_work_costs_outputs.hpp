#pragma once

#include "cmd/fetch_work_costs_arguments.hpp"

#include <werkkosten/collected_time.hpp>
#include <werkkosten/invoice_data.hpp>
#include <werkkosten/line_data.hpp>

namespace werkmolch_cli::cmd::fetch_work_costs {

// Writes the invoices of a run in the format the arguments ask for. "one-big-invoice": one
// document with every line to `output`, an existing file replaced. "xrdialog1-3": for each
// selected group key, in byte order, a new directory below `output`, named after the issue date,
// the seller, the number, the key and the user ($USER), holding the group's invoice (its
// accounting reference replaced by the key) and the ".directory" metadata file. Stops with exit
// status 1 when USER is missing or not UTF-8, and when a group directory cannot be made (its
// parent does not exist). Before the first directory is made, every group's names are checked:
// when one exists, two groups share one, or one is longer than the file system takes, throws one
// general error value listing them all, and nothing is made. A document is written whole or not
// at all.
void write_invoices(const Arguments& arguments, const werkkosten::InvoiceData& invoice,
                    const werkkosten::CollectedTime& collected,
                    const werkkosten::PricedLines& priced);

}  // namespace werkmolch_cli::cmd::fetch_work_costs
