#include "vbrt/files/Paths.h"

#include <dirent.h>
#include <grp.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <unordered_map>
#include <vector>

#include "vbrt/clock/Clock.h"
#include "vbrt/edge/Environment.h"
#include "vbrt/edge/UserDriver.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/files/FoldedNames.h"
#include "vbrt/files/SafeWriteSteps.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/Text.h"

namespace vb {

namespace {

std::array<std::optional<fs::path>, 26>& DriveRoots() {
  static std::array<std::optional<fs::path>, 26> roots;
  return roots;
}

// A drive's host folder: the one set, else QORVANETTE_DRIVE_X, else drive_x in the user's own
// data folder, so that no default path ("C:\", "C:\DBScript.sql") lands in the file system's
// root. Drive C, which every Windows machine has, is made when it is first asked for.
fs::path DriveRoot(char drive) {
  int i = std::toupper(static_cast<unsigned char>(drive)) - 'A';
  if (i < 0 || i >= 26) return UserDataFolder();
  auto& root = DriveRoots()[i];
  if (root) return *root;
  std::string var = std::string("QORVANETTE_DRIVE_") + static_cast<char>('A' + i);
  if (const char* env = std::getenv(var.c_str()); env && *env) return env;
  fs::path folder = UserDataFolder() / (std::string("drive_") + static_cast<char>('a' + i));
  if (i == 'C' - 'A') {
    std::error_code ec;
    fs::create_directories(folder, ec);
  }
  return folder;
}

// The entries of the folders searched for a name in another spelling, filed under the folded
// form of their names (FileNames.h). A project asks the same folder once for each of its forms'
// missing .frx files, and a Get asks it once for each working copy, while each save and each Get
// writes into it (a temporary file, then its rename). So a listing is kept, and what changes the
// folder afterwards is taken into it as the system reports each change (inotify): the session's
// own writes and any other program's alike, without listing the folder again. Where the system
// reports no changes (no inotify, no watch left, a network file system that does not report what
// another machine does), a listing is kept only while the folder's change time says its entries
// are the same, and one made in the same moment as the folder's last change is not kept: an entry
// added in that moment would leave the time as it was.
struct Listing {
  struct timespec changed {};
  dev_t device = 0;
  ino_t inode = 0;
  int watch = -1;         // the inotify watch that reports its changes, if any
  bool reported = false;  // a change was reported since `changed` was taken
  std::map<std::u32string, std::vector<std::string>> byFolded;

  void Add(const std::string& name) {
    auto& names = byFolded[FoldedName(name)];
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  void Remove(const std::string& name) {
    const auto it = byFolded.find(FoldedName(name));
    if (it == byFolded.end()) return;
    std::erase(it->second, name);
    if (it->second.empty()) byFolded.erase(it);
  }
};

std::atomic<std::size_t> folderListings{0};
std::atomic<bool> watchListed{true};

class KeptListings {
 public:
  // The entries of the folder whose names fold as `part` does, in the order of their bytes.
  std::vector<std::string> Spelling(const fs::path& folder, std::string_view part) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    // Kept by the folder's identity, not its path's text: projects in folders of different depths
    // reach one folder by different runs of "..", and each would list it again.
    const Key key{st.st_dev, st.st_ino};
    std::lock_guard<std::mutex> lock(guard_);
    TakeReports();
    auto it = listings_.find(key);
    if (it != listings_.end() && !Current(it->second, st)) {
      Forget(it);
      it = listings_.end();
    }
    if (it == listings_.end()) it = List(folder, key, st);
    if (it == listings_.end()) return {};
    std::vector<std::string> names;
    if (auto found = it->second.byFolded.find(FoldedName(part)); found != it->second.byFolded.end())
      names = found->second;
    std::sort(names.begin(), names.end());
    if (!Keep(it->second, st)) Forget(it);
    return names;
  }

 private:
  struct Key {
    dev_t device;
    ino_t inode;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const {
      return std::hash<unsigned long long>()(static_cast<unsigned long long>(key.inode) * 31 +
                                             static_cast<unsigned long long>(key.device));
    }
  };
  using Listings = std::unordered_map<Key, Listing, KeyHash>;

