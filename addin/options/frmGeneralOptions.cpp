// frmGeneralOptions: the form as designed, and the frame: load, activation, help, page changes,
// OK with its questions about unsaved page edits, and Cancel.
#include "options/frmGeneralOptions.h"

#include <string>

#include "codemodel/modGeneralCode.h"
#include "commands/Launchers.h"
#include "core/modGeneralWindows.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

namespace {

// Builds a seven-page options dialog and runs its life from loading to closing. The constructor
// lays out all pages first, then attaches the event handlers, most of which are members defined
// elsewhere in the class. Form_Load fills the lists, brings the first page to the front and reads
// the stored options; after that, tabOptions_Click switches pages through the SetTabs routines.
// The Enabled state of four update buttons doubles as the record of unsaved page edits, and
// cmdOK_Click reads it to decide what to ask. OK closes the form after the number boxes pass and
// the settings are written, while Cancel unloads it directly.
constexpr std::string_view kForm = "frmGeneralOptions";

// Scripts and the launcher reach the dialog by this name; the launcher table lies below this
// subsystem and cannot name the class.
const bool registered = vb::RegisterFormClass<frmGeneralOptions>("frmGeneralOptions");
// The menu item, toolbar button and hot key open it modeless; a second click shows the same window.
const bool kLauncher = RegisterLauncher<frmGeneralOptions>("Show_GeneralOptions");

// The box offers Yes and No without a Cancel button, so a No means "go on without saving this
// page", not "stay in the dialog".
bool Ask(std::string_view question) { return vb::MsgBox(question, vb::vbYesNo | vb::vbQuestion) == vb::vbYes; }

// Arguments run caption, left, top, width, height. Positions count from the holding frame, not
// from the form: a check box at top 260 sits inside a frame that itself starts at 5200.
void Place(vb::CaptionControl& control, std::string caption, long left, long top, long width, long height) {
  control.Caption(std::move(caption));
  control.Move(left, top, width, height);
}

// Height is fixed at 285, so callers give a width alone. A maxLength of 0 means no limit, as in
// VB, and is used for boxes that show results of varying length.
void Box(vb::EditControl& box, long maxLength, long left, long top, long width) {
  box.MaxLength(maxLength);
  box.Move(left, top, width, 285);
}

// Appends without clearing, so a second call on the same combo would double its entries. Entry
// order matters, because code selects entries by index, as Form_Load does with cboNumberType.
void Items(vb::ComboBox& combo, int style, std::initializer_list<std::string_view> items) {
  combo.Style(style);
  for (std::string_view item : items) combo.AddItem(std::string(item));
}

// Shared look of the lists on all pages. HideSelection(false) keeps the chosen row visible while
// the focus is on a button or text box beside the list, so the user still sees which row an action
// applies to.
void ReportList(vb::ListView& list, std::initializer_list<std::string_view> columns, bool checkboxes) {
  list.View(vb::lvwReport);
  list.Checkboxes(checkboxes);
  list.HideSelection(false);
  list.FullRowSelect(true);
  for (std::string_view column : columns) list.ColumnHeaders().Add(0, {}, std::string(column));
}

}  // namespace

