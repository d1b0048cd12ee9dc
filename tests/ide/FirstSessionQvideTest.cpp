// README's first session is run as a newcomer copies it: its shell block, from the repository's
// root, with the programs this build made. It must print what README says it prints, and its
// format must only indent, as README promises.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "QvideRun.h"
#include "support/CrLfLines.h"
#include "support/ShellQuote.h"

namespace {

namespace fs = std::filesystem;
using qvide::testing::ReadAll;

// The text between the line that opens a fence after `mark` and the fence that closes it.
std::string BlockAfter(const std::string& text, const std::string& mark, const std::string& fence) {
  const std::size_t at = text.find(mark);
  if (at == std::string::npos) return {};
  const std::size_t open = text.find(fence, at);
  if (open == std::string::npos) return {};
  const std::size_t start = text.find('\n', open) + 1;
  const std::size_t end = text.find("\n```\n", start - 1);
  if (end == std::string::npos) return {};
  return text.substr(start, end + 1 - start);
}

// mktemp's folder, wherever TMPDIR put it, read as README's reader sees it: "$w".
std::string WithoutTheTemporaryFolder(const std::string& text) {
  static const std::regex folder(R"([^ \n]*/tmp\.[A-Za-z0-9]{6,})");
  return std::regex_replace(text, folder, "$$w");
}

// The line without its blanks, to tell an indent from any other change.
std::string Unblanked(std::string line) {
  std::erase_if(line, [](char c) { return c == ' ' || c == '\t'; });
  return line;
}

TEST(FirstSession, PrintsWhatReadmeShowsAndOnlyIndents) {
  const qvide::testing::QvideRun run;  // a temporary folder of the test's own, removed at its end
  const fs::path root = run.Work().parent_path();
  const fs::path source = QV_SOURCE_DIR;
  const std::string readme = ReadAll(source / "README.md");
  std::string script = BlockAfter(readme, "## A first session", "```sh");
  const std::string printed = BlockAfter(readme, "<!-- first session: what it prints -->", "```");
  ASSERT_FALSE(script.empty()) << "README has no shell block under \"A first session\"";
  ASSERT_FALSE(printed.empty()) << "README shows nothing under \"<!-- first session: what it prints -->\"";
  for (const auto& [built, program] : {std::pair{std::string("build/ide/qvide"), std::string(QVIDE_PATH)},
                                       std::pair{std::string("build/platform/registry/qvreg"), std::string(QVREG_PATH)}}) {
    const std::size_t at = script.find(built);
    ASSERT_NE(at, std::string::npos) << built << " is not in README's first session";
    script.replace(at, built.size(), shell::Quote(program));
  }
  std::ofstream(root / "first.sh", std::ios::binary) << script;

  const std::string command = "cd " + shell::Quote(source) + " && TMPDIR=" + shell::Quote(root) + " sh " +
                              shell::Quote(root / "first.sh") + " >" + shell::Quote(root / "out.txt") + " 2>&1";
  std::system(command.c_str());
  const std::string out = ReadAll(root / "out.txt");
  EXPECT_EQ(WithoutTheTemporaryFolder(out), WithoutTheTemporaryFolder(printed))
      << "README's first session prints otherwise now: paste what it prints under \"A first session\"";

  // The copy the session formatted and saved: every line it changed differs only in its blanks.
  fs::path copy;
  for (const auto& entry : fs::directory_iterator(root))
    if (entry.is_directory() && fs::exists(entry.path() / "sample" / "Sample.vbg")) copy = entry.path() / "sample";
  ASSERT_FALSE(copy.empty()) << out;
  int changed = 0;
  for (const auto& entry : fs::recursive_directory_iterator(source / "examples" / "sample")) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), source / "examples" / "sample");
    const std::vector<std::string> before = CrLfLines(ReadAll(entry.path())), after = CrLfLines(ReadAll(copy / relative));
    ASSERT_EQ(before.size(), after.size()) << relative;
    for (std::size_t i = 0; i < before.size(); ++i) {
      if (before[i] == after[i]) continue;
      ++changed;
      EXPECT_EQ(Unblanked(before[i]), Unblanked(after[i])) << relative << " line " << i + 1;
    }
  }
  EXPECT_GT(changed, 0) << "the session's format changed nothing";
}

}  // namespace
