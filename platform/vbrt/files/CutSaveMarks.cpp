// The marks of saves in place, which any user's open reads (SafeWriteInPlace.h): a save's record lives
// in its user's own folder, which another user (or the same one under another home) never sees;
// the mark beside the file tells them that a save of it was cut short, by whom, when, and where its
// whole text waits, so that the file is refused rather than opened and saved torn.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>
#include <xxhash.h>

#include "vbrt/edge/Environment.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/files/SafeWrite.h"
#include "vbrt/files/SafeWriteInPlace.h"
#include "vbrt/files/SafeWriteSteps.h"

namespace vb::detail {

namespace {

constexpr std::string_view kMarkEnd = ".qvcut";
constexpr std::string_view kMarkForm = "Qorvanette save cut short 1";
// Larger than any mark this system writes: one beyond it is not read.
constexpr long long kLargestMark = 64 * 1024;

std::string HashOf(std::string_view bytes) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(XXH3_64bits(bytes.data(), bytes.size())));
  return text;
}

// What a mark says.
struct Mark {
  unsigned uid = 0;
  long long begun = 0;
  std::string record;  // the writer's record, as its disk names it (for people)
  unsigned long long oldSize = 0, textSize = 0, shared = 0;
  std::string oldHash, textHash, sharedHash;
};

std::string MarkText(const Mark& mark, const fs::path& file) {
  std::string record = mark.record;
  std::replace(record.begin(), record.end(), '\n', '?');
  return std::string(kMarkForm) + "\nfile " + PlainText(ShownPath(file)) + "\nuser " + std::to_string(mark.uid) +
         "\nbegun " + std::to_string(mark.begun) + "\nrecord " + record + "\nold " +
         std::to_string(mark.oldSize) + " " + mark.oldHash + "\nnew " + std::to_string(mark.textSize) + " " +
         mark.textHash + "\nshared " + std::to_string(mark.shared) + " " + mark.sharedHash + "\n";
}

// A mark's text read back; nothing for anything else (another form, a mark cut short as it was
// written).
std::optional<Mark> ReadMark(std::string_view text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) return std::nullopt;
    lines.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  if (lines.size() != 8 || lines[0] != kMarkForm) return std::nullopt;
  const auto value = [&](std::size_t line, std::string_view key) -> std::optional<std::string> {
    if (!lines[line].starts_with(std::string(key) + " ")) return std::nullopt;
    return lines[line].substr(key.size() + 1);
  };
  Mark mark;
  char oldHash[17] = {}, textHash[17] = {}, sharedHash[17] = {};
  const auto user = value(2, "user"), begun = value(3, "begun"), record = value(4, "record"), old = value(5, "old"),
             fresh = value(6, "new"), shared = value(7, "shared");
  if (!user || !begun || !record || !old || !fresh || !shared ||
      std::sscanf(user->c_str(), "%u", &mark.uid) != 1 || std::sscanf(begun->c_str(), "%lld", &mark.begun) != 1 ||
      std::sscanf(old->c_str(), "%llu %16s", &mark.oldSize, oldHash) != 2 ||
      std::sscanf(fresh->c_str(), "%llu %16s", &mark.textSize, textHash) != 2 ||
      std::sscanf(shared->c_str(), "%llu %16s", &mark.shared, sharedHash) != 2)
    return std::nullopt;
  mark.record = *record;
  mark.oldHash = oldHash;
  mark.textHash = textHash;
  mark.sharedHash = sharedHash;
  return mark;
}

// Whether the user `uid` may have written the file: its owner, root, or one its mode lets write
// it. A mark of anyone else (planted in a folder others may write) is no mark of a save.
bool MayHaveWritten(unsigned uid, const struct stat& file) {
  if (uid == 0 || uid == file.st_uid || (file.st_mode & S_IWOTH)) return true;
  if (!(file.st_mode & S_IWGRP)) return false;
  struct passwd pw {};
  struct passwd* found = nullptr;
  char buf[4096];
  if (::getpwuid_r(uid, &pw, buf, sizeof buf, &found) != 0 || !found) return false;
  if (found->pw_gid == file.st_gid) return true;
  int count = 64;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
    groups.resize(static_cast<std::size_t>(count));
    if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) return false;
  }
  groups.resize(static_cast<std::size_t>(count));
  return std::find(groups.begin(), groups.end(), file.st_gid) != groups.end();
}

// The mark of a save of this user's, begun now, of `text` over `old`, whose record waits at `record`.
Mark MarkOfSave(std::string_view old, std::string_view text, const fs::path& record) {
  Mark mark;
  mark.uid = ::geteuid();
  mark.begun = static_cast<long long>(std::time(nullptr));
  mark.record = record.native();
  mark.oldSize = old.size();
  mark.textSize = text.size();
  mark.shared = SharedHead(old, text);
  mark.oldHash = HashOf(old);
  mark.textHash = HashOf(text);
  mark.sharedHash = HashOf(text.substr(0, mark.shared));
  return mark;
}