// All layout calls come before the first binding, so no handler of this form can run while a page
// is half built. A new page needs a caption, a Layout and a Bind call here, and a SetTabs entry in
// tabOptions_Click and Form_Load.
frmGeneralOptions::frmGeneralOptions() : Form("frmGeneralOptions") {
  Caption("General Options");
  // Lets the form receive keys before the focused control does; Form_KeyDown depends on this to
  // catch F1 from any box on any page.
  KeyPreview(true);
  Move(0, 0, 7875, 7305);

  tabOptions.Tabs(7);
  // The order fixes the page index used elsewhere: index 2 is Add-ins Display and 3 is Variable
  // Prefixes, the two pages cmdOK_Click returns to. An ampersand marks the access key.
  const char* const pages[] = {"&General", "&Headers", "Add-ins &Display ", "Variable Pref&ixes",
                               "&Proc. Recoder", "&Module Headers", "Mi&sc."};
  // The bound 7 must agree with Tabs(7) and with the number of captions; a larger bound would read
  // past the array.
  for (int i = 0; i < 7; ++i) tabOptions.TabCaption(i, pages[i]);
  tabOptions.Move(120, 120, 7605, 6285);

  LayoutGeneralPage();
  LayoutHeadersPage();
  LayoutDisplayPage();
  LayoutPrefixesPage();
  LayoutRecoderPage();
  LayoutModuleHeadersPage();
  LayoutMiscPage();

  Place(cmdOK, "OK", 5130, 6505, 1215, 345);
  // Enter presses OK and, through cmdCancel's Cancel property, Esc presses Cancel, unless the
  // focused control takes the key itself.
  cmdOK.Default(true);
  Place(cmdCancel, "Cancel", 6435, 6505, 1215, 345);
  cmdCancel.Cancel(true);

  On(Load, &frmGeneralOptions::Form_Load);
  On(Activate, &frmGeneralOptions::Form_Activate);
  On(KeyDown, &frmGeneralOptions::Form_KeyDown);
  On(Resize, &frmGeneralOptions::Form_Resize);
  On(tabOptions.Click, &frmGeneralOptions::tabOptions_Click);
  On(cmdOK.Click, &frmGeneralOptions::cmdOK_Click);
  On(cmdCancel.Click, &frmGeneralOptions::cmdCancel_Click);
  BindGeneralPage();
  BindHeadersPage();
  BindDisplayPage();
  BindPrefixesPage();
  BindRecoderPage();
  BindModuleHeadersPage();
  BindMiscPage();
  // Boxes entered by Tab or an access key select their text.
  for (vb::EditControl* box : std::initializer_list<vb::EditControl*>{
           &txtUsername, &txtCodeTabs, &cboDateFormat, &txtControlIndentLeft, &txtControlIndentTop, &txtCompPrefix,
           &txtMaxWidthCodeLine, &txtMouseLines, &txtCommentCharacter, &txtHeaderTabs, &txtNumOfCommentCharacters,
           &txtVariablePrefix, &txtVariableType, &txtNumber, &txtValue, &txtDataLink})
    box->GotFocus.Bind([this, box] { SelectTextOnFocus(*this, *box); });
}

