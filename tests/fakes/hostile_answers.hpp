#pragma once

// Answers of a broken or hostile server, for a RawFakeServer: a body that breaks off with a
// reset or falls short of its Content-Length, one that trickles, one without end, JSON nested
// deeper than any reader takes, and a server that acts on a request and then hangs up without
// answering it.

#include "fake_server.hpp"
#include "raw_fake_server.hpp"
#include "recorded_request.hpp"

#include <chrono>
#include <functional>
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

// For a RawFakeServer that keeps connections alive: passes each request on to `upstream` and
// answers as it answers, on the kept connection. For a request that `lose_answer` picks, the
// answer is lost: `upstream` has acted on the request, but the connection is closed instead of
// answered, as by a server that fails between doing the work and answering.
// `lose_answer` is called from the connections' threads.
RawFakeServer::StreamHandler forward_losing_answers(
    const FakeServer& upstream, std::function<bool(const RecordedRequest&)> lose_answer);

// "[[[...]]]" with `depth` levels.
std::string nested_arrays(std::size_t depth);

}  // namespace fakes
