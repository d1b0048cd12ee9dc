// The writer in place of SafeWrite.h (SafeWriteInPlace.h tells how it works).
#include "vbrt/files/SafeWriteInPlace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <tuple>

#include "vbrt/clock/Clock.h"
#include "vbrt/edge/Environment.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/files/SafeWrite.h"
#include "vbrt/files/SafeWriteSteps.h"

namespace vb {

namespace {

// The seam of OnWriteInPlaceHalfWay.
std::mutex halfWayGuard;
std::function<void(const fs::path&)> halfWay;
// The seam of RecordEntriesRead.
std::atomic<std::size_t> recordEntriesRead{0};
}  // namespace

std::size_t RecordEntriesRead() { return recordEntriesRead.load(); }

bool WroteNothing(const VbError& error) { return error.Fact == ErrorFact::NothingWritten; }

void OnWriteInPlaceHalfWay(std::function<void(const fs::path&)> hook) {
  std::lock_guard<std::mutex> lock(halfWayGuard);
  halfWay = std::move(hook);
}

namespace detail {

std::size_t SharedHead(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  return static_cast<std::size_t>(std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n), b.begin()).first -
                                  a.begin());
}

int WriteOver(int fd, std::string_view text, std::size_t shared, struct stat* after, const fs::path* named,
              bool reserved) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) return errno;
  const bool cut = static_cast<std::uint64_t>(now.st_size) != shared;
  if (cut && ::ftruncate(fd, static_cast<off_t>(shared)) != 0) return errno;
  const std::string_view rest = text.substr(shared);
  // A cut gives back the room reserved beyond it: reserved again before a byte goes in.
  if (!rest.empty() && (cut || !reserved) &&
      ::fallocate(fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(shared), static_cast<off_t>(rest.size())) != 0 &&
      errno != EOPNOTSUPP)
    return errno;
  if (::lseek(fd, static_cast<off_t>(shared), SEEK_SET) < 0) return errno;
  std::function<void(const fs::path&)> hook;
  if (named) {
    std::lock_guard<std::mutex> lock(halfWayGuard);
    hook = halfWay;
  }
  const std::size_t first = hook ? rest.size() / 2 : rest.size();
  if (int failure = WriteAll(fd, rest.substr(0, first))) return failure;
  if (hook) hook(*named);
  if (int failure = first < rest.size() ? WriteAll(fd, rest.substr(first)) : 0) return failure;
  if (const int synced = named ? SyncData(fd, *named) : ::fdatasync(fd) == 0 ? 0 : errno) return synced;
  if (after && ::fstat(fd, after) != 0) return errno;
  return 0;
}

namespace {

// What a record's name tells: the file it is of, and the order in which writes of that file began
// (see WriteRecord). A record named as an earlier version named them, without that order, is
// older than any that has it.
struct RecordName {
  Identity id;
  unsigned long long begun = 0;
};
std::optional<RecordName> ReadRecordName(std::string_view name) {
  std::vector<std::string_view> parts;
  for (std::size_t at = 0;;) {
    const std::size_t dash = name.find('-', at);
    parts.push_back(name.substr(at, dash == std::string_view::npos ? dash : dash - at));
    if (dash == std::string_view::npos) break;
    at = dash + 1;
  }
  const auto number = [](std::string_view text, auto& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
  };
  RecordName read;
  // KEY BEGUN-RANDOM, or an earlier version's KEY RANDOM; either may end "-back", then "-put" or
  // "-done".
  if (parts.size() > 4 && parts.back() == kSettled.substr(1)) parts.pop_back();
  if (parts.size() > 4 && parts.back() == kPuttingBack.substr(1)) parts.pop_back();
  if (parts.size() > 4 && parts.back() == kWritingBack.substr(1)) parts.pop_back();
  if (parts.size() < 4 || !number(parts[0], read.id.device) || !number(parts[1], read.id.inode) ||
      !number(parts[2], read.id.born))
    return std::nullopt;
  if (parts.size() >= 5 && !number(parts[3], read.begun)) return std::nullopt;
  return read;
}

}  // namespace

std::optional<Identity> IdentityAt(int folder, const char* name, int flags, unsigned* links) {
  struct statx sx {};
  if (::statx(folder, name, flags | AT_STATX_SYNC_AS_STAT, STATX_TYPE | STATX_INO | STATX_BTIME | STATX_NLINK, &sx) != 0)
    return std::nullopt;
  Identity id{static_cast<unsigned long long>(makedev(sx.stx_dev_major, sx.stx_dev_minor)), sx.stx_ino, 0};
  if (sx.stx_mask & STATX_BTIME) id.born = Nanoseconds(sx.stx_btime);
  if (links) *links = sx.stx_nlink;
  return id;
}
std::optional<Identity> IdentityOf(int fd) { return IdentityAt(fd, "", AT_EMPTY_PATH); }
std::optional<Identity> IdentityOf(const fs::path& path) { return IdentityAt(AT_FDCWD, path.c_str(), 0); }

long long ChangeTime(const struct stat& st) {
  return Nanoseconds(st.st_ctim);
}

namespace {
// UserDataFolder's name never ends in a separator.
std::string RecordFolderName() { return UserDataFolderName() + "/unfinished writes"; }
}  // namespace
fs::path RecordFolder() { return RecordFolderName(); }

std::string RecordsFolderRefusal() {
  std::string refused = PrivatePlaceRefusal(UserDataFolder(), "the folder of this user's Qorvanette data");
  return refused.empty() ? PrivatePlaceRefusal(RecordFolder(), "the folder of the records of saves cut short") : refused;
}

namespace {

// The folder of the files' folders, in RecordFolder().
constexpr std::string_view kFilesFolder = "files";
// The folder of the names records know their files by, in RecordFolder(): for each such name a
// link named after it (NameKey) to the file's folder, so that an open finds the records of a file
// at a name it knows though another file stands there now (a copy, a tar round trip).
constexpr std::string_view kNamesFolder = "names";
// The folder of the files' own names, in RecordFolder(): while a file has records, a name (hard
// link) of the file itself, named as its folder of records is, where the records' disk is the
// file's. The file is surely gone once that is its only name (see DropRecordsOfFilesGone).
constexpr std::string_view kLinksFolder = "links";
fs::path OwnName(const Identity& id) { return RecordFolder() / kLinksFolder / FolderOfRecords(id).filename(); }
// The folder of the last parts of the names records know their files by, in RecordFolder(): for
// each, a folder named after it (NameKey) holding a file per folder of records made under such a
// name, named as that folder is, which lists the copies an open told of (NoteCopyTold).
constexpr std::string_view kCalledFolder = "called";

// A name's key in kNamesFolder: FNV-1a of the whole name, in hexadecimal.
std::string NameKey(const fs::path& name) {
  unsigned long long hash = 1469598103934665603ULL;
  for (const unsigned char c : name.native()) hash = (hash ^ c) * 1099511628211ULL;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", hash);
  return text;
}
// The entry of kCalledFolder for the records of `id` made under a name whose last part is `called`'s.
fs::path CalledEntry(const fs::path& called, const Identity& id) {
  return RecordFolder() / kCalledFolder / NameKey(called.filename()) / FolderOfRecords(id).filename();
}

}  // namespace