void frmGeneralOptions::LayoutGeneralPage() {
  // The left column, then the right column at W - 4000.
  Place(fraGeneral, "G&eneral", 105, 360, 7395, 4800);
  // Eleven boxes are stacked 240 apart, from top 240 to top 2640. The last one ends at 2880,
  // exactly where txtUsername begins, so a twelfth box in this loop would cover it unless
  // everything below moves down.
  long top = 240;
  for (vb::CheckBox* box : {&chkMaxForms, &chkUseOwnMenu, &chkUseOwnToolbar, &chkBeginGroup, &chkAddToolbarSeparator,
                            &chkCodeMenuSeparator, &chkControlMenuSeparator, &chkAddProjExpSeparator,
                            &chkAddImmWinSeparator, &chkAddCloseWindowMenuSeparator, &chkUserName}) {
    box->Move(120, top, 3200, 240);
    top += 240;
  }
  chkMaxForms.Caption("Ensure Modules Ma&ximized");
  chkUseOwnMenu.Caption("Use O&wn Menu");
  chkUseOwnToolbar.Caption("Use Own &Toolbar");
  chkBeginGroup.Caption("&Add Menu Separator");
  chkAddToolbarSeparator.Caption("Add Toolbar Separator");
  chkCodeMenuSeparator.Caption("Add Code Menu Separator");
  chkControlMenuSeparator.Caption("Add &Control Menu Separator");
  chkAddProjExpSeparator.Caption("Add Proj. Exp. Separator");
  chkAddImmWinSeparator.Caption("Add Imm. Window Separator");
  chkAddCloseWindowMenuSeparator.Caption("Add Close Windows Separator");
  chkUserName.Caption("&User Name");
  Box(txtUsername, 30, 360, 2880, 2500);
  Place(chkIndentCode, "Indent Code", 120, 3240, 1500, 240);
  Place(lblCodeTabs, "Ta&bs:", 395, 3520, 550, 195);
  Box(txtCodeTabs, 1, 1000, 3480, 300);
  Place(lblDateFormat, "Date F&ormat:", 120, 3860, 1100, 195);
  cboDateFormat.Move(1300, 3800, 1900, 315);
  // This combo allows free typing, unlike the DropdownList combos, so a user can enter a format
  // that is not listed. That is why it has KeyPress and LostFocus handlers of its own.
  Items(cboDateFormat, vb::vbComboDropdown, {"dd mmm yyyy", "dd mmmm yyyy", "dd mmm yy", "dddd dd mmmm yyyy"});
  Place(lblControlIndentLeft, "Control Indent Left:", 120, 4220, 1700, 195);
  Box(txtControlIndentLeft, 4, 1900, 4180, 600);
  Place(lblControlIndentTop, "Control Indent Top:", 120, 4520, 1700, 195);
  Box(txtControlIndentTop, 4, 1900, 4480, 600);

  // 7395 is the width of the frame, which puts the right column at 3395. Options set at x + 275
  // are indented under the check box they belong to.
  const long x = 7395 - 4000;
  Place(chkRemoveCFiles, "Remove C&++ Files", x, 240, 3400, 240);
  Place(chkAddVBError, "Add frmVBError to New Pro&jects", x, 480, 3400, 240);
  Place(chkClearVBW, "Clear .&VBW", x, 720, 3400, 240);
  Place(chkDeleteCodeDeleteControl, "De&lete Code On Delete Control", x, 960, 3400, 240);
  Place(chkConfirmDeleteCode, "Confi&rm Delete Code", x + 275, 1200, 3100, 240);
  Place(chkConfirmCancel, "I&f Changes Made On Form, Confirm Cancel", x, 1440, 3400, 240);
  Place(chkPreserveClipboard, "Preserve Clipboard on VB Startup", x, 1680, 3400, 240);
  Place(chkRenameControlInCode, "Rename Control In Code", x, 1920, 3400, 240);
  Place(chkSaveWindowLocation, "&Save Window Location", x, 2160, 3400, 240);
  Place(chkRenameComponents, "Rename &New Components", x, 2400, 3400, 240);
  Place(lblCompPrefix, "Prefix:", x + 275, 2660, 700, 195);
  Box(txtCompPrefix, 5, x + 275, 2880, 700);
  Place(lblCompType, "T&ype:", x + 1025, 2660, 1000, 195);
  cboCompType.Move(x + 1025, 2860, 1400, 315);
  // The order differs from cboModuleType: here index 2 is Class and 3 is Module, there 1 is Module
  // and 2 is Class, with no MDIForm. An index from one list must not be used with the other.
  Items(cboCompType, vb::vbComboDropdownList, {"Form", "MDIForm", "Class", "Module", "Prop. Page", "User Control"});
  Place(cmdCompUpdate, "Update", x + 2475, 2860, 800, 315);
  // Disabled means no unsaved edit. cmdOK_Click asks about Rename New Components when it finds
  // this button enabled, so code that enables or disables it also decides whether that question
  // appears.
  cmdCompUpdate.Enabled(false);
  Place(lblMaxWidthCodeLine, "Max Width Code Line:", x, 3280, 1800, 195);
  Box(txtMaxWidthCodeLine, 3, x + 1900, 3240, 500);
  Place(chkSupportWheelMouse, "Support Wheel Mouse", x, 3600, 3400, 240);
  Place(chkUseControlPanelSetting, "Use Control Panel Setting", x + 275, 3840, 3100, 240);
  chkUseControlPanelSetting.Enabled(false);
  Place(lblLines, "Lines:", x + 550, 4100, 500, 195);
  Box(txtMouseLines, 2, x + 1325, 4060, 400);
  Place(chkLatestVersionCheck, "Check for Latest Version on Startup", x, 4400, 3400, 240);
  Place(fraEnhancedClipboard, "Enhanced Clipboard", 105, 5200, 7395, 600);
  Place(chkClearClipboardOnPaste, "Clear Clipboard on Paste", 120, 260, 3000, 240);
  Place(chkAddBlankLineOnCopy, "Add Blan&k Line on Copy", x, 260, 3000, 240);
}

