#pragma once

#include <string>

namespace platform {

// The system's error text for an errno value, the way error reports show it:
// "No such file or directory (os error 2)".
std::string os_error_text(int code);

}  // namespace platform
