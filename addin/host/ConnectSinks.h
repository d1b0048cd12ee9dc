// The click sinks of Connect, one per command-bar entry the add-in makes outside the tools' own
// menu items and toolbar buttons, the form designer's entries and the recoder commands' popup items
// (those come from their rows: Connect::ToolSink, Connect::DesignerSink, Connect::RecoderSink),
// named as the commands' handlers know them. Each list expands X(name) once per sink; Connect.h
// turns every name into a member (the entry and its event source) and its Click handler
// name##_Click. A new tool, designer entry or recoder command adds nothing here.
#pragma once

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

// The user's custom error handlers in the "Pr&oc. Re-Coder" popup, up to twelve, one sink a place
// in the "Custo&m Errors" sub-popup. They are the user's handlers, not tool rows, so their sinks
// stay here; the recoder commands' items come from their rows (Connect::RecoderSink).
#define QV_CUSTOM_ERROR_SINKS(X)                                                                       \
  X(evtCode_CustomError1) X(evtCode_CustomError2) X(evtCode_CustomError3) X(evtCode_CustomError4)        \
  X(evtCode_CustomError5) X(evtCode_CustomError6) X(evtCode_CustomError7) X(evtCode_CustomError8)        \
  X(evtCode_CustomError9) X(evtCode_CustomError10) X(evtCode_CustomError11) X(evtCode_CustomError12)

// The code window's "&List My Callers".
#define QV_CALLERS_SINKS(X) X(evtListMyCallers)

#define QV_CONNECT_SINKS(X)                                                                            \
  QV_CONTEXT_SINKS(X) QV_CODE_SINKS(X) QV_CALLERS_SINKS(X) QV_CUSTOM_ERROR_SINKS(X)
