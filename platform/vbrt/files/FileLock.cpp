/*
 * Polls a non-blocking flock until it is taken, fails outright or the time is up; a try
 * interrupted by a signal is simply repeated.
 */
#include "vbrt/files/FileLock.h"

#include <sys/file.h>

#include <cerrno>
#include <thread>

namespace vb {

int LockWithin(int fd, int operation, std::chrono::steady_clock::time_point until) {
  for (;;) {
    if (::flock(fd, operation | LOCK_NB) == 0) return 0;
    const int error = errno;
    if (error != EWOULDBLOCK && error != EINTR) return error;
    if (std::chrono::steady_clock::now() >= until) return EWOULDBLOCK;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace vb
