// The key of every setting of "Options" that a typed setting reads (OptionKeys.h and the tools'
// own, TextSetting ...) and that the first run writes, each spelt here once: the first-run rows
// (FirstRunRows.h) write it under this name, and the typed setting takes its key and its default
// from there, so a setting and its first-run value can't part. A setting that no version step
// writes (it joined after the last one) is marked Late where it stands and spelt there alone.
#pragma once

#include <string_view>

#include "core/ToolKeys.h"

namespace qv {

// A setting's key: refused as the code compiles where it is a tool's name (SettingKey), and never
// a bare text, so a typed setting is made from one of the names below or from Late.
struct SettingName {
  consteval explicit SettingName(std::string_view key) : Key(SettingKey(key)) {}
  constexpr operator std::string_view() const { return Key; }
  std::string_view Key;
};

namespace setting {

// The settings of OptionKeys.h, which General Options keeps and the tools read.
inline constexpr SettingName UseOwnToolbarKey{"CmTUs155"};
inline constexpr SettingName OwnToolbarPositionKey{"ComTorPon156"};
inline constexpr SettingName OwnToolbarRowIndexKey{"CuToRwI157"};
inline constexpr SettingName OwnToolbarLeftKey{"CuTlrft158"};
inline constexpr SettingName OwnToolbarTopKey{"CTorp159"};
inline constexpr SettingName UseOwnMenuKey{"CMergu161"};
inline constexpr SettingName OwnMenuPositionKey{"CuMLon162"};
inline constexpr SettingName ControlMenuSeparatorKey{"greiwuh43hferwc3dsf"};
inline constexpr SettingName ProjectExplorerSeparatorKey{"fghdghjdghg"};
inline constexpr SettingName CodeMenuSeparatorKey{"sdfgs567dfgs5dfgsdfg"};
inline constexpr SettingName ImmediateWindowSeparatorKey{"dfghdghgfhsdfhgf"};
inline constexpr SettingName CloseWindowMenuSeparatorKey{"sdfghdhfjdgyjdj"};
inline constexpr SettingName MenuBeginGroupKey{"BGr9"};
inline constexpr SettingName ToolbarSeparatorKey{"y234wazappppff"};
inline constexpr SettingName SaveWindowLocationKey{"seg360nsdgdg"};
inline constexpr SettingName PreserveClipboardKey{"srtg322aeRrgf"};
inline constexpr SettingName IndentCodeKey{"IC2"};
inline constexpr SettingName CodeTabsKey{"TaCo3"};
inline constexpr SettingName MaxCodeLineWidthKey{"dsagfadsf3435sdf"};
inline constexpr SettingName UseConfiguredUserNameKey{"dfgdfgdf34jhg"};
inline constexpr SettingName ConfiguredUserNameKey{"dsfgs56djfhgysdjig"};
inline constexpr SettingName DeleteCodeWithControlKey{"DeCoonDelC13"};
inline constexpr SettingName ConfirmDeleteCodeKey{"OfDelCoDCon14"};
inline constexpr SettingName ControlIndentLeftKey{"sdfgyhad5673567ukbgfaserg"};
inline constexpr SettingName ControlIndentTopKey{"asdfgj456ahdfygjsadfgsdfg"};
inline constexpr SettingName ClearClipboardOnPasteKey{"ergrb4345cF4c"};
inline constexpr SettingName BlankLineOnCopyKey{"sfdSGRT45frsdfgstr"};
inline constexpr SettingName ConfirmCancelKey{"CCAMC19"};
inline constexpr SettingName MaximiseFormsKey{"VMM18"};
inline constexpr SettingName RenameComponentsKey{"RComWA15"};
inline constexpr SettingName AddVBErrorHandlerKey{"sreg453sdfgsdfgsdfg"};
inline constexpr SettingName RemoveCompiledFilesOnCloseKey{"ReCFonCl16"};
inline constexpr SettingName ClearWorkspaceFilesOnCloseKey{"dvdfg348sdfgsdg"};
inline constexpr SettingName SupportWheelMouseKey{"dfghdghgjghdfh"};
inline constexpr SettingName UseControlPanelWheelSettingKey{"hdhdgdgh"};
inline constexpr SettingName WheelMouseLinesKey{"dhdfghetyhjgfh"};
inline constexpr SettingName DateFormatKey{"DefDF17"};
inline constexpr SettingName DisplayHeaderKey{"DH7"};
inline constexpr SettingName BlankLinesInHeaderKey{"BLInH6"};
inline constexpr SettingName LineAfterHeaderKey{"LAH8"};
inline constexpr SettingName IndentHeaderKey{"InHe4"};
inline constexpr SettingName HeaderTabsKey{"TaHe5"};
inline constexpr SettingName CommentCharacterKey{"CoCh10"};
inline constexpr SettingName RuleLengthKey{"CoNu11"};
inline constexpr SettingName HeaderNameKey{"SN25"};
inline constexpr SettingName HeaderDescriptionKey{"SD26"};
inline constexpr SettingName HeaderParametersKey{"SP27"};
inline constexpr SettingName HeaderReturnsKey{"SR28"};
inline constexpr SettingName HeaderCalledFromKey{"SCF29"};
inline constexpr SettingName HeaderAuthorKey{"SA30"};
inline constexpr SettingName HeaderDateKey{"SD31"};
inline constexpr SettingName HeaderNoteKey{"SN32"};
inline constexpr SettingName HeaderHistoryKey{"SH33"};
inline constexpr SettingName FormPrefixKey{"e267m"};
inline constexpr SettingName ClassPrefixKey{"O269fs"};
inline constexpr SettingName MDIFormPrefixKey{"p268o"};
inline constexpr SettingName ModulePrefixKey{"s270l"};
inline constexpr SettingName PropertyPagePrefixKey{"sdfgh4678bsdfvsdfv"};
inline constexpr SettingName UserControlPrefixKey{"esfg47sfdg"};
inline constexpr SettingName CallersModuleDeclarationsKey{"srtgkhsdfjh46vsdfgshg"};
inline constexpr SettingName SqlLineLengthKey{"SFLL122"};
inline constexpr SettingName SqlVariableNameKey{"SFVN123"};
inline constexpr SettingName SqlUseVariableKey{"SFUV124"};
inline constexpr SettingName SqlDoubleQuotesKey{"SFCQ125"};
inline constexpr SettingName SqlContinuationsKey{"SFUC126"};
inline constexpr SettingName SqlReservedWordsCaseKey{"rdfh311dfhds"};
inline constexpr SettingName SqlTableNameCaseKey{"adf315he"};
inline constexpr SettingName GetLatestConfirmKey{"So303Vdfsdrm"};
inline constexpr SettingName CheckInConfirmKey{"td305fhrwm"};
inline constexpr SettingName ControlCoderErrorHandlerKey{"CoCoErH130"};
inline constexpr SettingName ControlCoderCreateHeaderKey{"CoCoUHe131"};
inline constexpr SettingName ControlCoderConfirmCodeKey{"265erdeer"};

// The database tools' own (DBToolSettings.h).
inline constexpr SettingName ClassGeneratorUserKey{"re487tewertwrtert"};
inline constexpr SettingName ClassGeneratorPasswordKey{"slkxdnmrsdfgre456"};
inline constexpr SettingName ClassGeneratorConnectionTimeoutKey{"ert505wretwretwret"};
inline constexpr SettingName ClassGeneratorCommandTimeoutKey{"surhgsredfh546gsfdg"};
inline constexpr SettingName ClassGeneratorRemoveDashKey{"sdfgsdfg723djfgnsdfg"};
inline constexpr SettingName ClassGeneratorNextCharUpperKey{"s823dfgdfgsdfgsdfgsdfg"};
inline constexpr SettingName ClassGeneratorCreateDefaultsKey{"xsdfhgfgh1111dfghfghdfgh"};
inline constexpr SettingName ClassGeneratorCreateCollectionKey{"rthrthaedrfa875redsf"};
inline constexpr SettingName ClassGeneratorErrorHandlingKey{"edwqasf1234gdfgsdfgsdfgrth"};
inline constexpr SettingName ScripterFileKey{"DDaScDF113"};
inline constexpr SettingName ScripterClearDownKey{"DDaScOA114"};
inline constexpr SettingName ScripterUserKey{"DDaScDU115"};
inline constexpr SettingName ScripterConnectionTimeoutKey{"aiwera45dieuf"};
inline constexpr SettingName ScripterCommandTimeoutKey{"wae456faediruf"};

// Auto Coder's own (frmAutoCoderOptions.h).
inline constexpr SettingName AutoCoderKindKey{"ACSE64"};
inline constexpr SettingName AutoCoderHandlersKey{"ACDE65"};
inline constexpr SettingName AutoCoderHeadersKey{"ACDPH66"};
inline constexpr SettingName AutoCoderUserNameKey{"ACDIU67"};
inline constexpr SettingName UpdateHeadersKey{"fhsdfgsdfgsdfhgsdfgsdfg"};

}  // namespace setting

}  // namespace qv
