// Every tool command of the add-in's menu, toolbar and the Project Explorer reaches its launcher
// (or its own action) with the row's argument, ignores what fails, and hands the IDE's flags back
// as they came.
#include "codemodel/modVBIDEFunctions.h"
#include "host/ConnectTables.h"
#include "core/modGeneral.h"
#include "host/HostTest.h"

namespace qv::test {
namespace {

class RoutingTest : public HostTest {};

struct Route {
  SinkRef Sink;
  std::string Call;
};

#define LAUNCH(sink, key) Route{QV_SINK(sink), "launch " key}
const std::vector<Route>& Routes() {
  static const std::vector<Route> routes{
      {QV_SINK(AddModuleHeader_MenuHandler), "header Module1"},
      {QV_SINK(AddModuleHeader_ToolbarHandler), "header Module1"},
      LAUNCH(AutoAccessKeys_MenuHandler, "wjg7sfg323fsdgsdfg"),
      LAUNCH(AutoAccessKeys_ToolbarHandler, "wjg7sfg323fsdgsdfg"),
      LAUNCH(ProjWin_AutoAccessKeys_Handler, "wjg7sfg323fsdgsdfg"),
      LAUNCH(AutoCoder_MenuHandler, "SAC62"),
      LAUNCH(AutoCoder_ToolBarHandler, "SAC62"),
      LAUNCH(AutoDocumentor_MenuHandler, "wesrg455sdfhgbdaszfg"),
      LAUNCH(AutoDocumentor_ToolbarHandler, "wesrg455sdfhgbdaszfg"),
      LAUNCH(AutoEnums_MenuHandler, "regierhgilailsdfg"),
      LAUNCH(AutoEnums_ToolBarHandler, "regierhgilailsdfg"),
      LAUNCH(ClipboardRing_MenuHandler, "skghsfd331fghndfshd"),
      LAUNCH(ClipboardRing_ToolBarHandler, "skghsfd331fghndfshd"),
      LAUNCH(CodeMaintenance_MenuHandler, "SCM97"),
      LAUNCH(CodeMaintenance_ToolBarHandler, "SCM97"),
      LAUNCH(ControlCoder_MenuHandler, "SCCo128"),
      LAUNCH(ControlCoder_ToolBarHandler, "SCCo128"),
      LAUNCH(ControlDefaulter_MenuHandler, "SCoDr133"),
      LAUNCH(ControlDefaulter_ToolBarHandler, "SCoDr133"),
      {QV_SINK(CustomErrorHandlers_MenuHandler), "custom errors"},
      {QV_SINK(CustomErrorHandlers_ToolBarHandler), "custom errors"},
      LAUNCH(CustomUtilities_MenuHandler, "stnhu56sdfhjstfgh"),
      LAUNCH(CustomUtilities_ToolBarHandler, "stnhu56sdfhjstfgh"),
      LAUNCH(DBClassGenerator_MenuHandler, "sdfgsdfg352dfgsdfg"),
      LAUNCH(DBClassGenerator_ToolBarHandler, "sdfgsdfg352dfgsdfg"),
      LAUNCH(DBScripter_MenuHandler, "SDDSr111"),
      LAUNCH(DBScripter_ToolbarHandler, "SDDSr111"),
      LAUNCH(GeneralOptions_MenuHandler, "SGOs153"),
      LAUNCH(GeneralOptions_ToolBarHandler, "SGOs153"),
      LAUNCH(GetLatestVersions_MenuHandler, "SGLV137"),
      LAUNCH(GetLatestVersions_ToolBarHandler, "SGLV137"),
      {QV_SINK(HotKeySetup_MenuHandler), "hot keys"},
      {QV_SINK(HotKeySetup_ToolbarHandler), "hot keys"},
      LAUNCH(MassPropertyUpdater_MenuHandler, "dsgsdfg567sdfg"),
      LAUNCH(MassPropertyUpdater_ToolbarHandler, "dsgsdfg567sdfg"),
      LAUNCH(ProjWin_MassPropertyUpdater_Handler, "dsgsdfg567sdfg"),
      LAUNCH(MenuCopier_MenuHandler, "rtgertg399rsfgjnbdfg"),
      LAUNCH(MenuCopier_ToolBarHandler, "rtgertg399rsfgjnbdfg"),
      LAUNCH(ProjWin_MenuCopier_Handler, "rtgertg399rsfgjnbdfg"),
      LAUNCH(ModuleStats_MenuHandler, "dhmstr456hdfgjdghj"),
      LAUNCH(ModuleStats_ToolBarHandler, "dhmstr456hdfgjdghj"),
      LAUNCH(ProjWin_Form_Module_Stats_Handler, "dhmstr456hdfgjdghj"),
      LAUNCH(ProjWin_Modules_Module_Stats_Handler, "dhmstr456hdfgjdghj"),
      LAUNCH(MsgBoxBuilder_MenuHandler, "sdfgsdf450gsdfg"),
      LAUNCH(MsgBoxBuilder_ToolBarHandler, "sdfgsdf450gsdfg"),
      LAUNCH(MultiCheckIns_MenuHandler, "SMCkIns145"),
      LAUNCH(MultiCheckIns_ToolBarHandler, "SMCkIns145"),
      LAUNCH(Sourcesafe_Options_MenuHandler, "SSOs138"),
      LAUNCH(Sourcesafe_Options_ToolBarHandler, "SSOs138"),
      LAUNCH(ProcedureBuilder_MenuHandler, "SPB35"),
      LAUNCH(ProcedureBuilder_ToolBarHandler, "SPB35"),
      {QV_SINK(ProjectBackup_MenuHandler), "backup of the connected IDE"},
      {QV_SINK(ProjectBackup_ToolHandler), "backup of the connected IDE"},
      LAUNCH(ProjectBackup_Setup_MenuHandler, "selkrjgnsdkjfgn452sekiruhg"),
      LAUNCH(ProjectBackup_Setup_ToolHandler, "selkrjgnsdkjfgn452sekiruhg"),
      LAUNCH(ProjectStats_MenuHandler, "xdfgh456dhgfhdhhdfghgfh"),
      LAUNCH(ProjectStats_ToolBarHandler, "xdfgh456dhgfhdhhdfghgfh"),
      LAUNCH(ProjWin_Project_Stats_Handler, "xdfgh456dhgfhdhhdfghgfh"),
      LAUNCH(PropertyBuilder_MenuHandler, "SPrB55"),
      LAUNCH(PropertyBuilder_ToolBarHandler, "SPrB55"),
      LAUNCH(Search_MenuHandler, "SS66"),
      LAUNCH(Search_ToolBarHandler, "SS66"),
      LAUNCH(SQL_Formatter_MenuHandler, "SSF120"),
      LAUNCH(SQL_Formatter_ToolbarHandler, "SSF120"),
      LAUNCH(StandardsMonitor_MenuHandler, "SStMoi150"),
      LAUNCH(StandardsMonitor_ToolbarHandler, "SStMoi150"),
      LAUNCH(ProjWin_StandardsMonitor_Handler, "SStMoi150"),
      LAUNCH(StringsWriter_MenuHandler, "SSW118"),
      LAUNCH(StringsWriter_ToolbarHandler, "SSW118"),
      LAUNCH(TabController_MenuHandler, "tsrjh294er"),
      LAUNCH(TabController_ToolBarHandler, "tsrjh294er"),
      LAUNCH(ProjWin_TabController_Handler, "tsrjh294er"),
      LAUNCH(TaskList_MenuHandler, "easr345ghdfSEFGwefkqwerf"),
      LAUNCH(TaskList_ToolBarHandler, "easr345ghdfSEFGwefkqwerf"),
      LAUNCH(TaskTracker_MenuHandler, "rxgfhlmxgfhegierhgilailsdfg"),
      LAUNCH(TaskTracker_ToolBarHandler, "rxgfhlmxgfhegierhgilailsdfg"),
      LAUNCH(TemplateCoder_MenuHandler, "STCod135"),
      LAUNCH(TemplateCoder_ToolBarHandler, "STCod135"),
      LAUNCH(WordComplete_MenuHandler, "ShWoC90"),
      LAUNCH(WordComplete_ToolbarHandler, "ShWoC90"),
      LAUNCH(WordComplete_Options_MenuHandler, "SWCtSp91"),
      LAUNCH(WordComplete_Options_ToolbarHandler, "SWCtSp91"),
      {QV_SINK(Close_Inactive_Windows_MenuBarHandler), "close inactive"},
      {QV_SINK(Close_Inactive_Windows_ToolBarHandler), "close inactive"},
      {QV_SINK(Window_Menu_Close_All_Inactive_Windows_Handler), "close inactive"},
      {QV_SINK(Clear_Immediate_Window_MenuBarHandler), "clear immediate"},
      {QV_SINK(Clear_Immediate_Window_ToolBarHandler), "clear immediate"},
      {QV_SINK(ImmWindow_ClearImmediateWindow_Handler), "clear immediate"},
      {QV_SINK(Auto_Declare_MenuBarHandler), "auto declare"},
      {QV_SINK(Auto_Declare_ToolBarHandler), "auto declare"},
      {QV_SINK(ProcRecoder_ShowError_MenuHandler), "recoder dghdf4hfghrbdfsb"},
      {QV_SINK(ProcRecoder_FormatProcedure_ToolBarHandler), "recoder skldfjsd456fhasdkjlfhas456ksdfgludhfasd"},
      {QV_SINK(ProcRecoder_MoveDeclarations_MenuHandler), "recoder dfgmsdgsu465dfgsdfg"},
      {QV_SINK(ProcRecoder_CommentBlock_MenuHandler), "recoder segrsfdgd546fgtrtssa"},
  };
  return routes;
}
#undef LAUNCH

TEST_F(RoutingTest, EveryToolCommandReachesItsLauncherAndHandsTheFlagsBack) {
  Connect& addin = ConnectAddin();
  vbe->SetSelectedVBComponent(vbe->ActiveVBProject()->VBComponents().Item("Module1"));
  std::vector<std::string> calls;
  auto& services = Services();
  services.RunLauncher = [&](std::string_view key) { calls.push_back("launch " + std::string(key)); };
  services.AddModuleHeader = [&](vbide::VBComponent* c) { calls.push_back("header " + (c ? c->Name() : "none")); };
  services.DoZip = [&] {
    calls.push_back(gobjVBInstance == addin.VBInstance ? "backup of the connected IDE" : "backup of nothing");
  };
  services.ShowFormForHotKeySetup = [&] { calls.push_back("hot keys"); };
  services.CloseInactiveWindows = [&] { calls.push_back("close inactive"); };
  services.ClearImmediateWindow = [&] { calls.push_back("clear immediate"); };
  services.AutoDeclare = [&](vbide::VBE*) { calls.push_back("auto declare"); };
  services.RecoderCommand = [&](vbide::VBE*, std::string_view key) { calls.push_back("recoder " + std::string(key)); };
  // The custom error handlers' window is a form class of its own tool; until it exists, the
  // command shows nothing, and the test stands one in.
  vb::Forms().RegisterClass("frmCustomErrorHandlers", [&]() -> vb::Form& {
    calls.push_back("custom errors");
    vb::Raise(vb::vbErrInvalidProcedureCall);
  });
  office::CommandBarControl& control = *Bars().ActiveMenuBar()->Controls().Item(1);

  for (const Route& route : Routes()) {
    for (bool flags : {false, true}) {
      calls.clear();
      bool handled = flags, cancelDefault = flags;
      (addin.*route.Sink.Click)(control, handled, cancelDefault);
      EXPECT_EQ(calls, std::vector<std::string>{route.Call}) << route.Call;
      EXPECT_EQ(handled, flags);
      EXPECT_EQ(cancelDefault, flags);
    }
  }
  // A launcher that fails is passed over: nothing reaches the error window, the flags stay.
  services.RunLauncher = [](std::string_view) { vb::Raise(91); };
  bool handled = true, cancelDefault = false;
  addin.Search_MenuHandler_Click(control, handled, cancelDefault);
  EXPECT_TRUE(handled);
  EXPECT_FALSE(cancelDefault);
  EXPECT_TRUE(reports.empty());
  vb::Forms().RegisterClass("frmCustomErrorHandlers", []() -> vb::Form& { vb::Raise(vb::vbErrInvalidProcedureCall); });
}

// The clicks reach the handlers through the entries the connection made: a tool's menu item and
// toolbar button, and its Project Explorer command once its flag is on.
TEST_F(RoutingTest, ClickingTheEntriesRunsTheSameLauncher) {
  CreateDefaultSettings();
  for (std::string_view suffix : {"nM164", "b165", "qfjasdrth"}) SetOption("dhmstr456hdfgjdghj" + std::string(suffix), "True");
  Connect& addin = ConnectAddin();
  std::vector<std::string> keys;
  Services().RunLauncher = [&](std::string_view key) { keys.emplace_back(key); };
  for (CommandSink Connect::*sink : {&Connect::ModuleStats_MenuHandler, &Connect::ModuleStats_ToolBarHandler,
                     &Connect::ProjWin_Form_Module_Stats_Handler, &Connect::ProjWin_Modules_Module_Stats_Handler}) {
    ASSERT_TRUE((addin.*sink).Control);
    office::Click(*(addin.*sink).Control);
  }
  EXPECT_EQ(keys, std::vector<std::string>(4, "dhmstr456hdfgjdghj"));
}

}  // namespace
}  // namespace qv::test