fs::path FolderOfRecords(const Identity& id) { return FolderOfRecordsName(id); }

// Joined as text alone: every file a save replaces asks (DropRecordsOf).
std::string FolderOfRecordsName(const Identity& id, std::string_view filesFolder) {
  std::string folder = filesFolder.empty() ? FilesFolderName() : std::string();
  if (!filesFolder.empty()) {
    folder.reserve(filesFolder.size() + 64);
    folder.append(filesFolder);
  }
  id.AppendKey(folder);
  folder.pop_back();
  return folder;
}

std::string FilesFolderName() {
  return RecordFolderName().append("/").append(kFilesFolder).append("/");
}

namespace {

// KnowName's names, by file.
std::mutex knownGuard;
std::map<std::tuple<unsigned long long, unsigned long long, long long>, std::set<fs::path>> knownNames;

// A record of this build begins so, and holds the names its session knew the file by; one an
// earlier build wrote begins with the older mark and names the file once, as a message shows it.
constexpr std::string_view kRecordMark = "Qorvanette unfinished write 2\n";
constexpr std::string_view kEarlierRecordMark = "Qorvanette unfinished write 1\n";
// Larger than any source file; a record beyond it is not read.
constexpr unsigned long long kLargestRecord = 1ULL << 30;
// Room in a record for what comes before the texts (its mark, the file's name, the sizes).
constexpr unsigned long long kRecordHead = 16384;

// A write in place whose record could not be read back (kLargestRecord) is refused before a byte
// is read or written: error 75 naming the file.
void RefuseInPlaceBeyondARecord(std::uint64_t old, std::uint64_t text, const fs::path& path) {
  if (old <= kLargestRecord - kRecordHead && text <= kLargestRecord - kRecordHead - old) return;
  RefuseUnwritten({vbErrPathFileAccess, {},
                   "Path/File access error: " + ShownPath(path) +
                       " has more than one name (hard links) and is too large to be rewritten in place safely: its old "
                       "and new text together pass 1 GiB"});
}

// The record of a write in place of `text` over `old` into the file `id` names, open as `fileFd`,
// synced whole; its path, or the system's reason it could not be made. It holds when the file
// last changed (its ctime, in nanoseconds) as the record is made, which no write of a byte leaves
// as it was: taken once the file's own name beside its records (OwnName) is made, which changes it.
// `path`: the file the user asked for. Named after the file's identity and the order in which
// its writes began: after every record of it already there, so that the open judges the newest
// first whatever the clock did meanwhile. It holds every name the session knows the file by.
// `links`: how many names (hard links) the file has.
// `indexed`: the entries it made under kNamesFolder and kCalledFolder, which a write that lands
// removes.
int WriteRecord(const Identity& id, int fileFd, const fs::path& file, std::string_view old, std::string_view text,
                fs::path& record, int& held, const fs::path& path, unsigned long long links,
                std::vector<fs::path>& indexed) {
  const fs::path top = RecordFolder(), folder = FolderOfRecords(id);
  timespec clock {};
  ::clock_gettime(CLOCK_REALTIME, &clock);
  unsigned long long begun = static_cast<unsigned long long>(Nanoseconds(clock));
  // An order that can go no higher (a clock once far ahead) stays there: records of one order
  // are told apart by when each was written (RecordsOf).
  for (const auto& earlier : RecordsOf(id))
    if (const auto name = ReadRecordName(earlier.filename().string()))
      begun = std::max(begun, name->begun == ULLONG_MAX ? ULLONG_MAX : name->begun + 1);
  std::random_device rd;
  record = folder / (id.Key() + std::to_string(begun) + "-" + std::to_string(rd()));
  // Made whole under a name no open looks at, and locked from the start, so that no other
  // session ever reads it half-made or while this write lives.
  const fs::path making = folder / ("." + record.filename().string());
  // The file's folder made where it is missing: made anew should an open that found it empty
  // remove it meanwhile.
  bool made = false;
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < 3; ++tries) {
    // A folder above it that can't be made (a read-only disk) is told as such, not as a missing one.
    std::error_code ec;
    if (!fs::create_directories(top.parent_path().parent_path(), ec) && ec) return ec.value();
    if (::mkdir(top.parent_path().c_str(), 0700) != 0 && errno != EEXIST) return errno;
    for (const fs::path& step : {top, top / kFilesFolder, folder}) {
      const bool fresh = ::mkdir(step.c_str(), 0700) == 0;
      if (!fresh && errno != EEXIST) return errno;
      made = made || fresh;
    }
    fd = ::open(making.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != ENOENT) return errno;
  }
  if (fd < 0) return errno;
  held = HoldLock(fd);
  // The file's own name beside its records, through the open file (whatever its names lead to by
  // now). Another disk's file, or one the system won't link, has none: its records are judged
  // gone by their names alone (DropRecordsOfFilesGone).
  const fs::path own = OwnName(id);
  ::mkdir(own.parent_path().c_str(), 0700);
  const std::string opened = "/proc/self/fd/" + std::to_string(fileFd);
  if (::linkat(AT_FDCWD, opened.c_str(), AT_FDCWD, own.c_str(), AT_SYMLINK_FOLLOW) != 0 && errno == EEXIST &&
      IdentityAt(AT_FDCWD, own.c_str(), AT_SYMLINK_NOFOLLOW) != id)
    ::unlink(own.c_str());
  struct stat now {};
  if (::fstat(fileFd, &now) != 0) {
    const int failure = errno;
    ::close(fd);
    ::unlink(making.c_str());
    Release(held);
    DropFolderOfRecords(id);
    return failure;
  }
  const long long changed = ChangeTime(now);
  // The names written first, then those the session opened it by, as many as a record's head
  // takes.
  std::vector<fs::path> names;
  for (const fs::path& name : {file, path}) {
    std::error_code ec;
    fs::path whole = fs::absolute(name, ec).lexically_normal();
    if (!ec) names.push_back(std::move(whole));
  }
  {
    std::lock_guard<std::mutex> lock(knownGuard);
    if (const auto known = knownNames.find({id.device, id.inode, id.born}); known != knownNames.end())
      names.insert(names.end(), known->second.begin(), known->second.end());
  }
  std::string named;
  std::set<fs::path> inRecord;
  // The file's names among them, each told by its folder and name in it: two spellings of one
  // name (through a linked folder) are one.
  std::set<std::tuple<dev_t, ino_t, fs::path>> linksNamed;
  for (const fs::path& name : names)
    if (named.size() + name.native().size() < kRecordHead / 2 && inRecord.insert(name).second) {
      named += name.native() + '\0';
      struct stat in {};
      // Only a hard link is a name of the file: a symbolic link to it is a file of its own, and
      // counting it would hide a name the session never saw.
      if (IdentityAt(AT_FDCWD, name.c_str(), AT_SYMLINK_NOFOLLOW) == id && ::stat(name.parent_path().c_str(), &in) == 0)
        linksNamed.insert({in.st_dev, in.st_ino, name.filename()});
    }
  // For a person reading the record, on one line: named as a message names it.
  const std::string shown = PlainText(ShownPath(file));
  const std::string head = std::string(kRecordMark) + shown + "\n" + std::to_string(old.size()) + " " +
                           std::to_string(text.size()) + " " + std::to_string(changed) + " " +
                           std::to_string(named.size()) + " " + std::to_string(links) + " " +
                           std::to_string(linksNamed.size()) + "\n" + named;
  int failure = WriteAll(fd, head);
  if (!failure) failure = WriteAll(fd, old);
  if (!failure) failure = WriteAll(fd, text);
  if (!failure) failure = SyncData(fd, path);
  if (::close(fd) != 0 && !failure) failure = errno;
  // Each name it knows leads to the file's folder, through the names' folder (not synced: a power
  // cut that loses it leaves the records found by the file's identity alone).
  if (!failure) {
    const fs::path byName = top / kNamesFolder;
    ::mkdir(byName.c_str(), 0700);
    for (const fs::path& name : inRecord) {
      const fs::path entry = byName / NameKey(name), fresh = byName / ("." + NameKey(name));
      ::unlink(fresh.c_str());
      if (::symlink(folder.c_str(), fresh.c_str()) != 0) continue;
      if (::rename(fresh.c_str(), entry.c_str()) == 0)
        indexed.push_back(entry);
      else
        ::unlink(fresh.c_str());
    }
    // And by each name's last part, which a copy or a move keeps.
    ::mkdir((top / kCalledFolder).c_str(), 0700);
    for (const fs::path& name : inRecord) {
      const fs::path entry = CalledEntry(name, id);
      ::mkdir(entry.parent_path().c_str(), 0700);
      const int made = ::open(entry.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
      if (made < 0) continue;
      ::close(made);
      indexed.push_back(entry);
    }
  }
  if (!failure && ::rename(making.c_str(), record.c_str()) != 0) failure = errno;
  if (!failure) failure = SyncFolder(folder);
  // A folder made for it stands as durably as the record.
  if (!failure && made) failure = SyncFolder(top / kFilesFolder);
  if (!failure && made) failure = SyncFolder(top);
  if (failure) {
    ::unlink(making.c_str());
    ::unlink(record.c_str());
    Release(held);
    DropFolderOfRecords(id);
  }
  return failure;
}

}  // namespace

