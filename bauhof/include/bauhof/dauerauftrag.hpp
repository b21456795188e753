#pragma once

#include <bauhof_basisdaten/grist_dauerauftrag.hpp>
#include <werkmolch_openproject/new_work_package.hpp>
#include <werkmolch_openproject/work_package.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace re2 {
class RE2;
}

namespace bauhof {

// A standing order's work package is recognised by its subject alone:
// "DA<year>_<number, at least three digits>: <name>", such as "DA2025_007: Rasenmähen Parks".
std::string dauerauftrag_subject(std::int32_t year, std::uint64_t number, std::string_view text);

// The pattern of such subjects: "^(DA|)([0-9]{4})_([0-9]+): (.+)$" (prefix, year of four
// digits, number, name of at least one character). Compiled once, on first use.
const re2::RE2& dauerauftrag_subject_regex();

// Whether a standing order's name comes back unchanged from the subject written for a year of
// four digits. An empty name or one with a line feed does not, so such a standing order would
// not be recognised as existing and would be created again on every run.
bool dauerauftrag_text_recognisable(std::string_view text);

// An existing work package whose subject has the standing-order form.
struct ParsedDauerauftrag {
  werkmolch_openproject::OpenProjectWorkPackage work_package;
  std::string text;
  std::uint64_t number = 0;
  std::uint32_t year = 0;

  // None when the subject does not match the pattern (so years below 1000 written with fewer
  // digits, years above 9999 and empty names are not recognised). A number beyond 64 bits
  // throws the general error value "regex only matches valid numbers".
  static std::optional<ParsedDauerauftrag> from_work_package(
      werkmolch_openproject::OpenProjectWorkPackage work_package);
};

// Adds the number of every standing order to `numbers`; the rest is released.
void collect_existing_dauerauftrag_numbers(std::vector<ParsedDauerauftrag> found,
                                           std::unordered_set<std::uint64_t>& numbers);

// The years that a subject carries back: the pattern reads exactly four digits of year.
inline constexpr std::int32_t kFirstRecognisableYear = 1000;
inline constexpr std::int32_t kLastRecognisableYear = 9999;

// A year outside kFirstRecognisableYear to kLastRecognisableYear throws the general error value
// "Not creating Dauerauftraege of the year <year>: a year outside 1000 to 9999 keeps their work
// packages from being recognised, and every run would create them again". Such subjects do not
// match the pattern, so a later run would not find them and would create the same standing
// orders again.
void refuse_unrecognisable_year(std::int32_t year);

// A year whose first or last day is no calendar date (outside -262143 to 262142) throws the
// general error value "year to be in range (got year: <year>)": no standing order of it can be
// created, so a dry run refuses it as an applied run does.
void refuse_year_out_of_range(std::int32_t year);

// The body that creates the standing order's work package of `year`: its subject, start date
// 1 January and due date 31 December of the year, and the default links (type 1, status 1,
// priority 2). A year out of range throws as refuse_year_out_of_range() does.
werkmolch_openproject::OpenProjectNewWorkPackage new_work_package(
    const bauhof_basisdaten::GristDauerauftrag& dauerauftrag, std::int32_t year);

}  // namespace bauhof
