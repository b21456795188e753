#include <bauhof_basisdaten/handle.hpp>

namespace bauhof_basisdaten {

BauhofBasisdatenHandle::BauhofBasisdatenHandle(const BauhofBasisdatenConfig& config)
    : grist_(config.base_url, config.api_key), document_id_(config.document_id) {}

werkmolch_grist::Records<GristHaushaltstelle> BauhofBasisdatenHandle::haushaltsstellen() const {
  return grist_.get_records<GristHaushaltstelle>(document_id_, kHaushaltsstellenTable);
}

werkmolch_grist::Records<GristTaetigkeit> BauhofBasisdatenHandle::taetigkeiten() const {
  return grist_.get_records<GristTaetigkeit>(document_id_, kTaetigkeitenTable);
}

werkmolch_grist::Records<GristDauerauftrag> BauhofBasisdatenHandle::dauerauftraege() const {
  return grist_.get_records<GristDauerauftrag>(document_id_, kDauerauftraegeTable);
}

}  // namespace bauhof_basisdaten
