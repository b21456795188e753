#include <bauhof/beauftragbar.hpp>

#include <platform/error.hpp>

#include <fmt/format.h>
#include <algorithm>
#include <functional>
#include <utility>

namespace bauhof {

DauerauftragMap dauerauftraege_by_haushaltsstelle(
    werkmolch_grist::Records<bauhof_basisdaten::GristDauerauftrag> records) {
  DauerauftragMap map;
  for (auto& record : records.records) {
    auto key = record.fields.haushaltsstelle_kostenstelle;
    map.insert_or_assign(std::move(key), std::move(record.fields));
  }
  return map;
}

std::vector<BeauftragbarItem> join_haushaltsstelle(
    werkmolch_grist::Records<bauhof_basisdaten::GristHaushaltstelle> records,
    const DauerauftragMap& dauerauftraege) {
  std::vector<BeauftragbarItem> items;
  items.reserve(records.records.size());
  for (auto& record : records.records) {
    auto& row = record.fields;
    std::optional<bauhof_basisdaten::GristDauerauftrag> dauerauftrag;
    if (auto found = dauerauftraege.find(row.Haushaltstelle_Kostenstelle);
        found != dauerauftraege.end()) {
      dauerauftrag = found->second;
    }
    // Grist puts a type marker before the choices of a choice list.
    auto& sachgebiete = row.Berechtigte_Sachgebiete;
    if (sachgebiete.empty()) {
      throw platform::Error(fmt::format("removal index (is {}) should be < len (is {})", 0, 0));
    }
    sachgebiete.erase(sachgebiete.begin());
    items.push_back({std::move(row), std::move(dauerauftrag)});
  }
  return items;
}

void sort_beauftragbar_items(std::vector<BeauftragbarItem>& items) {
  // std::string compares as unsigned bytes.
  std::ranges::stable_sort(items, std::less<>{}, [](const BeauftragbarItem& item) {
    return std::string_view(item.haushaltsstelle.Text);
  });
}

std::vector<BeauftragbarItem> read_beauftragbar_items(
    const bauhof_basisdaten::BauhofBasisdatenHandle& basisdaten) {
  auto haushaltsstellen = basisdaten.haushaltsstellen();
  auto dauerauftraege = basisdaten.dauerauftraege();
  auto items = join_haushaltsstelle(std::move(haushaltsstellen),
                                    dauerauftraege_by_haushaltsstelle(std::move(dauerauftraege)));
  sort_beauftragbar_items(items);
  return items;
}

}  // namespace bauhof
