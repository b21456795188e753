#pragma once

namespace werkkosten {

// Every log line of the work-cost rules belongs to the subcommand that runs them.
inline constexpr const char* kTarget = "werkmolch_cli::cmd::fetch_work_costs";

}  // namespace werkkosten
