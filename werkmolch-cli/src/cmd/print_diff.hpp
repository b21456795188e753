#pragma once

#include <listdiff/list_diff.hpp>
#include <platform/output.hpp>

#include <fmt/format.h>

namespace werkmolch_cli::cmd {

// Prints "Diff: " and the difference in its multi-line debug form, as both synchronisations
// show what they would change.
template <class T>
void print_diff(const listdiff::ListDiffOutput<T>& diff) {
  platform::print_stdout(fmt::format("Diff: {}\n", debug_value(diff).multi_line()));
}

}  // namespace werkmolch_cli::cmd
