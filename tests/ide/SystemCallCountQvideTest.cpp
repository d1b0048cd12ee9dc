// The system calls an open makes for each component, counted as valgrind sees them (it traces the
// program's calls without the ptrace a tracer needs, which containers may refuse). Each file should
// cost what reading it needs: opened, its status looked at once, read, closed; a form's missing
// binary file looked for no more than once, each folder listed once an open.
//
// The figure is a component's: qvide on a project of 2N components less qvide on one of N, over N,
// so qvide's start (the loader, the settings store) cancels out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "QvideRun.h"

namespace qvide::testing {
namespace {

constexpr int kUnits = 20;  // each unit is four components: N = 80

// A module in the project's folder, a class in Classes\, and two forms in Forms\, one with its
// binary file beside it and one without, as forms that hold no pictures are.
void WriteProject(const fs::path& folder, int units) {
  fs::remove_all(folder);
  fs::create_directories(folder / "Classes");
  fs::create_directories(folder / "Forms");
  std::string vbp = "Type=Exe\r\n";
  const std::string code = "Option Explicit\r\n\r\nPublic Sub Run()\r\n    Dim n As Long\r\n    n = n + 1\r\nEnd Sub\r\n";
  for (int u = 1; u <= units; ++u) {
    const std::string n = std::to_string(u);
    std::ofstream(folder / ("modWork" + n + ".bas"), std::ios::binary)
        << "Attribute VB_Name = \"modWork" << n << "\"\r\n" << code;
    std::ofstream(folder / "Classes" / ("clsWork" + n + ".cls"), std::ios::binary)
        << "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\nAttribute VB_Name = \"clsWork" << n
        << "\"\r\nAttribute VB_GlobalNameSpace = False\r\nAttribute VB_Creatable = True\r\n"
           "Attribute VB_PredeclaredId = False\r\nAttribute VB_Exposed = False\r\n" << code;
    for (const std::string& form : {"frmIcon" + n, "frmPlain" + n}) {
      const bool icon = form.starts_with("frmIcon");
      std::ofstream(folder / "Forms" / (form + ".frm"), std::ios::binary)
          << "VERSION 5.00\r\nBegin VB.Form " << form << " \r\n   Caption         =   \"" << form << "\"\r\n"
          << (icon ? "   Icon            =   \"" + form + ".frx\":0000\r\n" : std::string())
          << "   ScaleHeight     =   3000\r\n   ScaleWidth      =   4000\r\n   Begin VB.CommandButton cmdOK \r\n"
             "      Caption         =   \"OK\"\r\n      Height          =   375\r\n      Left            =   120\r\n"
             "      TabIndex        =   0\r\n      Top             =   120\r\n      Width           =   1215\r\n   End\r\nEnd\r\n"
             "Attribute VB_Name = \"" << form << "\"\r\nAttribute VB_GlobalNameSpace = False\r\n"
             "Attribute VB_Creatable = False\r\nAttribute VB_PredeclaredId = True\r\nAttribute VB_Exposed = False\r\n"
          << code;
      if (icon) std::ofstream(folder / "Forms" / (form + ".frx"), std::ios::binary) << std::string(766, '\x01');
      vbp += "Form=Forms\\" + form + ".frm\r\n";
    }
    vbp += "Module=modWork" + n + "; modWork" + n + ".bas\r\nClass=clsWork" + n + "; Classes\\clsWork" + n + ".cls\r\n";
  }
  std::ofstream(folder / "Work.vbp", std::ios::binary) << vbp << "Name=\"Work\"\r\n";
}

// The system calls one open of the project of `units` units makes, its own data folder empty.
long long Calls(QvideRun& run, int units) {
  const fs::path project = run.Work("p" + std::to_string(units));
  WriteProject(project, units);
  const fs::path root = run.Work().parent_path();
  std::ofstream(root / "empty.qvs", std::ios::binary) << "";
  const fs::path data = root / ("data" + std::to_string(units));
  fs::create_directories(data);
  fs::permissions(data, fs::perms::owner_all, fs::perm_options::replace);
  const fs::path trace = root / "trace.txt";
  const std::string command = "LC_ALL=C GLIBC_TUNABLES=glibc.malloc.hugetlb=0 QORVANETTE_CODEPAGE=1252 XDG_DATA_HOME='" +
                              data.string() + "' valgrind --tool=none --trace-syscalls=yes " + QVIDE_PATH +
                              " --registry '" + (root / "registry.db").string() + "' --no-addin --script '" +
                              (root / "empty.qvs").string() + "' '" + (project / "Work.vbp").string() +
                              "' >/dev/null 2>'" + trace.string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command << "\n" << ReadAll(trace).substr(0, 4000);
  // A call is traced as it is made ("SYSCALL[pid,tid](nr) sys_openat(...)"); one that may block is
  // traced once more as it returns ("SYSCALL[pid,tid](nr) ... [async] --> ..."), not counted again.
  std::ifstream in(trace);
  long long calls = 0;
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("SYSCALL[") && line.find(") ... ") == std::string::npos) ++calls;
  EXPECT_GT(calls, 0) << "valgrind traced no system call: " << command;
  return calls;
}

TEST(SystemCalls, AnOpenMakesAFewCallsForEachComponent) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "valgrind does not run a build with the address sanitizer";
#endif
  QvideRun run;
  ASSERT_EQ(run.Run("", ""), 0) << run.Err;  // the settings store made, so neither open counts it
  const long long small = Calls(run, kUnits);
  const long long large = Calls(run, 2 * kUnits);
  const double perComponent = static_cast<double>(large - small) / (4 * kUnits);
  std::printf("open: %.2f system calls a component (%lld for %d components)\n", perComponent, large, 8 * kUnits);
  // 4.2 a component now: each file opened, its status looked at, read and closed. Looking for a
  // form's missing binary file again, or at each file's folder, shows here.
  EXPECT_LT(perComponent, 5.0);
}

}  // namespace
}  // namespace qvide::testing
