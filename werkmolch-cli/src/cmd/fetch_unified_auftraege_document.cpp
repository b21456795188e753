#include <cmd/fetch_unified_auftraege_document.hpp>

#include <werkmolch_templates/templates.hpp>

namespace werkmolch_cli::cmd::fetch_unified_auftraege {
namespace {

using bauhof::BeauftragbarItem;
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
