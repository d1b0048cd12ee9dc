// VBProject and its collections: components and references, read from and written to a .vbp.
// Lines of the project file that the model does not interpret are kept as they stand.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vbide/VBComponent.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/files/SafeWrite.h"
#include "vbrt/text/Text.h"

namespace vbide {

namespace detail {
class SharedFiles;
class FirstFailure;
}

class VBE;
class VBProjects;
class VBProject;

enum vbext_ProjectType : int {
  vbext_pt_StandardExe = 0,
  vbext_pt_ActiveXExe = 1,
  vbext_pt_ActiveXDll = 2,
  vbext_pt_ActiveXControl = 3,
};

class Reference {
 public:
  const std::string& Name() const { return name_; }
  const std::string& Description() const { return description_; }
  long Major() const { return major_; }
  long Minor() const { return minor_; }
  const std::string& GUID() const { return guid_; }
  const std::string& FullPath() const { return fullPath_; }
  bool BuiltIn() const { return builtIn_; }
  bool IsBroken() const { return broken_; }

 private:
  friend class VBProject;
  std::string name_, description_, guid_, fullPath_;
  long major_ = 0, minor_ = 0;
  bool builtIn_ = false, broken_ = false;
};

class References {
 public:
  long Count() const { return static_cast<long>(items_.size()); }
  const Reference& Item(long index) const;             // 1-based
  const Reference& Item(std::string_view name) const;  // by Name, without case
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  friend class VBProject;
  std::vector<Reference> items_;
};

class VBComponents {
 public:
  explicit VBComponents(VBProject* parent) : parent_(parent) {}

  long Count() const { return static_cast<long>(items_.size()); }
  // 1-based index; error 9 outside.
  std::shared_ptr<VBComponent> Item(long index) const;
  // By name without case; error 9 when absent.
  std::shared_ptr<VBComponent> Item(std::string_view name) const;
  std::shared_ptr<VBComponent> Find(std::string_view name) const;  // nullptr when absent
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  // A new component with the IDE's next free default name and its default code.
  std::shared_ptr<VBComponent> Add(vbext_ComponentType type);
  // Adds the component stored in the file (it stays that component's file).
  std::shared_ptr<VBComponent> AddFile(const std::string& path);
  // Loads a component from the file as a new, unsaved component.
  std::shared_ptr<VBComponent> Import(const std::string& path);
  void Remove(const std::shared_ptr<VBComponent>& component);

  VBProject* Parent() const { return parent_; }
  vbide::VBE* VBE() const;

 private:
  friend class VBProject;
  std::shared_ptr<VBComponent> Append(std::shared_ptr<VBComponent> component, bool raise);
  std::shared_ptr<VBComponent> AddNew(vbext_ComponentType type, bool raise);
  VBProject* parent_;
  std::vector<std::shared_ptr<VBComponent>> items_;
};

class VBProject : public std::enable_shared_from_this<VBProject> {
 public:
  VBProject(vbide::VBE* vbe, vbext_ProjectType type);
  ~VBProject();
  VBProject(const VBProject&) = delete;
  VBProject& operator=(const VBProject&) = delete;

  std::string Name() const;
  void SetName(const std::string& name);
  // The .vbp path, empty when the project was never saved.
  std::string FileName() const;
  // The same as the host's path (FileName is VB text, in the code page).
  const std::filesystem::path& HostFile() const { return file_; }
  // The file compiling would write: Path32 and ExeName32, relative to the project's folder.
  std::string BuildFileName() const;
  std::string Description() const;
  void SetDescription(const std::string& text);
  std::string HelpFile() const;
  vbext_ProjectType Type() const { return type_; }
  // Every value of a key of the project file's main section, in the file's order, quotes removed
  // ("Object" gives each control library the project uses). Component entries are not among them.
  std::vector<std::string> Values(std::string_view key) const;

  // Dirty when the project file or any component has unsaved changes.
  bool IsDirty() const;
  void SetIsDirty(bool dirty);
  bool Saved() const { return !IsDirty(); }
  // Writes the project file under path (error 50141 when it is read-only) and takes that name.
  void SaveAs(const std::string& path);

  vbide::VBComponents& VBComponents() { return components_; }
  const vbide::VBComponents& VBComponents() const { return components_; }
  const vbide::References& References() const { return references_; }
  vbide::VBE* VBE() const { return vbe_; }

