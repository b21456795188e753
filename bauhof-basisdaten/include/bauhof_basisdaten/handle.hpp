#pragma once

#include <bauhof_basisdaten/config.hpp>
#include <bauhof_basisdaten/grist_dauerauftrag.hpp>
#include <bauhof_basisdaten/grist_haushaltstelle.hpp>
#include <bauhof_basisdaten/grist_taetigkeit.hpp>

#include <werkmolch_grist/handle.hpp>
#include <werkmolch_grist/records.hpp>

#include <string>
#include <string_view>

namespace bauhof_basisdaten {

// The Grist tables of the depot's base data.
inline constexpr std::string_view kHaushaltsstellenTable = "Haushaltstellen_Kostenstellen";
inline constexpr std::string_view kTaetigkeitenTable = "Taetigkeiten";
inline constexpr std::string_view kDauerauftraegeTable = "Dauerauftraege";

// The Grist document that holds the depot's base data, with one read per table. Each read is
// one request; the rows come in Grist's order with their record ids. Reads throw
// werkmolch_grist::GristError.
class BauhofBasisdatenHandle {
 public:
  // Throws platform::Error where werkmolch_grist::GristHandle's construction does.
  explicit BauhofBasisdatenHandle(const BauhofBasisdatenConfig& config);

  werkmolch_grist::Records<GristHaushaltstelle> haushaltsstellen() const;
  werkmolch_grist::Records<GristTaetigkeit> taetigkeiten() const;
  werkmolch_grist::Records<GristDauerauftrag> dauerauftraege() const;

 private:
  werkmolch_grist::GristHandle grist_;
  std::string document_id_;
};

}  // namespace bauhof_basisdaten