// Mind the names: cmdCompUpdate, which saves the component prefixes, runs cmdPrefixUpdate_Click,
// while the button of the Variable Prefixes page runs cmdUpdate_Click.
void frmGeneralOptions::BindGeneralPage() {
  On(cmdCompUpdate.Click, &frmGeneralOptions::cmdPrefixUpdate_Click);
  On(chkIndentCode.Click, &frmGeneralOptions::chkIndentCode_Click);
  On(chkUserName.Click, &frmGeneralOptions::chkUserName_Click);
  On(chkDeleteCodeDeleteControl.Click, &frmGeneralOptions::chkDeleteCodeDeleteControl_Click);
  On(chkRenameComponents.Click, &frmGeneralOptions::chkRenameComponents_Click);
  On(chkSupportWheelMouse.Click, &frmGeneralOptions::chkSupportWheelMouse_Click);
  On(chkUseControlPanelSetting.Click, &frmGeneralOptions::chkUseControlPanelSetting_Click);
  On(cboCompType.Click, &frmGeneralOptions::cboCompType_Click);
  On(txtCompPrefix.KeyPress, &frmGeneralOptions::txtCompPrefix_KeyPress);
  On(txtCompPrefix.KeyDown, &frmGeneralOptions::txtCompPrefix_KeyDown);
  On(txtCompPrefix.LostFocus, &frmGeneralOptions::txtCompPrefix_LostFocus);
  // Five number boxes share one key handler, but each has its own LostFocus handler. KeyPress does
  // not see text pasted from the context menu, so key filtering alone cannot guarantee a number;
  // cmdOK_Click checks the boxes again.
  for (vb::TextBox* box : {&txtMaxWidthCodeLine, &txtCodeTabs, &txtMouseLines, &txtControlIndentLeft, &txtControlIndentTop})
    On(box->KeyPress, &frmGeneralOptions::NumberBox_KeyPress);
  On(txtMaxWidthCodeLine.LostFocus, &frmGeneralOptions::txtMaxWidthCodeLine_LostFocus);
  On(txtCodeTabs.LostFocus, &frmGeneralOptions::txtCodeTabs_LostFocus);
  On(txtMouseLines.LostFocus, &frmGeneralOptions::txtMouseLines_LostFocus);
  On(txtControlIndentLeft.LostFocus, &frmGeneralOptions::txtControlIndentLeft_LostFocus);
  On(txtControlIndentTop.LostFocus, &frmGeneralOptions::txtControlIndentTop_LostFocus);
  On(cboDateFormat.KeyPress, &frmGeneralOptions::cboDateFormat_KeyPress);
  On(cboDateFormat.LostFocus, &frmGeneralOptions::cboDateFormat_LostFocus);
}

// Two frames share the page: the first ends at 360 + 3915 = 4275 and the second starts 30 lower,
// at 4305. Making either one taller means moving the other.
void frmGeneralOptions::LayoutHeadersPage() {
  Place(fraHeaderFields, "Header Fields", 105, 360, 7395, 3915);
  lvwHeaderFields.Move(100, 240, 7195, 3600);
  ReportList(lvwHeaderFields, {"Name"}, true);
  Place(fraHeader, "Header", 105, 4305, 7395, 1950);
  Place(chkDisplayHeader, "Display Header", 120, 240, 2500, 240);
  Place(chkLineAfterHeader, "Line After Header", 360, 480, 2260, 240);
  Place(chkBlankLinesInHeader, "Blank Lines In Header", 120, 720, 2500, 240);
  Place(lblCommentChar, "Comment Character:", 120, 1000, 2000, 195);
  Box(txtCommentCharacter, 1, 120, 1220, 400);
  // A starting value that fits the limit of one character set just above; the 75 given to
  // txtNumOfCommentCharacters likewise fits its limit of two.
  txtCommentCharacter.Text("*");
  Place(chkIndentHeader, "Indent Header", 7395 - 2250, 240, 2000, 240);
  Place(lblHeaderTabs, "Tabs:", 7395 - 1980, 500, 800, 195);
  Box(txtHeaderTabs, 1, 7395 - 1980, 720, 400);
  Place(lblNochars, "# of Characters:", 7395 - 2250, 1000, 1500, 195);
  Box(txtNumOfCommentCharacters, 2, 7395 - 2250, 1220, 500);
  txtNumOfCommentCharacters.Text("75");
}

// txtHeaderTabs has a key handler of its own, while txtNumOfCommentCharacters uses the shared
// NumberBox_KeyPress. Changing the shared handler therefore affects this page as well as the
// General page.
void frmGeneralOptions::BindHeadersPage() {
  On(chkDisplayHeader.Click, &frmGeneralOptions::chkDisplayHeader_Click);
  On(chkIndentHeader.Click, &frmGeneralOptions::chkIndentHeader_Click);
  On(lvwHeaderFields.ItemCheck, &frmGeneralOptions::lvwHeaderFields_ItemCheck);
  On(lvwHeaderFields.BeforeLabelEdit, &frmGeneralOptions::RefuseLabelEdit);
  On(txtCommentCharacter.LostFocus, &frmGeneralOptions::txtCommentCharacter_LostFocus);
  On(txtHeaderTabs.KeyPress, &frmGeneralOptions::txtHeaderTabs_KeyPress);
  On(txtHeaderTabs.LostFocus, &frmGeneralOptions::txtHeaderTabs_LostFocus);
  On(txtNumOfCommentCharacters.LostFocus, &frmGeneralOptions::txtNumOfCommentCharacters_LostFocus);
  On(txtNumOfCommentCharacters.KeyPress, &frmGeneralOptions::NumberBox_KeyPress);
}

