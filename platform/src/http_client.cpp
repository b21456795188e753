#include <platform/http_client.hpp>

#include "http_exchange.hpp"

#include <platform/env_number.hpp>
#include <platform/text.hpp>
#include <platform/url.hpp>

#include <curl/curl.h>
#include <fmt/format.h>
#include <openssl/evp.h>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <mutex>

namespace platform {
namespace {

constexpr const char* kCipherList =
    "DEFAULT:!aNULL:!eNULL:!MD5:!3DES:!DES:!RC4:!IDEA:!SEED:!aDSS:!SRP:!PSK";
constexpr long kMaxRedirects = 10;
constexpr std::size_t kMaxReusedBody = std::size_t{16} << 20;

void init_curl_once() {
  static const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (code != CURLE_OK) {
    throw HttpError(HttpErrorKind::Setup,
                    fmt::format("error building the HTTP client: {}", curl_easy_strerror(code)));
  }
}

// A set, non-empty environment variable.
std::optional<std::string> env_value(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') {
    return std::nullopt;
  }
  return std::string(value);
}

// Plain http_proxy is all curl reads for http URLs, because a CGI program gets a client's
// "Proxy:" header as HTTP_PROXY. Outside CGI the upper-case name is honoured as well.
std::optional<std::string> upper_case_http_proxy() {
  if (env_value("http_proxy") || env_value("REQUEST_METHOD")) {
    return std::nullopt;
  }
  return env_value("HTTP_PROXY");
}

void check_proxy_url(const std::string& proxy_url) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), &curl_url_cleanup);
  if (!url) {
    throw HttpError(HttpErrorKind::Setup, "error building the HTTP client: out of memory");
  }
  CURLUcode rc = curl_url_set(url.get(), CURLUPART_URL, proxy_url.c_str(),
                              CURLU_DEFAULT_SCHEME | CURLU_NON_SUPPORT_SCHEME);
  char* scheme = nullptr;
  if (rc == CURLUE_OK) {
    rc = curl_url_get(url.get(), CURLUPART_SCHEME, &scheme, 0);
  }
  std::unique_ptr<char, decltype(&curl_free)> owned(scheme, &curl_free);
  // The URL itself stays out of the message: it may carry the proxy's password.
  if (rc != CURLUE_OK) {
    throw HttpError(HttpErrorKind::Setup,
                    fmt::format("error building the HTTP client: invalid proxy URL: {}",
                                curl_url_strerror(rc)));
  }
  const std::string_view name(scheme);
  if (name != "http" && name != "https" && name != "socks4" && name != "socks4a" &&
      name != "socks5" && name != "socks5h") {
    throw HttpError(HttpErrorKind::Setup,
                    fmt::format("error building the HTTP client: unsupported proxy scheme {}",
                                platform::quoted(name)));
  }
}

bool is_tchar(char c) {
  static constexpr std::string_view kSpecials = "!#$%&'*+-.^_`|~";
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         kSpecials.find(c) != std::string_view::npos;
}

bool is_token(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), is_tchar);
}

