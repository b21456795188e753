#include <platform/json_value_text.hpp>

namespace platform::json {

ValueText read_json(Tag<ValueText>, Source& source) {
  const Source::Mark start = source.mark();
  source.skip();
  if (const auto text = source.text_since(start)) {
    return ValueText(std::string(*text));
  }
  // A held value has no text of its own: it is written compact.
  source.rewind(start);
  return ValueText(
      source.read_value().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace platform::json
