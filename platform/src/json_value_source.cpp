/*
 * Serves a typed reader's reads from a JSON value already held in memory instead of from text.
 * `next_` points at the value the next read consumes, and each read clears it. `frames_` holds one
 * entry per open array or object, and next_element() or next_key() points `next_` at the following
 * child. A mark records the frame depth and `next_`, which rewind() restores, and errors carry no
 * position.
 */
#include <platform/json_source.hpp>

#include <fmt/format.h>
#include <stdexcept>

namespace platform::json {

// The whole value is the one value to read, and no frame is open yet.
ValueSource::ValueSource(const nlohmann::json& value) : next_(&value) {}

// The value that the next read consumes. Reading past the end of an array or object, or
// twice, is a fault in the calling reader, not in the data.
const nlohmann::json& ValueSource::take() {
  if (next_ == nullptr) {
    throw std::logic_error("JSON value source: no value to read here");
  }
  // Clearing `next_` makes a second read fail with logic_error unless next_element() or next_key()
  // comes in between.
  const nlohmann::json* value = next_;
  next_ = nullptr;
  return *value;
}

// Leaves `next_` set, so the read that follows still takes this value.
Kind ValueSource::peek() {
  if (next_ == nullptr) {
    throw std::logic_error("JSON value source: no value to read here");
  }
  switch (next_->type()) {
    case nlohmann::json::value_t::boolean:
      return Kind::Bool;
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      return Kind::Number;
    case nlohmann::json::value_t::string:
      return Kind::String;
    case nlohmann::json::value_t::array:
      return Kind::Array;
    case nlohmann::json::value_t::object:
      return Kind::Object;
    default:
      return Kind::Null;  // null, and the kinds JSON text cannot hold
  }
}

void ValueSource::take_null() {
  take();
}

bool ValueSource::take_bool() {
  return take().get<bool>();
}

Number ValueSource::take_number() {
  const nlohmann::json& value = take();
  // A non-negative integer always comes back unsigned, whichever way nlohmann stored it: 5 gives
  // uint64 5 and -5 gives int64 -5. Only non-integers become double.
  if (value.is_number_unsigned()) {
    return {value.get<std::uint64_t>()};
  }
  if (value.is_number_integer()) {
    const auto i = value.get<std::int64_t>();
    if (i >= 0) {
      return {static_cast<std::uint64_t>(i)};
    }
    return {i};
  }
  return {value.get<double>()};
}

std::string ValueSource::take_string() {
  return take().get<std::string>();
}

void ValueSource::begin_array() {
  // The frame points into the taken value; its member iterator is left empty for an array.
  frames_.push_back({&take(), 0, {}});
}

bool ValueSource::next_element() {
  Frame& frame = frames_.back();
  // `index` counts the elements handed out. With two elements this returns true twice, then false.
  if (frame.index == frame.container->size()) {
    return false;
  }
  next_ = &(*frame.container)[frame.index++];
  return true;
}

void ValueSource::end_array() {
  // Copied before pop_back, since a reference to the back frame would dangle.
  const Frame frame = frames_.back();
  frames_.pop_back();
  next_ = nullptr;
  // Fewer next_element() calls than elements is a data error that names the array's size.
  if (frame.index < frame.container->size()) {
    throw error(fmt::format("invalid length {}, expected fewer elements in array",
                            frame.container->size()));
  }
}

void ValueSource::begin_object() {
  const nlohmann::json& object = take();
  frames_.push_back({&object, 0, object.cbegin()});
}

std::optional<std::string_view> ValueSource::next_key() {
  Frame& frame = frames_.back();
  if (frame.member == frame.container->cend()) {
    return std::nullopt;
  }
  // The returned key views the held object's own key string.
  next_ = &frame.member.value();
  const std::string_view key = frame.member.key();
  ++frame.member;
  return key;
}

void ValueSource::end_object() {
  // Unlike end_array, members left unread are not reported.
  frames_.pop_back();
  next_ = nullptr;
}

Source::Mark ValueSource::mark() {
  // peek() throws when no value is here, so a mark can only be taken in front of a value.
  peek();
  return {0, frames_.size(), next_};
}

void ValueSource::rewind(const Mark& mark) {
  // Frames opened after the mark are dropped, and `next_` points at the marked value again. The
  // offset plays no part here.
  frames_.resize(mark.depth);
  next_ = static_cast<const nlohmann::json*>(mark.value);
}

std::optional<std::string_view> ValueSource::text_since(const Mark&) const {
  // There is no text here, so read_json for ValueText rewinds and reads the value instead.
  return std::nullopt;
}

ReadError ValueSource::error(std::string message) const {
  return ReadError(std::move(message));
}

}  // namespace platform::json
