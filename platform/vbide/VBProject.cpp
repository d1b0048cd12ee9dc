/*
 * Opens, edits and saves a Visual Basic project file together with the references and components
 * it names. An open runs in three steps: the project file is split into lines and its component
 * entries are queued, the queued files are loaded, perhaps on several threads, and the loaded
 * components are then taken in file order. The raw lines are what a save writes back; settings are
 * answered from a map that is rebuilt from those lines whenever a setting changes. Adding or
 * removing a component only marks the list as changed, and the entries are worked out again at the
 * next save. A malformed line ends the open with an error, while a component that can't be loaded
 * is recorded as a load error and its entry stays.
 */
#include "vbide/VBProject.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <exception>
#include <functional>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "vbide/Failures.h"
#include "vbide/SharedFiles.h"
#include "vbide/SourceText.h"
#include "vbide/VBE.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWrite.h"
#include "vbrt/text/PageText.h"
#include "vbrt/text/Text.h"

namespace vbide {

using namespace detail;
namespace fs = std::filesystem;

namespace {

// The Source of the errors raised here; errors that come up from the file helpers are given it too
// before they are passed on or recorded.
constexpr const char* kSource = "VBIDE.VBProject";

// Takes a 1-based line number, so callers with a loop index pass it plus one. It does not return,
// which lets it close a chain of cases.
[[noreturn]] void Malformed(const fs::path& file, std::size_t line, const std::string& why) {
  RaiseMalformed(kSource, file, line, why);
}

// A line of the project file as a message quotes it: a line another editor saved as UTF-8 as its
// characters, and control characters visible.
std::string ShownLine(std::string_view line) { return vb::ShownText(vb::HostText(line)); }

// Runs work(0..n-1) on a few threads: reading and splitting a project's files is most of an open,
// and each file is read on its own. A small project is read on the calling thread.
void ForEachAtOnce(std::size_t n, const std::function<void(std::size_t)>& work) {
  // The work must not throw: an exception that leaves a helper thread ends the process.
  constexpr std::size_t kPerThread = 16;
  // Each thread should have at least 16 files to read, and there are at most four. 40 files give
  // 40 / 16 = 2 threads, 64 or more give 4 if the machine has them. hardware_concurrency may
  // answer 0 when it doesn't know, hence the max with 1.
  const std::size_t threads =
      std::min<std::size_t>({4, std::max(1u, std::thread::hardware_concurrency()), n / kPerThread});
  // Below 16 files the division gives 0, and below 32 it gives 1; both mean no helpers.
  if (threads <= 1) {
    for (std::size_t k = 0; k < n; ++k) work(k);
    return;
  }
  // Hands out the indexes: fetch_add returns the value before the addition, so no two threads get
  // the same one, and a thread that finishes early simply takes the next.
  std::atomic<std::size_t> next{0};
  auto run = [&] {
    for (std::size_t k; (k = next.fetch_add(1)) < n;) work(k);
  };
  // Starts at 1 below because the calling thread is one of the count.
  std::vector<std::thread> helpers;
  try {
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(run);
  } catch (const std::system_error&) {
    // no more threads to be had: those started and this one share the files
  }
  // The calling thread takes part, so the work gets done even when no helper could be started.
  run();
  // The helpers use the counter and the lambda on this stack frame, so they must be finished
  // before it goes away.
  for (auto& h : helpers) h.join();
}

// Takes off surrounding blanks, then one pair of quotes, and only when both are there. Blanks
// inside the quotes stay, and a single quote character alone is left as it is because of the
// length check.
std::string Unquote(std::string_view v) {
  v = TrimBlanks(v);
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  return std::string(v);
}

// A registered library's GUID and the name code refers to it by. Several GUIDs may share one name,
// as the ADODB ones do.
struct KnownLibrary {
  const char* guid;
  const char* name;
};
// Project files carry a reference's GUID, version, path and description but not the library's
// name, which the IDE reads from the registered type library; these are the ones add-ins meet.
constexpr KnownLibrary kKnownLibraries[] = {
    {"{00020430-0000-0000-C000-000000000046}", "stdole"},
    {"{000204EF-0000-0000-C000-000000000046}", "VBA"},
    {"{FCFB3D2E-A0FA-1068-A738-08002B3371B5}", "VB"},
    {"{EA544A21-C82D-11D1-A3E4-00A0C90AEA82}", "VBRUN"},
    {"{00000200-0000-0010-8000-00AA006D2EA4}", "ADODB"},
    {"{00000201-0000-0010-8000-00AA006D2EA4}", "ADODB"},
    {"{00000205-0000-0010-8000-00AA006D2EA4}", "ADODB"},
    {"{00000206-0000-0010-8000-00AA006D2EA4}", "ADODB"},
    {"{EF53050B-882E-4776-B643-EDA472E8E3F2}", "ADODB"},
    {"{2A75196C-D9EB-4129-B803-931327F72D5C}", "ADODB"},
    {"{420B2830-E718-11CF-893D-00A0C9054228}", "Scripting"},
    {"{0002E157-0000-0000-C000-000000000046}", "VBIDE"},
    {"{2DF8D04C-5BFA-101B-BDE5-00AA0044DE52}", "Office"},
    {"{AC0714F2-3D04-11D1-AE7D-00A0C90F26F4}", "AddInDesignerObjects"},
    {"{00025E01-0000-0000-C000-000000000046}", "DAO"},
    {"{3F4DACA7-160D-11D2-A8E9-00104B365C9F}", "VBScript_RegExp_55"},
    {"{F5078F18-C551-11D3-89B9-0000F81FE221}", "MSXML2"},
    {"{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}", "MSComctlLib"},
    {"{F9043C88-F6F2-101A-A3C9-08002B2F49FB}", "MSComDlg"},
};

// Compares without case. Returns null for a library not in the table; ReadReference then falls
// back on the file's name.
const char* KnownName(std::string_view guid) {
  for (const auto& k : kKnownLibraries)
    if (vb::IEquals(k.guid, guid)) return k.name;
  return nullptr;
}

// A type library's version number, written in hex: nothing when it is beyond the 16 bits a
// library's major or minor version has.
std::optional<long> HexNumber(std::string_view s) {
  // The largest 16-bit value, 65535.
  constexpr long kMaxVersion = 0xFFFF;
  long v = 0;
  for (char c : s) {
    int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    // Reading stops at the first character that is no hex digit and keeps what came before it;
    // empty text therefore gives 0.
    if (d < 0) break;
    v = v * 16 + d;
    // Checked after every digit, so v can't overflow however long the text is: "1c" gives 1 * 16 +
    // 12 = 28, while "10000" reaches 65536 at its fifth digit and is refused.
    if (v > kMaxVersion) return std::nullopt;
  }
  return v;
}

// How one kind of component entry is spelled in the project file, and the component type it stands
// for.
struct ComponentKey {
  const char* key;
  vbext_ComponentType type;
  bool named;  // "Key=name; file"
};
// Reading, KeepValues and RebuildComponentLines all use this table to tell an entry from a
// setting. ComponentLine spells the keys itself, so a key added here needs a case there, or the
// entry would be written as a Form.
constexpr ComponentKey kComponentKeys[] = {
    {"Form", vbext_ct_VBForm, false},
    {"Module", vbext_ct_StdModule, true},
    {"Class", vbext_ct_ClassModule, true},
    {"UserControl", vbext_ct_UserControl, false},
    {"PropertyPage", vbext_ct_PropPage, false},
    {"UserDocument", vbext_ct_DocObject, false},
    {"Designer", vbext_ct_ActiveXDesigner, false},
    {"RelatedDoc", vbext_ct_RelatedDocument, false},
    {"ResFile32", vbext_ct_ResFile, false},
};

// Goes by the extension alone, without case, and doesn't look into the file. Any other extension
// makes a related document, which ReadProjectFile has to correct for Designer entries.
vbext_ComponentType TypeOfFile(const fs::path& file) {
  std::string ext = vb::LCase(file.extension().string());
  if (ext == ".bas") return vbext_ct_StdModule;
  if (ext == ".cls") return vbext_ct_ClassModule;
  if (ext == ".frm") return vbext_ct_VBForm;
  if (ext == ".ctl") return vbext_ct_UserControl;
  if (ext == ".pag") return vbext_ct_PropPage;
  if (ext == ".dob") return vbext_ct_DocObject;
  if (ext == ".dsr") return vbext_ct_ActiveXDesigner;
  if (ext == ".res") return vbext_ct_ResFile;
  return vbext_ct_RelatedDocument;
}

// The reverse of the Type= values ReadProjectFile accepts; a standard executable falls under the
// default.
const char* TypeText(vbext_ProjectType type) {
  switch (type) {
    case vbext_pt_ActiveXExe: return "OleExe";
    case vbext_pt_ActiveXDll: return "OleDll";
    case vbext_pt_ActiveXControl: return "Control";
    default: return "Exe";
  }
}

// The settings and entries end at the first line that starts with a bracket. What follows is kept
// and written back but not interpreted, so each loop over the settings stops here.
bool MainSectionEnds(std::string_view line) { return !line.empty() && line[0] == '['; }

}  // namespace

// ---- References ----------------------------------------------------------------------------

const Reference& References::Item(long index) const {
  // Indexes are 1-based: 1 gives items_[0], and 0 or Count() + 1 raises.
  if (index < 1 || index > Count()) vb::Raise(vb::vbErrSubscriptOutOfRange, kSource);
  return items_[static_cast<std::size_t>(index - 1)];
}

const Reference& References::Item(std::string_view name) const {
  // The first match wins when two references have the same name.
  for (const auto& r : items_)
    if (vb::IEquals(r.Name(), name)) return r;
  vb::Raise(vb::vbErrSubscriptOutOfRange, kSource);
}

// ---- VBComponents --------------------------------------------------------------------------

std::shared_ptr<VBComponent> VBComponents::Item(long index) const {
  if (index < 1 || index > Count()) vb::Raise(vb::vbErrSubscriptOutOfRange, kSource);
  return items_[static_cast<std::size_t>(index - 1)];
}

// The lookup that doesn't raise: null means that no component has the name. Append and AddNew use
// it to test whether a name is free.
std::shared_ptr<VBComponent> VBComponents::Find(std::string_view name) const {
  for (const auto& c : items_)
    if (vb::IEquals(c->Name(), name)) return c;
  return nullptr;
}

std::shared_ptr<VBComponent> VBComponents::Item(std::string_view name) const {
  auto c = Find(name);
  if (!c) vb::Raise(vb::vbErrSubscriptOutOfRange, kSource);
  return c;
}

vbide::VBE* VBComponents::VBE() const { return parent_ ? parent_->VBE() : nullptr; }

// The single way in for components that are added, imported or created; a project being opened
// fills the list itself in TakeComponents. The name is checked before anything changes, so a
// refused component leaves the list as it was.
std::shared_ptr<VBComponent> VBComponents::Append(std::shared_ptr<VBComponent> component, bool raise) {
  if (Find(component->Name()))
    vb::Raise(32813, kSource, "Name conflicts with existing module, project, or object library: " + component->Name());
  // Listed before the event is raised, so that a handler finds the component in the collection. It
  // is copied in, not moved, because the event and the return value still need it.
  items_.push_back(component);
  parent_->ComponentsChanged();
  if (raise && parent_->VBE())
    parent_->VBE()->Events().RaiseComponent(parent_, &VBComponentsEvents::ItemAdded, component);
  return component;
}

std::shared_ptr<VBComponent> VBComponents::Add(vbext_ComponentType type) { return AddNew(type, true); }

// With raise false nothing is announced: InitNew uses that while the project itself is not yet in
// the IDE's list.
std::shared_ptr<VBComponent> VBComponents::AddNew(vbext_ComponentType type, bool raise) {
  const char* stem = nullptr;
  switch (type) {
    case vbext_ct_StdModule: stem = "Module"; break;
    case vbext_ct_ClassModule: stem = "Class"; break;
    case vbext_ct_VBForm: stem = "Form"; break;
    case vbext_ct_VBMDIForm: stem = "MDIForm"; break;
    case vbext_ct_PropPage: stem = "PropertyPage"; break;
    case vbext_ct_UserControl: stem = "UserControl"; break;
    case vbext_ct_DocObject: stem = "UserDocument"; break;
    // Resource files, related documents and designers can't be created empty here, only taken from
    // a file.
    default: vb::Raise(vb::vbErrInvalidProcedureCall, kSource);
  }
  if (type == vbext_ct_VBMDIForm)  // a project has at most one MDI form
    for (const auto& c : items_)
      if (c->Type() == vbext_ct_VBMDIForm) vb::Raise(vb::vbErrInvalidProcedureCall, kSource);
  std::string name;
  // Takes the lowest free number: with Form1 and Form3 present the new form is Form2. Find ignores
  // case, so a "form2" also counts as taken.
  for (int n = 1;; ++n) {
    name = stem + std::to_string(n);
    if (!Find(name)) break;
  }
  auto component = std::make_shared<VBComponent>(this, type);
  vbide::VBE* vbe = VBE();
  // A project without an IDE gets no "Option Explicit", as there is no option to ask.
  component->InitNew(name, vbe && vbe->RequireVariableDeclaration());
  return Append(component, raise);
}

// A relative path is taken from the project's folder. The file is loaded before the component is
// listed, so one that can't be read leaves the project unchanged.
std::shared_ptr<VBComponent> VBComponents::AddFile(const std::string& path) {
  fs::path file = fs::absolute(vb::HostPath(path, parent_->Folder()));
  auto component = std::make_shared<VBComponent>(this, TypeOfFile(file));
  component->LoadFromFile(file);
  return Append(component, true);
}

// Loads as AddFile does, but the file is only where the text came from. Without a host file the
// component gets no entry in the project file until it has been saved to a file of its own.
std::shared_ptr<VBComponent> VBComponents::Import(const std::string& path) {
  fs::path file = fs::absolute(vb::HostPath(path, parent_->Folder()));
  auto component = std::make_shared<VBComponent>(this, TypeOfFile(file));
  component->LoadFromFile(file);
  component->SetHostFile({});
  component->MarkChanged();
  return Append(component, true);
}

// A component that isn't in this project raises an error. Otherwise the order counts: the event
// and the IDE's clean-up come while the component is still listed and attached, so that handlers
// can still ask it for its name and its project.
void VBComponents::Remove(const std::shared_ptr<VBComponent>& component) {
  auto it = std::find(items_.begin(), items_.end(), component);
  if (it == items_.end()) vb::Raise(vb::vbErrInvalidProcedureCall, kSource);
  if (vbide::VBE* vbe = VBE()) {
    vbe->Events().RaiseComponent(parent_, &VBComponentsEvents::ItemRemoved, component);
    vbe->ComponentGone(*component);
  }
  // Searched again because a handler may have added or removed components, which makes the earlier
  // iterator invalid; the component may even be gone already.
  it = std::find(items_.begin(), items_.end(), component);
  if (it != items_.end()) items_.erase(it);
  component->Detach();
  parent_->ComponentsChanged();
}

// ---- VBProject -----------------------------------------------------------------------------

VBProject::VBProject(vbide::VBE* vbe, vbext_ProjectType type) : vbe_(vbe), type_(type), components_(this) {}

// Components a caller still holds outlive their project; they then belong to none.
VBProject::~VBProject() {
  for (const auto& c : components_.items_) c->Detach();
}

// Empty for a project that was never saved.
fs::path VBProject::Folder() const { return file_.empty() ? fs::path() : file_.parent_path(); }

// The path as an entry writes it: ../lib/A.bas becomes ..\lib\A.bas. Only the text of the paths is
// compared, the disk is not asked.
std::string VBProject::RelativePath(const fs::path& file) const {
  fs::path folder = Folder();
  // The project names its files as VB writes them, in the code page.
  std::string text = folder.empty() ? vb::PathText(file) : vb::PathText(file.lexically_relative(folder));
  // No relative path exists between different roots, and the result is then empty; the full path
  // is written instead.
  if (text.empty()) text = vb::PathText(file);
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

// Runs before any listed reference is read, so these come first in the collection for opened and
// new projects alike.
void VBProject::AddBuiltInReferences() {
  struct BuiltIn {
    const char* guid;
    const char* description;
    const char* path;
  };
  // Every project has these; the project file does not list them.
  static const BuiltIn kBuiltIns[] = {
      {"{000204EF-0000-0000-C000-000000000046}", "Visual Basic For Applications",
       "C:\\Program Files\\Common Files\\Microsoft Shared\\VBA\\VBA6\\VBE6.DLL"},
      {"{EA544A21-C82D-11D1-A3E4-00A0C90AEA82}", "Visual Basic runtime objects and procedures",
       "C:\\WINDOWS\\system32\\MSVBVM60.DLL\\3"},
      {"{FCFB3D2E-A0FA-1068-A738-08002B3371B5}", "Visual Basic objects and procedures",
       "C:\\Program Files\\Microsoft Visual Studio\\VB98\\VB6.OLB"},
  };
  for (const auto& b : kBuiltIns) {
    Reference r;
    r.guid_ = b.guid;
    // KnownName must know the GUID: a std::string can't be set from null. A library added above
    // needs a line in kKnownLibraries too.
    r.name_ = KnownName(b.guid);
    r.description_ = b.description;
    r.fullPath_ = b.path;
    r.major_ = 6;
    r.minor_ = 0;
    r.builtIn_ = true;
    references_.items_.push_back(std::move(r));
  }
}

// Adds the reference in every case and returns what is wrong with its version, or an empty string.
// The caller decides whether to report it, which ReadProjectFile does as a load error.
std::string VBProject::ReadReference(std::string_view value) {
  // *\G{guid}#major.minor#lcid#path#description, or *\Aproject.vbp for a project reference.
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // Running i up to the size itself lets the end of the text close the last part. Even an empty
  // value gives one part, so parts[0] exists.
  for (std::size_t i = 0; i <= value.size(); ++i)
    if (i == value.size() || value[i] == '#') {
      parts.push_back(value.substr(start, i - start));
      start = i + 1;
    }
  Reference r;
  std::string_view head = parts[0];
  std::string path, badVersion;
  if (vb::IStartsWith(head, "*\\G")) {
    r.guid_ = std::string(head.substr(3));
    if (parts.size() > 1) {
      std::string_view ver = parts[1];
      std::size_t dot = ver.find('.');
      // The number before the dot is the major version, the one after it the minor: "2.1c" gives 2
      // and 28. Without a dot the whole text is the major version and the minor stays 0.
      std::optional<long> major = HexNumber(ver.substr(0, dot)), minor = 0L;
      if (dot != std::string_view::npos) minor = HexNumber(ver.substr(dot + 1));
      if (!major || !minor) {
        badVersion = "invalid version " + std::string(ver);
      } else {
        r.major_ = *major;
        r.minor_ = *minor;
      }
    }
    // Of "*\G{guid}#2.0#0#path#description", part 3 is the path and part 4 the description. Either
    // may be missing.
    if (parts.size() > 3) path = std::string(parts[3]);
    if (parts.size() > 4) r.description_ = std::string(parts[4]);
  } else {
    // A project reference has no version; its last part, if there is more than one, is the
    // description.
    path = std::string(vb::IStartsWith(head, "*\\A") ? head.substr(3) : head);
    if (parts.size() > 1) r.description_ = std::string(parts.back());
  }
  // An empty path stays empty rather than being resolved against the project's folder.
  fs::path host = path.empty() ? fs::path() : vb::HostPath(path, Folder());
  r.fullPath_ = host.empty() ? std::string() : vb::PathText(host.lexically_normal());
  // A library in the table has its own name; for any other the file name without extension stands
  // in, so ..\lib\Tools.dll becomes "Tools".
  const char* known = KnownName(r.guid_);
  r.name_ = known ? known : host.stem().string();
  // The error_code form of exists reports a file that can't be asked about as absent instead of
  // throwing. A library in the table counts as present without its file being looked for.
  std::error_code ec;
  // A version no library can have finds no library: the reference stays, broken.
  r.broken_ = !badVersion.empty() || (!known && (host.empty() || !fs::exists(host, ec)));
  references_.items_.push_back(std::move(r));
  return badVersion;
}

// A save a crash cut short of one of the project's files is finished before they are read (see
// vb::FinishWritesLeftFor); what was removed, put back or kept, or could not be, is told with the open.
std::vector<vb::LeftWrites::Held> VBProject::FinishWritesLeftFor(const std::vector<fs::path>& files) {
  vb::LeftWrites left = vb::FinishWritesLeftFor(files);
  // Passed on to the reads that follow. Each call replaces it, so the project file is read with
  // the first answer and the component files with the second.
  readsWait_ = left.readsWait;
  for (auto& line : left.told) loadNotices_.push_back(std::move(line));
  for (auto& error : left.failed) {
    error.Source = kSource;
    loadErrors_.push_back(std::move(error));
  }
  for (auto& held : left.held) held.error.Source = kSource;
  // The files still held by another save are left to the caller: for the project file that ends
  // the open, for a component it only fails that entry.
  return std::move(left.held);
}

// The steps depend on each other: the first fills pending_, the second loads into it, the third
// empties it. They are separate so that the files of several projects can be read in one go. The
// two guard objects stay alive until all three are done.
void VBProject::Load(const fs::path& vbp) {
  const vb::OneWaitPerOpen wait;
  const vb::OneListingPerOpen listings;
  ReadProjectFile(vbp);
  ReadComponentFiles({this});
  TakeComponents();
}

void VBProject::ReadProjectFile(const fs::path& vbp) {
  // Set before anything is parsed, since Folder() needs it to resolve the relative paths of
  // references and components.
  file_ = fs::absolute(vbp);
  // A project file another session is still saving is not read half-written.
  if (auto held = FinishWritesLeftFor({file_}); !held.empty()) throw held.front().error;
  std::string bytes;
  try {
    // An empty stamp for the read to fill in; it describes the file as this session read it.
    disk_.emplace();
    bytes = vb::ReadFileBytes(file_, *disk_, readsWait_);
  } catch (vb::VbError& e) {
    e.Source = kSource;
    throw;
  }
  // Kept with the stamp as the baseline a later save compares the file on disk with.
  diskText_ = vb::PrintOf(bytes);
  // The byte-order mark is cut off so that it doesn't become part of the first key; ProjectText
  // puts it back in front.
  mark_.assign(vb::Utf8Mark(bytes));
  std::vector<PhysicalLine> lines = SplitFile(std::string_view(bytes).substr(mark_.size()));
  // Lines added later get the file's own kind of line ending.
  defaultEnd_ = FirstEnd(lines);
  AddBuiltInReferences();
  bool main = true, sawType = false;
  lines_.reserve(lines.size());
  // Components are read once the whole project file is known, several at a time, and then taken
  // in the file's order: names, conflicts and load errors come out as a one-by-one open gives them.
  pending_.clear();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Each line is kept as it stands, understood or not, so that a save can write back what this
    // code has no use for.
    RawLine raw{std::string(lines[i].text), lines[i].end};
    std::string_view text = lines[i].text;
    if (MainSectionEnds(text)) main = false;
    if (main && !TrimBlanks(text).empty()) {
      std::size_t eq = text.find('=');
      if (eq == std::string_view::npos) Malformed(file_, i + 1, "expected Key=Value");
      std::string_view key = text.substr(0, eq);
      std::string_view value = text.substr(eq + 1);
      if (vb::IEquals(key, "Type")) {
        if (vb::IEquals(value, "Exe")) type_ = vbext_pt_StandardExe;
        else if (vb::IEquals(value, "OleExe")) type_ = vbext_pt_ActiveXExe;
        else if (vb::IEquals(value, "OleDll")) type_ = vbext_pt_ActiveXDll;
        else if (vb::IEquals(value, "Control")) type_ = vbext_pt_ActiveXControl;
        else Malformed(file_, i + 1, "unknown project type " + std::string(value));
        sawType = true;
      } else if (vb::IEquals(key, "Name")) {
        // Only checked here; the name itself is read from the values KeepValues collects.
        if (std::string why = UnwritableName(Unquote(value)); !why.empty()) Malformed(file_, i + 1, why);
      } else if (vb::IEquals(key, "Reference")) {
        // An invalid version doesn't stop the open: the reference is listed as broken and the line
        // is reported.
        if (std::string bad = ReadReference(value); !bad.empty())
          loadErrors_.emplace_back(321, kSource,
                                   vb::ShownPath(file_) + ", line " + std::to_string(i + 1) + " (" +
                                       ShownLine(text) + "): " + vb::ShownText(bad));
      } else {
        // A key that isn't in the table is a plain setting, and nothing more is done with it here.
        for (const auto& ck : kComponentKeys) {
          if (!vb::IEquals(key, ck.key)) continue;
          std::string name, path;
          if (ck.named) {
            // "Module=Utils; src\Utils.bas" gives the name Utils and the path src\Utils.bas.
            std::size_t semi = value.find(';');
            if (semi == std::string_view::npos) Malformed(file_, i + 1, "expected name; file");
            name = std::string(TrimBlanks(value.substr(0, semi)));
            path = std::string(TrimBlanks(value.substr(semi + 1)));
          } else {
            path = Unquote(value);
          }
          fs::path host = vb::HostPath(path, Folder());
          // A Designer entry can point at several kinds of file, so its extension decides. An
          // extension that says nothing leaves it a designer instead of a related document.
          vbext_ComponentType type = ck.type == vbext_ct_ActiveXDesigner ? TypeOfFile(host) : ck.type;
          if (type == vbext_ct_RelatedDocument && ck.type == vbext_ct_ActiveXDesigner) type = ck.type;
          auto component = std::make_shared<VBComponent>(&components_, type);
          if (!name.empty()) component->PresetName(name);
          // The entry stays and the rest of the project opens, as for a file the IDE can't load.
          std::exception_ptr refused;
          if (std::string why = UnwritableName(name); !why.empty())
            refused = std::make_exception_ptr(MalformedError(kSource, file_, i + 1, why));
          // The line index i is kept for TakeComponents, which marks the line as an entry or
          // quotes it in an error.
          pending_.push_back({i, std::move(path), std::move(host), std::move(component), refused});
          break;
        }
      }
    }
    // One line is pushed in each round, whatever it held, so an index into lines_ is also the
    // line's place in the file. Pending entries rely on that.
    lines_.push_back(std::move(raw));
  }
  if (!sawType) Malformed(file_, 1, "no Type= line");
  KeepValues();
  // Only the files a save writes: a related document or resource file is the user's alone.
  std::vector<fs::path> files;
  for (const Pending& p : pending_) {
    const vbext_ComponentType type = p.component->Type();
    if (type != vbext_ct_RelatedDocument && type != vbext_ct_ResFile) files.push_back(p.host);
  }
  // A file another session is still saving is refused as a file the IDE can't read, not read half-written.
  for (const auto& held : FinishWritesLeftFor(files))
    for (Pending& p : pending_)
      if (!p.error && p.host == held.file) p.error = std::make_exception_ptr(held.error);
}

// Puts the entries of all the projects into one list, so that many small projects share the
// threads as one large one does. The pointers stay valid because no pending_ list changes size
// during the reading.
void VBProject::ReadComponentFiles(const std::vector<VBProject*>& projects) {
  std::vector<std::pair<Pending*, const VBProject*>> all;
  for (VBProject* project : projects)
    for (Pending& p : project->pending_) all.emplace_back(&p, project);
  ForEachAtOnce(all.size(), [&](std::size_t k) {
    Pending& p = *all[k].first;
    try {
      // An entry already refused while the project file was parsed isn't read at all.
      if (!p.error) p.component->LoadFromFile(p.host, all[k].second->readsWait_);
    } catch (...) {
      // Kept for TakeComponents, which reports it on the calling thread in file order. Nothing may
      // escape here, as ForEachAtOnce requires.
      p.error = std::current_exception();
    }
  });
}

void VBProject::TakeComponents() {
  // The names taken so far, by the key every spelling of one name shares.
  std::unordered_set<std::string> taken;
  // NameKey makes the check independent of case, and the set saves a walk through all components
  // for each new one.
  for (const auto& c : components_.items_) taken.insert(vb::NameKey(c->Name()));
  auto takenAlready = [&](std::string_view name) { return taken.count(vb::NameKey(name)) > 0; };
  for (Pending& p : pending_) {
    auto& component = p.component;
    try {
      // A module that could not be read for want of memory fails alone, as any other unreadable one.
      if (p.error) throw vb::CurrentError(p.error);
      // The first entry in the file keeps a name. A second one with the same name becomes a load
      // error, and its line stays.
      if (takenAlready(component->Name()))
        vb::Raise(32813, kSource, "Name conflicts with existing module, project, or object library");
      // Not through Append: opening raises no ItemAdded event for each component and must not mark
      // the project as changed.
      components_.items_.push_back(component);
      taken.insert(vb::NameKey(component->Name()));
      // Opened all the same, as the IDE opens it after listing the load error.
      if (const fs::path missing = component->MissingCompanion(); !missing.empty())
        loadErrors_.emplace_back(vb::vbErrFileNotFound, kSource,
                                 vb::ShownPath(file_) + ", line " + std::to_string(p.line + 1) + " (" +
                                     ShownLine(lines_[p.line].text) + "): " + vb::ShownPath(p.host) + " points into " +
                                     vb::ShownPath(missing) + ", which is not there: what the designer keeps there "
                                     "(pictures, lists, long texts) was not loaded");
      // Remembered so that ComponentLine can repeat the path as the user's file spells it while
      // neither the file nor the project's folder has changed.
      component->entryText = p.path;
      component->entryFile = p.host;
      component->entryFolder = Folder();
      // Marked only once the component is in. The line of one that failed stays unmarked, and
      // RebuildComponentLines then copies it untouched.
      lines_[p.line].component = true;
    } catch (const vb::VbError& e) {
      // The IDE reports a component it cannot load and opens the rest; its entry stays.
      unloadedFiles_.push_back(vb::PathText(p.host));
      loadErrors_.emplace_back(e.Number, kSource,
                               vb::ShownPath(file_) + ", line " + std::to_string(p.line + 1) + " (" +
                                   ShownLine(lines_[p.line].text) + "): " + e.Description);
    }
  }
  pending_.clear();
  // The list now matches the file it was just read from.
  dirty_ = false;
  componentsChanged_ = false;
}

// Writes the lines a saved project of this type would have, then reads the settings back from
// them, so that a new project and an opened one work alike.
void VBProject::InitNew(const std::string& name, bool requireDeclaration) {
  AddBuiltInReferences();
  defaultEnd_ = EndCrLf;
  lines_.push_back({std::string("Type=") + TypeText(type_), EndCrLf});
  lines_.push_back({"Reference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#..\\..\\WINDOWS\\system32\\stdole2.tlb#OLE Automation",
                    EndCrLf});
  // The same text as the line above, so that the collection and the file agree.
  ReadReference("*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#..\\..\\WINDOWS\\system32\\stdole2.tlb#OLE Automation");
  // A standard executable starts with its form, and in an empty project AddNew names the first
  // form Form1. The other types start with no form.
  const bool exe = type_ == vbext_pt_StandardExe;
  lines_.push_back({std::string("Startup=") + (exe ? "\"Form1\"" : "\"(None)\""), EndCrLf});
  lines_.push_back({"Name=\"" + name + "\"", EndCrLf});
  lines_.push_back({"MajorVer=1", EndCrLf});
  lines_.push_back({"MinorVer=0", EndCrLf});
  lines_.push_back({"RevisionVer=0", EndCrLf});
  KeepValues();
  vbext_ComponentType first = exe ? vbext_ct_VBForm
                              : type_ == vbext_pt_ActiveXControl ? vbext_ct_UserControl
                                                                 : vbext_ct_ClassModule;
  // Announced with the project, once it is in the IDE's list (VBE::RaiseProjectAdded).
  components_.AddNew(first, false);
  // There is no file yet, so everything is still to be saved.
  dirty_ = true;
  componentsChanged_ = true;
}

// Must run after each change to a setting line, or Value would go on giving the old one. Component
// entries are left out, as are lines with no key before the equals sign.
void VBProject::KeepValues() {
  values_.clear();
  for (const auto& l : lines_) {
    if (MainSectionEnds(l.text)) break;
    const std::size_t eq = l.text.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    const std::string_view key = std::string_view(l.text).substr(0, eq);
    if (std::any_of(std::begin(kComponentKeys), std::end(kComponentKeys),
                    [&](const ComponentKey& ck) { return vb::IEquals(key, ck.key); }))
      continue;
    // A key that occurs more than once keeps all its values.
    values_.emplace(std::string(key), Unquote(std::string_view(l.text).substr(eq + 1)));
  }
}

// A missing key and an empty value both come back as an empty string.
std::string VBProject::Value(std::string_view key) const {
  const auto found = values_.find(key);
  return found == values_.end() ? std::string() : found->second;
}

std::vector<std::string> VBProject::Values(std::string_view key) const {
  std::vector<std::string> values;
  for (auto [from, to] = values_.equal_range(key); from != to; ++from) values.push_back(from->second);
  return values;
}

// Replaces the first line with this key in place, or adds a line at the end of the settings.
// Setting the value a line already has changes nothing and leaves the project clean.
void VBProject::SetValue(std::string_view key, const std::string& value, bool quoted) {
  std::string text = std::string(key) + "=" + (quoted ? "\"" + value + "\"" : value);
  // Where a new line goes: before the first bracketed section, else at the end, and in both cases
  // ahead of blank lines. With Type, Name, a blank line and a section, it starts at 3 and moves
  // back to 2, right after Name.
  std::size_t insertAt = lines_.size();
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const std::string& t = lines_[i].text;
    if (MainSectionEnds(t)) {
      insertAt = i;
      break;
    }
    // The character after the key must be the equals sign, so "Name" doesn't match "Names=". The
    // length is tested first to keep the index inside the text.
    if (t.size() > key.size() && t[key.size()] == '=' && vb::IStartsWith(t, key)) {
      if (t != text) {
        lines_[i].text = text;
        dirty_ = true;
        KeepValues();
      }
      return;
    }
  }
  while (insertAt > 0 && TrimBlanks(lines_[insertAt - 1].text).empty()) --insertAt;
  // A last line without an ending would run together with the new one.
  if (insertAt == lines_.size() && !lines_.empty() && lines_.back().end == EndNone) lines_.back().end = defaultEnd_;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), RawLine{text, defaultEnd_});
  dirty_ = true;
  KeepValues();
}

