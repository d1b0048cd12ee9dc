// A `menu` line naming a tool of the add-in that is off the place it looked in says how to put it
// on there, and both ways it names work: the Add-ins Display page of General Options, as the hint
// tells it, and the qvreg line it quotes. The tool then shows there from the next start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "QvideRun.h"
#include "QvideSettings.h"
#include "support/ShellQuote.h"

namespace qvide::testing {
namespace {

const fs::path kGroup = fs::path(QV_TEST_FIXTURES) / "vbide";

struct Case {
  std::string line;  // the `menu` line that looks for the tool
  std::string hint;  // what its message says after the captions there are
  std::string page;  // the lines of the Add-ins Display page that put the tool on, as the hint tells them
  std::string list;  // the `list` line that shows the place
  std::string shown; // the caption the place shows then
};

const std::string kOpen = "menu 1 Add-Ins \"General Options\"\npick frmGeneralOptions.tabOptions 2\n";
const std::string kUpdate = "click frmGeneralOptions.cmdDisplayAddinsUpdate\nclick frmGeneralOptions.cmdOK\n";
// The hint names the registry the session uses (REGISTRY: the run's own file, see Told).
const std::string kSet = "`qvreg --registry REGISTRY set 'HKCU\\Software\\VB and VBA Program Settings\\Qorvanette\\Options' ";

std::string Others(const std::string& row) { return kOpen + "tick frmGeneralOptions.lvwOthers \"" + row + "\"\n" + kUpdate; }

const Case kCases[] = {
    {"menu 1 Add-Ins \"Code Maintenance\"",
     "Code Maintenance is a tool that is off the add-in's menu: tick it on the Add-ins Display page of General "
     "Options, or set it with " + kSet + "SCM97nM164 True`; it shows from the next start",
     kOpen + "tick frmGeneralOptions.lvwAddins \"Code Maintenance\"\n" + kUpdate, "list 1 Add-Ins", "Code Maintenance"},
    // The Add-Ins menu named as a bar of its own.
    {"menu Add-Ins \"Code Maintenance\"", "Code Maintenance is a tool that is off the add-in's menu: tick it on the",
     kOpen + "tick frmGeneralOptions.lvwAddins \"Code Maintenance\"\n" + kUpdate, "list Add-Ins", "Code Maintenance"},
    {"menu Standard \"Code Maintenance\"",
     "Code Maintenance is a tool that is off the add-in's toolbar: pick \"Toolbar\" in the Type box of the Add-ins "
     "Display page of General Options first (pick frmGeneralOptions.cboType Toolbar), then tick it there, or set it "
     "with " + kSet + "SCM97b165 True`",
     kOpen + "pick frmGeneralOptions.cboType Toolbar\ntick frmGeneralOptions.lvwAddins \"Code Maintenance\"\n" + kUpdate,
     "list Standard", "Code Maintenance"},
    {"menu \"Code Window\" \"Multi Clipboard\"",
     "Multi Clipboard is a tool that is off the code window's context menu: tick \"Multi Clipboard in Code Menu\" in "
     "the lower list of the Add-ins Display page of General Options (frmGeneralOptions.lvwOthers), or set it with " +
         kSet + "sdfguhsdfhguidfgsdfgsdfgo166 True`",
     Others("Multi Clipboard in Code Menu"), "list \"Code Window\"", "Multi Clipboard"},
    {"menu \"Form Designer\" \"Align Left\"",
     "Align Left is a tool that is off the form designer's context menu: tick \"Align Left in Control Menu\"",
     Others("Align Left in Control Menu"), "list \"Form Designer\"", "Align Left"},
    {"menu \"Project Window Module\" \"Open File in Notepad\"",
     "Open File in Notepad is a tool that is off the Project Explorer's context menu: tick \"Open File in Notepad in "
     "Project Explorer\"",
     Others("Open File in Notepad in Project Explorer"), "list \"Project Window Module\"", "Open File in Notepad"},
    {"menu 1 Window \"Close Inactive Windows\"",
     "Close Inactive Windows is a tool that is off the IDE's Window menu: tick \"Close Inactive Windows in Window Menu\"",
     Others("Close Inactive Windows in Window Menu"), "list 1 Window", "Close Inactive Windows"},
    {"menu \"Immediate Window\" \"Clear Immediate Window\"",
     "Clear Immediate Window is a tool that is off the Immediate window's context menu: tick \"Clear Immediate Window "
     "in Immediate Window\"",
     Others("Clear Immediate Window in Immediate Window"), "list \"Immediate Window\"", "Clear Immediate Window"},
    // A context command looked for where it cannot go is sent where it can.
    {"menu 1 Add-Ins \"Multi Clipboard\"",
     "Multi Clipboard is not put on the add-in's menu but on the code window's context menu: tick \"Multi Clipboard "
     "in Code Menu\"",
     Others("Multi Clipboard in Code Menu"), "list \"Code Window\"", "Multi Clipboard"},
};

// The caption as `list` prints it, the access key taken out, is a line's first field.
bool Lists(const std::string& out, const std::string& caption) {
  std::string shown;
  for (char c : out)
    if (c != '&') shown += c;
  return shown.find(caption + " |") != std::string::npos;
}

// The registry file of a run, as qvide gets it.
std::string Registry(const QvideRun& run) { return (run.Work().parent_path() / "registry.db").string(); }

// What the run told, its registry file written REGISTRY.
std::string Told(const QvideRun& run) {
  std::string told = run.Err;
  for (std::size_t at; (at = told.find(Registry(run))) != std::string::npos;) told.replace(at, Registry(run).size(), "REGISTRY");
  return told;
}

TEST(ToolPlaces, AToolThatIsOffIsNamedWithAWayThatPutsItOnWhereTheLineLooked) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    QvideRun page(kGroup), shell(kGroup);
    ASSERT_EQ(shell.Run(c.line + "\n", "Group.vbg"), 1);
    const std::string told = Told(shell);
    const std::size_t at = told.find(c.hint);
    ASSERT_NE(at, std::string::npos) << told;

