// The record of a save of many files and the open's reading of one a crash cut short
// (SaveOfManyRecord.h).
#include "vbrt/files/SaveOfManyRecord.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <optional>
#include <random>
#include <set>

#include "vbrt/files/FileLock.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/files/SafeWriteInPlace.h"
#include "vbrt/files/SafeWriteSteps.h"

namespace vb::detail {

namespace {

constexpr std::string_view kForm = "Qorvanette save of many files 1\n";
// Larger than the record of any save: one beyond it is not read.
constexpr long long kLargestSaveRecord = 64LL * 1024 * 1024;
// Larger than any source file: a text written aside past it is not kept.
constexpr long long kLargestKeptText = 1LL << 30;

// The folder of these records, in the user's folder of records.
fs::path SavesFolder() { return RecordFolder() / "saves"; }

std::string Number(unsigned long long n) { return std::to_string(n); }

// Its form: kForm, the second it began, then for each file six fields each ending in a NUL: the
// device and inode of the text written aside, those of the file it replaces (both empty for a new
// file), the name renamed over, the name renamed.
std::string RecordText(const std::vector<FileOfSave>& files) {
  std::string text(kForm);
  text += Number(static_cast<unsigned long long>(std::time(nullptr))) + "\n";
  const auto field = [&text](std::string_view value) { text.append(value).push_back('\0'); };
  const auto number = [&](unsigned long long n) {
    char digits[24];
    field(std::string_view(digits, std::to_chars(digits, digits + sizeof digits, n).ptr));
  };
  for (const FileOfSave& f : files) {
    number(f.written.first);
    number(f.written.second);
    if (f.replaced) {
      number(f.replaced->first);
      number(f.replaced->second);
    } else {
      field({});
      field({});
    }
    field(f.target);
    field(f.temp);
  }
  return text;
}

bool ReadRecordText(std::string_view text, long long& begun, std::vector<FileOfSave>& files) {
  if (!text.starts_with(kForm)) return false;
  text.remove_prefix(kForm.size());
  const std::size_t line = text.find('\n');
  if (line == std::string_view::npos || std::from_chars(text.data(), text.data() + line, begun).ptr != text.data() + line)
    return false;
  text.remove_prefix(line + 1);
  std::vector<std::string_view> fields;
  for (std::size_t end; (end = text.find('\0')) != std::string_view::npos; text.remove_prefix(end + 1))
    fields.push_back(text.substr(0, end));
  if (!text.empty() || fields.size() % 6 != 0) return false;
  const auto number = [](std::string_view field, unsigned long long& n) {
    return !field.empty() && std::from_chars(field.data(), field.data() + field.size(), n).ptr == field.data() + field.size();
  };
  for (std::size_t i = 0; i < fields.size(); i += 6) {
    FileOfSave f;
    if (!number(fields[i], f.written.first) || !number(fields[i + 1], f.written.second)) return false;
    if (!fields[i + 2].empty() || !fields[i + 3].empty()) {
      f.replaced.emplace();
      if (!number(fields[i + 2], f.replaced->first) || !number(fields[i + 3], f.replaced->second)) return false;
    }
    if (fields[i + 4].empty() || fields[i + 5].empty()) return false;
    f.target = std::string(fields[i + 4]);
    f.temp = std::string(fields[i + 5]);
    files.push_back(std::move(f));
  }
  return !files.empty();
}

std::optional<std::pair<unsigned long long, unsigned long long>> FileAt(const fs::path& name) {
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0) return std::nullopt;
  return std::pair<unsigned long long, unsigned long long>{st.st_dev, st.st_ino};
}

// Whether the regular file at `name` holds `bytes` and nothing else.
bool HoldsBytes(const fs::path& name, std::string_view bytes) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  std::string now;
  const bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) == bytes.size() &&
                    ReadWhole(fd, now, bytes.size() + 1) == 0 && now == bytes;
  ::close(fd);
  return same;
}

// The name with every link on its way followed (a missing last part kept as it stands); empty where
// that could not be had.
std::string Followed(const fs::path& name) {
  std::error_code ec;
  fs::path to = fs::weakly_canonical(name, ec);
  return ec ? std::string() : to.native();
}

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i)
    text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
  return text;
}

}  // namespace

