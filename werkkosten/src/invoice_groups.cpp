/*
 * Supplies the per-group pieces of an invoice run. It picks which group keys to render and which
 * lines belong to a key, sums their costs, and builds the group's directory name and invoice file
 * name. Each name part goes through sanitize_name_part, so a '_' in the result comes only from the
 * format strings, where it separates the parts. A '/' or NUL in a part can no longer split or cut
 * the path.
 */
#include <werkkosten/invoice_groups.hpp>

#include <platform/text.hpp>

#include <fmt/format.h>
#include <algorithm>
#include <iterator>

namespace werkkosten {

std::string sanitize_name_part(std::string_view text) {
  std::string out;
  // The text is trimmed first, then mapped char by char. For example, " A/1 & B " becomes
  // "A-1--und--B". Different texts can map to the same name, as "a-b" and "a_b" both do.
  for (const char c : platform::trim_white_space(text)) {
    // NUL ends a path for the system calls, so it could cut a name short.
    if (c == '/' || c == '_' || c == ' ' || c == '\0') {
      out.push_back('-');
    } else if (c == '&') {
      out += "-und-";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

bool name_part_has_control_character(std::string_view text) {
  const std::string_view trimmed = platform::trim_white_space(text);
  return std::any_of(trimmed.begin(), trimmed.end(), [](char c) {
    const auto code = static_cast<unsigned char>(c);
    // Only C0 control bytes and DEL count; bytes at or above 0x80, such as those of UTF-8 letters,
    // pass.
    return code < 0x20 || code == 0x7F;
  });
}

bool group_selected(const std::optional<std::string>& group_filter, std::string_view key) {
  // An absent or empty filter selects every group; otherwise the key must match exactly.
  return !group_filter || group_filter->empty() || *group_filter == key;
}

std::vector<std::string> selected_group_keys(const std::unordered_set<std::string>& group_keys,
                                             const std::optional<std::string>& group_filter) {
  std::vector<std::string> selected;
  std::copy_if(group_keys.begin(), group_keys.end(), std::back_inserter(selected),
               [&](const std::string& key) { return group_selected(group_filter, key); });
  // An unordered_set yields its keys in no set order, so sorting gives every run the same order of
  // groups.
  std::sort(selected.begin(), selected.end());
  return selected;
}

std::vector<LineData> lines_of_group(std::span<const LineData> lines, std::string_view key) {
  std::vector<LineData> group;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(group),
               [&](const LineData& line) { return group_key(line.group_title) == key; });
  return group;
}

platform::Decimal sum_of_costs(std::span<const LineData> lines) {
  // With no lines, the default-constructed Decimal is returned unchanged.
  platform::Decimal sum;
  for (const auto& line : lines) {
    sum = sum + line.cost;
  }
  return sum;
}

std::string group_directory_name(const platform::CalendarDate& issue_date,
                                 std::string_view seller_legal_name, std::string_view number,
                                 std::string_view key, std::string_view user) {
  return fmt::format("{}_{}_{}_{}_{}", sanitize_name_part(issue_date.to_string()),
                     sanitize_name_part(seller_legal_name), sanitize_name_part(number),
                     sanitize_name_part(key), sanitize_name_part(user));
}

std::string xrechnung_file_name(const platform::CalendarDate& issue_date,
                                std::string_view seller_legal_name, std::string_view key) {
  return fmt::format("{}_Rechnung_{}_{}.xml", sanitize_name_part(issue_date.to_string()),
                     sanitize_name_part(seller_legal_name), sanitize_name_part(key));
}

}  // namespace werkkosten