  // Whether a kept listing still shows the folder: the same folder, unchanged since, or changed
  // only as the system reported.
  static bool Current(Listing& listing, const struct stat& st) {
    if (listing.device != st.st_dev || listing.inode != st.st_ino) return false;
    if (listing.changed.tv_sec == st.st_ctim.tv_sec && listing.changed.tv_nsec == st.st_ctim.tv_nsec) return true;
    if (listing.watch < 0 || !listing.reported) return false;
    listing.changed = st.st_ctim;
    listing.reported = false;
    return true;
  }

  // Whether a listing made now may be kept (see above).
  static bool Keep(const Listing& listing, const struct stat& st) {
    if (listing.watch >= 0) return true;
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const double settled = static_cast<double>(now.tv_sec - st.st_ctim.tv_sec) +
                           static_cast<double>(now.tv_nsec - st.st_ctim.tv_nsec) / 1e9;
    return settled > 0.1;
  }

  Listings::iterator List(const fs::path& folder, const Key& key, const struct stat& st) {
    Listing listing;
    listing.changed = st.st_ctim;
    listing.device = st.st_dev;
    listing.inode = st.st_ino;
    // Watched before it is listed: a change while it is listed is reported, and the report, taken
    // after the listing, leaves each name as its last change left it.
    if (watchListed && Reports() >= 0) {
      listing.watch = ::inotify_add_watch(reports_, folder.c_str(),
                                          IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                              IN_MOVE_SELF | IN_ONLYDIR);
      if (listing.watch >= 0 && watched_.contains(listing.watch)) listing.watch = -1;  // another key's
    }
    ++folderListings;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) listing.Add(entry.path().filename().native());
    if (ec) {
      if (listing.watch >= 0) ::inotify_rm_watch(reports_, listing.watch);
      return listings_.end();
    }
    if (listing.watch >= 0) watched_[listing.watch] = key;
    return listings_.insert_or_assign(key, std::move(listing)).first;
  }

  void Forget(Listings::iterator it) {
    if (it->second.watch >= 0) {
      ::inotify_rm_watch(reports_, it->second.watch);
      watched_.erase(it->second.watch);
    }
    listings_.erase(it);
  }

  int Reports() {
    if (reports_ == -2) reports_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    return reports_;
  }

  // Takes every change reported so far into the listings it concerns.
  void TakeReports() {
    if (reports_ < 0) return;
    alignas(struct inotify_event) char buffer[16384];
    for (;;) {
      const ssize_t got = ::read(reports_, buffer, sizeof buffer);
      if (got <= 0) return;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
        if (event->mask & IN_Q_OVERFLOW) {  // reports were lost: nothing kept can be trusted
          while (!listings_.empty()) Forget(listings_.begin());
          continue;
        }
        const auto key = watched_.find(event->wd);
        if (key == watched_.end()) continue;
        const auto it = listings_.find(key->second);
        if (it == listings_.end()) continue;
        if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) {
          if (event->mask & IN_IGNORED) it->second.watch = -1, watched_.erase(key);
          Forget(it);
          continue;
        }
        const std::string name = event->len ? std::string(event->name) : std::string();
        if (name.empty()) continue;
        if (event->mask & (IN_CREATE | IN_MOVED_TO)) it->second.Add(name);
        if (event->mask & (IN_DELETE | IN_MOVED_FROM)) it->second.Remove(name);
        it->second.reported = true;
      }
    }
  }

  std::mutex guard_;
  Listings listings_;
  std::unordered_map<int, Key> watched_;  // watch -> key
  int reports_ = -2;                              // the inotify descriptor; -2 before it is asked for
};

// The folders the open under way listed (OneListingPerOpen), by their paths' text: an open names
// each folder one way.
struct OpenListings {
  std::mutex guard;
  std::atomic<int> depth{0};
  std::unordered_map<std::string, std::shared_ptr<const FolderListing>> byFolder;
};

OpenListings& TheOpen() {
  static OpenListings open;
  return open;
}

