// A code module's lines against a plain list of strings: after every edit of a sequence, Line,
// Lines, CountOfLines and the file a save writes say what the list says; inside an edit a view
// of a line outlives every change; what the module holds stays a few times its text however many
// passes run over it; and a pass that fails, at the cap or anywhere else, changes nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "TempCopy.h"
#include "support/CrLfLines.h"
#include "vbide/VBE.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWrite.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Strings.h"

namespace vbide {
namespace {

using testing::OwnFixtures;
using testing::TempCopy;
namespace fs = std::filesystem;

// What the module should hold: its lines, and whether the last one has no line break after it.
struct Model {
  std::vector<std::string> lines;
  bool openEnd = false;
  std::string name = "modStore";

  std::string Joined() const {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\r\n" : "") + lines[i];
    return out;
  }
  std::string File() const {
    return "Attribute VB_Name = \"" + name + "\"\r\n" + Joined() + (openEnd || lines.empty() ? "" : "\r\n");
  }

  void Insert(long line, const std::string& text) {
    const std::vector<std::string> parts = CrLfLines(text);
    if (lines.empty()) openEnd = false;
    const std::size_t at = std::min(static_cast<std::size_t>(line - 1), lines.size());
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), parts.begin(), parts.end());
  }
  void Delete(long line, long count) {
    lines.erase(lines.begin() + line - 1, lines.begin() + line - 1 + count);
    if (lines.empty()) openEnd = false;
  }
  void Replace(long line, const std::string& text) {
    std::vector<std::string> parts = CrLfLines(text);
    lines[static_cast<std::size_t>(line - 1)] = parts[0];
    lines.insert(lines.begin() + line, parts.begin() + 1, parts.end());
  }
};

enum class Op { Insert, Delete, Replace };
struct Edit {
  Op op;
  long line;  // 0: the last line; -1: one past it
  long count;
  std::string text;
};

class LineStorageTest : public ::testing::Test {
 protected:
  // A module read from a file of these lines (ending without a line break when openEnd).
  std::shared_ptr<VBComponent> Open(const Model& model) {
    const auto file = copy / (model.name + ".bas");
    vb::WriteFileAtomic(file, model.File());
    if (vbe.VBProjects().Count() == 0) vbe.OpenProject(vb::PathText(copy / "Main/Main.vbp"));
    return vbe.VBProjects().Item(1)->VBComponents().Import(vb::PathText(file));
  }

  static void Check(const VBComponent& component, const Model& model, const std::string& step) {
    SCOPED_TRACE(step);
    const CodeModule& cm = *component.CodeModule();
    const long n = static_cast<long>(model.lines.size());
    ASSERT_EQ(cm.CountOfLines(), n);
    for (long i = 1; i <= n; ++i) ASSERT_EQ(cm.Line(i), model.lines[static_cast<std::size_t>(i - 1)]) << i;
    EXPECT_EQ(cm.Line(n + 1), "");
    EXPECT_EQ(cm.Lines(1, n), model.Joined());
    EXPECT_EQ(component.FileText(), model.File());
  }

  static void Apply(VBComponent& component, Model& model, const Edit& e) {
    CodeModule& cm = *component.CodeModule();
    const long last = static_cast<long>(model.lines.size());
    const long line = e.line == 0 ? last : e.line == -1 ? last + 1 : e.line;
    switch (e.op) {
      case Op::Insert:
        cm.InsertLines(line, e.text);
        model.Insert(line, e.text);
        break;
      case Op::Delete:
        cm.DeleteLines(line, e.count);
        model.Delete(line, e.count);
        break;
      case Op::Replace:
        cm.ReplaceLine(line, e.text);
        model.Replace(line, e.text);
        break;
    }
  }

  TempCopy copy{OwnFixtures()};
  VBE vbe;
};

