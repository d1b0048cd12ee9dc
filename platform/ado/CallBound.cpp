#include "ado/CallBound.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

namespace ado::detail {

namespace {

// The sockets the process holds: each descriptor with its socket's inode.
std::vector<std::pair<int, unsigned long>> Sockets() {
  std::vector<std::pair<int, unsigned long>> found;
  DIR* dir = ::opendir("/proc/self/fd");
  if (!dir) return found;
  const int listing = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end || fd == listing) continue;
    struct stat st {};
    if (::fstat(static_cast<int>(fd), &st) == 0 && S_ISSOCK(st.st_mode))
      found.emplace_back(static_cast<int>(fd), static_cast<unsigned long>(st.st_ino));
  }
  ::closedir(dir);
  return found;
}

// A descriptor is shut down only while it still is the socket it was: a number the process has
// since given to another file is left alone.
bool ShutDown(int fd, unsigned long inode) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode) && static_cast<unsigned long>(st.st_ino) == inode &&
         ::shutdown(fd, SHUT_RDWR) == 0;
}

}  // namespace

void Watched::BeforeConnecting() {
  before_.clear();
  own_.clear();
  connected_ = false;
  for (const auto& [fd, inode] : Sockets()) before_.insert(inode);
}

void Watched::Connected() {
  own_.clear();
  for (const auto& socket : Sockets())
    if (!before_.count(socket.second)) own_.push_back(socket);
  connected_ = true;
}

bool Watched::Cut() {
  bool cut = false;
  if (connected_) {
    for (const auto& [fd, inode] : own_) cut = ShutDown(fd, inode) || cut;
    return cut;
  }
  // Still connecting: whatever socket the driver has made so far.
  for (const auto& [fd, inode] : Sockets())
    if (!before_.count(inode)) cut = ShutDown(fd, inode) || cut;
  return cut;
}

// One thread for the process, asleep until the earliest deadline of the calls armed. A call armed
// again with a later deadline (the next row of a result) does not wake it.
class Watchdog {
 public:
  static Watchdog& Get() {
    // Never destroyed: its thread waits for the whole life of the process.
    static Watchdog* dog = new Watchdog;
    return *dog;
  }

  void Arm(Watched& watched, Clock::time_point deadline) {
    std::lock_guard lock(mutex_);
    watched.cut_ = false;
    armed_[&watched] = deadline;
    if (deadline < waitingFor_) changed_.notify_all();
  }

  bool Disarm(Watched& watched) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return cutting_ != &watched; });
    armed_.erase(&watched);
    return watched.cut_;
  }

 private:
  Watchdog() {
    std::thread([this] { Run(); }).detach();
  }

  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      const auto first = std::min_element(armed_.begin(), armed_.end(),
                                          [](const auto& a, const auto& b) { return a.second < b.second; });
      if (first == armed_.end()) {
        waitingFor_ = Clock::time_point::max();
        changed_.wait(lock);
        continue;
      }
      if (Clock::now() < first->second) {
        waitingFor_ = first->second;
        changed_.wait_until(lock, first->second);
        continue;
      }
      Watched* due = first->first;
      armed_.erase(first);
      cutting_ = due;
      lock.unlock();
      const bool cut = due->Cut();
      lock.lock();
      due->cut_ = cut;
      cutting_ = nullptr;
      changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<Watched*, Clock::time_point> armed_;
  Clock::time_point waitingFor_ = Clock::time_point::max();
  Watched* cutting_ = nullptr;
};

void Arm(Watched& watched, Clock::time_point deadline) { Watchdog::Get().Arm(watched, deadline); }

bool Disarm(Watched& watched) { return Watchdog::Get().Disarm(watched); }

}  // namespace ado::detail
