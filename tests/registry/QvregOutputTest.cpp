// What qvreg prints must land: to a full disk (/dev/full) or a closed standard output, the command
// fails, naming what was not written, and the registry file is left as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "RegistryFixture.h"

namespace {

namespace fs = std::filesystem;
using regtest::FreshRegistry;

struct Printed {
  int status;
  std::string err;
};

class QvregOutput : public FreshRegistry {
 protected:
  // qvreg with its standard output sent as `output` says ("/dev/full", "&-" closed, a file).
  Printed Run(const std::string& args, const std::string& output) {
    const fs::path err = dir / "err.txt";
    const std::string command = regtest::Qvreg(file, args) + " >" + output + " 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    std::ifstream in(err, std::ios::binary);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(std::istreambuf_iterator<char>(in), {})};
  }
};

TEST_F(QvregOutput, WhatIsPrintedToAFullDiskOrAClosedOutputFailsTheCommand) {
  reg::HKEY key = regtest::Create(reg::HKEY_CURRENT_USER, "Software\\Qorvanette\\Options");
  regtest::Set(key, "Colour", reg::REG_SZ, regtest::Sz("Blue"));
  reg::RegCloseKey(key);
  const std::string keyPath = "'HKCU\\Software\\Qorvanette'";
  struct Case {
    std::string args, what;
  };
  const Case commands[] = {
      {"export " + keyPath, "the export of HKCU\\Software\\Qorvanette"},
      {"get 'HKCU\\Software\\Qorvanette\\Options' Colour", "the value"},
      {"--help", "the help"},
  };
  const struct {
    const char* output;
    const char* reason;
  } outputs[] = {{"/dev/full", "No space left on device"}, {"&-", "standard output is closed"}};
  const std::string stored = Run("export " + keyPath, "'" + (dir / "before.reg").string() + "'").err;
  ASSERT_EQ(stored, "");
  for (const Case& c : commands) {
    for (const auto& o : outputs) {
      SCOPED_TRACE(c.args + " >" + o.output);
      const Printed printed = Run(c.args, o.output);
      EXPECT_EQ(printed.status, 2);
      EXPECT_EQ(printed.err, "qvreg: " + c.what + " was not written to standard output: " + o.reason + "\n");
    }
    // To a file it lands, with status 0.
    EXPECT_EQ(Run(c.args, "'" + (dir / "out.txt").string() + "'").status, 0) << c.args;
  }
  // The registry is as it was: nothing it printed went into its file.
  EXPECT_EQ(Run("export " + keyPath, "'" + (dir / "after.reg").string() + "'").status, 0);
  std::ifstream before(dir / "before.reg", std::ios::binary), after(dir / "after.reg", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(before), {}), std::string(std::istreambuf_iterator<char>(after), {}));
}

}  // namespace
