#pragma once

#include <platform/json_reader.hpp>

#include <cstdint>
#include <string>

namespace bauhof_basisdaten {

// A row of the Grist table "Taetigkeiten": an activity that time can be booked on, with its
// number and name. The members carry the Grist column ids as their names.
struct GristTaetigkeit {
  std::uint64_t Taetigkeits_ID = 0;
  std::string Text;
};

platform::json::Record<GristTaetigkeit> json_record(platform::json::Tag<GristTaetigkeit>);

}  // namespace bauhof_basisdaten
