/*
 * Builds the options window for the source-control runs and moves its settings between the
 * controls and the stored options. Form_Load fills the scope lists and then calls Set_Options;
 * cmdOK_Click checks the path, calls Update_Registry and unloads, while Cancel unloads without
 * writing. The user name has a second home in mstrUserName, because its text box is blanked while
 * the current Windows user is chosen, and it is that field which gets saved. Two tab pages share
 * one set of tab indexes, which tabSourceSafe_Click deals out again for the page in front.
 */
#include "project/frmMSSourceSafeOptions.h"

#include <array>

#include "commands/Launchers.h"
#include "core/OptionKeys.h"
#include "core/modEncryption.h"
#include "core/modGeneral.h"
#include "core/modGeneralEnvironment.h"
#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "project/SourceSafeProjects.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"
#include "vss/SourceSafe.h"

namespace qv {

namespace {

constexpr std::string_view kToolName = "MS Sourcesafe Options";
// Both colours have the high bit set, which marks an index into the Windows system colours, so the
// box follows the user's colour scheme instead of a fixed RGB value.
constexpr long kButtonFace = static_cast<long>(0x8000000F);
constexpr long kWindowColour = static_cast<long>(0x80000005);
// The smallest width Form_Resize allows and the one height it keeps; the constructor derives its
// first layout from the same width.
constexpr long kMinWidth = 4095;
constexpr long kHeight = 4065;

// Runs during static initialisation, so the launcher is known by its name before any window of
// this class exists.
const bool kLauncher = RegisterLauncher<frmMSSourceSafeOptions>("Show_SourceSafeOptions");

// A check box's state from a flag read as the source-control runs read it.
int Checked(bool on) { return on ? vb::vbChecked : vb::vbUnchecked; }

// Deciphers with the same key Update_Registry enciphers with; the two must change together or
// stored names can no longer be read.
std::string StoredUserName() { return DecryptText(SourceSafeCipherKey(), Options::ReadText(KeySourceSafeUser)); }

// Selects the entries one after the other and stops at the first that matches: none matching
// leaves the last one selected.
void SelectScope(vb::ComboBox& box, const std::string& stored) {
  for (int i = 0; i < box.ListCount(); ++i) {
    // Matching goes through the box's own text, so each entry has to be selected to be compared.
    // With the two entries Form_Load adds, an unknown stored scope ends on ScopeCurrentProject,
    // the second one.
    box.ListIndex(i);
    if (box.Text() == stored) break;
  }
}

}  // namespace

// Lays out the controls first and binds the handlers afterwards, so no handler runs on a
// half-built window. The option values come later, in Form_Load, when the handlers are live.
frmMSSourceSafeOptions::frmMSSourceSafeOptions() : Form("frmMSSourceSafeOptions") {
  Caption("MS SourceSafe Options");
  Move(0, 0, kMinWidth, kHeight);
  KeyPreview(true);
  tabSourceSafe.Tabs(2);
  tabSourceSafe.TabCaption(0, "Sou&rceSafe");
  tabSourceSafe.TabCaption(1, "A&dd-ins");
  tabSourceSafe.Move(60, 60, kMinWidth - 250, 3120);
  fraSourceSafe.Caption("SourceSa&fe");
  // The width is 4095 - 250 - 195 = 3650, the same two margins Form_Resize subtracts; a margin
  // changed here has to change there too.
  fraSourceSafe.Move(90, 420, kMinWidth - 250 - 195, 2580);
  lblIni.Caption("&ini File Location:");
  lblIni.Move(120, 300, 2500, 195);
  txtINIFile.Move(120, 540, fraSourceSafe.Width() - 615, 315);
  cmdFile.Caption("...");
  // Placed from the text box's right edge: 120 + 3035 + 75 = 3230, where 3035 is the frame's 3650
  // less 615.
  cmdFile.Move(txtINIFile.Left() + txtINIFile.Width() + 75, 540, 375, 315);
  chkUseCurrentUsername.Caption("Use Curre&nt User");
  chkUseCurrentUsername.Move(120, 1000, 2500, 255);
  lblUsername.Caption("&Username:");
  lblUsername.Move(120, 1380, 2500, 195);
  txtUsername.Move(120, 1620, 2500, 315);
  lblPassword.Caption("Pass&word:");
  lblPassword.Move(120, 2000, 2500, 195);
  txtPassword.PasswordChar('*');
  txtPassword.Move(120, 2240, 2500, 315);
  fraGLV.Caption("&Get Latest Versions");
  fraGLV.Move(90, 420, fraSourceSafe.Width(), 1215);
  lblGLVUse.Caption("Us&e:");
  lblGLVUse.Move(120, 300, 600, 195);
  cboGLVUse.Style(vb::vbComboDropdownList);
  cboGLVUse.Move(720, 240, fraGLV.Width() - 1830, 315);
  chkGLVConfirm.Caption("Confir&m Operation");
  chkGLVConfirm.Move(120, 660, 2000, 255);
  chkGLVAutoClose.Caption("Au&to Close ");
  chkGLVAutoClose.Move(120, 900, 2000, 255);
  fraMCI.Caption("Mu&lti Check-In");
  fraMCI.Move(90, 1700, fraSourceSafe.Width(), 1335);
  lblMCIUse.Caption("U&se:");
  lblMCIUse.Move(120, 300, 600, 195);
  cboMCIUse.Style(vb::vbComboDropdownList);
  cboMCIUse.Move(720, 240, cboGLVUse.Width(), 315);
  chkMCIConfirm.Caption("Confirm &Operation");
  chkMCIConfirm.Move(120, 660, 2000, 255);
  chkMCIUpdate.Caption("U&pdate SourceSafe");
  chkMCIUpdate.Move(120, 900, 2000, 255);
  chkMCIAutoClose.Caption("&Auto Close ");
  chkMCIAutoClose.Move(120, 1140, 2000, 255);
  cmdOK.Caption("OK");
  cmdOK.Default(true);
  cmdCancel.Caption("Cancel");
  cmdCancel.Cancel(true);
  cmdCancel.Move(kMinWidth - 1420, 3270, 1215, 345);
  // Set after Cancel because it takes its position from it: Cancel starts at 4095 - 1420 = 2675
  // and OK at 1375.
  cmdOK.Move(cmdCancel.Left() - 1300, 3270, 1215, 345);

  On(Load, &frmMSSourceSafeOptions::Form_Load);
  On(cmdOK.Click, &frmMSSourceSafeOptions::cmdOK_Click);
  On(cmdFile.Click, &frmMSSourceSafeOptions::cmdFile_Click);
  On(chkUseCurrentUsername.Click, &frmMSSourceSafeOptions::chkUseCurrentUsername_Click);
  On(Resize, &frmMSSourceSafeOptions::Form_Resize);
  cmdCancel.Click.Bind([this] { vb::Unload(*this); });
  // Each change to the box is copied to mstrUserName, including changes made by code. That is why
  // chkUseCurrentUsername_Click has to put the name back after blanking the box.
  txtUsername.Change.Bind([this] { mstrUserName = txtUsername.Text(); });
  tabSourceSafe.Click.Bind([this](int) { tabSourceSafe_Click(); });
  Activate.Bind([this] {
    vb::Try([&] {
      tabSourceSafe.Tab(0);  // its Click keeps the keyboard order and sets the focus
    });
  });
  KeyDown.Bind([this](int& keyCode, int) {
    // 112 is the F1 key. KeyPreview lets the form see it before the focused control does, and the
    // page in front picks the help section.
    if (keyCode != 112) return;
    vb::Guard(Name(), "Form_KeyDown", [&] {
      ShowHelp(hWnd(), tabSourceSafe.Tab() == 0 ? "SourcesafeOptions.html#SourceSafe" : "SourcesafeOptions.html#Addins");
    });
  });
  for (vb::TextBox* box : {&txtINIFile, &txtUsername, &txtPassword})
    box->GotFocus.Bind([this, box] { vb::Try([&] { SelectTextOnFocus(*this, *box); }); });
}

void frmMSSourceSafeOptions::Form_Load() {
  vb::Guard(Name(), "Form_Load", [&] {
    // Both lists need their entries before Set_Options runs, since SelectScope can only select
    // what is already there.
    for (vb::ComboBox* box : {&cboGLVUse, &cboMCIUse}) {
      box->AddItem(std::string(ScopeProjectGroup));
      box->AddItem(std::string(ScopeCurrentProject));
    }
    Set_Options();
    vb::Try([&] { tabSourceSafe.Tab(0); });
  });
}

bool frmMSSourceSafeOptions::Is_SourceSafe_Installed() {
  // Only whether creation raises an error counts; the object itself is dropped at once.
  return !vb::Try([&] { vss::CreateVSSDatabase(); });
}

void frmMSSourceSafeOptions::Set_Options() {
  vb::Guard(Name(), "Set_Options", [&] {
    txtINIFile.Text(Options::ReadText(KeySourceSafeDatabase));
    chkUseCurrentUsername.Value(Checked(Options::ReadFlag(KeySourceSafeUseCurrentUser, false)));
    // Either branch leaves the stored name in mstrUserName, the first by way of the text box's
    // change handler. With the current user chosen the box stays empty and the field is set
    // directly, so that a later OK writes the name back instead of erasing it.
    if (chkUseCurrentUsername.Value() == 0)
      txtUsername.Text(StoredUserName());
    else
      mstrUserName = StoredUserName();
    txtPassword.Text(DecryptText(SourceSafeCipherKey(), Options::ReadText(KeySourceSafePassword)));
    chkGLVConfirm.Value(static_cast<int>(vb::CLng(setting::GetLatestConfirm.Read())));
    // An option not stored yet falls back to "0", which leaves the box unchecked.
    chkGLVAutoClose.Value(static_cast<int>(vb::CLng(Options::ReadText(KeyGetLatestAutoClose, "0"))));
    SelectScope(cboGLVUse, Options::ReadText(KeyGetLatestScope, ScopeProjectGroup));
    chkMCIConfirm.Value(static_cast<int>(vb::CLng(setting::CheckInConfirm.Read())));
    chkMCIUpdate.Value(Checked(Options::ReadFlag(KeyCheckInUpdate, false)));
    chkMCIAutoClose.Value(static_cast<int>(vb::CLng(Options::ReadText(KeyCheckInAutoClose, "0"))));
    SelectScope(cboMCIUse, Options::ReadText(KeyCheckInScope, ScopeProjectGroup));
  });
}

// Writes what Set_Options reads, under the same keys. A setting added to one needs its counterpart
// in the other, or it is lost the next time the window opens.
void frmMSSourceSafeOptions::Update_Registry() {
  vb::Guard(Name(), "Update_Registry", [&] {
    Options::WriteText(KeySourceSafeDatabase, txtINIFile.Text());
    Options::WriteLong(KeySourceSafeUseCurrentUser, chkUseCurrentUsername.Value());
    // Taken from mstrUserName and not from the text box, which is blank while the current Windows
    // user is chosen.
    Options::WriteText(KeySourceSafeUser, EncryptText(SourceSafeCipherKey(), mstrUserName));
    Options::WriteText(KeySourceSafePassword, EncryptText(SourceSafeCipherKey(), txtPassword.Text()));
    Options::WriteLong(setting::GetLatestConfirm.Key, chkGLVConfirm.Value());
    Options::WriteLong(KeyGetLatestAutoClose, chkGLVAutoClose.Value());
    Options::WriteText(KeyGetLatestScope, cboGLVUse.Text());
    Options::WriteLong(setting::CheckInConfirm.Key, chkMCIConfirm.Value());
    Options::WriteLong(KeyCheckInUpdate, chkMCIUpdate.Value());
    Options::WriteLong(KeyCheckInAutoClose, chkMCIAutoClose.Value());
    Options::WriteText(KeyCheckInScope, cboMCIUse.Text());
  });
}

void frmMSSourceSafeOptions::chkUseCurrentUsername_Click() {
  vb::Guard(Name(), "chkUseCurrentUsername_Click", [&] {
    if (chkUseCurrentUsername.Value() == 1) {
      // The name has to be read before the box is cleared and restored after it. With "user1" in
      // the box, clearing it makes mstrUserName empty through the change handler, and the next
      // line sets it to "user1" again.
      const std::string typed = txtUsername.Text();
      txtUsername.Text("");
      mstrUserName = typed;  // the box's change handler emptied it
      txtUsername.Enabled(false);
      txtUsername.BackColor(kButtonFace);
    } else {
      // Filling the box also refreshes mstrUserName through the change handler, so the box and the
      // field agree again once typing is allowed.
      txtUsername.Text(StoredUserName());
      txtUsername.Enabled(true);
      txtUsername.BackColor(kWindowColour);
    }
  });
}

void frmMSSourceSafeOptions::cmdFile_Click() {
  vb::Guard(Name(), "cmdFile_Click", [&] {
    CommonDialog1.Filter = "ini Files (*.ini)|*.ini|All (*.*)|*.*";
    CommonDialog1.FilterIndex = 1;
    CommonDialog1.ShowOpen();
    // A blank file name leaves the path in the box as it was.
    if (!vb::Trim(CommonDialog1.FileName).empty()) txtINIFile.Text(CommonDialog1.FileName);
  });
}

void frmMSSourceSafeOptions::cmdOK_Click() {
  vb::Guard(Name(), "cmdOK_Click", [&] {
    // This is only a notice: the settings can still be saved on a machine without SourceSafe.
    if (!Is_SourceSafe_Installed())
      vb::MsgBox(
          "MS SourceSafe V6 does not seem to be installed! Get Latest Versions and Multi Check In will not be "
          "available until MS SourceSafe V6 is installed!",
          vb::vbExclamation);
    // An empty path is accepted, and otherwise only the folder part is tested. For
    // "C:\vss\srcsafe.ini" that is the folder, not whether the ini file exists. A bad folder
    // returns before Update_Registry, so nothing is stored and the window stays open.
    if (!vb::Trim(txtINIFile.Text()).empty() && !IsValidPath(GetPathOnly(txtINIFile.Text()))) {
      vb::MsgBox("You must enter a valid path!", vb::vbExclamation);
      vb::Try([&] { txtINIFile.SetFocus(); });
      return;
    }
    Update_Registry();
    // The position is kept only for a normal window, as a minimised or maximised one has no
    // placement worth restoring, and it must be read before the unload.
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, kToolName);
    vb::Unload(*this);
  });
}

