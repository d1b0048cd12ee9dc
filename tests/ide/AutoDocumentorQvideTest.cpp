// The Auto Documentor end to end: qvide on a copy of the sample group, the real add-in, an add-in
// folder of the test's own (App.Path) holding a copy of the shipped templates, and a temporary
// folder of the test's own (TMPDIR), in which each qvide session makes its run folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "HelpFileReader.h"
#include "QvideRun.h"
#include "QvideSettings.h"
#include "support/ShellQuote.h"
#include "support/Terminal.h"
#include "support/WriteLimits.h"
#include "vbide/VBE.h"

namespace qvide::testing {
namespace {

namespace fs = std::filesystem;

class AutoDocumentorQvide : public ::testing::Test {
 protected:
  AutoDocumentorQvide() : run(fs::path(QV_SHARED_FIXTURES) / "vb6") {}

  void SetUp() override {
    // The templates, and the button faces the add-in puts on its commands as it connects.
    for (const char* folder : {"Templates", "faces"}) {
      fs::create_directories(Addin() / folder);
      fs::copy(fs::path(QV_RESOURCES_DIR) / folder, Addin() / folder, fs::copy_options::recursive);
    }
    fs::create_directories(Tmp());
    setenv("QORVANETTE_RESOURCES", Addin().c_str(), 1);
    const char* tmp = std::getenv("TMPDIR");
    if (tmp) callersTmp = tmp;
    hadTmp = tmp != nullptr;
    setenv("TMPDIR", Tmp().c_str(), 1);
    ASSERT_EQ(run.Run("", "App/App.vbp"), 0) << run.Err;  // the first run's settings
  }
  void TearDown() override {
    unsetenv("QORVANETTE_RESOURCES");
    if (hadTmp)
      setenv("TMPDIR", callersTmp.c_str(), 1);
    else
      unsetenv("TMPDIR");
  }

  fs::path Addin() const { return run.Work().parent_path() / "addin"; }
  fs::path Tmp() const { return run.Work().parent_path() / "tmp"; }
  // What qvide left in the temporary folder and the add-in's folder: nothing but what was copied.
  std::vector<std::string> LeftBehind() const {
    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(Tmp())) left.push_back(e.path().string());
    for (const auto& e : fs::directory_iterator(Addin()))
      if (e.path().filename() != "Templates" && e.path().filename() != "faces") left.push_back(e.path().string());
    return left;
  }
  // The script that generates with the progress window shown and a compiler that waits (`started`
  // made as it starts): a run at a terminal to watch and stop.
  fs::path SlowGenerateScript(const fs::path& started) {
    const fs::path compiler = run.Work("compiler.sh"), script = run.Work("generate.qvs");
    std::ofstream(compiler) << "#!/bin/sh\n: > '" << started.string() << "'\nexec sleep 300\n";
    fs::permissions(compiler, fs::perms::owner_all);
    QvideSettings(run).Set("Options", "dszfsdfsdf295dsfgsdf", compiler.string());
    QvideSettings(run).Set("Options", "asdf591adfsdsffas", "1");  // the progress window shown
    std::ofstream(script) << "menu 1 Add-Ins \"Auto Documentor\"\nclick frmAutoDocumentor.cmdGenerate\n";
    return script;
  }
  // Generate on the sample application, which must show no error window and no message.
  void GenerateWithoutAnError() {
    ASSERT_EQ(run.Run("menu 1 Add-Ins \"Auto Documentor\"\nclick frmAutoDocumentor.cmdGenerate\n", "App/App.vbp"), 0)
        << run.Err;
    EXPECT_EQ(run.Err.find("frmAutoDocError"), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find("msgbox"), std::string::npos) << run.Err;
  }
  bool Told(const std::string& text) const {
    return run.Err.find("msgbox [Qorvanette] " + text + " -> OK") != std::string::npos;
  }

