#include <werkmolch_grist/handle.hpp>

#include <platform/body_text.hpp>
#include <platform/log.hpp>
#include <platform/text.hpp>

#include <fmt/format.h>

namespace werkmolch_grist {
namespace {

constexpr const char* kTarget = "werkmolch_grist::handle";
constexpr std::string_view kExpectedContentType = "application/json";

platform::Url join_api(const platform::Url& base_url) {
  try {
    return base_url.join("api/");
  } catch (const platform::UrlError& error) {
    throw platform::Error::context("joining a constant relative path (api/) onto an URI.", error);
  }
}

}  // namespace

GristHandle::GristHandle(platform::Url base_url, std::string api_key)
    : base_url_(join_api(base_url)), api_key_(std::move(api_key)) {}

std::string GristHandle::fetch_json(std::string_view document_id, std::string_view table) const {
  const std::string path = fmt::format("docs/{}/tables/{}/records", document_id, table);
  platform::Url url;
  try {
    url = base_url_.join(path);
  } catch (const platform::UrlError& error) {
    throw GristError(GristError::RequestError{platform::HttpError(
        platform::HttpErrorKind::InvalidRequest,
        fmt::format("builder error for url {}: {}", platform::quoted(path), error.text()))});
  }
  LOG_TRACE(kTarget, "{} {} payload: {}", "GET", url.text(), "None");

  platform::HttpRequest request;
  request.method = "GET";
  request.url = url.text();
  request.bearer_token = api_key_;
  platform::HttpResponse response;
  try {
    response = client_.send(request);
  } catch (const platform::HttpError& error) {
    // The client reads the whole answer at once: a body that broke off after the head arrived
    // counts as a body that could not be read, everything else as a failed request.
    if (error.kind() == platform::HttpErrorKind::Body) {
      throw GristError(GristError::ErrorParsingResponse{error});
    }
    throw GristError(GristError::RequestError{error});
  }

  const auto content_type = response.header("Content-Type");
  if (response.status != 200) {
    throw GristError(GristError::UnexpectedStatusCode{
        url, response.status, platform::decode_body_text(response.body, content_type)});
  }
  if (!content_type) {
    throw GristError(GristError::MissingContentTypeHeader{url});
  }
  if (!platform::is_header_text(*content_type)) {
    throw platform::Error(fmt::format(
        "failed to read the `Content-Type` HTTP header received from URL {} as text: {}",
        url.text(), platform::quoted(*content_type)));
  }
  if (!content_type->starts_with(kExpectedContentType)) {
    throw GristError(GristError::UnexpectedContentTypeHeader{url, *content_type,
                                                             std::string(kExpectedContentType)});
  }
  return std::move(response.body);
}

}  // namespace werkmolch_grist
