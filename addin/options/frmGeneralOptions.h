// frmGeneralOptions: the General Options dialog. Seven pages on one tab strip edit every shared
// setting of the add-in: General, Headers, Add-ins Display, Variable Prefixes, Proc. Recoder,
// Module Headers and Misc. The dialog loads the stored options when it is created and writes them
// back on OK; four pages save through Update buttons of their own, whose enabled state marks an
// unsaved edit that OK asks about. Opened modeless by its launcher and modal from the tool
// windows' File menus (ShowGeneralOptions); each opening creates it anew.
//
// The form's code is split by concern: the frame (this class's constructor, load, OK, Cancel,
// help) in frmGeneralOptions.cpp, the settings table in frmGeneralOptionsSettings.cpp, the tool
// placement lists in frmGeneralOptionsAddins.cpp, the layout and the page routines' common rule in
// frmGeneralOptionsLayout.cpp, and each remaining page in a file of its own.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ListControls.h"
#include "forms/ListView.h"
#include "forms/RichTextBox.h"
#include "forms/Tabs.h"

namespace qv {

// The dialog's window-geometry and help names.
inline constexpr std::string_view GeneralOptionsWindowName = "General Options";
inline constexpr std::string_view GeneralOptionsHelpTopic = "GeneralOptions.html#Tab";

// The list types of the Add-ins Display page; compared exactly.
inline constexpr std::string_view ListTypeMenu = "Menu";
inline constexpr std::string_view ListTypeToolbar = "Toolbar";

class frmGeneralOptions : public vb::Form {
 public:
  frmGeneralOptions();

  // The list type the Add-ins Display page shows ("Menu" or "Toolbar").
  std::string ListType() const { return listType_; }
  void ListType(std::string_view value) { listType_ = std::string(value); }

  // Saves the window's geometry unless it is minimised or maximised.
  void SaveWindowPosition();

  // ---- settings (the table of every key the load and OK handle) ----
  void Load_Options_From_Registry();
  // True when every key was written.
  bool Update_Registry();
  // True when every number box that OK writes as it stands holds a whole number; otherwise says
  // which, brings its page to the front and puts the focus in it.
  bool NumberBoxesHoldNumbers();
  // The load's step for the lists: the two placement lists' check marks and the prefix table.
  void LoadListsFromRegistry();
  // The check boxes whose key the load found holding another text than the "1" or "0" a box
  // writes ("True" or "False", the form the first-run defaults give some of them; "-1", "2" or
  // " 1" set by hand or by an older version), with the state each was read as. While a box still shows that
  // state, what it stores is the text as it was: opening the dialog and pressing OK changes
  // nothing. Otherwise the box stores `otherwise`.
  struct StoredWord {
    std::string Text;
    int State = 0;
  };
  std::map<std::string, StoredWord, std::less<>> storedWords;
  std::string CheckBoxSetting(std::string_view key, const vb::CheckBox& box, std::string otherwise) const;

  // ---- the page lists the load and OK find their rows in ----
  void LoadHeaderFields();
  void LoadProcRecoderList();
  void LoadStandardElements();
  void LoadVariablePrefixes();

  // ---- Add-ins Display page ----
  void Display_Addins();
  void PutAddinsIntoListview(std::string_view listType);
  void ReportRepeatedTools(std::string_view listType, const std::vector<std::string>& repeated);
  void SetAddinValuesMenus(std::string_view listType);
  void SetOtherAddinsListViewValues();
  bool CheckGeneralOptions();
  // True when the order section and the list's flags were all written.
  bool UpdateOrderAndEnabledStatus(std::string_view listType);
  void CreateDefaultMenusToolbarChecked();

  // ---- page routines ----
  void SetTabs1(bool show);
  void SetTabs2(bool show);
  void SetTabs3(bool show);
  void SetTabs4(bool show);
  void SetTabs5(bool show);
  void SetTabs6(bool show);
  void SetTabs7(bool show);

