// The launchers: each row's selection checks and refusals, and how a tool's registered window is
// placed, primed, shown and unloaded.
#include "commands/Launchers.h"

#include <cstdlib>
#include <iostream>

#include "CommandsTest.h"
#include "core/ToolIdentity.h"
#include "vbrt/edge/App.h"

namespace qv::test {
namespace {

// RunLauncher is given a tool's key, and the tests look at what it leaves behind: messages, loaded
// forms, the mouse pointer and reports. Where a window is needed, ReplaceLauncher puts frmFake
// under the launcher's name, with callbacks that note when they are called. Control then passes
// from the selection checks to the set-up callback, whose SetUpResult decides whether the window
// is shown, refused or unloaded, and on to the after-show step. Replaced launchers outlive a test,
// so a newly replaced name also has to be added to the list in TearDown.
class LauncherTest : public CommandsTest {
 protected:
  // The callbacks capture locals of the finished test by reference, so they are replaced with
  // empty launchers before the base class takes the IDE down.
  void TearDown() override {
    for (std::string_view name : {"Show_ProcedureBuilder", "Show_Stats", "Show_MenuCopier", "Show_GetLatestVersions",
                                  "Show_ControlCoder", "Show_SearchAddin", "Show_TabController"})
      ReplaceLauncher(name, ToolLauncher{});
    CommandsTest::TearDown();
  }
};

// A tool window as the tools' folders make them: a form with the IDE reference.
class frmFake : public vb::Form {
 public:
  // The name given to Form is the one Forms().Find looks up in the tests.
  frmFake() : Form("frmFake") {}
  // It starts as null, so a set-up that finds the IDE here shows that the launcher filled it in
  // beforehand.
  vbide::VBE* VBInstance = nullptr;
};

// Two keys can share one launcher: this one and kProjectStats both reach Show_Stats, which tells
// them apart by Row.Argument.
constexpr std::string_view kModuleStats = "dhmstr456hdfgjdghj";
constexpr std::string_view kProjectStats = "xdfgh456dhgfhdhhdfghgfh";
constexpr std::string_view kStandardsMonitor = "SStMoi150";
constexpr std::string_view kMassPropertyUpdater = "dsgsdfg567sdfg";
constexpr std::string_view kTemplateCoder = "STCod135";
constexpr std::string_view kTabController = "tsrjh294er";
constexpr std::string_view kControlCoder = "SCCo128";
constexpr std::string_view kControlDefaulter = "SCoDr133";
constexpr std::string_view kSearch = "SS66";
constexpr std::string_view kProcedureBuilder = "SPB35";
constexpr std::string_view kMenuCopier = "rtgertg399rsfgjnbdfg";
constexpr std::string_view kGetLatestVersions = "SGLV137";

TEST_F(LauncherTest, ChecksRefuseInRowOrderWithoutAnyWindow) {
  struct Case {
    std::string_view selected;
    std::string_view toolKey;
    std::vector<std::string> messages;
  };
  // An empty message list means that the launch ended without a word, for instance because its
  // checks passed and no window is registered. The same component can suit one tool and not
  // another: frmMenus, a form without controls, is refused by kTemplateCoder but accepted by
  // kStandardsMonitor.
  const Case cases[] = {
      {"", kModuleStats, {"Select a valid module type!"}},
      {"", kProjectStats, {}},
      {"", kStandardsMonitor, {"Select a module!"}},
      {"", "regierhgilailsdfg", {}},  // Auto Enums ends quietly
      {"", "wjg7sfg323fsdgsdfg", {"Select a valid module type!"}},
      {"", kControlCoder, {"Select a module!"}},
      {"", kMenuCopier, {"Select a module!"}},
      {"Module1", kMassPropertyUpdater, {"Select a valid module type!"}},
      {"Module1", kModuleStats, {}},
      {"Module1", kStandardsMonitor, {"Select a valid module type!"}},
      {"ctlEmpty", kMassPropertyUpdater, {"No controls on User Control!"}},
      {"frmMenus", kMassPropertyUpdater, {"No controls on Form!"}},
      {"frmMenus", kTemplateCoder, {"No controls on Form!"}},
      {"frmMenus", kTabController, {"No controls on Form!"}},
      {"frmMenus", kControlCoder, {"No controls on Form!"}},
      {"frmMenus", kControlDefaulter, {"No controls on Form!"}},
      {"frmMenus", kStandardsMonitor, {}},
      {"frmMain", kTemplateCoder, {}},
      {"", kSearch, {"You need to open a code window."}},
      {"", kProcedureBuilder, {}},
  };
  for (const Case& c : cases) {
    Select(c.selected);
    driver.Messages.clear();
    RunLauncher(c.toolKey);
    EXPECT_EQ(driver.Messages, c.messages) << c.toolKey << " on '" << c.selected << "'";
  }
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(vb::Forms().Count(), 0);
  // The Tab Controller shows the hourglass while it looks and puts the pointer back to refuse.
  Select("frmMenus");
  RunLauncher(kTabController);
  EXPECT_EQ(vb::Screen().MousePointer, vb::vbDefault);
}

TEST_F(LauncherTest, ARegisteredWindowIsPlacedPrimedShownAndReused) {
  std::vector<std::string> steps;
  ReplaceLauncher<frmFake>(
      "Show_ProcedureBuilder",
      [&](frmFake& w, Launch& l) {
        // Noting Left and VBInstance from inside the set-up shows that the window is placed and
        // has its IDE reference before this callback runs.
        steps.push_back("set-up with " + std::string(w.VBInstance == vbe.get() ? "the IDE" : "nothing") + " at " +
                        std::to_string(w.Left()) + " for " + std::string(FindTool(l.Row.ToolKey)->Caption));
        return SetUpResult::Show;
      },
      [&](frmFake& w, Launch&) { steps.push_back(w.Visible() ? "after show" : "after, hidden"); });
  RunLauncher(kProcedureBuilder);
  ASSERT_NE(vb::Forms().Find("frmFake"), nullptr);
  vb::Form* first = vb::Forms().Find("frmFake");
  EXPECT_TRUE(first->Visible());
  // The form is still loaded, so the second launch takes the same object and runs both callbacks
  // on it again. A set-up therefore has to cope with a window that was used before.
  RunLauncher(kProcedureBuilder);
  EXPECT_EQ(vb::Forms().Find("frmFake"), first);
  EXPECT_EQ(steps, (std::vector<std::string>{"set-up with the IDE at 500 for Procedure Builder", "after show",
                                             "set-up with the IDE at 500 for Procedure Builder", "after show"}));
}

TEST_F(LauncherTest, StatsAreModalAndUnloadedWhetherShownOrNot) {
  std::vector<std::string> arguments;
  bool show = true;
  ReplaceLauncher<frmFake>("Show_Stats", [&](frmFake&, Launch& l) {
    arguments.emplace_back(l.Row.Argument);
    return show ? SetUpResult::Show : SetUpResult::Stop;
  });
  Select("Module1");
  RunLauncher(kModuleStats);
  // The set-up reads this flag when it is called, so the second launch answers Stop. That is why
  // frmFake appears only once in ModalForms although two arguments were recorded.
  show = false;
  RunLauncher(kProjectStats);
  EXPECT_EQ(arguments, (std::vector<std::string>{"Module Stats", "Project Stats"}));
  EXPECT_EQ(driver.ModalForms, std::vector<std::string>{"frmFake"});
  EXPECT_EQ(vb::Forms().Find("frmFake"), nullptr);
}

TEST_F(LauncherTest, MenuCopierRefusesOrStepsAsideByItsSetUpAnswer) {
  // The callback returns this variable's current value, so one registration serves three launches.
  // Refuse gives the message and unloads, Unload drops the window silently, and Show opens it
  // modally and unloads it afterwards.
  SetUpResult answer = SetUpResult::Refuse;
  ReplaceLauncher<frmFake>("Show_MenuCopier", [&](frmFake&, Launch&) { return answer; });
  Select("frmMenus");
  RunLauncher(kMenuCopier);
  EXPECT_EQ(driver.Messages, std::vector<std::string>{"No Menus available!"});
  EXPECT_EQ(vb::Forms().Find("frmFake"), nullptr);
  answer = SetUpResult::Unload;
  RunLauncher(kMenuCopier);
  // Messages is not cleared between the launches, so a count that is still 1 means that Unload
  // added nothing.
  EXPECT_EQ(driver.Messages.size(), 1u);
  EXPECT_EQ(vb::Forms().Find("frmFake"), nullptr);
  answer = SetUpResult::Show;
  RunLauncher(kMenuCopier);
  EXPECT_EQ(driver.ModalForms, std::vector<std::string>{"frmFake"});
  EXPECT_EQ(vb::Forms().Find("frmFake"), nullptr);
}

TEST_F(LauncherTest, GetLatestVersionsAsksUnlessTheOptionSaysOtherwise) {
  int runs = 0;
  // No set-up is given, so the launch goes straight on to the after-show step, which does the
  // counting.
  ReplaceLauncher<frmFake>("Show_GetLatestVersions", {}, [&](frmFake&, Launch&) { ++runs; });
  struct Case {
    std::string_view stored;
    int answer;
    bool asked;
    int runsAfter;
  };
  // runsAfter is a running total over the rows. The question comes for "1" and for text that is no
  // number, while "0" and "2" run without it; answering No in the second row leaves the total at
  // 1.
  const Case cases[] = {{"0", vb::vbYes, false, 1}, {"1", vb::vbNo, true, 1}, {"1", vb::vbYes, true, 2},
                        {"often", vb::vbYes, true, 3}, {"2", vb::vbYes, false, 4}};
  for (const Case& c : cases) {
    SetOption("So303Vdfsdrm", c.stored);
    driver.Messages.clear();
    // The list is replaced for each row, because a row that asks nothing leaves its answer unused
    // and the next question would otherwise receive it.
    driver.Answers = {c.answer};
    RunLauncher(kGetLatestVersions);
    EXPECT_EQ(driver.Messages, c.asked ? std::vector<std::string>{"Are you sure you want the latest versions?"}
                                       : std::vector<std::string>{})
        << c.stored;
    EXPECT_EQ(runs, c.runsAfter) << c.stored;
  }
}

TEST_F(LauncherTest, ControlCoderTakesTheFirstControlUnlessOneIsSelectedAndRefusesMissingObjects) {
  std::vector<std::string> chosen;
  long error = 0;
  ReplaceLauncher<frmFake>("Show_ControlCoder", [&](frmFake&, Launch& l) {
    chosen.push_back(l.Control->Name() + " " + l.ControlType + " of " + l.ActiveProjectName());
    if (error) vb::Raise(error);
    return SetUpResult::Show;
  });
  // Two selected controls do not count as a choice, so the launcher falls back to the form's first
  // control, Text1, which is neither of them.
  vbe->SelectControls(Component("frmMain"), {"Text3", "Text"});
  RunLauncher(kControlCoder);
  // Exactly one selected control is taken as it is. Its type comes from the control and not from
  // its name: Text is a command button.
  vbe->SelectControls(Component("frmMain"), {"Text"});
  RunLauncher(kControlCoder);
  EXPECT_EQ(chosen, (std::vector<std::string>{"Text1 VB.TextBox of Prj", "Text VB.CommandButton of Prj"}));
  EXPECT_TRUE(driver.Messages.empty());

  // The callback raises whatever number is set here. An object that is not set is turned into the
  // message about the module type, and the next number, an invalid call, goes to reports; the
  // count of 1 there shows that the first was not logged.
  error = vb::vbErrObjectNotSet;
  RunLauncher(kControlCoder);
  EXPECT_EQ(driver.Messages, std::vector<std::string>{"Select a valid module type!"});
  error = vb::vbErrInvalidProcedureCall;
  RunLauncher(kControlCoder);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(reports[0].Source.ends_with(".modConnect.Show_ControlCoder")) << reports[0].Source;
}

TEST_F(LauncherTest, SearchReportsItsFailures) {
  ReplaceLauncher<frmFake>("Show_SearchAddin", [](frmFake&, Launch&) -> SetUpResult { vb::Raise(5); });
  vbe->OpenCodeWindow(Component("Module1"));
  RunLauncher(kSearch);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(reports[0].Source.ends_with(".modConnect.Show_SearchAddin"));
  // The form was created before the set-up raised its error. It is still found among the loaded
  // forms but was never shown.
  EXPECT_FALSE(vb::Forms().Find("frmFake")->Visible());
}

// Two files registering one launcher name: the first stays, and what the connection checks before
// it starts names the name and both places. Run in a child, as the library's registrations are
// for the life of the process.
bool RegisteringTwiceIsNamed() {
  // The RegisterLauncher call has to stay on the very next line, because the expected text is
  // built from this number; the same holds for the second call. No place is passed in either call,
  // so the registration finds it by itself.
  const int first = __LINE__ + 1;  // where the call starts
  RegisterLauncher("Show_Twice", ToolLauncher{.Window = {}, .Instance = {},
                                              .SetUp = [](Launch&) { return SetUpResult::Show; }, .AfterShow = {}});
  const int second = __LINE__ + 1;
  RegisterLauncher("Show_Twice", ToolLauncher{});
  // The path is written out as the fault text shows it, so moving or renaming this file means
  // changing it here too.
  const std::string file = "tests/addin/commands/LauncherTest.cpp:";
  const std::vector<std::string> expected{"the launcher \"Show_Twice\" is registered twice, at " + file +
                                          std::to_string(first) + " and at " + file + std::to_string(second)};
  // StartFaults is a hook that may be unset. The empty list used then cannot equal the expected
  // one, so the check fails in an orderly way instead of calling an empty function.
  const std::vector<std::string> faults = Services().StartFaults ? Services().StartFaults() : std::vector<std::string>{};
  if (faults == expected && LaunchersRegisteredTwice() == expected) return true;
  std::cerr << ::testing::PrintToString(faults);
  return false;
}

TEST(LauncherRegistration, ANameRegisteredTwiceIsAStartFaultNamingBothPlaces) {
  // The result cannot be returned from the child process, so the exit code carries it: 0 when the
  // texts match and 1 when they do not.
  EXPECT_EXIT(std::exit(RegisteringTwiceIsNamed() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace qv::test
