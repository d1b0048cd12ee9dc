// What an open, a save-all and Format Project cost, counted in instructions (valgrind's callgrind):
// the same count run after run, whatever else the machine is doing, so a change that makes any of
// them cost twice as much fails here instead of passing every check that times them.
//
// Each figure is the cost of one line of code: qvide on a generated project of 2N lines less qvide
// on the same project of N lines, over N. What every run pays alike (loading the libraries, the
// add-in's connection, the code page's tables) cancels out, and so does the machine's environment.
// The open is bounded at about 1.5 times what this build counts, and what save-all and Format
// Project add to it at a small margin over theirs (docs/benchmarks.md, "Instructions").
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>

#include "QvideRun.h"
#include "registry/Registry.h"
#include "registry/Settings.h"

namespace qvide::testing {
namespace {

constexpr int kLinesPerModule = 1'000;
constexpr int kModules = 12;  // N = 12,000 lines; the larger project has twice as many modules

// A procedure as real modules have them: a header comment, declarations, an error handler, a loop
// with a Select and an If, lines the indenter has to move and one it leaves alone.
std::string Procedure(int k, int& lines) {
  const std::string name = "Process" + std::to_string(k);
  std::string text =
      "'*****************************************************************************\r\n"
      "'*  Procedure    : " + name + "\r\n"
      "'*  Description  : Reads the rows of the order and totals them by state\r\n"
      "'*****************************************************************************\r\n"
      "Public Function " + name + "(ByVal lngOrder As Long, Optional ByVal strState As String = \"\") As Currency\r\n"
      "    Dim rs As Object, strPath As String\r\n"
      "    Dim curTotal As Currency: curTotal = 0\r\n"
      "    On Error GoTo ErrorHandler\r\n"
      "    Do While Not rs.EOF\r\n"
      "        Select Case rs!State\r\n"
      "            Case \"Open\": curTotal = curTotal + rs!Amount\r\n"
      "        Case \"Closed\"\r\n"
      "            If rs!Amount > 100 Then curTotal = curTotal - 1 ' a discount\r\n"
      "        End Select\r\n"
      "        strPath = App.Path & \"\\\" & rs!FileName\r\n"
      "      rs.MoveNext\r\n"
      "    Loop\r\n"
      "    " + name + " = curTotal\r\n"
      "    Exit Function\r\n"
      "ErrorHandler:\r\n"
      "    MsgBox \"Error \" & Err.Number & \": \" & Err.Description\r\n"
      "End Function\r\n"
      "\r\n";
  lines += 23;
  return text;
}

// A project of `modules` standard modules of about kLinesPerModule lines each.
void WriteProject(const fs::path& folder, int modules) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::string vbp = "Type=Exe\r\n";
  for (int m = 1; m <= modules; ++m) {
    const std::string name = "modWork" + std::to_string(m);
    std::string text = "Attribute VB_Name = \"" + name + "\"\r\nOption Explicit\r\n\r\nPrivate mlngCount As Long\r\n\r\n";
    int lines = 5;
    for (int k = 1; lines < kLinesPerModule; ++k) text += Procedure(k, lines);
    std::ofstream(folder / (name + ".bas"), std::ios::binary) << text;
    vbp += "Module=" + name + "; " + name + ".bas\r\n";
  }
  std::ofstream(folder / "Work.vbp", std::ios::binary) << vbp << "Name=\"Work\"\r\n";
}

class InstructionCount : public ::testing::Test {
 protected:
  // The first connection's settings written, and Code Maintenance put on the menu to indent a
  // whole project and nothing else, as its window stores it.
  static void SetUpTestSuite() {
    run_ = new QvideRun();
    WriteProject(run_->Work("small"), kModules);
    ASSERT_EQ(run_->Run("", "small/Work.vbp"), 0) << run_->Err;
    reg::OpenStore(run_->Work().parent_path() / "registry.db");
    for (auto [key, value] : {std::pair{"SCM97nM164", "True"}, {"CMDT99", "1"}, {"CMPIC109", "1"}, {"CMPFC105", "0"},
                              {"CMPVP106", "0"}, {"CMPLN107", "0"}, {"CMPSP108", "0"}, {"ewrwerewrc420qwercqwr", "False"}})
      vb::SaveSetting("Qorvanette", "Options", key, value);
    reg::OpenStore(run_->Work().parent_path() / "closed.db");
  }
  static void TearDownTestSuite() {
    delete run_;
    run_ = nullptr;
  }

