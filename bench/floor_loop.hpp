#pragma once

#include <string>

namespace bench {

// The floors a client cannot go below: one libcurl easy handle, kept alive, sending the GET of
// every URL listed in `url_file` (one a line) with the same basic authentication the program
// uses, and receiving each body into one reused buffer. Both return the exit status: 0, or 1
// after a message on standard error when a request fails or is not answered with 200.

// The bare loop: receives each body without looking at it.
int run_floor_loop(const std::string& api_key, const std::string& url_file);

// The parsing floor: the bare loop, and every work-packages page parsed with simdjson and
// printed as list-work-packages prints it (the work-package lines, the separators and the sum),
// written to standard output once a page.
int run_parsing_floor(const std::string& api_key, const std::string& url_file);

}  // namespace bench
