// List My Callers end to end: qvide on the sample group and on a small project, the command on
// the code window's popup, the report window driven by control name, the Update button and the
// Code Maintenance operation that rewrites Called From fields, the files as saved.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "QvideRun.h"
#include "QvideSettings.h"
#include "vbrt/runtime/Strings.h"

namespace qvide::testing {
namespace {

// Plays scripted qvide sessions on VB6 projects and checks the printed output, the transcript and
// the modules as saved. Small projects are written as text into the run's work directory, with
// helpers that build that text and store the options. Where options matter, a first run on the
// project comes before them, so they replace what it stored, and a later run plays the script.
// Scripts place the cursor by line and column, choose the command and read the report window's
// cells, so the expected numbers hang on the fixture text line by line.
const fs::path kSample = fs::path(QV_SHARED_FIXTURES) / "vb6";
// Ends in a newline so that it can be joined between other script lines; the text after it must
// begin a new command.
const std::string kCommand = "menu 15 \"&List My Callers\"\n";

std::string Module(const std::string& name, const std::vector<std::string>& lines) {
  return "Attribute VB_Name = \"" + name + "\"\r\n" + vb::Join(lines, "\r\n") + "\r\n";
}

// Headers with a one-character comment mark, not indented, with a Called From field.
void HeaderSettings(QvideSettings& settings) {
  // This mark has to agree with the '* that opens the header lines in the fixtures below; change
  // the setting and the fixture text together.
  settings.Set("Options", "CoCh10", "*");
  settings.Set("Options", "InHe4", "False");
  settings.Set("Options", "TaHe5", "1");
  settings.Set("Options", "SCF29", "True");
}

// Code Maintenance on the active module, with only Update Called From chosen.
void CalledFromOnlyMaintenance(QvideSettings& settings) {
  // Puts Code Maintenance on the Add-Ins menu, where the scripts open it.
  settings.Set("Options", "SCM97nM164", "True");
  // Switched off by name because a first run stores values for module operations too, and one left
  // on would change more in the module than its Called From fields.
  for (const char* key : {"CMMIC104", "CMMFC100", "CMMSP103", "CMMLN102"}) settings.Set("Options", key, "False");
  settings.Set("Options", "dsfgfdgf425dsgfesgf", "True");
  // Target "1" is the active module and "0" the whole project; the cancel window test below
  // overwrites this value to run both.
  settings.Set("Options", "CMDT99", "1");
}

TEST(ListMyCallersQvide, SampleGroupCursorOutsideAndNoCallers) {
  QvideRun run(kSample);
  ASSERT_EQ(run.Run("list 15\n"
                    "code modMain\n"
                    "select 5 1\n" +
                        kCommand +
                        "select 69 1\n" +  // inside RetryWait, which nothing calls
                        kCommand,
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_NE(run.Out.find("&List My Callers"), std::string::npos) << run.Out;
  // Once, for RetryWait; the declarations section shows nothing.
  const std::string message = "msgbox [Qorvanette] No callers found! -> OK";
  // Finding the message once is not enough: the search goes on one character after the first hit,
  // and finding nothing there proves that the declarations section stayed silent.
  const std::size_t first = run.Err.find(message);
  ASSERT_NE(first, std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.find(message, first + 1), std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.find("show frmReport"), std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
}

// A private procedure of a standard module may be called through the module's own name too.
TEST(ListMyCallersQvide, PrivateProcedureCalledThroughItsModuleName) {
  QvideRun run;
  // The temporary stream is closed at the end of the statement, so the file is complete before
  // qvide runs. Binary mode keeps the CRLF pairs as written on platforms that translate line ends.
  std::ofstream(run.Work("P.vbp"), std::ios::binary) << "Type=Exe\r\nModule=modA; modA.bas\r\nName=\"P\"\r\n";
  std::ofstream(run.Work("modA.bas"), std::ios::binary)
      << Module("modA", {"Option Explicit", "Private Sub Inner()", "End Sub", "Public Sub Outer()", "    modA.Inner",
                         "    Inner", "End Sub"});
  ASSERT_EQ(run.Run("code modA\nselect 2 1\n" + kCommand +
                        "read frmReport.StatusBar1.Panels(1).Text\n"
                        "read frmReport.grdResults.TextMatrix(1,2)\n"
                        "read frmReport.grdResults.TextMatrix(2,2)\n",
                    "P.vbp"),
            0)
      << run.Err;
  EXPECT_EQ(run.Out, "Procedure Inner called 2 time(s).\n6\n5\n") << run.Err;
}

// Two modules that share one callee. Helper is called once from its own module and three times
// from modB, twice of these in the same procedure; Lonely has no callers but a header that claims
// one.
class SmallProject : public ::testing::Test {
 protected:
  // The project must be on disk before the first run, and the header options come after that run
  // so that they replace its stored values. A failed ASSERT here makes GoogleTest skip the test
  // body.
  void SetUp() override {
    std::ofstream(run.Work("P.vbp"), std::ios::binary)
        << "Type=Exe\r\nModule=modA; modA.bas\r\nModule=modB; modB.bas\r\nName=\"P\"\r\n";
    std::ofstream(run.Work("modA.bas"), std::ios::binary)
        << Module("modA", {"Option Explicit",                      // 1
                           "'*  Name         : Helper",            // 2
                           "'*  Called From  : Nobody",            // 3
                           "'*               : Nobody",            // 4
                           "Public Sub Helper()",                  // 5
                           "End Sub",                              // 6
                           "",                                     // 7
                           "'*  Name         : Lonely",            // 8
                           "'*  Called From  : Somebody",          // 9
                           "Public Sub Lonely()",                  // 10
                           "    Helper",                           // 11
                           "End Sub"});
    std::ofstream(run.Work("modB.bas"), std::ios::binary)
        << Module("modB", {"Option Explicit", "Public Sub First()", "    Helper", "End Sub", "Public Sub Second()",
                           "    Call Helper", "    x = 1", "    Helper ' again", "End Sub"});
    ASSERT_EQ(run.Run("", "P.vbp"), 0) << run.Err;
    HeaderSettings(settings);
  }
  // Reads the disk anew at each call, so it shows the effect of the script's save and not the text
  // held in the code window.
  std::string FileA() { return ReadAll(run.Work("modA.bas")); }

  // Declared before settings, which is initialised from it; members are built in the order of
  // declaration, so swapping the two would hand over an object not yet constructed.
  QvideRun run;
  QvideSettings settings{run};
};

TEST_F(SmallProject, RowsCountGoToCodeAndUpdate) {
  ASSERT_EQ(run.Run("code modA\n"
                    "select 5 1\n" +
                        kCommand +
                        "read frmReport.Visible\n"
                        "read frmReport.grdResults.Rows\n"
                        "read frmReport.grdResults.TextMatrix(1,1)\n"
                        "read frmReport.grdResults.TextMatrix(1,2)\n"
                        "read frmReport.grdResults.TextMatrix(3,2)\n"
                        "read frmReport.grdResults.TextMatrix(3,3)\n"
                        "read frmReport.StatusBar1.Panels(1).Text\n"
                        "read frmReport.cmdUpdateHeaders.Visible\n"
                        "click frmReport.cmdUpdateHeaders\n"
                        "dblclick frmReport.grdResults 3,0\n"
                        "pane\n"
                        "click frmReport.cmdClose\n"
                        "save\n",
                    "P.vbp"),
            0)
      << run.Err;
  // A caller in the same module is written without a module name, others as module.procedure, and
  // a procedure that calls twice is named twice. Lonely's header keeps Somebody, since the button
  // updates only the procedure that was looked up.
  EXPECT_EQ(run.Out,
            "True\n5\nmodA\n11\n6\nSecond\nProcedure Helper called 4 time(s).\nTrue\nmodB 6 1 6 1 top 6\n")
      << run.Err;
  // The field and its continuation line give way to the callers; the rest is as it was.
  EXPECT_EQ(FileA(), Module("modA", {"Option Explicit", "'*  Name         : Helper",
                                     "'*  Called From  : Lonely, modB.First, modB.Second, modB.Second",
                                     "Public Sub Helper()", "End Sub", "", "'*  Name         : Lonely",
                                     "'*  Called From  : Somebody", "Public Sub Lonely()", "    Helper", "End Sub"}));
}

// The Code Maintenance operation writes, procedure by procedure, what the Update button writes.
TEST_F(SmallProject, CodeMaintenanceUpdatesEveryProcedure) {
  CalledFromOnlyMaintenance(settings);
  ASSERT_EQ(run.Run("code modB\n"
                    "code modA\n"
                    "select 3 1\n"
                    "menu 1 Add-Ins \"Code Maintenance\"\n"
                    "click frmCodeMaintenance.cmdOK\n"
                    "pane\n"
                    "save\n",
                    "P.vbp"),
            0)
      << run.Err;
  EXPECT_EQ(run.Out, "modA 3 1 3 1 top 1\n") << run.Err;
  // Unlike the Update button, this also reaches Lonely: nothing calls it, so Somebody is removed
  // and the field stays with an empty value, including the blank after the colon.
  EXPECT_EQ(FileA(), Module("modA", {"Option Explicit", "'*  Name         : Helper",
                                     "'*  Called From  : Lonely, modB.First, modB.Second, modB.Second",
                                     "Public Sub Helper()", "End Sub", "", "'*  Name         : Lonely",
                                     "'*  Called From  : ", "Public Sub Lonely()", "    Helper", "End Sub"}));
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
}

// A Vietnamese project (1258) whose modules spell khách two ways, á whole and a with an acute as a
// Windows Vietnamese keyboard writes it: every call is one of the procedure, and Code Maintenance
// writes them all into its header; the module that calls it is saved as it was.
TEST(ListMyCallersQvide, CallsSpelledAnotherWayAreCallsInVietnamese) {
  QvideRun run;
  // Set before the first run so that both runs read the bytes as code page 1258. There 0xEC is a
  // combining acute accent, while in 1252 it is a letter of its own and the two spellings would be
  // different names.
  run.Limits = "QORVANETTE_CODEPAGE=1258 ";
  QvideSettings settings{run};
  std::ofstream(run.Work("P.vbp"), std::ios::binary)
      << "Type=Exe\r\nModule=modA; modA.bas\r\nModule=modB; modB.bas\r\nName=\"P\"\r\n";
  // The literal is split after \xE1 because a hex escape takes in as many hex digits as follow,
  // and the c of "ch" is one.
  std::ofstream(run.Work("modA.bas"), std::ios::binary)
      << Module("modA", {"Option Explicit", "'*  Called From  : Nobody", "Public Sub Kh\xE1" "ch()", "End Sub"});
  // Kept in a variable to compare the saved file with the same bytes. The three calls cover the
  // other spelling alone, the header's own spelling after Call, and the other spelling behind the
  // module name.
  const std::string modB = Module("modB", {"Option Explicit", "Public Sub First()", "    Kha\xEC" "ch", "End Sub",
                                           "Public Sub Second()", "    Call Kh\xE1" "ch", "    modA.Kha\xEC" "ch",
                                           "End Sub"});
  std::ofstream(run.Work("modB.bas"), std::ios::binary) << modB;
  ASSERT_EQ(run.Run("", "P.vbp"), 0) << run.Err;
  HeaderSettings(settings);
  CalledFromOnlyMaintenance(settings);
  ASSERT_EQ(run.Run("code modA\n"
                    "select 3 1\n"
                    "menu 1 Add-Ins \"Code Maintenance\"\n"
                    "click frmCodeMaintenance.cmdOK\n"
                    "save\n",
                    "P.vbp"),
            0)
      << run.Err;
  // All three calls are entered, and the declaration keeps its one-byte spelling.
  EXPECT_EQ(ReadAll(run.Work("modA.bas")),
            Module("modA", {"Option Explicit", "'*  Called From  : modB.First, modB.Second, modB.Second",
                            "Public Sub Kh\xE1" "ch()", "End Sub"}));
  EXPECT_EQ(ReadAll(run.Work("modB.bas")), modB);
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
}

// A run that looks up procedure after procedure, over one module or every module of the
// project, shows its cancel window once: the transcript holds one show and one hide of it, not a
// pair per procedure.
TEST_F(SmallProject, CodeMaintenanceShowsOneCancelWindowPerRun) {
  // The module pass looks up the two procedures of modA, the project pass those of modB too, so a
  // window opened per procedure would give counts above 1 in either pass.
  for (const char* target : {"1", "0"}) {
    SCOPED_TRACE(target);
    CalledFromOnlyMaintenance(settings);
    // The helper sets only module operations; the project target has keys of its own, which are
    // cleared here before its Called From update is switched on.
    for (const char* key : {"CMPIC109", "CMPFC105", "CMPSP108", "CMPLN107"}) settings.Set("Options", key, "False");
    settings.Set("Options", "erwtwertwr422ergtergtwer", "True");
    settings.Set("Options", "CMDT99", target);
    ASSERT_EQ(run.Run("code modA\nmenu 1 Add-Ins \"Code Maintenance\"\nclick frmCodeMaintenance.cmdOK\n", "P.vbp"), 0)
        << run.Err;
    // Compares whole lines, so the same words inside a longer line do not count. It relies on
    // run.Err holding the latest run alone; otherwise the second pass would find 2.
    auto count = [&](const std::string& line) {
      long n = 0;
      for (const std::string& l : vb::Split(run.Err, "\n")) n += l == line;
      return n;
    };
    EXPECT_EQ(count("show frmCancelSearch"), 1) << run.Err;
    EXPECT_EQ(count("hide frmCancelSearch"), 1) << run.Err;
    EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  }
}

// A Friend method called through an object variable from another module, and a public procedure
// of a standard module called plain and through its module's name (also from its own module): List
// My Callers lists every call, and Code Maintenance writes them into the headers.
class FriendAndQualified : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(run.Work("P.vbp"), std::ios::binary)
        << "Type=Exe\r\nModule=modFiles; modFiles.bas\r\nClass=clsT; clsT.cls\r\nModule=modB; modB.bas\r\n"
           "Name=\"P\"\r\n";
    std::ofstream(run.Work("modFiles.bas"), std::ios::binary)
        << Module("modFiles", {"Option Explicit",                          // 1
                               "'*  Called From  : modB.Plain",            // 2
                               "Public Sub FileExists(ByVal x As String)",  // 3
                               "    If x = \"\" Then modFiles.FileExists \"a\"",  // 4: itself
                               "End Sub",                                  // 5
                               "'*  Called From  : ",                      // 6
                               "Public Sub Other()",                       // 7
                               "    modFiles.FileExists \"c\"",            // 8
                               "End Sub"});
    std::ofstream(run.Work("clsT.cls"), std::ios::binary)
        << "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n"
        << Module("clsT", {"Option Explicit",                  // 1
                           "'*  Called From  : modB.Hidden",   // 2
                           "Friend Sub Go()",                  // 3
                           "End Sub"});
    std::ofstream(run.Work("modB.bas"), std::ios::binary)
        << Module("modB", {"Option Explicit",                    // 1
                           "Public Sub Hidden()",                // 2
                           "    Dim t As New clsT",              // 3
                           "    t.Go",                           // 4
                           "End Sub",                            // 5
                           "Public Sub Plain()",                 // 6
                           "    FileExists \"a\"",               // 7
                           "End Sub",                            // 8
                           "Public Sub Qualified()",             // 9
                           "    modFiles.FileExists \"b\"",      // 10
                           "    Call modFiles.FileExists(\"d\")",  // 11
                           "End Sub"});
    ASSERT_EQ(run.Run("", "P.vbp"), 0) << run.Err;
    HeaderSettings(settings);
  }

  QvideRun run;
  QvideSettings settings{run};
};

TEST_F(FriendAndQualified, ListMyCallersListsEveryCall) {
  const std::string rows = "read frmReport.grdResults.Rows\n"
                           "read frmReport.StatusBar1.Panels(1).Text\n";
  // Reads columns 1, 3 and 2, which gives module, procedure and line, the order in which the
  // expected output lists them.
  auto row = [](int r) {
    const std::string at = "(" + std::to_string(r) + ",";
    return "read frmReport.grdResults.TextMatrix" + at + "1)\nread frmReport.grdResults.TextMatrix" + at +
           "3)\nread frmReport.grdResults.TextMatrix" + at + "2)\n";
  };
  // The first report is closed before the second command, so that the plain name frmReport means
  // the new window when its cells are read.
  ASSERT_EQ(run.Run("code clsT\nselect 3 1\n" + kCommand + rows + row(1) + "click frmReport.cmdClose\n" +
                        "code modFiles\nselect 3 1\n" + kCommand + rows + row(1) + row(2) + row(3) + row(4) +
                        "click frmReport.cmdClose\n",
                    "P.vbp"),
            0)
      << run.Err;
  EXPECT_EQ(run.Out,
            "2\nProcedure Go called 1 time(s).\nmodB\nHidden\n4\n"
            "5\nProcedure FileExists called 4 time(s).\nmodFiles\nOther\n8\nmodB\nPlain\n7\n"
            "modB\nQualified\n10\nmodB\nQualified\n11\n")
      << run.Err;
  EXPECT_EQ(run.Err.find("No callers found!"), std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
}

TEST_F(FriendAndQualified, CodeMaintenanceWritesThemIntoTheHeaders) {
  CalledFromOnlyMaintenance(settings);
  const std::string maintain = "menu 1 Add-Ins \"Code Maintenance\"\nclick frmCodeMaintenance.cmdOK\n";
  ASSERT_EQ(run.Run("code clsT\nselect 1 1\n" + maintain + "code modFiles\nselect 1 1\n" + maintain + "save\n",
                    "P.vbp"),
            0)
      << run.Err;
  // The field of Go was right already, so the class file must come out unchanged, with the lines
  // above the Attribute line intact.
  EXPECT_EQ(ReadAll(run.Work("clsT.cls")),
            "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n" +
                Module("clsT", {"Option Explicit", "'*  Called From  : modB.Hidden", "Friend Sub Go()", "End Sub"}));
  // FileExists gets its four outside calls and no entry for itself; Other has no callers and keeps
  // an empty field.
  EXPECT_EQ(ReadAll(run.Work("modFiles.bas")),
            Module("modFiles", {"Option Explicit", "'*  Called From  : Other, modB.Plain, modB.Qualified, modB.Qualified",
                                "Public Sub FileExists(ByVal x As String)",
                                "    If x = \"\" Then modFiles.FileExists \"a\"", "End Sub", "'*  Called From  : ",
                                "Public Sub Other()", "    modFiles.FileExists \"c\"", "End Sub"}));
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
}

}  // namespace
}  // namespace qvide::testing
