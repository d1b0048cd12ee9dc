/*
 * Shows a small fixed-size dialog around one check box and keeps its state in the settings.
 * Loading restores the position and has Set_Options fill the box; OK has Update_Registry write it
 * back. Both buttons only hide the window.
 */
#include "editing/frmWordCompleteOptions.h"

#include <string>

#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"

namespace qv {

namespace {

constexpr const char* kModule = "frmWordCompleteOptions";
constexpr std::string_view kWindowName = "ewrwerqwer396qewrqwerqwer";
constexpr long kWidth = 3330;
constexpr long kHeight = 2040;

const bool registered = vb::RegisterFormClass<frmWordCompleteOptions>("frmWordCompleteOptions");

}  // namespace

frmWordCompleteOptions::frmWordCompleteOptions() : Form("frmWordCompleteOptions") {
  Caption("Word Complete Options");
  Move(500, 500, kWidth, kHeight);
  // Lets the form see F1 before the control that has the focus.
  KeyPreview(true);
  fraOptions.Caption("&Options");
  fraOptions.Move(60, 0, 3090, 735);
  chkUseFormProperties.Caption("Use &Form Properties");
  chkUseFormProperties.Move(120, 300, 2775, 255);
  cmdOK.Caption("OK");
  cmdOK.Default(true);
  cmdOK.Move(630, 915, 1215, 375);
  cmdCancel.Caption("Cancel");
  cmdCancel.Cancel(true);
  cmdCancel.Move(1935, 915, 1215, 375);

  On(Load, &frmWordCompleteOptions::Form_Load);
  On(Resize, &frmWordCompleteOptions::Form_Resize);
  On(cmdOK.Click, &frmWordCompleteOptions::cmdOK_Click);
  // Nothing has been written before OK, so hiding is enough to drop the change.
  cmdCancel.Click.Bind([this] { vb::Try([&] { Hide(); }); });
  KeyDown.Bind([this](int& keyCode, int) {
    if (keyCode == vb::vbKeyF1) vb::Try([&] { ShowHelp(hWnd(), "WordCompleteOptions.html"); });
  });
}

void frmWordCompleteOptions::Form_Load() {
  vb::Try([&] { RestoreFormPosition(*this, kWindowName); });
  Set_Options();
}

void frmWordCompleteOptions::Form_Resize() {
  vb::Try([&] {
    // Tested first because setting the size can raise Resize again.
    if (Width() != kWidth) Width(kWidth);
  });
  vb::Try([&] {
    if (Height() != kHeight) Height(kHeight);
  });
}

void frmWordCompleteOptions::Set_Options() {
  vb::Guard(kModule, "Set_Options", [&] {
    // A missing setting counts as "0", and Val turns text without a leading number into 0, so both
    // leave the box unchecked.
    chkUseFormProperties.Value(static_cast<int>(vb::Val(Options::ReadText(WordCompleteUseFormPropertiesKey, "0"))));
  });
}

void frmWordCompleteOptions::Update_Registry() {
  vb::Guard(kModule, "Update_Registry", [&] {
    Options::WriteText(WordCompleteUseFormPropertiesKey, std::to_string(chkUseFormProperties.Value()));
  });
}

void frmWordCompleteOptions::cmdOK_Click() {
  vb::Try([&] {
    Update_Registry();
    // Only a normal window's position is kept, not that of a minimised one.
    if (WindowState() == 0) SaveFormPosition(*this, kWindowName);
    Hide();
  });
}

}  // namespace qv
