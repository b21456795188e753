#include <platform/stack_trace.hpp>

#include <platform/error.hpp>

#include <boost/stacktrace.hpp>
#include <sstream>
#include <string>

namespace platform {
namespace {

// The trace without trailing blanks and line breaks. The frame of this function is skipped, so
// the trace begins where the error value is made.
std::string capture_stack_trace() {
  std::ostringstream out;
  out << boost::stacktrace::stacktrace(1, static_cast<std::size_t>(-1));
  std::string trace = out.str();
  while (!trace.empty() && (trace.back() == ' ' || trace.back() == '\n' || trace.back() == '\t' ||
                            trace.back() == '\r')) {
    trace.pop_back();
  }
  return trace;
}

}  // namespace

void install_stack_trace_capture() {
  set_stack_trace_capture(&capture_stack_trace);
}

}  // namespace platform
