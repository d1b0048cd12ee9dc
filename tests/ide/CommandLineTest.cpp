// What the programs tell a person at the command line: --help and --version, a script that cannot
// be read whole, a project opened in part, and a session at the terminal ended with work unsaved.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "QvideRun.h"
#include "support/NoCoreFiles.h"
#include "support/Processes.h"
#include "support/ScopedEnv.h"
#include "support/ShellQuote.h"
#include "support/Terminal.h"
#include "vbrt/files/TempFolder.h"

namespace {

using qvide::testing::QvideRun;
using qvide::testing::ReadAll;
namespace fs = std::filesystem;

const fs::path kSample = fs::path(QV_SHARED_FIXTURES) / "vb6";

struct Ran {
  int status = -1;
  std::string out, err;
};

// The program with its arguments (each quoted here), standard input empty.
Ran Started(const std::string& program, const std::vector<std::string>& args, const fs::path& folder) {
  std::string command = shell::Quote(program);
  for (const auto& a : args) command += " " + shell::Quote(a);
  command += " </dev/null >" + shell::Quote((folder / "out").string()) + " 2>" + shell::Quote((folder / "err").string());
  const int status = std::system(command.c_str());
  return Ran{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(folder / "out"), ReadAll(folder / "err")};
}

TEST(CommandLine, EveryProgramAnswersHelpAndVersionOnStandardOutput) {
  QvideRun run;
  const fs::path folder = run.Work();
  struct Program {
    const char* path;
    const char* name;
  };
  for (const Program& p : {Program{QVIDE_PATH, "qvide"}, Program{QVREG_PATH, "qvreg"}, Program{REGISTER_PATH, "Register"},
                           Program{QVSS_PATH, "qvss"}, Program{QVHHC_PATH, "qvhhc"},
                           Program{QV_CORPUS_CHECK_PATH, "qv_corpus_check"},
                           Program{QV_RECORD_CHECK_PATH, "qv_record_check"}}) {
    SCOPED_TRACE(p.name);
    const Ran help = Started(p.path, {"--help"}, folder);
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_TRUE(help.out.starts_with(std::string("usage: ") + p.name + " ")) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");
    const Ran version = Started(p.path, {"--version"}, folder);
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_TRUE(std::regex_match(version.out, std::regex(std::string(p.name) + " [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << version.out;
    EXPECT_EQ(version.err, "");
  }
}

// A script is run only when all of it was read: a folder, or a file whose read fails, is refused
// with status 2, naming why, before anything is opened or run.
TEST(CommandLine, AScriptThatCannotBeReadWholeIsRefused) {
  QvideRun run(kSample);
  const fs::path folder = run.Work().parent_path();
  struct Case {
    std::string script, why;
  };
  for (const Case& c : {Case{run.Work("App").string(), ": it is a folder\n"},
                        Case{"/proc/self/mem", ": Input/output error\n"},
                        Case{"/dev/zero", ": it is longer than 64 MiB\n"}}) {
    for (const auto& [program, name] : {std::pair<std::string, std::string>{QVIDE_PATH, "qvide"},
                                        std::pair<std::string, std::string>{REGISTER_PATH, "Register"}}) {
      SCOPED_TRACE(name + " " + c.script);
      std::vector<std::string> args{"--registry", (folder / "registry.db").string(), "--script", c.script};
      if (name == "qvide") args.push_back(run.Work("App/App.vbp").string());
      const Ran ran = Started(program, args, folder);
      EXPECT_EQ(ran.status, 2) << ran.err;
      EXPECT_EQ(ran.err, name + ": can't read the script " + c.script + c.why);
    }
  }
}

// A name that holds control characters (here one that would retitle the terminal's window) is
// shown as `ls` shows it by every program that prints it: nothing below 0x20 but the line feed
// reaches standard error, in the C locale and a UTF-8 one. A name in UTF-8 is shown as its
// characters in both, not as the code page's bytes.
TEST(CommandLine, EveryProgramShowsANamesControlCharacters) {
  QvideRun run;
  const fs::path folder = run.Work();
  const std::string osc = "a\x1B]0;PWNED\x07" "b";
  const std::string accented = "M\xC3\xB3" "dulo";
  const std::string registry = (folder / "registry.db").string();
  struct Case {
    const char* program;
    std::vector<std::string> args;
    std::string told;  // what standard error holds
  };
  const Case cases[] = {
      {QVIDE_PATH, {"--" + osc}, "unknown option --a\\033]0;PWNED\\ab"},
      {QVIDE_PATH, {"--registry", registry, (folder / (osc + ".vbp")).string()}, "a\\033]0;PWNED\\ab.vbp"},
      {QVREG_PATH, {"--registry", registry, "get", "HKEY_CURRENT_USER\\Software\\" + osc, "x"}, "there is no key"},
      {QVREG_PATH, {"--registry", registry, "import", (folder / (osc + ".reg")).string()}, "a\\033]0;PWNED\\ab.reg"},
      {QVREG_PATH, {"--" + osc}, "unknown option --a\\033"},
      {QVSS_PATH, {"status", (folder / (osc + ".ini")).string()}, "a\\033]0;PWNED\\ab.ini"},
      {QVHHC_PATH, {(folder / (osc + ".hhp")).string()}, "no help project"},
      {REGISTER_PATH, {osc}, "unexpected argument a\\033]0;PWNED\\ab"},
      {QVIDE_PATH, {"--registry", registry, (folder / (accented + ".vbp")).string()}, accented + ".vbp"},
      {QVREG_PATH, {"--registry", registry, "import", (folder / (accented + ".reg")).string()}, accented + ".reg"},
      {QVREG_PATH, {"--registry", (folder / (osc + ".db")).string(), "get", "HKEY_CURRENT_USER\\Software", "x"},
       "there is no registry file " + folder.string() + "/a\\033]0;PWNED\\ab.db"},
      {QVSS_PATH, {"status", (folder / (accented + ".ini")).string()}, accented + ".ini"},
      {QV_CORPUS_CHECK_PATH, {(folder / accented).string()}, accented + ": the folder does not exist"},
  };
  for (const char* locale : {"C", "C.UTF-8"}) {
    const qvtest::ScopedEnv inLocale("LC_ALL", locale);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(locale) + " " + c.program + " " + c.args.back());
      const Ran ran = Started(c.program, c.args, folder);
      EXPECT_NE(ran.status, 0);
      EXPECT_NE(ran.err.find(c.told), std::string::npos) << ran.err;
      EXPECT_TRUE(std::none_of(ran.err.begin(), ran.err.end(),
                               [](char b) { return static_cast<unsigned char>(b) < 0x20 && b != '\n'; }))
          << ran.err;
    }
  }
}

// A script in UTF-8 (it starts with a byte-order mark) that types a character the code page lacks
// is refused naming that character as it is, in the C locale too: none of the console's own marks
// around a name reaches the terminal.
TEST(CommandLine, AScriptTypingACharacterTheCodePageLacksIsRefusedByName) {
  QvideRun run(kSample);
  const fs::path folder = run.Work().parent_path();
  const fs::path script = folder / "typed.txt";
  std::ofstream(script, std::ios::binary) << "\xEF\xBB\xBF" "input \xE8\xA1\xA8\n";  // 表
  for (const char* locale : {"C", "C.UTF-8"}) {
    const qvtest::ScopedEnv inLocale("LC_ALL", locale);
    const qvtest::ScopedEnv page("QORVANETTE_CODEPAGE", "1252");
    const Ran ran = Started(QVIDE_PATH, {"--registry", (folder / "registry.db").string(), "--script", script.string(),
                                         run.Work("App/App.vbp").string()},
                            folder);
    EXPECT_EQ(ran.status, 1) << locale;
    EXPECT_EQ(ran.err, "qvide: line 1: \"\xE8\xA1\xA8\" is not a character of code page 1252 and cannot be typed\n")
        << locale;
  }
}

// A project that opens only in part (a module not found) runs the script on the rest; --strict
// makes that run fail with status 3, naming what was not opened.
TEST(CommandLine, StrictFailsARunOverAProjectOpenedInPart) {
  QvideRun run(kSample);
  fs::remove(run.Work("App/colCustomers.cls"));
  EXPECT_EQ(run.Run("print modMain\n", "App/App.vbp"), 0) << run.Err;
  EXPECT_EQ(run.Run("print modMain\n", "App/App.vbp", "--strict"), 3) << run.Err;
  EXPECT_NE(run.Out.find("Public Sub Main()"), std::string::npos) << run.Out;
  EXPECT_NE(run.Err.find("qvide: --strict: opened in part; not opened: " + run.Work("App/colCustomers.cls").string() +
                         " (SampleOrders)\n"),
            std::string::npos)
      << run.Err;
  // A failed line keeps its own status.
  EXPECT_EQ(run.Run("print nothing\n", "App/App.vbp", "--strict"), 1) << run.Err;
}

// At the terminal, quit, exit or Ctrl-D with work not saved names it and asks; cancel goes back to
// the session, Ctrl+C drops the line being typed and not the session, yes saves.
TEST(CommandLine, EndingASessionAtTheTerminalAsksAboutUnsavedWork) {
  QvideRun run(kSample);
  const fs::path folder = run.Work().parent_path();
  const std::string before = ReadAll(run.Work("App/modMain.bas"));
  testing_support::TerminalRun terminal({{QVIDE_PATH, "--registry", (folder / "registry.db").string(),
                                          run.Work("App/App.vbp").string()},
                                         {{"LC_ALL", "C"}}});
  ASSERT_TRUE(terminal.WaitFor("qvide> ")) << terminal.Screen;
  terminal.Type("rename modMain modStart\n");
  ASSERT_TRUE(terminal.WaitFor("qvide> ")) << terminal.Screen;
  terminal.Type("quit\n");
  ASSERT_TRUE(terminal.WaitFor("Changed and not saved: modStart (SampleOrders)")) << terminal.Screen;
  ASSERT_TRUE(terminal.WaitFor("Save the changes before ending? (yes, no, cancel) ")) << terminal.Screen;
  terminal.Type("cancel\n");
  ASSERT_TRUE(terminal.WaitFor("qvide> ")) << terminal.Screen;
  terminal.Type("print modSt\x03");
  ASSERT_TRUE(terminal.WaitFor("qvide> ")) << terminal.Screen;
  // Ctrl+C the moment the prompt shows, again and again, still only starts the line again.
  for (int i = 0; i < 40; ++i) {
    terminal.Type("\x03");
    ASSERT_TRUE(terminal.WaitFor("qvide> ")) << terminal.Screen;
  }
  // Stopped (Ctrl+Z) and brought back (fg), it shows the prompt again under the shell's lines.
  ::kill(terminal.Pid(), SIGSTOP);
  for (int waited = 0; waited < 500 && testing_support::ProcessState(terminal.Pid()) != 'T'; ++waited)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ::kill(terminal.Pid(), SIGCONT);
  ASSERT_TRUE(terminal.WaitFor("qvide> ")) << terminal.Screen;
  terminal.Type("\x04");  // Ctrl-D
  ASSERT_TRUE(terminal.WaitFor("Save the changes before ending? (yes, no, cancel) ")) << terminal.Screen;
  // And so does the question.
  ::kill(terminal.Pid(), SIGSTOP);
  ::kill(terminal.Pid(), SIGCONT);
  ASSERT_TRUE(terminal.WaitFor("Save the changes before ending? (yes, no, cancel) ")) << terminal.Screen;
  EXPECT_EQ(ReadAll(run.Work("App/modMain.bas")), before);
  terminal.Type("yes\n");
  EXPECT_EQ(terminal.Finish(), 0) << terminal.Screen;
  EXPECT_EQ(terminal.Screen.find("print modSt\r\n"), std::string::npos) << terminal.Screen;  // never run
  EXPECT_NE(ReadAll(run.Work("App/modMain.bas")).find("Attribute VB_Name = \"modStart\""), std::string::npos);
}

// A console session at a terminal whose standard output goes to a file, with work not saved and the
// test add-in's Yes/No box up: the prompts and questions show on the terminal, never in the file.
struct BoxUp {
  explicit BoxUp(const QvideRun& run)
      : folder(run.Work().parent_path()),
        terminal({{QVIDE_PATH, "--registry", (folder / "registry.db").string(), "--addin", QV_TEST_ADDIN,
                   run.Work("App/App.vbp").string()},
                  {{"LC_ALL", "C"}},
                  (folder / "out.txt").string()}) {}
  bool Shown() {
    return terminal.WaitFor("qvide> ") && (terminal.Type("rename modMain modStart\n"), terminal.WaitFor("qvide> ")) &&
           (terminal.Type("menu Add-Ins \"Say Hello\"\n"), terminal.WaitFor(kBox)) && terminal.WaitFor("qvide> ");
  }
  static constexpr const char* kBox = "message box [Test Add-in] \"Hello from the add-in.\\nMark the module?\" Yes/No\r\n";
  fs::path folder;
  testing_support::TerminalRun terminal;
};

// With a box up at the console, a line that does not answer it is told and the box shown again;
// quit, exit and Ctrl-D ask about the unsaved work as at the prompt, and an empty answer or cancel
// goes back to the box. Nothing is lost to a typo.
TEST(CommandLine, AtTheConsoleALineThatDoesNotAnswerABoxKeepsTheSession) {
  const std::string question = "Save the changes before ending? (yes, no, cancel) ";
  struct Step {
    std::string typed, shown;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    int status;
    bool saved;
  } cases[] = {
      {"a typo at the box",
       {{"answr Yes\n", "line 3: message box not answered: \"Hello from the add-in.\\nMark the module?\"; it takes "
                        "`answer Yes` or `answer No` (or quit)"},
        {"", BoxUp::kBox},
        {"answer No\n", "qvide> "},
        {"quit\n", question},
        {"no\n", ""}},
       1, false},
      {"quit at the box", {{"quit\n", "Changed and not saved: modStart (SampleOrders), SampleOrders.vbp\r\n" + question}, {"no\n", ""}}, 0, false},
      {"Ctrl-D at the box", {{"\x04", question}, {"yes\n", ""}}, 0, true},
      {"an empty answer", {{"exit\n", question}, {"\n", BoxUp::kBox}, {"answer No\n", "qvide> "}, {"\x04", question}, {"n\n", ""}},
       0, false},
      {"the end of the input at the question", {{"quit\n", question}, {"\x04", "Ended without saving."}}, 0, false},
      // A save that fails keeps the session, told as the question's, not as a line's.
      {"yes with a save that fails",
       {{"answer No\n", "qvide> "},
        {"new-project\n", "qvide> "},
        {"quit\n", question},
        {"yes\n", "yes\r\nnot saved: the project Project1 has no file yet and was not written"},
        {"", "qvide> "},
        {"quit\n", question},
        {"no\n", ""}},
       0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QvideRun run(kSample);
    const std::string before = ReadAll(run.Work("App/modMain.bas"));
    BoxUp box(run);
    ASSERT_TRUE(box.Shown()) << box.terminal.Screen;
    for (const Step& step : c.steps) {
      box.terminal.Type(step.typed);
      if (!step.shown.empty()) {
        ASSERT_TRUE(box.terminal.WaitFor(step.shown)) << box.terminal.Screen;
      }
    }
    EXPECT_EQ(box.terminal.Finish(), c.status) << box.terminal.Screen;
    const std::string after = ReadAll(run.Work("App/modMain.bas"));
    EXPECT_EQ(after.find("Attribute VB_Name = \"modStart\"") != std::string::npos, c.saved) << after;
    if (!c.saved) {
      EXPECT_EQ(after, before);
    }
    const std::string out = ReadAll(box.folder / "out.txt");
    for (const char* asked : {"qvide> ", "message box", "Save the changes", "Changed and not saved"})
      EXPECT_EQ(out.find(asked), std::string::npos) << out;
  }
}

// qvide on the run's copy of the sample at a terminal of its own, in the C locale.
testing_support::TerminalRun::Setup AtTerminal(const QvideRun& run, std::vector<std::string> options = {},
                                                std::map<std::string, std::string> environment = {}) {
  std::vector<std::string> argv{QVIDE_PATH, "--registry", (run.Work().parent_path() / "registry.db").string()};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(run.Work("App/App.vbp").string());
  environment["LC_ALL"] = "C";
  return {argv, environment};
}

// Ended by a kill or a closed terminal while it waits at the prompt, or while a line runs (here a
// terminal editor is open), a session with work not saved names that work as it ends.
TEST(CommandLine, EndedBySignalItNamesTheWorkNotSaved) {
  for (const bool editing : {false, true}) {
    for (const auto& [signal, why] : {std::pair{SIGTERM, "terminated"}, std::pair{SIGHUP, "its terminal was closed"},
                                      std::pair{SIGQUIT, "quit"}}) {
      // Ctrl+\ is the terminal editor's while it runs in the terminal's foreground, as under system().
      if (editing && signal == SIGQUIT) continue;
      const testing_support::NoCoreFiles noCore;
      SCOPED_TRACE(std::string(why) + (editing ? " with an editor open" : " at the prompt"));
      QvideRun run(kSample);
      const fs::path editor = run.Work().parent_path() / "termedit";
      std::ofstream(editor) << "#!/bin/sh\necho \"EDITOR SCREEN $1\"\nread line\n";
      fs::permissions(editor, fs::perms::owner_all);
      if (editing) {  // Open File in Notepad on the Project Explorer's module menu
        ASSERT_EQ(run.Run("", "App/App.vbp"), 0) << run.Err;
        ASSERT_EQ(Started(QVREG_PATH,
                          {"--registry", (run.Work().parent_path() / "registry.db").string(), "set",
                           "HKCU\\Software\\VB and VBA Program Settings\\Qorvanette\\Options", "ioujyhbgdfdfhgqfjasdrth",
                           "True"},
                          run.Work().parent_path())
                      .status,
                  0);
      }
      testing_support::TerminalRun terminal(AtTerminal(run, editing ? std::vector<std::string>{} : std::vector<std::string>{"--no-addin"},
                                                       {{"VISUAL", editor.string()}, {"QORVANETTE_RECORD_PROGRAMS", ""}}));
      ASSERT_TRUE(terminal.WaitFor("qvide> ")) << terminal.Screen;
      terminal.Type("rename modMain modStart\n");
      ASSERT_TRUE(terminal.WaitFor("qvide> ")) << terminal.Screen;
      if (editing) {
        terminal.Type("code modStart\n");
        ASSERT_TRUE(terminal.WaitFor("qvide> ")) << terminal.Screen;
        terminal.Type("menu 32 \"Open File in Notepad\"\n");
        ASSERT_TRUE(terminal.WaitFor("EDITOR SCREEN ")) << terminal.Screen;
      }
      ::kill(terminal.Pid(), signal);
      terminal.Finish();
      EXPECT_NE(terminal.Screen.find(std::string("qvide: ") + why +
                                     "; the run was stopped\r\nChanged and not saved: modStart (SampleOrders), SampleOrders.vbp\r\n"),
                std::string::npos)
          << terminal.Screen;
    }
  }
}

// A modal window the add-in shows waits at the terminal with its controls listed, as a modeless
// one does, so that the person sees the names `set` and `click` take.
TEST(CommandLine, AModalWindowAtTheTerminalShowsItsControls) {
  QvideRun run(kSample);
  testing_support::TerminalRun terminal(AtTerminal(run));
  ASSERT_TRUE(terminal.WaitFor("qvide> ")) << terminal.Screen;
  terminal.Type("menu 1 Add-Ins \"General Options\"\n");
  ASSERT_TRUE(terminal.WaitFor("frmGeneralOptions \"General Options\"\r\n  ")) << terminal.Screen;
  ASSERT_TRUE(terminal.WaitFor("txtUsername TextBox")) << terminal.Screen;
  ASSERT_TRUE(terminal.WaitFor("qvide> ")) << terminal.Screen;
  terminal.Type("close frmGeneralOptions\n");
  ASSERT_TRUE(terminal.WaitFor("qvide> ")) << terminal.Screen;
  terminal.Type("quit\n");
  EXPECT_EQ(terminal.Finish(), 0) << terminal.Screen;
}

// The terminal passes at most 4095 bytes of a typed or pasted line and drops the rest: a line that
// long may have been cut, and is refused, told and counted as failed, not run. A shorter long line
// passes whole.
TEST(CommandLine, ALineTheTerminalMayHaveCutIsNotRun) {
  QvideRun run(kSample);
  testing_support::TerminalRun terminal(AtTerminal(run, {"--no-addin"}));
  ASSERT_TRUE(terminal.WaitFor("qvide> ")) << terminal.Screen;
  terminal.Type("rename modMain m" + std::string(4000, 'x') + "\n");
  ASSERT_TRUE(terminal.WaitFor("line 1: error 380: ")) << terminal.Screen;
  ASSERT_TRUE(terminal.WaitFor("it has 4001 characters")) << terminal.Screen;
  ASSERT_TRUE(terminal.WaitFor("qvide> ")) << terminal.Screen;
  terminal.Type("rename modMain modStart " + std::string(5000, 'x') + "\n");
  ASSERT_TRUE(terminal.WaitFor("line 2: the line is as long as the terminal passes (4095 bytes) and may have been cut; "
                               "not run"))
      << terminal.Screen;
  ASSERT_TRUE(terminal.WaitFor("qvide> ")) << terminal.Screen;
  terminal.Type("quit\n");
  EXPECT_EQ(terminal.Finish(), 1) << terminal.Screen;
}

// A wrong command line is told with what mends it: the option or value named, the quoting a key
// path with blanks needs, the place of --registry, backslashes for slashes, a registry file that is
// not there (and is not made by a read), a script given where the project goes, the menu a command
// does not hold, and a component looked for in the new project qvide made when none was named.
TEST(CommandLine, AWrongCommandLineIsToldWithItsMend) {
  QvideRun run(kSample);
  const fs::path folder = run.Work().parent_path();
  const std::string registry = (folder / "registry.db").string(), typo = (folder / "regsitry.db").string();
  const std::string key = "HKCU\\Software\\VB and VBA Program Settings\\App";
  struct Case {
    const char* program;
    std::vector<std::string> args;
    int status;
    std::string told;
  } cases[] = {
      {QV_CORPUS_CHECK_PATH, {"--frobnicate", "x"}, 2, "qv_corpus_check: unknown option --frobnicate\nusage: qv_corpus_check "},
      {QV_CORPUS_CHECK_PATH, {"--timeout", "abc", "x"}, 2, "qv_corpus_check: --timeout takes a whole number from 1, not abc\n"},
      {QVREG_PATH, {"--registry", registry, "set", "HKCU\\Software\\VB", "and", "VBA", "Program", "Settings\\App", "k", "v"}, 2,
       "set takes KEYPATH NAME TEXT (3 words); 7 given; a key path or text with blanks is one word: quote it"},
      {QVREG_PATH, {"set", key, "k", "v", "--registry", registry}, 2, "; 5 given; --registry FILE comes before the command\n"},
      {QVREG_PATH, {"--registry", registry, "get", "HKCU/Software/App", "k"}, 2,
       "; its levels are parted by backslashes: HKCU\\Software\\App\n"},
      {QVREG_PATH, {"--registry", registry, "get", "HKCUSoftwareApp", "k"}, 2,
       "; unquoted, the shell takes the backslashes away: quote the key path (\"HKCU\\...\")\n"},
      {QVREG_PATH, {"--registry", typo, "get", key, "k"}, 2, "qvreg: there is no registry file " + typo + "; check its name"},
      {QVIDE_PATH, {"--registry", registry, (folder / "s1.qvs").string()}, 2,
       "(qvide opens a .vbp, a .vbg or a folder holding one; a script is given with --script FILE)\n"},
      {QV_CORPUS_CHECK_PATH, {"--only", "numbring", folder.string()}, 2,
       "qv_corpus_check: unknown command numbring in --only; the commands are open-save-all, "},
      {QV_RECORD_CHECK_PATH, {(folder / "nowhere").string()}, 2,
       "qv_record_check: " + (folder / "nowhere").string() + ": the folder does not exist\n"},
      {QVSS_PATH, {"bogus"}, 2, "qvss: unknown command bogus\nusage: qvss "},
      {QVSS_PATH, {"checkin", (folder / "srcsafe.ini").string()}, 2,
       "qvss: checkin takes INI USER $/PATH [FROMFILE]; 1 given\nusage: qvss "},
  };
  std::ofstream(folder / "s1.qvs") << "print modMain\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    const Ran ran = Started(c.program, c.args, folder);
    EXPECT_EQ(ran.status, c.status) << ran.err;
    EXPECT_NE(ran.err.find(c.told), std::string::npos) << ran.err;
  }
  EXPECT_FALSE(fs::exists(typo));

  EXPECT_EQ(run.Run("print Startup\n", "", "--no-addin"), 1);
  EXPECT_NE(run.Err.find("no component named Startup in Project1; its components are Form1 (Project1 is a new project, "
                         "made because no project was named; name the .vbp or .vbg after the script on qvide's command "
                         "line)"),
            std::string::npos)
      << run.Err;
  EXPECT_EQ(run.Run("menu Add-Ins \"Say Hello\" Foo\n", "App/App.vbp", "--addin " + shell::Quote(QV_TEST_ADDIN)), 1);
  EXPECT_NE(run.Err.find("; Say Hello holds no menu; `menu Add-Ins \"Say Hello\"` chooses it\n"), std::string::npos)
      << run.Err;
}

// Ctrl+C (or Ctrl+\) stops the corpus check at once: status 128 + the signal, told, nothing
// reported wrong, its runs removed.
TEST(CommandLine, CtrlCStopsTheCorpusCheckAtOnce) {
  struct {
    const char* key;
    int status;
    const char* told;
  } cases[] = {{"\x03", 130, "interrupted"}, {"\x1c", 131, "quit"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.told);
    QvideRun run;
    const fs::path err = run.Work("err.txt"), out = run.Work("out.txt");
    testing_support::TerminalRun check({{QV_CORPUS_CHECK_PATH, "--jobs", "1", QV_SHAPES}, {}, out.string(), err.string()});
    // The second project started (the cap only ends a run that hangs, however loaded the machine).
    for (int waited = 0; waited < 60000 && ReadAll(err).find("[2/") == std::string::npos; ++waited)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string started = ReadAll(err);
    const std::size_t second = started.find("[2/");
    ASSERT_NE(second, std::string::npos) << started;
    const std::string projects = started.substr(second + 3, started.find(']', second) - second - 3);
    ASSERT_NE(projects, "2") << "the stop must come before the last project";
    check.Type(c.key);
    EXPECT_EQ(check.Finish(), c.status) << ReadAll(err);
    // At once: the check stops within the project it is on and starts no later one.
    EXPECT_EQ(ReadAll(err).find("[" + projects + "/" + projects + "]"), std::string::npos) << ReadAll(err);
    EXPECT_NE(ReadAll(err).find(std::string("qv_corpus_check: ") + c.told + "; the check was stopped\n"), std::string::npos)
        << ReadAll(err);
    EXPECT_EQ(ReadAll(out), "");
    EXPECT_FALSE(fs::exists(vb::TempFolder() / ("qv-corpus-" + std::to_string(check.Pid()))));
  }

  // A run the stop cut short is no failure to look into: no command is run again module by module
  // (a retry's run is kept as COMMAND-N), and no command after the stop is started.
  QvideRun run;
  const fs::path err = run.Work("err.txt");
  testing_support::TerminalRun check(
      {{QV_CORPUS_CHECK_PATH, "--jobs", "1", "--keep", QV_SHAPES}, {}, run.Work("out.txt").string(), err.string()});
  for (int waited = 0; waited < 6000 && ReadAll(err).find("[2/") == std::string::npos; ++waited)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  check.Type("\x03");
  EXPECT_EQ(check.Finish(), 130) << ReadAll(err);
  const fs::path kept = vb::TempFolder() / ("qv-corpus-" + std::to_string(check.Pid()));
  ASSERT_TRUE(fs::exists(kept)) << ReadAll(err);
  std::vector<std::string> retried;
  for (const auto& project : fs::directory_iterator(kept))  // a folder a project, a folder a run in it
    if (project.is_directory())
      for (const auto& e : fs::directory_iterator(project.path()))
        if (e.is_directory() && std::regex_match(e.path().filename().string(), std::regex("[a-z-]+-[0-9]+")))
          retried.push_back(e.path().string());
  fs::remove_all(kept);
  EXPECT_EQ(retried, std::vector<std::string>{});
}

// At a terminal qvss asks for a password there, as passwd does, and shows nothing of what is typed.
TEST(CommandLine, QvssAsksForAPasswordAtTheTerminalWithoutShowingIt) {
  QvideRun run;
  const fs::path folder = run.Work(), ini = folder / "ss" / "srcsafe.ini", project = folder / "P";
  fs::create_directories(project);
  std::ofstream(project / "a.txt") << "text\n";
  {
    const qvtest::ScopedEnv password("QVSS_PASSWORD", "s3cret");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"create", ini.string(), (folder / "ss" / "data").string()},
          std::vector<std::string>{"adduser", ini.string(), "bob"},
          std::vector<std::string>{"addproject", ini.string(), "$/P", project.string()},
          std::vector<std::string>{"workfold", ini.string(), "bob", "$/P", project.string()}})
      ASSERT_EQ(Started(QVSS_PATH, args, folder).status, 0) << args[0];
  }
  struct Case {
    std::vector<std::string> args;
    std::string asked;
  } cases[] = {{{"checkout", ini.string(), "bob", "$/P/a.txt"}, "Password for bob: "},
               {{"adduser", ini.string(), "carol"}, "New password for carol: "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    std::vector<std::string> argv{QVSS_PATH};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    testing_support::TerminalRun qvss({argv, {{"QVSS_PASSWORD", ""}, {"LC_ALL", "C"}}});
    ASSERT_TRUE(qvss.WaitFor(c.asked)) << qvss.Screen;
    qvss.Type("s3cret\n");
    EXPECT_EQ(qvss.Finish(), 0) << qvss.Screen;
    EXPECT_EQ(qvss.Screen.find("s3cret"), std::string::npos) << qvss.Screen;
  }
  EXPECT_EQ(fs::status(project / "a.txt").permissions() & fs::perms::owner_write, fs::perms::owner_write);  // checked out

  // Ctrl+C or Ctrl+\ at the question ends qvss with the terminal's echo back on; the shell that
  // started it, as a person's does, outlives the key and tells the echo.
  const std::string askThenTell = "trap : INT QUIT; \"$0\" adduser \"$1\" dave; if stty -a | grep -q -- ' -echo '; then echo ECHO-OFF; "
                                  "else echo ECHO-ON; fi";
  for (const char* key : {"\x03", "\x1c"}) {
    SCOPED_TRACE(static_cast<int>(key[0]));
    testing_support::TerminalRun qvss(
        {{"/bin/sh", "-c", askThenTell, QVSS_PATH, ini.string()}, {{"QVSS_PASSWORD", ""}, {"LC_ALL", "C"}}});
    ASSERT_TRUE(qvss.WaitFor("New password for dave: ")) << qvss.Screen;
    qvss.Type(std::string("half") + key);
    ASSERT_TRUE(qvss.WaitFor("ECHO-")) << qvss.Screen;
    EXPECT_TRUE(qvss.WaitFor("ON")) << qvss.Screen;
  }

  // Stopped at the question (Ctrl+Z) and brought back (fg) in a person's shell, it asks again and
  // still shows nothing of what is typed.
  testing_support::TerminalRun shell({{"/bin/bash", "--norc", "--noprofile", "-i"}, {{"PS1", "SH$ "}, {"LC_ALL", "C"}}});
  ASSERT_TRUE(shell.WaitFor("SH$ ")) << shell.Screen;
  shell.Type(shell::Quote(QVSS_PATH) + " adduser " + shell::Quote(ini.string()) + " erin; echo ASKED-$?\n");
  ASSERT_TRUE(shell.WaitFor("New password for erin: ")) << shell.Screen;
  shell.Type("\x1a");
  ASSERT_TRUE(shell.WaitFor("SH$ ")) << shell.Screen;
  shell.Type("fg\n");
  ASSERT_TRUE(shell.WaitFor("New password for erin: ")) << shell.Screen;
  shell.Type("s3cret\n");
  ASSERT_TRUE(shell.WaitFor("SH$ ")) << shell.Screen;
  shell.Type("exit\n");
  shell.Finish();
  EXPECT_EQ(shell.Screen.find("s3cret"), std::string::npos) << shell.Screen;
}

}  // namespace
