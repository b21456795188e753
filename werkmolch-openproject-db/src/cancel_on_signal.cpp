#include "cancel_on_signal.hpp"

#include <atomic>

namespace werkmolch_openproject_db {
namespace {

// The one state a signal handler can reach: the cancel object of the statement that runs. A
// lock-free atomic pointer is safe to read in a handler.
std::atomic<PGcancel*> running_statement{nullptr};
static_assert(std::atomic<PGcancel*>::is_always_lock_free);

void set_default(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

// Only async-signal-safe calls: sigaction, PQcancel (made for this) and raise.
extern "C" void cancel_and_end(int signal) {
  set_default(SIGINT);
  set_default(SIGTERM);
  if (PGcancel* cancel = running_statement.load()) {
    char error[256];
    PQcancel(cancel, error, sizeof error);
  }
  raise(signal);
}

bool install(int signal, struct sigaction& previous) {
  sigaction(signal, nullptr, &previous);
  if (previous.sa_handler == SIG_IGN) {
    return false;
  }
  struct sigaction action {};
  action.sa_handler = cancel_and_end;
  sigemptyset(&action.sa_mask);
  // A second signal while the cancel request hangs must reach the default disposition.
  action.sa_flags = SA_NODEFER;
  sigaction(signal, &action, nullptr);
  return true;
}

}  // namespace

CancelOnSignal::CancelOnSignal(PGcancel* cancel) {
  running_statement.store(cancel);
  int_installed_ = install(SIGINT, previous_int_);
  term_installed_ = install(SIGTERM, previous_term_);
}

CancelOnSignal::~CancelOnSignal() {
  if (int_installed_) {
    sigaction(SIGINT, &previous_int_, nullptr);
  }
  if (term_installed_) {
    sigaction(SIGTERM, &previous_term_, nullptr);
  }
  running_statement.store(nullptr);
}

}  // namespace werkmolch_openproject_db
