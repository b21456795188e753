#pragma once

#include <platform/json_reader.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace werkmolch_openproject {

// The markup language of a FormattableText, written "plain", "markdown" or "html".
enum class FormattableTextFormat { Plain, Markdown, Html };

std::string_view format_name(FormattableTextFormat format);

// OpenProject's formatted text (a work package's description): the raw text in its markup
// language and, when the server rendered it, the HTML. Written as format, raw and html (null
// when absent).
struct FormattableText {
  FormattableTextFormat format = FormattableTextFormat::Plain;
  std::string raw;
  std::optional<std::string> html;

  friend bool operator==(const FormattableText&, const FormattableText&) = default;
};

// The name compared exactly; also the object {"<name>": null}.
FormattableTextFormat read_json(platform::json::Tag<FormattableTextFormat>,
                                platform::json::Source& source);
// Written as its name.
void write_json(std::string& out, FormattableTextFormat format);
platform::json::Record<FormattableText> json_record(platform::json::Tag<FormattableText>);

}  // namespace werkmolch_openproject
