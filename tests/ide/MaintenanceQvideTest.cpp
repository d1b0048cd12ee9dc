// Code Maintenance end to end: qvide on a small project and on the sample group, the window
// reached from the Add-Ins menu and the toolbar, driven by control name, the files as saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "QvideRun.h"
#include "registry/Registry.h"
#include "registry/Settings.h"
#include "vbrt/runtime/Strings.h"

namespace qvide::testing {
namespace {

// Drives the Code Maintenance window through scripts and checks its refusals, its stored options,
// its reports and the modules it sorts. A test writes its project or takes the sample group, then
// calls Prepare, which must come before Run because it stores the project name and makes the first
// run. Options set after that replace the first-run values and decide the target and the
// operations. Results come back in three ways: message boxes and windows in the transcript, report
// cells in the printed output, and module files read from disk after save.
const fs::path kSample = fs::path(QV_SHARED_FIXTURES) / "vb6";

// Used both to write the fixtures and to build the expected files, so a comparison covers the
// Attribute line and the final CRLF as well as the code.
std::string Module(const std::string& name, const std::vector<std::string>& lines) {
  return "Attribute VB_Name = \"" + name + "\"\r\n" + vb::Join(lines, "\r\n") + "\r\n";
}

// The capital Z is deliberate: in byte order Zed (0x5A) would already stand before alpha (0x61),
// so only a sort that ignores case has anything to move.
const std::vector<std::string> kUnsorted = {"Option Explicit", "Sub Zed()", "End Sub", "", "Sub alpha()", "End Sub"};
// Sorting also sets the spacing: a blank line stands before each procedure, including one after
// Option Explicit that the unsorted text lacks, and none follows the last.
const std::vector<std::string> kSorted = {"Option Explicit", "", "Sub alpha()", "End Sub", "", "Sub Zed()", "End Sub"};

// Feeds three reports at once. strCount has a prefix that does not fit Integer and is unused, i
// has no prefix but is used, and lngTotal has a fitting prefix but is unused. Calc itself is
// private and has no caller.
const std::vector<std::string> kCalc = {"Option Explicit",         "Private Sub Calc()",      "    Dim strCount As Integer",
                                        "    Dim i As Integer",       "    Dim lngTotal As Long", "    i = 1",
                                        "End Sub"};

// Reads cells of a grid row and the count line of a report window, joined by "|".
std::string ReportLines(const std::string& window, int rows, int cols) {
  // Only builds the read commands; the values appear in run.Out when the script is played, one
  // line per read. With 3 rows and 4 columns that makes 2 + 12 = 14 lines.
  std::string script = "read " + window + ".Caption\nread " + window + ".StatusBar1.Panels(1).Text\n";
  // Starts at 1 because row 0 is the grid's heading, while columns count from 0.
  for (int r = 1; r <= rows; ++r)
    for (int c = 0; c < cols; ++c)
      script += "read " + window + ".grdResults.TextMatrix(" + std::to_string(r) + "," + std::to_string(c) + ")\n";
  return script;
}

class MaintenanceQvide : public ::testing::Test {
 protected:
  // The default argument lets GoogleTest create the fixture without arguments for TEST_F, and a
  // derived fixture can still pass a directory.
  explicit MaintenanceQvide(const fs::path& fixture = {}) : run(fixture) {}

