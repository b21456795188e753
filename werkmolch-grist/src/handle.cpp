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

// Judges an answer by its status, then its Content-Type, before its body is read. `body` is
// null when the body could not be read in full: an error answer then has no response text.
void check_answer(const platform::Url& url, long status,
                  const std::optional<std::string>& content_type, const std::string* body) {
  if (status != 200) {
    std::optional<std::string> response_text;
    if (body != nullptr) {
      response_text = platform::decode_body_text(*body, content_type);
    }
    throw GristError(GristError::UnexpectedStatusCode{url, status, std::move(response_text)});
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
    // The client reads the whole answer at once. When its head had arrived, the answer is still
    // judged by status and Content-Type first; only one that passes both fails for its body.
    if (const auto& head = error.head()) {
      platform::HttpResponse head_only;
      head_only.headers = head->headers;
      check_answer(url, head->status, head_only.header("Content-Type"), nullptr);
      throw GristError(GristError::ErrorParsingResponse{error});
    }
    throw GristError(GristError::RequestError{error});
  }
  check_answer(url, response.status, response.header("Content-Type"), &response.body);
  return std::move(response.body);
}

}  // namespace werkmolch_grist
