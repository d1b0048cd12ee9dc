// The task store and resources, the task windows, the stopwatch and the Task Tracker's saved clock.
#include <fstream>

#include "ProjectTest.h"
#include "core/modRegistry.h"
#include "forms/Automation.h"
#include "host/ConnectServices.h"
#include "office/CommandBars.h"
#include "project/clsTaskTrackerTimer.h"
#include "project/frmTaskEdit.h"
#include "project/frmTaskList.h"
#include "project/frmTaskTracker.h"
#include "project/modTasks.h"
#include "registry/Settings.h"
#include "support/JumpingClock.h"
#include "vbrt/files/Paths.h"
#include "vbrt/runtime/Clipboard.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

clsTask Task(std::string priority, std::string status, std::string object = "", std::string resource = "Unassigned",
             std::string description = "") {
  clsTask t;
  t.Priority(std::move(priority));
  t.Status(std::move(status));
  t.ObjectName(std::move(object));
  t.Resource(std::move(resource));
  t.Description(std::move(description));
  return t;
}

std::vector<std::string> Fields(const clsTask& t) {
  return {t.Priority(), t.Status(), t.ObjectName(), t.Resource(), t.Description()};
}

class Tasks : public ProjectTest {
 protected:
  std::string TasksKey() const { return SettingsSubkeyPath(SubtreeTasks, {"SampleOrders"}); }
  std::string Stored(const std::string& name) const {
    return GetRegistryValue(reg::HKEY_CURRENT_USER, TasksKey(), name);
  }
  std::vector<std::vector<std::string>> Rows(const frmTaskList& w) const {
    std::vector<std::vector<std::string>> rows;
    for (int i = 1; i <= w.lvwTasks.ListItems().Count(); ++i) {
      const auto& item = w.lvwTasks.ListItems().Item(i);
      rows.push_back({item.Text, item.SubItems(1), item.SubItems(2), item.SubItems(3), item.SubItems(4)});
    }
    return rows;
  }
};

TEST_F(Tasks, StoreKeepsWhatItIsGivenAndReadsShortValuesToo) {
  const std::string sep(1, TaskFieldSeparator);
  WriteTasks("SampleOrders", {Task("High", "In Progress", "modMain", "Bob", "line one\r\nline two"),
                              Task("", "On Hold"), Task("Low", "OK to Delete", "", "", "a\x88" "b")});
  EXPECT_EQ(Stored("1_High"), "In Progress" + sep + "modMain" + sep + "Bob" + sep + "line one\r\nline two");
  EXPECT_EQ(Stored("2_"), "On Hold" + sep + sep + "Unassigned" + sep);
  // A separator typed into a field can't split the task.
  EXPECT_EQ(Stored("3_Low"), "OK to Delete" + sep + sep + sep + "a^b");

  // A value with fewer than four fields (edited by hand) reads the rest as empty; the tasks
  // after it are read too.
  SetRegistryValue(reg::HKEY_CURRENT_USER, TasksKey(), "4_Medium", 1, "In Progress");
  SetRegistryValue(reg::HKEY_CURRENT_USER, TasksKey(), "5_Low", 1, "On Hold" + sep + sep + sep + "last");
  auto tasks = ReadTasks("SampleOrders");
  ASSERT_EQ(tasks.size(), 5u);
  EXPECT_EQ(Fields(tasks[0]), (std::vector<std::string>{"High", "In Progress", "modMain", "Bob", "line one\r\nline two"}));
  EXPECT_EQ(Fields(tasks[1])[0], "");
  EXPECT_EQ(Fields(tasks[3]), (std::vector<std::string>{"Medium", "In Progress", "", "", ""}));
  EXPECT_EQ(Fields(tasks[4])[4], "last");

  WriteTasks("SampleOrders", {});
  EXPECT_EQ(EnumRegistryKey(reg::HKEY_CURRENT_USER, SettingsSubkeyPath(SubtreeTasks), 0), NotFound);
  // An empty project name never reaches the store's keys.
  WriteTasks("Other", {Task("High", "On Hold")});
  EXPECT_THROW(WriteTasks("", {}), vb::VbError);
  EXPECT_EQ(ReadTasks("Other").size(), 1u);

  WriteResources({"Bob", "bob", "Ann"});
  EXPECT_EQ(ReadResources(), (std::vector<std::string>{"Bob", "Ann"}));
}

