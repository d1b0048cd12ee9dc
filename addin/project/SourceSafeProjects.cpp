/*
 * Collects the IDE's projects that are under source control, with their components, for a
 * source-control run. Get_Current_SourceSafe_Project_Settings reads the logon settings, picks the
 * projects by scope, asks GetSourceSafeLocation for each one's path and fills the record
 * collections through their Add methods. FileRecords later leads from a working copy back to its
 * component record, so it needs a colFiles that is already filled.
 */
#include "project/SourceSafeProjects.h"

#include "core/modEncryption.h"
#include "core/modGeneral.h"
#include "core/modGeneralEnvironment.h"
#include "core/modSettings.h"
#include "vbide/VBProject.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/files/Paths.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Text.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "modVBIDEFunctions";

}  // namespace

colFiles::Ref colFiles::Add(std::shared_ptr<vbide::VBComponent> VBComponent, std::string File, const std::string& Key) {
  auto record = std::make_shared<clsFile>();
  record->File(std::move(File));
  record->VBComponent(std::move(VBComponent));
  return Store(record, Key);
}

colProjects::Ref colProjects::Add(std::string Project_Title, std::string Project_FileName,
                                  std::shared_ptr<colFiles> Files, std::shared_ptr<vbide::VBProject> VBProject,
                                  const std::string& Key) {
  auto record = std::make_shared<clsProject>();
  record->Project_Title(std::move(Project_Title));
  record->Project_FileName(std::move(Project_FileName));
  record->Files(std::move(Files));
  record->VBProject(std::move(VBProject));
  return Store(record, Key);
}

std::string GetSourceSafeLocation(std::string_view projectFileName) {
  return vb::Guard(kModule, "GetSourceSafeLocation", std::string(NotUnderSourceControl), [&] {
    const std::string folder = GetPathOnly(projectFileName);
    const std::string buffer =
        GetIniKeyValue(folder + "mssccprj.scc", GetFileNameOnly(projectFileName), "SCC_Project_Name", "");
    // Only the text before the first NUL counts, or the whole buffer when it holds none.
    const std::string value = buffer.substr(0, buffer.find('\0'));
    if (value.empty() || vb::Left(value, NotUnderSourceControl.size()) == NotUnderSourceControl)
      return std::string(NotUnderSourceControl);
    // "$/Shop", BAAAAAAA: the text between the first character and the quote before the first comma.
    const long comma = vb::InStr(value, ",");
    // InStr counts from 1 and gives 0 for no comma. In the example above the comma is character 9,
    // so Mid takes 9 - 3 = 6 characters from the second one: $/Shop. A comma before position 3
    // would make that length negative; the raise hands such a value to Guard, which returns
    // NotUnderSourceControl.
    if (comma < 3) vb::Raise(vb::vbErrInvalidProcedureCall, "", "No SourceSafe project path in '" + value + "'");
    return vb::Mid(value, 2, comma - 3);
  });
}

std::shared_ptr<clsFile> FileRecords::Of(std::string_view localSpec) {
  if (!index_) {
    std::vector<std::string> names;
    // records_ and names grow in step, so the position Find returns in the index is also the
    // position of the record. Files added to the collection after this are not found.
    for (const auto& file : files_) {
      records_.push_back(file);
      names.push_back(file->File());
    }
    index_.emplace(std::move(names));
  }
  const auto found = index_->Find(localSpec);
  return found ? records_[*found] : nullptr;
}

bool IsProjectFileName(std::string_view localSpec) { return vb::IEquals(vb::Right(localSpec, 4), ".vbp"); }

bool Get_Current_SourceSafe_Project_Settings(vbide::VBE& root, colProjects& Projects, bool& Found,
                                             std::string& Database, std::string& UseCurrentUser, std::string& User,
                                             std::string& Password, std::string_view ScopeKey) {
  Found = true;
  auto error = vb::Try([&] {
    // The settings are read before the projects, so the caller gets them even when no project is
    // found.
    Database = Options::ReadText(KeySourceSafeDatabase);
    UseCurrentUser = Options::ReadText(KeySourceSafeUseCurrentUser);
    User = DecryptText(SourceSafeCipherKey(), Options::ReadText(KeySourceSafeUser));
    Password = DecryptText(SourceSafeCipherKey(), Options::ReadText(KeySourceSafePassword));
    std::vector<std::shared_ptr<vbide::VBProject>> walk;
    if (Options::ReadText(ScopeKey, ScopeProjectGroup) == ScopeProjectGroup) {
      for (const auto& project : root.VBProjects()) walk.push_back(project);
    } else if (auto active = root.ActiveVBProject()) {
      // With no active project the walk stays empty, and Found ends up false.
      walk.push_back(active);
    }
    for (const auto& project : walk) {
      const std::string title = GetSourceSafeLocation(project->FileName());
      if (title == NotUnderSourceControl) continue;
      auto files = std::make_shared<colFiles>();
      auto& components = project->VBComponents();
      // Components are numbered from 1, so the loop includes Count itself.
      for (long i = 1; i <= components.Count(); ++i) {
        auto component = components.Item(i);
        files->Add(component, component->FileNames(1));
      }
      Projects.Add(title, project->FileName(), files, project);
    }
  });
  if (error) {
    vb::ReportError(std::move(*error), kModule, "Get_Current_SourceSafe_Project_Settings");
    return true;
  }
  if (Projects.Count() == 0) Found = false;
  return Found;
}

}  // namespace qv
