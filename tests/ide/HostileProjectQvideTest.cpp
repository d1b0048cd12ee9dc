// A project someone sent: names that are paths, cells a spreadsheet would run, and a file opened
// in a text editor, as a user meets them through qvide on a copy of the sample group.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <map>
#include <thread>

#include "QvideRun.h"
#include "QvideSettings.h"
#include "support/ShellQuote.h"
#include "support/Terminal.h"

namespace {

using qvide::testing::QvideRun;
using qvide::testing::QvideSettings;
using qvide::testing::ReadAll;
using qvide::testing::Snapshot;
namespace fs = std::filesystem;

const fs::path kSample = fs::path(QV_SHARED_FIXTURES) / "vb6";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// A script line's quoted word: quotes doubled.
std::string Word(const std::string& text) {
  std::string word = "\"";
  for (char c : text) word += c == '"' ? std::string("\"\"") : std::string(1, c);
  return word + "\"";
}

// Every file of the copy outside the project's own folder, with its bytes.
std::map<std::string, std::string> Outside(const QvideRun& run) {
  std::map<std::string, std::string> files = Snapshot(run.Work());
  std::erase_if(files, [](const auto& file) { return file.first.starts_with("App/"); });
  return files;
}

// A name that is a path, a step out, a drive or the end of a string: the project that carries it
// as its name is refused as it opens, naming the line, and a module that carries it is left out,
// naming its line; Project Stats, Module Stats, the Task List export and Project Backup, each run
// once, write nothing outside the project's folder.
TEST(QvideHostileProject, NamesThatArePathsAreRefusedAndNothingIsWrittenOutside) {
  for (const std::string name : {"../x", "..\\x", "/abs", "..", "C:x", "m\" & Shell(\"calc\") & \""}) {
    SCOPED_TRACE(name);
    QvideRun run(kSample);
    ASSERT_EQ(run.Run("", "App/App.vbp"), 0) << run.Err;  // the first run's settings
    QvideSettings settings(run);
    settings.Set("Options", "easr345ghdfSEFGwefkqwerf" "nM164", "True");  // Task List
    settings.Set("Options", "sardfijgnbs451sidjfgn" "nM164", "True");     // Project Backup
    if (name.find('\\') == std::string::npos) {
      const std::string key = "Project Backup Setup\\" + name;
      settings.Set(key, "dsfsdfasdf383aewfsdfd", "1");  // the project's name
      settings.Set(key, "segesfdgrgerg368sdfhjeq", "0");
      settings.Set(key, "asdfasdfasdf388aefsedfdsf", run.Work("App").string());
    }
    const std::map<std::string, std::string> before = Outside(run);
    const std::string vbp = ReadAll(run.Work("App/App.vbp"));
    const std::string module = ReadAll(run.Work("App/modMain.bas"));

    Write(run.Work("App/App.vbp"), Replaced(vbp, "Name=\"SampleOrders\"", "Name=\"" + name + "\""));
    EXPECT_EQ(run.Run("menu 2 \"Project Stats\"\nclick frmStats.cmdExport\nclick frmStats.cmdClose\n"
                      "menu 1 Add-Ins \"Task List\"\nclick frmTaskList.cmdAdd\nclick frmTaskEdit.cmdOK\nclick frmTaskList.cmdExport\nclick frmTaskList.cmdClose\n"
                      "menu 1 Add-Ins \"Project Backup\"\n",
                      "App/App.vbp"),
              2);
    EXPECT_NE(run.Err.find("Invalid file format: " + run.Work("App/App.vbp").string() + ", line 17: "),
              std::string::npos)
        << run.Err;

    Write(run.Work("App/App.vbp"), vbp);
    Write(run.Work("App/modMain.bas"),
          Replaced(module, "Attribute VB_Name = \"modMain\"", "Attribute VB_Name = " + Word(name)));
    run.Run("select-component " + Word(name) + "\nmenu 2 \"Module Stats\"\nclick frmStats.cmdExport\n", "App/App.vbp");
    EXPECT_NE(run.Err.find("Invalid file format: " + run.Work("App/modMain.bas").string() + ", line 1: "),
              std::string::npos)
        << run.Err;
    EXPECT_EQ(Outside(run), before);
  }
}

// Module names a spreadsheet would take for formulas are exported as text, each in its own cell.
TEST(QvideHostileProject, StatisticsCellsAreTextNeverFormulas) {
  QvideRun run(kSample);
  const std::pair<const char*, const char*> names[] = {
      {"App/modMain.bas", "@SUM(1+1)"}, {"App/clsCustomer.cls", "=1+2"}, {"App/colCustomers.cls", "-3"}};
  for (const auto& [file, name] : names) {
    const std::string text = ReadAll(run.Work(file));
    const size_t at = text.find("Attribute VB_Name = \"");
    ASSERT_NE(at, std::string::npos) << file;
    const size_t end = text.find('"', at + 21);
    Write(run.Work(file), text.substr(0, at) + "Attribute VB_Name = \"" + name + text.substr(end));
  }
  ASSERT_EQ(run.Run("menu 2 \"Project Stats\"\nclick frmStats.cmdExport\nclick frmStats.cmdClose\n", "App/App.vbp"), 0)
      << run.Err;
  const std::string exported = ReadAll(run.Work("App/SampleOrders_Stats.txt"));
  for (const char* row : {"\r\n\"'=1+2\"\tClass\t", "\r\n\"'-3\"\tClass\t", "\r\n\"'@SUM(1+1)\"\tStandard Module\t",
                          "\r\nfrmMain\tForm\t", "\r\nTotals\t\t"})
    EXPECT_NE(exported.find(row), std::string::npos) << row << "\n" << exported;
}

// Open File in Notepad starts a text editor, never the desktop's opener: the one VISUAL names
// (with its own arguments), else EDITOR's, else a plain text editor on the search path; with none
// of them it says what to set.
TEST(QvideHostileProject, OpenFileInNotepadStartsATextEditor) {
  QvideRun run(kSample);
  ASSERT_EQ(run.Run("", "App/App.vbp"), 0) << run.Err;
  QvideSettings(run).Set("Options", "ioujyhbgdfdfhgqfjasdrth", "True");
  const fs::path bin = run.Work().parent_path() / "bin";
  fs::create_directories(bin);
  Write(bin / "mousepad", "#!/bin/sh\n");
  fs::permissions(bin / "mousepad", fs::perms::owner_all);
  const std::string page = run.Work("App/modMain.bas").string();
  const char* path = std::getenv("PATH");
  const std::string callersPath = path ? path : "";
  struct {
    const char* visual;
    const char* editor;
    std::string searchPath;
    std::string told;
  } cases[] = {
      {"myeditor --wait", "vi", callersPath, "run myeditor --wait " + page},
      {nullptr, "vi", callersPath, "run vi " + page},
      {nullptr, nullptr, bin.string(), "run mousepad " + page},
      {nullptr, nullptr, (run.Work().parent_path() / "none").string(),
       "msgbox [Qorvanette] No text editor was found to open " + page +
           ". Set VISUAL or EDITOR to the text editor to use. -> OK"},
  };
  setenv("QORVANETTE_RECORD_PROGRAMS", "1", 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.told);
    c.visual ? setenv("VISUAL", c.visual, 1) : unsetenv("VISUAL");
    c.editor ? setenv("EDITOR", c.editor, 1) : unsetenv("EDITOR");
    setenv("PATH", c.searchPath.c_str(), 1);
    const int status = run.Run("code modMain\nmenu 32 \"Open File in Notepad\"\n", "App/App.vbp");
    setenv("PATH", callersPath.c_str(), 1);
    EXPECT_EQ(status, 0) << run.Err;
    EXPECT_NE(run.Err.find(c.told + "\n"), std::string::npos) << run.Err;
    EXPECT_EQ(run.Err.find("xdg-open"), std::string::npos) << run.Err;
  }
  unsetenv("QORVANETTE_RECORD_PROGRAMS");
  unsetenv("VISUAL");
  unsetenv("EDITOR");
}

