#include <werkmolch_grist/handle.hpp>

#include <platform/log.hpp>
#include <platform/text.hpp>

#include <fmt/format.h>

namespace werkmolch_grist {
namespace {

constexpr const char* kTarget = "werkmolch_grist::handle";

platform::Url join_api(const platform::Url& base_url) {
  try {
    return base_url.join("api/");
  } catch (const platform::UrlError& error) {
    // Wrapped as platform::Error, so a base URL that cannot take "api/" fails the constructor with
    // a general error, never with a GristError.
    throw platform::Error::context("joining a constant relative path (api/) onto an URI.", error);
  }
}

}  // namespace

GristHandle::GristHandle(platform::Url base_url, std::string api_key)
    : api_(kGristService, join_api(base_url), platform::json_api::BearerToken{std::move(api_key)}) {
}

std::string GristHandle::fetch_json(std::string_view document_id, std::string_view table) const {
  // The document id and the table name are inserted as given, with no escaping.
  const std::string path = fmt::format("docs/{}/tables/{}/records", document_id, table);
  platform::Url url;
  try {
    url = api_.base_url().join(path);
  } catch (const platform::UrlError& error) {
    // A table path that cannot be joined becomes a RequestError of kind InvalidRequest whose text
    // quotes the path, so callers see only GristError from a read.
    throw GristError(GristError::RequestError{platform::HttpError(
        platform::HttpErrorKind::InvalidRequest,
        fmt::format("builder error for url {}: {}", platform::quoted(path), error.text()))});
  }
  // The payload is always "None" because a GET carries no body; the tests match this line exactly.
  LOG_TRACE(kTarget, "{} {} payload: {}", "GET", url.display_text(), "None");
  return api_.fetch("GET", url, std::nullopt);
}

}  // namespace werkmolch_grist
