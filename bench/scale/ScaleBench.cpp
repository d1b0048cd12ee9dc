// The whole-project tools at the size of the largest real code bases, timed as a user meets them:
// qvide opens a generated group (half a million lines a project, up to ten projects), connects the
// add-in and drives the tool's own window from a script. Each figure is the median of a few runs of
// the whole process, with its peak memory, printed beside the floor the same machine reaches in the
// same run (a copy of the tree, an atomic in-place save of its files, grep over them).
//
//   qv_scale_bench [--qvide PATH] [--qvreg PATH] [--qvss PATH] [--runs N] [--only OP,...]
//                  [--with-compiler] [--keep] [MLINES...]
//
// MLINES are the sizes in millions of lines (default 0.5 2 5). OP is one of open, save, search,
// callers, format, document, or long: one statement of thousands of continued lines, and one line
// of tens of thousands of statements, at two sizes (not run unless named); or save-nofrx or
// get-latest: save-all of forms without a .frx among many other files, and Get Latest Versions of
// working copies named in another case, each at two sizes, with the folder's listings counted.
// A row over its bound is named at the end, and the exit status is then 1.
//
// Instructions, which the machine's load does not move, are counted on a kept tree
// (`--keep --only open 0.5`) with qvide alone:
//   GLIBC_TUNABLES=glibc.malloc.hugetlb=0 valgrind --tool=callgrind qvide --no-addin --script S Scale.vbg
// with S empty (the open) or `save-all`, and QORVANETTE_CODEPAGE=932 for the same bytes read as a
// double-byte page. On the 509,364 generated lines: open 543 M, open + save-all 614 M (684 M while
// the save rebuilt each unchanged module's text line by line), open in 932 604 M (the open 608 M
// while each reading of a line skipped its indentation again); before the file prints were hashed a
// block at a time and ASCII runs of a double-byte page read byte by byte, 715 M, 975 M and 1,031 M.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FolderListings.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr long kLinesPerProject = 500'000;
constexpr int kForms = 100, kClasses = 120, kModules = 200, kControls = 20;  // 440 code files a project
constexpr int kProcedureLines = 28;

