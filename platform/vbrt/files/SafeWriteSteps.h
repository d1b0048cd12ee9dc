// The steps both writers of the user's files (SafeWrite.cpp, SafeWriteInPlace.cpp) and the open's
// recovery (SafeWriteRecovery.cpp) take: writing and syncing, each with its test seam, the locks on
// what a write leaves should it be cut short, and the name of a text written aside (not part of
// the run time's face: SafeWrite.h is).
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vbrt/errors/VbError.h"

namespace vb {
struct AsRead;
}

namespace vb::detail {

namespace fs = std::filesystem;

// The lock every writer of a user's file takes on it across the comparison with what its session
// read and the replace (SafeWrite.h): an exclusive flock on the file now at `name`, opened with
// `access` (O_RDONLY or O_RDWR), waited for up to the limit of WaitForOtherSavesUpTo; a link there
// is followed only where `follow` (a session read the file through it, and that file is what it
// compares), else it is nothing of a session's to lock. A file put at the name while the lock was
// waited for is the one locked.
//  - 0, `fd` open and locked, `st` its status as locked;
//  - 0, `fd` -1: something at the name that is no regular file (nothing of a session's to lock);
//  - the system's reason, `fd` -1: the file could not be opened (ENOENT: nothing at the name, or
//    a link followed that leads nowhere);
//  - the system's reason, `fd` open but not locked: another session still held it at the limit
//    (EWOULDBLOCK), or the lock can't be had at all (a network disk without its lock service).
int LockToReplace(const fs::path& name, int access, bool follow, int& fd, struct stat& st);
// The same for the files a save puts in place together, taken in one order every session takes
// (the files' devices and inodes), so that two saves of the same files never each hold a lock the
// other waits for; each held until the object goes. A file put at a name meanwhile has every lock
// let go and taken again. Each file's status is LockToReplace's; one file under two of the names
// is locked once, the second name's status EDEADLK (not locked: a second descriptor would wait on
// the first).
struct FileToLock {
  const fs::path& name;  // the caller's, for as long as the call
  int access;
  bool follow;
};
struct LockedFile {
  int fd = -1;
  struct stat st {};
  int status = 0;  // as LockToReplace's
};
struct LockedFiles {
  std::vector<LockedFile> files;  // in the order asked
  LockedFiles() = default;
  LockedFiles(LockedFiles&&) = default;
  LockedFiles& operator=(LockedFiles&&) = default;
  ~LockedFiles();
};
LockedFiles LockAllToReplace(const std::vector<FileToLock>& files);
// When the wait of the writers and of the open for another session's save of a file ends, from now.
std::chrono::steady_clock::time_point OtherSavesWaitEnds();
// Whether the file open as `fd` (`st` its status), locked, holds what the session read (StillAsRead).
bool HoldsAsRead(int fd, const struct stat& st, AsRead& read);
// Raises a refusal the writer makes before a byte of the file changed, saying so (". Nothing was
// written"), the fact carried on the error for WroteNothing.
[[noreturn]] void RefuseUnwritten(VbError error);
// The writer's refusal where the lock could not be had (LockToReplace's reason): nothing written.
[[noreturn]] void RefuseUnlocked(int error, const fs::path& path);
VbError UnlockedError(int error, const fs::path& path);
// The test seam OnReplaceChecked, called for the file the user named.
void ReplaceChecked(const fs::path& path);

// The folder a file's name stands in: "." for a bare name.
fs::path FolderOf(const fs::path& path);
// The same as text, for the steps every file of a save takes.
std::string FolderName(const fs::path& path);
// Where a name's folder ends (its last separator), where it is a plain last part after a folder
// named with no trailing separators; npos for any other name (FolderOf then takes the path apart).
std::size_t FolderEnds(const std::string& name);

// Writes all the bytes from the file's current offset; the system's reason when it could not
// (the seam FailWritesInto included).
int WriteAll(int fd, std::string_view bytes);

// Waits for the data of the file open as fd, written for the user's file `writtenFor`; the
// system's reason when it did not land (the seam FailSyncsOf included).
int SyncData(int fd, const fs::path& writtenFor);
// Whether the seam FailSyncsOf fails a sync for `path`; `take` counts it as one of the syncs it fails.
bool SyncFailsFor(const fs::path& path, bool take = true);
int SyncFolder(const fs::path& folder);

// What the open file holds; the system's reason when it could not be read, EFBIG when it holds
// more than `most` bytes (by now: a file may grow as it is read).
int ReadWhole(int fd, std::string& bytes, std::uint64_t most = UINT64_MAX);

// While a writer works, what it leaves should it be cut short (a record of a write in place, a
// text written aside) is locked (flock), so that another session's open leaves it be: a lock dies
// with the process, so only a live write holds one. HoldLock takes one on the file open as fd,
// kept on a file of its own until Release; -1 when none was taken.
int HoldLock(int fd);
void Release(int& held);

// A file of a writer's, locked, when no live session holds it and `path` still names it: open as
// the returned descriptor (-1 and errno EWOULDBLOCK when a session holds it). Never through a
// link, nor waiting on a pipe; `st` tells what it is.
int TakeLeftover(const fs::path& path, struct stat& st);

// When a save began (seconds since the epoch) as a message tells it: the local date and time.
std::string LocalTime(long long seconds);

// The longest name of a file the system takes.
inline constexpr std::size_t kLongestName = NAME_MAX;

// The file a name of the writers' one temporary pattern, ".NAME.qvDIGITS.tmp", was written for
// (NAME, or, in a name as long as the system allows, the start of the file's name: see
// TemporaryName); nothing for any other name.
std::optional<std::string> LeftoverOf(std::string_view name);

// Before a read of a file of more than one name an open was given, where no save was cut short:
// waits, up to `until`, for another session's save in place of it (which holds it locked), and
// knows the name for this session's own saves in place. Closes `fd` and raises error 75 naming the
// file when that save is still under way at `until`.
void WaitToRead(int fd, const fs::path& path, std::chrono::steady_clock::time_point until);

}  // namespace vb::detail