  // The instructions one run of qvide takes on the project of `modules` modules, written afresh.
  static long long Count(int modules, const std::string& script, const std::string& options,
                         const std::string& environment = {}) {
    const fs::path project = run_->Work("p" + std::to_string(modules));
    WriteProject(project, modules);
    const fs::path root = run_->Work().parent_path();
    std::ofstream(root / "count.qvs", std::ios::binary) << script;
    // A data folder of the run's own: the records of saves cut short are the user's, and one another
    // test's session leaves there meanwhile is judged by the open, which would count it as a line's.
    const fs::path data = root / "data";
    fs::create_directories(data);
    fs::permissions(data, fs::perms::owner_all, fs::perm_options::replace);
    const std::string command = "LC_ALL=C GLIBC_TUNABLES=glibc.malloc.hugetlb=0 XDG_DATA_HOME='" + data.string() + "' " + environment +
                                " valgrind --tool=callgrind --callgrind-out-file=/dev/null " + QVIDE_PATH +
                                " --registry '" + (root / "registry.db").string() + "' " + options + " --script '" +
                                (root / "count.qvs").string() + "' '" + (project / "Work.vbp").string() + "' >/dev/null 2>'" +
                                (root / "count.err").string() + "'";
    const int status = std::system(command.c_str());
    const std::string err = ReadAll(root / "count.err");
    EXPECT_EQ(status, 0) << command << "\n" << err;
    std::smatch m;
    if (!std::regex_search(err, m, std::regex("Collected : ([0-9]+)"))) {
      ADD_FAILURE() << "callgrind counted nothing: " << command << "\n" << err;
      return 0;
    }
    return std::stoll(m[1]);
  }

  // The instructions one line of code costs: the larger project's count less the smaller one's.
  static double PerLine(const char* what, const std::string& script, const std::string& options,
                        const std::string& environment = {}) {
    const long long small = Count(kModules, script, options, environment);
    const long long large = Count(2 * kModules, script, options, environment);
    const double perLine = static_cast<double>(large - small) / (kModules * kLinesPerModule);
    std::printf("%-40s %6.0f instructions a line (%lld for %d lines)\n", what, perLine, large,
                2 * kModules * kLinesPerModule);
    return perLine;
  }

  static QvideRun* run_;
};

QvideRun* InstructionCount::run_ = nullptr;

// About 1.5 times what an optimised build counts a line (226, docs/benchmarks.md, "Instructions"): a
// slower step of the open shows long before it doubles the figure, and a double-byte page that pays
// for its lead bytes where none stands shows in the same bound.
constexpr double kOpenBound = 360;
constexpr double kOpen932Bound = 360;
// What the runs that begin with that open may add to it, a line: save-all writes an unchanged
// module from the bytes it was read from (24 a line, nearly all of it each file's write, its lock
// and its comparison with what the session read, and the record of a save of many files, a module
// here being 1,000 lines), and Format Project reads each line once and writes only the lines it
// moves (1,651 a line). A margin of about a tenth over save-all's figure and a fifteenth over
// Format Project's: a save that joins a module's lines again (about 40 a line more), a step that
// takes each file's names apart again, or an indent pass that reads a line's statements twice (about
// 185 more), fails it.
constexpr double kSaveOverOpen = 30;
constexpr double kFormatOverSave = 1750;

constexpr const char* kFormatProject =
    "code modWork1 Work\nmenu 1 Add-Ins \"Code Maintenance\"\nset frmCodeMaintenance.cboType Project\n"
    "click frmCodeMaintenance.cmdOK\nsave-all\n";

TEST_F(InstructionCount, OpenSaveAndFormatProjectStayWithinTheirBounds) {
#if !defined(__OPTIMIZE__) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the bounds are an optimised build's without the sanitizers";
#endif
  const double open = PerLine("open, code page 1252", "", "--no-addin", "QORVANETTE_CODEPAGE=1252");
  const double open932 = PerLine("open, the same bytes in 932", "", "--no-addin", "QORVANETTE_CODEPAGE=932");
  const double save = PerLine("open + save-all, nothing changed", "save-all\n", "--no-addin", "QORVANETTE_CODEPAGE=1252");
  const double format = PerLine("open + Format Project + save-all", kFormatProject, "", "QORVANETTE_CODEPAGE=1252");
  EXPECT_LT(open, kOpenBound);
  EXPECT_LT(open932, kOpen932Bound);
  EXPECT_LT(save - open, kSaveOverOpen) << "save-all beyond the open";
  EXPECT_LT(format - save, kFormatOverSave) << "Format Project beyond the open and save-all";
}

}  // namespace
}  // namespace qvide::testing