  // ---- handlers the frame and the load run ----
  void cmdDisplayAddinsUpdate_Click();
  void cmdAddinsDisplayRestoreDefaults_Click();
  void cmdUpdate_Click();
  void cmdPrefixUpdate_Click();
  void cmdUpdateModuleHeaders_Click();
  void cmdUp_Click();
  void cmdDown_Click();
  void cboType_Click();
  void chkDisplayHeader_Click();
  void chkIndentHeader_Click();
  void chkIndentCode_Click();
  void chkUserName_Click();
  void chkDeleteCodeDeleteControl_Click();
  void chkRenameComponents_Click();
  void chkSupportWheelMouse_Click();
  void chkUseControlPanelSetting_Click();
  void chkModuleHeader_Click();
  void cboNumberType_Click();

  // The connection string the data-link prompt builds, owned by that window; "" when cancelled.
  std::string ReturnADOConnectionString(long ownerHwnd);
  void cboCompType_Click();
  void cmdRestore_Click();
  void cmdRandom_Click();
  void cmdDataLink_Click();
  void cmdConvert_Click();
  void cmdAdd_Click();
  void cboModuleType_Click();

  // Whether the last Add-ins Display or Variable Prefixes update was refused or failed.
  bool UpdateFailed() const { return mblnUpdateFailed; }

  // ---- controls ----
  vb::SSTab tabOptions{this, "tabOptions"};

  // Page 1, General.
  vb::Frame fraGeneral{this, "fraGeneral", tabOptions.Page(0)};
  vb::CheckBox chkMaxForms{this, "chkMaxForms", fraGeneral};
  vb::CheckBox chkUseOwnMenu{this, "chkUseOwnMenu", fraGeneral};
  vb::CheckBox chkUseOwnToolbar{this, "chkUseOwnToolbar", fraGeneral};
  vb::CheckBox chkBeginGroup{this, "chkBeginGroup", fraGeneral};
  vb::CheckBox chkAddToolbarSeparator{this, "chkAddToolbarSeparator", fraGeneral};
  vb::CheckBox chkCodeMenuSeparator{this, "chkCodeMenuSeparator", fraGeneral};
  vb::CheckBox chkControlMenuSeparator{this, "chkControlMenuSeparator", fraGeneral};
  vb::CheckBox chkAddProjExpSeparator{this, "chkAddProjExpSeparator", fraGeneral};
  vb::CheckBox chkAddImmWinSeparator{this, "chkAddImmWinSeparator", fraGeneral};
  vb::CheckBox chkAddCloseWindowMenuSeparator{this, "chkAddCloseWindowMenuSeparator", fraGeneral};
  vb::CheckBox chkUserName{this, "chkUserName", fraGeneral};
  vb::TextBox txtUsername{this, "txtUsername", fraGeneral};
  vb::CheckBox chkIndentCode{this, "chkIndentCode", fraGeneral};
  vb::Label lblCodeTabs{this, "lblCodeTabs", fraGeneral};
  vb::TextBox txtCodeTabs{this, "txtCodeTabs", fraGeneral};
  vb::Label lblDateFormat{this, "lblDateFormat", fraGeneral};
  vb::ComboBox cboDateFormat{this, "cboDateFormat", fraGeneral};
  vb::Label lblControlIndentLeft{this, "lblControlIndentLeft", fraGeneral};
  vb::TextBox txtControlIndentLeft{this, "txtControlIndentLeft", fraGeneral};
  vb::Label lblControlIndentTop{this, "lblControlIndentTop", fraGeneral};
  vb::TextBox txtControlIndentTop{this, "txtControlIndentTop", fraGeneral};
  vb::CheckBox chkRemoveCFiles{this, "chkRemoveCFiles", fraGeneral};
  vb::CheckBox chkAddVBError{this, "chkAddVBError", fraGeneral};
  vb::CheckBox chkClearVBW{this, "chkClearVBW", fraGeneral};
  vb::CheckBox chkDeleteCodeDeleteControl{this, "chkDeleteCodeDeleteControl", fraGeneral};
  vb::CheckBox chkConfirmDeleteCode{this, "chkConfirmDeleteCode", fraGeneral};
  vb::CheckBox chkConfirmCancel{this, "chkConfirmCancel", fraGeneral};
  vb::CheckBox chkPreserveClipboard{this, "chkPreserveClipboard", fraGeneral};
  vb::CheckBox chkRenameControlInCode{this, "chkRenameControlInCode", fraGeneral};
  vb::CheckBox chkSaveWindowLocation{this, "chkSaveWindowLocation", fraGeneral};
  vb::CheckBox chkRenameComponents{this, "chkRenameComponents", fraGeneral};
  vb::Label lblCompPrefix{this, "lblCompPrefix", fraGeneral};
  vb::TextBox txtCompPrefix{this, "txtCompPrefix", fraGeneral};
  vb::Label lblCompType{this, "lblCompType", fraGeneral};
  vb::ComboBox cboCompType{this, "cboCompType", fraGeneral};
  vb::CommandButton cmdCompUpdate{this, "cmdCompUpdate", fraGeneral};
  vb::Label lblMaxWidthCodeLine{this, "lblMaxWidthCodeLine", fraGeneral};
  vb::TextBox txtMaxWidthCodeLine{this, "txtMaxWidthCodeLine", fraGeneral};
  vb::CheckBox chkSupportWheelMouse{this, "chkSupportWheelMouse", fraGeneral};
  vb::CheckBox chkUseControlPanelSetting{this, "chkUseControlPanelSetting", fraGeneral};
  vb::Label lblLines{this, "lblLines", fraGeneral};
  vb::TextBox txtMouseLines{this, "txtMouseLines", fraGeneral};
  vb::CheckBox chkLatestVersionCheck{this, "chkLatestVersionCheck", fraGeneral};
  vb::Frame fraEnhancedClipboard{this, "fraEnhancedClipboard", tabOptions.Page(0)};
  vb::CheckBox chkClearClipboardOnPaste{this, "chkClearClipboardOnPaste", fraEnhancedClipboard};
  vb::CheckBox chkAddBlankLineOnCopy{this, "chkAddBlankLineOnCopy", fraEnhancedClipboard};

