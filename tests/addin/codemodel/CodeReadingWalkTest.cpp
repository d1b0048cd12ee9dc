// A module's reading takes each line's statement, comment and #If facts from the procedure map's
// own walk, so the module is read once. Held against a walk of its own over the same lines, as the
// reading was once made, for every module of the sample projects (and of the corpus beside the
// checkout, where there is one), in 1252 and in a double-byte page, whole and around each line.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../vbide/TempCopy.h"
#include "CodeModelTest.h"
#include "codemodel/CodeReader.h"
#include "support/CodePageInForce.h"
#include "support/FilesBelow.h"
#include "vbrt/files/Paths.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// The facts of lines first to last as a walk of their own reads them (line numbers the module's).
struct Walked {
  struct Facts {
    long statementStart = 0;
    Directive directive = Directive::None;
    Place place, after;
    bool commentOrBlank = false;
  };
  std::vector<Facts> lines;
  std::vector<DirectiveBlock> blocks;
};

Walked Walk(const vbide::CodeModule& cm, long first, long last) {
  Walked w;
  w.lines.resize(static_cast<std::size_t>(std::max(0L, last - first + 1)));
  vbide::code::DirectiveBlocks blocks;
  std::vector<std::size_t> open;
  Place current;
  for (long i = first; i <= last;) {
    long j = i;
    while (j < last && IsContinued(cm.Line(j))) ++j;
    const std::string_view line = cm.Line(i);
    const Place before = current;
    const Directive d = blocks.Apply(line);
    bool commentOrBlank = false;
    if (d == Directive::None) {
      const CodeLine read = ReadCodeLine(line);
      commentOrBlank = read.statements.empty() && read.label.empty();
    }
    Place after = blocks.Where();
    if (d == Directive::EndIf && !open.empty()) after = w.blocks[open.back()].outer;
    current = after;
    for (long k = i; k <= j; ++k) w.lines[static_cast<std::size_t>(k - first)] = {i, d, blocks.Where(), after, commentOrBlank};
    if (d == Directive::If) {
      open.push_back(w.blocks.size());
      w.blocks.push_back({before, i, 0, {}});
    } else if ((d == Directive::ElseIf || d == Directive::Else) && !open.empty()) {
      w.blocks[open.back()].branchLines.push_back(i);
    } else if (d == Directive::EndIf && !open.empty()) {
      w.blocks[open.back()].endLine = i;
      open.pop_back();
    }
    i = j + 1;
  }
  return w;
}

std::string Shown(const Place& p) { return std::to_string(p.block) + "." + std::to_string(p.branch); }

// The reading of lines first to last, held against the walk; false at the first difference.
bool SameAsWalked(const CodeReading& read, const vbide::CodeModule& cm, long first, long last, const std::string& where) {
  const Walked w = Walk(cm, first, last);
  for (long l = first; l <= last; ++l) {
    const Walked::Facts& f = w.lines[static_cast<std::size_t>(l - first)];
    const std::string at = where + " line " + std::to_string(l) + " of " + std::to_string(first) + "-" + std::to_string(last);
    EXPECT_EQ(read.StatementStart(l), f.statementStart) << at;
    EXPECT_EQ(read.DirectiveAt(l), f.directive) << at;
    EXPECT_EQ(Shown(read.PlaceOf(l)), Shown(f.place)) << at;
    EXPECT_EQ(Shown(read.PlaceAfter(l)), Shown(f.after)) << at;
    EXPECT_EQ(read.IsCommentOrBlank(l), f.commentOrBlank) << at;
    if (::testing::Test::HasFailure()) return false;
  }
  EXPECT_EQ(read.Blocks().size(), w.blocks.size()) << where;
  for (std::size_t b = 0; b < std::min(read.Blocks().size(), w.blocks.size()); ++b) {
    const DirectiveBlock &got = read.Blocks()[b], &want = w.blocks[b];
    EXPECT_EQ(Shown(got.outer), Shown(want.outer)) << where << " block " << b;
    EXPECT_EQ(got.ifLine, want.ifLine) << where << " block " << b;
    EXPECT_EQ(got.endLine, want.endLine) << where << " block " << b;
    EXPECT_EQ(got.branchLines, want.branchLines) << where << " block " << b;
  }
  return !::testing::Test::HasFailure();
}

