// VBComponent: one component of a project and the file(s) it lives in. The parts of the file the
// code window does not show (designer block or class header, module attributes, member
// attributes) are kept as read and written back in place; an unchanged component writes back
// the bytes it was read from.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vbide/CodeModule.h"
#include "vbide/designer/CompanionText.h"
#include "vbrt/files/Paths.h"

namespace vbide {

class VBComponents;
class VBProject;
class VBForm;

enum vbext_ComponentType : int {
  vbext_ct_StdModule = 1,
  vbext_ct_ClassModule = 2,
  vbext_ct_MSForm = 3,
  vbext_ct_ResFile = 4,
  vbext_ct_VBForm = 5,
  vbext_ct_VBMDIForm = 6,
  vbext_ct_PropPage = 7,
  vbext_ct_UserControl = 8,
  vbext_ct_DocObject = 9,
  vbext_ct_RelatedDocument = 10,
  vbext_ct_ActiveXDesigner = 11,
};

// One entry of VBComponent.Properties: the value as the designer block or class header holds it
// (quotes of a string removed, a trailing comment dropped).
struct Property {
  std::string Name;
  std::string Value;
};

class VBComponent : public std::enable_shared_from_this<VBComponent> {
 public:
  VBComponent(VBComponents* collection, vbext_ComponentType type);
  ~VBComponent();
  VBComponent(const VBComponent&) = delete;
  VBComponent& operator=(const VBComponent&) = delete;

  const std::string& Name() const { return name_; }
  // The longest name the IDE gives a component.
  static constexpr std::size_t kLongestName = 40;
  // Refused with error 32813 when another component of the project has the name (without case),
  // 380 when it is no valid VB name, 40198 when the file is read-only.
  void SetName(const std::string& name);
  vbext_ComponentType Type() const { return type_; }
  // Nothing for components without code (resource files, related documents).
  std::shared_ptr<vbide::CodeModule> CodeModule() const { return code_; }
  // The form designer of a form, MDI form, user control, property page or user document, read
  // from the designer block when first asked for; nothing for other components. A block that
  // does not read raises error 5 naming the file and line. Changes to it are written on save.
  std::shared_ptr<VBForm> Designer();

  // The source file, then the binary companion (.frx, .ctx, .pgx, .dox, .dsx) when it exists.
  short FileCount() const;
  std::string FileNames(short index) const;  // 1-based; error 9 outside

  bool IsDirty() const;
  void SetIsDirty(bool dirty);
  bool DesignerChanged() const;  // its designer holds a change not yet saved
  bool Saved() const { return !IsDirty(); }
  // Writes the component to path and takes that name; the binary companion follows it.
  void SaveAs(const std::string& path);
  // Rereads the component from its file, dropping unsaved edits.
  void Reload();
  // Writes the component's text to path without changing the component's own file name.
  void Export(const std::string& path) const;
  void Activate();

  // Error 438 when the component has no such property.
  Property Properties(std::string_view name) const;

  VBComponents* Collection() const { return collection_; }
  VBProject* Project() const;

  // Everything of the file before the first "Attribute VB_Name" line, line ends included (with
  // the designer's changes); a byte-order mark in front is no part of it.
  const std::string& HeaderText() const;
  void SetHeaderText(std::string header);
  // The module attribute lines (VB_Name, VB_Creatable ...), line ends included.
  const std::string& AttributeText() const { return attributes_; }

  // True when the source file is read-only (changes are then refused with 40198).
  bool IsReadOnly() const;
  // The whole file as it would be written now.
  std::string FileText() const;
  const std::filesystem::path& HostFile() const { return file_; }
  // The file as this component last read or wrote it; nothing for one not on disk yet.
  const std::optional<vb::FileStamp>& DiskStamp() const { return disk_; }
  const std::optional<vb::TextPrint>& DiskPrint() const { return diskText_; }

