// Opening and saving a project the size of a large real one (540 files, some 428,000 lines of
// forms, classes, modules and user controls), timed beside `cp -r` of the same tree in the same
// run. The copy does not sync; save-all leaves every file durable.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "vbide/VBE.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWrite.h"
#include "vbrt/files/TempFolder.h"

// Handed to posix_spawnp so that cp runs with this process's environment, PATH included.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Each form brings a .frx along: 2 * 100 + 120 + 200 + 20 = 540.
constexpr int kForms = 100, kClasses = 120, kModules = 200, kControls = 20;  // 540 files with the .frx
constexpr int kProceduresPerFile = 36;  // about 940 lines a file

// A procedure as real projects have them: a header comment, an error handler, a loop, a Select.
void AddProcedure(std::string& text, const std::string& module, int k, long& lines) {
  std::string name = "Process" + std::to_string(k);
  text += "'*****************************************************************************\r\n"
          "'*  Procedure    : " + name + "\r\n"
          "'*  Description  : Reads the rows of the order and totals them by state\r\n"
          "'*****************************************************************************\r\n"
          "Private Function " + name + "(ByVal lngOrderId As Long, _\r\n"
          "                            Optional ByVal blnStrict As Boolean = False) As Currency\r\n"
          "    On Error GoTo ErrorHandler\r\n"
          "    Dim rs As Object, curTotal As Currency, intState As Integer\r\n"
          "    Set rs = OpenRows(\"SELECT * FROM OrderLines WHERE OrderId = \" & lngOrderId)\r\n"
          "    Do While Not rs.EOF\r\n"
          "        intState = rs!State\r\n"
          "        Select Case intState\r\n"
          "            Case 0: curTotal = curTotal + rs!Price * rs!Quantity\r\n"
          "            Case 1, 2\r\n"
          "                If blnStrict Then curTotal = curTotal - rs!Discount\r\n"
          "            Case Else\r\n"
          "                Debug.Print \"Unknown state \" & intState\r\n"
          "        End Select\r\n"
          "        rs.MoveNext\r\n"
          "    Loop\r\n"
          "    " + name + " = curTotal\r\n"
          "    Exit Function\r\n"
          "ErrorHandler:\r\n"
          "    MsgBox \"Error \" & Err.Number & \" in " + module + "." + name + ": \" & Err.Description\r\n"
          "End Function\r\n"
          "\r\n";
  // Must match the line ends in the text above, blank last line included; change both together.
  lines += 26;
}

// Writes the whole project to a temp folder on construction and removes it on destruction. `lines`
// and `files` are added up along the way and end as counters in the report; `lines` comes to 440 *
// 941 + 100 * 139 = 427,940.
struct Project {
  fs::path root;
  fs::path vbp;
  long lines = 0;
  int files = 0;

  // Files have to be written through here to be counted. The .vbp is one of them, so `files` ends
  // at 541.
  void Write(const fs::path& file, const std::string& text) {
    vb::WriteFileAtomic(file, text);
    ++files;
  }

