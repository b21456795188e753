#include <bauhof/storable_texts.hpp>

#include <platform/error.hpp>
#include <platform/text.hpp>

#include <fmt/format.h>

#include <string_view>

namespace bauhof {
namespace {

// `key` is the row's key column and its value as the message shows them.
void refuse_nul(std::string_view table, std::string_view key, std::string_view column,
                std::string_view text) {
  if (text.find('\0') != std::string_view::npos) {
    throw platform::Error(fmt::format(
        "The Grist table {} holds a NUL character in the column {} of the row with {}, which "
        "OpenProject's database cannot store; nothing was changed",
        platform::quoted(table), platform::quoted(column), key));
  }
}

}  // namespace

void refuse_unstorable_texts(
    const werkmolch_grist::Records<bauhof_basisdaten::GristHaushaltstelle>& rows) {
  constexpr std::string_view kTable = "Haushaltstellen_Kostenstellen";
  for (const auto& record : rows.records) {
    const auto& row = record.fields;
    const std::string key = fmt::format("Haushaltstelle_Kostenstelle {}",
                                        platform::quoted(row.Haushaltstelle_Kostenstelle));
    refuse_nul(kTable, key, "Haushaltstelle_Kostenstelle", row.Haushaltstelle_Kostenstelle);
    refuse_nul(kTable, key, "Text", row.Text);
  }
}

void refuse_unstorable_texts(
    const werkmolch_grist::Records<bauhof_basisdaten::GristTaetigkeit>& rows) {
  for (const auto& record : rows.records) {
    const auto& row = record.fields;
    refuse_nul("Taetigkeiten", fmt::format("Taetigkeits_ID {}", row.Taetigkeits_ID), "Text",
               row.Text);
  }
}

void refuse_unstorable_texts(const bauhof_basisdaten::GristDauerauftrag& row) {
  const std::string key = fmt::format("Dauerauftrag_ID {}", row.dauerauftrag_id);
  refuse_nul("Dauerauftraege", key, "Haushaltsstelle_id", row.haushaltsstelle_kostenstelle);
  refuse_nul("Dauerauftraege", key, "Text", row.text);
}

}  // namespace bauhof
