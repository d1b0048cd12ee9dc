#include "vss/Store.h"

#include <crypt.h>
#include <fcntl.h>
#include <git2.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include "vbrt/clock/Clock.h"
#include "vbrt/edge/Environment.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/files/FileLock.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWrite.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/Text.h"
#include "vss/SourceSafe.h"

namespace vss {

namespace {

constexpr const char* kSource = "SourceSafe";
constexpr const char* kRepoFolder = "versions.git";
constexpr const char* kDbFile = "store.db";
constexpr const char* kLockFile = "versions.lock";
// How long a check-in waits for the one before it to be stored.
constexpr auto kCommitWait = std::chrono::seconds(60);

[[noreturn]] void Fail(vb::ErrNumber number, const std::string& description) {
  vb::Raise(number, kSource, description);
}

// The library's words for its last failure; where it left none (a write to a full disk, as some of
// its steps report one), the system's reason, taken before anything else can change it.
std::string GitMessage() {
  const int system = errno;
  const git_error* e = git_error_last();
  if (e && e->message) return e->message;
  return system ? std::strerror(system) : "unknown git error";
}

[[noreturn]] void GitFail(const std::string& what) { Fail(vb::vbErrPathFileAccess, what + ": " + GitMessage()); }

void GitCheck(int rc, const std::string& what) {
  if (rc < 0) GitFail(what);
}

// A step of a check-in before its version is stored: a failure leaves the database as it was.
void NothingStoredUnless(int rc, const std::string& what) {
  if (rc < 0) Fail(vb::vbErrPathFileAccess, what + ": " + GitMessage() + "; nothing was stored");
}

void InitGit() {
  static std::once_flag once;
  std::call_once(once, [] {
    git_libgit2_init();
    // A version reported stored must survive a power cut: its objects and the branch moved to it
    // reach the disk before the library returns.
    git_libgit2_opts(GIT_OPT_ENABLE_FSYNC_GITDIR, 1);
  });
}

template <typename T, void (*Free)(T*)>
struct GitPtr {
  T* p = nullptr;
  GitPtr() = default;
  GitPtr(const GitPtr&) = delete;
  GitPtr& operator=(const GitPtr&) = delete;
  ~GitPtr() {
    if (p) Free(p);
  }
  T** out() { return &p; }
  T* get() const { return p; }
};
using Tree = GitPtr<git_tree, git_tree_free>;
using CommitPtr = GitPtr<git_commit, git_commit_free>;
using Blob = GitPtr<git_blob, git_blob_free>;
using Signature = GitPtr<git_signature, git_signature_free>;

std::string OidText(const git_oid* id) {
  char text[GIT_OID_HEXSZ + 1];
  git_oid_tostr(text, sizeof text, id);
  return text;
}

std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t cut = path.find('/', start);
    if (cut == std::string::npos) cut = path.size();
    if (cut > start) parts.push_back(path.substr(start, cut - start));
    start = cut + 1;
  }
  return parts;
}

std::string JoinPath(const std::string& a, const std::string& b) { return a.empty() ? b : a + "/" + b; }

