// The whole-project analysis tools cost the same a module in a project of 500 modules as in one of
// 2,000 (the unused-code reports, 125 and 500): a regular-expression search, List My Callers,
// Project Stats and Code Maintenance's unused-code reports,
// counted in instructions (valgrind's callgrind, only while the tool runs), which the machine's
// load does not move. The project file is written as VB writes it, Name= after the component list,
// so that a row that walked the project file for the project's name would cost more with every
// module.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <string>

#include "QvideRun.h"
#include "registry/Registry.h"
#include "registry/Settings.h"

namespace qvide::testing {
namespace {

constexpr int kDimLines = 20;

// `modules` standard modules, each with kDimLines Dim lines (each a hit of the search and an
// unused variable), an unused private Sub and a call of modWork1's Total.
void WriteProject(const fs::path& folder, int modules) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::string vbp = "Type=Exe\r\n";
  for (int m = 1; m <= modules; ++m) {
    const std::string name = "modWork" + std::to_string(m);
    std::string text = "Attribute VB_Name = \"" + name + "\"\r\nOption Explicit\r\n";
    if (m == 1) text += "Public Function Total() As Long\r\nEnd Function\r\n";
    text += "Private Sub Unused()\r\nEnd Sub\r\nPublic Sub Work()\r\n    x = Total()\r\n";
    for (int k = 1; k <= kDimLines; ++k) text += "    Dim strValue" + std::to_string(k) + " As String\r\n";
    text += "End Sub\r\n";
    std::ofstream(folder / (name + ".bas"), std::ios::binary) << text;
    vbp += "Module=" + name + "; " + name + ".bas\r\n";
  }
  vbp += "Startup=\"(None)\"\r\nTitle=\"Work\"\r\nExeName32=\"Work.exe\"\r\nName=\"Work\"\r\n";
  std::ofstream(folder / "Work.vbp", std::ios::binary) << vbp;
}

class AnalysisInstructions : public ::testing::Test {
 protected:
  // The first connection's settings written, and Code Maintenance put on the menu to run the two
  // unused-code reports over a project and nothing else.
  static void SetUpTestSuite() {
    run_ = new QvideRun();
    WriteProject(run_->Work("first"), 1);
    ASSERT_EQ(run_->Run("", "first/Work.vbp"), 0) << run_->Err;
    reg::OpenStore(run_->Work().parent_path() / "registry.db");
    for (auto [key, value] : {std::pair{"SCM97nM164", "True"}, {"CMDT99", "0"}, {"CMPIC109", "0"}, {"CMPFC105", "0"},
                              {"CMPSP108", "0"}, {"CMPLN107", "0"}, {"dghdghfghdfg395srthrthgh", "0"},
                              {"erwtwertwr422ergtergtwer", "0"}, {"saeruigh567aeilrbg57falsbgu", "0"},
                              {"ewrwerewrc420qwercqwr", "1"}, {"xsjbsfd456bvsbv", "1"}})
      vb::SaveSetting("Qorvanette", "Options", key, value);
    reg::OpenStore(run_->Work().parent_path() / "closed.db");
  }
  static void TearDownTestSuite() {
    delete run_;
    run_ = nullptr;
  }

  // The instructions the function `tool` (and all it calls) takes in one qvide run of the script
  // on `modules` modules, the script's output checked against `expected`.
  static long long Count(int modules, const std::string& tool, const std::string& script, const std::string& expected) {
    const fs::path project = run_->Work("p" + std::to_string(modules));
    WriteProject(project, modules);
    const fs::path root = run_->Work().parent_path();
    std::ofstream(root / "count.qvs", std::ios::binary) << script;
    const std::string command = "LC_ALL=C GLIBC_TUNABLES=glibc.malloc.hugetlb=0 QORVANETTE_CODEPAGE=1252 "
                                "valgrind --tool=callgrind --callgrind-out-file=/dev/null '--toggle-collect=" +
                                tool + "' " QVIDE_PATH " --registry '" + (root / "registry.db").string() +
                                "' --script '" + (root / "count.qvs").string() + "' '" +
                                (project / "Work.vbp").string() + "' >'" + (root / "count.out").string() + "' 2>'" +
                                (root / "count.err").string() + "'";
    const int status = std::system(command.c_str());
    const std::string err = ReadAll(root / "count.err");
    EXPECT_EQ(status, 0) << command << "\n" << err;
    EXPECT_EQ(ReadAll(root / "count.out"), expected) << err;
    EXPECT_EQ(err.find("error "), std::string::npos) << err;
    std::smatch m;
    if (!std::regex_search(err, m, std::regex("Collected : ([0-9]+)"))) {
      ADD_FAILURE() << "callgrind counted nothing: " << command << "\n" << err;
      return 0;
    }
    return std::stoll(m[1]);
  }

  // The tool's instructions a module at n and at 4n modules; the larger within 1.5 times.
  static void ExpectFlat(const char* what, int n, const std::string& tool, const std::string& script,
                         const std::function<std::string(int)>& expected) {
    const double small = static_cast<double>(Count(n, tool, script, expected(n))) / n;
    const double large = static_cast<double>(Count(4 * n, tool, script, expected(4 * n))) / (4 * n);
    std::printf("%-28s %8.0f / %8.0f instructions a module at %d / %d modules (%.2fx)\n", what, small, large, n,
                4 * n, large / small);
    EXPECT_GT(small, 0) << what;
    EXPECT_LT(large, 1.5 * small) << what;
  }

  static QvideRun* run_;
};

QvideRun* AnalysisInstructions::run_ = nullptr;

TEST_F(AnalysisInstructions, SearchCallersStatsAndUnusedReportsCostTheSameAModuleAtFourTimesTheSize) {
#if !defined(__OPTIMIZE__) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "counted on an optimised build without the sanitizers";
#endif
  ExpectFlat("regular-expression search", 500, "qv::frmSearch::Find_Item*",
             "code modWork1 Work\nmenu 2 Search\nset frmSearch.cboScope Project\nset frmSearch.chkPattern 0\n"
             "set frmSearch.chkRegExp 1\n"
             "set frmSearch.txtFind \"Dim str[A-Z]\\w+ As\"\nclick frmSearch.cmdSearch\n"
             "read frmSearch.StatusBar1.Panels(RowCount).Text\n",
             [](int modules) { return std::to_string(modules * kDimLines) + " Row(s) Returned\n"; });
  ExpectFlat("List My Callers", 500, "qv::ListMyCallers*",
             "code modWork1 Work\nselect 2 1\nmenu 15 \"&List My Callers\"\nread frmReport.StatusBar1.Panels(1).Text\n",
             [](int modules) { return "Procedure Total called " + std::to_string(modules) + " time(s).\n"; });
  ExpectFlat("Project Stats", 500, "qv::frmStats::GetStats*",
             "code modWork1 Work\nmenu 2 \"Project Stats\"\nread frmStats.lvwStats.ListItems.Count\n"
             "click frmStats.cmdClose\n",
             [](int modules) { return std::to_string(modules + 1) + "\n"; });  // and the totals
  // The reports cost the most a module: a quarter of the modules tells as much.
  ExpectFlat("unused variables, procedures", 125, "qv::Format_Project*",
             "code modWork1 Work\nmenu 1 Add-Ins \"Code Maintenance\"\nset frmCodeMaintenance.cboType Project\n"
             "click frmCodeMaintenance.cmdOK\nread frmReport#2.StatusBar1.Panels(1).Text\n",
             [](int modules) { return "There are " + std::to_string(modules) + " unused procedures.\n"; });
}

}  // namespace
}  // namespace qvide::testing
