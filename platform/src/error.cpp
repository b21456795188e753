/*
 * Implements the error types. A ComponentError is described by text() and causes(); Error stores a
 * message, cause texts from outermost to innermost, and an optional stack backtrace. A backtrace
 * is taken only when a capture function is installed and the environment enables capture, and that
 * decision is read once per process. context and with_context wrap an error by moving its message
 * to the front of the causes.
 */
#include <platform/error.hpp>

#include <platform/text.hpp>

#include <fmt/format.h>
#include <atomic>
#include <cstdlib>

namespace platform {
namespace {

std::optional<std::string> env_value(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) {
    return std::nullopt;
  }
  return std::string(value);
}

// Atomic, so the capture function can be installed and read from different threads; nullptr means
// no capture.
std::atomic<StackTraceCapture> stack_trace_capture{nullptr};

std::optional<std::string> capture_backtrace() {
  const StackTraceCapture capture = stack_trace_capture.load();
  if (capture == nullptr || !backtrace_capture_enabled()) {
    return std::nullopt;
  }
  return capture();
}

// Appends `text` with every line break followed by `indent`.
void append_indented(std::string& out, std::string_view text, std::string_view indent) {
  for (char c : text) {
    out.push_back(c);
    if (c == '\n') {
      out.append(indent);
    }
  }
}

}  // namespace

std::vector<std::string> ComponentError::chain() const {
  std::vector<std::string> result{text()};
  auto rest = causes();
  result.insert(result.end(), rest.begin(), rest.end());
  return result;
}

// The text is cached in a member, so the pointer stays valid until the next call on this object.
// An exception from text() yields the fixed string instead, as noexcept requires.
const char* ComponentError::what() const noexcept {
  try {
    what_cache_ = text();
    return what_cache_.c_str();
  } catch (...) {
    return "error";
  }
}

Error::Error(std::string message) : Error(std::move(message), {}, capture_backtrace()) {}

Error::Error(std::string message, std::vector<std::string> causes, std::optional<std::string> trace)
    : message_(std::move(message)), causes_(std::move(causes)), backtrace_(std::move(trace)) {}

Error Error::from(const ComponentError& error) {
  // An Error is copied as it is, keeping its own backtrace; any other component error is flattened
  // into a message and causes with a newly captured backtrace.
  if (const auto* general = dynamic_cast<const Error*>(&error)) {
    return *general;
  }
  return Error(error.text(), error.causes(), capture_backtrace());
}

Error Error::context(std::string text, const ComponentError& error) {
  if (const auto* general = dynamic_cast<const Error*>(&error)) {
    return Error(*general).with_context(std::move(text));
  }
  return Error(std::move(text), error.chain(), capture_backtrace());
}

Error Error::with_context(std::string text) && {
  // The old message becomes the first cause, ahead of the older causes, and the backtrace moves
  // along unchanged.
  std::vector<std::string> causes{std::move(message_)};
  causes.insert(causes.end(), std::make_move_iterator(causes_.begin()),
                std::make_move_iterator(causes_.end()));
  return Error(std::move(text), std::move(causes), std::move(backtrace_));
}

std::string Error::long_form() const {
  std::string out = message_;
  if (!causes_.empty()) {
    out += "\n\nCaused by:";
    // A single cause is indented four spaces. Several causes are numbered from 0, right-aligned in
    // five columns, and their continuation lines are indented to line up after the number.
    const bool numbered = causes_.size() > 1;
    for (std::size_t i = 0; i < causes_.size(); ++i) {
      out += '\n';
      if (numbered) {
        out += fmt::format("{:>5}: ", i);
        append_indented(out, causes_[i], "       ");
      } else {
        out += "    ";
        append_indented(out, causes_[i], "    ");
      }
    }
  }
  if (backtrace_) {
    out += "\n\nStack backtrace:\n";
    out += *backtrace_;
  }
  return out;
}

bool backtrace_capture_decision(const std::optional<std::string>& lib_value,
                                const std::optional<std::string>& general_value) {
  // The library's own variable decides when it is set to valid UTF-8, and any value other than "0"
  // enables capture. Otherwise the general variable decides the same way, and an unset variable
  // means off.
  if (lib_value && is_valid_utf8(*lib_value)) {
    return *lib_value != "0";
  }
  return general_value && *general_value != "0";
}

void set_stack_trace_capture(StackTraceCapture capture) {
  stack_trace_capture.store(capture);
}

bool backtrace_capture_enabled() {
  // As a function-local static, the variables are read on first use only; later changes to them
  // have no effect.
  static const bool enabled =
      backtrace_capture_decision(env_value(kLibBacktraceVariable), env_value(kBacktraceVariable));
  return enabled;
}

}  // namespace platform
