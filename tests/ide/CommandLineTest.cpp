// What the programs tell a person at the command line: --help and --version, a script that cannot
// be read whole, a project opened in part, and a session at the terminal ended with work unsaved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "QvideRun.h"
#include "support/ShellQuote.h"
#include "support/Terminal.h"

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
                           Program{QVSS_PATH, "qvss"}, Program{QVHHC_PATH, "qvhhc"}}) {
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
// reaches standard error, in the C locale and a UTF-8 one.
TEST(CommandLine, EveryProgramShowsANamesControlCharacters) {
  QvideRun run;
  const fs::path folder = run.Work();
  const std::string osc = "a\x1B]0;PWNED\x07" "b";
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
  };
  const char* before = std::getenv("LC_ALL");
  const std::string was = before ? before : "";
  for (const char* locale : {"C", "C.UTF-8"}) {
    ::setenv("LC_ALL", locale, 1);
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
  if (before)
    ::setenv("LC_ALL", was.c_str(), 1);
  else
    ::unsetenv("LC_ALL");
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
  terminal.Type("\x04");  // Ctrl-D
  ASSERT_TRUE(terminal.WaitFor("Save the changes before ending? (yes, no, cancel) ")) << terminal.Screen;
  EXPECT_EQ(ReadAll(run.Work("App/modMain.bas")), before);
  terminal.Type("yes\n");
  EXPECT_EQ(terminal.Finish(), 0) << terminal.Screen;
  EXPECT_EQ(terminal.Screen.find("print modSt\r\n"), std::string::npos) << terminal.Screen;  // never run
  EXPECT_NE(ReadAll(run.Work("App/modMain.bas")).find("Attribute VB_Name = \"modStart\""), std::string::npos);
}

}  // namespace