// CR, LF and NUL would end the header line early and let a value smuggle in further headers.
bool is_field_value(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::string base64(std::string_view bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

bool has_header(const HttpHeaders& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(),
                     [&](const auto& h) { return detail::equals_ignoring_case(h.first, name); });
}

struct SlistFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistFree>;

void append(Slist& list, const std::string& line) {
  curl_slist* grown = curl_slist_append(list.get(), line.c_str());
  if (grown == nullptr) {
    throw std::bad_alloc();
  }
  (void)list.release();
  list.reset(grown);
}

[[noreturn]] void refuse(const HttpRequest& request, std::string_view reason) {
  throw HttpError(HttpErrorKind::InvalidRequest,
                  fmt::format("error building request for url ({}): {}",
                              url_text_for_display(request.url), reason));
}

// The header lines curl sends besides its own Host, Accept and Content-Length. Values are never
// part of an error text: one of them may be a credential.
Slist header_lines(const HttpRequest& request) {
  Slist lines;
  for (const auto& [name, value] : request.headers) {
    if (!is_token(name)) {
      refuse(request, fmt::format("invalid header name {}", platform::quoted(name)));
    }
    if (!is_field_value(value)) {
      refuse(request, fmt::format("invalid value for header {}", name));
    }
    // "Name:" alone would tell curl to drop the header; "Name;" sends it empty.
    append(lines, value.empty() ? name + ";" : name + ": " + value);
  }
  if (request.basic_auth) {
    const auto& auth = *request.basic_auth;
    append(lines, "Authorization: Basic " + base64(auth.user + ":" + auth.password));
  }
  if (request.bearer_token) {
    if (!is_field_value(*request.bearer_token)) {
      refuse(request, "invalid value for header Authorization");
    }
    append(lines, "Authorization: Bearer " + *request.bearer_token);
  }
  // No one-second wait for a "100 Continue" before larger bodies.
  if (!has_header(request.headers, "Expect")) {
    append(lines, "Expect:");
  }
  // curl would label every body (and a body-less POST) as a form otherwise.
  if (!has_header(request.headers, "Content-Type")) {
    append(lines, "Content-Type:");
  }
  return lines;
}

// Methods whose request may be sent twice with the effect of once.
bool is_idempotent(std::string_view method) {
  return method == "GET" || method == "HEAD" || method == "OPTIONS" || method == "PUT" ||
         method == "DELETE";
}

// curl sends the next request of a redirect as it sees fit: a POST answered 301 becomes a GET, a
// PATCH or PUT answered 303 goes out without its body, a DELETE goes to wherever the answer
// points. Only a request that reads and carries nothing is sent again to another URL; any other
// request's redirect is its answer, and nothing is sent twice.
bool follows_redirects(const HttpRequest& request) {
  return request.method == "HEAD" || (request.method == "GET" && !request.body);
}

bool scheme_is_http(std::string_view url) {
  return url.size() >= 7 && detail::equals_ignoring_case(url.substr(0, 7), "http://");
}

}  // namespace

std::chrono::seconds default_total_timeout() {
  constexpr unsigned long long kDefault = 1800;
  constexpr unsigned long long kMax = std::numeric_limits<long>::max() / 1000;
  return std::chrono::seconds(std::min<unsigned long long>(
      positive_number_from_env("WERKMOLCH_HTTP_TOTAL_TIMEOUT").value_or(kDefault), kMax));
}

std::size_t default_max_body_bytes() {
  constexpr unsigned long long kDefault = 256ULL << 20;
  return static_cast<std::size_t>(
      positive_number_from_env("WERKMOLCH_HTTP_MAX_BODY_BYTES").value_or(kDefault));
}

struct HttpClient::Impl {
  HttpClientOptions options;
  std::optional<std::string> env_http_proxy;
  std::optional<std::string> ca_file = env_value("SSL_CERT_FILE");
  std::optional<std::string> ca_dir = env_value("SSL_CERT_DIR");
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl{nullptr, &curl_easy_cleanup};
  std::mutex mutex;
  char error_buffer[CURL_ERROR_SIZE] = {};
  std::string spare_body;  // a caller's body handed back, to read the next answer into
  // The handle holds exactly the options of a plain GET (fixed options, no method options)
  // set up for a URL of this proxy choice (see `proxy_choice`), so that the next plain GET of
  // the same choice only needs its URL and headers.
  std::optional<bool> plain_get_for_proxy_choice;

  template <typename T>
  void set(CURLoption option, T value) {
    const CURLcode code = curl_easy_setopt(curl.get(), option, value);
    if (code != CURLE_OK) {
      throw HttpError(HttpErrorKind::Setup, fmt::format("error setting up the HTTP request: {}",
                                                        curl_easy_strerror(code)));
    }
  }

  void apply_transport(const std::string& url);
  void apply_method(const HttpRequest& request);
  void prepare(const HttpRequest& request);
  void after_perform(CURLcode code);
  // Whether the proxy taken from the environment applies to `url` (it depends on the scheme).
  bool proxy_choice(const std::string& url) const {
    return !options.proxy_url && env_http_proxy && scheme_is_http(url);
  }
  [[noreturn]] void fail(CURLcode code, const detail::Exchange& exchange,
                         const HttpRequest& request);
};