// Records of one order (an earlier version's, which have none, or an order that went no higher)
// are newer as they were written later, never as the folder happens to list them.
std::vector<fs::path> RecordsOf(const Identity& id, std::vector<fs::path>* halfMade, const std::vector<fs::path>& flat) {
  struct Found {
    unsigned long long begun;
    long long written;
    fs::path record;
  };
  std::vector<Found> found;
  const auto consider = [&](const fs::path& record) {
    const std::string name = record.filename().string();
    if (name.starts_with('.')) {
      if (halfMade) halfMade->push_back(record);
      return;
    }
    if (const auto read = ReadRecordName(name); read && read->id == id) {
      struct stat st {};
      const long long written = ::lstat(record.c_str(), &st) == 0 ? Nanoseconds(st.st_mtim) : 0;
      if (!S_ISDIR(st.st_mode)) found.push_back({read->begun, written, record});  // a folder is no record
    }
  };
  const fs::path folder = FolderOfRecords(id);
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    ++recordEntriesRead;
    consider(entry.path());
  }
  for (const fs::path& record : flat) consider(record);
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return a.begun != b.begun ? a.begun > b.begun : a.written > b.written;
  });
  std::vector<fs::path> records;
  for (auto& f : found) records.push_back(std::move(f.record));
  return records;
}

std::vector<fs::path> MoveFlatRecords() {
  const fs::path top = RecordFolder();
  std::vector<fs::path> left;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(top, ec)) {
    ++recordEntriesRead;
    const fs::path path = entry.path();
    const std::string name = path.filename().string();
    const bool making = name.starts_with('.');
    const auto read = ReadRecordName(making ? std::string_view(name).substr(1) : std::string_view(name));
    if (!read) continue;
    struct stat st {};
    const int fd = TakeLeftover(path, st);
    if (fd < 0) {
      if (!making && errno == EWOULDBLOCK) left.push_back(path);
      continue;
    }
    if (making) {
      if (S_ISREG(st.st_mode)) ::unlink(path.c_str());
    } else {
      const fs::path folder = FolderOfRecords(read->id);
      ::mkdir((top / kFilesFolder).c_str(), 0700);
      ::mkdir(folder.c_str(), 0700);
      if (::rename(path.c_str(), (folder / name).c_str()) != 0) left.push_back(path);
    }
    ::close(fd);
  }
  return left;
}

