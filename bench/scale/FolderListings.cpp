#include "FolderListings.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

FolderListingCount::FolderListingCount(const std::filesystem::path& folder) {
  reports_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (reports_ < 0) throw std::runtime_error(std::string("no change reports: ") + std::strerror(errno));
  if (::inotify_add_watch(reports_, folder.c_str(), IN_OPEN | IN_ACCESS | IN_ONLYDIR) < 0) {
    const int error = errno;
    ::close(reports_);
    throw std::runtime_error("cannot watch " + folder.string() + ": " + std::strerror(error));
  }
  reader_ = std::thread([this] { Read(); });
}

FolderListingCount::~FolderListingCount() { Stop(); }

std::optional<long> FolderListingCount::Stop() {
  if (reader_.joinable()) {
    stopping_ = true;
    reader_.join();
    ::close(reports_);
  }
  if (lost_) return std::nullopt;
  return listings_;
}

// Read as they come: the system keeps only so many reports waiting, and the files of the folder
// (opened, read, written by the process) are reported too.
void FolderListingCount::Read() {
  alignas(struct inotify_event) char buffer[65536];
  bool read = true;  // whether the folder's entries were read since it was last opened
  for (;;) {
    // The reports of what was done before the stop are all waiting by then: read until none is.
    const bool last = stopping_;
    const ssize_t got = ::read(reports_, buffer, sizeof buffer);
    if (got <= 0) {
      if (last) return;
      struct pollfd wait {reports_, POLLIN, 0};
      ::poll(&wait, 1, 50);
      continue;
    }
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
      if (event->mask & IN_Q_OVERFLOW) lost_ = true;
      if (event->len != 0) continue;  // one of its files
      if (event->mask & IN_OPEN) read = false;
      if ((event->mask & IN_ACCESS) && !read) {
        read = true;
        ++listings_;
      }
    }
  }
}