TEST_F(LineStorageTest, EditSequencesKeepTheLinesAndTheSavedFile) {
  const std::string longText(300, 'x');
  const struct {
    const char* name;
    std::vector<std::string> lines;
    bool openEnd;
    std::vector<Edit> edits;
  } cases[] = {
      {"both ends",
       {"Option Explicit", "", "Sub A()", "End Sub"},
       false,
       {{Op::Insert, 1, 0, "' top"},
        {Op::Insert, -1, 0, "' bottom"},
        {Op::Replace, 1, 0, "' new top"},
        {Op::Replace, 0, 0, "' new bottom, longer than the line it replaces"},
        {Op::Delete, 1, 1, ""},
        {Op::Delete, 0, 1, ""}}},
      {"multi-line texts",
       {"a", "b", "c"},
       false,
       {{Op::Insert, 2, 0, "x\r\ny\r\nz"},
        {Op::Replace, 1, 0, "p\r\nq"},
        {Op::Insert, 3, 0, "ends in a break\r\n"},
        {Op::Replace, 0, 0, "last\r\nand after"},
        {Op::Delete, 2, 4, ""}}},
      {"an open-ended last line",
       {"Sub A()", "End Sub"},
       true,
       {{Op::Insert, -1, 0, "Sub B()\r\nEnd Sub"},
        {Op::Replace, 0, 0, "End Sub ' B"},
        {Op::Delete, 0, 1, ""},
        {Op::Insert, 1, 0, "' above"},
        {Op::Replace, 0, 0, "x = 1\r\ny = 2"}}},
      {"emptied and filled again",
       {"a", "b"},
       true,
       {{Op::Delete, 1, 2, ""}, {Op::Insert, 1, 0, "c\r\nd"}, {Op::Replace, 2, 0, ""}, {Op::Insert, -1, 0, "e"}}},
      {"empty and long lines",
       {"", longText, ""},
       false,
       {{Op::Replace, 2, 0, ""}, {Op::Replace, 1, 0, longText + "y"}, {Op::Insert, 2, 0, "\r\n\r\n"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Model model{c.lines, c.openEnd, "modCase" + std::to_string(&c - cases)};
    auto component = Open(model);
    Check(*component, model, "loaded");
    for (std::size_t k = 0; k < c.edits.size(); ++k) {
      Apply(*component, model, c.edits[k]);
      Check(*component, model, "edit " + std::to_string(k + 1));
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

// Thousands of edits, many replacing what an earlier one wrote, so that the unused text outgrows
// the live text over and over; some texts are views of the module's own lines.
TEST_F(LineStorageTest, LongRandomSequenceWithTextsTakenFromTheModule) {
  Model model;
  for (int i = 0; i < 40; ++i) model.lines.push_back("Line " + std::to_string(i) + std::string(i % 7 * 5, '-'));
  model.openEnd = true;
  auto component = Open(model);
  CodeModule& cm = *component->CodeModule();
  std::uint32_t seed = 12345;
  auto next = [&](std::uint32_t bound) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % bound;
  };
  for (int step = 0; step < 3000; ++step) {
    const long n = static_cast<long>(model.lines.size());
    std::string text = "t" + std::to_string(step) + std::string(next(40), static_cast<char>('a' + next(26)));
    if (next(5) == 0) text += "\r\nsecond " + std::to_string(step);
    const std::uint32_t what = n < 5 ? 0 : next(10);
    if (what < 3) {
      const long line = 1 + static_cast<long>(next(static_cast<std::uint32_t>(n + 1)));
      // Now and then a copy of a line of the module, handed over as a view of it.
      if (n > 0 && next(4) == 0) {
        const long from = 1 + static_cast<long>(next(static_cast<std::uint32_t>(n)));
        const std::string copied(cm.Line(from));
        cm.InsertLines(line, cm.Line(from));
        model.Insert(line, copied);
      } else {
        Apply(*component, model, {Op::Insert, line, 0, text});
      }
    } else if (what < 5) {
      const long line = 1 + static_cast<long>(next(static_cast<std::uint32_t>(n)));
      const long count = 1 + static_cast<long>(next(static_cast<std::uint32_t>(std::min(3L, n - line + 1))));
      Apply(*component, model, {Op::Delete, line, count, ""});
    } else {
      const long line = 1 + static_cast<long>(next(static_cast<std::uint32_t>(n)));
      // Inside an edit, a view of another line taken before the replacement still reads that
      // line after it.
      const long other = line == 1 ? n : line - 1;
      CodeModule::Edit edit(cm);
      const std::string_view view = cm.Line(other);
      bool oneLine = true;
      if (next(4) == 0) {
        const std::string copied(cm.Line(other));
        cm.ReplaceLine(line, cm.Line(other));
        model.Replace(line, copied);
      } else {
        oneLine = text.find('\n') == std::string::npos;
        Apply(*component, model, {Op::Replace, line, 0, text});
      }
      // (A text with a line break inserts lines: the other line may have moved.)
      if (oneLine) {
        ASSERT_EQ(view, model.lines[static_cast<std::size_t>(other - 1)]) << step;
      }
      edit.Commit();
    }
    Check(*component, model, "step " + std::to_string(step));
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// A pass that rewrites every line, over and over, opens buffer after buffer: inside one edit a
// view of a line reads the same throughout, of a line it leaves alone, of one it replaces (its old
// text) and of one it deletes.
TEST_F(LineStorageTest, InsideAnEditAViewOutlivesEveryChange) {
  Model model{{"x", "Private Sub Keep(ByVal value As Long)", "gone"}, false};
  for (int i = 0; i < 200; ++i) model.lines.push_back("y = " + std::to_string(i));
  auto component = Open(model);
  CodeModule& cm = *component->CodeModule();
  CodeModule::Edit edit(cm);
  const std::string_view shortLine = cm.Line(1), longLine = cm.Line(2), deleted = cm.Line(3), replaced = cm.Line(4);
  cm.DeleteLines(3);
  for (int pass = 0; pass < 50; ++pass) {
    for (long line = 3; line <= cm.CountOfLines(); ++line)
      cm.ReplaceLine(line, "  y = " + std::to_string(pass) + std::string(static_cast<std::size_t>(line % 40), ' '));
    cm.InsertLines(3, "' pass " + std::to_string(pass));
  }
  EXPECT_EQ(shortLine, "x");
  EXPECT_EQ(longLine, "Private Sub Keep(ByVal value As Long)");
  EXPECT_EQ(deleted, "gone");
  EXPECT_EQ(replaced, "y = 0");
  edit.Commit();
}

// The store's cap and reclaim threshold as a test sets them, put back afterwards.
class SmallStore {
 public:
  explicit SmallStore(std::size_t cap) : was_(detail::LineStore::Bounds()) { detail::LineStore::Bounds().cap = cap; }
  ~SmallStore() { detail::LineStore::Bounds() = was_; }

 private:
  detail::LineStore::Limits was_;
};

// The passes a long session runs: comment every line and uncomment it again, each pass line by
// line in place or as one delete and insert, each inside an edit or without one.
enum class Pass { InPlace, InPlaceInAnEdit, Rewritten, RewrittenInAnEdit };

void RunPass(CodeModule& cm, Pass pass, bool comment) {
  auto toggled = [&](std::string_view line) { return comment ? "'" + std::string(line) : std::string(line.substr(1)); };
  std::optional<CodeModule::Edit> edit;
  if (pass == Pass::InPlaceInAnEdit || pass == Pass::RewrittenInAnEdit) edit.emplace(cm);
  if (pass == Pass::InPlace || pass == Pass::InPlaceInAnEdit) {
    for (long line = 1; line <= cm.CountOfLines(); ++line) cm.ReplaceLine(line, toggled(cm.Line(line)));
  } else {
    std::string text;
    for (long line = 1; line <= cm.CountOfLines(); ++line) text += (line > 1 ? "\r\n" : "") + toggled(cm.Line(line));
    const long count = cm.CountOfLines();
    cm.DeleteLines(1, count);
    cm.InsertLines(1, text);
  }
  if (edit) edit->Commit();
}

// However many passes run, the module holds a few times its text: the text each pass leaves
// unused is reclaimed, by a pass of replacements as by one of inserts and deletes.
TEST_F(LineStorageTest, ManyPassesKeepWhatTheModuleHoldsAFewTimesItsText) {
  Model model;
  for (int i = 0; i < 2000; ++i) model.lines.push_back("    x" + std::to_string(i) + " = Total(" + std::to_string(i) + ") + 1");
  auto component = Open(model);
  CodeModule& cm = *component->CodeModule();
  for (Pass pass : {Pass::InPlace, Pass::InPlaceInAnEdit, Pass::Rewritten, Pass::RewrittenInAnEdit}) {
    for (int round = 0; round < 50; ++round) {
      RunPass(cm, pass, true);
      RunPass(cm, pass, false);
      std::size_t text = 0;
      for (long line = 1; line <= cm.CountOfLines(); ++line) text += cm.Line(line).size();
      ASSERT_LE(cm.HeldSize(), 4 * text + 4096) << static_cast<int>(pass) << " round " << round;
    }
    Check(*component, model, "after the passes");
  }
}

// Passes that grow the text, each an edit, until the store's cap refuses one (error 7): every
// pass lands whole or not at all, so each line carries as many apostrophes as passes landed, and
// the file a save writes says the same.
TEST_F(LineStorageTest, PassesToTheCapLandWholeOrNotAtAll) {
  const SmallStore store(64 * 1024);
  for (Pass pass : {Pass::InPlaceInAnEdit, Pass::RewrittenInAnEdit}) {
    SCOPED_TRACE(static_cast<int>(pass));
    Model model{{}, false, pass == Pass::InPlaceInAnEdit ? "modInPlace" : "modRewritten"};
    for (int i = 0; i < 300; ++i) model.lines.push_back("x = " + std::to_string(i));
    auto component = Open(model);
    CodeModule& cm = *component->CodeModule();
    int landed = 0;
    for (; landed < 1000; ++landed) {
      const auto error = vb::Try([&] { RunPass(cm, pass, true); });
      if (error) {
        EXPECT_EQ(error->Number, vb::vbErrOutOfMemory);
        break;
      }
      for (std::string& line : model.lines) line = "'" + line;
    }
    ASSERT_LT(landed, 1000) << "the cap never came";
    EXPECT_GT(landed, 10);
    Check(*component, model, "after the refused pass");
    // Without an edit that may be taken back, a pass reclaims as it goes: uncommenting still fits.
    RunPass(cm, pass == Pass::InPlaceInAnEdit ? Pass::InPlace : Pass::Rewritten, false);
    for (std::string& line : model.lines) line.erase(0, 1);
    Check(*component, model, "after uncommenting");
  }
}

// A pass that fails after any of its changes (here: an error of the caller's after k changes)
// leaves the module as it was: its lines, its line ends, the attribute lines under a title it
// took out, and the component unchanged when it was.
TEST_F(LineStorageTest, AFailingPassAtEveryLineChangesNothing) {
  const std::string file =
      "Attribute VB_Name = \"modFail\"\r\nOption Explicit\r\n\r\nPublic Function Item() As Long\r\n"
      "Attribute Item.VB_UserMemId = 0\r\n    Item = 1\r\nEnd Function\r\n' open end";
  vb::WriteFileAtomic(copy / "modFail.bas", file);
  vbe.OpenProject(vb::PathText(copy / "Main/Main.vbp"));
  auto component = vbe.VBProjects().Item(1)->VBComponents().Import(vb::PathText(copy / "modFail.bas"));
  component->SetIsDirty(false);
  CodeModule& cm = *component->CodeModule();
  const std::string before = component->FileText();
  // Every change of a pass that touches each line: replace, delete and insert back, append.
  auto pass = [&](int failAfter) {
    CodeModule::Edit edit(cm);
    int changes = 0;
    auto step = [&](auto&& change) {
      change();
      if (++changes == failAfter) vb::Raise(vb::vbErrInvalidProcedureCall);
    };
    for (long line = 1; line <= cm.CountOfLines(); ++line) {
      const std::string text(cm.Line(line));
      step([&] { cm.ReplaceLine(line, "' " + text); });
      step([&] {
        cm.DeleteLines(line);
        cm.InsertLines(line, text + "\r\n");
        cm.DeleteLines(line + 1);
      });
    }
    step([&] { cm.InsertLines(cm.CountOfLines() + 1, "' more\r\n' and more"); });
    step([&] { cm.DeleteLines(1, cm.CountOfLines()); });
    edit.Commit();
  };
  const long start = cm.ProcStartLine("Item", vbext_pk_Proc);
  // Six lines: two changes each, and two more at the end.
  for (int failAfter = 1; failAfter <= 14; ++failAfter) {
    SCOPED_TRACE(failAfter);
    ASSERT_TRUE(vb::Try([&] { pass(failAfter); }).has_value());
    EXPECT_EQ(component->FileText(), before);
    EXPECT_FALSE(component->IsDirty());
    EXPECT_EQ(cm.ProcAttributes("Item", vbext_pk_Proc).size(), 1u);
    EXPECT_EQ(cm.ProcStartLine("Item", vbext_pk_Proc), start);
  }
  // A pass that only appends, then fails, gives the last line back its missing line break's shape.
  for (const char* appended : {"' more", "' more\r\n' and more\r\n"}) {
    SCOPED_TRACE(appended);
    ASSERT_TRUE(vb::Try([&] {
      CodeModule::Edit edit(cm);
      cm.InsertLines(cm.CountOfLines() + 1, appended);
      vb::Raise(vb::vbErrInvalidProcedureCall);
    }).has_value());
    EXPECT_EQ(component->FileText(), before);
    EXPECT_FALSE(component->IsDirty());
  }
  // An inner edit taken back takes back its own changes only.
  {
    CodeModule::Edit outer(cm);
    cm.ReplaceLine(1, "Option Base 1");
    EXPECT_TRUE(vb::Try([&] {
      CodeModule::Edit inner(cm);
      cm.DeleteLines(2, 3);
      vb::Raise(vb::vbErrInvalidProcedureCall);
    }));
    outer.Commit();
  }
  EXPECT_EQ(component->FileText(), vb::Replace(before, "Option Explicit", "Option Base 1"));
}

// A module is written back from the bytes it was read into while it comes out the same, and built
// anew from the first byte that differs: with line ends of both kinds, an attribute line under a
// title and no line break at the end, a change at any line writes the file with that line
// changed, and taking it back writes the file as it was read.
TEST_F(LineStorageTest, AChangeAtAnyLineWritesTheFileWithThatLineChanged) {
  struct Line {
    std::string text, end;
    bool code;
  };
  const std::vector<Line> lines = {
      {"Attribute VB_Name = \"modRuns\"", "\r\n", false}, {"Option Explicit", "\n", true},
      {"", "\r\n", true}, {"Public Function Item() As Long", "\r\n", true},
      {"Attribute Item.VB_UserMemId = 0", "\r\n", false}, {"    Item = 1", "\n", true},
      {"End Function", "\r\n", true}, {"' open end", "", true}};
  // The file with code line `changed` (1-based; 0: none) reading `text`.
  auto file = [&](long changed, const std::string& text) {
    std::string out;
    long line = 0;
    for (const Line& l : lines) out += (l.code && ++line == changed ? text : l.text) + l.end;
    return out;
  };
  vb::WriteFileAtomic(copy / "modRuns.bas", file(0, ""));
  vbe.OpenProject(vb::PathText(copy / "Main/Main.vbp"));
  auto component = vbe.VBProjects().Item(1)->VBComponents().Import(vb::PathText(copy / "modRuns.bas"));
  CodeModule& cm = *component->CodeModule();
  ASSERT_EQ(component->FileText(), file(0, ""));
  ASSERT_EQ(cm.CountOfLines(), 6);
  for (long k = 1; k <= cm.CountOfLines(); ++k) {
    SCOPED_TRACE(k);
    const std::string was(cm.Line(k));
    // A text of the same length differs in its bytes only; a longer one shifts what follows.
    for (const std::string& text : {std::string(was.size(), '\''), "' changed " + was}) {
      cm.ReplaceLine(k, text);
      EXPECT_EQ(component->FileText(), file(k, text));
      cm.ReplaceLine(k, was);
      EXPECT_EQ(component->FileText(), file(0, ""));
    }
  }
  vbe.SaveAll(true);
  EXPECT_EQ(vb::ReadFileBytes(component->HostFile()), file(0, ""));
}

// A line read with a lone CR in it (a module of CR LF lines keeps it as a character of its line)
// handed back to ReplaceLine is split there: the second part is a view of the module's own text,
// which must still be there when it is inserted, after the replacement has reclaimed unused text.
TEST_F(LineStorageTest, ALineOfTheModuleHandedBackWithABreakInItIsCopiedWhole) {
  Model model{{"x = 1 ' one\rtwo", std::string(2000, 'y')}, false};
  auto component = Open(model);
  CodeModule& cm = *component->CodeModule();
  // Unused text now outgrows the live text: the next change reclaims it.
  cm.ReplaceLine(2, "z");
  cm.ReplaceLine(2, cm.Line(1));
  ASSERT_EQ(cm.CountOfLines(), 3);
  EXPECT_EQ(cm.Line(1), "x = 1 ' one\rtwo");
  EXPECT_EQ(cm.Line(2), "x = 1 ' one");
  EXPECT_EQ(cm.Line(3), "two");
}

// ReplaceLine with a text of several lines replaces one line and inserts the rest: refused at the
// cap after the first part went in, it still changes nothing, in an edit or not.
TEST_F(LineStorageTest, AReplacementOfSeveralLinesRefusedAtTheCapChangesNothing) {
  const SmallStore store(8 * 1024);
  Model model{{}, true};
  for (int i = 0; i < 300; ++i) model.lines.push_back("x = " + std::to_string(i));
  auto component = Open(model);
  component->SetIsDirty(false);
  CodeModule& cm = *component->CodeModule();
  const auto error = vb::Try([&] { cm.ReplaceLine(300, "' short\r\n" + std::string(7000, 'q')); });
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->Number, vb::vbErrOutOfMemory);
  Check(*component, model, "after the refused replacement");
  EXPECT_FALSE(component->IsDirty());
}

// A module whose file holds more than the cap is refused with error 7 as it is loaded (the project
// does not take it) or reloaded (the module keeps its lines and stays unchanged).
TEST_F(LineStorageTest, AModuleLargerThanTheCapIsRefusedAsItLoadsOrReloads) {
  const SmallStore store(8 * 1024);
  Model model;
  for (int i = 0; i < 300; ++i) model.lines.push_back("x = " + std::to_string(i));
  auto component = Open(model);
  component->SaveAs(vb::PathText(copy / (model.name + ".bas")));  // a file of its own to reload
  component->SetIsDirty(false);
  Model large = model;
  large.name = "modLarge";
  for (int i = 0; i < 1000; ++i) large.lines.push_back("y = " + std::to_string(i));
  ASSERT_GT(large.File().size(), 8u * 1024);
  const auto components = vbe.VBProjects().Item(1)->VBComponents().Count();
  const auto loaded = vb::Try([&] { Open(large); });
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->Number, vb::vbErrOutOfMemory);
  EXPECT_EQ(vbe.VBProjects().Item(1)->VBComponents().Count(), components);
  large.name = model.name;
  vb::WriteFileAtomic(copy / (model.name + ".bas"), large.File());
  const auto reloaded = vb::Try([&] { component->Reload(); });
  ASSERT_TRUE(reloaded.has_value());
  EXPECT_EQ(reloaded->Number, vb::vbErrOutOfMemory) << reloaded->Description;
  Check(*component, model, "after the refused reload");
  EXPECT_FALSE(component->IsDirty());
}

// A file larger than a module can hold is refused by its size (error 7, naming it and its size)
// before memory is set aside for it or a byte of it is read: a sparse file of zeros is not read
// whole to be taken for UTF-16 text, and one of the cap's size exactly still opens.
TEST_F(LineStorageTest, AFileLargerThanAModuleCanHoldIsRefusedUnread) {
  Model model;
  model.lines = {"' one line"};
  Open(model);
  const fs::path file = copy / "modLarge.bas";
  const SmallStore store(model.File().size());
  for (const bool zeros : {true, false}) {
    SCOPED_TRACE(zeros ? "a sparse file of zeros" : "a text file");
    std::error_code ec;
    fs::remove(file, ec);
    if (zeros) {
      std::ofstream(file, std::ios::binary).close();
      fs::resize_file(file, 1 << 20);
    } else {
      Model large = model;
      large.lines.push_back("' and one more");
      vb::WriteFileAtomic(file, large.File());
    }
    const auto size = fs::file_size(file);
    const auto loaded = vb::Try([&] { vbe.VBProjects().Item(1)->VBComponents().Import(vb::PathText(file)); });
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->Number, vb::vbErrOutOfMemory);
    EXPECT_EQ(loaded->Description, "Out of memory: " + file.string() + " is " + std::to_string(size) +
                                       " bytes, more than the " + std::to_string(model.File().size()) +
                                       " it can be read into");
  }
  model.name = "modAtCap";  // a name of as many letters: a file of the cap's size
  EXPECT_EQ(Open(model)->CodeModule()->Line(1), "' one line");
}

// An outer edit taken back takes back what an inner one committed, leaves another module's change
// alone, and the procedure map, Members and Find read the module as it was again.
TEST_F(LineStorageTest, AnOuterEditTakenBackTakesBackWhatAnInnerOneCommitted) {
  Model a{{"Option Explicit", "", "Sub One()", "    x = 1", "End Sub", "", "Function Two() As Long", "    Two = 2", "End Function"}, true, "modA"};
  Model b{{"Sub B()", "End Sub"}, false, "modB"};
  auto ca = Open(a);
  auto cb = Open(b);
  ca->SetIsDirty(false);
  CodeModule& ma = *ca->CodeModule();
  CodeModule& mb = *cb->CodeModule();
  const std::string before = ca->FileText();
  const long twoStart = ma.ProcStartLine("Two", vbext_pk_Proc);
  const long members = ma.Members().Count();
  EXPECT_TRUE(vb::Try([&] {
    CodeModule::Edit outer(ma);
    ma.InsertLines(4, "    y = 1\r\n    z = 2");  // plain: the map moves
    EXPECT_EQ(ma.ProcStartLine("Two", vbext_pk_Proc), twoStart + 2);
    {
      CodeModule::Edit inner(ma);
      ma.ReplaceLine(3, "Sub Three()");
      ma.DeleteLines(ma.CountOfLines());
      ma.InsertLines(ma.CountOfLines() + 1, "End Function\r\nSub Four()\r\nEnd Sub");
      mb.ReplaceLine(1, "Sub BB()");
      inner.Commit();
    }
    EXPECT_EQ(ma.Members().Count(), members + 1);
    ma.DeleteLines(1, 2);
    vb::Raise(vb::vbErrInvalidProcedureCall);
  }));
  EXPECT_EQ(ca->FileText(), before);
  EXPECT_FALSE(ca->IsDirty());
  EXPECT_EQ(ma.ProcStartLine("Two", vbext_pk_Proc), twoStart);
  EXPECT_EQ(ma.Members().Count(), members);
  long sl = 1, sc = 1, el = 0, ec = 0;
  EXPECT_FALSE(ma.Find("Three", sl, sc, el, ec));
  sl = 1; sc = 1; el = 0; ec = 0;
  EXPECT_TRUE(ma.Find("Two = 2", sl, sc, el, ec));
  EXPECT_EQ(sl, 8);
  EXPECT_EQ(mb.Line(1), "Sub BB()");
  // A second edit on the same module after the first.
  {
    CodeModule::Edit again(ma);
    ma.ReplaceLine(1, "Option Base 1");
    again.Commit();
  }
  EXPECT_EQ(ma.Line(1), "Option Base 1");
}

}  // namespace
}  // namespace vbide
