#pragma once

#include <listdiff/shared_key.hpp>
#include <platform/error.hpp>
#include <platform/text.hpp>

#include <fmt/format.h>

#include <string_view>
#include <vector>

namespace werkmolch_cli::cmd {

// A wanted list in which two rows share a key would make every applied synchronisation rename
// the same row back and forth, so the run ends, before it prints or writes anything, with the
// general error value naming the key and both texts. `items` names the rows ("Haushaltsstellen").
template <class T>
void refuse_shared_key(const std::vector<T>& wanted, std::string_view items) {
  if (const auto shared = listdiff::first_shared_key(wanted)) {
    const T& first = wanted[shared->first];
    const T& second = wanted[shared->second];
    throw platform::Error(
        fmt::format("The base data holds two {} with the key {}: {} and {}; nothing was "
                    "synchronised",
                    items, platform::quoted(first.key()), platform::quoted(first.text),
                    platform::quoted(second.text)));
  }
}

}  // namespace werkmolch_cli::cmd