void HttpClient::Impl::apply_transport(const std::string& url) {
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_ERRORBUFFER, error_buffer);
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connect_timeout.count()));
  set(CURLOPT_LOW_SPEED_LIMIT, 1L);
  set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(options.stall_timeout.count()));
  set(CURLOPT_TIMEOUT, static_cast<long>(options.total_timeout.count()));
  set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  set(CURLOPT_SSL_CIPHER_LIST, kCipherList);
  set(CURLOPT_PROXY_SSL_CIPHER_LIST, kCipherList);
  if (ca_file) {
    set(CURLOPT_CAINFO, ca_file->c_str());
    set(CURLOPT_PROXY_CAINFO, ca_file->c_str());
  }
  if (ca_dir) {
    set(CURLOPT_CAPATH, ca_dir->c_str());
    set(CURLOPT_PROXY_CAPATH, ca_dir->c_str());
  }
  if (options.proxy_url) {
    set(CURLOPT_PROXY, options.proxy_url->c_str());
    set(CURLOPT_NOPROXY, "");  // the environment's NO_PROXY must not punch holes into it
  } else if (env_http_proxy && scheme_is_http(url)) {
    set(CURLOPT_PROXY, env_http_proxy->c_str());  // NO_PROXY from the environment still applies
  }
}

