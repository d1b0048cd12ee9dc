// The projects of the IDE that are under source control, as the two source-control runs collect
// them: one clsProject per project (its SourceSafe path, project file and IDE project) holding one
// clsFile per component (its first file and the component), and the reader that builds them
// together with the source-control settings.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codemodel/KeyedRecords.h"
#include "vbide/VBE.h"
#include "vbrt/files/FileNames.h"

namespace qv {

class clsFile {
 public:
  const std::string& File() const { return mstrFile; }
  void File(std::string value) { mstrFile = std::move(value); }
  const std::shared_ptr<vbide::VBComponent>& VBComponent() const { return mobjVBComponent; }
  void VBComponent(std::shared_ptr<vbide::VBComponent> value) { mobjVBComponent = std::move(value); }

 private:
  std::string mstrFile;
  std::shared_ptr<vbide::VBComponent> mobjVBComponent;
};

class colFiles : public KeyedRecords<clsFile> {
 public:
  Ref Add(std::shared_ptr<vbide::VBComponent> VBComponent, std::string File, const std::string& Key = {});
};

class clsProject {
 public:
  // The project's SourceSafe project path ("$/Shop"), not its name.
  const std::string& Project_Title() const { return mstrProject_Title; }
  void Project_Title(std::string value) { mstrProject_Title = std::move(value); }
  const std::string& Project_FileName() const { return mstrProject_FileName; }
  void Project_FileName(std::string value) { mstrProject_FileName = std::move(value); }
  const std::shared_ptr<colFiles>& Files() const { return mcolFiles; }
  void Files(std::shared_ptr<colFiles> value) { mcolFiles = std::move(value); }
  const std::shared_ptr<vbide::VBProject>& VBProject() const { return mobjVBProject; }
  void VBProject(std::shared_ptr<vbide::VBProject> value) { mobjVBProject = std::move(value); }

 private:
  std::string mstrProject_FileName;
  std::string mstrProject_Title;
  std::shared_ptr<colFiles> mcolFiles;
  std::shared_ptr<vbide::VBProject> mobjVBProject;
};

class colProjects : public KeyedRecords<clsProject> {
 public:
  Ref Add(std::string Project_Title, std::string Project_FileName, std::shared_ptr<colFiles> Files,
          std::shared_ptr<vbide::VBProject> VBProject, const std::string& Key = {});
};

inline constexpr std::string_view NotUnderSourceControl = "this project is not under source code control";

// The settings of the source-control runs, section "Options".
inline constexpr std::string_view KeySourceSafeDatabase = "GLVSSDB140";
inline constexpr std::string_view KeySourceSafeUseCurrentUser = "GLVSSUCU141";
inline constexpr std::string_view KeySourceSafeUser = "GeLaVnSSUs142";
inline constexpr std::string_view KeySourceSafePassword = "GeLtVeSoSD143";
inline constexpr std::string_view KeyGetLatestAutoClose = "aehrf456gadshfsadf";
inline constexpr std::string_view KeyGetLatestScope = "esrfh304fghe";
inline constexpr std::string_view KeyCheckInUpdate = "Csghfgs308pdate";
inline constexpr std::string_view KeyCheckInAutoClose = "dsfas43dfdsfasdf";
inline constexpr std::string_view KeyCheckInScope = "gSgh306dfhe";
inline constexpr std::string_view ScopeProjectGroup = "Project Group";
inline constexpr std::string_view ScopeCurrentProject = "Current Project";

// The project's SourceSafe path from the "mssccprj.scc" beside its project file, or
// NotUnderSourceControl. A value that holds no path (no comma after its quoted path) is reported
// through the error window and the project counts as not under source control.
std::string GetSourceSafeLocation(std::string_view projectFileName);

// A working copy and a component are matched by the file the names lead to, not by their text:
// a checkout holds names in any case (FORM1.FRM for the store's Form1.frm), as Windows keeps them.
// Of(localSpec) is the first record of `files` whose file is the working copy, or none. The
// records' names are read once, at the first question, so that a run over a project's items
// costs in step with the items, not with the items times the records.
class FileRecords {
 public:
  explicit FileRecords(const colFiles& files) : files_(files) {}
  std::shared_ptr<clsFile> Of(std::string_view localSpec);

 private:
  const colFiles& files_;
  std::vector<std::shared_ptr<clsFile>> records_;
  std::optional<vb::FileNameIndex> index_;
};
// Whether a working copy is a project file: ".vbp" in any case.
bool IsProjectFileName(std::string_view localSpec);

// Reads the four logon settings (user and password deciphered), then collects the projects under
// source control that the scope key's setting names ("Project Group": every open project; anything
// else: the active one). True, and Found, when at least one was collected.
bool Get_Current_SourceSafe_Project_Settings(vbide::VBE& root, colProjects& Projects, bool& Found,
                                             std::string& Database, std::string& UseCurrentUser, std::string& User,
                                             std::string& Password, std::string_view ScopeKey);

}  // namespace qv
