/*
 * Edits one project's backup settings and stores them under that project's registry key. The
 * launcher calls LoadSettings, which fills the controls while their handlers are already live;
 * cmdOK_Click later hands everything to UpdateRegistry. The folders live in mstrDayLocations, and
 * txtLocation is only a view of the entry in use, kept in step by the handlers of the day list and
 * the text box. Because the click handlers clear dependent values, a check box has to be set
 * before the values it governs.
 */
#include "project/frmProjectBackupSetup.h"

#include "commands/Launchers.h"
#include "core/frmSelectFolder.h"
#include "core/modGeneral.h"
#include "core/modGeneralWindows.h"
#include "core/modRegistry.h"
#include "project/modProjectBackup.h"
#include "vbide/VBE.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/ObjectRef.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

namespace {

constexpr const char* kModule = "frmProjectBackupSetup";
constexpr const char* kWindowName = "Project Backup Setup";
constexpr long kWidth = 4965;
constexpr long kHeight = 4320;
// System colour indexes, marked by the high bit: the name box looks like a window when it can be
// edited and like the form's surface when it cannot.
constexpr long kWindowBackground = 0x80000005;
constexpr long kButtonFace = 0x8000000F;
// Counts from 0 while mstrDayLocations counts from 1, so day 3 is kDays[2], "Wednesday".
constexpr const char* kDays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

const bool kRegistered = vb::RegisterFormClass<frmProjectBackupSetup>("frmProjectBackupSetup");

const bool kLauncher = RegisterLauncher<frmProjectBackupSetup>(
    "Show_ProjectBackupSetup", [](frmProjectBackupSetup& w, Launch&) {
      // When LoadSettings returns false it has already unloaded the window, so the launch must
      // stop instead of showing it.
      return w.LoadSettings() ? SetUpResult::Show : SetUpResult::Stop;
    });

std::string CheckValue(const vb::CheckBox& box) { return box.Value() == vb::vbChecked ? "1" : "0"; }

}  // namespace

// Lays out the controls and then binds the handlers. They are in place before LoadSettings assigns
// values, and it counts on that, for instance to have OK enabled by a stored name.
frmProjectBackupSetup::frmProjectBackupSetup() : Form("frmProjectBackupSetup") {
  Caption("Project Backup Setup");
  Move(500, 500, kWidth, kHeight);
  KeyPreview(true);
  fraProjectBackup.Move(90, 30, 4665, 3315);
  chkDoGroup.Caption("&Include Group");
  chkDoGroup.Move(150, 270, 2175, 255);
  chkIncludeOtherFiles.Caption("Inc. Ot&her Files in Folder");
  chkIncludeOtherFiles.Move(150, 540, 2295, 255);
  chkIncludeAllSubfolders.Caption("In&c. All Subfolders");
  chkIncludeAllSubfolders.Move(150, 810, 2175, 255);
  chkShowProgress.Caption("&Show Progress");
  chkShowProgress.Move(2520, 270, 1995, 255);
  chkStorePath.Caption("S&tore Path");
  chkStorePath.Move(2520, 540, 1995, 255);
  lblCompLevel.Caption("Co&mpress. Level:");
  lblCompLevel.Move(2520, 855, 1215, 195);
  cboCompressLevel.Style(vb::vbComboDropdownList);
  cboCompressLevel.Move(3735, 795, 810, 315);
  tabSetup.Move(150, 1170, 4380, 2010);
  tabSetup.Tabs(2);
  tabSetup.TabCaption(0, "&Name");
  tabSetup.TabCaption(1, "&Location");
  fraName.Caption("&Name");
  fraName.Move(90, 360, 4200, 1560);
  chkDefaultName.Caption("Us&e Default Name ");
  chkDefaultName.Move(120, 270, 2175, 255);
  txtName.Move(120, 630, 3960, 315);
  fraLocation.Caption("L&ocation");
  fraLocation.Move(90, 360, 4200, 1560);
  chkDifferentLocation.Caption("&Use Different Location on Different Days");
  chkDifferentLocation.Move(120, 240, 3960, 255);
  lblDays.Caption("&Days:");
  lblDays.Move(120, 600, 735, 195);
  cboDays.Style(vb::vbComboDropdownList);
  cboDays.Move(870, 540, 1935, 315);
  lblFolder.Caption("&Folder:");
  lblFolder.Move(120, 1020, 735, 195);
  txtLocation.Move(870, 960, 2895, 315);
  cmdFind.Caption("...");
  cmdFind.Move(3810, 960, 315, 315);
  cmdOK.Caption("OK");
  cmdOK.Move(2250, 3435, 1215, 345);
  cmdOK.Default(true);
  cmdCancel.Caption("Cancel");
  cmdCancel.Move(3540, 3435, 1215, 345);
  cmdCancel.Cancel(true);

  On(Load, &frmProjectBackupSetup::Form_Load);
  On(Activate, &frmProjectBackupSetup::Form_Activate);
  On(Resize, &frmProjectBackupSetup::Form_Resize);
  On(KeyDown, &frmProjectBackupSetup::Form_KeyDown);
  On(tabSetup.Click, &frmProjectBackupSetup::tabSetup_Click);
  On(chkDefaultName.Click, &frmProjectBackupSetup::chkDefaultName_Click);
  On(txtName.Change, &frmProjectBackupSetup::txtName_Change);
  On(txtName.GotFocus, &frmProjectBackupSetup::txtName_GotFocus);
  On(chkDifferentLocation.Click, &frmProjectBackupSetup::chkDifferentLocation_Click);
  On(cboDays.Click, &frmProjectBackupSetup::cboDays_Click);
  On(txtLocation.Change, &frmProjectBackupSetup::txtLocation_Change);
  On(txtLocation.GotFocus, &frmProjectBackupSetup::txtLocation_GotFocus);
  On(cmdFind.Click, &frmProjectBackupSetup::cmdFind_Click);
  On(cmdOK.Click, &frmProjectBackupSetup::cmdOK_Click);
  On(cmdCancel.Click, &frmProjectBackupSetup::cmdCancel_Click);
  On(zipBackup.Progress, &frmProjectBackupSetup::zipBackup_Progress);
}

