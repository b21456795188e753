#pragma once

// The beauftragbar document: what can be ordered from the depot, one entry per budget line,
// joined with the standing order booked on it. Everything here works on plain rows; reading
// them from Grist is the subcommand's business.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <platform/template.hpp>

namespace werkmolch_cli::cmd::fetch_unified_auftraege {

// A budget line of the Grist table "Haushaltstellen_Kostenstellen", members named by the Grist
// column ids. `Berechtigte_Sachgebiete` is the choice list as Grist sends it: its first element
// is Grist's type marker.
struct HaushaltsstelleRow {
  std::string Haushaltstelle_Kostenstelle;
  std::string Text;
  std::string Verfugungsberechtigt;
  std::vector<std::string> Berechtigte_Sachgebiete;
};

// A standing order of the Grist table "Dauerauftraege"; `haushaltsstelle_kostenstelle` holds
// the column "Haushaltsstelle_id", the budget line it is booked on.
struct DauerauftragRow {
  std::uint64_t dauerauftrag_id = 0;
  std::string haushaltsstelle_kostenstelle;
  std::string text;
  std::optional<std::string> sachgebiet;
  std::string projektzuordnung;
  std::int32_t von_jahr = 0;
  std::int32_t bis_jahr = 0;
};

// One entry of the document: a budget line (its list already without the type marker) and a
// copy of the standing order booked on it, if any.
struct BeauftragbarItem {
  HaushaltsstelleRow haushaltsstelle;
  std::optional<DauerauftragRow> dauerauftrag;
};

// Standing orders by the budget line they are booked on. Only looked up, never iterated.
using DauerauftragMap = std::unordered_map<std::string, DauerauftragRow>;

// Of several standing orders on the same budget line, the last one in the given order wins.
DauerauftragMap dauerauftraege_by_haushaltsstelle(std::vector<DauerauftragRow> rows);

// One item per budget line, in the given order, each with the standing order whose budget line
// equals its "Haushaltstelle_Kostenstelle" byte for byte. Drops the type marker from every
// list; throws platform::Error "removal index (is 0) should be < len (is 0)" for an empty list.
std::vector<BeauftragbarItem> join_haushaltsstelle(std::vector<HaushaltsstelleRow> rows,
                                                   const DauerauftragMap& dauerauftraege);

// Orders the items by the budget line's text as unsigned bytes; equal texts keep their order.
void sort_beauftragbar_items(std::vector<BeauftragbarItem>& items);

// The template context with every value the document shows already prepared.
platform::TemplateValue::Map beauftragbar_context(const std::vector<BeauftragbarItem>& items);

// The document text, ending with a line break after the root element's end tag.
// Throws platform::TemplateError.
std::string render_beauftragbar(const std::vector<BeauftragbarItem>& items);

}  // namespace werkmolch_cli::cmd::fetch_unified_auftraege
