#pragma once

#include <string>
#include <string_view>

namespace platform {

// Writes `text` to standard output and flushes it at once, so that each line a subcommand
// prints is out before the next request is made. A failed write (for example to a closed pipe;
// SIGPIPE is ignored) throws the general error value "failed printing to stdout: <reason>".
void print_stdout(std::string_view text);

// The value an explicit stop throws: it unwinds the subcommand (so open connections and files
// are released) up to `run_main`, which alone turns it into the error line and status 1
// through finish(). It is deliberately no std::exception and no component error, so no
// handler for errors inside a subcommand can take it for one.
class ExplicitStop {
 public:
  ExplicitStop(std::string_view target, std::string_view message)
      : target_(target), message_(message) {}

  const std::string& target() const { return target_; }
  const std::string& message() const { return message_; }

  // Logs the message at level error under the target, flushes standard output and returns the
  // exit status, 1.
  int finish() const;

 private:
  std::string target_;
  std::string message_;
};

// Ends the run with `message` at level error under `target` and exit status 1: throws the
// ExplicitStop that `run_main` finishes. Nothing further is printed.
[[noreturn]] void explicit_stop(std::string_view target, std::string_view message);

}  // namespace platform
