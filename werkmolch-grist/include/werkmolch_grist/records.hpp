#pragma once

#include <platform/json_reader.hpp>

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace werkmolch_grist {

// One row of a Grist table as the records endpoint sends it: Grist's row id and the row's cells,
// read into `Row` by their column ids. Grist's further members of a record ("errors" for cells
// whose formula failed) are skipped.
template <class Row>
struct Record {
  std::uint64_t id = 0;
  Row fields{};
};

// The body of a records answer: every row of the table, in the order Grist sent them.
template <class Row>
struct Records {
  std::vector<Record<Row>> records;
};

// The rows of a records answer in Grist's order, each taken over by `convert`.
template <class Row, class Convert>
auto rows_as(Records<Row> records, Convert convert) {
  std::vector<std::invoke_result_t<Convert, Row>> items;
  items.reserve(records.records.size());
  for (auto& record : records.records) {
    items.push_back(convert(std::move(record.fields)));
  }
  return items;
}

template <class Row>
platform::json::Record<Record<Row>> json_record(platform::json::Tag<Record<Row>>) {
  namespace json = platform::json;
  using C = Record<Row>;
  static constexpr auto kFields =
      json::fields<C>(json::required<&C::id>("id"), json::required<&C::fields>("fields"));
  return {"Record", kFields};
}

template <class Row>
platform::json::Record<Records<Row>> json_record(platform::json::Tag<Records<Row>>) {
  namespace json = platform::json;
  using C = Records<Row>;
  static constexpr auto kFields = json::fields<C>(json::required<&C::records>("records"));
  return {"Records", kFields};
}

}  // namespace werkmolch_grist
