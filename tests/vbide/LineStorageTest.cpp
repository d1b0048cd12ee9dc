// A code module's lines against a plain list of strings: after every edit of a sequence, Line,
// Lines, CountOfLines and the file a save writes say what the list says, and a view of a line
// outlives the replacement of other lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TempCopy.h"
#include "support/CrLfLines.h"
#include "vbide/VBE.h"
#include "vbrt/Paths.h"
#include "vbrt/SafeWrite.h"

namespace vbide {
namespace {

using testing::OwnFixtures;
using testing::TempCopy;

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
      // A view of another line, taken before the replacement, still reads that line after it.
      const long other = line == 1 ? n : line - 1;
      // (A text with a line break inserts lines: views end there.)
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
      if (oneLine) {
        ASSERT_EQ(view, model.lines[static_cast<std::size_t>(other - 1)]) << step;
      }
    }
    Check(*component, model, "step " + std::to_string(step));
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// A pass that rewrites every line, over and over, opens buffer after buffer: a view of a line it
// leaves alone reads the same throughout, short lines included.
TEST_F(LineStorageTest, AViewOutlivesReplacementsOfOtherLines) {
  Model model{{"x", "Private Sub Keep(ByVal value As Long)"}, false};
  for (int i = 0; i < 200; ++i) model.lines.push_back("y = " + std::to_string(i));
  auto component = Open(model);
  CodeModule& cm = *component->CodeModule();
  const std::string_view shortLine = cm.Line(1), longLine = cm.Line(2);
  for (int pass = 0; pass < 50; ++pass)
    for (long line = 3; line <= cm.CountOfLines(); ++line)
      cm.ReplaceLine(line, "  y = " + std::to_string(pass) + std::string(static_cast<std::size_t>(line % 40), ' '));
  EXPECT_EQ(shortLine, "x");
  EXPECT_EQ(longLine, "Private Sub Keep(ByVal value As Long)");
}

}  // namespace
}  // namespace vbide
