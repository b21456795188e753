#include <werkkosten/group_names.hpp>

#include <werkkosten/invoice_groups.hpp>

#include <platform/os_error.hpp>
#include <platform/text.hpp>

#include <fmt/format.h>
#include <cerrno>
#include <unordered_map>

namespace werkkosten {
namespace {

// "group \"4711\"" or "groups \"a-b\", \"a_b\"".
std::string groups_label(const std::vector<std::string>& keys) {
  std::string label = keys.size() == 1 ? "group " : "groups ";
  for (std::size_t i = 0; i < keys.size(); ++i) {
    label += (i == 0 ? "" : ", ") + platform::quoted(keys[i]);
  }
  return label;
}

std::string too_long(std::size_t length, std::size_t name_max) {
  return fmt::format("{} bytes, more than the {} that a name may have", length, name_max);
}

// What keeps the directory `name` of the groups `keys` from being made; nothing when it can be.
void add_directory_problems(const std::string& name, const std::vector<std::string>& keys,
                            std::size_t name_max, const NameTaken& taken,
                            std::vector<std::string>& problems) {
  const std::string what =
      fmt::format("{}: directory {}: ", groups_label(keys), platform::quoted(name));
  if (keys.size() > 1) {
    problems.push_back(what + "the same name for each of them");
  }
  if (name.size() > name_max) {
    problems.push_back(what + too_long(name.size(), name_max));
  } else if (taken(name)) {
    problems.push_back(what + platform::os_error_text(EEXIST));
  }
}

}  // namespace

std::vector<GroupNames> group_names(const platform::CalendarDate& issue_date,
                                    std::string_view seller_legal_name, std::string_view number,
                                    std::span<const std::string> keys, std::string_view user) {
  std::vector<GroupNames> names;
  names.reserve(keys.size());
  for (const auto& key : keys) {
    names.push_back({key, group_directory_name(issue_date, seller_legal_name, number, key, user),
                     xrechnung_file_name(issue_date, seller_legal_name, key)});
  }
  return names;
}

std::vector<std::string> group_name_problems(std::span<const GroupNames> groups,
                                             std::size_t name_max, const NameTaken& taken) {
  std::unordered_map<std::string, std::vector<std::string>> keys_by_directory;
  for (const auto& group : groups) {
    keys_by_directory[group.directory].push_back(group.key);
  }
  std::vector<std::string> problems;
  for (const auto& group : groups) {
    // Each directory name is looked at once, with the first group that takes it.
    if (const auto shared = keys_by_directory.extract(group.directory)) {
      add_directory_problems(group.directory, shared.mapped(), name_max, taken, problems);
    }
    if (group.xrechnung_file.size() > name_max) {
      problems.push_back(fmt::format("{}: invoice file {}: {}", groups_label({group.key}),
                                     platform::quoted(group.xrechnung_file),
                                     too_long(group.xrechnung_file.size(), name_max)));
    }
  }
  return problems;
}

}  // namespace werkkosten
