// The clipboards of the code window, the Clipboard Ring window and the custom utilities end to
// end: qvide on a copy of the sample group with a small module and a resource file added.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "QvideRun.h"
#include "QvideSettings.h"
#include "support/ShellQuote.h"

namespace qvide::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kSample = fs::path(QV_SHARED_FIXTURES) / "vb6";
const std::string kModule =
    "Attribute VB_Name = \"modClip\"\r\nOption Explicit\r\nPublic Sub Go()\r\n    a = 1\r\n    b = 2\r\nEnd Sub\r\n";

class ClipboardsQvide : public ::testing::Test {
 protected:
  ClipboardsQvide() : run(kSample) {
    std::ofstream(run.Work("App/modClip.bas"), std::ios::binary) << kModule;
    std::ofstream(run.Work("App/App.res"), std::ios::binary) << std::string(32, '\0');
    std::string vbp = ReadAll(run.Work("App/App.vbp"));
    vbp.insert(vbp.find("Module=modMain"), "Module=modClip; modClip.bas\r\nResFile32=\"App.res\"\r\n");
    std::ofstream(run.Work("App/App.vbp"), std::ios::binary) << vbp;
    EXPECT_EQ(run.Run("", "Sample.vbg"), 0) << run.Err;  // the first run writes the defaults
  }
  void Option(const std::string& name, const std::string& value) { QvideSettings(run).Set("Options", name, value); }
  bool Told(const std::string& text) const {
    return run.Err.find("msgbox [Qorvanette] " + text + " -> OK") != std::string::npos;
  }
  // The module's code as print shows it, from its second line on.
  std::string After(const std::string& marker) const { return run.Out.substr(run.Out.find(marker)); }
  QvideRun run;
};

