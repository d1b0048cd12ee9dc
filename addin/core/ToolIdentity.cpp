// The tool rows, the context placements and the place suffixes: the one table of what each tool
// is, where it may be placed and what a fresh store gives it.
#include "core/ToolIdentity.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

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
// tips pass exactly, the trailing blank of "COMMENTBLOCK " and "SPLITLINE " too. A field left out
// is empty, 0 or false: no hot key, no place in a list, no first-run flags (a tool that joined after
// the last version step), no recoder item. Every place is 1-first and held by one row only
// (ToolIdentity.RowsHoldEachKeyAndPlaceOnce refuses a second).
using A = ToolAction;
using G = RecoderGroup;
constexpr ToolRow kTools[] = {
    {.Caption = "Procedure Builder", .Key = ProcedureBuilderKey, .Face = "Procedure Builder", .MenuCaption = "&Procedure Builder", .ToolbarTip = "Procedure Builder", .Action = A::Launcher,
     .HotKeyListPlace = 1, .DefaultHotKey = {.KeyCode = 80, .Modifiers = 6, .Place = 1},
     .Display = {.MenuPass = 1, .ToolbarPass = 1, .MenuDefault = true}, .FirstRun = {.Step = "1.2", .Place = 1, .Menu = true}},
    {.Caption = "Property Builder", .Key = PropertyBuilderKey, .Face = "Property Builder", .MenuCaption = "P&roperty Builder", .ToolbarTip = "Property Builder", .Action = A::Launcher,
     .HotKeyListPlace = 2,
     .Display = {.MenuPass = 2, .ToolbarPass = 2, .MenuDefault = true}, .FirstRun = {.Step = "1.2", .Place = 2, .Menu = true}},
    {.Caption = "Auto Coder", .Key = AutoCoderKey, .Face = "Auto Coder", .MenuCaption = "A&uto Coder", .ToolbarTip = "Auto Coder", .Action = A::Launcher,
     .HotKeyListPlace = 3,
     .Display = {.MenuPass = 3, .ToolbarPass = 3, .MenuDefault = true}, .FirstRun = {.Step = "1.2", .Place = 3, .Menu = true}},
    {.Caption = "Close Inactive Windows", .Key = CloseInactiveWindowsKey, .Face = "Close Inactive Windows", .MenuCaption = "Close Inactive Win&dows", .ToolbarTip = "Close Inactive Windows", .Action = A::CloseInactiveWindows,
     .HotKeyListPlace = 4, .DefaultHotKey = {.KeyCode = 87, .Modifiers = 6, .Place = 3},
     .Display = {.MenuPass = 4, .ToolbarPass = 4, .ToolbarDefault = true}, .FirstRun = {.Step = "1.2", .Place = 5, .Toolbar = true}},
    {.Caption = "Clear Immediate Window", .Key = ClearImmediateWindowKey, .Face = "Clear Immediate Window", .MenuCaption = "Clear &Immediate Window", .ToolbarTip = "Clear Immediate Window", .Action = A::ClearImmediateWindow,
     .Display = {.MenuPass = 5, .ToolbarPass = 5, .ToolbarDefault = true}, .FirstRun = {.Step = "1.2", .Place = 4, .Toolbar = true}},
    {.Caption = "Code Maintenance", .Key = CodeMaintenanceKey, .Face = "Code Maintenance", .MenuCaption = "Cod&e Maintenance", .ToolbarTip = "Code Maintenance", .Action = A::Launcher,
     .HotKeyListPlace = 14,
     .Display = {.MenuPass = 13, .ToolbarPass = 13}, .FirstRun = {.Step = "1.2", .Place = 10, .Menu = true}},
    {.Caption = "Search", .Key = SearchToolKey, .Face = "Search", .MenuCaption = "&Search", .ToolbarTip = "Search", .Action = A::Launcher,
     .HotKeyListPlace = 5, .DefaultHotKey = {.KeyCode = 83, .Modifiers = 6, .Place = 7},
     .Display = {.MenuPass = 6, .ToolbarPass = 6, .ToolbarDefault = true}, .FirstRun = {.Step = "1.2", .Place = 11, .Toolbar = true}},
    {.Caption = "Word Complete", .Key = WordCompleteKey, .Face = "Word Complete", .MenuCaption = "&word Complete", .ToolbarTip = "Word Complete", .Action = A::Launcher,
     .HotKeyListPlace = 6, .DefaultHotKey = {.KeyCode = 87, .Modifiers = 3, .Place = 5},
     .Display = {.MenuPass = 7, .ToolbarPass = 7, .MenuDefault = true}, .FirstRun = {.Step = "1.2", .Place = 8, .Menu = true}},
    {.Caption = "Word Complete Setup", .Key = WordCompleteSetupKey, .Face = "Word Complete Setup", .MenuCaption = "Word C&omplete Setup", .ToolbarTip = "Word Complete Setup", .Action = A::Launcher,
     .HotKeyListPlace = 7,
     .Display = {.MenuPass = 8, .ToolbarPass = 8, .MenuDefault = true}, .FirstRun = {.Step = "1.2", .Place = 9, .Menu = true}},
    {.Caption = "SQL Formatter", .Key = SqlFormatterKey, .Face = "SQL Formatter", .MenuCaption = "S&QL Formatter", .ToolbarTip = "SQL Formatter", .Action = A::Launcher,
     .HotKeyListPlace = 12,
     .Display = {.MenuPass = 11, .ToolbarPass = 11}, .FirstRun = {.Step = "1.2", .Place = 13, .Menu = true}},
    {.Caption = "DB Data Scriptier", .Key = DbDataScripterKey, .Face = "DB Data Scriptier", .MenuCaption = "D&B Data Scripter", .ToolbarTip = "DB Data Scripter", .Action = A::Launcher,
     .HotKeyListPlace = 8, .HotKeyCaption = "DB Data Scripter",
     .Display = {.MenuPass = 12, .ToolbarPass = 12, .MenuDefault = true}, .FirstRun = {.Step = "1.2", .Place = 12, .Menu = true}},
    {.Caption = "Auto Declare", .Key = AutoDeclareKey, .Face = "Auto Declare", .MenuCaption = "&Auto Declare", .ToolbarTip = "Auto Declare", .Action = A::AutoDeclare,
     .HotKeyListPlace = 9, .DefaultHotKey = {.KeyCode = 65, .Modifiers = 3, .Place = 6},
     .Display = {.MenuPass = 14, .ToolbarPass = 14, .ToolbarDefault = true}, .FirstRun = {.Step = "1.2", .Place = 16, .Toolbar = true}},
    {.Caption = "Template Coder", .Key = TemplateCoderKey, .Face = "Template Coder", .MenuCaption = "&Template Coder", .ToolbarTip = "Template Coder", .Action = A::Launcher,
     .HotKeyListPlace = 10,
     .Display = {.MenuPass = 15, .ToolbarPass = 15, .MenuDefault = true}, .FirstRun = {.Step = "1.2", .Place = 19, .Menu = true}},
    {.Caption = "Standards Monitor", .Key = StandardsMonitorKey, .Face = "Standards Monitor", .MenuCaption = "Standards &Monitor", .ToolbarTip = "Standards &Monitor", .Action = A::Launcher,
     .HotKeyListPlace = 11,
     .Display = {.MenuPass = 20, .ToolbarPass = 20, .MenuDefault = true}, .FirstRun = {.Step = "1.2", .Place = 23, .Menu = true}},
    {.Caption = "Tab Controller", .Key = TabControllerKey, .Face = "Tab Controller", .MenuCaption = "Tab Co&ntroller", .ToolbarTip = "Tab Controller", .Action = A::Launcher,
     .HotKeyListPlace = 13,
     .Display = {.MenuPass = 23, .ToolbarPass = 21}, .FirstRun = {.Step = "2.1", .Place = 1}},
    {.Caption = "MsgBox Builder", .Key = MsgBoxBuilderKey, .Face = "MsgBox Builder", .MenuCaption = "MsgBo&x Builder", .ToolbarTip = "MsgBox Builder", .Action = A::Launcher,
     .HotKeyListPlace = 15,
     .Display = {.MenuPass = 24, .ToolbarPass = 22}, .FirstRun = {.Step = "2.3", .Place = 3}},
    {.Caption = "Auto Access Keys", .Key = AutoAccessKeysKey, .Face = "Auto Access Keys", .MenuCaption = "Auto Access &Keys", .ToolbarTip = "Auto Access Keys", .Action = A::Launcher,
     .HotKeyListPlace = 16,
     .Display = {.MenuPass = 25, .ToolbarPass = 23}, .FirstRun = {.Step = "2.2", .Place = 3}},
    {.Caption = "Project Backup", .Key = ProjectBackupKey, .Face = "Project Backup", .MenuCaption = "Pro&ject Backup", .ToolbarTip = "Project Backup", .Action = A::ProjectBackup,
     .HotKeyListPlace = 17, .DefaultHotKey = {.KeyCode = 82, .Modifiers = 3, .Place = 9},
     .Display = {.MenuPass = 26, .ToolbarPass = 24}, .FirstRun = {.Step = "2.3", .Place = 1}},
    {.Caption = "Project Backup Setup", .Key = ProjectBackupSetupKey, .Face = "Project Backup Setup", .MenuCaption = "Project Backup Setup", .ToolbarTip = "Project Backup Setup", .Action = A::Launcher,
     .HotKeyListPlace = 18,
     .Display = {.MenuPass = 27, .ToolbarPass = 25}, .FirstRun = {.Step = "2.3", .Place = 2}},
    {.Caption = "DB Class Generator", .Key = DbClassGeneratorKey, .Face = "DB Class Generator", .MenuCaption = "DB Class Generator", .ToolbarTip = "DB Class Generator", .Action = A::Launcher,
     .HotKeyListPlace = 19,
     .Display = {.MenuPass = 28, .ToolbarPass = 28}, .FirstRun = {.Step = "2.4", .Place = 2}},
    {.Caption = "Clipboard Ring", .Key = ClipboardRingKey, .Face = "Clipboard Ring", .MenuCaption = "Clipboard Ring", .ToolbarTip = "Clipboard Ring", .Action = A::Launcher,
     .HotKeyListPlace = 20, .DefaultHotKey = {.KeyCode = 67, .Modifiers = 3, .Place = 8},
     .Display = {.MenuPass = 29, .ToolbarPass = 26}, .FirstRun = {.Step = "2.2", .Place = 1}},
    {.Caption = "Menu Copier", .Key = MenuCopierKey, .Face = "Menu Copier", .MenuCaption = "Men&u Copier", .ToolbarTip = "Menu Copier", .Action = A::Launcher,
     .HotKeyListPlace = 21,
     .Display = {.MenuPass = 30, .ToolbarPass = 27, .MenuDefault = true}, .FirstRun = {.Step = "2.2", .Place = 2}},
    {.Caption = "Dirty Project", .Key = DirtyProjectKey, .OnMenu = false, .Action = A::None,
     .Display = {.ToolbarPass = 29}, .FirstRun = {.Step = "2.2", .Place = 4}},
    {.Caption = "Strings Writer", .Key = StringsWriterKey, .Face = "Strings Writer", .MenuCaption = "Strings Writer", .ToolbarTip = "Strings Writer", .Action = A::Launcher,
     .HotKeyListPlace = 22,
     .Display = {.MenuPass = 21, .ToolbarPass = 30, .MenuDefault = true}, .FirstRun = {.Step = "1.2", .Place = 25, .Menu = true}},
    {.Caption = "Control Coder", .Key = ControlCoderKey, .Face = "Control Coder", .MenuCaption = "&Control Coder", .ToolbarTip = "Control Coder", .Action = A::Launcher,
     .HotKeyListPlace = 23,
     .Display = {.MenuPass = 9, .ToolbarPass = 9, .MenuDefault = true}, .FirstRun = {.Step = "1.2", .Place = 17, .Menu = true}},
    {.Caption = "Control Defaulter", .Key = ControlDefaulterKey, .Face = "Control Defaulter", .MenuCaption = "Control Defaulter", .ToolbarTip = "Control Defaulter", .Action = A::Launcher,
     .HotKeyListPlace = 24,
     .Display = {.MenuPass = 10, .ToolbarPass = 10}, .FirstRun = {.Step = "1.2", .Place = 14, .Menu = true}},
    {.Caption = "Get Latest Versions", .Key = GetLatestVersionsKey, .Face = "Get Latest Versions", .MenuCaption = "Get &Latest Versions", .ToolbarTip = "Get Latest Versions", .Action = A::Launcher,
     .HotKeyListPlace = 25,
     .Display = {.MenuPass = 17, .ToolbarPass = 17}, .FirstRun = {.Step = "1.2", .Place = 20}},
    {.Caption = "Multi Check in", .Key = MultiCheckInKey, .Face = "Multi Check in", .MenuCaption = "Multi C&heck In", .ToolbarTip = "Multi Check In", .Action = A::Launcher,
     .HotKeyListPlace = 26,
     .Display = {.MenuPass = 18, .ToolbarPass = 18}, .FirstRun = {.Step = "1.2", .Place = 22}},
    {.Caption = "MS Sourcesafe Options", .Key = SourceSafeOptionsKey, .Face = "MS Sourcesafe Options", .MenuCaption = "MS SourceSa&fe Options", .ToolbarTip = "MS SourceSafe Options", .Action = A::Launcher,
     .HotKeyListPlace = 27,
     .Display = {.MenuPass = 19, .ToolbarPass = 19}, .FirstRun = {.Step = "1.2", .Place = 21}},
    {.Caption = "Procedure Header", .Key = ProcedureHeaderKey, .Face = "PROCEDUREHEADER", .MenuCaption = "Procedure Header", .ToolbarTip = "Procedure Header", .Action = A::Recoder,
     .HotKeyListPlace = 30, .DefaultHotKey = {.KeyCode = 72, .Modifiers = 3, .Place = 2},
     .Display = {.MenuPass = 32, .ToolbarPass = 33}, .FirstRun = {.Step = "2.4", .Place = 3},
     .Recoder = {.Place = 1, .Caption = "Procedure &Header", .Group = G::Popup, .Option = {.Key = OptionRecoderHeader, .RowKey = "Header", .RowText = "Procedure Header", .Default = true}}},
    {.Caption = "Show Error", .Key = ShowErrorKey, .Face = "SHOWERROR", .MenuCaption = "Show Error", .ToolbarTip = "Show Error", .Action = A::Recoder,
     .HotKeyListPlace = 31,
     .Display = {.MenuPass = 33, .ToolbarPass = 34}, .FirstRun = {.Step = "2.4", .Place = 4},
     .Recoder = {.Place = 2, .Caption = "&Show", .Group = G::StandardErrors, .Handler = "evtCode_ShowErrorCode_Click"}},
    {.Caption = "Next Error", .Key = NextErrorKey, .Face = "NEXTERROR", .MenuCaption = "Next Error", .ToolbarTip = "Next Error", .Action = A::Recoder,
     .HotKeyListPlace = 32,
     .Display = {.MenuPass = 34, .ToolbarPass = 36}, .FirstRun = {.Step = "2.4", .Place = 6},
     .Recoder = {.Place = 4, .Caption = "&Next", .Group = G::StandardErrors, .Handler = "evtCode_NextErrorCode_Click"}},
    {.Caption = "Raise Error", .Key = RaiseErrorKey, .Face = "RAISEERROR", .MenuCaption = "Raise Error", .ToolbarTip = "Raise Error", .Action = A::Recoder,
     .HotKeyListPlace = 33,
     .Display = {.MenuPass = 35, .ToolbarPass = 35}, .FirstRun = {.Step = "2.4", .Place = 5},
     .Recoder = {.Place = 3, .Caption = "&Raise", .Group = G::StandardErrors, .Handler = "evtCode_RaiseErrorCode_Click"}},
    {.Caption = "Blank Error", .Key = BlankErrorKey, .Face = "BLANKERROR", .MenuCaption = "Blank Error", .ToolbarTip = "Blank Error", .Action = A::Recoder,
     .HotKeyListPlace = 34,
     .Display = {.MenuPass = 36, .ToolbarPass = 37}, .FirstRun = {.Step = "2.4", .Place = 7},
     .Recoder = {.Place = 5, .Caption = "&Blank", .Group = G::StandardErrors, .Handler = "evtCode_BlankErrorCode_Click"}},
    {.Caption = "5 Line Comment", .Key = FiveLineCommentKey, .Face = "COMMENT5LINEBLOCK", .MenuCaption = "5 Line Comment Block", .ToolbarTip = "5 Line Comment Block", .Action = A::Recoder,
     .HotKeyListPlace = 35,
     .Display = {.MenuPass = 37, .ToolbarPass = 38}, .FirstRun = {.Step = "2.4", .Place = 8},
     .Recoder = {.Place = 6, .Caption = "&5 Line Comment", .Group = G::Comments, .Option = {.Key = OptionRecoder5LineComment, .RowKey = "5 Line", .RowText = "5 Line Comment", .Default = true}}},
    {.Caption = "3 Line Comment", .Key = ThreeLineCommentKey, .Face = "COMMENT3LINEBLOCK", .MenuCaption = "3 Line Comment Block", .ToolbarTip = "3 Line Comment Block", .Action = A::Recoder,
     .HotKeyListPlace = 36,
     .Display = {.MenuPass = 38, .ToolbarPass = 39}, .FirstRun = {.Step = "2.4", .Place = 9},
     .Recoder = {.Place = 7, .Caption = "&3 Line Comment", .Group = G::Comments, .Option = {.Key = OptionRecoder3LineComment, .RowKey = "3 Line", .RowText = "3 Line Comment", .Default = true}}},
    {.Caption = "Comment Block", .Key = CommentBlockKey, .Face = "COMMENTBLOCK ", .MenuCaption = "Comment Block", .ToolbarTip = "Comment Block", .Action = A::Recoder,
     .HotKeyListPlace = 37,
     .Display = {.MenuPass = 39, .ToolbarPass = 40}, .FirstRun = {.Step = "2.4", .Place = 10},
     .Recoder = {.Place = 8, .Caption = "&Comment Block", .Group = G::Comments, .Option = {.Key = OptionRecoderCommentBlock, .RowKey = "Comm Block", .RowText = "Comment Block", .Default = true}}},
    {.Caption = "Uncomment Block", .Key = UncommentBlockKey, .Face = "UNCOMMENTBLOCK", .MenuCaption = "Uncomment Block", .ToolbarTip = "Uncomment Block", .Action = A::Recoder,
     .HotKeyListPlace = 38,
     .Display = {.MenuPass = 40, .ToolbarPass = 41}, .FirstRun = {.Step = "2.4", .Place = 11},
     .Recoder = {.Place = 9, .Caption = "U&ncomment Block", .Group = G::Comments, .Option = {.Key = OptionRecoderUncommentBlock, .RowKey = "Uncomm Block", .RowText = "Uncomment Block", .Default = true}}},
    {.Caption = "Lower Case", .Key = LowerCaseKey, .Face = "LOWERCASE", .MenuCaption = "Lower Case", .ToolbarTip = "Lower Case", .Action = A::Recoder,
     .HotKeyListPlace = 39,
     .Display = {.MenuPass = 42, .ToolbarPass = 43}, .FirstRun = {.Step = "2.4", .Place = 12},
     .Recoder = {.Place = 10, .Caption = "&Lower", .Group = G::SelectionCase, .Option = {.Key = OptionRecoderLowerCase, .RowKey = "lcase", .RowText = "Selection Lower Case", .Default = true}}},
    {.Caption = "Upper Case", .Key = UpperCaseKey, .Face = "UPPERCASE", .MenuCaption = "Upper Case", .ToolbarTip = "Upper Case", .Action = A::Recoder,
     .HotKeyListPlace = 40,
     .Display = {.MenuPass = 41, .ToolbarPass = 42}, .FirstRun = {.Step = "2.4", .Place = 13},
     .Recoder = {.Place = 11, .Caption = "&Upper", .Group = G::SelectionCase, .Option = {.Key = OptionRecoderUpperCase, .RowKey = "ucase", .RowText = "Selection Upper Case", .Default = true}}},
    {.Caption = "Proper Case", .Key = ProperCaseKey, .Face = "PROPERCASE", .MenuCaption = "Proper Case", .ToolbarTip = "Proper Case", .Action = A::Recoder,
     .HotKeyListPlace = 41,
     .Display = {.MenuPass = 43, .ToolbarPass = 44}, .FirstRun = {.Step = "2.4", .Place = 14},
     .Recoder = {.Place = 12, .Caption = "&Proper", .Group = G::SelectionCase, .Option = {.Key = OptionRecoderProperCase, .RowKey = "proper", .RowText = "Selection Proper Case"}}},
    {.Caption = "Auto With", .Key = AutoWithKey, .Face = "AUTOWITH", .MenuCaption = "Auto With", .ToolbarTip = "Auto With", .Action = A::Recoder,
     .HotKeyListPlace = 42,
     .Display = {.MenuPass = 44, .ToolbarPass = 45}, .FirstRun = {.Step = "2.4", .Place = 15},
     .Recoder = {.Place = 13, .Caption = "Au&to With", .Group = G::Misc, .Option = {.Key = OptionRecoderAutoWith, .RowKey = "AutoWith", .RowText = "Auto With"}}},
    {.Caption = "Sort Lines", .Key = SortLinesKey, .Face = "SORTLINES", .MenuCaption = "Sort Lines", .ToolbarTip = "Sort Lines", .Action = A::Recoder,
     .HotKeyListPlace = 43,
     .Display = {.MenuPass = 45, .ToolbarPass = 46}, .FirstRun = {.Step = "2.4", .Place = 16},
     .Recoder = {.Place = 14, .Caption = "Sort &Lines", .Group = G::Misc, .Option = {.Key = OptionRecoderSortLines, .RowKey = "SortLines", .RowText = "Sort Lines"}}},
    {.Caption = "Add Line Numbers", .Key = AddLineNumbersKey, .Face = "ADDLINENUMBERS", .MenuCaption = "Add Line Numbers", .ToolbarTip = "Add Line Numbers", .Action = A::Recoder,
     .HotKeyListPlace = 44,
     .Display = {.MenuPass = 46, .ToolbarPass = 47}, .FirstRun = {.Step = "2.4", .Place = 18},
     .Recoder = {.Place = 15, .Caption = "Add Line &Numbers", .Group = G::Misc, .Option = {.Key = OptionRecoderAddLineNumbers, .RowKey = "AddLineNumbers", .RowText = "Add Line Numbers"}}},
    {.Caption = "Remove Line Numbers", .Key = RemoveLineNumbersKey, .Face = "REMOVELINENUMBERS", .MenuCaption = "Remove Line Numbers", .ToolbarTip = "Remove Line Numbers", .Action = A::Recoder,
     .HotKeyListPlace = 45,
     .Display = {.MenuPass = 47, .ToolbarPass = 48}, .FirstRun = {.Step = "2.4", .Place = 17},
     .Recoder = {.Place = 16, .Caption = "&Remove Line Numbers", .Group = G::Misc, .Option = {.Key = OptionRecoderRemoveLineNumbers, .RowKey = "RemoveLineNumbers", .RowText = "Remove Line Numbers"}}},
    {.Caption = "Split Line", .Key = SplitLineKey, .Face = "SPLITLINE ", .MenuCaption = "Split Line", .ToolbarTip = "Split Line", .Action = A::Recoder,
     .HotKeyListPlace = 46,
     .Display = {.MenuPass = 48, .ToolbarPass = 49}, .FirstRun = {.Step = "2.4", .Place = 19},
     .Recoder = {.Place = 17, .Caption = "&Split Line", .Group = G::Misc, .Option = {.Key = OptionRecoderSplitLine, .RowKey = "LineSplitter", .RowText = "Split Line"}}},
    {.Caption = "Join Lines", .Key = JoinLinesKey, .Face = "JOINLINE", .MenuCaption = "Join Lines", .ToolbarTip = "Join Lines", .Action = A::Recoder,
     .HotKeyListPlace = 47,
     .Display = {.MenuPass = 49, .ToolbarPass = 50}, .FirstRun = {.Step = "2.4", .Place = 20},
     .Recoder = {.Place = 18, .Caption = "&Join Lines", .Group = G::Misc, .Option = {.Key = OptionRecoderJoinLines, .RowKey = "JoinLines", .RowText = "Join Lines"}}},
    {.Caption = "General Options", .Key = GeneralOptionsKey, .Face = "General Options", .MenuCaption = "&General Options", .ToolbarTip = "General Options", .Action = A::Launcher,
     .HotKeyListPlace = 29, .DefaultHotKey = {.KeyCode = 71, .Modifiers = 3, .Place = 4},
     .Display = {.MenuPass = 31, .ToolbarPass = 32, .MenuDefault = true}, .FirstRun = {.Step = "1.2", .Place = 26, .Menu = true}},
    {.Caption = "Mass Property Updater", .Key = MassPropertyUpdaterKey, .Face = "Mass Property Updater", .MenuCaption = "Mass Propert&y Updater", .ToolbarTip = "Mass Property Updater", .Action = A::Launcher,
     .HotKeyListPlace = 28,
     .Display = {.MenuPass = 22, .ToolbarPass = 31}, .FirstRun = {.Step = "2.4", .Place = 21}},
    {.Caption = "Auto Documentor", .Key = AutoDocumentorKey, .Face = "Auto Documentor", .MenuCaption = "Auto Documentor", .ToolbarTip = "Auto Documentor", .Action = A::Launcher,
     .HotKeyListPlace = 51,
     .Display = {.MenuPass = 53, .ToolbarPass = 54}, .FirstRun = {.Step = "3.0", .Place = 1, .Menu = true}},
    {.Caption = "Hot Key Setup", .Key = HotKeySetupKey, .Face = "Hot Key Setup", .MenuCaption = "&Hot Key Setup", .ToolbarTip = "Hot Key Setup", .Action = A::HotKeySetup,
     .HotKeyListPlace = 52,
     .Display = {.MenuPass = 54, .ToolbarPass = 55}, .FirstRun = {.Step = "3.0", .Place = 2, .Menu = true}},
    {.Caption = "Custom Error Handlers", .Key = CustomErrorHandlersKey, .Face = "Custom Error Handlers", .MenuCaption = "Custom Error Handlers", .ToolbarTip = "Custom Error Handlers", .Action = A::CustomErrorHandlers,
     .HotKeyListPlace = 53,
     .Display = {.MenuPass = 55, .ToolbarPass = 56}, .FirstRun = {.Step = "3.0", .Place = 3}},
    {.Caption = "Add Module Header", .Key = AddModuleHeaderKey, .Face = "Add Module Header", .MenuCaption = "Add Module Header", .ToolbarTip = "Add Module Header", .Action = A::AddModuleHeader,
     .HotKeyListPlace = 54,
     .Display = {.MenuPass = 56, .ToolbarPass = 57}, .FirstRun = {.Step = "3.0", .Place = 5}},
    {.Caption = "Project Stats", .Key = ProjectStatsKey, .Face = "Project Stats", .MenuCaption = "Project Stats", .ToolbarTip = "Project Stats", .Action = A::Launcher,
     .HotKeyListPlace = 55,
     .Display = {.MenuPass = 57, .ToolbarPass = 58}, .FirstRun = {.Step = "3.0", .Place = 6}},
    {.Caption = "Module Stats", .Key = ModuleStatsKey, .Face = "Module Stats", .MenuCaption = "Module Stats", .ToolbarTip = "Module Stats", .Action = A::Launcher,
     .HotKeyListPlace = 56,
     .Display = {.MenuPass = 58, .ToolbarPass = 59}, .FirstRun = {.Step = "3.0", .Place = 7}},
    {.Caption = "Custom Utilities", .Key = CustomUtilitiesKey, .Face = "Custom Utilities", .MenuCaption = "Custom Utilities", .ToolbarTip = "Custom Utilities", .Action = A::Launcher,
     .HotKeyListPlace = 57,
     .Display = {.MenuPass = 59, .ToolbarPass = 60}, .FirstRun = {.Step = "3.1", .Place = 1}},
    {.Caption = "Auto Enums", .Key = AutoEnumsKey, .Face = "Auto Enums", .MenuCaption = "Auto Enums", .ToolbarTip = "Auto Enums", .Action = A::Launcher,
     .HotKeyListPlace = 58,
     .Display = {.MenuPass = 60, .ToolbarPass = 61, .MenuDefault = true}, .FirstRun = {.Step = "3.1", .Place = 15, .Menu = true}},
    {.Caption = "Reverse String", .Key = ReverseStringKey, .Face = "REVERSESTRING", .MenuCaption = "Reverse String", .ToolbarTip = "Reverse String", .Action = A::Recoder,
     .HotKeyListPlace = 48,
     .Display = {.MenuPass = 50, .ToolbarPass = 51, .MenuAbsentIsFalse = true}, .FirstRun = {.Step = "3.2", .Place = 1},
     .Recoder = {.Place = 19, .Caption = "Re&verse String", .Group = G::Misc, .Option = {.Key = "ser3567567gsd456fgsdfzg", .RowKey = "ReverseString", .RowText = "Reverse String"}}},
    {.Caption = "Task List", .Key = TaskListKey, .Face = "Task List", .MenuCaption = "Task List", .ToolbarTip = "Task List", .Action = A::Launcher,
     .HotKeyListPlace = 59,
     .Display = {.MenuPass = 16, .ToolbarPass = 16}, .FirstRun = {.Step = "3.2", .Place = 2}},
    {.Caption = "Task Tracker", .Key = TaskTrackerKey, .Face = "Task Tracker", .MenuCaption = "Task Tracker", .ToolbarTip = "Task Tracker", .Action = A::Launcher,
     .HotKeyListPlace = 60,
     .Display = {.MenuPass = 61, .ToolbarPass = 62}, .FirstRun = {.Step = "3.3", .Place = 1}},
    {.Caption = "Move Declarations", .Key = MoveDeclarationsKey, .Face = "MOVEDIMS", .MenuCaption = "Move Declarations", .ToolbarTip = "Move Declarations", .Action = A::Recoder,
     .HotKeyListPlace = 49,
     .Display = {.MenuPass = 51, .ToolbarPass = 52, .MenuAbsentIsFalse = true, .ToolbarAbsentIsFalse = true},
     .Recoder = {.Place = 20, .Caption = "&Move Declarations", .Group = G::Misc, .Option = {.Key = "xkusg45336xdfg", .RowKey = "MoveDims", .RowText = "Move Declarations"}}},
    {.Caption = "Format Procedure", .Key = FormatProcedureKey, .Face = "FORMATPROCEDURE", .MenuCaption = "Format Procedure", .ToolbarTip = "Format Procedure", .Action = A::Recoder,
     .HotKeyListPlace = 50,
     .Display = {.MenuPass = 52, .ToolbarPass = 53, .MenuAbsentIsFalse = true, .ToolbarAbsentIsFalse = true},
     .Recoder = {.Place = 21, .Caption = "Format Procedure", .Group = G::Misc, .Option = {.Key = "adlskjgasdkjha453sdgsdfgs", .RowKey = "FormatProcedure", .RowText = "Format Procedure"}}},
};

