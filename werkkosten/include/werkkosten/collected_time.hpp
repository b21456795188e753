#pragma once

#include <werkmolch_openproject/duration.hpp>

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace werkkosten {

// The booked time of one run of fetch-work-costs, over all its projects: the summed duration per
// group title (the title of the grouping custom field's value), the group keys of those titles,
// and the sum of everything added. Both collections keep no order; whoever needs one sorts.
struct CollectedTime {
  std::unordered_map<std::string, werkmolch_openproject::Duration> time_by_title;
  std::unordered_set<std::string> group_keys;
  werkmolch_openproject::Duration total;
};

// The group key of a title: the title up to its first blank, then that up to its first slash
// ("1.02.03 North yard" gives "1.02.03", "4711/2 Park" gives "4711", "/x" gives ""). The one rule
// of which group a line belongs to, for the keys collected as for the lines each group invoices.
std::string_view group_key(std::string_view title);

// Adds `duration` to the total and to the title's sum, and notes the title's group key.
void add_time_entry(CollectedTime& collected, werkmolch_openproject::Duration duration,
                    std::string title);

// a + b, exact; a sum beyond the 64-bit seconds throws the general error value.
werkmolch_openproject::Duration add_durations(werkmolch_openproject::Duration a,
                                              werkmolch_openproject::Duration b);

}  // namespace werkkosten
