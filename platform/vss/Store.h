// The source-control stand-in's store.
//
// A database is a folder named by the ini file's "Data_Path" key (relative to the ini file's folder
// when it is not absolute, the folder of the file itself where the ini is reached through a link,
// as Create writes it for a folder inside that one, so that a copy of the folder is a database of
// its own; the key is read wherever it stands, sections and ";" comments aside):
//   versions.git/  a bare git repository; its HEAD commit's tree is the database, "$/" its root,
//                  a subfolder a project, a blob a file's latest version. A check-in is a commit
//                  by its user; bytes are kept exactly (no line-end conversion). A HEAD that
//                  can't be read is a damaged database (error 75), never an empty one.
//   versions.lock  held while a version is stored, so that check-ins are stored one at a
//                  time; a second waits for the first (a minute at most).
//   store.db       SQLite: users (name compared without case, a salted password hash, never the
//                  password), check-outs (one per file) and each user's working folder per project.
//
// A database is whole where it lies: a working folder (or a check-out's working copy) inside the
// ini file's folder is kept relative to it, so that a copy of that folder (cp -a, a backup put
// back elsewhere) works in its own; one outside it is kept as it is, with where the database lay
// when it was set (its data folder's path, and its inode and birth), and a copy of the database
// elsewhere refuses it by name (kErrNoWorkingFolder) rather than write into its original's
// folders: the copy's users set its own (qvss workfold). A database moved (the same folder under
// another name) keeps its working folders. Ones set before databases kept where they lay are
// taken as they are.
//
// Paths are "$/Project/Sub/File.ext"; they compare without regard to case and are answered in the
// case they were added in. Errors are vb::VbError with the numbers of SourceSafe.h.
//
// The store's text is the project's code page, as a SourceSafe database on Windows holds it and
// as the add-in names its items: the names of projects and files (the tree's entry names), users
// (the table, and the author of each version), comments (a version's message), working folders
// and a check-out's working copy (VB text naming a host file, as PathText spells it: a name the
// code page cannot spell is kept in its UTF-8). Nothing is converted on the way in or out; qvss
// converts the words typed at the terminal and what it prints there. Only the ini file's
// Data_Path is the host's path, as the disk spells it. A database written while file names were
// taken in as the disk spells them holds UTF-8 names: they are found by their code-page spelling
// too (FileNames.h) and kept as they are, so it opens as it is.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vss {

namespace fs = std::filesystem;

class Store {
 public:
  struct Entry {
    std::string path;  // canonical, "" for the root, "Project/File.bas" below it
    bool isProject = true;
    std::string blob;  // a file's version id (hex)
  };
  struct Checkout {
    std::string path;
    std::string user;
    std::string local;
    // The database the check-out was taken in, where that is not this one but the one it was
    // copied from (its working copy is that database's, not this one's); empty otherwise.
    std::string elsewhere;
  };

  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Makes a new, empty database in dataFolder and writes an ini file naming it. Refuses a folder
  // that already holds one.
  static std::shared_ptr<Store> Create(const fs::path& iniFile, const fs::path& dataFolder);
  // The database the ini file names; 0x8004D117 when the ini, its key or the database is missing.
  static std::shared_ptr<Store> OpenIni(const fs::path& iniFile);

  // Users. AddUser refuses a name already there (without regard to case).
  void AddUser(const std::string& name, const std::string& password);
  // The user's name as stored, or nothing.
  std::optional<std::string> FindUser(const std::string& name) const;
  bool CheckPassword(const std::string& name, const std::string& password) const;

  // Working folders: set for a project; asked for any project, inherited from the nearest parent
  // that has one (its subfolder path appended). Empty when none applies. One set in the database
  // this one was copied from (see above) raises kErrNoWorkingFolder, naming it and how to set
  // this database's own.
  void SetWorkingFolder(const std::string& user, const std::string& projectPath, const std::string& folder);
  std::string WorkingFolder(const std::string& user, const std::string& projectPath) const;

  // A "$/" item path as its entry at the current version; nothing when there is none.
  std::optional<Entry> Find(const std::string& spec) const;
  // A project's children in name order (case-insensitive).
  std::vector<Entry> Children(const std::string& projectPath) const;
  std::string Content(const std::string& blob) const;
  // An id of the current version: changes with every commit.
  std::string Head() const;
  // One commit by user of the given files (canonical or new paths -> bytes); new paths create
  // their projects. The existing case of each path component is kept. A path with a name at
  // any level that can't be a file name (IsSafeItemName) is refused, and nothing is stored.
  void Commit(const std::string& user, const std::map<std::string, std::string>& files, const std::string& message);

  std::optional<Checkout> CheckoutOf(const std::string& path) const;
  // Takes the file's one check-out; false, changing nothing, when someone holds it already.
  bool AddCheckout(const std::string& path, const std::string& user, const std::string& local);
  void RemoveCheckout(const std::string& path);
  std::vector<Checkout> Checkouts() const;

  const fs::path& DataFolder() const { return data_; }

 private:
  struct Impl;
  Store(fs::path data, const fs::path& ini);
  // A folder or file (VB text naming a host path) as the database keeps it: relative to the ini
  // file's folder where it lies inside it.
  std::string Kept(const std::string& local) const;
  // A kept folder or file as it is named here; nothing for one outside the ini file's folder that
  // was kept by the database this one was copied from (`home`, `homeId`: where that lay).
  std::optional<std::string> Placed(const std::string& kept, const std::string& home, const std::string& homeId) const;
  Checkout CheckoutRow(const std::vector<std::string>& row) const;
  // Refuses, by name, a change this Unix user may not make (error 75): the first of the database's
  // files and folders (`versions`: the versions' too) it may not write, whose it is, and how a
  // database is shared; nothing is changed.
  void MayChange(bool versions) const;
  fs::path data_;
  fs::path ini_, iniFolder_;  // the ini file as given, and the folder of the file itself
  std::string homeId_;        // the data folder's inode and birth, "" where the system can't tell them
  std::unique_ptr<Impl> impl_;
};

// "$/A/b.bas" -> "A/b.bas" as typed (no case resolution); "$", "$/" -> "". Nothing when the path
// does not start with "$".
std::optional<std::string> SpecPath(const std::string& spec);
// "A/b.bas" -> "$/A/b.bas"; "" -> "$/".
std::string PathSpec(const std::string& path);
// Whether an item name may become a file name: not empty, no "/", "\\" or ":", not "." or "..".
bool IsSafeItemName(const std::string& name);
// Raises kErrBadItemName, naming it, for the first name along a path ("Project/Sub/File.ext")
// that may not become a file name.
void CheckItemPath(const std::string& path);

}  // namespace vss
