// The click sinks of Connect, one per command-bar entry the add-in makes, named as the commands'
// handlers know them. Each list expands X(name) once per sink; Connect.h turns every name into a
// member (the entry and its event source) and its Click handler name##_Click.
#pragma once

#include "core/ToolKeys.h"

// A menu item and a toolbar button per tool, in the default toolbar order, each pair under the
// key of the tool row it serves: the one list that joins a tool to its two sinks. T(X, key, menu
// sink, toolbar sink) is expanded once per tool; QV_TOOL_SINK_NAMES turns that into X(menu)
// X(toolbar). The sinks stay members of Connect, named as the commands' handlers know them.
#define QV_TOOL_SINKS(T, X) \
  T(X, ProcedureBuilderKey, ProcedureBuilder_MenuHandler, ProcedureBuilder_ToolBarHandler) \
  T(X, PropertyBuilderKey, PropertyBuilder_MenuHandler, PropertyBuilder_ToolBarHandler) \
  T(X, AutoCoderKey, AutoCoder_MenuHandler, AutoCoder_ToolBarHandler) \
  T(X, CloseInactiveWindowsKey, Close_Inactive_Windows_MenuBarHandler, Close_Inactive_Windows_ToolBarHandler) \
  T(X, ClearImmediateWindowKey, Clear_Immediate_Window_MenuBarHandler, Clear_Immediate_Window_ToolBarHandler) \
  T(X, CodeMaintenanceKey, CodeMaintenance_MenuHandler, CodeMaintenance_ToolBarHandler) \
  T(X, SearchToolKey, Search_MenuHandler, Search_ToolBarHandler) \
  T(X, WordCompleteKey, WordComplete_MenuHandler, WordComplete_ToolbarHandler) \
  T(X, WordCompleteSetupKey, WordComplete_Options_MenuHandler, WordComplete_Options_ToolbarHandler) \
  T(X, SqlFormatterKey, SQL_Formatter_MenuHandler, SQL_Formatter_ToolbarHandler) \
  T(X, DbDataScripterKey, DBScripter_MenuHandler, DBScripter_ToolbarHandler) \
  T(X, AutoDeclareKey, Auto_Declare_MenuBarHandler, Auto_Declare_ToolBarHandler) \
  T(X, TemplateCoderKey, TemplateCoder_MenuHandler, TemplateCoder_ToolBarHandler) \
  T(X, StandardsMonitorKey, StandardsMonitor_MenuHandler, StandardsMonitor_ToolbarHandler) \
  T(X, TabControllerKey, TabController_MenuHandler, TabController_ToolBarHandler) \
  T(X, MsgBoxBuilderKey, MsgBoxBuilder_MenuHandler, MsgBoxBuilder_ToolBarHandler) \
  T(X, AutoAccessKeysKey, AutoAccessKeys_MenuHandler, AutoAccessKeys_ToolbarHandler) \
  T(X, ProjectBackupKey, ProjectBackup_MenuHandler, ProjectBackup_ToolHandler) \
  T(X, ProjectBackupSetupKey, ProjectBackup_Setup_MenuHandler, ProjectBackup_Setup_ToolHandler) \
  T(X, DbClassGeneratorKey, DBClassGenerator_MenuHandler, DBClassGenerator_ToolBarHandler) \
  T(X, ClipboardRingKey, ClipboardRing_MenuHandler, ClipboardRing_ToolBarHandler) \
  T(X, MenuCopierKey, MenuCopier_MenuHandler, MenuCopier_ToolBarHandler) \
  T(X, StringsWriterKey, StringsWriter_MenuHandler, StringsWriter_ToolbarHandler) \
  T(X, ControlCoderKey, ControlCoder_MenuHandler, ControlCoder_ToolBarHandler) \
  T(X, ControlDefaulterKey, ControlDefaulter_MenuHandler, ControlDefaulter_ToolBarHandler) \
  T(X, GetLatestVersionsKey, GetLatestVersions_MenuHandler, GetLatestVersions_ToolBarHandler) \
  T(X, MultiCheckInKey, MultiCheckIns_MenuHandler, MultiCheckIns_ToolBarHandler) \
  T(X, SourceSafeOptionsKey, Sourcesafe_Options_MenuHandler, Sourcesafe_Options_ToolBarHandler) \
  T(X, ProcedureHeaderKey, ProcRecoder_ProcedureHeader_MenuHandler, ProcRecoder_ProcedureHeader_ToolBarHandler) \
  T(X, ShowErrorKey, ProcRecoder_ShowError_MenuHandler, ProcRecoder_ShowError_ToolBarHandler) \
  T(X, NextErrorKey, ProcRecoder_NextError_MenuHandler, ProcRecoder_NextError_ToolBarHandler) \
  T(X, RaiseErrorKey, ProcRecoder_RaiseError_MenuHandler, ProcRecoder_RaiseError_ToolBarHandler) \
  T(X, BlankErrorKey, ProcRecoder_BlankError_MenuHandler, ProcRecoder_BlankError_ToolBarHandler) \
  T(X, FiveLineCommentKey, ProcRecoder_5LineComment_MenuHandler, ProcRecoder_5LineComment_ToolBarHandler) \
  T(X, ThreeLineCommentKey, ProcRecoder_3LineComment_MenuHandler, ProcRecoder_3LineComment_ToolBarHandler) \
  T(X, CommentBlockKey, ProcRecoder_CommentBlock_MenuHandler, ProcRecoder_CommentBlock_ToolBarHandler) \
  T(X, UncommentBlockKey, ProcRecoder_UncommentBlock_MenuHandler, ProcRecoder_UncommentBlock_ToolBarHandler) \
  T(X, LowerCaseKey, ProcRecoder_LowerCase_MenuHandler, ProcRecoder_LowerCase_ToolBarHandler) \
  T(X, UpperCaseKey, ProcRecoder_UpperCase_MenuHandler, ProcRecoder_UpperCase_ToolBarHandler) \
  T(X, ProperCaseKey, ProcRecoder_ProperCase_MenuHandler, ProcRecoder_ProperCase_ToolBarHandler) \
  T(X, AutoWithKey, ProcRecoder_AutoWith_MenuHandler, ProcRecoder_AutoWith_ToolBarHandler) \
  T(X, SortLinesKey, ProcRecoder_SortLines_MenuHandler, ProcRecoder_SortLines_ToolBarHandler) \
  T(X, AddLineNumbersKey, ProcRecoder_AddLineNumbers_MenuHandler, ProcRecoder_AddLineNumbers_ToolBarHandler) \
  T(X, RemoveLineNumbersKey, ProcRecoder_RemoveLineNumbers_MenuHandler, ProcRecoder_RemoveLineNumbers_ToolBarHandler) \
  T(X, SplitLineKey, ProcRecoder_SplitLine_MenuHandler, ProcRecoder_SplitLine_ToolBarHandler) \
  T(X, JoinLinesKey, ProcRecoder_JoinLines_MenuHandler, ProcRecoder_JoinLines_ToolBarHandler) \
  T(X, GeneralOptionsKey, GeneralOptions_MenuHandler, GeneralOptions_ToolBarHandler) \
  T(X, MassPropertyUpdaterKey, MassPropertyUpdater_MenuHandler, MassPropertyUpdater_ToolbarHandler) \
  T(X, AutoDocumentorKey, AutoDocumentor_MenuHandler, AutoDocumentor_ToolbarHandler) \
  T(X, HotKeySetupKey, HotKeySetup_MenuHandler, HotKeySetup_ToolbarHandler) \
  T(X, CustomErrorHandlersKey, CustomErrorHandlers_MenuHandler, CustomErrorHandlers_ToolBarHandler) \
  T(X, AddModuleHeaderKey, AddModuleHeader_MenuHandler, AddModuleHeader_ToolbarHandler) \
  T(X, ProjectStatsKey, ProjectStats_MenuHandler, ProjectStats_ToolBarHandler) \
  T(X, ModuleStatsKey, ModuleStats_MenuHandler, ModuleStats_ToolBarHandler) \
  T(X, CustomUtilitiesKey, CustomUtilities_MenuHandler, CustomUtilities_ToolBarHandler) \
  T(X, AutoEnumsKey, AutoEnums_MenuHandler, AutoEnums_ToolBarHandler) \
  T(X, ReverseStringKey, ProcRecoder_ReverseString_MenuHandler, ProcRecoder_ReverseString_ToolBarHandler) \
  T(X, TaskListKey, TaskList_MenuHandler, TaskList_ToolBarHandler) \
  T(X, TaskTrackerKey, TaskTracker_MenuHandler, TaskTracker_ToolBarHandler) \
  T(X, MoveDeclarationsKey, ProcRecoder_MoveDeclarations_MenuHandler, ProcRecoder_MoveDeclarations_ToolBarHandler) \
  T(X, FormatProcedureKey, ProcRecoder_FormatProcedure_MenuHandler, ProcRecoder_FormatProcedure_ToolBarHandler)

