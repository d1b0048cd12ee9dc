#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <fstream>
#include <vector>

#include "support/Processes.h"
#include "support/ScopedEnv.h"
#include "vbrt/clock/Clock.h"
#include "vbrt/edge/App.h"
#include "vbrt/edge/Environment.h"
#include "vbrt/edge/ScriptedDriver.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWrite.h"
#include "vbrt/files/TempFolder.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Math.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Shell.h"
#include "vbrt/text/Text.h"

namespace {

using namespace vb;

// Installs a scripted driver and collects the transcript for one test.
struct Session {
  ScriptedDriver driver;
  std::vector<std::string> lines;
  UserDriver* previousDriver;
  TranscriptSink previousSink;
  Session() {
    previousDriver = SetDriver(&driver);
    previousSink = SetTranscriptSink([this](const std::string& l) { lines.push_back(l); });
  }
  ~Session() {
    SetDriver(previousDriver);
    SetTranscriptSink(previousSink);
  }
};

TEST(MsgBox, AnswersAndTranscriptLines) {
  Session s;
  s.driver.Button(vbYes).Button(vbOK).Input("Total").CancelInput().Input("").Path("C:\\x.txt").CancelDialog();
  EXPECT_EQ(MsgBox("Save changes?\r\nNow\ror\nlater", vbYesNoCancel + vbQuestion, "Backup"), vbYes);
  EXPECT_EQ(MsgBox("Done"), vbOK);
  EXPECT_EQ(InputBox("Name:", "", "x"), "Total");
  EXPECT_EQ(InputBox("Name:"), "");  // Cancel reads as "" in VB
  auto empty = InputBoxEx("Name:");
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, "");
  CommonDialogRequest open;
  open.DialogTitle = "Pick";
  EXPECT_EQ(ShowCommonDialog(open), "C:\\x.txt");
  CommonDialogRequest save;
  save.Kind = DialogKind::Save;
  EXPECT_FALSE(ShowCommonDialog(save));
  EXPECT_EQ(s.lines, (std::vector<std::string>{
                         "msgbox [Backup] Save changes?\\nNow\\nor\\nlater -> Yes",
                         "msgbox [Qorvanette] Done -> OK",
                         "inputbox [Qorvanette] Name: -> \"Total\"",
                         "inputbox [Qorvanette] Name: -> Cancel",
                         "inputbox [Qorvanette] Name: -> \"\"",
                         "dialog Open [Pick] -> C:\\x.txt",
                         "dialog Save [Qorvanette] -> Cancel",
                     }));
  EXPECT_EQ(s.driver.Pending(), 0u);
}

TEST(ScriptedDriver, StopsNamingThePrompt) {
  Session s;
  try {
    MsgBox("Delete the file?", vbYesNo);
    FAIL();
  } catch (const DriverStop& e) {
    EXPECT_NE(std::string(e.what()).find("Delete the file?"), std::string::npos);
  }
  s.driver.Input("text");
  EXPECT_THROW(MsgBox("Wrong kind"), DriverStop);  // an input answer never answers a message box
  Session fresh;
  fresh.driver.Button(vbYes);
  EXPECT_THROW(MsgBox("Only OK here"), DriverStop);  // no Yes on an OK-only box
  EXPECT_TRUE(s.lines.empty() && fresh.lines.empty());
}

TEST(ScriptedDriver, ModalFormsAndIdleActions) {
  Session s;
  bool showing = true;
  std::vector<std::string> done;
  s.driver.Modal("frmOptions", [&] { done.push_back("set"); })
      .Modal("FRMOPTIONS", [&] {
        done.push_back("ok");
        showing = false;
      })
      .Idle([&] { done.push_back("idle"); });
  s.driver.RunModal("frmOptions", [&] { return showing; });
  EXPECT_EQ(done, (std::vector<std::string>{"set", "ok"}));
  DoEvents();
  EXPECT_EQ(done.back(), "idle");
  showing = true;
  s.driver.Modal("frmOther", [] {});
  EXPECT_THROW(s.driver.RunModal("frmOptions", [&] { return showing; }), DriverStop);
}

// What the person does on a modal form fails the run, not the add-in code that showed the form:
// an error the action raises passes a handler that would ignore it.
TEST(ScriptedDriver, AFailedActionOnAModalFormPassesTheShowersHandler) {
  Session s;
  s.driver.Modal("frmOptions", [] { Raise(vbErrInvalidPropertyValue, "cboScope"); });
  try {
    Try([&] { s.driver.RunModal("frmOptions", [] { return true; }); });
    ADD_FAILURE() << "the action's error was ignored";
  } catch (const DriverStop& stop) {
    EXPECT_NE(std::string(stop.what()).find("Invalid property value"), std::string::npos) << stop.what();
  }
}

