#include <platform/json_api_client.hpp>

#include <platform/body_text.hpp>
#include <platform/error.hpp>
#include <platform/overloaded.hpp>
#include <platform/text.hpp>

#include <fmt/format.h>

namespace platform::json_api {
namespace {

bool same_origin(const Url& a, const Url& b) {
  return a.scheme() == b.scheme() && a.host() == b.host() && a.port() == b.port();
}

// The method token comparison is case-sensitive: "post" is some other method.
bool status_accepted(std::string_view method, HttpStatus status) {
  return status == 200 || (method == "POST" && status == 201);
}

// Judges an answer by its status, then its Content-Type; the Content-Type of a refused status is
// never looked at. `body` is null when the body could not be read in full, which leaves a
// refused status without a response text.
void check_answer(const Service& service, std::string_view method, const Url& url,
                  HttpStatus status, const std::optional<std::string>& content_type,
                  const std::string* body) {
  if (!status_accepted(method, status)) {
    std::optional<std::string> response_text;
    if (body != nullptr) {
      response_text = decode_body_text(*body, content_type);
    }
    service.raise(UnexpectedStatusCode{url, status, std::move(response_text)});
  }
  if (!content_type) {
    service.raise(MissingContentTypeHeader{url});
  }
  const bool readable = is_header_text(*content_type);
  if (!readable && service.unreadable_content_type_is_general_error) {
    throw Error(fmt::format(
        "failed to read the `Content-Type` HTTP header received from URL {} as text: {}",
        url.display_text(), platform::quoted(*content_type)));
  }
  if (!readable || !content_type->starts_with(service.content_type)) {
    service.raise(
        UnexpectedContentTypeHeader{url, *content_type, std::string(service.content_type)});
  }
}

std::optional<std::string> content_type_of(const HttpHeaders& headers) {
  HttpResponse head;
  head.headers = headers;
  return head.header("Content-Type");
}

}  // namespace

Client::Client(const Service& service, Url base_url, Credentials credentials, HttpClient http)
    : service_(&service),
      base_url_(std::move(base_url)),
      credentials_(std::move(credentials)),
      http_(std::move(http)) {}

std::string Client::fetch(std::string_view method, const Url& url,
                          const std::optional<std::string>& json_body) const {
  HttpRequest request;
  request.method = std::string(method);
  request.url = url.text();
  if (same_origin(url, base_url_)) {
    std::visit(Overloaded{
                   [&](const BasicAuth& basic) { request.basic_auth = basic; },
                   [&](const BearerToken& bearer) { request.bearer_token = bearer.token; },
               },
               credentials_);
  }
  if (json_body) {
    request.body = *json_body;
    request.headers.emplace_back("Content-Type", "application/json");
  }

  HttpResponse response;
  try {
    response = http_.send(request);
  } catch (const HttpError& error) {
    // The client reads the whole answer at once. When its head had arrived, the answer is still
    // judged by status and Content-Type first; only one that passes both fails for its body.
    if (const auto& head = error.head()) {
      check_answer(*service_, method, url, head->status, content_type_of(head->headers), nullptr);
      service_->raise(ErrorParsingResponse{error});
    }
    service_->raise(RequestError{error});
  }
  check_answer(*service_, method, url, response.status, response.header("Content-Type"),
               &response.body);
  return std::move(response.body);
}

}  // namespace platform::json_api