#define QV_TOOL_SINK_NAMES(X, key, menu, toolbar) X(menu) X(toolbar)

// The IDE's own menus: Window, Immediate window, the Project Explorer's menus of a project, a
// form and a module, and the Add-Ins menu's Mailing List.
#define QV_CONTEXT_SINKS(X)                                                                           \
  X(Window_Menu_Close_All_Inactive_Windows_Handler) X(ProjWin_Form_Module_Stats_Handler)              \
  X(ProjWin_Modules_Module_Stats_Handler) X(ProjWin_Project_Stats_Handler)                            \
  X(ProjWin_TabController_Handler) X(ProjWin_AutoAccessKeys_Handler) X(ProjWin_StandardsMonitor_Handler) \
  X(ProjWin_MenuCopier_Handler) X(ProjWin_MassPropertyUpdater_Handler)                                \
  X(ImmWindow_ClearImmediateWindow_Handler) X(ProjExp_Project_OpenFileOfFolder_Handler)               \
  X(ProjExp_Forms_OpenFileOfFolder_Handler) X(ProjExp_Modules_OpenFileOfFolder_Handler)               \
  X(ProjExp_Project_OpenFileInNotepad_Handler) X(ProjExp_Forms_OpenFileInNotepad_Handler)             \
  X(ProjExp_Modules_OpenFileInNotepad_Handler) X(ProjExp_Forms_RevertToSavedVersion_Handler)          \
  X(ProjExp_Modules_RevertToSavedVersion_Handler) X(MailingList_MenuHandler) X(TaskTracker_Toolbar)

