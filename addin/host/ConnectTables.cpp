#include "host/ConnectTables.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "core/ToolIdentity.h"
#include "core/ToolKeys.h"

namespace qv {

namespace {

// The click sinks of each tool's menu item and toolbar button, by tool key; what the entries show
// comes from the tool's row.
struct ToolSinkRow {
  std::string_view ToolKey;
  SinkRef MenuSink;
  SinkRef ToolbarSink;
};

#define QV_TOOL_SINK_ROW(X, key, menu, toolbar) ToolSinkRow{key, QV_SINK(menu), QV_SINK(toolbar)},
const ToolSinkRow kToolSinks[] = {QV_TOOL_SINKS(QV_TOOL_SINK_ROW, _)};
#undef QV_TOOL_SINK_ROW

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
      const auto sinks = std::ranges::find(kToolSinks, tool.Key, &ToolSinkRow::ToolKey);
      if (sinks == std::end(kToolSinks)) throw std::logic_error("no click sinks for tool " + std::string(tool.Key));
      joined.push_back({&tool, sinks->MenuSink, sinks->ToolbarSink});
    }
    if (joined.size() != std::size(kToolSinks)) throw std::logic_error("click sinks for a key that names no tool");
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
      {{ControlDefaulterKey}, {}, {"frmControlDefaulter"}, &Connect::DeleteControlDefaulter},
      {{"wesrg455sdfhgbdaszfg"}, {}, {"frmAutoDocumentor"}},
      {{ControlCoderKey}, {}, {"frmControlCoder"}, &Connect::DeleteControlCoder},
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
