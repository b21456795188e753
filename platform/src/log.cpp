// Minimal logger; the filter directives come in a later change.
#include <platform/log.hpp>

#include <ctime>
#include <cstdio>
#include <cstdlib>

namespace platform::log {
namespace detail {
std::atomic<int> max_level{static_cast<int>(Level::Info)};
}

void init(const std::optional<std::string>& filter, bool verbose,
          const std::optional<std::string>&) {
  Level level = verbose ? Level::Trace : Level::Info;
  if (filter) {
    level = Level::Error;
  }
  detail::max_level = static_cast<int>(level);
}

void init_from_env(bool verbose) {
  const char* f = std::getenv(kFilterVariable);
  const char* s = std::getenv(kStyleVariable);
  init(f ? std::optional<std::string>(f) : std::nullopt, verbose,
       s ? std::optional<std::string>(s) : std::nullopt);
}

void write(Level level, std::string_view target, std::string_view message, const char*, int) {
  static constexpr const char* kNames[] = {"OFF", "ERROR", "WARN", "INFO", "DEBUG", "TRACE"};
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  std::string line = fmt::format("[{} {:<5} {}] ", stamp, kNames[static_cast<int>(level)], target);
  for (char c : message) {
    line.push_back(c);
    if (c == '\n') {
      line += "    ";
    }
  }
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace platform::log
