// The open's recovery of SafeWrite.h: what it does with the records of writes in place and the
// texts written aside that a crash left (FinishWritesLeftFor).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "vbrt/edge/Environment.h"
#include "vbrt/files/FileLock.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/files/SafeWrite.h"
#include "vbrt/files/SafeWriteInPlace.h"
#include "vbrt/files/SafeWriteSteps.h"
#include "vbrt/files/SaveOfManyRecord.h"

namespace vb {

using namespace detail;

namespace {

// The seams of OnRecordFound and OnTextPutBack.
std::mutex recordFoundGuard;
std::function<void(const fs::path&)> recordFound, textPutBack;

}  // namespace

void OnRecordFound(std::function<void(const fs::path&)> hook) {
  std::lock_guard<std::mutex> lock(recordFoundGuard);
  recordFound = std::move(hook);
}

void OnTextPutBack(std::function<void(const fs::path&)> hook) {
  std::lock_guard<std::mutex> lock(recordFoundGuard);
  textPutBack = std::move(hook);
}

namespace {

// The limit of the open under way on this thread (OneWaitPerOpen), when one is.
thread_local std::optional<std::chrono::steady_clock::time_point> openWaitsUntil;
// How many files' folders of records an open looks at for files gone, the first the system lists:
// however many there are, an open pays this much, and a folder of many is cleared over that many
// opens (while the first ones are of files still there, they take these places).
constexpr std::size_t kFoldersSweptAnOpen = 16;

std::chrono::steady_clock::time_point WaitLimitFromNow() { return OtherSavesWaitEnds(); }

// An open's wait for other sessions' saves of its files: a write in place holds the file locked
// (and its record) from before its first byte until its last, and the session finishing a cut
// write holds them so too. A file is read only once no session holds it, as a check-in waits
// for the one before it to be stored, polling, up to one limit for all the open's files: a
// session stopped half-way (a hung device, a debugger) costs the open that once, not per file.
class OtherSavesWait {
 public:
  OtherSavesWait() : until_(openWaitsUntil ? *openWaitsUntil : WaitLimitFromNow()) {}
  std::chrono::steady_clock::time_point Until() const { return until_; }
  // After a short pause, whether to try again: false once the limit has passed.
  bool Again() const {
    if (std::chrono::steady_clock::now() >= until_) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return true;
  }