// A placement without a first-run flag is only switched on at every connection.
constexpr ContextPlacementRow kContextPlacements[] = {
    {.Caption = "Proc. Recoder", .PlaceText = " in Code Menu", .Key = ProcRecoderKey, .Suffix = SuffixCodeWindow, .FirstRun = {.Step = "1.2", .Place = 6, .Value = true}, .KeptOnRestore = true},
    {.Caption = "List My Callers", .PlaceText = " in Code Menu", .Key = ListMyCallersKey, .Suffix = SuffixCodeWindow, .FirstRun = {.Step = "1.2", .Place = 7, .Value = true}, .KeptOnRestore = true},
    {.Caption = "Enhanced Clipboard", .PlaceText = " in Code Menu", .Key = EnhancedClipboardKey, .Suffix = SuffixCodeWindow, .FirstRun = {.Step = "3.0", .Place = 4}},
    {.Caption = "Control Coder", .PlaceText = " in Control Menu", .Key = ControlCoderKey, .Suffix = SuffixFormDesigner, .FirstRun = {.Step = "1.2", .Place = 18, .Value = true}, .KeptOnRestore = true},
    {.Caption = "Control Defaulter", .PlaceText = " in Control Menu", .Key = ControlDefaulterKey, .Suffix = SuffixFormDesigner, .FirstRun = {.Step = "1.2", .Place = 15, .Value = true}},
    {.Caption = "Set Tab Order", .PlaceText = " in Control Menu", .Key = SetTabOrderKey, .Suffix = SuffixFormDesigner, .FirstRun = {.Step = "1.2", .Place = 24, .Value = true}, .KeptOnRestore = true},
    {.Caption = "Copy Control Code", .PlaceText = " in Control Menu", .Key = CopyControlCodeKey, .Suffix = SuffixFormDesigner, .FirstRun = {.Step = "2.4", .Place = 1}},
    {.Caption = "Swap Controls", .PlaceText = " in Control Menu", .Key = SwapControlsKey, .Suffix = SuffixFormDesigner, .FirstRun = {.Step = "2.2", .Place = 5}},
    {.Caption = "Selected Controls", .PlaceText = " in Control Menu", .Key = SelectedControlsKey, .Suffix = SuffixFormDesigner, .KeptOnRestore = true},
    {.Caption = "Close Inactive Windows", .PlaceText = " in Window Menu", .Key = CloseInactiveWindowsKey, .Suffix = SuffixWindowMenu, .FirstRun = {.Step = "3.1", .Place = 3}},
    {.Caption = "Module Stats", .PlaceText = " in Project Explorer", .Key = ModuleStatsKey, .Suffix = SuffixProjectExplorer, .FirstRun = {.Step = "3.1", .Place = 4}},
    {.Caption = "Project Stats", .PlaceText = " in Project Explorer", .Key = ProjectStatsKey, .Suffix = SuffixProjectExplorer, .FirstRun = {.Step = "3.1", .Place = 5}},
    {.Caption = "Tab Controller", .PlaceText = " in Project Explorer", .Key = TabControllerKey, .Suffix = SuffixProjectExplorer, .FirstRun = {.Step = "3.1", .Place = 6}},
    {.Caption = "Auto Access Keys", .PlaceText = " in Project Explorer", .Key = AutoAccessKeysKey, .Suffix = SuffixProjectExplorer, .FirstRun = {.Step = "3.1", .Place = 7}},
    {.Caption = "Standards Monitor", .PlaceText = " in Project Explorer", .Key = StandardsMonitorKey, .Suffix = SuffixProjectExplorer, .FirstRun = {.Step = "3.1", .Place = 8}},
    {.Caption = "Menu Copier", .PlaceText = " in Project Explorer", .Key = MenuCopierKey, .Suffix = SuffixProjectExplorer, .FirstRun = {.Step = "3.1", .Place = 9}},
    {.Caption = "Mass Property Updater", .PlaceText = " in Project Explorer", .Key = MassPropertyUpdaterKey, .Suffix = SuffixProjectExplorer, .FirstRun = {.Step = "3.1", .Place = 10}},
    {.Caption = "Clear Immediate Window", .PlaceText = " in Immediate Window", .Key = ClearImmediateWindowKey, .Suffix = SuffixImmediateWindow, .FirstRun = {.Step = "3.1", .Place = 11}},
    {.Caption = "Open Folder of File", .PlaceText = " in Project Explorer", .Key = OpenFolderOfFileKey, .Suffix = SuffixProjectExplorer, .FirstRun = {.Step = "3.1", .Place = 12}},
    {.Caption = "Open File in Notepad", .PlaceText = " in Project Explorer", .Key = OpenFileInNotepadKey, .Suffix = SuffixProjectExplorer, .FirstRun = {.Step = "3.1", .Place = 13}},
    {.Caption = "Revert to Saved Version", .PlaceText = " in Project Explorer", .Key = RevertToSavedVersionKey, .Suffix = SuffixProjectExplorer, .FirstRun = {.Step = "3.1", .Place = 14}},
    {.Caption = "Multi Clipboard", .PlaceText = " in Code Menu", .Key = MultiClipboardKey, .Suffix = SuffixCodeWindow, .FirstRun = {.Step = "3.1", .Place = 2}},
    {.Caption = "Align Left", .PlaceText = " in Control Menu", .Key = AlignLeftKey, .Suffix = SuffixFormDesigner, .FirstRun = {.Step = "3.1", .Place = 16}},
    {.Caption = "Align Top", .PlaceText = " in Control Menu", .Key = AlignTopKey, .Suffix = SuffixFormDesigner, .FirstRun = {.Step = "3.1", .Place = 17}},
    {.Caption = "Expand Height", .PlaceText = " in Control Menu", .Key = ExpandHeightKey, .Suffix = SuffixFormDesigner, .FirstRun = {.Step = "3.1", .Place = 19}},
    {.Caption = "Expand Width", .PlaceText = " in Control Menu", .Key = ExpandWidthKey, .Suffix = SuffixFormDesigner, .FirstRun = {.Step = "3.1", .Place = 18}},
};

