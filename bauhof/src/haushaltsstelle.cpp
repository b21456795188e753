#include <bauhof/haushaltsstelle.hpp>

#include <utility>

namespace bauhof {
namespace {
constexpr std::string_view kInactiveMarker = " INAKTIV";
}

std::string_view Haushaltsstelle::first_word() const {
  return std::string_view(text).substr(0, text.find(' '));
}

std::string Haushaltsstelle::key() const {
  return std::string(first_word());
}

bool Haushaltsstelle::is_active() const {
  return text.find(kInactiveMarker) == std::string::npos;
}

void Haushaltsstelle::set_active(bool active) {
  if (is_active() == active) {
    return;
  }
  if (active) {
    std::string result;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(kInactiveMarker, from)) != std::string::npos;
         from = at + kInactiveMarker.size()) {
      result.append(text, from, at - from);
    }
    result.append(text, from);
    text = std::move(result);
    return;
  }
  const auto blank = text.find(' ');
  if (blank == std::string::npos) {
    text = fmt::format("{} INAKTIV", text);
  } else {
    text = fmt::format("{} INAKTIV {}", text.substr(0, blank), text.substr(blank + 1));
  }
}

Haushaltsstelle haushaltsstelle_from_grist(bauhof_basisdaten::GristHaushaltstelle row) {
  return {fmt::format("{} {}", row.Haushaltstelle_Kostenstelle, row.Text)};
}

std::vector<Haushaltsstelle> wanted_haushaltsstellen(
    werkmolch_grist::Records<bauhof_basisdaten::GristHaushaltstelle> rows) {
  auto lines = werkmolch_grist::rows_as(std::move(rows), &haushaltsstelle_from_grist);
  lines.push_back({"intern Interne Verrechnung"});
  lines.push_back({"rechnungstellung Rechnungstellung an Extern"});
  return lines;
}

platform::DebugValue debug_value(const Haushaltsstelle& item) {
  return platform::DebugValue::record("Haushaltsstelle",
                                      {{"text", platform::DebugValue::text(item.text)}});
}

}  // namespace bauhof
