/*
 * Lays out the options dialog in code, fills its controls from the stored settings on Load and
 * writes them back on OK. Each setting is read and written in a vb::Try of its own, so the
 * settings are handled independently of one another. OK saves and then runs the Cancel handler, so
 * both buttons end in the same unload, and Cancel by itself stores nothing.
 */
#include "database/frmDBClassGeneratorOptions.h"

#include <string>

#include "database/DBToolSettings.h"
#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "database/StoredPassword.h"
#include "database/frmDBScripterOptions.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"

namespace qv {
namespace {

constexpr const char* kModule = "frmDBClassGeneratorOptions";
// Key for both restoring and saving the form position; the two calls must use the same text to
// find each other's data.
constexpr const char* kWindowName = "DB Class Generator Options";
// The minimum size is also the opening size, and the fixed layout depends on it: the Cancel button
// ends at 2800 + 1215 = 4015, inside 4230.
constexpr long kMinWidth = 4230;
constexpr long kMinHeight = 3300;

// Nothing here reads this constant; it exists so that its initializer registers the class during
// static initialization.
const bool registered = vb::RegisterFormClass<frmDBClassGeneratorOptions>("frmDBClassGeneratorOptions");

}  // namespace

frmDBClassGeneratorOptions::frmDBClassGeneratorOptions() : Form("frmDBClassGeneratorOptions") {
  Caption("DB Class Generator Options");
  Move(500, 500, kMinWidth, kMinHeight);
  // Lets the form see keys before the focused control does, which the F1 handler below relies on.
  KeyPreview(true);
  fraOptions.Caption("&Options");
  fraOptions.Move(60, 0, 3990, 2280);
  lblUsername.Caption("&Username:");
  lblUsername.Move(120, 300, 1200, 255);
  txtUsername.Move(1380, 240, 2490, 315);
  lblPassword.Caption("&Password:");
  lblPassword.Move(120, 660, 1200, 255);
  // Shown as "*": the password is a secret, also here.
  txtPassword.PasswordChar('*');
  txtPassword.Move(1380, 600, 2490, 315);
  lblConnTimeout.Caption("Conn. &Timeout ");
  lblConnTimeout.Move(120, 1020, 1200, 255);
  txtConnTimeout.Move(1380, 960, 600, 315);
  lblCommTimeout.Caption("Comm. T&imeout ");
  lblCommTimeout.Move(2040, 1020, 1250, 255);
  txtCommTimeout.Move(3270, 960, 600, 315);
  chkRemoveDash.Caption("&Remove Dash");
  chkRemoveDash.Move(120, 1380, 1800, 255);
  chkNextCharUpper.Caption("&Next Char. Upper");
  chkNextCharUpper.Move(2040, 1380, 1800, 255);
  chkCreateDefaults.Caption("Create Defau&lts");
  chkCreateDefaults.Move(120, 1680, 1800, 255);
  chkCreateCollection.Caption("Cr&eate Collection");
  chkCreateCollection.Move(2040, 1680, 1800, 255);
  chkUseErrorHandling.Caption("U&se Error Handling");
  chkUseErrorHandling.Move(120, 1980, 1800, 255);
  cmdOK.Caption("OK");
  cmdOK.Default(true);
  cmdOK.Move(1500, 2400, 1215, 375);
  cmdCancel.Caption("Cancel");
  cmdCancel.Cancel(true);
  cmdCancel.Move(2800, 2400, 1215, 375);

  On(Load, &frmDBClassGeneratorOptions::Form_Load);
  // Width and height are corrected separately: a width of 4000 goes back to 4230, while 4230
  // itself is left alone, so a Resize raised by the correction changes nothing more.
  Resize.Bind([this] {
    vb::Try([&] {
      if (Width() < kMinWidth) Width(kMinWidth);
    });
    vb::Try([&] {
      if (Height() < kMinHeight) Height(kMinHeight);
    });
  });
  On(cmdOK.Click, &frmDBClassGeneratorOptions::cmdOK_Click);
  On(cmdCancel.Click, &frmDBClassGeneratorOptions::cmdCancel_Click);
  KeyDown.Bind([this](int& keyCode, int) {
    if (keyCode == vb::vbKeyF1) vb::Try([&] { ShowHelp(hWnd(), "DBClassGeneratorOptions.html"); });
  });
  // The pointer is captured by value because the loop variable is gone when the event fires; the
  // text box it points to is a member of the form.
  for (vb::TextBox* box : {&txtUsername, &txtPassword})
    box->GotFocus.Bind([this, box] { vb::Try([&] { SelectTextOnFocus(*this, *box); }); });
  WireTimeoutBox(*this, txtConnTimeout);
  WireTimeoutBox(*this, txtCommTimeout);
}

void frmDBClassGeneratorOptions::Form_Load() {
  LoadOptions();
  vb::Try([&] { RestoreFormPosition(*this, kWindowName); });
}

void frmDBClassGeneratorOptions::LoadOptions() {
  // The setting is text, so "1" becomes 1, a ticked box. Text that CLng can't convert fails before
  // the box is assigned.
  auto check = [](vb::CheckBox& box, const TextSetting& setting) {
    vb::Try([&] { box.Value(static_cast<int>(vb::CLng(setting.Read()))); });
  };
  vb::Try([&] { txtUsername.Text(setting::ClassGeneratorUser.Read()); });
  // The password has its own read routine, paired with WriteStoredPassword in SaveOptions; change
  // both together.
  vb::Try([&] { txtPassword.Text(ReadStoredPassword(setting::ClassGeneratorPassword.Key)); });
  check(chkRemoveDash, setting::ClassGeneratorRemoveDash);
  check(chkNextCharUpper, setting::ClassGeneratorNextCharUpper);
  vb::Try([&] { txtConnTimeout.Text(setting::ClassGeneratorConnectionTimeout.Read()); });
  vb::Try([&] { txtCommTimeout.Text(setting::ClassGeneratorCommandTimeout.Read()); });
  check(chkCreateDefaults, setting::ClassGeneratorCreateDefaults);
  check(chkCreateCollection, setting::ClassGeneratorCreateCollection);
  check(chkUseErrorHandling, setting::ClassGeneratorErrorHandling);
}

void frmDBClassGeneratorOptions::SaveOptions() {
  // Check boxes arrive here as decimal text, such as "1" for ticked, the form that LoadOptions
  // converts back with CLng.
  auto write = [](const TextSetting& setting, const std::string& value) { vb::Try([&] { Options::WriteText(setting.Key, value); }); };
  write(setting::ClassGeneratorUser, txtUsername.Text());
  vb::Try([&] { WriteStoredPassword(setting::ClassGeneratorPassword.Key, txtPassword.Text()); });
  write(setting::ClassGeneratorConnectionTimeout, txtConnTimeout.Text());
  write(setting::ClassGeneratorCommandTimeout, txtCommTimeout.Text());
  write(setting::ClassGeneratorRemoveDash, std::to_string(chkRemoveDash.Value()));
  write(setting::ClassGeneratorNextCharUpper, std::to_string(chkNextCharUpper.Value()));
  write(setting::ClassGeneratorErrorHandling, std::to_string(chkUseErrorHandling.Value()));
  write(setting::ClassGeneratorCreateCollection, std::to_string(chkCreateCollection.Value()));
  write(setting::ClassGeneratorCreateDefaults, std::to_string(chkCreateDefaults.Value()));
}

void frmDBClassGeneratorOptions::cmdOK_Click() {
  vb::Guard(kModule, "cmdOK_Click", [&] {
    // Must come before cmdCancel_Click, which unloads the form whose controls are read here.
    SaveOptions();
    // A minimized or maximized window doesn't have its normal bounds, so the position stored
    // earlier is kept.
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, kWindowName);
    cmdCancel_Click();
  });
}

void frmDBClassGeneratorOptions::cmdCancel_Click() {
  vb::Try([&] { vb::Unload(*this); });
}

}  // namespace qv
