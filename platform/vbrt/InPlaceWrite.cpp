#include "InPlaceWrite.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <functional>
#include <mutex>
#include <random>

#include "Clock.h"
#include "Environment.h"
#include "FileNames.h"
#include "SafeWrite.h"
#include "WriteSteps.h"

namespace vb {

namespace {
// The end of every refusal the writer makes before a byte of the file changed.
constexpr std::string_view kNothingWritten = ". Nothing was written";

// Raises such a refusal, the fact carried on the error for WroteNothing.
[[noreturn]] void RefuseUnwritten(VbError error) {
  error.Description += kNothingWritten;
  error.Fact = ErrorFact::NothingWritten;
  throw error;
}

// The seam of OnWriteInPlaceHalfWay.
std::mutex halfWayGuard;
std::function<void(const fs::path&)> halfWay;
}  // namespace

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
  // KEY BEGUN-RANDOM, or an earlier version's KEY RANDOM; either may end "-back", then "-put".
  if (parts.size() > 4 && parts.back() == kPuttingBack.substr(1)) parts.pop_back();
  if (parts.size() > 4 && parts.back() == kWritingBack.substr(1)) parts.pop_back();
  if (parts.size() < 4 || !number(parts[0], read.id.device) || !number(parts[1], read.id.inode) ||
      !number(parts[2], read.id.born))
    return std::nullopt;
  if (parts.size() >= 5 && !number(parts[3], read.begun)) return std::nullopt;
  return read;
}

}  // namespace

std::optional<Identity> IdentityAt(int folder, const char* name, int flags) {
  struct statx sx {};
  if (::statx(folder, name, flags | AT_STATX_SYNC_AS_STAT, STATX_TYPE | STATX_INO | STATX_BTIME, &sx) != 0)
    return std::nullopt;
  Identity id{static_cast<unsigned long long>(makedev(sx.stx_dev_major, sx.stx_dev_minor)), sx.stx_ino, 0};
  if (sx.stx_mask & STATX_BTIME) id.born = Nanoseconds(sx.stx_btime);
  return id;
}
std::optional<Identity> IdentityOf(int fd) { return IdentityAt(fd, "", AT_EMPTY_PATH); }
std::optional<Identity> IdentityOf(const fs::path& path) { return IdentityAt(AT_FDCWD, path.c_str(), 0); }

long long ChangeTime(const struct stat& st) {
  return Nanoseconds(st.st_ctim);
}

fs::path RecordFolder() { return UserDataFolder() / "unfinished writes"; }

namespace {

constexpr std::string_view kRecordMark = "Qorvanette unfinished write 1\n";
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

// The record of a write in place of `text` over `old` into the file `id` names, synced whole;
// its path, or the system's reason it could not be made. `changed`: when the file last changed
// (its ctime, in nanoseconds) as the record is made, which no write of a byte leaves as it was.
// `path`: the file the user asked for. Named after the file's identity and the order in which
// its writes began: after every record of it already there, so that the open judges the newest
// first whatever the clock did meanwhile.
int WriteRecord(const Identity& id, const fs::path& file, std::string_view old, std::string_view text, long long changed,
                fs::path& record, int& held, const fs::path& path) {
  const fs::path folder = RecordFolder();
  std::error_code ec;
  fs::create_directories(folder.parent_path(), ec);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  timespec clock {};
  ::clock_gettime(CLOCK_REALTIME, &clock);
  unsigned long long begun = static_cast<unsigned long long>(Nanoseconds(clock));
  // An order that can go no higher (a clock once far ahead) stays there: records of one order
  // are told apart by when each was written (RecordsOf).
  for (const auto& earlier : RecordsOf(id, RecordNames()))
    if (const auto name = ReadRecordName(earlier.filename().string()))
      begun = std::max(begun, name->begun == ULLONG_MAX ? ULLONG_MAX : name->begun + 1);
  std::random_device rd;
  record = folder / (id.Key() + std::to_string(begun) + "-" + std::to_string(rd()));
  // Made whole under a name no open looks at, and locked from the start, so that no other
  // session ever reads it half-made or while this write lives.
  const fs::path making = folder / ("." + record.filename().string());
  const int fd = ::open(making.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  held = HoldLock(fd);
  // For a person reading the record, on one line: named as a message names it.
  const std::string shown = PlainText(ShownPath(file));
  const std::string head = std::string(kRecordMark) + shown + "\n" + std::to_string(old.size()) + " " +
                           std::to_string(text.size()) + " " + std::to_string(changed) + "\n";
  int failure = WriteAll(fd, head);
  if (!failure) failure = WriteAll(fd, old);
  if (!failure) failure = WriteAll(fd, text);
  if (!failure) failure = SyncData(fd, path);
  if (::close(fd) != 0 && !failure) failure = errno;
  if (!failure && ::rename(making.c_str(), record.c_str()) != 0) failure = errno;
  if (!failure) failure = SyncFolder(folder);
  if (failure) {
    ::unlink(making.c_str());
    ::unlink(record.c_str());
    Release(held);
  }
  return failure;
}

}  // namespace

// Records of one order (an earlier version's, which have none, or an order that went no higher)
// are newer as they were written later, never as the folder happens to list them.
std::vector<fs::path> RecordsOf(const Identity& id, const std::vector<std::string>& names) {
  struct Found {
    unsigned long long begun;
    long long written;
    fs::path record;
  };
  std::vector<Found> found;
  for (const auto& name : names)
    if (const auto read = ReadRecordName(name); read && read->id == id) {
      fs::path record = RecordFolder() / name;
      struct stat st {};
      const long long written = ::lstat(record.c_str(), &st) == 0
                                    ? Nanoseconds(st.st_mtim)
                                    : 0;
      found.push_back({read->begun, written, std::move(record)});
    }
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return a.begun != b.begun ? a.begun > b.begun : a.written > b.written;
  });
  std::vector<fs::path> records;
  for (auto& f : found) records.push_back(std::move(f.record));
  return records;
}

