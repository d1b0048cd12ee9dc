// The add-in's tool commands from a qvide script on a copy of the sample group: the launchers'
// refusals, the IDE window commands, the module header and the Project Explorer's file commands.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "QvideRun.h"
#include "registry/Registry.h"
#include "registry/Settings.h"
#include "support/Writable.h"

namespace {

namespace fs = std::filesystem;
using qvide::testing::QvideRun;
using Settings = std::vector<std::pair<std::string, std::string>>;

// Drives the add-in by script and checks what it reports. A test builds a QvideRun, puts option
// values in its settings store through Configure, then calls Run with newline-separated commands.
// Message boxes and recorded program launches are read from Err, while the output of commands such
// as print and windows comes from Out. Configure has to come before the scripted run that relies
// on its options, and each further scenario in a test gets a QvideRun of its own, so edits and
// settings do not carry over.
const fs::path kSample = fs::path(QV_SHARED_FIXTURES) / "vb6";

// The transcript's message boxes, in order.
std::vector<std::string> Messages(const std::string& transcript) {
  std::vector<std::string> out;
  size_t at = 0;
  while ((at = transcript.find("msgbox [Qorvanette] ", at)) != std::string::npos) {
    // The search text is 20 characters long, so this lands on the first character of the message
    // itself. The next search starts from there too, which moves the loop forward even when a
    // message is empty.
    at += 20;
    size_t end = transcript.find(" -> ", at);
    // If no " -> " follows, end is npos and substr takes the rest of the transcript.
    out.push_back(transcript.substr(at, end - at));
  }
  return out;
}

// A first run writes the add-in's default settings; the options given then go over them.
void Configure(QvideRun& run, const std::string& project, const Settings& options) {
  // ASSERT_EQ needs a function returning void, and on failure it returns from this helper only,
  // not from the test that called it.
  ASSERT_EQ(run.Run("", project), 0) << run.Err;
  reg::OpenStore(run.Work().parent_path() / "registry.db");
  for (const auto& [key, value] : options) vb::SaveSetting("Qorvanette", "Options", key, value);
  // Points this process's store at another file, so that it is off registry.db by the time the
  // test's own script runs.
  reg::OpenStore(run.Work().parent_path() / "closed.db");
}

// Menu items for the form tools, so that each is reached from the Add-Ins menu.
Settings MenuItems(std::initializer_list<const char*> toolKeys) {
  Settings out;
  // The option name is the tool key with nM164 appended: STCod135 becomes STCod135nM164.
  for (const char* key : toolKeys) out.emplace_back(std::string(key) + "nM164", "True");
  return out;
}

// Walks the launchers through selections they refuse: nothing opened yet, a code module, a user
// control whose label was removed, and a form that holds only a menu. The boxes are compared as
// one ordered list, so inserting a launch in the script means inserting its message at the same
// position.
TEST(CommandScripts, LaunchersRefuseWhatTheirToolCannotWorkOn) {
  QvideRun run(kSample);
  // Only the tools clicked through the Add-Ins menu need an entry here; Module Stats and Search
  // are clicked on bar 2 instead.
  Configure(run, "Sample.vbg",
            MenuItems({"dsgsdfg567sdfg", "STCod135", "tsrjh294er", "SCCo128", "SCoDr133", "SStMoi150"}));
  ASSERT_EQ(run.Run("menu 2 \"Module Stats\"\n"
                    "menu 1 Add-Ins \"Standards Monitor\"\n"
                    "menu 2 Search\n"
                    "code modMain\n"
                    "menu 1 Add-Ins \"Mass Property Updater\"\n"
                    "designer ctlBadge\n"
                    "remove lblText\n"
                    "menu 1 Add-Ins \"Mass Property Updater\"\n"
                    "add-component form\n"
                    "designer Form1\n"
                    "add-control VB.Menu mnuFile\n"
                    "menu 1 Add-Ins \"Mass Property Updater\"\n"
                    "menu 1 Add-Ins \"Template Coder\"\n"
                    "menu 1 Add-Ins \"Tab Controller\"\n"
                    "menu 1 Add-Ins \"Control Coder\"\n"
                    "menu 1 Add-Ins \"Control Defaulter\"\n"
                    "menu 1 Add-Ins \"Standards Monitor\"\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  // Eleven launches yield ten boxes. The first five entries belong to the launches before Form1 is
  // added; the six launches on Form1 yield five, because a form with nothing but a menu counts as
  // having no controls, yet one of those tools raises no refusal.
  EXPECT_EQ(Messages(run.Err),
            (std::vector<std::string>{"Select a valid module type!", "Select a module!", "You need to open a code window.",
                                      "Select a valid module type!", "No controls on User Control!",
                                      "No controls on Form!", "No controls on Form!", "No controls on Form!",
                                      "No controls on Form!", "No controls on Form!"}))
      << run.Err;
  // A refusal is a message box, not a script error, so the transcript must hold none of the
  // latter.
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
}

TEST(CommandScripts, AddModuleHeaderPutsTheFilledTemplateAtTheTop) {
  QvideRun run(kSample);
  Settings options = MenuItems({"esfgfdsgdsf54gsdf"});
  // Appended after the single menu entry, so the on/off switch iwymo29mhoqjw sits at index 1. The
  // switch-off case further down relies on that position.
  options.insert(options.end(), {{"iwymo29mhoqjw", "1"},
                                 {"ghj456hgjsdfg", "' by <Author>"},
                                 {"dfgdfgdf34jhg", "1"},
                                 {"dsfgs56djfhgysdjig", "Ann Example"}});
  Configure(run, "Sample.vbg", options);
  ASSERT_EQ(run.Run("designer frmMain\nmenu 1 Add-Ins \"Add Module Header\"\nprint frmMain\n", "Sample.vbg"), 0)
      << run.Err;
  // The header must be the very first printed line, with the <Author> placeholder replaced by the
  // name from the last option.
  EXPECT_EQ(run.Out.substr(0, run.Out.find('\n')), "' by Ann Example");

  // A read-only form is refused with the read-only message and stays as it was.
  QvideRun locked(kSample);
  Configure(locked, "Sample.vbg", options);
  const std::string form = qvide::testing::ReadAll(locked.Work("App/frmMain.frm"));
  // Write permission is taken away only after Configure and after the file's bytes are read, so
  // the scripted run is the first to meet the read-only form.
  std::filesystem::permissions(locked.Work("App/frmMain.frm"), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  // save-all would carry an edit made only in memory to disk, which lets the byte comparison below
  // catch it.
  ASSERT_EQ(locked.Run("designer frmMain\nmenu 1 Add-Ins \"Add Module Header\"\nsave-all\n", "Sample.vbg"), 0)
      << locked.Err;
  EXPECT_NE(locked.Err.find("Either the file frmMain is readonly or it's checked in within Source Code control."),
            std::string::npos)
      << locked.Err;
  EXPECT_EQ(qvide::testing::ReadAll(locked.Work("App/frmMain.frm")), form);

  // Switched off, nothing is written; with nothing selected nothing happens and nothing is said.
  QvideRun off(kSample);
  // Index 1 is the switch iwymo29mhoqjw; the header template and the name stay set, so only the
  // switch can hold the header back.
  options[1].second = "0";
  Configure(off, "Sample.vbg", options);
  ASSERT_EQ(off.Run("designer frmMain\nmenu 1 Add-Ins \"Add Module Header\"\nprint frmMain\n", "Sample.vbg"), 0);
  EXPECT_EQ(off.Out.substr(0, off.Out.find('\n')), "Option Explicit");
  QvideRun none(kSample);
  Configure(none, "Sample.vbg", options);
  ASSERT_EQ(none.Run("menu 1 Add-Ins \"Add Module Header\"\n", "Sample.vbg"), 0);
  EXPECT_EQ(none.Err.find("error "), std::string::npos) << none.Err;
}

TEST(CommandScripts, WindowCommandsCloseTheInactiveWindowsAndClearTheImmediateWindow) {
  QvideRun run(kSample);
  // The first close runs with clsCustomer's code active, after other windows were opened. The
  // second runs after "immediate x" has made the Immediate window the active one. Between them,
  // modMain has the focus while the Immediate window is cleared, and is printed to show that its
  // own text survived.
  ASSERT_EQ(run.Run("immediate \"? Now\"\n"
                    "code clsCustomer\n"
                    "code colCustomers\n"
                    "designer frmMain\n"
                    "code clsCustomer\n"
                    "menu 2 \"Close Inactive Windows\"\n"
                    "windows\n"
                    "code modMain\n"
                    "menu 2 \"Clear Immediate Window\"\n"
                    "immediate\n"
                    "print modMain\n"
                    "designer frmMain\n"
                    "immediate x\n"
                    "menu 2 \"Close Inactive Windows\"\n"
                    "windows\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_NE(run.Out.find("Immediate | type 5\n"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("clsCustomer (Code) | type 0 active\n"), std::string::npos) << run.Out;
  // Searched in the whole output, so the window must be missing from both listings.
  EXPECT_EQ(run.Out.find("colCustomers (Code)"), std::string::npos) << run.Out;
  // The bare "immediate" command prints that window's content, so the text typed in the first line
  // would show up here had it not been cleared.
  EXPECT_EQ(run.Out.find("? Now"), std::string::npos) << run.Out;
  // The code window that had the focus kept every line.
  const fs::path module = run.Work("App/modMain.bas");
  const std::string file = qvide::testing::ReadAll(module);
  EXPECT_NE(run.Out.find("Option Explicit"), std::string::npos);
  const size_t printed = run.Out.find("Option Explicit");
  size_t fileLines = 0, outLines = 0;
  // Counting starts at "Option Explicit" because the file on disk may hold lines above it that
  // print does not show.
  for (char c : file.substr(file.find("Option Explicit"))) fileLines += c == '\n';
  // The printed module ends where the second window listing starts, recognised by the word
  // "Project". The count therefore holds only as long as modMain's own text does not contain that
  // word.
  for (size_t i = printed; i < run.Out.size() && run.Out.compare(i, 7, "Project") != 0; ++i) outLines += run.Out[i] == '\n';
  EXPECT_EQ(outLines, fileLines);
  // With the Immediate window active, every code window and designer closes.
  const std::string lastList = run.Out.substr(run.Out.rfind("Project | type 6"));
  EXPECT_EQ(lastList.find("(Code)"), std::string::npos) << lastList;
  EXPECT_EQ(lastList.find("(Form)"), std::string::npos) << lastList;
  EXPECT_NE(lastList.find("Immediate | type 5 active"), std::string::npos) << lastList;
}

// Uses a folder with a space in its name, so a path split at spaces would not reach the launched
// program whole. The same script then edits modMain through Add Module Header and reverts it.
TEST(CommandScripts, ProjectExplorerFileCommandsLaunchWithOneArgumentAndRevertReloads) {
  QvideRun run;
  fs::copy(kSample, run.Work("My Projects"), fs::copy_options::recursive);
  // The copy takes over the permissions of the fixture files, which may be read-only, and the
  // script has to edit a module.
  qvtest::MakeWritable(run.Work());
  Settings options{{"sdfghsdfghsdfgsdfgsdfqfjasdrth", "True"},
                   {"ioujyhbgdfdfhgqfjasdrth", "True"},
                   {"sdfjbgsdyafghsdfgqfjasdrth", "True"},
                   {"esfgfdsgdsf54gsdfnM164", "True"},
                   {"iwymo29mhoqjw", "1"},
                   {"sfdgyu65kdsfgdf", "' a header"}};
  Configure(run, "My Projects/Sample.vbg", options);
  // These variables belong to the whole test process and are inherited by the run. The first has
  // launches written to the transcript as "run" lines; the second names the editor expected in
  // them.
  setenv("QORVANETTE_RECORD_PROGRAMS", "1", 1);
  setenv("VISUAL", "texteditor", 1);
  const int status = run.Run("designer frmMain\n"
                             "menu 31 \"Open Folder of File\"\n"
                             "menu 31 \"Open File in Notepad\"\n"
                             "add-component form\n"
                             "designer Form1\n"
                             "menu 31 \"Open Folder of File\"\n"
                             "menu 31 \"Open File in Notepad\"\n"
                             "code modMain\n"
                             "print modMain\n"
                             "menu 1 Add-Ins \"Add Module Header\"\n"
                             "print modMain\n"
                             "menu 32 \"Revert to Saved Version\"\n"
                             "print modMain\n",
                             "My Projects/Sample.vbg");
  // Cleared before the status is asserted, since a failing ASSERT_EQ leaves the test at once and
  // would let the variables leak into later tests.
  unsetenv("QORVANETTE_RECORD_PROGRAMS");
  unsetenv("VISUAL");
  ASSERT_EQ(status, 0) << run.Err;
  const std::string app = (run.Work("My Projects") / "App").string();
  std::vector<std::string> runs;
  // Matching the newline before "run " accepts only lines that begin with it. The substring starts
  // one past that newline and stops before the next, and ++at then steps past the match.
  for (size_t at = 0; (at = run.Err.find("\nrun ", at)) != std::string::npos; ++at)
    runs.push_back(run.Err.substr(at + 1, run.Err.find('\n', at + 1) - at - 1));
  // Four clicks give two launches: the saved form frmMain launches both programs, while the newly
  // added Form1, which has no file yet, launches neither.
  EXPECT_EQ(runs, (std::vector<std::string>{"run xdg-open " + app, "run texteditor " + app + "/frmMain.frm"}))
      << run.Err;
  // The edited module reads as its file again once reverted.
  const std::string header = "' a header\n";
  // The output should be the module, the header plus the module, and the module again, so its size
  // is three modules plus the 11 characters of the header. An output of 311 characters would give
  // a module of 100. If the revert left the header in place, the division would be off and the
  // comparison below would fail.
  const size_t module = (run.Out.size() - header.size()) / 3;
  const std::string saved = run.Out.substr(0, module);
  EXPECT_EQ(run.Out, saved + header + saved + saved);
}

}  // namespace

namespace {

// Every tool of the Add-Ins menu by its plain caption (the toolbar button's tip is the same), its
// tool key, and its Project Explorer commands.
struct ToolEntry {
  const char* key;
  const char* caption;
  // Left empty for a tool without Project Explorer commands. Each entry is pasted after "menu " in
  // a script, so the caption needs its own quotes.
  std::vector<std::string> explorer;  // "BAR CAPTION"
};

// A tool added to the menu needs a row here to be covered by the comparison below, which takes
// both its option names and its clicks from this table.
const std::vector<ToolEntry>& ToolEntries() {
  static const std::vector<ToolEntry> tools{
      {"SPB35", "Procedure Builder", {}},
      {"SPrB55", "Property Builder", {}},
      {"SAC62", "Auto Coder", {}},
      {"SCIW71", "Close Inactive Windows", {}},
      {"SCIW73", "Clear Immediate Window", {}},
      {"SCM97", "Code Maintenance", {}},
      {"SS66", "Search", {}},
      {"ShWoC90", "Word Complete", {}},
      {"SWCtSp91", "Word Complete Setup", {}},
      {"SSF120", "SQL Formatter", {}},
      {"SDDSr111", "DB Data Scripter", {}},
      {"STCod135", "Template Coder", {}},
      {"SStMoi150", "Standards Monitor", {"31 \"Standards Monitor\""}},
      {"tsrjh294er", "Tab Controller", {"31 \"Tab Controller\""}},
      {"sdfgsdf450gsdfg", "MsgBox Builder", {}},
      {"wjg7sfg323fsdgsdfg", "Auto Access Keys", {"31 \"Auto Access Keys\""}},
      {"sardfijgnbs451sidjfgn", "Project Backup", {}},
      {"selkrjgnsdkjfgn452sekiruhg", "Project Backup Setup", {}},
      {"sdfgsdfg352dfgsdfg", "DB Class Generator", {}},
      {"skghsfd331fghndfshd", "Clipboard Ring", {}},
      {"rtgertg399rsfgjnbdfg", "Menu Copier", {"31 \"Menu Copier\""}},
      {"SSW118", "Strings Writer", {}},
      {"SCCo128", "Control Coder", {}},
      {"SCoDr133", "Control Defaulter", {}},
      {"SGLV137", "Get Latest Versions", {}},
      {"SMCkIns145", "Multi Check In", {}},
      {"SSOs138", "MS SourceSafe Options", {}},
      {"SGOs153", "General Options", {}},
      {"dsgsdfg567sdfg", "Mass Property Updater", {"31 \"Mass Property Updater\""}},
      {"wesrg455sdfhgbdaszfg", "Auto Documentor", {}},
      {"kwefdyberf45ju", "Hot Key Setup", {}},
      {"dsf3Tgs456dg", "Custom Error Handlers", {}},
      {"esfgfdsgdsf54gsdf", "Add Module Header", {}},
      {"xdfgh456dhgfhdhhdfghgfh", "Project Stats", {"30 \"Project Stats\""}},
      {"dhmstr456hdfgjdghj", "Module Stats", {"31 \"Module Stats\"", "32 \"Module Stats\""}},
      {"stnhu56sdfhjstfgh", "Custom Utilities", {}},
      {"regierhgilailsdfg", "Auto Enums", {}},
      {"easr345ghdfSEFGwefkqwerf", "Task List", {}},
      {"rxgfhlmxgfhegierhgilailsdfg", "Task Tracker", {}},
  };
  return tools;
}

// What a person saw, up to a line the script could not carry out (which names that line's text).
std::string Seen(const QvideRun& run) {
  // The first line of the transcript is left out of the comparison. Without a newline, npos + 1
  // wraps to 0 and the whole text is kept.
  std::string seen = run.Err.substr(run.Err.find('\n') + 1);
  // Only the transcript is cut at the failing line; the printed output is appended in full.
  return seen.substr(0, seen.find("qvide: line ")) + run.Out;
}

// The menu item, the toolbar button and the Project Explorer commands of each tool run the same
// launcher: the same script through each of them shows the person the same things. A fresh run
// per entry point, each on the same selections: a form of menus only, then a module's code.
TEST(CommandScripts, EveryToolIsTheSameFromItsMenuItemToolbarButtonAndExplorerCommands) {
  Settings flags;
  // Each tool gets three options, one per entry point: SS66 yields SS66nM164, SS66b165 and
  // SS66qfjasdrth. All are set for every run, so the runs differ only in what is clicked.
  for (const ToolEntry& tool : ToolEntries())
    for (const char* suffix : {"nM164", "b165", "qfjasdrth"}) flags.emplace_back(tool.key + std::string(suffix), "True");
  const std::string prefix = "add-component form\ndesigner Form1\nadd-control VB.Menu mnuFile\n";
  // Builds and runs one script for one kind of entry point. The click function returns the command
  // line for a tool and the index of its explorer command; explorerOnly leaves out tools that have
  // none, which also keeps the index within bounds.
  auto run = [&](const std::function<std::string(const ToolEntry&, size_t)>& click, bool explorerOnly) {
    std::string script = prefix;
    // The selection is repeated before every click, because a tool may change what is active. A
    // tool is clicked once per explorer command and at least once, so Module Stats, with two, is
    // clicked twice through the menu as well and the transcripts stay comparable.
    for (const char* selection : {"designer Form1\n", "code modMain\n"})
      for (const ToolEntry& tool : ToolEntries())
        for (size_t i = 0; i < std::max<size_t>(1, tool.explorer.size()); ++i)
          if (!explorerOnly || !tool.explorer.empty()) script += selection + click(tool, i);
    QvideRun qvide(kSample);
    Configure(qvide, "Sample.vbg", flags);
    // The exit status is not asserted, as a tool may leave a line the script cannot carry out;
    // Seen cuts the transcript there.
    qvide.Run(script, "Sample.vbg");
    // Every entry is there to click, whatever the tools do once clicked.
    EXPECT_EQ(qvide.Err.find("no such command"), std::string::npos) << qvide.Err;
    return Seen(qvide);
  };
  auto menu = [](const ToolEntry& t, size_t) { return "menu 1 Add-Ins \"" + std::string(t.caption) + "\"\n"; };
  auto button = [](const ToolEntry& t, size_t) { return "menu 2 \"" + std::string(t.caption) + "\"\n"; };
  auto explorer = [](const ToolEntry& t, size_t i) { return "menu " + t.explorer[i] + "\n"; };
  const std::string byMenu = run(menu, false);
  // Shows that the tools really ran and answered, so that the equality below cannot hold merely
  // because both sides are empty.
  EXPECT_NE(byMenu.find("No controls on Form!"), std::string::npos) << byMenu;
  EXPECT_EQ(run(button, false), byMenu);
  // The menu is run again with the shorter tool list, since byMenu also covers the tools without
  // explorer commands.
  EXPECT_EQ(run(explorer, true), run(menu, true));
}

}  // namespace
