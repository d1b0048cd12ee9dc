// The click sinks of Connect, one per command-bar entry the add-in makes, named as the commands'
// handlers know them. Each list expands X(name) once per sink; Connect.h turns every name into a
// member (the entry and its event source) and its Click handler name##_Click.
#pragma once

// A menu item and a toolbar button per tool, in the default toolbar order.
#define QV_TOOL_SINKS(X) \
  X(ProcedureBuilder_MenuHandler) X(ProcedureBuilder_ToolBarHandler) \
  X(PropertyBuilder_MenuHandler) X(PropertyBuilder_ToolBarHandler) \
  X(AutoCoder_MenuHandler) X(AutoCoder_ToolBarHandler) \
  X(Close_Inactive_Windows_MenuBarHandler) X(Close_Inactive_Windows_ToolBarHandler) \
  X(Clear_Immediate_Window_MenuBarHandler) X(Clear_Immediate_Window_ToolBarHandler) \
  X(CodeMaintenance_MenuHandler) X(CodeMaintenance_ToolBarHandler) \
  X(Search_MenuHandler) X(Search_ToolBarHandler) \
  X(WordComplete_MenuHandler) X(WordComplete_ToolbarHandler) \
  X(WordComplete_Options_MenuHandler) X(WordComplete_Options_ToolbarHandler) \
  X(SQL_Formatter_MenuHandler) X(SQL_Formatter_ToolbarHandler) \
  X(DBScripter_MenuHandler) X(DBScripter_ToolbarHandler) \
  X(Auto_Declare_MenuBarHandler) X(Auto_Declare_ToolBarHandler) \
  X(TemplateCoder_MenuHandler) X(TemplateCoder_ToolBarHandler) \
  X(StandardsMonitor_MenuHandler) X(StandardsMonitor_ToolbarHandler) \
  X(TabController_MenuHandler) X(TabController_ToolBarHandler) \
  X(MsgBoxBuilder_MenuHandler) X(MsgBoxBuilder_ToolBarHandler) \
  X(AutoAccessKeys_MenuHandler) X(AutoAccessKeys_ToolbarHandler) \
  X(ProjectBackup_MenuHandler) X(ProjectBackup_ToolHandler) \
  X(ProjectBackup_Setup_MenuHandler) X(ProjectBackup_Setup_ToolHandler) \
  X(DBClassGenerator_MenuHandler) X(DBClassGenerator_ToolBarHandler) \
  X(ClipboardRing_MenuHandler) X(ClipboardRing_ToolBarHandler) \
  X(MenuCopier_MenuHandler) X(MenuCopier_ToolBarHandler) \
  X(StringsWriter_MenuHandler) X(StringsWriter_ToolbarHandler) \
  X(ControlCoder_MenuHandler) X(ControlCoder_ToolBarHandler) \
  X(ControlDefaulter_MenuHandler) X(ControlDefaulter_ToolBarHandler) \
  X(GetLatestVersions_MenuHandler) X(GetLatestVersions_ToolBarHandler) \
  X(MultiCheckIns_MenuHandler) X(MultiCheckIns_ToolBarHandler) \
  X(Sourcesafe_Options_MenuHandler) X(Sourcesafe_Options_ToolBarHandler) \
  X(ProcRecoder_ProcedureHeader_MenuHandler) X(ProcRecoder_ProcedureHeader_ToolBarHandler) \
  X(ProcRecoder_ShowError_MenuHandler) X(ProcRecoder_ShowError_ToolBarHandler) \
  X(ProcRecoder_NextError_MenuHandler) X(ProcRecoder_NextError_ToolBarHandler) \
  X(ProcRecoder_RaiseError_MenuHandler) X(ProcRecoder_RaiseError_ToolBarHandler) \
  X(ProcRecoder_BlankError_MenuHandler) X(ProcRecoder_BlankError_ToolBarHandler) \
  X(ProcRecoder_5LineComment_MenuHandler) X(ProcRecoder_5LineComment_ToolBarHandler) \
  X(ProcRecoder_3LineComment_MenuHandler) X(ProcRecoder_3LineComment_ToolBarHandler) \
  X(ProcRecoder_CommentBlock_MenuHandler) X(ProcRecoder_CommentBlock_ToolBarHandler) \
  X(ProcRecoder_UncommentBlock_MenuHandler) X(ProcRecoder_UncommentBlock_ToolBarHandler) \
  X(ProcRecoder_LowerCase_MenuHandler) X(ProcRecoder_LowerCase_ToolBarHandler) \
  X(ProcRecoder_UpperCase_MenuHandler) X(ProcRecoder_UpperCase_ToolBarHandler) \
  X(ProcRecoder_ProperCase_MenuHandler) X(ProcRecoder_ProperCase_ToolBarHandler) \
  X(ProcRecoder_AutoWith_MenuHandler) X(ProcRecoder_AutoWith_ToolBarHandler) \
  X(ProcRecoder_SortLines_MenuHandler) X(ProcRecoder_SortLines_ToolBarHandler) \
  X(ProcRecoder_AddLineNumbers_MenuHandler) X(ProcRecoder_AddLineNumbers_ToolBarHandler) \
  X(ProcRecoder_RemoveLineNumbers_MenuHandler) X(ProcRecoder_RemoveLineNumbers_ToolBarHandler) \
  X(ProcRecoder_SplitLine_MenuHandler) X(ProcRecoder_SplitLine_ToolBarHandler) \
  X(ProcRecoder_JoinLines_MenuHandler) X(ProcRecoder_JoinLines_ToolBarHandler) \
  X(GeneralOptions_MenuHandler) X(GeneralOptions_ToolBarHandler) \
  X(MassPropertyUpdater_MenuHandler) X(MassPropertyUpdater_ToolbarHandler) \
  X(AutoDocumentor_MenuHandler) X(AutoDocumentor_ToolbarHandler) \
  X(HotKeySetup_MenuHandler) X(HotKeySetup_ToolbarHandler) \
  X(CustomErrorHandlers_MenuHandler) X(CustomErrorHandlers_ToolBarHandler) \
  X(AddModuleHeader_MenuHandler) X(AddModuleHeader_ToolbarHandler) \
  X(ProjectStats_MenuHandler) X(ProjectStats_ToolBarHandler) \
  X(ModuleStats_MenuHandler) X(ModuleStats_ToolBarHandler) \
  X(CustomUtilities_MenuHandler) X(CustomUtilities_ToolBarHandler) \
  X(AutoEnums_MenuHandler) X(AutoEnums_ToolBarHandler) \
  X(ProcRecoder_ReverseString_MenuHandler) X(ProcRecoder_ReverseString_ToolBarHandler) \
  X(TaskList_MenuHandler) X(TaskList_ToolBarHandler) \
  X(TaskTracker_MenuHandler) X(TaskTracker_ToolBarHandler) \
  X(ProcRecoder_MoveDeclarations_MenuHandler) X(ProcRecoder_MoveDeclarations_ToolBarHandler) \
  X(ProcRecoder_FormatProcedure_MenuHandler) X(ProcRecoder_FormatProcedure_ToolBarHandler)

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

