// What the first connection and each upgrade write, row by row (DefaultSettings.h says how they
// run). In a header so that a typed setting takes its default from its first-run row as the code
// compiles (OptionKeys.h); the rest of the add-in reads the rows through DefaultSettingRows(). A
// setting that a typed setting reads is named here by its key's name (SettingKeys.h).
#pragma once

#include "core/DefaultSettings.h"
#include "core/RecoderPopupLayout.h"
#include "core/SettingKeys.h"
#include "core/ToolKeys.h"
#include "core/WindowGeometry.h"

namespace qv::first_run {

using enum DefaultAction;

// A tool's own value under its key: whether the tool is shown.
constexpr DefaultSettingRow Shown(std::string_view step, std::string_view toolKey, std::string_view value) {
  // The action is an ordinary Set with an empty suffix, so the value is stored in "Options" under
  // the tool's bare key like any setting; only the final true, ToolsOwn, tells the two apart.
  // Shown("1.2", SearchToolKey, "True") gives the row {"1.2", Set, SearchToolKey, {}, "True",
  // true}. That mark makes Writes and LatestValue pass over the row, and the compile-time checks
  // in DefaultSettings.cpp then demand that the key is a tool's, where for an unmarked row without
  // a suffix they demand that it is not.
  return {step, Set, toolKey, {}, value, true};
}

// A key that two steps write ends with the later step's value when both run (oght200, SN25 ...).
// The first-run width and height of several windows are "1" and "2" twips: they are what has
// always been written, and stored sizes are applied unchanged.
inline constexpr DefaultSettingRow kRows[] = {
  // Version 1.2
  // General Options
  {"1.2", Set, setting::DisplayHeaderKey, "", "1"},
  {"1.2", Set, setting::IndentCodeKey, "", "1"},
  {"1.2", Set, setting::CodeTabsKey, "", "1"},
  {"1.2", Set, setting::IndentHeaderKey, "", "0"},
  {"1.2", Set, setting::HeaderTabsKey, "", "0"},
  {"1.2", Set, setting::LineAfterHeaderKey, "", "1"},
  {"1.2", Set, setting::BlankLinesInHeaderKey, "", "0"},
  {"1.2", Set, setting::MenuBeginGroupKey, "", "0"},
  {"1.2", Set, setting::CommentCharacterKey, "", "*"},
  {"1.2", Set, setting::RuleLengthKey, "", "75"},
  {"1.2", Set, setting::DateFormatKey, "", "dd mmm yyyy"},
  {"1.2", Set, setting::MaximiseFormsKey, "", "0"},
  {"1.2", Set, "General Options", "", "True"},
  {"1.2", Set, setting::ConfirmCancelKey, "", "0"},
  {"1.2", Set, setting::RenameComponentsKey, "", "0"},
  {"1.2", Set, setting::RemoveCompiledFilesOnCloseKey, "", "0"},
  {"1.2", Set, setting::DeleteCodeWithControlKey, "", "0"},
  {"1.2", Set, setting::ConfirmDeleteCodeKey, "", "0"},
  {"1.2", Set, "EMXSSaeAdd20", "", "False"},
  // the add-in's own toolbar and menu
  {"1.2", Set, " Toolbar", "", " Toolbar"},
  {"1.2", Set, setting::UseOwnToolbarKey, "", "0"},
  {"1.2", Set, setting::OwnToolbarPositionKey, "", "1"},
  {"1.2", Set, setting::OwnToolbarRowIndexKey, "", "2"},
  {"1.2", Set, setting::OwnToolbarTopKey, "", "23"},
  {"1.2", Set, setting::OwnToolbarLeftKey, "", "300"},
  {"1.2", Set, " Merg160", "", " Menu"},
  {"1.2", Set, setting::UseOwnMenuKey, "", "0"},
  {"1.2", Set, setting::OwnMenuPositionKey, "", "12"},
  // procedure header fields
  {"1.2", Set, setting::HeaderNameKey, "", "True"},
  {"1.2", Set, setting::HeaderDescriptionKey, "", "True"},
  {"1.2", Set, setting::HeaderParametersKey, "", "True"},
  {"1.2", Set, setting::HeaderReturnsKey, "", "True"},
  {"1.2", Set, setting::HeaderCalledFromKey, "", "False"},
  {"1.2", Set, setting::HeaderAuthorKey, "", "True"},
  {"1.2", Set, setting::HeaderDateKey, "", "True"},
  {"1.2", Set, setting::HeaderNoteKey, "", "False"},
  {"1.2", Set, setting::HeaderHistoryKey, "", "False"},
  // Procedure Builder
  Shown("1.2", ProcedureBuilderKey, "True"),
  {"1.2", Set, "PBDS37", "", "0"},
  {"1.2", Set, "PBDT38", "", "0"},
  {"1.2", Set, "PBDR39", "", "String"},
  {"1.2", Set, "PBDE40", "", "0"},
  {"1.2", Set, "PBDPT41", "", "0"},
  {"1.2", Set, "PBLC42", "", "1"},
  {"1.2", Set, "PBDP143", "", ""},
  {"1.2", Set, "PBDP244", "", ""},
  {"1.2", Set, "PBDP345", "", ""},
  {"1.2", Set, "PBWT47", "", "1000"},
  {"1.2", Set, "PBWL46", "", "2000"},
  {"1.2", Set, "PBWW48", "", "1"},
  {"1.2", Set, "PBWH49", "", "1"},
  {"1.2", Set, "PBOWT51", "", "1000"},
  {"1.2", Set, "PBOWL50", "", "2000"},
  // Property Builder
  Shown("1.2", PropertyBuilderKey, "True"),
  {"1.2", Set, "PrBUEH57", "", "0"},
  {"1.2", Set, "PrBDS58", "", "0"},
  {"1.2", Set, "PrBDT59", "", "0"},
  {"1.2", Set, "PrBLC60", "", "1"},
  {"1.2", Set, "PBdop170", "", "1000"},
  {"1.2", Set, "PrBW169", "", "2000"},
  {"1.2", Set, "Proth171", "", "1"},
  {"1.2", Set, "Pght172", "", "2"},
  {"1.2", Set, "Prerg174", "", "1000"},
  {"1.2", Set, "Pref173", "", "2000"},
  {"1.2", Set, "Proth175", "", "3150"},
  {"1.2", Set, "PWH176t", "", "3195"},
  // Auto Coder
  Shown("1.2", AutoCoderKey, "True"),
  {"1.2", Set, setting::AutoCoderKindKey, "", "True"},
  {"1.2", Set, setting::AutoCoderHandlersKey, "", "True"},
  {"1.2", Set, setting::AutoCoderHeadersKey, "", "True"},
  {"1.2", Set, setting::AutoCoderUserNameKey, "", "True"},
  {"1.2", Set, "Aup178", "", "1000"},
  {"1.2", Set, "Aft177", "", "2000"},
  {"1.2", Set, "Auh179", "", "1"},
  {"1.2", Set, "Aht180", "", "2"},
  {"1.2", Set, "Aup182", "", "1000"},
  {"1.2", Set, "Adft181", "", "2000"},
  {"1.2", Set, "Auth183", "", "1"},
  {"1.2", Set, "Auht184", "", "2"},
  // Clear Immediate Window
  Shown("1.2", ClearImmediateWindowKey, "True"),
  // Close Inactive Windows
  Shown("1.2", CloseInactiveWindowsKey, "True"),
  // the procedure recoder's code-window command
  Shown("1.2", ProcRecoderKey, "True"),
  // List My Callers' code-window command
  Shown("1.2", ListMyCallersKey, "True"),
  // Word Complete and Word Complete Setup
  Shown("1.2", WordCompleteKey, "True"),
  Shown("1.2", WordCompleteSetupKey, "True"),
  {"1.2", WordCompleteDefaults},
  // Code Maintenance
  Shown("1.2", CodeMaintenanceKey, "True"),
  {"1.2", Set, "CMDT99", "", "0"},
  {"1.2", Set, "CMMIC104", "", "1"},
  {"1.2", Set, "CMMFC100", "", "1"},
  {"1.2", Set, "CMMVP101", "", "1"},
  {"1.2", Set, "CMMLN102", "", "0"},
  {"1.2", Set, "CMMSP103", "", "0"},
  {"1.2", Set, "CMPIC109", "", "1"},
  {"1.2", Set, "CMPFC105", "", "1"},
  {"1.2", Set, "CMPVP106", "", "1"},
  {"1.2", Set, "CMPLN107", "", "0"},
  {"1.2", Set, "CMPSP108", "", "0"},
  {"1.2", Set, "Cp194", "", "1000"},
  {"1.2", Set, "Coft193", "", "2000"},
  {"1.2", Set, "idh195", "", "3735"},
  {"1.2", Set, "oigt196", "", "4590"},
  {"1.2", Set, "nnp198", "", "1000"},
  {"1.2", Set, "Cot197", "", "2000"},
  {"1.2", Set, "tnh199", "", "3735"},
  {"1.2", Set, "oght200", "", "5415"},
  // Search
  Shown("1.2", SearchToolKey, "True"),
  {"1.2", Set, "SDS68", "", "0"},
  {"1.2", Set, "SPS69", "", "1"},
  {"1.2", Set, "Seap186", "", "1000"},
  {"1.2", Set, "Seft185", "", "2000"},
  {"1.2", Set, "Seh187", "", "3210"},
  {"1.2", Set, "Seht188", "", "2265"},
  {"1.2", Set, "Seap190", "", "1000"},
  {"1.2", Set, "Seeft189", "", "2000"},
  {"1.2", Set, "Seth191", "", "3210"},
  {"1.2", Set, "Seat192", "", "2265"},
  // DB Data Scriptier
  Shown("1.2", DbDataScripterKey, "True"),
  {"1.2", Set, setting::ScripterFileKey, "", "C:\\DBScript.sql"},
  {"1.2", Set, setting::ScripterClearDownKey, "", "1"},
  {"1.2", Set, setting::ScripterUserKey, "", "sa"},
  {"1.2", Set, "Dwp202", "", "1000"},
  {"1.2", Set, "fgbh201eft", "", "2000"},
  {"1.2", Set, "203oth", "", "1"},
  {"1.2", Set, "Doigh204", "", "2"},
  {"1.2", Set, "Dp206", "", "1000"},
  {"1.2", Set, "Dt205", "", "2000"},
  {"1.2", Set, "Dth207", "", "1"},
  {"1.2", Set, "reit208", "", "2"},
  // SQL Formatter
  Shown("1.2", SqlFormatterKey, "True"),
  {"1.2", Set, setting::SqlLineLengthKey, "", "50"},
  {"1.2", Set, setting::SqlVariableNameKey, "", "strSql"},
  {"1.2", Set, setting::SqlUseVariableKey, "", "1"},
  {"1.2", Set, setting::SqlDoubleQuotesKey, "", "1"},
  {"1.2", Set, setting::SqlContinuationsKey, "", "1"},
  {"1.2", Set, "214p", "", "1000"},
  {"1.2", Set, "213ft", "", "2000"},
  {"1.2", Set, "215th", "", "1"},
  {"1.2", Set, "S216ht", "", "2"},
  {"1.2", Set, "S218op", "", "1000"},
  {"1.2", Set, "217eft", "", "2000"},
  {"1.2", Set, "S219omah", "", "3810"},
  {"1.2", Set, "S220QWHt", "", "2925"},
  // Control Defaulter
  Shown("1.2", ControlDefaulterKey, "True"),
  {"1.2", Set, "Co229op", "", "1000"},
  {"1.2", Set, "Co228ft", "", "2000"},
  {"1.2", Set, "Cn230h", "", "1"},
  {"1.2", Set, "Ctr231ht", "", "2"},
  // Auto Declare
  Shown("1.2", AutoDeclareKey, "True"),
  {"1.2", VariablePrefixDefaults},
  // Control Coder
  Shown("1.2", ControlCoderKey, "True"),
  {"1.2", Set, setting::ControlCoderErrorHandlerKey, "", ""},
  {"1.2", Set, setting::ControlCoderCreateHeaderKey, "", "1"},
  {"1.2", Set, "C221op", "", "1000"},
  {"1.2", Set, "Co220ft", "", "2000"},
  {"1.2", Set, "Con222h", "", "1000"},
  {"1.2", Set, "C223t", "", "1000"},
  {"1.2", Set, "Cont225ptndp", "", "1000"},
  {"1.2", Set, "dC224t", "", "2000"},
  {"1.2", Set, "swCon226th", "", "3600"},
  {"1.2", Set, "sdfgCo227ght", "", "2325"},
  // Template Coder
  Shown("1.2", TemplateCoderKey, "True"),
  {"1.2", Set, "eT233p", "", "1000"},
  {"1.2", Set, "Te232ft", "", "2000"},
  {"1.2", Set, "Tm234dh", "", "1"},
  {"1.2", Set, "T235ht", "", "2"},
  // Get Latest Versions
  Shown("1.2", GetLatestVersionsKey, "False"),
  // MS Sourcesafe Options
  Shown("1.2", SourceSafeOptionsKey, "False"),
  {"1.2", Set, "GLVSSDB140", "", ""},
  {"1.2", Set, "GLVSSUCU141", "", "0"},
  {"1.2", Set, "GeLaVnSSUs142", "", ""},
  {"1.2", Set, "GeLtVeSoSD143", "", ""},
  {"1.2", Set, "eSo237p", "", "1000"},
  {"1.2", Set, "S236 ft", "", "2000"},
  {"1.2", Set, "wS239t", "", "1"},
  {"1.2", Set, "eS238h", "", "2"},
  // Get Latest Versions' window
  {"1.2", Set, "Ge241r", "", "1000"},
  {"1.2", Set, "G240t", "", "2000"},
  {"1.2", Set, "Ge242th", "", "1000"},
  {"1.2", Set, "Get243ght", "", "1000"},
  // Multi Check in
  Shown("1.2", MultiCheckInKey, "False"),
  {"1.2", Set, "3Mu245p", "", "1000"},
  {"1.2", Set, "M244ft", "", "2000"},
  {"1.2", Set, "wMu246h", "", "1000"},
  {"1.2", Set, "cMut247t", "", "1000"},
  // Custom Error Handlers' window
  {"1.2", Set, "bhMan253p", "", "1000"},
  {"1.2", Set, "Man252eft", "", "2000"},
  {"1.2", Set, "hMa254h", "", "1"},
  {"1.2", Set, "Mg255ht", "", "2"},
  // Standards Monitor
  Shown("1.2", StandardsMonitorKey, "True"),
  {"1.2", Set, "Std257op", "", "1000"},
  {"1.2", Set, "St256eft", "", "2000"},
  {"1.2", Set, "St259ht", "", "1"},
  {"1.2", Set, "Sn258th", "", "2"},
  // Set Tab Order's form-designer command
  Shown("1.2", SetTabOrderKey, "True"),
  // Strings Writer
  Shown("1.2", StringsWriterKey, "True"),
  {"1.2", Set, "Stt209", "", "2000"},
  {"1.2", Set, "r w 210", "", "2000"},
  {"1.2", Set, "Strin211", "", "4140"},
  {"1.2", Set, "wSr212ht", "", "3450"},
  // General Options
  Shown("1.2", GeneralOptionsKey, "True"),
  {"1.2", Set, "Ge261p", "", "1000"},
  {"1.2", Set, "Gn260t", "", "2000"},
  {"1.2", Set, "Gn262h", "", "7050"},
  {"1.2", Set, "Gn263t", "", "3480"},
  {"1.2", PlacementDefaults},

  // Version 2.1
  // SQL Formatter
  {"2.1", Set, setting::SqlReservedWordsCaseKey, "", "0"},
  {"2.1", Set, setting::SqlTableNameCaseKey, "", "0"},
  // Search
  {"2.1", Set, "h291ve", "", "0"},
  {"2.1", Set, "s292il", "", "0"},
  // Control Coder
  {"2.1", Set, setting::ControlCoderConfirmCodeKey, "", "0"},
  {"2.1", Set, setting::ControlCoderErrorHandlerKey, "", ""},
  // the procedure recoder commands (General Options)
  {"2.1", Set, OptionRecoderHeader, "", "True"},
  {"2.1", Set, OptionRecoderStandardErrors, "", "True"},
  {"2.1", Set, OptionRecoderCustomErrors, "", "True"},
  {"2.1", Set, OptionRecoder5LineComment, "", "True"},
  {"2.1", Set, OptionRecoder3LineComment, "", "True"},
  {"2.1", Set, OptionRecoderCommentBlock, "", "True"},
  {"2.1", Set, OptionRecoderUncommentBlock, "", "True"},
  {"2.1", Set, OptionRecoderUpperCase, "", "True"},
  {"2.1", Set, OptionRecoderLowerCase, "", "True"},
  // new-component name prefixes (General Options)
  {"2.1", Set, setting::FormPrefixKey, "", "frm"},
  {"2.1", Set, setting::MDIFormPrefixKey, "", "frm"},
  {"2.1", Set, setting::ClassPrefixKey, "", "cls"},
  {"2.1", Set, setting::ModulePrefixKey, "", "mod"},
  // SourceSafe tools
  {"2.1", Set, setting::GetLatestConfirmKey, "", "0"},
  {"2.1", Set, "esrfh304fghe", "", "Group"},
  {"2.1", Set, setting::CheckInConfirmKey, "", "0"},
  {"2.1", Set, "gSgh306dfhe", "", "Group"},
  {"2.1", Set, "Csghfgs308pdate", "", "0"},
  // Tab Controller
  Shown("2.1", TabControllerKey, "True"),
  {"2.1", Set, "xdSt302rdyt", "", "5025"},
  {"2.1", Set, "dhbStd305op", "", "4260"},
  {"2.1", Set, "esdgSn310th", "", "5300"},
  {"2.1", Set, "d312gbsaergSht", "", "4665"},
  {"2.1", PlacementDefaults},

  // Version 2.2
  // Clipboard Ring
  Shown("2.2", ClipboardRingKey, "True"),
  {"2.2", Set, "ergsg336esrgsgr", "", "1000"},
  {"2.2", Set, "340esrhgbserg", "", "2000"},
  {"2.2", Set, "esfg343sdfg", "", "1000"},
  {"2.2", Set, "ergrdh326erhtdf", "", "2000"},
  // Menu Copier
  Shown("2.2", MenuCopierKey, "True"),
  {"2.2", Set, "aewf325td3fkjty", "", "1000"},
  {"2.2", Set, "ergse43rgesrg338esrge", "", "2000"},
  {"2.2", Set, "dfgsdfgb332selfhbg", "", "1000"},
  {"2.2", Set, "sdfgsdffg344sfdgsdfg", "", "2000"},
  // Auto Access Keys
  Shown("2.2", AutoAccessKeysKey, "True"),
  {"2.2", Set, "srhdfhg337", "", "1000"},
  {"2.2", Set, "sdfgsdfg339sergserg32", "", "2000"},
  {"2.2", Set, "sregs3dgdg330dfgsgrf", "", "1000"},
  {"2.2", Set, "sfdgfd342serg45sergseg", "", "2000"},
  // Dirty Project
  Shown("2.2", DirtyProjectKey, "True"),
  // Swap Controls' form-designer command
  Shown("2.2", SwapControlsKey, "True"),
  // General Options
  {"2.2", Set, OptionRecoderProperCase, "", "False"},
  {"2.2", Set, OptionRecoderAutoWith, "", "False"},
  {"2.2", Set, OptionRecoderRemoveLineNumbers, "", "False"},
  {"2.2", Set, OptionRecoderSortLines, "", "False"},
  {"2.2", Set, setting::ClearWorkspaceFilesOnCloseKey, "", "False"},
  // Procedure Builder
  {"2.2", Set, "serg354sdfgsdgsr", "", "0"},
  // General Options
  {"2.2", Set, setting::PreserveClipboardKey, "", "0"},
  // Word Complete Setup's windows
  {"2.2", Set, "gtfhdhdfhgfhdgfh", "", "2000"},
  {"2.2", Set, "qasdfgasdfasdf", "", "1000"},
  {"2.2", Set, "zxtgtbvrwvredvsdv", "", "3270"},
  {"2.2", Set, "rfriknsvvdfvfdv", "", "1000"},
  {"2.2", Set, "3333333", "", "2200"},
  {"2.2", Set, "erfewrfercr", "", "1000"},
  {"2.2", Set, "fgxhhgfhfsdsfdg", "", "6945"},
  {"2.2", Set, "sfh357dfgfdsg", "", "1000"},
  {"2.2", PlacementDefaults},

  // Version 2.3
  // Project Backup and Project Backup Setup
  Shown("2.3", ProjectBackupKey, "True"),
  Shown("2.3", ProjectBackupSetupKey, "True"),
  {"2.3", Set, "wrettcrt366wertertcxc", "", "1000"},
  {"2.3", Set, "segerg4wer371ejdgjfghnfg", "", "2000"},
  {"2.3", Set, "sdfgfgsdfg386rrrrrrrrrrsd", "", "1000"},
  {"2.3", Set, "adsfsdfadsa381earfsdfsdaf", "", "2000"},
  // MsgBox Builder
  Shown("2.3", MsgBoxBuilderKey, "True"),
  {"2.3", Set, "asdfsdfsdfsdf378asdfdfsdf", "", "intMsgBox"},
  {"2.3", Set, "rewf361wertewrg1", "", "4455"},
  {"2.3", Set, "rqazqazsegf374efgf", "", "1000"},
  {"2.3", Set, "qqqewfewr365rewf34df", "", "4860"},
  {"2.3", Set, "asdfasdf385sdfsdf", "", "1000"},
  // General Options
  {"2.3", Set, setting::SaveWindowLocationKey, "", "0"},
  {"2.3", PlacementDefaults},

  // Version 2.4
  // List My Callers
  {"2.4", Set, setting::CallersModuleDeclarationsKey, "", "0"},
  // Code Maintenance
  {"2.4", Set, "sfdgsfdg624fdzgdfg", "", "1"},
  {"2.4", Set, "oght200", "", "4590"},
  // SourceSafe tools
  {"2.4", Set, "aehrf456gadshfsadf", "", "0"},
  {"2.4", Set, "dsfas43dfdsfasdf", "", "0"},
  {"2.4", VariablePrefix, "col", "", "Collection"},
  // Auto Declare
  Shown("2.4", AutoDeclareKey, "True"),
  // DB Class Generator
  Shown("2.4", DbClassGeneratorKey, "True"),
  {"2.4", Set, setting::ClassGeneratorUserKey, "", "SA"},
  {"2.4", Set, setting::ClassGeneratorPasswordKey, "", ""},
  {"2.4", Set, setting::ClassGeneratorRemoveDashKey, "", "1"},
  {"2.4", Set, setting::ClassGeneratorNextCharUpperKey, "", "1"},
  {"2.4", Set, setting::ClassGeneratorConnectionTimeoutKey, "", "30"},
  {"2.4", Set, setting::ClassGeneratorCommandTimeoutKey, "", "30"},
  {"2.4", Set, setting::ClassGeneratorErrorHandlingKey, "", "0"},
  {"2.4", Set, setting::ClassGeneratorCreateCollectionKey, "", "1"},
  {"2.4", Set, setting::ClassGeneratorCreateDefaultsKey, "", "0"},
  {"2.4", Set, "sdfgsdfgsf3452dsfgdfg", "", "1000"},
  {"2.4", Set, "xcvbxcv134xfbdf", "", "1000"},
  {"2.4", Set, "sdfgdfg411dxfgsdfsg", "", "5370"},
  {"2.4", Set, "dfsgsdf856gfsdgsdfg", "", "8385"},
  {"2.4", Set, "sdfg1117sdfgsdfgr", "", "1000"},
  {"2.4", Set, "sd656fgsdfgsdfgsdfg", "", "1000"},
  {"2.4", Set, "sdfgsdfgsdfgsd555fg", "", "3540"},
  {"2.4", Set, "dsfg444sergre6sfgsdrf", "", "3195"},
  // General Options
  {"2.4", Set, setting::ControlMenuSeparatorKey, "", "False"},
  {"2.4", Set, setting::ToolbarSeparatorKey, "", "False"},
  {"2.4", Set, setting::AddVBErrorHandlerKey, "", "0"},
  {"2.4", Set, setting::UseConfiguredUserNameKey, "", "False"},
  {"2.4", Set, setting::ConfiguredUserNameKey, "", ""},
  {"2.4", Set, setting::MaxCodeLineWidthKey, "", "95"},
  {"2.4", Set, setting::PropertyPagePrefixKey, "", "ppg"},
  {"2.4", Set, setting::UserControlPrefixKey, "", "uct"},
  // Search
  {"2.4", Set, "ggfgsfjs4gf1dgsfgsd", "", "0"},
  // DB Data Scriptier
  {"2.4", Set, setting::ScripterConnectionTimeoutKey, "", "30"},
  {"2.4", Set, setting::ScripterCommandTimeoutKey, "", "30"},
  // General Options
  {"2.4", Set, OptionRecoderAddLineNumbers, "", "False"},
  {"2.4", Set, OptionRecoderRemoveLineNumbers, "", "False"},
  {"2.4", Set, OptionRecoderSortLines, "", "False"},
  {"2.4", Set, OptionRecoderSplitLine, "", "False"},
  {"2.4", Set, OptionRecoderJoinLines, "", "False"},
  // Mass Property Updater
  Shown("2.4", MassPropertyUpdaterKey, "False"),
  {"2.4", Set, "sdf456hgsdfhdfh", "", "2000"},
  {"2.4", Set, "jusd3456fhsdhdfsh", "", "2000"},
  {"2.4", Set, "fshgsw45rth", "", "3840"},
  {"2.4", Set, "erjaewf456gtjh", "", "2535"},
  {"2.4", PlacementDefaults},
  {"2.4", OrderDefaults},

  // Version 3.0
  // Auto Documentor
  Shown("3.0", AutoDocumentorKey, "True"),
  {"3.0", Set, "sdff460gsdfgdf", "", "1000"},
  {"3.0", Set, "dsfgsdfg470sdffg", "", "2000"},
  {"3.0", Set, "sdfgsdfgdf480", "", "7050"},
  {"3.0", Set, "sdfgs490dfgs", "", "3480"},
  {"3.0", Set, "yukaw567fdfardfasdf", "", ""},
  {"3.0", Set, "fdsgsdfg5469sdfgsdfgsdfg", "", ""},
  {"3.0", Set, "dszfsdfsdf295dsfgsdf", "", "C:\\Program Files\\HTML Help Workshop\\hhc.exe"},
  {"3.0", Set, "sdfgsdfgsdfg550dsfgdsfgdfg", "", "1"},
  {"3.0", Set, "fdgsdfgsdfg401dzfgsdfgsdfg", "", "0"},
  {"3.0", Set, "f445dsgsdfgsdfgsdfg", "", "0"},
  {"3.0", Set, "asdf591adfsdsffas", "", "0"},
  {"3.0", Set, "ef3oocm4cmd53cd", "", "0"},
  {"3.0", Set, "wergegf456dsfgvsd6fbgs", "", "0"},
  {"3.0", Set, "45rtgfhbgf56fr5bxdfgh", "", "0"},
  {"3.0", Set, "uiofdyth567swfvacykrntb", "", "0"},
  {"3.0", Set, "ufntafb347vd8ftr", "", "0"},
  {"3.0", Set, "tgse5rgf7jber8tcaqre", "", "0"},
  {"3.0", Set, "rthb4\xA3%^&serf7erv", "", "0"},
  {"3.0", Set, "er\xA3" "55%VEW%GG^\xA3%vs8erg", "", "0"},
  {"3.0", Set, "dfgvsdgvstrgwg45656dfgsdgsd", "", "0"},
  {"3.0", Set, "gfhdrtbv456wbghwrty$%&", "", "0"},
  {"3.0", Set, "qw4etrke45wgj4uer", "", "0"},
  {"3.0", Set, "sdfgsdfg318dfgsdfg", "", "1000"},
  {"3.0", Set, "dsfgsdfg136sdfgsdfg", "", "2000"},
  {"3.0", Set, "sdfsgfs278dfsdfsdf", "", "7050"},
  {"3.0", Set, "sd279fdsdfsdfasdfasdf", "", "3480"},
  {"3.0", Set, "sdfgfsdgsdfg329dfgsdfgfsdg", "", "\\HTML Files\\"},
  // Search
  {"3.0", Set, "sldfg464hdg", "", "0"},
  // Hot Key Setup
  Shown("3.0", HotKeySetupKey, "True"),
  {"3.0", HotKeyDefaults},
  // Custom Error Handlers
  Shown("3.0", CustomErrorHandlersKey, "True"),
  // Code Maintenance options
  {"3.0", Set, "gnfdv454sadfsdfs", "", "0"},
  {"3.0", Set, "xsjbsfd456bvsbv", "", "0"},
  // Auto Access Keys options
  {"3.0", Set, AutoAccessKeysOptionsKey, "", "0"},
  // the Enhanced Clipboard's code-window command
  Shown("3.0", EnhancedClipboardKey, "True"),
  // General Options
  {"3.0", Set, setting::BlankLineOnCopyKey, "", "1"},
  {"3.0", Set, setting::ClearClipboardOnPasteKey, "", "1"},
  {"3.0", ToolOrder},
  // Add Module Header
  Shown("3.0", AddModuleHeaderKey, "True"),
  // Project Stats
  Shown("3.0", ProjectStatsKey, "True"),
  // Module Stats
  Shown("3.0", ModuleStatsKey, "True"),
  {"3.0", PlacementDefaults},

  // Version 3.1
  // Custom Utilities
  Shown("3.1", CustomUtilitiesKey, "True"),
  {"3.1", Set, "sdfhs8dhg3bjsa3dghdfg", "", "1000"},
  {"3.1", Set, "gfrhdf34htldhd4tyhj", "", "2000"},
  {"3.1", Set, "sdfjbgysdfyvg", "", "7050"},
  {"3.1", Set, "dfgjs536rgvserdtrh", "", "3480"},
  // the Multi Clipboard's code-window command and window
  Shown("3.1", MultiClipboardKey, "True"),
  {"3.1", Set, "sdfusdfbvgsdfuigsdfg", "", "1000"},
  {"3.1", Set, "sdrgjsgusdfgsdfgsdfgs", "", "2000"},
  {"3.1", Set, "ergeruglwiergwerg", "", "7050"},
  {"3.1", Set, "sdfhsdghdfghdghdhdfgh", "", "3480"},
  {"3.1", ToolOrder},
  // General Options
  {"3.1", Set, setting::ProjectExplorerSeparatorKey, "", "False"},
  {"3.1", Set, setting::ImmediateWindowSeparatorKey, "", "False"},
  {"3.1", Set, setting::CloseWindowMenuSeparatorKey, "", "False"},
  {"3.1", Set, setting::SupportWheelMouseKey, "", "False"},
  // mouse-wheel scrolling (General Options)
  {"3.1", Set, setting::UseControlPanelWheelSettingKey, "", "True"},
  {"3.1", Set, setting::WheelMouseLinesKey, "", ""},
  // Auto Coder
  {"3.1", Set, setting::UpdateHeadersKey, "", "False"},
  // Auto Enums
  Shown("3.1", AutoEnumsKey, "True"),
  {"3.1", Set, "dfnhdfghdtynjdnsdgf", "", "1000"},
  {"3.1", Set, "sdhsghkasdfngsndfigh", "", "2000"},
  {"3.1", Set, "sfhdhjdrsghjdghg", "", "7050"},
  {"3.1", Set, "dflgasdfigsdfghsdfgh", "", "3480"},
  // control alignment (General Options)
  {"3.1", Set, setting::ControlIndentLeftKey, "", "105"},
  {"3.1", Set, setting::ControlIndentTopKey, "", "300"},
  // procedure header fields
  {"3.1", Set, setting::HeaderNameKey, "", "True"},
  // General Options
  {"3.1", Set, setting::CodeMenuSeparatorKey, "", "0"},
  // SQL Formatter
  {"3.1", Set, setting::SqlReservedWordsCaseKey, "", "0"},
  {"3.1", PlacementDefaults},
  // flags an earlier step wrote otherwise
  {"3.1", Set, MenuCopierKey, SuffixMenu, "True"},
  {"3.1", Set, SqlFormatterKey, SuffixMenu, "False"},
  {"3.1", Set, ControlDefaulterKey, SuffixMenu, "False"},
  {"3.1", Set, ControlDefaulterKey, SuffixFormDesigner, "False"},
  {"3.1", Set, CodeMaintenanceKey, SuffixMenu, "False"},

  // Version 3.2
  {"3.2", ToolOrder},
  // Task List
  Shown("3.2", TaskListKey, "True"),
  {"3.2", Set, "jilyuj47kdghnsbg", "", "1000"},
  {"3.2", Set, "sdw45ygsdfgsdfgsdfg", "", "2000"},
  {"3.2", Set, "jkl569gsdrfhghk", "", "2210"},
  {"3.2", Set, "pysrg4567haegatrh", "", "2265"},
  {"3.2", PlacementDefaults},

  // Version 3.3
  // Task Tracker
  Shown("3.3", TaskTrackerKey, "True"),
  {"3.3", Set, "sdgpimdf$segdf3", "", "1000"},
  {"3.3", Set, "sdvsdfvoiidb35gbd", "", "2000"},
  {"3.3", ToolOrder},
  // Code Maintenance options
  {"3.3", Set, "saeruigh567aeilrbg57falsbgu", "", "0"},
  {"3.3", Set, "sd456ggn2345abg", "", "0"},
  {"3.3", PlacementDefaults},
};

// Whether a step writes a setting of "Options" by its key alone.
constexpr bool Writes(std::string_view key) {
  // Each test keeps out one kind of row. The action test drops rows such as {"1.2",
  // PlacementDefaults}, whose key is empty and would otherwise match an empty name, and
  // VariablePrefix rows, whose key "col" belongs to another section. The suffix test drops
  // placement flags, and the ToolsOwn test drops the values made by Shown. The key is compared
  // exactly, case included, unlike in FirstRunText. The first match is enough, because the
  // question is only whether some step writes the setting, not which value lasts.
  for (const DefaultSettingRow& row : kRows)
    if (row.Action == Set && row.Suffix.empty() && !row.ToolsOwn && row.Key == key) return true;
  // Reached for a name no row holds, but also for a tool's key: AutoDeclareKey has rows in steps
  // 1.2 and 2.4, yet both are made by Shown, so the answer for it is false.
  return false;
}

// The text the latest step gives a setting of "Options" by its key alone; empty where none does.
constexpr std::string_view LatestValue(std::string_view key) {
  // Starts empty and stays so when no row matches. A row that writes empty text gives the same
  // result, so a caller that must tell a setting written as empty from one never written has to
  // ask Writes as well.
  std::string_view value;
  // Runs through the whole table without stopping at a match, so the last matching row wins. This
  // gives the latest step's value only because the rows stand in ascending order of steps; a row
  // added under an older step but placed further down would win wrongly over a newer one. For
  // "oght200" the 1.2 row first gives "5415", then the 2.4 row replaces it with "4590", which is
  // returned. The row tests are the same as in Writes and have to stay so, or the two functions
  // would disagree about which settings exist.
  for (const DefaultSettingRow& row : kRows)
    if (row.Action == Set && row.Suffix.empty() && !row.ToolsOwn && row.Key == key) value = row.Value;
  // The view refers to the text named in the row itself, not to a copy. The rows are built from
  // constants that last for the whole program, so the result can be kept, also inside another
  // compile-time constant.
  return value;
}

}  // namespace qv::first_run
