#include <werkmolch_openproject/handle.hpp>

#include <platform/body_text.hpp>
#include <platform/error.hpp>
#include <platform/log.hpp>
#include <platform/text.hpp>

#include <fmt/format.h>
#include <algorithm>
#include <limits>

namespace werkmolch_openproject {
namespace {

constexpr const char* kLogTarget = "werkmolch_openproject::handle";
constexpr std::string_view kApiPath = "api/v3/";

using E = OpenProjectApiError;

bool same_origin(const platform::Url& a, const platform::Url& b) {
  return a.scheme() == b.scheme() && a.host() == b.host() && a.port() == b.port();
}

// The status token comparison is case-sensitive: "post" is some other method.
bool status_accepted(std::string_view method, long status) {
  return status == 200 || (method == "POST" && status == 201);
}

std::uint16_t status_code(long status) {
  return static_cast<std::uint16_t>(
      std::clamp<long>(status, 0, std::numeric_limits<std::uint16_t>::max()));
}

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

// Checks the answer's status and Content-Type in this order; the Content-Type of a refused
// status is never looked at. `body` is null when the body could not be read, which leaves a
// refused status without a response text.
void check_answer(std::string_view method, const platform::Url& url, long status,
                  const std::optional<std::string>& content_type, const std::string* body) {
  if (!status_accepted(method, status)) {
    std::optional<std::string> response_text;
    if (body != nullptr) {
      response_text = platform::decode_body_text(*body, content_type);
    }
    throw E(E::UnexpectedStatusCode{url, status_code(status), std::move(response_text)});
  }
  if (!content_type) {
    throw E(E::MissingContentTypeHeader{url});
  }
  if (!platform::is_header_text(*content_type) ||
      !content_type->starts_with(kExpectedContentType)) {
    throw E(E::UnexpectedContentTypeHeader{url, *content_type, kExpectedContentType});
  }
}

// A body that broke off or stalled after the head: the answer is still judged by its status
// and Content-Type first, and only one that passes both fails for its body.
[[noreturn]] void fail_unread_body(std::string_view method, const platform::Url& url,
                                   const platform::HttpError& error) {
  platform::HttpResponse head;
  head.status = error.head()->status;
  head.headers = error.head()->headers;
  check_answer(method, url, head.status, head.header("Content-Type"), nullptr);
  throw E(E::ErrorParsingResponse{error});
}

}  // namespace

OpenProjectHandle::OpenProjectHandle(platform::Url base_url, std::string api_key,
                                     platform::HttpClient client)
    : base_url_(std::move(base_url)), api_key_(std::move(api_key)), client_(std::move(client)) {}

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
    return OpenProjectHandle(std::move(base_url), config.api_key,
                             platform::HttpClient(std::move(options)));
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
  const platform::Url joined = resolve(base_url_, path);
  std::string url_text = joined.text();
  if (parameters) {
    parameters->apply(url_text);
  }
  const platform::Url url = parameters ? platform::Url::parse(url_text) : joined;
  LOG_TRACE(kLogTarget, "{} {} payload: {}", method, url_text, payload_text);

  platform::HttpRequest request;
  request.method = std::string(method);
  request.url = url_text;
  if (same_origin(url, base_url_)) {
    request.basic_auth = platform::BasicAuth{"apikey", api_key_};
  }
  if (payload_text != "null") {
    request.body = payload_text;
    request.headers.emplace_back("Content-Type", "application/json");
  }

  platform::HttpResponse response;
  try {
    response = client_.send(request);
  } catch (const platform::HttpError& error) {
    // The client reads the whole answer at once; a failure after the head is the answer's
    // body that could not be read.
    if (error.head()) {
      fail_unread_body(method, url, error);
    }
    throw E(E::RequestError{error});
  }
  check_answer(method, url, response.status, response.header("Content-Type"), &response.body);
  return std::move(response.body);
}

}  // namespace werkmolch_openproject
