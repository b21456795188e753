#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <platform/log.hpp>

namespace re2 {
class RE2;
}

namespace platform::log {

// One directive of the log filter: records whose target starts with `target` (every target when
// absent) pass up to `level`.
struct Directive {
  std::optional<std::string> target;
  Level level;

  friend bool operator==(const Directive&, const Directive&) = default;
};

// The level named by `name` ("off", "error", "warn", "info", "debug", "trace", any letter case).
std::optional<Level> parse_level(std::string_view name);

// The log filter: comma-separated directives ("level", "target" or "target=level"), optionally
// followed by "/" and a regular expression the message must contain a match of. The directive
// with the longest target that is a prefix of a record's target decides; a record no directive
// matches does not pass.
class Filter {
 public:
  // Reads a filter text. Parts that cannot be used are skipped; each adds a problem text to
  // `problems` (the logger shows it as "warning: {}, ignoring it"). Without any usable
  // directive the filter admits level error for every target.
  static Filter parse(std::string_view spec, std::vector<std::string>& problems);

  // Whether a record of `level` under `target` passes the directives (not the message pattern).
  bool enabled(Level level, std::string_view target) const;
  // Whether a record passes: the directives and then the message pattern, if any.
  bool matches(Level level, std::string_view target, std::string_view message) const;
  // The most verbose level of all directives: no record above it can pass.
  Level max_level() const;

  // The directives in the order they are searched from the back: by target length, of equal
  // length in the order given.
  const std::vector<Directive>& directives() const { return directives_; }
  bool has_message_pattern() const { return pattern_ != nullptr; }

 private:
  std::vector<Directive> directives_;
  std::shared_ptr<const re2::RE2> pattern_;
};

}  // namespace platform::log
