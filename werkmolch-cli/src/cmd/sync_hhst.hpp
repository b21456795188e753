#pragma once

#include "cmd/sync_arguments.hpp"

namespace werkmolch_cli {
struct Config;
}

namespace werkmolch_cli::cmd::sync_hhst {

// Brings the values of OpenProject's custom field "Haushaltsstelle" in line with Grist's budget
// lines (and the depot's two fixed ones): prints the difference and, with --apply, writes it
// into OpenProject's database (deletions mark a line " INAKTIV", nothing is removed). Stops with
// exit status 1 for an unknown project slug, and for --apply without database section (before the
// difference is read or printed).
void run(const Config& config, const sync::Arguments& arguments);

}  // namespace werkmolch_cli::cmd::sync_hhst
