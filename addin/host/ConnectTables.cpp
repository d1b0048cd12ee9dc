// The tables the connection walks: each tool row joined to its two click sinks, the commands of
// the IDE's own menus, and the order in which the disconnection takes entries out.
#include "host/ConnectTables.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "core/ToolIdentity.h"
#include "core/ToolKeys.h"

namespace qv {

namespace {

using G = IdeMenuGroup;

// In the order the commands are added; a tool appears once per bar it puts a command on.
const std::array<IdeMenuCommandRow, 18> kIdeMenuCommands{{
    {CloseInactiveWindowsKey, SuffixWindowMenu, "Window", "Close Inactive Win&dows", "Close Inactive Windows",
     QV_SINK(Window_Menu_Close_All_Inactive_Windows_Handler), G::Window},
    {ModuleStatsKey, SuffixProjectExplorer, "31", "&Module Stats", "Module Stats", QV_SINK(ProjWin_Form_Module_Stats_Handler),
     G::ProjectExplorer},
    {ModuleStatsKey, SuffixProjectExplorer, "32", "&Module Stats", "Module Stats",
     QV_SINK(ProjWin_Modules_Module_Stats_Handler), G::ProjectExplorer},
    {ProjectStatsKey, SuffixProjectExplorer, "30", "Project &Stats", "Project Stats",
     QV_SINK(ProjWin_Project_Stats_Handler), G::ProjectExplorer},
    {TabControllerKey, SuffixProjectExplorer, "31", "&Tab Controller", "Tab Controller", QV_SINK(ProjWin_TabController_Handler),
     G::ProjectExplorer},
    {AutoAccessKeysKey, SuffixProjectExplorer, "31", "A&uto Access Keys", "Auto Access Keys",
     QV_SINK(ProjWin_AutoAccessKeys_Handler), G::ProjectExplorer},
    {StandardsMonitorKey, SuffixProjectExplorer, "31", "Sta&ndards Monitor", "Standards Monitor", QV_SINK(ProjWin_StandardsMonitor_Handler),
     G::ProjectExplorer},
    {MenuCopierKey, SuffixProjectExplorer, "31", "M&enu Copier", "Menu Copier", QV_SINK(ProjWin_MenuCopier_Handler),
     G::ProjectExplorer},
    {MassPropertyUpdaterKey, SuffixProjectExplorer, "31", "Mass Propert&y Updater", "Mass Property Updater",
     QV_SINK(ProjWin_MassPropertyUpdater_Handler), G::ProjectExplorer},
    {ClearImmediateWindowKey, SuffixImmediateWindow, "18", "Clear &Immediate Window", "Clear Immediate Window",
     QV_SINK(ImmWindow_ClearImmediateWindow_Handler), G::Immediate},
    {OpenFolderOfFileKey, SuffixProjectExplorer, "30", "Open Folder of F&ile", "Open Folder of File",
     QV_SINK(ProjExp_Project_OpenFileOfFolder_Handler), G::ProjectExplorer},
    {OpenFolderOfFileKey, SuffixProjectExplorer, "31", "Open Folder of F&ile", "Open Folder of File",
     QV_SINK(ProjExp_Forms_OpenFileOfFolder_Handler), G::ProjectExplorer},
    {OpenFolderOfFileKey, SuffixProjectExplorer, "32", "Open Folder of F&ile", "Open Folder of File",
     QV_SINK(ProjExp_Modules_OpenFileOfFolder_Handler), G::ProjectExplorer},
    {OpenFileInNotepadKey, SuffixProjectExplorer, "30", "Open &File in Notepad", "Open File in Notepad",
     QV_SINK(ProjExp_Project_OpenFileInNotepad_Handler), G::ProjectExplorer},
    {OpenFileInNotepadKey, SuffixProjectExplorer, "31", "Open &File in Notepad", "Open File in Notepad",
     QV_SINK(ProjExp_Forms_OpenFileInNotepad_Handler), G::ProjectExplorer},
    {OpenFileInNotepadKey, SuffixProjectExplorer, "32", "Open &File in Notepad", "Open File in Notepad",
     QV_SINK(ProjExp_Modules_OpenFileInNotepad_Handler), G::ProjectExplorer},
    {RevertToSavedVersionKey, SuffixProjectExplorer, "31", "Re&vert to Saved Version", "Revert to Saved Version",
     QV_SINK(ProjExp_Forms_RevertToSavedVersion_Handler), G::ProjectExplorer},
    {RevertToSavedVersionKey, SuffixProjectExplorer, "32", "Re&vert to Saved Version", "Revert to Saved Version",
     QV_SINK(ProjExp_Modules_RevertToSavedVersion_Handler), G::ProjectExplorer},
}};

}  // namespace

// The tools the menu and toolbar walks place, in the tools' order: each tool row with a menu item.
std::span<const ToolPlacementRow> ToolPlacements() {
  // The lambda runs once, on the first call, and its result stays fixed for the rest of the run: a
  // tool row that joins Tools() after that call gets no placement. The language makes this first
  // initialisation safe when two threads arrive together.
  static const std::vector<ToolPlacementRow> rows = [] {
    // Collects the rows in the order of Tools(). Its size does double duty as the next placement's
    // index, so nothing else may be pushed into it.
    std::vector<ToolPlacementRow> placed;
    // The loop variable has to stay a reference, because the address of the row itself is stored;
    // a copy would leave each placement pointing at a dead local. The rows must therefore stay
    // where they are for as long as the placements are used. The second value is the position
    // among the placed tools, not among all tools: with three rows of which the middle one has no
    // menu item, the first gets 0 and the third gets 1.
    for (const ToolRow& tool : Tools())
      if (tool.OnMenu) placed.push_back({&tool, placed.size()});
    // Handing the vector over leaves the placements valid, since their pointers lead to the tool
    // rows and not into this vector.
    return placed;
  }();
  // The span owns nothing; it stays valid after the return only because the vector behind it is
  // static. With no tool on the menu it is empty, and a walk over it does nothing.
  return rows;
}
// A view of the constant array, without a copy. ToolKeyOf searches it by sink and takes the first
// match, so a sink may stand in one row only, while a tool key may repeat: Module Stats has a row
// for bar "31" and one for "32", each with its own sink, and a click on either leads back to the
// same key. The array's size is written out, so a new row needs the 18 raised with it.
std::span<const IdeMenuCommandRow> IdeMenuCommands() { return kIdeMenuCommands; }

// Tool by tool: each tool's entries go, then its window, so that a window's unload handling still
// finds the IDE as it was. A tool with no window of its own to unload needs no row.
const std::vector<TeardownRow>& TeardownRows() {
  // Each row gives tool keys, then sinks, then window names, then optionally a Connect method for
  // entries that need their own removal; rows without a method leave that last member at its
  // default. Project Stats and Module Stats share one row, as two keys with three sinks and the
  // single window "frmStats". All 18 sinks of kIdeMenuCommands appear here, once each, so a
  // command added there needs its sink added here too. Sinks and methods are checked by the
  // compiler, but window names are plain text, and a misspelt one still builds.
  static const std::vector<TeardownRow> rows{
      {{TaskTrackerKey, TaskListKey}, {}, {}, &Connect::DeleteTaskTracker},
      {{ProcedureBuilderKey}, {}, {"frmProcedureBuilder"}},
      {{PropertyBuilderKey}, {}, {"frmPropertyBuilder"}},
      {{AutoCoderKey}, {}, {"frmAutoCoder"}},
      {{CloseInactiveWindowsKey}, {QV_SINK(Window_Menu_Close_All_Inactive_Windows_Handler)}, {}},
      {{ClearImmediateWindowKey}, {QV_SINK(ImmWindow_ClearImmediateWindow_Handler)}, {}},
      {{}, {}, {}, &Connect::DeleteRecoderPopup},
      {{}, {}, {}, &Connect::DeleteEnhancedClipboardPopup},
      {{}, {}, {}, &Connect::DeleteMultiClipboardPopup},
      {{}, {QV_SINK(evtListMyCallers)}, {}},
      {{CodeMaintenanceKey}, {}, {"frmCodeMaintenance"}},
      {{TemplateCoderKey}, {}, {"frmTemplateCoder"}},
      {{DbDataScripterKey}, {}, {"frmDBScripter"}},
      {{CustomErrorHandlersKey}, {}, {"frmCustomErrorHandlers"}},
      {{StringsWriterKey}, {}, {"frmStringsWriter"}},
      {{MassPropertyUpdaterKey}, {QV_SINK(ProjWin_MassPropertyUpdater_Handler)}, {"frmMassPropertyUpdater"}},
      {{SqlFormatterKey}, {}, {"frmSQLFormatter"}},
      {{StandardsMonitorKey}, {QV_SINK(ProjWin_StandardsMonitor_Handler)}, {"frmStandardsMonitor"}},
      {{AutoEnumsKey}, {}, {"frmAutoEnums"}},
      {{DbClassGeneratorKey}, {}, {"frmDBClassGenerator"}},
      {{SearchToolKey}, {}, {"frmSearch"}},
      {{TabControllerKey}, {QV_SINK(ProjWin_TabController_Handler)}, {"frmTabController"}},
      {{MsgBoxBuilderKey}, {}, {"frmMsgboxBuilder"}},
      {{ClipboardRingKey}, {}, {"frmClipboardRing", "frmTimerForm"}},
      {{MenuCopierKey}, {QV_SINK(ProjWin_MenuCopier_Handler)}, {"frmMenuCopier"}},
      {{AutoAccessKeysKey}, {QV_SINK(ProjWin_AutoAccessKeys_Handler)}, {"frmAutoAccessKeys"}},
      {{CustomUtilitiesKey}, {}, {"frmCustomUtilities"}},
      {{ProjectBackupKey, ProjectBackupSetupKey}, {}, {"frmProjectBackupSetup"}},
      {{}, {}, {}, &Connect::DeleteDirtyProject},
      {{GetLatestVersionsKey}, {}, {"frmGetLatestVersions"}},
      {{MultiCheckInKey}, {}, {"frmMultiCheckIn"}},
      {{SourceSafeOptionsKey}, {}, {"frmMSSourceSafeOptions"}},
      {{GeneralOptionsKey}, {}, {"frmGeneralOptions"}},
      {{ControlDefaulterKey}, {}, {"frmControlDefaulter"}},
      {{AutoDocumentorKey}, {}, {"frmAutoDocumentor"}},
      {{ControlCoderKey}, {}, {"frmControlCoder"}},
      {{}, {}, {}, &Connect::DeleteDesignerEntries},
      {{ProjectStatsKey, ModuleStatsKey}, {QV_SINK(ProjWin_Form_Module_Stats_Handler), QV_SINK(ProjWin_Modules_Module_Stats_Handler), QV_SINK(ProjWin_Project_Stats_Handler)}, {"frmStats"}},
      {{}, {QV_SINK(ProjExp_Forms_OpenFileInNotepad_Handler), QV_SINK(ProjExp_Forms_OpenFileOfFolder_Handler), QV_SINK(ProjExp_Modules_OpenFileInNotepad_Handler), QV_SINK(ProjExp_Modules_OpenFileOfFolder_Handler), QV_SINK(ProjExp_Project_OpenFileInNotepad_Handler), QV_SINK(ProjExp_Project_OpenFileOfFolder_Handler), QV_SINK(ProjExp_Forms_RevertToSavedVersion_Handler), QV_SINK(ProjExp_Modules_RevertToSavedVersion_Handler)}, {}},
      {{}, {QV_SINK(MailingList_MenuHandler)}, {}},
      {{}, {QV_SINK(CustomUtil0_MenuHandler), QV_SINK(CustomUtil1_MenuHandler), QV_SINK(CustomUtil2_MenuHandler), QV_SINK(CustomUtil3_MenuHandler), QV_SINK(CustomUtil4_MenuHandler), QV_SINK(CustomUtil5_MenuHandler), QV_SINK(CustomUtil6_MenuHandler), QV_SINK(CustomUtil7_MenuHandler), QV_SINK(CustomUtil8_MenuHandler), QV_SINK(CustomUtil9_MenuHandler)}, {}},
  };
  // Every call gives the same vector, built on the first one. An empty key list does not mean an
  // empty row: the Project Explorer file commands stand here as eight sinks without a key, and the
  // custom utilities' ten sinks come last, well after the row that holds their key and window.
  return rows;
}

}  // namespace qv