  QvideRun run;
  std::string callersTmp;
  bool hadTmp = false;
};

TEST_F(AutoDocumentorQvide, OpensOnTheProjectsComponentsAndRefusesToGenerateNothing) {
  ASSERT_EQ(run.Run("menu 1 Add-Ins \"Auto Documentor\"\n"
                    "show frmAutoDocumentor\n"
                    "read frmAutoDocumentor.treComponents.Nodes(2).Text\n"
                    "set frmAutoDocumentor.cboSelection \"Unselect All\"\n"
                    "click frmAutoDocumentor.cmdGenerate\n"
                    "click frmAutoDocumentor.cmdCancel\n",
                    "App/App.vbp"),
            0)
      << run.Err;
  EXPECT_NE(run.Out.find("6 nodes"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("checked \"SampleOrders\", \"frmMain\", \"modMain\", \"clsCustomer\", \"colCustomers\", "
                         "\"ctlBadge\""),
            std::string::npos)
      << run.Out;
  EXPECT_NE(run.Out.find("&Project - SampleOrders"), std::string::npos);
  EXPECT_TRUE(Told("There are no modules selected!")) << run.Err;
  EXPECT_NE(run.Err.find("hide frmAutoDocumentor"), std::string::npos);
}

TEST_F(AutoDocumentorQvide, AMissingTemplateIsNamedAndNothingIsWritten) {
  fs::remove(Addin() / "Templates" / "Styles.css");
  ASSERT_EQ(run.Run("menu 1 Add-Ins \"Auto Documentor\"\nclick frmAutoDocumentor.cmdGenerate\n", "App/App.vbp"), 0)
      << run.Err;
  EXPECT_NE(run.Err.find("'Styles.css' is missing from the Templates folder"), std::string::npos) << run.Err;
  EXPECT_EQ(LeftBehind(), std::vector<std::string>{});
}

TEST_F(AutoDocumentorQvide, CancelBeforeGenerateDeletesNothing) {
  const fs::path old = Addin() / "HTML Files";
  fs::create_directories(old);
  std::ofstream(old / "kept.html") << "x";
  ASSERT_EQ(run.Run("menu 1 Add-Ins \"Auto Documentor\"\nclick frmAutoDocumentor.cmdCancel\n", "App/App.vbp"), 0)
      << run.Err;
  EXPECT_TRUE(fs::exists(old / "kept.html"));
}

// An installed add-in's folder may be read-only and shared by its users: a run writes nothing
// there, works in a folder of its own and leaves nothing behind.
TEST_F(AutoDocumentorQvide, GenerateWritesNothingWhereTheAddinIsInstalled) {
  qvtest::UnwritableFolder locked(Addin());
  ASSERT_TRUE(locked.Holds());
  GenerateWithoutAnError();
  EXPECT_TRUE(fs::is_regular_file(run.Work("App/SampleOrders.chm")));
  EXPECT_EQ(LeftBehind(), std::vector<std::string>{});
}

// An add-in installed read-only: its files read-only to the user, on a read-only mount (made in a
// mount namespace of the run's own, where the system allows one). The templates are read there,
// and the run writes only in its own folder.
TEST_F(AutoDocumentorQvide, GenerateReadsTheTemplatesOfAReadOnlyAddin) {
  if (std::system("unshare -rm true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no mount namespace for the test";
  for (const auto& e : fs::recursive_directory_iterator(Addin()))
    if (e.is_regular_file())
      fs::permissions(e.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
  const fs::path readOnly = run.Work("read-only.sh");
  std::ofstream(readOnly) << "#!/bin/sh\nmount --bind \"$1\" \"$1\" && mount -o remount,ro,bind \"$1\" \"$1\" || exit 111\n"
                             "shift\nexec \"$@\"\n";
  fs::permissions(readOnly, fs::perms::owner_all);
  run.Limits = "unshare -rm '" + readOnly.string() + "' '" + Addin().string() + "' env ";
  // Twice in one session: the read-only style sheet copied by the first run is no obstacle.
  const std::string generate = "menu 1 Add-Ins \"Auto Documentor\"\nclick frmAutoDocumentor.cmdGenerate\n";
  ASSERT_EQ(run.Run(generate + generate, "App/App.vbp"), 0) << run.Err;
  EXPECT_EQ(run.Err.find("frmAutoDocError"), std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.find("msgbox"), std::string::npos) << run.Err;
  EXPECT_TRUE(fs::is_regular_file(run.Work("App/SampleOrders.chm")));
  EXPECT_EQ(LeftBehind(), std::vector<std::string>{});
}

// A temporary folder that cannot hold the run folder is named, with what is wrong with it; the run
// ends as a failure and the older help file stays.
TEST_F(AutoDocumentorQvide, AnUnusableTemporaryFolderIsNamed) {
  const fs::path missing = run.Work("no-such-folder");
  const fs::path file = run.Work("a-file");
  std::ofstream(file) << "x";
  const fs::path locked = run.Work("locked");
  fs::create_directories(locked);
  qvtest::UnwritableFolder unwritable(locked);
  ASSERT_TRUE(unwritable.Holds());
  const struct {
    fs::path folder;
    std::string shown;  // the error window's number and the start of its description
  } cases[] = {
      {missing, "\"76\"\n\"Path not found: " + missing.string() + " (the temporary folder, TMPDIR: No such file"},
      {file, "\"76\"\n\"Path not found: " + file.string() + " (the temporary folder, TMPDIR, is not a folder)\"\n"},
      {locked, "\"75\"\n\"Path/File access error: " + locked.string() + " (the temporary folder, TMPDIR: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder.string());
    std::ofstream(run.Work("App/SampleOrders.chm")) << "older";
    setenv("TMPDIR", c.folder.c_str(), 1);
    const int status = run.Run("menu 1 Add-Ins \"Auto Documentor\"\nclick frmAutoDocumentor.cmdGenerate\n"
                               "read frmAutoDocError.txtErrorNo\nread frmAutoDocError.txtDescription\n"
                               "click frmAutoDocError.cmdClose\n",
                               "App/App.vbp");
    setenv("TMPDIR", Tmp().c_str(), 1);
    ASSERT_EQ(status, 0) << run.Err;
    EXPECT_TRUE(run.Out.starts_with(c.shown)) << run.Out;
    EXPECT_TRUE(Told("Help file was not created!")) << run.Err;
    EXPECT_EQ(ReadAll(run.Work("App/SampleOrders.chm")), "older");
  }
  EXPECT_TRUE(fs::is_empty(locked));
}

// Links planted in the project's folder under the names the tools write (both statistics
// exports, the task export, the help file and the documentor's log; to files elsewhere or to
// nothing) are replaced by what the tools write: each file they pointed at keeps its bytes, and
// nothing new appears outside the folder.
TEST_F(AutoDocumentorQvide, LinksPlantedWhereToolsWriteAreReplacedNotFollowed) {
  const fs::path outside = run.Work("outside");
  fs::create_directories(outside);
  const std::pair<const char*, const char*> links[] = {
      {"App/SampleOrders_Stats.txt", "stats.txt"}, {"App/clsCustomer_Stats.txt", "module.txt"},
      {"App/SampleOrders_Tasks.csv", "tasks.csv"},  {"App/SampleOrders.chm", "help.chm"},
      {"App/AutoDocumentorError.log", "new.log"}};
  for (const auto& [link, target] : links) {
    if (std::string(target) != "new.log") std::ofstream(outside / target, std::ios::binary) << "decoy " << target;
    fs::create_symlink(outside / target, run.Work(link));
  }
  const auto decoys = Snapshot(outside);
  QvideSettings(run).Set("Options", "easr345ghdfSEFGwefkqwerf" "nM164", "True");  // Task List

  setenv("TMPDIR", run.Work("no-such-folder").c_str(), 1);
  const int failed = run.Run("menu 1 Add-Ins \"Auto Documentor\"\nclick frmAutoDocumentor.cmdGenerate\n"
                             "click frmAutoDocError.cmdLog\nclick frmAutoDocError.cmdClose\n",
                             "App/App.vbp");
  setenv("TMPDIR", Tmp().c_str(), 1);
  ASSERT_EQ(failed, 0) << run.Err;
  ASSERT_EQ(run.Run("menu 2 \"Project Stats\"\nclick frmStats.cmdExport\nclick frmStats.cmdClose\n"
                    "code clsCustomer\nmenu 2 \"Module Stats\"\nclick frmStats.cmdExport\nclick frmStats.cmdClose\n"
                    "menu 1 Add-Ins \"Task List\"\nclick frmTaskList.cmdAdd\nclick frmTaskEdit.cmdOK\nclick frmTaskList.cmdExport\nclick frmTaskList.cmdClose\n"
                    "menu 1 Add-Ins \"Auto Documentor\"\nclick frmAutoDocumentor.cmdGenerate\n",
                    "App/App.vbp"),
            0)
      << run.Err;
  EXPECT_EQ(Snapshot(outside), decoys);
  for (const auto& [link, target] : links) {
    EXPECT_FALSE(fs::is_symlink(run.Work(link))) << link;
    EXPECT_TRUE(fs::is_regular_file(run.Work(link))) << link;
  }
  EXPECT_TRUE(ReadAll(run.Work("App/SampleOrders_Stats.txt")).starts_with("Name\tType\t"));
  EXPECT_TRUE(ReadAll(run.Work("App/AutoDocumentorError.log")).starts_with("Error Number - 76"));
  EXPECT_TRUE(HelpFileReader(run.Work("App/SampleOrders.chm")).Opened());
}

// Ended while the help compiler runs (a kill, Ctrl+C at its terminal, the terminal closed), qvide
// stops the compiler with everything it started and removes its run folder.
TEST_F(AutoDocumentorQvide, EndedByASignalItStopsTheCompilerAndRemovesItsRunFolder) {
  const fs::path ready = run.Work("ready.txt");
  const fs::path compiler = run.Work("compiler.sh");
  // The compiler tells who started it and what it started, then waits for that.
  std::ofstream(compiler) << "#!/bin/sh\nsleep 300 &\necho \"$PPID $$ $!\" > '" << ready.string() << ".part'\nmv '"
                          << ready.string() << ".part' '" << ready.string() << "'\nwait\n";
  fs::permissions(compiler, fs::perms::owner_all);
  QvideSettings(run).Set("Options", "dszfsdfsdf295dsfgsdf", compiler.string());
  auto gone = [](pid_t pid) {
    for (int waited = 0; waited < 500; ++waited) {
      // A process ended but not yet reaped by whoever adopted it counts as gone.
      const std::string stat = ReadAll("/proc/" + std::to_string(pid) + "/stat");
      const std::size_t close = stat.rfind(')');
      if (stat.empty() || (close != std::string::npos && stat.compare(close + 2, 1, "Z") == 0)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  };
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    // qvide keeps a signal ignored that the runner left ignored (nohup, a background job). Caught
    // here meanwhile by a handler that does nothing, it reaches qvide with its default, as from a
    // terminal, and every signal is tested wherever the suite runs.
    struct sigaction inherited {}, caught {};
    caught.sa_handler = [](int) {};
    sigemptyset(&caught.sa_mask);
    caught.sa_flags = SA_RESTART;
    ::sigaction(signal, &caught, &inherited);
    struct Restore {
      int signal;
      struct sigaction* inherited;
      ~Restore() { ::sigaction(signal, inherited, nullptr); }
    } restore{signal, &inherited};
    fs::remove(ready);
    std::thread session([&] {
      run.Run("menu 1 Add-Ins \"Auto Documentor\"\nclick frmAutoDocumentor.cmdGenerate\n", "App/App.vbp");
    });
    for (int waited = 0; waited < 6000 && !fs::exists(ready); ++waited)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    pid_t qvide = 0, script = 0, sleeper = 0;
    std::istringstream(ReadAll(ready)) >> qvide >> script >> sleeper;
    ASSERT_GT(qvide, 0) << "the compiler did not start";
    EXPECT_FALSE(fs::is_empty(Tmp()));  // the run folder, while the compiler runs
    ::kill(qvide, signal);
    session.join();
    // Told once, last: nothing of the compiler or the pages failing as they are stopped.
    const std::string told = std::string("qvide: ") +
                             (signal == SIGINT ? "interrupted" : signal == SIGHUP ? "its terminal was closed" : "terminated") +
                             "; the run was stopped\n";
    const std::size_t at = run.Err.find(told);
    ASSERT_NE(at, std::string::npos) << run.Err;
    const std::string after = run.Err.substr(at + told.size());  // the shell's word for the signal, if any
    for (const char* misleading : {"qvide:", "error ", "msgbox", "frmAutoDocError"})
      EXPECT_EQ(after.find(misleading), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find("frmAutoDocError"), std::string::npos) << run.Err;
    EXPECT_TRUE(gone(script));
    EXPECT_TRUE(gone(sleeper));
    EXPECT_EQ(LeftBehind(), std::vector<std::string>{});
    for (pid_t left : {script, sleeper}) ::kill(left, SIGKILL);  // nothing outlives a failed case
  }
}

// At a terminal the run shows where it is on one line, rewritten as it goes: the progress window's
// caption, the step and the bar. Ctrl+C there ends it, told as an interruption.
TEST_F(AutoDocumentorQvide, AtATerminalTheRunShowsItsProgressAndCtrlCEndsIt) {
  const fs::path started = run.Work("started.txt"), script = SlowGenerateScript(started);
  testing_support::TerminalRun terminal({{QVIDE_PATH, "--registry", (run.Work().parent_path() / "registry.db").string(),
                                          "--script", script.string(), run.Work("App/App.vbp").string()},
                                         {{"LC_ALL", "C"}}});
  ASSERT_TRUE(terminal.WaitFor("\rGenerating help file...  Compiling .chm file  [")) << terminal.Screen;
  EXPECT_NE(terminal.Screen.find("\rGenerating help file...  Creating files for modMain  ["), std::string::npos)
      << terminal.Screen;
  for (int waited = 0; waited < 6000 && !fs::exists(started); ++waited)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(fs::exists(started)) << "the compiler did not start";
  terminal.Type("\x03");
  EXPECT_NE(terminal.Finish(), 0);
  EXPECT_NE(terminal.Screen.find("qvide: interrupted; the run was stopped"), std::string::npos) << terminal.Screen;
  EXPECT_EQ(terminal.Screen.find("frmAutoDocError"), std::string::npos) << terminal.Screen;
  EXPECT_EQ(LeftBehind(), std::vector<std::string>{});
}

// The progress line fits the terminal: at any width it keeps its bar and percentage, the texts
// giving way; a dumb terminal gets plain text, no escape sequences.
TEST_F(AutoDocumentorQvide, TheProgressLineFitsTheTerminal) {
  const fs::path started = run.Work("started.txt"), script = SlowGenerateScript(started);
  struct Case {
    unsigned short columns;
    const char* term;
    int bar;  // marks
  } cases[] = {{80, "xterm", 20}, {20, "xterm", 5}, {80, "dumb", 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " " + c.term);
    fs::remove(started);
    testing_support::TerminalRun terminal({{QVIDE_PATH, "--registry", (run.Work().parent_path() / "registry.db").string(),
                                            "--script", script.string(), run.Work("App/App.vbp").string()},
                                           {{"LC_ALL", "C"}, {"TERM", c.term}},
                                           {},
                                           {},
                                           c.columns});
    for (int waited = 0; waited < 6000 && !fs::exists(started); ++waited)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(started)) << "the compiler did not start";
    ASSERT_TRUE(terminal.WaitFor("%")) << terminal.Screen;
    terminal.Type("\x03");
    terminal.Finish();
    EXPECT_EQ(terminal.Screen.find('\x1b') == std::string::npos, std::string(c.term) == "dumb") << terminal.Screen;
    const std::regex bar("\\[[#.]{" + std::to_string(c.bar) + "}\\] [0-9]+%");
    int drawn = 0;
    std::string line;
    for (std::istringstream lines(terminal.Screen); std::getline(lines, line, '\r');) {
      if (line.find("] ") == std::string::npos || line.find('%') == std::string::npos) continue;
      line.resize(std::min({line.find("\x1b[K"), line.find("^C"), line.find('\n'), line.size()}));  // what came after
      while (!line.empty() && line.back() == ' ') line.pop_back();  // blanks over a longer line before
      ++drawn;
      EXPECT_LT(line.size(), c.columns) << line;
      EXPECT_TRUE(std::regex_search(line, bar)) << line;
    }
    EXPECT_GT(drawn, 0) << terminal.Screen;
    EXPECT_NE(terminal.Screen.find("qvide: interrupted; the run was stopped"), std::string::npos) << terminal.Screen;
  }
}

TEST_F(AutoDocumentorQvide, GenerateLeavesACompiledHelpFileBesideTheProject) {
  QvideSettings(run).Set("Options", "ef3oocm4cmd53cd", "1");
  QvideSettings(run).Set("Options", "asdf591adfsdsffas", "1");  // the progress window shown
  ASSERT_EQ(run.Run("menu 1 Add-Ins \"Auto Documentor\"\nclick frmAutoDocumentor.cmdGenerate\n", "App/App.vbp"), 0)
      << run.Err;
  EXPECT_EQ(run.Err.find("msgbox"), std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.find('\r'), std::string::npos) << run.Err;  // no progress line where no terminal shows it
  EXPECT_EQ(LeftBehind(), std::vector<std::string>{});
  HelpFileReader chm(run.Work("App/SampleOrders.chm"));
  ASSERT_TRUE(chm.Opened());
  EXPECT_EQ(chm.Header(), "ITSF");
  const auto objects = chm.Objects();
  for (const char* page : {"/Description.html", "/References.html", "/Stats.html", "/Styles.css", "/SampleOrders.hhc",
                           "/frmMain Overview.html", "/modMain Overview.html", "/ctlBadge Overview.html",
                           "/Module (modMain) Procedure (Main).html", "/Module (clsCustomer) Property (Credit).html",
                           "/Module (modMain) Enum (OrderState).html", "/Module (clsCustomer) Event (Changed).html"})
    EXPECT_EQ(objects.count(page), 1u) << page;
  // A page read back is the page the generators wrote.
  EXPECT_EQ(chm.Read("/Module (modMain) Enum (OrderState).html"),
            ReadAll(fs::path(QV_DOCUMENTOR_GOLDEN) / "App" / "Module (modMain) Enum (OrderState).html"));
  EXPECT_NE(chm.Read("/Stats.html").find("<TR><TH>Standard Modules</TH><TD>1</TD></TR>"), std::string::npos);
}

// An Enum or Type whose title carries a comment is documented under its declared name.
TEST_F(AutoDocumentorQvide, TitlesWithACommentBehindThemGetTheirPages) {
  std::string module = ReadAll(run.Work("App/modMain.bas"));
  for (auto [title, remark] : {std::pair{"Public Enum OrderState\r\n", "Public Enum OrderState ' where an order is\r\n"},
                               std::pair{"Public Type OrderLine\r\n", "Public Type OrderLine: Rem one row\r\n"}}) {
    const std::size_t at = module.find(title);
    ASSERT_NE(at, std::string::npos) << title;
    module.replace(at, std::string(title).size(), remark);
  }
  std::ofstream(run.Work("App/modMain.bas"), std::ios::binary) << module;
  GenerateWithoutAnError();
  HelpFileReader chm(run.Work("App/SampleOrders.chm"));
  ASSERT_TRUE(chm.Opened());
  for (const char* page : {"Module (modMain) Enum (OrderState).html", "Module (modMain) UDT (OrderLine).html"})
    EXPECT_EQ(chm.Read(std::string("/") + page), ReadAll(fs::path(QV_DOCUMENTOR_GOLDEN) / "App" / page)) << page;
}

// Text from the project that looks like markup or like template syntax, and a name with an accent.
// The pages are taken back out of the compiled help file and read as a browser reads them.
TEST_F(AutoDocumentorQvide, PagesShowTheCodeExactlyAndEveryLinkOpensItsPage) {
  const std::string longName = "Long" + std::string(236, 'x');
  const std::string header =
      "'******************************************************************************\r\n"
      "'*  Name         : Less\r\n"
      "'*  Description  : Is a<b & shows \"<h2>\" {ProcedureCode} {/ProcedureParameters} {ProcedureNote}\r\n"
      "'*  Author       : <img src=x onerror=alert(1)>\r\n"
      "'******************************************************************************\r\n";
  const std::string less =
      header +
      "Public Function Less(ByVal a As Long, Optional ByVal s As String = \"&amp;\") As Boolean\r\n"
      "    Less = a<b And s <> \"</{0}>{1}\" ' <!-- x\r\n"
      "    Debug.Print \"<h2>\", \"<img src=x onerror=alert(1)>\", \"{RemoveTables}\"\r\n"
      "End Function";
  const std::string code =
      "Option Explicit\r\n"
      "' <!-- x: a comment that must not hide the rest\r\n"
      "Public Const kHeading As String = \"<h2>\"\r\n"
      "Public Const kAmp As String = \"&amp;\"\r\n"
      "Public Const kImg As String = \"<img src=x onerror=alert(1)>\"\r\n"
      "\r\n"
      "Public Type GDI_Bitmap\r\n"
      "    Type As Long\r\n"
      "    Width As Long\r\n"
      "End Type\r\n"
      "\r\n"
      "Public Sub " + longName + "()\r\n"
      "End Sub\r\n" +
      less;
  std::ofstream(run.Work("App/modCafe.bas"), std::ios::binary)
      << "Attribute VB_Name = \"modCaf\xE9\"\r\n" << code << "\r\n";
  std::string vbp = ReadAll(run.Work("App/App.vbp"));
  vbp.replace(vbp.find("Module=modMain; modMain.bas\r\n"), 0, "Module=modCaf\xE9; modCafe.bas\r\n");
  vbp.replace(vbp.find("HelpFile=\"\"\r\n"), 0, "Description=\"a<b & <img src=x onerror=alert(1)>\"\r\n");
  std::ofstream(run.Work("App/App.vbp"), std::ios::binary) << vbp;
  QvideSettings(run).Set("Options", "ef3oocm4cmd53cd", "1");

  GenerateWithoutAnError();
  HelpFileReader chm(run.Work("App/SampleOrders.chm"));
  ASSERT_TRUE(chm.Opened());
  const auto objects = chm.Objects();
  for (const std::string page : {"/Module (modCaf\xE9) UDT (GDI_Bitmap).html", "/modCaf\xE9 Overview.html",
                                 "/Module (modCaf\xE9) Procedure (Less).html"})
    EXPECT_EQ(objects.count(page), 1u) << page;
  EXPECT_NE(chm.Read("/Module (modCaf\xE9) UDT (GDI_Bitmap).html").find("<TD>Type</TD><TD>Long</TD>"),
            std::string::npos);

  // The pages as the help file holds them, and what their code blocks must show.
  const fs::path pages = run.Work("pages");
  ASSERT_EQ(std::system(("extract_chmLib '" + run.Work("App/SampleOrders.chm").string() + "' '" + pages.string() +
                         "' >/dev/null")
                            .c_str()),
            0);
  std::ofstream(run.Work("overview.txt"), std::ios::binary) << code;
  std::ofstream(run.Work("less.txt"), std::ios::binary) << less;
  const std::string check = "/usr/bin/python3 " + shell::Quote(QV_PAGE_CHECK) + " '" + pages.string() + "' " +
                            shell::Quote(Addin() / "Templates") + " 'modCaf\xE9 Overview.html=" +
                            run.Work("overview.txt").string() + "' 'Module (modCaf\xE9) Procedure (Less).html=" +
                            run.Work("less.txt").string() + "' > '" + run.Work("faults.txt").string() + "' 2>&1";
  EXPECT_EQ(std::system(check.c_str()), 0) << ReadAll(run.Work("faults.txt"));
  // The page of the long name is there under a shorter file name, which the overview links to.
  std::size_t longPages = 0;
  for (const std::string& object : objects)
    if (object.rfind("/Module (modCaf\xE9) Procedure (Longxxx", 0) == 0) {
      ++longPages;
      EXPECT_LE(object.size(), 256u) << object;
    }
  EXPECT_EQ(longPages, 1u);
}

// A procedure whose name holds a second byte "\\" (表 in code page 932) gets its page compiled
// into the help file, where the help compiler takes that byte for a folder step as the pages' links
// are read.
TEST_F(AutoDocumentorQvide, AProcedureNamedWithABackslashAsASecondByteIsCompiled) {
  std::ofstream(run.Work("App/modHyou.bas"), std::ios::binary)
      << "Attribute VB_Name = \"modHyou\"\r\nOption Explicit\r\n\r\nPublic Sub \x95\x5c()\r\nEnd Sub\r\n";
  std::string vbp = ReadAll(run.Work("App/App.vbp"));
  vbp.replace(vbp.find("Module=modMain; modMain.bas\r\n"), 0, "Module=modHyou; modHyou.bas\r\n");
  std::ofstream(run.Work("App/App.vbp"), std::ios::binary) << vbp;
  QvideSettings(run).Set("Options", "ef3oocm4cmd53cd", "1");
  run.Limits = "QORVANETTE_CODEPAGE=932 ";
  GenerateWithoutAnError();
  HelpFileReader chm(run.Work("App/SampleOrders.chm"));
  ASSERT_TRUE(chm.Opened()) << run.Err;
  const auto objects = chm.Objects();
  EXPECT_EQ(objects.count("/modHyou Overview.html"), 1u);
  EXPECT_EQ(objects.count("/Module (modHyou) Procedure (\x95/).html"), 1u);
  EXPECT_NE(chm.Read("/Module (modHyou) Procedure (\x95/).html").find("Sub \x95\x5c()"), std::string::npos);
}

// The help-compiler setting naming chmcmd itself: the help project lists every page and its
// contents name them relative to it, so a compiler that takes only what the project lists compiles
// every page the run wrote.
TEST_F(AutoDocumentorQvide, ChmcmdNamedAsTheCompilerCompilesEveryPage) {
  QvideSettings(run).Set("Options", "dszfsdfsdf295dsfgsdf", "/usr/bin/chmcmd");
  GenerateWithoutAnError();
  HelpFileReader chm(run.Work("App/SampleOrders.chm"));
  ASSERT_TRUE(chm.Opened());
  std::set<std::string> written, compiled;
  for (auto& e : fs::directory_iterator(fs::path(QV_DOCUMENTOR_GOLDEN) / "App"))
    written.insert("/" + e.path().filename().string());
  for (const std::string& object : chm.Objects())
    if (object.ends_with(".html")) compiled.insert(object);
  EXPECT_EQ(compiled, written);
  for (const std::string& page : written)
    EXPECT_EQ(chm.Read(page), ReadAll(fs::path(QV_DOCUMENTOR_GOLDEN) / "App" / page.substr(1))) << page;
  // Every contents entry names a page of the help file.
  const std::string hhc = chm.Read("/SampleOrders.hhc");
  const std::string local = "<param name=\"Local\" value=\"";
  size_t entries = 0;
  for (size_t at = hhc.find(local); at != std::string::npos; at = hhc.find(local, at + 1), ++entries) {
    const size_t start = at + local.size();
    const std::string page = "/" + hhc.substr(start, hhc.find('"', start) - start);
    EXPECT_EQ(compiled.count(page), 1u) << page;
  }
  EXPECT_EQ(entries, written.size() - 1);  // the statistics page is off
}

// A compiler that fails, whether it leaves a partial help file or none, is read by its exit code
// or the signal that ended it: its own report shows in the error window, the run says the help
// file was not created, and the older one stays. chmcmd is run for real under a file-size limit
// (12 KB: room for its report, not for the help file), which fails its write as a full work folder
// does: with its signal ignored it reports the failed write and exits 217, otherwise the signal
// ends it.
TEST_F(AutoDocumentorQvide, AFailedCompileIsToldWithTheCompilersReportAndTheOlderHelpFileStays) {
  const struct {
    const char* name;
    const char* compiler;  // a shell script's body, or the program itself
    std::vector<std::string> shown;
  } cases[] = {
      {"false", "/bin/false", {"The help compiler ended with exit code 1."}},
      {"write error",
       "ulimit -f 24\ntrap '' XFSZ\nexec chmcmd \"$@\"\n",
       {"The help compiler ended with exit code 217.", "EWriteError: Stream write error"}},
      {"signal", "ulimit -f 24\nexec chmcmd \"$@\"\n", {"The help compiler was ended by signal 25 (File size limit exceeded)."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string compiler = c.compiler;
    if (compiler.front() != '/') {
      const fs::path script = run.Work(std::string(c.name) + ".sh");
      std::ofstream(script) << "#!/bin/sh\n" << c.compiler;
      fs::permissions(script, fs::perms::owner_all);
      compiler = script.string();
    }
    std::ofstream(run.Work("App/SampleOrders.chm")) << "older";
    QvideSettings(run).Set("Options", "dszfsdfsdf295dsfgsdf", compiler);
    ASSERT_EQ(run.Run("menu 1 Add-Ins \"Auto Documentor\"\nclick frmAutoDocumentor.cmdGenerate\n"
                      "read frmAutoDocError.txtSource.Text\nread frmAutoDocError.txtDescription.Text\n"
                      "click frmAutoDocError.cmdClose\n",
                      "App/App.vbp"),
              0)
        << run.Err;
    EXPECT_NE(run.Out.find(".frmAutoDocumentor.GenerateCHM"), std::string::npos) << run.Out;
    // The window shows the report's end, where the compiler tells why it failed.
    for (const std::string& shown : c.shown) EXPECT_NE(run.Out.find(shown), std::string::npos) << shown << "\n" << run.Out;
    EXPECT_TRUE(Told("Help file was not created!")) << run.Err;
    EXPECT_EQ(ReadAll(run.Work("App/SampleOrders.chm")), "older");
  }
}

// qvide starts itself once more to have its heap in large pages; the programs it runs (here the
// help compiler) see the environment it was started with.
TEST_F(AutoDocumentorQvide, TheProgramsItRunsSeeTheEnvironmentItWasStartedWith) {
  const fs::path seen = run.Work("seen.txt");
  const fs::path script = run.Work("compiler.sh");
  std::ofstream(script) << "#!/bin/sh\necho \"${GLIBC_TUNABLES-unset} ${QVIDE_CALLERS_TUNABLES-unset}\" > '"
                        << seen.string() << "'\nexit 1\n";
  fs::permissions(script, fs::perms::owner_all);
  QvideSettings(run).Set("Options", "dszfsdfsdf295dsfgsdf", script.string());
  for (const char* callers : {"", "glibc.malloc.tcache_count=7"}) {
    SCOPED_TRACE(callers);
    if (*callers)
      setenv("GLIBC_TUNABLES", callers, 1);
    else
      unsetenv("GLIBC_TUNABLES");
    const int status = run.Run("menu 1 Add-Ins \"Auto Documentor\"\nclick frmAutoDocumentor.cmdGenerate\n"
                               "click frmAutoDocError.cmdClose\n",
                               "App/App.vbp");
    unsetenv("GLIBC_TUNABLES");
    ASSERT_EQ(status, 0) << run.Err;
    EXPECT_EQ(ReadAll(seen), std::string(*callers ? callers : "unset") + " unset\n");
  }
}

// A template block without its end is found before anything is written; the older help file stays.
TEST_F(AutoDocumentorQvide, ATemplateBlockWithoutItsEndStopsGenerateBeforeAnythingIsWritten) {
  std::ofstream(run.Work("App/SampleOrders.chm")) << "older";
  const fs::path procedures = Addin() / "Templates" / "Procedures.html";
  std::string text = ReadAll(procedures);
  text.erase(text.find("{/ProcedureParameters}"), std::string("{/ProcedureParameters}").size());
  std::ofstream(procedures, std::ios::binary) << text;
  ASSERT_EQ(run.Run("menu 1 Add-Ins \"Auto Documentor\"\nclick frmAutoDocumentor.cmdGenerate\n", "App/App.vbp"), 0)
      << run.Err;
  EXPECT_TRUE(Told("The {ProcedureParameters} block of the template 'Procedures.html' has no {/ProcedureParameters}!"))
      << run.Err;
  EXPECT_EQ(run.Err.find("frmAutoDocError"), std::string::npos) << run.Err;
  EXPECT_EQ(LeftBehind(), std::vector<std::string>{});
  EXPECT_EQ(ReadAll(run.Work("App/SampleOrders.chm")), "older");
}

// A page that cannot be written: one error window naming the file, then the run ends as a failure
// and the older help file stays. The first run's compiler puts a folder in the place of the page,
// which the clean-up keeps, in the way of the second run's page.
TEST_F(AutoDocumentorQvide, APageThatCannotBeWrittenEndsTheRunAndKeepsTheOlderHelpFile) {
  std::ofstream(run.Work("App/SampleOrders.chm")) << "older";
  const std::string page = "Module (modMain) Procedure (Main).html";
  const fs::path compiler = run.Work("compiler.sh");
  std::ofstream(compiler) << "#!/bin/sh\nrm '" << page << "' && mkdir '" << page << "'\n";
  fs::permissions(compiler, fs::perms::owner_all);
  QvideSettings(run).Set("Options", "dszfsdfsdf295dsfgsdf", compiler.string());
  const std::string generate = "menu 1 Add-Ins \"Auto Documentor\"\nclick frmAutoDocumentor.cmdGenerate\n";
  ASSERT_EQ(run.Run(generate + generate +
                        "read frmAutoDocError.txtErrorNo\nread frmAutoDocError.txtDescription\n"
                        "click frmAutoDocError.cmdClose\n",
                    "App/App.vbp"),
            0)
      << run.Err;
  EXPECT_TRUE(run.Out.starts_with("\"75\"\n\"Path/File access error: " + Tmp().string() + "/qorvanette-documentor-"))
      << run.Out;
  EXPECT_TRUE(run.Out.ends_with("/HTML Files/" + page + "\"\n")) << run.Out;
  EXPECT_TRUE(Told("Help file was not created!")) << run.Err;
  EXPECT_EQ(ReadAll(run.Work("App/SampleOrders.chm")), "older");
}

// A work-folder setting that leads out of the run folder (a step up, a name beside the run folder,
// a drive) is refused by name before anything is written: the files of the folder it leads to stay
// as they were, and so does the older help file. The default setting is taken.
TEST_F(AutoDocumentorQvide, AWorkFolderSettingThatLeadsOutIsRefusedAndNothingOutsideChanges) {
  const fs::path outside = Tmp() / "x";  // where \..\x\ leads: beside the run folder
  fs::create_directories(outside);
  std::ofstream(outside / "Description.html") << "the user's own";
  std::ofstream(outside / "Styles.css") << "the user's own";
  const auto before = Snapshot(Tmp());
  std::ofstream(run.Work("App/SampleOrders.chm")) << "older";
  const std::pair<std::string, std::string> refused[] = {
      {"\\..\\x\\", "'..' steps up out of the run folder"},
      {"\\a\\..\\..\\x\\", "'..' steps up out of the run folder"},
      {"..\\x\\", "it does not begin with \\, so it names a folder beside the run folder"},
      {"\\C:\\x\\", "'C:' names a drive"},
  };
  const std::string generate = "menu 1 Add-Ins \"Auto Documentor\"\nclick frmAutoDocumentor.cmdGenerate\n";
  for (const auto& [setting, why] : refused) {
    SCOPED_TRACE(setting);
    QvideSettings(run).Set("Options", "sdfgfsdgsdfg329dfgsdfgfsdg", setting);
    ASSERT_EQ(run.Run(generate, "App/App.vbp"), 0) << run.Err;
    EXPECT_TRUE(Told("The work folder '" + setting + "' is refused: " + why +
                     ". The Auto Documentor writes only inside its run folder."))
        << run.Err;
    EXPECT_EQ(run.Err.find("frmAutoDocError"), std::string::npos) << run.Err;
    EXPECT_EQ(Snapshot(Tmp()), before);
    EXPECT_EQ(ReadAll(run.Work("App/SampleOrders.chm")), "older");
  }
  QvideSettings(run).Set("Options", "sdfgfsdgsdfg329dfgsdfgfsdg", "\\HTML Files\\");
  GenerateWithoutAnError();
  EXPECT_TRUE(HelpFileReader(run.Work("App/SampleOrders.chm")).Opened());
  EXPECT_EQ(Snapshot(Tmp()), before);
}

// The help project's template names the compiled file, which the compiler writes where the name
// leads: a name that leads out of the work folder (a step up, a root, a drive, as chmcmd or the
// workshop's compiler reads it) is refused by name before anything is written, here with chmcmd
// itself as the compiler, and the folder it leads to stays as it was.
TEST_F(AutoDocumentorQvide, ACompiledFileTheTemplateSendsOutOfTheWorkFolderIsRefused) {
  const fs::path outside = Tmp() / "x";  // where ../../x/ leads from the work folder
  fs::create_directories(outside);
  std::ofstream(outside / "SampleOrders.chm") << "the user's own";
  std::ofstream(run.Work("App/SampleOrders.chm")) << "older";
  QvideSettings(run).Set("Options", "dszfsdfsdf295dsfgsdf", "chmcmd");
  const std::string shipped = ReadAll(Addin() / "Templates" / "CHM.hhp");
  const std::string line = "Compiled file={ProjectName}.chm";
  ASSERT_NE(shipped.find(line), std::string::npos);
  const auto before = Snapshot(Tmp());
  for (const std::string& compiled : std::vector<std::string>{"../../x/{ProjectName}.chm", "..\\..\\x\\{ProjectName}.chm",
                                     (outside / "{ProjectName}.chm").string(), "C:\\{ProjectName}.chm"}) {
    SCOPED_TRACE(compiled);
    std::string hhp = shipped;
    hhp.replace(hhp.find(line), line.size(), "Compiled file = " + compiled);
    std::ofstream(Addin() / "Templates" / "CHM.hhp", std::ios::binary) << hhp;
    ASSERT_EQ(run.Run("menu 1 Add-Ins \"Auto Documentor\"\nclick frmAutoDocumentor.cmdGenerate\n", "App/App.vbp"), 0)
        << run.Err;
    EXPECT_TRUE(Told("The template 'CHM.hhp' is refused: its compiled file '" + compiled +
                     "' lies outside the work folder. The Auto Documentor writes only inside its run folder."))
        << run.Err;
    EXPECT_EQ(Snapshot(Tmp()), before);
    EXPECT_EQ(ReadAll(run.Work("App/SampleOrders.chm")), "older");
  }
}

// The work folder swapped for a link to a folder elsewhere while the run goes on (here by the
// help compiler): the clean-up, at the run's end or the window's closing, deletes nothing there.
TEST_F(AutoDocumentorQvide, AWorkFolderSwappedForALinkMeanwhileIsNotEmptied) {
  const fs::path outside = run.Work("outside");
  fs::create_directories(outside);
  std::ofstream(outside / "Description.html") << "the user's own";
  std::ofstream(outside / "notes.txt") << "the user's own";
  const auto before = Snapshot(outside);
  const fs::path compiler = run.Work("compiler.sh");
  std::ofstream(compiler) << "#!/bin/sh\ncd .. && mv 'HTML Files' was && ln -s '" << outside.string()
                          << "' 'HTML Files'\n";
  fs::permissions(compiler, fs::perms::owner_all);
  QvideSettings(run).Set("Options", "dszfsdfsdf295dsfgsdf", compiler.string());
  ASSERT_EQ(run.Run("menu 1 Add-Ins \"Auto Documentor\"\nclick frmAutoDocumentor.cmdGenerate\n", "App/App.vbp"), 0)
      << run.Err;
  EXPECT_TRUE(Told("Help file was not created!")) << run.Err;
  EXPECT_EQ(Snapshot(outside), before);
  EXPECT_EQ(LeftBehind(), std::vector<std::string>{});
}

// Under a UTF-8 locale a host path with accents prints as the host spells it, the bytes `ls`
// shows, never converted a second time: named on the command line, in a save that failed, as
// the temporary folder that cannot be used (in the error window too) and in the box that tells
// where the error log went.
TEST_F(AutoDocumentorQvide, AHostPathWithAccentsPrintsAsTheHostSpellsIt) {
  run.Locale = "C.UTF-8";
  const std::string accented = "Sauvegardes \xC3\xA9t\xC3\xA9";
  const fs::path folder = run.Work(accented);
  fs::create_directories(folder);

  EXPECT_EQ(run.Run("", accented + "/Projet.vbp"), 2);
  EXPECT_EQ(run.Err, "qvide: File not found: " + (folder / "Projet.vbp").string() + "\n");

  {
    std::ofstream module(folder / "modBig.bas", std::ios::binary);
    module << "Attribute VB_Name = \"modBig\"\r\n";
    for (int i = 0; i < 11000; ++i) module << "' line of thirty characters\r\n";
  }
  std::ofstream(folder / "Big.vbp", std::ios::binary) << "Type=Exe\r\nModule=modBig; modBig.bas\r\nName=\"Big\"\r\n";
  run.Limits = "ulimit -f 200; ";
  EXPECT_EQ(run.Run("rename modBig modHuge\nsave\n", accented + "/Big.vbp", "--no-addin"), 1);
  run.Limits.clear();
  EXPECT_NE(run.Err.find("error 61: Disk full: " + (folder / "modBig.bas").string() + "\n"), std::string::npos)
      << run.Err;

  fs::rename(run.Work("App"), folder / "App");
  const fs::path missing = run.Work("Temp \xC3\xA9t\xC3\xA9");
  setenv("TMPDIR", missing.c_str(), 1);
  const int status = run.Run("menu 1 Add-Ins \"Auto Documentor\"\nclick frmAutoDocumentor.cmdGenerate\n"
                             "read frmAutoDocError.txtDescription\nclick frmAutoDocError.cmdLog\n"
                             "click frmAutoDocError.cmdClose\n",
                             accented + "/App/App.vbp");
  setenv("TMPDIR", Tmp().c_str(), 1);
  ASSERT_EQ(status, 0) << run.Err;
  const std::string why = "Path not found: " + missing.string() + " (the temporary folder, TMPDIR: No such file or directory)";
  EXPECT_EQ(run.Out, "\"" + why + "\"\n");
  EXPECT_NE(run.Err.find(why), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find((folder / "App" / "AutoDocumentorError.log").string() + " created."), std::string::npos)
      << run.Err;
  EXPECT_TRUE(fs::exists(folder / "App" / "AutoDocumentorError.log"));
}

// The sample group's documentation in a real browser: for each project, headless Chromium loads
// every page of the compiled help file, and its document must show each procedure's code exactly
// as the IDE gives it, hold no element or event attribute that the templates do not, run nothing
// of the project's text, and link only to pages of the help file. The templates quote a
// description and a note with apostrophes, in an attribute and in a script.
TEST_F(AutoDocumentorQvide, ThePagesInABrowserShowTheCodeAndNothingElse) {
  const fs::path procedures = Addin() / "Templates" / "Procedures.html";
  std::string text = ReadAll(procedures);
  text.replace(text.find("<H2>Parameters</H2>"), 0,
               "<P TITLE='{ProcedureDescription}'>{ProcedureDescription}</P>\r\n"
               "<SCRIPT>var qvNote='{ProcedureNote}';</SCRIPT>\r\n");
  std::ofstream(procedures, std::ios::binary) << text;
  std::string module = ReadAll(run.Work("App/modMain.bas"));
  module +=
      "\r\n"
      "'******************************************************************************\r\n"
      "'*  Description  : x' onmouseover='alert(1)\r\n"
      "'*  Note         : ';window.qvInjected=1;'\r\n"
      "'******************************************************************************\r\n"
      "Public Sub Quoted(Optional ByVal s As String = \",'\", Optional t As String = \"<b>'&amp;\")\r\n"
      "    Debug.Print s & t ' it's <i>done</i>\r\n"
      "End Sub\r\n";
  std::ofstream(run.Work("App/modMain.bas"), std::ios::binary) << module;
  QvideSettings(run).Set("Options", "ef3oocm4cmd53cd", "1");

  int files = 0;
  for (const auto& [vbp, name] : {std::pair{"App/App.vbp", "SampleOrders"}, std::pair{"Lib/Lib.vbp", "SampleLib"}}) {
    SCOPED_TRACE(vbp);
    ASSERT_EQ(run.Run("menu 1 Add-Ins \"Auto Documentor\"\nclick frmAutoDocumentor.cmdGenerate\n", vbp), 0) << run.Err;
    EXPECT_EQ(run.Err.find("frmAutoDocError"), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find("msgbox"), std::string::npos) << run.Err;
    const fs::path project = run.Work(vbp);
    const fs::path pages = run.Work(std::string("pages-") + name);
    ASSERT_EQ(std::system(("extract_chmLib '" + (project.parent_path() / (std::string(name) + ".chm")).string() +
                           "' '" + pages.string() + "' >/dev/null")
                              .c_str()),
              0);
    // Each procedure's code as the IDE gives it, and each module's code as its overview shows it.
    std::string expected;
    vbide::VBE vbe;
    auto expect = [&](const std::string& page, const std::string& code) {
      const fs::path file = run.Work("code" + std::to_string(++files) + ".txt");
      std::ofstream(file, std::ios::binary) << code;
      expected += " '" + page + "=" + file.string() + "'";
    };
    for (const auto& component : vbe.OpenProject(project.string())->VBComponents()) {
      auto cm = component->CodeModule();
      if (!cm || cm->CountOfLines() == 0) continue;
      std::string code = cm->Lines(1, cm->CountOfLines());
      code.erase(0, code.find_first_not_of(' '));
      code.erase(code.find_last_not_of(' ') + 1);
      expect(component->Name() + " Overview.html", code);
      for (const vbide::Member& m : cm->Members()) {
        if (m.Type() != vbide::vbext_mt_Method || m.CodeLocation() <= cm->CountOfDeclarationLines()) continue;
        const long start = cm->ProcStartLine(m.Name(), vbide::vbext_pk_Proc);
        expect("Module (" + component->Name() + ") Procedure (" + m.Name() + ").html",
               cm->Lines(start, cm->ProcCountLines(m.Name(), vbide::vbext_pk_Proc)));
      }
    }
    const std::string check = "/usr/bin/python3 " + shell::Quote(QV_BROWSER_CHECK) + " '" + pages.string() + "' " +
                              shell::Quote(Addin() / "Templates") + expected + " > '" +
                              run.Work("faults.txt").string() + "' 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0) << ReadAll(run.Work("faults.txt"));
  }
  EXPECT_GT(files, 30);
  // The parameters as the code declares them.
  const std::string page = ReadAll(run.Work("pages-SampleOrders") / "Module (modMain) Procedure (Quoted).html");
  EXPECT_NE(page.find("<TD>Optional - &quot;,&#39;&quot;</TD>"), std::string::npos) << page;
  EXPECT_NE(page.find("<TD>Optional - &quot;&lt;b&gt;&#39;&amp;amp;&quot;</TD>"), std::string::npos) << page;
}

}  // namespace
}  // namespace qvide::testing
