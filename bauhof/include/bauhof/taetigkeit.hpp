#pragma once

#include <bauhof_basisdaten/grist_taetigkeit.hpp>
#include <platform/debug_form.hpp>

#include <string>

namespace bauhof {

// An activity that time can be booked on, as OpenProject keeps it among its time-entry
// activities: its name ("007: Mähen" for the base data's activity 7) and whether it is active.
// Compared by both members; identified across lists by the number before ": ".
struct Taetigkeit {
  std::string text;
  bool is_active = true;

  // "{:03}: {}" of the row's number and text, active.
  static Taetigkeit from_grist(bauhof_basisdaten::GristTaetigkeit row);

  // The text before the first ": ", or the whole text without one.
  std::string key() const;

  friend bool operator==(const Taetigkeit&, const Taetigkeit&) = default;
};

inline bool item_is_active(const Taetigkeit& item) {
  return item.is_active;
}

// Taetigkeit { text: "007: Mähen", is_active: true }
platform::DebugValue debug_value(const Taetigkeit& item);

}  // namespace bauhof