// Whether the path names something there, as its folder's listing in the open under way says;
// nothing outside an open, or where the listing cannot say (a link, which is there only where it
// leads somewhere; a folder that cannot be listed).
std::optional<bool> ListedThere(const fs::path& path) {
  if (TheOpen().depth.load(std::memory_order_acquire) == 0) return std::nullopt;
  const fs::path name = path.filename();
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  const std::shared_ptr<const FolderListing> listing =
      OneListingPerOpen::Of(path.has_parent_path() ? path.parent_path() : fs::path("."));
  if (!listing) return std::nullopt;
  const std::size_t at = listing->Find(name.native());
  if (at == std::string::npos) return false;
  if (listing->kinds[at] == FolderListing::Kind::Unknown) return std::nullopt;
  return true;
}

// The name a part of VB text that is not on disk is made under: its UTF-8 spelling, in every
// locale, as every other program of the machine names its files and as a checkout or an unzip
// brings them; a name that is UTF-8 already (a host name kept as its bytes: see HostText) is kept.
// A name made as the code page's bytes under one locale and as UTF-8 under another would be two
// files of one name.
std::string HostSpelling(std::string_view part) {
  return HasHighBytes(part) && !IsUtf8(part) ? AnsiToUtf8(part) : std::string(part);
}

// The entries of the folder that spell `part` (see FileNames.h), in the order of their bytes.
std::vector<std::string> EntriesSpelling(const fs::path& folder, std::string_view part) {
  static KeptListings kept;
  return kept.Spelling(folder, part);
}

// Follows the components of a path from a folder as the file system finds them. A component is
// looked for as written, then in its UTF-8 spelling, then as each entry of the folder that spells
// it in another case or form (EntriesSpelling), in that order; a checkout of a Windows repository
// can hold two of them ("Modules" and "modules"), so each is followed in turn until the whole path
// is found. When no spelling leads all the way, the path is the one that got furthest on disk
// (the first of those), with the rest kept as written: a file to be made is made there. Below a
// drive's root (`atDriveRoot`), ".." is taken as Windows takes it: by the path's text, one step
// up, and never above the drive's root. A host path ("/home/...", `hostSpelled`) names its
// folders as the host spells them: a component there as written is the one meant, and no other
// spelling of it is tried, so that a folder beside it in another case (a second checkout of the
// project) is never taken for it.
class Resolver {
 public:
  explicit Resolver(std::vector<std::string_view> parts, bool hostSpelled, bool codePageKnown = false)
      : hostSpelled_(hostSpelled), codePageKnown_(codePageKnown), parts_(std::move(parts)) {}

  // Adds a component of the path's text to those before it: "" and "." name nothing, and below a
  // drive's root a step up takes back the component before it, and none is above it.
  static void Take(std::vector<std::string_view>& parts, std::string_view part, bool atDriveRoot) {
    if (part.empty() || part == ".") return;
    if (atDriveRoot && part == "..") {
      if (!parts.empty()) parts.pop_back();
      return;
    }
    parts.push_back(part);
  }

  // The components of the path's text: `asCodePage` reads its names as the code page's throughout
  // (FindCodePageSeparator), else a name whose bytes are UTF-8 as UTF-8 (FindPathSeparator).
  static std::vector<std::string_view> Cut(std::string_view rest, bool atDriveRoot, bool asCodePage) {
    std::vector<std::string_view> parts;
    for (std::size_t pos = 0; pos <= rest.size();) {
      // A "\\" that is the second byte of a double-byte character is part of a name.
      std::size_t end = asCodePage ? FindCodePageSeparator(rest, pos) : FindPathSeparator(rest, pos);
      if (end == std::string_view::npos) end = rest.size();
      Take(parts, rest.substr(pos, end - pos), atDriveRoot);
      pos = end + 1;
    }
    return parts;
  }

  fs::path From(fs::path start) {
    // The walk takes each component as written before any other spelling, so a path that exists
    // as written is what it finds: one look at the whole path instead of one or more at each of
    // its folders (a project's open resolves each of its files' names several times).
    if (!parts_.empty()) {
      fs::path written = start;
      for (const std::string_view part : parts_) written /= std::string(part);
      std::error_code ec;
      const std::optional<bool> listed = ListedThere(written);
      if (listed ? *listed : fs::exists(written, ec)) {
        found_ = true;
        return written;
      }
    }
    if (Walk(std::move(start), 0, 0, true)) return foundPath_;
    return furthest_;
  }

