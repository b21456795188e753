#pragma once

// The libcurl callbacks of HttpClient and what they collect; private to the client.

#include <platform/http_client.hpp>

#include "ascii.hpp"

#include <curl/curl.h>
#include <cstddef>

namespace platform::detail {

// The answer as curl hands it over. Each status line starts a new head (an interim 1xx answer,
// or the next answer after a redirect), so the head kept at the end is the final one.
struct Exchange {
  HttpHeaders headers;
  std::string body;
  std::size_t max_body_bytes = 0;  // zero: no limit
  bool body_too_large = false;     // on_body refused the bytes that went past the limit
  bool follows_redirects = false;  // curl reads a redirect's answer as a step, not as the answer
  HttpStatus status = 0;
  bool in_head = false;
  // The head of an answer that curl will hand over (neither interim nor a redirect it follows)
  // has been read: a failure from here on is a failure to read the body.
  bool final_head_complete = false;
};

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* exchange);
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* exchange);

HttpErrorKind error_kind(CURLcode code, bool final_head_complete);

}  // namespace platform::detail