TEST_F(Tasks, ListFiltersKeepHiddenTasksAndDeletes) {
  WriteTasks("SampleOrders", {Task("High", "In Progress", "", "Unassigned", "one"), Task("High", "On Hold"),
                              Task("Low", "In Progress"), Task("High", "In Progress", "", "Unassigned", "four")});
  auto& w = vb::FormInstance<frmTaskList>();
  EXPECT_EQ(Rows(w).size(), 4u);
  w.cboPriority.Text("High");
  w.cboStatus.Text("In Progress");
  ASSERT_EQ(Rows(w).size(), 2u);
  EXPECT_EQ(Rows(w)[1][4], "four");

  // The Delete key asks; No keeps the row.
  w.Show();
  w.lvwTasks.ListItems().Item(1).Selected(true);
  driver.Button(vb::vbNo);
  vb::automation::Keys("frmTaskList.lvwTasks", "{DEL}");
  EXPECT_EQ(Rows(w).size(), 2u);
  EXPECT_EQ(Messages().back(), "msgbox [Qorvanette] Are you sure you want to delete this task? -> No");
  // The button deletes without asking and saves; the hidden tasks stay stored, each in its place.
  vb::automation::Click("frmTaskList.cmdDelete");
  auto stored = ReadTasks("SampleOrders");
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0].Status(), "On Hold");
  EXPECT_EQ(stored[1].Priority(), "Low");
  EXPECT_EQ(stored[2].Description(), "four");
  w.cboPriority.Text("");
  w.cboStatus.Text("");
  EXPECT_EQ(Rows(w)[2][4], "four");
  w.cboPriority.Text("High");
  w.cboStatus.Text("In Progress");
  w.lvwTasks.ListItems().Item(1).Selected(true);
  vb::automation::Click("frmTaskList.cmdDelete");
  EXPECT_FALSE(w.cmdEdit.Enabled());
  EXPECT_FALSE(w.cmdDelete.Enabled());
  EXPECT_FALSE(w.cmdExport.Enabled());
  EXPECT_FALSE(w.mnuExport.Enabled());
  EXPECT_TRUE(w.cmdAdd.Enabled());
  EXPECT_EQ(ReadTasks("SampleOrders").size(), 2u);
  EXPECT_TRUE(reports.empty());
}

TEST_F(Tasks, ExportQuotesOnlyTheFieldsThatNeedIt) {
  WriteTasks("SampleOrders", {Task("High", "On Hold", "modMain", "Bob", "plain"),
                              Task("Low", "On Hold", "", "Unassigned", "a, \"b\"\r\nc"),
                              // Formulas a spreadsheet would run are read as text; a sign inside stays.
                              Task("Low", "On Hold", "=cmd|' /C calc'!A0", "+1", "-2, \"x\""),
                              Task("Low", "On Hold", "@SUM(A1)", "Bob", "a=b+c-d@e"),
                              // Spreadsheets pass over leading tabs and carriage returns.
                              Task("Low", "On Hold", "\t=1+1", "\r-2", "\tplain")});
  auto& w = vb::FormInstance<frmTaskList>();
  w.Show();
  driver.Button(vb::vbOK);
  vb::automation::Click("frmTaskList.cmdExport");
  const fs::path csv = dir / "work" / "App" / "SampleOrders_Tasks.csv";
  EXPECT_EQ(vb::ReadFileBytes(csv),
            "Priority,Status,Object,Resource,Description\r\n"
            "High,On Hold,modMain,Bob,plain\r\n"
            "Low,On Hold,,Unassigned,\"a, \"\"b\"\"\r\nc\"\r\n"
            "Low,On Hold,\"'=cmd|' /C calc'!A0\",\"'+1\",\"'-2, \"\"x\"\"\"\r\n"
            "Low,On Hold,\"'@SUM(A1)\",Bob,a=b+c-d@e\r\n"
            "Low,On Hold,\"'\t=1+1\",\"'\r-2\",\tplain\r\n");
  EXPECT_EQ(Messages().back(), "msgbox [Qorvanette] " + vb::PathText(csv) + " created. -> OK");
  EXPECT_TRUE(w.cmdExport.Enabled());
}

