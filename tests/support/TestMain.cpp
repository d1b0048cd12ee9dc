// The main of every test program: its tests run under the locale the tests' build names
// (QV_TEST_LOCALE: UTF-8, as names on disk are, whose code page is 1252), whatever the runner's.
// The locale decides the code page a project's text is taken in (unless QORVANETTE_CODEPAGE names
// one), the terminal's character set, the decimal separator and the system's messages, so a suite
// run under zh_CN.GBK, or by someone who set QORVANETTE_CODEPAGE=949 for their projects, would
// otherwise check 936 or 949 results against 1252 ones. Every variable of the runner's locale
// goes, so that none reaches the tests or the programs they start; a test about another locale or
// code page names it for its own scope (ScopedEnv, CodePageInForce) or for the program it starts
// (`LC_ALL=...` there).
//
// Nor do the tests touch the runner's own data: the settings store and the records of cut saves
// that a program finds by default (under XDG_DATA_HOME) lie in a folder of this build's own
// (QV_TEST_DATA_HOME), so a store the runner's installed Qorvanette or another build wrote, in
// whatever format, never meets them, and theirs never meets it. A test about the default place
// names its own folder for its scope.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

// Whether the environment had to change: a variable of the runner's locale there, or another
// LC_ALL.
bool NameTheLocale() {
  std::vector<std::string> runners;
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string_view name = std::string_view(*entry).substr(0, std::string_view(*entry).find('='));
    if (name == "LANG" || name == "LANGUAGE" || (name.starts_with("LC_") && name != "LC_ALL") ||
        name == "QORVANETTE_CODEPAGE")
      runners.emplace_back(name);
  }
  for (const std::string& name : runners) ::unsetenv(name.c_str());
  const char* all = std::getenv("LC_ALL");
  const bool named = all && std::string_view(all) == QV_TEST_LOCALE;
  ::setenv("LC_ALL", QV_TEST_LOCALE, 1);
  return !runners.empty() || !named;
}

}  // namespace

int main(int argc, char** argv) {
  ::setenv("XDG_DATA_HOME", QV_TEST_DATA_HOME, 1);
  ::unsetenv("QORVANETTE_REGISTRY");
  // What the libraries set up as the program loaded (the forms' registry compares names in the
  // code page) was read under the runner's locale: the program starts again under the named one.
  if (NameTheLocale()) ::execv("/proc/self/exe", argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