// VBInstance starts as null and has to be set before settings are loaded or saved. The name is
// asked for afresh on each call and selects the registry key.
std::string frmProjectBackupSetup::ProjectName() const { return vb::Obj(vb::Obj(VBInstance).ActiveVBProject()).Name(); }

void frmProjectBackupSetup::Form_Load() {
  vb::Try([&] {
    tabSetup.Tab(0);
    // The lists are filled on load, before LoadSettings selects entries by position. The order of
    // the compression levels is part of the stored format: "0" is Max and "4" is None.
    for (const char* day : kDays) cboDays.AddItem(day);
    for (const char* level : {"Max", "Good", "Normal", "Low", "None"}) cboCompressLevel.AddItem(level);
    cboDays.Enabled(false);
    // Called directly to set the tab stops for the first page even if selecting tab 0 changed
    // nothing.
    tabSetup_Click(0);
  });
}

bool frmProjectBackupSetup::LoadSettings() {
  bool unregistered = false;
  vb::Guard(kModule, "LoadSettings", [&] {
    // Error 339 is Visual Basic's code for a component that is not correctly registered. Only that
    // one marks the control as missing; the message and the unload wait until the guarded block is
    // left.
    if (vb::IgnoreErrors({339}, [&] { zipBackup.CheckRegistered(); })) {
      unregistered = true;
      return;
    }
    const std::string project = ProjectName();
    fraProjectBackup.Caption("&Project Backup - " + project);
    auto flag = [&](std::string_view name) { return BackupFlag(project, name) ? vb::vbChecked : vb::vbUnchecked; };
    chkDoGroup.Value(flag(BackupValue::IncludeGroup));
    chkIncludeOtherFiles.Value(flag(BackupValue::OtherFiles));
    chkShowProgress.Value(flag(BackupValue::ShowProgress));
    chkStorePath.Value(flag(BackupValue::StorePath));
    chkIncludeAllSubfolders.Value(flag(BackupValue::AllSubfolders));
    // Comes before the name pattern, because the box's click handler blanks the name and switches
    // OK off for an own name. Setting the text afterwards lets txtName_Change enable OK again.
    chkDefaultName.Value(flag(BackupValue::DefaultName));
    std::string level = ReadBackupValue(project, BackupValue::CompressLevel);
    // A missing level selects Max, the first entry; a stored "3" selects position 3, Low.
    cboCompressLevel.ListIndex(level == NotFound || level == "0" ? 0 : static_cast<int>(vb::CLng(level)));
    std::string pattern = ReadBackupValue(project, BackupValue::NamePattern);
    // A missing pattern and a stored "0" both count as no name.
    txtName.Text(pattern == NotFound || pattern == "0" ? std::string() : pattern);
    // Has to precede the loop below, as its click handler clears all the day entries and would
    // wipe folders already read.
    chkDifferentLocation.Value(flag(BackupValue::DayFolders));
    for (size_t day = 1; day <= 7; ++day) {
      std::string folder = ReadBackupValue(project, BackupValue::DayFolder[day - 1]);
      // Day 3 reads DayFolder[2] into entry 3, so Wednesday's folder ends up under its own number.
      // A value not found becomes an empty folder.
      mstrDayLocations[day] = folder == NotFound ? std::string() : folder;
    }
    if (chkDifferentLocation.Value() == vb::vbUnchecked) {
      cboDays.ListIndex(0);
      // With weekday folders off, entry 1 is the single folder. Showing it runs
      // txtLocation_Change, which also empties entries 2 to 7.
      txtLocation.Text(mstrDayLocations[1]);
    } else {
      // Opens on the day the backup run would use; the 1-based day less 1 is the list position.
      // The list's click handler then shows that day's folder.
      cboDays.ListIndex(BackupWeekday() - 1);
    }
  });
  if (!unregistered) return true;
  vb::MsgBox("You need to register VBZip_Control.ocx before Project Backup can be used, see Qorvane.chm for further "
             "details.",
             vb::vbOKOnly | vb::vbExclamation);
  vb::Try([&] { vb::Unload(*this); });
  return false;
}

