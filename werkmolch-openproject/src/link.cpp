#include <werkmolch_openproject/json_notation.hpp>
#include <werkmolch_openproject/link.hpp>

#include "json_values.hpp"

#include <platform/error.hpp>

#include <fmt/format.h>

namespace werkmolch_openproject {
namespace {

[[noreturn]] void fail_unknown_link_value(const nlohmann::json& value) {
  throw platform::Error(fmt::format("Unknwon link value: {}", json_diagnostic_notation(value)));
}

void write_optional_member(std::string& out, std::string_view name,
                           const std::optional<std::string>& value) {
  if (value) {
    out += ",\"";
    out += name;
    out += "\":";
    detail::append_json_string(out, *value);
  }
}

}  // namespace

OpenProjectLink OpenProjectLink::from_href(std::string href) {
  OpenProjectLink link;
  link.href = std::move(href);
  return link;
}

std::string href_or_placeholder(const OpenProjectLink& link) {
  return link.href.value_or("/no-href-im-a-placeholder");
}

const OpenProjectLink* OpenProjectLinkOrLinks::single_link() const {
  if (const auto* link = std::get_if<Link>(&form)) {
    return link;
  }
  if (const auto* links = std::get_if<Links>(&form)) {
    return links->empty() ? nullptr : &links->front();
  }
  fail_unknown_link_value(std::get<Value>(form));
}

std::vector<OpenProjectLink> OpenProjectLinkOrLinks::to_links() const& {
  return OpenProjectLinkOrLinks(*this).to_links();
}

std::vector<OpenProjectLink> OpenProjectLinkOrLinks::to_links() && {
  if (auto* link = std::get_if<Link>(&form)) {
    return {std::move(*link)};
  }
  if (auto* links = std::get_if<Links>(&form)) {
    return std::move(*links);
  }
  fail_unknown_link_value(std::get<Value>(form));
}

platform::json::Record<OpenProjectLink> json_record(platform::json::Tag<OpenProjectLink>) {
  namespace json = platform::json;
  using C = OpenProjectLink;
  static constexpr auto kFields = json::fields<C>(
      json::optional<&C::href>("href"), json::optional<&C::type>("type"),
      json::optional<&C::title>("title"), json::optional<&C::templated>("templated"),
      json::optional<&C::method>("method"), json::optional<&C::payload>("payload"),
      json::optional<&C::identifier>("identifier"));
  return {"OpenProjectLink", kFields};
}

OpenProjectLinkOrLinks read_json(platform::json::Tag<OpenProjectLinkOrLinks>,
                                 platform::json::Source& source) {
  using L = OpenProjectLinkOrLinks;
  // The plain value always fits, so the untagged reader never reports its own failure.
  auto value =
      platform::json::read_untagged<L::Link, L::Links, L::Value>(source, "OpenProjectLinkOrLinks");
  return L{std::move(value)};
}

void write_json(std::string& out, const OpenProjectLink& link) {
  out += "{\"href\":";
  if (link.href) {
    detail::append_json_string(out, *link.href);
  } else {
    out += "null";
  }
  write_optional_member(out, "type", link.type);
  write_optional_member(out, "title", link.title);
  if (link.templated) {
    out += *link.templated ? ",\"templated\":true" : ",\"templated\":false";
  }
  write_optional_member(out, "method", link.method);
  write_optional_member(out, "payload", link.payload);
  write_optional_member(out, "identifier", link.identifier);
  out += '}';
}

void write_json(std::string& out, const OpenProjectLinkOrLinks& value) {
  if (const auto* link = std::get_if<OpenProjectLink>(&value.form)) {
    write_json(out, *link);
  } else if (const auto* links = std::get_if<OpenProjectLinkOrLinks::Links>(&value.form)) {
    out += '[';
    for (std::size_t i = 0; i < links->size(); ++i) {
      if (i > 0) {
        out += ',';
      }
      write_json(out, (*links)[i]);
    }
    out += ']';
  } else {
    out += std::get<nlohmann::json>(value.form)
               .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
}

}  // namespace werkmolch_openproject
