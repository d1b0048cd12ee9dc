/*
 * Lets the person choose Project or Module, tick operations and start a run, with the flag
 * mblnRunning keeping the window open meanwhile. Loading fills the list and selects the stored
 * target, and a new choice in cboType refills the list. OK enters cmdOK_Click, which leaves the
 * checks, the progress window and the run itself to Run, then undoes the locks however Run ended.
 * Because Run lets events through with DoEvents, the handlers for closing and cancelling look at
 * the flag first.
 */
#include "maintenance/frmCodeMaintenance.h"

#include <string>

#include "codemodel/ComponentKinds.h"
#include "codemodel/modGeneralCode.h"
#include "commands/Launchers.h"
#include "core/frmProgress.h"
#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "maintenance/MaintenanceRuns.h"
#include "maintenance/frmCodeMaintenanceOptions.h"
#include "vbide/VBProject.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

namespace {

// The Resize handler holds the window to this same size, which the fixed control positions in the
// constructor are laid out for.
constexpr long kWidth = 3690;
constexpr long kHeight = 4380;
constexpr int kHourglass = 11;

// The Code Maintenance launcher: the window opens with the focus on its list.
const bool kLauncher = RegisterLauncher<frmCodeMaintenance>(
    "Show_CodeMaintenance", [](frmCodeMaintenance&, Launch&) { return SetUpResult::Show; },
    [](frmCodeMaintenance& w, Launch&) { SafeSetFocus(w.lvwOptions); });

// The count is tested first, so file 1 is asked for only when there is one.
bool NeverSaved(const vbide::VBComponent& component) {
  return component.FileCount() < 1 || vb::Trim(component.FileNames(1)).empty();
}

// Counts files, not components: a component with two files, one of them a source file, adds 1.
// File indexes start at 1.
long SourceFileCount(const vbide::VBProject& project) {
  long count = 0;
  for (const auto& component : project.VBComponents())
    for (short i = 1; i <= component->FileCount(); ++i)
      if (IsVBSourceFile(ExtensionOf(component->FileNames(i)))) ++count;
  return count;
}

}  // namespace

frmCodeMaintenance::frmCodeMaintenance() : Form("frmCodeMaintenance") {
  Caption(std::string(CodeMaintenanceName));
  Move(0, 0, kWidth, kHeight);

  mnuTools.Caption("&File");
  mnuOptions.Caption("&Options");
  mnuFileCodeMaintenance.Caption("Code &Maintenance...");
  mnuFileGeneral.Caption("&General...");
  mnuFileSep.Caption("-");
  mnuFileExit.Caption("E&xit");
  mnuHelp.Caption("&Help");
  mnuFileContents.Caption("&Contents...");
  mnuSepBar2.Caption("-");
  mnuHelpAbout.Caption("&About");

  cboType.Style(vb::vbComboDropdownList);
  // The order matters: Get_Options selects by position, 0 for Project and 1 for Module.
  cboType.AddItem(std::string(kTargetProject));
  cboType.AddItem(std::string(kTargetModule));
  cboType.Move(75, 60, 3420, 315);
  SetUpOperationList(lvwOptions, 3100);
  lvwOptions.Move(75, 450, 3420, 2700);
  cmdOK.Caption("OK");
  cmdOK.Default(true);
  cmdOK.Move(990, 3240, 1215, 345);
  cmdCancel.Caption("Cancel");
  cmdCancel.Cancel(true);
  cmdCancel.Move(2280, 3240, 1215, 345);

  On(Load, &frmCodeMaintenance::Form_Load);
  Resize.Bind([this] { KeepFixedSize(*this, kWidth, kHeight); });
  On(QueryUnload, &frmCodeMaintenance::Form_QueryUnload);
  On(cmdOK.Click, &frmCodeMaintenance::cmdOK_Click);
  On(cmdCancel.Click, &frmCodeMaintenance::cmdCancel_Click);
  On(mnuFileExit.Click, &frmCodeMaintenance::cmdCancel_Click);
  On(mnuFileCodeMaintenance.Click, &frmCodeMaintenance::mnuFileCodeMaintenance_Click);
  mnuFileGeneral.Click.Bind([] { vb::Try([] { ShowGeneralOptions(); }); });
  mnuFileContents.Click.Bind([this] { vb::Try([&] { ShowHelp(hWnd(), "CodeMaintenance.html"); }); });
  mnuHelpAbout.Click.Bind([] { vb::Try([] { ShowAbout(); }); });
  // A selection made in code arrives here too, which is how Get_Options gets the list refilled.
  cboType.Click.Bind([this] { LoadOptionsIntoListview(lvwOptions, cboType.Text()); });
}

void frmCodeMaintenance::Form_Load() {
  vb::Try([&] { mnuHelpAbout.Caption(GetAboutMenuCaption()); });
  // Filled before the stored target is read, so the list has rows even if that read fails.
  LoadOptionsIntoListview(lvwOptions, kTargetProject);
  Get_Options(true);
}

void frmCodeMaintenance::Get_Options(bool apply) {
  vb::Guard(Name(), "Get_Options", [&] {
    if (!apply) return;
    // "1" is Module; "0", and anything else ("2" included), Project.
    cboType.ListIndex(Options::ReadText(KeyDefaultTarget) == "1" ? 1 : 0);
  });
}