TEST_F(Tasks, EditDialogBindsTheTaskAndAFrameCloseIsCancel) {
  WriteResources({"Ann"});
  auto& w = vb::FormInstance<frmTaskList>();
  w.Show();
  // Add, the dialog closed with its frame: nothing added.
  driver.Modal("frmTaskEdit", [] { vb::automation::Close("frmTaskEdit"); });
  vb::automation::Click("frmTaskList.mnuAdd");
  EXPECT_EQ(Rows(w).size(), 0u);
  // Add, left as it opens.
  driver.Modal("frmTaskEdit", [] { vb::automation::Click("frmTaskEdit.cmdOK"); });
  vb::automation::Click("frmTaskList.mnuAdd");
  ASSERT_EQ(Rows(w).size(), 1u);
  EXPECT_EQ(Rows(w)[0], (std::vector<std::string>{"Medium", "Needs to be Started", "", "Unassigned", ""}));
  // Edit a task whose resource is gone: it keeps it; a status picked reaches the row.
  w.lvwTasks.ListItems().Item(1).SubItems(3, "Zed");
  w.lvwTasks.ListItems().Item(1).Selected(true);
  driver.Modal("frmTaskEdit", [] {
    EXPECT_EQ(vb::automation::Read("frmTaskEdit.cboResource.Text"), "Unassigned");
    EXPECT_EQ(vb::automation::Read("frmTaskEdit.Caption"), "Edit Task");
    vb::automation::Pick("frmTaskEdit.cboStatus", "In Progress");
    vb::automation::Click("frmTaskEdit.cmdOK");
  });
  vb::automation::Click("frmTaskList.mnuEdit");
  EXPECT_EQ(Rows(w)[0], (std::vector<std::string>{"Medium", "In Progress", "", "Zed", ""}));
  // Nothing was saved by the menu items.
  EXPECT_TRUE(ReadTasks("SampleOrders").empty());
  EXPECT_TRUE(reports.empty());
}

TEST_F(Tasks, ResourcesAreSavedOnOkAndAtEachConfirmedDelete) {
  WriteResources({"Ann", "Bob"});
  auto& list = vb::FormInstance<frmTaskList>();
  list.Show();
  driver.Modal("frmTaskResources", [&] {
    // Add "bob", then "  Cy  "; a blank name can't be confirmed.
    driver.Modal("frmTaskNewResource", [] {
      vb::automation::SetValue("frmTaskNewResource.txtName", "   ");
      EXPECT_EQ(vb::automation::Read("frmTaskNewResource.cmdOK.Enabled"), "False");
      vb::automation::SetValue("frmTaskNewResource.txtName", "bob");
      vb::automation::Click("frmTaskNewResource.cmdOK");
    });
    vb::automation::Click("frmTaskResources.cmdAdd");
    driver.Modal("frmTaskNewResource", [] { vb::automation::Close("frmTaskNewResource"); });  // Cancel
    vb::automation::Click("frmTaskResources.cmdAdd");
    vb::automation::Pick("frmTaskResources.lvwResources", "1");
    driver.Button(vb::vbYes);
    vb::automation::Keys("frmTaskResources.lvwResources", "{DEL}");
    // Saved at once: Ann gone, Bob and bob one value.
    EXPECT_EQ(ReadResources(), (std::vector<std::string>{"Bob"}));
    vb::automation::Close("frmTaskResources");  // Cancel: what the delete saved stays
  });
  vb::automation::Click("frmTaskList.mnuResources");
  EXPECT_EQ(Messages().back(), "msgbox [Qorvanette] Are you sure you want to delete resource Ann? -> Yes");
  EXPECT_EQ(ReadResources(), (std::vector<std::string>{"Bob"}));
  EXPECT_EQ(list.cboResource.ListCount(), 4);  // after Cancel the filter keeps "", Unassigned, Ann, Bob
  EXPECT_TRUE(reports.empty());
}