  // Page 2, Headers.
  vb::Frame fraHeaderFields{this, "fraHeaderFields", tabOptions.Page(1)};
  vb::ListView lvwHeaderFields{this, "lvwHeaderFields", fraHeaderFields};
  vb::Frame fraHeader{this, "fraHeader", tabOptions.Page(1)};
  vb::CheckBox chkDisplayHeader{this, "chkDisplayHeader", fraHeader};
  vb::CheckBox chkLineAfterHeader{this, "chkLineAfterHeader", fraHeader};
  vb::CheckBox chkBlankLinesInHeader{this, "chkBlankLinesInHeader", fraHeader};
  vb::Label lblCommentChar{this, "lblCommentChar", fraHeader};
  vb::TextBox txtCommentCharacter{this, "txtCommentCharacter", fraHeader};
  vb::CheckBox chkIndentHeader{this, "chkIndentHeader", fraHeader};
  vb::Label lblHeaderTabs{this, "lblHeaderTabs", fraHeader};
  vb::TextBox txtHeaderTabs{this, "txtHeaderTabs", fraHeader};
  vb::Label lblNochars{this, "lblNochars", fraHeader};
  vb::TextBox txtNumOfCommentCharacters{this, "txtNumOfCommentCharacters", fraHeader};

  // Page 3, Add-ins Display.
  vb::Frame fraDisplayAddins{this, "fraDisplayAddins", tabOptions.Page(2)};
  vb::Label lblType{this, "lblType", fraDisplayAddins};
  vb::ComboBox cboType{this, "cboType", fraDisplayAddins};
  vb::CommandButton cmdDisplayAddinsUpdate{this, "cmdDisplayAddinsUpdate", fraDisplayAddins};
  vb::CommandButton cmdAddinsDisplayRestoreDefaults{this, "cmdAddinsDisplayRestoreDefaults", fraDisplayAddins};
  vb::CommandButton cmdDown{this, "cmdDown", fraDisplayAddins};
  vb::CommandButton cmdUp{this, "cmdUp", fraDisplayAddins};
  vb::ListView lvwAddins{this, "lvwAddins", fraDisplayAddins};
  vb::ListView lvwOthers{this, "lvwOthers", fraDisplayAddins};