  // Connects once on the project so that the first-run settings are written, then puts the
  // window on the Add-Ins menu and the toolbar.
  void Prepare(const std::string& project) {
    // Kept for Run, which opens the same project again. The project files must be written before
    // this call, since the next line already opens them.
    project_ = project;
    ASSERT_EQ(run.Run("", project), 0) << run.Err;
    Settings({{"SCM97nM164", "True"}, {"SCM97b165", "True"}});
  }
  // SaveSetting names no file; it writes to the store opened last. So registry.db, which the qvide
  // runs use, is opened for the writes, and closed.db is opened afterwards to turn this process
  // away from it again.
  void Settings(std::initializer_list<std::pair<const char*, const char*>> values) {
    reg::OpenStore(run.Work().parent_path() / "registry.db");
    for (auto [key, value] : values) vb::SaveSetting("Qorvanette", "Options", key, value);
    reg::OpenStore(run.Work().parent_path() / "closed.db");
  }
  // The default "<missing>" tells a key that was never written from one stored as "False". The
  // value is read before the store is switched, as it could not be found in closed.db.
  std::string Option(const std::string& key) {
    reg::OpenStore(run.Work().parent_path() / "registry.db");
    std::string value = vb::GetSetting("Qorvanette", "Options", key, "<missing>");
    reg::OpenStore(run.Work().parent_path() / "closed.db");
    return value;
  }
  int Run(const std::string& script) { return run.Run(script, project_); }
  bool Saw(const std::string& text) const { return run.Err.find(text) != std::string::npos; }
  // The modules text must end in CRLF, because the Name line follows it directly. Both module
  // files are written in any case; only those named in modules belong to the project.
  void WriteP(const std::string& modules) {
    std::ofstream(run.Work("P.vbp"), std::ios::binary) << "Type=Exe\r\n" << modules << "Name=\"P\"\r\n";
    std::ofstream(run.Work("modA.bas"), std::ios::binary) << Module("modA", kUnsorted);
    std::ofstream(run.Work("modB.bas"), std::ios::binary) << Module("modB", kUnsorted);
  }

