#pragma once

#include "cmd/sync_arguments.hpp"

namespace werkmolch_cli {
struct Config;
}

namespace werkmolch_cli::cmd::sync_taetigkeiten {

// Brings OpenProject's time-entry activities in line with Grist's activities: prints the
// difference and, with --apply, writes it into OpenProject's database (deletions switch an
// activity inactive, nothing is removed). Needs the database section in every run; stops with
// exit status 1 without it and for an unknown project slug.
void run(const Config& config, const sync::Arguments& arguments);

}  // namespace werkmolch_cli::cmd::sync_taetigkeiten