// The form designer's context menu, in the order its entries are made.
constexpr std::string_view kControlName = "<name>";
using D = DesignerCommand;
using P = DesignerPlacing;
constexpr DesignerEntryRow kDesignerEntries[] = {
    {.Command = D::AlignLeft, .Caption = "Al&ign Left", .Face = "Align Left", .Key = AlignLeftKey, .Placing = P::Alignment, .Procedure = "AddControlAlignmentToolsToControlsWindowMenu"},
    {.Command = D::AlignTop, .Caption = "Alig&n Top", .Face = "Align Top", .Key = AlignTopKey, .Placing = P::Alignment, .Procedure = "AddControlAlignmentToolsToControlsWindowMenu"},
    {.Command = D::ExpandWidth, .Caption = "E&xpand Width", .Face = "Expand Width", .Key = ExpandWidthKey, .Placing = P::Alignment, .Procedure = "AddControlAlignmentToolsToControlsWindowMenu"},
    {.Command = D::ExpandHeight, .Caption = "Expand &Height", .Face = "Expand Height", .Key = ExpandHeightKey, .Placing = P::Alignment, .Procedure = "AddControlAlignmentToolsToControlsWindowMenu"},
    {.Command = D::ControlCoder, .Caption = "Cont&rol Coder", .Face = "Control Coder", .Key = ControlCoderKey, .Placing = P::ToolConnection, .Procedure = "OnConnection_For_ControlCoder"},
    {.Command = D::ControlDefaulter, .Caption = "Control De&faulter", .Face = "Control Defaulter", .Key = ControlDefaulterKey, .Placing = P::ToolConnection, .Procedure = "OnConnection_For_ControlDefaulter"},
    {.Command = D::SetTabOrder, .Caption = "S&et Tab Order", .Face = "Set Tab Order", .Key = SetTabOrderKey, .Placing = P::Connection, .Procedure = "AddSetTabOrderToControlsWindowMenu"},
    {.Command = D::SelectedControls, .Caption = "Se&lected Controls", .Face = "Selected Controls", .Key = SelectedControlsKey, .Placing = P::Selection, .Procedure = "AddSelectedControlsToControlsWindowMenu"},
    {.Command = D::SwapControls, .Caption = "S&wap Controls", .Face = "Swap Controls", .Key = SwapControlsKey, .Placing = P::Selection, .Procedure = "AddSwapControlsToControlsWindowMenu"},
    {.Command = D::CopyControlCode, .Caption = "Cop&y <name> Code", .Face = "Copy Control Code", .Key = CopyControlCodeKey, .Placing = P::Selection, .Procedure = "AddCopyControlCodeToControlsWindowMenu"},
    {.Command = D::PasteControlCode, .Caption = "P&aste <name> Code", .Face = "Paste Control Code", .Key = CopyControlCodeKey, .Placing = P::Selection, .Procedure = "AddPasteControlCodeToControlsWindowMenu", .FaceOnlyWhenThere = true},
};

