/*
 * Shows the SQL Formatter's stored defaults for editing and writes them back on OK. The
 * constructor lays out the controls and binds the events; loading the form restores its position
 * and has Set_Options copy each setting into its control. Edits stay in the controls until
 * cmdOK_Click calls Update_Registry, so Cancel leaves the settings untouched. The two case lists
 * are stored as the position of the chosen item, the capital's position as the text shown.
 */
#include "database/frmSQLFormatterOptions.h"

#include <string>

#include "core/OptionKeys.h"
#include "core/modGeneralWindows.h"
#include "core/OneLineSetting.h"
#include "core/modSettings.h"
#include "database/SQLFormatterBoxes.h"
#include "vbrt/Conversions.h"
#include "vbrt/ErrorConvention.h"

namespace qv {
namespace {

constexpr const char* kModule = "frmSQLFormatterOptions";
constexpr const char* kWindowName = "SFO121";
constexpr long kFixedHeight = 3810;
constexpr long kMinWidth = 5505;
// Both case lists show this text and the handlers compare the chosen text with it, so one constant
// keeps the items and the tests in step.
constexpr const char* kInitialCaps = "Initial Caps.";

const bool registered = vb::RegisterFormClass<frmSQLFormatterOptions>("frmSQLFormatterOptions");

// Serves list positions as well as check box states: both are stored as numbers and the controls
// take an int.
int CheckValue(const NumberSetting& option) { return static_cast<int>(option.Read()); }

}  // namespace

frmSQLFormatterOptions::frmSQLFormatterOptions() : Form("frmSQLFormatterOptions") {
  Caption("SQL Formatter Options");
  Move(500, 500, kMinWidth, kFixedHeight);
  KeyPreview(true);
  fraDefaults.Caption("&Defaults");
  fraDefaults.Move(60, 0, 5265, 2760);
  Frame1.Caption("&General");
  Frame1.Move(120, 240, 2700, 2400);
  chkLeftAlignSQL.Caption("Le&ft Align SQL");
  chkLeftAlignSQL.Move(120, 240, 2400, 255);
  lblLineLength.Caption("L&ine Length:");
  lblLineLength.Move(120, 600, 1100, 255);
  txtLineLen.MaxLength(3);
  txtLineLen.Move(1260, 560, 600, 315);
  lblVariableName.Caption("&Variable Name:");
  lblVariableName.Move(120, 960, 1100, 255);
  txtVariableName.MaxLength(255);
  txtVariableName.Move(1260, 920, 1300, 315);
  chkContinuation.Caption("Use &Line Continuation");
  chkContinuation.Move(120, 1320, 2400, 255);
  chkUseVariable.Caption("Decla&re Variable");
  chkUseVariable.Move(120, 1680, 2400, 255);
  chkDoubleQuotes.Caption("Double &Quotes");
  chkDoubleQuotes.Move(120, 2040, 2400, 255);
  fraCaps.Caption("Capitalisatio&n");
  fraCaps.Move(2940, 240, 2200, 2400);
  lblCharInCap.Caption("&Char in Cap:");
  lblCharInCap.Move(120, 240, 1900, 255);
  cboChar.Style(vb::vbComboDropdownList);
  cboChar.Move(120, 480, 1900, 315);
  // Each item stands one place below its number: "4" is at ListIndex 3.
  for (const char* item : {"1", "2", "3", "4", "5"}) cboChar.AddItem(item);
  lblTableName.Caption("&Table Name:");
  lblTableName.Move(120, 900, 1900, 255);
  cboTableName.Style(vb::vbComboDropdownList);
  cboTableName.Move(120, 1140, 1900, 315);
  // The item's place is what gets stored: None is 0, Upper Case 1, Lower Case 2, Initial Caps. 3.
  // Reordering the items would change the meaning of settings already saved.
  for (const char* item : {"None", "Upper Case", "Lower Case", kInitialCaps}) cboTableName.AddItem(item);
  lblReservedWords.Caption("Reserved &Words:");
  lblReservedWords.Move(120, 1560, 1900, 255);
  cboReservedWords.Style(vb::vbComboDropdownList);
  cboReservedWords.Move(120, 1800, 1900, 315);
  // With no "None" here, the stored numbers differ from the table-name list: Upper Case is 0 and
  // Initial Caps. is 2, not 3.
  for (const char* item : {"Upper Case", "Lower Case", kInitialCaps}) cboReservedWords.AddItem(item);
  cmdOK.Caption("OK");
  cmdOK.Default(true);
  cmdOK.Move(2780, 2880, 1215, 375);
  cmdCancel.Caption("Cancel");
  cmdCancel.Cancel(true);
  cmdCancel.Move(4080, 2880, 1215, 375);

  On(Load, &frmSQLFormatterOptions::Form_Load);
  On(Resize, &frmSQLFormatterOptions::Form_Resize);
  On(cmdOK.Click, &frmSQLFormatterOptions::cmdOK_Click);
  On(cboTableName.Click, &frmSQLFormatterOptions::cboTableName_Click);
  // Only hides the window. The edits remain in the controls until Set_Options reads the settings
  // again.
  cmdCancel.Click.Bind([this] { vb::Try([&] { Hide(); }); });
  KeyDown.Bind([this](int& keyCode, int) {
    if (keyCode == vb::vbKeyF1) vb::Try([&] { ShowHelp(hWnd(), "SQLFormatterOptions.html"); });
  });
  WireLineLengthBox(*this, txtLineLen, 0);
  WireVariableBox(*this, txtVariableName);
}

void frmSQLFormatterOptions::Form_Load() {
  // Guarded on its own, so that a position that can't be restored doesn't keep the settings from
  // loading.
  vb::Try([&] { RestoreFormPosition(*this, kWindowName); });
  Set_Options();
}

// Holds the height at one value and the width at or above its minimum; a wider window is left
// alone. Each size is set only when it is off, so a resize caused by this handler finds nothing
// more to change, and a failure in one dimension doesn't stop the other.
void frmSQLFormatterOptions::Form_Resize() {
  vb::Try([&] {
    if (Height() != kFixedHeight) Height(kFixedHeight);
  });
  vb::Try([&] {
    if (Width() < kMinWidth) Width(kMinWidth);
  });
}

void frmSQLFormatterOptions::cboTableName_Click() {
  vb::Try([&] {
    const bool initialCaps = cboTableName.Text() == kInitialCaps;
    cboChar.Enabled(initialCaps);
    // Choosing initial capitals preselects "4", the item at index 3.
    if (initialCaps) cboChar.ListIndex(3);
  });
}

void frmSQLFormatterOptions::Set_Options() {
  vb::Guard(kModule, "Set_Options", [&] {
    txtLineLen.Text(setting::SqlLineLength.Read());
    txtVariableName.Text(OneLineSetting(setting::SqlVariableName.Read()));
    chkContinuation.Value(CheckValue(setting::SqlContinuations));
    chkDoubleQuotes.Value(CheckValue(setting::SqlDoubleQuotes));
    chkUseVariable.Value(CheckValue(setting::SqlUseVariable));
    chkLeftAlignSQL.Value(CheckValue(setting::SqlLeftAlign));
    cboReservedWords.ListIndex(CheckValue(setting::SqlReservedWordsCase));
    cboTableName.ListIndex(CheckValue(setting::SqlTableNameCase));
    // Comes after the table-name index is set, so that the stored position has the last word over
    // the "4" cboTableName_Click selects. It is matched as text: a stored "2" selects index 1, and
    // a value outside "1" to "5" leaves the selection as it stands.
    if (cboTableName.Text() == kInitialCaps) {
      const std::string position = Options::ReadText(setting::SqlInitialCapsPosition.Key, setting::SqlInitialCapsPosition.Default);
      for (int i = 0; i < cboChar.ListCount(); ++i)
        if (cboChar.List(i) == position) cboChar.ListIndex(i);
    }
  });
}

void frmSQLFormatterOptions::Update_Registry() {
  vb::Guard(kModule, "Update_Registry", [&] {
    Options::WriteText(setting::SqlDoubleQuotes.Key, std::to_string(chkDoubleQuotes.Value()));
    Options::WriteText(setting::SqlVariableName.Key, txtVariableName.Text());
    Options::WriteText(setting::SqlContinuations.Key, std::to_string(chkContinuation.Value()));
    Options::WriteText(setting::SqlUseVariable.Key, std::to_string(chkUseVariable.Value()));
    Options::WriteText(setting::SqlLineLength.Key, txtLineLen.Text());
    Options::WriteText(setting::SqlLeftAlign.Key, std::to_string(chkLeftAlignSQL.Value()));
    Options::WriteText(setting::SqlReservedWordsCase.Key, std::to_string(cboReservedWords.ListIndex()));
    Options::WriteText(setting::SqlTableNameCase.Key, std::to_string(cboTableName.ListIndex()));
    // Written only while initial capitals are chosen; with another choice the position saved
    // earlier is kept.
    if (cboTableName.Text() == kInitialCaps) Options::WriteText(setting::SqlInitialCapsPosition.Key, cboChar.Text());
  });
}

void frmSQLFormatterOptions::cmdOK_Click() {
  vb::Guard(kModule, "cmdOK_Click", [&] {
    // A minimised or maximised window doesn't have its position saved, so the last normal one
    // stays stored.
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, kWindowName);
    Update_Registry();
    Hide();
  });
}

}  // namespace qv