TEST(Shell, RecordsArgumentVectorsInsteadOfRunning) {
  Session s;
  RecordPrograms(true);
  ClearRecordedPrograms();
  Shell("Explorer.exe C:\\My Projects\\App\\", vbMaximizedFocus);
  Shell("\"C:\\Program Files\\tool.exe\" /a \"b c\" d;rm");
  EXPECT_EQ(ShellOpen("mailto:someone@example.com"), 42);
  EXPECT_EQ(ShellOpen("https://example.com/a b"), 42);
  EXPECT_EQ(ShellOpen("Q:\\definitely\\missing.txt"), 2);
  auto runs = RecordedPrograms();
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0], (std::vector<std::string>{"xdg-open", HostPath("C:\\My Projects\\App").string()}));
  EXPECT_EQ(runs[1], (std::vector<std::string>{"C:\\Program Files\\tool.exe", "/a", "b c", "d;rm"}));
  EXPECT_EQ(runs[2], (std::vector<std::string>{"xdg-open", "mailto:someone@example.com"}));
  EXPECT_EQ(runs[3], (std::vector<std::string>{"xdg-open", "https://example.com/a b"}));
  EXPECT_EQ(s.lines[2], "run xdg-open mailto:someone@example.com");
  RecordPrograms(false);
  ClearRecordedPrograms();
}

// An argument vector reaches the program as it is: a folder or file with blanks, quotes or a
// leading dash is one argument. Notepad opens in the text editor VISUAL names.
TEST(Shell, ArgumentVectorsKeepEachArgumentWhole) {
  Session s;
  RecordPrograms(true);
  ClearRecordedPrograms();
  const char* visual = std::getenv("VISUAL");
  const std::string savedVisual = visual ? visual : "";
  setenv("VISUAL", "gedit", 1);
  Shell(std::vector<std::string>{"Explorer.exe", "C:\\My Projects\\App\\"}, vbMaximizedFocus);
  Shell(std::vector<std::string>{"NotePad.exe", "C:\\My Projects\\a \"b\".bas"}, vbMaximizedFocus);
  Shell(std::vector<std::string>{"notepad", "-x.bas"}, vbMaximizedFocus);
  Shell(std::vector<std::string>{"tool", "a b", "c;d"});
  if (visual) setenv("VISUAL", savedVisual.c_str(), 1); else unsetenv("VISUAL");
  auto runs = RecordedPrograms();
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0], (std::vector<std::string>{"xdg-open", HostPath("C:\\My Projects\\App").string()}));
  EXPECT_EQ(runs[1], (std::vector<std::string>{"gedit", HostPath("C:\\My Projects\\a \"b\".bas").string()}));
  EXPECT_EQ(runs[2], (std::vector<std::string>{"gedit", "./-x.bas"}));
  EXPECT_EQ(runs[3], (std::vector<std::string>{"tool", "a b", "c;d"}));
  RecordPrograms(false);
  ClearRecordedPrograms();
}

TEST(Shell, UnquotedProgramPathsMayHoldBlanks) {
  Session s;
  RecordPrograms(true);
  ClearRecordedPrograms();
  fs::path root = vb::TempFolder() / ("qv-shell-drive-" + std::to_string(::getpid()));
  fs::path tool = root / "Program Files" / "HTML Help Workshop" / "hhc.exe";
  fs::create_directories(tool.parent_path());
  std::ofstream(tool) << "#!/bin/sh\n";
  fs::permissions(tool, fs::perms::owner_all);
  SetDriveRoot('P', root);
  Shell("P:\\Program Files\\HTML Help Workshop\\hhc.exe \"P:\\Out\\My Project.hhp\"", vbHide);
  Shell("P:\\program files\\html help workshop\\HHC.EXE");
  Shell("P:\\Program Files\\Nothing\\x.exe /a");  // no such program: split at every blank
  auto runs = RecordedPrograms();
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0], (std::vector<std::string>{"P:\\Program Files\\HTML Help Workshop\\hhc.exe",
                                                "P:\\Out\\My Project.hhp"}));
  EXPECT_EQ(runs[1], (std::vector<std::string>{"P:\\program files\\html help workshop\\HHC.EXE"}));
  EXPECT_EQ(runs[2], (std::vector<std::string>{"P:\\Program", "Files\\Nothing\\x.exe", "/a"}));
  SetDriveRoot('P', {});
  fs::remove_all(root);
  RecordPrograms(false);
  ClearRecordedPrograms();
}

