#include <bauhof/dauerauftrag.hpp>

#include <platform/error.hpp>

#include <fmt/format.h>
#include <re2/re2.h>
#include <charconv>

namespace bauhof {
namespace {

template <class T>
T parse_number(const std::string& digits) {
  T value = 0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) {
    throw platform::Error("regex only matches valid numbers");
  }
  return value;
}

}  // namespace

std::string dauerauftrag_subject(std::int32_t year, std::uint64_t number, std::string_view text) {
  return fmt::format("DA{}_{:03}: {}", year, number, text);
}

const re2::RE2& dauerauftrag_subject_regex() {
  static const re2::RE2 regex("^(DA|)([0-9]{4})_([0-9]+): (.+)$");
  return regex;
}

bool dauerauftrag_text_recognisable(std::string_view text) {
  // Read back from a subject of a four-digit year, exactly as the scan of a later run reads it.
  std::string prefix;
  std::string year;
  std::string number;
  std::string read_back;
  return re2::RE2::FullMatch(dauerauftrag_subject(2025, 1, text), dauerauftrag_subject_regex(),
                             &prefix, &year, &number, &read_back) &&
         read_back == text;
}

std::optional<ParsedDauerauftrag> ParsedDauerauftrag::from_work_package(
    werkmolch_openproject::OpenProjectWorkPackage work_package) {
  std::string prefix;
  std::string year;
  std::string number;
  std::string text;
  if (!re2::RE2::FullMatch(work_package.subject, dauerauftrag_subject_regex(), &prefix, &year,
                           &number, &text)) {
    return std::nullopt;
  }
  ParsedDauerauftrag parsed;
  parsed.year = parse_number<std::uint32_t>(year);
  parsed.number = parse_number<std::uint64_t>(number);
  parsed.text = std::move(text);
  parsed.work_package = std::move(work_package);
  return parsed;
}

void collect_existing_dauerauftrag_numbers(std::vector<ParsedDauerauftrag> found,
                                           std::unordered_set<std::uint64_t>& numbers) {
  for (const auto& dauerauftrag : found) {
    numbers.insert(dauerauftrag.number);
  }
}

void refuse_unrecognisable_year(std::int32_t year) {
  if (year < kFirstRecognisableYear || year > kLastRecognisableYear) {
    throw platform::Error(
        fmt::format("Not creating Dauerauftraege of the year {}: a year outside {} to {} keeps "
                    "their work packages from being recognised, and every run would create them "
                    "again",
                    year, kFirstRecognisableYear, kLastRecognisableYear));
  }
}

void refuse_year_out_of_range(std::int32_t year) {
  if (!platform::CalendarDate::from_ymd(year, 1, 1) ||
      !platform::CalendarDate::from_ymd(year, 12, 31)) {
    throw platform::Error(fmt::format("year to be in range (got year: {})", year));
  }
}

werkmolch_openproject::OpenProjectNewWorkPackage new_work_package(
    const bauhof_basisdaten::GristDauerauftrag& dauerauftrag, std::int32_t year) {
  auto body = werkmolch_openproject::OpenProjectNewWorkPackage::create(
      dauerauftrag_subject(year, dauerauftrag.dauerauftrag_id, dauerauftrag.text));
  refuse_year_out_of_range(year);
  body.startDate = platform::CalendarDate::from_ymd(year, 1, 1);
  body.dueDate = platform::CalendarDate::from_ymd(year, 12, 31);
  return body;
}

}  // namespace bauhof
