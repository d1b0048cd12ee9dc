// The launcher table: what each launcher checks, in which order it touches its window, how it
// shows it and what it asks. A window's stored position is kept under its tool row's caption.
#include "commands/Launchers.h"
#include "core/ToolKeys.h"

namespace qv {

namespace {

using S = Step;
constexpr LaunchStep Pointer(Step kind) { return {kind, true}; }

const std::vector<LauncherRow>& Rows() {
  static const std::vector<LauncherRow> rows{
      {.ToolKey = "SDDSr111", .Launcher = "Show_DBScripter",
       .FormName = "frmDBScripter", .Steps = {{S::SetUp}, {S::Position}}},
      {.ToolKey = "dhmstr456hdfgjdghj", .Launcher = "Show_Stats", .Argument = "Module Stats",
       .FormName = "frmStats",
       .Steps = {{S::TypeWithCode}, {S::Window}, {S::Position}, {S::Instance}, {S::SetUp}},
       .Show = ShowMode::Modal, .Unload = UnloadWhen::Always},
      {.ToolKey = "xdfgh456dhgfhdhhdfghgfh", .Launcher = "Show_Stats", .Argument = "Project Stats",
       .FormName = "frmStats",
       .Steps = {{S::Window}, {S::Position}, {S::Instance}, {S::SetUp}},
       .Show = ShowMode::Modal, .Unload = UnloadWhen::Always},
      {.ToolKey = "SSW118", .Launcher = "Show_StringsWriter",
       .FormName = "frmStringsWriter", .Steps = {{S::Position}, {S::Instance}}},
      {.ToolKey = "dsgsdfg567sdfg", .Launcher = "Show_MassPropertyUpdater",
       .FormName = "frmMassPropertyUpdater",
       .Steps = {{S::Designer}, Pointer(S::TypeWithControls), Pointer(S::Controls), {S::Position}, {S::Instance},
                 {S::SetUp}}},
      {.ToolKey = "SGOs153", .Launcher = "Show_GeneralOptions",
       .FormName = "frmGeneralOptions", .Steps = {{S::Position}}},
      {.ToolKey = "SStMoi150", .Launcher = "Show_StandardsMonitor",
       .FormName = "frmStandardsMonitor",
       .Steps = {{S::Selection}, {S::Position}, {S::Instance}, {S::TypeWithControls}, {S::AllControls}, {S::SetUp},
                 {S::DefaultPointer}}},
      {.ToolKey = "SSF120", .Launcher = "Show_SQLFormatter",
       .FormName = "frmSQLFormatter", .Steps = {{S::Position}, {S::SetUp}}},
      {.ToolKey = "SCM97", .Launcher = "Show_CodeMaintenance",
       .FormName = "frmCodeMaintenance", .Steps = {{S::Instance}, {S::Position}}},
      // No window: the set-up hands Word Complete its IDE reference and completes the word.
      {.ToolKey = "ShWoC90", .Launcher = "Do_WordComplete", .Steps = {{S::SetUp}}, .Show = ShowMode::None},
      {.ToolKey = "SWCtSp91", .Launcher = "Show_WordCompleteSetup", .FormName = "frmWordCompleteSetup",
       .Steps = {{S::Window}}},
      {.ToolKey = ControlCoderKey, .Launcher = "Show_ControlCoder", .FormName = "frmControlCoder",
       .Steps = {{S::Selection}, {S::TypeWithControls}, {S::Instance}, {S::Designer}, {S::Controls},
                 {S::ChooseControl}, {S::SetUp}},
       .Errors = LaunchErrors::ReportTypeRefusal},
      {.ToolKey = "SAC62", .Launcher = "Show_AutoCoder", .FormName = "frmAutoCoder",
       .Steps = {{S::Instance}, {S::Position}, {S::SetUp}}},
      {.ToolKey = "easr345ghdfSEFGwefkqwerf", .Launcher = "Show_TaskList",
       .FormName = "frmTaskList", .Steps = {{S::Instance}, {S::Position}}},
      {.ToolKey = "wjg7sfg323fsdgsdfg", .Launcher = "Show_AutoAccessKeys",
       .FormName = "frmAutoAccessKeys", .Steps = {{S::TypeWithControls}, {S::Instance}, {S::Position}, {S::SetUp}}},
      {.ToolKey = "SGLV137", .Launcher = "Show_GetLatestVersions",
       .FormName = "frmGetLatestVersions", .Steps = {{S::Instance}, {S::Position}, {S::Confirm}},
       .QuestionKey = "So303Vdfsdrm", .Question = "Are you sure you want the latest versions?"},
      {.ToolKey = "SMCkIns145", .Launcher = "Show_MultiCheckIn",
       .FormName = "frmMultiCheckIn", .Steps = {{S::Instance}, {S::Position}, {S::Confirm}},
       .QuestionKey = "td305fhrwm", .Question = "Are you sure you want to do a multi check in?"},
      {.ToolKey = "SSOs138", .Launcher = "Show_SourceSafeOptions",
       .FormName = "frmMSSourceSafeOptions", .Steps = {{S::Position}}},
      {.ToolKey = "STCod135", .Launcher = "Show_TemplateCoder",
       .FormName = "frmTemplateCoder",
       .Steps = {{S::Selection}, {S::TypeWithControls}, {S::Controls}, {S::Instance}, {S::Position}, {S::SetUp}}},
      {.ToolKey = "SS66", .Launcher = "Show_SearchAddin", .FormName = "frmSearch",
       .Steps = {{S::Instance}, {S::CodeWindow}, {S::SetUp}}, .Errors = LaunchErrors::Report},
      {.ToolKey = "SPB35", .Launcher = "Show_ProcedureBuilder",
       .FormName = "frmProcedureBuilder", .Steps = {{S::Instance}, {S::Position}, {S::SetUp}}},
      {.ToolKey = "SPrB55", .Launcher = "Show_PropertyBuilder",
       .FormName = "frmPropertyBuilder", .Steps = {{S::TypeWithCode}, {S::Instance}, {S::Position}, {S::SetUp}}},
      {.ToolKey = "sdfgsdfg352dfgsdfg", .Launcher = "Show_DBClassGenerator", .FormName = "frmDBClassGenerator",
       .Steps = {{S::Instance}}},
      // The set-up fills the window and shows it itself.
      {.ToolKey = "wesrg455sdfhgbdaszfg", .Launcher = "Show_AutoDocumentor",
       .FormName = "frmAutoDocumentor", .Steps = {{S::Position}, {S::Instance}, {S::SetUp}}, .Show = ShowMode::None},
      {.ToolKey = "regierhgilailsdfg", .Launcher = "Show_AutoEnums",
       .FormName = "frmAutoEnums",
       .Steps = {{S::Position}, {S::Instance}, {S::SelectionQuiet}, {S::TypeWithCode}, {S::SetUp}}},
      {.ToolKey = "tsrjh294er", .Launcher = "Show_TabController",
       .FormName = "frmTabController",
       .Steps = {{S::Selection}, {S::Hourglass}, Pointer(S::TypeWithControls), Pointer(S::Controls), {S::Instance},
                 {S::Position}, {S::SetUp}}},
      {.ToolKey = "skghsfd331fghndfshd", .Launcher = "Show_ClipboardRing",
       .FormName = "frmClipboardRing", .Steps = {{S::Instance}, {S::Position}, {S::SetUp}},
       .Show = ShowMode::Modal, .Unload = UnloadWhen::AfterShow},
      {.ToolKey = "stnhu56sdfhjstfgh", .Launcher = "Show_CustomUtilities",
       .FormName = "frmCustomUtilities", .Steps = {{S::Position}}},
      {.ToolKey = "rtgertg399rsfgjnbdfg", .Launcher = "Show_MenuCopier",
       .FormName = "frmMenuCopier", .Steps = {{S::Selection}, {S::Instance}, {S::Position}, {S::SetUp}},
       .Show = ShowMode::Modal, .Unload = UnloadWhen::AfterShow, .SetUpRefusal = "No Menus available!"},
      {.ToolKey = "selkrjgnsdkjfgn452sekiruhg", .Launcher = "Show_ProjectBackupSetup",
       .FormName = "frmProjectBackupSetup",
       .Steps = {{S::Instance}, {S::Position}, {S::Instance}, {S::SetUp}}},
      {.ToolKey = "sdfgsdf450gsdfg", .Launcher = "Show_MsgBoxBuilder",
       .FormName = "frmMsgboxBuilder", .Steps = {{S::Position}, {S::Instance}}},
      {.ToolKey = ControlDefaulterKey, .Launcher = "Show_ControlDefaulter", .FormName = "frmControlDefaulter",
       .Steps = {{S::Selection}, {S::Instance}, {S::Designer}, {S::Controls}, {S::ChooseControl}, {S::SetUp}}},
      {.ToolKey = "rxgfhlmxgfhegierhgilailsdfg", .Launcher = "Show_TaskTracker", .FormName = "frmTaskTracker",
       .Steps = {{S::Instance}}},
  };
  return rows;
}

}  // namespace

std::span<const LauncherRow> LauncherRows() { return Rows(); }

}  // namespace qv