  // Page 4, Variable Prefixes.
  vb::Frame fraVariablePrefixes{this, "fraVariablePrefixes", tabOptions.Page(3)};
  vb::ListView lvwVariablePrefixes{this, "lvwVariablePrefixes", fraVariablePrefixes};
  vb::Label lblVariablePrefix{this, "lblVariablePrefix", fraVariablePrefixes};
  vb::TextBox txtVariablePrefix{this, "txtVariablePrefix", fraVariablePrefixes};
  vb::Label lblVariableType{this, "lblVariableType", fraVariablePrefixes};
  vb::TextBox txtVariableType{this, "txtVariableType", fraVariablePrefixes};
  vb::CommandButton cmdUpdate{this, "cmdUpdate", fraVariablePrefixes};
  vb::CommandButton cmdRestore{this, "cmdRestore", fraVariablePrefixes};

  // Page 5, Proc. Recoder.
  vb::Frame fraProcRecoder{this, "fraProcRecoder", tabOptions.Page(4)};
  vb::ListView lvwProcRecoder{this, "lvwProcRecoder", fraProcRecoder};

  // Page 6, Module Headers.
  vb::Frame fraModuleHeader{this, "fraModuleHeader", tabOptions.Page(5)};
  vb::CheckBox chkModuleHeader{this, "chkModuleHeader", fraModuleHeader};
  vb::RichTextBox txtModuleHeader{this, "txtModuleHeader", fraModuleHeader};
  vb::Label lblModuleType{this, "lblModuleType", fraModuleHeader};
  vb::ComboBox cboModuleType{this, "cboModuleType", fraModuleHeader};
  vb::CommandButton cmdUpdateModuleHeaders{this, "cmdUpdateModuleHeaders", fraModuleHeader};
  vb::ComboBox cboStandardElements{this, "cboStandardElements", fraModuleHeader};
  vb::CommandButton cmdAdd{this, "cmdAdd", fraModuleHeader};

  // Page 7, Misc.
  vb::Frame fraConvertNumbers{this, "fraConvertNumbers", tabOptions.Page(6)};
  vb::Label lblNumber{this, "lblNumber", fraConvertNumbers};
  vb::TextBox txtNumber{this, "txtNumber", fraConvertNumbers};
  vb::ComboBox cboNumberType{this, "cboNumberType", fraConvertNumbers};
  vb::CommandButton cmdConvert{this, "cmdConvert", fraConvertNumbers};
  vb::Label lblBinaryLabel{this, "lblBinaryLabel", fraConvertNumbers};
  vb::TextBox txtBinary{this, "txtBinary", fraConvertNumbers};
  vb::Label lblOctalLabel{this, "lblOctalLabel", fraConvertNumbers};
  vb::TextBox txtOctal{this, "txtOctal", fraConvertNumbers};
  vb::Label lblDecimalLabel{this, "lblDecimalLabel", fraConvertNumbers};
  vb::TextBox txtDecimal{this, "txtDecimal", fraConvertNumbers};
  vb::Label lblHexLabel{this, "lblHexLabel", fraConvertNumbers};
  vb::TextBox txtHex{this, "txtHex", fraConvertNumbers};
  vb::Frame fraRandom{this, "fraRandom", tabOptions.Page(6)};
  vb::Label lblRandom{this, "lblRandom", fraRandom};
  vb::ComboBox cboRandom{this, "cboRandom", fraRandom};
  vb::CommandButton cmdRandom{this, "cmdRandom", fraRandom};
  vb::Label lblValue{this, "lblValue", fraRandom};
  vb::TextBox txtValue{this, "txtValue", fraRandom};
  vb::Frame fraDataLink{this, "fraDataLink", tabOptions.Page(6)};
  vb::Label lblDataLink{this, "lblDataLink", fraDataLink};
  vb::TextBox txtDataLink{this, "txtDataLink", fraDataLink};
  vb::CommandButton cmdDataLink{this, "cmdDataLink", fraDataLink};

  vb::CommandButton cmdOK{this, "cmdOK"};
  vb::CommandButton cmdCancel{this, "cmdCancel"};

