#pragma once

#include <string_view>

namespace platform {

// Writes `text` to standard output and flushes it at once, so that each line a subcommand
// prints is out before the next request is made. A failed write (for example to a closed pipe;
// SIGPIPE is ignored) throws the general error value "failed printing to stdout: <reason>".
void print_stdout(std::string_view text);

// Logs `message` at level error under `target`, flushes standard output and ends the process
// with exit status 1 at once: nothing is released and nothing further is printed.
[[noreturn]] void explicit_stop(std::string_view target, std::string_view message);

}  // namespace platform