// Writes the mark, new, at `path`, locked from the start (`held`): a mark this user left there
// before is replaced. The system's reason when it could not be made whole on the disk.
int WriteMark(const fs::path& path, const std::string& text, int& held) {
  // A mark left by an earlier save (a save reads the file whole first, so that one is over); a
  // file of that name that is no mark is the user's, and stays.
  struct stat st {};
  std::string was;
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    const bool mark = fd >= 0 && ReadWhole(fd, was, kLargestMark) == 0 && ReadMark(was);
    if (fd >= 0) ::close(fd);
    if (mark || st.st_uid == ::geteuid()) ::unlink(path.c_str());
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  held = HoldLock(fd);
  // Readable by whoever may read the file, whatever the saver's umask: a mark other users can't
  // read would tell them nothing.
  int failure = ::fchmod(fd, 0644) == 0 ? 0 : errno;
  if (!failure) failure = WriteAll(fd, text);
  if (!failure && ::fdatasync(fd) != 0) failure = errno;
  if (::close(fd) != 0 && !failure) failure = errno;
  if (!failure) failure = SyncFolder(FolderOf(path));
  if (failure) {
    ::unlink(path.c_str());
    Release(held);
  }
  return failure;
}

}  // namespace

fs::path MarkOf(const fs::path& name) {
  std::string file = name.filename().string();
  // A name as long as the system allows is cut to fit, before a character whose bytes would not all fit.
  if (1 + file.size() + kMarkEnd.size() > kLongestName) {
    std::size_t cut = kLongestName - 1 - kMarkEnd.size();
    while (cut > 0 && (static_cast<unsigned char>(file[cut]) & 0xC0) == 0x80) --cut;
    file.resize(cut);
  }
  return FolderOf(name) / ("." + file + std::string(kMarkEnd));
}

std::optional<std::string> FileOfMark(std::string_view entry) {
  if (entry.size() <= 1 + kMarkEnd.size() || entry[0] != '.' || !entry.ends_with(kMarkEnd)) return std::nullopt;
  return std::string(entry.substr(1, entry.size() - 1 - kMarkEnd.size()));
}

void Marks::Leave() {
  for (int& lock : held) Release(lock);
  held.clear();
  if (file >= 0) ::close(file);
  file = -1;
}

void Marks::Drop() {
  for (const fs::path& mark : made) ::unlink(mark.c_str());
  made.clear();
  if (file >= 0) ::fremovexattr(file, kMarkAttribute);
  Leave();
}

Marks::~Marks() {
  if (file >= 0) ::close(file);
}

int MarkCutSave(int fileFd, const fs::path& target, const std::vector<fs::path>& known, std::string_view old,
                std::string_view text, const fs::path& record, Marks& marks) {
  const Mark mark = MarkOfSave(old, text, record);
  marks.file = ::fcntl(fileFd, F_DUPFD_CLOEXEC, 0);
  // Beside the name written, and beside each name the session opened the file by, in whatever
  // project folder: that is where another user's open of it looks.
  std::set<fs::path> marked;
  std::vector<fs::path> names{target};
  names.insert(names.end(), known.begin(), known.end());
  for (const fs::path& name : names) {
    const fs::path at = MarkOf(name);
    if (!marked.insert(at).second) continue;
    int held = -1;
    if (const int failure = WriteMark(at, MarkText(mark, name), held)) {
      // The one beside the name written must be there; the others go where they can.
      if (name != target) continue;
      marks.Drop();
      return failure;
    }
    marks.made.push_back(at);
    marks.held.push_back(held);
  }
  return 0;
}

bool MarkFile(int fileFd, const fs::path& target, std::string_view old, std::string_view text,
              const fs::path& records) {
  const std::string mark = MarkText(MarkOfSave(old, text, records), target);
  return ::fsetxattr(fileFd, kMarkAttribute, mark.data(), mark.size(), 0) == 0;
}

void UnmarkFile(int fileFd) { ::fremovexattr(fileFd, kMarkAttribute); }

namespace {

// Whether the file open as `fd` holds what a cut of the save `mark` tells of can have left, by its
// bytes alone, as a copy or a tar round trip keeps them: at least the part the two texts share, no
// longer than the longer one, and neither text whole (a save that landed, or never began, or was
// undone); and only where the mark's user may have written the file. `regular` takes whether it
// is a regular file at all.
bool TornAsMarked(int fd, const Mark& mark, bool& regular) {
  struct stat now {};
  std::string bytes;
  const unsigned long long most = std::max(mark.oldSize, mark.textSize);
  regular = ::fstat(fd, &now) == 0 && S_ISREG(now.st_mode);
  return regular && MayHaveWritten(mark.uid, now) && static_cast<unsigned long long>(now.st_size) <= most &&
         ReadWhole(fd, bytes, most) == 0 && bytes.size() >= mark.shared &&
         !(bytes.size() == mark.textSize && HashOf(bytes) == mark.textHash) &&
         !(bytes.size() == mark.oldSize && HashOf(bytes) == mark.oldHash) &&
         HashOf(std::string_view(bytes).substr(0, mark.shared)) == mark.sharedHash;
}

VbError TornRefusal(const fs::path& file, const Mark& mark, const std::string& remove) {
  const std::string who = AccountName(mark.uid);
  return VbError(vbErrPathFileAccess, {},
                 "Path/File access error: " + ShownPath(file) + " was left half-written by a save of " + who +
                     "'s cut short (begun " + LocalTime(mark.begun) + ") and was not opened: its whole new text waits in " +
                     ShownHostText(mark.record) + ", which " + who + "'s next open of its project puts back. " + remove);
}

}  // namespace

