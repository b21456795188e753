#pragma once

#include <fmt/format.h>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace platform::log {

// Severity, most severe first; the numbers are the ones the filter compares.
enum class Level : int { Off = 0, Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };

namespace detail {
extern std::atomic<int> max_level;
}

// True when a record of `level` can pass the filter for some target. Every log site asks this
// before it formats anything.
inline bool enabled(Level level) {
  return static_cast<int>(level) <= detail::max_level.load(std::memory_order_relaxed);
}

// Sets up the process-wide logger (the program does it once; a later call replaces it): the
// filter text (from the log-filter variable; nullopt when unset or not UTF-8, in which case
// "trace" with `verbose`, else "info") and the style variable's value ("always", "never",
// anything else automatic). Warnings about unusable directives go to standard error.
void init(const std::optional<std::string>& filter, bool verbose,
          const std::optional<std::string>& style);

// Reads the two logger variables from the environment and calls init().
void init_from_env(bool verbose);

// Hands one record to the logger, which applies the directives by target and writes the line
// to standard error with a single write. Before init() nothing is written.
void write(Level level, std::string_view target, std::string_view message, const char* file,
           int line);

// The line of one record: "[", the UTC time "YYYY-MM-DDTHH:MM:SSZ", the level name padded to
// five columns (coloured when `colour`), the target, "] ", the message with four blanks after
// each of its line breaks, and a line end.
std::string format_line(Level level, std::string_view target, std::string_view message,
                        std::chrono::sys_seconds when, bool colour);

// Whether lines are coloured for the style variable's value: "always" yes, "never" no,
// anything else (or unset) when standard error is a terminal.
bool use_colour(const std::optional<std::string>& style, bool stderr_is_terminal);

inline constexpr const char* kFilterVariable = "WERKMOLCH_LOG";
inline constexpr const char* kStyleVariable = "WERKMOLCH_LOG_STYLE";

}  // namespace platform::log

#define WERKMOLCH_LOG_AT(level, target, ...)                                                 \
  do {                                                                                       \
    if (::platform::log::enabled(level)) {                                                   \
      ::platform::log::write(level, target, ::fmt::format(__VA_ARGS__), __FILE__, __LINE__); \
    }                                                                                        \
  } while (false)

#define LOG_ERROR(target, ...) WERKMOLCH_LOG_AT(::platform::log::Level::Error, target, __VA_ARGS__)
#define LOG_WARN(target, ...) WERKMOLCH_LOG_AT(::platform::log::Level::Warn, target, __VA_ARGS__)
#define LOG_INFO(target, ...) WERKMOLCH_LOG_AT(::platform::log::Level::Info, target, __VA_ARGS__)
#define LOG_DEBUG(target, ...) WERKMOLCH_LOG_AT(::platform::log::Level::Debug, target, __VA_ARGS__)
#define LOG_TRACE(target, ...) WERKMOLCH_LOG_AT(::platform::log::Level::Trace, target, __VA_ARGS__)