// An editor of the terminal (one VISUAL names that is no windowed editor) gets the terminal: it
// runs in the foreground on it, reads the keys typed there, and qvide waits for it; nothing it
// paints lands in qvide's standard output. Without a terminal it is not started at all, and the
// message says why.
TEST(QvideHostileProject, OpenFileInNotepadLendsTheTerminalToATerminalEditor) {
  QvideRun run(kSample);
  ASSERT_EQ(run.Run("", "App/App.vbp"), 0) << run.Err;
  QvideSettings(run).Set("Options", "ioujyhbgdfdfhgqfjasdrth", "True");
  const fs::path root = run.Work().parent_path();
  const fs::path editor = root / "termedit", got = root / "editor-read.txt";
  // Paints its screen, then reads a line from the keyboard.
  Write(editor, "#!/bin/sh\necho \"EDITOR SCREEN $1\"\nread line\necho \"$line\" > '" + got.string() + "'\n");
  fs::permissions(editor, fs::perms::owner_all);
  const std::string script = "code modMain\nmenu 32 \"Open File in Notepad\"\nprint modMain\n";
  Write(root / "editor.qvs", script);

  testing_support::TerminalRun terminal({{QVIDE_PATH, "--registry", (root / "registry.db").string(), "--script",
                                          (root / "editor.qvs").string(), run.Work("App/App.vbp").string()},
                                         {{"VISUAL", editor.string()}, {"LC_ALL", "C"}, {"QORVANETTE_RECORD_PROGRAMS", ""}},
                                         (root / "out.txt").string(),
                                         (root / "err.txt").string()});
  ASSERT_TRUE(terminal.WaitFor("EDITOR SCREEN " + run.Work("App/modMain.bas").string())) << terminal.Screen;
  terminal.Type("typed at the editor\n");
  EXPECT_EQ(terminal.Finish(), 0) << ReadAll(root / "err.txt");
  EXPECT_EQ(ReadAll(got), "typed at the editor\n");
  const std::string out = ReadAll(root / "out.txt");
  EXPECT_EQ(out.find("EDITOR"), std::string::npos) << out;
  EXPECT_NE(out.find("Public Sub Main()"), std::string::npos) << out;  // print ran after the editor ended

  // From a pipe: no terminal to lend, so no editor; the transcript says so.
  fs::remove(got);
  setenv("VISUAL", editor.c_str(), 1);
  const int status = run.RunPiped(script, "App/App.vbp");
  unsetenv("VISUAL");
  EXPECT_EQ(status, 0) << run.Err;
  EXPECT_EQ(run.Out.find("EDITOR"), std::string::npos) << run.Out;
  EXPECT_FALSE(fs::exists(got));
  EXPECT_NE(run.Err.find("msgbox [Qorvanette] The text editor " + editor.string() +
                         " works in a terminal, and this session has none: " + run.Work("App/modMain.bas").string() +
                         " was not opened."),
            std::string::npos)
      << run.Err;
}

