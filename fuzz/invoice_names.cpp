// The names and group keys of the xrdialog1-3 layout, the input being two bytes of an issue date
// (days since 1970-01-01, signed little-endian) and then texts separated by line feeds (so that
// they may hold NUL): the seller, the invoice number, the user and group titles. A name part never
// holds "/", "_", a blank or NUL, and sanitizing it again changes nothing; a group directory's name
// is its five parts joined by
// "_" and an invoice file's name "<date>_Rechnung_<seller>_<key>.xml", neither with "/" or NUL;
// a group key holds no blank and no "/" and begins its title; every line belongs to exactly one
// group key; and the group filter passes every key when absent or empty, else only its own.
#include "fuzz_support.hpp"

#include <platform/text.hpp>
#include <werkkosten/collected_time.hpp>
#include <werkkosten/invoice_groups.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using werkkosten::sanitize_name_part;

bool fit_for_a_path(std::string_view name) {
  return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

void check_name_part(const std::string& text) {
  const std::string part = sanitize_name_part(text);
  fuzz::require(part.find_first_of(std::string_view("/_ \0", 4)) == std::string::npos,
                "a name part holds no \"/\", \"_\", blank or NUL", part);
  fuzz::require(sanitize_name_part(part) == part, "a name part sanitizes to itself", part);
  fuzz::require(!platform::is_valid_utf8(text) || platform::is_valid_utf8(part),
                "a name part of UTF-8 is UTF-8", part);
}

void check_names(const platform::CalendarDate& date, const std::string& seller,
                 const std::string& number, const std::string& key, const std::string& user) {
  const std::string directory = werkkosten::group_directory_name(date, seller, number, key, user);
  fuzz::require(fit_for_a_path(directory), "a group directory's name holds no \"/\" or NUL",
                directory);
  const std::vector<std::string> expected{sanitize_name_part(date.to_string()),
                                          sanitize_name_part(seller), sanitize_name_part(number),
                                          sanitize_name_part(key), sanitize_name_part(user)};
  fuzz::require(fuzz::split_at(directory, '_') == expected,
                "a group directory's name is its five parts", directory);

  const std::string file = werkkosten::xrechnung_file_name(date, seller, key);
  fuzz::require(fit_for_a_path(file), "an invoice file's name holds no \"/\" or NUL", file);
  const auto file_parts = fuzz::split_at(file, '_');
  fuzz::require(file_parts.size() == 4 && file_parts[0] == expected[0] &&
                    file_parts[1] == "Rechnung" && file_parts[2] == expected[1] &&
                    file_parts[3] == expected[3] + ".xml",
                "an invoice file's name is its parts", file);
}

void check_groups(const std::vector<std::string>& titles) {
  werkkosten::CollectedTime collected;
  std::vector<werkkosten::LineData> lines;
  for (const auto& title : titles) {
    werkkosten::add_time_entry(collected, {}, title);
    // Each line's hours are its index, which tells the lines of a group apart.
    lines.push_back({title, platform::Decimal::from_unsigned(lines.size(), 0), {}, {}});
  }
  std::vector<int> owners(lines.size(), 0);
  for (const auto& key : collected.group_keys) {
    fuzz::require(key.find_first_of(" /") == std::string::npos,
                  "a group key holds no blank and no \"/\"", key);
    fuzz::require(std::any_of(titles.begin(), titles.end(),
                              [&](const std::string& title) { return title.starts_with(key); }),
                  "a group key begins a title", key);
    for (const auto& line : werkkosten::lines_of_group(lines, key)) {
      ++owners[std::stoul(line.hours.to_string())];
    }
    fuzz::require(werkkosten::group_selected(std::nullopt, key) &&
                      werkkosten::group_selected(std::string(), key) &&
                      werkkosten::group_selected(key, key),
                  "the group filter passes its own key", key);
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    fuzz::require(owners[i] == 1, "a line belongs to exactly one group key", titles[i]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t low = size > 0 ? data[0] : 0;
  const std::uint8_t high = size > 1 ? data[1] : 0;
  const auto days = static_cast<std::int16_t>(low | (high << 8));
  const auto date = platform::CalendarDate::from_days_since_epoch(days);
  auto parts =
      fuzz::split_at(fuzz::text_of(data, size).substr(std::min<std::size_t>(size, 2)), '\n');
  parts.resize(std::max<std::size_t>(parts.size(), 4));

  for (const auto& part : parts) {
    check_name_part(part);
  }
  const std::vector<std::string> titles(parts.begin() + 3, parts.end());
  for (const auto& title : titles) {
    check_names(date, parts[0], parts[1], std::string(werkkosten::group_key(title)), parts[2]);
  }
  check_groups(titles);
  for (std::size_t i = 3; i + 1 < parts.size(); ++i) {
    fuzz::require(werkkosten::group_selected(parts[i], parts[i + 1]) ==
                      (parts[i].empty() || parts[i] == parts[i + 1]),
                  "the group filter passes only its own key", parts[i + 1]);
  }
  return 0;
}