  const std::vector<std::string_view>& Parts() const { return parts_; }
  // After From: whether the whole path was found, else how many of its components were.
  bool Found() const { return found_; }
  std::size_t FurthestOnDisk() const { return furthestOnDisk_; }

 private:
  // A folder reached at a component: whatever spelling led there, what follows is the same, so a
  // folder that led nowhere is not walked from again (two links to one folder in every level of a
  // tree would otherwise double the walk at each).
  struct Visit {
    std::size_t index;
    unsigned long long device, inode;
    auto operator<=>(const Visit&) const = default;
  };

  // `onDisk`: the components found on the way.
  bool Walk(fs::path current, std::size_t index, std::size_t onDisk, bool resolving) {
    for (; index < parts_.size(); ++index) {
      const std::string_view part = parts_[index];
      if (part == "..") {
        current = current.empty() ? fs::path("..") : current / "..";
        continue;
      }
      if (resolving) break;
      current /= Spelled(part);  // nothing below a missing folder can exist
    }
    if (index == parts_.size()) {
      if (resolving) {
        foundPath_ = std::move(current);
        found_ = true;
        return true;
      }
      if (!reached_ || onDisk > furthestOnDisk_) {
        furthest_ = std::move(current);
        furthestOnDisk_ = onDisk;
        reached_ = true;
      }
      return false;
    }
    const std::string_view part = parts_[index];
    const fs::path folder = current.empty() ? fs::path(".") : current;
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0 &&
        !visited_.insert(Visit{index, static_cast<unsigned long long>(st.st_dev),
                               static_cast<unsigned long long>(st.st_ino)}).second)
      return false;
    std::vector<std::string> tried;
    auto follow = [&](const std::string& name) {
      if (std::find(tried.begin(), tried.end(), name) != tried.end()) return false;
      tried.push_back(name);
      return Walk(current / name, index + 1, onDisk + 1, true);
    };
    std::error_code ec;
    const std::string written(part);
    if (fs::exists(current / written, ec)) {
      if (follow(written)) return true;
      if (hostSpelled_) return false;
    }
    if (HasHighBytes(part)) {
      const std::string utf8 = AnsiToUtf8(part);
      if (fs::exists(current / utf8, ec) && follow(utf8)) return true;
    }
    // A listed entry that leads nowhere (a link whose target is gone) spells nothing, and in
    // another case a regular file (for the last component) or a folder (on the way) is taken
    // before anything else of that spelling, a FIFO or a device another program left: only a name
    // written exactly as the project writes it is taken for whatever it is.
    const bool last = index + 1 == parts_.size();
    const auto spelledAnyWay = [&](std::string_view spelling) {
      const std::vector<std::string> entries = EntriesSpelling(folder, spelling);
      for (const bool plainPass : {true, false})
        for (const std::string& name : entries) {
          const fs::file_status status = fs::status(current / name, ec);
          if (ec || !fs::exists(status)) continue;
          const bool plain = last ? fs::is_regular_file(status) : fs::is_directory(status);
          if (plain == plainPass && follow(name)) return true;
        }
      return false;
    };
    if (spelledAnyWay(part)) return true;
    // Windows drops the dots and blanks that end a path's last name ("modMain.bas." opens
    // modMain.bas), so a project that writes them names the file without them; a host path is
    // taken as the host spells it.
    if (last && !hostSpelled_) {
      const std::size_t kept = part.find_last_not_of(". ");
      if (kept != std::string_view::npos && kept + 1 < part.size() && spelledAnyWay(part.substr(0, kept + 1))) return true;
    }
    return Walk(current / Spelled(part), index + 1, onDisk, false);
  }

  // A part not on disk as the host spells it.
  std::string Spelled(std::string_view part) const {
    return codePageKnown_ && HasHighBytes(part) ? AnsiToUtf8(part) : HostSpelling(part);
  }

  const bool hostSpelled_, codePageKnown_;
  std::vector<std::string_view> parts_;
  std::set<Visit> visited_;
  fs::path foundPath_, furthest_;
  bool found_ = false;
  std::size_t furthestOnDisk_ = 0;
  bool reached_ = false;
};

