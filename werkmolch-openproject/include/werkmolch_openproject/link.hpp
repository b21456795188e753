#pragma once

#include <platform/json_reader.hpp>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace werkmolch_openproject {

// One HAL link as OpenProject's API v3 carries it under `_links`. Every member is optional, so
// any object whose named members have the right types reads as a link, the empty one included.
// Written with `href` always (null when absent) and the other members only when present, in
// declaration order.
struct OpenProjectLink {
  std::optional<std::string> href;
  std::optional<std::string> type;
  std::optional<std::string> title;
  std::optional<bool> templated;
  std::optional<std::string> method;
  std::optional<std::string> payload;
  std::optional<std::string> identifier;

  // A link with only `href` set.
  static OpenProjectLink from_href(std::string href);

  friend bool operator==(const OpenProjectLink&, const OpenProjectLink&) = default;
};

// The link's `href`, or "/no-href-im-a-placeholder" when it has none: how error values name a
// link.
std::string href_or_placeholder(const OpenProjectLink& link);

// A member of `_links` that may hold one link, a list of links, or anything else (OpenProject
// puts all three there). Reading tries the forms in that order on the buffered value; the first
// that fits wins, so an array of seven nulls is one link and JSON null is a plain value. A plain
// value keeps its object members ordered by name.
struct OpenProjectLinkOrLinks {
  using Link = OpenProjectLink;
  using Links = std::vector<OpenProjectLink>;
  using Value = nlohmann::json;

  std::variant<Link, Links, Value> form;

  // The link, the first of a list (nullptr for an empty list), pointing into this value. A plain
  // value fails with the general error value "Unknwon link value: <diagnostic notation>".
  const OpenProjectLink* single_link() const;

  // The link as a list of one, or the list as it is. A plain value fails as single_link() does.
  std::vector<OpenProjectLink> to_links() const&;
  std::vector<OpenProjectLink> to_links() &&;

  friend bool operator==(const OpenProjectLinkOrLinks&, const OpenProjectLinkOrLinks&) = default;
};

platform::json::Record<OpenProjectLink> json_record(platform::json::Tag<OpenProjectLink>);
OpenProjectLinkOrLinks read_json(platform::json::Tag<OpenProjectLinkOrLinks>,
                                 platform::json::Source& source);

// Compact JSON, appended to `out`: the form's link, list of links or plain value.
void write_json(std::string& out, const OpenProjectLinkOrLinks& value);

}  // namespace werkmolch_openproject
