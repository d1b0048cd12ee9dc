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

namespace vb::detail {

namespace fs = std::filesystem;

// The folder a file's name stands in: "." for a bare name.
fs::path FolderOf(const fs::path& path);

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