// The rows are checked as they compile: a key, caption or flag given twice, a list place given
// twice or left out, or a recoder command's row without what its popup item needs, does not build.
template <class Row, std::size_t N, class Field>
constexpr bool EachOnce(const Row (&rows)[N], Field field) {
  for (std::size_t i = 0; i < N; ++i)
    for (std::size_t j = i + 1; j < N; ++j)
      if (field(rows[i]) == field(rows[j])) return false;
  return true;
}

// Every row holds.
template <class Row, std::size_t N, class Holds>
constexpr bool EachRow(const Row (&rows)[N], Holds holds) {
  for (const Row& row : rows)
    if (!holds(row)) return false;
  return true;
}

// The places above 0 are 1, 2 ... n, each held once.
template <class Row, std::size_t N, class Place>
constexpr bool PlacesWithoutGap(const Row (&rows)[N], Place place) {
  int count = 0;
  for (const Row& row : rows) count += place(row) > 0 ? 1 : 0;
  for (int wanted = 1; wanted <= count; ++wanted) {
    int held = 0;
    for (const Row& row : rows) held += place(row) == wanted ? 1 : 0;
    if (held != 1) return false;
  }
  return true;
}

// The flags a version step first writes, tools' and context placements' together, are placed 1 ... n.
constexpr bool FirstRunPlacesWithoutGap() {
  for (const ToolRow& tool : kTools) {
    const std::string_view step = tool.FirstRun.Step;
    int count = 0;
    for (const ToolRow& row : kTools) count += row.FirstRun.Step == step ? 1 : 0;
    for (const ContextPlacementRow& row : kContextPlacements) count += row.FirstRun.Step == step ? 1 : 0;
    for (int wanted = 1; wanted <= count && !step.empty(); ++wanted) {
      int held = 0;
      for (const ToolRow& row : kTools) held += row.FirstRun.Step == step && row.FirstRun.Place == wanted ? 1 : 0;
      for (const ContextPlacementRow& row : kContextPlacements)
        held += row.FirstRun.Step == step && row.FirstRun.Place == wanted ? 1 : 0;
      if (held != 1) return false;
    }
  }
  for (const ContextPlacementRow& placement : kContextPlacements) {
    const std::string_view step = placement.FirstRun.Step;
    if (step.empty()) continue;
    bool anyTool = false;
    for (const ToolRow& row : kTools) anyTool = anyTool || row.FirstRun.Step == step;
    if (anyTool) continue;  // checked above
    int count = 0;
    for (const ContextPlacementRow& row : kContextPlacements) count += row.FirstRun.Step == step ? 1 : 0;
    for (int wanted = 1; wanted <= count; ++wanted) {
      int held = 0;
      for (const ContextPlacementRow& row : kContextPlacements)
        held += row.FirstRun.Step == step && row.FirstRun.Place == wanted ? 1 : 0;
      if (held != 1) return false;
    }
  }
  return true;
}

