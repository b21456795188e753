#include <werkkosten/invoice_groups.hpp>

#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

namespace werkkosten {
namespace {

// The code points with the Unicode White_Space property.
constexpr std::array<char32_t, 25> kWhiteSpace{
    0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680,
    0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
    0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};

bool is_white_space(char32_t c) {
  return std::find(kWhiteSpace.begin(), kWhiteSpace.end(), c) != kWhiteSpace.end();
}

// The code point of a well-formed UTF-8 sequence of `length` bytes starting at `bytes`
// (continuation bits are taken as they are; only white space is compared against it).
char32_t decode(const unsigned char* bytes, std::size_t length) {
  static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t c = bytes[0] & kLeadMask[length];
  for (std::size_t i = 1; i < length; ++i) {
    c = (c << 6) | (bytes[i] & 0x3F);
  }
  return c;
}

std::size_t sequence_length(unsigned char lead) {
  return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

std::string_view trim_white_space(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t length = std::min(sequence_length(bytes[begin]), text.size() - begin);
    if (!is_white_space(decode(bytes + begin, length))) {
      break;
    }
    begin += length;
  }
  std::size_t end = text.size();
  while (end > begin) {
    std::size_t start = end - 1;
    while (start > begin && (bytes[start] & 0xC0) == 0x80 && end - start < 4) {
      --start;
    }
    if (!is_white_space(decode(bytes + start, end - start))) {
      break;
    }
    end = start;
  }
  return text.substr(begin, end - begin);
}

}  // namespace

std::string sanitize_name_part(std::string_view text) {
  std::string out;
  for (const char c : trim_white_space(text)) {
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
  const std::string_view trimmed = trim_white_space(text);
  return std::any_of(trimmed.begin(), trimmed.end(), [](char c) {
    const auto code = static_cast<unsigned char>(c);
    return code < 0x20 || code == 0x7F;
  });
}

bool group_selected(const std::optional<std::string>& group_filter, std::string_view key) {
  return !group_filter || group_filter->empty() || *group_filter == key;
}

std::vector<std::string> selected_group_keys(const std::unordered_set<std::string>& group_keys,
                                             const std::optional<std::string>& group_filter) {
  std::vector<std::string> selected;
  std::copy_if(group_keys.begin(), group_keys.end(), std::back_inserter(selected),
               [&](const std::string& key) { return group_selected(group_filter, key); });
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
