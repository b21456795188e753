#pragma once

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Base of every component error (configuration loader, OpenProject client, Grist client, ...).
// A component error has a fixed text and may name the error that caused it; `causes()` is that
// chain, nearest first, each cause by its own text.
class ComponentError : public std::exception {
 public:
  ComponentError() = default;
  ComponentError(const ComponentError&) = default;
  ComponentError& operator=(const ComponentError&) = default;
  ~ComponentError() override = default;

  virtual std::string text() const = 0;
  virtual std::vector<std::string> causes() const { return {}; }

  // The text and then the causes: what a component error contributes when it becomes a cause.
  std::vector<std::string> chain() const;
  const char* what() const noexcept override;

 private:
  mutable std::string what_cache_;
};

// The general error value: the one currency in which a subcommand hands a failure back to the
// `run_main`. It is also a component error itself, so it can stand as the cause of another one
// (its text form is then the message alone; its own causes continue the chain).
class Error : public ComponentError {
 public:
  // Made from a text: no causes.
  explicit Error(std::string message);
  // Made from a component error: that error's text and its own chain of causes.
  static Error from(const ComponentError& error);
  // A context text on top of a component error: the error becomes the first cause.
  static Error context(std::string text, const ComponentError& error);
  // A context text on top of this value: the previous message becomes the first cause; the
  // backtrace is kept.
  Error with_context(std::string text) &&;

  std::string text() const override { return message_; }
  std::vector<std::string> causes() const override { return causes_; }
  const std::string& message() const { return message_; }
  const std::optional<std::string>& backtrace() const { return backtrace_; }

  // What the final report prints: the message, the causes under "Caused by:" and the backtrace.
  std::string long_form() const;

 private:
  Error(std::string message, std::vector<std::string> causes, std::optional<std::string> trace);

  std::string message_;
  std::vector<std::string> causes_;
  std::optional<std::string> backtrace_;
};

// Whether general error values capture a stack trace; decided once per process from the two
// stack-trace environment variables on first use.
bool backtrace_capture_enabled();
// Decision of backtrace_capture_enabled() for given variable values (unset = nullopt); exposed
// for tests. A value that is not valid UTF-8 counts as unset for the library-level variable.
bool backtrace_capture_decision(const std::optional<std::string>& lib_value,
                                const std::optional<std::string>& general_value);

// What takes the stack trace a general error value carries when backtrace_capture_enabled(): the
// program installs it at start (install_stack_trace_capture() of <platform/stack_trace.hpp>), so
// that only the program links the stack-trace library. Until one is installed, no value carries
// a trace.
using StackTraceCapture = std::string (*)();
void set_stack_trace_capture(StackTraceCapture capture);

inline constexpr const char* kLibBacktraceVariable = "WERKMOLCH_LIB_BACKTRACE";
inline constexpr const char* kBacktraceVariable = "WERKMOLCH_BACKTRACE";

}  // namespace platform
