#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// An HTTP status code, as answers and failures keep it.
using HttpStatus = std::uint16_t;

// libcurl's wider value clamped into a status code (it only ever reports three digits).
HttpStatus http_status(long status);

// The standard reason phrase of an HTTP status code ("Not Found" for 404), or nullopt for a code
// without one.
std::optional<std::string_view> reason_phrase(long status);

// The status as error texts show it: "404 Not Found", or "599 <unknown status code>" for a code
// without a standard reason phrase.
std::string status_text(long status);

}  // namespace platform
