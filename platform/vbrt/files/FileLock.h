// Waiting for a lock on a file (flock) that another process holds: the one rule of how often to
// try again, shared by every place that waits for another session.
#pragma once

#include <chrono>

namespace vb {

// Takes the lock `operation` (LOCK_SH or LOCK_EX) on the open file `fd`, trying again every 20 ms
// while another process holds it: 0 once taken, EWOULDBLOCK when it was still held at `until`, or
// the system's reason it cannot be taken at all.
int LockWithin(int fd, int operation, std::chrono::steady_clock::time_point until);

}  // namespace vb
