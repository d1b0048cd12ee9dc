/*
 * Fills the Auto Coder's options dialog from the stored settings and writes its choices back when
 * OK is clicked. On load the error list gets its custom names before the stored settings are
 * applied, because the stored kind may be one of those names and is found by its text. The check
 * boxes follow their stored flags, and two of them are greyed while the box they depend on is off.
 * OK stores the choices and the window position and then hides the dialog, while Cancel just hides
 * it.
 */
#include "builders/frmAutoCoderOptions.h"

#include "builders/BuilderControls.h"
#include "core/modGeneralWindows.h"
#include "core/modRegistry.h"
#include "core/modSettings.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"

namespace qv {

namespace {

constexpr long kFixedWidth = 3435;
constexpr long kFixedHeight = 4230;

int CheckedFrom(const FlagSetting& setting) { return setting.Read() ? vb::vbChecked : vb::vbUnchecked; }

}  // namespace

void AddCustomErrorNames(vb::ComboBox& list) {
  const std::string key = SettingsSubkeyPath(SubtreeCustomErrorHandlers);
  // The loop has no upper bound of its own: it asks for value 0, 1, 2 and so on until the store
  // reports the end, so a key without values adds nothing.
  for (long i = 0;; ++i) {
    auto value = EnumRegistryValue(reg::HKEY_CURRENT_USER, key, i);
    if (EndOfValues(value)) break;
    list.AddItem(value[1]);
  }
}

// The comparison is exact, so "show" does not find "Show". The first match wins: a custom handler
// that is also named "Show" stands after the standard entry and is not the one selected.
void SelectExactItem(vb::ComboBox& list, std::string_view text) {
  for (int i = 0; i < list.ListCount(); ++i)
    if (list.List(i) == text) {
      list.ListIndex(i);
      return;
    }
}

frmAutoCoderOptions::frmAutoCoderOptions() : Form("frmAutoCoderOptions") {
  Caption("Auto Coder Options");
  Move(0, 0, kFixedWidth, kFixedHeight);
  // With key preview on, the form gets F1 first, whichever control has the focus.
  KeyPreview(true);

  fraOptions.Caption("&Options");
  fraOptions.Move(45, 60, 3195, 3240);
  fraError.Caption("Error &Type");
  fraError.Move(90, 270, 3045, 735);
  cboErrors.Style(vb::vbComboDropdownList);
  cboErrors.Move(255, 285, 2430, 315);
  // The standard kinds go in first, so entry 0 is "Show", which GetCustomErrors relies on as its
  // fallback.
  AddItems(cboErrors, {"Show", "Raise", "Next", "Blank"});
  fraDefaults.Caption("&Defaults");
  fraDefaults.Move(90, 1095, 3045, 2040);
  chkError.Caption("&Error Handlers");
  chkError.Move(255, 345, 2490, 285);
  chkError.Value(vb::vbChecked);
  chkNoteExistingErrorHandlers.Caption("&Note Existing Handlers");
  chkNoteExistingErrorHandlers.Move(495, 660, 2460, 285);
  chkProcedureHeaders.Caption("&Procedure Headers");
  chkProcedureHeaders.Move(255, 990, 2535, 285);
  chkProcedureHeaders.Value(vb::vbChecked);
  chkUserName.Caption("Include Login &UserName");
  chkUserName.Move(495, 1350, 2490, 285);
  chkUserName.Value(vb::vbChecked);
  chkUpdateHeaders.Caption("&Update Headers");
  chkUpdateHeaders.Move(255, 1710, 2505, 225);
  chkUpdateHeaders.Value(vb::vbChecked);
  cmdOK.Caption("OK");
  cmdOK.Default(true);
  cmdOK.Move(750, 3375, 1215, 345);
  cmdCancel.Caption("Cancel");
  cmdCancel.Cancel(true);
  cmdCancel.Move(2025, 3375, 1215, 345);

  On(Load, &frmAutoCoderOptions::Form_Load);
  On(Activate, &frmAutoCoderOptions::Form_Activate);
  On(KeyDown, &frmAutoCoderOptions::Form_KeyDown);
  On(Resize, &frmAutoCoderOptions::Form_Resize);
  On(cmdOK.Click, &frmAutoCoderOptions::cmdOK_Click);
  cmdCancel.Click.Bind([this] { vb::Try([&] { Hide(); }); });
  // A greyed box keeps its state, and that state is stored like any other.
  chkError.Click.Bind([this] {
    vb::Try([&] { chkNoteExistingErrorHandlers.Enabled(chkError.Value() == vb::vbChecked); });
  });
  chkProcedureHeaders.Click.Bind([this] {
    vb::Try([&] { chkUserName.Enabled(chkProcedureHeaders.Value() == vb::vbChecked); });
  });
}

void frmAutoCoderOptions::Form_Load() {
  vb::Try([&] { GetCustomErrors(); });
  vb::Try([&] { Set_Options(); });
  vb::Try([&] { RestoreFormPosition(*this, AutoCoderOptionsName); });
  vb::Try([&] { Form_Resize(); });
}

void frmAutoCoderOptions::GetCustomErrors() {
  vb::Guard(Name(), "GetCustomErrors", [&] {
    AddCustomErrorNames(cboErrors);
    // This selection is the fallback: when the stored kind names a custom handler that is no
    // longer in the list, Set_Options finds no match and "Show" stays selected.
    cboErrors.ListIndex(0);
  });
}

// The error list must be filled before this runs, or a stored custom kind finds no entry.
void frmAutoCoderOptions::Set_Options() {
  vb::Guard(Name(), "Set_Options", [&] {
    SelectExactItem(cboErrors, setting::AutoCoderKind.Read());
    chkError.Value(CheckedFrom(setting::AutoCoderHandlers));
    chkNoteExistingErrorHandlers.Value(CheckedFrom(setting::NoteExistingHandlers));
    chkProcedureHeaders.Value(CheckedFrom(setting::AutoCoderHeaders));
    chkUserName.Value(CheckedFrom(setting::AutoCoderUserName));
    chkUpdateHeaders.Value(CheckedFrom(setting::UpdateHeaders));
  });
}

void frmAutoCoderOptions::Update_Registry() {
  vb::Guard(Name(), "Update_Registry", [&] {
    // The kind is stored as its text, not its position, so it still names the same handler after
    // custom entries are added or removed.
    Options::WriteText(setting::AutoCoderKind.Key, cboErrors.Text());
    for (auto [setting, box] : {std::pair{&setting::AutoCoderHandlers, &chkError}, std::pair{&setting::AutoCoderHeaders, &chkProcedureHeaders},
                                std::pair{&setting::AutoCoderUserName, &chkUserName},
                                std::pair{&setting::NoteExistingHandlers, &chkNoteExistingErrorHandlers},
                                std::pair{&setting::UpdateHeaders, &chkUpdateHeaders}})
      Options::WriteFlag(setting->Key, box->Value() != vb::vbUnchecked);
  });
}

void frmAutoCoderOptions::cmdOK_Click() {
  vb::Try([&] { Update_Registry(); });
  vb::Try([&] {
    // The position is stored just for a normal window, since a minimized or maximized one does not
    // have the geometry to restore.
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, AutoCoderOptionsName);
  });
  vb::Try([&] { Hide(); });
}

void frmAutoCoderOptions::Form_Activate() { SafeSetFocus(cboErrors); }

void frmAutoCoderOptions::Form_KeyDown(int& keyCode, int) {
  vb::Try([&] {
    if (keyCode == vb::vbKeyF1) ShowHelp(hWnd(), "AutoCoderOptions.html");
  });
}

// Holds the dialog at its fixed size. Setting a size can raise Resize again, and the comparisons
// end that round because the second pass finds nothing to change.
void frmAutoCoderOptions::Form_Resize() {
  vb::Try([&] {
    if (Width() != kFixedWidth) Width(kFixedWidth);
  });
  vb::Try([&] {
    if (Height() != kFixedHeight) Height(kFixedHeight);
  });
}

}  // namespace qv