// VISUAL is a shell command, as version-control tools read their editor's: quotes, a path with a
// blank (quoted or escaped) and ~ reach the editor as the shell reads them, the file last.
TEST(QvideHostileProject, OpenFileInNotepadReadsTheEditorAsTheShellDoes) {
  QvideRun run(kSample);
  ASSERT_EQ(run.Run("", "App/App.vbp"), 0) << run.Err;
  QvideSettings(run).Set("Options", "ioujyhbgdfdfhgqfjasdrth", "True");
  const fs::path root = run.Work().parent_path(), folder = root / "my editor", got = root / "arguments.txt";
  fs::create_directories(folder);
  Write(folder / "ed", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" + got.string() + "'\n");
  fs::permissions(folder / "ed", fs::perms::owner_all);
  Write(root / "editor.qvs", "code modMain\nmenu 32 \"Open File in Notepad\"\n");
  const std::string page = run.Work("App/modMain.bas").string();
  for (const std::string& visual : {"'" + folder.string() + "/ed' -c 'set nu'", folder.parent_path().string() + "/my\\ editor/ed -c set\\ nu",
                                   std::string("~/ed -c \"set nu\"")}) {
    SCOPED_TRACE(visual);
    fs::remove(got);
    testing_support::TerminalRun terminal({{QVIDE_PATH, "--registry", (root / "registry.db").string(), "--script",
                                            (root / "editor.qvs").string(), run.Work("App/App.vbp").string()},
                                           {{"VISUAL", visual}, {"HOME", folder.string()}, {"LC_ALL", "C"},
                                            {"QORVANETTE_RECORD_PROGRAMS", ""}}});
    EXPECT_EQ(terminal.Finish(), 0) << terminal.Screen;
    EXPECT_EQ(ReadAll(got), "-c\nset nu\n" + page + "\n") << terminal.Screen;
  }
}

// An editor that cannot start is told, not passed over: a windowed one where there is no display,
// one of the terminal that the shell cannot find.
TEST(QvideHostileProject, OpenFileInNotepadTellsAnEditorThatCannotStart) {
  QvideRun run(kSample);
  ASSERT_EQ(run.Run("", "App/App.vbp"), 0) << run.Err;
  QvideSettings(run).Set("Options", "ioujyhbgdfdfhgqfjasdrth", "True");
  const fs::path root = run.Work().parent_path(), bin = root / "bin";
  fs::create_directories(bin);
  Write(bin / "mousepad", "#!/bin/sh\nexit 1\n");
  fs::permissions(bin / "mousepad", fs::perms::owner_all);
  Write(root / "editor.qvs", "code modMain\nmenu 32 \"Open File in Notepad\"\n");
  const std::string page = run.Work("App/modMain.bas").string();
  struct {
    std::map<std::string, std::string> env;
    std::string told;
  } cases[] = {
      {{{"VISUAL", (bin / "mousepad").string()}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},
       "msgbox [Qorvanette] The text editor " + (bin / "mousepad").string() +
           " opens a window, and this session has no display: " + page + " was not opened."},
      {{{"VISUAL", "no-such-editor --wait"}},
       "msgbox [Qorvanette] The text editor no-such-editor --wait could not be started: " + page + " was not opened."},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.told);
    c.env["LC_ALL"] = "C";
    c.env["QORVANETTE_RECORD_PROGRAMS"] = "";
    testing_support::TerminalRun terminal({{QVIDE_PATH, "--registry", (root / "registry.db").string(), "--script",
                                            (root / "editor.qvs").string(), run.Work("App/App.vbp").string()},
                                           c.env, {}, (root / "err.txt").string()});
    EXPECT_EQ(terminal.Finish(), 0) << terminal.Screen;
    EXPECT_NE(ReadAll(root / "err.txt").find(c.told), std::string::npos) << ReadAll(root / "err.txt");
  }
}

