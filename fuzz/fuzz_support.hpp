#pragma once

// What the fuzz targets share: the input as text, cut into parts, and a property check that
// fails the run the way a crash does.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

inline std::string_view text_of(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The parts of `text` between `separator` bytes (an input without one is one part).
inline std::vector<std::string> split_at(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    parts.emplace_back(text.substr(start, end - start));
    if (end == std::string_view::npos) {
      return parts;
    }
    start = end + 1;
  }
}

// The parts of `text` between NUL bytes.
inline std::vector<std::string> split_at_nul(std::string_view text) {
  return split_at(text, '\0');
}

// A broken property: named on standard error, then the run ends like a crash, so that libFuzzer
// keeps the input.
inline void require(bool holds, std::string_view property, std::string_view detail = {}) {
  if (!holds) {
    std::fprintf(stderr, "property broken: %.*s: %.*s\n", static_cast<int>(property.size()),
                 property.data(), static_cast<int>(detail.size()), detail.data());
    std::abort();
  }
}

}  // namespace fuzz
