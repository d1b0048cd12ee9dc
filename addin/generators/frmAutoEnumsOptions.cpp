/*
 * Shows the two Auto Enums check boxes and keeps their state as text in the tool's settings.
 * Loading fills the boxes through Set_Options and then puts the window back at its stored
 * position. OK runs Update_Registry, stores the position and unloads the form, while Cancel only
 * hides it and writes nothing. Reading and writing share the two keys declared in frmAutoEnums.h,
 * so both sides must keep using the same ones.
 */
#include "generators/frmAutoEnumsOptions.h"

#include <string>

#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "generators/frmAutoEnums.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"

namespace qv {

namespace {

constexpr const char* kModule = "frmAutoEnumsOptions";
constexpr std::string_view kWindowName = "fhsdfhsghsergwtrh";
constexpr long kMinWidth = 3405;
constexpr long kFixedHeight = 2160;

const bool registered = vb::RegisterFormClass<frmAutoEnumsOptions>("frmAutoEnumsOptions");

}  // namespace

frmAutoEnumsOptions::frmAutoEnumsOptions() : Form("frmAutoEnumsOptions") {
  Caption("Auto Enums Options");
  Move(500, 500, kMinWidth, kFixedHeight);
  // Lets the form see keys before the focused control does; the F1 handler below depends on it.
  KeyPreview(true);
  fraOptions.Caption("&Options");
  fraOptions.Move(60, 0, 3150, 1035);
  chkDefaults.Caption("&Select All By Default");
  chkDefaults.Move(120, 270, 2895, 255);
  chkMoveCursor.Caption("&Move Cursor to First Member");
  chkMoveCursor.Move(120, 630, 2895, 255);
  cmdOK.Caption("OK");
  cmdOK.Default(true);
  cmdOK.Move(740, 1185, 1215, 375);
  cmdCancel.Caption("Cancel");
  cmdCancel.Cancel(true);
  cmdCancel.Move(2040, 1185, 1215, 375);

  On(Load, &frmAutoEnumsOptions::Form_Load);
  On(Resize, &frmAutoEnumsOptions::Form_Resize);
  On(cmdOK.Click, &frmAutoEnumsOptions::cmdOK_Click);
  cmdCancel.Click.Bind([this] { vb::Try([&] { Hide(); }); });
  KeyDown.Bind([this](int& keyCode, int) {
    if (keyCode == vb::vbKeyF1) vb::Try([&] { ShowHelp(hWnd(), "AutoEnumsOptions.html"); });
  });
}

void frmAutoEnumsOptions::Form_Load() {
  Set_Options();
  vb::Try([&] { RestoreFormPosition(*this, kWindowName); });
}

void frmAutoEnumsOptions::Form_Resize() {
  auto step = [](auto&& body) { vb::Try(body); };
  step([&] {
    if (Height() != kFixedHeight) Height(kFixedHeight);
  });
  step([&] {
    if (Width() < kMinWidth) Width(kMinWidth);
  });
  // The offsets repeat the constructor's layout: at width 3405 the frame is 3150 wide, Cancel sits
  // at 2040 and OK at 740. OK is placed from Cancel, so Cancel moves first.
  step([&] { fraOptions.Width(Width() - 255); });
  step([&] { cmdCancel.Left(Width() - 1365); });
  step([&] { cmdOK.Left(cmdCancel.Left() - 1300); });
}

void frmAutoEnumsOptions::Set_Options() {
  vb::Guard(kModule, "Set_Options", [&] {
    // A setting not stored yet reads as "0", which leaves the box unchecked; "1" checks it.
    chkDefaults.Value(static_cast<int>(vb::Val(Options::ReadText(AutoEnumsSelectAllKey, "0"))));
    chkMoveCursor.Value(static_cast<int>(vb::Val(Options::ReadText(AutoEnumsMoveCursorKey, "0"))));
  });
}

void frmAutoEnumsOptions::Update_Registry() {
  vb::Guard(kModule, "Update_Registry", [&] {
    Options::WriteText(AutoEnumsSelectAllKey, std::to_string(chkDefaults.Value()));
    Options::WriteText(AutoEnumsMoveCursorKey, std::to_string(chkMoveCursor.Value()));
  });
}

void frmAutoEnumsOptions::cmdOK_Click() {
  vb::Guard(kModule, "cmdOK_Click", [&] {
    Update_Registry();
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, kWindowName);
    vb::Unload(*this);
  });
}

}  // namespace qv
