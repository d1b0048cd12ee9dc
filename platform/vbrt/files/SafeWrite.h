// Writing a user's file: the one safe writer every tool saves through, what it leaves should a
// crash cut a write short, and the recovery that finishes such a write at the next open. Reading
// and the path rules are Paths.h's. The writer takes one of two methods for each file, as the file
// stands: a file with one name is replaced by rename (SafeWrite.cpp), a file with more than one
// name (hard links) is written in place under a record (SafeWriteInPlace.cpp); the open's
// recovery is SafeWriteRecovery.cpp's, and the steps they share SafeWriteSteps.h's.
#pragma once

#include <cerrno>
#include <chrono>
#include <optional>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vbrt/errors/VbError.h"
#include "vbrt/files/Paths.h"

namespace vb {

namespace fs = std::filesystem;

// The VB error for the system's reason a file could not be made or written, naming the file the
// user asked for: no space, over the quota or beyond the file-size limit 61 "Disk full"; no
// permission or a read-only file system 70 "Permission denied"; a missing folder 76 "Path not
// found"; the device failing 57 "Device I/O error"; anything else 75 "Path/File access error".
// Every file writer reports through it, so the same cause reads the same everywhere.
// WriteError gives the error, RaiseWriteError raises it.
VbError WriteError(int systemError, const fs::path& file);
[[noreturn]] void RaiseWriteError(int systemError, const fs::path& file);
// The same for a file whose folder refused the new file a save writes beside it first: a folder
// that refuses it by its rights (error 70) is named too, with the system's reason and whose it is.
[[noreturn]] void RaiseFolderRefusal(int systemError, const fs::path& file, const fs::path& folder);

// The writers.

// What a session read of a file it is to write over (or last wrote of it): its stamp, none where
// the session never read it from disk, and the print of the text that was. A writer given it puts
// its text in place only while the file at the name still holds that, compared while it holds the
// file's lock (below), so that of two sessions saving one file at once the second is refused
// rather than writing over the first's text.
struct AsRead {
  std::optional<FileStamp> stamp;
  std::optional<TextPrint> print;
};
// Whether the file still holds what was read: its stamp tells at once; where the stamp differs but
// the bytes are the same (the file only touched, renamed, its mode changed, changed and changed
// back, or replaced by a rename with the same text: a checkout, an editor's save without edits,
// this session's own save, whose rename into place comes after its stamp), nothing a save writes
// over is lost, and the stamp it has now is taken. A write that puts the file's time back still
// leaves another stamp (its ctime), so its bytes are compared. No further than the size of the
// text is read: a file of another size holds another text. Another file with another name
// elsewhere (hard links) is another file however alike, since a save writes into it in place. A
// file missing now was read only where the stamp is none.
bool StillAsRead(const fs::path& file, AsRead& read);
// The refusal of a write over a file changed on disk since the session read it: error 75 naming
// it, before a byte of it changed (WroteNothing).
VbError ChangedOnDisk(const fs::path& file);

// Writes the file durably, by one of two methods, chosen per file as it stands when the write
// begins:
//  - replaced by rename, for a file with one name, a new file, or a link the write replaces: the
//    bytes go to a temporary file beside it, which is synced and then renamed over it, so a
//    failure never leaves half a file. Inside a WriteBatch the file is only written aside by this
//    call; the batch's Commit renames it into place, and reports a failure to do so (Failed).
//  - written in place, for a file with more than one name (hard links), as VB writes, so that
//    every name still shows it: at once, inside a WriteBatch too (before the batch's other files
//    are put in place, and failing here, never in Commit); only once its space and the file-size
//    limit allow the whole text, with the new and the old text waiting synced in a record of the
//    file's in the user's own folder (see FinishWritesLeftFor). Should the write still fail
//    half-way (the device failing), the old text, read just before, is written back, so that
//    every name holds it again; should that fail too, the record stays and the error names it.
//    Either way the write fails. A crash half-way leaves part of the new text, which the next
//    open of its project puts back whole (FinishWritesLeftFor). One write in place of a file runs
//    at a time, under the file's lock (below): another session's waits for it, and that session's
//    text lands whole.
// Given what the session read of the file (AsRead), either method compares the file with it and
// puts the text in place as one step, under an exclusive lock (flock) on the file that every
// writer of a file takes across that step, whatever session, user or name: a file changed since
// it was read is refused (ChangedOnDisk) and nothing is written; one missing since is written
// anew only while nothing has its name. A lock another session holds is waited for (up to a
// minute, WaitForOtherSavesUpTo), then the write is refused (error 75, "... is being saved by
// another session. Nothing was written"); a file system that refuses the lock (a network disk
// without its lock service) refuses the write of a file read so (error 75, "... could not be
// locked against other sessions' saves"), never comparing without it.
// A symbolic link is followed only where the session read the file through it (ReadFileBytes)
// and it still leads there: that file is written and the link stays. Any other link is replaced
// itself, so that a link planted where a tool writes (an export, a log, a new form's binary file)
// never makes it write outside its folder nor over the file the link points at. A file replaced
// keeps its mode, its owner where the writer may give it (root), and its group where the writer
// may (root, or a member of that group); where neither owner nor group can be kept, the text lands
// and the write then fails naming the file and whose it is now (error 70). A new file takes the
// mode every program's new file takes: 0666 less the umask.
// A read-only target raises error 75 (Path/File access error) and is left untouched; a missing
// folder raises 76; any other failure, at any step (open, write, sync, close, rename, the
// folder's sync), raises the error of its cause (RaiseWriteError) naming the target, never the
// temporary file. Gives the stamp the file has once it is in place.
FileStamp WriteFileAtomic(const fs::path& path, std::string_view bytes, const AsRead& read = {});
// The same for a file that must be new, always replaced by rename: it is put in place only while
// nothing has the name, checked as it is put in place, so that it never replaces a file someone
// else made meanwhile; error 58 (File already exists) otherwise, leaving that file as it is.
FileStamp WriteNewFile(const fs::path& path, std::string_view bytes);
void WriteNewFile(const TextNotPath auto&, auto&&...) = delete;  // a name on disk is a path: HostPath
// The same for a file made of the first `kept` bytes of the file `from` (the file itself, say,
// to add to its end, or the one it is a copy of) followed by `tail`. Replaced by rename, those
// bytes are not read in: the system copies them to the temporary file, and a sparse file's holes
// stay holes; written in place, they are read, as the file's record holds the whole text. A
// `from` shorter than `kept` by now raises error 75 naming the file, which is left as it was.
FileStamp WriteFileAtomic(const fs::path& path, const fs::path& from, std::uint64_t kept, std::string_view tail,
                          const AsRead& read = {});
void WriteFileAtomic(const TextNotPath auto&, auto&&...) = delete;  // a name on disk is a path: HostPath
// Whether a failed write's error is one of the writer's refusals made before a byte of the file
// changed (another session saving it, a file too large to be written in place, no record to be
// made): the file is as it was, whatever it holds now.
bool WroteNothing(const VbError& error);

// Saves of many files at once: while a batch lives on this thread, each file the writers replace
// by rename is only written aside, and Commit waits for all their data together (one sync of each
// file system holding them), renames each into place and syncs each folder once. Every such file
// is still replaced atomically, and durable once Commit returns. A file written in place (more
// than one name) does not wait for Commit: it is written, synced, or failed by the writer's call.
// Batches nest: each commits what was written while it was the innermost.
class WriteBatch {
 public:
  WriteBatch();
  ~WriteBatch();  // files written aside and not committed are dropped
  WriteBatch(const WriteBatch&) = delete;
  WriteBatch& operator=(const WriteBatch&) = delete;

