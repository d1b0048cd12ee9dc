// The settings of "Options" that General Options keeps and the tools read, each named here once with
// the one way it is read. The General Options table writes them; every tool reads them through these.
// A setting local to one tool's window stays beside that tool (DocumentorOptions.h, ...), as typed.
#pragma once

#include <string>
#include <string_view>

#include "core/FirstRunRows.h"
#include "core/ToolKeys.h"
#include "core/modSettings.h"

namespace qv {

// Each setting holds its key and the text read when the key was never set (empty where a missing
// key has always failed the read, as VB's conversion of "" does). A key a tool goes by, as its own
// or as a placement flag, does not compile (SettingKey, ToolKeys.h), nor does a default other than
// the value the first-run rows give the key (FirstRunRows.h), so a setting never set reads as a
// fresh store holds it; where a first run writes an empty text, the reader's default stands.

// Never defined: the compile stops at a call made as it evaluates FirstRunDefault, naming the rule.
void A_setting_s_default_is_not_the_value_its_first_run_row_gives_it();

consteval std::string_view FirstRunDefault(std::string_view key, std::string_view missing) {
  const std::string_view firstRun = first_run::LatestValue(key);
  if (!missing.empty() && !firstRun.empty() && firstRun != missing)
    A_setting_s_default_is_not_the_value_its_first_run_row_gives_it();
  return missing;
}

// A text, as stored.
struct TextSetting {
  consteval TextSetting(std::string_view key, std::string_view missing) : Key(SettingKey(key)), Default(FirstRunDefault(key, missing)) {}
  std::string_view Key;
  std::string_view Default;
  std::string Read() const { return Options::ReadText(Key, Default); }
};

// A flag: Options::ReadFlag, so "True"/"False" in any case and a number both read. An empty Default
// is a flag the store must hold (Options::ReadFlag(key)).
struct FlagSetting {
  consteval FlagSetting(std::string_view key, std::string_view missing) : Key(SettingKey(key)), Default(FirstRunDefault(key, missing)) {}
  std::string_view Key;
  std::string_view Default;
  bool Read() const;
};

// A check box's state ("1" checked, "0" not), read by the same rule as a flag: any number but 0
// ("-1", "2", " 1") or "True" is on. Missing, the Default ("" is off).
struct StateSetting {
  consteval StateSetting(std::string_view key, std::string_view missing) : Key(SettingKey(key)), Default(FirstRunDefault(key, missing)) {}
  std::string_view Key;
  std::string_view Default;
  bool Read() const;
};

// A whole number: Options::ReadLong. An empty Default is a number the store must hold
// (Options::ReadLong(key)).
struct NumberSetting {
  consteval NumberSetting(std::string_view key, std::string_view missing) : Key(SettingKey(key)), Default(FirstRunDefault(key, missing)) {}
  std::string_view Key;
  std::string_view Default;
  long Read() const;
  void Write(long value) const { Options::WriteLong(Key, value); }
};

namespace setting {

// The add-in's own toolbar: shown when 1 (a text that is no number fails the connection, as it
// always has), and where it was left.
inline constexpr NumberSetting UseOwnToolbar{"CmTUs155", ""};
inline constexpr NumberSetting OwnToolbarPosition{"ComTorPon156", ""};
inline constexpr NumberSetting OwnToolbarRowIndex{"CuToRwI157", ""};
inline constexpr NumberSetting OwnToolbarLeft{"CuTlrft158", ""};
inline constexpr NumberSetting OwnToolbarTop{"CTorp159", ""};
// The add-in's own menu: used when 1, and its place on the menu bar.
inline constexpr NumberSetting UseOwnMenu{"CMergu161", ""};
inline constexpr NumberSetting OwnMenuPosition{"CuMLon162", ""};

// Page 1, General: where the add-in's entries start a group on the IDE's menus.
inline constexpr FlagSetting ControlMenuSeparator{"greiwuh43hferwc3dsf", "False"};
inline constexpr FlagSetting ProjectExplorerSeparator{"fghdghjdghg", "False"};
inline constexpr FlagSetting CodeMenuSeparator{"sdfgs567dfgs5dfgsdfg", "0"};
inline constexpr FlagSetting ImmediateWindowSeparator{"dfghdghgfhsdfhgf", "False"};
inline constexpr FlagSetting CloseWindowMenuSeparator{"sdfghdhfjdgyjdj", "False"};

// Page 1, General: where the add-in's entries start a group (the menu's and the toolbar's), and
// whether tool windows come back where they were left.
inline constexpr FlagSetting MenuBeginGroup{"BGr9", "0"};
inline constexpr FlagSetting ToolbarSeparator{"y234wazappppff", "False"};
inline constexpr StateSetting SaveWindowLocation{"seg360nsdgdg", "0"};

// Page 1, General: what the tools do.
inline constexpr StateSetting PreserveClipboard{"srtg322aeRrgf", "0"};
// Generated code lines start with the code indent while IndentCode is on, CodeTabs tabs deep.
inline constexpr FlagSetting IndentCode{"IC2", "1"};
inline constexpr NumberSetting CodeTabs{"TaCo3", "1"};
inline constexpr NumberSetting MaxCodeLineWidth{"dsagfadsf3435sdf", "95"};
inline constexpr FlagSetting UseConfiguredUserName{"dfgdfgdf34jhg", "False"};
inline constexpr TextSetting ConfiguredUserName{"dsfgs56djfhgysdjig", ""};
// Deleting a control deletes its event code, asking first while ConfirmDeleteCode is on.
inline constexpr FlagSetting DeleteCodeWithControl{"DeCoonDelC13", ""};
inline constexpr FlagSetting ConfirmDeleteCode{"OfDelCoDCon14", ""};
// Where Control Coder's new controls are put, in twips from the form's corner.
inline constexpr NumberSetting ControlIndentLeft{"sdfgyhad5673567ukbgfaserg", "105"};
inline constexpr NumberSetting ControlIndentTop{"asdfgj456ahdfygjsadfgsdfg", "300"};
// The Enhanced Clipboard's copy and paste.
inline constexpr StateSetting ClearClipboardOnPaste{"ergrb4345cF4c", "1"};
inline constexpr StateSetting BlankLineOnCopy{"sfdSGRT45frsdfgstr", "1"};
inline constexpr StateSetting ConfirmCancel{"CCAMC19", "0"};
// Renaming a control renames its event procedures while this is a number other than 0.
inline constexpr NumberSetting RenameControlInCode{"gf3sdgsfg3sfg", "0"};
inline constexpr StateSetting MaximiseForms{"VMM18", ""};
inline constexpr StateSetting RenameComponents{"RComWA15", ""};
inline constexpr StateSetting AddVBErrorHandler{"sreg453sdfgsdfgsdfg", "0"};
inline constexpr StateSetting CheckVersionAtStartup{"dzfjkgzsdu76basd67bhsdjkbv", ""};
inline constexpr FlagSetting RemoveCompiledFilesOnClose{"ReCFonCl16", ""};
inline constexpr FlagSetting ClearWorkspaceFilesOnClose{"dvdfg348sdfgsdg", "False"};
inline constexpr FlagSetting SupportWheelMouse{"dfghdghgjghdfh", "False"};
inline constexpr FlagSetting UseControlPanelWheelSetting{"hdhdgdgh", "True"};
inline constexpr TextSetting WheelMouseLines{"dhdfghetyhjgfh", "3"};
// The date format of generated headers and texts; the first-run value is the default.
inline constexpr TextSetting DateFormat{"DefDF17", "dd mmm yyyy"};

// Page 2, Headers: the procedure header and its fields (the field keys in HeaderFields'
// order, ProcedureHeader.h).
inline constexpr FlagSetting DisplayHeader{"DH7", "1"};
inline constexpr FlagSetting BlankLinesInHeader{"BLInH6", "0"};
inline constexpr FlagSetting LineAfterHeader{"LAH8", "1"};
inline constexpr FlagSetting IndentHeader{"InHe4", "0"};
inline constexpr NumberSetting HeaderTabs{"TaHe5", "0"};
inline constexpr TextSetting CommentCharacter{"CoCh10", "*"};
inline constexpr NumberSetting RuleLength{"CoNu11", "75"};
inline constexpr FlagSetting HeaderName{"SN25", "True"};
inline constexpr FlagSetting HeaderDescription{"SD26", "True"};
inline constexpr FlagSetting HeaderParameters{"SP27", "True"};
inline constexpr FlagSetting HeaderReturns{"SR28", "True"};
inline constexpr FlagSetting HeaderCalledFrom{"SCF29", "False"};
inline constexpr FlagSetting HeaderAuthor{"SA30", "True"};
inline constexpr FlagSetting HeaderDate{"SD31", "True"};
inline constexpr FlagSetting HeaderNote{"SN32", "False"};
inline constexpr FlagSetting HeaderHistory{"SH33", "False"};

// Page 6, Module Headers: a new component gets its kind's template while ModuleHeaders is 1.
inline constexpr NumberSetting ModuleHeaders{"iwymo29mhoqjw", "0"};
// The templates in the page's type list order: form, module, class, property page, user control.
inline constexpr TextSetting ModuleHeaderTemplates[] = {
    {"ghj456hgjsdfg", ""}, {"sfdgyu65kdsfgdf", ""}, {"fgdg982hgfhfgherag", ""}, {"serhgb67alf", ""}, {"fdsgsdfhgsdf76g", ""}};

// The prefix a new component of each kind is given (Page 1's component prefixes).
inline constexpr TextSetting FormPrefix{"e267m", "frm"};
inline constexpr TextSetting ClassPrefix{"O269fs", "cls"};

// List My Callers' options, which the Report window's width follows too.
inline constexpr NumberSetting CallersMaxWidth{"etrertretre4fg405ertwrt", "80"};
inline constexpr FlagSetting CallersModuleDeclarations{"srtgkhsdfjh46vsdfgshg", "0"};
inline constexpr TextSetting CallersCancelWindowDelay{"43tsdfvsdfgsdfgsdfg", "0"};

// SQL Formatter and its Options window: the formatted text's line length and variable, the check
// boxes' states, and the case of reserved words and table names (list places from 0).
inline constexpr TextSetting SqlLineLength{"SFLL122", "50"};
inline constexpr TextSetting SqlVariableName{"SFVN123", "strSql"};
inline constexpr NumberSetting SqlUseVariable{"SFUV124", "1"};
inline constexpr NumberSetting SqlDoubleQuotes{"SFCQ125", "1"};
inline constexpr NumberSetting SqlContinuations{"SFUC126", "1"};
inline constexpr NumberSetting SqlLeftAlign{"sergewrtg394terwtwertewr", "0"};
inline constexpr NumberSetting SqlReservedWordsCase{"rdfh311dfhds", "0"};
inline constexpr NumberSetting SqlTableNameCase{"adf315he", "0"};
inline constexpr NumberSetting SqlInitialCapsPosition{"sq317strhgsrthar", "1"};

// Get Latest Versions and Multi Check In ask before they run while their check box's state is 1
// (and while it holds no number at all).
inline constexpr TextSetting GetLatestConfirm{"So303Vdfsdrm", "0"};
inline constexpr TextSetting CheckInConfirm{"td305fhrwm", "0"};

// Control Coder's Options window: the error handler, header and confirmation new event code gets.
inline constexpr TextSetting ControlCoderErrorHandler{"CoCoErH130", ""};
inline constexpr StateSetting ControlCoderCreateHeader{"CoCoUHe131", ""};
inline constexpr StateSetting ControlCoderConfirmCode{"265erdeer", "0"};

}  // namespace setting

}  // namespace qv