// cboType gets its style here but no entries; Form_Load adds them. The upper list ends at 600 +
// 3589 = 4189 and the lower one starts at 4234, so their heights have to change together.
void frmGeneralOptions::LayoutDisplayPage() {
  Place(fraDisplayAddins, "", 105, 360, 7395, 5835);
  Place(lblType, "", 120, 285, 500, 195);
  cboType.Move(650, 240, 1200, 315);
  cboType.Style(vb::vbComboDropdownList);
  Place(cmdDisplayAddinsUpdate, "", 1950, 240, 1000, 315);
  // Enabled stands for unsaved changes to this page, which cmdOK_Click offers to save before it
  // closes the form.
  cmdDisplayAddinsUpdate.Enabled(false);
  Place(cmdAddinsDisplayRestoreDefaults, "", 3050, 240, 1800, 315);
  // Placed from the right edge of the frame: left is 7395 - 580 - 510 = 6305, and with a width of
  // 450 it ends at 6755, leaving 60 before cmdUp at 6815.
  Place(cmdDown, "", 7395 - 580 - 510, 240, 450, 315);
  cmdDown.Style(1);
  cmdDown.ToolTipText("Move Control Down");
  Place(cmdUp, "", 7395 - 580, 240, 450, 315);
  cmdUp.Style(1);
  cmdUp.ToolTipText("Move Control Up");
  lvwAddins.Move(100, 600, 7195, 3589);
  ReportList(lvwAddins, {"Name"}, true);
  lvwOthers.Move(100, 4234, 7195, 1446);
  ReportList(lvwOthers, {"Name"}, true);
}

// The two lists have separate ItemCheck handlers, so a change in how ticks are treated may be
// needed in both.
void frmGeneralOptions::BindDisplayPage() {
  On(cboType.Click, &frmGeneralOptions::cboType_Click);
  On(cmdUp.Click, &frmGeneralOptions::cmdUp_Click);
  On(cmdDown.Click, &frmGeneralOptions::cmdDown_Click);
  On(cmdDisplayAddinsUpdate.Click, &frmGeneralOptions::cmdDisplayAddinsUpdate_Click);
  On(cmdAddinsDisplayRestoreDefaults.Click, &frmGeneralOptions::cmdAddinsDisplayRestoreDefaults_Click);
  On(lvwAddins.ItemCheck, &frmGeneralOptions::lvwAddins_ItemCheck);
  On(lvwOthers.ItemCheck, &frmGeneralOptions::lvwOthers_ItemCheck);
  On(lvwAddins.BeforeLabelEdit, &frmGeneralOptions::RefuseLabelEdit);
  On(lvwOthers.BeforeLabelEdit, &frmGeneralOptions::RefuseLabelEdit);
}

// The list ends at 240 + 4820 = 5060, above the edit row whose labels start at 5135. A prefix is
// limited to 6 characters and a type name to 50.
void frmGeneralOptions::LayoutPrefixesPage() {
  Place(fraVariablePrefixes, "", 105, 360, 7395, 5835);
  lvwVariablePrefixes.Move(100, 240, 7195, 4820);
  ReportList(lvwVariablePrefixes, {"Prefix", "Type"}, false);
  Place(lblVariablePrefix, "", 120, 5135, 900, 195);
  Box(txtVariablePrefix, 6, 120, 5375, 900);
  Place(lblVariableType, "", 1140, 5135, 900, 195);
  Box(txtVariableType, 50, 1140, 5375, 2500);
  Place(cmdUpdate, "", 3800, 5375, 1000, 315);
  // Serves as the unsaved-edit mark for Variable Prefixes, read by cmdOK_Click.
  cmdUpdate.Enabled(false);
  Place(cmdRestore, "", 4900, 5375, 1800, 315);
}

// Both edit boxes report Change to one handler, so editing either the prefix or the type counts as
// an edit of the pair. Change also fires when code sets the text, not just when the user types.
void frmGeneralOptions::BindPrefixesPage() {
  On(cmdUpdate.Click, &frmGeneralOptions::cmdUpdate_Click);
  On(lvwVariablePrefixes.Click, &frmGeneralOptions::lvwVariablePrefixes_Click);
  On(lvwVariablePrefixes.KeyDown, &frmGeneralOptions::lvwVariablePrefixes_KeyDown);
  On(lvwVariablePrefixes.BeforeLabelEdit, &frmGeneralOptions::RefuseLabelEdit);
  On(txtVariablePrefix.KeyPress, &frmGeneralOptions::txtVariablePrefix_KeyPress);
  On(txtVariableType.KeyPress, &frmGeneralOptions::txtVariableType_KeyPress);
  On(txtVariablePrefix.Change, &frmGeneralOptions::VariablePrefixEdited);
  On(txtVariableType.Change, &frmGeneralOptions::VariablePrefixEdited);
  On(cmdRestore.Click, &frmGeneralOptions::cmdRestore_Click);
}