void WriteFile(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A procedure as real projects have them: a header, an error handler, a loop, a Select, a call of
// the project's FileExists (every fifth one, half of those through the module's name), and lines
// the indenter has to move.
void AddProcedure(std::string& text, const std::string& module, const std::string& util, int k, long& lines) {
  std::string name = "Process" + std::to_string(k);
  std::string call = k % 5 != 0   ? "        strPath = App.Path & \"\\\" & rs!FileName\r\n"
                     : k % 10 == 0 ? "        If Not " + util + ".FileExists(rs!FileName) Then Exit Do\r\n"
                                   : "        If Not FileExists(rs!FileName) Then Exit Do\r\n";
  text += "'*****************************************************************************\r\n"
          "'*  Procedure    : " + name + "\r\n"
          "'*  Description  : Reads the rows of the order and totals them by state\r\n"
          "'*****************************************************************************\r\n"
          "Private Function " + name + "(ByVal lngOrderId As Long, _\r\n"
          "                            Optional ByVal blnStrict As Boolean = False) As Currency\r\n"
          "    On Error GoTo ErrorHandler\r\n"
          "    Dim rs As Object, curTotal As Currency, intState As Integer\r\n"
          "    Dim strPath As String\r\n"
          "    Set rs = OpenRows(\"SELECT * FROM OrderLines WHERE OrderId = \" & lngOrderId)\r\n"
          "    Do While Not rs.EOF\r\n" + call +
          "        intState = rs!State\r\n"
          "      Select Case intState\r\n"
          "            Case 0: curTotal = curTotal + rs!Price * rs!Quantity\r\n"
          "            Case 1, 2\r\n"
          "                If blnStrict Then curTotal = curTotal - rs!Discount\r\n"
          "            Case Else\r\n"
          "              Debug.Print \"Unknown state \" & intState\r\n"
          "        End Select\r\n"
          "        rs.MoveNext\r\n"
          "    Loop\r\n"
          "    " + name + " = curTotal\r\n"
          "    Exit Function\r\n"
          "ErrorHandler:\r\n"
          "    MsgBox \"Error \" & Err.Number & \" in " + module + "." + name + ": \" & Err.Description\r\n"
          "End Function\r\n"
          "\r\n";
  lines += kProcedureLines;
}

struct Group {
  fs::path root, vbg;
  long lines = 0;
  std::vector<fs::path> files;
  std::vector<std::string> projects;
};

// One project of about half a million lines: forms with nested controls, classes, standard
// modules (the first, modUtil<p>, holds FileExists) and user controls, each name carrying the
// project's number, as renamed copies of one real project would.
void AddProject(Group& g, int p) {
  const std::string tag = std::to_string(p);
  const fs::path dir = g.root / ("Orders" + tag);
  fs::create_directories(dir / "src");
  const std::string util = "modUtil" + tag;
  const int procedures = static_cast<int>(kLinesPerProject / (kForms + kClasses + kModules + kControls) / kProcedureLines);
  auto code = [&](const std::string& name, std::string text) {
    text += "Attribute VB_Name = \"" + name + "\"\r\nOption Explicit\r\n\r\n"
            "Private Const MODULE_NAME As String = \"" + name + "\"\r\n"
            "Private mlngCount As Long, mstrLast As String\r\n\r\n";
    g.lines += 5;
    if (name == util) {
      text += "Public Function FileExists(ByVal strFile As String) As Boolean\r\n"
              "    FileExists = (Len(Dir$(strFile)) > 0)\r\n"
              "End Function\r\n\r\n";
      g.lines += 4;
    }
    for (int k = 0; k < procedures; ++k) AddProcedure(text, name, util, k, g.lines);
    return text;
  };
  auto add = [&](const std::string& file, const std::string& text) {
    WriteFile(dir / "src" / file, text);
    g.files.push_back(dir / "src" / file);
  };
  std::string project = "Type=Exe\r\nReference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#"
                        "..\\..\\WINDOWS\\system32\\stdole2.tlb#OLE Automation\r\n";
  for (int i = 0; i < kForms; ++i) {
    std::string name = "frmOrder" + std::to_string(i) + "_" + tag;
    std::string text = "VERSION 5.00\r\nBegin VB.Form " + name + "\r\n   Caption = \"Orders\"\r\n"
                       "   ClientHeight = 6000\r\n   ClientWidth = 8000\r\n";
    for (int c = 0; c < 12; ++c) {
      text += "   Begin VB.Frame fraGroup" + std::to_string(c) + "\r\n      Caption = \"Group\"\r\n"
              "      Height = 1200\r\n      Left = 120\r\n      TabIndex = " + std::to_string(c) + "\r\n"
              "      Begin VB.TextBox txtField" + std::to_string(c) + "\r\n         Height = 285\r\n"
              "         Left = 240\r\n         Text = \"\"\r\n      End\r\n   End\r\n";
      g.lines += 11;
    }
    text += "End\r\n";
    g.lines += 6;
    add(name + ".frm", code(name, text));
    project += "Form=src\\" + name + ".frm\r\n";
  }
  for (int i = 0; i < kClasses; ++i) {
    std::string name = "clsOrder" + std::to_string(i) + "_" + tag;
    add(name + ".cls", code(name, "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n"));
    g.lines += 4;
    project += "Class=" + name + "; src\\" + name + ".cls\r\n";
  }
  for (int i = 0; i < kModules; ++i) {
    std::string name = i == 0 ? util : "modOrder" + std::to_string(i) + "_" + tag;
    add(name + ".bas", code(name, ""));
    project += "Module=" + name + "; src\\" + name + ".bas\r\n";
  }
  for (int i = 0; i < kControls; ++i) {
    std::string name = "ctlBadge" + std::to_string(i) + "_" + tag;
    add(name + ".ctl", code(name, "VERSION 5.00\r\nBegin VB.UserControl " + name + "\r\n   ClientHeight = 600\r\nEnd\r\n"));
    g.lines += 4;
    project += "UserControl=src\\" + name + ".ctl\r\n";
  }
  project += "Startup=\"frmOrder0_" + tag + "\"\r\nName=\"Orders" + tag + "\"\r\nMajorVer=1\r\nMinorVer=0\r\n";
  add("../Orders" + tag + ".vbp", project);
  g.projects.push_back("Orders" + tag);
}

Group Generate(const fs::path& root, double mlines) {
  Group g;
  g.root = root;
  fs::remove_all(root);
  fs::create_directories(root);
  int projects = std::max(1, static_cast<int>(std::lround(mlines * 1e6 / kLinesPerProject)));
  std::string vbg = "VBGROUP 5.0\r\n";
  for (int p = 1; p <= projects; ++p) {
    AddProject(g, p);
    vbg += std::string(p == 1 ? "StartupProject=" : "Project=") + "Orders" + std::to_string(p) + "\\Orders" +
           std::to_string(p) + ".vbp\r\n";
  }
  g.vbg = root / "Scale.vbg";
  WriteFile(g.vbg, vbg);
  return g;
}

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct Measure {
  double seconds = 0;
  long peakKb = 0;
  int status = 0;
};

// Runs a program to its end with its output thrown away; wall time and the child's peak memory.
Measure Spawn(std::vector<std::string> args, const std::string& errFile = "/dev/null") {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  Measure m;
  auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    throw std::runtime_error("cannot start " + args[0]);
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  m.seconds = Since(start);
  m.peakKb = usage.ru_maxrss;
  m.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  return m;
}

void SyncTree(const fs::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::syncfs(fd);
    ::close(fd);
  }
}