// Rebuilds keyboard order for the page in front. Controls of the other page lose their tab stop,
// so the Tab key cannot land on a control that is hidden.
void frmMSSourceSafeOptions::tabSourceSafe_Click() {
  vb::Try([&] {
    const bool first = tabSourceSafe.Tab() == 0;
    for (vb::Control* c : std::initializer_list<vb::Control*>{&cboGLVUse, &chkGLVConfirm, &cboMCIUse, &chkMCIConfirm,
                                                              &chkMCIUpdate, &chkGLVAutoClose, &chkMCIAutoClose})
      c->TabStop(!first);
    for (vb::Control* c :
         std::initializer_list<vb::Control*>{&txtINIFile, &cmdFile, &chkUseCurrentUsername, &txtUsername, &txtPassword})
      c->TabStop(first);
    // Indexes are dealt out in list order from 1, so the lists are the tab order. Each label
    // stands directly before its control, because a label's access key moves the focus to the next
    // control in that order. OK and Cancel appear in both lists and close the round on either
    // page.
    int index = 1;
    if (first) {
      for (vb::Control* c : std::initializer_list<vb::Control*>{&fraSourceSafe, &lblIni, &txtINIFile, &cmdFile,
                                                                &chkUseCurrentUsername, &lblUsername, &txtUsername,
                                                                &lblPassword, &txtPassword, &cmdOK, &cmdCancel})
        c->TabIndex(index++);
      txtINIFile.SetFocus();
    } else {
      for (vb::Control* c : std::initializer_list<vb::Control*>{&fraGLV, &lblGLVUse, &cboGLVUse, &chkGLVConfirm,
                                                                &chkGLVAutoClose, &fraMCI, &lblMCIUse, &cboMCIUse,
                                                                &chkMCIConfirm, &chkMCIUpdate, &chkMCIAutoClose,
                                                                &cmdOK, &cmdCancel})
        c->TabIndex(index++);
      // Setting the focus comes last, so an error from a control that cannot take it yet costs
      // nothing else; vb::Try swallows it.
      cboGLVUse.SetFocus();
    }
  });
}