 private:
  std::chrono::steady_clock::time_point until_;
};

// Whether `path` names a file no session is writing in place, waiting for one that is: false when
// one still holds it as the wait runs out. A file that can't be opened is left to its reader.
bool FreeOfOtherSaves(const fs::path& path, const OtherSavesWait& wait) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return true;
  const bool free = LockWithin(fd, LOCK_SH, wait.Until()) != EWOULDBLOCK;
  ::close(fd);
  return free;
}

// Where the file judged against a record was found.
enum class Found {
  kItself,         // the record's own file, by its identity
  kAtItsName,      // another file, at a name the record knows (a tar round trip, a checkout)
  kAtItsLastPart,  // another, at a name the record never knew of the same last part (a copy, a move)
};

// What judging one record of a file decided.
enum class Judged {
  kSettled,  // the file holds a text newer than any older record's: those are dropped
  kPassed,   // the record told nothing of the file: the next older one is judged
  kGone,     // the record went meanwhile (another session finished it, or renamed it as it did)
  kLeft,     // nothing decided: this record and the older ones wait for the next open
  kHeld,     // another session still holds the file or the record as the wait ran out
  kRefused,  // the file holds what the cut left and could not be put right: not to be opened
};

// Finishes the write `record` tells of into `file` (whose identity `id` is the record's), telling what
// it did in `left`: the whole new text put back while the file holds what the cut can have left;
// a file changed since kept as it is, with the new text kept beside the record and named; a file
// the write never touched (its old text whole, and unchanged since the record was made) just
// loses the record. A session saving the file or finishing this write is waited for; kHeld when
// one still is as the wait runs out: the file is not to be read, and its other records wait too.
// A torn file whose text could not be put back is kRefused, the error naming it in `refusal`.
// Another file than the record's (`where` it was found) is judged by its bytes alone, and the
// record stays for its own file: at a name the record knows, its text is put back while it holds
// what the cut left, and the name is then settled (SettleName) whatever it holds, so that a later
// text there is the user's; at a name the record never knew, or against a record kept for copies
// alone (kSettled), it is only told of, with where the whole text waits, and the record kept for
// it (NoteCopyTold). A record another session holds (its write of its own file under way, or its
// text being put back) is waited for; a file at a name the record never knew is not held for it.
Judged FinishRecordedWrite(const fs::path& record, const fs::path& file, const Identity& id, const OtherSavesWait& wait,
                           LeftWrites& left, VbError& refusal, Found where = Found::kItself) {
  const bool byName = where != Found::kItself, settled = record.native().ends_with(kSettled);
  // Its own file put right already: nothing there is the record's since.
  if (settled && !byName) return Judged::kSettled;
  const bool tellOnly = settled || where == Found::kAtItsLastPart;
  std::string old, text, now;
  std::optional<long long> changed;
  // Held locked until done, so that no other session acts on it meanwhile.
  struct stat recorded {};
  int locked = TakeLeftover(record, recorded);
  while (locked < 0 && errno == EWOULDBLOCK) {
    // Only another file's open is kept waiting: a copy's is not held for it.
    if (!wait.Again()) return where == Found::kAtItsLastPart ? Judged::kLeft : Judged::kHeld;
    locked = TakeLeftover(record, recorded);
  }
  if (locked < 0 && errno == ENOENT) return Judged::kGone;  // finished by another session meanwhile
  struct Unlock {
    int fd;
    ~Unlock() {
      if (fd >= 0) ::close(fd);
    }
  } unlock{locked};
  if (locked < 0 || !ReadRecord(locked, recorded, old, text, changed)) {
    left.failed.emplace_back(vbErrPathFileAccess, std::string(),
                             "Path/File access error: " + ShownPath(record) +
                                 " is not the record of a save cut short that this system wrote; it is left as it is");
    return Judged::kPassed;
  }
  std::function<void(const fs::path&)> hook;
  {
    std::lock_guard<std::mutex> lock(recordFoundGuard);
    hook = recordFound;
  }
  if (hook) hook(file);
  // Judged and written through one open file, the one the record is of: a file put in its name's
  // place meanwhile is another's, and its record waits for the file's next open. Read first, and
  // opened for writing only to put the text back: a file made read-only since (checked in, say)
  // that holds the new text whole just loses its record.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  std::optional<Identity> found;
  if (fd >= 0) found = IdentityOf(fd);
  if (fd >= 0 && !byName && found != id) {
    ::close(fd);
    return Judged::kLeft;
  }
  // A save of the file under way in another session (WriteInPlace) is left to finish first.
  while (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    if (!wait.Again()) {
      ::close(fd);
      return Judged::kHeld;
    }
  }
  struct stat st {};
  int failure = fd < 0 ? errno : ::fstat(fd, &st) != 0 ? errno : !S_ISREG(st.st_mode) ? EINVAL : 0;
  // Larger than any text the cut can have left: the user's, and not read.
  const bool larger = !failure && static_cast<unsigned long long>(st.st_size) > std::max(old.size(), text.size());
  if (!failure && !larger) failure = ReadWhole(fd, now);
  // Cut short before its first byte: the file is as the record found it.
  if (!failure && !larger && !byName && now == old && changed && *changed == ChangeTime(st)) {
    ::close(fd);
    ::unlink(record.c_str());
    return Judged::kPassed;
  }
  // A record marked as its text is put back: what an open before this one put back, or began to,
  // over what the cut left (a head of the old text too, where the save was writing it back).
  const bool puttingBack = record.native().ends_with(kPuttingBack);
  const bool torn = !failure && !larger && now != text &&
                    LeftByCut(now, old, text, puttingBack || record.native().find(kWritingBack) != std::string::npos);
  if (tellOnly) {
    if (fd >= 0) ::close(fd);
    if (!torn) return Judged::kLeft;
    NoteCopyTold(id, file);
    left.told.push_back(ShownPath(file) + " holds what a save cut short left of a file of its name, and is kept as it is; "
                                          "the whole text that save was writing is in " + ShownPath(record));
    return Judged::kLeft;
  }
  fs::path marked = record;
  if (torn && !puttingBack && !byName) {
    // Marked first, so that a session ended once the text is back still has it told by the next.
    marked += kPuttingBack;
    failure = ::rename(record.c_str(), marked.c_str()) != 0 ? errno : SyncFolder(record.parent_path());
    // Not marked where the record is still under its name (a name taken by something else).
    if (failure && fs::exists(fs::symlink_status(record))) marked = record;
  }
  if (torn && !failure) {
    // The file read, opened again for writing through its open descriptor, not its name.
    const std::string opened = "/proc/self/fd/" + std::to_string(fd);
    const int out = ::open(opened.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    failure = out < 0 ? errno : IdentityOf(out) != found ? EAGAIN : 0;
    if (!failure) failure = WriteOver(out, text, SharedHead(now, text), nullptr);
    if (out >= 0 && ::close(out) != 0 && !failure) failure = errno;
  }
  if (fd >= 0) ::close(fd);
  // A file at a name the record knows that is not what the cut left is no concern of the record's,
  // nor is any later text there.
  if (byName && !torn) {
    if (!failure) SettleName(file, id);
    return Judged::kLeft;
  }
  if (failure) {
    VbError error = WriteError(failure, file);
    error.Description += " was left half-written by a save cut short and could not be put back; its whole new text is in " +
                         ShownPath(marked);
    // A torn file (or one that can't be read to tell) is held: never opened, edited or saved torn,
    // and its record kept, so that each open tries again and tells it until it is put right.
    if (torn) {
      refusal = std::move(error);
      return Judged::kRefused;
    }
    left.failed.push_back(std::move(error));
    return Judged::kLeft;
  }
  if (torn || now == text) {
    if (torn) {
      std::function<void(const fs::path&)> putBack;
      {
        std::lock_guard<std::mutex> lock(recordFoundGuard);
        putBack = textPutBack;
      }
      if (putBack) putBack(file);
    }
    if (torn || puttingBack)
      left.told.push_back(ShownPath(file) + " was left half-written by a save cut short; its whole new text is put back");
    if (byName) {
      SettleName(file, id);
      return Judged::kLeft;
    }
    SettleRecord(marked, id, old, text, torn || puttingBack);
    return Judged::kSettled;
  }
  // Changed since the cut: the user's text stays, and the one the save was writing is kept.
  // Named after the record, which fits any file's name; what it was written for is told.
  fs::path kept = RecordFolder() / ("kept " + record.filename().string() + ".txt");
  try {
    WriteNewFile(kept, text);
    ::unlink(record.c_str());
  } catch (const VbError&) {
    kept = record;
  }
  // A save that failed and had begun to write the old text back, which is there whole: that save
  // was undone; nobody changed the file since.
  if (now == old && record.native().ends_with(kWritingBack))
    left.told.push_back(ShownPath(file) + " holds its old text whole: a save of it failed and was undone before it was cut short; the text that save was writing is in " +
                        ShownPath(kept));
  else
    left.told.push_back(ShownPath(file) + " was changed since a save of it was cut short and is kept as it is; the text that save was writing is in " +
                        ShownPath(kept));
  // The old text whole, its file's status changed since (a check-in, a new name): that save may
  // never have written a byte, and what an older save cut short left in the file is still that
  // save's to finish.
  return now == old ? Judged::kPassed : Judged::kSettled;
}

// A text a save wrote aside for a file that was never made (a new component's first save, cut
// short before it was put in place): the only copy of that text, so it is kept, and told with
// where it is. Only a regular file of this user's that no live session is writing.
// A text a save of another user's wrote aside (written now, or left by a save cut short): neither
// read nor removed, but told, with whose it is and what removes it.
void TellAnotherUsersText(const fs::path& path, const struct stat& st, const fs::path& file, LeftWrites& left) {
  const std::string who = AccountName(st.st_uid);
  left.told.push_back(ShownPath(path) + ", beside " + ShownPath(file) + ", is the text of a save of " + who +
                      "'s (under way, or cut short) and is left as it is; " + who +
                      "'s next open of its project removes it once no save of " + who + "'s holds it");
}

void TellTextOfAFileNeverMade(const fs::path& path, const fs::path& file, LeftWrites& left) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  if (st.st_uid != ::geteuid()) return TellAnotherUsersText(path, st, file, left);
  const int locked = TakeLeftover(path, st);
  if (locked < 0) return;
  ::close(locked);
  left.told.push_back(ShownPath(path) + ", left by a save cut short, holds the text it was writing for " +
                      ShownPath(file) + ", which was never made; it is kept");
}

// Each folder's entries, listed once (in an open, the open's listing: OneListingPerOpen), with
// their folded names: a form's companion is looked up only where some entry spells it, not once
// for each kind a file might have, and the same list shows what earlier saves left.
class ListedFolders {
 public:
  struct Listing {
    std::vector<std::string> entries;
    std::shared_ptr<const FolderListing> listed;
    std::optional<std::set<std::u32string>> folded;  // made when first asked for
  };
  Listing& Of(const fs::path& folder) {
    auto [at, fresh] = listings_.try_emplace(folder.native());
    if (fresh && (at->second.listed = OneListingPerOpen::Of(folder))) at->second.entries = at->second.listed->names;
    return at->second;
  }
  bool Spells(const fs::path& folder, std::string_view name) {
    Listing& listing = Of(folder);
    if (!listing.folded) {
      listing.folded.emplace();
      for (const std::string& entry : listing.entries) listing.folded->insert(FoldedName(entry));
    }
    return listing.folded->contains(FoldedName(name));
  }
  // Only files that are there: a name a project lists but that is missing makes its folder no
  // folder of the project's. A name its folder's listing shows as a file needs no look of its own.
  bool IsFile(const fs::path& path) {
    const Listing& listing = Of(FolderOf(path));
    if (listing.listed) {
      const std::size_t at = listing.listed->Find(path.filename().native());
      if (at == std::string::npos) return false;
      if (listing.listed->kinds[at] != FolderListing::Kind::Unknown)
        return listing.listed->kinds[at] == FolderListing::Kind::File;
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }

 private:
  // By the folder's text, as the open names each folder one way: a path's comparison walks its
  // components, and each file looks its folder up several times.
  std::unordered_map<std::string, Listing> listings_;
};

// The files given, by folder and name, with their binary companions.
struct GivenFiles {
  // The names the files have in each of their folders, with their binary companions'.
  std::map<fs::path, std::set<std::string>> names;
  // The files given that each of those names is, or is the companion of.
  std::map<fs::path, std::vector<fs::path>> givenFor;
  // The companions found, by their names in their folders.
  std::vector<fs::path> companions;
};

GivenFiles GatherGiven(const std::vector<fs::path>& files, ListedFolders& listings) {
  GivenFiles given;
  for (const auto& file : files) {
    if (!listings.IsFile(file)) continue;
    const fs::path folder = FolderOf(file);
    std::set<std::string>& inFolder = given.names[folder];
    inFolder.insert(file.filename().string());
    given.givenFor[folder / file.filename()].push_back(file);
    // Found in any case, as the form's load finds it (FORM1.FRX beside Form1.frm).
    for (const char* companion : {".frx", ".ctx", ".pgx", ".dox", ".dsx"}) {
      const std::string name = PathText(file.filename().replace_extension(companion));
      if (!listings.Spells(folder, name)) continue;
      if (const fs::path other = HostPath(name, folder); listings.IsFile(other) && FolderOf(other) == folder) {
        inFolder.insert(other.filename().string());
        given.givenFor[folder / other.filename()].push_back(file);
        given.companions.push_back(folder / other.filename());
      }
    }
  }
  return given;
}

// The texts earlier saves wrote aside in one folder of the given files: removed beside a file
// that stands, kept and told for one never made, left when another session is writing them.
void FinishLeftoversIn(const fs::path& folder, const std::set<std::string>& inFolder, ListedFolders& listings,
                       LeftWrites& left) {
  for (const std::string& leftName : listings.Of(folder).entries) {
    const fs::path path = folder / leftName;
    const std::optional<std::string> named = LeftoverOf(leftName);
    std::optional<std::string> of = named;
    const bool cutToFit = leftName.size() + 3 >= kLongestName;
    if (of && !inFolder.contains(*of) && cutToFit) {
      // A name cut to fit: the file's whose name it starts.
      const auto whole = std::find_if(inFolder.begin(), inFolder.end(),
                                      [&](const std::string& file) { return file.size() > of->size() && file.starts_with(*of); });
      of = whole == inFolder.end() ? std::nullopt : std::optional<std::string>(*whole);
    }
    // Whether a file of the name it was written for (or, cut to fit, whose name it starts)
    // stands beside it, in any case.
    const auto stands = [&] {
      if (!cutToFit) return listings.Spells(folder, *named);
      const auto& entries = listings.Of(folder).entries;
      return std::any_of(entries.begin(), entries.end(), [&](const std::string& entry) {
        return entry.size() > named->size() && entry.starts_with(*named) && !LeftoverOf(entry);
      });
    };
    if (named && (!of || !inFolder.contains(*of)) && !stands()) {
      TellTextOfAFileNeverMade(path, folder / *named, left);
      continue;
    }
    if (!of || !inFolder.contains(*of)) continue;
    // Only a file as the writer leaves it: never a link, pipe, device or folder, nor one a live
    // session is writing; another user's is told and left.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (st.st_uid != ::geteuid()) {
      TellAnotherUsersText(path, st, folder / *of, left);
      continue;
    }
    const int locked = TakeLeftover(path, st);
    if (locked < 0 && errno == EWOULDBLOCK)
      left.told.push_back(ShownPath(path) + ", beside " + ShownPath(folder / *of) +
                          ", is being written by another session and is left as it is");
    if (locked < 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
      if (locked >= 0) ::close(locked);
      continue;
    }
    const int removed = ::unlink(path.c_str()) == 0 ? 0 : errno;
    ::close(locked);
    if (removed != 0 && removed != ENOENT) {
      errno = removed;
      left.failed.emplace_back(vbErrPathFileAccess, std::string(),
                               "Path/File access error: " + ShownPath(path) + ", left beside " + ShownPath(folder / *of) +
                                   " by a save cut short, could not be removed (" + std::strerror(errno) + ")");
      continue;
    }
    left.told.push_back(ShownPath(path) + ", left beside " + ShownPath(folder / *of) + " by a save cut short, is removed");
  }
}

// Tells, for each given file, why it was not opened: a name another session is saving, or a torn
// file that could not be put back.
void TellHeld(const std::set<fs::path>& held, const std::map<fs::path, VbError>& refused, GivenFiles& given,
              LeftWrites& left) {
  std::set<fs::path> told;
  for (const auto& name : held)
    for (const auto& file : given.givenFor[name]) {
      if (!told.insert(file).second) continue;
      const std::string why = name.filename() == file.filename()
                                  ? " is being saved by another session and was not opened"
                                  : " is being saved by another session, so " + ShownPath(file) + " was not opened";
      left.held.push_back({file, VbError(vbErrPathFileAccess, {},
                                         "Path/File access error: " + ShownPath(name) + why +
                                             "; open it again once that save is done")});
    }
  for (const auto& [name, error] : refused)
    for (const auto& file : given.givenFor[name]) {
      if (!told.insert(file).second) continue;
      VbError refusal = error;
      if (name.filename() != file.filename()) refusal.Description += ", so " + ShownPath(file) + " was not opened";
      left.held.push_back({file, std::move(refusal)});
    }
}

// Whether the records folder may hold a record of any file: a record left where an earlier build
// wrote it (`flat`), or anything in one of its folders (the files' folders of records, the names
// and last parts they know their files by, the files' own names). One look at each, however many
// files an open has: where they are empty, as on a machine where no save was ever cut short, no
// file has a record to judge, under its identity or a name.
bool AnyRecordLeft(const std::vector<fs::path>& flat) {
  if (!flat.empty()) return true;
  std::error_code ec;
  fs::directory_iterator top(RecordFolder(), ec);
  if (ec) return ec != std::errc::no_such_file_or_directory;
  for (const auto& entry : top) {
    std::error_code kind;
    if (!entry.is_directory(kind) || kind) continue;  // a text kept aside, told when it was kept
    fs::directory_iterator inside(entry.path(), ec);
    if (ec || inside != fs::directory_iterator()) return true;
  }
  return false;
}

// The records of writes in place of one file, in its own folder of records alone, however many
// other files have theirs. The newest is judged first: a write of it began after the older ones,
// over what they left, so once it settles what the file holds they are only older texts.
// `anyRecord`: whether the records folder may hold any record at all (AnyRecordLeft). `recorded`
// takes the file where a record of this user's was judged against it.
void FinishRecordsOf(const fs::path& file, const OtherSavesWait& wait, const std::vector<fs::path>& flat,
                     std::set<fs::path>& held, std::map<fs::path, VbError>& refused, std::set<fs::path>& recorded,
                     std::set<fs::path>& linked, LeftWrites& left, bool anyRecord) {
  unsigned links = 0;
  const std::optional<Identity> id = IdentityAt(AT_FDCWD, file.c_str(), 0, &links);
  if (!id) return;
  if (links > 1) KnowName(*id, file);
  if (links > 1) linked.insert(file);
  if (held.contains(file) || !anyRecord) return;
  std::vector<fs::path> halfMade;
  const std::vector<fs::path> ofFile = RecordsOf(*id, &halfMade, flat);
  // A record a write was still making when it was cut short: the file was not touched yet.
  for (const auto& making : halfMade) {
    struct stat st {};
    if (::lstat(making.c_str(), &st) == 0 && S_ISREG(st.st_mode))
      if (const int fd = TakeLeftover(making, st); fd >= 0) {
        ::unlink(making.c_str());
        ::close(fd);
      }
  }
  VbError refusal(vbErrPathFileAccess);
  const auto judge = [&](const Judged judged) {
    recorded.insert(file);
    if (judged == Judged::kHeld) held.insert(file);
    if (judged == Judged::kRefused) refused.emplace(file, refusal);
  };
  if (ofFile.empty() && halfMade.empty()) {
    // No record of its own: the records that know this name, where another file stands at it
    // (a tar round trip, a checkout), may be of what it holds; and so may those made under a
    // name of its last part (a copy, a move to another disk).
    const std::optional<Identity> at = RecordedAt(file);
    if (at && *at != *id)
      if (const std::vector<fs::path> byName = RecordsOf(*at); !byName.empty())
        judge(FinishRecordedWrite(byName.front(), file, *at, wait, left, refusal, Found::kAtItsName));
    // A record another session let go of meanwhile may stand under another name by now (put
    // back, kept for copies): looked up again.
    for (const Identity& other : RecordedCalled(file))
      if (other != *id && other != at)
        for (int look = 0; look < 3; ++look) {
          const std::vector<fs::path> byPart = RecordsOf(other);
          if (byPart.empty()) break;
          const Judged judged = FinishRecordedWrite(byPart.front(), file, other, wait, left, refusal, Found::kAtItsLastPart);
          if (judged != Judged::kGone) {
            judge(judged);
            break;
          }
        }
    return;
  }
  for (std::size_t i = 0; i < ofFile.size(); ++i) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(ofFile[i], ec))) continue;
    const Judged judged = FinishRecordedWrite(ofFile[i], file, *id, wait, left, refusal);
    judge(judged);
    if (judged == Judged::kSettled) DropRecords({ofFile.begin() + static_cast<std::ptrdiff_t>(i) + 1, ofFile.end()});
    if (judged != Judged::kPassed && judged != Judged::kGone) break;
  }
  DropFolderOfRecords(*id);
}

