#pragma once

// The names that a run's groups take in the xrdialog1-3 layout, and why a set of them cannot all
// be made below the output directory. The whole set is checked before the first directory is
// made, so that a run writes the invoices of every group or of none.

#include <platform/date.hpp>

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace werkkosten {

// One group's names: its directory below the output directory and the invoice file in it.
struct GroupNames {
  std::string key;
  std::string directory;
  std::string xrechnung_file;
};

// The names of each key's group (`group_directory_name`, `xrechnung_file_name`), in the order of
// `keys`.
std::vector<GroupNames> group_names(const platform::CalendarDate& issue_date,
                                    std::string_view seller_legal_name, std::string_view number,
                                    std::span<const std::string> keys, std::string_view user);

// Says whether a directory name is taken below the output directory.
using NameTaken = std::function<bool(const std::string& directory)>;

// One text for every name of `groups` that cannot be made, in the order of the groups, each
// naming its group or groups: a directory name that several groups share ("groups \"a-b\",
// \"a_b\": directory \"...\": the same name for each of them"), a directory or file name longer
// than `name_max` bytes ("group \"k\": invoice file \"...\": 256 bytes, more than the 255 that
// a name may have"), a directory name that is taken ("group \"4711\": directory \"...\": File
// exists (os error 17)"). Empty when every name can be made.
std::vector<std::string> group_name_problems(std::span<const GroupNames> groups,
                                             std::size_t name_max, const NameTaken& taken);

}  // namespace werkkosten