// Holds the height fixed and the width at kMinWidth or more, then stretches the contents. The
// order matters, as each width is derived from the one set before it. At a width of 5000 the tab
// gets 4750, the frames 4555, the path box 3940 and the scope lists 2725, while Cancel moves to
// 3580 and OK to 2280.
void frmMSSourceSafeOptions::Form_Resize() {
  vb::Try([&] {
    // A minimised or maximised window is left alone, because its size cannot be set.
    if (WindowState() != vb::vbNormal) return;
    if (Width() < kMinWidth) Width(kMinWidth);
    if (Height() != kHeight) Height(kHeight);
    tabSourceSafe.Width(Width() - 250);
    fraSourceSafe.Width(tabSourceSafe.Width() - 195);
    txtINIFile.Width(fraSourceSafe.Width() - 615);
    cmdFile.Left(txtINIFile.Left() + txtINIFile.Width() + 75);
    fraGLV.Width(fraSourceSafe.Width());
    fraMCI.Width(fraSourceSafe.Width());
    cboGLVUse.Width(fraGLV.Width() - 1830);
    cboMCIUse.Width(cboGLVUse.Width());
    cmdCancel.Left(Width() - 1420);
    cmdOK.Left(cmdCancel.Left() - 1300);
  });
}

}  // namespace qv