  Project() {
    std::random_device rd;
    root = vb::TempFolder() / ("qv-save-bench-" + std::to_string(rd()));
    fs::create_directories(root / "src");
    std::string project = "Type=Exe\r\nReference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#"
                          "..\\..\\WINDOWS\\system32\\stdole2.tlb#OLE Automation\r\n";
    // Takes the file's header by value, appends the declarations and procedures and returns the
    // full text. An empty header gives a plain module that starts at its Attribute line.
    auto code = [&](const std::string& name, std::string text) {
      text += "Attribute VB_Name = \"" + name + "\"\r\nOption Explicit\r\n\r\n"
              "Private Const MODULE_NAME As String = \"" + name + "\"\r\n"
              "Private mlngCount As Long, mstrLast As String\r\n\r\n";
      // The Attribute line is left out of the count. With the procedures, a call adds 5 + 36 * 26
      // = 941.
      lines += 5;
      for (int k = 0; k < kProceduresPerFile; ++k) AddProcedure(text, name, k, lines);
      return text;
    };
    for (int i = 0; i < kForms; ++i) {
      std::string name = "frmOrder" + std::to_string(i);
      std::string text = "VERSION 5.00\r\nBegin VB.Form " + name + "\r\n   Caption = \"Orders\"\r\n"
                         "   ClientHeight = 6000\r\n   ClientWidth = 8000\r\n   Icon = \"" + name + ".frx\":0000\r\n";
      for (int c = 0; c < 12; ++c) {
        text += "   Begin VB.Frame fraGroup" + std::to_string(c) + "\r\n      Caption = \"Group\"\r\n"
                "      Height = 1200\r\n      Left = 120\r\n      TabIndex = " + std::to_string(c) + "\r\n"
                "      Begin VB.TextBox txtField" + std::to_string(c) + "\r\n         Height = 285\r\n"
                "         Left = 240\r\n         Text = \"\"\r\n      End\r\n   End\r\n";
        // One frame with its nested text box, both End lines included; 12 of them make 132.
        lines += 11;
      }
      text += "End\r\n";
      // The six lines that open the form and its closing End.
      lines += 7;
      Write(root / "src" / (name + ".frm"), code(name, text));
      // The form's Icon line refers to offset 0000 of this file, so it has to lie beside the .frm
      // under the same name.
      Write(root / "src" / (name + ".frx"), std::string(766, '\x01'));
      project += "Form=src\\" + name + ".frm\r\n";
    }
    for (int i = 0; i < kClasses; ++i) {
      std::string name = "clsOrder" + std::to_string(i);
      Write(root / "src" / (name + ".cls"),
            code(name, "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n"));
      // Class and Module entries carry the name before the path, whereas Form and UserControl
      // entries give the path alone.
      project += "Class=" + name + "; src\\" + name + ".cls\r\n";
    }
    for (int i = 0; i < kModules; ++i) {
      std::string name = "modOrder" + std::to_string(i);
      Write(root / "src" / (name + ".bas"), code(name, ""));
      project += "Module=" + name + "; src\\" + name + ".bas\r\n";
    }
    for (int i = 0; i < kControls; ++i) {
      std::string name = "ctlBadge" + std::to_string(i);
      Write(root / "src" / (name + ".ctl"),
            code(name, "VERSION 5.00\r\nBegin VB.UserControl " + name + "\r\n   ClientHeight = 600\r\nEnd\r\n"));
      project += "UserControl=src\\" + name + ".ctl\r\n";
    }
    // The startup form has to be one written above; frmOrder0 exists as long as kForms is at least
    // 1.
    project += "Startup=\"frmOrder0\"\r\nName=\"Orders\"\r\nMajorVer=1\r\nMinorVer=0\r\nRevisionVer=0\r\n";
    vbp = root / "Orders.vbp";
    Write(vbp, project);
  }
  ~Project() {
    // The error_code overload reports a failed delete without throwing from the destructor.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

Project& Large() {
  // Built on first use, then kept until the program exits, when its destructor deletes the tree.
  static Project p;
  return p;
}

// The steady clock is not moved by changes to the system time, so a difference cannot come out
// negative.
double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// cp -r of the tree; `synced` is the time until its copy is on the disk as well (one syncfs).
double CopyTree(const fs::path& from, const fs::path& to, double* synced = nullptr) {
  auto start = std::chrono::steady_clock::now();
  std::string a = from.string(), b = to.string();
  // The argument list must end in nullptr, and a and b must stay alive while it is in use, since
  // it points into their buffers.
  char* argv[] = {const_cast<char*>("cp"), const_cast<char*>("-r"), a.data(), b.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "cp", nullptr, nullptr, argv, environ) != 0) return 0;
  int status = 0;
  waitpid(pid, &status, 0);
  // Taken before the sync, so the result covers the copy alone. If cp ends after 2 s and the sync
  // at 3.5 s, 2 is returned and 3.5 is added to *synced.
  double copied = Seconds(start);
  if (synced) {
    int fd = ::open(b.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
      ::syncfs(fd);
      ::close(fd);
    }
    *synced += Seconds(start);
  }
  return copied;
}

// Each iteration copies the tree with cp -r (and then syncs it, for the time a durable copy
// takes), then opens the project and saves every file; the iteration's time is the open and
// save, the copy's are the counters beside it.
void BM_OpenSaveAllBesideCopy(benchmark::State& state) {
  Project& p = Large();
  // A sibling of the project folder, which the destructor of Project does not remove; the loop has
  // to delete it itself.
  fs::path copy = p.root.string() + "-copy";
  CopyTree(p.root, copy);  // both start from a warm cache
  fs::remove_all(copy);
  double copySeconds = 0, copySyncedSeconds = 0, ideSeconds = 0, openSeconds = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    copySeconds += CopyTree(p.root, copy, &copySyncedSeconds);
    auto start = Clock::now();
    {
      // The inner block destroys the VBE before the clock is read again, so closing the project
      // counts towards the iteration's time.
      vbide::VBE vbe;
      vbe.OpenProject(vb::PathText(p.vbp));
      // Covers creating the VBE and opening the project, but not the save.
      openSeconds += std::chrono::duration<double>(Clock::now() - start).count();
      vbe.SaveAll(true);
    }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ideSeconds += seconds;
    // With manual timing the library records this value alone, so the copy, its sync and the
    // delete below do not count.
    state.SetIterationTime(seconds);
    // Clears the target for the next cp -r, which would otherwise nest its copy in the old one.
    fs::remove_all(copy);
  }
  double n = static_cast<double>(state.iterations());
  // Sums over the iterations become a mean in milliseconds: 10 s over 5 iterations gives 2000.
  state.counters["cp_r_ms"] = copySeconds / n * 1000;
  state.counters["cp_r_sync_ms"] = copySyncedSeconds / n * 1000;
  state.counters["open_ms"] = openSeconds / n * 1000;
  // Open and save time per unit of plain copy time: 12 s against 4 s gives 3. The test avoids
  // dividing by zero when cp could not be started.
  state.counters["ratio_to_cp"] = copySeconds > 0 ? ideSeconds / copySeconds : 0;
  state.counters["files"] = p.files;
  state.counters["lines"] = static_cast<double>(p.lines);
}

// UseManualTime goes together with the SetIterationTime call in the loop; without it the library
// would report its own timing, copy included.
BENCHMARK(BM_OpenSaveAllBesideCopy)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
