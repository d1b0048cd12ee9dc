/*
 * Lets the user edit the stored defaults for new event code. Loading fills the handler list before
 * it selects the stored kind, because the lookup needs the items. OK writes the controls to the
 * settings, passes the same values on to a Control Coder that still has no code, and unloads; the
 * other way out only unloads.
 */
#include "generators/frmControlCoderOptions.h"

#include <string>

#include "builders/BuilderControls.h"
#include "codemodel/modGeneralCode.h"
#include "commands/ControlCoderStore.h"
#include "core/modGeneralWindows.h"
#include "core/OptionKeys.h"
#include "core/modSettings.h"
#include "generators/frmControlCoder.h"
#include "vbrt/runtime/ErrorConvention.h"

namespace qv {

namespace {

constexpr const char* kModule = "frmControlCoderOptions";
constexpr std::string_view kWindowName = "CoCOs129";
constexpr long kMinWidth = 3660;
constexpr long kMinHeight = 2625;

const bool registered = vb::RegisterFormClass<frmControlCoderOptions>("frmControlCoderOptions");

}  // namespace

frmControlCoderOptions::frmControlCoderOptions() : Form("frmControlCoderOptions") {
  Caption("Control Coder Options");
  Move(500, 500, kMinWidth, kMinHeight);
  // The F1 handler is bound to the form's KeyDown, which sees keys typed in the controls only with
  // this on.
  KeyPreview(true);
  fraControlCoderOptions.Caption("&Defaults");
  fraControlCoderOptions.Move(60, 0, 3420, 1455);
  lblErrorHandler.Caption("&Error Handler:");
  lblErrorHandler.Move(120, 300, 1035, 195);
  cboErrorHandler.Style(vb::vbComboDropdownList);
  cboErrorHandler.Move(1200, 240, 2100, 315);
  chkCreateHeader.Caption("Create &Header");
  chkCreateHeader.Move(120, 690, 2000, 255);
  chkConfirmCode.Caption("Confir&m Code");
  chkConfirmCode.Move(120, 1020, 2000, 255);
  cmdOK.Caption("OK");
  cmdOK.Default(true);
  cmdOK.Move(1020, 1575, 1095, 375);
  cmdCancel.Caption("Cancel");
  cmdCancel.Cancel(true);
  cmdCancel.Move(2220, 1575, 1095, 375);

  On(Load, &frmControlCoderOptions::Form_Load);
  On(Resize, &frmControlCoderOptions::Form_Resize);
  On(cmdOK.Click, &frmControlCoderOptions::cmdOK_Click);
  cmdCancel.Click.Bind([this] { vb::Try([&] { vb::Unload(*this); }); });
  KeyDown.Bind([this](int& keyCode, int) {
    if (keyCode == vb::vbKeyF1) vb::Try([&] { ShowHelp(hWnd(), "ControlCoderOptions.html"); });
  });
}

void frmControlCoderOptions::Form_Load() {
  // Must come before Set_Options, which looks the stored kind up in this list. A failure is caught
  // here, so the later steps still run.
  vb::Try([&] { AddErrorHandlers(cboErrorHandler); });
  Set_Options();
  vb::Try([&] { RestoreFormPosition(*this, kWindowName); });
}

void frmControlCoderOptions::Form_Resize() {
  // Width and height are corrected separately, so a failure with one still leaves the other its
  // turn. A width of 3000 goes back to 3660.
  vb::Try([&] {
    if (Width() < kMinWidth) Width(kMinWidth);
  });
  vb::Try([&] {
    if (Height() < kMinHeight) Height(kMinHeight);
  });
}

void frmControlCoderOptions::Set_Options() {
  vb::Guard(kModule, "Set_Options", [&] {
    // A kind no longer listed (a custom handler deleted since) selects the empty item.
    cboErrorHandler.ListIndex(ItemOrFirst(cboErrorHandler, ControlCoderDefaultErrorHandler()));
    chkCreateHeader.Value(ControlCoderDefaultCreateHeader() ? vb::vbChecked : vb::vbUnchecked);
    chkConfirmCode.Value(ControlCoderDefaultConfirmCode() ? vb::vbChecked : vb::vbUnchecked);
  });
}

void frmControlCoderOptions::Update_Registry() {
  vb::Guard(kModule, "Update_Registry", [&] {
    // The handler is stored by its text, not its position, since positions shift when custom
    // handlers come and go. The check boxes are stored as 1 or 0.
    Options::WriteText(setting::ControlCoderErrorHandler.Key, cboErrorHandler.Text());
    Options::WriteText(setting::ControlCoderCreateHeader.Key, std::to_string(chkCreateHeader.Value()));
    Options::WriteText(setting::ControlCoderConfirmCode.Key, std::to_string(chkConfirmCode.Value()));
  });
}

void frmControlCoderOptions::cmdOK_Click() {
  vb::Guard(kModule, "cmdOK_Click", [&] {
    Update_Registry();
    // The size of a minimized or maximized window is not worth restoring, so the stored position
    // then stays as it is.
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, kWindowName);
    if (auto* open = dynamic_cast<frmControlCoder*>(vb::Forms().DefaultInstance(typeid(frmControlCoder))))
      if (open->txtCode.Text().empty()) {
        open->SelectErrorHandler(cboErrorHandler.Text());
        open->chkConfirm.Value(chkConfirmCode.Value());
        open->chkCreateHeader.Value(chkCreateHeader.Value());
      }
    vb::Unload(*this);
  });
}

}  // namespace qv