TEST_F(ClipboardsQvide, MultiClipboardSlotsCopyAndPasteWholeLines) {
  Option("sdfguhsdfhguidfgsdfgsdfgo166", "True");
  ASSERT_EQ(run.Run("code modClip\n"
                    "select 3 1 5 1\n"
                    "menu 15 \"Multi Clipboard\" \"Copy to Clipboard\" \"Clipboard 1\"\n"
                    "select 1 3 1 3\n"
                    "menu 15 \"Multi Clipboard\" \"Copy to Clipboard\" \"    a = 1...\"\n"
                    "list 15 \"Multi Clipboard\" \"Copy to Clipboard\"\n"
                    "list 15 \"Multi Clipboard\" \"Paste from Clipboard\"\n"
                    "select 2 1\n"
                    "menu 15 \"Multi Clipboard\" \"Paste from Clipboard\" \"    a = 1...\"\n"
                    "print modClip\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  // Copy item 2 shows once slot 1 is filled, paste item 1 with copy item 1's caption; copying a
  // blank selection changed nothing.
  EXPECT_EQ(run.Out.find("    a = 1... |  | button\n |  | button\n |  | button hidden\n"), 0u) << run.Out;
  EXPECT_NE(run.Out.find("hidden\n    a = 1... |  | button\n |  | button hidden\n"), std::string::npos) << run.Out;
  // Statements pasted on the title go where a statement may start, below it, not into the declarations.
  EXPECT_NE(run.Out.find("Option Explicit\nPublic Sub Go()\n    a = 1\n    b = 2\n    a = 1\n    b = 2\nEnd Sub\n"),
            std::string::npos)
      << run.Out;
}

// Whole lines selected down to column 1 of the blank line below are copied whole (not their first
// character), and each kind goes where VB takes it: a declaration pasted between two procedures into
// the declarations, a procedure pasted in a body below that procedure's End.
TEST_F(ClipboardsQvide, MultiClipboardCopiesWholeLinesAndPastesEachKindWhereVbTakesIt) {
  Option("sdfguhsdfhguidfgsdfgsdfgo166", "True");
  std::ofstream(run.Work("App/modSource.bas"), std::ios::binary)
      << "Attribute VB_Name = \"modSource\"\r\nOption Explicit\r\nPrivate mlngY As Long\r\n\r\n"
         "Private Sub C()\r\n    Debug.Print 3\r\nEnd Sub\r\n\r\n";
  std::ofstream(run.Work("App/modClip.bas"), std::ios::binary)
      << "Attribute VB_Name = \"modClip\"\r\nOption Explicit\r\nPublic Sub Go()\r\n    a = 1\r\n    b = 2\r\nEnd Sub\r\n"
         "\r\nPublic Sub H()\r\nEnd Sub\r\n";
  std::string vbp = ReadAll(run.Work("App/App.vbp"));
  vbp.insert(vbp.find("Module=modMain"), "Module=modSource; modSource.bas\r\n");
  std::ofstream(run.Work("App/App.vbp"), std::ios::binary) << vbp;
  ASSERT_EQ(run.Run("code modSource\nselect 2 1 3 1\n"
                    "menu 15 \"Multi Clipboard\" \"Copy to Clipboard\" \"Clipboard 1\"\n"
                    "code modClip\nselect 6 1\n"
                    "menu 15 \"Multi Clipboard\" \"Paste from Clipboard\" \"Private mlngY As Long...\"\n"
                    "code modSource\nselect 4 1 7 1\n"
                    "menu 15 \"Multi Clipboard\" \"Copy to Clipboard\" \"Private mlngY As Long...\"\n"
                    "code modClip\nselect 4 5\n"
                    "menu 15 \"Multi Clipboard\" \"Paste from Clipboard\" \"Private Sub C()...\"\n"
                    "print modClip\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_EQ(run.Out,
            "Option Explicit\nPrivate mlngY As Long\nPublic Sub Go()\n    a = 1\n    b = 2\nEnd Sub\n"
            "Private Sub C()\n    Debug.Print 3\nEnd Sub\n\nPublic Sub H()\nEnd Sub\n")
      << run.Err;
}

// Whole lines never go between the lines of a continued statement: before its first line; and the
// Clipboard Ring writes no line longer than VB loads.
TEST_F(ClipboardsQvide, PastesKeepContinuedStatementsWholeAndLinesLoadable) {
  Option("sdfguhsdfhguidfgsdfgsdfgo166", "True");
  Option("skghsfd331fghndfshdnM164", "True");
  const std::string module = "Attribute VB_Name = \"modClip\"\r\nOption Explicit\r\nPublic Sub Go()\r\n    a = 1 + _\r\n"
                             "        2\r\n    b = 2\r\nEnd Sub\r\n";
  std::ofstream(run.Work("App/modClip.bas"), std::ios::binary) << module;
  ASSERT_EQ(run.Run("clipboard " + std::string(1100, 'x') + "\nwait 1600\n"
                    "code modClip\nselect 5 5\n"
                    "menu 1 Add-Ins \"Clipboard Ring\"\n"
                    "pick frmClipboardRing.lvwClipboard X1\nclick frmClipboardRing.cmdSet\n"
                    "select 5 1 6 1\n"
                    "menu 15 \"Multi Clipboard\" \"Copy to Clipboard\" \"Clipboard 1\"\n"
                    "select 4 1\n"
                    "menu 15 \"Multi Clipboard\" \"Paste from Clipboard\" \"    b = 2...\"\n"
                    "print modClip\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_TRUE(Told("The Clipboard Ring changed nothing: it would write a line of 1109 characters, and VB takes at "
                   "most 1023."))
      << run.Err;
  EXPECT_NE(run.Out.find("Public Sub Go()\n    b = 2\n    a = 1 + _\n        2\n    b = 2\nEnd Sub\n"), std::string::npos)
      << run.Out;
}

// A read-only module takes no paste, and the person is told so, as Word Complete tells it.
TEST_F(ClipboardsQvide, MultiClipboardPasteIntoAReadOnlyModuleSaysSo) {
  Option("sdfguhsdfhguidfgsdfgsdfgo166", "True");
  fs::permissions(run.Work("App/modClip.bas"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  ASSERT_EQ(run.Run("code modClip\nselect 3 1 5 1\n"
                    "menu 15 \"Multi Clipboard\" \"Copy to Clipboard\" \"Clipboard 1\"\n"
                    "select 2 1\nmenu 15 \"Multi Clipboard\" \"Paste from Clipboard\" \"    a = 1...\"\nsave\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_TRUE(Told("Either the file modClip is readonly or it's checked in within Source Code control.")) << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  EXPECT_EQ(ReadAll(run.Work("App/modClip.bas")), kModule);
}

TEST_F(ClipboardsQvide, EnhancedClipboardGathersAndPastesAndRefusesWithoutCode) {
  Option("reYrgUdfg67JKAEWFdfadefo166", "True");
  Option("ergrb4345cF4c", "0");  // keep the buffer after a paste
  ASSERT_EQ(run.Run("code modClip\n"
                    "select 3 5 3 10\nmenu 15 \"Enhanced Clipboard\" \"Copy\"\n"
                    "select 4 5 4 10\nmenu 15 \"Enhanced Clipboard\" \"Copy\"\n"
                    "select 2 1\nmenu 15 \"Enhanced Clipboard\" \"Paste\"\n"
                    "select-component App.res\nmenu 15 \"Enhanced Clipboard\" \"Paste\"\n"
                    "list 15 \"Enhanced Clipboard\"\n"
                    "print modClip\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_TRUE(Told("You need to open a code window!"));
  EXPECT_NE(run.Out.find("C&lear |  | button\n&Paste |  | button\n"), std::string::npos) << run.Out;
  // Statements pasted on the title go where a statement may start, below it, not into the declarations.
  EXPECT_NE(run.Out.find("Option Explicit\nPublic Sub Go()\n\na = 1\n\nb = 2\n    a = 1\n"), std::string::npos) << run.Out;

  // Whole lines dragged down to column 1 of the line below are those lines: no blank line comes
  // with them.
  Option("sfdSGRT45frsdfgstr", "0");
  ASSERT_EQ(run.Run("code modClip\n"
                    "select 3 1 4 1\nmenu 15 \"Enhanced Clipboard\" \"Copy\"\n"
                    "select 4 1\nmenu 15 \"Enhanced Clipboard\" \"Paste\"\n"
                    "print modClip\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_NE(run.Out.find("Public Sub Go()\n    a = 1\n    a = 1\n    b = 2\nEnd Sub\n"), std::string::npos) << run.Out;
}

// Copy Procedure takes the range that holds the cursor: in a procedure defined in both branches
// of an #If block, the copy the cursor is in (its name would lead to the first).
TEST_F(ClipboardsQvide, EnhancedClipboardCopiesTheProcedureCopyAtTheCursor) {
  Option("reYrgUdfg67JKAEWFdfadefo166", "True");
  Option("ergrb4345cF4c", "0");
  std::ofstream(run.Work("App/modClip.bas"), std::ios::binary)
      << "Attribute VB_Name = \"modClip\"\r\nOption Explicit\r\n#If Release Then\r\nPublic Sub Go()\r\n"
         "    a = 1\r\nEnd Sub\r\n#Else\r\nPublic Sub Go()\r\n    b = 2\r\nEnd Sub\r\n#End If\r\n";
  ASSERT_EQ(run.Run("code modClip\n"
                    "select 8 5\nmenu 15 \"Enhanced Clipboard\" \"Copy Procedure\"\n"
                    "select 1 1\nmenu 15 \"Enhanced Clipboard\" \"Paste\"\n"
                    "print modClip\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  // The range's #Else and #End If pair with nothing copied: they stay behind. Pasted at line 1, the
  // procedure goes below the declarations, never above Option Explicit.
  EXPECT_NE(run.Out.find("Option Explicit\n\nPublic Sub Go()\n    b = 2\nEnd Sub\n#If Release Then\n"), std::string::npos)
      << run.Out;

  // The copy in the first branch, placed after another procedure: its #If pairs with nothing copied
  // and stays behind; the procedure comes whole.
  std::ofstream(run.Work("App/modClip.bas"), std::ios::binary)
      << "Attribute VB_Name = \"modClip\"\r\nOption Explicit\r\nPublic Sub H()\r\nEnd Sub\r\n#If Release Then\r\n"
         "Public Sub Go()\r\n    a = 1\r\nEnd Sub\r\n#Else\r\nPublic Sub Go()\r\n    b = 2\r\nEnd Sub\r\n#End If\r\n";
  ASSERT_EQ(run.Run("code modClip\n"
                    "select 5 5\nmenu 15 \"Enhanced Clipboard\" \"Copy Procedure\"\n"
                    "select 1 1\nmenu 15 \"Enhanced Clipboard\" \"Paste\"\n"
                    "print modClip\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_NE(run.Out.find("Option Explicit\n\nPublic Sub Go()\n    a = 1\nEnd Sub\nPublic Sub H()\n"), std::string::npos)
      << run.Out;
}

TEST_F(ClipboardsQvide, TheClipboardRingListsCapturesAndPastesIntoCode) {
  Option("skghsfd331fghndfshdnM164", "True");
  ASSERT_EQ(run.Run("clipboard Total\nwait 1600\nclipboard \"  Count\"\nwait 1600\n"
                    "code modClip\nselect 4 5\n"
                    "menu 1 Add-Ins \"Clipboard Ring\"\n"
                    "read frmClipboardRing.lvwClipboard.ListItems(1).SubItems(1)\n"
                    "read frmClipboardRing.lvwClipboard.ListItems(2).Text\n"
                    "read frmClipboardRing.Width\n"
                    "pick frmClipboardRing.lvwClipboard X2\n"
                    "click frmClipboardRing.cmdView\nanswer OK\n"
                    "click frmClipboardRing.cmdSet\n"
                    "print modClip\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  // Newest first, blanks kept; the first opening is the window's least size.
  EXPECT_EQ(run.Out.find("  Count\n02\n6045\n"), 0u) << run.Out;
  EXPECT_NE(run.Err.find("msgbox [Clipboard Ring - Item 02] Total -> OK"), std::string::npos) << run.Err;
  EXPECT_NE(run.Out.find("    a = 1\n    Totalb = 2\n"), std::string::npos) << run.Out;
}

TEST_F(ClipboardsQvide, TheClipboardRingRefusesWhatItCannotPasteInto) {
  Option("skghsfd331fghndfshdnM164", "True");
  fs::permissions(run.Work("App/modClip.bas"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  ASSERT_EQ(run.Run("clipboard Total\nwait 1600\n"
                    "select-component App.res\nmenu 1 Add-Ins \"Clipboard Ring\"\n"
                    "pick frmClipboardRing.lvwClipboard X1\nclick frmClipboardRing.cmdSet\n"
                    "read frmClipboardRing.Visible\n"
                    "code modClip\nselect 4 5\nclick frmClipboardRing.cmdSet\nsave\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_TRUE(Told("Select a valid module type!"));
  EXPECT_EQ(run.Out, "True\n");
  EXPECT_TRUE(Told("Either the file modClip is readonly or it's checked in within Source Code control."));
  EXPECT_EQ(ReadAll(run.Work("App/modClip.bas")), kModule);
}

TEST_F(ClipboardsQvide, PasteIntoCodeWithNothingSelectedEndsInTheErrorWindow) {
  Option("skghsfd331fghndfshdnM164", "True");
  ASSERT_EQ(run.Run("clipboard Total\nwait 1600\n"
                    "menu 1 Add-Ins \"Clipboard Ring\"\n"
                    "pick frmClipboardRing.lvwClipboard X1\nclick frmClipboardRing.cmdSet\n"
                    "click frmVBError.cmdClose\nread frmClipboardRing.Visible\nclick frmClipboardRing.cmdClose\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_FALSE(Told("Select a valid module type!")) << run.Err;
  EXPECT_NE(run.Err.find("frmClipboardRing.cmdSet_Click"), std::string::npos) << run.Err;
  EXPECT_EQ(run.Out, "True\n");
}

TEST_F(ClipboardsQvide, CustomUtilitiesAreKeptAndStartTheirProgramWithTheFiles) {
  Option("stnhu56sdfhjstfghnM164", "True");
  const std::string tool = run.Work("tool.sh").string();
  // Update is enabled with a blank name once the placeholders are deleted.
  std::string script = "menu 1 Add-Ins \"Custom Utilities\"\n"
                       "set frmCustomUtilities.txtName x\nset frmCustomUtilities.txtPath x\n"
                       "pick frmCustomUtilities.cboParameters \"{Active Module}\"\n"
                       "click frmCustomUtilities.cmdAddParameter\nset frmCustomUtilities.txtName \"\"\n"
                       "click frmCustomUtilities.cmdDeleteParameter\nclick frmCustomUtilities.cmdUpdate\n"
                       "set frmCustomUtilities.txtName Check\nset frmCustomUtilities.txtPath notepad.exe\n"
                       "click frmCustomUtilities.cmdUpdate\n"
                       "set frmCustomUtilities.txtPath \"" + tool + "\"\n"
                       "pick frmCustomUtilities.cboParameters \"{Active Module}\"\nclick frmCustomUtilities.cmdAddParameter\n"
                       "pick frmCustomUtilities.cboParameters \"{Active Project}\"\nclick frmCustomUtilities.cmdAddParameter\n"
                       "click frmCustomUtilities.cmdUpdate\n";
  for (int i = 1; i <= 10; ++i)
    script += "set frmCustomUtilities.txtName U" + std::to_string(i) + "\nset frmCustomUtilities.txtPath \"" + tool +
              "\"\nclick frmCustomUtilities.cmdUpdate\n";
  script += "click frmCustomUtilities.cmdSave\nread frmCustomUtilities.cmdSave.Enabled\n";
  ASSERT_EQ(run.Run(script, "Sample.vbg"), 0) << run.Err;
  EXPECT_TRUE(Told("You must enter a name!"));
  EXPECT_TRUE(Told("You must enter a valid path!"));
  EXPECT_TRUE(Told("Only 10 Custom Utilities can be set up!"));
  EXPECT_EQ(run.Out, "False\n");
  const std::string stored = QvideSettings(run).Export("sdfg4576jhserygyer");
  EXPECT_NE(stored.find("\"Check\"=\"" ), std::string::npos) << stored;
  EXPECT_NE(stored.find("\"U9\""), std::string::npos);
  EXPECT_EQ(stored.find("\"U10\""), std::string::npos);

  setenv("QORVANETTE_RECORD_PROGRAMS", "1", 1);
  const int status = run.Run("list 1 Add-Ins\nselect-component modClip\nmenu 1 Add-Ins Check\n", "Sample.vbg");
  unsetenv("QORVANETTE_RECORD_PROGRAMS");
  ASSERT_EQ(status, 0) << run.Err;
  EXPECT_NE(run.Out.find("U9 | "), std::string::npos) << run.Out;
  const std::size_t at = run.Err.find("run " + tool + " ");
  ASSERT_NE(at, std::string::npos) << run.Err;
  const std::string line = run.Err.substr(at, run.Err.find('\n', at) - at);
  EXPECT_NE(line.find("modClip.bas,"), std::string::npos) << line;
  EXPECT_NE(line.find("App.vbp"), std::string::npos) << line;
}

// A utility is handed the module's and the project's files as the disk names them, whether a
// checkout named them in UTF-8 or a copy kept the code page's bytes: the program finds each file,
// named 表示 in code page 932 (whose second byte is "\\").
TEST(CustomUtilitiesQvide, TheActiveFilesReachTheProgramAsTheDiskNamesThem) {
  const std::string shown = "\x95\x5c\x8e\xa6";  // 表示 in code page 932
  for (const std::string& onDisk : {std::string("表示"), shown}) {
    SCOPED_TRACE(onDisk == shown ? "932 on disk" : "UTF-8 on disk");
    QvideRun run;
    fs::create_directories(run.Work("P"));
    std::ofstream(run.Work("P/" + onDisk + ".vbp"), std::ios::binary)
        << "Type=Exe\r\nModule=" + shown + "; " + shown + ".bas\r\nName=\"P\"\r\n";
    std::ofstream(run.Work("P/" + onDisk + ".bas"), std::ios::binary)
        << "Attribute VB_Name = \"" + shown + "\"\r\nOption Explicit\r\n";
    // The program says, a line each run, whether the file it was handed is there.
    const fs::path tool = run.Work("tool.sh"), told = run.Work("told.txt");
    std::ofstream(tool) << "#!/bin/sh\nif [ -f \"$1\" ]; then echo found >> '" << told.string()
                        << "'; else echo \"missing $1\" >> '" << told.string() << "'; fi\n";
    fs::permissions(tool, fs::perms::owner_all);
    run.Limits = "QORVANETTE_CODEPAGE=932 ";
    const std::string project = "P/" + onDisk + ".vbp";
    ASSERT_EQ(run.Run("", project), 0) << run.Err;
    QvideSettings(run).Set("sdfg4576jhserygyer", "M", tool.string() + ";False;{Active Module}");
    QvideSettings(run).Set("sdfg4576jhserygyer", "J", tool.string() + ";False;{Active Project}");
    ASSERT_EQ(run.Run("select-component " + shown + "\nmenu 1 Add-Ins M\nmenu 1 Add-Ins J\n", project), 0) << run.Err;
    for (int waited = 0; waited < 100 && ReadAll(told).size() < 12; ++waited) usleep(50000);
    EXPECT_EQ(ReadAll(told), "found\nfound\n");
  }
}

// A utility's streams are its own, as a program started from the IDE writes nowhere the IDE
// prints: what it writes to its output and errors reaches neither qvide's output nor the
// transcript, and a qvide whose output and errors are piped ends, and its readers with it, while
// the utility still runs. So too where qvide's caller hands it one more descriptor (3>&1, the
// pipe its output's reader waits on): the utility holds none of qvide's. A utility that kept it
// would keep that reader waiting as long as it runs (a minute), past the bound.
TEST(CustomUtilitiesQvide, AUtilityWritesNowhereQvidePrintsAndQvideDoesNotWaitForIt) {
  for (const char* handed : {"3>&-", ""}) {
    SCOPED_TRACE(*handed ? "descriptor 3 closed for qvide" : "descriptor 3 handed to qvide");
    QvideRun run;
    std::ofstream(run.Work("P.vbp"), std::ios::binary) << "Type=Exe\r\nModule=modMain; modMain.bas\r\nName=\"P\"\r\n";
    std::ofstream(run.Work("modMain.bas"), std::ios::binary) << "Attribute VB_Name = \"modMain\"\r\nOption Explicit\r\n";
    const fs::path tool = run.Work("tool.sh"), started = run.Work("started.txt");
    std::ofstream(tool) << "#!/bin/sh\necho $$ > '" << started.string() << ".part'\nmv '" << started.string() << ".part' '"
                        << started.string() << "'\necho utility-output\necho utility-errors >&2\nexec sleep 60\n";
    fs::permissions(tool, fs::perms::owner_all);
    // qvide's output and errors each through a pipe, each read to its end as a shell pipeline does.
    const fs::path piped = run.Work("piped.sh");
    std::ofstream(piped) << "#!/bin/sh\n{ " << shell::Quote(run.Program) << " \"$@\" 2>&1 1>&3 " << handed
                         << " | cat >&2; } 3>&1 | cat\n";
    fs::permissions(piped, fs::perms::owner_all);
    ASSERT_EQ(run.Run("", "P.vbp"), 0) << run.Err;
    QvideSettings(run).Set("sdfg4576jhserygyer", "Tool", tool.string() + ";False;");
    run.Program = piped.string();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(run.Run("menu 1 Add-Ins Tool\nprint modMain\n", "P.vbp"), 0) << run.Err;
    const auto took = std::chrono::steady_clock::now() - start;
    for (int waited = 0; waited < 200 && !fs::exists(started); ++waited) usleep(50000);
    pid_t utility = 0;
    std::istringstream(ReadAll(started)) >> utility;
    ASSERT_GT(utility, 0) << "the utility did not start";
    usleep(200000);  // what it writes has been written
    EXPECT_LT(took, std::chrono::seconds(30)) << "qvide's readers waited for the utility";
    EXPECT_EQ(::kill(utility, 0), 0) << "the utility still runs";
    ::kill(utility, SIGKILL);
    EXPECT_EQ(run.Out, "Option Explicit\n") << run.Out;
    EXPECT_EQ(run.Err.find("utility-"), std::string::npos) << run.Err;
  }
}

TEST_F(ClipboardsQvide, AnUnreadableUtilityIsReportedAndTheOthersStillLoad) {
  ASSERT_EQ(run.Run("list 1 Add-Ins\n", "Sample.vbg"), 0) << run.Err;
  const std::string without = run.Out;  // no section: no items, no message
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  for (int i = 1; i <= 12; ++i)
    QvideSettings(run).Set("sdfg4576jhserygyer", "Tool" + std::to_string(i),
                           i == 2 ? "C:\\a;b\\x.exe;False;" : "C:\\Tools\\x.exe;False;");
  ASSERT_EQ(run.Run("click frmVBError.cmdClose\nlist 1 Add-Ins\n", "Sample.vbg"), 0) << run.Err;
  EXPECT_NE(run.Out.find("Tool1 | "), std::string::npos) << run.Out;
  EXPECT_EQ(run.Out.find("Tool2 | "), std::string::npos);
  EXPECT_NE(run.Out.find("Tool10 | "), std::string::npos);
  EXPECT_EQ(run.Out.find("Tool11 | "), std::string::npos);
  EXPECT_EQ(without.find("Tool"), std::string::npos);
  std::size_t errors = 0;
  for (std::size_t at = run.Err.find("error "); at != std::string::npos; at = run.Err.find("error ", at + 1)) ++errors;
  EXPECT_EQ(errors, 1u) << run.Err;
  EXPECT_NE(run.Err.find(".Connect.PutCustomUtilitiesIntoIDE"), std::string::npos) << run.Err;
}

// The ring is a modal window; with the same window open as the Multi Clipboard list, the list
// closes and the ring shows.
TEST_F(ClipboardsQvide, TheClipboardRingShowsWhileTheMultiClipboardListIsOpen) {
  Option("sdfguhsdfhguidfgsdfgsdfgo166", "True");
  Option("skghsfd331fghndfshdnM164", "True");
  ASSERT_EQ(run.Run("clipboard Total\nwait 1600\n"
                    "code modClip\nselect 3 1 5 1\n"
                    "menu 15 \"Multi Clipboard\" \"Copy to Clipboard\" \"Clipboard 1\"\n"
                    "menu 15 \"Multi Clipboard\" \"M&ulti Clipboard\"\n"
                    "read frmClipboardRing.Caption\n"
                    "menu 1 Add-Ins \"Clipboard Ring\"\n"
                    "read frmClipboardRing.Caption\n"
                    "read frmClipboardRing.lvwClipboard.ListItems(1).SubItems(1)\n"
                    "click frmClipboardRing.cmdClose\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  EXPECT_EQ(run.Out, "Multi Clipboard\nClipboard Ring\nTotal\n") << run.Err;
}

// Entries the window cannot read are told once and kept on Save; a name in another letter case
// is the same utility.
TEST_F(ClipboardsQvide, CustomUtilitiesKeepWhatTheyCannotShowAndMatchNamesInAnyCase) {
  Option("stnhu56sdfhjstfghnM164", "True");
  QvideSettings(run).Set("sdfg4576jhserygyer", "One", "/bin/echo;True;");
  QvideSettings(run).Set("sdfg4576jhserygyer", "Two", "/bin/echo");
  QvideSettings(run).Set("sdfg4576jhserygyer", "Three", "/bin/true;False;{Active Project}");
  // The menu's loader tells of the entry at the connection, the window when it loads.
  ASSERT_EQ(run.Run("click frmVBError.cmdClose\n"
                    "menu 1 Add-Ins \"Custom Utilities\"\n"
                    "click frmVBError.cmdClose\n"
                    "read frmCustomUtilities.lvwUtilities.ListItems(2).Text\n"
                    "set frmCustomUtilities.txtName Check\nset frmCustomUtilities.txtPath /bin/echo\n"
                    "set frmCustomUtilities.chkMaximized 1\nclick frmCustomUtilities.cmdUpdate\n"
                    "set frmCustomUtilities.txtName CHECK\nset frmCustomUtilities.txtPath /bin/true\n"
                    "click frmCustomUtilities.cmdUpdate\n"
                    "read frmCustomUtilities.lvwUtilities.ListItems(3).Text\n"
                    "read frmCustomUtilities.lvwUtilities.ListItems.Count\n"
                    "click frmCustomUtilities.cmdSave\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  std::size_t errors = 0;
  for (std::size_t at = run.Err.find(".frmCustomUtilities.LoadUtilities"); at != std::string::npos;
       at = run.Err.find(".frmCustomUtilities.LoadUtilities", at + 1))
    ++errors;
  EXPECT_EQ(errors, 1u) << run.Err;
  EXPECT_EQ(run.Out, "Three\nCHECK\n3\n") << run.Err;
  const std::string stored = QvideSettings(run).Export("sdfg4576jhserygyer");
  for (const char* entry : {"\"One\"=\"/bin/echo;True;\"", "\"Two\"=\"/bin/echo\"",
                            "\"Three\"=\"/bin/true;False;{Active Project}\"", "\"CHECK\"=\"/bin/true;False;\""})
    EXPECT_NE(stored.find(entry), std::string::npos) << entry << "\n" << stored;
  EXPECT_EQ(stored.find("\"Check\""), std::string::npos) << stored;
}

}  // namespace
}  // namespace qvide::testing
