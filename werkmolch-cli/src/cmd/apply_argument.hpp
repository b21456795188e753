#pragma once

#include "argument_definition.hpp"

namespace werkmolch_cli::cmd {

// The flag of the subcommands that change OpenProject (the synchronisations and
// create-dauerauftraege): without it they only show what they would change. Read back as the
// field "apply".
inline constexpr ArgumentDefinition kApplyArgument{.field = "apply",
                                                   .names = "--apply",
                                                   .kind = ValueKind::Flag,
                                                   .help = "Wheter to actually apply changes"};

}  // namespace werkmolch_cli::cmd
