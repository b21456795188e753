#pragma once

#include <string>
#include <vector>

namespace bench {

// What one measured child process did: wall time from start to exit, its peak resident set,
// its exit status and what it wrote.
struct ChildRun {
  double seconds = 0;
  long peak_rss_kib = 0;
  int exit_status = -1;  // -1 when a signal ended it
  std::string out;
  std::string err;
};

// Starts argv[0] with the arguments argv[1..] and waits for it. The child is started through
// this program's "measure" mode (see measure_child), which `self` names, using `rss_file`.
ChildRun run_measured(const std::string& self, const std::string& rss_file,
                      const std::vector<std::string>& argv);

// The "measure" mode: forks, runs argv there, waits for it and writes its peak resident set in
// KiB into `rss_file`; returns its exit status (128 + the signal when one ended it). The kernel
// starts an exec'd process's peak at the peak of the process it replaced, and a process spawned
// with vfork replaces its parent's: measured directly from this large server process, every
// child would show the server's memory. A fresh, small process in between gives the child's own.
int measure_child(const std::string& rss_file, const std::vector<std::string>& argv);

}  // namespace bench
