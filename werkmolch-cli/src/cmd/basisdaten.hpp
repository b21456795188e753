#pragma once

#include <bauhof_basisdaten/handle.hpp>

#include <type_traits>
#include <utility>
#include <vector>

namespace werkmolch_cli {
struct Config;
}

namespace werkmolch_cli::cmd {

// The base-data handle from the configuration's `grist` section; without one the general error
// value "No grist section found in configuration.".
bauhof_basisdaten::BauhofBasisdatenHandle basisdaten_handle(const Config& config);

// The rows of a Grist read in Grist's order, each taken over by `convert`.
template <class Row, class Convert>
auto rows_as(werkmolch_grist::Records<Row> records, Convert convert) {
  std::vector<std::invoke_result_t<Convert, Row>> items;
  items.reserve(records.records.size());
  for (auto& record : records.records) {
    items.push_back(convert(std::move(record.fields)));
  }
  return items;
}

}  // namespace werkmolch_cli::cmd
