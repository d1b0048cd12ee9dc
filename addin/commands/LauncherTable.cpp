// The launcher table: what each launcher checks, in which order it touches its window, how it
// shows it and what it asks. A window's stored position is kept under its tool row's caption.
#include "commands/Launchers.h"
#include "core/RowChecks.h"
#include "core/ToolKeys.h"
#include "core/ToolTables.h"

namespace qv {

namespace {

using S = Step;
// Marks a check whose refusal first sets the mouse pointer back to the default, since the true
// lands in the step's ResetPointer, which Refuse reads. In the Show_TabController row the
// Hourglass step comes before the two checks, so a plain {S::Controls} there would show "No
// controls on ..." and end the launch with the hourglass still up. The flag acts only when the
// check refuses: a check that passes leaves the pointer alone, and a step that never refuses, such
// as Position, ignores it.
constexpr LaunchStep Pointer(Step kind) { return {kind, true}; }

// Steps run from left to right and a refusal ends the row, so the order decides what has already
// happened by then: "Module Stats" checks the type before its window is made, while
// Show_StandardsMonitor makes and positions its window first. ChooseControl needs a Designer or
// Controls step before it, because it reads the designer they store. Both stats rows name
// Show_Stats and so share one registered tool, with Argument to tell them apart. Designated
// initializers must follow the member order of LauncherRow, and a member left out takes its
// default there.
constexpr LauncherRow kRows[] = {
    {.ToolKey = DbDataScripterKey, .Launcher = "Show_DBScripter",
     .FormName = "frmDBScripter", .Steps = {{S::SetUp}, {S::Position}}},
    {.ToolKey = ModuleStatsKey, .Launcher = "Show_Stats", .Argument = "Module Stats",
     .FormName = "frmStats",
     .Steps = {{S::TypeWithCode}, {S::Window}, {S::Position}, {S::Instance}, {S::SetUp}},
     .Show = ShowMode::Modal, .Unload = UnloadWhen::Always},
    {.ToolKey = ProjectStatsKey, .Launcher = "Show_Stats", .Argument = "Project Stats",
     .FormName = "frmStats",
     .Steps = {{S::Window}, {S::Position}, {S::Instance}, {S::SetUp}},
     .Show = ShowMode::Modal, .Unload = UnloadWhen::Always},
    {.ToolKey = StringsWriterKey, .Launcher = "Show_StringsWriter",
     .FormName = "frmStringsWriter", .Steps = {{S::Position}, {S::Instance}}},
    {.ToolKey = MassPropertyUpdaterKey, .Launcher = "Show_MassPropertyUpdater",
     .FormName = "frmMassPropertyUpdater",
     .Steps = {{S::Designer}, Pointer(S::TypeWithControls), Pointer(S::Controls), {S::Position}, {S::Instance},
               {S::SetUp}}},
    {.ToolKey = GeneralOptionsKey, .Launcher = "Show_GeneralOptions",
     .FormName = "frmGeneralOptions", .Steps = {{S::Position}}},
    {.ToolKey = StandardsMonitorKey, .Launcher = "Show_StandardsMonitor",
     .FormName = "frmStandardsMonitor",
     .Steps = {{S::Selection}, {S::Position}, {S::Instance}, {S::TypeWithControls}, {S::AllControls}, {S::SetUp},
               {S::DefaultPointer}}},
    {.ToolKey = SqlFormatterKey, .Launcher = "Show_SQLFormatter",
     .FormName = "frmSQLFormatter", .Steps = {{S::Position}, {S::SetUp}}},
    {.ToolKey = CodeMaintenanceKey, .Launcher = "Show_CodeMaintenance",
     .FormName = "frmCodeMaintenance", .Steps = {{S::Instance}, {S::Position}}},
    // No window: the set-up hands Word Complete its IDE reference and completes the word.
    {.ToolKey = WordCompleteKey, .Launcher = "Do_WordComplete", .Steps = {{S::SetUp}}, .Show = ShowMode::None},
    {.ToolKey = WordCompleteSetupKey, .Launcher = "Show_WordCompleteSetup", .FormName = "frmWordCompleteSetup",
     .Steps = {{S::Window}}},
    {.ToolKey = ControlCoderKey, .Launcher = "Show_ControlCoder", .FormName = "frmControlCoder",
     .Steps = {{S::Selection}, {S::TypeWithControls}, {S::Instance}, {S::Designer}, {S::Controls},
               {S::ChooseControl}, {S::SetUp}},
     .Errors = LaunchErrors::ReportTypeRefusal},
    {.ToolKey = AutoCoderKey, .Launcher = "Show_AutoCoder", .FormName = "frmAutoCoder",
     .Steps = {{S::Instance}, {S::Position}, {S::SetUp}}},
    {.ToolKey = TaskListKey, .Launcher = "Show_TaskList",
     .FormName = "frmTaskList", .Steps = {{S::Instance}, {S::Position}}},
    {.ToolKey = AutoAccessKeysKey, .Launcher = "Show_AutoAccessKeys",
     .FormName = "frmAutoAccessKeys", .Steps = {{S::TypeWithControls}, {S::Instance}, {S::Position}, {S::SetUp}}},
    {.ToolKey = GetLatestVersionsKey, .Launcher = "Show_GetLatestVersions",
     .FormName = "frmGetLatestVersions", .Steps = {{S::Instance}, {S::Position}, {S::Confirm}},
     .QuestionKey = SettingKey("So303Vdfsdrm"), .Question = "Are you sure you want the latest versions?"},
    {.ToolKey = MultiCheckInKey, .Launcher = "Show_MultiCheckIn",
     .FormName = "frmMultiCheckIn", .Steps = {{S::Instance}, {S::Position}, {S::Confirm}},
     .QuestionKey = SettingKey("td305fhrwm"), .Question = "Are you sure you want to do a multi check in?"},
    {.ToolKey = SourceSafeOptionsKey, .Launcher = "Show_SourceSafeOptions",
     .FormName = "frmMSSourceSafeOptions", .Steps = {{S::Position}}},
    {.ToolKey = TemplateCoderKey, .Launcher = "Show_TemplateCoder",
     .FormName = "frmTemplateCoder",
     .Steps = {{S::Selection}, {S::TypeWithControls}, {S::Controls}, {S::Instance}, {S::Position}, {S::SetUp}}},
    {.ToolKey = SearchToolKey, .Launcher = "Show_SearchAddin", .FormName = "frmSearch",
     .Steps = {{S::Instance}, {S::CodeWindow}, {S::SetUp}}, .Errors = LaunchErrors::Report},
    {.ToolKey = ProcedureBuilderKey, .Launcher = "Show_ProcedureBuilder",
     .FormName = "frmProcedureBuilder", .Steps = {{S::Instance}, {S::Position}, {S::SetUp}}},
    {.ToolKey = PropertyBuilderKey, .Launcher = "Show_PropertyBuilder",
     .FormName = "frmPropertyBuilder", .Steps = {{S::TypeWithCode}, {S::Instance}, {S::Position}, {S::SetUp}}},
    {.ToolKey = DbClassGeneratorKey, .Launcher = "Show_DBClassGenerator", .FormName = "frmDBClassGenerator",
     .Steps = {{S::Instance}}},
    // The set-up fills the window and shows it itself.
    {.ToolKey = AutoDocumentorKey, .Launcher = "Show_AutoDocumentor",
     .FormName = "frmAutoDocumentor", .Steps = {{S::Position}, {S::Instance}, {S::SetUp}}, .Show = ShowMode::None},
    {.ToolKey = AutoEnumsKey, .Launcher = "Show_AutoEnums",
     .FormName = "frmAutoEnums",
     .Steps = {{S::Position}, {S::Instance}, {S::SelectionQuiet}, {S::TypeWithCode}, {S::SetUp}}},
    {.ToolKey = TabControllerKey, .Launcher = "Show_TabController",
     .FormName = "frmTabController",
     .Steps = {{S::Selection}, {S::Hourglass}, Pointer(S::TypeWithControls), Pointer(S::Controls), {S::Instance},
               {S::Position}, {S::SetUp}}},
    {.ToolKey = ClipboardRingKey, .Launcher = "Show_ClipboardRing",
     .FormName = "frmClipboardRing", .Steps = {{S::Instance}, {S::Position}, {S::SetUp}},
     .Show = ShowMode::Modal, .Unload = UnloadWhen::AfterShow},
    {.ToolKey = CustomUtilitiesKey, .Launcher = "Show_CustomUtilities",
     .FormName = "frmCustomUtilities", .Steps = {{S::Position}}},
    {.ToolKey = MenuCopierKey, .Launcher = "Show_MenuCopier",
     .FormName = "frmMenuCopier", .Steps = {{S::Selection}, {S::Instance}, {S::Position}, {S::SetUp}},
     .Show = ShowMode::Modal, .Unload = UnloadWhen::AfterShow, .SetUpRefusal = "No Menus available!"},
    {.ToolKey = ProjectBackupSetupKey, .Launcher = "Show_ProjectBackupSetup",
     .FormName = "frmProjectBackupSetup",
     .Steps = {{S::Instance}, {S::Position}, {S::Instance}, {S::SetUp}}},
    {.ToolKey = MsgBoxBuilderKey, .Launcher = "Show_MsgBoxBuilder",
     .FormName = "frmMsgboxBuilder", .Steps = {{S::Position}, {S::Instance}}},
    {.ToolKey = ControlDefaulterKey, .Launcher = "Show_ControlDefaulter", .FormName = "frmControlDefaulter",
     .Steps = {{S::Selection}, {S::Instance}, {S::Designer}, {S::Controls}, {S::ChooseControl}, {S::SetUp}}},
    {.ToolKey = TaskTrackerKey, .Launcher = "Show_TaskTracker", .FormName = "frmTaskTracker",
     .Steps = {{S::Instance}}},
};

// Every tool whose action is its launcher has its one row here, and every row is such a tool's.
static_assert(OneRowForEachToolOf(ToolAction::Launcher, kRows, [](const LauncherRow& row) { return row.ToolKey; }),
              "a launcher tool row without its one launcher row, or a launcher row of no launcher tool");
// The launcher's name is the key under which the tool's code is registered, and also the source
// named when a launch reports an error. A row with a tool key but no name would still pass the
// check above, yet at run time its lookup would use an empty name: with nothing registered under
// that, the window and set-up steps do nothing and the user sees no window and no message. The
// assertion turns that silence into a build error.
static_assert(EachRow(kRows, [](const LauncherRow& row) { return !row.Launcher.empty(); }),
              "a launcher row without its launcher's name");

}  // namespace

// Hands out a view of the table, not a copy. The array is a constant that lasts as long as the
// program, so the row pointers FindLauncher takes from it, and the row reference a running launch
// keeps, can't dangle. It is also initialized at compile time, so code that runs while the library
// loads can read it. Callers that look a row up by tool key may stop at the first match, because
// the assertion above allows one row for each launcher tool.
std::span<const LauncherRow> LauncherRows() { return kRows; }

}  // namespace qv
