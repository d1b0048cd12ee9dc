// Every tool command of the add-in's menu, toolbar and the Project Explorer reaches its launcher
// (or its own action) with the row's argument, ignores what fails, and hands the IDE's flags back
// as they came.
#include "codemodel/modVBIDEFunctions.h"
#include "host/ConnectTables.h"
#include "core/ToolKeys.h"
#include "core/modGeneral.h"
#include "host/HostTest.h"

namespace qv::test {
namespace {

class RoutingTest : public HostTest {};

// A tool's menu item and toolbar button run one click, made from its row; an IDE-menu command has
// a sink of its own.
struct Route {
  std::string_view Tool;
  SinkRef Sink;
  std::string Call;
};

#define TOOL(key, call) Route{key, {}, call}
#define LAUNCH(sink, key) Route{{}, QV_SINK(sink), "launch " key}
const std::vector<Route>& Routes() {
  static const std::vector<Route> routes{
      TOOL(AddModuleHeaderKey, "header Module1"),
      TOOL(AutoAccessKeysKey, "launch wjg7sfg323fsdgsdfg"),
      LAUNCH(ProjWin_AutoAccessKeys_Handler, "wjg7sfg323fsdgsdfg"),
      TOOL(AutoCoderKey, "launch SAC62"),
      TOOL(AutoDocumentorKey, "launch wesrg455sdfhgbdaszfg"),
      TOOL(AutoEnumsKey, "launch regierhgilailsdfg"),
      TOOL(ClipboardRingKey, "launch skghsfd331fghndfshd"),
      TOOL(CodeMaintenanceKey, "launch SCM97"),
      TOOL(ControlCoderKey, "launch SCCo128"),
      TOOL(ControlDefaulterKey, "launch SCoDr133"),
      TOOL(CustomErrorHandlersKey, "custom errors"),
      TOOL(CustomUtilitiesKey, "launch stnhu56sdfhjstfgh"),
      TOOL(DbClassGeneratorKey, "launch sdfgsdfg352dfgsdfg"),
      TOOL(DbDataScripterKey, "launch SDDSr111"),
      TOOL(GeneralOptionsKey, "launch SGOs153"),
      TOOL(GetLatestVersionsKey, "launch SGLV137"),
      TOOL(HotKeySetupKey, "hot keys"),
      TOOL(MassPropertyUpdaterKey, "launch dsgsdfg567sdfg"),
      LAUNCH(ProjWin_MassPropertyUpdater_Handler, "dsgsdfg567sdfg"),
      TOOL(MenuCopierKey, "launch rtgertg399rsfgjnbdfg"),
      LAUNCH(ProjWin_MenuCopier_Handler, "rtgertg399rsfgjnbdfg"),
      TOOL(ModuleStatsKey, "launch dhmstr456hdfgjdghj"),
      LAUNCH(ProjWin_Form_Module_Stats_Handler, "dhmstr456hdfgjdghj"),
      LAUNCH(ProjWin_Modules_Module_Stats_Handler, "dhmstr456hdfgjdghj"),
      TOOL(MsgBoxBuilderKey, "launch sdfgsdf450gsdfg"),
      TOOL(MultiCheckInKey, "launch SMCkIns145"),
      TOOL(SourceSafeOptionsKey, "launch SSOs138"),
      TOOL(ProcedureBuilderKey, "launch SPB35"),
      TOOL(ProjectBackupKey, "backup of the connected IDE"),
      TOOL(ProjectBackupSetupKey, "launch selkrjgnsdkjfgn452sekiruhg"),
      TOOL(ProjectStatsKey, "launch xdfgh456dhgfhdhhdfghgfh"),
      LAUNCH(ProjWin_Project_Stats_Handler, "xdfgh456dhgfhdhhdfghgfh"),
      TOOL(PropertyBuilderKey, "launch SPrB55"),
      TOOL(SearchToolKey, "launch SS66"),
      TOOL(SqlFormatterKey, "launch SSF120"),
      TOOL(StandardsMonitorKey, "launch SStMoi150"),
      LAUNCH(ProjWin_StandardsMonitor_Handler, "SStMoi150"),
      TOOL(StringsWriterKey, "launch SSW118"),
      TOOL(TabControllerKey, "launch tsrjh294er"),
      LAUNCH(ProjWin_TabController_Handler, "tsrjh294er"),
      TOOL(TaskListKey, "launch easr345ghdfSEFGwefkqwerf"),
      TOOL(TaskTrackerKey, "launch rxgfhlmxgfhegierhgilailsdfg"),
      TOOL(TemplateCoderKey, "launch STCod135"),
      TOOL(WordCompleteKey, "launch ShWoC90"),
      TOOL(WordCompleteSetupKey, "launch SWCtSp91"),
      TOOL(CloseInactiveWindowsKey, "close inactive"),
      {{}, QV_SINK(Window_Menu_Close_All_Inactive_Windows_Handler), "close inactive"},
      TOOL(ClearImmediateWindowKey, "clear immediate"),
      {{}, QV_SINK(ImmWindow_ClearImmediateWindow_Handler), "clear immediate"},
      TOOL(AutoDeclareKey, "auto declare"),
      TOOL(ShowErrorKey, "recoder dghdf4hfghrbdfsb"),
      TOOL(FormatProcedureKey, "recoder skldfjsd456fhasdkjlfhas456ksdfgludhfasd"),
      TOOL(MoveDeclarationsKey, "recoder dfgmsdgsu465dfgsdfg"),
      TOOL(CommentBlockKey, "recoder segrsfdgd546fgtrtssa"),
  };
  return routes;
}
#undef LAUNCH
#undef TOOL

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
      if (route.Tool.empty())
        (addin.*route.Sink.Click)(control, handled, cancelDefault);
      else
        addin.ToolClick(route.Tool)(control, handled, cancelDefault);
      EXPECT_EQ(calls, std::vector<std::string>{route.Call}) << route.Call;
      EXPECT_EQ(handled, flags);
      EXPECT_EQ(cancelDefault, flags);
    }
  }
  // A launcher that fails is passed over: nothing reaches the error window, the flags stay.
  services.RunLauncher = [](std::string_view) { vb::Raise(91); };
  bool handled = true, cancelDefault = false;
  addin.ToolClick(SearchToolKey)(control, handled, cancelDefault);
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
  for (CommandSink* sink : {addin.ToolSink(ModuleStatsKey, false), addin.ToolSink(ModuleStatsKey, true),
                            &addin.ProjWin_Form_Module_Stats_Handler, &addin.ProjWin_Modules_Module_Stats_Handler}) {
    ASSERT_TRUE(sink->Control);
    office::Click(*sink->Control);
  }
  EXPECT_EQ(keys, std::vector<std::string>(4, "dhmstr456hdfgjdghj"));
}

}  // namespace
}  // namespace qv::test