SaveOfManyRecord::SaveOfManyRecord(const std::vector<FileOfSave>& files) {
  if (!RecordsFolderRefusal().empty()) return;
  const fs::path folder = SavesFolder();
  std::error_code ec;
  fs::create_directories(RecordFolder().parent_path().parent_path(), ec);
  for (const fs::path& step : {RecordFolder().parent_path(), RecordFolder(), folder})
    if (::mkdir(step.c_str(), 0700) == 0) madeFolder_ = true;
  std::random_device rd;
  const std::string name = Number(static_cast<unsigned long long>(std::time(nullptr))) + "-" + Number(rd());
  const fs::path making = folder / ("." + name), path = folder / name;
  const int fd = ::open(making.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  held_ = HoldLock(fd);
  const bool written = WriteAll(fd, RecordText(files)) == 0;
  ::close(fd);
  if (written && ::rename(making.c_str(), path.c_str()) == 0) {
    path_ = path;
    return;
  }
  ::unlink(making.c_str());
  Release(held_);
}

bool SaveOfManyRecord::Sync() {
  if (path_.empty()) return false;
  // Its data through the lock's descriptor; its name, and the folders made for it, through theirs.
  // After the save's own sync of its files' disks, this costs nothing on the same disk.
  if (held_ >= 0 && ::fdatasync(held_) != 0) return false;
  if (SyncFolder(SavesFolder()) != 0) return false;
  if (madeFolder_ && (SyncFolder(RecordFolder()) != 0 || SyncFolder(RecordFolder().parent_path()) != 0)) return false;
  return true;
}

SaveOfManyRecord::~SaveOfManyRecord() {
  if (!path_.empty()) ::unlink(path_.c_str());
  Release(held_);
}

void FinishCutSavesOfMany(const std::vector<fs::path>& files, LeftWrites& left) {
  const fs::path folder = SavesFolder();
  DIR* listing = ::opendir(folder.c_str());
  if (!listing) return;  // as on almost every open: no save of many files was ever cut short
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing))
    if (std::string_view(entry->d_name) != "." && std::string_view(entry->d_name) != "..") names.emplace_back(entry->d_name);
  ::closedir(listing);
  if (names.empty()) return;  // the folder stays once a save of many files made it
  std::set<std::string> given;
  for (const fs::path& file : files) {
    std::error_code ec;
    given.insert(WholeName(file, ec));
  }
  // A save through a link to a project's folder records the names it was given, which an open
  // through the folder itself (or through another link) spells otherwise: where a record's names
  // are none of the open's as spelled, where they lead is compared. Gathered only then.
  std::optional<std::set<std::string>> led;
  const auto leadsTo = [&]() -> const std::set<std::string>& {
    if (!led) {
      led.emplace();
      for (const fs::path& file : files)
        if (std::string to = Followed(file); !to.empty()) led->insert(std::move(to));
    }
    return *led;
  };
  const auto concerns = [&](const std::vector<FileOfSave>& saved) {
    return std::any_of(saved.begin(), saved.end(), [&](const FileOfSave& f) { return given.contains(f.target); }) ||
           std::any_of(saved.begin(), saved.end(), [&](const FileOfSave& f) { return leadsTo().contains(Followed(f.target)); });
  };
  for (const std::string& name : names) {
    const fs::path path = folder / name;
    struct stat st {};
    int fd = TakeLeftover(path, st);
    // Held: a live save's, or another open's finishing it this moment, which keeps the texts the
    // save wrote aside, beside the files this open is about to remove as leftovers. One of these
    // files' is waited for, as long as an open waits for another session's save: it is gone then,
    // or this open's to finish.
    if (fd < 0 && errno == EWOULDBLOCK && !name.starts_with('.')) {
      std::string text;
      long long begun = 0;
      std::vector<FileOfSave> saved;
      const int look = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      const bool ours = look >= 0 && ReadWhole(look, text, kLargestSaveRecord) == 0 && ReadRecordText(text, begun, saved) &&
                        concerns(saved);
      struct stat named {};
      if (ours && LockWithin(look, LOCK_EX, OtherSavesWaitEnds()) == 0 && ::fstat(look, &st) == 0 &&
          ::lstat(path.c_str(), &named) == 0 && named.st_dev == st.st_dev && named.st_ino == st.st_ino &&
          ::lseek(look, 0, SEEK_SET) == 0) {
        fd = look;
      } else if (look >= 0) {
        ::close(look);
      }
    }
    if (fd < 0) continue;  // a live save's, or gone
    struct Close {
      int fd;
      ~Close() { ::close(fd); }
    } close{fd};
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if (name.starts_with('.')) {  // made no further than its text: its save renamed nothing
      ::unlink(path.c_str());
      continue;
    }
    std::string text;
    long long begun = 0;
    std::vector<FileOfSave> saved;
    if (st.st_size > kLargestSaveRecord || ReadWhole(fd, text, kLargestSaveRecord) != 0 ||
        !ReadRecordText(text, begun, saved)) {
      left.failed.emplace_back(vbErrPathFileAccess, std::string(),
                               "Path/File access error: " + ShownPath(path) +
                                   " is not the record of a save this system wrote; it is left as it is");
      continue;
    }
    if (!concerns(saved)) continue;
    std::vector<std::string> fresh, old, unmade, changed;
    for (std::size_t i = 0; i < saved.size(); ++i) {
      const FileOfSave& f = saved[i];
      const fs::path target = f.target, temp = f.temp;
      const auto now = FileAt(target);
      if (now == f.written) {
        fresh.push_back(ShownPath(target));
        continue;
      }
      if (now != f.replaced) {
        changed.push_back(ShownPath(target));
        continue;
      }
      // The text that save was writing for it is the only copy left: kept beside the records
      // before the open removes what it wrote aside.
      std::string kept = "its new text is gone";
      const std::string keptAs = f.replaced ? "its new text" : "its text";
      struct stat aside {};
      const int written = TakeLeftover(temp, aside);
      std::string bytes;
      const bool read = written >= 0 && static_cast<unsigned long long>(aside.st_dev) == f.written.first &&
                        static_cast<unsigned long long>(aside.st_ino) == f.written.second &&
                        aside.st_size <= kLargestKeptText && ReadWhole(written, bytes) == 0;
      // A file the save rewrote as it was (save-all writes every file) lost nothing: not told, nor kept.
      if (read && f.replaced && HoldsBytes(target, bytes)) {
        ::close(written);
        continue;
      }
      if (read) {
        const fs::path keptAt = RecordFolder() / ("kept " + name + "-" + Number(i) + ".txt");
        try {
          WriteNewFile(keptAt, bytes);
          kept = keptAs + " kept in " + ShownPath(keptAt);
        } catch (const VbError&) {
          kept = keptAs + " left in " + ShownPath(temp) + ", which could not be kept";
        }
      }
      if (written >= 0) ::close(written);
      if (f.replaced)
        old.push_back(ShownPath(target) + " still holds the old text, " + kept);
      else
        unmade.push_back(ShownPath(target) + " was not made, " + kept);
    }
    if (!old.empty() || !unmade.empty() || !changed.empty()) {
      const auto one = [](const std::vector<std::string>& files, const char* single, const char* many) {
        return Listed(files) + (files.size() == 1 ? single : many);
      };
      std::string told = "A save of " + Number(saved.size()) + " files begun " + LocalTime(begun) + " was cut short " +
                         (fresh.empty() ? "before its first rename: " : "between its renames: ");
      if (!fresh.empty()) told += one(fresh, " holds", " hold") + " its new text; ";
      for (const std::string& file : old) told += file + "; ";
      for (const std::string& file : unmade) told += file + "; ";
      if (!changed.empty())
        told += one(changed, " has changed since and is kept as it is", " have changed since and are kept as they are") + "; ";
      told.resize(told.size() - 2);
      left.told.push_back(told);
    }
    ::unlink(path.c_str());
  }
}

}  // namespace vb::detail
