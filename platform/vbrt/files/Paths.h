// The one path policy. The add-in speaks Windows paths ("C:\Projects\App\frmMain.frm",
// App.Path & "\Events\" & name); this maps them onto the host's file system:
//  - "\" and "/" both separate;
//  - a drive letter maps onto a configured root (SetDriveRoot, or the environment variable
//    QORVANETTE_DRIVE_C=/some/dir for drive C:); an unconfigured drive maps onto a folder of the
//    user's own, drive_c ... drive_z in UserDataFolder();
//  - a file is known by what the file system finds, in any case, form or encoding, and where two
//    spellings meet each is followed until the whole path is found (FileNames.h tells how); a
//    name that does not exist is kept as written (so new files are created as named);
//  - names are spelled as the host spells them. VB text is the code page (Windows-1252) and so are
//    the names VB writes into its files, while the host's names are UTF-8. So a new name of VB
//    text is made in its UTF-8 spelling, in every locale (a name that is UTF-8 already, a host
//    name the code page cannot spell, is kept); and a host path or name comes into VB text in its
//    code-page spelling where it has one (PathText, HostText). Messages name paths through
//    ShownPath (FileNames.h). Names of the code page's bytes already on disk are found as they are.
// Read-only is the owner-write bit of the mode, and it is honoured even when running as root,
// as Windows honours the read-only attribute for an administrator.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vbrt/edge/HostNames.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/files/Links.h"
#include "vbrt/files/TextPrint.h"

struct stat;

namespace vb {

namespace fs = std::filesystem;

// An empty root puts the drive back to its default.
void SetDriveRoot(char drive, const fs::path& root);

// A Windows (or host) path as the host path it names. Relative paths stay relative to the
// current directory unless a base is given.
fs::path HostPath(std::string_view windowsPath);
fs::path HostPath(std::string_view windowsPath, const fs::path& base);
// A path whose text is known to be the code page's own (a name the person gave a new module, never
// one brought back from the disk): found as HostPath finds it, but what is not on disk is made in
// its UTF-8 spelling whatever its bytes, even where they would read as UTF-8 too (ﾃｽ in 932 is the
// bytes C3 BD, "ý" in UTF-8), where HostPath keeps bytes that are UTF-8 as a host name's.
fs::path HostPathOfCodePage(std::string_view windowsPath, const fs::path& base);

// How many times a folder was listed to find a name in another spelling, for tests and benches
// that bound it: each folder once while what changes it is reported (see Paths.cpp).
std::size_t FolderListings();

// A folder's entries as one listing gave them: what the listing alone tells of each (a link, or
// an entry of a file system that names no kind, is looked at on its own).
struct FolderListing {
  enum class Kind : unsigned char { File, Folder, Other, Unknown };
  std::vector<std::string> names;
  std::vector<Kind> kinds;
  // The entry of that name, as written; npos when the folder holds none.
  std::size_t Find(std::string_view name) const;

 private:
  friend class OneListingPerOpen;
  std::vector<std::size_t> sorted_;  // the entries by their names' bytes
};
// The folders an open lists, each once: a project's open asks about each of its files' folders
// for every file (is it there, is its companion, what did a save cut short leave beside it). While
// one lives, the first of those asks lists the folder, and the listing answers the rest without a
// look on disk of their own (whether a name is there as written: HostPath). Nested, the
// outermost's listings serve.
class OneListingPerOpen {
 public:
  OneListingPerOpen();
  ~OneListingPerOpen();
  OneListingPerOpen(const OneListingPerOpen&) = delete;
  OneListingPerOpen& operator=(const OneListingPerOpen&) = delete;
  // The folder's listing: the open's, made now if it is the first ask; outside an open, made now
  // for the caller alone. Null when the folder cannot be listed.
  static std::shared_ptr<const FolderListing> Of(const fs::path& folder);

