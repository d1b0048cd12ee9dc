// The source-control automation the add-in drives: a database opened with its ini file, user and
// password, and its items addressed by "$/" paths, with Get, Checkout, Checkin and UndoCheckout.
//
// This is a stand-in over a real store (see Store.h): the versions are a git repository, users,
// check-outs and working folders an SQLite file beside it. It offers the operations, arguments,
// results and error numbers the add-in relies on; what it does beyond them follows the real
// library where that is plain:
//  - item paths compare without regard to case and keep the case they were added in;
//  - a working copy is read-only unless it is checked out to the logged-on user: Get writes it
//    read-only, Checkout makes it writable, Checkin and UndoCheckout read-only again;
//  - a file has at most one check-out;
//  - an item's working copy is its project's working folder (set per user, inherited by
//    subprojects) and its name; an item with a name at any level that holds "/", "\" or ":",
//    or is "." or "..", has none, and the store takes no such name in.
//
// Creation fails with error 429, as on a machine without the library, while the registry value
// HKEY_LOCAL_MACHINE\SOFTWARE\Qorvanette\Stand-ins "SourceSafe" reads "0"
// (qvreg set 'HKLM\SOFTWARE\Qorvanette\Stand-ins' SourceSafe 0).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vbrt/VbError.h"

namespace vss {

// The error numbers callers test for.
inline constexpr vb::ErrNumber kErrCannotCreate = 429;
inline constexpr vb::ErrNumber kErrDatabaseNotFound = static_cast<vb::ErrNumber>(0x8004D117);
inline constexpr vb::ErrNumber kErrUserNotFound = static_cast<vb::ErrNumber>(0x8004D6C2);
inline constexpr vb::ErrNumber kErrInvalidPassword = static_cast<vb::ErrNumber>(0x8004D6C9);
inline constexpr vb::ErrNumber kErrItemNotFound = static_cast<vb::ErrNumber>(0x8004D68F);
// The stand-in's own refusals: an operation on a database not opened, a check-out held by
// someone else (or none held by the logged-on user), a writable working copy a Get would
// overwrite, an item name that can't be a file name, no working folder for a project.
inline constexpr vb::ErrNumber kErrNotOpen = static_cast<vb::ErrNumber>(0x8004D800);
inline constexpr vb::ErrNumber kErrCheckedOut = static_cast<vb::ErrNumber>(0x8004D801);
inline constexpr vb::ErrNumber kErrNotCheckedOut = static_cast<vb::ErrNumber>(0x8004D802);
inline constexpr vb::ErrNumber kErrWritableCopy = static_cast<vb::ErrNumber>(0x8004D803);
inline constexpr vb::ErrNumber kErrBadItemName = static_cast<vb::ErrNumber>(0x8004D804);
inline constexpr vb::ErrNumber kErrNoWorkingFolder = static_cast<vb::ErrNumber>(0x8004D805);

enum VSSItemType : long { VSSITEM_PROJECT = 0, VSSITEM_FILE = 1 };
enum VSSFileStatus : long { VSSFILE_NOTCHECKEDOUT = 0, VSSFILE_CHECKEDOUT = 1, VSSFILE_CHECKEDOUT_ME = 2 };

class Store;
class VSSDatabase;

struct VSSCheckout {
  std::string Username;
  std::string LocalSpec;
};

class VSSCheckouts {
 public:
  explicit VSSCheckouts(std::vector<VSSCheckout> items) : items_(std::move(items)) {}
  long Count() const { return static_cast<long>(items_.size()); }
  // 1-based; error 9 outside.
  const VSSCheckout& Item(long index) const;

 private:
  std::vector<VSSCheckout> items_;
};

class VSSItem;
using VSSItemRef = std::shared_ptr<VSSItem>;

class VSSItems {
 public:
  explicit VSSItems(std::vector<VSSItemRef> items) : items_(std::move(items)) {}
  long Count() const { return static_cast<long>(items_.size()); }
  // 1-based; error 9 outside.
  VSSItemRef Item(long index) const;
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<VSSItemRef> items_;
};

class VSSItem {
 public:
  struct Snapshot;  // what the item was when it was read
  VSSItem(std::shared_ptr<Store> store, std::string user, std::shared_ptr<const Snapshot> snapshot);

  long Type() const;
  std::string Name() const;
  std::string Spec() const;
  // The working copy's path; empty when no working folder applies.
  std::string LocalSpec() const;
  // The children of a project, files and subprojects, in name order (deleted items are never kept).
  VSSItems Items(bool includeDeleted = false) const;
  // Copies the latest version to local (empty: LocalSpec), read-only; a project gets its files.
  void Get(const std::string& local = {}, long flags = 0) const;
  long IsCheckedOut() const;
  // True when the working copy (empty: LocalSpec) is missing or differs from the latest version.
  bool IsDifferent(const std::string& local = {}) const;
  VSSCheckouts Checkouts() const;
  // Takes the file's check-out, then makes the latest version the writable copy at local (empty:
  // LocalSpec). Held by anyone already: kErrCheckedOut naming the holder, the copy untouched.
  void Checkout(const std::string& comment = {}, const std::string& local = {}, long flags = 0);
  // Stores the working copy (empty: where it was checked out to) as the latest version when it
  // differs, releases the check-out and makes the copy read-only. What can refuse is tried before
  // the version is stored and raises; what fails after that leaves the check-in done and comes
  // back as a warning (empty when there is none).
  std::string Checkin(const std::string& comment = {}, const std::string& local = {}, long flags = 0);
  void UndoCheckout(const std::string& local = {}, long flags = 0);

 private:
  const Snapshot& Current() const;
  std::string WorkingCopy(const std::string& local) const;
  // The latest version made the writable working copy at path, unless a writable copy holds work.
  void TakeOutCopy(const std::string& path);
  // The working copy a check-in or undo acts on: `local`, else the check-out's (`held`, taken in
  // the database at `elsewhere` where that is the one this one was copied from), else LocalSpec.
  std::string HeldCopy(const std::string& held, const std::string& elsewhere, const std::string& local) const;

  std::shared_ptr<Store> store_;
  std::string user_;
  mutable std::shared_ptr<const Snapshot> snapshot_;
};

class VSSDatabase {
 public:
  // Logs on: 0x8004D117 when the ini file or its database can't be opened, 0x8004D6C2 for an
  // unknown user, 0x8004D6C9 for a wrong password.
  void Open(const std::string& iniFile, const std::string& user, const std::string& password);
  std::string CurrentProject() const { return currentProject_; }
  // Any text is kept; a path that names nothing fails when its item is asked for.
  void SetCurrentProject(const std::string& spec) { currentProject_ = spec; }
  std::string Username() const { return user_; }
  // The item of a "$/" path; 0x8004D68F when there is none.
  VSSItemRef VSSItem(const std::string& spec, bool includeDeleted = false) const;

 private:
  std::shared_ptr<Store> store_;
  std::string user_;
  std::string currentProject_ = "$/";
};

// CreateObject("SourceSafe"): error 429 while the stand-in is switched off.
std::shared_ptr<VSSDatabase> CreateVSSDatabase();

}  // namespace vss