std::string ParentPath(const std::string& path) {
  size_t cut = path.rfind('/');
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

std::string LastName(const std::string& path) {
  size_t cut = path.rfind('/');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The entry of one name in a tree: the exact name first, then the first that names the same file
// (without regard to case, as FileNames.h compares names).
const git_tree_entry* EntryNamed(const git_tree* tree, const std::string& name) {
  if (const git_tree_entry* e = git_tree_entry_byname(tree, name.c_str())) return e;
  for (size_t i = 0, n = git_tree_entrycount(tree); i < n; ++i) {
    const git_tree_entry* e = git_tree_entry_byindex(tree, i);
    if (vb::SameNameFolded(git_tree_entry_name(e), name)) return e;
  }
  return nullptr;
}

// The Data_Path of a SourceSafe ini file, or nothing.
std::optional<std::string> IniDataPath(const fs::path& iniFile) {
  std::ifstream in(iniFile, std::ios::binary);
  if (!in) return std::nullopt;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string text = vb::Trim(line);
    if (text.empty() || text[0] == ';' || text[0] == '[') continue;
    size_t eq = text.find('=');
    if (eq == std::string::npos || !vb::IEquals(vb::Trim(text.substr(0, eq)), "Data_Path")) continue;
    std::string value = vb::Trim(text.substr(eq + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return value;
  }
  return std::nullopt;
}

// Salted password hashes in crypt(3)'s form: yescrypt where the library has it, else SHA-512.
std::string HashPassword(const std::string& password) {
  char setting[CRYPT_GENSALT_OUTPUT_SIZE];
  if (!crypt_gensalt_rn("$y$", 0, nullptr, 0, setting, sizeof setting) &&
      !crypt_gensalt_rn("$6$", 0, nullptr, 0, setting, sizeof setting))
    Fail(vb::vbErrInternal, "No password hashing method is available");
  crypt_data data;
  std::memset(&data, 0, sizeof data);
  const char* hash = crypt_rn(password.c_str(), setting, &data, sizeof data);
  if (!hash || hash[0] == '*') Fail(vb::vbErrInternal, "The password could not be hashed");
  return hash;
}

bool HashMatches(const std::string& password, const std::string& stored) {
  crypt_data data;
  std::memset(&data, 0, sizeof data);
  const char* hash = crypt_rn(password.c_str(), stored.c_str(), &data, sizeof data);
  if (!hash || hash[0] == '*' || std::strlen(hash) != stored.size()) return false;
  unsigned char diff = 0;  // the same time whatever the first differing byte
  for (size_t i = 0; i < stored.size(); ++i) diff |= static_cast<unsigned char>(hash[i] ^ stored[i]);
  return diff == 0;
}

// Versions are stored one at a time, by every process and thread: each check-in reads the current
// version and puts its own on top of it, and two that read the same one would meet the library's
// refusals (a moved tip, a locked or changed reference) in place of a version stored. A second
// check-in waits for the first; the lock goes with the process should it end half-way.
// The lock files the library makes beside a reference while it moves it. Under the store's own
// lock (CommitLock) no other check-in runs, so one found there is a dead process's, a check-in
// killed as it moved the branch, and would refuse every check-in after it for good: it goes.
void RemoveDeadReferenceLocks(git_repository* repo) {
  std::vector<std::string> names{"HEAD"};
  git_reference* head = nullptr;
  if (git_reference_lookup(&head, repo, "HEAD") == 0) {
    if (git_reference_type(head) == GIT_REFERENCE_SYMBOLIC) names.push_back(git_reference_symbolic_target(head));
    git_reference_free(head);
  }
  const fs::path git = git_repository_path(repo);
  for (const auto& name : names) {
    const fs::path lock = git / (name + ".lock");
    struct stat st {};
    if (::lstat(lock.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(lock.c_str());
  }
}

class CommitLock {
 public:
  explicit CommitLock(const fs::path& file) {
    // Read-only: a lock needs no more, so the users of a shared database each take it.
    fd_ = ::open(file.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd_ < 0)
      Fail(vb::vbErrPathFileAccess, "The SourceSafe database can't be locked for a check-in (" + vb::ShownPath(file) + ": " +
                                        std::strerror(errno) + "); nothing was stored");
    if (const int error = vb::LockWithin(fd_, LOCK_EX, std::chrono::steady_clock::now() + kCommitWait)) {
      ::close(fd_);
      if (error == EWOULDBLOCK)
        Fail(vb::vbErrPathFileAccess, "The SourceSafe database is busy: another check-in has been storing its "
                                      "version for a minute; nothing was stored, try again later");
      Fail(vb::vbErrPathFileAccess, "The SourceSafe database can't be locked for a check-in (" + vb::ShownPath(file) +
                                        ": " + std::strerror(error) + "); nothing was stored");
    }
  }
  ~CommitLock() { ::close(fd_); }
  CommitLock(const CommitLock&) = delete;
  CommitLock& operator=(const CommitLock&) = delete;

 private:
  int fd_ = -1;
};

// What keeps a version just written from being the stored one, read again from disk through a
// handle of its own (not the library's cache): HEAD names the commit, the commit names the tree,
// and each file's path holds its bytes. Empty when it is all there.
std::string StoredFault(git_repository* written, const git_oid& commitId, const git_oid& treeId,
                        const std::vector<std::string>& paths, const std::map<std::string, std::string>& files) {
  git_repository* fresh = nullptr;
  if (git_repository_open_bare(&fresh, git_repository_path(written)) < 0) return GitMessage();
  std::unique_ptr<git_repository, void (*)(git_repository*)> hold(fresh, git_repository_free);
  git_oid head;
  if (git_reference_name_to_id(&head, fresh, "HEAD") < 0) return "the current version can't be read: " + GitMessage();
  if (!git_oid_equal(&head, &commitId)) return "the current version is not the new one";
  CommitPtr commit;
  if (git_commit_lookup(commit.out(), fresh, &commitId) < 0) return "the new version can't be read: " + GitMessage();
  if (!git_oid_equal(git_commit_tree_id(commit.get()), &treeId)) return "the new version names another tree";
  Tree tree;
  if (git_commit_tree(tree.out(), commit.get()) < 0) return "the new version's files can't be read: " + GitMessage();
  auto bytes = files.begin();
  for (size_t i = 0; i < paths.size(); ++i, ++bytes) {
    git_tree_entry* e = nullptr;
    if (git_tree_entry_bypath(&e, tree.get(), paths[i].c_str()) < 0)
      return "'" + paths[i] + "' is not in the new version";
    Blob blob;
    const int found = git_blob_lookup(blob.out(), fresh, git_tree_entry_id(e));
    git_tree_entry_free(e);
    if (found < 0) return "'" + paths[i] + "' can't be read back: " + GitMessage();
    const std::string& want = bytes->second;
    if (static_cast<size_t>(git_blob_rawsize(blob.get())) != want.size() ||
        std::memcmp(git_blob_rawcontent(blob.get()), want.data(), want.size()) != 0)
      return "'" + paths[i] + "' does not read back as it was checked in";
  }
  return {};
}

// Moves the branch HEAD names back to `before` (removes it when there was none), should a version
// that did not land have moved it. The reason when it could not.
std::string PutHeadBack(git_repository* repo, const std::optional<git_oid>& before) {
  git_reference* head = nullptr;
  if (git_reference_lookup(&head, repo, "HEAD") < 0) return GitMessage();
  const std::string branch =
      git_reference_type(head) == GIT_REFERENCE_SYMBOLIC ? git_reference_symbolic_target(head) : "HEAD";
  git_reference_free(head);
  git_oid now;
  const int read = git_reference_name_to_id(&now, repo, branch.c_str());
  if (read == 0 ? before && git_oid_equal(&now, &*before) : read == GIT_ENOTFOUND && !before) return {};
  // A branch whose new value did not land whole can't be read, and the library reads a branch to
  // set it: it goes first.
  if (read != GIT_ENOTFOUND && (read < 0 || !before) && git_reference_remove(repo, branch.c_str()) < 0)
    return GitMessage();
  if (!before) return {};
  git_reference* back = nullptr;
  if (git_reference_create(&back, repo, branch.c_str(), &*before, 1, "a version that did not land") < 0)
    return GitMessage();
  git_reference_free(back);
  return {};
}

// Whether the repository holds any branch or tag at all.
bool HasReferences(git_repository* repo) {
  git_reference_iterator* it = nullptr;
  if (git_reference_iterator_new(&it, repo) < 0) return true;  // unreadable: not known to be empty
  git_reference* ref = nullptr;
  const int rc = git_reference_next(&ref, it);
  if (rc == 0) git_reference_free(ref);
  git_reference_iterator_free(it);
  return rc != GIT_ITEROVER;
}

}  // namespace

struct Store::Impl {
  git_repository* repo = nullptr;
  sqlite3* db = nullptr;
  fs::path data;
  // Whether the tables keep where the database lay (Store.h): a database made before they did
  // gets the columns at its first open by a user who may change it, and is read without them
  // by one who may not.
  bool homes = true;

  void KeepHomes() {
    std::string add;
    for (const char* table : {"workfolders", "checkouts"}) {
      const std::string sql = std::string("SELECT 1 FROM pragma_table_info('") + table + "') WHERE name = 'home'";
      if (Query(sql.c_str(), {}).empty())
        add += std::string("ALTER TABLE ") + table + " ADD COLUMN home TEXT; ALTER TABLE " + table +
               " ADD COLUMN home_id TEXT;";
    }
    if (add.empty()) return;
    if (sqlite3_exec(db, ("BEGIN IMMEDIATE; " + add + " COMMIT;").c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      homes = false;
    }
  }

  // The current version's commit; nothing for a database that has none yet. A HEAD that can't be
  // read (damaged, or naming a branch that is not there beside one that is) is an error: taken for
  // an empty database, the next check-in would start a second history beside the stored one, and
  // every project stored would no longer be found.
  std::optional<git_oid> HeadId() const {
    git_oid id;
    const int rc = git_reference_name_to_id(&id, repo, "HEAD");
    if (rc == 0) return id;
    std::string reason = GitMessage();
    if ((rc == GIT_ENOTFOUND || rc == GIT_EUNBORNBRANCH) && git_repository_head_unborn(repo) == 1 &&
        !HasReferences(repo))
      return std::nullopt;
    Fail(vb::vbErrPathFileAccess, "The SourceSafe database in " + vb::ShownPath(data) +
                                      " is damaged: its current version can't be read (" +
                                      vb::ShownPath(data / kRepoFolder / "HEAD") + ": " + reason + ")");
  }

  ~Impl() {
    if (repo) git_repository_free(repo);
    if (db) sqlite3_close(db);
  }

  // One prepared statement, bound and stepped; rows come back as text columns.
  std::vector<std::vector<std::string>> Query(const char* sql, std::initializer_list<std::string> args) const {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) Failed(vb::vbErrPathFileAccess);
    int i = 1;
    for (const auto& a : args) sqlite3_bind_text(st, i++, a.data(), static_cast<int>(a.size()), SQLITE_TRANSIENT);
    std::vector<std::vector<std::string>> rows;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int c = 0, n = sqlite3_column_count(st); c < n; ++c) {
        const unsigned char* t = sqlite3_column_text(st, c);
        row.emplace_back(t ? reinterpret_cast<const char*>(t) : "", static_cast<size_t>(sqlite3_column_bytes(st, c)));
      }
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) Failed(rc == SQLITE_CONSTRAINT ? vb::vbErrKeyNotUnique : vb::vbErrPathFileAccess);
    return rows;
  }

  // What SQLite refused, naming the database's file.
  [[noreturn]] void Failed(vb::ErrNumber number) const {
    Fail(number, vb::ShownPath(data / kDbFile) + ": " + sqlite3_errmsg(db));
  }

  // The tree of the current version; null for a database with no version yet.
  bool HeadTree(Tree& tree) const {
    std::optional<git_oid> head = HeadId();
    if (!head) return false;
    CommitPtr commit;
    GitCheck(git_commit_lookup(commit.out(), repo, &*head), "Reading the current version");
    GitCheck(git_commit_tree(tree.out(), commit.get()), "Reading the current version");
    return true;
  }
};

namespace {

// The folder of the ini file itself: the one a link to it points into, as Data_Path is read.
fs::path IniFolder(const fs::path& iniFile) {
  std::error_code ec;
  const fs::path real = fs::is_symlink(iniFile, ec) ? fs::canonical(iniFile, ec) : iniFile;
  return fs::absolute(ec ? iniFile : real, ec).parent_path().lexically_normal();
}

// A folder's inode and birth, which a move keeps and a copy does not; "" where the system does not
// tell its birth (an inode alone is taken again by a copy made once the original is gone).
std::string FolderIdentity(const fs::path& folder) {
  struct statx sx {};
  if (::statx(AT_FDCWD, folder.c_str(), AT_STATX_SYNC_AS_STAT, STATX_INO | STATX_BTIME, &sx) != 0 ||
      !(sx.stx_mask & STATX_BTIME))
    return {};
  return std::to_string(sx.stx_ino) + "-" + std::to_string(sx.stx_btime.tv_sec) + "." +
         std::to_string(sx.stx_btime.tv_nsec);
}

// The group a new database in `data` is shared with: that of the nearest folder there already (the
// data folder itself, or the one it is made in), where that folder's group may write it and
// others may not, as a team's folder is set up (chgrp team; chmod g+ws), and this user may give
// files that group. Nothing for any other folder: the database is its maker's alone.
std::optional<gid_t> SharingGroup(const fs::path& data) {
  fs::path folder = data;
  struct stat st {};
  while (::stat(folder.c_str(), &st) != 0 && folder.has_relative_path()) folder = folder.parent_path();
  if (!S_ISDIR(st.st_mode) || !(st.st_mode & S_IWGRP) || (st.st_mode & S_IWOTH)) return std::nullopt;
  if (::geteuid() != 0 && st.st_gid != ::getegid()) {
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    if (std::find(groups.begin(), groups.end(), st.st_gid) == groups.end()) return std::nullopt;
  }
  return st.st_gid;
}

// The database's folder given to its group, to write and to pass its group on to what is made in
// it (as a shared git repository's folders are).
std::error_code ShareFolder(const fs::path& folder, gid_t group) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return {errno, std::generic_category()};
  if (st.st_gid != group && ::chown(folder.c_str(), static_cast<uid_t>(-1), group) != 0)
    return {errno, std::generic_category()};
  if (::chmod(folder.c_str(), (st.st_mode & 07777) | S_ISGID | S_IRWXG) != 0) return {errno, std::generic_category()};
  return {};
}

// What a new shared database holds, given to its group: store.db and the lock to write, and the
// object folders made now (git makes one as its first object needs it, with the maker's umask,
// which another user could then not write into).
std::error_code ShareFiles(const fs::path& data, gid_t group) {
  for (const char* file : {kDbFile, kLockFile}) {
    const fs::path path = data / file;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {errno, std::generic_category()};
    if (st.st_gid != group && ::chown(path.c_str(), static_cast<uid_t>(-1), group) != 0)
      return {errno, std::generic_category()};
    if (::chmod(path.c_str(), (st.st_mode & 07777) | S_IRGRP | S_IWGRP) != 0) return {errno, std::generic_category()};
  }
  const fs::path repo = data / kRepoFolder;
  for (int i = 0; i < 256; ++i) {
    char name[3];
    std::snprintf(name, sizeof name, "%02x", i);
    if (::mkdir((repo / "objects" / name).c_str(), 0775) != 0 && errno != EEXIST) return {errno, std::generic_category()};
  }
  // Every folder of the versions, whatever mode the library gave it under the maker's umask.
  if (const std::error_code ec = ShareFolder(repo, group)) return ec;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(repo, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_directory(ec) && !it->is_symlink(ec))
      if (const std::error_code shared = ShareFolder(it->path(), group)) return shared;
  return ec;
}

// The tables, as a new database makes them. `home` and `home_id` say where the database lay when a
// working folder or copy outside the ini file's folder was kept (Store.h).
constexpr const char* kSchema =
    "CREATE TABLE users(name TEXT PRIMARY KEY COLLATE NOCASE, hash TEXT NOT NULL);"
    "CREATE TABLE checkouts(path TEXT PRIMARY KEY COLLATE NOCASE, user TEXT NOT NULL, local TEXT, home TEXT,"
    " home_id TEXT);"
    "CREATE TABLE workfolders(user TEXT COLLATE NOCASE, project TEXT COLLATE NOCASE, folder TEXT, home TEXT,"
    " home_id TEXT, PRIMARY KEY(user, project));";

// Whether `path` is `folder` or lies in it: by its names, and, where the places exist, as their
// links resolve. A place whose links cannot be followed is taken by its names.
bool Within(const fs::path& path, const fs::path& folder) {
  const auto in = [](const fs::path& p, const fs::path& f) {
    const fs::path relative = p.lexically_relative(f);
    return !relative.empty() && *relative.begin() != "..";
  };
  if (!in(path.lexically_normal(), folder.lexically_normal())) return false;
  std::error_code ec, folderEc;
  const fs::path real = fs::weakly_canonical(path, ec), realFolder = fs::weakly_canonical(folder, folderEc);
  return ec || folderEc || in(real, realFolder);
}

}  // namespace

Store::Store(fs::path data, const fs::path& ini)
    : data_(fs::absolute(data).lexically_normal()),
      ini_(ini),
      iniFolder_(IniFolder(ini)),
      homeId_(FolderIdentity(data_)),
      impl_(std::make_unique<Impl>()) {
  impl_->data = data_;
}
Store::~Store() = default;

void Store::MayChange(bool versions) const {
  std::vector<fs::path> paths{data_, data_ / kDbFile};
  if (versions) {
    const fs::path repo = data_ / kRepoFolder;
    for (const char* within : {"", "refs", "refs/heads", "objects"}) paths.push_back(repo / within);
    for (int i = 0; i < 256; ++i) {
      char name[3];
      std::snprintf(name, sizeof name, "%02x", i);
      paths.push_back(repo / "objects" / name);
    }
  }
  for (const fs::path& path : paths) {
    const std::string refusal = vb::WriteRefusal(path);
    if (refusal.empty()) continue;
    // Another user's: how a database is shared is what the user can act on.
    struct stat st {};
    const bool another = ::stat(path.c_str(), &st) == 0 && st.st_uid != ::geteuid();
    Fail(vb::vbErrPathFileAccess,
         "The SourceSafe database in " + vb::ShownPath(data_) + " can't be changed by " + vb::AccountName(::geteuid()) +
             ": " + refusal + "; nothing was changed" +
             (another ? ". A database that several users change is made by qvss create in a folder their group may "
                        "write (chgrp GROUP FOLDER; chmod g+ws FOLDER)"
                      : ""));
  }
}

std::string Store::Kept(const std::string& local) const {
  if (local.empty()) return local;
  std::error_code ec;
  const fs::path absolute = fs::absolute(vb::HostPath(local), ec).lexically_normal();
  // A place reached through a link that leads out of the folder is kept as it was named.
  if (ec || !Within(absolute, iniFolder_)) return local;
  const fs::path within = absolute.lexically_relative(iniFolder_);
  return within == "." ? std::string(".") : "./" + vb::PathText(within);
}

std::optional<std::string> Store::Placed(const std::string& kept, const std::string& home,
                                         const std::string& homeId) const {
  if (kept == ".") return vb::PathText(iniFolder_);
  if (kept.starts_with("./")) {
    // Kept writes such a place only inside the ini file's folder; one that leads out of it (a row
    // edited by hand, "./../..", or through a link since made there) is no place of this database.
    if (!Within(iniFolder_ / vb::HostPath(kept.substr(2)), iniFolder_))
      Fail(kErrNoWorkingFolder, "The place " + vb::ShownText(kept) + " that the SourceSafe database in " + vb::ShownPath(data_) +
                                    " keeps for a working folder or a checked-out copy leads out of " + vb::ShownPath(iniFolder_) +
                                    ", the folder it is kept in, and is not used: set the working folder again with qvss "
                                    "workfold " + vb::ShownPath(ini_) + " USER PROJECT FOLDER");
    return vb::PathText(iniFolder_) + kept.substr(1);
  }
  if ((home.empty() && homeId.empty()) || home == data_.native() || (!homeId_.empty() && homeId == homeId_))
    return kept;
  return std::nullopt;
}

std::shared_ptr<Store> Store::Create(const fs::path& iniFile, const fs::path& dataFolder) {
  InitGit();
  fs::path data = fs::absolute(dataFolder);
  if (fs::exists(data / kDbFile) || fs::exists(data / kRepoFolder))
    Fail(vb::vbErrFileAlreadyExists, "A database already exists in " + vb::ShownPath(data));
  const std::optional<gid_t> group = SharingGroup(data);
  std::error_code ec;
  fs::create_directories(data, ec);
  if (!ec && !fs::is_directory(data, ec)) ec = std::make_error_code(std::errc::not_a_directory);
  if (!ec && group) ec = ShareFolder(data, *group);
  if (ec)
    Fail(vb::vbErrPathFileAccess, "The database folder could not be made: " + vb::ShownPath(data) + ": " + ec.message());
  std::shared_ptr<Store> store(new Store(data, iniFile));
  git_repository_init_options init = GIT_REPOSITORY_INIT_OPTIONS_INIT;
  init.flags = GIT_REPOSITORY_INIT_BARE | GIT_REPOSITORY_INIT_MKPATH;
  if (group) init.mode = GIT_REPOSITORY_INIT_SHARED_GROUP;
  GitCheck(git_repository_init_ext(&store->impl_->repo, (data / kRepoFolder).c_str(), &init), "Creating the versions");
  if (sqlite3_open_v2((data / kDbFile).c_str(), &store->impl_->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                      nullptr) != SQLITE_OK)
    Fail(vb::vbErrPathFileAccess, "The database file could not be created: " + vb::ShownPath(data / kDbFile));
  char* err = nullptr;
  if (sqlite3_exec(store->impl_->db, kSchema, nullptr, nullptr, &err) != SQLITE_OK) {
    std::string message = err ? err : "unknown error";
    sqlite3_free(err);
    Fail(vb::vbErrPathFileAccess, vb::ShownPath(data / kDbFile) + ": " + message);
  }
  const int lock = ::open((data / kLockFile).c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (lock >= 0) ::close(lock);
  if (group)
    if (const std::error_code shared = ShareFiles(data, *group))
      Fail(vb::vbErrPathFileAccess, "The database in " + vb::ShownPath(data) + " could not be shared with its folder's group: " +
                                        shared.message());
  // A data folder inside the ini file's folder is named relative to it, so that the folder copied
  // elsewhere is a database of its own rather than a second way into this one.
  const fs::path iniFolder = fs::absolute(iniFile).parent_path().lexically_normal();
  const fs::path within = data.lexically_normal().lexically_relative(iniFolder);
  const bool inside = !within.empty() && *within.begin() != "..";
  vb::WriteFileAtomic(iniFile, "; The database of this SourceSafe ini file\r\nData_Path = " +
                                   (inside ? within.string() : data.string()) + "\r\n");
  return store;
}

std::shared_ptr<Store> Store::OpenIni(const fs::path& iniFile) {
  InitGit();
  auto dataPath = IniDataPath(iniFile);
  if (!dataPath || dataPath->empty())
    Fail(kErrDatabaseNotFound, "The SourceSafe database could not be opened: " + vb::ShownPath(iniFile));
  fs::path data = vb::HostPath(*dataPath);
  // Beside the ini file itself: one reached through a link names the folder its link points into.
  if (data.is_relative()) data = IniFolder(iniFile) / data;
  std::shared_ptr<Store> store(new Store(data, iniFile));
  if (!fs::exists(data / kDbFile) ||
      sqlite3_open_v2((data / kDbFile).c_str(), &store->impl_->db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
      git_repository_open_bare(&store->impl_->repo, (data / kRepoFolder).c_str()) < 0)
    Fail(kErrDatabaseNotFound, "The SourceSafe database could not be opened: " + vb::ShownPath(data));
  sqlite3_busy_timeout(store->impl_->db, 5000);
  store->impl_->KeepHomes();
  return store;
}

void Store::AddUser(const std::string& name, const std::string& password) {
  MayChange(false);
  if (vb::Trim(name).empty()) Fail(vb::vbErrInvalidProcedureCall, "A user needs a name");
  if (FindUser(name)) Fail(vb::vbErrKeyNotUnique, "The user '" + name + "' already exists");
  impl_->Query("INSERT INTO users(name, hash) VALUES(?, ?)", {name, HashPassword(password)});
}

std::optional<std::string> Store::FindUser(const std::string& name) const {
  auto rows = impl_->Query("SELECT name FROM users WHERE name = ?", {name});
  if (rows.empty()) return std::nullopt;
  return rows[0][0];
}

bool Store::CheckPassword(const std::string& name, const std::string& password) const {
  auto rows = impl_->Query("SELECT hash FROM users WHERE name = ?", {name});
  return !rows.empty() && HashMatches(password, rows[0][0]);
}

void Store::SetWorkingFolder(const std::string& user, const std::string& projectPath, const std::string& folder) {
  MayChange(false);
  impl_->Query(impl_->homes ? "INSERT OR REPLACE INTO workfolders(user, project, folder, home, home_id) VALUES(?, ?, ?, ?, ?)"
                            : "INSERT OR REPLACE INTO workfolders(user, project, folder) VALUES(?, ?, ?)",
               {user, projectPath, Kept(folder), data_.native(), homeId_});
}

std::string Store::WorkingFolder(const std::string& user, const std::string& projectPath) const {
  std::string project = projectPath, below;
  for (;;) {
    auto rows = impl_->Query(impl_->homes ? "SELECT folder, home, home_id FROM workfolders WHERE user = ? AND project = ?"
                                          : "SELECT folder, '', '' FROM workfolders WHERE user = ? AND project = ?",
                             {user, project});
    if (!rows.empty()) {
      const std::optional<std::string> folder = Placed(rows[0][0], rows[0][1], rows[0][2]);
      if (!folder)
        Fail(kErrNoWorkingFolder, "The working folder of " + PathSpec(project) + " for " + user + ", " +
                                      vb::ShownText(rows[0][0]) + ", was set in the SourceSafe database that lay at " +
                                      vb::ShownHostText(rows[0][1]) + ", of which the one at " + vb::ShownPath(data_) +
                                      " is a copy, and is not used: set this database's own with qvss workfold " +
                                      vb::ShownPath(ini_) + " " + user + " " + PathSpec(project) + " FOLDER");
      return below.empty() ? *folder : *folder + "/" + below;
    }
    if (project.empty()) return {};
    below = below.empty() ? LastName(project) : LastName(project) + "/" + below;
    project = ParentPath(project);
  }
}

std::optional<Store::Entry> Store::Find(const std::string& spec) const {
  auto typed = SpecPath(spec);
  if (!typed) return std::nullopt;
  Entry entry;
  Tree tree;
  if (!impl_->HeadTree(tree)) {
    if (typed->empty()) return entry;
    return std::nullopt;
  }
  Tree sub;  // the tree of the project reached so far, when below the root
  const git_tree* at = tree.get();
  std::vector<std::string> parts = SplitPath(*typed);
  for (size_t i = 0; i < parts.size(); ++i) {
    const git_tree_entry* e = EntryNamed(at, parts[i]);
    if (!e) return std::nullopt;
    entry.path = JoinPath(entry.path, git_tree_entry_name(e));
    if (git_tree_entry_type(e) == GIT_OBJECT_TREE) {
      Tree next;
      GitCheck(git_tree_lookup(next.out(), impl_->repo, git_tree_entry_id(e)), "Reading a project");
      std::swap(sub.p, next.p);
      at = sub.get();
    } else {
      if (i + 1 != parts.size()) return std::nullopt;
      entry.isProject = false;
      entry.blob = OidText(git_tree_entry_id(e));
    }
  }
  return entry;
}

std::vector<Store::Entry> Store::Children(const std::string& projectPath) const {
  std::vector<Entry> children;
  Tree root;
  if (!impl_->HeadTree(root)) return children;
  Tree sub;
  const git_tree* at = root.get();
  if (!projectPath.empty()) {
    git_tree_entry* e = nullptr;
    if (git_tree_entry_bypath(&e, root.get(), projectPath.c_str()) < 0) return children;
    bool isTree = git_tree_entry_type(e) == GIT_OBJECT_TREE;
    if (isTree) GitCheck(git_tree_lookup(sub.out(), impl_->repo, git_tree_entry_id(e)), "Reading a project");
    git_tree_entry_free(e);
    if (!isTree) return children;
    at = sub.get();
  }
  for (size_t i = 0, n = git_tree_entrycount(at); i < n; ++i) {
    const git_tree_entry* e = git_tree_entry_byindex(at, i);
    Entry child;
    child.path = JoinPath(projectPath, git_tree_entry_name(e));
    child.isProject = git_tree_entry_type(e) == GIT_OBJECT_TREE;
    if (!child.isProject) child.blob = OidText(git_tree_entry_id(e));
    children.push_back(std::move(child));
  }
  std::stable_sort(children.begin(), children.end(), [](const Entry& a, const Entry& b) {
    return vb::UCase(LastName(a.path)) < vb::UCase(LastName(b.path));
  });
  return children;
}

std::string Store::Content(const std::string& blobId) const {
  git_oid id;
  GitCheck(git_oid_fromstr(&id, blobId.c_str()), "Reading a version");
  Blob blob;
  GitCheck(git_blob_lookup(blob.out(), impl_->repo, &id), "Reading a version");
  return std::string(static_cast<const char*>(git_blob_rawcontent(blob.get())),
                     static_cast<size_t>(git_blob_rawsize(blob.get())));
}

std::string Store::Head() const {
  std::optional<git_oid> head = impl_->HeadId();
  return head ? OidText(&*head) : std::string();
}

void Store::Commit(const std::string& user, const std::map<std::string, std::string>& files,
                   const std::string& message) {
  if (files.empty()) return;
  // Every level of a path becomes a folder or file name in a working folder some day.
  for (const auto& [typed, bytes] : files) CheckItemPath(typed);
  MayChange(true);
  git_repository* repo = impl_->repo;
  // What a full or failing disk refuses is named: the versions' folder of the database.
  const std::string storing = "Storing a version in " + vb::ShownPath(data_ / kRepoFolder);
  CommitLock lock(data_ / kLockFile);
  RemoveDeadReferenceLocks(repo);
  Tree base;
  CommitPtr parent;
  std::optional<git_oid> head = impl_->HeadId();
  const bool hasHead = head.has_value();
  if (hasHead) {
    NothingStoredUnless(git_commit_lookup(parent.out(), repo, &*head), "Reading the current version");
    NothingStoredUnless(git_commit_tree(base.out(), parent.get()), "Reading the current version");
  } else {
    git_treebuilder* builder = nullptr;
    git_oid empty;
    NothingStoredUnless(git_treebuilder_new(&builder, repo, nullptr), "Starting the versions");
    int rc = git_treebuilder_write(&empty, builder);
    git_treebuilder_free(builder);
    NothingStoredUnless(rc, "Starting the versions");
    NothingStoredUnless(git_tree_lookup(base.out(), repo, &empty), "Starting the versions");
  }
  // Each path in the case it already has, so that a check-in never forks a project by case.
  std::vector<std::string> paths;
  std::vector<git_tree_update> updates;
  paths.reserve(files.size());
  for (const auto& [typed, bytes] : files) {
    std::string path;
    std::string known;
    bool resolving = true;
    for (const auto& part : SplitPath(typed)) {
      std::string name = part;
      if (resolving) {
        auto found = Find(PathSpec(JoinPath(known, part)));
        if (found) name = LastName(found->path);
        else resolving = false;
      }
      known = JoinPath(known, name);
      path = known;
    }
    if (path.empty()) Fail(vb::vbErrInvalidProcedureCall, "A file needs a name");
    git_oid blob;
    NothingStoredUnless(git_blob_create_from_buffer(&blob, repo, bytes.data(), bytes.size()), storing);
    paths.push_back(path);
    git_tree_update u{};
    u.action = GIT_TREE_UPDATE_UPSERT;
    u.id = blob;
    u.filemode = GIT_FILEMODE_BLOB;
    updates.push_back(u);
  }
  for (size_t i = 0; i < updates.size(); ++i) updates[i].path = paths[i].c_str();
  git_oid treeId, commitId;
  NothingStoredUnless(git_tree_create_updated(&treeId, repo, base.get(), updates.size(), updates.data()),
                      storing);
  Tree tree;
  NothingStoredUnless(git_tree_lookup(tree.out(), repo, &treeId), storing);
  Signature sig;
  // The moment with the zone's offset in force at that moment (not the one at the UTC reading of
  // the wall clock, which is an hour off around a summer-time switch).
  const long long utcMs = vb::MachineUtcMs();
  const long long utcSeconds = utcMs >= 0 ? utcMs / 1000 : -((-utcMs + 999) / 1000);
  NothingStoredUnless(git_signature_new(sig.out(), user.c_str(), user.c_str(), static_cast<git_time_t>(utcSeconds),
                                         static_cast<int>(vb::ZoneOffsetMs(utcSeconds * 1000) / 60000)),
                      "Signing a version");
  const git_commit* parents[] = {parent.get()};
  const int rc = git_commit_create(&commitId, repo, "HEAD", sig.get(), sig.get(), nullptr, message.c_str(),
                                   tree.get(), hasHead ? 1 : 0, parents);
  // A version is stored only once what is on disk says so: a write the library did not see fail
  // (a full disk at the commit's own object) would otherwise be told stored with nothing behind it.
  std::string fault = rc < 0 ? GitMessage() : StoredFault(impl_->repo, commitId, treeId, paths, files);
  if (fault.empty()) return;
  if (std::string undone = PutHeadBack(repo, head); !undone.empty())
    Fail(vb::vbErrPathFileAccess, "The new version could not be stored in " + vb::ShownPath(data_ / kRepoFolder) + " (" +
                                      fault + "), and the current version could not be put back (" + undone + ")");
  Fail(vb::vbErrPathFileAccess, "The new version could not be stored in " + vb::ShownPath(data_ / kRepoFolder) + " (" +
                                    fault + "); nothing was stored");
}

namespace {
constexpr const char* kCheckoutColumns = "SELECT path, user, local, home, home_id FROM checkouts";
constexpr const char* kCheckoutColumnsBefore = "SELECT path, user, local, '', '' FROM checkouts";
}  // namespace

Store::Checkout Store::CheckoutRow(const std::vector<std::string>& row) const {
  Checkout held{row[0], row[1], row[2], {}};
  if (std::optional<std::string> local = Placed(row[2], row[3], row[4]))
    held.local = *local;
  else
    held.elsewhere = vb::ShownHostText(row[3]);
  return held;
}

std::optional<Store::Checkout> Store::CheckoutOf(const std::string& path) const {
  auto rows = impl_->Query((std::string(impl_->homes ? kCheckoutColumns : kCheckoutColumnsBefore) + " WHERE path = ?").c_str(),
                           {path});
  if (rows.empty()) return std::nullopt;
  return CheckoutRow(rows[0]);
}

bool Store::AddCheckout(const std::string& path, const std::string& user, const std::string& local) {
  MayChange(false);
  impl_->Query(impl_->homes ? "INSERT INTO checkouts(path, user, local, home, home_id) VALUES(?, ?, ?, ?, ?)"
                              " ON CONFLICT(path) DO NOTHING"
                            : "INSERT INTO checkouts(path, user, local) VALUES(?, ?, ?) ON CONFLICT(path) DO NOTHING",
               {path, user, Kept(local), data_.native(), homeId_});
  return sqlite3_changes(impl_->db) > 0;
}

void Store::RemoveCheckout(const std::string& path) {
  MayChange(false);
  impl_->Query("DELETE FROM checkouts WHERE path = ?", {path});
}

std::vector<Store::Checkout> Store::Checkouts() const {
  std::vector<Checkout> all;
  for (auto& row : impl_->Query((std::string(impl_->homes ? kCheckoutColumns : kCheckoutColumnsBefore) + " ORDER BY path").c_str(), {}))
    all.push_back(CheckoutRow(row));
  return all;
}

std::optional<std::string> SpecPath(const std::string& spec) {
  if (spec.empty() || spec[0] != '$') return std::nullopt;
  std::string rest = spec.substr(1);
  std::string path;
  for (const auto& part : SplitPath(rest)) path = JoinPath(path, part);
  if (!rest.empty() && rest[0] != '/') return std::nullopt;
  return path;
}

std::string PathSpec(const std::string& path) { return "$/" + path; }

// By character: the second byte of 表 or ソ (95 5C, 83 5C in 932) is no "\\".
bool IsSafeItemName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         vb::FindFirstOfByCharacter(name, std::string_view("/\\:\0", 4)) == std::string::npos;
}

void CheckItemPath(const std::string& path) {
  for (const auto& name : SplitPath(path))
    if (!IsSafeItemName(name)) Fail(kErrBadItemName, "The item name '" + name + "' can't be a file name");
}

}  // namespace vss
