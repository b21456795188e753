/*
 * Writes log records to standard error through one process-wide logger, which init() replaces
 * whole under a mutex. init() builds the filter from a spec, or from a default chosen by
 * verbosity, and prints any spec problems as warnings. It then sets detail::max_level to the
 * filter's highest level and installs the logger. write() checks the filter and writes one
 * formatted line under the same mutex. Until init() has run, write() prints nothing.
 */
#include <platform/log.hpp>

#include <platform/log_filter.hpp>
#include <platform/text.hpp>
#include <platform/timestamp.hpp>

#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace platform::log {
namespace detail {
// Nothing passes until the logger is set up.
std::atomic<int> max_level{static_cast<int>(Level::Off)};
}  // namespace detail

namespace {

// Built complete before it is installed and never changed afterwards.
struct Logger {
  Filter filter;
  bool colour = false;
};

// The one logger of the process; the mutex also keeps lines from different threads whole.
std::mutex logger_mutex;
std::unique_ptr<const Logger> logger;

// Writes all of `bytes` to standard error; a record that cannot be written is dropped, since
// there is nowhere left to report it.
void write_stderr(std::string_view bytes) {
  // A short write sends the rest and EINTR retries; any other error, or zero bytes written, gives
  // up.
  while (!bytes.empty()) {
    const auto written = ::write(STDERR_FILENO, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::string_view level_name(Level level) {
  static constexpr std::string_view kNames[] = {"OFF", "ERROR", "WARN", "INFO", "DEBUG", "TRACE"};
  // Indexed by the level's value, from Off = 0 up to Trace = 5, the order parse_level also uses.
  return kNames[static_cast<int>(level)];
}

std::string_view level_colour(Level level) {
  switch (level) {
    case Level::Error:
      return "\x1b[1;31m";
    case Level::Warn:
      return "\x1b[33m";
    case Level::Info:
      return "\x1b[32m";
    case Level::Debug:
      return "\x1b[34m";
    default:
      return "\x1b[36m";
  }
}

std::optional<std::string> environment_text(const char* name) {
  const char* value = std::getenv(name);
  // A variable that is unset or not valid UTF-8 counts as unset, so init() falls back to its
  // defaults.
  if (value == nullptr || !is_valid_utf8(value)) {
    return std::nullopt;
  }
  return std::string(value);
}

}  // namespace

std::string format_line(Level level, std::string_view target, std::string_view message,
                        std::chrono::sys_seconds when, bool colour) {
  std::string line = "[" + Timestamp::from_utc(when).to_string() + " ";
  if (colour) {
    // `{:<5}` pads the name to five characters ("INFO" becomes "INFO "). The reset code comes
    // after the padding, so the columns line up with or without colour.
    line += fmt::format("{}{:<5}\x1b[0m", level_colour(level), level_name(level));
  } else {
    line += fmt::format("{:<5}", level_name(level));
  }
  line += ' ';
  line += target;
  line += "] ";
  for (const char c : message) {
    line += c;
    // Each line break in the message is followed by four spaces, which indents continuation lines
    // under the record.
    if (c == '\n') {
      line += "    ";
    }
  }
  line += '\n';
  return line;
}

bool use_colour(const std::optional<std::string>& style, bool stderr_is_terminal) {
  // "always" and "never" override the terminal check; any other value, or none, follows whether
  // stderr is a terminal.
  if (style == "always") {
    return true;
  }
  if (style == "never") {
    return false;
  }
  return stderr_is_terminal;
}

void init(const std::optional<std::string>& filter, bool verbose,
          const std::optional<std::string>& style) {
  std::vector<std::string> problems;
  // Without a filter text the default is "trace" when verbose and "info" otherwise.
  auto next = std::make_unique<const Logger>(
      Logger{Filter::parse(filter.value_or(verbose ? "trace" : "info"), problems),
             use_colour(style, ::isatty(STDERR_FILENO) == 1)});
  // Problems are printed directly, before any logger is installed.
  for (const auto& problem : problems) {
    write_stderr(fmt::format("warning: {}, ignoring it\n", problem));
  }
  const std::scoped_lock lock(logger_mutex);
  detail::max_level = static_cast<int>(next->filter.max_level());
  logger = std::move(next);
}

void init_from_env(bool verbose) {
  init(environment_text(kFilterVariable), verbose, environment_text(kStyleVariable));
}

void write(Level level, std::string_view target, std::string_view message, const char*, int) {
  // The time is read before the lock is taken and cut to whole seconds.
  const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  const std::scoped_lock lock(logger_mutex);
  if (logger && logger->filter.matches(level, target, message)) {
    write_stderr(format_line(level, target, message, now, logger->colour));
  }
}

}  // namespace platform::log
