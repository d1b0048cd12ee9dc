// The record of a save of many files (WriteBatch::Commit), and what the next open makes of one a
// crash left between its renames (not part of the run time's face: SafeWrite.h is).
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vbrt/files/SafeWrite.h"

namespace vb::detail {

namespace fs = std::filesystem;

// A file of the save as its record keeps it: the name given, the text written aside that is to
// be renamed over it, and which files both are (device and inode), so that the open can tell
// which one a name leads to.
struct FileOfSave {
  std::string target, temp;  // absolute and normal
  std::pair<unsigned long long, unsigned long long> written;
  std::optional<std::pair<unsigned long long, unsigned long long>> replaced;  // none for a new file
};

// The record, in the user's folder of records, for as long as the object lives: written whole
// under a name no open reads, then named, and locked all along, so that no other session's open
// takes a live save's record for a cut one. Nothing when it can't be made (the folder of records
// not the user's own, or refusing it): the save goes on without it, each rename still whole.
class SaveOfManyRecord {
 public:
  explicit SaveOfManyRecord(const std::vector<FileOfSave>& files);
  ~SaveOfManyRecord();  // removed: every rename is done or failed
  SaveOfManyRecord(const SaveOfManyRecord&) = delete;
  SaveOfManyRecord& operator=(const SaveOfManyRecord&) = delete;
  // Waits until it is on the disk, before the first rename; false when it did not land (the save
  // then goes on without it).
  bool Sync();

 private:
  fs::path path_;
  int held_ = -1;
  bool madeFolder_ = false;
};

// The records of saves of many files that a crash cut short at their renames, of which a
// file of `files` (an open's files) is one, each told once in `left`: which of its files hold the
// new text, which the old one (the text that save was writing for such a file kept beside the
// records, and named), and which changed since; then removed. One whose renames all landed goes
// untold. A live session's is left alone.
void FinishCutSavesOfMany(const std::vector<fs::path>& files, LeftWrites& left);

}  // namespace vb::detail
