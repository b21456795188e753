#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

using QueryPairs = std::vector<std::pair<std::string, std::string>>;

// The application/x-www-form-urlencoded form of one name or value, byte by byte: ASCII letters,
// digits and "*-._" stay, a blank becomes "+", every other byte "%XX" in upper-case hex.
std::string form_urlencode(std::string_view text);

// "name=value" pairs joined by "&", each side encoded as above.
std::string form_urlencode_pairs(const QueryPairs& pairs);

}  // namespace platform
