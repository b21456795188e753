#include <bauhof/taetigkeit.hpp>

#include <fmt/format.h>

namespace bauhof {

Taetigkeit Taetigkeit::from_grist(bauhof_basisdaten::GristTaetigkeit row) {
  return {fmt::format("{:03}: {}", row.Taetigkeits_ID, row.Text), true};
}

std::string Taetigkeit::key() const {
  return text.substr(0, text.find(": "));
}

platform::DebugValue debug_value(const Taetigkeit& item) {
  return platform::DebugValue::record(
      "Taetigkeit", {{"text", platform::DebugValue::text(item.text)},
                     {"is_active", platform::DebugValue::boolean(item.is_active)}});
}

}  // namespace bauhof