 private:
  // A caption a page routine sets while its page is in front; kept marks one that stays when
  // another page is.
  struct PageCaption {
    vb::CaptionControl& Control;
    std::string_view Caption;
    bool Kept = false;
  };
  // What every page routine does: tab stops on (or off), the page's rules, the tab order from 0,
  // the captions set (or emptied), and the focus to the page's first control, whose failure (the
  // page not in front, the window not shown yet) is ignored.
  void ShowPage(bool show, std::initializer_list<vb::Control*> tabStops, std::initializer_list<vb::Control*> tabOrder,
                std::initializer_list<PageCaption> captions, vb::Control& first, void (frmGeneralOptions::*rules)() = nullptr);

  // Each page's controls placed as designed, then its events bound; the frame's are the constructor's.
  void LayoutGeneralPage();
  void BindGeneralPage();
  void LayoutHeadersPage();
  void BindHeadersPage();
  void LayoutDisplayPage();
  void BindDisplayPage();
  void LayoutPrefixesPage();
  void BindPrefixesPage();
  void LayoutRecoderPage();
  void BindRecoderPage();
  void LayoutModuleHeadersPage();
  void BindModuleHeadersPage();
  void LayoutMiscPage();
  void BindMiscPage();

  void Form_Load();
  void Form_Activate();
  void Form_KeyDown(int& KeyCode, int Shift);
  void Form_Resize();
  void tabOptions_Click(int PreviousTab);
  void cmdOK_Click();
  void cmdCancel_Click();

  void lvwAddins_ItemCheck(vb::ListItem& Item);
  void lvwOthers_ItemCheck(vb::ListItem& Item);
  void RefuseLabelEdit(int& Cancel);
  void lvwProcRecoder_ItemClick(vb::ListItem& Item);

  // The General page's rules: with values, what a click does; without, only the enabled states
  // and tab stops, as when the page is shown again.
  void IndentCodeRule(bool values);
  void DeleteCodeRule(bool values);
  void UserNameRule(bool values);
  void RenameComponentsRule(bool values);
  void WheelMouseRule(bool values);
  void ControlPanelRule(bool values);
  void GeneralPageStates();
  void HeaderPageRules();
  void ModuleHeaderStates();

  void txtCompPrefix_KeyPress(int& KeyAscii);
  void txtCompPrefix_KeyDown(int& KeyCode, int Shift);
  void txtCompPrefix_LostFocus();
  void NumberBox_KeyPress(int& KeyAscii);
  void txtMaxWidthCodeLine_LostFocus();
  void txtCodeTabs_LostFocus();
  void txtMouseLines_LostFocus();
  void txtControlIndentLeft_LostFocus();
  void txtControlIndentTop_LostFocus();
  void cboDateFormat_KeyPress(int& KeyAscii);
  void cboDateFormat_LostFocus();
  void lvwHeaderFields_ItemCheck(vb::ListItem& Item);
  void txtCommentCharacter_LostFocus();
  void txtHeaderTabs_KeyPress(int& KeyAscii);
  void txtHeaderTabs_LostFocus();
  void txtNumOfCommentCharacters_LostFocus();
  void lvwVariablePrefixes_Click();
  void lvwVariablePrefixes_KeyDown(int& KeyCode, int Shift);
  void txtVariablePrefix_KeyPress(int& KeyAscii);
  void txtVariableType_KeyPress(int& KeyAscii);
  void VariablePrefixEdited();
  void txtModuleHeader_Change();
  void txtModuleHeader_GotFocus();
  void txtModuleHeader_LostFocus();
  void txtModuleHeader_KeyDown(int& KeyCode, int Shift);
  void txtModuleHeader_KeyPress(int& KeyAscii);
  void txtNumber_Change();
  void txtNumber_KeyPress(int& KeyAscii);
  void txtNumber_LostFocus();
  void IgnoreTyping(int& KeyAscii) { KeyAscii = 0; }

  // Up and Down: the selected row changes caption and check mark with its neighbour.
  void MoveSelectedRow(bool up);
  // The one Boolean the page updates leave for OK to read.
  bool mblnUpdateFailed = false;
  std::vector<std::string> repeatsReported_;  // the list types whose repeated tools were reported
  std::string listType_;
  std::string mstrTabBlanks;
};

}  // namespace qv
