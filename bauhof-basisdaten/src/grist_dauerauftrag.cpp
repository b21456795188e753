#include <bauhof_basisdaten/grist_dauerauftrag.hpp>

#include <platform/text.hpp>

#include <fmt/format.h>

namespace bauhof_basisdaten {

platform::json::Record<GristDauerauftrag> json_record(platform::json::Tag<GristDauerauftrag>) {
  namespace json = platform::json;
  using C = GristDauerauftrag;
  static constexpr auto kFields = json::fields<C>(
      json::required<&C::dauerauftrag_id>("Dauerauftrag_ID"),
      json::required<&C::haushaltsstelle_kostenstelle>("Haushaltsstelle_id"),
      json::required<&C::text>("Text"), json::optional<&C::sachgebiet>("Sachgebiet"),
      json::required<&C::projektzuordnung>("Projektzuordnung"),
      json::required<&C::von_jahr>("Von_Jahr"), json::required<&C::bis_jahr>("Bis_Jahr"));
  return {"GristDauerauftrag", kFields};
}

platform::TemplateValue template_value(const GristDauerauftrag& row) {
  return platform::TemplateValue::Map{
      {"Dauerauftrag_ID", fmt::format("{}", row.dauerauftrag_id)},
      {"Haushaltsstelle_id", row.haushaltsstelle_kostenstelle},
      {"Text", row.text},
      {"Sachgebiet", row.sachgebiet},
      {"Projektzuordnung", row.projektzuordnung},
      {"Von_Jahr", fmt::format("{}", row.von_jahr)},
      {"Bis_Jahr", fmt::format("{}", row.bis_jahr)},
  };
}

std::string debug_form(const GristDauerauftrag& row) {
  return fmt::format(
      "GristDauerauftrag {{ dauerauftrag_id: {}, haushaltsstelle_kostenstelle: {}, text: {}, "
      "sachgebiet: {}, projektzuordnung: {}, von_jahr: {}, bis_jahr: {} }}",
      row.dauerauftrag_id, platform::quoted(row.haushaltsstelle_kostenstelle),
      platform::quoted(row.text), platform::quoted_optional(row.sachgebiet),
      platform::quoted(row.projektzuordnung), row.von_jahr, row.bis_jahr);
}

}  // namespace bauhof_basisdaten
