// The tool rows, the context placements and the place suffixes: the one table of what each tool
// is, where it may be placed and what a fresh store gives it.
#include "core/ToolIdentity.h"

#include <algorithm>
#include <array>

#include "core/ToolKeys.h"

namespace qv {

namespace {

constexpr std::array<PlacementSuffixRow, 7> kPlacementSuffixes{{
    {SuffixMenu, "the add-in's menu"},
    {SuffixToolbar, "the add-in's toolbar"},
    {SuffixCodeWindow, "the code window's context menu"},
    {SuffixFormDesigner, "the form designer's context menu"},
    {SuffixWindowMenu, "the IDE's Window menu"},
    {SuffixProjectExplorer, "the Project Explorer's context menu"},
    {SuffixImmediateWindow, "the Immediate window's context menu"},
}};

// Captions are shown exactly so, "DB Data Scriptier" and "Multi Check in" included; the faces and
// tips pass exactly, the trailing blank of "COMMENTBLOCK " and "SPLITLINE " too. Behind the action:
// the place in the Hot Key Setup list, the caption shown there when it differs, and the default
// hot key {key code, modifiers, place among the defaults} ({} for none); then the Add-ins Display
// page's {menu pass, toolbar pass, menu default, toolbar default, menu and toolbar absent-is-false};
// then the menu and toolbar flags a fresh store is given: {version step, place among the step's
// placement flags, menu, toolbar} ({} for a tool that joined after the last step); last, for a
// recoder command, its item in the code window's popup: {place, caption, group, its option and the
// option's row on the Proc. Recoder page: {key, row key, row text, ticked when missing}} ({} for
// the other tools, and for an item that follows its group's option).
using A = ToolAction;
using G = RecoderGroup;
constexpr ToolRow kTools[] = {
    {"Procedure Builder", ProcedureBuilderKey, true, "Procedure Builder", "&Procedure Builder", "Procedure Builder", A::Launcher, 1, "", {80, 6, 1}, {1, 1, true, false, false, false}, {"1.2", 1, true, false}, {}},
    {"Property Builder", PropertyBuilderKey, true, "Property Builder", "P&roperty Builder", "Property Builder", A::Launcher, 2, "", {}, {2, 2, true, false, false, false}, {"1.2", 2, true, false}, {}},
    {"Auto Coder", AutoCoderKey, true, "Auto Coder", "A&uto Coder", "Auto Coder", A::Launcher, 3, "", {}, {3, 3, true, false, false, false}, {"1.2", 3, true, false}, {}},
    {"Close Inactive Windows", CloseInactiveWindowsKey, true, "Close Inactive Windows", "Close Inactive Win&dows", "Close Inactive Windows", A::CloseInactiveWindows, 4, "", {87, 6, 3}, {4, 4, false, true, false, false}, {"1.2", 5, false, true}, {}},
    {"Clear Immediate Window", ClearImmediateWindowKey, true, "Clear Immediate Window", "Clear &Immediate Window", "Clear Immediate Window", A::ClearImmediateWindow, 0, "", {}, {5, 5, false, true, false, false}, {"1.2", 4, false, true}, {}},
    {"Code Maintenance", CodeMaintenanceKey, true, "Code Maintenance", "Cod&e Maintenance", "Code Maintenance", A::Launcher, 14, "", {}, {13, 13, false, false, false, false}, {"1.2", 10, true, false}, {}},
    {"Search", SearchToolKey, true, "Search", "&Search", "Search", A::Launcher, 5, "", {83, 6, 7}, {6, 6, false, true, false, false}, {"1.2", 11, false, true}, {}},
    {"Word Complete", WordCompleteKey, true, "Word Complete", "&word Complete", "Word Complete", A::Launcher, 6, "", {87, 3, 5}, {7, 7, true, false, false, false}, {"1.2", 8, true, false}, {}},
    {"Word Complete Setup", WordCompleteSetupKey, true, "Word Complete Setup", "Word C&omplete Setup", "Word Complete Setup", A::Launcher, 7, "", {}, {8, 8, true, false, false, false}, {"1.2", 9, true, false}, {}},
    {"SQL Formatter", SqlFormatterKey, true, "SQL Formatter", "S&QL Formatter", "SQL Formatter", A::Launcher, 12, "", {}, {11, 11, false, false, false, false}, {"1.2", 13, true, false}, {}},
    {"DB Data Scriptier", DbDataScripterKey, true, "DB Data Scriptier", "D&B Data Scripter", "DB Data Scripter", A::Launcher, 8, "DB Data Scripter", {}, {12, 12, true, false, false, false}, {"1.2", 12, true, false}, {}},
    {"Auto Declare", AutoDeclareKey, true, "Auto Declare", "&Auto Declare", "Auto Declare", A::AutoDeclare, 9, "", {65, 3, 6}, {14, 14, false, true, false, false}, {"1.2", 16, false, true}, {}},
    {"Template Coder", TemplateCoderKey, true, "Template Coder", "&Template Coder", "Template Coder", A::Launcher, 10, "", {}, {15, 15, true, false, false, false}, {"1.2", 19, true, false}, {}},
    {"Standards Monitor", StandardsMonitorKey, true, "Standards Monitor", "Standards &Monitor", "Standards &Monitor", A::Launcher, 11, "", {}, {20, 20, true, false, false, false}, {"1.2", 23, true, false}, {}},
    {"Tab Controller", TabControllerKey, true, "Tab Controller", "Tab Co&ntroller", "Tab Controller", A::Launcher, 13, "", {}, {23, 21, false, false, false, false}, {"2.1", 1, false, false}, {}},
    {"MsgBox Builder", MsgBoxBuilderKey, true, "MsgBox Builder", "MsgBo&x Builder", "MsgBox Builder", A::Launcher, 15, "", {}, {24, 22, false, false, false, false}, {"2.3", 3, false, false}, {}},
    {"Auto Access Keys", AutoAccessKeysKey, true, "Auto Access Keys", "Auto Access &Keys", "Auto Access Keys", A::Launcher, 16, "", {}, {25, 23, false, false, false, false}, {"2.2", 3, false, false}, {}},
    {"Project Backup", ProjectBackupKey, true, "Project Backup", "Pro&ject Backup", "Project Backup", A::ProjectBackup, 17, "", {82, 3, 9}, {26, 24, false, false, false, false}, {"2.3", 1, false, false}, {}},
    {"Project Backup Setup", ProjectBackupSetupKey, true, "Project Backup Setup", "Project Backup Setup", "Project Backup Setup", A::Launcher, 18, "", {}, {27, 25, false, false, false, false}, {"2.3", 2, false, false}, {}},
    {"DB Class Generator", DbClassGeneratorKey, true, "DB Class Generator", "DB Class Generator", "DB Class Generator", A::Launcher, 19, "", {}, {28, 28, false, false, false, false}, {"2.4", 2, false, false}, {}},
    {"Clipboard Ring", ClipboardRingKey, true, "Clipboard Ring", "Clipboard Ring", "Clipboard Ring", A::Launcher, 20, "", {67, 3, 8}, {29, 26, false, false, false, false}, {"2.2", 1, false, false}, {}},
    {"Menu Copier", MenuCopierKey, true, "Menu Copier", "Men&u Copier", "Menu Copier", A::Launcher, 21, "", {}, {30, 27, true, false, false, false}, {"2.2", 2, false, false}, {}},
    {"Dirty Project", DirtyProjectKey, false, "", "", "", A::None, 0, "", {}, {0, 29, false, false, false, false}, {"2.2", 4, false, false}, {}},
    {"Strings Writer", StringsWriterKey, true, "Strings Writer", "Strings Writer", "Strings Writer", A::Launcher, 22, "", {}, {21, 30, true, false, false, false}, {"1.2", 25, true, false}, {}},
    {"Control Coder", ControlCoderKey, true, "Control Coder", "&Control Coder", "Control Coder", A::Launcher, 23, "", {}, {9, 9, true, false, false, false}, {"1.2", 17, true, false}, {}},
    {"Control Defaulter", ControlDefaulterKey, true, "Control Defaulter", "Control Defaulter", "Control Defaulter", A::Launcher, 24, "", {}, {10, 10, false, false, false, false}, {"1.2", 14, true, false}, {}},
    {"Get Latest Versions", GetLatestVersionsKey, true, "Get Latest Versions", "Get &Latest Versions", "Get Latest Versions", A::Launcher, 25, "", {}, {17, 17, false, false, false, false}, {"1.2", 20, false, false}, {}},
    {"Multi Check in", MultiCheckInKey, true, "Multi Check in", "Multi C&heck In", "Multi Check In", A::Launcher, 26, "", {}, {18, 18, false, false, false, false}, {"1.2", 22, false, false}, {}},
    {"MS Sourcesafe Options", SourceSafeOptionsKey, true, "MS Sourcesafe Options", "MS SourceSa&fe Options", "MS SourceSafe Options", A::Launcher, 27, "", {}, {19, 19, false, false, false, false}, {"1.2", 21, false, false}, {}},
    {"Procedure Header", ProcedureHeaderKey, true, "PROCEDUREHEADER", "Procedure Header", "Procedure Header", A::Recoder, 30, "", {72, 3, 2}, {32, 33, false, false, false, false}, {"2.4", 3, false, false},
     {1, "Procedure &Header", G::Popup, {OptionRecoderHeader, "Header", "Procedure Header", true}}},
    {"Show Error", ShowErrorKey, true, "SHOWERROR", "Show Error", "Show Error", A::Recoder, 31, "", {}, {33, 34, false, false, false, false}, {"2.4", 4, false, false},
     {2, "&Show", G::StandardErrors, {}}},
    {"Next Error", NextErrorKey, true, "NEXTERROR", "Next Error", "Next Error", A::Recoder, 32, "", {}, {34, 36, false, false, false, false}, {"2.4", 6, false, false},
     {4, "&Next", G::StandardErrors, {}}},
    {"Raise Error", RaiseErrorKey, true, "RAISEERROR", "Raise Error", "Raise Error", A::Recoder, 33, "", {}, {35, 35, false, false, false, false}, {"2.4", 5, false, false},
     {3, "&Raise", G::StandardErrors, {}}},
    {"Blank Error", BlankErrorKey, true, "BLANKERROR", "Blank Error", "Blank Error", A::Recoder, 34, "", {}, {36, 37, false, false, false, false}, {"2.4", 7, false, false},
     {5, "&Blank", G::StandardErrors, {}}},
    {"5 Line Comment", FiveLineCommentKey, true, "COMMENT5LINEBLOCK", "5 Line Comment Block", "5 Line Comment Block", A::Recoder, 35, "", {}, {37, 38, false, false, false, false}, {"2.4", 8, false, false},
     {6, "&5 Line Comment", G::Comments, {OptionRecoder5LineComment, "5 Line", "5 Line Comment", true}}},
    {"3 Line Comment", ThreeLineCommentKey, true, "COMMENT3LINEBLOCK", "3 Line Comment Block", "3 Line Comment Block", A::Recoder, 36, "", {}, {38, 39, false, false, false, false}, {"2.4", 9, false, false},
     {7, "&3 Line Comment", G::Comments, {OptionRecoder3LineComment, "3 Line", "3 Line Comment", true}}},
    {"Comment Block", CommentBlockKey, true, "COMMENTBLOCK ", "Comment Block", "Comment Block", A::Recoder, 37, "", {}, {39, 40, false, false, false, false}, {"2.4", 10, false, false},
     {8, "&Comment Block", G::Comments, {OptionRecoderCommentBlock, "Comm Block", "Comment Block", true}}},
    {"Uncomment Block", UncommentBlockKey, true, "UNCOMMENTBLOCK", "Uncomment Block", "Uncomment Block", A::Recoder, 38, "", {}, {40, 41, false, false, false, false}, {"2.4", 11, false, false},
     {9, "U&ncomment Block", G::Comments, {OptionRecoderUncommentBlock, "Uncomm Block", "Uncomment Block", true}}},
    {"Lower Case", LowerCaseKey, true, "LOWERCASE", "Lower Case", "Lower Case", A::Recoder, 39, "", {}, {42, 43, false, false, false, false}, {"2.4", 12, false, false},
     {10, "&Lower", G::SelectionCase, {OptionRecoderLowerCase, "lcase", "Selection Lower Case", true}}},
    {"Upper Case", UpperCaseKey, true, "UPPERCASE", "Upper Case", "Upper Case", A::Recoder, 40, "", {}, {41, 42, false, false, false, false}, {"2.4", 13, false, false},
     {11, "&Upper", G::SelectionCase, {OptionRecoderUpperCase, "ucase", "Selection Upper Case", true}}},
    {"Proper Case", ProperCaseKey, true, "PROPERCASE", "Proper Case", "Proper Case", A::Recoder, 41, "", {}, {43, 44, false, false, false, false}, {"2.4", 14, false, false},
     {12, "&Proper", G::SelectionCase, {OptionRecoderProperCase, "proper", "Selection Proper Case", false}}},
    {"Auto With", AutoWithKey, true, "AUTOWITH", "Auto With", "Auto With", A::Recoder, 42, "", {}, {44, 45, false, false, false, false}, {"2.4", 15, false, false},
     {13, "Au&to With", G::Misc, {OptionRecoderAutoWith, "AutoWith", "Auto With", false}}},
    {"Sort Lines", SortLinesKey, true, "SORTLINES", "Sort Lines", "Sort Lines", A::Recoder, 43, "", {}, {45, 46, false, false, false, false}, {"2.4", 16, false, false},
     {14, "Sort &Lines", G::Misc, {OptionRecoderSortLines, "SortLines", "Sort Lines", false}}},
    {"Add Line Numbers", AddLineNumbersKey, true, "ADDLINENUMBERS", "Add Line Numbers", "Add Line Numbers", A::Recoder, 44, "", {}, {46, 47, false, false, false, false}, {"2.4", 18, false, false},
     {15, "Add Line &Numbers", G::Misc, {OptionRecoderAddLineNumbers, "AddLineNumbers", "Add Line Numbers", false}}},
    {"Remove Line Numbers", RemoveLineNumbersKey, true, "REMOVELINENUMBERS", "Remove Line Numbers", "Remove Line Numbers", A::Recoder, 45, "", {}, {47, 48, false, false, false, false}, {"2.4", 17, false, false},
     {16, "&Remove Line Numbers", G::Misc, {OptionRecoderRemoveLineNumbers, "RemoveLineNumbers", "Remove Line Numbers", false}}},
    {"Split Line", SplitLineKey, true, "SPLITLINE ", "Split Line", "Split Line", A::Recoder, 46, "", {}, {48, 49, false, false, false, false}, {"2.4", 19, false, false},
     {17, "&Split Line", G::Misc, {OptionRecoderSplitLine, "LineSplitter", "Split Line", false}}},
    {"Join Lines", JoinLinesKey, true, "JOINLINE", "Join Lines", "Join Lines", A::Recoder, 47, "", {}, {49, 50, false, false, false, false}, {"2.4", 20, false, false},
     {18, "&Join Lines", G::Misc, {OptionRecoderJoinLines, "JoinLines", "Join Lines", false}}},
    {"General Options", GeneralOptionsKey, true, "General Options", "&General Options", "General Options", A::Launcher, 29, "", {71, 3, 4}, {31, 32, true, false, false, false}, {"1.2", 26, true, false}, {}},
    {"Mass Property Updater", MassPropertyUpdaterKey, true, "Mass Property Updater", "Mass Propert&y Updater", "Mass Property Updater", A::Launcher, 28, "", {}, {22, 31, false, false, false, false}, {"2.4", 21, false, false}, {}},
    {"Auto Documentor", AutoDocumentorKey, true, "Auto Documentor", "Auto Documentor", "Auto Documentor", A::Launcher, 51, "", {}, {53, 54, false, false, false, false}, {"3.0", 1, true, false}, {}},
    {"Hot Key Setup", HotKeySetupKey, true, "Hot Key Setup", "&Hot Key Setup", "Hot Key Setup", A::HotKeySetup, 52, "", {}, {54, 55, false, false, false, false}, {"3.0", 2, true, false}, {}},
    {"Custom Error Handlers", CustomErrorHandlersKey, true, "Custom Error Handlers", "Custom Error Handlers", "Custom Error Handlers", A::CustomErrorHandlers, 53, "", {}, {55, 56, false, false, false, false}, {"3.0", 3, false, false}, {}},
    {"Add Module Header", AddModuleHeaderKey, true, "Add Module Header", "Add Module Header", "Add Module Header", A::AddModuleHeader, 54, "", {}, {56, 57, false, false, false, false}, {"3.0", 5, false, false}, {}},
    {"Project Stats", ProjectStatsKey, true, "Project Stats", "Project Stats", "Project Stats", A::Launcher, 55, "", {}, {57, 58, false, false, false, false}, {"3.0", 6, false, false}, {}},
    {"Module Stats", ModuleStatsKey, true, "Module Stats", "Module Stats", "Module Stats", A::Launcher, 56, "", {}, {58, 59, false, false, false, false}, {"3.0", 7, false, false}, {}},
    {"Custom Utilities", CustomUtilitiesKey, true, "Custom Utilities", "Custom Utilities", "Custom Utilities", A::Launcher, 57, "", {}, {59, 60, false, false, false, false}, {"3.1", 1, false, false}, {}},
    {"Auto Enums", AutoEnumsKey, true, "Auto Enums", "Auto Enums", "Auto Enums", A::Launcher, 58, "", {}, {60, 61, true, false, false, false}, {"3.1", 15, true, false}, {}},
    {"Reverse String", ReverseStringKey, true, "REVERSESTRING", "Reverse String", "Reverse String", A::Recoder, 48, "", {}, {50, 51, false, false, true, false}, {"3.2", 1, false, false},
     {19, "Re&verse String", G::Misc, {"ser3567567gsd456fgsdfzg", "ReverseString", "Reverse String", false}}},
    {"Task List", TaskListKey, true, "Task List", "Task List", "Task List", A::Launcher, 59, "", {}, {16, 16, false, false, false, false}, {"3.2", 2, false, false}, {}},
    {"Task Tracker", TaskTrackerKey, true, "Task Tracker", "Task Tracker", "Task Tracker", A::Launcher, 60, "", {}, {61, 62, false, false, false, false}, {"3.3", 1, false, false}, {}},
    {"Move Declarations", MoveDeclarationsKey, true, "MOVEDIMS", "Move Declarations", "Move Declarations", A::Recoder, 49, "", {}, {51, 52, false, false, true, true}, {},
     {20, "&Move Declarations", G::Misc, {"xkusg45336xdfg", "MoveDims", "Move Declarations", false}}},
    {"Format Procedure", FormatProcedureKey, true, "FORMATPROCEDURE", "Format Procedure", "Format Procedure", A::Recoder, 50, "", {}, {52, 53, false, false, true, true}, {},
     {21, "Format Procedure", G::Misc, {"adlskjgasdkjha453sdgsdfgs", "FormatProcedure", "Format Procedure", false}}},
};

// Last the flag a fresh store is given: {version
// step, place among the step's placement flags, value} ({}: only switched on at every connection),
// whether "Restore to defaults" leaves the flag as the user set it, and for a form designer tool
// placed from its row alone its entry: {caption, face, place among those entries}.
constexpr ContextPlacementRow kContextPlacements[] = {
    {"Proc. Recoder", " in Code Menu", ProcRecoderKey, SuffixCodeWindow, {"1.2", 6, true}, true},
    {"List My Callers", " in Code Menu", ListMyCallersKey, SuffixCodeWindow, {"1.2", 7, true}, true},
    {"Enhanced Clipboard", " in Code Menu", EnhancedClipboardKey, SuffixCodeWindow, {"3.0", 4, false}},
    {"Control Coder", " in Control Menu", ControlCoderKey, SuffixFormDesigner, {"1.2", 18, true}, true},
    {"Control Defaulter", " in Control Menu", ControlDefaulterKey, SuffixFormDesigner, {"1.2", 15, true}},
    {"Set Tab Order", " in Control Menu", SetTabOrderKey, SuffixFormDesigner, {"1.2", 24, true}, true},
    {"Copy Control Code", " in Control Menu", CopyControlCodeKey, SuffixFormDesigner, {"2.4", 1, false}},
    {"Swap Controls", " in Control Menu", SwapControlsKey, SuffixFormDesigner, {"2.2", 5, false}},
    {"Selected Controls", " in Control Menu", SelectedControlsKey, SuffixFormDesigner, {}, true},
    {"Close Inactive Windows", " in Window Menu", CloseInactiveWindowsKey, SuffixWindowMenu, {"3.1", 3, false}},
    {"Module Stats", " in Project Explorer", ModuleStatsKey, SuffixProjectExplorer, {"3.1", 4, false}},
    {"Project Stats", " in Project Explorer", ProjectStatsKey, SuffixProjectExplorer, {"3.1", 5, false}},
    {"Tab Controller", " in Project Explorer", TabControllerKey, SuffixProjectExplorer, {"3.1", 6, false}},
    {"Auto Access Keys", " in Project Explorer", AutoAccessKeysKey, SuffixProjectExplorer, {"3.1", 7, false}},
    {"Standards Monitor", " in Project Explorer", StandardsMonitorKey, SuffixProjectExplorer, {"3.1", 8, false}},
    {"Menu Copier", " in Project Explorer", MenuCopierKey, SuffixProjectExplorer, {"3.1", 9, false}},
    {"Mass Property Updater", " in Project Explorer", MassPropertyUpdaterKey, SuffixProjectExplorer, {"3.1", 10, false}},
    {"Clear Immediate Window", " in Immediate Window", ClearImmediateWindowKey, SuffixImmediateWindow, {"3.1", 11, false}},
    {"Open Folder of File", " in Project Explorer", OpenFolderOfFileKey, SuffixProjectExplorer, {"3.1", 12, false}},
    {"Open File in Notepad", " in Project Explorer", OpenFileInNotepadKey, SuffixProjectExplorer, {"3.1", 13, false}},
    {"Revert to Saved Version", " in Project Explorer", RevertToSavedVersionKey, SuffixProjectExplorer, {"3.1", 14, false}},
    {"Multi Clipboard", " in Code Menu", MultiClipboardKey, SuffixCodeWindow, {"3.1", 2, false}},
    {"Align Left", " in Control Menu", AlignLeftKey, SuffixFormDesigner, {"3.1", 16, false}, false,
     {"Al&ign Left", "Align Left", 1}},
    {"Align Top", " in Control Menu", AlignTopKey, SuffixFormDesigner, {"3.1", 17, false}, false,
     {"Alig&n Top", "Align Top", 2}},
    {"Expand Height", " in Control Menu", ExpandHeightKey, SuffixFormDesigner, {"3.1", 19, false}, false,
     {"Expand &Height", "Expand Height", 4}},
    {"Expand Width", " in Control Menu", ExpandWidthKey, SuffixFormDesigner, {"3.1", 18, false}, false,
     {"E&xpand Width", "Expand Width", 3}},
};

constexpr std::array<NamedPlacementRow, 6> kNamedPlacements{{
    {CloseInactiveWindowsKey, SuffixWindowMenu, "Close Inactive Windows in Window Menu"},
    {ClearImmediateWindowKey, SuffixImmediateWindow, "Clear Immediate Window in Immediate Window"},
    {TabControllerKey, SuffixProjectExplorer, "Tab Controller"},
    {AutoAccessKeysKey, SuffixProjectExplorer, "Auto Access Keys"},
    {ProjectStatsKey, SuffixProjectExplorer, "Project Stats"},
    {ModuleStatsKey, SuffixProjectExplorer, "Module Stats"},
}};

}  // namespace

std::span<const PlacementSuffixRow> PlacementSuffixes() { return kPlacementSuffixes; }
std::span<const ToolRow> Tools() { return kTools; }

const ToolRow* FindTool(std::string_view key) {
  for (const ToolRow& tool : kTools)
    if (tool.Key == key) return &tool;
  return nullptr;
}
std::vector<const ToolRow*> ToolsInPlaceOrder(int (*place)(const ToolRow&)) {
  std::vector<const ToolRow*> listed;
  for (const ToolRow& tool : kTools)
    if (place(tool) > 0) listed.push_back(&tool);
  std::ranges::stable_sort(listed, {}, [place](const ToolRow* tool) { return place(*tool); });
  return listed;
}

std::vector<const ToolRow*> HotKeySetupTools() {
  return ToolsInPlaceOrder([](const ToolRow& tool) { return tool.HotKeyListPlace; });
}

std::string_view HotKeySetupCaption(const ToolRow& tool) {
  return tool.HotKeyCaption.empty() ? tool.Caption : tool.HotKeyCaption;
}

std::span<const ContextPlacementRow> ContextPlacements() { return kContextPlacements; }

std::vector<const ContextPlacementRow*> DesignerTools() {
  std::vector<const ContextPlacementRow*> listed;
  for (const ContextPlacementRow& row : kContextPlacements)
    if (row.Designer.Place > 0) listed.push_back(&row);
  std::ranges::stable_sort(listed, {}, [](const ContextPlacementRow* row) { return row->Designer.Place; });
  return listed;
}
std::span<const NamedPlacementRow> NamedPlacements() { return kNamedPlacements; }

}  // namespace qv
