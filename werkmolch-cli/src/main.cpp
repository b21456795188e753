#include "app.hpp"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

namespace {

// A standard descriptor closed at start would be handed to the next file or socket the program
// opens, and what is printed would go there. Each closed one is taken by /dev/null opened the
// other way round, so that a write to a closed standard output (or a read from a closed standard
// input) still fails with EBADF, as it would have on the closed descriptor.
void hold_closed_standard_descriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
      continue;
    }
    const int held = open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (held >= 0 && held != fd) {
      dup2(held, fd);
      close(held);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  hold_closed_standard_descriptors();
  return werkmolch_cli::run_main(argc, argv);
}
