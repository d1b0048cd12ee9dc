// The click sinks of Connect, one per command-bar entry the add-in makes outside the tools' own
// menu items and toolbar buttons and the form designer's entries (those come from their rows:
// Connect::ToolSink, Connect::DesignerSink), named as the commands' handlers know them. Each list
// expands X(name) once per sink; Connect.h turns every name into a member (the entry and its event
// source) and its Click handler name##_Click.
#pragma once

#include "core/ToolKeys.h"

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
  QV_CONTEXT_SINKS(X) QV_CODE_SINKS(X) QV_CALLERS_SINKS(X) QV_RECODER_POPUP_SINKS(X)