void frmGeneralOptions::LayoutRecoderPage() {
  Place(fraProcRecoder, "Proc Recoder", 105, 360, 7395, 5835);
  lvwProcRecoder.Move(100, 240, 7195, 5505);
  ReportList(lvwProcRecoder, {"Name"}, true);
}

// Unlike the other lists with check boxes, this one has no ItemCheck handler, so a tick here
// starts no code of the form at that moment.
void frmGeneralOptions::BindRecoderPage() {
  On(lvwProcRecoder.BeforeLabelEdit, &frmGeneralOptions::RefuseLabelEdit);
  On(lvwProcRecoder.ItemClick, &frmGeneralOptions::lvwProcRecoder_ItemClick);
}

void frmGeneralOptions::LayoutModuleHeadersPage() {
  Place(fraModuleHeader, "", 105, 360, 7395, 5835);
  Place(chkModuleHeader, "Module Heade&rs", 120, 240, 2500, 240);
  txtModuleHeader.Move(90, 540, 7215, 4800);
  txtModuleHeader.MultiLine(true);
  // A fixed-pitch font keeps the columns of a header aligned as they will be in the code window.
  txtModuleHeader.Font().Name = "Courier New";
  // The box starts read-only and outside the tab order. AcceptsTab lets the Tab key reach the text
  // instead of moving the focus once editing is possible.
  txtModuleHeader.Locked(true);
  txtModuleHeader.TabStop(false);
  txtModuleHeader.AcceptsTab(true);
  Place(lblModuleType, "", 120, 5460, 600, 195);
  cboModuleType.Move(750, 5415, 1400, 315);
  // Not the same order or length as cboCompType; translate by name, not by index.
  Items(cboModuleType, vb::vbComboDropdownList, {"Form", "Module", "Class", "Prop. Page", "User Control"});
  Place(cmdUpdateModuleHeaders, "", 2250, 5415, 1000, 315);
  // The unsaved-edit mark for Module Headers. Form_Load clears it again as its last step, because
  // loading can set it.
  cmdUpdateModuleHeaders.Enabled(false);
  // Left is 7395 - 1320 - 1335 = 4740 and the width 1300, so it ends at 6040, just short of cmdAdd
  // at 6075.
  cboStandardElements.Move(7395 - 1320 - 1335, 5415, 1300, 315);
  cboStandardElements.Style(vb::vbComboDropdownList);
  Place(cmdAdd, "", 7395 - 1320, 5415, 1100, 315);
}

void frmGeneralOptions::BindModuleHeadersPage() {
  On(cmdUpdateModuleHeaders.Click, &frmGeneralOptions::cmdUpdateModuleHeaders_Click);
  On(chkModuleHeader.Click, &frmGeneralOptions::chkModuleHeader_Click);
  On(cboModuleType.Click, &frmGeneralOptions::cboModuleType_Click);
  On(txtModuleHeader.Change, &frmGeneralOptions::txtModuleHeader_Change);
  On(txtModuleHeader.GotFocus, &frmGeneralOptions::txtModuleHeader_GotFocus);
  On(txtModuleHeader.LostFocus, &frmGeneralOptions::txtModuleHeader_LostFocus);
  On(txtModuleHeader.KeyDown, &frmGeneralOptions::txtModuleHeader_KeyDown);
  On(txtModuleHeader.KeyPress, &frmGeneralOptions::txtModuleHeader_KeyPress);
  On(cmdAdd.Click, &frmGeneralOptions::cmdAdd_Click);
  On(cboStandardElements.KeyPress, &frmGeneralOptions::IgnoreTyping);
}

