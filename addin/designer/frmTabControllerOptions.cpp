/*
 * A small fixed-size dialog for the setting that decides how the tab order list is numbered.
 * Loading fills the check box from the stored text; OK stores it and hides the window, while
 * Cancel just hides it. The caller unloads the dialog afterwards.
 */
#include "designer/frmTabControllerOptions.h"

#include <string>

#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "designer/frmTabController.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "frmTabControllerOptions";
constexpr std::string_view kWindowName = "Tab Controller Options";
constexpr long kWidth = 3285;
constexpr long kHeight = 2040;

const bool registered = vb::RegisterFormClass<frmTabControllerOptions>("frmTabControllerOptions");

}  // namespace

frmTabControllerOptions::frmTabControllerOptions() : Form("frmTabControllerOptions") {
  Caption("Tab Controller Options");
  Move(500, 500, kWidth, kHeight);
  // Lets the form see F1 before the control that has the focus does.
  KeyPreview(true);
  fraOptions.Caption("&Options");
  fraOptions.Move(60, 0, 3045, 855);
  chkUseCurrentTabOrder.Caption("&Use Current Tab Order");
  chkUseCurrentTabOrder.Move(120, 360, 2775, 255);
  cmdOK.Caption("OK");
  cmdOK.Default(true);
  cmdOK.Move(600, 1005, 1215, 375);
  cmdCancel.Caption("Cancel");
  cmdCancel.Cancel(true);
  cmdCancel.Move(1890, 1005, 1215, 375);

  On(Load, &frmTabControllerOptions::Form_Load);
  On(Resize, &frmTabControllerOptions::Form_Resize);
  On(cmdOK.Click, &frmTabControllerOptions::cmdOK_Click);
  cmdCancel.Click.Bind([this] { vb::Try([&] { Hide(); }); });
  KeyDown.Bind([this](int& keyCode, int) {
    if (keyCode == vb::vbKeyF1) vb::Try([&] { ShowHelp(hWnd(), "TabControllerOptions.html"); });
  });
}

void frmTabControllerOptions::Form_Load() {
  vb::Try([&] { RestoreFormPosition(*this, kWindowName); });
  // Follows the restored position, so a stored size that differs is set back to the fixed one.
  Form_Resize();
  Set_Options();
}

// The dialog keeps one size.
void frmTabControllerOptions::Form_Resize() {
  vb::Try([&] {
    // Compared first because setting a size can raise Resize again.
    if (Width() != kWidth) Width(kWidth);
  });
  vb::Try([&] {
    if (Height() != kHeight) Height(kHeight);
  });
}

void frmTabControllerOptions::Set_Options() {
  vb::Guard(kModule, "Set_Options", [&] {
    // Nothing stored reads as "0", an unchecked box.
    chkUseCurrentTabOrder.Value(static_cast<int>(vb::Val(Options::ReadText(KeyUseCurrentTabOrder, "0"))));
  });
}

void frmTabControllerOptions::Save_Options() {
  // A checked box is stored as "1", which GetTabOrderList reads back as a flag.
  Options::WriteText(KeyUseCurrentTabOrder, std::to_string(chkUseCurrentTabOrder.Value()));
}

void frmTabControllerOptions::cmdOK_Click() {
  vb::Guard(kModule, "cmdOK_Click", [&] {
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, kWindowName);
    Save_Options();
    Hide();
  });
}

}  // namespace qv