std::vector<std::string> RecordNames() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(RecordFolder(), ec)) names.push_back(entry.path().filename().string());
  return names;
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
void DropRecordsOf(const std::optional<Identity>& id) {
  if (id) DropRecords(RecordsOf(*id, RecordNames()));
}

bool ReadRecord(int fd, const struct stat& st, std::string& old, std::string& text, std::optional<long long>& changed) {
  std::string bytes;
  const bool ours = S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                    static_cast<unsigned long long>(st.st_size) <= kLargestRecord && ReadWhole(fd, bytes) == 0;
  if (!ours || !bytes.starts_with(kRecordMark)) return false;
  const std::size_t name = bytes.find('\n', kRecordMark.size());
  const std::size_t sizes = name == std::string::npos ? name : bytes.find('\n', name + 1);
  if (sizes == std::string::npos) return false;
  unsigned long long oldSize = 0, textSize = 0;
  long long when = 0;
  // Read from the sizes' own line only: the texts follow it.
  const std::string line = bytes.substr(name + 1, sizes - name - 1);
  const int read = std::sscanf(line.c_str(), "%llu %llu %lld", &oldSize, &textSize, &when);
  if (read < 2) return false;
  changed = read == 3 ? std::optional<long long>(when) : std::nullopt;
  const std::size_t body = sizes + 1;
  if (oldSize > bytes.size() || textSize > bytes.size() || body + oldSize + textSize != bytes.size()) return false;
  old = bytes.substr(body, oldSize);
  text = bytes.substr(body + oldSize);
  return true;
}

// Nothing is written before the whole text is sure to fit (the file-size limit, the space
// reserved), and the old text is read first. Both wait, synced, in the file's record before a
// byte of the file changes: a crash while the file is written leaves a head of the new text,
// which the next open tells from the old text and puts back whole (FinishWritesLeftFor). Should
// the write fail half-way, the old text is written back so that every name holds it again; should
// that fail too, the error names the file, every name of which may hold part of the new text, and
// where the whole new text waits. Either way the write fails with the error it met.
FileStamp WriteInPlace(const fs::path& target, std::string_view bytes, const fs::path& path) {
  int fd = ::open(target.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  int failure = fd < 0 ? errno : 0;
  struct stat st {};
  if (!failure && ::fstat(fd, &st) != 0) failure = errno;
  if (!failure && !S_ISREG(st.st_mode)) failure = EINVAL;
  // One write in place of a file at a time, whichever session and name: two at once would mix
  // their texts. Held until the file is closed; another session's open leaves it be meanwhile.
  if (!failure && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    ::close(fd);
    RefuseUnwritten({vbErrPathFileAccess, {}, "Path/File access error: " + ShownPath(path) + " is being saved by another session"});
  }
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
  fs::path record;
  int held = -1;  // the lock on the record while this write lives
  if (const int unrecorded = WriteRecord(*id, target, old, bytes, ChangeTime(reserved), record, held, path)) {
    ::close(fd);
    // The module is fine and its disk too: the folder of the records is what failed, and is named.
    VbError error = WriteError(unrecorded, RecordFolder());
    error.Description += ", the folder of the records of saves in place, could not take the record of this save of " +
                         ShownPath(path) + " (a file with more than one name, hard links, written in place)";
    RefuseUnwritten(std::move(error));
  }
  const std::size_t shared = SharedHead(old, bytes);
  failure = WriteOver(fd, bytes, shared, &st, &path, true);
  if (!failure) {
    failure = ::close(fd) == 0 ? 0 : errno;
    fd = -1;
  }
  if (!failure) {
    ::unlink(record.c_str());
    Release(held);
    DropRecordsOf(id);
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
  if (back >= 0 && (::rename(record.c_str(), marked.c_str()) != 0 || SyncFolder(RecordFolder()) != 0)) {
    ::close(back);
    back = -1;
  }
  if (back >= 0) record = marked;
  bool restored = back >= 0 && WriteOver(back, old, shared, nullptr) == 0;
  if (back >= 0 && ::close(back) != 0) restored = false;
  const bool dropped = restored && ::unlink(record.c_str()) == 0;
  Release(held);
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
                       const fs::path& path) {
  RefuseInPlaceBeyondARecord(kept, kept + tail.size(), path);
  std::string whole = ReadFileRange(from == path ? target : from, 0, kept);
  if (whole.size() != kept) RaiseWriteError(ESTALE, path);
  return WriteInPlace(target, whole.append(tail), path);
}

}  // namespace detail

}  // namespace vb