// Floors. cp -r of the tree and one sync of the copy.
double CopyFloor(const Group& g) {
  fs::path copy = g.root.string() + "-copy";
  fs::remove_all(copy);
  auto start = Clock::now();
  Spawn({"cp", "-r", g.root.string(), copy.string()});
  SyncTree(copy);
  double s = Since(start);
  fs::remove_all(copy);
  return s;
}

// What a save of every file costs at the least: each written beside itself, renamed over it, then
// one sync.
double SaveFloor(const Group& g) {
  std::vector<std::string> texts;
  texts.reserve(g.files.size());
  for (auto& f : g.files) texts.push_back(ReadFile(f));
  auto start = Clock::now();
  for (size_t i = 0; i < g.files.size(); ++i) {
    fs::path aside = g.files[i].string() + ".qvtmp";
    WriteFile(aside, texts[i]);
    fs::rename(aside, g.files[i]);
  }
  SyncTree(g.root);
  return Since(start);
}

// grep as often as qvide runs, its median: one run alone may fall on a quiet or a busy moment.
double GrepFloor(const Group& g, int runs) {
  std::vector<double> times;
  for (int i = 0; i < std::max(runs, 1); ++i) times.push_back(Spawn({"grep", "-rci", "Dim", g.root.string()}).seconds);
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

struct Options {
  std::string qvide = "qvide", qvreg = "qvreg", qvss = "qvss";
  int runs = 3;
  bool keep = false;
  bool compiler = false;
  std::set<std::string> only;
  std::vector<double> sizes;
};

struct Result {
  double seconds = 0;
  long peakKb = 0;
};

Result Median(std::vector<Measure> ms) {
  std::sort(ms.begin(), ms.end(), [](auto& a, auto& b) { return a.seconds < b.seconds; });
  Result r{ms[ms.size() / 2].seconds, 0};
  for (auto& m : ms) r.peakKb = std::max(r.peakKb, m.peakKb);
  return r;
}

class Runner {
 public:
  Runner(const Options& o, const Group& g) : o_(o), g_(g) {
    registry_ = g.root.parent_path() / (g.root.filename().string() + "-registry.db");
    fs::remove(registry_);
    Qvide("");  // the first run's settings
    // Code Maintenance on the menu, over a project, indenting only.
    for (auto [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"SCM97nM164", "True"}, {"CMDT99", "1"}, {"CMPIC109", "1"}, {"CMPFC105", "0"}, {"CMPVP106", "0"},
             {"CMPLN107", "0"}, {"CMPSP108", "0"}, {"ewrwerewrc420qwercqwr", "False"}})
      Option(name, value);
  }
  ~Runner() { fs::remove(registry_); }

  // One of the add-in's options, as the Code Maintenance window stores it.
  void Option(const std::string& name, const std::string& value) {
    Spawn({o_.qvreg, "--registry", registry_.string(), "set",
           "HKCU\\Software\\VB and VBA Program Settings\\Qorvanette\\Options", name, value});
  }

  Measure Qvide(const std::string& script) {
    fs::path file = g_.root.parent_path() / (g_.root.filename().string() + ".qvs");
    WriteFile(file, script);
    fs::path err = g_.root.parent_path() / (g_.root.filename().string() + ".err");
    Measure m = Spawn({o_.qvide, "--registry", registry_.string(), "--script", file.string(), g_.vbg.string()},
                      err.string());
    if (m.status != 0) std::cerr << "qvide exited " << m.status << ": see " << err << "\n";
    return m;
  }

  Result Run(const std::string& script, bool restore = false) {
    std::vector<Measure> ms;
    for (int i = 0; i < o_.runs; ++i) {
      if (restore) Restore();
      ms.push_back(Qvide(script));
    }
    return Median(ms);
  }

  // Puts back the generated files after a run that rewrote them.
  void Restore() {
    if (pristine_.empty()) {
      pristine_ = g_.root.string() + "-pristine";
      fs::remove_all(pristine_);
      fs::copy(g_.root, pristine_, fs::copy_options::recursive);
      return;
    }
    fs::remove_all(g_.root);
    fs::copy(pristine_, g_.root, fs::copy_options::recursive);
    // On disk before the run: else the run's own sync writes the copy too, and is charged for it.
    SyncTree(g_.root);
  }
  void Forget() {
    if (!pristine_.empty()) fs::remove_all(pristine_);
  }

 private:
  const Options& o_;
  const Group& g_;
  fs::path registry_;
  fs::path pristine_;
};

