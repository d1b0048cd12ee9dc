// frmGeneralOptions, the General page: the add-in's general switches, the rules by which six check
// boxes govern the controls that depend on them, the component-prefix editor and the input rules
// of its number boxes, date format and user name.
#include <iterator>
#include <string>

#include "core/ComponentPrefixes.h"
#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "options/frmGeneralOptions.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Text.h"

namespace qv {

namespace {

// Keeps the General page's dependent controls in step with their check boxes. Each rule method
// takes a flag: the click handlers pass true, which also sets or clears dependent values, while
// GeneralPageStates, handed to ShowPage by SetTabs1, passes false and changes only what is
// enabled. The prefix editor works on the type selected in the combo, and the enabled state of
// cmdCompUpdate marks an edit not yet written. Key handlers filter characters as they are typed,
// and lost-focus handlers put a default into a box left blank. The rules swallow their errors
// through vb::Try; loading and saving a prefix run under vb::Guard.
constexpr std::string_view kForm = "frmGeneralOptions";
// The high bit marks a Windows system colour instead of an RGB value, so the combo follows the
// user's colour scheme.
constexpr long kWindowBackground = static_cast<long>(0x80000005);
constexpr long kButtonFace = static_cast<long>(0x8000000F);

// The combo's list index is used directly as the row of kComponentPrefixes, so the combo must list
// the types in the table's order. No selection (-1) or an index past the table gives null, and the
// callers then leave the prefix alone.
const ComponentPrefix* PrefixOf(const vb::ComboBox& types) {
  const int index = types.ListIndex();
  return index >= 0 && index < static_cast<int>(std::size(kComponentPrefixes)) ? &kComponentPrefixes[index] : nullptr;
}

// Every state but unchecked counts as ticked, a grayed box included.
bool Ticked(const vb::CheckBox& box) { return box.Value() != vb::vbUnchecked; }

// A number box left empty takes its value; the rules run with failures ignored.
void Fill(vb::EditControl& box, std::string_view value) {
  vb::Try([&] {
    if (vb::IsBlankText(box.Text())) box.Text(std::string(value));
  });
}

}  // namespace

// ---- dependency rules: the whole rule on a click, only the enabled states when the page shows ----

void frmGeneralOptions::IndentCodeRule(bool values) {
  vb::Try([&] {
    SetTextBoxEnabled(txtCodeTabs, Ticked(chkIndentCode));
    // A click replaces the count whatever it was: with "4" in the box, unticking empties it and
    // ticking again gives "1".
    if (values) txtCodeTabs.Text(Ticked(chkIndentCode) ? "1" : "");
  });
}

void frmGeneralOptions::DeleteCodeRule(bool values) {
  vb::Try([&] {
    const bool on = Ticked(chkDeleteCodeDeleteControl);
    // Turning the option off also drops the confirmation; turning it on enables the confirmation
    // and ticks it below, so deletion starts out with the question asked.
    if (values && !on) chkConfirmDeleteCode.Value(vb::vbUnchecked);
    chkConfirmDeleteCode.Enabled(on);
    // This box is in the tab-stop list SetTabs1 gives ShowPage, so the rule has to take it out of
    // the tab order again while it is disabled.
    chkConfirmDeleteCode.TabStop(on);
    if (values && on) chkConfirmDeleteCode.Value(vb::vbChecked);
  });
}

void frmGeneralOptions::UserNameRule(bool values) {
  vb::Try([&] {
    // The name is cleared only on unticking and is not remembered: ticking again enables an empty
    // box.
    if (values && !Ticked(chkUserName)) txtUsername.Text("");
    SetTextBoxEnabled(txtUsername, Ticked(chkUserName));
  });
}

void frmGeneralOptions::RenameComponentsRule(bool values) {
  vb::Try([&] {
    const bool on = Ticked(chkRenameComponents);
    cboCompType.Enabled(on);
    // Each tick starts again at the first type, and the cboCompType_Click call below loads that
    // type's stored prefix.
    if (values && on) cboCompType.ListIndex(0);
    SetTextBoxEnabled(txtCompPrefix, on);
    cboCompType.BackColor(on ? kWindowBackground : kButtonFace);
    if (!values) return;
    if (on) {
      cboCompType_Click();
    } else {
      txtCompPrefix.Text("");
      // A prefix edit still pending is abandoned with the option, so OK finds nothing left to ask
      // about.
      cmdCompUpdate.Enabled(false);
    }
  });
}

void frmGeneralOptions::WheelMouseRule(bool values) {
  vb::Try([&] {
    // The lines box is not touched here; GeneralPageStates runs ControlPanelRule as well to set
    // it.
    if (!values) {
      chkUseControlPanelSetting.Enabled(Ticked(chkSupportWheelMouse));
      return;
    }
    if (Ticked(chkSupportWheelMouse)) {
      chkUseControlPanelSetting.Enabled(true);
      chkUseControlPanelSetting.Value(vb::vbChecked);
      // Runs the dependent rule in full, which empties and disables the lines box now that the
      // control panel decides.
      chkUseControlPanelSetting_Click();
    } else {
      chkUseControlPanelSetting.Value(vb::vbUnchecked);
      chkUseControlPanelSetting_Click();
      chkUseControlPanelSetting.Enabled(false);
      txtMouseLines.Text("");
    }
  });
}

void frmGeneralOptions::ControlPanelRule(bool values) {
  vb::Try([&] {
    const bool on = Ticked(chkUseControlPanelSetting);
    SetTextBoxEnabled(txtMouseLines, !on);
    if (!values) return;
    if (on)
      txtMouseLines.Text("");
    else if (Ticked(chkSupportWheelMouse))
      txtMouseLines.Text("3");
  });
}

// Calling one of these handlers from code overwrites dependent values just as a user's click does.
void frmGeneralOptions::chkIndentCode_Click() { IndentCodeRule(true); }
void frmGeneralOptions::chkDeleteCodeDeleteControl_Click() { DeleteCodeRule(true); }
void frmGeneralOptions::chkUserName_Click() { UserNameRule(true); }
void frmGeneralOptions::chkRenameComponents_Click() { RenameComponentsRule(true); }
void frmGeneralOptions::chkSupportWheelMouse_Click() { WheelMouseRule(true); }
void frmGeneralOptions::chkUseControlPanelSetting_Click() { ControlPanelRule(true); }

// Showing the page again gives the dependent controls the enabled states and tab stops their
// boxes call for and sets no value: what the user left on the page since the dialog opened (the
// tabs, Confirm Delete Code, a pending prefix, the control-panel choice) stays.
void frmGeneralOptions::GeneralPageStates() {
  IndentCodeRule(false);
  DeleteCodeRule(false);
  UserNameRule(false);
  RenameComponentsRule(false);
  WheelMouseRule(false);
  ControlPanelRule(false);
}

void frmGeneralOptions::SetTabs1(bool show) {
  vb::Guard(kForm, "SetTabs1", [&] {
    // The first list holds controls that can take the focus, the second adds frames and labels. A
    // label must stay directly before its box there, because its access key moves the focus to the
    // next control in tab order. Captions not marked true are emptied when the page is left, which
    // frees their access keys: Alt+U is User Name here and Update on the Add-ins Display page.
    ShowPage(show,
             {&chkMaxForms, &chkUseOwnMenu, &chkUseOwnToolbar, &chkBeginGroup, &chkAddToolbarSeparator,
              &chkCodeMenuSeparator, &chkControlMenuSeparator, &chkAddProjExpSeparator, &chkAddImmWinSeparator,
              &chkAddCloseWindowMenuSeparator, &chkUserName, &txtUsername, &chkIndentCode, &txtCodeTabs,
              &cboDateFormat, &txtControlIndentLeft, &txtControlIndentTop, &chkRemoveCFiles, &chkAddVBError,
              &chkClearVBW, &chkDeleteCodeDeleteControl, &chkConfirmDeleteCode, &chkConfirmCancel,
              &chkPreserveClipboard, &chkRenameControlInCode, &chkSaveWindowLocation, &chkRenameComponents,
              &txtCompPrefix, &cboCompType, &cmdCompUpdate, &txtMaxWidthCodeLine, &chkSupportWheelMouse,
              &chkUseControlPanelSetting, &txtMouseLines, &chkLatestVersionCheck, &chkClearClipboardOnPaste,
              &chkAddBlankLineOnCopy},
             {&tabOptions, &fraGeneral, &chkMaxForms, &chkUseOwnMenu, &chkUseOwnToolbar, &chkBeginGroup,
              &chkAddToolbarSeparator, &chkCodeMenuSeparator, &chkControlMenuSeparator, &chkAddProjExpSeparator,
              &chkAddImmWinSeparator, &chkAddCloseWindowMenuSeparator, &chkUserName, &txtUsername, &chkIndentCode,
              &lblCodeTabs, &txtCodeTabs, &lblDateFormat, &cboDateFormat, &lblControlIndentLeft,
              &txtControlIndentLeft, &lblControlIndentTop, &txtControlIndentTop, &chkRemoveCFiles, &chkAddVBError,
              &chkClearVBW, &chkDeleteCodeDeleteControl, &chkConfirmDeleteCode, &chkConfirmCancel,
              &chkPreserveClipboard, &chkRenameControlInCode, &chkSaveWindowLocation, &chkRenameComponents,
              &lblCompPrefix, &txtCompPrefix, &lblCompType, &cboCompType, &cmdCompUpdate, &lblMaxWidthCodeLine,
              &txtMaxWidthCodeLine, &chkSupportWheelMouse, &chkUseControlPanelSetting, &lblLines, &txtMouseLines,
              &chkLatestVersionCheck, &fraEnhancedClipboard, &chkClearClipboardOnPaste, &chkAddBlankLineOnCopy,
              &cmdOK, &cmdCancel},
             {{fraGeneral, "G&eneral"},
              {chkMaxForms, "Ensure Modules Ma&ximized"},
              {chkUseOwnMenu, "Use O&wn Menu"},
              {chkUseOwnToolbar, "Use Own &Toolbar"},
              {chkBeginGroup, "&Add Menu Separator"},
              {chkAddToolbarSeparator, "Add Toolbar Separator", true},
              {chkControlMenuSeparator, "Add &Control Menu Separator", true},
              {chkUserName, "&User Name"},
              {chkIndentCode, "Indent Code"},
              {lblCodeTabs, "Ta&bs:"},
              {lblDateFormat, "Date F&ormat:"},
              {chkRemoveCFiles, "Remove C&++ Files"},
              {chkAddVBError, "Add frmVBError to New Pro&jects"},
              {chkClearVBW, "Clear .&VBW"},
              {chkDeleteCodeDeleteControl, "De&lete Code On Delete Control"},
              {chkConfirmDeleteCode, "Confi&rm Delete Code"},
              {chkConfirmCancel, "I&f Changes Made On Form, Confirm Cancel"},
              {chkPreserveClipboard, "Preserve Clipboard on VB Startup"},
              {chkRenameControlInCode, "Rename Control In Code"},
              {chkSaveWindowLocation, "&Save Window Location"},
              {chkRenameComponents, "Rename &New Components"},
              {lblCompPrefix, "Prefix:"},
              {lblCompType, "T&ype:"},
              {cmdCompUpdate, "Update"},
              {lblMaxWidthCodeLine, "Max Width Code Line:"},
              {chkClearClipboardOnPaste, "Clear Clipboard on Paste"},
              {chkAddBlankLineOnCopy, "Add Blan&k Line on Copy"}},
             chkMaxForms, &frmGeneralOptions::GeneralPageStates);
  });
}

// ---- the component-prefix editor ----

void frmGeneralOptions::cboCompType_Click() {
  vb::Guard(kForm, "cboCompType_Click", [&] {
    // Text typed for the previously selected type is replaced unsaved; with no type selected the
    // box keeps its text.
    if (const ComponentPrefix* prefix = PrefixOf(cboCompType)) txtCompPrefix.Text(Options::ReadText(prefix->Prefix.Key));
    cmdCompUpdate.Enabled(false);
  });
}

void frmGeneralOptions::txtCompPrefix_KeyPress(int& KeyAscii) {
  vb::Try([&] {
    // Capitals are lowered before the name check sees them: 'N' (78) becomes 'n' (110).
    if (KeyAscii >= 'A' && KeyAscii <= 'Z') KeyAscii += 'a' - 'A';
    KeyAscii = ValidNameChars(KeyAscii);
  });
}

// Any key counts as an edit, even an arrow, since this runs before the character is known.
void frmGeneralOptions::txtCompPrefix_KeyDown(int&, int) { cmdCompUpdate.Enabled(true); }

void frmGeneralOptions::txtCompPrefix_LostFocus() {
  vb::Try([&] {
    const ComponentPrefix* prefix = PrefixOf(cboCompType);
    // Fills only the box; the stored prefix changes when cmdPrefixUpdate_Click writes it.
    if (prefix && !txtCompPrefix.Locked()) Fill(txtCompPrefix, prefix->Prefix.Default);
  });
}

void frmGeneralOptions::cmdPrefixUpdate_Click() {
  vb::Guard(kForm, "cmdPrefixUpdate_Click", [&] {
    // Answering anything but Yes returns with the button still enabled, so the edit stays pending.
    if (vb::IsBlankText(txtCompPrefix.Text()) &&
        vb::MsgBox("No prefix is supplied, are you sure?", vb::vbYesNo | vb::vbExclamation, gstrAppName) != vb::vbYes)
      return;
    if (const ComponentPrefix* prefix = PrefixOf(cboCompType)) Options::WriteText(prefix->Prefix.Key, txtCompPrefix.Text());
    cmdCompUpdate.Enabled(false);
  });
}

// ---- number boxes, date format, user name ----

void frmGeneralOptions::NumberBox_KeyPress(int& KeyAscii) { KeyAscii = Numbers_Only(KeyAscii, true, true); }

void frmGeneralOptions::txtMaxWidthCodeLine_LostFocus() {
  // The blank test must come first: Val reads an empty box as 0, so the minimum below would turn
  // it into 70 instead of 95. After it, "60" becomes "70" and "120" stays.
  Fill(txtMaxWidthCodeLine, "95");
  vb::Try([&] {
    if (vb::Val(txtMaxWidthCodeLine.Text()) < 70) txtMaxWidthCodeLine.Text("70");
  });
}

void frmGeneralOptions::txtCodeTabs_LostFocus() {
  // With indenting off the box is meant to be empty, so no count is put back.
  if (Ticked(chkIndentCode)) Fill(txtCodeTabs, "1");
}

// The same default as in ControlPanelRule; change both together.
void frmGeneralOptions::txtMouseLines_LostFocus() { Fill(txtMouseLines, "3"); }
void frmGeneralOptions::txtControlIndentLeft_LostFocus() { Fill(txtControlIndentLeft, "105"); }
void frmGeneralOptions::txtControlIndentTop_LostFocus() { Fill(txtControlIndentTop, "300"); }

void frmGeneralOptions::cboDateFormat_KeyPress(int& KeyAscii) { KeyAscii = Letters_Only(KeyAscii); }
// Read as a VB Format pattern, this shows 5 March 2024 as 05 Mar 2024.
void frmGeneralOptions::cboDateFormat_LostFocus() { Fill(cboDateFormat, "dd mmm yyyy"); }

}  // namespace qv
