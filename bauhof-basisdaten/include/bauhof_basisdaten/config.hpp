#pragma once

#include <platform/json_reader.hpp>
#include <platform/url.hpp>

#include <string>

namespace bauhof_basisdaten {

// The configuration section `grist`: the Grist server and the document that holds the depot's
// base-data tables.
struct BauhofBasisdatenConfig {
  platform::Url base_url;
  std::string api_key;
  std::string document_id;
};

platform::json::Record<BauhofBasisdatenConfig> json_record(
    platform::json::Tag<BauhofBasisdatenConfig>);

}  // namespace bauhof_basisdaten