// The marks of saves cut short beside one folder's given files (CutSaveMarks.cpp), found in the
// folder's listing the open makes anyway: each tells of a save whose record this user's folder does
// not hold (another user's, or this user's under another home), and refuses a file it still
// finds torn. A file already held or refused is not looked at again, nor told of where this
// user's records judged it.
void JudgeMarksIn(const fs::path& folder, const std::set<std::string>& inFolder, ListedFolders& listings,
                  const OtherSavesWait& wait, std::set<fs::path>& held, const std::set<fs::path>& recorded,
                  std::map<fs::path, VbError>& refused) {
  std::set<std::string> marks;
  for (const std::string& entry : listings.Of(folder).entries)
    if (FileOfMark(entry)) marks.insert(entry);
  if (marks.empty()) return;
  for (const std::string& name : inFolder) {
    const fs::path file = folder / name, mark = MarkOf(file);
    if (!marks.contains(mark.filename().string()) || held.contains(file) || refused.contains(file)) continue;
    // The mark of a save still writing the file in place is not one of a save cut short: the file
    // is judged once no session holds it.
    if (!FreeOfOtherSaves(file, wait)) {
      held.insert(file);
      continue;
    }
    // A file this user's records judged is theirs to tell; its mark only goes once it is whole.
    if (std::optional<VbError> refusal = JudgeMark(mark, file, !recorded.contains(file)))
      refused.emplace(file, std::move(*refusal));
  }
}

}  // namespace

