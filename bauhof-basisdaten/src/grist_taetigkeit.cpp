#include <bauhof_basisdaten/grist_taetigkeit.hpp>

namespace bauhof_basisdaten {

platform::json::Record<GristTaetigkeit> json_record(platform::json::Tag<GristTaetigkeit>) {
  namespace json = platform::json;
  using C = GristTaetigkeit;
  static constexpr auto kFields = json::fields<C>(
      json::required<&C::Taetigkeits_ID>("Taetigkeits_ID"), json::required<&C::Text>("Text"));
  return {"GristTaetigkeit", kFields};
}

}  // namespace bauhof_basisdaten
