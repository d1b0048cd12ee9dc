// Every tool's key, each written here once: the key is the tool's name in the settings store, and
// a placement flag's name is the key followed by a place suffix, always built (PlacementFlag,
// ToolIdentity.h), never spelled. The tool rows, the first-run defaults, the launchers, the
// recoder, the placing and the teardown of every entry name a tool through these; a setting of
// "Options" takes its key through SettingKey, which refuses a tool's name as the code compiles.
#pragma once

#include <string_view>

namespace qv {

// Tool key + suffix = placement flag name, a "True"/"False" value in section "Options".
inline constexpr std::string_view SuffixMenu = "nM164";
inline constexpr std::string_view SuffixToolbar = "b165";
inline constexpr std::string_view SuffixCodeWindow = "o166";
inline constexpr std::string_view SuffixFormDesigner = "ol168";
inline constexpr std::string_view SuffixWindowMenu = "qfjasf";
inline constexpr std::string_view SuffixProjectExplorer = "qfjasdrth";
inline constexpr std::string_view SuffixImmediateWindow = "fgbdgf";
inline constexpr std::string_view kPlaceSuffixes[] = {SuffixMenu, SuffixToolbar, SuffixCodeWindow, SuffixFormDesigner,
                                                      SuffixWindowMenu, SuffixProjectExplorer, SuffixImmediateWindow};

inline constexpr std::string_view ProcedureBuilderKey = "SPB35";
inline constexpr std::string_view PropertyBuilderKey = "SPrB55";
inline constexpr std::string_view AutoCoderKey = "SAC62";
inline constexpr std::string_view CloseInactiveWindowsKey = "SCIW71";
inline constexpr std::string_view ClearImmediateWindowKey = "SCIW73";
inline constexpr std::string_view CodeMaintenanceKey = "SCM97";
inline constexpr std::string_view SearchToolKey = "SS66";
inline constexpr std::string_view WordCompleteKey = "ShWoC90";
inline constexpr std::string_view WordCompleteSetupKey = "SWCtSp91";
inline constexpr std::string_view SqlFormatterKey = "SSF120";
inline constexpr std::string_view DbDataScripterKey = "SDDSr111";
inline constexpr std::string_view AutoDeclareKey = "SAD93";
// The form designer's Copy Control Code has no key of its own: its placement is Auto Declare's.
inline constexpr std::string_view CopyControlCodeKey = AutoDeclareKey;
inline constexpr std::string_view TemplateCoderKey = "STCod135";
inline constexpr std::string_view StandardsMonitorKey = "SStMoi150";
inline constexpr std::string_view TabControllerKey = "tsrjh294er";
inline constexpr std::string_view MsgBoxBuilderKey = "sdfgsdf450gsdfg";
inline constexpr std::string_view AutoAccessKeysKey = "wjg7sfg323fsdgsdfg";
inline constexpr std::string_view ProjectBackupKey = "sardfijgnbs451sidjfgn";
inline constexpr std::string_view ProjectBackupSetupKey = "selkrjgnsdkjfgn452sekiruhg";
inline constexpr std::string_view DbClassGeneratorKey = "sdfgsdfg352dfgsdfg";
inline constexpr std::string_view ClipboardRingKey = "skghsfd331fghndfshd";
inline constexpr std::string_view MenuCopierKey = "rtgertg399rsfgjnbdfg";
inline constexpr std::string_view DirtyProjectKey = "328srgksjerg";
inline constexpr std::string_view StringsWriterKey = "SSW118";
inline constexpr std::string_view ControlCoderKey = "SCCo128";
inline constexpr std::string_view ControlDefaulterKey = "SCoDr133";
inline constexpr std::string_view GetLatestVersionsKey = "SGLV137";
inline constexpr std::string_view MultiCheckInKey = "SMCkIns145";
inline constexpr std::string_view SourceSafeOptionsKey = "SSOs138";
inline constexpr std::string_view ProcedureHeaderKey = "thshgg546fhfg";
inline constexpr std::string_view ShowErrorKey = "dghdf4hfghrbdfsb";
inline constexpr std::string_view NextErrorKey = "tyjtj812fgeytjtyerd";
inline constexpr std::string_view RaiseErrorKey = "sghehtj346turtr";
inline constexpr std::string_view BlankErrorKey = "dtrjyt81yhbthgfhsdd";
inline constexpr std::string_view FiveLineCommentKey = "wdgfyokiur675hnhysdafd";
inline constexpr std::string_view ThreeLineCommentKey = "sdesertw3462ertret";
inline constexpr std::string_view CommentBlockKey = "segrsfdgd546fgtrtssa";
inline constexpr std::string_view UncommentBlockKey = "erytjs25fgyrjjuj";
inline constexpr std::string_view LowerCaseKey = "qertser762wergwtgtgt";
inline constexpr std::string_view UpperCaseKey = "ywqrty2rbrfhhhhstr";
inline constexpr std::string_view ProperCaseKey = "uosegfgy27678ujryjtj";
inline constexpr std::string_view AutoWithKey = "ergsr45egwerg";
inline constexpr std::string_view SortLinesKey = "sdfsdfggs456dfgsdfgsdfg";
inline constexpr std::string_view AddLineNumbersKey = "skjdgjdsf645gnsfd";
inline constexpr std::string_view RemoveLineNumbersKey = "sdfgsdfg3456rhjutrjhyr";
inline constexpr std::string_view SplitLineKey = "tysd3456ffytujdz";
inline constexpr std::string_view JoinLinesKey = "dtkudhjgf345645gzdf";
inline constexpr std::string_view GeneralOptionsKey = "SGOs153";
inline constexpr std::string_view MassPropertyUpdaterKey = "dsgsdfg567sdfg";
inline constexpr std::string_view AutoDocumentorKey = "wesrg455sdfhgbdaszfg";
inline constexpr std::string_view HotKeySetupKey = "kwefdyberf45ju";
inline constexpr std::string_view CustomErrorHandlersKey = "dsf3Tgs456dg";
inline constexpr std::string_view AddModuleHeaderKey = "esfgfdsgdsf54gsdf";
inline constexpr std::string_view ProjectStatsKey = "xdfgh456dhgfhdhhdfghgfh";
inline constexpr std::string_view ModuleStatsKey = "dhmstr456hdfgjdghj";
inline constexpr std::string_view CustomUtilitiesKey = "stnhu56sdfhjstfgh";
inline constexpr std::string_view AutoEnumsKey = "regierhgilailsdfg";
inline constexpr std::string_view ReverseStringKey = "ase5ghaf5na34ergf";
inline constexpr std::string_view TaskListKey = "easr345ghdfSEFGwefkqwerf";
inline constexpr std::string_view TaskTrackerKey = "rxgfhlmxgfhegierhgilailsdfg";
inline constexpr std::string_view MoveDeclarationsKey = "dfgmsdgsu465dfgsdfg";
inline constexpr std::string_view FormatProcedureKey = "skldfjsd456fhasdkjlfhas456ksdfgludhfasd";
inline constexpr std::string_view ProcRecoderKey = "SCPR75";
inline constexpr std::string_view ListMyCallersKey = "SLMCs147";
inline constexpr std::string_view EnhancedClipboardKey = "reYrgUdfg67JKAEWFdfadef";
inline constexpr std::string_view MultiClipboardKey = "sdfguhsdfhguidfgsdfgsdfg";
inline constexpr std::string_view OpenFolderOfFileKey = "sdfghsdfghsdfgsdfgsdf";
inline constexpr std::string_view OpenFileInNotepadKey = "ioujyhbgdfdfhg";
inline constexpr std::string_view RevertToSavedVersionKey = "sdfjbgsdyafghsdfg";
inline constexpr std::string_view SetTabOrderKey = "SSTO152";
inline constexpr std::string_view SwapControlsKey = "sd324srtgseg";
inline constexpr std::string_view SelectedControlsKey = "fd345sfdghjsga";
inline constexpr std::string_view AlignLeftKey = "sefghbserbgwuergw456erg";
inline constexpr std::string_view AlignTopKey = "dfghd56456gfhfghdg";
inline constexpr std::string_view ExpandWidthKey = "gfhdt345hdgfhdghsdgfh";
inline constexpr std::string_view ExpandHeightKey = "rghgft3457hdjsjsfhjsgh";

// Every key above once (Copy Control Code goes by Auto Declare's). The tool rows may use no other,
// and every key here is some row's (both checked as ToolIdentity.cpp compiles), so the list is whole.
inline constexpr std::string_view kToolKeys[] = {
    ProcedureBuilderKey, PropertyBuilderKey, AutoCoderKey, CloseInactiveWindowsKey, ClearImmediateWindowKey,
    CodeMaintenanceKey, SearchToolKey, WordCompleteKey, WordCompleteSetupKey, SqlFormatterKey,
    DbDataScripterKey, AutoDeclareKey, TemplateCoderKey, StandardsMonitorKey, TabControllerKey,
    MsgBoxBuilderKey, AutoAccessKeysKey, ProjectBackupKey, ProjectBackupSetupKey, DbClassGeneratorKey,
    ClipboardRingKey, MenuCopierKey, DirtyProjectKey, StringsWriterKey, ControlCoderKey, ControlDefaulterKey,
    GetLatestVersionsKey, MultiCheckInKey, SourceSafeOptionsKey, ProcedureHeaderKey, ShowErrorKey, NextErrorKey,
    RaiseErrorKey, BlankErrorKey, FiveLineCommentKey, ThreeLineCommentKey, CommentBlockKey, UncommentBlockKey,
    LowerCaseKey, UpperCaseKey, ProperCaseKey, AutoWithKey, SortLinesKey, AddLineNumbersKey,
    RemoveLineNumbersKey, SplitLineKey, JoinLinesKey, GeneralOptionsKey, MassPropertyUpdaterKey,
    AutoDocumentorKey, HotKeySetupKey, CustomErrorHandlersKey, AddModuleHeaderKey, ProjectStatsKey,
    ModuleStatsKey, CustomUtilitiesKey, AutoEnumsKey, ReverseStringKey, TaskListKey, TaskTrackerKey,
    MoveDeclarationsKey, FormatProcedureKey, ProcRecoderKey, ListMyCallersKey, EnhancedClipboardKey,
    MultiClipboardKey, OpenFolderOfFileKey, OpenFileInNotepadKey, RevertToSavedVersionKey, SetTabOrderKey,
    SwapControlsKey, SelectedControlsKey, AlignLeftKey, AlignTopKey, ExpandWidthKey, ExpandHeightKey,
};

constexpr bool IsToolKey(std::string_view name) {
  for (std::string_view key : kToolKeys)
    if (name == key) return true;
  return false;
}

// Whether two names of the store are one value's: the registry takes "ic2" for "IC2". The keys are
// ASCII, so the fold is ASCII's.
constexpr bool SameStoreName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  for (std::size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

// Whether a name of section "Options" is a tool's, in any case: its key (whether it is shown) or a
// placement flag.
constexpr bool IsToolName(std::string_view name) {
  for (std::string_view key : kToolKeys) {
    if (name.size() < key.size() || !SameStoreName(name.substr(0, key.size()), key)) continue;
    if (name.size() == key.size()) return true;
    for (std::string_view suffix : kPlaceSuffixes)
      if (SameStoreName(name.substr(key.size()), suffix)) return true;
  }
  return false;
}

// Never defined: the compile stops at a call made as it evaluates SettingKey, naming the rule.
void A_setting_of_Options_is_named_as_a_tool_key_or_a_placement_flag();

// The key of a setting of "Options": refused as the code compiles where it is a tool's name, for
// the tool and the setting would then read and write one value.
consteval std::string_view SettingKey(std::string_view key) {
  if (IsToolName(key)) A_setting_of_Options_is_named_as_a_tool_key_or_a_placement_flag();
  return key;
}

}  // namespace qv