void frmProjectBackupSetup::Form_Activate() {
  vb::Try([&] { chkDefaultName.SetFocus(); });
}

// Holds a normal window at its fixed size; no control is moved, so the constructor's layout stays
// valid.
void frmProjectBackupSetup::Form_Resize() {
  vb::Try([&] {
    if (WindowState() != vb::vbNormal) return;
    if (Width() != kWidth) Width(kWidth);
    if (Height() != kHeight) Height(kHeight);
  });
}

void frmProjectBackupSetup::Form_KeyDown(int& keyCode, int) {
  if (keyCode == vb::vbKeyF1) vb::Try([&] { ShowHelp(hWnd(), "ProjectBackupSetup.html"); });
}

void frmProjectBackupSetup::tabSetup_Click(int) {
  vb::Try([&] {
    const bool nameTab = tabSetup.Tab() == 0;
    chkDefaultName.TabStop(nameTab);
    // The name box is a tab stop only if its page is in front and an own name is wanted, since it
    // is disabled otherwise.
    txtName.TabStop(nameTab && chkDefaultName.Value() == vb::vbUnchecked);
    chkDifferentLocation.TabStop(!nameTab);
    txtLocation.TabStop(!nameTab);
    cmdFind.TabStop(!nameTab);
  });
}

// Switches between the default name and an own one. The default blanks and disables the name box
// and frees OK at once; an own name leaves OK disabled until txtName_Change sees some text.
void frmProjectBackupSetup::chkDefaultName_Click() {
  vb::Try([&] {
    const bool own = chkDefaultName.Value() == vb::vbUnchecked;
    txtName.Enabled(own);
    txtName.BackColor(own ? kWindowBackground : kButtonFace);
    if (!own) txtName.Text("");
    txtName.TabStop(own);
    cmdOK.Enabled(!own);
  });
}

void frmProjectBackupSetup::txtName_Change() {
  vb::Try([&] {
    // Judged only for an own name, so blanking the box for the default name does not disable OK. A
    // name of spaces counts as empty.
    if (chkDefaultName.Value() == vb::vbUnchecked) cmdOK.Enabled(!vb::Trim(txtName.Text()).empty());
  });
}

void frmProjectBackupSetup::txtName_GotFocus() {
  vb::Try([&] { SelectTextOnFocus(*this, txtName); });
}

// Switching in either direction starts over with empty folders, because entry 1 changes its
// meaning between Monday's folder and the folder for all days.
void frmProjectBackupSetup::chkDifferentLocation_Click() {
  vb::Try([&] {
    for (size_t day = 1; day <= 7; ++day) mstrDayLocations[day].clear();
    txtLocation.Text("");
    cboDays.Enabled(chkDifferentLocation.Value() == vb::vbChecked);
  });
}

void frmProjectBackupSetup::cboDays_Click() {
  vb::Try([&] {
    // A position of -1 means no day is selected and is ignored. Setting the text runs
    // txtLocation_Change, which writes the same folder back to the same entry, so nothing changes.
    if (cboDays.ListIndex() >= 0) txtLocation.Text(mstrDayLocations[static_cast<size_t>(cboDays.ListIndex()) + 1]);
  });
}