    // The page's way, as the hint tells it.
    ASSERT_EQ(page.Run(c.page, "Group.vbg"), 0) << page.Err;
    ASSERT_EQ(page.Run(c.list + "\n", "Group.vbg"), 0) << page.Err;
    EXPECT_TRUE(Lists(page.Out, c.shown)) << page.Out;

    // The shell's way: the qvreg line the hint quotes, run as it stands; it names the session's registry.
    const std::size_t from = shell.Err.find("`qvreg ", shell.Err.find(c.line)), to = shell.Err.find('`', from + 1);
    ASSERT_NE(to, std::string::npos) << shell.Err;
    const std::string qvreg = shell::Quote(QVREG_PATH) + shell.Err.substr(from + 6, to - from - 6);
    ASSERT_EQ(std::system(qvreg.c_str()), 0) << qvreg;
    ASSERT_EQ(shell.Run(c.list + "\n", "Group.vbg"), 0) << shell.Err;
    EXPECT_TRUE(Lists(shell.Out, c.shown)) << shell.Out;
  }
}

// A newcomer who sets tool flags on a fresh registry before the first run keeps them: the first
// run's defaults fill only what is not set yet.
TEST(ToolPlaces, FlagsSetBeforeTheFirstRunAreKept) {
  QvideRun run(kGroup);
  const std::string qvreg = shell::Quote(QVREG_PATH) + " --registry " + shell::Quote(Registry(run)) + " ";
  const std::string options = "'HKCU\\Software\\VB and VBA Program Settings\\Qorvanette\\Options' ";
  ASSERT_EQ(std::system((qvreg + "set " + options + "SCM97nM164 True").c_str()), 0);
  ASSERT_EQ(std::system((qvreg + "set " + options + "sdfguhsdfhguidfgsdfgsdfgo166 True").c_str()), 0);
  ASSERT_EQ(run.Run("list 1 Add-Ins\nlist \"Code Window\"\n", "Group.vbg"), 0) << run.Err;
  EXPECT_TRUE(Lists(run.Out, "Code Maintenance")) << run.Out;
  EXPECT_TRUE(Lists(run.Out, "Multi Clipboard")) << run.Out;
  for (const char* flag : {"SCM97nM164", "sdfguhsdfhguidfgsdfgsdfgo166"}) {
    const std::string got = shell::Quote(Registry(run)) + ".got";
    ASSERT_EQ(std::system((qvreg + "get " + options + flag + " >" + got).c_str()), 0);
    EXPECT_EQ(ReadAll(Registry(run) + ".got"), "True\n") << flag;
  }
  // What was not set still gets its default.
  ASSERT_EQ(std::system((qvreg + "get " + options + "SSF120nM164 >" + shell::Quote(Registry(run)) + ".got").c_str()), 0);
  EXPECT_EQ(ReadAll(Registry(run) + ".got"), "False\n");
}

// A recoder command that is hidden names the row of General Options' Proc. Recoder page that shows
// it: its own (Add Line Numbers, hidden at first), or the one its group's commands share (the
// Standard Errors commands, once that row is unticked), or one named apart from the command (a
// case command); the lines the hint names show it from the next start.
TEST(ToolPlaces, AHiddenRecoderCommandNamesThePageRowThatShowsIt) {
  const struct {
    std::string line, row, off;  // the menu line, the row it names, the option a fresh store has on
  } cases[] = {
      {"menu 15 \"Pr&oc. Re-Coder\" \"M&isc.\" \"Add Line &Numbers\"\n", "Add Line Numbers", ""},
      {"menu 15 \"Pr&oc. Re-Coder\" \"&Standard Errors\" \"&Show\"\n", "Standard Errors", "t272ad"},
      {"menu 15 \"Pr&oc. Re-Coder\" \"S&election Case\" \"&Proper\"\n", "Selection Proper Case", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    QvideRun run(kGroup);
    if (!c.off.empty()) {
      ASSERT_EQ(run.Run("", "Group.vbg"), 0) << run.Err;
      QvideSettings(run).Set("Options", c.off, "False");
    }
    ASSERT_EQ(run.Run(c.line, "Group.vbg"), 1);
    EXPECT_NE(run.Err.find("is hidden; the Pr&oc. Re-Coder menu shows the commands ticked on the Proc. Recoder page "
                           "of General Options: tick \"" + c.row + "\" there (pick frmGeneralOptions.tabOptions 4, "
                           "tick frmGeneralOptions.lvwProcRecoder \"" + c.row + "\", click frmGeneralOptions.cmdOK); "
                           "it shows from the next start"),
              std::string::npos)
        << run.Err;
    ASSERT_EQ(run.Run("menu 1 Add-Ins \"General Options\"\npick frmGeneralOptions.tabOptions 4\n"
                      "tick frmGeneralOptions.lvwProcRecoder \"" + c.row + "\"\nclick frmGeneralOptions.cmdOK\n",
                      "Group.vbg"),
              0)
        << run.Err;
    run.Run("code modRules OrderEntry\nselect 3 1 3 5\n" + c.line, "Group.vbg");
    EXPECT_EQ(run.Err.find("is hidden"), std::string::npos) << run.Err;
  }
}

}  // namespace
}  // namespace qvide::testing