static_assert(EachOnce(kTools, [](const ToolRow& row) { return row.Key; }), "two tools share a key");
static_assert(EachOnce(kTools, [](const ToolRow& row) { return row.Caption; }), "two tools share a caption");
static_assert(EachOnce(kTools, [](const ToolRow& row) { return row.MenuCaption.empty() ? row.Key : row.MenuCaption; }),
              "two tools share a menu caption");
static_assert(PlacesWithoutGap(kTools, [](const ToolRow& row) { return row.Display.MenuPass; }),
              "a menu pass place given twice or left out");
static_assert(PlacesWithoutGap(kTools, [](const ToolRow& row) { return row.Display.ToolbarPass; }),
              "a toolbar pass place given twice or left out");
static_assert(PlacesWithoutGap(kTools, [](const ToolRow& row) { return row.HotKeyListPlace; }),
              "a Hot Key Setup list place given twice or left out");
static_assert(PlacesWithoutGap(kTools, [](const ToolRow& row) { return row.DefaultHotKey.Place; }),
              "a default hot key place given twice or left out");
static_assert(PlacesWithoutGap(kTools, [](const ToolRow& row) { return row.Recoder.Place; }),
              "a recoder popup place given twice or left out");
static_assert(EachRow(kTools, [](const ToolRow& row) { return (row.Action == A::Recoder) == (row.Recoder.Place > 0); }),
              "a recoder command without its popup place, or a popup place on another tool");