void DropRecords(const std::vector<fs::path>& records) {
  for (const auto& record : records) {
    struct stat st {};
    if (const int fd = TakeLeftover(record, st); fd >= 0) {
      ::unlink(record.c_str());
      ::close(fd);
    }
  }
}
void DropRecordsOf(const std::optional<Identity>& id, const std::vector<fs::path>& flat, std::string_view filesFolder) {
  if (!id) return;
  // A file that never had a record has no folder of records: one look tells so (every file a
  // save replaces comes here, and almost none has one).
  struct stat st {};
  if (flat.empty() && ::lstat(FolderOfRecordsName(*id, filesFolder).c_str(), &st) != 0 && errno == ENOENT) return;
  DropRecords(RecordsOf(*id, nullptr, flat));
  DropFolderOfRecords(*id);
}
// The file's own name goes with it.
void DropFolderOfRecords(const Identity& id) {
  if (::rmdir(FolderOfRecords(id).c_str()) == 0) ::unlink(OwnName(id).c_str());
}

namespace {
bool ReadRecordNames(int fd, const struct stat& st, std::vector<fs::path>& names, bool& everyName);
}  // namespace

std::optional<Identity> RecordedAt(const fs::path& name) {
  std::error_code ec;
  const fs::path whole = fs::absolute(name, ec).lexically_normal();
  if (ec) return std::nullopt;
  const fs::path entry = RecordFolder() / kNamesFolder / NameKey(whole);
  const fs::path folder = fs::read_symlink(entry, ec);
  if (ec) return std::nullopt;
  const auto read = ReadRecordName(folder.filename().string() + "-0-0");
  struct stat st {};
  // A file's folder gone since leaves nothing at the name.
  if (!read || FolderOfRecords(read->id) != folder || ::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    if (read && FolderOfRecords(read->id) == folder && errno == ENOENT) ::unlink(entry.c_str());
    return std::nullopt;
  }
  // The entry is named after a key of the name, which another name may share: it leads only to
  // records whose newest (the one an open judges) knows this very name.
  const std::vector<fs::path> records = RecordsOf(read->id);
  if (records.empty()) return std::nullopt;
  const int fd = ::open(records.front().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::vector<fs::path> names;
  bool everyName = false;
  struct stat at {};
  const bool knows = ::fstat(fd, &at) == 0 && ReadRecordNames(fd, at, names, everyName) &&
                     std::find(names.begin(), names.end(), whole) != names.end();
  ::close(fd);
  if (!knows) return std::nullopt;
  return read->id;
}

bool LeftByCut(std::string_view now, std::string_view old, std::string_view text, bool writingBack) {
  if (now == old) return false;
  const std::size_t shared = SharedHead(old, text);
  const auto headOf = [&](std::string_view whole) {
    if (now.size() < shared || now.size() > whole.size()) return false;
    if (SharedHead(now, whole) < shared) return false;
    for (std::size_t i = shared; i < now.size(); ++i)
      if (now[i] != '\0' && now[i] != whole[i]) return false;
    return true;
  };
  return headOf(text) || (writingBack && headOf(old));
}

std::vector<fs::path> KnownNamesOf(const Identity& id) {
  std::lock_guard<std::mutex> lock(knownGuard);
  const auto known = knownNames.find({id.device, id.inode, id.born});
  return known == knownNames.end() ? std::vector<fs::path>() : std::vector<fs::path>(known->second.begin(), known->second.end());
}

void KnowName(const Identity& id, const fs::path& name) {
  std::error_code ec;
  fs::path whole = fs::absolute(name, ec).lexically_normal();
  if (ec) return;
  std::lock_guard<std::mutex> lock(knownGuard);
  knownNames[{id.device, id.inode, id.born}].insert(std::move(whole));
}


namespace {

// What comes before a record's texts: its form is "MARK", the file's name as a message shows it,
// "OLDSIZE TEXTSIZE CHANGED NAMESIZE LINKS KNOWN" (LINKS the file's names as it was written,
// KNOWN how many of them the names held are; an earlier build's: no NAMESIZE, CHANGED at times too),
// each ending a line, then the names the session knew the file by, each ending in a NUL (none
// in an earlier build's), then the old text and the new one.
struct RecordHead {
  unsigned long long oldSize = 0, textSize = 0;
  std::optional<long long> changed;
  std::vector<fs::path> names;
  // Whether the names are every name the file had as it was written (an earlier build's: whether
  // it names the file at all).
  bool everyName = true;
  std::size_t body = 0;  // where the old text begins
};

// The head read from the record's first bytes; false when they are no record's head. `more`
// takes how many bytes the head needs where `bytes` holds fewer (and is false then).
bool ReadRecordHead(std::string_view bytes, RecordHead& head, std::size_t* more = nullptr) {
  const bool earlier = bytes.starts_with(kEarlierRecordMark);
  if (!earlier && !bytes.starts_with(kRecordMark)) return false;
  const std::size_t name = bytes.find('\n', kRecordMark.size());
  const std::size_t sizes = name == std::string::npos ? name : bytes.find('\n', name + 1);
  if (sizes == std::string::npos) return false;
  // Read from the sizes' own line only: the texts follow it.
  const std::string line(bytes.substr(name + 1, sizes - name - 1));
  long long when = 0;
  unsigned long long namesSize = 0, links = 0, linksNamed = 0;
  const int read = std::sscanf(line.c_str(), "%llu %llu %lld %llu %llu %llu", &head.oldSize, &head.textSize, &when,
                               &namesSize, &links, &linksNamed);
  if (read < 2 || (!earlier && read != 4 && read != 6)) return false;
  head.changed = read >= 3 ? std::optional<long long>(when) : std::nullopt;
  head.body = sizes + 1;
  head.names.clear();
  if (earlier) {
    // Named as a message showed it: a name that leads to the file only when absolute and free of
    // what a message shows otherwise (escapes, a code page's spelling); none is known else.
    const std::string_view shown = bytes.substr(kRecordMark.size(), name - kRecordMark.size());
    if (shown.starts_with('/') &&
        std::all_of(shown.begin(), shown.end(), [](char c) { return c >= ' ' && c <= '~' && c != '\\'; }))
      head.names.emplace_back(std::string(shown));
    head.everyName = !head.names.empty();
    return true;
  }
  if (namesSize > kRecordHead * 64) return false;
  if (head.body + namesSize > bytes.size()) {
    if (more) *more = head.body + namesSize;
    return false;
  }
  const std::string_view names = bytes.substr(head.body, namesSize);
  if (!names.empty() && names.back() != '\0') return false;
  for (std::size_t at = 0; at < names.size();) {
    const std::size_t end = names.find('\0', at);
    head.names.emplace_back(std::string(names.substr(at, end - at)));
    at = end + 1;
  }
  head.body += namesSize;
  // A name the session never knew may still lead to the file: the names alone can't tell it is gone.
  head.everyName = !head.names.empty() && !(read == 6 && linksNamed < links);
  return true;
}

bool IsOurs(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && static_cast<unsigned long long>(st.st_size) <= kLargestRecord;
}

// The names a record holds, read from its head alone: the texts after it are not read.
// `everyName`: whether they were every name of the file as it was written (RecordHead).
bool ReadRecordNames(int fd, const struct stat& st, std::vector<fs::path>& names, bool& everyName) {
  if (!IsOurs(st)) return false;
  std::string bytes(static_cast<std::size_t>(std::min<long long>(st.st_size, 4096)), '\0');
  RecordHead head;
  for (int pass = 0; pass < 2; ++pass) {
    const ssize_t n = ::pread(fd, bytes.data(), bytes.size(), 0);
    if (n < 0) return false;
    bytes.resize(static_cast<std::size_t>(n));
    std::size_t more = 0;
    if (ReadRecordHead(bytes, head, &more)) {
      names = std::move(head.names);
      everyName = head.everyName;
      return true;
    }
    if (more == 0 || more > static_cast<std::size_t>(st.st_size)) return false;
    bytes.assign(more, '\0');
  }
  return false;
}

}  // namespace

bool ReadRecord(int fd, const struct stat& st, std::string& old, std::string& text, std::optional<long long>& changed) {
  std::string bytes;
  RecordHead head;
  if (!IsOurs(st) || ReadWhole(fd, bytes) != 0 || !ReadRecordHead(bytes, head)) return false;
  if (head.oldSize > bytes.size() || head.textSize > bytes.size() ||
      head.body + head.oldSize + head.textSize != bytes.size())
    return false;
  changed = head.changed;
  old = bytes.substr(head.body, head.oldSize);
  text = bytes.substr(head.body + head.oldSize);
  return true;
}

namespace {

// Where the look for files gone stopped in the files' folder: the listing's place (telldir), kept
// beside the records' folder so that it is none of its entries.
fs::path SweptUpTo() { return UserDataFolder() / "unfinished writes swept"; }
// Where the look for own names whose folder is gone stopped in kLinksFolder.
fs::path SweptLinksUpTo() { return UserDataFolder() / "unfinished writes swept links"; }
// Where the looks for entries whose folder of records is gone stopped in kNamesFolder and kCalledFolder.
fs::path SweptNamesUpTo() { return UserDataFolder() / "unfinished writes swept names"; }
fs::path SweptCalledUpTo() { return UserDataFolder() / "unfinished writes swept called"; }

// What the file at `path` holds, when it can be read.
bool ReadFileInto(const fs::path& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool read = ReadWhole(fd, bytes) == 0;
  ::close(fd);
  return read;
}

// Whether the regular file at `path` holds what the cut of a write of `text` over `old` left
// (LeftByCut); the whole text is put right already. A file larger than both texts is not read.
bool HoldsWhatTheCutLeft(const fs::path& path, std::string_view old, std::string_view text, bool writingBack) {
  struct stat at {};
  if (::stat(path.c_str(), &at) != 0 || !S_ISREG(at.st_mode) ||
      static_cast<unsigned long long>(at.st_size) > std::max(old.size(), text.size()))
    return false;
  std::string now;
  return ReadFileInto(path, now) && now != text && LeftByCut(now, old, text, writingBack);
}

// Whether the name's entry in kNamesFolder leads to `folder`: a name settled since (SettleName),
// or taken by another file's write, no longer does.
bool NameLeadsTo(const fs::path& name, const fs::path& folder) {
  std::error_code ec;
  return fs::read_symlink(RecordFolder() / kNamesFolder / NameKey(name), ec) == folder && !ec;
}

// The copies told of (NoteCopyTold) under the last parts of `names`, the names a record of `id` knows.
std::vector<fs::path> CopiesTold(const Identity& id, const std::vector<fs::path>& names) {
  std::set<fs::path> parts, copies;
  for (const fs::path& name : names)
    if (parts.insert(name.filename()).second) {
      std::string listed;
      if (!ReadFileInto(CalledEntry(name, id), listed)) continue;
      for (std::size_t at = 0, end; (end = listed.find('\0', at)) != std::string::npos; at = end + 1)
        copies.insert(listed.substr(at, end - at));
    }
  return {copies.begin(), copies.end()};
}

// The names a record holds, read from its head (ReadRecordNames); none when it can't be read.
std::vector<fs::path> NamesInRecord(const fs::path& record) {
  std::vector<fs::path> names;
  const int fd = ::open(record.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return names;
  bool everyName = false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !ReadRecordNames(fd, st, names, everyName)) names.clear();
  ::close(fd);
  return names;
}

}  // namespace

void SettleName(const fs::path& name, const Identity& id) {
  std::error_code ec;
  const fs::path whole = fs::absolute(name, ec).lexically_normal();
  if (ec) return;
  const fs::path folder = FolderOfRecords(id);
  const auto settle = [&](const fs::path& known) {
    if (NameLeadsTo(known, folder)) ::unlink((RecordFolder() / kNamesFolder / NameKey(known)).c_str());
  };
  settle(whole);
  // The other names the record knows that lead to the same file (its hard links, which a tar
  // round trip keeps one file) hold what was just judged there too: a later text at any of them
  // is the user's as well.
  const std::optional<Identity> at = IdentityOf(whole);
  const std::vector<fs::path> records = at ? RecordsOf(id) : std::vector<fs::path>();
  if (records.empty()) return;
  for (const fs::path& known : NamesInRecord(records.front()))
    if (known != whole && IdentityOf(known) == at) settle(known);
}

std::vector<Identity> RecordedCalled(const fs::path& name) {
  std::vector<Identity> found;
  std::error_code ec;
  const fs::path whole = fs::absolute(name, ec).lexically_normal();
  if (ec) return found;
  for (const auto& entry : fs::directory_iterator(RecordFolder() / kCalledFolder / NameKey(whole.filename()), ec)) {
    ++recordEntriesRead;
    const std::string key = entry.path().filename().string();
    const auto read = ReadRecordName(key + "-0-0");
    if (!read || FolderOfRecords(read->id).filename() != key) continue;
    // The records that know this very name lead here by it (RecordedAt), or have settled it.
    if (const std::vector<fs::path> records = RecordsOf(read->id); !records.empty()) {
      const std::vector<fs::path> names = NamesInRecord(records.front());
      if (std::find(names.begin(), names.end(), whole) == names.end()) found.push_back(read->id);
    }
  }
  return found;
}

void NoteCopyTold(const Identity& id, const fs::path& copy) {
  std::error_code ec;
  const std::string whole = fs::absolute(copy, ec).lexically_normal().native() + '\0';
  if (ec) return;
  const fs::path entry = CalledEntry(copy, id);
  std::string listed;
  ReadFileInto(entry, listed);
  // Bounded as a record's names are: a copy past that many is told, and not kept for.
  if (listed.find(whole) == 0 || listed.find('\0' + whole) != std::string::npos ||
      listed.size() + whole.size() > kRecordHead)
    return;
  const int fd = ::open(entry.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return;
  if (WriteAll(fd, whole) == 0) ::fdatasync(fd);
  ::close(fd);
}

void SettleRecord(const fs::path& record, const Identity& id, std::string_view old, std::string_view text,
                  bool putBack) {
  const std::vector<fs::path> names = NamesInRecord(record);
  const std::vector<fs::path> copies = CopiesTold(id, names);
  const bool writingBack = record.native().find(kWritingBack) != std::string::npos;
  if (!putBack && std::none_of(copies.begin(), copies.end(), [&](const fs::path& copy) {
        return HoldsWhatTheCutLeft(copy, old, text, writingBack);
      })) {
    ::unlink(record.c_str());
    return;
  }
  std::string settled = record.native();
  if (settled.ends_with(kPuttingBack)) settled.resize(settled.size() - kPuttingBack.size());
  // Not renamed, the record is still marked, and the next open settles it again.
  if (::rename(record.c_str(), (settled += kSettled).c_str()) != 0) return;
  for (const fs::path& name : names) SettleName(name, id);
  // Nothing waits on the file itself: its names and the copies keep the record (DropRecordsOfFilesGone).
  ::unlink(OwnName(id).c_str());
}

// When a record's file is gone, the rule; a record that goes loses a torn file's only repair, so
// it goes only when its file is surely gone, and stays at any doubt. A record knows its file by
// identity (device, inode, birth), by the file's own name beside its records (OwnName, where the
// records' disk is the file's), and by the names the writing session knew it by: every name it was
// opened by in each of the session's projects that holds it, and the one written.
//  - With its own name there, the file is gone once that is its only name left: no name anywhere
//    leads to it, whatever folder it was moved to or linked into since.
//  - Without one (another disk's file, an earlier build's record), the names decide: the file is
//    gone once none of them names it (the same inode and birth; the device is not compared, as a
//    disk numbered anew at boot keeps its files), they were every name it had as it was written,
//    and every folder they were in is there (a folder moved, or on a disk away, may hold it still).
//  - A record kept once its own file is put right (kSettled) stays while any of those names still
//    leads to that file, for a copy made while it was torn that no open has seen yet; the file's
//    next save that lands drops it with its other records.
//  - Either way, a file at one of those names that holds what the cut left (a copy, a tar round
//    trip: another inode, the same bytes) keeps the record, for that name's open to put right; one
//    holding the whole new text (put right since) does not.
// A record a live session holds, or one this system did not write, is left as it is, and so is the
// rest of its file's folder.
namespace {

// The entries of `folder`, no more than `most` of them, each given to `visit`: each look begins
// where the last one, of any session, stopped (kept in `place`, the listing's place, telldir),
// and goes on from the first entry after the last, so that entries that stay, however many, never
// keep it from the others.
void LookOnFrom(const fs::path& folder, const fs::path& place, std::size_t most,
                const std::function<void(const fs::path&)>& visit) {
  DIR* listing = ::opendir(folder.c_str());
  if (!listing) return;
  long from = 0;
  char saved[32] = {};
  ssize_t got = -1;
  if (const int fd = ::open(place.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC); fd >= 0) {
    got = ::read(fd, saved, sizeof saved);
    ::close(fd);
  }
  if (got > 0 && std::from_chars(saved, saved + got, from).ec == std::errc() && from > 0) ::seekdir(listing, from);
  std::size_t looked = 0;
  bool ended = false, round = from <= 0;
  while (looked < most) {
    const dirent* entry = ::readdir(listing);
    if (!entry && !round) {
      ::rewinddir(listing);
      round = true;
      continue;
    }
    if (!entry) {
      ended = true;
      break;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    ++looked;
    ++recordEntriesRead;
    visit(folder / name);
  }
  const std::string upTo = ended ? "0" : std::to_string(::telldir(listing));
  ::closedir(listing);
  // Not synced: a place lost to a crash only starts the next look at the first entry. A place
  // that has not moved (nothing to look at) is not written again, so an open writes nothing then.
  // Only ever a file of its own: whatever else stands at its name (a pipe, a device) is not
  // waited on nor written.
  if (got >= 0 && std::string_view(saved, static_cast<std::size_t>(got)) == upTo) return;
  if (const int fd = ::open(place.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600); fd >= 0) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) == 0) WriteAll(fd, upTo);
    ::close(fd);
  }
}

}  // namespace

