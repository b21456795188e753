#pragma once

#include <string>

namespace bench {

// The floor a client cannot go below: one libcurl easy handle, kept alive, sending the GET of
// every URL listed in `url_file` (one a line) with the same basic authentication the program
// uses, and receiving each body into one reused buffer without looking at it. Returns the exit
// status: 0, or 1 after a message on standard error when a request fails or is not answered
// with 200.
int run_floor_loop(const std::string& api_key, const std::string& url_file);

}  // namespace bench