 private:
  bool outermost_;
};
// For tests: folders listed from here on are watched for changes (the default) or not, as where
// the system reports none (no watch left, a file system that reports nothing).
void WatchListedFolders(bool watch);

bool IsReadOnly(const fs::path& path);
void SetReadOnly(const fs::path& path, bool readOnly);
void IsReadOnly(const TextNotPath auto&, auto&&...) = delete;  // a name on disk is a path: HostPath
void SetReadOnly(const TextNotPath auto&, auto&&...) = delete;  // a name on disk is a path: HostPath
// Why this user may not write the file or folder `path`, as a refusal names it: "PATH: REASON (it
// belongs to USER, group GROUP, mode MODE)"; empty where it may, or where it is not there.
std::string WriteRefusal(const fs::path& path);
void WriteRefusal(const TextNotPath auto&, auto&&...) = delete;  // a name on disk is a path: HostPath

// The name made absolute (from the working folder) and lexically normal, as text, as records and
// the look for a file loaded twice compare names; `ec` takes why the working folder could not be
// had. A name already so (nearly every name a project holds) is taken as it stands, unparsed.
std::string WholeName(const fs::path& path, std::error_code& ec);

// One state of a file on disk, told from another without reading it: which file (device and
// inode, so that two names of one file have one stamp), its size, when it was last written and
// when it last changed in any way (its ctime, which no program can set back, as one can the time
// it was written: `touch -r`, a copy keeping times). A file written or replaced since has another
// stamp; so has one renamed or whose mode changed, which a reader tells from a change by its
// bytes.
struct FileStamp {
  unsigned long long Device = 0, Inode = 0;
  long long Size = 0, Modified = 0, Changed = 0;  // the times in nanoseconds
  bool SameFile(const FileStamp& other) const { return Device == other.Device && Inode == other.Inode; }
  bool operator==(const FileStamp&) const = default;
};
// The file's stamp after following links; none when it is missing.
std::optional<FileStamp> StampOf(const fs::path& path);
void StampOf(const TextNotPath auto&, auto&&...) = delete;  // a name on disk is a path: HostPath

// The stamp of a file's status as the system gave it.
FileStamp StampOfStat(const struct stat& st);

// Bytes in a buffer of their own, its room left as it is until written: a file read into it is
// read straight into memory nothing wrote before (a string is zeroed as it is sized, one more pass
// over every byte of every file an open reads).
class ByteBuffer {
 public:
  ByteBuffer() = default;
  // Room for `capacity` bytes, `size` of them taken (their bytes not set).
  explicit ByteBuffer(std::size_t capacity, std::size_t size = 0);
  static ByteBuffer Of(std::string_view text);
  char* data() { return data_.get(); }
  const char* data() const { return data_.get(); }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  // At most the capacity; the bytes it takes on are not set.
  void resize(std::size_t size) { size_ = size; }
  std::string_view View() const { return {data_.get(), size_}; }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0, capacity_ = 0;
};

// The whole file as bytes; error 53 when missing, 75 when unreadable or not a regular file (a
// folder, device or pipe, after following links). The stamp, when asked for, is that of the
// file as it was opened for the read. A file is read in one call when its size is what the
// system said as it was opened.
std::string ReadFileBytes(const fs::path& path);
std::string ReadFileBytes(const fs::path& path, FileStamp& stamp);
ByteBuffer ReadFileBuffer(const fs::path& path, FileStamp& stamp);
// A read of a file an open was given where no save was cut short (LeftWrites::readsWait): a file
// of more than one name may be in another session's save in place, and is read once that session
// is done, up to `until` (error 75 after it).
std::string ReadFileBytes(const fs::path& path, FileStamp& stamp, std::optional<std::chrono::steady_clock::time_point> until);
// A reader that can take no more than `largest` bytes says so: a larger file is refused (error 7)
// before memory is set aside for it or a byte of it is read.
ByteBuffer ReadFileBuffer(const fs::path& path, FileStamp& stamp, std::optional<std::chrono::steady_clock::time_point> until,
                          std::size_t largest = std::numeric_limits<std::size_t>::max() - 1);
void ReadFileBuffer(const TextNotPath auto&, auto&&...) = delete;  // a name on disk is a path: HostPath
void ReadFileBytes(const TextNotPath auto&, auto&&...) = delete;  // a name on disk is a path: HostPath
// Raises what ReadFileBytes would, without reading: whether the file can be read.
void CheckReadable(const fs::path& path);
void CheckReadable(const TextNotPath auto&, auto&&...) = delete;  // a name on disk is a path: HostPath
// Up to `count` bytes of the file from `at` (fewer at its end), reading only those; the errors
// of ReadFileBytes.
std::string ReadFileRange(const fs::path& path, unsigned long long at, std::size_t count);
void ReadFileRange(const TextNotPath auto&, auto&&...) = delete;  // a name on disk is a path: HostPath

}  // namespace vb