TEST(TaskStopwatch, TicksRollOnlyAtFiftyNine) {
  struct Display : TaskTrackerDisplay {
    long s = -1, m = -1, h = -1;
    void SetDisplay(long seconds, long minutes, long hours) override { s = seconds, m = minutes, h = hours; }
    std::string GetElapsedTime() override { return {}; }
  } display;
  clsTaskTrackerTimer timer;
  timer.frmTaskTracker = &display;
  std::string events;
  timer.Second.Bind([&] { events += "S"; });
  timer.Minute.Bind([&] { events += "M"; });
  timer.Hour.Bind([&] { events += "H"; });
  timer.IncrementTimer();  // neither counting nor paused
  EXPECT_EQ(events, "");

  timer.SetTime("0:59:59");
  EXPECT_EQ(std::tie(display.s, display.m, display.h), std::make_tuple(59L, 59L, 0L));
  timer.StartCounting("x");
  timer.IncrementTimer();
  EXPECT_EQ(events, "MHS");
  EXPECT_EQ(std::make_tuple(timer.Hours(), timer.Minutes(), timer.Seconds()), std::make_tuple(1L, 0L, 0L));

  timer.SetTime("00:00:00");
  events.clear();
  for (int i = 0; i < 3600; ++i) timer.IncrementTimer();
  EXPECT_EQ(std::count(events.begin(), events.end(), 'M'), 60);
  EXPECT_EQ(std::count(events.begin(), events.end(), 'H'), 1);
  EXPECT_EQ(std::make_tuple(timer.Hours(), timer.Minutes(), timer.Seconds()), std::make_tuple(1L, 0L, 0L));

  timer.PauseCounting();
  timer.IncrementTimer();
  EXPECT_EQ(timer.Seconds(), 0);
  EXPECT_TRUE(timer.Paused());
  EXPECT_FALSE(timer.Counting());

  // Minutes above 59 come only from SetTime and never roll into the hour.
  timer.SetTime("0:75:59");
  timer.StartCounting("x");
  events.clear();
  timer.IncrementTimer();
  EXPECT_EQ(timer.Minutes(), 76);
  EXPECT_EQ(events, "MS");

  // Two parts: hours and minutes taken, then the error; the display is left as it was.
  display.s = -1;
  EXPECT_THROW(timer.SetTime("12:30"), vb::VbError);
  EXPECT_EQ(std::make_tuple(timer.Hours(), timer.Minutes(), timer.Seconds()), std::make_tuple(12L, 30L, 0L));
  EXPECT_EQ(display.s, -1);
}

class TaskTracker : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    auto bar = vbe.CommandBars()->Add("Task Tracker", office::msoBarTop);
    gobjTaskTrackerButton = bar->Controls().Add();
    gobjTaskTrackerButton->Caption("Task Tracker");
  }
  void TearDown() override {
    ProjectTest::TearDown();
    gobjTaskTrackerButton = nullptr;
  }
  static std::string Saved(const std::string& section) {
    return vb::GetSetting(gstrAppName, section, "dfgsdfguoauwe", "<none>");
  }
};

TEST_F(TaskTracker, CountsOnTheButtonPastesAndSavesTheClock) {
  StartTaskTracker(&vbe);  // the bar's button: no window shown
  auto& w = vb::FormInstance<frmTaskTracker>();
  EXPECT_FALSE(w.Visible());
  EXPECT_EQ(gobjTaskTrackerButton->TooltipText(), "No Reference");
  EXPECT_EQ(w.txtReference.Text(), "No Reference");
  vb::AdvanceClock(75000);
  EXPECT_EQ(gobjTaskTrackerButton->Caption(), "00:01:15");

  // The caret at column 4 of "abcdef": the time goes in there; the reference "No Reference" is left out.
  auto module = vbe.VBProjects().Item("SampleOrders")->VBComponents().Item("modMain");
  vbe.OpenCodeWindow(module);
  module->CodeModule()->InsertLines(1, "abcdef");
  module->CodeModule()->CodePane()->SetSelection(1, 4, 1, 4);
  w.Show();
  vb::automation::Click("frmTaskTracker.cmdPasteCode");
  EXPECT_EQ(module->CodeModule()->Lines(1, 1), "abc00:01:15def");
  w.txtReference.Text("Fix login");
  vb::automation::Click("frmTaskTracker.cmdCopyToClipboard");
  EXPECT_EQ(vb::Clipboard().GetText(), "Fix login 00:01:15");

  vb::Unload(w);
  EXPECT_EQ(Saved("TTSampleOrders"), "00:01:15!Fix login");
  EXPECT_TRUE(reports.empty());
}

// The clock counts the time worked: 20 seconds across a switch to summer time show 00:00:20.
TEST_F(TaskTracker, CountsTheTimeWorkedWhateverTheWallClockDoes) {
  const qvtest::JumpingClock machine(*vb::ExactDate(2026, 3, 29, 1, 59, 50), 3600000, 10000, 3600000);
  StartTaskTracker(&vbe);
  vb::AdvanceClock(20000);
  EXPECT_EQ(gobjTaskTrackerButton->Caption(), "00:00:20");
  vb::Unload(vb::FormInstance<frmTaskTracker>());
  EXPECT_TRUE(reports.empty());
}

