/*
 * Parses a log spec of the form "directives/regex" into a Filter and decides whether each record
 * passes. Directives are comma-separated, each one a level, a target, or target=level. A repeated
 * target keeps only its last directive, and an empty list becomes one error-level default.
 * Directives are sorted by target length, so scanning from the back finds the longest matching
 * target first. An optional RE2 pattern after the slash must also match the message, and unusable
 * pieces are skipped and described in `problems`.
 */
#include <platform/log_filter.hpp>

#include <platform/text.hpp>

#include <fmt/format.h>
#include <re2/re2.h>
#include <algorithm>
#include <array>

namespace platform::log {
namespace {

// Always returns at least one piece: "a,,b" gives "a", "" and "b", and "" gives one empty piece.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (;;) {
    const auto at = text.find(separator);
    pieces.push_back(text.substr(0, at));
    if (at == std::string_view::npos) {
      return pieces;
    }
    text.remove_prefix(at + 1);
  }
}

// One directive text; nullopt (and a problem text) when it cannot be used.
std::optional<Directive> parse_directive(std::string_view item,
                                         std::vector<std::string>& problems) {
  const auto pieces = split(item, '=');
  // A bare level name sets the level for every target ("debug"); any other word is a target with
  // all levels on ("net" at Trace).
  if (pieces.size() == 1) {
    if (auto level = parse_level(item)) {
      return Directive{std::nullopt, *level};
    }
    return Directive{std::string(item), Level::Trace};
  }
  if (pieces.size() == 2) {
    const auto level_text = platform::trim_white_space(pieces[1]);
    // "net=" turns on every level for net.
    if (level_text.empty()) {
      return Directive{std::string(pieces[0]), Level::Trace};
    }
    if (auto level = parse_level(level_text)) {
      return Directive{std::string(pieces[0]), *level};
    }
    problems.push_back(fmt::format("invalid logging spec '{}'", level_text));
    return std::nullopt;
  }
  // Two or more '=' in one directive make it unusable.
  problems.push_back(fmt::format("invalid logging spec '{}'", item));
  return std::nullopt;
}

std::size_t target_length(const Directive& d) {
  // A directive without a target counts as length 0, so it sorts first and is checked last.
  return d.target ? d.target->size() : 0;
}

}  // namespace

std::optional<Level> parse_level(std::string_view name) {
  static constexpr std::array<std::string_view, 6> kNames{"off",  "error", "warn",
                                                          "info", "debug", "trace"};
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    // Only ASCII capitals on the name's side are lowered, and the lengths must match. "WARN" gives
    // index 2, which is Level::Warn.
    if (std::ranges::equal(name, kNames[i], [](char a, char b) {
          return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
        })) {
      return static_cast<Level>(i);
    }
  }
  return std::nullopt;
}

Filter Filter::parse(std::string_view spec, std::vector<std::string>& problems) {
  Filter filter;
  const auto parts = split(spec, '/');
  // With more than one slash, nothing of the spec is used and the filter keeps only the default.
  if (parts.size() > 2) {
    problems.push_back(fmt::format("invalid logging spec '{}' (too many '/'s)", spec));
  } else {
    // parts[0] exists because split() always returns a piece.
    for (const auto raw : split(parts[0], ',')) {
      const auto item = platform::trim_white_space(raw);
      if (item.empty()) {
        continue;
      }
      if (auto directive = parse_directive(item, problems)) {
        // A repeated target counts once, at its last place.
        std::erase_if(filter.directives_,
                      [&](const Directive& d) { return d.target == directive->target; });
        filter.directives_.push_back(std::move(*directive));
      }
    }
    if (parts.size() == 2) {
      RE2::Options options;
      // Errors reach `problems` instead of RE2's own log.
      options.set_log_errors(false);
      auto pattern = std::make_shared<const re2::RE2>(parts[1], options);
      if (pattern->ok()) {
        filter.pattern_ = std::move(pattern);
      } else {
        problems.push_back(fmt::format("invalid regex filter - {}", pattern->error()));
      }
    }
  }
  // Lets errors from every target pass when no usable directive was given.
  if (filter.directives_.empty()) {
    filter.directives_.push_back(Directive{std::nullopt, Level::Error});
  }
  // A stable sort keeps directives of equal target length in the order they were given.
  std::ranges::stable_sort(filter.directives_, {}, target_length);
  return filter;
}

bool Filter::enabled(Level level, std::string_view target) const {
  for (auto d = directives_.rbegin(); d != directives_.rend(); ++d) {
    // Prefixes are plain string prefixes ("net" also covers "network"). With
    // "info,net=debug,net::tcp=off", a debug record from "net::tcp::x" is refused, and one from
    // "net::udp" passes.
    if (!d->target || target.starts_with(*d->target)) {
      return level <= d->level;
    }
  }
  // Reached only when no directive lacks a target and none matches, e.g. spec "net=debug" with
  // target "db".
  return false;
}

bool Filter::matches(Level level, std::string_view target, std::string_view message) const {
  // The pattern is tried only after the level passes, and it may match anywhere in the message.
  return enabled(level, target) && (!pattern_ || RE2::PartialMatch(message, *pattern_));
}

Level Filter::max_level() const {
  // Filters from parse() always hold a directive, which max needs.
  return std::ranges::max(directives_, {}, &Directive::level).level;
}

}  // namespace platform::log