static_assert(EachRow(kTools, [](const ToolRow& row) { return row.Recoder.Place == 0 || !row.Recoder.Caption.empty(); }),
              "a recoder command without its popup caption");
static_assert(EachRow(kTools,
                      [](const ToolRow& row) {
                        return (row.Recoder.Place > 0 && row.Recoder.Group == G::StandardErrors) ==
                               !row.Recoder.Handler.empty();
                      }),
              "a Standard Errors item without its click handler's name, or a name on another item");
static_assert(EachOnce(kTools, [](const ToolRow& row) { return row.Recoder.Handler.empty() ? row.Key : row.Recoder.Handler; }),
              "two recoder items share a click handler's name");
static_assert(FirstRunPlacesWithoutGap(), "a version step's flag place given twice or left out");
static_assert(EachOnce(kContextPlacements, [](const ContextPlacementRow& row) { return row.Caption; }),
              "two context placements share a caption");
static_assert(EachOnce(kContextPlacements, [](const ContextPlacementRow& row) { return std::pair{row.Key, row.Suffix}; }),
              "two context placements share a placement flag");
static_assert(EachOnce(kDesignerEntries, [](const DesignerEntryRow& row) { return row.Command; }),
              "two designer entries run one command");
static_assert(EachOnce(kDesignerEntries, [](const DesignerEntryRow& row) { return row.Caption; }),
              "two designer entries share a caption");
