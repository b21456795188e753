#include <werkmolch_openproject/formattable_text.hpp>

#include <array>

namespace werkmolch_openproject {
namespace {

constexpr std::array<std::string_view, 3> kFormatNames = {"plain", "markdown", "html"};

}  // namespace

std::string_view format_name(FormattableTextFormat format) {
  return kFormatNames.at(static_cast<std::size_t>(format));
}

FormattableTextFormat read_json(platform::json::Tag<FormattableTextFormat>,
                                platform::json::Source& source) {
  return static_cast<FormattableTextFormat>(
      platform::json::read_variant_name(source, kFormatNames));
}

platform::json::Record<FormattableText> json_record(platform::json::Tag<FormattableText>) {
  namespace json = platform::json;
  using C = FormattableText;
  static constexpr auto kFields =
      json::fields<C>(json::required<&C::format>("format"), json::required<&C::raw>("raw"),
                      json::optional<&C::html>("html"));
  return {"FormattableText", kFields};
}

void write_json(std::string& out, FormattableTextFormat format) {
  platform::json::write_string(out, format_name(format));
}

}  // namespace werkmolch_openproject