void HttpClient::Impl::apply_method(const HttpRequest& request) {
  const std::string& method = request.method;
  if (follows_redirects(request)) {
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, kMaxRedirects);
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  }
  if (method == "HEAD") {
    set(CURLOPT_NOBODY, 1L);
    return;
  }
  if (request.body) {
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
    set(CURLOPT_POSTFIELDS, request.body->data());
  } else if (method == "POST") {
    set(CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t{0});
    set(CURLOPT_POSTFIELDS, "");
  }
  // Only GET without a body and POST are curl's own; every other token is sent as given.
  if (method != "POST" && (method != "GET" || request.body)) {
    set(CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  // curl sends a request again, unasked, when a kept connection it reused ends without an
  // answer; the server may have acted on the first one (a work package created twice). A
  // connection of its own, closed after each answer (so also every redirect's next request gets
  // a new one), is never reused, so such a request fails instead of being resent.
  if (!is_idempotent(method)) {
    set(CURLOPT_FRESH_CONNECT, 1L);
    set(CURLOPT_FORBID_REUSE, 1L);
  }
}

// Sets the handle up for `request` but for its URL, headers and callbacks. A reset drops every
// option of the previous request but keeps its open connections; it and the fixed options are
// skipped when the handle already holds them from a plain GET of the same proxy choice.
void HttpClient::Impl::prepare(const HttpRequest& request) {
  const bool plain_get = request.method == "GET" && !request.body;
  const bool choice = proxy_choice(request.url);
  if (plain_get && plain_get_for_proxy_choice == choice) {
    return;
  }
  plain_get_for_proxy_choice.reset();
  curl_easy_reset(curl.get());
  apply_transport(request.url);
  apply_method(request);
  if (plain_get) {
    plain_get_for_proxy_choice = choice;
  }
}

// curl counts the retries of a request on a kept connection that died across transfers until a
// reset; a retry opens a new connection, so a transfer that opened one (or failed) leaves the
// next request to start from a reset handle, as every request did before.
void HttpClient::Impl::after_perform(CURLcode code) {
  long connects = 0;
  if (code != CURLE_OK ||
      curl_easy_getinfo(curl.get(), CURLINFO_NUM_CONNECTS, &connects) != CURLE_OK ||
      connects != 0) {
    plain_get_for_proxy_choice.reset();
  }
}

void HttpClient::Impl::fail(CURLcode code, const detail::Exchange& exchange,
                            const HttpRequest& request) {
  char* effective = nullptr;
  curl_easy_getinfo(curl.get(), CURLINFO_EFFECTIVE_URL, &effective);
  const std::string url = effective != nullptr ? effective : request.url;
  std::string reason = error_buffer[0] != '\0' ? error_buffer : curl_easy_strerror(code);
  if (exchange.body_too_large) {
    reason = fmt::format("the answer is larger than the limit of {} bytes", options.max_body_bytes);
  }
  const HttpErrorKind kind = detail::error_kind(code, exchange.final_head_complete);
  const std::string_view phase = exchange.final_head_complete ? "error reading response body from"
                                                              : "error sending request for";
  const std::string_view timed_out = kind == HttpErrorKind::Timeout ? "operation timed out: " : "";
  std::optional<HttpAnswerHead> head;
  if (exchange.final_head_complete) {
    head = HttpAnswerHead{exchange.status, exchange.headers};
  }
  // curl's own text may name a proxy URL taken from the environment, password and all.
  throw HttpError(kind,
                  fmt::format("{} url ({}): {}{}", phase, url_text_for_display(url), timed_out,
                              url_text_for_display(reason)),
                  {}, std::move(head));
}

HttpClient::HttpClient(HttpClientOptions options) : impl_(std::make_unique<Impl>()) {
  init_curl_once();
  if (options.proxy_url) {
    check_proxy_url(*options.proxy_url);
  } else {
    impl_->env_http_proxy = upper_case_http_proxy();
  }
  impl_->options = std::move(options);
  impl_->curl.reset(curl_easy_init());
  if (!impl_->curl) {
    throw HttpError(HttpErrorKind::Setup, "error building the HTTP client: curl_easy_init failed");
  }
}

HttpClient::~HttpClient() = default;
HttpClient::HttpClient(HttpClient&&) noexcept = default;
HttpClient& HttpClient::operator=(HttpClient&&) noexcept = default;

HttpResponse HttpClient::send(const HttpRequest& request) const {
  if (!is_token(request.method)) {
    refuse(request, fmt::format("invalid HTTP method {}", platform::quoted(request.method)));
  }
  Slist headers = header_lines(request);
  Impl& impl = *impl_;
  std::lock_guard lock(impl.mutex);
  detail::Exchange exchange;
  exchange.body = std::move(impl.spare_body);
  exchange.body.clear();
  impl.spare_body = std::string();
  exchange.max_body_bytes = impl.options.max_body_bytes;
  exchange.follows_redirects = follows_redirects(request);
  impl.prepare(request);
  impl.set(CURLOPT_URL, request.url.c_str());
  impl.set(CURLOPT_HTTPHEADER, headers.get());
  impl.set(CURLOPT_HEADERFUNCTION, &detail::on_header);
  impl.set(CURLOPT_HEADERDATA, &exchange);
  impl.set(CURLOPT_WRITEFUNCTION, &detail::on_body);
  impl.set(CURLOPT_WRITEDATA, &exchange);
  impl.error_buffer[0] = '\0';
  const CURLcode code = curl_easy_perform(impl.curl.get());
  impl.after_perform(code);
  if (code != CURLE_OK) {
    impl.fail(code, exchange, request);
  }
  HttpResponse response;
  long status = 0;
  curl_easy_getinfo(impl.curl.get(), CURLINFO_RESPONSE_CODE, &status);
  response.status = http_status(status);
  char* effective = nullptr;
  curl_easy_getinfo(impl.curl.get(), CURLINFO_EFFECTIVE_URL, &effective);
  response.effective_url = effective != nullptr ? effective : request.url;
  response.headers = std::move(exchange.headers);
  response.body = std::move(exchange.body);
  return response;
}

void HttpClient::reuse_body(std::string&& body) const {
  if (body.capacity() > kMaxReusedBody) {
    return;
  }
  std::lock_guard lock(impl_->mutex);
  if (body.capacity() > impl_->spare_body.capacity()) {
    impl_->spare_body = std::move(body);
  }
}

std::optional<std::string> HttpResponse::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (detail::equals_ignoring_case(key, name)) {
      return value;
    }
  }
  return std::nullopt;
}

bool is_header_text(std::string_view value) {
  return std::ranges::all_of(value, [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return c == '\t' || (byte >= 0x20 && byte <= 0x7e);
  });
}

}  // namespace platform