// Ended by a signal while an editor of the terminal runs, qvide stops the editor with it: nothing
// is left holding the terminal, whether the editor is run as it stands or through the shell (an
// editor with arguments), whose child it then is.
TEST(QvideHostileProject, EndedBySignalWhileAnEditorRunsItStopsTheEditor) {
  QvideRun run(kSample);
  ASSERT_EQ(run.Run("", "App/App.vbp"), 0) << run.Err;
  QvideSettings(run).Set("Options", "ioujyhbgdfdfhgqfjasdrth", "True");
  const fs::path root = run.Work().parent_path(), editor = root / "termedit", pidFile = root / "editor.pid";
  Write(editor, "#!/bin/sh\necho $$ > '" + pidFile.string() + "'\necho EDITOR READY\nread line\n");
  fs::permissions(editor, fs::perms::owner_all);
  Write(root / "editor.qvs", "code modMain\nmenu 32 \"Open File in Notepad\"\n");
  // Started from a shell that outlives it, as at a person's terminal, so that the terminal's own
  // hang-up as qvide goes does not end the editor in its stead.
  const std::string command = shell::Quote(QVIDE_PATH) + " --registry " + shell::Quote((root / "registry.db").string()) +
                              " --script " + shell::Quote((root / "editor.qvs").string()) + " " +
                              shell::Quote(run.Work("App/App.vbp").string()) + "; sleep 10";
  auto parentOf = [](pid_t pid) {
    const std::string status = ReadAll("/proc/" + std::to_string(pid) + "/status");
    return static_cast<pid_t>(std::stoi(status.substr(status.find("PPid:") + 5)));
  };
  for (const std::string& visual : {editor.string(), editor.string() + " --wait"}) {
    SCOPED_TRACE(visual);
    fs::remove(pidFile);
    testing_support::TerminalRun terminal(
        {{"/bin/sh", "-c", command}, {{"VISUAL", visual}, {"LC_ALL", "C"}, {"QORVANETTE_RECORD_PROGRAMS", ""}}});
    ASSERT_TRUE(terminal.WaitFor("EDITOR READY")) << terminal.Screen;
    const pid_t editorPid = std::stoi(ReadAll(pidFile));
    pid_t qvide = parentOf(editorPid);
    while (qvide > 1 && ReadAll("/proc/" + std::to_string(qvide) + "/cmdline").rfind(QVIDE_PATH + std::string(1, '\0'), 0) != 0)
      qvide = parentOf(qvide);
    ASSERT_GT(qvide, 1);
    ::kill(qvide, SIGTERM);
    ASSERT_TRUE(terminal.WaitFor("qvide: terminated; the run was stopped")) << terminal.Screen;
    bool gone = false;
    for (int waited = 0; waited < 500 && !gone; ++waited) {
      gone = ::kill(editorPid, 0) != 0;
      if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone);
    if (!gone) ::kill(editorPid, SIGKILL);
  }
}

}  // namespace