TEST(Shell, RunsWithoutAShell) {
  RecordPrograms(false);
  fs::path marker = vb::TempFolder() / ("qv-shell-" + std::to_string(::getpid()));
  fs::remove(marker);
  // Were this handed to a shell, the ";" would run a second command creating the marker.
  long pid = static_cast<long>(Shell("true \"; touch " + marker.string() + "\""));
  EXPECT_GT(pid, 0);
  Sleep(200);
  EXPECT_FALSE(fs::exists(marker));
  try {
    RunProgram({"no-such-program-qv"});
    FAIL();
  } catch (const VbError& e) {
    EXPECT_EQ(e.Number, 53);
  }
}

// A program file that is there but may not be run is refused as Windows refuses it, with access
// denied (70), not as missing (53): by its path, by its name on the search path, and a folder.
TEST(Shell, AFileThatMayNotRunIsDeniedNotMissing) {
  RecordPrograms(false);
  const fs::path folder = vb::TempFolder() / ("qv-shell-denied-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path script = folder / "tool.sh";
  std::ofstream(script) << "#!/bin/sh\nexit 0\n";
  fs::permissions(script, fs::perms::owner_read | fs::perms::owner_write);
  const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (folder.string() + ":" + savedPath).c_str(), 1);
  const struct {
    std::string name;
    long number;
  } cases[] = {{script.string(), 70}, {"tool.sh", 70}, {folder.string(), 70}, {(folder / "none.sh").string(), 53}};
  for (const auto& c : cases) {
    try {
      RunProgram({c.name});
      ADD_FAILURE() << c.name << ": no error";
    } catch (const VbError& e) {
      EXPECT_EQ(e.Number, c.number) << c.name << ": " << e.Description;
    }
  }
  try {
    Shell("\"" + script.string() + "\" /a");
    ADD_FAILURE() << "no error";
  } catch (const VbError& e) {
    EXPECT_EQ(e.Number, 70);
    EXPECT_EQ(e.Description, "Permission denied: " + script.string());
  }
  setenv("PATH", savedPath.c_str(), 1);
  fs::remove_all(folder);
}

// A help compiler named by QORVANETTE_HELP_COMPILER that is not there is what the message names,
// not the workshop's compiler it stands in for.
TEST(Shell, AMissingConfiguredHelpCompilerIsNamed) {
  RecordPrograms(false);
  const char* saved = std::getenv("QORVANETTE_HELP_COMPILER");
  const std::string kept = saved ? saved : "";
  setenv("QORVANETTE_HELP_COMPILER", "/nonexistent/qv-help-compiler", 1);
  try {
    RunProgram({"C:\\Program Files\\HTML Help Workshop\\hhc.exe", "Project.hhp"});
    ADD_FAILURE() << "no error";
  } catch (const VbError& e) {
    EXPECT_EQ(e.Number, 53);
    EXPECT_NE(e.Description.find("/nonexistent/qv-help-compiler"), std::string::npos) << e.Description;
  }
  if (saved) setenv("QORVANETTE_HELP_COMPILER", kept.c_str(), 1); else unsetenv("QORVANETTE_HELP_COMPILER");
}

