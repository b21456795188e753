#pragma once

namespace platform {

// Makes general error values carry the stack trace of the place where they were made, taken with
// Boost.Stacktrace, whenever the backtrace variables ask for one (see error.hpp). The program
// calls it once at start, before any error value is made.
void install_stack_trace_capture();

}  // namespace platform