// The components of the path's text cut a part at a time as the disk finds them, for a path that
// holds both a host name kept as UTF-8 (read as the code page, it would swallow the "\\" after it)
// and a name of the code page that reads as UTF-8 (read so, it would be cut at its second byte):
// where the two readings cut a part differently, the code page's cut is taken when the path so far
// is on disk with it, else the UTF-8 one when that is; once neither is, the rest is the code page's.
// One or two lookups of the path so far at each such part, never every combination of cuts.
std::vector<std::string_view> CutAsFound(const fs::path& start, std::string_view rest, bool atDriveRoot,
                                         bool hostSpelled) {
  std::vector<std::string_view> parts;
  bool onDisk = true;
  for (std::size_t pos = 0; pos <= rest.size();) {
    std::size_t end = FindCodePageSeparator(rest, pos);
    if (end == std::string_view::npos) end = rest.size();
    const std::size_t byte = rest.find_first_of("\\/", pos);
    if (onDisk && byte < end && IsUtf8(rest.substr(pos, byte - pos))) {
      auto found = [&](std::size_t cut) {
        std::vector<std::string_view> tried = parts;
        Resolver::Take(tried, rest.substr(pos, cut - pos), atDriveRoot);
        Resolver resolver(std::move(tried), hostSpelled);
        resolver.From(start);
        return resolver.Found();
      };
      if (!found(end)) {
        if (found(byte))
          end = byte;
        else
          onDisk = false;
      }
    }
    Resolver::Take(parts, rest.substr(pos, end - pos), atDriveRoot);
    pos = end + 1;
  }
  return parts;
}

// VB text is the code page, but may hold a host name kept as its UTF-8 bytes (PathText keeps one
// the code page cannot spell), and a name of the code page can read as UTF-8 too: "ﾃｽﾄ表" (C3 BD
// C4 95 5C in 932) reads as "ýĕ\\", whose "\\" would be a folder step. Where the two readings cut
// the path differently, the one the disk finds is taken, the code page's first, then the UTF-8
// one, then both mixed a part at a time (CutAsFound); when none is found, the one that got
// further on disk, the code page's on a tie.
fs::path Resolve(fs::path start, std::string_view rest, bool atDriveRoot = false, bool hostSpelled = false,
                 bool codePageKnown = false) {
  std::vector<std::string_view> byCodePage = Resolver::Cut(rest, atDriveRoot, true);
  if (codePageKnown) return Resolver(std::move(byCodePage), hostSpelled, true).From(start);
  if (!IsDoubleByteCodePage() || !HasHighBytes(rest)) return Resolver(std::move(byCodePage), hostSpelled).From(start);
  std::vector<std::string_view> byReading = Resolver::Cut(rest, atDriveRoot, false);
  if (byReading == byCodePage) return Resolver(std::move(byCodePage), hostSpelled).From(start);
  Resolver asCodePage(std::move(byCodePage), hostSpelled);
  fs::path found = asCodePage.From(start);
  if (asCodePage.Found()) return found;
  Resolver asRead(std::move(byReading), hostSpelled);
  fs::path read = asRead.From(start);
  if (asRead.Found()) return read;
  Resolver mixed(CutAsFound(start, rest, atDriveRoot, hostSpelled), hostSpelled);
  if (mixed.Parts() != asCodePage.Parts() && mixed.Parts() != asRead.Parts()) {
    fs::path path = mixed.From(start);
    if (mixed.Found()) return path;
  }
  return asRead.FurthestOnDisk() > asCodePage.FurthestOnDisk() ? read : found;
}

}  // namespace

void SetDriveRoot(char drive, const fs::path& root) {
  int i = std::toupper(static_cast<unsigned char>(drive)) - 'A';
  if (i < 0 || i >= 26) return;
  if (root.empty())
    DriveRoots()[i].reset();
  else
    DriveRoots()[i] = root;
}

fs::path HostPath(std::string_view windowsPath) { return HostPath(windowsPath, fs::path()); }

