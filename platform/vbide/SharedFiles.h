// The files of the session as it read them, and the files it holds more than one copy of.
// Internal to vbide.
//
// VB writes only what it changed: a file the session left alone but someone changed on disk since
// the open (an editor, a checkout) is not written over by a save of every file; the stamp each
// copy keeps of its file as last read or written tells. A file loaded twice (a module two projects
// of a group load, a project the group lists twice) is written once in a save, from the copy the
// session changed (when none was, the first copy the file on disk still is), so that an unchanged
// copy cannot write an older text over the change; one changed in more than one copy (in this
// save, or one saved through another copy since this one read it) is not written, and named.
// Copies are one file's when they name one file, or read the same state of one file, or find
// one file at their names now: a file deleted on disk while the session holds it is still one
// file to its copies (its device and inode alone could since be another file's).
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "vbrt/Paths.h"
#include "vbrt/VbError.h"

namespace vbide {

class VBProject;

namespace detail {

// Whether the file on disk is no longer the one a copy read or last wrote (its stamp); a copy
// never read from disk has no stamp and can't tell.
inline bool ChangedOnDisk(const std::filesystem::path& file, const std::optional<vb::FileStamp>& stamp) {
  return stamp && vb::StampOf(file) != stamp;
}

// Refuses the write of a changed copy when another file with more than one name (hard links) was
// put under its name since the copy read it: such a file is written in place, and the text would
// land under all its other names, in folders the session never opened. Error 75, "changed on disk".
inline void RefuseOtherLinkedFile(const std::filesystem::path& file, const std::optional<vb::FileStamp>& stamp,
                                  const char* source) {
  struct stat st {};
  if (!stamp || ::stat(file.c_str(), &st) != 0 || st.st_nlink < 2) return;
  if (static_cast<unsigned long long>(st.st_dev) == stamp->Device && static_cast<unsigned long long>(st.st_ino) == stamp->Inode)
    return;
  vb::Raise(vb::vbErrPathFileAccess, source,
            "Path/File access error: " + vb::PathText(file) + " changed on disk since it was read");
}

class SharedFiles {
 public:
  explicit SharedFiles(const std::vector<std::shared_ptr<VBProject>>& projects);
  // Whether this copy (a component or a project) leaves the writing of its file to another copy.
  bool LeftToAnother(const void* copy) const { return left_.count(copy) > 0; }
  // One error for each file changed in more than one copy, which no copy writes.
  const std::vector<vb::VbError>& Refused() const { return refused_; }

 private:
  struct Copy {
    const void* owner;
    bool changed;
    std::filesystem::path file;
    std::optional<vb::FileStamp> stamp;  // the file as this copy last read or wrote it
    bool current = false;                // the file on disk is still that
  };
  void Add(Copy copy);
  std::size_t Group(std::size_t copy);  // the first copy of its file

  std::vector<Copy> copies_;
  std::vector<std::size_t> group_;  // for each copy, one of its file's copies, up to the first
  std::map<std::pair<unsigned long long, unsigned long long>, std::size_t> byIdentity_;  // found now
  std::map<std::tuple<unsigned long long, unsigned long long, long long, long long>, std::size_t> byState_;  // read
  std::map<std::filesystem::path, std::size_t> byName_;
  std::set<const void*> left_;
  std::vector<vb::VbError> refused_;
};

}  // namespace detail
}  // namespace vbide
