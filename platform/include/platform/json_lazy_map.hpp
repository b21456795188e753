#pragma once

#include <platform/json_reader.hpp>

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace platform::json {

// An open map (see open_map()) that a record read from a text keeps as the checked text of its
// members and decodes only when it is first looked at: most unknown members of a large record
// are never looked at (the 29 further links of every work package in a listing). Reading steps
// over those members with skip(), which checks syntax, UTF-8 and depth as reading does, so a
// text gives the same errors at the same places as reading the map at once.
//
// The value type must read from any JSON value (a held value, or an untagged type whose last
// form takes any value): decoding a checked text then cannot fail. Read from a held value, or
// filled through its members, it holds the decoded map. A later repeat of a name replaces the
// earlier value, as in every open map. Compares, iterates and is written as its decoded map.
template <class V>
class LazyOpenMap {
 public:
  using Map = std::unordered_map<std::string, V>;
  using key_type = std::string;
  using mapped_type = V;
  using value_type = typename Map::value_type;
  using iterator = typename Map::iterator;
  using const_iterator = typename Map::const_iterator;

  LazyOpenMap() = default;
  LazyOpenMap(Map map) : map_(std::move(map)) {}
  LazyOpenMap(std::initializer_list<value_type> entries) : map_(entries) {}

  // The decoded map; decoded from the kept text on first use.
  const Map& map() const {
    decode();
    return map_;
  }
  Map& map() {
    decode();
    return map_;
  }

  // The value of `key` (its last one), without decoding the other members when they are still
  // kept as text.
  std::optional<V> value_of(std::string_view key) const {
    if (text_.empty()) {
      const auto found = map_.find(std::string(key));
      return found == map_.end() ? std::nullopt : std::optional<V>(found->second);
    }
    std::optional<V> value;
    for_each_kept([&](std::string_view member, Source& source) {
      if (member == key) {
        value = read<V>(source);
      } else {
        source.skip();
      }
    });
    return value;
  }

  const_iterator begin() const { return map().begin(); }
  const_iterator end() const { return map().end(); }
  iterator begin() { return map().begin(); }
  iterator end() { return map().end(); }
  const_iterator find(const std::string& key) const { return map().find(key); }
  iterator find(const std::string& key) { return map().find(key); }
  const V& at(const std::string& key) const { return map().at(key); }
  V& at(const std::string& key) { return map().at(key); }
  V& operator[](const std::string& key) { return map()[key]; }
  bool contains(const std::string& key) const { return map().contains(key); }
  std::size_t size() const { return map().size(); }
  bool empty() const { return map().empty(); }
  template <class M>
  std::pair<iterator, bool> insert_or_assign(std::string key, M&& value) {
    return map().insert_or_assign(std::move(key), std::forward<M>(value));
  }

  // Called by the record engine after an object was read from a text: `members` is the text from
  // just before the first member that the table does not name to the end of the last one (it may
  // begin with white space and the comma before that member, and hold named members between
  // them, which decoding steps over by their names in `fields`).
  void keep_text(std::string_view members, std::span<const FieldSpec> fields) {
    while (!members.empty() && (members.front() == ',' || is_white_space(members.front()))) {
      members.remove_prefix(1);
    }
    text_.clear();
    text_.reserve(members.size() + 2);
    text_ += '{';
    text_ += members;
    text_ += '}';
    fields_ = fields;
    map_.clear();
  }

  friend bool operator==(const LazyOpenMap& a, const LazyOpenMap& b) { return a.map() == b.map(); }

 private:
  static bool is_white_space(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

  bool is_named(std::string_view key) const {
    for (const FieldSpec& field : fields_) {
      if (field.presence != Presence::OpenMap && field.name == key) {
        return true;
      }
    }
    return false;
  }

  // Calls on_member(key, source) for each kept member in the order of the text, with its value
  // next in `source`; the named members between them are stepped over.
  template <class F>
  void for_each_kept(F on_member) const {
    TextSource source(text_);
    source.peek();
    source.begin_object();
    while (const auto key = source.next_key()) {
      if (is_named(*key)) {
        source.skip();
      } else {
        on_member(*key, source);
      }
    }
    source.end_object();
  }

  void decode() const {
    if (text_.empty()) {
      return;
    }
    for_each_kept([&](std::string_view key, Source& source) {
      map_.insert_or_assign(std::string(key), read<V>(source));
    });
    text_.clear();
    text_.shrink_to_fit();
  }

  // The kept members as an object text while not decoded; empty once decoded.
  mutable std::string text_;
  mutable std::span<const FieldSpec> fields_;
  mutable Map map_;
};

}  // namespace platform::json
