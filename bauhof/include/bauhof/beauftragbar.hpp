#pragma once

// What can be ordered from the depot: one entry per budget line, joined with the standing order
// booked on it. Everything here works on rows already read from Grist.

#include <bauhof_basisdaten/grist_dauerauftrag.hpp>
#include <bauhof_basisdaten/grist_haushaltstelle.hpp>
#include <bauhof_basisdaten/handle.hpp>
#include <werkmolch_grist/records.hpp>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace bauhof {

// One orderable entry: a budget line (its choice list already without Grist's type marker) and
// a copy of the standing order booked on it, if any.
struct BeauftragbarItem {
  bauhof_basisdaten::GristHaushaltstelle haushaltsstelle;
  std::optional<bauhof_basisdaten::GristDauerauftrag> dauerauftrag;
};

// Standing orders by the budget line they are booked on. Only looked up, never iterated.
using DauerauftragMap = std::unordered_map<std::string, bauhof_basisdaten::GristDauerauftrag>;

// Of several standing orders on the same budget line, the last one in Grist's order wins.
DauerauftragMap dauerauftraege_by_haushaltsstelle(
    werkmolch_grist::Records<bauhof_basisdaten::GristDauerauftrag> records);

// One item per budget line, in Grist's order, each with the standing order whose budget line
// equals its "Haushaltstelle_Kostenstelle" byte for byte. Drops the type marker from every
// list; throws platform::Error "removal index (is 0) should be < len (is 0)" for an empty list.
std::vector<BeauftragbarItem> join_haushaltsstelle(
    werkmolch_grist::Records<bauhof_basisdaten::GristHaushaltstelle> records,
    const DauerauftragMap& dauerauftraege);

// Orders the items by the budget line's text as unsigned bytes; equal texts keep their order.
void sort_beauftragbar_items(std::vector<BeauftragbarItem>& items);

// Grist's budget lines, then its standing orders, read and joined into sorted items. Grist's
// errors pass through as they are.
std::vector<BeauftragbarItem> read_beauftragbar_items(
    const bauhof_basisdaten::BauhofBasisdatenHandle& basisdaten);

}  // namespace bauhof
