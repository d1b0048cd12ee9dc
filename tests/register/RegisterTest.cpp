// Register run with a script on a registry file of its own: OK (or Esc) leaves the file
// manager's four commands, Exit leaves nothing, and a registry that can't be written keeps the
// window open with a message.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "registry/Registry.h"
#include "support/ShellQuote.h"
#include "vbrt/files/TempFolder.h"

namespace {

namespace fs = std::filesystem;

struct Ran {
  int status = -1;
  std::string out, err;
};

class RegisterRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (vb::TempFolder() / "qv-register-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }

  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  Ran Register(const std::string& script) {
    std::ofstream(dir / "script.txt", std::ios::binary) << script;
    return Started("--registry '" + (dir / "registry.db").string() + "' --script '" + (dir / "script.txt").string() +
                   "'");
  }
  // Register with these arguments, standard input read from `input` (a file: no terminal).
  Ran Started(const std::string& args, const std::string& input = {}) {
    std::ofstream(dir / "in.txt", std::ios::binary) << input;
    std::string command = shell::Quote(REGISTER_PATH) + " " + args + " <'" + (dir / "in.txt").string() + "' >'" +
                          (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
    Ran ran;
    int status = std::system(command.c_str());
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ran.out = Read(dir / "out");
    ran.err = Read(dir / "err");
    return ran;
  }
  // qvreg get of a command's default value ("" and a failing status when it is missing).
  std::string Command(const std::string& key) {
    std::string command = shell::Quote(QVREG_PATH) + " --registry '" + (dir / "registry.db").string() +
                          "' get 'HKEY_CLASSES_ROOT\\" + key + "' '' 2>/dev/null";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
    return out;
  }
  std::vector<std::string> Commands() {
    std::vector<std::string> values;
    for (const char* type : {"dllFile", "ocxFile"})
      for (const char* verb : {"Register Component", "UnRegister Component"})
        values.push_back(Command(std::string(type) + "\\Shell\\" + verb + "\\Command"));
    return values;
  }

  fs::path dir;
};

const std::vector<std::string> kWritten{"Regsvr32 \"%1\"\n", "Regsvr32 /u \"%1\"\n", "Regsvr32 \"%1\"\n",
                                        "Regsvr32 /u \"%1\"\n"};
const std::vector<std::string> kNone(4, "");

TEST_F(RegisterRun, OkOrEscWritesTheFourCommandsAndExitNothing) {
  struct Case {
    const char* script;
    const std::vector<std::string>& expected;
  };
  const Case cases[] = {
      {"click frmRegister.cmdOk\n", kWritten},
      {"keys frmRegister {ESC}\n", kWritten},
      {"click frmRegister.mnuExit\n", kNone},
  };
  for (const Case& c : cases) {
    fs::remove(dir / "registry.db");
    Ran ran = Register(c.script + std::string("read frmRegister.Caption\n"));  // not reached: the window is gone
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out, "") << c.script;
    EXPECT_EQ(ran.err, "show frmRegister\nhide frmRegister\n") << c.script;
    EXPECT_EQ(Commands(), c.expected) << c.script;
  }
  // A second run writes the same values again, without a message.
  Ran again = Register("click frmRegister.cmdOk\n");
  EXPECT_EQ(again.err, "show frmRegister\nhide frmRegister\n");
  EXPECT_EQ(Commands(), kWritten);
}

// Lines read from a pipe are told when they fail and the session goes on, but the status says
// so at the end, as qvide's does; a wrong option is named.
TEST_F(RegisterRun, APipedSessionEndsWithTheFailureItToldAndAWrongOptionIsNamed) {
  Ran ran = Started("--registry '" + (dir / "registry.db").string() + "'",
                    "click frmRegister.cmdNone\nclick frmRegister.cmdOk\n");
  EXPECT_EQ(ran.status, 1) << ran.err;
  EXPECT_NE(ran.err.find("line 1: frmRegister has no control cmdNone"), std::string::npos) << ran.err;
  EXPECT_EQ(Commands(), kWritten);

  // help, which an unknown action's message points to, lists the window's actions; a line left
  // with an open quote is a failed line too.
  ran = Started("--registry '" + (dir / "registry.db").string() + "'", "help\nclick frmRegister.cmdOk\n");
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_NE(ran.out.find("\n  click FORM.CONTROL "), std::string::npos) << ran.out;
  ran = Started("--registry '" + (dir / "registry.db").string() + "'", "click \"frmRegister.cmdOk\nclick frmRegister.cmdOk\n");
  EXPECT_EQ(ran.status, 1) << ran.err;
  EXPECT_NE(ran.err.find("line 1: unterminated quote\n"), std::string::npos) << ran.err;

  ran = Started("--bogus");
  EXPECT_EQ(ran.status, 2);
  EXPECT_EQ(ran.err.rfind("Register: unknown option --bogus\nusage: Register", 0), 0u) << ran.err;
}

TEST_F(RegisterRun, ARegistryThatCannotBeWrittenKeepsTheWindowOpen) {
  reg::OpenStore(dir / "registry.db");
  reg::OpenStore(dir / "other.db");
  // Another program holds the registry's write lock for the whole run.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "registry.db").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  Ran ran = Register("click frmRegister.cmdOk\nanswer OK\nread frmRegister.Caption\n");
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  // The window stays for another try; closed without one, the status tells the caller it failed.
  EXPECT_EQ(ran.status, 2) << ran.err;
  EXPECT_EQ(ran.out, "Vellmark\n");
  EXPECT_NE(ran.err.find("msgbox [Register] Could not configure your computer to use this tool. -> OK"),
            std::string::npos)
      << ran.err;
  EXPECT_EQ(Commands(), kNone);
}

// What Register prints must land: its help to a full disk or a closed standard output fails.
TEST_F(RegisterRun, HelpThatIsNotPrintedFailsTheRun) {
  for (const char* output : {"/dev/full", "&-"}) {
    SCOPED_TRACE(output);
    const std::string command =
        shell::Quote(REGISTER_PATH) + " --help >" + output + " 2>" + shell::Quote(dir / "err");
    const int status = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
    EXPECT_EQ(Read(dir / "err").rfind("Register: what was printed was not written to standard output: ", 0), 0u)
        << Read(dir / "err");
  }
}

}  // namespace