LeftWrites FinishWritesLeftFor(const std::vector<fs::path>& files) {
  LeftWrites left;
  ListedFolders listings;
  GivenFiles given = GatherGiven(files, listings);
  std::vector<fs::path> candidates;
  for (const auto& [folder, inFolder] : given.names)
    for (const auto& name : inFolder) candidates.push_back(folder / name);
  // The user's records are trusted only while no one else may change them: others' are told, and
  // the marks beside the files and on them still keep a torn file from being opened.
  const std::string untrusted = RecordsFolderRefusal();
  if (!untrusted.empty())
    left.failed.emplace_back(vbErrPathFileAccess, std::string(), untrusted + "; the saves it records were not looked at");
  // Before the texts written aside are removed: a save of many files cut short between its renames
  // keeps those of the files it left old.
  if (untrusted.empty()) FinishCutSavesOfMany(candidates, left);
  for (const auto& [folder, inFolder] : given.names) FinishLeftoversIn(folder, inFolder, listings, left);
  // A file another session is writing in place is read only once that write is done: whole, or
  // cut short and so recorded (the record is made before the file's first byte changes).
  const OtherSavesWait wait;
  std::set<fs::path> held;
  // Torn files that could not be put back, each with the error that refuses its open.
  std::map<fs::path, VbError> refused;
  const std::vector<fs::path> flat = untrusted.empty() ? MoveFlatRecords() : std::vector<fs::path>();
  const bool anyRecord = untrusted.empty() && AnyRecordLeft(flat);
  std::set<fs::path> recorded, linked;
  if (anyRecord) {
    for (const auto& file : candidates)
      if (!FreeOfOtherSaves(file, wait)) held.insert(file);
    for (const auto& file : candidates) FinishRecordsOf(file, wait, flat, held, refused, recorded, linked, left, anyRecord);
  } else {
    // No save was cut short: only a file of more than one name is written in place, and the read
    // of each given file, which looks at it anyway, waits for such a save itself and judges the
    // mark the file carries (readsWait, detail::WaitToRead); one with a mark beside it is waited for
    // as that mark is judged (JudgeMarksIn). A companion is not read now: one of more names is
    // waited for here, its names known and its mark judged below.
    for (const auto& file : given.companions) {
      struct stat st {};
      if (::stat(file.c_str(), &st) != 0 || st.st_nlink < 2) continue;
      if (!FreeOfOtherSaves(file, wait)) held.insert(file);
      FinishRecordsOf(file, wait, flat, held, refused, recorded, linked, left, anyRecord);
    }
    left.readsWait = wait.Until();
  }
  // Marks are read whether or not this user has records: they tell of saves whose records are not.
  for (const auto& [folder, inFolder] : given.names) JudgeMarksIn(folder, inFolder, listings, wait, held, recorded, refused);
  // And the mark on a file of more than one name, whichever of its names the save went through.
  for (const auto& file : linked)
    if (!held.contains(file) && !refused.contains(file))
      if (std::optional<VbError> refusal = JudgeFileMark(file, !recorded.contains(file)))
        refused.emplace(file, std::move(*refusal));
  // The look for records of files gone comes once the open's own files are judged: in an open
  // (OneWaitPerOpen) once it ends, so that none of its files' records, found by name or by
  // identity, is judged gone before its file is seen.
  if (!openWaitsUntil) DropRecordsOfFilesGone(kFoldersSweptAnOpen);
  TellHeld(held, refused, given, left);
  return left;
}