  // Renames every file written aside so far into place. The files they replace are locked
  // together (in one order every session takes, so that two saves never each wait on the other)
  // and each compared with what was read of it (WriteFileAtomic); where one is refused (changed
  // since it was read, or another session's save under way) none is renamed, so that the files a
  // save replaces land together or not at all. Otherwise a file whose sync or rename fails stays
  // as it was and the others go ahead. The first failure is raised at the end. Before the first of
  // two or more renames, a record of them all waits synced in the user's folder of records until
  // the last is done, so that the next open tells which files a crash between them left new and
  // which old (FinishWritesLeftFor).
  void Commit();
  // Whether a path given to a writer failed in Commit.
  bool Failed(const fs::path& path) const;

 private:
  friend struct BatchAccess;
  // A file written aside, waiting to be renamed into place.
  struct Rename {
    fs::path path, temp;
    fs::path target;  // where it is not `path` (a link read through), else empty: see Target()
    unsigned long device;
    bool fresh;  // put in place only while nothing has the name
    int held;    // the lock on the temporary file while it waits
    AsRead read;
    std::optional<VbError> told;  // raised once it is in place
    // The files the name leads to once renamed, and before (none for a new file): device, inode.
    std::pair<unsigned long long, unsigned long long> written;
    std::optional<std::pair<unsigned long long, unsigned long long>> replaced;
    const fs::path& Target() const { return target.empty() ? path : target; }
  };
  WriteBatch* outer_;
  std::vector<Rename> renames_;
  std::vector<fs::path> failed_;
};

// A write beyond the file-size limit (ulimit -f) ends the process by a signal unless the signal
// is ignored; ignored, the write fails as one on a full disk does, and the writers report it as
// error 61 "Disk full" and leave no partial file. A program that writes the user's files calls
// this once as it starts; the programs it starts get the signal's default again (RunProgram).
void FailWritesBeyondTheFileSizeLimit();

// The writers' one name for what they write beside a file before it takes the file's place:
// ".NAME.qvN.tmp", N a random number, in the file's folder; NAME is cut to fit where the file's
// name is near the longest the system takes, so that such a file can be saved too.
fs::path TemporaryName(const fs::path& target);
void TemporaryName(const TextNotPath auto&, auto&&...) = delete;  // a name on disk is a path: HostPath

// A temporary file, or folder (for a writer whose library makes files of its own in it), made new
// beside `target` under the writers' one name, and removed with all it holds as the object goes,
// or should a signal end the process meanwhile (see MakeRemovedOnEndingSignal). A name it cannot make
// raises the error of its cause naming the target.
class TemporaryBeside {
 public:
  TemporaryBeside(const fs::path& target, bool folder);
  ~TemporaryBeside();
  TemporaryBeside(const TemporaryBeside&) = delete;
  TemporaryBeside& operator=(const TemporaryBeside&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
  int held_ = -1;  // the lock on a temporary file while it lives
};

// Waits until the data of a file (or the names of a folder) written so far is on the disk; the
// system's reason when it did not land, 0 when it did. A folder that can't be opened for it (no
// right to read it) or a file system that does not sync folders leaves it to the system.
// `writtenFor`: the user's file whose text a temporary file holds (for FailSyncsOf).
int SyncToDisk(const fs::path& path, const fs::path& writtenFor = {});
void SyncToDisk(const TextNotPath auto&, auto&&...) = delete;  // a name on disk is a path: HostPath

// The open's recovery.

// What a crash (a kill, a power cut) left of writes into the given files (a project's, as the
// next open finds them), and nothing else:
//  - the writers' own temporary files beside them (".NAME.qvN.tmp", NAME one of the files or its
//    binary companion: a text written aside and never put in place) are removed, but only a
//    regular file of this user's, never a link, pipe, device or folder, nor one a live session
//    holds (each writer locks what it leaves while it writes), which is told and left;
//  - a file whose write in place was cut short is found by its identity (device, inode and birth),
//    so from any of its names, in whatever folder, in the record that write left: its whole new
//    text is put back while the file holds what the cut can have left (a head of the new text at
//    least as long as the part the two texts share, or such a head of the old text where a failed
//    write had begun to write it back); a file holding anything else, the old text whole included,
//    is the user's and stays, the new text being kept in a file of its own, named (told as a save
//    undone where that save had written the old text back whole). A file holding the new text
//    whole just drops its record. A file of another identity at a name the record knows (a tar
//    round trip, a checkout) is put back too while it holds what the cut left, and that name is
//    settled then, whatever it holds: a later text there is the user's, never put back again; the
//    record stays for its own file. One at a name the record never knew, of the same last part (a
//    copy, a move to another disk), is told of while it holds what the cut left, never written,
//    with where the whole text waits; the record stays while it does, its own file put right
//    or gone. A torn file whose text could not be put back is `held`, with the error naming it and
//    where the text waits: never to be read torn, and told so at each open until one puts it back.
// Once the files given are judged (in an open, OneWaitPerOpen, once the open ends), a few other
// files' folders of records are looked at for files surely gone (see DropRecordsOfFilesGone).
// A file another session is writing in place (or finishing the write of) is waited for, so that
// it is judged, and read, only once that session is done with it; one still held when the wait
// (WaitForOtherSavesUpTo) runs out is left as it is and must not be read: it is `held`, with the
// error to refuse its open with, naming it. A file is held too while its binary companion is.
// A save of many files cut short between its renames (see WriteBatch::Commit) is told by the
// first open of one of them, which of its files hold the new text and which the old, the text it
// was writing for each old one kept beside the records and named.
// The records are trusted only while they are the user's own and no one else may change them
// (RecordsFolderRefusal): otherwise that is an error, and only the marks judge the files.
// Told: what was removed, put back or kept (`told`), and, as errors naming the file, each
// leftover that could not be removed or put back.
struct LeftWrites {
  struct Held {
    fs::path file;  // as given
    VbError error;
  };
  std::vector<std::string> told;
  std::vector<VbError> failed;
  std::vector<Held> held;
  // Where no save was cut short, only companions of more than one name, and files with a mark
  // beside them, are waited for here: each read of a given file (ReadFileBytes, ReadFileBuffer with
  // `until`) waits for another session's save of it itself, up to this moment. Unset when every
  // file was waited for here.
  std::optional<std::chrono::steady_clock::time_point> readsWait;
};
LeftWrites FinishWritesLeftFor(const std::vector<fs::path>& files);

// One wait for other sessions' saves for the whole of an open: while one lives on this thread,
// every FinishWritesLeftFor shares its limit (WaitForOtherSavesUpTo), so that a group whose
// projects name one held file waits that long once, not once for each. Nested, the outermost's
// limit holds. The outermost's end looks for records of files gone, once every file of the open is
// judged, so that none of them has its records taken for a gone file's first.
class OneWaitPerOpen {
 public:
  OneWaitPerOpen();
  ~OneWaitPerOpen();
  OneWaitPerOpen(const OneWaitPerOpen&) = delete;
  OneWaitPerOpen& operator=(const OneWaitPerOpen&) = delete;

