#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "QvideRun.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWrite.h"
#include "support/NoCoreFiles.h"
#include "support/ShellQuote.h"

namespace {

using qvide::testing::QvideRun;
using qvide::testing::ReadAll;
using qvide::testing::Snapshot;
namespace fs = std::filesystem;

const fs::path kGroup = fs::path(QV_TEST_FIXTURES) / "vbide";
const std::string kTestAddin = "--addin " + shell::Quote(QV_TEST_ADDIN);

TEST(Qvide, AClickReachesTheBoundSinkAndTheAnswerShowsInTheTranscript) {
  QvideRun run(kGroup);
  int status = run.Run(
      "code modRules OrderEntry\n"
      "menu 1 Add-Ins \"Say Hello\"\n"
      "answer Yes\n"
      "print modRules OrderEntry\n"
      "save\n",
      "Group.vbg", kTestAddin);
  ASSERT_EQ(status, 0) << run.Err;
  EXPECT_NE(run.Err.find("test add-in connected in mode 1"), std::string::npos);
  EXPECT_NE(run.Err.find("msgbox [Test Add-in] Hello from the add-in.\\nMark the module? -> Yes"), std::string::npos)
      << run.Err;
  EXPECT_EQ(run.Out.substr(0, run.Out.find('\n')), "' marked by the test add-in");
  EXPECT_EQ(ReadAll(run.Work("Main/modRules.bas")).find("Attribute VB_Name = \"modRules\"\r\n' marked by the test add-in\r\n"),
            0u);
  EXPECT_NE(run.Err.find("test add-in disconnected"), std::string::npos);
}

TEST(Qvide, InputBoxesAndOkOnlyBoxesAreAnsweredFromTheScript) {
  QvideRun run(kGroup);
  // No code window is open, so the add-in's second message has only an OK button: the script
  // goes on without answering it.
  int status = run.Run(
      "menu 1 Add-Ins \"Ask Name\"\n"
      "input \"Ada Byron\"\n"
      "menu 1 Add-Ins \"Say &Hello\"\n"
      "answer Yes\n",
      "Group.vbg", kTestAddin);
  ASSERT_EQ(status, 0) << run.Err;
  EXPECT_NE(run.Err.find("inputbox [Test Add-in] Your name? -> \"Ada Byron\""), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("name is Ada Byron"), std::string::npos);
  EXPECT_NE(run.Err.find("msgbox [Test Add-in] Open a code window first. -> OK"), std::string::npos) << run.Err;
}

TEST(Qvide, FailuresEndTheRunWithStatusOneNamingTheLine) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"code modRules OrderEntry\nmenu 1 Add-Ins \"Say Hello\"\n",
       "qvide: line 2: message box not answered: \"Hello from the add-in.\\nMark the module?\" (the script ends after "
       "line 2: add `answer Yes` or `answer No` after it)"},
      {"# comment\nfrobnicate now\n", "qvide: line 2: unknown action frobnicate"},
      {"menu 1 Add-Ins \"No Such Command\"\n", "qvide: line 1: no such command on 1"},
      {"set frmNothing.txtName \"x\"\n", "qvide: line 1:"},
      {"select 1 1\n", "qvide: line 1: no code window is open; `code COMPONENT` opens one"},
      // A caption quoted as a shell quotes it, or not at all, is told how qvide quotes.
      {"menu 1 Add-Ins 'Say Hello'\n", "; qvide quotes a caption that holds blanks with \"..\" (a shell's '..' or \\ are "
                                       "no quotes here): menu 1 Add-Ins \"Say Hello\""},
      {"menu 1 Add-Ins Say Hello\n", ": menu 1 Add-Ins \"Say Hello\""},
      {"answer Yes\n", "qvide: line 1: no message box is showing"},
  };
  for (const auto& c : cases) {
    QvideRun run(kGroup);
    EXPECT_EQ(run.Run(c.script, "Group.vbg", kTestAddin), 1) << c.script;
    EXPECT_NE(run.Err.find(c.message), std::string::npos) << c.script << "\n" << run.Err;
  }
}

// A prompt the add-in puts up while it connects is answered by the script's first lines; left
// unanswered it ends the run with status 1 like any other, and the add-in is still disconnected.
TEST(Qvide, APromptWhileConnectingIsTheScriptsToAnswer) {
  ::setenv("QV_TEST_ADDIN_ASK_AT_CONNECT", "1", 1);
  QvideRun answered(kGroup);
  int answeredStatus = answered.Run("answer No\n", "Group.vbg", kTestAddin);
  QvideRun unanswered(kGroup);
  int unansweredStatus = unanswered.Run("save-all\n", "Group.vbg", kTestAddin);
  ::unsetenv("QV_TEST_ADDIN_ASK_AT_CONNECT");

  EXPECT_EQ(answeredStatus, 0) << answered.Err;
  EXPECT_NE(answered.Err.find("msgbox [Test Add-in] Connected. Show tips? -> No"), std::string::npos) << answered.Err;
  EXPECT_EQ(unansweredStatus, 1) << unanswered.Err;
  EXPECT_NE(unanswered.Err.find("qvide: line 1: message box not answered: \"Connected. Show tips?\""),
            std::string::npos)
      << unanswered.Err;
  EXPECT_NE(unanswered.Err.find("test add-in disconnected"), std::string::npos) << unanswered.Err;
}

TEST(Qvide, SaveAllOfAnUnchangedGroupIsByteIdentical) {
  for (const fs::path& fixture : {kGroup, fs::path(QV_SHARED_FIXTURES) / "vb6"}) {
    QvideRun run(fixture);
    auto before = Snapshot(run.Work());
    std::string group = fs::exists(run.Work("Group.vbg")) ? "Group.vbg" : "Sample.vbg";
    ASSERT_EQ(run.Run("save-all\n", group), 0) << run.Err;
    auto after = Snapshot(run.Work());
    after.erase("registry.db");
    EXPECT_EQ(before, after) << fixture;
  }
}

TEST(Qvide, AChangedModuleStaysOnDiskAsItWasWithoutSave) {
  QvideRun run(kGroup);
  auto before = Snapshot(run.Work());
  ASSERT_EQ(run.Run("code modRules OrderEntry\nmenu 1 Add-Ins \"Say Hello\"\nanswer Yes\nprint modRules OrderEntry\n",
                    "Group.vbg", kTestAddin),
            0)
      << run.Err;
  EXPECT_EQ(run.Out.substr(0, run.Out.find('\n')), "' marked by the test add-in");
  EXPECT_EQ(Snapshot(run.Work()), before);
}

TEST(Qvide, AReadOnlyModuleIsNeverWritten) {
  QvideRun run(kGroup);
  vb::SetReadOnly(run.Work("Main/modLocked.bas"), true);
  std::string before = ReadAll(run.Work("Main/modLocked.bas"));
  int status = run.Run(
      "code modLocked OrderEntry\n"
      "menu 1 Add-Ins \"Say Hello\"\n"
      "answer Yes\n"
      "save-all\n",
      "Group.vbg", kTestAddin);
  EXPECT_EQ(status, 0) << run.Err;
  EXPECT_NE(run.Err.find("error 40198 "), std::string::npos) << run.Err;
  EXPECT_EQ(ReadAll(run.Work("Main/modLocked.bas")), before);
  EXPECT_TRUE(vb::IsReadOnly(run.Work("Main/modLocked.bas")));
  // Renamed, it is refused naming the file and why.
  EXPECT_EQ(run.Run("rename modLocked modOpen\n", "Group.vbg", "--no-addin"), 1);
  EXPECT_NE(run.Err.find("qvide: line 1: error 40198: Can't edit module: its file " +
                         run.Work("Main/modLocked.bas").string() + " is read-only (make it writable"),
            std::string::npos)
      << run.Err;
}