namespace detail {

void WaitToRead(int fd, const fs::path& path, std::chrono::steady_clock::time_point until) {
  if (LockWithin(fd, LOCK_SH, until) == EWOULDBLOCK) {
    ::close(fd);
    Raise(vbErrPathFileAccess, {},
          "Path/File access error: " + ShownPath(path) +
              " is being saved by another session and was not opened; open it again once that save is done");
  }
  ::flock(fd, LOCK_UN);
  if (const std::optional<Identity> id = IdentityOf(fd)) KnowName(*id, path);
  // A save cut short through another of its names marks the file itself; this user has no record
  // of it (the open looked), so the mark is told.
  if (std::optional<VbError> refusal = JudgeFileMark(path, true)) {
    ::close(fd);
    throw *refusal;
  }
}

}  // namespace detail

OneWaitPerOpen::OneWaitPerOpen() : outermost_(!openWaitsUntil) {
  if (outermost_) openWaitsUntil = WaitLimitFromNow();
}

OneWaitPerOpen::~OneWaitPerOpen() {
  if (!outermost_) return;
  openWaitsUntil.reset();
  try {
    DropRecordsOfFilesGone(kFoldersSweptAnOpen);
  } catch (...) {  // a look that fails leaves the records for the next
  }
}

}  // namespace vb
