// The depot's text rules, the input being ten bytes of numbers (a 64-bit number, a 16-bit year,
// both little-endian; missing bytes count as 0) and then texts separated by NUL. For every text:
// a budget line's key is its first word and never holds a blank; the " INAKTIV" marker decides
// the activity, marking a line inactive keeps its key, and an active line marked inactive and
// active again is itself again; an activity's key is its text before ": ", and an activity made
// from the base data has its zero-padded number as key whatever its text; and the subject of a
// standing order's new work package reads back to the number, year and text it was written
// from whenever the text is accepted (UTF-8, not empty, no line feed) and the year has four digits,
// and is not recognised with any other year.
#include "fuzz_support.hpp"

#include <bauhof/dauerauftrag.hpp>
#include <bauhof/haushaltsstelle.hpp>
#include <bauhof/taetigkeit.hpp>
#include <platform/error.hpp>
#include <platform/text.hpp>

#include <fmt/format.h>
#include <cstring>

namespace {

constexpr std::string_view kMarker = " INAKTIV";

void check_haushaltsstelle(const std::string& text) {
  const bauhof::Haushaltsstelle line{text};
  const std::string key = line.key();
  fuzz::require(key.find(' ') == std::string::npos, "a budget line's key holds no blank", text);
  fuzz::require(text.starts_with(key) && (key.size() == text.size() || text[key.size()] == ' '),
                "a budget line's key is its first word", text);
  fuzz::require(line.is_active() == (text.find(kMarker) == std::string::npos),
                "the marker decides a budget line's activity", text);

  bauhof::Haushaltsstelle inactive = line;
  inactive.set_active(false);
  fuzz::require(!inactive.is_active(), "a line marked inactive is inactive", inactive.text);
  fuzz::require(inactive.key() == key, "marking a line inactive keeps its key", inactive.text);
  fuzz::require(line.is_active() || inactive == line, "an inactive line stays as it is", text);
  if (line.is_active()) {
    bauhof::Haushaltsstelle again = inactive;
    again.set_active(true);
    fuzz::require(again == line, "an active line marked inactive and active again is itself",
                  again.text);
  }
  bauhof::Haushaltsstelle active = line;
  active.set_active(true);
  fuzz::require(
      active.text.size() <= text.size() && (text.size() - active.text.size()) % kMarker.size() == 0,
      "making a line active only removes markers", active.text);
}

void check_taetigkeit(const std::string& text, std::uint64_t number) {
  const bauhof::Taetigkeit activity{text, true};
  const std::string key = activity.key();
  fuzz::require(key.find(": ") == std::string::npos, "an activity's key holds no \": \"", text);
  fuzz::require(text.starts_with(key) &&
                    (key.size() == text.size() || text.substr(key.size()).starts_with(": ")),
                "an activity's key is its text before \": \"", text);

  const auto made = bauhof::Taetigkeit::from_grist({number, text});
  const std::string padded = fmt::format("{:03}", number);
  fuzz::require(made.is_active && made.text == padded + ": " + text,
                "an activity from the base data is its number and text", made.text);
  fuzz::require(made.key() == padded, "an activity's key is its number", made.text);
}

void check_budget_line_from_grist(const std::string& number, const std::string& text) {
  bauhof_basisdaten::GristHaushaltstelle row;
  row.Haushaltstelle_Kostenstelle = number;
  row.Text = text;
  const auto line = bauhof::haushaltsstelle_from_grist(row);
  fuzz::require(line.text == number + " " + text, "a budget line is its number and text",
                line.text);
  fuzz::require(number.find(' ') != std::string::npos || line.key() == number,
                "a budget line's key is its number", line.text);
}

void check_standing_order(const std::string& text, std::uint64_t number, std::int32_t year) {
  bauhof_basisdaten::GristDauerauftrag row;
  row.dauerauftrag_id = number;
  row.text = text;
  werkmolch_openproject::OpenProjectNewWorkPackage body;
  try {
    body = bauhof::new_work_package(row, year);
  } catch (const platform::Error&) {
    return;  // refused: a year beyond the calendar's range, or a text that cannot be read back
  }
  fuzz::require(body.startDate == platform::CalendarDate::from_ymd(year, 1, 1) &&
                    body.dueDate == platform::CalendarDate::from_ymd(year, 12, 31),
                "a standing order spans its year", body.subject);
  werkmolch_openproject::OpenProjectWorkPackage work_package;
  work_package.subject = body.subject;
  const auto parsed = bauhof::ParsedDauerauftrag::from_work_package(std::move(work_package));
  if (year < 1000 || year > 9999) {
    fuzz::require(!parsed, "a year without four digits is not recognised", body.subject);
    return;
  }
  // Texts come from Grist's JSON, so they are UTF-8; the subject pattern reads characters.
  if (text.empty() || text.find('\n') != std::string::npos || !platform::is_valid_utf8(text)) {
    return;
  }
  fuzz::require(parsed && parsed->number == number &&
                    parsed->year == static_cast<std::uint32_t>(year) && parsed->text == text,
                "a standing order's subject reads back", body.subject);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t head[10] = {};
  std::memcpy(head, data, std::min<std::size_t>(size, sizeof head));
  std::uint64_t number = 0;
  for (int i = 7; i >= 0; --i) {
    number = (number << 8) | head[i];
  }
  const auto year = static_cast<std::int32_t>(static_cast<std::int16_t>(head[8] | (head[9] << 8)));
  const auto input = fuzz::text_of(data, size);
  const auto texts = fuzz::split_at_nul(input.substr(std::min<std::size_t>(size, sizeof head)));

  for (std::size_t i = 0; i < texts.size(); ++i) {
    check_haushaltsstelle(texts[i]);
    check_taetigkeit(texts[i], number);
    check_standing_order(texts[i], number, year);
    if (i + 1 < texts.size()) {
      check_budget_line_from_grist(texts[i], texts[i + 1]);
    }
  }
  return 0;
}
