// What List My Callers and the unused-code reports hold beyond the open: qvide on a generated
// project of some 370,000 lines (300 modules of 60 procedures, 60 forms of 40 controls, every
// procedure calling one public function), its peak memory (the process's most resident set, the
// heap in small pages: glibc.malloc.hugetlb=0) with an empty script, with one List My Callers of
// that function and with Code Maintenance's Unused Variables and Unused Procedures over the
// project. The counters give each run's peak in MB and how much the tool adds to the open's.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "registry/Registry.h"
#include "registry/Settings.h"
#include "vbrt/files/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// With 16 lines to a procedure, the modules' procedures make 300 x 60 x 16 = 288,000 lines and the
// forms' 60 x 40 x 16 = 38,400; control blocks, handlers and Run bring the sum to about 370,000.
// kControls also sets the number of procedures in a form.
constexpr int kModules = 300, kForms = 60, kControls = 40, kProcedures = 60;

// Each copy declares a local, lngUnused with its number, that nothing reads or writes, which gives
// the Unused Variables report something to find in every procedure.
std::string Procedure(int k) {
  const std::string n = std::to_string(k);
  return "Private Function Process" + n + "(ByVal lngOrder As Long) As Currency\r\n"
         "    Dim rs As Object, strPath As String, lngUnused" + n + " As Long\r\n"
         "    Dim curTotal As Currency\r\n"
         "    On Error GoTo ErrorHandler\r\n"
         "    Do While Not rs.EOF\r\n"
         "        If Not FileExists(rs!FileName) Then Exit Do\r\n"
         "        curTotal = curTotal + rs!Amount\r\n"
         "        strPath = App.Path & \"\\\" & rs!FileName\r\n"
         "        rs.MoveNext\r\n"
         "    Loop\r\n"
         "    Process" + n + " = curTotal\r\n"
         "    Exit Function\r\n"
         "ErrorHandler:\r\n"
         "    MsgBox \"Error \" & Err.Number\r\n"
         "End Function\r\n\r\n";
}

// Binary mode keeps the "\r\n" as written. The temporary stream closes at the end of the
// statement, so the file is complete before a child process opens it.
void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// The project, its .vbp as VB writes it (Name= after the component list).
void WriteProject(const fs::path& folder) {
  fs::create_directories(folder);
  std::string vbp = "Type=Exe\r\nModule=modUtil; modUtil.bas\r\n";
  Write(folder / "modUtil.bas",
        "Attribute VB_Name = \"modUtil\"\r\nOption Explicit\r\nPublic Function FileExists(ByVal s As String) As Boolean\r\n"
        "    FileExists = Len(Dir$(s)) > 0\r\nEnd Function\r\n");
  for (int m = 1; m <= kModules; ++m) {
    const std::string name = "modWork" + std::to_string(m);
    std::string text = "Attribute VB_Name = \"" + name + "\"\r\nOption Explicit\r\n";
    for (int k = 1; k <= kProcedures; ++k) text += Procedure(k);
    text += "Public Sub Run()\r\n";
    // Calls Process1 to Process49 only (k < 60 - 10), so Process50 to Process60, 11 private
    // functions in each module, are left without a caller.
    for (int k = 1; k < kProcedures - 10; ++k) text += "    x = Process" + std::to_string(k) + "(1)\r\n";
    text += "End Sub\r\n";
    Write(folder / (name + ".bas"), text);
    vbp += "Module=" + name + "; " + name + ".bas\r\n";
  }
  for (int f = 1; f <= kForms; ++f) {
    const std::string name = "frmWork" + std::to_string(f);
    std::string text = "VERSION 5.00\r\nBegin VB.Form " + name +
                       "\r\n   Caption         =   \"Work\"\r\n   ClientHeight    =   3000\r\n   ClientLeft      =   60\r\n"
                       "   ClientTop       =   345\r\n   ClientWidth     =   4500\r\n";
    for (int c = 1; c <= kControls; ++c) {
      const std::string n = std::to_string(c);
      text += "   Begin VB.TextBox txtField" + n + "\r\n      Height          =   285\r\n      Left            =   120\r\n"
              "      TabIndex        =   " + std::to_string(c - 1) + "\r\n      Text            =   \"Field" + n +
              "\"\r\n      Top             =   " + std::to_string(120 + c * 300) +
              "\r\n      Width           =   2000\r\n   End\r\n";
    }
    text += "End\r\nAttribute VB_Name = \"" + name +
            "\"\r\nAttribute VB_GlobalNameSpace = False\r\nAttribute VB_Creatable = False\r\n"
            "Attribute VB_PredeclaredId = True\r\nAttribute VB_Exposed = False\r\nOption Explicit\r\n";
    for (int k = 1; k <= kControls; ++k) text += Procedure(k);
    // VB ties these to the text boxes by name, so no code calls them. Each adds one more call of
    // FileExists, 40 to a form.
    for (int c = 1; c <= kControls; ++c)
      text += "Private Sub txtField" + std::to_string(c) + "_Change()\r\n    x = FileExists(txtField" + std::to_string(c) +
              ".Text)\r\nEnd Sub\r\n";
    Write(folder / (name + ".frm"), text);
    vbp += "Form=" + name + ".frm\r\n";
  }
  Write(folder / "Work.vbp", vbp + "Startup=\"(None)\"\r\nName=\"Work\"\r\n");
}

