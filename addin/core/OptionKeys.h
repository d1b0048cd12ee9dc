// The settings of "Options" that General Options keeps and the tools read, each named here once with
// the one way it is read and its default taken from the first run. The General Options table loads
// and writes them; every tool reads them through these. A setting local to one tool's window stays
// beside that tool (DBToolSettings.h, ...), typed the same way.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "core/FirstRunRows.h"
#include "core/SettingKeys.h"
#include "core/ToolKeys.h"
#include "core/modSettings.h"

namespace qv {

// Each setting holds its key and the text read when the key was never set, which is the value the
// first-run rows (FirstRunRows.h) give it: a setting never set reads as a fresh store holds it. Its
// key is spelt once, as a name in SettingKeys.h that those rows write under, and a setting is made
// in one of four ways, each checked as the code compiles:
//   {XKey}              the first run writes the key: its latest value is the default;
//   {XKey, NoDefault{}} read as VB reads a key given no default (a text "", a check box off, a flag
//                       or a number the store must hold: missing, error 13 names it);
//   {XKey, "3"}         the first run writes an empty text, and the reader has a default of its own;
//   {Late{"key"}, "0"}  no version step writes the key (it joined after the last one): the key and
//                       its default are spelt here alone.
// A key no first run writes and not marked Late does not compile, nor does one marked Late that a
// first run writes, nor a default beside a first-run value, nor a key a tool goes by (SettingKey).

// A setting that joined after the last version step: its key, which no first-run row writes.
struct Late {
  consteval explicit Late(std::string_view key) : Key(SettingKey(key)) {}
  std::string_view Key;
};

// Read as VB reads a key it passes no default for.
struct NoDefault {};

// Never defined: the compile stops at a call made as it evaluates a setting's default, naming the rule.
void A_setting_s_key_is_one_no_first_run_writes_mark_it_Late();
void A_setting_marked_Late_has_a_key_a_first_run_writes();
void A_setting_gives_a_default_of_its_own_where_its_first_run_row_gives_one();

namespace first_run {

consteval SettingName Written(SettingName key) {
  if (!Writes(key)) A_setting_s_key_is_one_no_first_run_writes_mark_it_Late();
  return key;
}

consteval std::string_view BesideAnEmptyFirstRun(SettingName key, std::string_view missing) {
  if (!LatestValue(Written(key)).empty()) A_setting_gives_a_default_of_its_own_where_its_first_run_row_gives_one();
  return missing;
}

consteval std::string_view Unwritten(Late key) {
  if (Writes(key.Key)) A_setting_marked_Late_has_a_key_a_first_run_writes();
  return key.Key;
}

}  // namespace first_run

// How a setting's text is read (Read()).
enum class SettingKind {
  Text,    // the text as stored
  Flag,    // Options::ReadFlag, so "True"/"False" in any case and a number both read; an empty
           // Default is a flag the store must hold (Options::ReadFlag(key))
  State,   // a check box's state ("1" checked, "0" not), read by the same rule as a flag: any number
           // but 0 ("-1", "2", " 1") or "True" is on; missing, the Default ("" is off)
  Number,  // a whole number: Options::ReadLong; an empty Default is a number the store must hold
};

// A setting made in the four ways above, read as its kind says.
template <SettingKind Kind>
struct TypedSetting {
  consteval TypedSetting(SettingName key) : Key(first_run::Written(key)), Default(first_run::LatestValue(key)) {}
  consteval TypedSetting(SettingName key, NoDefault) : Key(first_run::Written(key)), Default() {}
  consteval TypedSetting(SettingName key, std::string_view missing)
      : Key(key), Default(first_run::BesideAnEmptyFirstRun(key, missing)) {}
  consteval TypedSetting(Late key, std::string_view missing) : Key(first_run::Unwritten(key)), Default(missing) {}
  std::string_view Key;
  std::string_view Default;