  // Components the project file names but that could not be loaded, and references with a
  // version no library can have, one error each (the IDE reports them and opens the rest).
  // Their project-file lines are kept.
  const std::vector<vb::VbError>& LoadErrors() const { return loadErrors_; }
  // Files whose write a crash cut short and the open put back whole, one line each.
  const std::vector<std::string>& LoadNotices() const { return loadNotices_; }
  // The files of the components the project file names that could not be loaded, in its order:
  // still the project's files (a backup of the project must take them).
  const std::vector<std::string>& UnloadedFiles() const { return unloadedFiles_; }

  // --- used by VBE ---
  // Load reads the project file, then its components' files, several at a time, then takes the
  // components in the file's order. A group's open takes the three steps itself, so that the files
  // of all its projects are read at once (ReadComponentFiles), not project after project.
  void Load(const std::filesystem::path& vbp);
  void ReadProjectFile(const std::filesystem::path& vbp);
  static void ReadComponentFiles(const std::vector<VBProject*>& projects);
  void TakeComponents();
  void InitNew(const std::string& name, bool requireDeclaration);
  // Saves changed components and the project file (everything: every file, unchanged ones
  // byte-identical, but for one changed on disk since it was read). Copies whose file another
  // copy writes are passed over. Errors are collected; the first is raised after the rest were
  // tried.
  void Save(bool everything, const detail::SharedFiles* shared = nullptr);
  // The project file as last read or written; whether it has changes of its own to write.
  const std::optional<vb::FileStamp>& DiskStamp() const { return disk_; }
  const std::optional<vb::TextPrint>& DiskPrint() const { return diskText_; }
  bool ProjectFileChanged() const { return dirty_ || componentsChanged_; }
  void Detach() { vbe_ = nullptr; }
  void MarkChanged() { dirty_ = true; }
  // A save whose write of the project file did not land: changed again, and the file known as it
  // was before, unless the new text is there all the same.
  void WriteFailed();
  // The component list, a component's name or file changed: the entries are written anew.
  void ComponentsChanged() { dirty_ = true; componentsChanged_ = true; }
  // A form renamed: the project starts with it under its new name, as the IDE keeps it.
  void FormRenamed(const std::string& oldName, const std::string& newName);
  std::filesystem::path Folder() const;
  // The project-file path of a component's file: relative to the project's folder, "\"-separated.
  std::string RelativePath(const std::filesystem::path& file) const;

 private:
  struct RawLine {
    std::string text;
    char end;
    bool component = false;  // an entry of a loaded component, rewritten from the model
  };

  std::string Value(std::string_view key) const;  // first line of the main section, quotes removed
  void SetValue(std::string_view key, const std::string& value, bool quoted);
  // Takes the main section's values from lines_ again, after a change of its lines.
  void KeepValues();
  // Adds the reference of a Reference= value; returns why it is invalid (empty when it is not).
  std::string ReadReference(std::string_view value);
  void AddBuiltInReferences();
  std::string ProjectText() const;
  std::string ComponentLine(const VBComponent& component) const;
  void RebuildComponentLines();
  // Gives the files another session kept saving, each with the error to refuse its open with;
  // readsWait_ takes how long the reads of the files wait for such saves themselves.
  std::vector<vb::LeftWrites::Held> FinishWritesLeftFor(const std::vector<std::filesystem::path>& files);
  std::optional<std::chrono::steady_clock::time_point> readsWait_;
  // The components the project file names, between reading it and taking them: each with its
  // entry's line and its path as written and on disk, and why it could not be read.
  struct Pending {
    std::size_t line;
    std::string path;
    std::filesystem::path host;
    std::shared_ptr<VBComponent> component;
    std::exception_ptr error;
  };
  std::vector<Pending> pending_;
  std::vector<VBComponent*> SaveNewComponents(bool everything, detail::FirstFailure& failure);

  vbide::VBE* vbe_;
  vbext_ProjectType type_;
  std::filesystem::path file_;
  std::optional<vb::FileStamp> disk_;
  std::optional<vb::TextPrint> diskText_;  // the print of the text disk_ is of
  std::optional<vb::FileStamp> beforeWrite_;  // disk_ before the last save's write
  std::optional<vb::TextPrint> beforeWriteText_;
  std::string mark_;  // the project file's byte-order mark, written back in front
  std::vector<RawLine> lines_;
  // The main section's values (component entries left out), kept as lines_ is read or changed: a
  // search asks a project's Name at every row, and VB writes Name= after the component list.
  std::multimap<std::string, std::string, vb::ILess> values_;
  char defaultEnd_ = 'C';
  bool dirty_ = false;
  bool componentsChanged_ = false;
  vbide::VBComponents components_;
  vbide::References references_;
  std::vector<vb::VbError> loadErrors_;
  std::vector<std::string> loadNotices_;
  std::vector<std::string> unloadedFiles_;
};

}  // namespace vbide
