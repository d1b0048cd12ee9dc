// What qvide prints must land: a line whose output went to a full disk or a closed standard
// output fails, named, and the run ends with status 1.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "QvideRun.h"
#include "support/ShellQuote.h"

namespace {

namespace fs = std::filesystem;
using qvide::testing::QvideRun;
using qvide::testing::ReadAll;

// Builds a one-module project and a script in a temporary folder, then starts qvide once per
// unusable standard output and checks its exit status and error text. The shell command is
// assembled here because QvideRun's own run methods redirect output to a regular file.
TEST(PrintedOutputQvide, ALineWhoseOutputDidNotLandFails) {
  QvideRun run;
  std::ofstream(run.Work("P.vbp"), std::ios::binary) << "Type=Exe\r\nModule=Module1; Module1.bas\r\nName=\"P\"\r\n";
  std::ofstream(run.Work("Module1.bas"), std::ios::binary)
      << "Attribute VB_Name = \"Module1\"\r\nPublic Sub Main()\r\nEnd Sub\r\n";
  std::ofstream(run.Work("script.qvs"), std::ios::binary) << "print Module1\nprint Module1\n";
  const fs::path err = run.Work("err.txt");
  struct Case {
    const char* output;
    const char* reason;
  };
  // Each output is pasted unquoted after ">": "&-" must reach the shell as ">&-", which closes the
  // descriptor, while writes to /dev/full fail with ENOSPC.
  for (const Case& c : {Case{"/dev/full", "No space left on device"}, Case{"&-", "standard output is closed"}}) {
    SCOPED_TRACE(c.output);
    // "2>" truncates err.txt on each pass, so the second case cannot match the first one's
    // message.
    const std::string command = shell::Quote(QVIDE_PATH) + " --no-addin --registry " +
                                shell::Quote(run.Work("registry.db")) + " --script " + shell::Quote(run.Work("script.qvs")) +
                                " " + shell::Quote(run.Work("P.vbp")) + " </dev/null >" + c.output + " 2>" +
                                shell::Quote(err);
    const int status = std::system(command.c_str());
    // A run ended by a signal gives -1, so a crash cannot pass for status 1.
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
    EXPECT_NE(ReadAll(err).find(std::string("line 1: what it printed was not written to standard output: ") + c.reason),
              std::string::npos)
        << ReadAll(err);
  }
}

}  // namespace