// The form designer's context commands.
#define QV_DESIGNER_SINKS(X)                                                                         \
  X(cmdbarPop) X(cmdbarControlCoder) X(cmdbarSetTabOrder) X(cmdbarSwapControls) X(cmdbarSelectedControls) \
  X(cmdbarControlAlignmentTool_Left) X(cmdbarControlAlignmentTool_Top)                               \
  X(cmdbarControlAlignmentTool_Height) X(cmdbarControlAlignmentTool_Width) X(CopyControlCode)        \
  X(PasteControlCode)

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

// The items of the code window's "Pr&oc. Re-Coder" popup: the recoder's commands and the user's
// custom error handlers. Their handlers live with the commands they run.
#define QV_RECODER_POPUP_SINKS(X)                                                                      \
  X(evtCode_ProcedureHeader) X(evtCode_ShowErrorCode) X(evtCode_RaiseErrorCode) X(evtCode_NextErrorCode) \
  X(evtCode_BlankErrorCode) X(evtCode_CustomError1) X(evtCode_CustomError2) X(evtCode_CustomError3)      \
  X(evtCode_CustomError4) X(evtCode_CustomError5) X(evtCode_CustomError6) X(evtCode_CustomError7)        \
  X(evtCode_CustomError8) X(evtCode_CustomError9) X(evtCode_CustomError10) X(evtCode_CustomError11)      \
  X(evtCode_CustomError12) X(evtCode_5LineComment) X(evtCode_3LineComment) X(evtCode_CommentBlock)       \
  X(evtCode_UncommentBlock) X(evtCode_MakeSelectionLCase) X(evtCode_MakeSelectionUCase)                  \
  X(evtCode_MakeSelectionProperCase) X(evtCode_Auto_With) X(evtCode_Sort_Lines) X(evtCode_Add_Line_Numbers) \
  X(evtCode_Remove_Line_Numbers) X(evtCode_LineSplitter) X(evtCode_JoinLines) X(evtCode_ReverseString)   \
  X(evtCode_MoveDims) X(evtCode_FormatProcedure)

// The code window's "&List My Callers".
#define QV_CALLERS_SINKS(X) X(evtListMyCallers)

#define QV_CONNECT_SINKS(X)                                                                            \
  QV_TOOL_SINKS(X) QV_CONTEXT_SINKS(X) QV_DESIGNER_SINKS(X) QV_CODE_SINKS(X) QV_CALLERS_SINKS(X)       \
  QV_RECODER_POPUP_SINKS(X)