std::optional<VbError> JudgeMark(const fs::path& at, const fs::path& file, bool tell) {
  const int fd = ::open(at.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0) {
    // A regular file of a mark's name that this user can't read (or open at all) is taken for a
    // mark: what it says is unknown, so the file is refused rather than opened maybe torn. Only
    // from a user who may have written the file.
    struct stat file_st {};
    const int why = errno;
    if (why == ELOOP || why == ENOENT || ::lstat(at.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !tell ||
        ::stat(file.c_str(), &file_st) != 0 || !S_ISREG(file_st.st_mode) || !MayHaveWritten(st.st_uid, file_st))
      return std::nullopt;
    return VbError(vbErrPathFileAccess, {},
                   "Path/File access error: " + ShownPath(file) + " was not opened: " + ShownPath(at) +
                       " beside it marks a save of it by " + AccountName(st.st_uid) +
                       " cut short, and can't be read (" + std::strerror(why) + "), so whether the file is whole can't be told. " +
                       AccountName(st.st_uid) + "'s next open of its project puts it right and removes the mark; remove it to open the file as it is");
  }
  std::string text;
  const bool isFile = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  const int unread = !isFile ? 0 : st.st_size > kLargestMark ? EFBIG : ReadWhole(fd, text, kLargestMark);
  ::close(fd);
  const bool read = isFile && unread == 0;
  if (isFile && unread != 0 && unread != EFBIG && tell) {
    struct stat file_st {};
    if (::stat(file.c_str(), &file_st) == 0 && S_ISREG(file_st.st_mode) && MayHaveWritten(st.st_uid, file_st))
      return VbError(vbErrPathFileAccess, {},
                     "Path/File access error: " + ShownPath(file) + " was not opened: " + ShownPath(at) +
                         " beside it marks a save of it by " + AccountName(st.st_uid) +
                         " cut short, and can't be read (" + std::strerror(unread) +
                         "), so whether the file is whole can't be told; remove it to open the file as it is");
  }
  const std::optional<Mark> mark = read ? ReadMark(text) : std::nullopt;
  const bool mine = read && st.st_uid == ::geteuid();
  // One of this user's that is no whole mark, that no live save holds: a save ended as it wrote it.
  if (!mark && mine) {
    struct stat left {};
    if (const int stray = TakeLeftover(at, left); stray >= 0) {
      if (left.st_ino == st.st_ino) ::unlink(at.c_str());
      ::close(stray);
    }
  }
  // Only a mark its owner wrote of itself: one naming another user is none.
  if (!mark || mark->uid != st.st_uid) return std::nullopt;
  const int opened = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (opened < 0) return std::nullopt;
  bool regular = false;
  const bool torn = TornAsMarked(opened, *mark, regular);
  ::close(opened);
  if (!torn) {
    if (mine && regular) ::unlink(at.c_str());
    return std::nullopt;
  }
  if (!tell) return std::nullopt;
  return TornRefusal(file, *mark, ShownPath(at) + " tells this and goes then; remove it to open the file as it is");
}

std::optional<VbError> JudgeFileMark(const fs::path& file, bool tell) {
  // Almost every file has none: one look tells.
  char head[1024];
  const ssize_t marked = ::getxattr(file.c_str(), kMarkAttribute, head, sizeof head);
  if (marked < 0 && errno != ERANGE) return std::nullopt;
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text(static_cast<std::size_t>(kLargestMark), '\0');
  const ssize_t got = ::fgetxattr(fd, kMarkAttribute, text.data(), text.size());
  std::optional<VbError> refusal;
  if (got >= 0) {
    text.resize(static_cast<std::size_t>(got));
    // Who set it can't be told as a mark file's owner is: it is taken from a user who may have
    // written the file, whom it names, as such a user could have torn the file anyway.
    const std::optional<Mark> mark = ReadMark(text);
    bool regular = false;
    const bool torn = mark && TornAsMarked(fd, *mark, regular);
    if (mark && !torn && mark->uid == ::geteuid()) UnmarkFile(fd);  // whole, or its save undone: done with
    if (torn && tell)
      refusal = TornRefusal(file, *mark, "The file carries this in its attribute " + std::string(kMarkAttribute) +
                                             ", which goes then; remove it (setfattr -x " + kMarkAttribute + ") to open the file as it is");
  }
  ::close(fd);
  return refusal;
}

}  // namespace vb::detail
