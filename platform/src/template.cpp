#include <platform/template.hpp>

#include <platform/overloaded.hpp>
#include <platform/text.hpp>

#include <fmt/format.h>
#include <algorithm>
#include <mstch/mstch.hpp>

namespace platform {
namespace {

// mstch keeps its escape function in one global; it is set on first use and never changed.
void install_escaping() {
  static const bool installed = [] {
    mstch::config::escape = [](const std::string& text) { return escape_template_text(text); };
    return true;
  }();
  static_cast<void>(installed);
}

mstch::node to_node(const TemplateValue& value);

mstch::map to_map(const TemplateValue::Map& members) {
  mstch::map map;
  for (const auto& [name, member] : members) {
    map.emplace(name, to_node(member));
  }
  return map;
}

mstch::node to_node(const TemplateValue& value) {
  return std::visit(
      Overloaded{
          [](std::monostate) -> mstch::node { return nullptr; },
          [](const std::string& text) -> mstch::node { return text; },
          [](bool flag) -> mstch::node { return flag; },
          [](const TemplateValue::List& items) -> mstch::node {
            mstch::array array;
            array.reserve(items.size());
            for (const auto& item : items) {
              array.push_back(to_node(item));
            }
            return array;
          },
          [](const TemplateValue::Map& members) -> mstch::node { return to_map(members); },
          [](const VerbatimText& verbatim) -> mstch::node { return verbatim.text; },
      },
      value.value());
}

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// mstch trims the content of a tag by spaces only; a tab or line break stays part of the name.
std::string_view trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') {
    text.remove_prefix(1);
  }
  while (!text.empty() && text.back() == ' ') {
    text.remove_suffix(1);
  }
  return text;
}

struct OpenSection {
  std::string name;
  std::size_t line;
};

// Only a value that the caller marked verbatim may pass unescaped, and only outside every
// section, where a name could find a member of a section's value instead.
bool may_write_unescaped(const std::string& name, const std::vector<OpenSection>& open,
                         const TemplateValue::Map& context) {
  const auto member = context.find(name);
  return open.empty() && member != context.end() &&
         std::holds_alternative<VerbatimText>(member->second.value());
}

// One tag's content (without braces, trimmed). Sections must nest properly; tags that would
// write a value unescaped (but a verbatim one) or pull in text from elsewhere are refused.
void check_tag(std::string_view content, std::size_t line, std::vector<OpenSection>& open,
               const TemplateValue::Map& context) {
  if (content.empty()) {
    throw TemplateError(fmt::format("empty tag at line {}", line));
  }
  const std::string name(trim(content.substr(1)));
  switch (content.front()) {
    case '#':
    case '^':
      open.push_back({name, line});
      return;
    case '/':
      if (open.empty()) {
        throw TemplateError(
            fmt::format("end of section {} at line {} has no start", quoted(name), line));
      }
      if (open.back().name != name) {
        throw TemplateError(fmt::format("section {} opened at line {} is ended by {} at line {}",
                                        quoted(open.back().name), open.back().line, quoted(name),
                                        line));
      }
      open.pop_back();
      return;
    case '&':
      if (may_write_unescaped(name, open, context)) {
        return;
      }
      [[fallthrough]];
    case '{':
      throw TemplateError(fmt::format("unescaped output at line {} is not allowed", line));
    case '>':
      throw TemplateError(fmt::format("partial at line {} is not supported", line));
    case '=':
      throw TemplateError(fmt::format("change of delimiters at line {} is not supported", line));
    default:
      return;  // a value or a comment
  }
}

// mstch does not report malformed templates: an unclosed section renders nothing, a stray end
// tag is dropped. So the structure is checked here first, reading tags the way mstch does.
// Returns whether visible literal text stands outside every section (then the output cannot be
// empty).
bool check_structure(std::string_view text, const TemplateValue::Map& context) {
  std::vector<OpenSection> open;
  bool top_level_text = false;
  std::size_t line = 1;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t start = text.find("{{", pos);
    const std::string_view literal = text.substr(pos, start - pos);
    line += static_cast<std::size_t>(std::ranges::count(literal, '\n'));
    if (open.empty() && std::ranges::any_of(literal, [](char c) { return !is_blank(c); })) {
      top_level_text = true;
    }
    if (start == std::string_view::npos) {
      break;
    }
    const std::size_t end = text.find("}}", start + 2);
    if (end == std::string_view::npos) {
      throw TemplateError(fmt::format("tag at line {} is not closed", line));
    }
    const std::string_view tag = text.substr(start + 2, end - start - 2);
    check_tag(trim(tag), line, open, context);
    line += static_cast<std::size_t>(std::ranges::count(tag, '\n'));
    pos = end + 2;
  }
  if (!open.empty()) {
    throw TemplateError(fmt::format("section {} opened at line {} is not closed",
                                    quoted(open.back().name), open.back().line));
  }
  return top_level_text;
}

}  // namespace

std::string escape_template_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#x27;";
        break;
      case '/':
        out += "&#x2F;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string render_template(std::string_view template_text, const TemplateValue::Map& context) {
  install_escaping();
  const bool top_level_text = check_structure(template_text, context);
  std::string result;
  try {
    result = mstch::render(std::string(template_text), to_map(context));
  } catch (const std::exception& error) {
    throw TemplateError(fmt::format("the template engine failed: {}", error.what()));
  }
  if (result.empty() && top_level_text) {
    throw TemplateError("the template rendered nothing");
  }
  return result;
}

}  // namespace platform