std::string Ms(double s) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f s", s);
  return b;
}
std::string Mb(long kb) { return std::to_string(kb / 1024) + " MB"; }
std::string PerM(double s, long lines) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f s/Mline", s / (static_cast<double>(lines) / 1e6));
  return b;
}

void Bench(const Options& o, double mlines) {
  // The process's own folder: others on the machine may run the bench at the same time.
  fs::path root = fs::temp_directory_path() /
                  ("qv-scale-" + std::to_string(static_cast<int>(mlines * 1000)) + "-" + std::to_string(::getpid()));
  auto start = Clock::now();
  Group g = Generate(root, mlines);
  std::cout << "\n== " << g.lines << " lines, " << g.files.size() << " files, " << g.projects.size()
            << " project(s); generated in " << Ms(Since(start)) << "\n";
  auto want = [&](const std::string& op) { return o.only.empty() || o.only.count(op); };
  Runner r(o, g);
  Result open = r.Run("");
  std::cout << "open                   " << Ms(open.seconds) << "  " << Mb(open.peakKb)
            << "   floor cp -r + sync " << Ms(CopyFloor(g)) << "\n";
  auto after = [&](const char* what, Result res, const std::string& floor) {
    double extra = res.seconds - open.seconds;
    std::cout << what << Ms(res.seconds) << "  " << Mb(res.peakKb) << "   after the open " << Ms(extra) << " ("
              << PerM(extra, g.lines) << "), memory beyond the open "
              << (res.peakKb - open.peakKb) * 100 / std::max(1L, open.peakKb) << "%" << floor << "\n";
  };
  if (want("save")) {
    Result save = r.Run("save-all\n");
    double floor = SaveFloor(g);
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, "%.2fx", save.seconds / floor);
    after("open + save-all       ", save, "   floor atomic save " + Ms(floor) + ", " + ratio);
  }
  if (want("search")) {
    Result search = r.Run("code modUtil1 Orders1\nmenu 2 Search\nset frmSearch.cboScope \"Project Group\"\n"
                          "set frmSearch.txtFind Dim\nclick frmSearch.cmdSearch\nclick frmSearch.cmdClose\n");
    double floor = GrepFloor(g, o.runs);
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, "%.2fx", (search.seconds - open.seconds) / floor);
    after("search \"Dim\", group   ", search, "   floor grep -rci " + Ms(floor) + ", " + ratio);
  }
  if (want("callers")) {
    // The caret on FileExists's title in modUtil1: every fifth procedure of the group calls it.
    Result callers = r.Run("code modUtil1 Orders1\nselect 6 20\nmenu 15 \"&List My Callers\"\n"
                           "click frmReport.cmdClose\n");
    after("List My Callers       ", callers, "");
  }
  if (want("format")) {
    std::string script;
    for (auto& p : g.projects)
      script += "code modUtil" + p.substr(6) + " " + p + "\nmenu 1 Add-Ins \"Code Maintenance\"\n"
                "set frmCodeMaintenance.cboType Project\nclick frmCodeMaintenance.cmdOK\n";
    // Without the save as well: the save's sync waits for whatever else the disk is writing.
    after("Format Project        ", r.Run(script), "");
    Result format = r.Run(script + "save-all\n", true);
    after("Format Project + save ", format, "");
  }
  if (want("document")) {
    // The active project only. The pages are timed with a help compiler that does nothing (the run
    // then says the help file was not created); one more run with the real compiler gives its time.
    const std::string script = "code modUtil1 Orders1\nmenu 1 Add-Ins \"Auto Documentor\"\n"
                               "click frmAutoDocumentor.cmdGenerate\n";
    // The pages go below the add-in's folder: a copy of the shipped resources, never the source tree's.
    const fs::path addin = g.root.string() + "-addin";
    fs::remove_all(addin);
    fs::copy(QV_RESOURCES_DIR, addin, fs::copy_options::recursive);
    setenv("QORVANETTE_RESOURCES", addin.c_str(), 1);
    setenv("QORVANETTE_HELP_COMPILER", "/bin/true", 1);
    Result pages = r.Run(script);
    unsetenv("QORVANETTE_HELP_COMPILER");
    double compiler = 0;
    if (o.compiler) compiler = r.Qvide(script).seconds - pages.seconds;
    unsetenv("QORVANETTE_RESOURCES");
    fs::remove_all(addin);
    long lines = g.lines / static_cast<long>(g.projects.size());
    double extra = pages.seconds - open.seconds;
    std::cout << "Auto Documentor pages  " << Ms(pages.seconds) << "  " << Mb(pages.peakKb) << "   after the open "
              << Ms(extra) << " (" << static_cast<long>(lines / std::max(extra, 1e-9)) << " lines/s over " << lines
              << " lines)";
    if (o.compiler) std::cout << "; the help compiler " << Ms(compiler) << " more";
    std::cout << "\n";
  }
  r.Forget();
  if (!o.keep) fs::remove_all(root);
}

