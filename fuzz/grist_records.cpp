// The rows of the depot's three Grist tables in the records envelope, from the same text: each
// is read or refused with the reader's error, never anything else.
#include "fuzz_support.hpp"

#include <bauhof_basisdaten/grist_dauerauftrag.hpp>
#include <bauhof_basisdaten/grist_haushaltstelle.hpp>
#include <bauhof_basisdaten/grist_taetigkeit.hpp>
#include <platform/json_reader.hpp>
#include <werkmolch_grist/records.hpp>

namespace {

template <class... Rows>
void read_each(std::string_view text) {
  (
      [&] {
        try {
          platform::json::from_str<werkmolch_grist::Records<Rows>>(text);
        } catch (const platform::json::ReadError&) {
        }
      }(),
      ...);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace bb = bauhof_basisdaten;
  read_each<bb::GristHaushaltstelle, bb::GristTaetigkeit, bb::GristDauerauftrag>(
      fuzz::text_of(data, size));
  return 0;
}
