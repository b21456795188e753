#include <bauhof/beauftragbar_document.hpp>

#include <bauhof_basisdaten/handle.hpp>
#include <bauhof_templates/templates.hpp>
#include <platform/text.hpp>

#include <fmt/format.h>

namespace bauhof {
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

// Where a budget line's text came from, for a refusal: the column, the table and the row.
std::string budget_line_column(const bauhof_basisdaten::GristHaushaltstelle& row,
                               std::string_view column) {
  return fmt::format("column {} of the Grist table {} (the row of Haushaltstelle_Kostenstelle {})",
                     column, bauhof_basisdaten::kHaushaltsstellenTable,
                     platform::quoted(row.Haushaltstelle_Kostenstelle));
}

// Every text of the item that the document shows may stand in XML. Grist's type marker, removed
// from the list, is not shown and not checked.
void require_xml_item(const BeauftragbarItem& item) {
  const auto& row = item.haushaltsstelle;
  platform::require_xml_text(row.Haushaltstelle_Kostenstelle,
                             budget_line_column(row, "Haushaltstelle_Kostenstelle"));
  platform::require_xml_text(row.Text, budget_line_column(row, "Text"));
  platform::require_xml_text(row.Verfugungsberechtigt,
                             budget_line_column(row, "Verfugungsberechtigt"));
  for (const auto& sachgebiet : row.Berechtigte_Sachgebiete) {
    platform::require_xml_text(sachgebiet, budget_line_column(row, "Berechtigte_Sachgebiete"));
  }
  if (item.dauerauftrag) {
    platform::require_xml_text(
        item.dauerauftrag->text,
        fmt::format("column Text of the Grist table {} (the row of Dauerauftrag_ID {})",
                    bauhof_basisdaten::kDauerauftraegeTable, item.dauerauftrag->dauerauftrag_id));
  }
}

}  // namespace

void require_xml_items(const std::vector<BeauftragbarItem>& items) {
  for (const auto& item : items) {
    require_xml_item(item);
  }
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
  require_xml_items(items);
  return platform::render_template(templates::kBeauftragbarXml, beauftragbar_context(items));
}

}  // namespace bauhof
