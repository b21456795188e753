#include <werkmolch_openproject/handle.hpp>

#include <platform/error.hpp>
#include <platform/log.hpp>
#include <platform/text.hpp>

#include <fmt/format.h>

namespace werkmolch_openproject {
namespace {

constexpr const char* kLogTarget = "werkmolch_openproject::handle";
constexpr std::string_view kApiPath = "api/v3/";

platform::Url resolve(const platform::Url& base, std::string_view path) {
  try {
    return base.join(path);
  } catch (const platform::UrlError& error) {
    throw platform::Error::context(
        fmt::format("The request path {} does not resolve against the API base URL",
                    platform::quoted(path)),
        error);
  }
}

}  // namespace

OpenProjectHandle OpenProjectHandle::create(const OpenProjectConfig& config,
                                            platform::HttpClientOptions options) {
  platform::Url base_url;
  try {
    base_url = config.base_url.join(kApiPath);
  } catch (const platform::UrlError&) {
    throw platform::Error("joining a constant relative path (api/v3/) onto an URI.");
  }
  if (config.proxy_url) {
    options.proxy_url = config.proxy_url->text();
  }
  try {
    return OpenProjectHandle(platform::json_api::Client(
        kOpenProjectService, std::move(base_url), platform::BasicAuth{"apikey", config.api_key},
        platform::HttpClient(std::move(options))));
  } catch (const platform::HttpError& error) {
    throw platform::Error::from(error);
  }
}

std::string OpenProjectHandle::payload_text(const std::optional<nlohmann::json>& payload) {
  if (!payload) {
    return "null";
  }
  return payload->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string OpenProjectHandle::send(std::string_view method, std::string_view path,
                                    std::optional<UrlParameters> parameters,
                                    const std::string& payload_text) const {
  platform::Url url = resolve(api_.base_url(), path);
  if (parameters) {
    parameters->apply(url);
  }
  LOG_TRACE(kLogTarget, "{} {} payload: {}", method, url.display_text(), payload_text);
  return api_.fetch(method, url,
                    payload_text == "null" ? std::nullopt : std::optional(payload_text));
}

}  // namespace werkmolch_openproject
