#pragma once

#include <werkkosten/line_data.hpp>

#include <platform/date.hpp>
#include <platform/decimal.hpp>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace werkkosten {

// A part of a file or directory name made from a text: white space (Unicode White_Space) cut
// at both ends, then "/", "_", the blank and NUL each replaced by "-" and "&" by "-und-";
// everything else, white space inside included, stays. "A & B" gives "A--und--B"; "a_b" and "a-b"
// both give "a-b".
std::string sanitize_name_part(std::string_view text);

// Whether a text still holds a control character (U+0000 to U+001F, U+007F) once the white space
// at its ends is cut as `sanitize_name_part` cuts it. Such a text cannot become part of a name (a
// NUL would cut it short) nor a line of ".directory" (a line feed would add lines): "\tkai" does
// not, "kai\nweiss" does.
bool name_part_has_control_character(std::string_view text);

// Whether a group gets its invoice: an absent or empty filter passes every key, any other only
// the key equal to it byte for byte.
bool group_selected(const std::optional<std::string>& group_filter, std::string_view key);

// The keys of `group_keys` that get an invoice (`group_selected`), sorted in byte order.
std::vector<std::string> selected_group_keys(const std::unordered_set<std::string>& group_keys,
                                             const std::optional<std::string>& group_filter);

// Copies of the group's lines in the order of `lines`: those whose title has `key` as its
// `group_key`.
std::vector<LineData> lines_of_group(std::span<const LineData> lines, std::string_view key);

// 0 (scale 0) plus the cost of each line in order.
platform::Decimal sum_of_costs(std::span<const LineData> lines);

// The names of the xrdialog1-3 layout, every part sanitized: the group directory
// "<issue date>_<seller>_<number>_<key>_<user>" and the invoice file in it,
// "<issue date>_Rechnung_<seller>_<key>.xml".
std::string group_directory_name(const platform::CalendarDate& issue_date,
                                 std::string_view seller_legal_name, std::string_view number,
                                 std::string_view key, std::string_view user);
std::string xrechnung_file_name(const platform::CalendarDate& issue_date,
                                std::string_view seller_legal_name, std::string_view key);

}  // namespace werkkosten