void frmGeneralOptions::LayoutMiscPage() {
  Place(fraConvertNumbers, "Convert Numbers", 105, 360, 4075, 2150);
  Place(lblNumber, "Number:", 120, 285, 650, 195);
  // Nine decimal digits reach at most 999,999,999, which stays below the 32-bit signed limit of
  // 2,147,483,647.
  Box(txtNumber, 9, 800, 240, 1800);
  cboNumberType.Move(2670, 240, 1300, 315);
  Items(cboNumberType, vb::vbComboDropdownList, {"Binary", "Octal", "Decimal", "Hex"});
  Place(cmdConvert, "Convert", 4075 - 1320, 1700, 1100, 315);
  Place(lblBinaryLabel, "Binary:", 120, 700, 650, 195);
  // No length limit, since a result can be longer than its input: 999,999,999 takes 30 binary
  // digits.
  Box(txtBinary, 0, 800, 660, 3170);
  Place(lblOctalLabel, "Octal:", 120, 1050, 650, 195);
  Box(txtOctal, 0, 800, 1000, 3170);
  Place(lblDecimalLabel, "Decimal:", 120, 1400, 650, 195);
  Box(txtDecimal, 0, 800, 1350, 3170);
  Place(lblHexLabel, "Hex:", 120, 1400, 650, 195);
  Box(txtHex, 0, 800, 1350, 3170);
  // Starts 60 to the right of the first frame, at 105 + 4075 + 60 = 4240, and with a width of 3260
  // ends at 7500, the same right edge as the full-width frame below it.
  Place(fraRandom, "Random Functions", 105 + 4075 + 60, 360, 3260, 2150);
  Place(lblRandom, "Functions:", 120, 285, 900, 195);
  cboRandom.Move(1050, 240, 1500, 315);
  Items(cboRandom, vb::vbComboDropdownList, {"GUID", "DLL Base"});
  Place(cmdRandom, "R&andom", 120, 700, 1100, 315);
  Place(lblValue, "Value", 120, 1150, 900, 195);
  Box(txtValue, 0, 120, 1350, 3000);
  Place(fraDataLink, "Data Link", 105, 2600, 7395, 800);
  Place(lblDataLink, "Data Link:", 120, 345, 900, 195);
  Box(txtDataLink, 0, 1100, 300, 7395 - 2425);
  // Follows the box, which ends at 1100 + 4970 = 6070, by a gap of 90. The button spans 6160 to
  // 7260, inside the frame width of 7395.
  Place(cmdDataLink, "Data Lin&k", 1100 + 7395 - 2425 + 90, 300, 1100, 315);
  // Both boxes show output. Locked still allows selecting and copying, and the GotFocus binding in
  // the constructor selects the whole text when one is entered.
  for (vb::TextBox* result : {&txtValue, &txtDataLink}) {
    result->Locked(true);
    result->TabStop(false);
    // The literal is too large for a signed 32-bit long, so the cast makes the conversion
    // explicit.
    result->BackColor(static_cast<long>(0x8000000F));
  }
}

void frmGeneralOptions::BindMiscPage() {
  On(cboNumberType.Click, &frmGeneralOptions::cboNumberType_Click);
  On(cmdRandom.Click, &frmGeneralOptions::cmdRandom_Click);
  On(cmdDataLink.Click, &frmGeneralOptions::cmdDataLink_Click);
  On(txtNumber.Change, &frmGeneralOptions::txtNumber_Change);
  On(txtNumber.KeyPress, &frmGeneralOptions::txtNumber_KeyPress);
  On(txtNumber.LostFocus, &frmGeneralOptions::txtNumber_LostFocus);
  On(cmdConvert.Click, &frmGeneralOptions::cmdConvert_Click);
  for (vb::ComboBox* list : {&cboRandom, &cboNumberType}) On(list->KeyPress, &frmGeneralOptions::IgnoreTyping);
}

// Order matters: lists and combos are filled before entries are selected, and stored options are
// read after both. The handlers are already bound, so setting a control here can run them, and the
// button states they may change are set afterwards.
void frmGeneralOptions::Form_Load() {
  vb::Guard(kForm, "Form_Load", [&] {
    cboType.AddItem(std::string(ListTypeMenu));
    cboType.AddItem(std::string(ListTypeToolbar));
    cboType.ListIndex(0);
    // Takes the text of the selected entry, so it has to follow ListIndex(0); before that, no
    // entry is selected.
    ListType(cboType.Text());

    LoadHeaderFields();
    Display_Addins();
    LoadProcRecoderList();
    LoadStandardElements();

    tabOptions.Tab(0);

    cboRandom.ListIndex(0);
    // Index 2 is Decimal in the list built by LayoutMiscPage; inserting an entry before it would
    // change the default.
    cboNumberType.ListIndex(2);
    cmdConvert.Enabled(false);

    // Turns the six hidden pages off before the first is turned on, the same order
    // tabOptions_Click uses.
    SetTabs2(false);
    SetTabs3(false);
    SetTabs4(false);
    SetTabs5(false);
    SetTabs6(false);
    SetTabs7(false);
    SetTabs1(true);

    Load_Options_From_Registry();

    // Holds one editor tab as spaces: a width of 4 gives four blanks. The clamp turns a negative
    // width into an empty string; without it, the cast to size_t would make -1 a huge length and
    // assign would throw.
    mstrTabBlanks.assign(static_cast<size_t>(std::max(0L, GetVBTabWidth())), ' ');
    // Loading the Module Headers page may have enabled it; nothing is pending on opening.
    cmdUpdateModuleHeaders.Enabled(false);
  });
}