  using Value = std::conditional_t<Kind == SettingKind::Text, std::string,
                                   std::conditional_t<Kind == SettingKind::Number, long, bool>>;
  Value Read() const;
  void Write(long value) const
    requires(Kind == SettingKind::Number)
  {
    Options::WriteLong(Key, value);
  }
};

using TextSetting = TypedSetting<SettingKind::Text>;
using FlagSetting = TypedSetting<SettingKind::Flag>;
using StateSetting = TypedSetting<SettingKind::State>;
using NumberSetting = TypedSetting<SettingKind::Number>;

template <>
inline std::string TextSetting::Read() const {
  return Options::ReadText(Key, Default);
}
template <>
bool FlagSetting::Read() const;
template <>
bool StateSetting::Read() const;
template <>
long NumberSetting::Read() const;

namespace setting {

// The add-in's own toolbar: shown when 1 (a text that is no number fails the connection, as it
// always has), and where it was left.
inline constexpr NumberSetting UseOwnToolbar{UseOwnToolbarKey, NoDefault{}};
inline constexpr NumberSetting OwnToolbarPosition{OwnToolbarPositionKey, NoDefault{}};
inline constexpr NumberSetting OwnToolbarRowIndex{OwnToolbarRowIndexKey, NoDefault{}};
inline constexpr NumberSetting OwnToolbarLeft{OwnToolbarLeftKey, NoDefault{}};
inline constexpr NumberSetting OwnToolbarTop{OwnToolbarTopKey, NoDefault{}};
// The add-in's own menu: used when 1, and its place on the menu bar.
inline constexpr NumberSetting UseOwnMenu{UseOwnMenuKey, NoDefault{}};
inline constexpr NumberSetting OwnMenuPosition{OwnMenuPositionKey, NoDefault{}};

// Page 1, General: where the add-in's entries start a group on the IDE's menus.
inline constexpr FlagSetting ControlMenuSeparator{ControlMenuSeparatorKey};
inline constexpr FlagSetting ProjectExplorerSeparator{ProjectExplorerSeparatorKey};
inline constexpr FlagSetting CodeMenuSeparator{CodeMenuSeparatorKey};
inline constexpr FlagSetting ImmediateWindowSeparator{ImmediateWindowSeparatorKey};
inline constexpr FlagSetting CloseWindowMenuSeparator{CloseWindowMenuSeparatorKey};

// Page 1, General: where the add-in's entries start a group (the menu's and the toolbar's), and
// whether tool windows come back where they were left.
inline constexpr FlagSetting MenuBeginGroup{MenuBeginGroupKey};
inline constexpr FlagSetting ToolbarSeparator{ToolbarSeparatorKey};
inline constexpr StateSetting SaveWindowLocation{SaveWindowLocationKey};

// Page 1, General: what the tools do.
inline constexpr StateSetting PreserveClipboard{PreserveClipboardKey};
// Generated code lines start with the code indent while IndentCode is on, CodeTabs tabs deep.
inline constexpr FlagSetting IndentCode{IndentCodeKey};
inline constexpr NumberSetting CodeTabs{CodeTabsKey};
inline constexpr NumberSetting MaxCodeLineWidth{MaxCodeLineWidthKey};
inline constexpr FlagSetting UseConfiguredUserName{UseConfiguredUserNameKey};
inline constexpr TextSetting ConfiguredUserName{ConfiguredUserNameKey};
// Deleting a control deletes its event code, asking first while ConfirmDeleteCode is on.
inline constexpr FlagSetting DeleteCodeWithControl{DeleteCodeWithControlKey, NoDefault{}};
inline constexpr FlagSetting ConfirmDeleteCode{ConfirmDeleteCodeKey, NoDefault{}};
// Where Control Coder's new controls are put, in twips from the form's corner.
inline constexpr NumberSetting ControlIndentLeft{ControlIndentLeftKey};
inline constexpr NumberSetting ControlIndentTop{ControlIndentTopKey};
// The Enhanced Clipboard's copy and paste.
inline constexpr StateSetting ClearClipboardOnPaste{ClearClipboardOnPasteKey};
inline constexpr StateSetting BlankLineOnCopy{BlankLineOnCopyKey};
inline constexpr StateSetting ConfirmCancel{ConfirmCancelKey};
// Renaming a control renames its event procedures while this is a number other than 0.
inline constexpr NumberSetting RenameControlInCode{Late{"gf3sdgsfg3sfg"}, "0"};
inline constexpr StateSetting MaximiseForms{MaximiseFormsKey, NoDefault{}};
inline constexpr StateSetting RenameComponents{RenameComponentsKey, NoDefault{}};
inline constexpr StateSetting AddVBErrorHandler{AddVBErrorHandlerKey};
inline constexpr StateSetting CheckVersionAtStartup{Late{"dzfjkgzsdu76basd67bhsdjkbv"}, ""};
inline constexpr FlagSetting RemoveCompiledFilesOnClose{RemoveCompiledFilesOnCloseKey, NoDefault{}};
inline constexpr FlagSetting ClearWorkspaceFilesOnClose{ClearWorkspaceFilesOnCloseKey};
inline constexpr FlagSetting SupportWheelMouse{SupportWheelMouseKey};
inline constexpr FlagSetting UseControlPanelWheelSetting{UseControlPanelWheelSettingKey};
inline constexpr TextSetting WheelMouseLines{WheelMouseLinesKey, "3"};
// The date format of generated headers and texts; the first-run value is the default.
inline constexpr TextSetting DateFormat{DateFormatKey};

// Page 2, Headers: the procedure header and its fields (the field keys in HeaderFields'
// order, ProcedureHeader.h).
inline constexpr FlagSetting DisplayHeader{DisplayHeaderKey};
inline constexpr FlagSetting BlankLinesInHeader{BlankLinesInHeaderKey};
inline constexpr FlagSetting LineAfterHeader{LineAfterHeaderKey};
inline constexpr FlagSetting IndentHeader{IndentHeaderKey};
inline constexpr NumberSetting HeaderTabs{HeaderTabsKey};
inline constexpr TextSetting CommentCharacter{CommentCharacterKey};
inline constexpr NumberSetting RuleLength{RuleLengthKey};
inline constexpr FlagSetting HeaderName{HeaderNameKey};
inline constexpr FlagSetting HeaderDescription{HeaderDescriptionKey};
inline constexpr FlagSetting HeaderParameters{HeaderParametersKey};
inline constexpr FlagSetting HeaderReturns{HeaderReturnsKey};
inline constexpr FlagSetting HeaderCalledFrom{HeaderCalledFromKey};
inline constexpr FlagSetting HeaderAuthor{HeaderAuthorKey};
inline constexpr FlagSetting HeaderDate{HeaderDateKey};
inline constexpr FlagSetting HeaderNote{HeaderNoteKey};
inline constexpr FlagSetting HeaderHistory{HeaderHistoryKey};

// Page 6, Module Headers: a new component gets its kind's template while ModuleHeaders is 1.
inline constexpr NumberSetting ModuleHeaders{Late{"iwymo29mhoqjw"}, "0"};
// The templates in the page's type list order: form, module, class, property page, user control.
inline constexpr TextSetting ModuleHeaderTemplates[] = {{Late{"ghj456hgjsdfg"}, ""},
                                                       {Late{"sfdgyu65kdsfgdf"}, ""},
                                                       {Late{"fgdg982hgfhfgherag"}, ""},
                                                       {Late{"serhgb67alf"}, ""},
                                                       {Late{"fdsgsdfhgsdf76g"}, ""}};

// The prefix a new component of each kind is given (Page 1's component prefixes).
inline constexpr TextSetting FormPrefix{FormPrefixKey};
inline constexpr TextSetting ClassPrefix{ClassPrefixKey};

// List My Callers' options, which the Report window's width follows too.
inline constexpr NumberSetting CallersMaxWidth{Late{"etrertretre4fg405ertwrt"}, "80"};
inline constexpr FlagSetting CallersModuleDeclarations{CallersModuleDeclarationsKey};
inline constexpr TextSetting CallersCancelWindowDelay{Late{"43tsdfvsdfgsdfgsdfg"}, "0"};

// SQL Formatter and its Options window: the formatted text's line length and variable, the check
// boxes' states, and the case of reserved words and table names (list places from 0).
inline constexpr TextSetting SqlLineLength{SqlLineLengthKey};
inline constexpr TextSetting SqlVariableName{SqlVariableNameKey};
inline constexpr NumberSetting SqlUseVariable{SqlUseVariableKey};
inline constexpr NumberSetting SqlDoubleQuotes{SqlDoubleQuotesKey};
inline constexpr NumberSetting SqlContinuations{SqlContinuationsKey};
inline constexpr NumberSetting SqlLeftAlign{Late{"sergewrtg394terwtwertewr"}, "0"};
inline constexpr NumberSetting SqlReservedWordsCase{SqlReservedWordsCaseKey};
inline constexpr NumberSetting SqlTableNameCase{SqlTableNameCaseKey};
inline constexpr NumberSetting SqlInitialCapsPosition{Late{"sq317strhgsrthar"}, "1"};

// Get Latest Versions and Multi Check In ask before they run while their check box's state is 1
// (and while it holds no number at all).
inline constexpr TextSetting GetLatestConfirm{GetLatestConfirmKey};
inline constexpr TextSetting CheckInConfirm{CheckInConfirmKey};

// Control Coder's Options window: the error handler, header and confirmation new event code gets.
inline constexpr TextSetting ControlCoderErrorHandler{ControlCoderErrorHandlerKey};
inline constexpr StateSetting ControlCoderCreateHeader{ControlCoderCreateHeaderKey, NoDefault{}};
inline constexpr StateSetting ControlCoderConfirmCode{ControlCoderConfirmCodeKey};

}  // namespace setting

}  // namespace qv
