#include <cmd/fetch_work_costs_documents.hpp>

#include <fmt/format.h>
#include <string_view>
#include <utility>
#include <variant>
#include <werkmolch_templates/templates.hpp>

namespace werkmolch_cli::cmd::fetch_work_costs {
namespace {

using platform::TemplateError;
using platform::TemplateValue;

// A line is booked on the first word of its title: everything before the first blank. A slash
// stays, so "4711/2 Park & Ride" is booked on "4711/2". A title that begins with a blank is
// booked on nothing, and the line then has no cbc:AccountingCost: an empty element breaks the
// official rules.
std::string accounting_cost(std::string_view group_title) {
  return std::string(group_title.substr(0, group_title.find(' ')));
}

// The title of a line, or nullptr when the line has none as text.
const std::string* group_title(const TemplateValue& line) {
  const auto* members = std::get_if<TemplateValue::Map>(&line.value());
  if (members == nullptr) {
    return nullptr;
  }
  const auto found = members->find("group_title");
  return found == members->end() ? nullptr : std::get_if<std::string>(&found->second.value());
}

// One line's values with what the template cannot work out itself: its number and the cost
// centre it is booked on.
TemplateValue line_value(const TemplateValue& line, std::size_t position) {
  const std::string* title = group_title(line);
  if (title == nullptr) {
    throw TemplateError(fmt::format("invoice line {} has no text group_title", position));
  }
  auto members = std::get<TemplateValue::Map>(line.value());
  members.insert_or_assign("position", std::to_string(position));
  members.insert_or_assign("accounting_cost", accounting_cost(*title));
  return members;
}

// The values with every line numbered from 1 and given its cost centre; the caller's stay as
// they are.
TemplateValue::Map with_line_values(TemplateValue::Map context) {
  const auto items = context.find("items");
  const auto* lines =
      items != context.end() ? std::get_if<TemplateValue::List>(&items->second.value()) : nullptr;
  if (lines == nullptr) {
    throw TemplateError("the invoice values have no list \"items\"");
  }
  TemplateValue::List numbered;
  numbered.reserve(lines->size());
  for (const auto& line : *lines) {
    numbered.push_back(line_value(line, numbered.size() + 1));
  }
  items->second = std::move(numbered);
  return context;
}

}  // namespace

std::string render_xrechnung(const platform::TemplateValue::Map& context) {
  return platform::render_template(templates::kXrechnungXml, with_line_values(context));
}

std::string render_xrdialog_metadata(const platform::TemplateValue::Map& context) {
  return platform::render_template(templates::kXrdialogMetadata, context);
}

}  // namespace werkmolch_cli::cmd::fetch_work_costs
