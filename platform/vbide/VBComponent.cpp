#include "vbide/VBComponent.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "vbide/Failures.h"
#include "vbide/SharedFiles.h"
#include "vbide/SourceText.h"
#include "vbide/VBE.h"
#include "vbide/VBProject.h"
#include "vbide/designer/VBForm.h"
#include "vbrt/edge/UserDriver.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWrite.h"
#include "vbrt/text/SourceLines.h"
#include "vbrt/text/Text.h"

namespace vbide {

using namespace detail;
namespace fs = std::filesystem;

namespace {

constexpr const char* kSource = "VBIDE.VBComponent";

// Error 321 for a file the IDE would not load, naming the file and the line.
[[noreturn]] void Malformed(const fs::path& file, std::size_t line, const std::string& why) {
  RaiseMalformed(kSource, file, line, why);
}

// UTF-16 text: a byte-order mark (FF FE or FE FF) first, or, without one, a NUL byte beside most
// characters (every character of the ASCII range has one, on the same side of each byte pair).
// A single-byte module with a stray NUL is not.
bool IsUtf16(std::string_view bytes) {
  if (bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF')))
    return true;
  const std::size_t pairs = std::min<std::size_t>(bytes.size(), 4096) / 2;
  // Text with no NUL at all, as every module is, is told by one wide scan.
  if (pairs == 0 || !std::memchr(bytes.data(), '\0', 2 * pairs)) return false;
  std::size_t nulFirst = 0, nulSecond = 0;
  for (std::size_t i = 0; i < pairs; ++i) {
    nulFirst += bytes[2 * i] == '\0';
    nulSecond += bytes[2 * i + 1] == '\0';
  }
  return std::max(nulFirst, nulSecond) * 2 > pairs;
}

std::string QuotedValue(std::string_view text) {
  std::size_t q = text.find('"');
  if (q == std::string_view::npos) return std::string(TrimBlanks(text));
  std::string out;
  for (std::size_t i = q + 1; i < text.size(); ++i) {
    if (text[i] == '"') {
      if (i + 1 < text.size() && text[i + 1] == '"') {
        out.push_back('"');
        ++i;
        continue;
      }
      break;
    }
    out.push_back(text[i]);
  }
  return out;
}

std::string_view FirstToken(std::string_view line) {
  line = TrimLeft(line);
  std::size_t e = 0;
  while (e < line.size() && line[e] != ' ' && line[e] != '\t') ++e;
  return line.substr(0, e);
}

bool ValidName(std::string_view name) { return name.size() <= VBComponent::kLongestName && vb::IsName(name); }

const char* Extension(vbext_ComponentType type) {
  switch (type) {
    case vbext_ct_StdModule: return ".bas";
    case vbext_ct_ClassModule: return ".cls";
    case vbext_ct_VBForm:
    case vbext_ct_VBMDIForm: return ".frm";
    case vbext_ct_PropPage: return ".pag";
    case vbext_ct_UserControl: return ".ctl";
    case vbext_ct_DocObject: return ".dob";
    case vbext_ct_MSForm:
    case vbext_ct_ActiveXDesigner: return ".dsr";
    default: return "";
  }
}

const char* CompanionExtension(vbext_ComponentType type) {
  switch (type) {
    case vbext_ct_VBForm:
    case vbext_ct_VBMDIForm: return ".frx";
    case vbext_ct_PropPage: return ".pgx";
    case vbext_ct_UserControl: return ".ctx";
    case vbext_ct_DocObject: return ".dox";
    case vbext_ct_MSForm:
    case vbext_ct_ActiveXDesigner: return ".dsx";
    default: return nullptr;
  }
}

bool HasDesignerBlock(vbext_ComponentType type) { return CompanionExtension(type) != nullptr; }

}  // namespace

VBComponent::VBComponent(VBComponents* collection, vbext_ComponentType type)
    : collection_(collection), type_(type) {
  if (HasCode(type_)) code_ = std::make_shared<vbide::CodeModule>(this);
}

VBComponent::~VBComponent() {
  if (code_) code_->parent_ = nullptr;
}

bool VBComponent::HasCode(vbext_ComponentType type) {
  return type != vbext_ct_ResFile && type != vbext_ct_RelatedDocument;
}

VBProject* VBComponent::Project() const { return collection_ ? collection_->Parent() : nullptr; }

bool VBComponent::IsReadOnly() const {
  if (file_.empty()) return false;
  // Asked of the disk once a turn (vb::Turn): a pass that replaces every line of a module would
  // otherwise look the file up at each.
  if (readOnlyAsked_ != vb::Turn() || readOnlyOf_ != file_) {
    readOnly_ = vb::IsReadOnly(file_);
    readOnlyOf_ = file_;
    readOnlyAsked_ = vb::Turn();
  }
  return readOnly_;
}

void VBComponent::CheckWritable() const {
  if (IsReadOnly())
    vb::Raise(vb::vbErrReadOnlyComponent, kSource, vb::ErrorDescription(vb::vbErrReadOnlyComponent));
}

void VBComponent::MarkChanged() { dirty_ = true; }

bool VBComponent::IsDirty() const { return dirty_ || DesignerChanged(); }

bool VBComponent::DesignerChanged() const { return designer_ && designer_->IsDirty(); }

// Marking a component saved takes the designer's state as the file's.
void VBComponent::SetIsDirty(bool dirty) {
  dirty_ = dirty;
  if (!dirty && designer_ && designer_->IsDirty()) {
    SyncHeader();
    designer_->MarkSaved();
  }
}

// ---- the designer --------------------------------------------------------------------------

namespace {

bool DesignerKindOf(vbext_ComponentType type, DesignerKind& kind) {
  switch (type) {
    case vbext_ct_VBForm: kind = DesignerKind::Form; return true;
    case vbext_ct_VBMDIForm: kind = DesignerKind::MDIForm; return true;
    case vbext_ct_UserControl: kind = DesignerKind::UserControl; return true;
    case vbext_ct_PropPage: kind = DesignerKind::PropertyPage; return true;
    case vbext_ct_DocObject: kind = DesignerKind::UserDocument; return true;
    default: return false;
  }
}

// The events bus of the IDE the component is in, with its project; nothing once it left.
std::pair<Events*, VBProject*> Route(const std::weak_ptr<VBComponent>& component) {
  auto c = component.lock();
  VBProject* project = c ? c->Project() : nullptr;
  if (!project || !project->VBE()) return {nullptr, nullptr};
  return {&project->VBE()->Events(), project};
}

}  // namespace

std::shared_ptr<VBForm> VBComponent::Designer() {
  DesignerKind kind;
  if (!DesignerKindOf(type_, kind)) return nullptr;
  if (!designer_) {
    // A new reference into the companion names the file VB gives it: the source file's name
    // with the companion's extension.
    DesignerCompanion companion;
    if (const char* ext = CompanionExtension(type_)) {
      companion.fileName = file_.empty() ? name_ + ext : vb::PathText(CompanionFile().filename());
      std::weak_ptr<VBComponent> owner = weak_from_this();
      companion.open = [owner](const std::string& fileName) -> companion::SourceRef {
        auto c = owner.lock();
        return c ? c->OpenCompanion(fileName) : nullptr;
      };
      companion.elsewhere = [owner](const std::string& fileName)
          -> std::optional<std::vector<companion::OtherDesigner>> {
        auto c = owner.lock();
        if (!c || c->file_.empty()) return std::vector<companion::OtherDesigner>{};
        return c->CompanionNamedElsewhere(vb::HostPath(fileName, c->file_.parent_path()));
      };
    }
    designer_ = ParseDesigner(header_, kind, file_.empty() ? vb::ShownText(name_) : vb::ShownPath(file_),
                              std::move(companion));
    // Each designer's events reach the IDE-wide sources, filtered by project and designer; a
    // designer dropped by a reload falls silent.
    std::weak_ptr<VBComponent> self = weak_from_this();
    const VBForm* form = designer_.get();
    auto live = [self, form]() -> std::pair<Events*, VBProject*> {
      auto c = self.lock();
      if (!c || c->designer_.get() != form) return {nullptr, nullptr};
      return Route(self);
    };
    auto& controls = designer_->VBControlsEvents();
    controls.ItemAdded.Connect([live, form](const VBControlRef& c) {
      if (auto [events, project] = live(); events) events->RaiseControls(project, form, &VBControlsEvents::ItemAdded, c);
    });
    controls.ItemRemoved.Connect([live, form](const VBControlRef& c) {
      if (auto [events, project] = live(); events) events->RaiseControls(project, form, &VBControlsEvents::ItemRemoved, c);
    });
    controls.ItemRenamed.Connect([live, form](const VBControlRef& c, const std::string& oldName, long oldIndex) {
      if (auto [events, project] = live(); events)
        events->RaiseControls(project, form, &VBControlsEvents::ItemRenamed, c, oldName, oldIndex);
    });
    auto& selected = designer_->SelectedVBControlsEvents();
    selected.ItemAdded.Connect([live, form](const VBControlRef& c) {
      if (auto [events, project] = live(); events)
        events->RaiseSelected(project, form, &SelectedVBControlsEvents::ItemAdded, c);
    });
    selected.ItemRemoved.Connect([live, form](const VBControlRef& c) {
      if (auto [events, project] = live(); events)
        events->RaiseSelected(project, form, &SelectedVBControlsEvents::ItemRemoved, c);
    });
  }
  designer_->SetReadOnly(IsReadOnly());
  return designer_;
}

void VBComponent::SyncHeader() const {
  if (designer_ && designer_->IsDirty()) header_ = designer_->Text();
}

const std::string& VBComponent::HeaderText() const {
  SyncHeader();
  return header_;
}

void VBComponent::DropDesigner() {
  if (!designer_) return;
  if (auto [events, project] = Route(weak_from_this()); events) events->ForgetDesigner(designer_.get());
  designer_.reset();
}

companion::SourceRef VBComponent::OpenCompanion(const std::string& fileName) {
  if (file_.empty()) return nullptr;
  const fs::path path = vb::HostPath(fileName, file_.parent_path());
  const bool own = path == CompanionFile();
  const std::optional<vb::FileStamp> stamp = vb::StampOf(path);
  if (own) {
    companionRead_ = true;
    companionDisk_ = stamp;
    companionText_ = stamp ? vb::PrintOfFile(path, static_cast<std::uint64_t>(stamp->Size)) : std::nullopt;
  }
  return stamp ? companion::FromFile(path) : nullptr;
}

// The companion as it is to be written: the file as the designer read it, then what a change
// added. The file must still be as read, or the offsets the lines were given would be wrong. Only
// its size is read here: the save has the system copy what it keeps, so a file of any size costs
// no memory.
VBComponent::CompanionParts VBComponent::CompanionToWrite(const fs::path& companion) {
  const std::optional<std::string> added = designer_ ? designer_->CompanionAdded() : std::nullopt;
  const auto size = [&] {
    vb::CheckReadable(companion);
    vb::NoteReadThroughLink(companion);
    const std::optional<vb::FileStamp> stamp = vb::StampOf(companion);
    return stamp ? static_cast<std::uint64_t>(stamp->Size) : 0;
  };
  if (!added) return {size(), {}};
  const auto changed = [&] { detail::RaiseChangedOnDisk(companion, kSource); };
  std::error_code ec;
  if (companion == CompanionFile() &&
      (companionRead_ ? !detail::StillAsLeft(companion, companionDisk_, companionText_) : fs::exists(companion, ec)))
    changed();
  const std::uint64_t base = designer_->CompanionBase();
  if (base > 0 && size() != base) changed();
  return {base, *added};
}

namespace {

// A designer file's lines up to the one that ends its designer block, which is all a line pointing
// into a companion can stand in; read no further than kMostKeptText, so that a file of any size
// beside the form costs no more. Nothing when it cannot be read or its block runs past that.
std::optional<std::string> DesignerBlockOf(const fs::path& path) {
  try {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    if (size <= kMostKeptText) return vb::ReadFileBytes(path);
  } catch (const vb::VbError&) {
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::string text(kMostKeptText, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  for (const vb::SourceLine& l : vb::SplitSourceLines(text))
    if (vb::IStartsWith(vb::TrimBlanksTabs(l.text), "Attribute VB_Name")) {
      text.resize(static_cast<std::size_t>(l.text.data() - text.data()));
      return text;
    }
  return std::nullopt;
}

}  // namespace

// The blocks of the designer files beside this one that point into the companion too (a form
// sharing another's .frx): their records are not this designer's to move or drop. Nothing when one
// of them cannot be read, or the file has another name elsewhere, so that nothing is moved on a guess.
std::optional<std::vector<companion::OtherDesigner>> VBComponent::CompanionNamedElsewhere(
    const fs::path& companion) const {
  const std::string named = vb::PathText(companion.filename());
  std::vector<companion::OtherDesigner> blocks;
  std::error_code ec;
  // A file of more than one name (a hard link; the save writes it in place) may be read by
  // designers in a folder nobody here can list: unknown, as one that cannot be read. A link to a
  // file elsewhere is no such name: the save replaces it, never writing through it.
  if (const std::uintmax_t links = fs::hard_link_count(companion, ec); !ec && links > 1) return std::nullopt;
  for (const auto& entry : fs::directory_iterator(companion.parent_path(), ec)) {
    const std::string ext = vb::UCase(entry.path().extension().string());
    if ((ext != ".FRM" && ext != ".CTL" && ext != ".PAG" && ext != ".DOB" && ext != ".DSR") || entry.path() == file_ ||
        !entry.is_regular_file(ec))
      continue;
    std::optional<std::string> block = DesignerBlockOf(entry.path());
    if (!block) return std::nullopt;
    const std::vector<companion::Pointer> pointers = companion::PointersOf(*block);
    if (std::ranges::any_of(pointers, [&](const companion::Pointer& p) { return companion::NamesFile(p.reference.file, named); }))
      blocks.push_back({vb::ShownPath(entry.path().filename()), std::move(*block)});
  }
  return blocks;
}

// The companion changes so that the source file on disk still reads right beside it, whether or
// not the source file lands after it: it grows at its end, or, once the texts replaced in it
// outgrow the live ones, the texts added take the room of dead ones while every record the source
// file on disk points at keeps its offset and bytes (VBForm::PackCompanion). It is put in place on
// its own, before the source file is written (inside a save of many files too).
void VBComponent::SaveCompanion(const fs::path& companion) {
  if (!designer_ || !designer_->CompanionAdded()) return;
  if (companion.empty()) vb::Raise(vb::vbErrPathFileAccess, kSource, "The component has no file for its binary data");
  const CompanionParts parts = CompanionToWrite(companion);
  std::optional<companion::Packed> packed;
  if (parts.kept > 0 && companion == CompanionFile()) {
    if (const auto elsewhere = CompanionNamedElsewhere(companion))
      packed = designer_->PackCompanion(companion::FromFile(companion), *elsewhere);
  }
  // Compared again as it is put in place: the offsets the lines were given hold only while it is
  // the file read.
  const vb::AsRead read =
      companion == CompanionFile() && companionRead_ ? detail::AsReadOf(companionDisk_, companionText_) : vb::AsRead{};
  try {
    vb::WriteBatch alone;
    if (packed)
      vb::WriteFileAtomic(companion, packed->bytes, read);
    else
      vb::WriteFileAtomic(companion, companion, parts.kept, parts.added, read);
    alone.Commit();
  } catch (const vb::VbError& e) {
    CompanionWriteFailed(companion, parts, packed ? &*packed : nullptr, e);
    throw;
  }
  designer_->CompanionSaved(packed ? packed->moved : std::map<std::size_t, std::size_t>{});
  companionRead_ = true;
  companionDisk_ = vb::StampOf(companion);
  // What was kept is the file as read, checked just before: its print goes on with what was added.
  companionText_ = packed ? std::optional<vb::TextPrint>(vb::PrintOf(packed->bytes))
                   : companionText_ && companionText_->Size == parts.kept ? vb::PrintOf(parts.added, *companionText_)
                   : companionDisk_ ? vb::PrintOfFile(companion, static_cast<std::uint64_t>(companionDisk_->Size))
                                    : std::nullopt;
}

// A write of the companion that failed may still have changed the file (the new text put in
// place before its folder's sync failed, the old text written back): what is there now is this
// session's own doing, not a change someone made since it was read, so the next save writes over
// it. A refusal before anything was written (someone's change, a name taken) leaves that as it is.
void VBComponent::CompanionWriteFailed(const fs::path& companion, const CompanionParts& parts,
                                       const companion::Packed* packed, const vb::VbError& error) {
  if (error.Number == vb::vbErrFileAlreadyExists || vb::WroteNothing(error) || companion != CompanionFile()) return;
  companionRead_ = true;
  detail::TakeStampAfterFailedWrite(companion, error, companionDisk_, companionText_);
  // Put in place before the failure: the added texts are the file's now, and the next save appends
  // after them. The source file, still unsaved, syncs the folder that holds both names again.
  std::error_code ec;
  const std::uint64_t size = packed ? packed->bytes.size() : parts.kept + parts.added.size();
  if (fs::file_size(companion, ec) != size || ec) return;
  try {
    if (packed ? vb::ReadFileBytes(companion) == packed->bytes
               : vb::ReadFileRange(companion, parts.kept, parts.added.size()) == parts.added)
      designer_->CompanionSaved(packed ? packed->moved : std::map<std::size_t, std::size_t>{});
  } catch (const vb::VbError&) {
  }
}

fs::path VBComponent::CompanionFile() const {
  const char* ext = CompanionExtension(type_);
  if (!ext || file_.empty()) return {};
  fs::path p = file_;
  p.replace_extension(ext);
  // The companion is named as the source file; find it in any case, as Windows would.
  return vb::HostPath(p.filename().string(), file_.parent_path());
}

fs::path VBComponent::MissingCompanion() const {
  // A designer whose block points into no companion misses none: most forms are told so without a
  // look on disk.
  const char* ext = CompanionExtension(type_);
  if (!ext || file_.empty()) return {};
  const std::string pointer = std::string(ext) + "\":";
  const auto points = std::search(header_.begin(), header_.end(), pointer.begin(), pointer.end(),
                                  [](char a, char b) { return (a | 0x20) == (b | 0x20); });
  if (points == header_.end()) return {};
  const fs::path companion = CompanionFile();
  std::error_code ec;
  if (companion.empty() || fs::exists(companion, ec)) return {};
  // The designer names it as "frmMain.frx": in any case, as Windows finds it.
  const std::string named = vb::LCase("\"" + companion.filename().string() + "\":");
  return vb::LCase(header_).find(named) == std::string::npos ? fs::path() : companion;
}

short VBComponent::FileCount() const {
  fs::path companion = CompanionFile();
  std::error_code ec;
  return (!companion.empty() && fs::exists(companion, ec)) ? 2 : 1;
}

std::string VBComponent::FileNames(short index) const {
  if (index < 1 || index > FileCount()) vb::Raise(vb::vbErrSubscriptOutOfRange, kSource);
  if (index == 1) return file_.empty() ? std::string() : vb::PathText(file_);
  return vb::PathText(CompanionFile());
}

// ---- reading -------------------------------------------------------------------------------

void VBComponent::LoadFromFile(const fs::path& file, std::optional<std::chrono::steady_clock::time_point> readsWait) {
  file_ = file;
  disk_.reset();
  if (!HasCode(type_)) {  // resource files and related documents are only referenced
    std::error_code ec;
    if (!fs::exists(file, ec)) vb::Raise(vb::vbErrFileNotFound, kSource, "File not found: " + vb::ShownPath(file));
    if (!fs::is_regular_file(file, ec))
      vb::Raise(vb::vbErrPathFileAccess, kSource, "Path/File access error: " + vb::ShownPath(file) + " is not a regular file");
    if (name_.empty()) name_ = file.filename().string();
    dirty_ = false;
    return;
  }
  vb::ByteBuffer bytes;
  vb::FileStamp stamp;
  try {
    // A file the module could not hold is refused before memory is set aside for it.
    bytes = vb::ReadFileBuffer(file, stamp, readsWait, detail::LineStore::Bounds().cap);
  } catch (vb::VbError& e) {
    e.Source = kSource;
    throw;
  }
  diskText_ = vb::PrintOf(bytes.View());
  LoadFromText(std::move(bytes), file);
  readPrint_.reset();
  if (code_ && code_->lines_.Source().size() == diskText_->Size) {
    readPrint_ = diskText_;
    readPrintOf_ = code_->lines_.SourceMade();
  }
  disk_ = stamp;
  dirty_ = false;
}

void VBComponent::LoadFromText(std::string text, const fs::path& file) { LoadFromText(vb::ByteBuffer::Of(text), file); }

void VBComponent::LoadFromText(vb::ByteBuffer text, const fs::path& file) {
  std::string_view bytes = text.View();
  // VB reads a module as single-byte text; UTF-16 text read so would be saved back damaged.
  if (IsUtf16(bytes))
    Malformed(file, 1, "the file is UTF-16 text; Visual Basic reads modules as single-byte (ANSI) text");
  DropDesigner();
  // Editors that write UTF-8 may put a byte-order mark first; the IDE's reading starts after it.
  mark_.assign(vb::Utf8Mark(bytes));
  bytes.remove_prefix(mark_.size());
  // The lines are read once, top down: the header's (up to the name line) are kept to be checked,
  // the code's go straight into the module.
  vb::SourceLineReader reader(bytes);
  std::vector<PhysicalLine> head;
  auto offset = [&](const PhysicalLine& l) { return static_cast<std::size_t>(l.text.data() - bytes.data()); };
  PhysicalLine line{};
  bool named = false;
  while (reader.Next(line)) {
    head.push_back(line);
    if (vb::IStartsWith(line.text, "Attribute VB_Name")) {
      named = true;
      break;
    }
  }
  const std::size_t nameLine = named ? head.size() - 1 : head.size();
  // The file's own line end, its first line's; a file of one line without one takes CR LF.
  const char def = head.empty() || head.front().end == EndNone ? static_cast<char>(EndCrLf) : head.front().end;

  bool designer = HasDesignerBlock(type_);
  bool versioned = !head.empty() && vb::IStartsWith(head[0].text, "VERSION");
  if ((designer || type_ == vbext_ct_ClassModule) && !versioned && nameLine != 0)
    Malformed(file, 1, "expected a VERSION line");
  if ((designer || versioned) && !named) Malformed(file, head.size(), "no Attribute VB_Name line");

  // The header must be a balanced block; the IDE refuses a form whose Begin/End don't pair. How
  // deep controls nest is the designer reader's to count (it skips property blocks whole, as this
  // count does not): it refuses a nesting beyond any real form when the designer is first read.
  if (designer && type_ != vbext_ct_ActiveXDesigner) {
    int depth = 0;
    std::size_t rootLine = 0;
    for (std::size_t i = 1; i < nameLine; ++i) {
      std::string_view w = FirstToken(head[i].text);
      if (vb::IEquals(w, "Begin") || vb::IEquals(w, "BeginProperty")) {
        if (depth == 0 && vb::IEquals(w, "Begin")) {
          if (rootLine) Malformed(file, i + 1, "a second top-level Begin");
          rootLine = i + 1;
          std::string_view cls = FirstToken(TrimLeft(head[i].text).substr(5));
          if (vb::IEquals(cls, "VB.MDIForm")) type_ = vbext_ct_VBMDIForm;
        }
        ++depth;
      } else if (vb::IEquals(w, "End") || vb::IEquals(w, "EndProperty")) {
        if (--depth < 0) Malformed(file, i + 1, "End without Begin");
      }
    }
    if (depth != 0) Malformed(file, nameLine + 1, "Begin without End");
    if (!rootLine) Malformed(file, nameLine + 1, "no Begin block");
  }

  // The lines of the code, from the first that is no attribute line after the name line (or from
  // the file's first line, in a file without one); `pending` holds one read ahead of them.
  std::size_t codeFrom = 0;
  bool pending = false;
  if (named) {
    const std::size_t nameAt = offset(head[nameLine]);
    header_.assign(bytes.substr(0, nameAt));
    std::string vbName = QuotedValue(line.text.substr(line.text.find('=') + 1));
    if (std::string why = UnwritableName(vbName); !why.empty()) Malformed(file, nameLine + 1, why);
    if (!vbName.empty()) name_ = vbName;
    codeFrom = reader.Offset();
    while ((pending = reader.Next(line)) && IsAttributeLine(line.text)) codeFrom = reader.Offset();
    attributes_.assign(bytes.substr(nameAt, codeFrom - nameAt));
  } else {
    header_.clear();
    attributes_.clear();
  }
  if (name_.empty()) name_ = fs::path(vb::PathText(file)).stem().string();

  std::vector<LineStore::Piece> code;
  std::vector<char> ends;
  std::vector<vbide::CodeModule::Hidden> hidden;
  // About as many lines as a module's code has in its bytes; a vector grows where it has more.
  const std::size_t expected = (bytes.size() - codeFrom) / 32 + 16;
  code.reserve(named ? expected : head.size());
  ends.reserve(named ? expected : head.size());
  // The text of the code line before, whose " _" would make a line below it code whatever it says.
  std::string_view above;
  const auto take = [&](const PhysicalLine& l) {
    // Each hidden line is taken where it stands, after a line that goes on no further.
    if (l.text.size() > 12 && l.text[0] == 'A' && IsAttributeLine(l.text) && (code.empty() || !IsContinued(above))) {
      hidden.push_back({static_cast<long>(code.size()) - 1, std::string(l.text), l.end});
      return;
    }
    above = l.text;
    code.push_back({static_cast<std::uint32_t>(l.text.data() - text.data()), static_cast<std::uint32_t>(l.text.size())});
    ends.push_back(l.end);
  };
  if (named) {
    if (pending) take(line);
    reader.ForEach(take);
  } else {
    for (const PhysicalLine& l : head) take(l);
  }
  // The lines were split end to end and each hidden line was taken where it stands, after a line
  // that goes on no further: the code is the file's bytes from its first line on, as read.
  const std::size_t from = mark_.size() + codeFrom;
  code_->Load(std::move(text), std::move(code), std::move(ends), std::move(hidden), def);
  code_->MarkAsRead(from);
}

void VBComponent::InitNew(const std::string& name, bool requireDeclaration) {
  name_ = name;
  const std::string crlf = "\r\n";
  auto attr = [&](const char* key, const char* value) { return std::string("Attribute ") + key + " = " + value + crlf; };
  std::string designerClass;
  std::string props;
  switch (type_) {
    case vbext_ct_VBForm:
      designerClass = "VB.Form";
      props = "   Caption         =   \"" + name + "\"\r\n   ClientHeight    =   3090\r\n   ClientLeft      =   60\r\n"
              "   ClientTop       =   450\r\n   ClientWidth     =   4680\r\n   LinkTopic       =   \"" + name +
              "\"\r\n   ScaleHeight     =   3090\r\n   ScaleWidth      =   4680\r\n"
              "   StartUpPosition =   3  'Windows Default\r\n";
      break;
    case vbext_ct_VBMDIForm:
      designerClass = "VB.MDIForm";
      props = "   BackColor       =   &H8000000C&\r\n   Caption         =   \"" + name +
              "\"\r\n   ClientHeight    =   3195\r\n   ClientLeft      =   60\r\n   ClientTop       =   345\r\n"
              "   ClientWidth     =   4680\r\n   LinkTopic       =   \"" + name +
              "\"\r\n   StartUpPosition =   3  'Windows Default\r\n";
      break;
    case vbext_ct_UserControl:
      designerClass = "VB.UserControl";
      props = "   ClientHeight    =   3600\r\n   ClientLeft      =   0\r\n   ClientTop       =   0\r\n"
              "   ClientWidth     =   4800\r\n   ScaleHeight     =   3600\r\n   ScaleWidth      =   4800\r\n";
      break;
    case vbext_ct_PropPage:
      designerClass = "VB.PropertyPage";
      props = "   Caption         =   \"" + name + "\"\r\n   ClientHeight    =   3600\r\n   ClientLeft      =   0\r\n"
              "   ClientTop       =   0\r\n   ClientWidth     =   4800\r\n   PaletteMode     =   0  'Halftone\r\n"
              "   ScaleHeight     =   3600\r\n   ScaleWidth      =   4800\r\n";
      break;
    case vbext_ct_DocObject:
      designerClass = "VB.UserDocument";
      props = "   ClientHeight    =   3600\r\n   ClientLeft      =   0\r\n   ClientTop       =   0\r\n"
              "   ClientWidth     =   4800\r\n   HScrollSmallChange=   225\r\n   ScaleHeight     =   3600\r\n"
              "   ScaleWidth      =   4800\r\n   VScrollSmallChange=   225\r\n";
      break;
    default: break;
  }
  header_.clear();
  mark_.clear();
  attributes_ = attr("VB_Name", ("\"" + name + "\"").c_str());
  if (!designerClass.empty()) {
    header_ = "VERSION 5.00\r\nBegin " + designerClass + " " + name + " \r\n" + props + "End\r\n";
    bool form = type_ == vbext_ct_VBForm || type_ == vbext_ct_VBMDIForm;
    attributes_ += attr("VB_GlobalNameSpace", "False") + attr("VB_Creatable", form ? "False" : "True") +
                   attr("VB_PredeclaredId", form ? "True" : "False") + attr("VB_Exposed", "False");
  } else if (type_ == vbext_ct_ClassModule) {
    header_ = "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\n  Persistable = 0  'NotPersistable\r\n"
              "  DataBindingBehavior = 0  'vbNone\r\n  DataSourceBehavior  = 0  'vbNone\r\n"
              "  MTSTransactionMode  = 0  'NotAnMTSObject\r\nEND\r\n";
    attributes_ += attr("VB_GlobalNameSpace", "False") + attr("VB_Creatable", "True") +
                   attr("VB_PredeclaredId", "False") + attr("VB_Exposed", "False");
  }
  std::string text;
  std::vector<LineStore::Piece> code;
  if (requireDeclaration) {  // "Option Explicit" and a blank line
    text = "Option Explicit";
    const auto length = static_cast<std::uint32_t>(text.size());
    code = {{0, length}, {length, 0}};
  }
  std::vector<char> ends(code.size(), EndCrLf);
  if (code_) code_->Load(vb::ByteBuffer::Of(text), std::move(code), std::move(ends), {}, EndCrLf);
  dirty_ = true;
}

// ---- writing -------------------------------------------------------------------------------

detail::TextBuilder VBComponent::BuildFileText() const {
  SyncHeader();
  std::size_t estimate = mark_.size() + header_.size() + attributes_.size();
  estimate += code_->lines_.TextSize() + 2 * code_->lines_.size();
  detail::TextBuilder out(code_->lines_.Source(), estimate);
  out.append(mark_).append(header_).append(attributes_);
  code_->AppendText(out);
  return out;
}

std::string VBComponent::FileText() const { return code_ ? BuildFileText().Take() : std::string(); }

// The file a new component is first saved to. VB offers the component's name in the project's
// folder and asks before it replaces a file; headless, nothing is replaced: a name some file
// there has (in any case, or its binary companion's), or a file the session holds, is passed
// over for the next free name of the same stem, Module1 giving Module2.bas, Module3.bas ...
// (the .vbp names a module's or class's file apart from the component: "Module=Module1;
// Module2.bas", as VB writes it when the person chose another file name). The name is chosen
// as the save runs, from what is on disk then, and the write itself takes it only while it is
// still free (else error 58, and the next save chooses again).
fs::path VBComponent::NewFileName(const VBProject& project) const {
  std::vector<fs::path> held;
  auto hold = [&](const VBProject& p) {
    if (!p.FileName().empty()) held.emplace_back(vb::HostPath(p.FileName()));
    for (const auto& c : p.VBComponents())
      if (c.get() != this && !c->file_.empty()) held.push_back(c->file_);
  };
  if (project.VBE()) {
    for (const auto& p : project.VBE()->VBProjects()) hold(*p);
    held.emplace_back(vb::HostPath(project.VBE()->GroupFileName()));
  } else {
    hold(project);
  }
  const fs::path folder = project.Folder();
  // A name is the host's spelling of it (the path policy's), found or made; the component's name
  // is the code page's own, so a new one is made in its UTF-8 spelling. The name of the file the
  // component has (`hostName`) is the disk's already.
  auto at = [&](const std::string& name, bool hostName = false) {
    return hostName ? vb::HostPath(name, folder) : vb::HostPathOfCodePage(name, folder);
  };
  auto taken = [&](const std::string& name, bool hostName = false) {
    auto onDisk = [&](const std::string& n) {
      std::error_code ec;
      return fs::symlink_status(at(n, hostName), ec).type() != fs::file_type::not_found;
    };
    const fs::path file = at(name, hostName);
    if (onDisk(name)) return true;
    if (const char* companion = CompanionExtension(type_))
      if (onDisk(fs::path(name).replace_extension(companion).string())) return true;
    return std::any_of(held.begin(), held.end(), [&](const fs::path& h) { return vb::IEquals(h.string(), file.string()); });
  };
  const std::string extension = Extension(type_);
  if (!file_.empty() && file_.parent_path() == folder && !taken(file_.filename().string(), true)) return file_;
  if (!taken(name_ + extension)) return at(name_ + extension);
  std::size_t digits = name_.size();
  while (digits > 0 && name_[digits - 1] >= '0' && name_[digits - 1] <= '9') --digits;
  std::string stem = name_.substr(0, digits);
  unsigned long long n = 0;
  if (digits < name_.size() && name_.size() - digits <= 9)
    n = std::stoull(name_.substr(digits));
  else
    stem = name_;
  for (;;) {
    const std::string name = stem + std::to_string(++n) + extension;
    if (!taken(name)) return at(name);
  }
}

// A component never read from disk nor written (a new one, or one imported) goes to a new file;
// any other is written over the file it was read from or last saved to.
void VBComponent::Save(bool everything) {
  if (!code_) return;  // binary and related files are never rewritten
  VBProject* project = Project();
  const bool fresh = !disk_;
  if (fresh) {
    if (!project || project->FileName().empty()) return;  // nowhere to put it yet
    fs::path file = NewFileName(*project);
    if (file != file_) {
      file_ = std::move(file);
      project->ComponentsChanged();
    }
    dirty_ = true;
  }
  // A save asks the disk itself, not the answer kept for the turn's edits.
  if (!IsDirty() && (!everything || vb::IsReadOnly(file_) || detail::ChangedOnDisk(file_, disk_, diskText_))) return;
  beforeWrite_ = disk_;
  beforeWriteText_ = diskText_;
  firstWrite_ = fresh || unwritten_;
  unwritten_ = firstWrite_;
  // A designer begun before the component had a file named its companion after the component;
  // the texts it added go to the file this save writes, and name it.
  if (fresh && designer_ && !CompanionFile().empty()) designer_->SetCompanionName(vb::PathText(CompanionFile().filename()));
  if (!fresh) detail::RefuseChangedOnDisk(file_, disk_, diskText_, kSource);
  // The companion is looked for on disk only when there is something to write to it.
  if (designer_ && designer_->CompanionAdded()) SaveCompanion(CompanionFile());
  try {
    // A module that comes out as it was read is written from the bytes it holds.
    const detail::TextBuilder built = BuildFileText();
    const std::string_view text = built.Text();
    disk_ = fresh ? vb::WriteNewFile(file_, text) : vb::WriteFileAtomic(file_, text, detail::AsReadOf(disk_, diskText_));
    const bool asRead = readPrint_ && readPrintOf_ == code_->lines_.SourceMade() &&
                        text.data() == code_->lines_.Source().data() && text.size() == readPrint_->Size;
    if (!asRead)
      diskText_ = vb::PrintOf(text);
    else if (diskText_ != readPrint_)
      diskText_ = readPrint_;
  } catch (const vb::VbError& e) {
    if (!fresh) detail::TakeStampAfterFailedWrite(file_, e, disk_, diskText_);
    throw;
  }
  if (designer_ && designer_->IsDirty()) designer_->MarkSaved();
  dirty_ = false;
  unwritten_ = false;
}

void VBComponent::WriteFailed() {
  dirty_ = true;
  if (firstWrite_) unwritten_ = true;
  detail::TakeStampAfterFailedBatch(file_, disk_, diskText_, beforeWrite_, beforeWriteText_);
}

void VBComponent::SaveAs(const std::string& path) {
  if (!code_) vb::Raise(vb::vbErrInvalidProcedureCall, kSource);
  fs::path target = fs::absolute(vb::HostPath(path));
  fs::path oldCompanion = CompanionFile();
  std::error_code ec;
  SyncHeader();
  std::string header = header_;
  bool renamedCompanion = false;
  // Texts a change put in the companion go with it.
  const bool added = designer_ && designer_->CompanionAdded();
  if (const char* ext = CompanionExtension(type_); ext && (added || (!oldCompanion.empty() && fs::exists(oldCompanion, ec)))) {
    fs::path newCompanion = target;
    newCompanion.replace_extension(ext);
    if (newCompanion == oldCompanion) {
      SaveCompanion(oldCompanion);
    } else {
      if (oldCompanion.empty()) {
        // Never saved: the texts added are all the companion holds, under the new name.
        designer_->SetCompanionName(vb::PathText(newCompanion.filename()));
        header = designer_->Text();
      }
      if (oldCompanion.empty()) {
        vb::WriteFileAtomic(newCompanion, *designer_->CompanionAdded());
      } else {
        const CompanionParts parts = CompanionToWrite(oldCompanion);
        vb::WriteFileAtomic(newCompanion, oldCompanion, parts.kept, parts.added);
      }
      if (!oldCompanion.empty()) {
        // The designer block refers to its binary data by file name ("frmMain.frx":0000).
        std::string from = "\"" + vb::PathText(oldCompanion.filename()) + "\":";
        std::string to = "\"" + vb::PathText(newCompanion.filename()) + "\":";
        for (std::size_t p = 0; (p = header.find(from, p)) != std::string::npos; p += to.size()) {
          header.replace(p, from.size(), to);
          renamedCompanion = true;
        }
      }
      renamedCompanion = renamedCompanion || added;
    }
  }
  // The file's text with the block as renamed (FileText takes the block from a changed designer).
  std::string text = FileText();
  text.replace(mark_.size(), header_.size(), header);
  // Saved as its own file, it is compared with what the session read, as a save is; another file
  // named is the person's to replace.
  disk_ = vb::WriteFileAtomic(target, text, target == file_ ? detail::AsReadOf(disk_, diskText_) : vb::AsRead{});
  diskText_ = vb::PrintOf(text);
  header_ = std::move(header);
  file_ = target;
  dirty_ = false;
  // The designer read the old companion's name into its values: it is read anew from the text
  // just written.
  if (renamedCompanion)
    DropDesigner();
  else if (designer_ && designer_->IsDirty())
    designer_->MarkSaved();
  if (VBProject* project = Project()) project->ComponentsChanged();
}

void VBComponent::Export(const std::string& path) const {
  if (!code_) vb::Raise(vb::vbErrInvalidProcedureCall, kSource);
  vb::WriteFileAtomic(fs::absolute(vb::HostPath(path)), FileText());
}

void VBComponent::Reload() {
  if (file_.empty()) vb::Raise(vb::vbErrFileNotFound, kSource, "File not found: " + name_);
  std::string oldName = name_;
  LoadFromFile(file_);
  VBProject* project = Project();
  if (!vb::IEquals(oldName, name_) && project) project->ComponentsChanged();
  if (project && project->VBE())
    project->VBE()->Events().RaiseComponent(project, &VBComponentsEvents::ItemReloaded, shared_from_this());
}

// The component's window comes to the front: the designer of a component that has one, else
// its code window. Components without either are only selected.
void VBComponent::Activate() {
  VBProject* project = Project();
  if (!project || !project->VBE()) vb::Raise(vb::vbErrObjectNotSet, kSource);
  vbide::VBE* vbe = project->VBE();
  auto self = shared_from_this();
  DesignerKind kind;
  if (DesignerKindOf(type_, kind)) {
    vbe->OpenDesigner(self);
  } else if (code_) {
    vbe->OpenCodeWindow(self);
  } else {
    vbe->SetSelectedVBComponent(self);
    vbe->Events().RaiseComponent(project, &VBComponentsEvents::ItemActivated, self);
  }
}

// ---- names, header, properties -------------------------------------------------------------

void VBComponent::SetName(const std::string& name) {
  if (name == name_) return;
  if (!ValidName(name)) vb::Raise(vb::vbErrInvalidPropertyValue, kSource);
  if (collection_)
    for (const auto& other : *collection_)
      if (other.get() != this && vb::IEquals(other->Name(), name))
        vb::Raise(32813, kSource, "Name conflicts with existing module, project, or object library");
  CheckWritable();
  // The designer carries the name too; it refuses one of its controls' names.
  if (designer_) designer_->SetName(name);
  std::string oldName = name_;
  name_ = name;
  RenameInHidden(oldName, name);
  dirty_ = true;
  VBProject* project = Project();
  if (project) project->ComponentsChanged();
  if (project && (type_ == vbext_ct_VBForm || type_ == vbext_ct_VBMDIForm)) project->FormRenamed(oldName, name);
  if (project && project->VBE()) {
    project->VBE()->ComponentRenamed(*this);
    project->VBE()->Events().RaiseComponent(project, &VBComponentsEvents::ItemRenamed, shared_from_this(), oldName);
  }
}

void VBComponent::RenameInHidden(const std::string& oldName, const std::string& newName) {
  // Attribute VB_Name = "old"
  std::size_t p = attributes_.find("VB_Name");
  if (p != std::string::npos) {
    std::size_t q1 = attributes_.find('"', p);
    std::size_t q2 = q1 == std::string::npos ? q1 : attributes_.find('"', q1 + 1);
    if (q2 != std::string::npos) attributes_.replace(q1 + 1, q2 - q1 - 1, newName);
  }
  // The designer's root object carries the name: "Begin VB.Form frmMain ".
  if (!HasDesignerBlock(type_)) return;
  for (const PhysicalLine& l : SplitFile(header_)) {
    const std::string_view line = l.text;
    const std::size_t b = static_cast<std::size_t>(line.data() - header_.data()), e = b + line.size();
    if (vb::IEquals(FirstToken(line), "Begin")) {
      std::size_t at = b + (line.size() - TrimLeft(line).size()) + 5;
      while (at < e && header_[at] == ' ') ++at;
      while (at < e && header_[at] != ' ') ++at;  // class
      while (at < e && header_[at] == ' ') ++at;
      std::size_t end = at;
      while (end < e && header_[end] != ' ' && header_[end] != '\t') ++end;
      if (vb::IEquals(std::string_view(header_).substr(at, end - at), oldName))
        header_.replace(at, end - at, newName);
      return;
    }
  }
}

void VBComponent::SetHeaderText(std::string header) {
  CheckWritable();
  DropDesigner();
  header_ = std::move(header);
  dirty_ = true;
}

Property VBComponent::Properties(std::string_view name) const {
  if (vb::IEquals(name, "Name")) return {"Name", name_};
  SyncHeader();
  // Properties of the root object: the lines at depth one of the designer block, or of the
  // BEGIN ... END block of a class header.
  int depth = 0;
  for (const PhysicalLine& l : SplitFile(header_)) {
    const std::string_view line = l.text;
    std::string_view w = FirstToken(line);
    if (vb::IEquals(w, "Begin") || vb::IEquals(w, "BeginProperty")) {
      ++depth;
      continue;
    }
    if (vb::IEquals(w, "End") || vb::IEquals(w, "EndProperty")) {
      --depth;
      continue;
    }
    if (depth != 1) continue;
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = TrimBlanks(line.substr(0, eq));
    if (!vb::IEquals(key, name)) continue;
    std::string_view value = TrimLeft(line.substr(eq + 1));
    // A text kept in the companion ($"frmMain.frx":0035) is the designer's to read.
    companion::Reference kept;
    if (companion::ParseReference(value.substr(0, value.find_last_not_of(" \t\r\n") + 1), kept) && kept.dollar)
      break;
    if (!value.empty() && value[0] == '"') return {std::string(key), QuotedValue(value)};
    std::size_t c = value.find('\'');
    if (c != std::string_view::npos) value = value.substr(0, c);
    return {std::string(key), std::string(TrimBlanks(value))};
  }
  // What the file leaves out the designer knows: the class defaults, and the outer size of a
  // form, which the file never holds.
  DesignerKind kind;
  if (DesignerKindOf(type_, kind))
    if (auto designer = const_cast<VBComponent*>(this)->Designer())
      if (ControlProperty* p = designer->Properties().Find(name)) return {p->Name(), p->Value().ToText()};
  vb::Raise(vb::vbErrMethodNotSupported, kSource, "Object doesn't support this property or method: " + std::string(name));
}

}  // namespace vbide