// What a person types that is not a plain line is judged as typed: a line left with an open quote
// fails as any failed line (status 1, "line N:" on standard error), and a control character in a
// word (an arrow key's escape, a NUL, a backspace) is shown as `ls -b` shows it, never sent to the
// terminal raw nor cutting the message short. The lines after it still run.
TEST(Qvide, TypedLinesAreJudgedShownAndCountedAsTyped) {
  struct Case {
    std::string typed, told;
  } cases[] = {
      {"print \"modRules OrderEntry\n", "line 1: unterminated quote\n"},
      {"frob\x1B[Anicate\n", "line 1: unknown action frob\\033[Anicate; type help"},
      {std::string("print Rul\0es OrderEntry\n", 24), "line 1: no component named Rul\\000es in OrderEntry; "},
      {"print mod\x1B]0;x\x07Rules OrderEntry\n", "no component named mod\\033]0;x\\aRules in OrderEntry"},
      {"print modR\bRules OrderEntry\n", "no component named modR\\bRules in OrderEntry"},
      {"rename modRules \"a\x1B]0;x\x07\"\n", "a\\033]0;x\\a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    QvideRun run(kGroup);
    EXPECT_EQ(run.RunConsole(c.typed + "print modRules OrderEntry\n", "Group.vbg", "--no-addin"), 1) << run.Err;
    EXPECT_NE(run.Err.find(c.told), std::string::npos) << run.Err;
    EXPECT_TRUE(std::none_of(run.Err.begin(), run.Err.end(),
                             [](char b) { return (static_cast<unsigned char>(b) < 0x20 && b != '\n') || b == 0x7F; }))
        << run.Err;
    EXPECT_NE(run.Out.find("Option Explicit"), std::string::npos) << run.Out;
  }
}

TEST(Qvide, TheAddinConnectsAndListsItsCommands) {
  QvideRun run(kGroup);
  ASSERT_EQ(run.Run("list 1 Add-Ins\nlist 2\n", "Group.vbg", "--connect-mode 0"), 0) << run.Err;
  EXPECT_NE(run.Err.find("addin Qorvanette.Connect connected: Qorvanette V3.3\n"), std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  size_t pb = run.Out.find("&Procedure Builder | ");
  size_t prb = run.Out.find("P&roperty Builder | ");
  size_t ac = run.Out.find("A&uto Coder | ");
  size_t se = run.Out.find("&Search | ");
  ASSERT_NE(pb, std::string::npos) << run.Out;
  EXPECT_LT(pb, prb);
  EXPECT_LT(prb, ac);
  EXPECT_LT(ac, se);
  // Bar 2 ends with the default toolbar buttons, in their order, each showing its tooltip.
  const std::string buttons =
      " | Close Inactive Windows | button\n | Clear Immediate Window | button\n | Search | button\n"
      " | Auto Declare | button\n | Dirty Project | button\n | Project Stats | button\n"
      " | Module Stats | button\n";
  ASSERT_GE(run.Out.size(), buttons.size());
  EXPECT_EQ(run.Out.substr(run.Out.size() - buttons.size()), buttons) << run.Out;
}

}  // namespace

namespace {

// A project whose file names a missing component still opens the rest, and the transcript says
// which one was left out; an unreadable registry file stops the run before anything happens.
TEST(Qvide, BadProjectsAndStoresAreToldClearly) {
  QvideRun run;
  std::ofstream(run.Work("Bad.vbp"), std::ios::binary) << "Type=Exe\r\nModule=modX; modX.bas\r\nForm=frmGone.frm\r\n";
  std::ofstream(run.Work("modX.bas"), std::ios::binary) << "Attribute VB_Name = \"modX\"\r\nSub A()\r\nEnd Sub\r\n";
  ASSERT_EQ(run.Run("print modX\n", "Bad.vbp", "--no-addin"), 0) << run.Err;
  EXPECT_EQ(run.Out, "Sub A()\nEnd Sub\n");
  EXPECT_NE(run.Err.find("error 53 "), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("frmGone.frm"), std::string::npos) << run.Err;

  EXPECT_EQ(run.Run("print modX\n", "Missing.vbp", "--no-addin"), 2);
  EXPECT_NE(run.Err.find("Missing.vbp"), std::string::npos) << run.Err;
}

}  // namespace

namespace {

// What the add-in posts to its own windows arrives once the action that posted it is over, as the
// IDE's message loop delivers it before the person's next action.
TEST(Qvide, PostedMessagesArriveBeforeTheNextAction) {
  QvideRun run(kGroup);
  ASSERT_EQ(run.Run("menu 1 Add-Ins \"Post Note\"\nmenu 1 Add-Ins \"Ask Name\"\ninput Ada\n", "Group.vbg", kTestAddin), 0)
      << run.Err;
  size_t posted = run.Err.find("note posted\n"), delivered = run.Err.find("posted note delivered\n"),
         asked = run.Err.find("inputbox [Test Add-in]");
  ASSERT_NE(delivered, std::string::npos) << run.Err;
  EXPECT_LT(posted, delivered);
  EXPECT_LT(delivered, asked);
}

}  // namespace

namespace {

// Damaged projects end at once with an error naming the file, the healthy project of the group
// opens, and nothing is written.
TEST(Qvide, DamagedProjectsEndAtOnceNamingTheFile) {
  QvideRun run;
  fs::create_directories(run.Work("Bad"));
  fs::create_directories(run.Work("Good"));
  std::ofstream(run.Work("Group.vbg"), std::ios::binary) << "VBGROUP 5.0\r\nProject=Bad\\Bad.vbp\r\nProject=Good\\Good.vbp\r\n";
  std::ofstream(run.Work("Good/Good.vbp"), std::ios::binary) << "Type=Exe\r\nModule=modX; modX.bas\r\nName=\"Good\"\r\n";
  std::ofstream(run.Work("Good/modX.bas"), std::ios::binary) << "Attribute VB_Name = \"modX\"\r\nSub A()\r\nEnd Sub\r\n";
  std::ofstream(run.Work("Bad/Bad.vbp"), std::ios::binary)
      << "Type=Exe\r\nModule=modZero; modZero.bas\r\nModule=modPipe; modPipe.bas\r\n"
         "Module=modDir; Sub\r\nName=\"Bad\"\r\n";
  fs::create_symlink("/dev/zero", run.Work("Bad/modZero.bas"));
  ASSERT_EQ(::mkfifo(run.Work("Bad/modPipe.bas").c_str(), 0644), 0);
  fs::create_directories(run.Work("Bad/Sub"));
  auto before = Snapshot(run.Work());

  auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(run.Run("print modX Good\nsave\nprint modZero Bad\n", "Group.vbg", "--no-addin"), 1) << run.Err;
  EXPECT_EQ(run.Out, "Sub A()\nEnd Sub\n");
  for (const char* told : {"error 75 ", "Bad.vbp, line 2 (Module=modZero; modZero.bas)",
                           "Bad.vbp, line 3 (Module=modPipe; modPipe.bas)", "Bad.vbp, line 4 (Module=modDir; Sub)",
                           "is not a regular file"})
    EXPECT_NE(run.Err.find(told), std::string::npos) << told << "\n" << run.Err;

  // A project file that is a FIFO, or a link to a device, ends the run with status 2; in a group
  // it is told and the rest opens.
  fs::remove(run.Work("Good/Good.vbp"));
  ASSERT_EQ(::mkfifo(run.Work("Good/Good.vbp").c_str(), 0644), 0);
  EXPECT_EQ(run.Run("save-all\n", "Good/Good.vbp", "--no-addin"), 2);
  EXPECT_NE(run.Err.find("Good.vbp is not a regular file"), std::string::npos) << run.Err;
  EXPECT_EQ(run.Run("save-all\n", "Group.vbg", "--no-addin"), 0) << run.Err;
  EXPECT_NE(run.Err.find("Good.vbp is not a regular file"), std::string::npos) << run.Err;
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  before.erase("Good/Good.vbp");
  auto after = Snapshot(run.Work());
  after.erase("registry.db");
  EXPECT_EQ(after, before);
}

// Controls nested beyond a thousand levels, plainly or behind property blocks whose End lines the
// designer skips: the project opens, and the designer is refused by its file and line, never a
// crash; nothing is written.
// A designer whose binary file is gone opens, as in VB, with a load error listed: what the file
// kept (here the form's icon) is named as not loaded, never passed over without a word.
TEST(Qvide, ADesignerWhoseBinaryFileIsMissingIsToldAsALoadError) {
  QvideRun run(fs::path(QV_SHARED_FIXTURES) / "vb6");
  fs::remove(run.Work("App/frmMain.frx"));
  ASSERT_EQ(run.Run("print frmMain\n", "App/App.vbp", "--no-addin"), 0) << run.Err;
  EXPECT_NE(run.Err.find("error 53 "), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find(run.Work("App/frmMain.frm").string() + " points into " + run.Work("App/frmMain.frx").string() +
                         ", which is not there: what the designer keeps there (pictures, lists, long texts) was not loaded"),
            std::string::npos)
      << run.Err;
}

TEST(Qvide, ADesignerNestedTooDeepIsRefusedByName) {
  QvideRun run;
  std::ofstream(run.Work("Deep.vbp"), std::ios::binary)
      << "Type=Exe\r\nForm=frmDeep.frm\r\nForm=frmHidden.frm\r\nName=\"Deep\"\r\n";
  {
    std::ofstream frm(run.Work("frmDeep.frm"), std::ios::binary);
    frm << "VERSION 5.00\r\nBegin VB.Form frmDeep\r\n";
    for (int i = 0; i < 19000; ++i) frm << "Begin VB.PictureBox Picture" << i << "\r\n";
    for (int i = 0; i <= 19000; ++i) frm << "End\r\n";
    frm << "Attribute VB_Name = \"frmDeep\"\r\n";
  }
  {
    std::ofstream frm(run.Work("frmHidden.frm"), std::ios::binary);
    frm << "VERSION 5.00\r\nBegin VB.Form frmHidden\r\n";
    for (int i = 0; i < 20000; ++i)
      frm << "   Begin VB.PictureBox Picture" << i << "\r\n      BeginProperty Font\r\n      End\r\n      EndProperty\r\n";
    for (int i = 0; i < 20000; ++i) frm << "   BeginProperty Font\r\n   Begin VB.Label lblHidden\r\n   EndProperty\r\n   End\r\n";
    frm << "End\r\nAttribute VB_Name = \"frmHidden\"\r\n";
  }
  const auto before = Snapshot(run.Work());
  for (const char* form : {"frmDeep", "frmHidden"}) {
    ASSERT_EQ(run.Run("designer " + std::string(form) + "\nsave-all\n", "Deep.vbp", "--no-addin"), 1) << run.Err;
    EXPECT_NE(run.Err.find(std::string(form) + ".frm, line " + (form == std::string("frmDeep") ? "1002" : "3999") +
                           ": controls nested deeper than 1000 levels"),
              std::string::npos)
        << run.Err;
  }
  auto after = Snapshot(run.Work());
  after.erase("registry.db");
  EXPECT_EQ(after, before);
}

// Beyond the file-size limit a save fails as on a full disk: told with its cause, the module as
// it was and nothing left beside it.
TEST(Qvide, ASaveBeyondTheFileSizeLimitIsADiskFullError) {
  QvideRun run;
  {
    std::ofstream module(run.Work("modBig.bas"), std::ios::binary);
    module << "Attribute VB_Name = \"modBig\"\r\n";
    for (int i = 0; i < 11000; ++i) module << "' line of thirty characters\r\n";
  }
  std::ofstream(run.Work("Big.vbp"), std::ios::binary) << "Type=Exe\r\nModule=modBig; modBig.bas\r\nName=\"Big\"\r\n";
  const std::string module = ReadAll(run.Work("modBig.bas"));
  run.Limits = "ulimit -f 200; ";
  EXPECT_EQ(run.Run("rename modBig modHuge\nsave\n", "Big.vbp", "--no-addin"), 1) << run.Err;
  EXPECT_NE(run.Err.find("error 61: Disk full: " + run.Work("modBig.bas").string()), std::string::npos) << run.Err;
  EXPECT_EQ(ReadAll(run.Work("modBig.bas")), module);
  EXPECT_EQ(Snapshot(run.Work()).size(), 2u);
}

// One damaged project of a group: the others open and work, the damage is told once, and the
// group file keeps naming it.
TEST(Qvide, OneDamagedProjectOfAGroupLeavesTheOthersOpen) {
  QvideRun run(kGroup);
  std::string tools = ReadAll(run.Work("Tools/Tools.vbp"));
  std::ofstream(run.Work("Tools/Tools.vbp"), std::ios::binary | std::ios::trunc) << tools << "no equals sign here\r\n";
  const std::string group = ReadAll(run.Work("Group.vbg"));
  ASSERT_EQ(run.Run("print modRules OrderEntry\nsave-all\n", "Group.vbg", "--no-addin"), 0) << run.Err;
  EXPECT_EQ(run.Out.substr(0, run.Out.find('\n')), "Option Explicit");
  const std::string told = "error 321 ";
  size_t at = run.Err.find(told);
  ASSERT_NE(at, std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("Tools.vbp, line", at), std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.find("Tools.vbp, line", run.Err.find("Tools.vbp, line", at) + 1), std::string::npos) << run.Err;
  EXPECT_EQ(ReadAll(run.Work("Group.vbg")), group);
}

// The code window's Procedure Header command as a person runs it: a header written in the body's
// own form comes out above the title with its description, author and date as written, and leaves
// the body; a tab-indented note of the user's above a title stays where it is.
TEST(Qvide, ProcedureHeaderCarriesABodyHeaderAboveTheTitle) {
  QvideRun run;
  std::ofstream(run.Work("Hdr.vbp"), std::ios::binary) << "Type=Exe\r\nModule=modHdr; modHdr.bas\r\nName=\"Hdr\"\r\n";
  std::ofstream(run.Work("modHdr.bas"), std::ios::binary)
      << "Attribute VB_Name = \"modHdr\"\r\nOption Explicit\r\n\r\n\t' a note of mine\r\n"
         "Private Sub Work(ByVal x As Long)\r\n    x = x + 1\r\nEnd Sub\r\n\r\n"
         "Public Function Total(ByVal n As Long) As Long\r\n'-----------\r\n' Name: Total\r\n"
         "' Description: adds up the stock\r\n' Author: Bo\r\n' Date: 3 Feb 2004\r\n'-----------\r\n"
         "    Total = n\r\nEnd Function\r\n";
  const std::string header = "menu 15 \"Pr&oc. Re-Coder\" \"Procedure &Header\"\n";
  ASSERT_EQ(run.Run("code modHdr\nselect 15 1\n" + header + "select 5 1\n" + header + "print modHdr\n", "Hdr.vbp"), 0)
      << run.Err;
  const std::string rule = "'" + std::string(75, '*');
  std::vector<std::string> expected = {"Option Explicit", "", "\t' a note of mine", "", rule,
                                       "'*  Name         : Work", "'*  Description  : ", "'*  Parameters   : x - Long",
                                       "'*  Returns      : Nothing", "'*  Author       : ", "'*  Date         : ", rule, "",
                                       "Private Sub Work(ByVal x As Long)", "    x = x + 1", "End Sub", "", rule,
                                       "'*  Name         : Total", "'*  Description  : adds up the stock",
                                       "'*  Parameters   : n - Long", "'*  Returns      : Long", "'*  Author       : Bo",
                                       "'*  Date         : 3 Feb 2004", rule, "",
                                       "Public Function Total(ByVal n As Long) As Long", "    Total = n", "End Function"};
  std::vector<std::string> lines;
  std::istringstream out(run.Out);
  for (std::string line; std::getline(out, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), expected.size()) << run.Out;
  // The new header's author and date are the machine's: compared by their labels.
  lines[9] = lines[9].substr(0, expected[9].size());
  lines[10] = lines[10].substr(0, expected[10].size());
  EXPECT_EQ(lines, expected) << run.Out;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
}

// Format Procedure from the code window's popup re-indents the procedure at the cursor and
// nothing else: SubTotal's Dim goes to column 1, every other byte of the group stays.
TEST(Qvide, FormatProcedureFromThePopupReindentsTheProcedureAtTheCursor) {
  const fs::path sample = fs::path(QV_SHARED_FIXTURES) / "vb6";
  QvideRun run(sample);
  std::map<std::string, std::string> before = Snapshot(run.Work());
  ASSERT_EQ(run.Run("code modMain SampleOrders\nselect 53 9\n"
                    "menu 15 \"Pr&oc. Re-Coder\" \"M&isc.\" \"Format Procedure\"\nsave\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  std::map<std::string, std::string> after = Snapshot(run.Work());
  std::string expected = before["App/modMain.bas"];
  const std::string dim = "    Dim i As Long, curSum As Currency\r\n";
  ASSERT_NE(expected.find(dim), std::string::npos);
  expected.replace(expected.find(dim), dim.size(), "Dim i As Long, curSum As Currency\r\n");
  EXPECT_EQ(after["App/modMain.bas"], expected);
  after.erase("App/modMain.bas");
  before.erase("App/modMain.bas");
  EXPECT_EQ(after, before);
}

}  // namespace

namespace {

// Under a UTF-8 locale the terminal reads and types UTF-8; under C the bytes pass as they are;
// the files stay Windows-1252 either way.
TEST(Qvide, TheConsoleFollowsTheLocaleAndFilesKeepTheirBytes) {
  const fs::path sample = fs::path(QV_SHARED_FIXTURES) / "vb6";
  struct Case {
    const char* locale;
    const char* line;
  } cases[] = {
      {"C.UTF-8", "' Prices are shown in \xC2\xA3 and \xE2\x82\xAC; names such as Caf\xC3\xA9 M\xC3\xBCller keep their accents.\n"},
      {"C", "' Prices are shown in \xA3 and \x80; names such as Caf\xE9 M\xFCller keep their accents.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    QvideRun run(sample);
    run.Locale = c.locale;
    auto before = Snapshot(run.Work());
    ASSERT_EQ(run.Run("print modMain SampleOrders\nsave-all\n", "Sample.vbg"), 0) << run.Err;
    EXPECT_NE(run.Out.find(c.line), std::string::npos) << run.Out;
    auto after = Snapshot(run.Work());
    after.erase("registry.db");
    EXPECT_EQ(after, before);
  }

  // Typed at a UTF-8 terminal, "é" reaches the project as the code page's byte.
  QvideRun typed(sample);
  typed.Locale = "C.UTF-8";
  ASSERT_EQ(typed.RunConsole("rename modMain modCaf\xC3\xA9\nsave\n", "Sample.vbg", "--no-addin"), 0) << typed.Err;
  EXPECT_NE(ReadAll(typed.Work("App/modMain.bas")).find("Attribute VB_Name = \"modCaf\xE9\"\r\n"), std::string::npos);
}

// help lists every action, one a line with its arguments; an unknown action points to it.
TEST(Qvide, HelpListsEveryActionAndAnUnknownOnePointsToIt) {
  QvideRun run(kGroup);
  ASSERT_EQ(run.Run("help\n", "Group.vbg", "--no-addin"), 0) << run.Err;
  for (const char* line : {"\nset FORM.CONTROL VALUE\n", "\nmenu BAR CAPTION...\n", "\nselect LINE COL [LINE COL]\n",
                           "\nprint COMPONENT [PROJECT]\n", "\nsave\n", "\nsave-all\n", "\nhelp\n"})
    EXPECT_NE(("\n" + run.Out).find(line), std::string::npos) << line << run.Out;
  EXPECT_GE(std::count(run.Out.begin(), run.Out.end(), '\n'), 28);

  // The console tells the failed line and goes on; its status tells it at the end.
  EXPECT_EQ(run.RunConsole("frobnicate\nprint modRules OrderEntry\n", "Group.vbg", "--no-addin"), 1);
  EXPECT_NE(run.Err.find("unknown action frobnicate; type help for the list of actions"), std::string::npos) << run.Err;
  EXPECT_NE(run.Out.find("Option Explicit"), std::string::npos) << run.Out;
  EXPECT_EQ(run.RunConsole("print modRules OrderEntry\n", "Group.vbg", "--no-addin"), 0) << run.Err;
}

// A project the IDE made (qvide started without one, new-project) has no file: save and save-all
// fail naming it.
TEST(Qvide, SavingAProjectWithoutAFileFailsNamingIt) {
  struct Case {
    const char* script;
    const char* project;
    const char* told;
  };
  const Case cases[] = {
      {"add-component module\nsave\n", "",
       "qvide: line 2: the project Project1 has no file yet and was not written; qvide saves projects it opened from "
       "a .vbp or .vbg\n"},
      {"new-project\nsave-all\n", "Group.vbg", "qvide: line 2: the project Project1 has no file yet and was not written;"},
  };
  for (const auto& c : cases) {
    QvideRun run(kGroup);
    const auto before = Snapshot(run.Work());
    EXPECT_EQ(run.Run(c.script, c.project, "--no-addin"), 1) << c.script;
    EXPECT_NE(run.Err.find(c.told), std::string::npos) << c.told << "\n" << run.Err;
    EXPECT_EQ(Snapshot(run.Work()), before);
  }
}

// A new component's first save never replaces a file: not another project's module left in the
// folder, nor the file of this project's class Count (stored as Class1.cls). It takes the next
// free name, the project lists it, and the project opens again with every component.
TEST(Qvide, ANewComponentsFirstSaveTakesAFreeName) {
  struct Case {
    const char* type;
    const char* taken;
    const char* stray;
    const char* entry;
    const char* print;
  };
  const Case cases[] = {
      {"module", "Module1.bas", "Attribute VB_Name = \"modOther\"\r\n' another project's\r\n",
       "Module=Module1; Module2.bas", "Module1"},
      {"class", "Class1.cls",
       "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\nAttribute VB_Name = \"Count\"\r\n"
       "Public Total As Long\r\n",
       "Class=Class1; Class2.cls", "Count"},
  };
  for (const Case& c : cases) {
    for (const char* save : {"save", "save-all"}) {
      SCOPED_TRACE(std::string(c.type) + " " + save);
      QvideRun run;
      std::ofstream(run.Work(c.taken), std::ios::binary) << c.stray;
      std::ofstream(run.Work("P.vbp"), std::ios::binary)
          << "Type=Exe\r\n" << (std::string(c.type) == "class" ? "Class=Count; Class1.cls\r\n" : "")
          << "Name=\"P\"\r\n";
      ASSERT_EQ(run.Run("add-component " + std::string(c.type) + "\n" + save + "\n", "P.vbp", "--no-addin"), 0)
          << run.Err;
      EXPECT_EQ(ReadAll(run.Work(c.taken)), c.stray);
      EXPECT_NE(ReadAll(run.Work("P.vbp")).find(std::string("\r\n") + c.entry + "\r\n"), std::string::npos)
          << ReadAll(run.Work("P.vbp"));
      ASSERT_EQ(run.Run(std::string("print ") + c.print + "\n", "P.vbp", "--no-addin"), 0) << run.Err;
      EXPECT_EQ(run.Err.find("error"), std::string::npos) << run.Err;
    }
  }
}

// A script is text in the user's character set: under a UTF-8 locale what it types reaches the
// project in the code page, without a byte-order mark too (bytes that are no UTF-8 are refused by
// name); under C its bytes stay bytes.
TEST(Qvide, AScriptIsReadInTheLocalesCharacterSet) {
  struct Case {
    const char* locale;
    const char* typed;
  };
  for (const Case& c : {Case{"C.UTF-8", "modCaf\xC3\xA9"}, Case{"C", "modCaf\xE9"}}) {
    QvideRun run(kGroup);
    run.Locale = c.locale;
    ASSERT_EQ(run.Run("rename modRules " + std::string(c.typed) + "\nsave\n", "Group.vbg", "--no-addin"), 0) << run.Err;
    EXPECT_NE(ReadAll(run.Work("Main/modRules.bas")).find("Attribute VB_Name = \"modCaf\xE9\"\r\n"), std::string::npos)
        << c.locale << " " << c.typed;
    EXPECT_EQ(run.RunPiped("print " + std::string(c.typed) + " OrderEntry\n", "Group.vbg", "--no-addin"), 0) << run.Err;
  }
  // A byte of the code page is no UTF-8: under a UTF-8 locale it is refused, and nothing renamed.
  QvideRun refused(kGroup);
  refused.Locale = "C.UTF-8";
  EXPECT_EQ(refused.Run("rename modRules modCaf\xE9\nsave\n", "Group.vbg", "--no-addin"), 1);
  EXPECT_NE(refused.Err.find("line 1: the bytes \\351 are no whole character of UTF-8"), std::string::npos)
      << refused.Err;
  EXPECT_NE(ReadAll(refused.Work("Main/modRules.bas")).find("Attribute VB_Name = \"modRules\"\r\n"), std::string::npos);
  // Under C a script's UTF-8 reaches the code as the bytes it is.
  QvideRun run(kGroup);
  ASSERT_EQ(run.Run("clipboard caf\xC3\xA9\nclipboard\n", "Group.vbg", "--no-addin"), 0) << run.Err;
  EXPECT_EQ(run.Out, "caf\xC3\xA9\n");
}

// Under a UTF-8 locale, bytes that spell a character in more bytes than UTF-8 allows are no UTF-8:
// they are refused by name, in a script as at the console, never taken for the line end, quote or
// NUL they disguise nor put on the clipboard.
TEST(Qvide, LongerFormsOfUtf8AreRefusedByName) {
  const std::string typed = "clipboard \"a\xE0\x80\x8A" "b\"\nclipboard\n"
                            "clipboard \xE0\x80\xA2\nclipboard\n"
                            "clipboard a\xF0\x80\x80\x80" "b\nclipboard\n";
  QvideRun run(kGroup);
  run.Locale = "C.UTF-8";
  EXPECT_EQ(run.Run(typed, "Group.vbg", "--no-addin"), 1);
  EXPECT_NE(run.Err.find("line 1: the bytes \\340\\200\\212 are no whole character of UTF-8"), std::string::npos)
      << run.Err;
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.RunConsole(typed, "Group.vbg", "--no-addin"), 1) << run.Err;
  std::string printed = run.Out;  // without the console's prompts
  for (std::size_t at; (at = printed.find("qvide> ")) != std::string::npos;) printed.erase(at, 7);
  EXPECT_EQ(printed, "\n\n\n");
  for (const char* bytes : {"line 1: the bytes \\340\\200\\212", "line 3: the bytes \\340\\200\\242",
                            "line 5: the bytes \\360\\200\\200\\200"})
    EXPECT_NE(run.Err.find(bytes), std::string::npos) << bytes << "\n" << run.Err;
}

// A module whose file name on disk is UTF-8 (a checkout on Linux of a name committed from Windows)
// while the project names it in the code page, as VB writes it, in the same case or in another:
// under a UTF-8 locale the project opens, and the save writes that file and keeps the project's
// spelling of its name.
TEST(Qvide, AFileNamedInTheCodePageIsFoundUnderItsUtf8Spelling) {
  for (const char* named : {"M\xF3" "dulo.bas", "m\xF3" "dulo.BAS"}) {
    SCOPED_TRACE(named);
    QvideRun run(fs::path(QV_SHARED_FIXTURES) / "vb6");
    const fs::path onDisk = run.Work("App/M\xC3\xB3" "dulo.bas");
    fs::rename(run.Work("App/modMain.bas"), onDisk);
    std::string vbp = ReadAll(run.Work("App/App.vbp"));
    const std::string entry = "Module=modMain; modMain.bas\r\n";
    vbp.replace(vbp.find(entry), entry.size(), "Module=modMain; " + std::string(named) + "\r\n");
    std::ofstream(run.Work("App/App.vbp"), std::ios::binary) << vbp;
    run.Locale = "C.UTF-8";
    ASSERT_EQ(run.Run("rename modMain modNuevo\nsave-all\n", "App/App.vbp", "--no-addin"), 0) << run.Err;
    EXPECT_NE(ReadAll(onDisk).find("Attribute VB_Name = \"modNuevo\"\r\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(run.Work("App") / named));
    vbp.replace(vbp.find("Module=modMain;"), 15, "Module=modNuevo;");
    EXPECT_EQ(ReadAll(run.Work("App/App.vbp")), vbp);
  }
}

// "C:\..\..\modX.bas" in a project names a file on drive C: Windows stops ".." at the drive's root.
TEST(Qvide, ADrivePathInAProjectStaysOnItsDrive) {
  QvideRun run(fs::path(QV_SHARED_FIXTURES) / "vb6");
  const fs::path drive = run.Work("drive_c");
  fs::create_directories(drive);
  std::ofstream(drive / "modX.bas", std::ios::binary) << "Attribute VB_Name = \"modX\"\r\n' on drive C\r\n";
  std::ofstream(drive / ".." / ".." / "modX.bas", std::ios::binary)
      << "Attribute VB_Name = \"modX\"\r\n' beside drive C's folder\r\n";
  std::string vbp = ReadAll(run.Work("App/App.vbp"));
  vbp.replace(vbp.find("Module=modMain;"), 0, "Module=modX; C:\\..\\..\\modX.bas\r\n");
  std::ofstream(run.Work("App/App.vbp"), std::ios::binary) << vbp;
  setenv("QORVANETTE_DRIVE_C", drive.c_str(), 1);
  const int status = run.Run("print modX SampleOrders\n", "App/App.vbp", "--no-addin");
  unsetenv("QORVANETTE_DRIVE_C");
  ASSERT_EQ(status, 0) << run.Err;
  EXPECT_EQ(run.Out, "' on drive C\n");
}

// A line that names what is not there, or a name the IDE refuses, says why and what there is.
TEST(Qvide, AWrongNameIsToldWithWhyAndWhatThereIs) {
  struct Case {
    std::string locale, script, says;
  };
  const Case cases[] = {
      {"C", "rename modRules \"bad name\"\n",
       "line 1: error 380: Invalid property value: the name \"bad name\" is refused: its character 4 is a blank, which "
       "is no letter, digit or _; a name is a letter, then letters, digits and _, at most 40 characters"},
      {"C", "rename modRules 1st\n", "its character 1 is \"1\", and a name starts with a letter"},
      {"C", "rename modRules M\xC3\xB3" "dulo\n",
       "its character 3 is the byte 0xB3, which is no letter, digit or _ (the locale is not UTF-8, so the script's "
       "bytes are read one character each and a letter written in UTF-8 becomes two: run qvide under a UTF-8 "
       "locale, LC_ALL=C.UTF-8, to type letters beyond ASCII)"},
      {"C", "rename modRules m" + std::string(40, 'x') + "\n", "it has 41 characters"},
      {"C", "add-component modul\n",
       "line 1: unknown component type modul; the types are module, class, form, mdiform, propertypage, usercontrol, "
       "userdocument"},
      {"C", "menu 1 Add-Ins \"General Options\"\nclick frmGeneralOptions.cmdSerch\n",
       "line 2: frmGeneralOptions has no control cmdSerch; its controls are tabOptions, fraGeneral, "},
      {"C", "menu 1 Add-Ins \"General Options\"\nread frmGeneralOptions.cmdSerch.Caption\n",
       "line 2: frmGeneralOptions has no control or property cmdSerch.Caption; its controls are tabOptions, "},
      {"C", "menu 1 Add-Ins \"General Options\"\nclick frmGeneralOptions.cmdOK\nclick frmSerch.cmdOK\n",
       "line 3: no form frmSerch is loaded; the loaded forms are "},
  };
  for (const Case& c : cases) {
    QvideRun run(kGroup);
    run.Locale = c.locale;
    EXPECT_EQ(run.Run(c.script, "Group.vbg"), 1) << c.script;
    EXPECT_NE(run.Err.find(c.says), std::string::npos) << c.script << "\n" << run.Err;
  }
  // A name the IDE takes is taken as before.
  QvideRun run(kGroup);
  run.Locale = "C.UTF-8";
  EXPECT_EQ(run.Run("rename modRules M\xC3\xB3" "dulo\n", "Group.vbg", "--no-addin"), 0) << run.Err;
}

// At the console quit and exit end the session as Ctrl-D does: status 0 unless a line failed, and
// help lists them.
TEST(Qvide, QuitAndExitEndAConsoleSession) {
  QvideRun run(kGroup);
  EXPECT_EQ(run.RunConsole("help\nquit\nlist\n", "Group.vbg", "--no-addin"), 0) << run.Err;
  EXPECT_NE(run.Out.find("\nquit\nexit\n(quit, exit or Ctrl-D, the end of the input, ends the session)\n"),
            std::string::npos)
      << run.Out;
  EXPECT_EQ(run.Out.find("Menu Bar"), std::string::npos) << run.Out;  // nothing after quit ran
  EXPECT_EQ(run.RunConsole("exit\n", "Group.vbg", "--no-addin"), 0) << run.Err;
  EXPECT_EQ(run.RunConsole("frobnicate\nexit\n", "Group.vbg", "--no-addin"), 1) << run.Err;
  EXPECT_EQ(run.RunArguments("--help"), 0);
  EXPECT_NE(run.Out.find("  quit "), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("Ctrl-D"), std::string::npos) << run.Out;
}

// A tool of the add-in that is off at first is named with the ways to put it on, and the qvreg
// way works: the tool is on the menu from the next start.
TEST(Qvide, AToolThatIsOffIsNamedWithTheWayToPutItOn) {
  QvideRun run(kGroup);
  EXPECT_EQ(run.Run("menu 1 Add-Ins \"Code Maintenance\"\n", "Group.vbg"), 1);
  // The registry the session was started with (--registry) is the one the line names.
  const std::string set = "qvreg --registry " + (run.Work().parent_path() / "registry.db").string() +
                          " set 'HKCU\\Software\\VB and VBA Program Settings\\Qorvanette\\Options' SCM97nM164 True";
  EXPECT_NE(run.Err.find("(on Add-Ins); Code Maintenance is a tool that is off the add-in's menu: tick it on the "
                         "Add-ins Display page of General Options, or set it with `" + set + "`"),
            std::string::npos)
      << run.Err;
  const std::string qvreg = shell::Quote(QVREG_PATH) + set.substr(std::string("qvreg").size());
  ASSERT_EQ(std::system(qvreg.c_str()), 0);
  ASSERT_EQ(run.Run("code modRules OrderEntry\nmenu 1 Add-Ins \"Code Maintenance\"\nclick frmCodeMaintenance.cmdCancel\n",
                    "Group.vbg"),
            0)
      << run.Err;
  EXPECT_NE(run.Err.find("show frmCodeMaintenance"), std::string::npos) << run.Err;

  // A caption that is no tool's is told as before.
  EXPECT_EQ(run.Run("menu 1 Add-Ins \"No Such Tool\"\n", "Group.vbg"), 1);
  EXPECT_EQ(run.Err.find("is a tool that is off"), std::string::npos) << run.Err;
}

}  // namespace

namespace {

// Standard input that is no terminal is a script: no prompts, and the first failed line ends the
// run with status 1, as --script does. A byte-order mark in front is no part of the first line.
TEST(Qvide, PipedScriptsFailHonestlyAndSkipAByteOrderMark) {
  QvideRun run(kGroup);
  EXPECT_EQ(run.RunPiped("code modRules OrderEntry\nfrobnicate\nprint modRules OrderEntry\n", "Group.vbg", "--no-addin"), 1);
  EXPECT_NE(run.Err.find("qvide: line 2: unknown action frobnicate"), std::string::npos) << run.Err;
  EXPECT_EQ(run.Out, "");

  const std::string mark = "\xEF\xBB\xBF";
  ASSERT_EQ(run.RunPiped(mark + "print modRules OrderEntry\n", "Group.vbg", "--no-addin"), 0) << run.Err;
  EXPECT_EQ(run.Out.find("qvide> "), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("Option Explicit"), std::string::npos) << run.Out;

  // Behind the mark the script is UTF-8: what it types reaches the project in the code page.
  ASSERT_EQ(run.Run(mark + "rename modRules modCaf\xC3\xA9 # caf\xC3\xA9\nsave\n", "Group.vbg", "--no-addin"), 0)
      << run.Err;
  EXPECT_NE(ReadAll(run.Work("Main/modRules.bas")).find("Attribute VB_Name = \"modCaf\xE9\"\r\n"), std::string::npos);
}

// --help lists every action with what it takes and does, and says where the transcript and the
// exit status are told; a wrong option is named.
TEST(Qvide, HelpShowsEveryActionAndAWrongOptionIsNamed) {
  QvideRun run(kGroup);
  ASSERT_EQ(run.Run("help\n", "Group.vbg", "--no-addin"), 0) << run.Err;
  const std::string actions = run.Out;
  ASSERT_EQ(run.RunArguments("--help"), 0) << run.Err;
  std::istringstream listed(actions);
  int count = 0;
  for (std::string action; std::getline(listed, action); ++count) {
    const std::size_t at = run.Out.find("\n  " + action + "  ");
    ASSERT_NE(at, std::string::npos) << action << "\n" << run.Out;
    const std::string line = run.Out.substr(at + 1, run.Out.find('\n', at + 1) - at - 1);
    EXPECT_NE(line.find_first_not_of(' ', 2 + action.size()), std::string::npos) << "no description: " << line;
  }
  EXPECT_GE(count, 30);
  for (const char* told : {"usage: qvide", "--console", "Exit status: 0", "transcript", "docs/qvide.md"})
    EXPECT_NE(run.Out.find(told), std::string::npos) << told << "\n" << run.Out;

  EXPECT_EQ(run.RunArguments("--frobnicate"), 2);
  EXPECT_EQ(run.Err.rfind("qvide: unknown option --frobnicate\nusage: qvide", 0), 0u) << run.Err;
  EXPECT_EQ(run.RunArguments("--script"), 2);
  EXPECT_NE(run.Err.find("qvide: --script needs a value"), std::string::npos) << run.Err;
}

// A line that names what is not there says what is: the items of the menu level it stopped at,
// the command bars (`list` alone), the end of the module.
TEST(Qvide, AWrongNameShowsWhatThereIs) {
  struct Case {
    const char* script;
    std::vector<const char*> told;
  };
  const Case cases[] = {
      {"menu 1 Add-Ins \"No Such Command\"\n",
       {"qvide: line 1: no such command on 1: menu 1 Add-Ins \"No Such Command\"; there is no item \"No Such Command\"; "
        "the items are ",
        "Hello", " (on Add-Ins)"}},
      {"menu 1 Nowhere Thing\n", {"there is no item \"Nowhere\"; the items are \"&File\", \"&Edit\"", " (on Menu Bar)"}},
      {"menu 99 Add-Ins\n", {"qvide: line 1: no command bar 99; `list` alone lists the command bars"}},
      {"code modRules OrderEntry\nselect 99999 1\n",
       {"qvide: line 2: line 99999 is past the end of modRules, which has "}},
      {"code modRules OrderEntry\nselect 1 1 0 1\n", {"qvide: line 2: line 0 is before the start of modRules"}},
      {"code modRules OrderEntry\nselect 5 0\n", {"qvide: line 2: column 0 is before the start of line 5; columns start at 1"}},
      {"code modRules OrderEntry\nselect 2 5 2 1\n",
       {"qvide: line 2: the selection would end at line 2 column 1, before it starts"}},
      // A wrong number of arguments shows the action's form, as help lists it.
      {"select 5\n", {"qvide: line 1: select: wrong number of arguments; it takes: select LINE COL [LINE COL]"}},
      {"set frmX.txtName\n", {"qvide: line 1: set: wrong number of arguments; it takes: set FORM.CONTROL VALUE"}},
      {"pane 1\n", {"qvide: line 1: pane: wrong number of arguments; it takes none"}},
  };
  for (const auto& c : cases) {
    QvideRun run(kGroup);
    EXPECT_EQ(run.Run(c.script, "Group.vbg", kTestAddin), 1) << c.script;
    for (const char* told : c.told) EXPECT_NE(run.Err.find(told), std::string::npos) << told << "\n" << run.Err;
  }
  QvideRun run(kGroup);
  ASSERT_EQ(run.Run("list\n", "Group.vbg", "--no-addin"), 0) << run.Err;
  EXPECT_EQ(run.Out.rfind("1 | Menu Bar | menu bar\n2 | Standard | toolbar\n3 | Edit | toolbar hidden\n", 0), 0u) << run.Out;
  EXPECT_NE(run.Out.find("\n15 | Code Window | popup\n"), std::string::npos) << run.Out;
}

}  // namespace

namespace {

using qvide::testing::QvideRun;
using qvide::testing::ReadAll;
namespace fs = std::filesystem;

// A name that lists nothing, a key SendKeys does not know and a command not where it was looked
// for: each message says what there is, or why the command is not there.
TEST(Qvide, AMessageAboutAWrongNameSaysWhatThereIs) {
  struct Case {
    std::string script;
    std::vector<std::string> told;
    std::string environment = {};  // set for the run
  };
  const std::string options = "menu 1 Add-Ins \"General Options\"\n";
  const Case cases[] = {
      {options + "pick frmGeneralOptions.tabOptions Addins\n",
       {"there is no tab \"Addins\"; the tabs are \"General\", ", "\"Add-ins Display \"", ", or their numbers 0 to "}},
      {"menu 1 Add-Ins \"Auto Documentor\"\npick frmAutoDocumentor.treComponents nosuch\n",
       {"there is no node \"nosuch\"; the nodes are \"SampleOrders\", \"frmMain\", \"modMain\""}},
      {options + "read frmGeneralOptions.txtUsername.Txet\n",
       {"frmGeneralOptions.txtUsername has no property Txet; its properties are ", " Text, ", " Enabled, "}},
      {"code Compresion\n", {"no component named Compresion in SampleOrders; its components are frmMain, modMain"}},
      {"code modMain Ordres\n", {"no project named Ordres; the projects are SampleOrders, SampleLib"}},
      // Toolbar buttons are found by their tooltips, and listed so.
      {"menu Standard \"Serch\"\n", {"there is no item \"Serch\"; the items are ", "\"Search\"", "\"Project Stats\""}},
      {options + "keys frmGeneralOptions.txtUsername \"{BADKEY}\"\n",
       {"bad keys \"{BADKEY}\": there is no key {BADKEY}; the named keys are {BACKSPACE}, ", "{F1} to {F16}"}},
      {options + "keys frmGeneralOptions.txtUsername \"{ENTER\"\n", {"bad keys \"{ENTER\": a \"{\" is not closed"}},
      {"designer frmMain\nselect-controls txtName\nmenu \"Form Designer\" \"Swap Controls\"\n",
       {"Swap Controls is on the form designer's context menu and shows while exactly two controls are selected"}},
      {"code modMain\nmenu 15 \"Pr&oc. Re-Coder\" \"Add Line Numbers\"\n",
       {"; Add Line Numbers is under Misc. there: menu 15 \"Pr&oc. Re-Coder\" Misc. \"Add Line Numbers\""}},
      // A window the add-in shows as it connects is the connection's, not a line's of an empty script.
      {"",
       {"File not found: /nonexistent/faces/", "qvide: while the add-in connects: form frmVBError is showing and the "
                                               "script has no action for it (the script is empty: add the lines"},
       "QORVANETTE_RESOURCES=/nonexistent "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    QvideRun run(fs::path(QV_SHARED_FIXTURES) / "vb6");
    run.Limits = c.environment;
    EXPECT_EQ(run.Run(c.script, "Sample.vbg"), 1);
    for (const std::string& told : c.told) EXPECT_NE(run.Err.find(told), std::string::npos) << told << "\n" << run.Err;
    EXPECT_EQ(run.Err.find("\"\", \"\""), std::string::npos) << run.Err;
  }
}

// A checkout, build or copy of the programs in a folder named with a blank, an accent and a quote
// starts them as anywhere else: the tests' shell lines quote every path.
TEST(Qvide, ProgramsStartFromAFolderNamedWithABlankAnAccentAndAQuote) {
  QvideRun run(fs::path(QV_TEST_FIXTURES) / "vbide");
  const fs::path bin = run.Work().parent_path() / "Projets d'\xC3\xA9t\xC3\xA9 2026" / "bin";
  fs::create_directories(bin);
  fs::create_symlink(QVIDE_PATH, bin / "qvide");
  fs::create_symlink(QVREG_PATH, bin / "qvreg");
  run.Program = (bin / "qvide").string();
  ASSERT_EQ(run.Run("list 1 Add-Ins\n", "Group.vbg"), 0) << run.Err;
  EXPECT_EQ(run.Out.find("Cod&e Maintenance"), std::string::npos) << run.Out;
  const std::string qvreg = shell::Quote(bin / "qvreg") + " --registry " +
                            shell::Quote(run.Work().parent_path() / "registry.db") +
                            " set 'HKCU\\Software\\VB and VBA Program Settings\\Qorvanette\\Options' SCM97nM164 True";
  ASSERT_EQ(std::system(qvreg.c_str()), 0) << qvreg;
  ASSERT_EQ(run.Run("list 1 Add-Ins\n", "Group.vbg"), 0) << run.Err;
  EXPECT_NE(run.Out.find("Cod&e Maintenance"), std::string::npos) << run.Out;
}

// Adding components keeps the project file's own lines in their order: each new entry goes after
// the last entry of its kind, and references between the entries stay where they stood.
TEST(Qvide, AnAddedComponentGoesAfterTheLastOfItsKindAndTheProjectFileKeepsItsOrder) {
  QvideRun run;
  const std::string stdole =
      "Reference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#..\\..\\WINDOWS\\system32\\stdole2.tlb#OLE Automation\r\n";
  const std::string scrrun =
      "Reference=*\\G{420B2830-E718-11CF-893D-00A0C9054228}#1.0#0#..\\..\\WINDOWS\\system32\\scrrun.dll#Microsoft "
      "Scripting Runtime\r\n";
  const std::string head = "Type=Exe\r\nClass=Class1; Class1.cls\r\n" + stdole + "Module=Module1; Module1.bas\r\n" +
                           scrrun + "Module=Module2; Module2.bas\r\n";
  const std::string tail = "Startup=\"Sub Main\"\r\nName=\"Kept\"\r\n";
  std::ofstream(run.Work("Kept.vbp"), std::ios::binary) << head << tail;
  std::ofstream(run.Work("Class1.cls"), std::ios::binary)
      << "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\nAttribute VB_Name = \"Class1\"\r\n"
         "Attribute VB_GlobalNameSpace = False\r\nAttribute VB_Creatable = True\r\nAttribute VB_PredeclaredId = False\r\n"
         "Attribute VB_Exposed = False\r\nOption Explicit\r\n";
  for (const char* name : {"Module1", "Module2"})
    std::ofstream(run.Work(std::string(name) + ".bas"), std::ios::binary)
        << "Attribute VB_Name = \"" << name << "\"\r\nOption Explicit\r\n";
  ASSERT_EQ(run.Run("add-component module\nadd-component class\nsave\n", "Kept.vbp", "--no-addin"), 0) << run.Err;
  EXPECT_EQ(ReadAll(run.Work("Kept.vbp")),
            "Type=Exe\r\nClass=Class1; Class1.cls\r\nClass=Class2; Class2.cls\r\n" + stdole +
                "Module=Module1; Module1.bas\r\n" + scrrun + "Module=Module2; Module2.bas\r\nModule=Module3; Module3.bas\r\n" +
                tail);
}

// A run whose module modS.bas, with a second name beside its folder, had its save of `whole` cut
// short by a kill, its record in the user's folder under `data` (XDG_DATA_HOME, set so until the
// test ends).
class QvideCrash : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* was = std::getenv("XDG_DATA_HOME")) saved = was;
    std::ofstream(module, std::ios::binary) << "Attribute VB_Name = \"modS\"\r\nPublic Sub T()\r\n    T = 1\r\nEnd Sub\r\n";
    fs::create_hard_link(module, run.Work("../modS-second-name.bas"));
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      vb::OnWriteInPlaceHalfWay([](const fs::path&) { ::kill(::getpid(), SIGKILL); });
      try {
        vb::WriteFileAtomic(module, whole);
      } catch (...) {
      }
      ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    std::ofstream(run.Work("P.vbp"), std::ios::binary) << "Type=Exe\r\nModule=modS; modS.bas\r\nName=\"P\"\r\n";
  }
  void TearDown() override { saved ? ::setenv("XDG_DATA_HOME", saved->c_str(), 1) : ::unsetenv("XDG_DATA_HOME"); }

  QvideRun run;
  const std::string whole = "Attribute VB_Name = \"modS\"\r\nPublic Sub S()\r\nEnd Sub\r\n";
  const fs::path module = run.Work("modS.bas"), data = run.Work("../data").lexically_normal();
  std::optional<std::string> saved;
};

// A save killed while it wrote a module in place (a module with a second name) leaves a head of
// the new text, and its record in the user's folder: the next open puts the
// whole new text back and says so, and removes what else such saves leave beside the project's
// files, so the save after it writes a module that loads.
TEST_F(QvideCrash, TheOpenAfterACrashPutsBackAModuleLeftHalfWritten) {
  std::ofstream(run.Work(".P.vbp.qv99.tmp"), std::ios::binary) << "Type=Exe\r\n";
  ASSERT_EQ(run.Run("print modS\nsave-all\n", "P.vbp", "--no-addin"), 0) << run.Err;
  EXPECT_NE(run.Err.find("recovered " + module.string() +
                         " was left half-written by a save cut short; its whole new text is put back\n"),
            std::string::npos)
      << run.Err;
  EXPECT_EQ(run.Out, "Public Sub S()\nEnd Sub\n");
  EXPECT_EQ(ReadAll(module), whole);
  EXPECT_EQ(ReadAll(run.Work("../modS-second-name.bas")), whole);
  auto files = Snapshot(run.Work());
  files.erase("registry.db");
  EXPECT_EQ(files.size(), 2u);
}

// The same crash told to an open with no record of it (another home here; another user alike): the
// mark beside the module refuses it by name, so save-all writes nothing over the torn text, and the
// saver's own home then puts the whole text back.
TEST_F(QvideCrash, AModuleACrashLeftHalfWrittenIsRefusedWhereItsRecordIsNot) {
  const std::string torn = ReadAll(module);
  ::setenv("XDG_DATA_HOME", run.Work("../elsewhere").lexically_normal().c_str(), 1);
  const int elsewhere = run.Run("save-all\n", "P.vbp", "--no-addin");
  const std::string told = run.Err, left = ReadAll(module);
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  const int home = run.Run("print modS\n", "P.vbp", "--no-addin");
  EXPECT_EQ(elsewhere, 0) << told;
  EXPECT_NE(told.find("error 75 "), std::string::npos) << told;
  EXPECT_NE(told.find(module.string() + " was left half-written by a save of "), std::string::npos) << told;
  EXPECT_NE(told.find(run.Work(".modS.bas.qvcut").string() + " tells this and goes then"), std::string::npos) << told;
  EXPECT_EQ(left, torn) << "saved torn";
  EXPECT_NE(torn, whole);
  ASSERT_EQ(home, 0) << run.Err;
  EXPECT_EQ(run.Out, "Public Sub S()\nEnd Sub\n");
  EXPECT_EQ(ReadAll(module), whole);
  EXPECT_FALSE(fs::exists(run.Work(".modS.bas.qvcut")));
}

// Ended by Ctrl+C, Ctrl+\, a kill or a closed terminal while save-all writes, qvide leaves none of
// the temporary files it wrote aside: every module holds its text, and nothing else is beside it.
// A save of changed work cut so says that the project on disk is now part new and part old.
TEST(Qvide, ASignalDuringSaveAllLeavesNoTemporaryFile) {
  const testing_support::NoCoreFiles noCore;
  struct {
    int signal;
    bool changed;
  } cases[] = {{SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGQUIT, false}, {SIGTERM, true}};
  for (const auto [signal, changed] : cases) {
    SCOPED_TRACE(std::string(strsignal(signal)) + (changed ? " with a module renamed" : ""));
    QvideRun run;
    const fs::path folder = run.Work("Big");
    fs::create_directories(folder);
    std::string vbp = "Type=Exe\r\n";
    for (int i = 0; i < 300; ++i) {
      const std::string name = "Mod" + std::to_string(i);
      vbp += "Module=" + name + "; " + name + ".bas\r\n";
      std::ofstream(folder / (name + ".bas"), std::ios::binary) << "Attribute VB_Name = \"" << name
                                                                << "\"\r\nOption Explicit\r\n";
    }
    std::ofstream(folder / "Big.vbp", std::ios::binary) << vbp << "Name=\"Big\"\r\n";
    const auto before = Snapshot(folder);
    std::ofstream(run.Work("save.qvs")) << (changed ? "rename Mod0 ModZero\nsave-all\n" : "save-all\n");
    // The first temporary file the save makes is the moment to signal it.
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(::inotify_add_watch(watch, folder.c_str(), IN_CREATE), 0);
    std::vector<std::string> words{QVIDE_PATH, "--no-addin", "--registry", run.Work("registry.db").string(),
                                   "--script", run.Work("save.qvs").string(), (folder / "Big.vbp").string()};
    std::vector<char*> args;
    for (std::string& w : words) args.push_back(w.data());
    args.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, signal);  // as from a terminal, whatever the runner ignores
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, run.Work("err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, args[0], &actions, &attributes, args.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    bool seen = false;
    for (char events[4096]; !seen;) {
      const ssize_t n = ::read(watch, events, sizeof events);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        seen = seen || (event->len > 0 && std::string(event->name).ends_with(".tmp"));
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    ::close(watch);
    ASSERT_TRUE(seen);
    ::kill(pid, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << ReadAll(run.Work("err.txt"));
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().extension() == ".tmp") left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{});
    if (changed) {
      EXPECT_NE(ReadAll(run.Work("err.txt"))
                    .find("; the run was stopped\nChanged and not saved: ModZero (Big), Big.vbp\nThe save was stopped "
                          "part-way: on disk, Big is now part new and part old"),
                std::string::npos)
          << ReadAll(run.Work("err.txt"));
    } else {
      EXPECT_TRUE(Snapshot(folder) == before);  // save-all of unchanged files writes the same bytes
    }
  }
}

}  // namespace