// The form designer's context entries: one line D(X, command, sink) per entry row of the command
// (DesignerEntries()), the one list that joins a row to its click sink; QV_DESIGNER_SINK_NAMES
// turns a line into X(sink). The click handlers, generated from the lines, run the row's command.
#define QV_DESIGNER_SINKS(D, X) \
  D(X, AlignLeft, cmdbarControlAlignmentTool_Left) \
  D(X, AlignTop, cmdbarControlAlignmentTool_Top) \
  D(X, ExpandWidth, cmdbarControlAlignmentTool_Width) \
  D(X, ExpandHeight, cmdbarControlAlignmentTool_Height) \
  D(X, ControlCoder, cmdbarControlCoder) \
  D(X, ControlDefaulter, cmdbarControlDefaulter) \
  D(X, SetTabOrder, cmdbarSetTabOrder) \
  D(X, SelectedControls, cmdbarSelectedControls) \
  D(X, SwapControls, cmdbarSwapControls) \
  D(X, CopyControlCode, CopyControlCode) \
  D(X, PasteControlCode, PasteControlCode)

#define QV_DESIGNER_SINK_NAMES(X, command, sink) X(sink)

// The code window's context commands and the custom utilities of the Add-Ins menu.
#define QV_CODE_SINKS(X)                                                                              \
  X(cbCode_Cur_Proc_Recoder) X(evtEnhancedClipboard_Copy)                                           \
  X(evtEnhancedClipboard_CopyProcedure) X(evtEnhancedClipboard_Clear) X(evtEnhancedClipboard_Paste)   \
  X(cbMultiClipboard) X(evtMultiClipCopy1) X(evtMultiClipCopy2) X(evtMultiClipCopy3) X(evtMultiClipCopy4) \
  X(evtMultiClipCopy5) X(evtMultiClipCopy6) X(evtMultiClipCopy7) X(evtMultiClipCopy8) X(evtMultiClipCopy9) \
  X(evtMultiClipCopy10) X(evtMultiClipCopy11) X(evtMultiClipCopy12) X(evtMultiClipCopy13)             \
  X(evtMultiClipCopy14) X(evtMultiClipCopy15) X(evtMultiClipCopy16) X(evtMultiClipCopy17)             \
  X(evtMultiClipCopy18) X(evtMultiClipCopy19) X(evtMultiClipCopy20) X(evtMultiClipCopy21)             \
  X(CustomUtil0_MenuHandler) X(CustomUtil1_MenuHandler) X(CustomUtil2_MenuHandler)                    \
  X(CustomUtil3_MenuHandler) X(CustomUtil4_MenuHandler) X(CustomUtil5_MenuHandler)                    \
  X(CustomUtil6_MenuHandler) X(CustomUtil7_MenuHandler) X(CustomUtil8_MenuHandler)                    \
  X(CustomUtil9_MenuHandler)