// Statements far longer than VB allows (only damaged or generated files hold them): a tool's time
// must grow with the statement, not with its square. Two sizes a factor of four apart; the time
// per line of the larger beside the smaller's.
struct LongShape {
  const char* what;
  long small;          // the smaller size for Indent Code and Invert LineNumbers
  long callersSmall;   // and for List My Callers
  std::string (*body)(long k);
};

std::string ContinuedBody(long k) {
  std::string text = "Public Sub Caller()\r\n    x = Target(1) + _\r\n";
  for (long i = 0; i < k; ++i) text += "        Target(2) + _\r\n";
  return text + "        1\r\nEnd Sub\r\n";
}

std::string SeparatedBody(long k) {
  std::string text = "Public Sub Caller()\r\n    ";
  for (long i = 0; i < k; ++i) text += i ? ": x = Target(1)" : "x = Target(1)";
  return text + "\r\nEnd Sub\r\n";
}

Group LongGroup(const fs::path& root, const LongShape& shape, long k) {
  Group g;
  g.root = root;
  fs::remove_all(root);
  fs::create_directories(root);
  WriteFile(root / "modTarget.bas", "Attribute VB_Name = \"modTarget\"\r\nOption Explicit\r\n\r\n"
                                    "Public Function Target(ByVal n As Long) As Long\r\n    Target = n\r\nEnd Function\r\n");
  WriteFile(root / "modCaller.bas", "Attribute VB_Name = \"modCaller\"\r\nOption Explicit\r\n\r\n" + shape.body(k));
  g.vbg = root / "Long.vbp";
  WriteFile(g.vbg, "Type=Exe\r\nModule=modTarget; modTarget.bas\r\nModule=modCaller; modCaller.bas\r\nName=\"Long\"\r\n");
  g.lines = k;
  g.projects.push_back("Long");
  return g;
}

void LongStatements(const Options& o) {
  const std::string maintenanceScript = "code modCaller\nmenu 1 Add-Ins \"Code Maintenance\"\n"
                                  "set frmCodeMaintenance.cboType Project\nclick frmCodeMaintenance.cmdOK\n";
  const std::string callersScript = "code modTarget\nselect 3 20\nmenu 15 \"&List My Callers\"\nclick frmReport.cmdClose\n";
  const LongShape shapes[] = {{"continued lines", 25'000, 2'000, ContinuedBody},
                              {"statements on one line", 320'000, 320'000, SeparatedBody}};
  for (const LongShape& shape : shapes) {
    std::cout << "\n== one statement of k " << shape.what << " (Indent Code, Invert LineNumbers, List My Callers)\n";
    std::map<std::string, double> perLine;
    std::set<long> sizes = {shape.small, 4 * shape.small, shape.callersSmall, 4 * shape.callersSmall};
    for (long k : sizes) {
      const bool maintenance = k == shape.small || k == 4 * shape.small;
      const bool callers = k == shape.callersSmall || k == 4 * shape.callersSmall;
      const fs::path root = fs::temp_directory_path() / ("qv-long-" + std::to_string(k) + "-" + std::to_string(::getpid()));
      Group g = LongGroup(root, shape, k);
      Runner r(o, g);
      const double open = r.Run("").seconds;
      auto report = [&](const std::string& what, double seconds) {
        const double extra = std::max(seconds - open, 0.0);
        const double us = extra / static_cast<double>(k) * 1e6;
        char line[160];
        std::snprintf(line, sizeof line, "k = %-7ld %s %.3f s after the open (%.2f us a line", k, what.c_str(), extra, us);
        std::cout << line;
        if (perLine.count(what)) {
          std::snprintf(line, sizeof line, ", %.2fx the smaller's", us / std::max(perLine[what], 1e-9));
          std::cout << line;
        }
        std::cout << ")\n";
        perLine[what] = us;
      };
      if (maintenance) {
        report("Indent Code       ", r.Run(maintenanceScript).seconds);
        r.Option("CMPIC109", "0");
        r.Option("CMPLN107", "1");
        report("Invert LineNumbers", r.Run(maintenanceScript).seconds);
      }
      if (callers) report("List My Callers   ", r.Run(callersScript).seconds);
      if (!o.keep) fs::remove_all(root);
    }
  }
}

