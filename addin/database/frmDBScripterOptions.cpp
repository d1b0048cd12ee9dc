/*
 * Edits the stored defaults that the scripter window loads, together with the connection's two
 * time-outs. Loading the form fills the boxes through Set_Options, and OK writes them back through
 * Update_Registry before unloading. Cancel unloads without writing. The two methods must cover the
 * same settings in the same form, or a value would not come back as it was saved.
 */
#include "database/frmDBScripterOptions.h"

#include <string>

#include "database/DBToolSettings.h"
#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "database/DBScripterShared.h"
#include "database/StoredPassword.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Strings.h"

namespace qv {
namespace {

constexpr const char* kModule = "frmDBScripterOptions";
// The key for both saving and restoring the window's position; the two calls must use the same
// one.
constexpr const char* kWindowName = "DDSrO112";
constexpr long kMinWidth = 4410;
constexpr long kMinHeight = 3855;

const bool registered = vb::RegisterFormClass<frmDBScripterOptions>("frmDBScripterOptions");

}  // namespace

// The handlers keep references to the form and the box, so both must live as long as the events
// can fire. Here the boxes are members of the form.
void WireTimeoutBox(vb::Form& form, vb::TextBox& box) {
  box.MaxLength(3);
  box.GotFocus.Bind([&form, &box] { vb::Try([&] { SelectTextOnFocus(form, box); }); });
  // The filter works by writing its result back into keyAscii, which is passed by reference.
  box.KeyPress.Bind([](int& keyAscii) { keyAscii = Numbers_Only(keyAscii, true, true); });
  // The default is filled in on leaving, not while typing, so the box can be emptied to enter a
  // new number. " 0 " is trimmed and becomes "30", while "45" stays.
  box.LostFocus.Bind([&box] {
    vb::Try([&] {
      const std::string text = vb::Trim(box.Text());
      if (text.empty() || text == "0") box.Text("30");
    });
  });
}

frmDBScripterOptions::frmDBScripterOptions() : Form("frmDBScripterOptions") {
  Caption("DB Data Scripter Options");
  Move(500, 500, kMinWidth, kMinHeight);
  // Lets the form's KeyDown see F1 whichever control has the focus.
  KeyPreview(true);
  fraDefaults.Caption("&Defaults");
  fraDefaults.Move(60, 0, 4170, 2700);
  lblName.Caption("&Filename:");
  lblName.Move(120, 300, 1200, 255);
  txtFile.Move(1380, 240, 2280, 315);
  cmdFile.Caption("...");
  cmdFile.Move(3690, 240, 360, 315);
  lblClearDown.Caption("Clear D&own:");
  lblClearDown.Move(120, 720, 1200, 255);
  FillClearDown(cboClearDown);
  cboClearDown.Move(1380, 660, 2670, 315);
  lblUsername.Caption("&Username:");
  lblUsername.Move(120, 1140, 1200, 255);
  txtUsername.Move(1380, 1080, 2670, 315);
  lblPassword.Caption("&Password:");
  lblPassword.Move(120, 1560, 1200, 255);
  // Shown as "*": the password is a secret, also here.
  txtPassword.PasswordChar('*');
  txtPassword.Move(1380, 1500, 2670, 315);
  lblConnTimeout.Caption("Conn. &Timeout ");
  lblConnTimeout.Move(120, 1980, 1200, 255);
  txtConnTimeout.Move(1380, 1920, 600, 315);
  lblCommTimeout.Caption("Comm. T&imeout ");
  lblCommTimeout.Move(2100, 1980, 1300, 255);
  txtCommTimeout.Move(3450, 1920, 600, 315);
  cmdOK.Caption("OK");
  cmdOK.Default(true);
  cmdOK.Move(1700, 2820, 1215, 375);
  cmdCancel.Caption("Cancel");
  cmdCancel.Cancel(true);
  cmdCancel.Move(3000, 2820, 1215, 375);

  On(Load, &frmDBScripterOptions::Form_Load);
  On(Resize, &frmDBScripterOptions::Form_Resize);
  On(cmdOK.Click, &frmDBScripterOptions::cmdOK_Click);
  // Nothing is stored on this path, so the edits are dropped with the window.
  cmdCancel.Click.Bind([this] { vb::Try([&] { vb::Unload(*this); }); });
  cmdFile.Click.Bind([this] { vb::Guard(kModule, "cmdFile_Click", [&] { ChooseScriptFile(CommonDialog1, txtFile); }); });
  KeyDown.Bind([this](int& keyCode, int) {
    if (keyCode == vb::vbKeyF1) vb::Try([&] { ShowHelp(hWnd(), "DBDataScripterOptions.html"); });
  });
  for (vb::TextBox* box : {&txtFile, &txtUsername, &txtPassword})
    box->GotFocus.Bind([this, box] { vb::Try([&] { SelectTextOnFocus(*this, *box); }); });
  WireTimeoutBox(*this, txtConnTimeout);
  WireTimeoutBox(*this, txtCommTimeout);
}

// The position is restored in its own vb::Try; if that fails, the one set by the constructor
// remains.
void frmDBScripterOptions::Form_Load() {
  Set_Options();
  vb::Try([&] { RestoreFormPosition(*this, kWindowName); });
}

// Only the minimum size is enforced, as the controls keep the fixed places the constructor gave
// them.
void frmDBScripterOptions::Form_Resize() {
  vb::Try([&] {
    if (Width() < kMinWidth) Width(kMinWidth);
  });
  vb::Try([&] {
    if (Height() < kMinHeight) Height(kMinHeight);
  });
}

// One guard covers all the reads, so an error in one leaves the boxes after it unfilled.
void frmDBScripterOptions::Set_Options() {
  vb::Guard(kModule, "Set_Options", [&] {
    txtFile.Text(setting::ScripterFile.Read());
    // The same mapping as in the scripter window: 1 selects the second entry, any other number the
    // first.
    cboClearDown.ListIndex(vb::CDbl(setting::ScripterClearDown.Read()) == 1 ? 1 : 0);
    txtUsername.Text(setting::ScripterUser.Read());
    txtPassword.Text(ReadStoredPassword("DDaScDP116"));
    txtConnTimeout.Text(setting::ScripterConnectionTimeout.Read());
    txtCommTimeout.Text(setting::ScripterCommandTimeout.Read());
  });
}

void frmDBScripterOptions::Update_Registry() {
  vb::Guard(kModule, "Update_Registry", [&] {
    Options::WriteText(setting::ScripterFile.Key, txtFile.Text());
    // The index itself is stored, "0" or "1", which Set_Options turns back into the same entry.
    // With no entry selected "-1" is stored, and that reads back as the first.
    Options::WriteText(setting::ScripterClearDown.Key, std::to_string(cboClearDown.ListIndex()));
    Options::WriteText(setting::ScripterUser.Key, txtUsername.Text());
    // The password has its own writer, matching ReadStoredPassword; the entry name is shared with
    // the scripter window.
    WriteStoredPassword("DDaScDP116", txtPassword.Text());
    Options::WriteText(setting::ScripterConnectionTimeout.Key, txtConnTimeout.Text());
    Options::WriteText(setting::ScripterCommandTimeout.Key, txtCommTimeout.Text());
  });
}

// The boxes and the position are read while the form is still loaded, so the unload must come
// last.
void frmDBScripterOptions::cmdOK_Click() {
  vb::Guard(kModule, "cmdOK_Click", [&] {
    Update_Registry();
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, kWindowName);
    vb::Unload(*this);
  });
}

}  // namespace qv
