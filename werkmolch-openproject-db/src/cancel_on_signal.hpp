#pragma once

#include <libpq-fe.h>

#include <csignal>

namespace werkmolch_openproject_db {

// While it lives, SIGINT and SIGTERM first ask the server to cancel the statement of `cancel`
// and then end the process as the signal does by default, so that an interrupted run leaves no
// statement waiting on the server that could still land after the program has ended (a lock
// wait would otherwise go on and complete once the lock is free). A signal that the process
// ignores stays ignored. Should the server not take the cancel request (a stopped server), a
// second signal ends the process at once. The program runs one statement at a time on one
// thread, so at most one guard exists at any time.
class CancelOnSignal {
 public:
  explicit CancelOnSignal(PGcancel* cancel);
  ~CancelOnSignal();
  CancelOnSignal(const CancelOnSignal&) = delete;
  CancelOnSignal& operator=(const CancelOnSignal&) = delete;

 private:
  struct sigaction previous_int_ {};
  struct sigaction previous_term_ {};
  bool int_installed_ = false;
  bool term_installed_ = false;
};

}  // namespace werkmolch_openproject_db
