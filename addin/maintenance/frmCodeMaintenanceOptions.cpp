/*
 * Edits the stored defaults that the Code Maintenance window starts from. Loading fills the
 * operation list, then puts the stored default target into both combo boxes; choosing another
 * target in cboTarget refills the list with that target's operations. OK writes the settings
 * through Update_Registry, saves the window position and closes, while Cancel closes without
 * writing.
 */
#include "maintenance/frmCodeMaintenanceOptions.h"

#include <string>

#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "maintenance/MaintenanceOperations.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"

namespace qv {

namespace {

constexpr long kWidth = 3465;
constexpr long kHeight = 5790;

}  // namespace

frmCodeMaintenanceOptions::frmCodeMaintenanceOptions() : Form("frmCodeMaintenanceOptions") {
  Caption("Code Maintenance Options");
  Move(0, 0, kWidth, kHeight);
  // The form sees keys before the focused control does, so the help key handled in KeyDown works
  // from every control.
  KeyPreview(true);

  fraDefaults.Caption("&Defaults");
  fraDefaults.Move(75, 30, 3195, 4740);
  lblDefaultTarget.Caption("Default &Target:");
  lblDefaultTarget.Move(120, 270, 2900, 195);
  cboDefaultTarget.Style(vb::vbComboDropdownList);
  cboTarget.Style(vb::vbComboDropdownList);
  for (vb::ComboBox* box : {&cboDefaultTarget, &cboTarget}) {
    // The position in the box is the stored value of the default target, so Project must stay at 0
    // and Module at 1.
    box->AddItem(std::string(kTargetProject));
    box->AddItem(std::string(kTargetModule));
  }
  cboDefaultTarget.Move(120, 510, 2950, 315);
  chkShowProgress.Caption("Show &Progress");
  chkShowProgress.Move(120, 930, 2900, 210);
  lblTarget.Caption("T&arget:");
  lblTarget.Move(120, 1260, 2900, 195);
  cboTarget.Move(120, 1500, 2950, 315);
  SetUpOperationList(lvwOptions, 2700);
  lvwOptions.Move(120, 1890, 2950, 2730);
  cmdOK.Caption("OK");
  cmdOK.Default(true);
  cmdOK.Move(720, 4860, 1215, 345);
  cmdCancel.Caption("Cancel");
  cmdCancel.Cancel(true);
  cmdCancel.Move(2010, 4860, 1215, 345);

  On(Load, &frmCodeMaintenanceOptions::Form_Load);
  On(cmdOK.Click, &frmCodeMaintenanceOptions::cmdOK_Click);
  cmdCancel.Click.Bind([this] { vb::Try([&] { vb::Unload(*this); }); });
  cboTarget.Click.Bind([this] { LoadOptionsIntoListview(lvwOptions, cboTarget.Text()); });
  cboTarget.GotFocus.Bind([this] { vb::Try([&] { SelectTextOnFocus(*this, cboTarget); }); });
  KeyDown.Bind([this](int& keyCode, int) {
    // 112 is the key code of F1.
    if (keyCode == 112) vb::Try([&] { ShowHelp(hWnd(), "CodeMaintenanceOptions.html"); });
  });
  Resize.Bind([this] { KeepFixedSize(*this, kWidth, kHeight); });
}

void frmCodeMaintenanceOptions::Form_Load() {
  // Gives the list its rows before the settings are read, since a failed read selects no target
  // and so causes no refill.
  LoadOptionsIntoListview(lvwOptions, kTargetProject);
  Load_Options_From_Registry();
  vb::Try([&] { RestoreFormPosition(*this, CodeMaintenanceOptionsName); });
}

void frmCodeMaintenanceOptions::Load_Options_From_Registry() {
  vb::Guard(Name(), "Load_Options_From_Registry", [&] {
    // A missing default target fails the conversion; the controls keep what they show.
    const int index = static_cast<int>(vb::CLng(Options::ReadText(KeyDefaultTarget)));
    cboDefaultTarget.ListIndex(index);
    // Selecting the target raises its Click, which refills the list; cboDefaultTarget has no such
    // handler and leaves the list alone.
    cboTarget.ListIndex(index);
    chkShowProgress.Value(static_cast<int>(Options::ReadLong(KeyShowProgress, 1)));
  });
}

void frmCodeMaintenanceOptions::Update_Registry() {
  vb::Guard(Name(), "Update_Registry", [&] {
    Options::WriteLong(KeyDefaultTarget, cboDefaultTarget.ListIndex());
    // Only the ticks of the target shown in cboTarget are written; the other target's stored ticks
    // stay as they were.
    const std::string target = cboTarget.Text() == kTargetProject ? std::string(kTargetProject)
                                                                  : std::string(kTargetModule);
    // Settings and list items are both keyed by target and row, so the list must hold the rows of
    // this same target when it is read.
    for (const OperationRow& row : kOperations)
      Options::WriteFlag(OperationSettingsKey(target, row),
                         lvwOptions.ListItems().Item(OperationItemKey(target, row)).Checked());
    Options::WriteLong(KeyShowProgress, chkShowProgress.Value());
  });
}

void frmCodeMaintenanceOptions::cmdOK_Click() {
  vb::Guard(Name(), "cmdOK_Click", [&] {
    Update_Registry();
    // Done before the unload, while the window still has a position to save, and only in the
    // normal state (0).
    if (WindowState() == 0) SaveFormPosition(*this, CodeMaintenanceOptionsName);
    vb::Unload(*this);
  });
}

}  // namespace qv