// qvide's peak resident set in MB on the project with the script.
double PeakMB(const fs::path& root, const std::string& script) {
  Write(root / "script.qvs", script);
  const std::string registry = (root / "registry.db").string(), scriptFile = (root / "script.qvs").string(),
                    project = (root / "p" / "Work.vbp").string();
  // Each measurement gets a process of its own, because a peak never falls again within one
  // process.
  const pid_t child = fork();
  if (child == 0) {
    // Set in the child alone, so the benchmark's own environment is unchanged, and before the
    // exec, because glibc reads its tunables at program start.
    setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=0", 1);
    setenv("QORVANETTE_CODEPAGE", "1252", 1);
    // _exit leaves without running the exit handlers or flushing the buffers copied from the
    // parent.
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
    execl(QVIDE_PATH, QVIDE_PATH, "--registry", registry.c_str(), "--script", scriptFile.c_str(), project.c_str(),
          static_cast<char*>(nullptr));
    // Reached only when execl fails; the nonzero status then makes the parent return -1.
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // The order matters: a failed fork must stop here, as wait4 with -1 would wait for any child.
  // wait4 reports the usage of this one child, while RUSAGE_CHILDREN would give the largest of all
  // the children so far.
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  // Linux gives ru_maxrss in kilobytes: 512,000 becomes 500 MB.
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Measures the plain open first as the baseline, then each tool in a fresh qvide on the same
// project and registry file, so that a tool's figure less the baseline is what the tool adds.
void BM_ReportsMemoryBeyondTheOpen(benchmark::State& state) {
  std::random_device rd;
  const fs::path root = vb::TempFolder() / ("qv-reports-memory-" + std::to_string(rd()));
  WriteProject(root / "p");
  for (auto _ : state) {
    const double open = PeakMB(root, "");
    // Code Maintenance over the project with the two unused-code reports and nothing else.
    reg::OpenStore(root / "registry.db");
    // The list's type is deduced from the first pair, the only one spelled out; the later braces
    // convert to it. The values go to registry.db, the file qvide is started with, so they must be
    // saved before the tool runs.
    for (auto [key, value] : {std::pair{"SCM97nM164", "True"}, {"CMDT99", "0"}, {"CMPIC109", "0"}, {"CMPFC105", "0"},
                              {"CMPSP108", "0"}, {"CMPLN107", "0"}, {"dghdghfghdfg395srthrthgh", "0"},
                              {"erwtwertwr422ergtergtwer", "0"}, {"saeruigh567aeilrbg57falsbgu", "0"},
                              {"ewrwerewrc420qwercqwr", "1"}, {"xsjbsfd456bvsbv", "1"}})
      vb::SaveSetting("Qorvanette", "Options", key, value);
    // Turns this process to another store, so that it no longer works on registry.db while qvide
    // uses it.
    reg::OpenStore(root / "closed.db");
    // FileExists is the only procedure in modUtil, so the selection picks the function that all
    // the generated procedures but Run call. Closing the report at the end doesn't lower the
    // recorded peak.
    const double callers = PeakMB(root, "code modUtil Work\nselect 3 20\nmenu 15 \"&List My Callers\"\n"
                                        "click frmReport.cmdClose\n");
    const double unused = PeakMB(root, "code modUtil Work\nmenu 1 Add-Ins \"Code Maintenance\"\n"
                                       "set frmCodeMaintenance.cboType Project\nclick frmCodeMaintenance.cmdOK\n");
    // PeakMB gives -1 on failure. The test also keeps a zero or negative baseline out of the
    // divisions below. SkipWithError doesn't leave the loop by itself, hence the break, which
    // still reaches the cleanup.
    if (open <= 0 || callers <= 0 || unused <= 0) {
      state.SkipWithError("qvide failed");
      break;
    }
    state.counters["open_MB"] = open;
    state.counters["callers_MB"] = callers;
    state.counters["unused_MB"] = unused;
    // An open of 400 MB and a run of 440 MB give 10.
    state.counters["callers_over_open_pct"] = 100.0 * (callers - open) / open;
    state.counters["unused_over_open_pct"] = 100.0 * (unused - open) / open;
  }
  std::error_code ec;
  // With the error code passed, a folder that can't be removed doesn't throw.
  fs::remove_all(root, ec);
}
// One iteration is enough, since the result is the memory counters and not the time, and each pass
// starts qvide three times.
BENCHMARK(BM_ReportsMemoryBeyondTheOpen)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