// Each look begins where the last one stopped (LookOnFrom). A file's own name beside its records
// whose folder of records is gone (a look cut short between the two) is removed too, looking at
// no more of them than of folders: nothing needs it, and it would keep a file gone on the disk.
void DropRecordsOfFilesGone(std::size_t most) {
  if (!RecordsFolderRefusal().empty()) return;  // told by the open
  const fs::path files = RecordFolder() / kFilesFolder;
  LookOnFrom(files, SweptUpTo(), most, [&](const fs::path& folder) {
    const auto read = ReadRecordName(folder.filename().string() + "-0-0");
    if (!read || FolderOfRecords(read->id) != folder) return;
    const Identity& id = read->id;
    const auto namesTheFile = [&](const fs::path& name) {
      const std::optional<Identity> now = IdentityAt(AT_FDCWD, name.c_str(), 0);
      return now && now->inode == id.inode && now->born == id.born;
    };
    const auto folderThere = [](const fs::path& name) {
      struct stat st {};
      return ::stat(name.parent_path().c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    };
    // How many names the file has beside its own one here, where that is there.
    unsigned links = 0;
    const fs::path own = OwnName(id);
    const std::optional<Identity> owned = IdentityAt(AT_FDCWD, own.c_str(), AT_SYMLINK_NOFOLLOW, &links);
    const bool hasOwn = owned && owned->inode == id.inode && owned->born == id.born;
    bool stays = hasOwn && links > 1;
    std::vector<std::pair<fs::path, int>> taken;
    std::error_code listed;
    for (const auto& inside : fs::directory_iterator(folder, listed)) {
      if (stays) break;
      ++recordEntriesRead;
      struct stat st {};
      const int fd = TakeLeftover(inside.path(), st);
      if (fd < 0) {
        stays = stays || errno == EWOULDBLOCK;
        continue;
      }
      taken.emplace_back(inside.path(), fd);
      if (inside.path().filename().native().starts_with('.')) continue;  // a record never finished
      // A record kept for copies told of alone: its file, put right, no longer counts.
      const bool settled = inside.path().native().ends_with(kSettled);
      std::vector<fs::path> names;
      bool everyName = false;
      if (!ReadRecordNames(fd, st, names, everyName) ||
          (!hasOwn && !settled &&
           (!everyName || std::any_of(names.begin(), names.end(), namesTheFile) ||
            !std::all_of(names.begin(), names.end(), folderThere))) ||
          (settled && std::any_of(names.begin(), names.end(), namesTheFile))) {
        stays = true;
        break;
      }
      // A file holding what the cut left at one of its names not settled since, or a copy told of:
      // read only where one can.
      std::vector<fs::path> looked = CopiesTold(id, names);
      std::copy_if(names.begin(), names.end(), std::back_inserter(looked),
                   [&](const fs::path& name) { return NameLeadsTo(name, folder); });
      std::string old, text;
      std::optional<long long> changed;
      bool texts = false;
      for (const fs::path& known : looked) {
        struct stat at {};
        if (::stat(known.c_str(), &at) != 0 || !S_ISREG(at.st_mode)) continue;
        if (!texts && !(texts = ReadRecord(fd, st, old, text, changed))) {
          stays = true;  // a record whose texts can't be read can't tell
          break;
        }
        if (HoldsWhatTheCutLeft(known, old, text, inside.path().native().find(kWritingBack) != std::string::npos)) {
          stays = true;
          break;
        }
      }
    }
    if (!stays && !listed)
      for (const auto& [path, fd] : taken) ::unlink(path.c_str());
    for (const auto& [path, fd] : taken) ::close(fd);
    if (!stays && !listed) DropFolderOfRecords(id);
  });
  // The entries beside the folders of records that lead to one gone: the files' own names, the
  // names records knew their files by, the last parts of those names.
  const auto folderGone = [](const std::string& key) {
    const auto read = ReadRecordName(key + "-0-0");
    struct stat st {};
    return read && FolderOfRecords(read->id).filename() == key &&
           ::lstat(FolderOfRecords(read->id).c_str(), &st) != 0 && errno == ENOENT;
  };
  LookOnFrom(RecordFolder() / kLinksFolder, SweptLinksUpTo(), most, [&](const fs::path& own) {
    if (folderGone(own.filename().string())) ::unlink(own.c_str());
  });
  LookOnFrom(RecordFolder() / kNamesFolder, SweptNamesUpTo(), most, [&](const fs::path& entry) {
    std::error_code ec;
    const fs::path folder = fs::read_symlink(entry, ec);
    if (!ec && folder.parent_path() == RecordFolder() / kFilesFolder && folderGone(folder.filename().string()))
      ::unlink(entry.c_str());
  });
  LookOnFrom(RecordFolder() / kCalledFolder, SweptCalledUpTo(), most, [&](const fs::path& called) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(called, ec)) {
      ++recordEntriesRead;
      if (folderGone(entry.path().filename().string())) ::unlink(entry.path().c_str());
    }
    ::rmdir(called.c_str());  // once it holds none
  });
}