void frmCodeMaintenance::Form_QueryUnload(int& cancel, int) {
  // A nonzero cancel keeps the window loaded, so the run never loses the form it was handed.
  if (mblnRunning) cancel = 1;
}

void frmCodeMaintenance::cmdCancel_Click() {
  vb::Try([&] {
    // Cancel does not stop a run: it only puts the hourglass back and lets waiting events through.
    if (mblnRunning) {
      MousePointer(kHourglass);
      vb::DoEvents();
      return;
    }
    vb::Unload(*this);
  });
}

void frmCodeMaintenance::mnuFileCodeMaintenance_Click() {
  vb::Try([&] {
    auto& options = vb::FormInstance<frmCodeMaintenanceOptions>();
    options.Show(vb::vbModal);
    // The options window unloads itself on its own OK and Cancel; this covers a window that was
    // merely hidden.
    if (options.Loaded()) vb::Unload(options);
  });
  // A separate step, so the list is refilled with the stored ticks even when showing the options
  // failed.
  vb::Try([&] { LoadOptionsIntoListview(lvwOptions, cboType.Text()); });
  Get_Options(true);
}

// Refusals come first, before anything is locked or shown, so returning false there leaves nothing
// to undo. progress is the caller's pointer, set as soon as the window exists, so that cmdOK_Click
// can unload it even when a later step throws.
bool frmCodeMaintenance::Run(frmProgress*& progress) {
  // Target and ticks are read once: the lists are locked until the run ends.
  const std::string target = cboType.Text();
  const bool project = target == kTargetProject;
  const bool showProgress = Options::ReadFlag(KeyShowProgress, false);
  const OperationTicks ticks = ReadTicks(lvwOptions, project ? kTargetProject : kTargetModule);

  if (ticks.Count() == 0) {
    vb::MsgBox("You must select an operation!", vb::vbExclamation);
    return false;
  }
  if (ticks[Operation::InvertLineNumbers] && ticks[Operation::IndentCode]) {
    vb::MsgBox("You shouldn't run Code Indenting on code with Line Numbers!", vb::vbExclamation);
    return false;
  }
  vbide::VBE& vbe = *VBInstance;
  if (!project) {
    // No selected component gets the same message as an unsaved one.
    auto selected = vbe.SelectedVBComponent();
    if (!selected || NeverSaved(*selected)) {
      vb::MsgBox("You need to save the module before you can use Code Maintenance!", vb::vbExclamation);
      return false;
    }
  } else if (auto active = vbe.ActiveVBProject()) {
    for (const auto& component : active->VBComponents()) {
      // One unsaved component refuses the whole project, before any component has been changed.
      if (NeverSaved(*component)) {
        vb::MsgBox("You need to save all modules before you can use Code Maintenance!", vb::vbExclamation);
        return false;
      }
    }
  }

  MousePointer(kHourglass);
  vb::DoEvents();
  cboType.Enabled(false);
  lvwOptions.Enabled(false);
  if (showProgress) {
    progress = &vb::FormInstance<frmProgress>();
    progress->Setup("ModuleOnly");
    // One step for each ticked operation, and for a project that many for each source file: 3
    // ticks over 12 files give 36. A project without source files would give 0, so the bar then
    // gets 1.
    long maximum = ticks.Count();
    if (project)
      if (auto active = vbe.ActiveVBProject()) maximum *= SourceFileCount(*active);
    vb::Try([&] { progress->prgModule.Max(static_cast<double>(maximum > 0 ? maximum : 1)); });
    progress->lblModule.Caption("");
    progress->Refresh();
    vb::DoEvents();
    MakeTopMost(progress->hWnd());
    progress->Show();
  }

  if (project) {
    // Sorting waits for the whole project run and is skipped when the person declined to go on
    // past a read-only component.
    if (Format_Project(vbe, ticks, progress, *this) && ticks[Operation::SortProcedures])
      SortProjectProcedures(vbe, progress);
  } else {
    Format_Module(vbe, ticks, progress);
  }
  // True means the run was started, not that it succeeded: the results of both runs leave it
  // unchanged, and the window closes.
  return true;
}

void frmCodeMaintenance::cmdOK_Click() {
  // Run's DoEvents can deliver a second click while the first is still at work.
  if (mblnRunning) return;
  mblnRunning = true;
  frmProgress* progress = nullptr;
  bool completed = false;
  // If Run throws, the assignment never happens and completed stays false, so the window stays
  // open.
  vb::Guard(Name(), "cmdOK_Click", [&] { completed = Run(progress); });
  // Every way out: the progress window goes, the lists come back, the run flag drops.
  MousePointer(0);
  vb::DoEvents();
  if (progress && progress->Loaded()) vb::Try([&] { vb::Unload(*progress); });
  vb::Try([&] {
    cboType.Enabled(true);
    lvwOptions.Enabled(true);
  });
  // Must come before the Unload below, which Form_QueryUnload would otherwise cancel.
  mblnRunning = false;
  if (!completed) return;
  // State 0 is a normal window; the position of a minimized or maximized one is not stored.
  if (WindowState() == 0) SaveFormPosition(*this, CodeMaintenanceName);
  vb::Unload(*this);
}

}  // namespace qv
