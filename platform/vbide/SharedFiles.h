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
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "vbrt/errors/VbError.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWrite.h"

namespace vbide {

class VBProject;

namespace detail {

// The refusal of a write over a file changed on disk since the session read it: error 75
// naming it. The session's text stays changed; the person can reload the file or save it
// elsewhere.
[[noreturn]] inline void RaiseChangedOnDisk(const std::filesystem::path& file, const char* source) {
  vb::VbError error = vb::ChangedOnDisk(file);
  error.Source = source;
  throw error;
}

// Whether the file still holds what a copy read or last wrote (`stamp`, nothing for a file that
// was missing, and `print`, that text's print), as the writers compare it (vb::StillAsRead): the
// stamp it has now is taken where only the stamp changed.
inline bool StillAsLeft(const std::filesystem::path& file, std::optional<vb::FileStamp>& stamp,
                        const std::optional<vb::TextPrint>& print) {
  // The stamp tells of nearly every file at once, without a copy of the print to compare.
  if (stamp && vb::StampOf(file) == stamp) return true;
  vb::AsRead read{stamp, print};
  if (!vb::StillAsRead(file, read)) return false;
  stamp = read.stamp;
  return true;
}

// Whether the file on disk is no longer what a copy read or last wrote (StillAsLeft); a copy
// never read from disk has no stamp and can't tell.
inline bool ChangedOnDisk(const std::filesystem::path& file, std::optional<vb::FileStamp>& stamp,
                          const std::optional<vb::TextPrint>& print) {
  return stamp && !StillAsLeft(file, stamp, print);
}

// A copy the session changed is written only over the file as it read or last wrote it: one that
// another program or session changed on disk since (another text, or another file put under its
// name, which, with more than one name, would be written in place and land under names in
// folders the session never opened) is not replaced in silence. A file gone since is written
// anew: nothing on disk is lost by it. Told here, before anything is written; the writer compares
// again as it puts the text in place (AsReadOf), which is where two sessions saving at once meet.
inline void RefuseChangedOnDisk(const std::filesystem::path& file, std::optional<vb::FileStamp>& stamp,
                                const std::optional<vb::TextPrint>& print, const char* source) {
  if (!stamp || !vb::StampOf(file)) return;
  if (!StillAsLeft(file, stamp, print)) RaiseChangedOnDisk(file, source);
}

// What the writer compares the file with as it puts a copy's text in place (vb::AsRead).
inline vb::AsRead AsReadOf(const std::optional<vb::FileStamp>& stamp, const std::optional<vb::TextPrint>& print) {
  return {stamp, print};
}

// After a write of the file that failed: what is on disk now is the session's own doing (the new
// text put in place before its folder's sync failed, the old text written back), not a change
// made since it was read, so the next save may write over it; the stamp kept is taken anew, and
// the print of what the file holds. A refusal that wrote nothing (another session's save under
// way, a name taken) leaves it as it was.
inline void TakeStampAfterFailedWrite(const std::filesystem::path& file, const vb::VbError& error,
                                      std::optional<vb::FileStamp>& stamp, std::optional<vb::TextPrint>& print) {
  if (error.Number == vb::vbErrFileAlreadyExists || vb::WroteNothing(error)) return;
  stamp = vb::StampOf(file);
  print = stamp ? vb::PrintOfFile(file, static_cast<std::uint64_t>(stamp->Size)) : std::nullopt;
}

// After a batch's write of the file that failed: unless the file holds the new text all the same
// (put in place before its folder's sync failed), it is known as it was before the write.
inline void TakeStampAfterFailedBatch(const std::filesystem::path& file, std::optional<vb::FileStamp>& stamp,
                                      std::optional<vb::TextPrint>& print, const std::optional<vb::FileStamp>& before,
                                      const std::optional<vb::TextPrint>& beforePrint) {
  if (stamp && StillAsLeft(file, stamp, print)) return;
  stamp = before;
  print = beforePrint;
}

class SharedFiles {
 public:
  explicit SharedFiles(const std::vector<std::shared_ptr<VBProject>>& projects);
  // Whether this copy (a component or a project) leaves the writing of its file to another copy.
  bool LeftToAnother(const void* copy) const { return left_.count(copy) > 0; }
  // One error for each file changed in more than one copy, which no copy writes.
  const std::vector<vb::VbError>& Refused() const { return refused_; }

 private:
  // Looked at while the copies are gathered alone: the names and prints are the copies' own.
  struct Copy {
    const void* owner;
    bool changed;
    const std::filesystem::path* file;
    std::optional<vb::FileStamp> stamp;         // the file as this copy last read or wrote it
    const std::optional<vb::TextPrint>* print;  // the text that was
    bool current = false;                       // the file on disk is still that
  };
  // A key of numbers, hashed by its parts.
  struct NumbersHash {
    template <class... N>
    std::size_t operator()(const std::tuple<N...>& key) const {
      return std::apply([](auto... n) {
        std::size_t h = 0;
        ((h = (h ^ std::hash<unsigned long long>()(static_cast<unsigned long long>(n))) * 0x100000001B3ULL), ...);
        return h;
      }, key);
    }
  };
  void Add(Copy copy);
  std::size_t Group(std::size_t copy);  // the first copy of its file

  std::vector<Copy> copies_;
  std::vector<std::size_t> group_;  // for each copy, one of its file's copies, up to the first
  std::unordered_map<std::tuple<unsigned long long, unsigned long long>, std::size_t, NumbersHash> byIdentity_;  // found now
  std::unordered_map<std::tuple<unsigned long long, unsigned long long, long long, long long>, std::size_t, NumbersHash>
      byState_;                                           // read
  std::unordered_map<std::string, std::size_t> byName_;  // the name after links, absolute and normal
  std::unordered_set<const void*> left_;
  std::vector<vb::VbError> refused_;
};

}  // namespace detail
}  // namespace vbide
