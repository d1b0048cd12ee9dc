// The writer in place: how a file with more than one name (hard links) gets its new text so that
// every name shows it, and the record each such write leaves in the user's folder until it is
// done, which the open's recovery (LeftWrites.cpp) reads (not part of the run time's face:
// SafeWrite.h is).
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Paths.h"

namespace vb::detail {

namespace fs = std::filesystem;

// The file's text replaced through the file itself, at once (inside a WriteBatch too), synced,
// and recorded until it is done: see WriteFileAtomic. `target`: the file a link read through
// leads to, or the name itself; `path`: the file the user asked for, which errors name. The
// second form writes the first `kept` bytes of `from` (`target` where `from` is `path`) followed
// by `tail`. Gives the file's stamp once written.
FileStamp WriteInPlace(const fs::path& target, std::string_view bytes, const fs::path& path);
FileStamp WriteInPlace(const fs::path& target, const fs::path& from, std::uint64_t kept, std::string_view tail,
                       const fs::path& path);

// Which file a name leads to, whatever its name: its device and inode, and when it was made where
// the file system keeps that, so that a file made later on a freed inode is another one.
struct Identity {
  unsigned long long device = 0, inode = 0;
  long long born = 0;
  bool operator==(const Identity&) const = default;
  // The start of the name of every record of the file.
  std::string Key() const {
    return std::to_string(device) + "-" + std::to_string(inode) + "-" + std::to_string(born) + "-";
  }
};
std::optional<Identity> IdentityAt(int folder, const char* name, int flags);
std::optional<Identity> IdentityOf(int fd);
std::optional<Identity> IdentityOf(const fs::path& path);

// When a file last changed, its data or its status (ctime), in nanoseconds: no write can leave it
// as it was, nor can a user set it back.
long long ChangeTime(const struct stat& st);

// The text as the file's content, synced, over a file whose first `shared` bytes hold it already:
// the file is first cut to them and only the rest is written after, so that a cut anywhere leaves
// a head of the text at least `shared` bytes long, and never, once a byte changed, what the file
// held before. A file no longer than that is not cut, and where the caller `reserved` the room
// for the whole text it is not reserved again: until the first byte goes in, the file is then not
// touched at all, and the open can tell that nothing was written (FinishRecordedWrite). The
// system's reason when it did not land whole. `named`: the user's file, for the test seam
// half-way through the rest.
int WriteOver(int fd, std::string_view text, std::size_t shared, struct stat* after, const fs::path* named = nullptr,
              bool reserved = false);
// How many bytes two texts share from their start.
std::size_t SharedHead(std::string_view a, std::string_view b);

// The records: while a write in place runs, one in the user's own folder named after the file's
// identity, so that whichever name of the file a later open comes through finds it, holding the
// text being written and the text it replaces, so that the open can tell a file the cut left from
// one changed since. Nothing in a project's folder is ever taken for one.
fs::path RecordFolder();
// The end of a record's name once the write has begun to write the old text back.
inline constexpr std::string_view kWritingBack = "-back";
// Added to it once the open puts the record's new text back, and there until that is told.
inline constexpr std::string_view kPuttingBack = "-put";
// The names in the records' folder, as listed.
std::vector<std::string> RecordNames();
// The records of the file `id` names (its device, inode and birth, all three: a record of another
// file, on another device or on the same inode freed and taken since, is never this file's), among
// `names`, the newest first; none when it has none.
std::vector<fs::path> RecordsOf(const Identity& id, const std::vector<std::string>& names);
// The texts a record holds, when it is one this system wrote: a regular file of this user's, of a
// size a record can have, in the record's own form. `fd`: the record, open (TakeLeftover).
// `changed`: when the file last changed as the record was made (ChangeTime), where it tells.
bool ReadRecord(int fd, const struct stat& st, std::string& old, std::string& text, std::optional<long long>& changed);
// Records older than what their file now holds (a write of it that landed, or a newer record
// judged), dropped: whatever a cut-short write of it left, by any session, must never be put back
// over it. A record a live write of another session holds is its own to drop.
void DropRecords(const std::vector<fs::path>& records);
void DropRecordsOf(const std::optional<Identity>& id);

}  // namespace vb::detail