// Nothing is written before the whole text is sure to fit (the file-size limit, the space
// reserved), and the old text is read first. Both wait, synced, in the file's record before a
// byte of the file changes: a crash while the file is written leaves a head of the new text,
// which the next open tells from the old text and puts back whole (FinishWritesLeftFor). Should
// the write fail half-way, the old text is written back so that every name holds it again; should
// that fail too, the error names the file, every name of which may hold part of the new text, and
// where the whole new text waits. Either way the write fails with the error it met.
FileStamp WriteInPlace(const fs::path& target, std::string_view bytes, const fs::path& path, AsRead read) {
  // One write in place of a file at a time, whichever session and name: two at once would mix
  // their texts; and the file is compared with what the session read while it is held. Held
  // until the file is closed; another session's open leaves it be meanwhile.
  int fd = -1;
  struct stat st {};
  int failure = LockToReplace(target, O_RDWR, false, fd, st);
  if (fd >= 0 && failure && (failure == EWOULDBLOCK || read.stamp)) {
    ::close(fd);
    RefuseUnlocked(failure, path);
  }
  if (fd >= 0) failure = 0;  // a lock the disk refuses, for a write that compares nothing
  if (!failure && fd < 0) failure = EINVAL;  // no regular file by now
  if (!failure && !HoldsAsRead(fd, st, read)) {
    ::close(fd);
    throw ChangedOnDisk(path);
  }
  if (!failure) ReplaceChecked(path);
  const auto names = static_cast<unsigned long long>(st.st_nlink);
  if (!failure) {
    try {
      RefuseInPlaceBeyondARecord(static_cast<std::uint64_t>(st.st_size), bytes.size(), path);
    } catch (const VbError&) {
      ::close(fd);
      throw;
    }
  }
  std::string old;
  if (!failure) failure = ReadWhole(fd, old, kLargestRecord - kRecordHead - bytes.size());
  if (failure == EFBIG) {  // grown past the bound as it was read
    ::close(fd);
    RefuseInPlaceBeyondARecord(kLargestRecord, bytes.size(), path);
  }
  rlimit limit{};
  if (!failure && ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      bytes.size() > limit.rlim_cur)
    failure = EFBIG;
  std::optional<Identity> id = failure ? std::nullopt : IdentityOf(fd);
  if (!failure && !id) failure = errno;
  // Reserved before the record is made: the record then tells when the file last changed, and
  // the file stays so until the write's first byte (WriteOver).
  if (!failure && !bytes.empty() && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0 &&
      errno != EOPNOTSUPP)
    failure = errno;
  // The reservation changes no byte: the file keeps the time it was last written, so that a save
  // refused before its first byte leaves it so (its ctime moves on, and the next save compares
  // the bytes).
  const timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
  if (!failure && !bytes.empty()) ::futimens(fd, times);
  struct stat reserved {};
  if (!failure && ::fstat(fd, &reserved) != 0) failure = errno;
  if (failure) {
    if (fd >= 0) ::close(fd);
    RaiseWriteError(failure, path);
  }
  // Records in a folder another user may change could be read, or undone, by that user.
  if (const std::string refused = RecordsFolderRefusal(); !refused.empty()) {
    ::close(fd);
    RefuseUnwritten({vbErrPathFileAccess, {},
                     refused + ". " + ShownPath(path) +
                         ", a file with more than one name (hard links), is written in place under a record there, and was not saved"});
  }
  fs::path record;
  int held = -1;  // the lock on the record while this write lives
  const std::vector<fs::path> flat = MoveFlatRecords();
  std::vector<fs::path> indexed;
  // Marked on the file itself first, durably, so that any user's open through any of its names
  // knows of a cut; the record then knows the file's status as that leaves it.
  const bool fileMarked = MarkFile(fd, target, old, bytes, FolderOfRecords(*id));
  if (fileMarked && ::fsync(fd) != 0) {
    const int unsynced = errno;
    UnmarkFile(fd);
    ::close(fd);
    RaiseWriteError(unsynced, path);
  }
  if (const int unrecorded = WriteRecord(*id, fd, target, old, bytes, record, held, path,
                                              static_cast<unsigned long long>(reserved.st_nlink), indexed)) {
    if (fileMarked) UnmarkFile(fd);
    ::close(fd);
    // The module is fine and its disk too: the folder of the records is what failed, and is named.
    VbError error = WriteError(unrecorded, RecordFolder());
    error.Description += ", the folder of the records of saves in place, could not take the record of this save of " +
                         ShownPath(path) + " (a file with more than one name, hard links, written in place)";
    RefuseUnwritten(std::move(error));
  }
  // Once the record is gone, its names no longer lead to one, unless another file's write took
  // them meanwhile, nor do their last parts, unless another write of the file left one.
  const auto unindex = [&] {
    std::error_code ec;
    const bool folderGone = !fs::exists(fs::symlink_status(record.parent_path(), ec));
    for (const fs::path& entry : indexed) {
      const bool called = entry.parent_path().parent_path().filename() == kCalledFolder;
      if (called ? !folderGone : fs::read_symlink(entry, ec) != record.parent_path()) continue;
      ::unlink(entry.c_str());
      if (called) ::rmdir(entry.parent_path().c_str());  // the last part's folder, once it holds no other
    }
  };
  Marks marks;
  if (const int unmarked = MarkCutSave(fd, target, KnownNamesOf(*id), old, bytes, record, marks)) {
    ::close(fd);
    ::unlink(record.c_str());
    Release(held);
    DropFolderOfRecords(*id);
    unindex();
    // Another user's open would not know of this save were it cut short: the mark's place is named.
    VbError error = WriteError(unmarked, MarkOf(target));
    error.Description += ", which marks this save of " + ShownPath(path) +
                         " (a file with more than one name, hard links, written in place) for any other user's open "
                         "should it be cut short, could not be made in its folder (" + std::strerror(unmarked) + ")";
    RefuseUnwritten(std::move(error));
  }
  const std::size_t shared = SharedHead(old, bytes);
  failure = WriteOver(fd, bytes, shared, &st, &path, true);
  // The mark on the file and its own name beside its record go before its stamp is taken: each
  // changes the file's status time, which the stamp holds.
  if (!failure && fileMarked) UnmarkFile(fd);
  if (!failure && ::unlink(OwnName(*id).c_str()) == 0 && ::fstat(fd, &st) != 0) failure = errno;
  if (!failure && fileMarked && ::fstat(fd, &st) != 0) failure = errno;
  if (!failure) {
    failure = ::close(fd) == 0 ? 0 : errno;
    fd = -1;
  }
  if (!failure) {
    ::unlink(record.c_str());
    marks.Drop();
    Release(held);
    DropRecordsOf(id, flat);
    unindex();
    return StampOfStat(st);
  }
  // The old text back through the same open file, and so into the same file whatever its names
  // lead to by now; reopened only when closing it failed, and then only while it is the same file.
  int back = fd;
  if (back < 0) {
    back = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (back >= 0 && IdentityOf(back) != id) {
      ::close(back);
      back = -1;
    }
  }
  // The record is marked first, so that a head of the old text the write-back leaves, should it
  // be cut short too, is known for the cut's (LeftByCut): unmarked, only a head of the new text
  // is. Not marked, nothing is written back, and the open puts the new text back.
  const fs::path marked = record.string() + std::string(kWritingBack);
  if (back >= 0 && (::rename(record.c_str(), marked.c_str()) != 0 || SyncFolder(record.parent_path()) != 0)) {
    ::close(back);
    back = -1;
  }
  if (back >= 0) record = marked;
  bool restored = back >= 0 && WriteOver(back, old, shared, nullptr) == 0;
  if (back >= 0 && ::close(back) != 0) restored = false;
  const bool dropped = restored && ::unlink(record.c_str()) == 0;
  Release(held);
  if (dropped) DropFolderOfRecords(*id);
  if (dropped) unindex();
  if (dropped) marks.Drop();
  marks.Leave();  // with the record, for whoever opens the file next
  if (dropped) RaiseWriteError(failure, path);
  VbError error = WriteError(failure, path);
  if (restored) {
    error.Description += "; its old text is back, but " + ShownPath(record) +
                         ", which holds the new text, could not be removed";
    throw error;
  }
  error.Description += " is left damaged, under each of its " + std::to_string(names) +
                       " names (hard links): the device failed again as its old text was written back. Its "
                       "whole new text is kept in " + ShownPath(record) +
                       ", which the next open of its project puts back";
  throw error;
}

// The whole text is at hand for a write in place: the old one is read for its record anyway.
FileStamp WriteInPlace(const fs::path& target, const fs::path& from, std::uint64_t kept, std::string_view tail,
                       const fs::path& path, const AsRead& read) {
  RefuseInPlaceBeyondARecord(kept, kept + tail.size(), path);
  std::string whole = ReadFileRange(from == path ? target : from, 0, kept);
  if (whole.size() != kept) RaiseWriteError(ESTALE, path);
  return WriteInPlace(target, whole.append(tail), path, read);
}

}  // namespace detail

}  // namespace vb