// A name looked up in another spelling than the disk's (a form's .frx that is not there, a working
// copy named in another case) lists its folder once, not again after each of the session's own
// writes there: that made save-all and Get Latest Versions cost items x files. Each row runs at two
// sizes four times apart and counts, from outside qvide, how often it lists the folder.
constexpr double kListingsPerItem = 0.1;  // a folder listed a few times a run passes; once an item fails
constexpr double kGrowth = 2.0;           // the larger size's time an item beside the smaller's

struct LookupRow {
  std::string op, what, detail, item;
  int sizes[2];
  // Makes the folder of `items` items under the group's root and sets the group up to open it.
  void (*make)(const Options& o, Group& g, int items);
  // Puts the items back as they were before a run, each file written over in place: the other
  // files stay, as freeing tens of thousands of files costs more than the run on this disk.
  void (*reset)(const Group& g, int items);
  // What the session does, once its settings are there.
  std::string (*script)(const Group& g, int items);
  // How many items the run did what it should to (written, fetched).
  int (*done)(const Group& g, int items);
  // The settings the row needs, made once before the runs.
  void (*prepare)(const Options& o, Runner& r, const Group& g);
};

// A form as most are: controls whose properties all fit in the form file, so it has no .frx.
std::string PlainForm(const std::string& name) {
  std::string text = "VERSION 5.00\r\nBegin VB.Form " + name + "\r\n   Caption = \"Orders\"\r\n"
                     "   ClientHeight = 3000\r\n   ClientWidth = 4000\r\n";
  for (int c = 0; c < 3; ++c)
    text += "   Begin VB.TextBox txtField" + std::to_string(c) + "\r\n      Height = 285\r\n      Left = 240\r\n"
            "      TabIndex = " + std::to_string(c) + "\r\n      Text = \"\"\r\n   End\r\n";
  text += "End\r\nAttribute VB_Name = \"" + name + "\"\r\nOption Explicit\r\n\r\n"
          "Private Sub Form_Load()\r\n    txtField0.Text = \"\"\r\nEnd Sub\r\n";
  return text;
}

void WriteForms(const Group& g, int forms) {
  for (int i = 0; i < forms; ++i) {
    const std::string name = "frmEntry" + std::to_string(i);
    WriteFile(g.root / (name + ".frm"), PlainForm(name));
  }
}

// The project's forms among nine times as many files of other projects in one folder.
void MakeFormsAmongFiles(const Options&, Group& g, int forms) {
  WriteForms(g, forms);
  std::string project = "Type=Exe\r\n";
  for (int i = 0; i < forms; ++i) project += "Form=frmEntry" + std::to_string(i) + ".frm\r\n";
  for (int i = 0; i < 9 * forms; ++i)
    WriteFile(g.root / ("modShared" + std::to_string(i) + ".bas"),
              "Attribute VB_Name = \"modShared" + std::to_string(i) + "\"\r\nOption Explicit\r\n");
  project += "Startup=\"frmEntry0\"\r\nName=\"Entries\"\r\n";
  g.vbg = g.root / "Entries.vbp";
  WriteFile(g.vbg, project);
}

std::string ChangeEveryForm(const Group&, int forms) {
  std::string script;
  for (int i = 0; i < forms; ++i) script += "designer frmEntry" + std::to_string(i) + "\nadd-control VB.Label lblAdded\n";
  return script + "save-all\n";
}

int FormsWritten(const Group& g, int forms) {
  int written = 0;
  for (int i = 0; i < forms; ++i)
    written += ReadFile(g.root / ("frmEntry" + std::to_string(i) + ".frm")).find("lblAdded") != std::string::npos;
  return written;
}

fs::path StoreIni(const Group& g) { return g.root.string() + "-ss/srcsafe.ini"; }