void VBProject::FormRenamed(const std::string& oldName, const std::string& newName) {
  // Startup may name something else, such as another form or "(None)", and is then left alone.
  if (vb::IEquals(Value("Startup"), oldName)) SetValue("Startup", newName, true);
}

std::string VBProject::Name() const {
  std::string n = Value("Name");
  return n.empty() ? "Project1" : n;
}

// Giving the present name is no change and raises no event, but a change of case alone counts as
// one. The event comes after the change and carries the old name.
void VBProject::SetName(const std::string& name) {
  std::string old = Name();
  if (name == old) return;
  if (name.size() > 40 || !vb::IsName(name)) vb::Raise(vb::vbErrInvalidPropertyValue, kSource);
  SetValue("Name", name, true);
  if (vbe_) vbe_->Events().VBProjectsEvents().ItemRenamed.Raise(shared_from_this(), old);
}

std::string VBProject::FileName() const { return file_.empty() ? std::string() : vb::PathText(file_); }

// A Path32 setting is put in front: "..\bin" and "Tools.dll" give ..\bin\Tools.dll, taken from the
// project's folder. Without ExeName32 the project's name gets the extension of its type.
std::string VBProject::BuildFileName() const {
  std::string exe = Value("ExeName32");
  if (exe.empty())
    exe = Name() + (type_ == vbext_pt_ActiveXDll ? ".dll" : type_ == vbext_pt_ActiveXControl ? ".ocx" : ".exe");
  std::string path32 = Value("Path32");
  std::string rel = path32.empty() ? exe : path32 + "\\" + exe;
  return vb::PathText(vb::HostPath(rel, Folder()).lexically_normal());
}