// The items of the code window's "Pr&oc. Re-Coder" popup: one line R(X, key, sink) per recoder
// command, under the key of its tool row, which says what the item shows; the item's click runs
// the command of that row. QV_RECODER_ITEM_SINK_NAMES turns a line into X(sink). The user's custom
// error handlers have sinks of their own. The handlers live with the commands they run.
#define QV_RECODER_ITEM_SINKS(R, X) \
  R(X, ProcedureHeaderKey, evtCode_ProcedureHeader) \
  R(X, ShowErrorKey, evtCode_ShowErrorCode) \
  R(X, RaiseErrorKey, evtCode_RaiseErrorCode) \
  R(X, NextErrorKey, evtCode_NextErrorCode) \
  R(X, BlankErrorKey, evtCode_BlankErrorCode) \
  R(X, FiveLineCommentKey, evtCode_5LineComment) \
  R(X, ThreeLineCommentKey, evtCode_3LineComment) \
  R(X, CommentBlockKey, evtCode_CommentBlock) \
  R(X, UncommentBlockKey, evtCode_UncommentBlock) \
  R(X, LowerCaseKey, evtCode_MakeSelectionLCase) \
  R(X, UpperCaseKey, evtCode_MakeSelectionUCase) \
  R(X, ProperCaseKey, evtCode_MakeSelectionProperCase) \
  R(X, AutoWithKey, evtCode_Auto_With) \
  R(X, SortLinesKey, evtCode_Sort_Lines) \
  R(X, AddLineNumbersKey, evtCode_Add_Line_Numbers) \
  R(X, RemoveLineNumbersKey, evtCode_Remove_Line_Numbers) \
  R(X, SplitLineKey, evtCode_LineSplitter) \
  R(X, JoinLinesKey, evtCode_JoinLines) \
  R(X, ReverseStringKey, evtCode_ReverseString) \
  R(X, MoveDeclarationsKey, evtCode_MoveDims) \
  R(X, FormatProcedureKey, evtCode_FormatProcedure)

#define QV_RECODER_ITEM_SINK_NAMES(X, key, sink) X(sink)

#define QV_CUSTOM_ERROR_SINKS(X)                                                                       \
  X(evtCode_CustomError1) X(evtCode_CustomError2) X(evtCode_CustomError3) X(evtCode_CustomError4)        \
  X(evtCode_CustomError5) X(evtCode_CustomError6) X(evtCode_CustomError7) X(evtCode_CustomError8)        \
  X(evtCode_CustomError9) X(evtCode_CustomError10) X(evtCode_CustomError11) X(evtCode_CustomError12)

#define QV_RECODER_POPUP_SINKS(X) QV_RECODER_ITEM_SINKS(QV_RECODER_ITEM_SINK_NAMES, X) QV_CUSTOM_ERROR_SINKS(X)

// The code window's "&List My Callers".
#define QV_CALLERS_SINKS(X) X(evtListMyCallers)

#define QV_CONNECT_SINKS(X)                                                                            \
  QV_TOOL_SINKS(QV_TOOL_SINK_NAMES, X) QV_CONTEXT_SINKS(X) QV_DESIGNER_SINKS(QV_DESIGNER_SINK_NAMES, X) QV_CODE_SINKS(X) QV_CALLERS_SINKS(X)       \
  QV_RECODER_POPUP_SINKS(X)
