#include <platform/json_source.hpp>

#include "json_text_scan.hpp"

#include <array>

// Stepping over a value of the text: the common step of the typed reader (every member a record
// does not know), so it runs in one loop instead of a walk over virtual steps.

namespace platform::json {

// A member's key, starting at `c`, and the colon after it; false when either is missing.
[[gnu::always_inline]] inline bool TextSource::take_key_and_colon(std::optional<char> c) {
  if (c != '"') {
    return false;
  }
  if (!plain_string()) {
    scan_string(scratch_);
  }
  if (skip_white_space() != ':') {
    return false;
  }
  ++index_;
  return true;
}

// After an error of a string, number or word the levels opened inside the value are not on
// first_ (the walk over the steps leaves them there); rewind() to a mark before the value comes
// back to the same state either way.
void TextSource::skip_value() {
  const std::size_t start = index_;
  const bool colon_pending = colon_pending_;
  if (!skip_in_one_pass()) {
    // A flaw in the structure: the walk over the steps meets it again and reports it as always.
    index_ = start;
    colon_pending_ = colon_pending;
    skip_by_steps();
  }
}

// Steps over the next value as skip_by_steps() does, with the open levels on a local stack.
// Strings, numbers and words are read by the readers the steps use, at the same index, so that
// their errors are the same. Anything wrong with the structure (the end of the text, a missing
// or extra separator, a key that is no string, the depth limit, a character that starts no
// value) returns false, partway through.
bool TextSource::skip_in_one_pass() {
  if (colon_pending_) {
    if (skip_white_space() != ':') {
      return false;
    }
    ++index_;
    colon_pending_ = false;
  }
  std::array<bool, kDepthLimit> is_object;  // per level opened here
  int depth = 0;
  while (true) {
    // A value begins after white space.
    auto c = skip_white_space();
    if (!c) {
      return false;
    }
    switch (*c) {
      case '"':
        if (!plain_string()) {
          scan_string(scratch_);
        }
        break;
      case 't':
      case 'f':
        take_bool();
        break;
      case 'n':
        take_null();
        break;
      case '[':
      case '{': {
        if (depth == remaining_depth_) {
          return false;
        }
        const bool object = *c == '{';
        is_object[static_cast<std::size_t>(depth++)] = object;
        ++index_;
        c = skip_white_space();
        if (c == (object ? '}' : ']')) {
          ++index_;
          --depth;
          break;
        }
        if (object && !take_key_and_colon(c)) {
          return false;
        }
        continue;  // with the first element or member value
      }
      default:
        if (*c != '-' && (*c < '0' || *c > '9')) {
          return false;
        }
        take_number();
        break;
    }
    // After a value: the next one of the innermost open level, or the end of levels.
    while (true) {
      if (depth == 0) {
        return true;
      }
      const bool object = is_object[static_cast<std::size_t>(depth - 1)];
      const char close = object ? '}' : ']';
      c = skip_white_space();
      if (c == close) {
        ++index_;
        --depth;
        continue;
      }
      if (c != ',') {
        return false;
      }
      // After the comma a closing bracket (a trailing comma) starts no value and is no key.
      ++index_;
      if (object && !take_key_and_colon(skip_white_space())) {
        return false;
      }
      break;
    }
  }
}

}  // namespace platform::json