  // --- used by the project reader/writer ---
  // `readsWait`: how long the read waits for another session's save of the file (vb::LeftWrites).
  void LoadFromFile(const std::filesystem::path& file,
                    std::optional<std::chrono::steady_clock::time_point> readsWait = std::nullopt);
  // The code lines keep their place in the file's bytes: the module keeps the bytes themselves.
  void LoadFromText(std::string text, const std::filesystem::path& file);
  void LoadFromText(vb::ByteBuffer text, const std::filesystem::path& file);
  void InitNew(const std::string& name, bool requireDeclaration);
  void SetHostFile(const std::filesystem::path& file) {
    file_ = file;
    disk_.reset();
  }
  void Save(bool everything);
  void Detach() { collection_ = nullptr; }
  void PresetName(std::string name) { name_ = std::move(name); }
  // The project file's entry for this component as read, kept while the file and folder stay.
  std::string entryText;
  std::filesystem::path entryFile;
  std::filesystem::path entryFolder;
  void MarkChanged();
  // A save whose write did not land (its batch failed to put the file in place): changed again,
  // and the file known as it was before, unless the new text is there all the same.
  void WriteFailed();
  // A component given a new file whose first write has not landed yet: the project file does
  // not list it, so that it never names a file that is not there.
  bool Unwritten() const { return unwritten_; }
  // One never read from disk nor written whole yet: its file is written before the project file.
  bool IsNew() const { return code_ && (!disk_ || unwritten_); }
  void CheckWritable() const;
  // The designer when it was read already, else nothing.
  const std::shared_ptr<VBForm>& LoadedDesigner() const { return designer_; }
  // The binary companion ("frmMain.frx") the designer block points into when no such file is
  // there: what it keeps (pictures, lists, long texts) cannot be loaded. Empty otherwise.
  std::filesystem::path MissingCompanion() const;

 private:
  static bool HasCode(vbext_ComponentType type);
  std::filesystem::path CompanionFile() const;
  // The whole file as it would be written now, over the text it was read from (needs the code).
  detail::TextBuilder BuildFileText() const;
  void RenameInHidden(const std::string& oldName, const std::string& newName);
  void SyncHeader() const;
  void DropDesigner();
  // The designer's companion: read through here, so that its stamp is known, and written before
  // the source file whose lines point into it.
  companion::SourceRef OpenCompanion(const std::string& fileName);
  // The companion as it is to be written: the first `kept` bytes of the file, then `added`.
  struct CompanionParts {
    std::uint64_t kept = 0;
    std::string added;
  };
  CompanionParts CompanionToWrite(const std::filesystem::path& companion);
  void SaveCompanion(const std::filesystem::path& companion);
  void CompanionWriteFailed(const std::filesystem::path& companion, const CompanionParts& parts,
                            const companion::Packed* packed, const vb::VbError& error);
  std::optional<std::vector<companion::OtherDesigner>> CompanionNamedElsewhere(
      const std::filesystem::path& companion) const;
  std::filesystem::path NewFileName(const VBProject& project) const;

  VBComponents* collection_;
  vbext_ComponentType type_;
  std::string name_;
  std::filesystem::path file_;
  // IsReadOnly's last answer, for the file it was about, and the turn it was asked in.
  mutable bool readOnly_ = false;
  mutable std::filesystem::path readOnlyOf_;
  mutable std::uint64_t readOnlyAsked_ = ~std::uint64_t{0};
  std::optional<vb::FileStamp> disk_;
  std::optional<vb::TextPrint> diskText_;  // the print of the text disk_ is of
  // The print of the file's bytes as read, while the code's store holds them as its first buffer
  // (its SourceMade then): a save that writes them again takes it instead of reading them twice.
  std::optional<vb::TextPrint> readPrint_;
  std::uint64_t readPrintOf_ = 0;
  std::optional<vb::FileStamp> beforeWrite_;  // disk_ before the last save's write
  std::optional<vb::TextPrint> beforeWriteText_;
  bool unwritten_ = false;
  bool firstWrite_ = false;  // the last save was to write the component's file for the first time
  std::string mark_;             // the file's byte-order mark, written back in front of the header
  mutable std::string header_;  // follows a changed designer when read
  std::string attributes_;
  std::shared_ptr<VBForm> designer_;
  bool companionRead_ = false;
  std::optional<vb::FileStamp> companionDisk_;  // the companion as read (nothing: it was missing)
  std::optional<vb::TextPrint> companionText_;  // the print of its bytes then
  std::shared_ptr<vbide::CodeModule> code_;
  bool dirty_ = false;
};

}  // namespace vbide
