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
//    the names VB writes into its files; under a UTF-8 locale the host's names are UTF-8, and the
//    console converts all it prints from the code page. So a new name of VB text is made in its
//    UTF-8 spelling there (a name that is UTF-8 already, a host name the code page cannot spell,
//    is kept); and a host path or name comes into VB text in its code-page spelling where it has
//    one (PathText, HostText). Messages name paths through ShownPath (FileNames.h). Under any
//    other locale new names are made as their bytes; UTF-8 names are found in every locale.
// Read-only is the owner-write bit of the mode, and it is honoured even when running as root,
// as Windows honours the read-only attribute for an administrator.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VbError.h"

namespace vb {

namespace fs = std::filesystem;

// An empty root puts the drive back to its default.
void SetDriveRoot(char drive, const fs::path& root);

// A Windows (or host) path as the host path it names. Relative paths stay relative to the
// current directory unless a base is given.
fs::path HostPath(std::string_view windowsPath);
fs::path HostPath(std::string_view windowsPath, const fs::path& base);

// The host path as the add-in shows it: the generic string with "\" separators left as "/"
// (the add-in only concatenates and splits on "\" or "/" through the helpers), in its code-page
// spelling where it has one. A message names a path through ShownPath, which escapes it too.
std::string PathText(const fs::path& path);
// Text from the host that may name its files (a name, a variable's value, a program's report) as
// VB text: under a UTF-8 locale its code-page spelling where it has one, else its bytes.
std::string HostText(std::string_view text);

bool IsReadOnly(const fs::path& path);
void SetReadOnly(const fs::path& path, bool readOnly);

// One state of a file on disk, told from another without reading it: which file (device and
// inode, so that two names of one file have one stamp), its size and when it was last written.
// A file written or replaced since has another stamp.
struct FileStamp {
  unsigned long long Device = 0, Inode = 0;
  long long Size = 0, Modified = 0;  // Modified in nanoseconds
  bool SameFile(const FileStamp& other) const { return Device == other.Device && Inode == other.Inode; }
  bool operator==(const FileStamp&) const = default;
};
// The file's stamp after following links; none when it is missing.
std::optional<FileStamp> StampOf(const fs::path& path);

// The whole file as bytes; error 53 when missing, 75 when unreadable or not a regular file (a
// folder, device or pipe, after following links). The stamp, when asked for, is that of the
// file as it was opened for the read.
std::string ReadFileBytes(const fs::path& path);
std::string ReadFileBytes(const fs::path& path, FileStamp& stamp);
// Raises what ReadFileBytes would, without reading: whether the file can be read.
void CheckReadable(const fs::path& path);
// Up to `count` bytes of the file from `at` (fewer at its end), reading only those; the errors
// of ReadFileBytes.
std::string ReadFileRange(const fs::path& path, unsigned long long at, std::size_t count);

// The VB error for the system's reason a file could not be made or written, naming the file the
// user asked for: no space, over the quota or beyond the file-size limit 61 "Disk full"; no
// permission or a read-only file system 70 "Permission denied"; a missing folder 76 "Path not
// found"; the device failing 57 "Device I/O error"; anything else 75 "Path/File access error".
// Every file writer reports through it, so the same cause reads the same everywhere.
// WriteError gives the error, RaiseWriteError raises it.
VbError WriteError(int systemError, const fs::path& file);
[[noreturn]] void RaiseWriteError(int systemError, const fs::path& file);

// Writes the file atomically and durably: the bytes go to a temporary file beside it, which is
// synced and then replaces it, so a failure never leaves half a file. A symbolic link is followed
// only where the session read the file through it (ReadFileBytes) and it still leads there: that
// file is replaced and the link stays. Any other link is replaced itself, so that a link planted
// where a tool writes (an export, a log, a new form's binary file) never makes it write outside
// its folder nor over the file the link points at. A file with more than one name (hard links)
// is written in place, as VB writes, so that every name still shows it: only once its space and
// the file-size limit allow the whole text, with the text waiting synced beside it. Should the
// write in place still fail half-way (the device failing), the old text, read just before, is
// written back, so that every name holds it again; should that fail too, the text beside it
// replaces the name given, whole, and the other names keep what the device left. Either way the
// write fails. The file's mode (and, where the writer may set them, owner and group) is kept.
// A read-only target raises error 75 (Path/File access error) and is left untouched; a missing
// folder raises 76; any other failure, at any step (open, write, sync, close, rename, the
// folder's sync), raises the error of its cause (RaiseWriteError) naming the target, never the
// temporary file. Inside a WriteBatch the new file is only written aside; the batch's Commit
// puts it in place. Gives the stamp the file has once it is in place.
FileStamp WriteFileAtomic(const fs::path& path, std::string_view bytes);
// The same for a file that must be new: it is put in place only while nothing has the name,
// checked as it is put in place, so that it never replaces a file someone else made meanwhile;
// error 58 (File already exists) otherwise, leaving that file as it is.
FileStamp WriteNewFile(const fs::path& path, std::string_view bytes);

// Waits until the data of a file (or the names of a folder) written so far is on the disk; the
// system's reason when it did not land, 0 when it did. A folder that can't be opened for it (no
// right to read it) or a file system that does not sync folders leaves it to the system.
// `writtenFor`: the user's file whose text a temporary file holds (for FailSyncsOf).
int SyncToDisk(const fs::path& path, const fs::path& writtenFor = {});

// The file a path names after following its links (the path itself when it is no link, or a
// link whose target is missing: then that target); error 75 for a loop of links.
fs::path FollowLinks(const fs::path& path);

// A seam for tests of what a failing device leaves: the next `times` writes into the file `path`
// names now (any of its names: the device and inode) fail with an I/O error once `bytes` bytes
// of the write went in, as a device failing under the file does. A write of no more than
// `bytes` bytes goes through and does not count. `times` 0 ends it.
void FailWritesInto(const fs::path& path, std::size_t bytes, int times = 1);

// A seam for tests of what a failing device leaves, beside FailWritesInto: the next `times` syncs
// for `path` fail with an I/O error: for a file, the sync of the data written for it (the text
// written beside it or into it); for a folder, the sync of its names. `times` 0 ends it.
void FailSyncsOf(const fs::path& path, int times = 1);

// A seam for tests of what a crash leaves: called with the name of the file (as the writer was
// given it) once a write in place has put the whole new text in, before it cuts the file to the
// text's length. A test's hook may end the process there. An empty hook ends it.
void OnWriteInPlaceBeforeCut(std::function<void(const fs::path&)> hook);

// What a crash (a kill, a power cut) left of writes into the files of a folder, as the next open
// finds it: the writers' own hidden temporary files beside the files (".NAME.qvN.tmp": a text
// written aside and never put in place, or a second name left of a file put in place) are
// removed; a file whose write in place was cut short takes back the whole new text waiting
// beside it (".NAME.qvN.whole.tmp"). Told: each file put back (in `restored`), and, as errors
// naming the file, each leftover that could not be removed or put back.
struct LeftWrites {
  std::vector<std::string> restored;
  std::vector<VbError> failed;
};
LeftWrites FinishWritesLeftIn(const fs::path& folder);

// A write beyond the file-size limit (ulimit -f) ends the process by a signal unless the signal
// is ignored; ignored, the write fails as one on a full disk does, and the writers report it as
// error 61 "Disk full" and leave no partial file. A program that writes the user's files calls
// this once as it starts; the programs it starts get the signal's default again (RunProgram).
void FailWritesBeyondTheFileSizeLimit();

// Saves of many files at once: while a batch lives on this thread, WriteFileAtomic writes each
// file aside and Commit waits for all their data together (one sync of each file system holding
// them), renames each into place and syncs each folder once. Every file is still replaced
// atomically, and durable once Commit returns.
// Batches nest: each commits what was written while it was the innermost.
class WriteBatch {
 public:
  WriteBatch();
  ~WriteBatch();  // files written aside and not committed are dropped
  WriteBatch(const WriteBatch&) = delete;
  WriteBatch& operator=(const WriteBatch&) = delete;

  // Puts every file written so far in place; a file that fails stays as it was, the others go
  // ahead, and the first failure is raised at the end.
  void Commit();
  // Whether a path given to WriteFileAtomic failed in Commit.
  bool Failed(const fs::path& path) const;

 private:
  friend struct BatchAccess;
  struct Pending {
    fs::path path, temp, target;
    unsigned long device;
    bool fresh;  // put in place only while nothing has the name
  };
  WriteBatch* outer_;
  std::vector<Pending> pending_;
  std::vector<fs::path> failed_;
};

}  // namespace vb
