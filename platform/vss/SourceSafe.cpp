#include "vss/SourceSafe.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "registry/Registry.h"
#include "vbrt/Environment.h"
#include "vbrt/FileNames.h"
#include "vbrt/Paths.h"
#include "vbrt/SafeWrite.h"
#include "vbrt/Text.h"
#include "vss/Store.h"

namespace vss {

namespace {

constexpr const char* kSource = "SourceSafe";
constexpr const char* kSwitchKey = "SOFTWARE\\Qorvanette\\Stand-ins";
constexpr const char* kSwitchValue = "SourceSafe";

[[noreturn]] void Fail(vb::ErrNumber number, const std::string& description) {
  vb::Raise(number, kSource, description);
}

bool SwitchedOff() {
  reg::HKEY key = 0;
  if (reg::RegOpenKeyEx(reg::HKEY_LOCAL_MACHINE, kSwitchKey, 0, reg::KEY_QUERY_VALUE, &key) != reg::ERROR_SUCCESS)
    return false;
  unsigned char data[16] = {};
  unsigned long size = sizeof data - 1, type = 0;
  long rc = reg::RegQueryValueEx(key, kSwitchValue, nullptr, &type, data, &size);
  reg::RegCloseKey(key);
  return rc == reg::ERROR_SUCCESS && type == reg::REG_SZ && std::string(reinterpret_cast<char*>(data)) == "0";
}

std::string Parent(const std::string& path) {
  size_t cut = path.rfind('/');
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

std::string Leaf(const std::string& path) {
  size_t cut = path.rfind('/');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool Exists(const std::string& local) {
  std::error_code ec;
  return !local.empty() && std::filesystem::is_regular_file(vb::HostPath(local), ec);
}

// Sets the copy's read-only state where it is still there, as a step of putting things back.
void KeepReadOnly(const std::filesystem::path& copy, bool readOnly) noexcept {
  try {
    if (std::filesystem::exists(copy)) vb::SetReadOnly(copy, readOnly);
  } catch (...) {
  }
}

// Puts a version in place as a read-only working copy, atomically.
void WriteWorkingCopy(const std::string& local, const std::string& bytes) {
  std::filesystem::path path = vb::HostPath(local);
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) vb::Raise(vb::vbErrPathNotFound, kSource, "Path not found: " + vb::ShownPath(path.parent_path()));
  const bool existed = std::filesystem::exists(path);
  const bool readOnly = !existed || vb::IsReadOnly(path);
  try {
    if (existed) vb::SetReadOnly(path, false);
    vb::WriteFileAtomic(path, bytes);
  } catch (...) {
    // A write that failed leaves the copy as writable as it was (read-only when it is new): a
    // copy the user does not hold never becomes writable on the way.
    KeepReadOnly(path, readOnly);
    throw;
  }
  vb::SetReadOnly(path, true);
}

// Why the copy's read-only state can't be changed, asked by setting the mode it already has (the
// system's reason, and whose it is where it is another user's); empty when it can.
std::string ReadOnlyRefusal(const std::filesystem::path& copy) {
  struct stat st {};
  if (::stat(copy.c_str(), &st) != 0) return std::strerror(errno);
  if (::chmod(copy.c_str(), st.st_mode & 07777) == 0) return {};
  const std::string why = std::strerror(errno);
  return st.st_uid != ::geteuid() ? why + "; it belongs to " + vb::AccountName(st.st_uid) : why;
}

}  // namespace

struct VSSItem::Snapshot {
  Store::Entry entry;
  std::string head;
};

const VSSCheckout& VSSCheckouts::Item(long index) const {
  if (index < 1 || index > Count()) vb::Raise(vb::vbErrSubscriptOutOfRange, kSource);
  return items_[static_cast<size_t>(index - 1)];
}

VSSItemRef VSSItems::Item(long index) const {
  if (index < 1 || index > Count()) vb::Raise(vb::vbErrSubscriptOutOfRange, kSource);
  return items_[static_cast<size_t>(index - 1)];
}

VSSItem::VSSItem(std::shared_ptr<Store> store, std::string user, std::shared_ptr<const Snapshot> snapshot)
    : store_(std::move(store)), user_(std::move(user)), snapshot_(std::move(snapshot)) {}

// The item as the current version has it: read again only when a version was added since.
const VSSItem::Snapshot& VSSItem::Current() const {
  std::string head = store_->Head();
  if (head != snapshot_->head) {
    auto entry = store_->Find(PathSpec(snapshot_->entry.path));
    if (!entry) Fail(kErrItemNotFound, "'" + Spec() + "' is not an existing file or project");
    snapshot_ = std::make_shared<const Snapshot>(Snapshot{*entry, head});
  }
  return *snapshot_;
}

long VSSItem::Type() const { return snapshot_->entry.isProject ? VSSITEM_PROJECT : VSSITEM_FILE; }

std::string VSSItem::Name() const { return snapshot_->entry.path.empty() ? "$/" : Leaf(snapshot_->entry.path); }

std::string VSSItem::Spec() const { return PathSpec(snapshot_->entry.path); }

std::string VSSItem::LocalSpec() const {
  const std::string& path = snapshot_->entry.path;
  if (path.empty()) return store_->WorkingFolder(user_, path);
  // A working folder inherited from a parent project gets every level below it appended, so each
  // level is checked, also in a database written before names were checked on the way in.
  CheckItemPath(path);
  std::string name = Leaf(path);
  std::string folder = store_->WorkingFolder(user_, Parent(path));
  return folder.empty() ? std::string() : folder + "/" + name;
}

VSSItems VSSItem::Items(bool) const {
  std::vector<VSSItemRef> children;
  if (Type() != VSSITEM_PROJECT) return VSSItems(std::move(children));
  std::string head = store_->Head();
  for (auto& entry : store_->Children(snapshot_->entry.path))
    children.push_back(std::make_shared<VSSItem>(store_, user_, std::make_shared<const Snapshot>(Snapshot{entry, head})));
  return VSSItems(std::move(children));
}

std::string VSSItem::WorkingCopy(const std::string& local) const {
  std::string path = local.empty() ? LocalSpec() : local;
  if (path.empty()) Fail(kErrNoWorkingFolder, "No working folder is set for '" + Spec() + "'");
  return path;
}

void VSSItem::Get(const std::string& local, long flags) const {
  if (Type() == VSSITEM_PROJECT) {
    for (const auto& child : Items())
      if (child->Type() == VSSITEM_FILE) child->Get({}, flags);
    return;
  }
  std::string path = WorkingCopy(local);
  std::string bytes = store_->Content(Current().entry.blob);
  if (Exists(path) && !vb::IsReadOnly(vb::HostPath(path))) {
    // A writable copy holds work: it is never overwritten by a Get.
    if (vb::ReadFileBytes(vb::HostPath(path)) == bytes) {
      if (IsCheckedOut() != VSSFILE_CHECKEDOUT_ME) vb::SetReadOnly(vb::HostPath(path), true);
      return;
    }
    Fail(kErrWritableCopy, "A writable copy of '" + Name() + "' exists at " + path + "; it was not replaced");
  }
  WriteWorkingCopy(path, bytes);
}

long VSSItem::IsCheckedOut() const {
  auto held = store_->CheckoutOf(snapshot_->entry.path);
  if (!held) return VSSFILE_NOTCHECKEDOUT;
  return vb::IEquals(held->user, user_) ? VSSFILE_CHECKEDOUT_ME : VSSFILE_CHECKEDOUT;
}

bool VSSItem::IsDifferent(const std::string& local) const {
  if (Type() != VSSITEM_FILE) return false;
  std::string path = local.empty() ? LocalSpec() : local;
  if (!Exists(path)) return true;
  return vb::ReadFileBytes(vb::HostPath(path)) != store_->Content(Current().entry.blob);
}

VSSCheckouts VSSItem::Checkouts() const {
  std::vector<VSSCheckout> list;
  if (auto held = store_->CheckoutOf(snapshot_->entry.path)) list.push_back(VSSCheckout{held->user, held->local});
  return VSSCheckouts(std::move(list));
}

void VSSItem::Checkout(const std::string&, const std::string& local, long) {
  if (Type() != VSSITEM_FILE) Fail(vb::vbErrInvalidProcedureCall, "'" + Spec() + "' is a project");
  std::string path = local.empty() ? LocalSpec() : local;
  // The check-out is taken before the copy is touched: of two taking it at the same moment, the
  // one refused keeps its copy as it was, read-only.
  if (!store_->AddCheckout(snapshot_->entry.path, user_, path)) {
    auto held = store_->CheckoutOf(snapshot_->entry.path);
    Fail(kErrCheckedOut, "'" + Name() + "' is checked out by " + (held ? held->user : std::string("another user")));
  }
  try {
    TakeOutCopy(path);
  } catch (...) {
    store_->RemoveCheckout(snapshot_->entry.path);
    throw;
  }
}

void VSSItem::TakeOutCopy(const std::string& path) {
  // The latest version becomes the working copy, unless a writable copy already holds work. A
  // read-only copy that holds it already (checked in just now, to be kept checked out) is only
  // made writable: the same file, unchanged, so that a session that read or saved it can go on
  // saving it over itself.
  if (!path.empty()) {
    const std::filesystem::path copy = vb::HostPath(path);
    if (!Exists(path) || vb::IsReadOnly(copy)) {
      std::string latest = store_->Content(Current().entry.blob);
      std::error_code ec;
      const auto holds = [&] {
        // A link is never taken for the copy: it is replaced, as before.
        if (std::filesystem::symlink_status(copy, ec).type() != std::filesystem::file_type::regular ||
            std::filesystem::file_size(copy, ec) != latest.size() || ec)
          return false;
        try {
          return vb::ReadFileBytes(copy) == latest;
        } catch (const vb::VbError&) {
          return false;
        }
      }();
      if (!holds) WriteWorkingCopy(path, latest);
    }
    vb::SetReadOnly(copy, false);
  }
}

// The working copy of a check-out: the one asked for, else the one it was taken with, else the
// item's own. A check-out taken in the database this one was copied from has its copy in that
// one's folders, which this one never writes nor reads.
std::string VSSItem::HeldCopy(const std::string& held, const std::string& elsewhere, const std::string& local) const {
  if (!local.empty()) return local;
  if (!elsewhere.empty())
    Fail(kErrNoWorkingFolder, "'" + Name() + "' was checked out in the SourceSafe database that lay at " + elsewhere +
                                  ", of which the one at " + vb::ShownPath(store_->DataFolder()) +
                                  " is a copy; its working copy " + vb::ShownText(held) +
                                  " is that database's: check it in or undo it there");
  return !held.empty() ? held : LocalSpec();
}

std::string VSSItem::Checkin(const std::string& comment, const std::string& local, long) {
  auto held = store_->CheckoutOf(snapshot_->entry.path);
  if (!held || !vb::IEquals(held->user, user_))
    Fail(kErrNotCheckedOut, "'" + Name() + "' is not checked out to " + user_);
  std::string path = HeldCopy(held->local, held->elsewhere, local);
  if (path.empty()) Fail(kErrNoWorkingFolder, "No working folder is set for '" + Spec() + "'");
  const std::filesystem::path copy = vb::HostPath(path);
  std::string bytes = vb::ReadFileBytes(copy);
  // Whatever can refuse is tried before the version is stored: once it is, the check-in is done.
  if (const std::string refusal = ReadOnlyRefusal(copy); !refusal.empty())
    Fail(vb::vbErrPermissionDenied, "Permission denied: " + vb::ShownText(path) + " can't be made read-only (" + refusal +
                                        "); nothing was checked in");
  if (bytes != store_->Content(Current().entry.blob))
    store_->Commit(user_, {{snapshot_->entry.path, bytes}}, comment.empty() ? "Checked in " + Name() : comment);
  std::string warning;
  auto afterwards = [&](const std::string& what, const std::function<void()>& step) {
    try {
      step();
    } catch (const std::exception& e) {
      warning += (warning.empty() ? "" : "; ") + what + ": " + e.what();
    }
  };
  afterwards("'" + Name() + "' was checked in but is still listed as checked out",
             [&] { store_->RemoveCheckout(snapshot_->entry.path); });
  afterwards("'" + Name() + "' was checked in but " + vb::ShownText(path) + " was not made read-only",
             [&] { vb::SetReadOnly(copy, true); });
  return warning;
}

void VSSItem::UndoCheckout(const std::string& local, long) {
  auto held = store_->CheckoutOf(snapshot_->entry.path);
  if (!held || !vb::IEquals(held->user, user_))
    Fail(kErrNotCheckedOut, "'" + Name() + "' is not checked out to " + user_);
  std::string path = HeldCopy(held->local, held->elsewhere, local);
  // The copy is put back first: a copy that can't be written leaves the check-out held, so the
  // undo can be done again rather than reported as failed when done.
  if (!path.empty()) WriteWorkingCopy(path, store_->Content(Current().entry.blob));
  try {
    store_->RemoveCheckout(snapshot_->entry.path);
  } catch (...) {
    if (!path.empty()) KeepReadOnly(vb::HostPath(path), false);  // still held: still the user's to edit
    throw;
  }
}

void VSSDatabase::Open(const std::string& iniFile, const std::string& user, const std::string& password) {
  auto store = Store::OpenIni(vb::HostPath(iniFile));
  auto name = store->FindUser(user);
  if (!name) Fail(kErrUserNotFound, "User \"" + user + "\" not found");
  if (!store->CheckPassword(*name, password)) Fail(kErrInvalidPassword, "Invalid password for user \"" + *name + "\"");
  // A damaged store is told at the logon, before any project is looked for in it.
  store->Head();
  store_ = std::move(store);
  user_ = *name;
}

VSSItemRef VSSDatabase::VSSItem(const std::string& spec, bool) const {
  if (!store_) Fail(kErrNotOpen, "The SourceSafe database is not open");
  auto entry = store_->Find(spec);
  if (!entry) Fail(kErrItemNotFound, "'" + spec + "' is not an existing file or project");
  return std::make_shared<vss::VSSItem>(
      store_, user_, std::make_shared<const vss::VSSItem::Snapshot>(vss::VSSItem::Snapshot{*entry, store_->Head()}));
}

std::shared_ptr<VSSDatabase> CreateVSSDatabase() {
  if (SwitchedOff()) vb::Raise(kErrCannotCreate, kSource);
  return std::make_shared<VSSDatabase>();
}

}  // namespace vss