// A reference that would make the caret's line longer than VB takes is refused with the message
// every writer gives, wherever the caret stands; a line that just fits is written.
TEST_F(TaskTracker, PasteKeepsToVbsLineLength) {
  StartTaskTracker(&vbe);
  auto& w = vb::FormInstance<frmTaskTracker>();
  vb::AdvanceClock(75000);  // the clip text ends in " 00:01:15": 9 characters
  auto& components = vbe.VBProjects().Item("SampleOrders")->VBComponents();
  auto module = components.Item("modMain");
  module->CodeModule()->InsertLines(1, "abcdef");
  auto empty = components.Add(vbide::vbext_ct_StdModule);
  struct Case {
    std::shared_ptr<vbide::VBComponent> component;
    long column;
    std::size_t reference;
    bool written;
  };
  const std::vector<Case> cases{
      {module, 4, 1023 - 9 - 6, true},  // exactly 1023 characters
      {module, 4, 1023 - 9 - 5, false},
      {module, 1, 1023 - 9 - 5, false},
      {empty, 1, 1023 - 8, false},  // below the last line: no line added
  };
  for (const Case& c : cases) {
    vbe.OpenCodeWindow(c.component);
    vbide::CodeModule& cm = *c.component->CodeModule();
    auto all = [&] {
      std::vector<std::string> lines;
      for (long i = 1; i <= cm.CountOfLines(); ++i) lines.push_back(cm.Lines(i, 1));
      return lines;
    };
    const std::vector<std::string> before = all();
    w.txtReference.Text(std::string(c.reference, 'r'));
    cm.CodePane()->SetSelection(1, vb::Column(c.column), 1, vb::Column(c.column));
    transcript.clear();
    driver.Button(vb::vbOK);
    w.Show();
    vb::automation::Click("frmTaskTracker.cmdPasteCode");
    if (c.written) {
      EXPECT_EQ(cm.Lines(1, 1), "abc" + std::string(c.reference, 'r') + " 00:01:15def");
      EXPECT_TRUE(Messages().empty());
      cm.ReplaceLine(1, "abcdef");
      continue;
    }
    EXPECT_EQ(all(), before) << c.column;
    EXPECT_EQ(Messages(), (std::vector<std::string>{"msgbox [Qorvanette] The Task Tracker changed nothing: it would "
                                                    "write a line of 1024 characters, and VB takes at most 1023. -> OK"}))
        << c.column;
  }
  EXPECT_TRUE(reports.empty());
}

TEST_F(TaskTracker, SavedClocksThatDoNotReadStartFromZero) {
  // Saved before its first tick: the button still reads "Task Tracker".
  StartTaskTracker(&vbe);
  vb::Unload(vb::FormInstance<frmTaskTracker>());
  EXPECT_EQ(Saved("TTSampleOrders"), "00:00:00!No Reference");

  // A value without "!" comes back as zero under an empty reference, and counts.
  vb::SaveSetting(gstrAppName, "TTSampleOrders", "dfgsdfguoauwe", "garbage");
  EXPECT_TRUE(TimerRunning("SampleOrders"));
  // Asked again once the IDE has started: the running clock is not pressed again.
  EXPECT_TRUE(TimerRunning("SampleOrders"));
  vb::AdvanceClock(2000);
  EXPECT_EQ(gobjTaskTrackerButton->Caption(), "00:00:02");
  EXPECT_TRUE(reports.empty());
  EXPECT_FALSE(TimerRunning("Lib"));
  EXPECT_FALSE(TimerRunning(""));
}

TEST_F(TaskTracker, StopForgetsOnlyANamedProjectsClock) {
  vb::SaveSetting(gstrAppName, "TT", "w4sdfhsertsdfhgssdv", "1");  // the bar's own position
  vb::SaveSetting(gstrAppName, "TTSampleOrders", "dfgsdfguoauwe", "01:02:03!Fix login");
  ASSERT_TRUE(TimerRunning("SampleOrders"));
  auto& w = vb::FormInstance<frmTaskTracker>();
  EXPECT_EQ(w.txtReference.Text(), "Fix login");
  vb::AdvanceClock(1000);
  EXPECT_EQ(gobjTaskTrackerButton->Caption(), "01:02:04");
  w.Show();
  vb::automation::Click("frmTaskTracker.cmdStart");  // pause
  vb::automation::Click("frmTaskTracker.cmdStop");
  EXPECT_EQ(gobjTaskTrackerButton->Caption(), "00:00:00");
  EXPECT_EQ(w.cmdStart.Caption(), "&Start");
  EXPECT_EQ(Saved("TTSampleOrders"), "<none>");
  // Stopped again with no project recorded: the bar's section stays.
  w.mstrActiveProject.clear();
  vb::automation::Click("frmTaskTracker.cmdStart");
  w.mstrActiveProject.clear();
  w.Show();
  vb::automation::Click("frmTaskTracker.cmdStop");
  EXPECT_EQ(vb::GetSetting(gstrAppName, "TT", "w4sdfhsertsdfhgssdv", "<none>"), "1");
  EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace qv::test