class CodeReadingWalkTest : public CodeModelTest {
 protected:
  // The whole module, then the reading around the first line of each procedure and of the
  // declarations, as the tools that write at a caret make it.
  void Check(const vbide::CodeModule& cm, const std::string& where) {
    const CodeReading whole(cm);
    if (!SameAsWalked(whole, cm, 1, cm.CountOfLines(), where)) return;
    EXPECT_EQ(whole.DeclarationLines(), cm.CountOfDeclarationLines()) << where;
    std::vector<long> carets = {1};
    for (const ProcedureLines& p : whole.Procedures()) carets.push_back(p.start);
    for (long caret : carets) {
      if (caret > cm.CountOfLines()) continue;
      long first = 1, last = cm.CountOfDeclarationLines();
      if (caret > last && !cm.ProcRangeOfLine(caret, first, last)) {
        first = last + 1;
        last = cm.CountOfLines();
      }
      if (!SameAsWalked(CodeReading::Around(cm, caret), cm, first, last, where)) return;
    }
  }

  void CheckFolder(const fs::path& folder) {
    for (const fs::path& file : qvtest::FilesBelow(folder, {".bas", ".cls", ".frm", ".ctl", ".dsr", ".pag", ".dob"})) {
      std::shared_ptr<vbide::VBComponent> component;
      try {
        component = project->VBComponents().AddFile(vb::PathText(file));
      } catch (const vb::VbError&) {
        continue;  // a file the IDE would not load either
      }
      ++modules_;
      Check(*component->CodeModule(), file.string());
      project->VBComponents().Remove(component);
      if (HasFailure()) return;
    }
  }

  void CheckSamples() {
    CheckFolder(QV_TEST_FIXTURES);
    CheckFolder(fs::path(QV_SHARED_FIXTURES) / "vb6");
    if (const fs::path corpus = fs::path(QV_SHARED_FIXTURES).parent_path() / "corpus"; fs::is_directory(corpus))
      CheckFolder(corpus);
    EXPECT_GT(modules_, 20);
  }

  int modules_ = 0;
};

TEST_F(CodeReadingWalkTest, EveryModuleOfTheSamplesIsReadAsAWalkOfItsOwnReadsIt) { CheckSamples(); }

TEST_F(CodeReadingWalkTest, EveryModuleOfTheSamplesIsReadAsAWalkOfItsOwnReadsItInADoubleBytePage) {
  qvtest::CodePageInForce page(932);
  CheckSamples();
}

// Double-byte text whose second bytes are "_" (ダ 835F) and letters, and bytes above 0x80 before a
// quote, an apostrophe, a colon or a "_" that no second byte can be: read as their own characters.
TEST_F(CodeReadingWalkTest, DoubleByteLinesAroundDirectivesCommentsAndContinuations) {
  qvtest::CodePageInForce page(932);
  auto cm = Module({"Option Explicit", "#If \x83\x5F Then", "Private \x83\x5F As Long _", "#Else",
                    "\x81' \x83\x41 _", "x \x81:", "#End If", "Public Sub \x83\x5F\x95\x5C()", "    s = \"\x81\"\": t = 1",
                    "    #If A Then", "    Rem \x83\x5F _", "    x = 1 \x81_", "    #ElseIf B Then", "\x81\x5F _",
                    "    #EndIf", "    ' \x81 _", "End Sub", "\x83\x5F: End Sub"});
  Check(*cm, "double-byte module");
}

}  // namespace
}  // namespace qv::test