std::string OlderModule(int i) {
  return "Attribute VB_Name = \"modPart" + std::to_string(i) + "\"\r\nOption Explicit\r\n\r\n"
         "Public Function Part" + std::to_string(i) + "() As Long\r\n    Part" + std::to_string(i) + " = 1\r\nEnd Function\r\n";
}
std::string NewerModule(int i) { return OlderModule(i) + "' changed by another user\r\n"; }
std::string UpperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Each working copy read-only, older than the store's version, its name in upper case.
void WriteOlderCopies(const Group& g, int files) {
  for (int i = 0; i < files; ++i) {
    const fs::path copy = g.root / UpperCase("modPart" + std::to_string(i) + ".bas");
    if (fs::exists(copy)) fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add);
    WriteFile(copy, OlderModule(i));
    fs::permissions(copy, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
}

// A project in a store whose every module holds a newer version than the working copy, each copy
// named in upper case where the store and the project name it in mixed case.
void MakeStaleCopiesInAnotherCase(const Options& o, Group& g, int files) {
  std::string project = "Type=Exe\r\n";
  for (int i = 0; i < files; ++i) {
    WriteFile(g.root / ("modPart" + std::to_string(i) + ".bas"), NewerModule(i));
    project += "Module=modPart" + std::to_string(i) + "; modPart" + std::to_string(i) + ".bas\r\n";
  }
  project += "Name=\"Parts\"\r\n";
  g.vbg = g.root / "Parts.vbp";
  WriteFile(g.vbg, project);
  const fs::path ini = StoreIni(g);
  fs::remove_all(ini.parent_path());
  setenv("QVSS_PASSWORD", "pw", 1);
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"create", ini.string(), (ini.parent_path() / "data").string()},
           {"adduser", ini.string(), "bob"},
           {"addproject", ini.string(), "$/Parts", g.root.string()},
           {"workfold", ini.string(), "bob", "$/Parts", g.root.string()}}) {
    std::vector<std::string> command{o.qvss};
    command.insert(command.end(), args.begin(), args.end());
    if (Spawn(command).status != 0) throw std::runtime_error("qvss " + args[0] + " failed");
  }
  unsetenv("QVSS_PASSWORD");
  for (int i = 0; i < files; ++i) fs::remove(g.root / ("modPart" + std::to_string(i) + ".bas"));
  WriteOlderCopies(g, files);
}

void SourceSafeOptions(const Options&, Runner& r, const Group& g) {
  for (const char* key : {"SGLV137nM164", "SSOs138nM164"}) r.Option(key, "True");
  const Measure set = r.Qvide("menu 1 Add-Ins \"MS SourceSafe Options\"\nset frmMSSourceSafeOptions.txtINIFile \"" +
                              StoreIni(g).string() + "\"\nset frmMSSourceSafeOptions.txtUsername bob\n"
                              "set frmMSSourceSafeOptions.txtPassword pw\nclick frmMSSourceSafeOptions.cmdOK\n");
  if (set.status != 0) throw std::runtime_error("the source-control options could not be set");
}

std::string GetLatest(const Group&, int) { return "menu 1 Add-Ins \"Get Latest Versions\"\n"; }

// Fetched into the working copy, under its own name only.
int CopiesFetched(const Group& g, int files) {
  int fetched = 0;
  for (int i = 0; i < files; ++i) {
    const std::string name = "modPart" + std::to_string(i) + ".bas";
    fetched += ReadFile(g.root / UpperCase(name)) == NewerModule(i) && !fs::exists(g.root / name);
  }
  return fetched;
}

