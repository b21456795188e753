#include <werkmolch_openproject/json_notation.hpp>

#include <platform/text.hpp>

namespace werkmolch_openproject {
namespace {

void append_notation(std::string& out, const nlohmann::json& value);

template <class Items, class AppendItem>
void append_items(std::string& out, const Items& items, char open, char close,
                  AppendItem append_item) {
  out += open;
  bool first = true;
  for (const auto& item : items) {
    if (!first) {
      out += ", ";
    }
    first = false;
    append_item(item);
  }
  out += close;
}

void append_notation(std::string& out, const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded:
      out += "Null";
      return;
    case nlohmann::json::value_t::boolean:
      out += value.get<bool>() ? "Bool(true)" : "Bool(false)";
      return;
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      out += "Number(" + value.dump() + ")";
      return;
    case nlohmann::json::value_t::string:
      out += "String(" + platform::quoted(value.get_ref<const std::string&>()) + ")";
      return;
    case nlohmann::json::value_t::array:
      out += "Array ";
      append_items(out, value, '[', ']',
                   [&](const nlohmann::json& element) { append_notation(out, element); });
      return;
    case nlohmann::json::value_t::object:
      out += "Object ";
      append_items(out, value.items(), '{', '}', [&](const auto& member) {
        out += platform::quoted(member.key()) + ": ";
        append_notation(out, member.value());
      });
      return;
    case nlohmann::json::value_t::binary:
      out += "Binary";
      return;
  }
}

}  // namespace

std::string json_diagnostic_notation(const nlohmann::json& value) {
  std::string out;
  append_notation(out, value);
  return out;
}

}  // namespace werkmolch_openproject
