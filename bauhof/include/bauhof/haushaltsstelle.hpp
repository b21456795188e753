#pragma once

#include <bauhof_basisdaten/grist_haushaltstelle.hpp>
#include <platform/debug_form.hpp>
#include <werkmolch_grist/records.hpp>

#include <fmt/format.h>
#include <string>
#include <string_view>
#include <vector>

namespace bauhof {

// A budget line as OpenProject keeps it among the values of its custom field
// "Haushaltsstelle": "4711 Straßen und Wege", the number first. A line is inactive when its
// text holds the marker " INAKTIV" anywhere ("4711 INAKTIV Straßen und Wege"). Compared by its
// text; identified across lists by its first word.
struct Haushaltsstelle {
  std::string text;

  // The text up to its first blank (U+0020 only), or the whole text without one.
  std::string_view first_word() const;
  // first_word() as a text of its own.
  std::string key() const;
  // False when the text holds " INAKTIV" (case-sensitive, also inside a longer word).
  bool is_active() const;
  // Makes the line active by removing every " INAKTIV", or inactive by putting " INAKTIV"
  // after the first word; a line that already is as wanted stays unchanged.
  void set_active(bool active);

  friend bool operator==(const Haushaltsstelle&, const Haushaltsstelle&) = default;
};

// "{} {}" of the row's Haushaltstelle_Kostenstelle and Text.
Haushaltsstelle haushaltsstelle_from_grist(bauhof_basisdaten::GristHaushaltstelle row);

// The budget lines OpenProject is to hold: Grist's in their order, then the depot's two own
// ones, always ("intern Interne Verrechnung", "rechnungstellung Rechnungstellung an Extern").
std::vector<Haushaltsstelle> wanted_haushaltsstellen(
    werkmolch_grist::Records<bauhof_basisdaten::GristHaushaltstelle> rows);

inline bool item_is_active(const Haushaltsstelle& item) {
  return item.is_active();
}

// Haushaltsstelle { text: "4711 Straßen und Wege" }
platform::DebugValue debug_value(const Haushaltsstelle& item);

}  // namespace bauhof

// The display of a budget line is its text; a field width asked for is ignored.
template <>
struct fmt::formatter<bauhof::Haushaltsstelle> {
  constexpr auto parse(fmt::format_parse_context& context) {
    auto it = context.begin();
    while (it != context.end() && *it != '}') {
      ++it;
    }
    return it;
  }
  auto format(const bauhof::Haushaltsstelle& item, fmt::format_context& context) const {
    return fmt::format_to(context.out(), "{}", item.text);
  }
};