// Times the row at each of its sizes; a size over a bound adds the row's name and why to `failures`.
void Lookups(const Options& o, const LookupRow& row, std::vector<std::string>& failures) {
  std::cout << "\n== " << row.what << " (" << row.detail << ")\n";
  double smallerPerItem = 0;
  for (const int items : row.sizes) {
    const fs::path root = fs::temp_directory_path() / ("qv-" + row.op + "-" + std::to_string(items) + "-" +
                                                       std::to_string(::getpid()));
    Group g;
    g.root = root;
    fs::remove_all(root);
    fs::create_directories(root);
    row.make(o, g, items);
    g.projects.push_back(g.vbg.stem().string());
    const std::string script = row.script(g, items);
    std::vector<Measure> ms;
    long listings = 0;
    std::vector<std::string> failed;
    auto fail = [&](const char* format, auto... values) {
      char why[160];
      std::snprintf(why, sizeof why, format, values...);
      failed.push_back(why);
    };
    {
      Runner r(o, g);
      if (row.prepare) row.prepare(o, r, g);
      for (int run = 0; run < o.runs && failed.empty(); ++run) {
        row.reset(g, items);
        SyncTree(root);  // else the run's own sync writes them, and is charged for it
        FolderListingCount count(root);
        ms.push_back(r.Qvide(script));
        const std::optional<long> seen = count.Stop();
        const int done = row.done(g, items);
        if (ms.back().status != 0) fail("qvide exited %d", ms.back().status);
        if (done != items) fail("only %d of the %d %ss were done", done, items, row.item.c_str());
        if (!seen) fail("the system dropped change reports, so the folder's listings are not known");
        else listings = std::max(listings, *seen);
      }
    }
    const Result time = Median(ms);
    const double perItem = time.seconds / items;
    const double listed = static_cast<double>(listings) / items;
    char line[200];
    std::snprintf(line, sizeof line, "%-6d %ss  %s  %s  (%.2f ms a %s", items, row.item.c_str(), Ms(time.seconds).c_str(),
                  Mb(time.peakKb).c_str(), perItem * 1e3, row.item.c_str());
    std::cout << line;
    if (smallerPerItem > 0) {
      std::snprintf(line, sizeof line, ", %.2fx the smaller's", perItem / smallerPerItem);
      std::cout << line;
      if (perItem > kGrowth * smallerPerItem)
        fail("its time a %s grew %.2fx from the smaller size's (at most %.1fx)", row.item.c_str(), perItem / smallerPerItem,
             kGrowth);
    }
    std::snprintf(line, sizeof line, "), %ld folder listings, %.4f a %s\n", listings, listed, row.item.c_str());
    std::cout << line;
    if (listed > kListingsPerItem)
      fail("%.2f folder listings a %s (at most %.2f)", listed, row.item.c_str(), kListingsPerItem);
    for (const std::string& why : failed) {
      std::cout << "FAILED: " << why << "\n";
      failures.push_back(row.what + ", " + std::to_string(items) + " " + row.item + "s: " + why);
    }
    smallerPerItem = perItem;
    if (!o.keep) {
      fs::remove_all(root);
      fs::remove_all(root.string() + "-ss");
      fs::remove(root.string() + ".qvs");
      if (failed.empty()) fs::remove(root.string() + ".err");  // else a failure's message says to see it
    }
  }
}

const LookupRow kLookupRows[] = {
    {"save-nofrx", "save-all, forms without a .frx among other files",
     "each form changed, among nine times as many files of other projects in its folder", "form", {500, 2000}, MakeFormsAmongFiles, WriteForms, ChangeEveryForm, FormsWritten, nullptr},
    {"get-latest", "Get Latest Versions, working copies in another case",
     "every working copy older than the store's and named in upper case, the items in mixed case", "file", {200, 800}, MakeStaleCopiesInAnotherCase, WriteOlderCopies, GetLatest, CopiesFetched, SourceSafeOptions},
};

}  // namespace

int main(int argc, char** argv) {
  Options o;
  fs::path self = fs::canonical("/proc/self/exe").parent_path();
  if (fs::exists(self / "../../ide/qvide")) {
    o.qvide = (self / "../../ide/qvide").lexically_normal();
    o.qvreg = (self / "../../platform/registry/qvreg").lexically_normal();
    o.qvss = (self / "../../platform/vss/qvss").lexically_normal();
  }
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << a << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--qvide") o.qvide = next();
    else if (a == "--qvreg") o.qvreg = next();
    else if (a == "--qvss") o.qvss = next();
    else if (a == "--runs") o.runs = std::max(1, std::atoi(next().c_str()));
    else if (a == "--keep") o.keep = true;
    else if (a == "--with-compiler") o.compiler = true;
    else if (a == "--only") {
      std::stringstream s(next());
      for (std::string op; std::getline(s, op, ',');) o.only.insert(op);
    } else o.sizes.push_back(std::atof(a.c_str()));
  }
  if (o.sizes.empty()) o.sizes = {0.5, 2, 5};
  std::vector<std::string> failures;
  try {
    if (o.only.count("long")) LongStatements(o);
    const bool groupOps = o.only.empty() || std::any_of(o.only.begin(), o.only.end(), [](const std::string& op) {
                            return op != "long" && std::none_of(std::begin(kLookupRows), std::end(kLookupRows),
                                                                [&](const LookupRow& row) { return row.op == op; });
                          });
    if (groupOps)
      for (double m : o.sizes) Bench(o, m);
    for (const LookupRow& row : kLookupRows)
      if (o.only.empty() || o.only.count(row.op)) Lookups(o, row, failures);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  if (failures.empty()) return 0;
  std::cerr << "\nqv_scale_bench: these rows failed:\n";
  for (const std::string& failure : failures) std::cerr << "  " << failure << "\n";
  return 1;
}
