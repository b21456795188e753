#include <bauhof_basisdaten/grist_haushaltstelle.hpp>

namespace bauhof_basisdaten {

platform::json::Record<GristHaushaltstelle> json_record(platform::json::Tag<GristHaushaltstelle>) {
  namespace json = platform::json;
  using C = GristHaushaltstelle;
  static constexpr auto kFields = json::fields<C>(
      json::required<&C::Haushaltstelle_Kostenstelle>("Haushaltstelle_Kostenstelle"),
      json::required<&C::Text>("Text"),
      json::required<&C::Verfugungsberechtigt>("Verfugungsberechtigt"),
      json::required<&C::Berechtigte_Sachgebiete>("Berechtigte_Sachgebiete"));
  return {"GristHaushaltstelle", kFields};
}

platform::TemplateValue template_value(const GristHaushaltstelle& row) {
  platform::TemplateValue::List sachgebiete(row.Berechtigte_Sachgebiete.begin(),
                                            row.Berechtigte_Sachgebiete.end());
  return platform::TemplateValue::Map{
      {"Haushaltstelle_Kostenstelle", row.Haushaltstelle_Kostenstelle},
      {"Text", row.Text},
      {"Verfugungsberechtigt", row.Verfugungsberechtigt},
      {"Berechtigte_Sachgebiete", std::move(sachgebiete)},
  };
}

}  // namespace bauhof_basisdaten
