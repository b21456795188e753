#pragma once

#include <platform/json_reader.hpp>
#include <platform/template.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace bauhof_basisdaten {

// A row of the Grist table "Dauerauftraege": a standing order, booked on one budget line
// (`haushaltsstelle_kostenstelle`, the column "Haushaltsstelle_id", which is compared with a
// budget line's "Haushaltstelle_Kostenstelle") and valid from `von_jahr` to `bis_jahr`.
struct GristDauerauftrag {
  std::uint64_t dauerauftrag_id = 0;
  std::string haushaltsstelle_kostenstelle;
  std::string text;
  std::optional<std::string> sachgebiet;  // missing and null are absent; "" is present
  std::string projektzuordnung;           // the OpenProject project it belongs to
  std::int32_t von_jahr = 0;
  std::int32_t bis_jahr = 0;
};

platform::json::Record<GristDauerauftrag> json_record(platform::json::Tag<GristDauerauftrag>);

// The row for templates, under the Grist column ids; numbers in decimal, an absent
// "Sachgebiet" as null.
platform::TemplateValue template_value(const GristDauerauftrag& row);

// One line for the log: GristDauerauftrag { dauerauftrag_id: 7, haushaltsstelle_kostenstelle:
// "1.1000", text: "...", sachgebiet: None, projektzuordnung: "...", von_jahr: 2024,
// bis_jahr: 2030 }.
std::string debug_form(const GristDauerauftrag& row);

}  // namespace bauhof_basisdaten