// Stores each edit at once, so changing the day loses nothing. With weekday folders off,
// "D:\Backup" goes to entry 1 and the others are emptied; with them on and Wednesday selected,
// position 2, it goes to entry 3 alone.
void frmProjectBackupSetup::txtLocation_Change() {
  vb::Try([&] {
    if (chkDifferentLocation.Value() == vb::vbUnchecked) {
      mstrDayLocations[1] = txtLocation.Text();
      for (size_t day = 2; day <= 7; ++day) mstrDayLocations[day].clear();
    } else if (cboDays.ListIndex() >= 0) {
      mstrDayLocations[static_cast<size_t>(cboDays.ListIndex()) + 1] = txtLocation.Text();
    }
  });
}

void frmProjectBackupSetup::txtLocation_GotFocus() {
  vb::Try([&] { SelectTextOnFocus(*this, txtLocation); });
}

void frmProjectBackupSetup::cmdFind_Click() {
  vb::Try([&] {
    auto& picker = vb::FormInstance<frmSelectFolder>();
    picker.Show(vb::vbModal);
    // The folder has to be read before the picker is unloaded. A blank one keeps the present
    // location.
    if (!vb::Trim(picker.Folder()).empty()) txtLocation.Text(picker.Folder());
    vb::Unload(picker);
  });
}

// Stops at the first working day without a folder; Saturday and Sunday may be blank without a
// question. With Monday and Tuesday filled and Wednesday blank, day is 3 and the question names
// Wednesday. If all five are filled, day runs on to 6, so callers must look at the question first.
void frmProjectBackupSetup::LocationForEachDay(int& day, std::string& question) {
  vb::Guard(kModule, "LocationForEachDay", [&] {
    question.clear();
    for (day = 1; day <= 5; ++day)
      if (vb::Trim(mstrDayLocations[static_cast<size_t>(day)]).empty()) {
        question = std::string("No location for ") + kDays[day - 1] + ", continue?";
        return;
      }
  });
}

void frmProjectBackupSetup::cmdOK_Click() {
  vb::Guard(kModule, "cmdOK_Click", [&] {
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, kWindowName);
    if (chkDifferentLocation.Value() == vb::vbChecked) {
      int day = 0;
      std::string question;
      LocationForEachDay(day, question);
      // Answering No brings up the location page with the day in question and returns before
      // anything is stored. Yes accepts all blank days at once, as only the first is asked about.
      if (!question.empty() && vb::MsgBox(question, vb::vbYesNo | vb::vbExclamation) == vb::vbNo) {
        tabSetup.Tab(1);
        cboDays.ListIndex(day - 1);
        vb::Try([&] { txtLocation.SetFocus(); });
        return;
      }
    }
    UpdateRegistry();
    vb::Unload(*this);
  });
}

void frmProjectBackupSetup::UpdateRegistry() {
  vb::Guard(kModule, "UpdateRegistry", [&] {
    const std::string key = BackupKeyPath(ProjectName());
    // The old key goes first, so values that are not written below do not linger from an earlier
    // save.
    DeleteRegistryKey(reg::HKEY_CURRENT_USER, key);
    auto write = [&](std::string_view name, std::string_view value) {
      SetRegistryValue(reg::HKEY_CURRENT_USER, key, name, 1, value);
    };
    write(BackupValue::IncludeGroup, CheckValue(chkDoGroup));
    write(BackupValue::OtherFiles, CheckValue(chkIncludeOtherFiles));
    write(BackupValue::AllSubfolders, CheckValue(chkIncludeAllSubfolders));
    write(BackupValue::ShowProgress, CheckValue(chkShowProgress));
    // Stores the list position, which LoadSettings uses again as ListIndex; reordering the levels
    // would change the meaning of saved settings.
    write(BackupValue::CompressLevel, std::to_string(cboCompressLevel.ListIndex()));
    write(BackupValue::StorePath, CheckValue(chkStorePath));
    write(BackupValue::DefaultName, CheckValue(chkDefaultName));
    write(BackupValue::NamePattern, txtName.Text());
    write(BackupValue::DayFolders, CheckValue(chkDifferentLocation));
    // All seven entries are written even with weekday folders off; entries 2 to 7 are then empty.
    for (size_t day = 1; day <= 7; ++day) write(BackupValue::DayFolder[day - 1], mstrDayLocations[day]);
  });
}

void frmProjectBackupSetup::cmdCancel_Click() {
  vb::Try([&] { vb::Unload(*this); });
}

// Passes on only the percentage; the control's text is dropped.
void frmProjectBackupSetup::zipBackup_Progress(int percent, std::string) { ShowZipProgress(percent); }

}  // namespace qv
