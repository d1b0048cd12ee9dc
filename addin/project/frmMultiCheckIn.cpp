/*
 * Supplies the check-in half of a source-control run whose frame comes from SourceSafeWindow. The
 * launcher creates the window and calls HandleMultiCheckIns, which hands Run two callbacks: one
 * makes the report window, the other treats a project. PerformMultiCheckin then walks the items of
 * the database's current project, saves each file the logged-on user holds, checks it in and adds
 * a line to the report.
 */
#include "project/frmMultiCheckIn.h"

#include "codemodel/modVBIDEFunctionsObjectModel.h"
#include "commands/Launchers.h"
#include "core/modSettings.h"
#include "vbide/VBProject.h"
#include "vbrt/clock/Clock.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Text.h"

namespace qv {

namespace {

// Handed to the base class constructor. Designated initialisers must follow the order in which
// SourceSafeRunText declares its fields, so a new entry has to go in at its declared place.
constexpr SourceSafeRunText kText{
    .ToolName = "Multi Check in",
    .RunName = "Multi Check In",
    .HelpTopic = "MultiCheckIn.html",
    .ScopeKey = KeyCheckInScope,
    .AutoCloseKey = KeyCheckInAutoClose,
    .StartLine = "Checking in all checked out files",
    .DatabaseMessage = "The MS SourceSafe database could not be opened, check the .ini file location.",
    .ErrorModule = "frmMultiCheckIn",
    .ErrorProcedure = "HandleMultiCheckins",
    .RestoreReportPosition = false,
    .MinWidth = 6480,
    .MinHeight = 5565,
    .ReportNarrower = 185,
    .ReportLower = 945,
    .CloseFromRight = 1395,
};

constexpr std::string_view kCrLf = "\r\n";

// The set-up argument is left empty; the work starts in the last callback, on the window itself.
const bool kLauncher = RegisterLauncher<frmMultiCheckIn>(
    "Show_MultiCheckIn", {}, [](frmMultiCheckIn& w, Launch&) { w.HandleMultiCheckIns(); });

}  // namespace

frmMultiCheckIn::frmMultiCheckIn() : SourceSafeWindow("frmMultiCheckIn", "Multi Check In", kText) {}

void frmMultiCheckIn::HandleMultiCheckIns() {
  // The report is a second window of this same class, separate from the one that runs the job.
  // Files and VBProject are dereferenced, so both must be set for a project that gets here.
  Run([]() -> SourceSafeWindow& { return vb::NewForm<frmMultiCheckIn>(); },
      [this](vss::VSSDatabase& database, SourceSafeWindow& report, clsProject& project) {
        PerformMultiCheckin(database, report, *project.Files(), *project.VBProject());
      });
}

// The check-out owner is compared with the name the run logged on with, so that a run as the
// current Windows user checks in that user's files.
void frmMultiCheckIn::PerformMultiCheckin(vss::VSSDatabase& database, SourceSafeWindow& report, colFiles& files,
                                         vbide::VBProject& project) {
  RunProject(
      [&] {
        // The switch and the name are read once before the loop, so all files of a project are
        // treated alike.
        const bool update = Options::ReadFlag(KeyCheckInUpdate, false);
        const std::string owner = LogonName();
        FileRecords records(files);
        for (const auto& item : database.VSSItem(database.CurrentProject(), false)->Items(false)) {
          // Subprojects are passed over, not entered, so only files directly in the current
          // project are handled.
          if (item->Type() != vss::VSSITEM_FILE) continue;
          const long state = item->IsCheckedOut();
          // Both checked-out states go on, because the state is relative to the database logon;
          // the owner comparison below decides.
          if (state != vss::VSSFILE_CHECKEDOUT && state != vss::VSSFILE_CHECKEDOUT_ME) continue;
          // The collection counts from 1, and letter case is ignored, so "ANNEX" matches "annex".
          if (!vb::IEquals(item->Checkouts().Item(1).Username, owner)) {
            vb::DoEvents();
            continue;
          }
          report.PageDown();
          vb::DoEvents();
          const std::string local = item->LocalSpec();
          // The project file is no component and is saved through the project, and only when it
          // has unsaved changes. Other files are saved through their component; one without a
          // component is checked in as it stands on disk.
          if (!IsProjectFileName(local)) {
            const std::shared_ptr<clsFile> file = records.Of(local);
            if (file && file->VBComponent()) vb::Try([&] { Save_VBComponent(*file->VBComponent()); });
          } else if (project.IsDirty()) {
            project.SaveAs(project.FileName());
          }
          // A file's line is written once its check-in landed, so a failure beside the error window
          // is never listed as done; checked in but not out again, it is listed as checked in.
          item->Checkin("", "", 0);
          if (update) {
            try {
              item->Checkout("", "", 0);
            } catch (...) {
              report.Append(std::string(kCrLf) + "Checked in - " + ShownItem(item->Name()));
              // Rethrown so that the loop stops here and the failure reaches RunProject.
              throw;
            }
          }
          report.Append(std::string(kCrLf) + (update ? "Updated - " : "Checked in - ") + ShownItem(item->Name()));
          vb::DoEvents();
        }
      },
      "PerformMultiCheckin");
}

}  // namespace qv
