// The Task List and the Task Tracker as a user reaches them in qvide: tasks added, filtered,
// saved and exported; a clock left running at the end of one run counting on in the next.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "QvideRun.h"
#include "QvideSettings.h"

namespace {

using qvide::testing::QvideRun;
using qvide::testing::QvideSettings;
namespace fs = std::filesystem;

const fs::path kSample = fs::path(QV_SHARED_FIXTURES) / "vb6";

// A copy of the sample with the Task List and the Task Tracker on the Add-Ins menu.
void Prepare(QvideRun& run) {
  // An empty script is enough here: this first run makes the settings store that the two Set calls
  // below write into. ASSERT_EQ returns from the enclosing function on failure, which compiles
  // only because Prepare returns void.
  ASSERT_EQ(run.Run("", "Sample.vbg"), 0) << run.Err;
  QvideSettings settings(run);
  // Adjacent literals join, so each value name is one string ending in nM164. Both must be set
  // before the run whose script opens the Add-Ins menu.
  settings.Set("Options", "easr345ghdfSEFGwefkqwerf" "nM164", "True");
  settings.Set("Options", "rxgfhlmxgfhegierhgilailsdfg" "nM164", "True");
}

// Two runs share one QvideRun, so the second starts from the tasks the first left in the settings
// store. That is how the test tells what was really kept from what the window merely showed.
TEST(QvideTasks, AddFilterSaveAndExport) {
  QvideRun run(kSample);
  Prepare(run);
  QvideSettings settings(run);
  // The first task takes the edit window's defaults, the second changes only the priority, and the
  // third fills in all but the resource. Both filters are set before Export, so the file shows
  // whether they apply to it.
  ASSERT_EQ(run.Run("menu 1 Add-Ins \"Task List\"\n"
                    "click frmTaskList.cmdAdd\n"
                    "click frmTaskEdit.cmdOK\n"
                    "click frmTaskList.cmdAdd\n"
                    "pick frmTaskEdit.cboPriority Low\n"
                    "click frmTaskEdit.cmdOK\n"
                    "click frmTaskList.cmdAdd\n"
                    "pick frmTaskEdit.cboPriority High\n"
                    "pick frmTaskEdit.cboStatus \"In Progress\"\n"
                    "pick frmTaskEdit.cboObject modMain\n"
                    "set frmTaskEdit.txtDescription \"Totals, rounded\"\n"
                    "click frmTaskEdit.cmdOK\n"
                    "pick frmTaskList.cboPriority High\n"
                    "pick frmTaskList.cboStatus \"In Progress\"\n"
                    "read frmTaskList.lvwTasks.ListItems.Count\n"
                    "click frmTaskList.cmdExport\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  // Of the Medium, Low and High tasks only the last is both High and In Progress, so one row
  // remains.
  EXPECT_EQ(run.Out, "1\n");
  // The script has no save step of its own, yet the tasks are in the store once the run ends. The
  // key ends in the project's name, SampleOrders, not the group's.
  const std::string before = settings.Export("adg5f567vahsrd3567gaefgdf\\SampleOrders");
  // A value is named by position and priority; its data is status, object, resource and
  // description, parted by the byte 88 hex. An empty object therefore gives two such bytes in a
  // row, and an empty description leaves one at the end. Text beginning with a hex digit must not
  // directly follow \x88 in these literals, or the escape would swallow it.
  EXPECT_NE(before.find("\"1_Medium\"=\"Needs to be Started\x88\x88Unassigned\x88\""), std::string::npos) << before;
  EXPECT_NE(before.find("\"2_Low\"="), std::string::npos) << before;
  EXPECT_NE(before.find("\"3_High\"=\"In Progress\x88modMain\x88Unassigned\x88Totals, rounded\""), std::string::npos)
      << before;
  const fs::path csv = run.Work("App/SampleOrders_Tasks.csv");
  // Only the filtered row is exported, though the store holds three. The description is quoted
  // because it contains the comma that separates fields.
  EXPECT_EQ(qvide::testing::ReadAll(csv),
            "Priority,Status,Object,Resource,Description\r\n"
            "High,In Progress,modMain,Unassigned,\"Totals, rounded\"\r\n");
  EXPECT_NE(run.Err.find("msgbox [Qorvanette] " + csv.string() + " created. -> OK"), std::string::npos) << run.Err;

  // A save with a filter on keeps the tasks it hides.
  ASSERT_EQ(run.Run("menu 1 Add-Ins \"Task List\"\n"
                    "pick frmTaskList.cboPriority Low\n"
                    "pick frmTaskList.lvwTasks 1\n"
                    "keys frmTaskList.lvwTasks {DEL}\n"
                    "answer Yes\n"
                    "click frmTaskList.cmdAdd\n"
                    "click frmTaskEdit.cmdCancel\n"
                    "read frmTaskList.cmdDelete.Enabled\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  // Deleting the sole Low task empties the filtered list, and the cancelled edit window adds
  // nothing, so Delete has no task to act on.
  EXPECT_EQ(run.Out, "False\n");
  EXPECT_NE(run.Err.find("msgbox [Qorvanette] Are you sure you want to delete this task? -> Yes"), std::string::npos);
  const std::string after = settings.Export("adg5f567vahsrd3567gaefgdf\\SampleOrders");
  EXPECT_NE(after.find("\"1_Medium\""), std::string::npos) << after;
  // The number is a place in the list, not a lasting identity: with 2_Low gone, 3_High becomes
  // 2_High.
  EXPECT_NE(after.find("\"2_High\""), std::string::npos) << after;
  EXPECT_EQ(after.find("Low"), std::string::npos) << after;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
}

// The list belongs to the project it was read for: Export writes that project's file, as Save
// writes its store, though another project has been made active since.
TEST(QvideTasks, ExportWritesTheShownListIntoItsOwnProjectsFile) {
  QvideRun run(kSample);
  Prepare(run);
  const fs::path other = run.Work("App/SampleOrders_Tasks.csv");
  // The marker text shows up both a wrong export and an emptied file, which a check for mere
  // existence would miss.
  std::ofstream(other, std::ios::binary) << "kept\r\n";
  ASSERT_EQ(run.Run("select-component modFiles SampleLib\n"
                    "menu 1 Add-Ins \"Task List\"\n"
                    "click frmTaskList.cmdAdd\n"
                    "set frmTaskEdit.txtDescription \"Lib task\"\n"
                    "click frmTaskEdit.cmdOK\n"
                    "select-component modMain SampleOrders\n"
                    "click frmTaskList.cmdExport\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_EQ(qvide::testing::ReadAll(other), "kept\r\n");
  const fs::path own = run.Work("Lib/SampleLib_Tasks.csv");
  // The task has no object, hence the two commas in a row before Unassigned.
  EXPECT_EQ(qvide::testing::ReadAll(own),
            "Priority,Status,Object,Resource,Description\r\nMedium,Needs to be Started,,Unassigned,Lib task\r\n");
  EXPECT_NE(run.Err.find("msgbox [Qorvanette] " + own.string() + " created. -> OK"), std::string::npos) << run.Err;
}

// The export's file is found as Windows finds it: an existing file of that name in another case is
// the one written, and the message names it as it is on disk.
TEST(QvideTasks, ExportNamesTheFileItWrote) {
  QvideRun run(kSample);
  Prepare(run);
  const fs::path existing = run.Work("App/SAMPLEORDERS_TASKS.CSV");
  std::ofstream(existing, std::ios::binary) << "older\r\n";
  ASSERT_EQ(run.Run("menu 1 Add-Ins \"Task List\"\nclick frmTaskList.cmdAdd\nclick frmTaskEdit.cmdOK\n"
                    "click frmTaskList.cmdExport\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  // The older text is replaced whole, not appended to.
  EXPECT_EQ(qvide::testing::ReadAll(existing),
            "Priority,Status,Object,Resource,Description\r\nMedium,Needs to be Started,,Unassigned,\r\n");
  // This check relies on a file system that tells case apart; elsewhere the upper-case file would
  // answer to this name too.
  EXPECT_FALSE(fs::exists(run.Work("App/SampleOrders_Tasks.csv"))) << "no second file";
  EXPECT_NE(run.Err.find("msgbox [Qorvanette] " + existing.string() + " created. -> OK"), std::string::npos) << run.Err;
}

TEST(QvideTasks, EachFilterLabelsAccessKeyReachesItsBox) {
  QvideRun run(kSample);
  Prepare(run);
  ASSERT_EQ(run.RunConsole("menu 1 Add-Ins \"Task List\"\n"
                           "keys frmTaskList.cmdAdd %s\n"
                           "keys frmTaskList.cmdAdd %o\n"
                           "keys frmTaskList.cmdAdd %r\n"
                           "keys frmTaskList.cmdAdd %p\n",
                           "Sample.vbg"),
            0)
      << run.Err;
  std::string focused;
  std::istringstream transcript(run.Out + run.Err);
  // A focused control's line has two leading characters, its name, then more text ending in the
  // eight characters " [focus]"; hence the minimum length of more than 10. For "  cboStatus ...
  // [focus]" the next blank is at 11, so 9 characters from position 2 give cboStatus.
  for (std::string line; std::getline(transcript, line);)
    if (line.size() > 10 && line.compare(line.size() - 8, 8, " [focus]") == 0)
      focused += line.substr(2, line.find(' ', 2) - 2) + " ";
  // Five names for four keys: the first cboPriority is the focus before any key is sent. %p comes
  // last so that its move back to cboPriority can be seen.
  EXPECT_EQ(focused, "cboPriority cboStatus cboObject cboResource cboPriority ") << run.Out << run.Err;
}

TEST(QvideTasks, ARunningClockCountsOnInTheNextRun) {
  QvideRun run(kSample);
  Prepare(run);
  QvideSettings settings(run);
  // The wait is in milliseconds: 75000 is 75 seconds, shown as 00:01:15. The clock is never
  // stopped in this script, so the run ends with it going.
  ASSERT_EQ(run.Run("menu 1 Add-Ins \"Task Tracker\"\n"
                    "set frmTaskTracker.txtReference \"Fix login\"\n"
                    "click frmTaskTracker.cmdStart\n"
                    "wait 75000\n"
                    "list \"Task Tracker\"\n"
                    "code modMain\n"
                    "menu 1 Add-Ins \"Task Tracker\"\n"
                    "click frmTaskTracker.cmdCopyToClipboard\n"
                    "clipboard\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  // The button lists time before reference, while the copied text puts the reference first.
  EXPECT_EQ(run.Out, "00:01:15 | Fix login | button\nFix login 00:01:15\n");
  EXPECT_NE(settings.Export("TTSampleOrders").find("\"dfgsdfguoauwe\"=\"00:01:15!Fix login\""), std::string::npos);

  // Nothing here clicks Start: the clock resumes from the stored 00:01:15, and 5000 ms more make
  // 00:01:20. Time between the two runs is not counted.
  ASSERT_EQ(run.Run("wait 5000\n"
                    "list \"Task Tracker\"\n"
                    "menu 1 Add-Ins \"Task Tracker\"\n"
                    "click frmTaskTracker.cmdStop\n"
                    "list \"Task Tracker\"\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_EQ(run.Out, "00:01:20 | Fix login | button\n00:00:00 | Fix login | button\n");
  // Stop sets the time to zero but keeps the reference in the list; the stored clock is gone, so a
  // later run has nothing to resume.
  EXPECT_EQ(settings.Export("TTSampleOrders"), "");
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
}

}  // namespace