  QvideRun run;
  std::string project_;
};

// One session walks through four refusals. A tick toggles an item: Indent Code and Comments start
// on, so the first two ticks leave nothing selected. The next two switch on Indent Code and Invert
// LineNumbers, a pair that is refused. The added Module1 has never been saved, which stops first
// the module target and then the project target. The window stays open after a refusal, so the
// script goes on in it.
TEST_F(MaintenanceQvide, EachRefusalShowsAndNothingChanges) {
  WriteP("Module=modA; modA.bas\r\n");
  Prepare("P.vbp");
  ASSERT_EQ(Run("code modA\n"
                "menu 1 Add-Ins \"Code Maintenance\"\n"
                "set frmCodeMaintenance.cboType Module\n"
                "tick frmCodeMaintenance.lvwOptions \"Module Indent Code\"\n"
                "tick frmCodeMaintenance.lvwOptions \"Module Comments\"\n"
                "click frmCodeMaintenance.cmdOK\n"
                "tick frmCodeMaintenance.lvwOptions \"Module Indent Code\"\n"
                "tick frmCodeMaintenance.lvwOptions \"Module Invert LineNumbers\"\n"
                "click frmCodeMaintenance.cmdOK\n"
                "click frmCodeMaintenance.cmdCancel\n"
                "add-component module\n"
                "code Module1\n"
                "menu 2 \"Code Maintenance\"\n"
                "set frmCodeMaintenance.cboType Module\n"
                "click frmCodeMaintenance.cmdOK\n"
                "set frmCodeMaintenance.cboType Project\n"
                "click frmCodeMaintenance.cmdOK\n"
                "click frmCodeMaintenance.cmdCancel\n"),
            0)
      << run.Err;
  EXPECT_TRUE(Saw("show frmCodeMaintenance")) << run.Err;
  // The " -> OK" is part of the search, so the message must have been shown and answered, not
  // merely be present in the transcript.
  for (const char* message :
       {"You must select an operation!", "You shouldn't run Code Indenting on code with Line Numbers!",
        "You need to save the module before you can use Code Maintenance!",
        "You need to save all modules before you can use Code Maintenance!"})
    EXPECT_TRUE(Saw(std::string("msgbox [Qorvanette] ") + message + " -> OK")) << message << "\n" << run.Err;
  EXPECT_FALSE(Saw("error ")) << run.Err;
  EXPECT_EQ(ReadAll(run.Work("modA.bas")), Module("modA", kUnsorted));
}

// The options dialog is opened from the maintenance window's own menu, and its new default must
// reach both the registry and the window that is still open.
TEST_F(MaintenanceQvide, OptionsStoreTheShownTargetAndTheWindowFollowsTheDefault) {
  WriteP("Module=modA; modA.bas\r\n");
  Prepare("P.vbp");
  ASSERT_EQ(Run("menu 1 Add-Ins \"Code Maintenance\"\n"
                "click frmCodeMaintenance.mnuFileCodeMaintenance\n"
                "set frmCodeMaintenanceOptions.cboDefaultTarget Module\n"
                "click frmCodeMaintenanceOptions.cmdOK\n"
                // Only the module list has this item: the window switched to Module.
                "tick frmCodeMaintenance.lvwOptions \"Module Sort Procedures\"\n"
                "click frmCodeMaintenance.cmdCancel\n"),
            0)
      << run.Err;
  EXPECT_FALSE(Saw("error ")) << run.Err;
  EXPECT_EQ(Option("CMDT99"), "1");
  // The target shown in the dialog was the stored default, Project: its nine keys are written.
  const std::vector<std::pair<const char*, const char*>> project = {
      {"CMPIC109", "True"},  {"CMPFC105", "True"},  {"CMPSP108", "False"},
      {"CMPLN107", "False"}, {"dghdghfghdfg395srthrthgh", "False"}, {"ewrwerewrc420qwercqwr", "False"},
      {"erwtwertwr422ergtergtwer", "False"}, {"xsjbsfd456bvsbv", "False"}, {"saeruigh567aeilrbg57falsbgu", "False"}};
  for (auto [key, value] : project) EXPECT_EQ(Option(key), value) << key;
  // The dialog writes "True" and "False", so a value that still reads "1" shows that the keys of
  // the module target were not rewritten.
  EXPECT_EQ(Option("CMMIC104"), "1");  // the other target keeps its first-run value
  EXPECT_EQ(Option("sfdgsfdg624fdzgdfg"), "1");
}

// modB has the same unsorted procedures and belongs to the project, so it would show a run that
// went beyond the active module.
TEST_F(MaintenanceQvide, ModuleRunSortsTheSelectedModule) {
  WriteP("Module=modA; modA.bas\r\nModule=modB; modB.bas\r\n");
  Prepare("P.vbp");
  // CMMIC104 and CMMFC100 are switched off so that sorting, chosen by CMMSP103, is the only
  // operation that can alter the text.
  Settings({{"CMDT99", "1"}, {"CMMIC104", "False"}, {"CMMFC100", "False"}, {"CMMSP103", "True"}});
  ASSERT_EQ(Run("code modA\n"
                "menu 1 Add-Ins \"Code Maintenance\"\n"
                "click frmCodeMaintenance.cmdOK\n"
                "save\n"),
            0)
      << run.Err;
  EXPECT_FALSE(Saw("error ")) << run.Err;
  EXPECT_TRUE(Saw("hide frmCodeMaintenance")) << run.Err;
  EXPECT_EQ(ReadAll(run.Work("modA.bas")), Module("modA", kSorted));
  EXPECT_EQ(ReadAll(run.Work("modB.bas")), Module("modB", kUnsorted));
}

TEST_F(MaintenanceQvide, ProjectRunAsksAtAReadOnlyComponent) {
  // modB is listed first so that the question comes up before modA is reached. Otherwise modA
  // could already be sorted when the answer is No.
  WriteP("Module=modB; modB.bas\r\nModule=modA; modA.bas\r\n");
  Prepare("P.vbp");
  Settings({{"CMPIC109", "False"}, {"CMPFC105", "True"}, {"CMPSP108", "True"}, {"ewrwerewrc420qwercqwr", "True"}});
  // Takes away only the write bits and leaves the read bits, so the module can still be loaded.
  fs::permissions(run.Work("modB.bas"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const std::string question =
      "Either the file modB is readonly or it's checked in within Source Code control. Continue with operation?";

  // No: the run ends, nothing is sorted, the window still closes.
  ASSERT_EQ(Run("menu 1 Add-Ins \"Code Maintenance\"\n"
                "click frmCodeMaintenance.cmdOK\n"
                "answer No\n"
                "save\n"),
            0)
      << run.Err;
  EXPECT_TRUE(Saw("msgbox [Qorvanette] " + question + " -> No")) << run.Err;
  EXPECT_TRUE(Saw("hide frmCodeMaintenance")) << run.Err;
  EXPECT_FALSE(Saw("show frmReport")) << run.Err;
  EXPECT_EQ(ReadAll(run.Work("modA.bas")), Module("modA", kUnsorted));

  // Yes: the read-only module is passed over, the other one is formatted and sorted.
  ASSERT_EQ(Run("menu 1 Add-Ins \"Code Maintenance\"\n"
                "click frmCodeMaintenance.cmdOK\n"
                "answer Yes\n"
                "save\n"),
            0)
      << run.Err;
  EXPECT_FALSE(Saw("error ")) << run.Err;
  EXPECT_TRUE(Saw("show frmReport")) << run.Err;
  EXPECT_EQ(ReadAll(run.Work("modA.bas")), Module("modA", kSorted));
  EXPECT_EQ(ReadAll(run.Work("modB.bas")), Module("modB", kUnsorted));
}

// modD adds the opposite cases to modC: Used is private but called, and Run is uncalled but
// public, so neither is reported. Its lngUnused joins the two variables of Calc, which makes
// three.
TEST_F(MaintenanceQvide, ProjectRunGathersEveryModuleIntoOneWindowPerReport) {
  std::ofstream(run.Work("P.vbp"), std::ios::binary)
      << "Type=Exe\r\nModule=modC; modC.bas\r\nModule=modD; modD.bas\r\nName=\"P\"\r\n";
  std::ofstream(run.Work("modC.bas"), std::ios::binary) << Module("modC", kCalc);
  std::ofstream(run.Work("modD.bas"), std::ios::binary)
      << Module("modD", {"Option Explicit", "Private Sub Used()", "End Sub", "Public Sub Run()", "    Used",
                         "    Dim lngUnused As Long", "End Sub"});
  Prepare("P.vbp");
  Settings({{"CMPIC109", "False"}, {"CMPFC105", "False"}, {"ewrwerewrc420qwercqwr", "True"},
            {"xsjbsfd456bvsbv", "True"}});
  ASSERT_EQ(Run("menu 1 Add-Ins \"Code Maintenance\"\n"
                "click frmCodeMaintenance.cmdOK\n" +
                ReportLines("frmReport#1", 3, 4) + ReportLines("frmReport#2", 1, 5)),
            0)
      << run.Err;
  EXPECT_FALSE(Saw("error ")) << run.Err;
  // Both windows appear once the run is over, unused variables first.
  EXPECT_TRUE(Saw("show frmProgress\nshow frmReport\nshow frmReport\nhide frmProgress")) << run.Err;
  // Rows follow the order of the modules in the project, and column 0 names the module because the
  // report spans several. The last empty string comes from splitting output that ends in a
  // newline.
  EXPECT_EQ(vb::Split(run.Out, "\n"),
            (std::vector<std::string>{"Unused variables report  - P", "There are 3 unused variables.",
                                      "modC", "Calc", "strCount", "Integer",
                                      "modC", "Calc", "lngTotal", "Long",
                                      "modD", "Run", "lngUnused", "Long",
                                      "Unused Procedures report - P", "There are 1 unused procedures.",
                                      "modC", "Calc", "Sub", "Nothing", "",
                                      ""}))
      << run.Out;
}

// The unused-procedures report counts the calls List My Callers finds: a private procedure
// called through its standard module's own name is used; a Friend method called from another
// module is never a candidate.
TEST_F(MaintenanceQvide, UnusedProceduresCountCallsThroughTheModuleName) {
  std::ofstream(run.Work("P.vbp"), std::ios::binary)
      << "Type=Exe\r\nModule=modA; modA.bas\r\nClass=clsT; clsT.cls\r\nName=\"P\"\r\n";
  std::ofstream(run.Work("modA.bas"), std::ios::binary)
      << Module("modA", {"Option Explicit", "Private Sub Qualified()", "End Sub", "Private Sub Lonely()", "End Sub",
                         "Public Sub Run()", "    Dim t As New clsT", "    t.Go", "    modA.Qualified", "End Sub"});
  std::ofstream(run.Work("clsT.cls"), std::ios::binary)
      << "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n"
      << Module("clsT", {"Option Explicit", "Friend Sub Go()", "End Sub"});
  Prepare("P.vbp");
  // The target is left at its default, the project, and the only operation still chosen is the
  // unused procedures report, so its window is frmReport#1.
  Settings({{"CMPIC109", "False"}, {"CMPFC105", "False"}, {"xsjbsfd456bvsbv", "True"}});
  ASSERT_EQ(Run("menu 1 Add-Ins \"Code Maintenance\"\n"
                "click frmCodeMaintenance.cmdOK\n" +
                ReportLines("frmReport#1", 1, 5)),
            0)
      << run.Err;
  EXPECT_FALSE(Saw("error ")) << run.Err;
  // Lonely is the only row. Qualified is saved by the call modA.Qualified, Run is public, and Go
  // is a Friend method.
  EXPECT_EQ(vb::Split(run.Out, "\n"),
            (std::vector<std::string>{"Unused Procedures report - P", "There are 1 unused procedures.", "modA",
                                      "Lonely", "Sub", "Nothing", "", ""}))
      << run.Out;
}

// With the module as target the grids have no module column, so cells start with the procedure,
// and the captions name the module instead of the project.
TEST_F(MaintenanceQvide, ModuleRunOpensOneReportWindowPerReport) {
  std::ofstream(run.Work("P.vbp"), std::ios::binary) << "Type=Exe\r\nModule=modC; modC.bas\r\nName=\"P\"\r\n";
  std::ofstream(run.Work("modC.bas"), std::ios::binary) << Module("modC", kCalc);
  Prepare("P.vbp");
  // The first two module operations are switched off to leave the code alone; the last three keys
  // each choose one report.
  Settings({{"CMDT99", "1"},
            {"CMMIC104", "False"},
            {"CMMFC100", "False"},
            {"ewqrqewrqwer421erewqr", "True"},
            {"rfwerferfwerf423dferferf", "True"},
            {"gnfdv454sadfsdfs", "True"}});
  ASSERT_EQ(Run("code modC\n"
                "menu 1 Add-Ins \"Code Maintenance\"\n"
                "click frmCodeMaintenance.cmdOK\n" +
                ReportLines("frmReport#1", 2, 5) + ReportLines("frmReport#2", 1, 4) + ReportLines("frmReport#3", 2, 3) +
                "read frmReport#1.grdResults.Rows\nread frmReport#3.grdResults.Rows\n"),
            0)
      << run.Err;
  EXPECT_FALSE(Saw("error ")) << run.Err;
  // For strCount the cells give the rest of the name, the prefix found, the prefix expected and
  // the type: Count, str, int, Integer. For i the found prefix is empty. Here unused procedures
  // come before unused variables, the reverse of the project run. The closing "3" values are row
  // counts, two rows and the heading.
  const std::vector<std::string> expected = {
      "Variable prefixes report  - modC", "There are 2 incorrect prefixes.",
      "Calc", "Count", "str", "int", "Integer",
      "Calc", "i", "", "int", "Integer",
      "Unused Procedures report - modC", "There are 1 unused procedures.",
      "Calc", "Sub", "Nothing", "",
      "Unused variables report  - modC", "There are 2 unused variables.",
      "Calc", "strCount", "Integer",
      "Calc", "lngTotal", "Long",
      "3", "3"};
  // Splitting output that ends in a newline yields one more empty string, which is added to a copy
  // because expected is const.
  EXPECT_EQ(vb::Split(run.Out, "\n"), [&] {
    auto lines = expected;
    lines.push_back("");
    return lines;
  }()) << run.Out;
  // Reports only read the code, so the module must still match the fixture.
  EXPECT_EQ(ReadAll(run.Work("modC.bas")), Module("modC", kCalc));
}

// The same helpers on the sample group, whose modules have comment headers and hidden attributes
// that the small projects lack.
class MaintenanceSample : public MaintenanceQvide {
 protected:
  MaintenanceSample() : MaintenanceQvide(kSample) {}
};

TEST_F(MaintenanceSample, SortingKeepsHeadersAndDeclarationsByteForByte) {
  Prepare("Sample.vbg");
  Settings({{"CMDT99", "1"}, {"CMMIC104", "False"}, {"CMMFC100", "False"}, {"CMMSP103", "True"}});
  // Read before the script runs, because the save replaces this file and the comparison needs the
  // old bytes.
  const std::string before = ReadAll(run.Work("App/modMain.bas"));
  ASSERT_EQ(Run("code modMain\n"
                "menu 1 Add-Ins \"Code Maintenance\"\n"
                "click frmCodeMaintenance.cmdOK\n"
                "save\n"),
            0)
      << run.Err;
  EXPECT_FALSE(Saw("error ")) << run.Err;
  const std::string after = ReadAll(run.Work("App/modMain.bas"));
  // Takes everything up to the first row of stars, so the hidden Attribute lines are compared
  // together with the declarations.
  const std::string declarations = before.substr(0, before.find("'*****"));
  EXPECT_EQ(after.substr(0, declarations.size()), declarations);
  // The comment block and the Sub line are searched as one piece, so a header left behind, or
  // parted from Main by a blank line, is not found.
  const std::string header =
      "'******************************************************************************\r\n"
      "' Sub Main: starts the application.\r\n"
      "'******************************************************************************\r\n"
      "Public Sub Main()\r\n";
  EXPECT_NE(after.find(header), std::string::npos) << after;
  // CountCalls, DisplayName, Main, RetryWait, SubTotal.
  const auto at = [&](const char* title) { return after.find(title); };
  EXPECT_LT(at("Sub CountCalls()"), at("Function DisplayName("));
  EXPECT_LT(at("Function DisplayName("), at("Sub Main()"));
  EXPECT_LT(at("Sub Main()"), at("Sub RetryWait()"));
  EXPECT_LT(at("Sub RetryWait()"), at("Function SubTotal("));
}

// Moving procedures must not lose what the code window hides: the default member, the
// enumerator's id and its hidden flag stay with their procedures.
TEST_F(MaintenanceSample, SortingKeepsEachProcedureItsAttributes) {
  Prepare("Sample.vbg");
  Settings({{"CMDT99", "1"}, {"CMMIC104", "False"}, {"CMMFC100", "False"}, {"CMMSP103", "True"}});
  const std::string before = ReadAll(run.Work("App/colCustomers.cls"));
  ASSERT_EQ(Run("code colCustomers\n"
                "menu 1 Add-Ins \"Code Maintenance\"\n"
                "click frmCodeMaintenance.cmdOK\n"
                "save\n"),
            0)
      << run.Err;
  EXPECT_FALSE(Saw("error ")) << run.Err;
  // What stands before Add, the first procedure in the file, is taken over unchanged; everything
  // after it is spelled out below in the expected order.
  const std::string header = before.substr(0, before.find("Public Function Add("));
  // Properties are sorted by name among the other procedures, not by the words Property Get: Count
  // follows Class_Terminate and Item comes before NewEnum. The Attribute lines must stay directly
  // under the declaration line of the property they name.
  const std::vector<std::string> procedures = {
      "Public Function Add(ByVal strName As String, Optional ByVal strKey As String) As clsCustomer",
      "    Dim objNew As clsCustomer",
      "    Set objNew = New clsCustomer",
      "    objNew.Name = strName",
      "    If Len(strKey) = 0 Then",
      "        mcol.Add objNew",
      "    Else",
      "        mcol.Add objNew, strKey",
      "    End If",
      "    Set Add = objNew",
      "    Set objNew = Nothing",
      "End Function",
      "",
      "Private Sub Class_Initialize()",
      "    Set mcol = New Collection",
      "End Sub",
      "",
      "Private Sub Class_Terminate()",
      "    Set mcol = Nothing",
      "End Sub",
      "",
      "Public Property Get Count() As Long",
      "    Count = mcol.Count",
      "End Property",
      "",
      "Public Property Get Item(ByVal vntIndexKey As Variant) As clsCustomer",
      "Attribute Item.VB_UserMemId = 0",
      "    Set Item = mcol(vntIndexKey)",
      "End Property",
      "",
      "Public Property Get NewEnum() As IUnknown",
      "Attribute NewEnum.VB_UserMemId = -4",
      "Attribute NewEnum.VB_MemberFlags = \"40\"",
      "    Set NewEnum = mcol.[_NewEnum]",
      "End Property",
      "",
      "Public Sub Remove(ByVal vntIndexKey As Variant)",
      "    mcol.Remove vntIndexKey",
      "End Sub",
  };
  // Compares the whole file, so a lost or doubled line, a changed blank line or an attribute under
  // the wrong procedure fails the test.
  EXPECT_EQ(ReadAll(run.Work("App/colCustomers.cls")), header + vb::Join(procedures, "\r\n") + "\r\n");
}

}  // namespace
}  // namespace qvide::testing