 private:
  bool outermost_;
};

// Seams for tests.

// A seam for tests of what a failing device leaves: the next `times` writes into the file `path`
// names now (any of its names: the device and inode) fail with an I/O error once `bytes` bytes
// of the write went in, as a device failing under the file does (or with `error`: ENOSPC, as a
// disk filling up does). A write of no more than `bytes` bytes goes through and does not count.
// `times` 0 ends it.
void FailWritesInto(const fs::path& path, std::size_t bytes, int times = 1, int error = EIO);

// A seam for tests of what a failing device leaves, beside FailWritesInto: the next `times` syncs
// for `path` fail with an I/O error: for a file, the sync of the data written for it (the text
// written beside it, into it, or into its record); for a folder, the sync of its names. `times` 0 ends it.
void FailSyncsOf(const fs::path& path, int times = 1);

// A seam for tests of two sessions saving one file at once: called with the name of the file (as
// the writer was given it) once the file, locked, was found to hold what the session read, just
// before the text is put in place (renamed over it, or written into it). An empty hook ends it.
void OnReplaceChecked(std::function<void(const fs::path&)> hook);

// A seam for tests of what a crash leaves: called with the name of the file (as the writer was
// given it) once a write in place has cut the file to the part the old and the new text share
// and put in half of the rest of the new text. A test's hook may end the process there. An empty
// hook ends it.
void OnWriteInPlaceHalfWay(std::function<void(const fs::path&)> hook);

// A seam for tests of a file changing under the open: called with the name a file was found by
// once the record of a write of it cut short was found, before the file is opened to be judged.
void OnRecordFound(std::function<void(const fs::path&)> hook);
// A seam for tests of a session ending as it finishes a write cut short: called with the name a
// file was found by once its whole new text is put back, before that is told.
void OnTextPutBack(std::function<void(const fs::path&)> hook);

// A seam for tests of what the records of writes in place cost an open or a write: how many
// entries of the records' folders this process has read so far.
std::size_t RecordEntriesRead();

// A seam for tests of an open meeting another session's save: how long an open waits for the
// saves of its files to end (a minute, unless a test sets a shorter one; see OneWaitPerOpen).
void WaitForOtherSavesUpTo(std::chrono::milliseconds limit);

}  // namespace vb