namespace {

fs::path Crossed(std::string_view p, const fs::path& base, bool codePageKnown) {
  if (p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') {
    return Resolve(DriveRoot(p[0]), p.substr(2), true, false, codePageKnown);
  }
  if (p.size() >= 2 && (p[0] == '\\' || p[0] == '/') && (p[1] == '\\' || p[1] == '/')) {
    return Resolve("//", p.substr(2), false, false, codePageKnown);  // a UNC name stays a network name
  }
  if (!p.empty() && (p[0] == '\\' || p[0] == '/')) return Resolve("/", p.substr(1), false, p[0] == '/', codePageKnown);
  return Resolve(base, p, false, false, codePageKnown);
}

}  // namespace

fs::path HostPath(std::string_view p, const fs::path& base) { return Crossed(p, base, false); }

fs::path HostPathOfCodePage(std::string_view p, const fs::path& base) { return Crossed(p, base, true); }

std::size_t FolderListings() { return folderListings.load(); }

std::size_t FolderListing::Find(std::string_view name) const {
  const auto at = std::lower_bound(sorted_.begin(), sorted_.end(), name,
                                   [&](std::size_t k, std::string_view n) { return names[k] < n; });
  return at != sorted_.end() && names[*at] == name ? *at : std::string::npos;
}

OneListingPerOpen::OneListingPerOpen() : outermost_(TheOpen().depth.fetch_add(1) == 0) {}

OneListingPerOpen::~OneListingPerOpen() {
  OpenListings& open = TheOpen();
  std::lock_guard<std::mutex> lock(open.guard);
  if (open.depth.fetch_sub(1) == 1) open.byFolder.clear();
}

std::shared_ptr<const FolderListing> OneListingPerOpen::Of(const fs::path& folder) {
  const auto list = [&]() -> std::shared_ptr<const FolderListing> {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return nullptr;
    auto listing = std::make_shared<FolderListing>();
    while (const struct dirent* entry = ::readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      listing->names.emplace_back(name);
      switch (entry->d_type) {
        case DT_REG: listing->kinds.push_back(FolderListing::Kind::File); break;
        case DT_DIR: listing->kinds.push_back(FolderListing::Kind::Folder); break;
        case DT_LNK:
        case DT_UNKNOWN: listing->kinds.push_back(FolderListing::Kind::Unknown); break;
        default: listing->kinds.push_back(FolderListing::Kind::Other);
      }
    }
    ::closedir(dir);
    listing->sorted_.resize(listing->names.size());
    for (std::size_t k = 0; k < listing->names.size(); ++k) listing->sorted_[k] = k;
    std::sort(listing->sorted_.begin(), listing->sorted_.end(),
              [&](std::size_t a, std::size_t b) { return listing->names[a] < listing->names[b]; });
    return listing;
  };
  OpenListings& open = TheOpen();
  std::unique_lock<std::mutex> lock(open.guard);
  if (open.depth.load() == 0) {
    lock.unlock();
    return list();
  }
  auto [at, fresh] = open.byFolder.try_emplace(folder.native());
  if (fresh) at->second = list();
  return at->second;
}

void WatchListedFolders(bool watch) { watchListed = watch; }

bool IsReadOnly(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  return (st.st_mode & S_IWUSR) == 0;
}

void SetReadOnly(const fs::path& path, bool readOnly) {
  EndTurn();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) Raise(vbErrFileNotFound, {}, "File not found: " + ShownPath(path));
  mode_t mode = st.st_mode & 07777;
  mode = readOnly ? (mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
  // Only its owner (or root) may change a file's mode: the refusal says whose it is.
  if (::chmod(path.c_str(), mode) != 0) {
    const std::string why = std::strerror(errno);
    Raise(vbErrPermissionDenied, {},
          "Permission denied: " + ShownPath(path) + " can't be made " + (readOnly ? "read-only" : "writable") + " (" + why +
              (st.st_uid != ::geteuid() ? "; it belongs to " + AccountName(st.st_uid) : std::string()) + ")");
  }
}