void frmGeneralOptions::Form_Activate() {
  // In VB, SetFocus raises an error when the control is hidden or disabled, which can happen if
  // the form is activated with another page in front, hence the Try.
  vb::Try([&] { chkMaxForms.SetFocus(); });
}

void frmGeneralOptions::Form_KeyDown(int& KeyCode, int) {
  if (KeyCode != vb::vbKeyF1) return;
  // The help topic ends in the page number counted from 1, so tab 0 opens the topic ending in 1
  // and tab 6 the one ending in 7. Reordering the pages changes which topic F1 opens.
  vb::Try([&] { ShowHelp(hWnd(), std::string(GeneralOptionsHelpTopic) + vb::CStr(tabOptions.Tab() + 1)); });
}

// Ignores the previous-tab argument and turns off all pages but the current one, so the result
// does not depend on which page was shown before.
void frmGeneralOptions::tabOptions_Click(int) {
  vb::Try([&] {
    const int current = tabOptions.Tab();
    // Protects the table lookup below, whose last index is 6.
    if (current < 0 || current > 6) return;
    void (frmGeneralOptions::*const routines[])(bool) = {
        &frmGeneralOptions::SetTabs1, &frmGeneralOptions::SetTabs2, &frmGeneralOptions::SetTabs3,
        &frmGeneralOptions::SetTabs4, &frmGeneralOptions::SetTabs5, &frmGeneralOptions::SetTabs6,
        &frmGeneralOptions::SetTabs7};
    // The current page is switched on last, after the others are off. With tab 3, indexes 0, 1, 2,
    // 4, 5 and 6 receive false, then SetTabs4 receives true.
    for (int page = 0; page < 7; ++page)
      if (page != current) (this->*routines[page])(false);
    (this->*routines[current])(true);
  });
}

// Answering No to a question leaves that page's edits unsaved and moves on to the next. A failed
// page update, a number box without a number or a refused registry write returns early, so the
// form stays open with its contents.
void frmGeneralOptions::cmdOK_Click() {
  vb::Guard(kForm, "cmdOK_Click", [&] {
    // Runs before the checks, so the position is stored even if a later step keeps the dialog
    // open.
    SaveWindowPosition();
    if (cmdDisplayAddinsUpdate.Enabled() &&
        Ask("You have made changes to Add-ins Display, do you want to save them?")) {
      cmdDisplayAddinsUpdate_Click();
      // Read directly after the handler that reports through it. The handler must leave it false
      // on success, since a leftover true would stop OK here and bring this page to the front.
      if (mblnUpdateFailed) {
        tabOptions.Tab(2);
        return;
      }
    }
    if (cmdUpdate.Enabled() && Ask("You have made changes to Variable Prefixes, do you want to save them?")) {
      cmdUpdate_Click();
      if (mblnUpdateFailed) {
        tabOptions.Tab(3);
        return;
      }
    }
    if (cmdCompUpdate.Enabled() && Ask("You have made changes to Rename New Components, do you want to save them?"))
      cmdPrefixUpdate_Click();
    if (cmdUpdateModuleHeaders.Enabled() && Ask("You have made changes to Module Headers, do you want to save them?"))
      cmdUpdateModuleHeaders_Click();
    // A number box holding no number is refused before anything is written: the tools read
    // these keys as numbers.
    if (!NumberBoxesHoldNumbers()) return;
    // A store that refused a key has been reported; the dialog stays open with what is unsaved.
    if (!Update_Registry()) return;
    vb::Unload(*this);
  });
}

// Takes none of the steps of cmdOK_Click: it does not look at the update buttons, ask a question
// or write settings.
void frmGeneralOptions::cmdCancel_Click() {
  vb::Guard(kForm, "cmdCancel_Click", [&] { vb::Unload(*this); });
}

void frmGeneralOptions::SaveWindowPosition() {
  vb::Guard(kForm, "SaveWindowPosition", [&] {
    // A minimized or maximized window does not have the bounds the user chose for it, so its
    // position is not saved and the earlier stored one is left alone.
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, GeneralOptionsWindowName);
  });
}

}  // namespace qv