std::string VBProject::Description() const { return Value("Description"); }
void VBProject::SetDescription(const std::string& text) { SetValue("Description", text, true); }
std::string VBProject::HelpFile() const { return Value("HelpFile"); }

// A project counts as changed when any of its components does, even if its own file needs no
// write.
bool VBProject::IsDirty() const {
  if (dirty_) return true;
  for (const auto& c : components_)
    if (c->IsDirty()) return true;
  return false;
}

// Not symmetrical: true marks the project alone, false clears its components as well.
void VBProject::SetIsDirty(bool dirty) {
  dirty_ = dirty;
  if (!dirty)
    for (const auto& c : components_) c->SetIsDirty(false);
}

// The user's own spelling of the path is kept as long as it still leads to the same file. After a
// move to another folder or a new host file, the path is worked out from the project's present
// folder.
std::string VBProject::ComponentLine(const VBComponent& c) const {
  std::string path = (c.entryFile == c.HostFile() && c.entryFolder == Folder() && !c.entryText.empty())
                         ? c.entryText
                         : RelativePath(c.HostFile());
  switch (c.Type()) {
    case vbext_ct_StdModule: return "Module=" + c.Name() + "; " + path;
    case vbext_ct_ClassModule: return "Class=" + c.Name() + "; " + path;
    case vbext_ct_UserControl: return "UserControl=" + path;
    case vbext_ct_PropPage: return "PropertyPage=" + path;
    case vbext_ct_DocObject: return "UserDocument=" + path;
    case vbext_ct_ActiveXDesigner:
    case vbext_ct_MSForm: return "Designer=" + path;
    case vbext_ct_RelatedDocument: return "RelatedDoc=" + path;
    case vbext_ct_ResFile: return "ResFile32=\"" + path + "\"";
    default: return "Form=" + path;
  }
}

