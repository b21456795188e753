#pragma once

// Answers of a broken or hostile server, for a RawFakeServer: a body that breaks off with a
// reset or falls short of its Content-Length, one that trickles, one without end, and JSON
// nested deeper than any reader takes.

#include "raw_fake_server.hpp"
#include "recorded_request.hpp"

#include <chrono>
#include <string>

namespace fakes {

// The head and the first half of `response`'s body, then a TCP reset.
RawFakeServer::StreamHandler reset_mid_body(const CannedResponse& response);

// The head announcing the whole body, then only its first half, then an orderly close.
std::string short_body(const CannedResponse& response);

// The whole answer, one byte every `interval`.
RawFakeServer::StreamHandler trickle(const CannedResponse& response,
                                     std::chrono::milliseconds interval);

// A 200 answer of `content_type` without Content-Length whose body ("[" then "0," over and over)
// goes on until the client hangs up.
RawFakeServer::StreamHandler endless_body(std::string content_type);

// "[[[...]]]" with `depth` levels.
std::string nested_arrays(std::size_t depth);

}  // namespace fakes