// A program started in a folder names its files from there; this process stays where it was.
TEST(Shell, StartsAProgramInTheFolderGiven) {
  RecordPrograms(false);
  const fs::path folder = vb::TempFolder() / ("qv-shell-folder-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path before = fs::current_path();
  const long pid = static_cast<long>(Shell(std::vector<std::string>{"touch", "made-here"}, vbHide, folder.string()));
  for (int i = 0; i < 200 && ProgramRunning(pid); ++i) Sleep(10);
  EXPECT_TRUE(fs::exists(folder / "made-here"));
  EXPECT_EQ(fs::current_path(), before);
  try {
    Shell(std::vector<std::string>{"touch", "x"}, vbHide, (folder / "missing").string());
    FAIL();
  } catch (const VbError& e) {
    EXPECT_EQ(e.Number, 76);
  }
  fs::remove_all(folder);
}

namespace {

long WaitForEnd(long pid) {
  for (int i = 0; i < 500 && ProgramRunning(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  auto end = ProgramEnded(pid);
  return end ? (end->Signal ? 1000 + end->Signal : end->ExitCode) : -1;
}

// Whether a process is there and not a zombie waiting to be reaped.
bool Alive(pid_t pid) { return !testing_support::Gone(pid); }

}  // namespace

// A program that ignores the request to stop is ended with everything it started.
TEST(Shell, AProgramThatIgnoresStopIsKilledWithItsChildren) {
  RecordPrograms(false);
  const fs::path mark = vb::TempFolder() / ("qv-shell-child-" + std::to_string(::getpid()));
  const long pid = RunProgram({"/bin/sh", "-c", "trap '' TERM; sleep 60 & echo $! > '" + mark.string() + "'; wait"});
  pid_t child = 0;
  for (int i = 0; i < 500 && !child; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream(mark) >> child;
  }
  ASSERT_GT(child, 0);
  StopProgram(pid);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(ProgramRunning(pid));
  KillProgram(pid);
  EXPECT_FALSE(ProgramRunning(pid));
  EXPECT_EQ(WaitForEnd(pid), 1000 + SIGKILL);
  for (int i = 0; i < 100 && Alive(child); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(Alive(child));
  fs::remove(mark);
}

// This process takes the file-size signal as a write error; a program it starts has the signal's
// default, and dies of it as it would started anywhere else.
TEST(Shell, ProgramsStartWithTheFileSizeSignalsDefault) {
  RecordPrograms(false);
  struct sigaction before {};
  ::sigaction(SIGXFSZ, nullptr, &before);
  FailWritesBeyondTheFileSizeLimit();
  const fs::path file = vb::TempFolder() / ("qv-shell-fsize-" + std::to_string(::getpid()));
  const long pid = RunProgram({"/bin/sh", "-c", "ulimit -f 1; head -c 100000 /dev/zero > '" + file.string() + "'"});
  EXPECT_EQ(WaitForEnd(pid), 128 + SIGXFSZ);
  ::sigaction(SIGXFSZ, &before, nullptr);
  fs::remove(file);
}

TEST(Environment, RndIsVbsGenerator) {
  EXPECT_NEAR(Rnd(-1), 0.224007, 1e-6);
  float a = Rnd(), b = Rnd();
  EXPECT_NEAR(Rnd(-1), 0.224007, 1e-6);  // the same seed, the same sequence
  EXPECT_EQ(Rnd(), a);
  EXPECT_EQ(Rnd(), b);
  EXPECT_EQ(Rnd(0), b);
  // VB's way to repeat a Randomize sequence: Rnd with a negative number just before it.
  Rnd(-1);
  Randomize(42);
  float c = Rnd();
  Rnd(-1);
  Randomize(42);
  EXPECT_EQ(Rnd(), c);
  for (int i = 0; i < 1000; ++i) {
    float r = Rnd();
    ASSERT_TRUE(r >= 0 && r < 1);
  }
}

TEST(Environment, NamesAndVariables) {
  ::setenv("QV_TEST_VAR", "v1", 1);
  EXPECT_EQ(Environ("QV_TEST_VAR"), "v1");
  EXPECT_EQ(Environ("QV_TEST_UNSET_VAR"), "");
  EXPECT_NE(Environ(1).find('='), std::string::npos);
  ::setenv("USER", "tester", 1);
  EXPECT_EQ(UserName(), "tester");
  std::string host = ComputerName();
  EXPECT_LE(host.size(), 15u);
  EXPECT_EQ(host.find_first_of("abcdefghijklmnopqrstuvwxyz."), std::string::npos);
}

TEST(App, PathAndTitle) {
  EXPECT_EQ(App().Title, "Qorvanette");
  ::setenv("QORVANETTE_RESOURCES", "/tmp/qv-res", 1);
  EXPECT_EQ(App().Path(), "/tmp/qv-res");
  ::unsetenv("QORVANETTE_RESOURCES");
  EXPECT_TRUE(IEndsWith(App().Path(), "resources"));
  App().SetPath("/elsewhere");
  EXPECT_EQ(App().Path(), "/elsewhere");
  App().SetPath("");
  EXPECT_EQ(Screen().TwipsPerPixelX(), 15);
}

// The folder of a user's data, records of unfinished writes among them, is spelt as before whatever
// the ends of the variables it is made from: a record a crash left is looked for where it was made.
TEST(UserDataFolder, SpeltAsThePathsOwnJoiningSpellsIt) {
  const struct {
    const char* xdg;
    const char* home;
    const char* folder;
  } cases[] = {
      {"/data", "/home/u", "/data/qorvanette"},
      {"/data/", "/home/u", "/data/qorvanette"},
      {"/data//", "/home/u", "/data//qorvanette"},
      {"/data/.", "/home/u", "/data/./qorvanette"},
      {"relative", "/home/u", "/home/u/.local/share/qorvanette"},
      {"", "/home/u/", "/home/u/.local/share/qorvanette"},
      {"", "/", "/.local/share/qorvanette"},
      {"", "home", "home/.local/share/qorvanette"},
  };
  for (const auto& c : cases) {
    qvtest::ScopedEnv xdg("XDG_DATA_HOME", c.xdg), home("HOME", c.home);
    EXPECT_EQ(vb::UserDataFolder().native(), c.folder) << c.xdg << " " << c.home;
  }
}

}  // namespace
