#include <werkmolch_openproject/json_notation.hpp>
#include <werkmolch_openproject/link.hpp>

#include <platform/error.hpp>

#include <fmt/format.h>

namespace werkmolch_openproject {
namespace {

[[noreturn]] void fail_unknown_link_value(const nlohmann::json& value) {
  throw platform::Error(fmt::format("Unknwon link value: {}", json_diagnostic_notation(value)));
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
  constexpr auto kOmitted = json::Absent::Omitted;
  static constexpr auto kFields =
      json::fields<C>(json::optional<&C::href>("href"), json::optional<&C::type>("type", kOmitted),
                      json::optional<&C::title>("title", kOmitted),
                      json::optional<&C::templated>("templated", kOmitted),
                      json::optional<&C::method>("method", kOmitted),
                      json::optional<&C::payload>("payload", kOmitted),
                      json::optional<&C::identifier>("identifier", kOmitted));
  return {"OpenProjectLink", kFields};
}

OpenProjectLinkOrLinks read_json(platform::json::Tag<OpenProjectLinkOrLinks>,
                                 platform::json::Source& source) {
  // The forms are tried in place, as read_untagged<Link, Links, Value> tries them, so that the
  // link is built once in the returned value instead of being moved through the variant.
  using L = OpenProjectLinkOrLinks;
  const platform::json::Source::Mark start = source.mark();
  L result;
  if (platform::json::try_read(source, result.form.emplace<L::Link>())) {
    return result;
  }
  source.rewind(start);
  if (platform::json::try_read(source, result.form.emplace<L::Links>())) {
    return result;
  }
  source.rewind(start);
  result.form.emplace<L::Value>(source.read_value());
  return result;
}

void write_json(std::string& out, const OpenProjectLinkOrLinks& value) {
  std::visit([&](const auto& form) { platform::json::write(out, form); }, value.form);
}

}  // namespace werkmolch_openproject