std::string WriteRefusal(const fs::path& path) {
  struct stat st {};
  if (::access(path.c_str(), W_OK) == 0 || errno == ENOENT) return {};
  const std::string why = std::strerror(errno);
  if (::stat(path.c_str(), &st) != 0) return {};
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
  return ShownPath(path) + ": " + why + " (it belongs to " + AccountName(st.st_uid) + ", group " + GroupName(st.st_gid) +
         ", mode " + mode + ")";
}

namespace {

// Opened without waiting (a FIFO would block until a writer comes) and checked before a byte is
// read: a folder, device or pipe named where a file belongs is refused at once rather than read
// until memory runs out.
// `atLink`, when given, is set instead where the name itself is a link, which is then not followed.
int OpenRegularFile(const fs::path& path, struct stat& st, bool* atLink = nullptr) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (atLink ? O_NOFOLLOW : 0));
  if (fd < 0 && atLink && errno == ELOOP) {
    *atLink = true;
    return -1;
  }
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) Raise(vbErrFileNotFound, {}, "File not found: " + ShownPath(path));
    Raise(vbErrPathFileAccess, {}, "Path/File access error: " + ShownPath(path));
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    Raise(vbErrPathFileAccess, {}, "Path/File access error: " + ShownPath(path) + " is not a regular file");
  }
  return fd;
}

}  // namespace

FileStamp StampOfStat(const struct stat& st) {
  return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
          static_cast<long long>(st.st_size), Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
}

std::string WholeName(const fs::path& path, std::error_code& ec) {
  ec.clear();
  const std::string& name = path.native();
  // Whole already: from the root, with no empty, "." or ".." part and no separator at the end.
  bool whole = name.size() > 1 && name.front() == '/' && name.back() != '/';
  for (std::size_t at = 0; whole && at != std::string::npos; at = name.find('/', at + 1)) {
    const char* part = name.data() + at + 1;
    const std::size_t left = name.size() - at - 1;  // more than 0: the name ends in no separator
    whole = part[0] != '/' && !(part[0] == '.' && (left == 1 || part[1] == '/' || (part[1] == '.' && (left == 2 || part[2] == '/'))));
  }
  if (whole) return name;
  // From the root to a file's own name (not "." or ".."): its parts walked once, "." and empty ones
  // dropped and ".." taking the part before it away, as the library's normal form does.
  const std::size_t last = name.rfind('/');
  const std::string_view own = last == std::string::npos ? std::string_view() : std::string_view(name).substr(last + 1);
  if (name.size() > 1 && name.front() == '/' && !own.empty() && own != "." && own != "..") {
    std::string normal;
    normal.reserve(name.size());
    std::vector<std::size_t> starts;  // where each part kept begins in `normal`
    for (std::size_t at = 0; at < name.size();) {
      std::size_t next = name.find('/', at + 1);
      if (next == std::string::npos) next = name.size();
      const std::string_view part(name.data() + at + 1, next - at - 1);
      if (part == "..") {
        if (!starts.empty()) {
          normal.resize(starts.back());
          starts.pop_back();
        }
      } else if (!part.empty() && part != ".") {
        starts.push_back(normal.size());
        normal.append(1, '/').append(part);
      }
      at = next;
    }
    return normal;
  }
  return fs::absolute(path, ec).lexically_normal().native();
}

std::optional<FileStamp> StampOf(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return StampOfStat(st);
}

void CheckReadable(const fs::path& path) {
  struct stat st {};
  ::close(OpenRegularFile(path, st));
}

std::string ReadFileBytes(const fs::path& path) {
  FileStamp ignored;
  return ReadFileBytes(path, ignored);
}

