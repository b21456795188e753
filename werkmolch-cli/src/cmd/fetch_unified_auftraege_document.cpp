#include <cmd/fetch_unified_auftraege_document.hpp>

#include <platform/error.hpp>

#include <fmt/format.h>
#include <algorithm>
#include <utility>
#include <werkmolch_templates/templates.hpp>

namespace werkmolch_cli::cmd::fetch_unified_auftraege {
namespace {

using platform::TemplateValue;

// The choices that may use the entry, each in brackets, with nothing between them.
std::string verwendbar_durch(const std::vector<std::string>& sachgebiete) {
  std::string text;
  for (const auto& sachgebiet : sachgebiete) {
    text += '[';
    text += sachgebiet;
    text += ']';
  }
  return text;
}

TemplateValue item_value(const BeauftragbarItem& item) {
  const auto& hhst = item.haushaltsstelle;
  const auto& sachgebiete = hhst.Berechtigte_Sachgebiete;
  const auto& dauerauftrag = item.dauerauftrag;
  return TemplateValue::Map{
      {"type", dauerauftrag ? "dauerauftrag" : "einzelauftrag"},
      // A standing order names the entry even when its text is empty.
      {"name", dauerauftrag ? dauerauftrag->text : hhst.Text},
      {"sg", sachgebiete.empty() ? std::string() : sachgebiete.front()},
      {"verwendbar_durch", verwendbar_durch(sachgebiete)},
      {"haushaltsstelle", bauhof_basisdaten::template_value(hhst)},
      {"dauerauftrag",
       dauerauftrag ? bauhof_basisdaten::template_value(*dauerauftrag) : TemplateValue()},
  };
}

}  // namespace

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
  if (items.size() < 2) {
    return;
  }
  // Each key is copied once; the position breaks ties, so equal texts keep their order.
  // std::string compares as unsigned bytes.
  std::vector<std::pair<std::string, std::size_t>> keys;
  keys.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    keys.emplace_back(items[i].haushaltsstelle.Text, i);
  }
  std::ranges::sort(keys);
  std::vector<BeauftragbarItem> sorted;
  sorted.reserve(items.size());
  for (const auto& key : keys) {
    sorted.push_back(std::move(items[key.second]));
  }
  items = std::move(sorted);
}

platform::TemplateValue::Map beauftragbar_context(const std::vector<BeauftragbarItem>& items) {
  TemplateValue::List values;
  values.reserve(items.size());
  for (const auto& item : items) {
    values.push_back(item_value(item));
  }
  return {{"items", std::move(values)}};
}

std::string render_beauftragbar(const std::vector<BeauftragbarItem>& items) {
  return platform::render_template(templates::kBeauftragbarXml, beauftragbar_context(items));
}

}  // namespace werkmolch_cli::cmd::fetch_unified_auftraege
