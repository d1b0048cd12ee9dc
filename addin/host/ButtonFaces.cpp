/*
 * Maps a button's face name to the Image controls that hold its picture, using a table fixed at
 * compile time. A lookup goes in two steps: FindFace gives the row, whose three picture columns
 * name one control per picture set, and the row's Holder, passed to FaceFolder, gives the folder
 * of that control's picture. The Dirty Project button has no row in the table; DirtyFacesFor
 * chooses its pair of faces straight from the OS version code. Nothing here keeps state that
 * changes, so the functions can be called in any order, and the rows, references and text they
 * return stay valid for the whole run.
 */
#include "host/ButtonFaces.h"

#include <array>

namespace qv {

namespace {

// The control names are the picture holders' own and irregular ("ControlCoderimage2000"); "Custom
// Error Handlers" shows the pictures of "CUSTOMERROR", and "Task Tracker" the Task Tracker
// window's own pictures, which share their control names with the "Task List" ones.
constexpr FaceRow kFaces[] = {
    {"Procedure Builder", "ProcedureBuilderImageXP", "ProcedureBuilderImage2000", "ProcedureBuilderImage95"},
    {"Property Builder", "PropertyBuilderImageXP", "PropertyBuilderImage2000", "PropertyBuilderImage95"},
    {"Auto Coder", "imgAutoCoderXP", "AutoCoderImage2000", "AutoCoderImage95"},
    {"Search", "SearchImageXP", "SearchImage2000", "SearchImage95"},
    {"Code Maintenance", "CodeMaintenanceImageXP", "CodeMaintenanceImage2000", "CodeMaintenanceImage95"},
    {"Close Inactive Windows", "CloseWindowsImageXP", "CloseWindowsImage2000", "CloseWindowsImage95"},
    {"Clear Immediate Window", "ImageXPClearImmediate", "Image2000ClearImmediate", "Image95ClearImmediate"},
    {"DB Data Scriptier", "DBScriptierImageXP", "DBScriptierImage2000", "DBScriptierImage95"},
    {"SQL Formatter", "SQLFormatterImageXP", "SQLFormatterImage2000", "SQLFormatterImage95"},
    {"Auto Documentor", "AutoDocumentorImageXP", "AutoDocumentorImage2000", "AutoDocumentorImage95"},
    {"DB Class Generator", "imgClassGeneratorXP", "imgClassGenerator2000", "imgClassGenerator95"},
    {"Strings Writer", "CaptionsWriterImageXP", "CaptionsWriterImage2000", "CaptionsWriterImage95"},
    {"Template Coder", "TemplateCoderImageXP", "TemplateCoderImage2000", "TemplateCoderImage95"},
    {"Standards Monitor", "StandardsMonitorImageXP", "StandardsMonitorImage2000", "StandardsMonitorImage95"},
    {"General Options", "GeneralOptionsImageXP", "GeneralOptionsImage2000", "GeneralOptionsImage95"},
    {"Auto Declare", "ImageXPAutoDeclare", "Image2000AutoDeclare", "Image95AutoDeclare"},
    {"Task Tracker", "imgTaskListXP", "imgTaskList2000", "imgTaskList95", FaceHolder::TaskTracker},
    {"List My Callers", "ListMyCallersXP", "ListMyCallers2000", "ListMyCallers95"},
    {"Hot Key Setup", "imgHotKeySetupXP", "imgHotKeySetup2000", "imgHotKeySetup95"},
    {"Tab Controller", "TabControllerImageXP", "TabControllerImage2000", "TabControllerImage95"},
    {"Set Tab Order", "SetTabOrderXP", "SetTabOrder2000", "SetTabOrder95"},
    {"Word Complete", "ImageWordCompleteXP", "ImageWordComplete2000", "ImageWordComplete95"},
    {"Word Complete Setup", "ImageWordCompleteSetupXP", "ImageWordCompleteSetup2000", "ImageWordCompleteSetup95"},
    {"Control Defaulter", "ControlDefaulterImageXP", "ControlDefaulterImage2000", "ControlDefaulterImage95"},
    {"Control Coder", "ControlCoderImageXP", "ControlCoderimage2000", "ControlCoderImage95"},
    {"Copy Control Code", "CopyControlCodeXP", "CopyControlCode2000", "CopyControlCode95"},
    {"Paste Control Code", "PasteControlCodeXP", "PasteControlCode2000", "PasteControlCode95"},
    {"MS Sourcesafe Options", "SourceSafeOptionsImageXP", "SourceSafeOptionsImage2000", "SourceSafeOptionsImage95"},
    {"Get Latest Versions", "GetLatestVersionsImageXP", "GetLatestVersionsImage2000", "GetLatestVersionsImage95"},
    {"Multi Check in", "MultiCheckInImageXP", "MultiCheckInImage2000", "MultiCheckInImage95"},
    {"Project Backup", "ProjectBackupXP", "ProjectBackup2000", "ProjectBackup95"},
    {"Project Backup Setup", "ProjectBackupSetupXP", "ProjectBackupSetup2000", "ProjectBackupSetup95"},
    {"Auto Access Keys", "AutoAccessKeysImageXP", "AutoAccessKeysImage2000", "AutoAccessKeysImage95"},
    {"Menu Copier", "imgMenuCopierXP", "imgMenuCopier2000", "imgMenuCopier95"},
    {"Clipboard Ring", "imgClipboardRingXP", "imgClipboardRing2000", "imgClipboardRing95"},
    {"Selected Controls", "ImageXPSelectedControls", "Image2000SelectedControls", "Image95SelectedControls"},
    {"Swap Controls", "ImageXPSwapControls", "Image2000SwapControls", "Image95SwapControls"},
    {"MsgBox Builder", "imgMsgboxBuilderXP", "imgMsgboxBuilder2000", "imgMsgboxBuilder95"},
    {"Mass Property Updater", "imgMassPropertyUpdaterXP", "imgMassPropertyUpdater2000", "imgMassPropertyUpdater95"},
    {"PROCEDUREHEADER", "imgProcedureHeaderXP", "imgProcedureHeader2000", "imgProcedureHeader95"},
    {"SHOWERROR", "imgShowErrorXP", "imgShowError2000", "imgShowError95"},
    {"RAISEERROR", "imgRaiseErrorXP", "imgRaiseError2000", "imgRaiseError95"},
    {"NEXTERROR", "imgNextErrorXP", "imgNextError2000", "imgNextError95"},
    {"BLANKERROR", "imgBlankErrorXP", "imgBlankError2000", "imgBlankError95"},
    {"CUSTOMERROR", "imgCustomErrorXP", "imgCustomError2000", "imgCustomError95"},
    {"COMMENT5LINEBLOCK", "img5LineBlockXP", "img5LineBlock2000", "img5LineBlock95"},
    {"COMMENT3LINEBLOCK", "img3LineBlockXP", "img3LineBlock2000", "img3LineBlock95"},
    {"COMMENTBLOCK ", "imgCommentBlockXP", "imgCommentBlock2000", "imgCommentBlock95"},
    {"UNCOMMENTBLOCK", "imgUncommentBlockXP", "imgUncommentBlock2000", "imgUncommentBlock95"},
    {"UPPERCASE", "imgUpperCaseXP", "imgUpperCase2000", "imgUpperCase95"},
    {"LOWERCASE", "imgLowerCaseXP", "imgLowerCase2000", "imgLowerCase95"},
    {"PROPERCASE", "imgProperCaseXP", "imgProperCase2000", "imgProperCase95"},
    {"AUTOWITH", "imgAutoWithXP", "imgAutoWith2000", "imgAutoWith95"},
    {"SORTLINES", "imgSortLinesXP", "imgSortLines2000", "imgSortLines95"},
    {"ADDLINENUMBERS", "imgAddLineNumbersXP", "imgAddLineNumbers2000", "imgAddLineNumbers95"},
    {"REMOVELINENUMBERS", "imgRemoveLineNumbersXP", "imgRemoveLineNumbers2000", "imgRemoveLineNumbers95"},
    {"SPLITLINE ", "imgSplitLineXP", "imgSplitLine2000", "imgSplitLine95"},
    {"JOINLINE", "imgJoinLinesXP", "imgJoinLines2000", "imgJoinLines95"},
    {"REVERSESTRING", "imgReverseStringXP", "imgReverseString2000", "imgReverseString95"},
    {"MOVEDIMS", "imgMoveDimsXP", "imgMoveDims2000", "imgMoveDims95", FaceHolder::TimerForm2},
    {"FORMATPROCEDURE", "imgFormatProcedureXP", "imgFormatProcedure2000", "imgFormatProcedure95", FaceHolder::TimerForm2},
    {"Custom Error Handlers", "imgCustomErrorXP", "imgCustomError2000", "imgCustomError95"},
    {"Enhanced Clipboard Copy", "imgEnhancedClipboard_CopyXP", "imgEnhancedClipboard_Copy2000", "imgEnhancedClipboard_Copy95"},
    {"Enhanced Clipboard Copy Procedure", "imgEnhancedClipboard_Copy_ProcedureXP", "imgEnhancedClipboard_Copy_Procedure2000", "imgEnhancedClipboard_Copy_Procedure95"},
    {"Enhanced Clipboard Clear", "imgEnhancedClipboard_ClearXP", "imgEnhancedClipboard_Clear2000", "imgEnhancedClipboard_Clear95"},
    {"Enhanced Clipboard Paste", "imgEnhancedClipboard_PasteXP", "imgEnhancedClipboard_Paste2000", "imgEnhancedClipboard_Paste95"},
    {"Add Module Header", "imgAddModuleHeaderXP", "imgAddModuleHeader2000", "imgAddModuleHeader95"},
    {"Project Stats", "imgProjectStatsXP", "imgProjectStats2000", "imgProjectStats95"},
    {"Module Stats", "imgModuleStatsXP", "imgModuleStats2000", "imgModuleStats95"},
    {"Custom Utilities", "imgCustomUtilitiesXP", "imgCustomUtilities2000", "imgCustomUtilities95"},
    {"Auto Enums", "imgAutoEnumsXP", "imgAutoEnums2000", "imgAutoEnums95"},
    {"Task List", "imgTaskListXP", "imgTaskList2000", "imgTaskList95"},
    {"Open Folder of File", "imgOpenFolderOfFileXP", "imgOpenFolderOfFile2000", "imgOpenFolderOfFile95"},
    {"Open File in Notepad", "imgOpenFileinNotepadXP", "imgOpenFileinNotepad2000", "imgOpenFileinNotepad95"},
    {"Revert to Saved Version", "imgRevertToSavedVersionXP", "imgRevertToSavedVersion2000", "imgRevertToSavedVersion95"},
    {"Multi Clipboard", "imgMultiClipboardXP", "imgMultiClipboard2000", "imgMultiClipboard95"},
    {"Multi Clipboard Copy", "imgMultiClipboard_CopyXP", "imgMultiClipboard_Copy2000", "imgMultiClipboard_Copy95"},
    {"Multi Clipboard Paste", "imgMultiClipboard_PasteXP", "imgMultiClipboard_Paste2000", "imgMultiClipboard_Paste95"},
    {"Align Left", "imgControlsAlignment_LeftXP", "imgControlsAlignment_Left2000", "imgControlsAlignment_Left95"},
    {"Align Top", "imgControlsAlignment_TopXP", "imgControlsAlignment_Top2000", "imgControlsAlignment_Top95"},
    {"Expand Width", "imgControlsAlignment_WidthXP", "imgControlsAlignment_Width2000", "imgControlsAlignment_Width95"},
    {"Expand Height", "imgControlsAlignment_HeightXP", "imgControlsAlignment_Height2000", "imgControlsAlignment_Height95"},
    {"Mailing List", "imgMailingListXP", "imgMailingList2000", "imgMailingList95"},
};

}  // namespace

// The span views the table itself and copies nothing. Its length comes from the array type, so a
// row added to kFaces shows up here without a count to update. Rows come in the order they are
// written, which is also the order FindFace searches.
std::span<const FaceRow> FaceTable() { return kFaces; }

// Only FaceName is compared, never the picture names, because two rows may share pictures: "Task
// Tracker" and "Task List" both name imgTaskListXP but differ in Holder. Asking for "Task List"
// passes over the earlier "Task Tracker" row and returns the one whose Holder is the default
// TimerForm.
const FaceRow* FindFace(std::string_view faceName) {
  // The loop variable has to be a reference. With a copy, &row would point at a local that is gone
  // once the function returns, instead of at the table's own row. The scan stops at the first
  // match, so a second row with the same FaceName would never be found.
  for (const auto& row : kFaces)
    if (row.FaceName == faceName) return &row;
  // Reached for an empty name, for a difference in case, and for a missing trailing blank:
  // "COMMENTBLOCK" finds nothing, since its row is spelled "COMMENTBLOCK " with a blank at the
  // end. Callers must test the result before they read a picture name from it.
  return nullptr;
}

// The result refers to one of three constants in the header, so a caller may keep it or read a
// member at once, as Connect does when it takes NotDirty for the button's first face. There is no
// failure result: whatever the code, some set comes back.
const DirtyFaceRow& DirtyFacesFor(int osVersion) {
  switch (osVersion) {
    case 20:
      return DirtyFacesXP;
    // These four labels share one return. The codes are matched one by one and not as a range, so
    // 5 to 9 do not belong here although they lie between 4 and 10; they get the 95 set.
    case 2:
    case 3:
    case 4:
    case 10:
      return DirtyFaces2000;
    // An unknown code ends here too, for example 0, 11 or a negative number. A new version code
    // therefore shows the 95 pictures until it gets a label of its own above.
    default:
      return DirtyFaces95;
  }
}

// Takes the Holder of a row that FindFace returned. For "MOVEDIMS" the row says TimerForm2, so the
// folder is "frmTimerForm2"; for "Search", whose row names no holder, the member's default
// TimerForm leads to "frmTimerForm". The views point at string literals, so they never dangle.
std::string_view FaceFolder(FaceHolder holder) {
  switch (holder) {
    case FaceHolder::TimerForm2:
      return "frmTimerForm2";
    case FaceHolder::TaskTracker:
      return "frmTaskTracker";
    case FaceHolder::TimerForm:
    // Keeps every path returning a value, even for a number cast to FaceHolder that matches no
    // enumerator. It also means that a holder added to the enum without a case here silently gets
    // the "frmTimerForm" folder, so extend the enum and this switch together.
    default:
      return "frmTimerForm";
  }
}

}  // namespace qv
