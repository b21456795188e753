#pragma once

#include <platform/json_reader.hpp>
#include <platform/template.hpp>

#include <string>
#include <vector>

namespace bauhof_basisdaten {

// A row of the Grist table "Haushaltstellen_Kostenstellen": a budget line or cost centre. The
// members carry the Grist column ids as their names. `Berechtigte_Sachgebiete` is the choice
// list exactly as Grist sends it, so its first element is Grist's type marker "L"; an empty
// choice list (which Grist sends as null) fails the read.
struct GristHaushaltstelle {
  std::string Haushaltstelle_Kostenstelle;
  std::string Text;
  std::string Verfugungsberechtigt;
  std::vector<std::string> Berechtigte_Sachgebiete;
};

platform::json::Record<GristHaushaltstelle> json_record(platform::json::Tag<GristHaushaltstelle>);

// The row for templates: its four columns under their column ids, the list as the row holds it.
platform::TemplateValue template_value(const GristHaushaltstelle& row);

}  // namespace bauhof_basisdaten
