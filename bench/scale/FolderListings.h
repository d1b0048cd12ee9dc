// How often a process lists a folder, seen from outside it: the system's change reports (inotify)
// for the folder itself. Reading a folder's entries is reported as an access to it, opening it to
// sync it or to look a name up in it is not, so a listing is an opening followed by an access.
#pragma once

#include <atomic>
#include <filesystem>
#include <optional>
#include <thread>

class FolderListingCount {
 public:
  // Starts counting; throws when the folder cannot be watched.
  explicit FolderListingCount(const std::filesystem::path& folder);
  ~FolderListingCount();
  FolderListingCount(const FolderListingCount&) = delete;
  FolderListingCount& operator=(const FolderListingCount&) = delete;

  // Stops counting, once what was done to the folder so far has been taken in: the listings seen,
  // or nothing when the system dropped reports (the count is then unknown).
  std::optional<long> Stop();

 private:
  void Read();

  int reports_ = -1;
  std::atomic<bool> stopping_{false};
  std::thread reader_;
  long listings_ = 0;
  bool lost_ = false;
};