namespace {

// The open for a whole read: at the name itself no link is followed, so that a plain file (nearly
// every one) is known to be no link without a look of its own; a link is opened again through it
// and noted for the writer (NoteReadThroughLink).
int OpenToRead(const fs::path& path, struct stat& st, std::optional<std::chrono::steady_clock::time_point> until) {
  bool atLink = false;
  int fd = OpenRegularFile(path, st, &atLink);
  if (atLink) {
    fd = OpenRegularFile(path, st);
    NoteReadThroughLink(path);
  }
  // Only a file of more than one name is written in place, and so may be read half-written.
  if (until && st.st_nlink > 1) detail::WaitToRead(fd, path, *until);
  return fd;
}

// Refuses a file of more bytes than its reader can take, naming its size.
[[noreturn]] void TooLargeToRead(int fd, const fs::path& path, std::size_t size, std::size_t largest) {
  ::close(fd);
  Raise(vbErrOutOfMemory, {},
        "Out of memory: " + ShownPath(path) + " is " + std::to_string(size) + " bytes, more than the " +
            std::to_string(largest) + " it can be read into");
}

// Reads the open file to its end into `bytes`, which `room(n)` makes hold at least n bytes (those
// read so far kept). The first read asks for one byte more than the size the system gave: a file
// of that size is then read whole in one call, its end known by the short read. A file of more
// than `largest` bytes, by its size or as it grows while read, is refused.
template <class Room>
std::size_t ReadToEnd(int fd, const fs::path& path, std::size_t expected, Room room,
                      std::size_t largest = std::numeric_limits<std::size_t>::max() - 1) {
  if (expected > largest) TooLargeToRead(fd, path, expected, largest);
  std::size_t got = 0, asked = std::min(expected, largest) + 1;
  char* data = room(asked);
  for (;;) {
    if (got == asked) {  // the file grew since fstat
      if (got > largest) TooLargeToRead(fd, path, got, largest);
      data = room(asked = std::min(asked + 65536, largest + 1));
    }
    const ssize_t n = ::read(fd, data + got, asked - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      Raise(vbErrDeviceIO, {}, "Device I/O error: " + ShownPath(path));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
    if (got == expected && got < asked) break;  // a regular file's read stops short only at its end
  }
  ::close(fd);
  return got;
}

}  // namespace

ByteBuffer::ByteBuffer(std::size_t capacity, std::size_t size)
    : data_(std::make_unique_for_overwrite<char[]>(capacity)), size_(size), capacity_(capacity) {}

ByteBuffer ByteBuffer::Of(std::string_view text) {
  ByteBuffer bytes(text.size(), text.size());
  if (!text.empty()) std::memcpy(bytes.data(), text.data(), text.size());
  return bytes;
}

std::string ReadFileBytes(const fs::path& path, FileStamp& stamp) { return ReadFileBytes(path, stamp, std::nullopt); }

std::string ReadFileBytes(const fs::path& path, FileStamp& stamp, std::optional<std::chrono::steady_clock::time_point> until) {
  struct stat st {};
  const int fd = OpenToRead(path, st, until);
  stamp = StampOfStat(st);
  std::string bytes;
  bytes.resize(ReadToEnd(fd, path, static_cast<std::size_t>(st.st_size), [&](std::size_t n) {
    bytes.resize(n);
    return bytes.data();
  }));
  return bytes;
}

ByteBuffer ReadFileBuffer(const fs::path& path, FileStamp& stamp) { return ReadFileBuffer(path, stamp, std::nullopt); }

ByteBuffer ReadFileBuffer(const fs::path& path, FileStamp& stamp, std::optional<std::chrono::steady_clock::time_point> until,
                          std::size_t largest) {
  struct stat st {};
  const int fd = OpenToRead(path, st, until);
  stamp = StampOfStat(st);
  ByteBuffer bytes;
  bytes.resize(ReadToEnd(
      fd, path, static_cast<std::size_t>(st.st_size),
      [&](std::size_t n) {
        ByteBuffer more(n);  // only once the room before is full: every byte of it is read
        if (bytes.capacity() != 0) std::memcpy(more.data(), bytes.data(), bytes.capacity());
        bytes = std::move(more);
        return bytes.data();
      },
      largest));
  return bytes;
}

std::string ReadFileRange(const fs::path& path, unsigned long long at, std::size_t count) {
  struct stat st {};
  int fd = OpenRegularFile(path, st);
  const auto size = static_cast<unsigned long long>(st.st_size);
  std::string bytes(at < size ? static_cast<std::size_t>(std::min<unsigned long long>(count, size - at)) : 0, '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(at + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      Raise(vbErrDeviceIO, {}, "Device I/O error: " + ShownPath(path));
    }
    if (n == 0) break;  // the file shrank since fstat
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return bytes;
}

}  // namespace vb