static_assert(EachOnce(kDesignerEntries, [](const DesignerEntryRow& row) { return row.Face; }),
              "two designer entries share a face");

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

std::span<const DesignerEntryRow> DesignerEntries() { return kDesignerEntries; }

std::vector<const DesignerEntryRow*> DesignerEntries(DesignerPlacing placing) {
  std::vector<const DesignerEntryRow*> listed;
  for (const DesignerEntryRow& row : kDesignerEntries)
    if (row.Placing == placing) listed.push_back(&row);
  return listed;
}

const DesignerEntryRow& DesignerEntryOf(DesignerCommand command) {
  for (const DesignerEntryRow& row : kDesignerEntries)
    if (row.Command == command) return row;
  throw std::logic_error("no designer entry runs this command");
}

std::string DesignerEntryCaption(const DesignerEntryRow& row, std::string_view controlName) {
  std::string caption(row.Caption);
  if (auto at = caption.find(kControlName); at != std::string::npos) caption.replace(at, kControlName.size(), controlName);
  return caption;
}

std::string_view DesignerEntryCaptionStart(const DesignerEntryRow& row) {
  return row.Caption.substr(0, row.Caption.find(kControlName));
}
std::span<const NamedPlacementRow> NamedPlacements() { return kNamedPlacements; }

}  // namespace qv
