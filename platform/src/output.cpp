/*
 * Prints to standard output, turning a failed write or flush into an Error, and defines a stop
 * that logs its message and gives exit status 1.
 */
#include <platform/output.hpp>

#include <platform/error.hpp>
#include <platform/log.hpp>
#include <platform/os_error.hpp>

#include <fmt/format.h>
#include <cerrno>
#include <cstdio>

namespace platform {

void print_stdout(std::string_view text) {
  // Cleared first so that a failure which sets no errno is reported as EIO. clearerr() then lets
  // later writes try again.
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (!written || std::fflush(stdout) != 0) {
    const int code = errno != 0 ? errno : EIO;
    std::clearerr(stdout);
    throw Error(fmt::format("failed printing to stdout: {}", os_error_text(code)));
  }
}

int ExplicitStop::finish() const {
  LOG_ERROR(target_, "{}", message_);
  std::fflush(stdout);
  return 1;
}

void explicit_stop(std::string_view target, std::string_view message) {
  throw ExplicitStop(target, message);
}

}  // namespace platform
