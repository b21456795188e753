#pragma once

#include <platform/json_reader.hpp>
#include <platform/url.hpp>

#include <optional>
#include <string>

namespace werkmolch_openproject {

// The configuration section `openproject`: where OpenProject's REST API is and how to reach it.
// An absent proxy_url leaves the proxy to the HTTP library's environment handling.
struct OpenProjectConfig {
  platform::Url base_url;
  std::string api_key;
  std::optional<platform::Url> proxy_url;
};

platform::json::Record<OpenProjectConfig> json_record(platform::json::Tag<OpenProjectConfig>);

}  // namespace werkmolch_openproject
