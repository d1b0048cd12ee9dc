#include "host/ConnectTables.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "core/ToolIdentity.h"

namespace qv {

namespace {

// The click sinks of each tool's menu item and toolbar button, by tool key; what the entries show
// comes from the tool's row.
struct ToolSinkRow {
  std::string_view ToolKey;
  SinkRef MenuSink;
  SinkRef ToolbarSink;
};

const std::array<ToolSinkRow, 61> kToolSinks{{
    {"SPB35", QV_SINK(ProcedureBuilder_MenuHandler), QV_SINK(ProcedureBuilder_ToolBarHandler)},
    {"SPrB55", QV_SINK(PropertyBuilder_MenuHandler), QV_SINK(PropertyBuilder_ToolBarHandler)},
    {"SAC62", QV_SINK(AutoCoder_MenuHandler), QV_SINK(AutoCoder_ToolBarHandler)},
    {"SCIW71", QV_SINK(Close_Inactive_Windows_MenuBarHandler), QV_SINK(Close_Inactive_Windows_ToolBarHandler)},
    {"SCIW73", QV_SINK(Clear_Immediate_Window_MenuBarHandler), QV_SINK(Clear_Immediate_Window_ToolBarHandler)},
    {"SCM97", QV_SINK(CodeMaintenance_MenuHandler), QV_SINK(CodeMaintenance_ToolBarHandler)},
    {"SS66", QV_SINK(Search_MenuHandler), QV_SINK(Search_ToolBarHandler)},
    {"ShWoC90", QV_SINK(WordComplete_MenuHandler), QV_SINK(WordComplete_ToolbarHandler)},
    {"SWCtSp91", QV_SINK(WordComplete_Options_MenuHandler), QV_SINK(WordComplete_Options_ToolbarHandler)},
    {"SSF120", QV_SINK(SQL_Formatter_MenuHandler), QV_SINK(SQL_Formatter_ToolbarHandler)},
    {"SDDSr111", QV_SINK(DBScripter_MenuHandler), QV_SINK(DBScripter_ToolbarHandler)},
    {"SAD93", QV_SINK(Auto_Declare_MenuBarHandler), QV_SINK(Auto_Declare_ToolBarHandler)},
    {"STCod135", QV_SINK(TemplateCoder_MenuHandler), QV_SINK(TemplateCoder_ToolBarHandler)},
    {"SStMoi150", QV_SINK(StandardsMonitor_MenuHandler), QV_SINK(StandardsMonitor_ToolbarHandler)},
    {"tsrjh294er", QV_SINK(TabController_MenuHandler), QV_SINK(TabController_ToolBarHandler)},
    {"sdfgsdf450gsdfg", QV_SINK(MsgBoxBuilder_MenuHandler), QV_SINK(MsgBoxBuilder_ToolBarHandler)},
    {"wjg7sfg323fsdgsdfg", QV_SINK(AutoAccessKeys_MenuHandler), QV_SINK(AutoAccessKeys_ToolbarHandler)},
    {"sardfijgnbs451sidjfgn", QV_SINK(ProjectBackup_MenuHandler), QV_SINK(ProjectBackup_ToolHandler)},
    {"selkrjgnsdkjfgn452sekiruhg", QV_SINK(ProjectBackup_Setup_MenuHandler), QV_SINK(ProjectBackup_Setup_ToolHandler)},
    {"sdfgsdfg352dfgsdfg", QV_SINK(DBClassGenerator_MenuHandler), QV_SINK(DBClassGenerator_ToolBarHandler)},
    {"skghsfd331fghndfshd", QV_SINK(ClipboardRing_MenuHandler), QV_SINK(ClipboardRing_ToolBarHandler)},
    {"rtgertg399rsfgjnbdfg", QV_SINK(MenuCopier_MenuHandler), QV_SINK(MenuCopier_ToolBarHandler)},
    {"SSW118", QV_SINK(StringsWriter_MenuHandler), QV_SINK(StringsWriter_ToolbarHandler)},
    {"SCCo128", QV_SINK(ControlCoder_MenuHandler), QV_SINK(ControlCoder_ToolBarHandler)},
    {"SCoDr133", QV_SINK(ControlDefaulter_MenuHandler), QV_SINK(ControlDefaulter_ToolBarHandler)},
    {"SGLV137", QV_SINK(GetLatestVersions_MenuHandler), QV_SINK(GetLatestVersions_ToolBarHandler)},
    {"SMCkIns145", QV_SINK(MultiCheckIns_MenuHandler), QV_SINK(MultiCheckIns_ToolBarHandler)},
    {"SSOs138", QV_SINK(Sourcesafe_Options_MenuHandler), QV_SINK(Sourcesafe_Options_ToolBarHandler)},
    {"thshgg546fhfg", QV_SINK(ProcRecoder_ProcedureHeader_MenuHandler), QV_SINK(ProcRecoder_ProcedureHeader_ToolBarHandler)},
    {"dghdf4hfghrbdfsb", QV_SINK(ProcRecoder_ShowError_MenuHandler), QV_SINK(ProcRecoder_ShowError_ToolBarHandler)},
    {"tyjtj812fgeytjtyerd", QV_SINK(ProcRecoder_NextError_MenuHandler), QV_SINK(ProcRecoder_NextError_ToolBarHandler)},
    {"sghehtj346turtr", QV_SINK(ProcRecoder_RaiseError_MenuHandler), QV_SINK(ProcRecoder_RaiseError_ToolBarHandler)},
    {"dtrjyt81yhbthgfhsdd", QV_SINK(ProcRecoder_BlankError_MenuHandler), QV_SINK(ProcRecoder_BlankError_ToolBarHandler)},
    {"wdgfyokiur675hnhysdafd", QV_SINK(ProcRecoder_5LineComment_MenuHandler), QV_SINK(ProcRecoder_5LineComment_ToolBarHandler)},
    {"sdesertw3462ertret", QV_SINK(ProcRecoder_3LineComment_MenuHandler), QV_SINK(ProcRecoder_3LineComment_ToolBarHandler)},
    {"segrsfdgd546fgtrtssa", QV_SINK(ProcRecoder_CommentBlock_MenuHandler), QV_SINK(ProcRecoder_CommentBlock_ToolBarHandler)},
    {"erytjs25fgyrjjuj", QV_SINK(ProcRecoder_UncommentBlock_MenuHandler), QV_SINK(ProcRecoder_UncommentBlock_ToolBarHandler)},
    {"qertser762wergwtgtgt", QV_SINK(ProcRecoder_LowerCase_MenuHandler), QV_SINK(ProcRecoder_LowerCase_ToolBarHandler)},
    {"ywqrty2rbrfhhhhstr", QV_SINK(ProcRecoder_UpperCase_MenuHandler), QV_SINK(ProcRecoder_UpperCase_ToolBarHandler)},
    {"uosegfgy27678ujryjtj", QV_SINK(ProcRecoder_ProperCase_MenuHandler), QV_SINK(ProcRecoder_ProperCase_ToolBarHandler)},
    {"ergsr45egwerg", QV_SINK(ProcRecoder_AutoWith_MenuHandler), QV_SINK(ProcRecoder_AutoWith_ToolBarHandler)},
    {"sdfsdfggs456dfgsdfgsdfg", QV_SINK(ProcRecoder_SortLines_MenuHandler), QV_SINK(ProcRecoder_SortLines_ToolBarHandler)},
    {"skjdgjdsf645gnsfd", QV_SINK(ProcRecoder_AddLineNumbers_MenuHandler), QV_SINK(ProcRecoder_AddLineNumbers_ToolBarHandler)},
    {"sdfgsdfg3456rhjutrjhyr", QV_SINK(ProcRecoder_RemoveLineNumbers_MenuHandler), QV_SINK(ProcRecoder_RemoveLineNumbers_ToolBarHandler)},
    {"tysd3456ffytujdz", QV_SINK(ProcRecoder_SplitLine_MenuHandler), QV_SINK(ProcRecoder_SplitLine_ToolBarHandler)},
    {"dtkudhjgf345645gzdf", QV_SINK(ProcRecoder_JoinLines_MenuHandler), QV_SINK(ProcRecoder_JoinLines_ToolBarHandler)},
    {"SGOs153", QV_SINK(GeneralOptions_MenuHandler), QV_SINK(GeneralOptions_ToolBarHandler)},
    {"dsgsdfg567sdfg", QV_SINK(MassPropertyUpdater_MenuHandler), QV_SINK(MassPropertyUpdater_ToolbarHandler)},
    {"wesrg455sdfhgbdaszfg", QV_SINK(AutoDocumentor_MenuHandler), QV_SINK(AutoDocumentor_ToolbarHandler)},
    {"kwefdyberf45ju", QV_SINK(HotKeySetup_MenuHandler), QV_SINK(HotKeySetup_ToolbarHandler)},
    {"dsf3Tgs456dg", QV_SINK(CustomErrorHandlers_MenuHandler), QV_SINK(CustomErrorHandlers_ToolBarHandler)},
    {"esfgfdsgdsf54gsdf", QV_SINK(AddModuleHeader_MenuHandler), QV_SINK(AddModuleHeader_ToolbarHandler)},
    {"xdfgh456dhgfhdhhdfghgfh", QV_SINK(ProjectStats_MenuHandler), QV_SINK(ProjectStats_ToolBarHandler)},
    {"dhmstr456hdfgjdghj", QV_SINK(ModuleStats_MenuHandler), QV_SINK(ModuleStats_ToolBarHandler)},
    {"stnhu56sdfhjstfgh", QV_SINK(CustomUtilities_MenuHandler), QV_SINK(CustomUtilities_ToolBarHandler)},
    {"regierhgilailsdfg", QV_SINK(AutoEnums_MenuHandler), QV_SINK(AutoEnums_ToolBarHandler)},
    {"ase5ghaf5na34ergf", QV_SINK(ProcRecoder_ReverseString_MenuHandler), QV_SINK(ProcRecoder_ReverseString_ToolBarHandler)},
    {"easr345ghdfSEFGwefkqwerf", QV_SINK(TaskList_MenuHandler), QV_SINK(TaskList_ToolBarHandler)},
    {"rxgfhlmxgfhegierhgilailsdfg", QV_SINK(TaskTracker_MenuHandler), QV_SINK(TaskTracker_ToolBarHandler)},
    {"dfgmsdgsu465dfgsdfg", QV_SINK(ProcRecoder_MoveDeclarations_MenuHandler), QV_SINK(ProcRecoder_MoveDeclarations_ToolBarHandler)},
    {"skldfjsd456fhasdkjlfhas456ksdfgludhfasd", QV_SINK(ProcRecoder_FormatProcedure_MenuHandler), QV_SINK(ProcRecoder_FormatProcedure_ToolBarHandler)},
}};

using G = IdeMenuGroup;

// In the order the commands are added; a flag key appears once per bar it puts a command on.
const std::array<IdeMenuCommandRow, 18> kIdeMenuCommands{{
    {"SCIW71qfjasf", "Window", "Close Inactive Win&dows", "Close Inactive Windows",
     QV_SINK(Window_Menu_Close_All_Inactive_Windows_Handler), G::Window},
    {"dhmstr456hdfgjdghjqfjasdrth", "31", "&Module Stats", "Module Stats", QV_SINK(ProjWin_Form_Module_Stats_Handler),
     G::ProjectExplorer},
    {"dhmstr456hdfgjdghjqfjasdrth", "32", "&Module Stats", "Module Stats",
     QV_SINK(ProjWin_Modules_Module_Stats_Handler), G::ProjectExplorer},
    {"xdfgh456dhgfhdhhdfghgfhqfjasdrth", "30", "Project &Stats", "Project Stats",
     QV_SINK(ProjWin_Project_Stats_Handler), G::ProjectExplorer},
    {"tsrjh294erqfjasdrth", "31", "&Tab Controller", "Tab Controller", QV_SINK(ProjWin_TabController_Handler),
     G::ProjectExplorer},
    {"wjg7sfg323fsdgsdfgqfjasdrth", "31", "A&uto Access Keys", "Auto Access Keys",
     QV_SINK(ProjWin_AutoAccessKeys_Handler), G::ProjectExplorer},
    {"SStMoi150qfjasdrth", "31", "Sta&ndards Monitor", "Standards Monitor", QV_SINK(ProjWin_StandardsMonitor_Handler),
     G::ProjectExplorer},
    {"rtgertg399rsfgjnbdfgqfjasdrth", "31", "M&enu Copier", "Menu Copier", QV_SINK(ProjWin_MenuCopier_Handler),
     G::ProjectExplorer},
    {"dsgsdfg567sdfgqfjasdrth", "31", "Mass Propert&y Updater", "Mass Property Updater",
     QV_SINK(ProjWin_MassPropertyUpdater_Handler), G::ProjectExplorer},
    {"SCIW73fgbdgf", "18", "Clear &Immediate Window", "Clear Immediate Window",
     QV_SINK(ImmWindow_ClearImmediateWindow_Handler), G::Immediate},
    {"sdfghsdfghsdfgsdfgsdfqfjasdrth", "30", "Open Folder of F&ile", "Open Folder of File",
     QV_SINK(ProjExp_Project_OpenFileOfFolder_Handler), G::ProjectExplorer},
    {"sdfghsdfghsdfgsdfgsdfqfjasdrth", "31", "Open Folder of F&ile", "Open Folder of File",
     QV_SINK(ProjExp_Forms_OpenFileOfFolder_Handler), G::ProjectExplorer},
    {"sdfghsdfghsdfgsdfgsdfqfjasdrth", "32", "Open Folder of F&ile", "Open Folder of File",
     QV_SINK(ProjExp_Modules_OpenFileOfFolder_Handler), G::ProjectExplorer},
    {"ioujyhbgdfdfhgqfjasdrth", "30", "Open &File in Notepad", "Open File in Notepad",
     QV_SINK(ProjExp_Project_OpenFileInNotepad_Handler), G::ProjectExplorer},
    {"ioujyhbgdfdfhgqfjasdrth", "31", "Open &File in Notepad", "Open File in Notepad",
     QV_SINK(ProjExp_Forms_OpenFileInNotepad_Handler), G::ProjectExplorer},
    {"ioujyhbgdfdfhgqfjasdrth", "32", "Open &File in Notepad", "Open File in Notepad",
     QV_SINK(ProjExp_Modules_OpenFileInNotepad_Handler), G::ProjectExplorer},
    {"sdfjbgsdyafghsdfgqfjasdrth", "31", "Re&vert to Saved Version", "Revert to Saved Version",
     QV_SINK(ProjExp_Forms_RevertToSavedVersion_Handler), G::ProjectExplorer},
    {"sdfjbgsdyafghsdfgqfjasdrth", "32", "Re&vert to Saved Version", "Revert to Saved Version",
     QV_SINK(ProjExp_Modules_RevertToSavedVersion_Handler), G::ProjectExplorer},
}};

}  // namespace

// The tools the menu and toolbar walks place, in the tools' order: each tool row with a menu item,
// joined to its sinks.
std::span<const ToolPlacementRow> ToolPlacements() {
  static const std::vector<ToolPlacementRow> rows = [] {
    std::vector<ToolPlacementRow> joined;
    for (const ToolRow& tool : Tools()) {
      if (!tool.OnMenu) continue;
      const auto sinks = std::find_if(kToolSinks.begin(), kToolSinks.end(),
                                      [&](const ToolSinkRow& row) { return row.ToolKey == tool.Key; });
      if (sinks == kToolSinks.end()) throw std::logic_error("no click sinks for tool " + std::string(tool.Key));
      joined.push_back({&tool, sinks->MenuSink, sinks->ToolbarSink});
    }
    return joined;
  }();
  return rows;
}
std::span<const IdeMenuCommandRow> IdeMenuCommands() { return kIdeMenuCommands; }

// Tool by tool: each tool's entries go, then its window, so that a window's unload handling still
// finds the IDE as it was. A tool with no window of its own to unload needs no row.
const std::vector<TeardownRow>& TeardownRows() {
  static const std::vector<TeardownRow> rows{
      {{"rxgfhlmxgfhegierhgilailsdfg", "easr345ghdfSEFGwefkqwerf"}, {}, {}, &Connect::DeleteTaskTracker},
      {{"SPB35"}, {}, {"frmProcedureBuilder"}},
      {{"SPrB55"}, {}, {"frmPropertyBuilder"}},
      {{"SAC62"}, {}, {"frmAutoCoder"}},
      {{"SCIW71"}, {QV_SINK(Window_Menu_Close_All_Inactive_Windows_Handler)}, {}},
      {{"SCIW73"}, {QV_SINK(ImmWindow_ClearImmediateWindow_Handler)}, {}},
      {{}, {}, {}, &Connect::DeleteRecoderPopup},
      {{}, {}, {}, &Connect::DeleteEnhancedClipboardPopup},
      {{}, {}, {}, &Connect::DeleteMultiClipboardPopup},
      {{}, {QV_SINK(evtListMyCallers)}, {}},
      {{"SCM97"}, {}, {"frmCodeMaintenance"}},
      {{"STCod135"}, {}, {"frmTemplateCoder"}},
      {{"SDDSr111"}, {}, {"frmDBScripter"}},
      {{"dsf3Tgs456dg"}, {}, {"frmCustomErrorHandlers"}},
      {{"SSW118"}, {}, {"frmStringsWriter"}},
      {{"dsgsdfg567sdfg"}, {QV_SINK(ProjWin_MassPropertyUpdater_Handler)}, {"frmMassPropertyUpdater"}},
      {{"SSF120"}, {}, {"frmSQLFormatter"}},
      {{"SStMoi150"}, {QV_SINK(ProjWin_StandardsMonitor_Handler)}, {"frmStandardsMonitor"}},
      {{"regierhgilailsdfg"}, {}, {"frmAutoEnums"}},
      {{"sdfgsdfg352dfgsdfg"}, {}, {"frmDBClassGenerator"}},
      {{"SS66"}, {}, {"frmSearch"}},
      {{"tsrjh294er"}, {QV_SINK(ProjWin_TabController_Handler)}, {"frmTabController"}},
      {{"sdfgsdf450gsdfg"}, {}, {"frmMsgboxBuilder"}},
      {{"skghsfd331fghndfshd"}, {}, {"frmClipboardRing", "frmTimerForm"}},
      {{"rtgertg399rsfgjnbdfg"}, {QV_SINK(ProjWin_MenuCopier_Handler)}, {"frmMenuCopier"}},
      {{"wjg7sfg323fsdgsdfg"}, {QV_SINK(ProjWin_AutoAccessKeys_Handler)}, {"frmAutoAccessKeys"}},
      {{"stnhu56sdfhjstfgh"}, {}, {"frmCustomUtilities"}},
      {{"sardfijgnbs451sidjfgn", "selkrjgnsdkjfgn452sekiruhg"}, {}, {"frmProjectBackupSetup"}},
      {{}, {}, {}, &Connect::DeleteDirtyProject},
      {{"SGLV137"}, {}, {"frmGetLatestVersions"}},
      {{"SMCkIns145"}, {}, {"frmMultiCheckIn"}},
      {{"SSOs138"}, {}, {"frmMSSourceSafeOptions"}},
      {{"SGOs153"}, {}, {"frmGeneralOptions"}},
      {{"SCoDr133"}, {}, {"frmControlDefaulter"}, &Connect::DeleteControlDefaulter},
      {{"wesrg455sdfhgbdaszfg"}, {}, {"frmAutoDocumentor"}},
      {{"SCCo128"}, {}, {"frmControlCoder"}, &Connect::DeleteControlCoder},
      {{}, {}, {}, &Connect::DeleteDesignerSelectionEntries},
      {{"xdfgh456dhgfhdhhdfghgfh", "dhmstr456hdfgjdghj"}, {QV_SINK(ProjWin_Form_Module_Stats_Handler), QV_SINK(ProjWin_Modules_Module_Stats_Handler), QV_SINK(ProjWin_Project_Stats_Handler)}, {"frmStats"}, &Connect::DeleteProjectStats},
      {{}, {QV_SINK(ProjExp_Forms_OpenFileInNotepad_Handler), QV_SINK(ProjExp_Forms_OpenFileOfFolder_Handler), QV_SINK(ProjExp_Modules_OpenFileInNotepad_Handler), QV_SINK(ProjExp_Modules_OpenFileOfFolder_Handler), QV_SINK(ProjExp_Project_OpenFileInNotepad_Handler), QV_SINK(ProjExp_Project_OpenFileOfFolder_Handler), QV_SINK(ProjExp_Forms_RevertToSavedVersion_Handler), QV_SINK(ProjExp_Modules_RevertToSavedVersion_Handler)}, {}},
      {{}, {QV_SINK(cmdbarControlAlignmentTool_Left), QV_SINK(cmdbarControlAlignmentTool_Top), QV_SINK(cmdbarControlAlignmentTool_Height), QV_SINK(cmdbarControlAlignmentTool_Width)}, {}},
      {{}, {QV_SINK(MailingList_MenuHandler)}, {}},
      {{}, {QV_SINK(CustomUtil0_MenuHandler), QV_SINK(CustomUtil1_MenuHandler), QV_SINK(CustomUtil2_MenuHandler), QV_SINK(CustomUtil3_MenuHandler), QV_SINK(CustomUtil4_MenuHandler), QV_SINK(CustomUtil5_MenuHandler), QV_SINK(CustomUtil6_MenuHandler), QV_SINK(CustomUtil7_MenuHandler), QV_SINK(CustomUtil8_MenuHandler), QV_SINK(CustomUtil9_MenuHandler)}, {}},
  };
  return rows;
}

}  // namespace qv
