// The client's own bound on a call that waits for a data source. A server that stops answering
// (a link that drops, a server process stopped) still has its kernel acknowledge every packet, so
// neither TCP keep-alives nor the driver's query time-out, which the server enforces, end the
// wait. A watchdog thread does: at the call's deadline it shuts the connection's sockets down,
// and the read the driver is blocked in returns at once, as from a connection lost. The caller then
// closes the connection and raises the time-out. A driver that talks to no socket (SQLite) bounds
// its own waits, on locks, with its own time-out.
#pragma once

#include <chrono>
#include <set>
#include <utility>
#include <vector>

namespace ado::detail {

using Clock = std::chrono::steady_clock;

class Watchdog;

// One connection's sockets, as the watchdog cuts them.
class Watched {
 public:
  // Before the driver connects: the sockets the process holds already are not the connection's.
  void BeforeConnecting();
  // Once it has: those made since are.
  void Connected();

 private:
  friend class Watchdog;
  // Whether there was a socket to cut: a call on a connection without one runs on, unbounded here.
  bool Cut();

  std::set<unsigned long> before_;
  std::vector<std::pair<int, unsigned long>> own_;  // descriptor and socket inode
  bool connected_ = false;
  bool cut_ = false;
};

// Arms the watch of one call on the connection until `deadline`; Disarm ends it, waiting for a cut
// under way to finish, and tells whether the call was cut. Calls on one connection come one at a
// time; many connections may be watched at once.
void Arm(Watched& watched, Clock::time_point deadline);
bool Disarm(Watched& watched);

}  // namespace ado::detail
