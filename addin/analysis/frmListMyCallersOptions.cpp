/*
 * Edits two stored settings in a dialog of fixed size. Loading restores the position and reads
 * both values; OK corrects the width, stores both and hides the form. Hiding instead of unloading
 * ends the modal Show while the object stays alive for its owner.
 */
#include "analysis/frmListMyCallersOptions.h"

#include <string>

#include "core/OptionKeys.h"
#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "frmListMyCallersOptions";
constexpr std::string_view kPositionName = "List My Callers Options";
constexpr std::string_view kMaxWidthKey = setting::CallersMaxWidth.Key;
constexpr std::string_view kModuleDeclarationsKey = setting::CallersModuleDeclarations.Key;
constexpr long kWidth = 3360;
constexpr long kHeight = 2025;
constexpr long kNarrowest = 50;

const bool registered = vb::RegisterFormClass<frmListMyCallersOptions>("frmListMyCallersOptions");

// The width box holds a whole number of at least 50; anything else (blank, too small, brackets or
// pasted text) becomes 50, so no stored width can fail the Called From writer later.
void KeepWidthValid(vb::TextBox& box) {
  const std::string text = vb::Trim(box.Text());
  // Nine digits at most, so std::stol cannot overflow a 32-bit long: 999999999 is still below
  // 2147483647.
  bool whole = !text.empty() && text.size() <= 9;
  for (char c : text) whole = whole && c >= '0' && c <= '9';
  // A text that is not all digits never reaches std::stol. "49" and "12a" both become "50", while
  // "080" stays as typed, since its value 80 is large enough.
  if (!whole || std::stol(text) < kNarrowest) box.Text(std::to_string(kNarrowest));
}

}  // namespace

frmListMyCallersOptions::frmListMyCallersOptions() : Form("frmListMyCallersOptions") {
  Caption("List My Callers Options");
  Move(0, 0, kWidth, kHeight);
  KeyPreview(true);
  fraOptions.Caption("&Options");
  fraOptions.Move(90, 45, 3045, 1050);
  lblMaxWidth.Caption("Called From - &Max. Width:");
  lblMaxWidth.Move(150, 315, 2355, 195);
  txtMaxWidth.Move(2430, 270, 495, 315);
  chkModuleDeclarations.Caption("&Use Module Declarations");
  chkModuleDeclarations.Move(150, 690, 2475, 225);
  cmdOK.Caption("OK");
  cmdOK.Default(true);
  cmdOK.Move(630, 1200, 1215, 345);
  cmdCancel.Caption("Cancel");
  cmdCancel.Cancel(true);
  cmdCancel.Move(1920, 1200, 1215, 345);

  On(Load, &frmListMyCallersOptions::Form_Load);
  On(Resize, &frmListMyCallersOptions::Form_Resize);
  On(cmdOK.Click, &frmListMyCallersOptions::cmdOK_Click);
  cmdCancel.Click.Bind([this] { vb::Try([&] { Hide(); }); });
  KeyDown.Bind([this](int& keyCode, int) {
    if (keyCode == vb::vbKeyF1) vb::Try([&] { ShowHelp(hWnd(), "ListMyCallersOptions.html"); });
  });
  txtMaxWidth.GotFocus.Bind([this] { vb::Try([&] { SelectTextOnFocus(*this, txtMaxWidth); }); });
  // The key code comes by reference, so assigning the filtered code is what changes the typed
  // character.
  txtMaxWidth.KeyPress.Bind([](int& keyAscii) { vb::Try([&] { keyAscii = Numbers_Only(keyAscii, true, true); }); });
  txtMaxWidth.LostFocus.Bind([this] { vb::Try([&] { KeepWidthValid(txtMaxWidth); }); });
}

void frmListMyCallersOptions::Form_Load() {
  vb::Try([&] {
    RestoreFormPosition(*this, kPositionName);
    LoadOptions();
  });
}

void frmListMyCallersOptions::LoadOptions() {
  // Each setting has its own Try, so a stored value that does not convert affects its own box
  // only.
  vb::Try([&] { txtMaxWidth.Text(Options::ReadText(kMaxWidthKey, "80")); });
  vb::Try([&] { chkModuleDeclarations.Value(vb::CInt(Options::ReadText(kModuleDeclarationsKey, "0"))); });
}

void frmListMyCallersOptions::SaveOptions() {
  Options::WriteText(kMaxWidthKey, txtMaxWidth.Text());
  Options::WriteText(kModuleDeclarationsKey, std::to_string(chkModuleDeclarations.Value()));
}

void frmListMyCallersOptions::Form_Resize() {
  vb::Try([&] {
    // A minimized or maximized window keeps its size. Setting a size can raise Resize again; the
    // comparisons let that second pass change nothing.
    if (WindowState() != vb::vbNormal) return;
    if (Width() != kWidth) Width(kWidth);
    if (Height() != kHeight) Height(kHeight);
  });
}

void frmListMyCallersOptions::cmdOK_Click() {
  vb::Guard(kModule, "cmdOK_Click", [&] {
    // OK may come by Enter from inside the width box, before it lost the focus.
    KeepWidthValid(txtMaxWidth);
    SaveOptions();
    // Only a normal window's position is worth restoring, so other states leave the stored one as
    // it was.
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, kPositionName);
    Hide();
  });
}

}  // namespace qv
