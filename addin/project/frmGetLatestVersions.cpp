/*
 * Fetches the files of source-controlled projects that are missing or out of date on disk and
 * brings the IDE in line with them. Do_Get_Latest_Versions passes Do_Get to the base class's Run,
 * which calls it once per project. Do_Get walks the SourceSafe items, reloads changed components
 * in place through FileRecords, and leaves whatever needs the whole project loaded again to one
 * reopening at the end.
 */
#include "project/frmGetLatestVersions.h"

#include <filesystem>

#include "commands/Launchers.h"
#include "vbide/VBComponent.h"
#include "vbide/VBProject.h"
#include "vbrt/clock/Clock.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/files/Paths.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

namespace {

// At the smallest size the report box is 6105 - 105 = 6000 wide and 5580 - 930 = 4650 high, with
// the Close button at left 6105 - 1425 = 4680 and top 4650 + 100 = 4750.
constexpr SourceSafeRunText kText{
    .ToolName = "Get Latest Versions",
    .RunName = "Get Latest Versions",
    .HelpTopic = "GetLatestVersions.html",
    .ScopeKey = KeyGetLatestScope,
    .AutoCloseKey = KeyGetLatestAutoClose,
    .StartLine = "Getting Latest Versions",
    .DatabaseMessage = "The MS SourceSafe database could not be opened, please check the .ini file location.",
    .ErrorModule = "modGet_Latest_Versions",
    .ErrorProcedure = "Get_Latest_Versions",
    .RestoreReportPosition = true,
    .MinWidth = 6105,
    .MinHeight = 5580,
    .ReportNarrower = 105,
    .ReportLower = 930,
    .CloseFromRight = 1425,
};

constexpr std::string_view kCrLf = "\r\n";

bool FileExists(const std::string& path) {
  // With the error_code argument a path that cannot be examined gives false instead of an
  // exception; a directory gives false too.
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(vb::HostPath(path), ec);
}

const bool kLauncher = RegisterLauncher<frmGetLatestVersions>(
    "Show_GetLatestVersions", {}, [](frmGetLatestVersions& w, Launch&) { w.Do_Get_Latest_Versions(); });

}  // namespace

frmGetLatestVersions::frmGetLatestVersions() : SourceSafeWindow("frmGetLatestVersions", "Get Latest Versions", kText) {}

void frmGetLatestVersions::Do_Get_Latest_Versions() {
  // The report is a second instance of this class, while Do_Get runs on the launcher and uses the
  // launcher's VBInstance.
  Run([]() -> SourceSafeWindow& { return vb::NewForm<frmGetLatestVersions>(); },
      [this](vss::VSSDatabase& database, SourceSafeWindow& report, clsProject& project) {
        Do_Get(database, *project.Files(), report, project);
      });
}

// The project is opened again at most once, after its items are walked, and the record then
// refers to the project as it was opened again: a removed project object is never used.
void frmGetLatestVersions::Do_Get(vss::VSSDatabase& database, colFiles& files, SourceSafeWindow& report,
                                  clsProject& project) {
  bool reopen = false;
  std::vector<std::string> projectFiles;  // the working copies of the SourceSafe project's .vbp files
  FileRecords records(files);
  RunProject(
      [&] {
        auto items = database.VSSItem(database.CurrentProject(), false)->Items(false);
        // Collected before anything is fetched, so a fetch that fails halfway still leaves the
        // full list for the reopening below.
        for (const auto& item : items)
          if (item->Type() == vss::VSSITEM_FILE && IsProjectFileName(item->LocalSpec()))
            projectFiles.push_back(item->LocalSpec());
        for (const auto& item : items) {
          if (item->Type() != vss::VSSITEM_FILE) continue;
          bool fetch = false, reloaded = false;
          const std::string local = item->LocalSpec();
          // A missing file is fetched whatever its checkout state and marks the project for
          // reopening; reloaded then keeps the code below from fetching it a second time.
          if (!FileExists(local)) {
            report.PageDown();
            vb::DoEvents();
            item->Get("", 0);
            report.Append(std::string(kCrLf) + "Getting - " + ShownItem(item->Name()));
            reopen = true;
            fetch = reloaded = true;
          } else if (item->IsCheckedOut() == vss::VSSFILE_NOTCHECKEDOUT && item->IsDifferent(local)) {
            // A working copy in any other checkout state is left alone, so edits in a checked-out
            // file are not overwritten. IsDifferent is asked only once that test has passed.
            fetch = true;
          }
          if (!fetch || reloaded) continue;
          report.PageDown();
          vb::DoEvents();
          item->Get("", 0);
          if (!IsProjectFileName(local)) {
            const std::shared_ptr<clsFile> match = records.Of(local);
            report.Append(std::string(kCrLf) + "Getting - " + ShownItem(item->Name()));
            // A file without a component record is only fetched. A failed reload does not end the
            // walk.
            if (match && match->VBComponent()) vb::Try([&] { match->VBComponent()->Reload(); });
          } else {
            report.Append(std::string(kCrLf) + "Getting - " + ShownItem(item->Name()));
            vb::Try([&] { report.Append(std::string(kCrLf) + "Reloading Project - " + project.VBProject()->Name()); });
            reopen = true;
          }
        }
      },
      "Do_Get");
  // RunProject has already dealt with an error of the walk, so a reopening marked before it still
  // takes place.
  if (!reopen || projectFiles.empty()) return;
  // The record's own project file when SourceSafe holds it, else the first project file it holds.
  std::string from = projectFiles.front();
  for (const auto& file : projectFiles)
    if (vb::SameFileName(file, project.Project_FileName())) from = file;
  RunProject(
      [&] {
        // Remove needs the old project object, so the record is changed only afterwards. The
        // component records in files still refer to the removed project's components, and Do_Get
        // does not use them past this point.
        VBInstance->VBProjects().Remove(project.VBProject());
        project.VBProject(VBInstance->VBProjects().AddFromFile(from, false));
      },
      "Do_Get");
}

}  // namespace qv