// Every line goes out with the ending it has, so a file with mixed endings keeps them.
std::string VBProject::ProjectText() const {
  std::string out = mark_;
  for (const auto& l : lines_) out.append(l.text).append(EndText(l.end));
  return out;
}

void VBProject::RebuildComponentLines() {
  // The user's entries keep their places and order: each is written anew for its component (a
  // removed one goes), and a component with no entry yet gets one after the last entry of its kind
  // (after the last entry of any kind, or after the references when there is none). Entries of
  // components that failed to load stay as they are.
  std::unordered_set<const VBComponent*> live, placed;
  // Set when a component has a host file that was not written yet; the rebuild is then repeated at
  // the next save.
  bool leftOut = false;
  for (const auto& c : components_.items_) {
    if (c->HostFile().empty()) continue;
    if (c->Unwritten())
      leftOut = true;  // listed once a save writes its file
    else
      live.insert(c.get());
  }
  // Several entries may have the same path text, so one text can lead to more than one component.
  std::unordered_multimap<std::string, const VBComponent*> byEntry;
  for (const auto& c : components_.items_)
    if (live.count(c.get()) && !c->entryText.empty()) byEntry.emplace(c->entryText, c.get());
  // An entry's component: the one whose entry was read from that file text.
  auto ownerOf = [&](std::string_view text) -> const VBComponent* {
    const std::size_t eq = text.find('=');
    std::string_view value = text.substr(eq + 1);
    std::string path;
    for (const auto& ck : kComponentKeys)
      if (vb::IEquals(text.substr(0, eq), ck.key)) {
        const std::size_t semi = value.find(';');
        // Must take the path out of the line just as ReadProjectFile does, or the entry wouldn't
        // find its component.
        path = ck.named ? std::string(TrimBlanks(value.substr(semi == std::string_view::npos ? 0 : semi + 1))) : Unquote(value);
      }
    auto [from, to] = byEntry.equal_range(path);
    // Passing over those already placed gives each of two equal entries its own component.
    for (; from != to; ++from)
      if (!placed.count(from->second)) return from->second;
    return nullptr;
  };
  std::vector<RawLine> rebuilt;
  rebuilt.reserve(lines_.size() + components_.items_.size());
  for (RawLine& line : lines_) {
    // Settings, later sections and the entries of components that failed to load.
    if (!line.component) {
      rebuilt.push_back(std::move(line));
      continue;
    }
    const VBComponent* c = ownerOf(line.text);
    if (!c) continue;  // removed
    placed.insert(c);
    rebuilt.push_back({ComponentLine(*c), line.end, true});
  }
  auto kindOf = [](std::string_view text) { return text.substr(0, text.find('=')); };
  for (const auto& c : components_.items_) {
    if (!live.count(c.get()) || placed.count(c.get())) continue;
    RawLine entry{ComponentLine(*c), defaultEnd_, true};
    // An index equal to the size means that none was found. The loop keeps overwriting both, so
    // the last entry wins.
    std::size_t sameKind = rebuilt.size(), anyKind = rebuilt.size();
    for (std::size_t i = 0; i < rebuilt.size(); ++i) {
      if (!rebuilt[i].component) continue;
      anyKind = i;
      if (vb::IEquals(kindOf(rebuilt[i].text), kindOf(entry.text))) sameKind = i;
    }
    // With Type, Form, Module and Class, a new module has sameKind 2 and goes to 3, before the
    // class; a new user control finds only anyKind 3 and goes to 4, after it.
    std::size_t at = sameKind < rebuilt.size() ? sameKind + 1 : anyKind < rebuilt.size() ? anyKind + 1 : rebuilt.size();
    // With no entries at all, the new one follows the last Type, Reference or Object line. In a
    // new project, where Type and Reference come first, that is index 2, before Startup.
    if (anyKind == rebuilt.size()) {
      at = 0;
      for (std::size_t i = 0; i < rebuilt.size() && !MainSectionEnds(rebuilt[i].text); ++i)
        if (vb::IStartsWith(rebuilt[i].text, "Type=") || vb::IStartsWith(rebuilt[i].text, "Reference=") ||
            vb::IStartsWith(rebuilt[i].text, "Object="))
          at = i + 1;
    }
    // Inserted at once, so that the next new component of the same kind is placed after this one.
    rebuilt.insert(rebuilt.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
  }
  if (!rebuilt.empty()) {
    // A line without an ending may only be the last one. After entries have moved, each gets an
    // ending, and the missing one is restored only where the last line is not an entry.
    const bool lastHadNoEnd = !lines_.empty() && lines_.back().end == EndNone;
    for (auto& r : rebuilt)
      if (r.end == EndNone) r.end = defaultEnd_;
    if (lastHadNoEnd && !rebuilt.back().component) rebuilt.back().end = EndNone;
  }
  lines_ = std::move(rebuilt);
  for (const auto& c : components_.items_) {
    c->entryFile = c->HostFile();
    c->entryFolder = Folder();
    c->entryText = c->HostFile().empty() ? std::string() : RelativePath(c->HostFile());
  }
  componentsChanged_ = leftOut;
}

void VBProject::SaveAs(const std::string& path) {
  fs::path target = fs::absolute(vb::HostPath(path));
  std::error_code ec;
  // Refused before any state changes.
  if (fs::exists(target, ec) && vb::IsReadOnly(target))
    vb::Raise(50141, kSource, "Permission denied: '" + vb::ShownPath(target) + "' is read-only");
  // Entries hold paths relative to the project's folder, so a new place means writing them anew.
  if (target != file_) componentsChanged_ = true;
  fs::path oldFile = file_;
  // Already set for the steps below, because Folder() and ComponentLine work from it; the catch
  // puts the old one back if any of them fails.
  file_ = target;
  try {
    // Components without a file are saved first, since only one with a host file can be listed.
    for (const auto& c : components_.items_)
      if (c->HostFile().empty()) c->Save(false);
    if (componentsChanged_) RebuildComponentLines();
    const std::string text = ProjectText();
    // Saved as its own file, it is compared with what the session read, as a save is.
    disk_ = vb::WriteFileAtomic(file_, text, file_ == oldFile ? detail::AsReadOf(disk_, diskText_) : vb::AsRead{});
    diskText_ = vb::PrintOf(text);
  } catch (...) {
    file_ = oldFile;
    throw;
  }
  dirty_ = false;
}

// Components written for the first time land before the project file is written (a batch of
// their own, committed first), so that the project file lists only those whose file is there.
std::vector<VBComponent*> VBProject::SaveNewComponents(bool everything, FirstFailure& failure) {
  // Returned so that Save doesn't save the same components a second time. Empty for a project
  // without a file.
  std::vector<VBComponent*> fresh;
  if (file_.empty()) return fresh;
  for (const auto& c : components_.items_)
    if (c->IsNew()) fresh.push_back(c.get());
  if (fresh.empty()) return fresh;
  vb::WriteBatch batch;
  for (VBComponent* c : fresh) failure.Run([&] { c->Save(everything); });
  failure.Run([&] { batch.Commit(); });
  // Told before the project file is written, because the rebuild leaves out components whose file
  // isn't there.
  for (VBComponent* c : fresh)
    if (!c->HostFile().empty() && batch.Failed(c->HostFile())) c->WriteFailed();
  return fresh;
}

// For a write that turns out to have failed after Save had already cleared the flag. It hands on
// the stamp and print Save set aside just before writing.
void VBProject::WriteFailed() {
  dirty_ = true;
  detail::TakeStampAfterFailedBatch(file_, disk_, diskText_, beforeWrite_, beforeWriteText_);
}

// New components go first, then the others, then the project file that lists them. Failures are
// collected along the way and raised at the end.
void VBProject::Save(bool everything, const SharedFiles* shared) {
  FirstFailure failure;
  // A file open in several projects is written by one of them; without a SharedFiles this project
  // writes all of its own.
  auto writes = [&](const void* copy) { return !shared || !shared->LeftToAnother(copy); };
  const std::vector<VBComponent*> first = SaveNewComponents(everything, failure);
  for (const auto& c : components_.items_)
    if (writes(c.get()) && std::find(first.begin(), first.end(), c.get()) == first.end())
      failure.Run([&] { c->Save(everything); });
  if (!file_.empty() && writes(this)) {
    failure.Run([&] {
      bool changed = ProjectFileChanged();
      // An unchanged project file is written only when everything is to be saved, and is quietly
      // passed over if it is read-only or has changed on disk. For a changed one both cases are
      // errors, raised below.
      if (changed || (everything && !vb::IsReadOnly(file_) && !ChangedOnDisk(file_, disk_, diskText_))) {
        if (changed && vb::IsReadOnly(file_))
          vb::Raise(50141, kSource, "Permission denied: '" + vb::ShownPath(file_) + "' is read-only");
        // Before the entries are rebuilt: refused, the project stays changed.
        detail::RefuseChangedOnDisk(file_, disk_, diskText_, kSource);
        if (componentsChanged_) RebuildComponentLines();
        // Set aside for WriteFailed, since a successful write replaces both.
        beforeWrite_ = disk_;
        beforeWriteText_ = diskText_;
        try {
          const std::string text = ProjectText();
          disk_ = vb::WriteFileAtomic(file_, text, detail::AsReadOf(disk_, diskText_));
          diskText_ = vb::PrintOf(text);
        } catch (const vb::VbError& e) {
          detail::TakeStampAfterFailedWrite(file_, e, disk_, diskText_);
          throw;
        }
        // Reached only when the write went through, so a project that failed to save stays
        // changed.
        dirty_ = false;
      }
    });
  }
  failure.RaiseIfAny();
}

}  // namespace vbide
