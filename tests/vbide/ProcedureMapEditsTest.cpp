// A module's procedure map is made when a tool first asks about procedures and is mended, not made
// again, across the edits after that. Whatever the edits, wherever they fall (above, on and below
// titles and Ends, inside #If blocks, continued titles, Property trios, the declarations), whether
// or not a question came in between and whether the module came from a file with its Attribute
// lines or was typed, every answer must be the one a map made afresh from the same lines gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "TempCopy.h"
#include "support/CodePageInForce.h"
#include "vbide/Statements.h"
#include "vbide/VBE.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/files/Paths.h"

namespace vbide {
namespace {

using testing::OwnFixtures;
using testing::TempCopy;

// The module a round starts from, as its file holds it: Attribute lines the IDE hides among them.
const std::vector<std::string> kFile = {
    "Attribute VB_Name = \"modKept\"",
    "Option Explicit",
    "Private Type TPoint",
    "    Sub As Long",
    "End Type",
    "#Const DEBUG_ = 1",
    "Private Declare Function GetTickCount Lib \"kernel32\" () As Long",
    "#If VBA7 Then",
    "Private Sub Hook(ByVal h As LongPtr)",
    "#Else",
    "Private Sub Hook(ByVal h As Long)",
    "#End If",
    "    x = h",
    "End Sub",
    "' about Value",
    "Public Property Get Value() As Long",
    "Attribute Value.VB_UserMemId = 0",
    "    Value = 1",
    "End Property",
    "Public Property Let Value(ByVal v As Long)",
    "End Property",
    "Public Property Set Value(ByVal v As Object)",
    "End Property",
    "Public Function Joined(a As Long, _",
    "    b As Long) As Long",
    "Attribute Joined.VB_Description = \"two\"",
    "    Joined = a + b",
    "End Function",
    "10 Public Sub Numbered()",
    "End Sub",
    "Public Sub Reset(): End Sub",
    "Friend Static Function Later() As Long",
    "    Rem note",
    "End Function",
};

// What edits put in: titles of the procedures there and of others, Ends in every form, directives,
// lines that go on, comments, declarations and code.
const std::vector<std::string> kPool = {
    "Public Sub Alpha()", "Private Function Beta(a As Long) As Long", "Public Property Get Value() As Long",
    "Public Property Let Value(ByVal v As Long)", "Public Property Set Value(ByVal v As Object)",
    "Private Sub Hook(ByVal h As Long)", "Friend Static Function Later() As Long", "10 Public Sub Numbered()",
    "\tPublic Sub Tabbed()", "Public Sub Reset(): End Sub", "Sub Plain", "Public Function Joined(a As Long, _",
    "Public _", "Sub Zeta(a As Long, _", "    b As Long)", "Property Get _", "End Sub", "End Function",
    "End Property", "    End Sub", "\tEnd Function", "End Sub ' done", "x = 1: End Sub", "20 End Property",
    "Retry: End Sub", "End   Sub", "#If VBA7 Then", "#Else", "#ElseIf Win64 Then", "#End If", "#EndIf",
    "#Const DEBUG_ = 1", "  #If X Then", "    x = 1 + _", "' a comment that goes on _", " _", "_",
    "Dim a As Long, _", "", " ", "' note", "Rem note", "REM", "   Rem Sub Fake()", "'Public Sub Commented()",
    "    x = 1", "Dim y As Long", "Private mlngX As Long", "Private Type TPoint", "    Sub As Long", "End Type",
    "Private Enum EKind", "    Property", "End Enum", "Private Declare Function GetTickCount Lib \"k\" () As Long",
    "Public Event Changed()", "Attribute Value.VB_UserMemId = 0", "Retry:", "10 x = 1", "Public Const Sub_Count = 3",
    "    Property_ = 1", "Static s As Long", "Public Sub", "Sub = 1", "Ifx = 1", "Selected = True",
    // A lone CR in a literal is part of its line.
    "    s = \"a\rEnd Sub\"", "Public Sub Cr(): s = \"\r\": End Sub", "    s = \"open _\r", "    s = \"\r _\" & _",
};

// Every answer of the map, one a line, so that a difference shows what and where.
std::vector<std::string> Answers(const CodeModule& cm) {
  std::vector<std::string> out;
  out.push_back("declarations " + std::to_string(cm.CountOfDeclarationLines()));
  std::set<std::string> names;
  for (long l = 1; l <= cm.CountOfLines(); ++l) {
    vbext_ProcKind kind = vbext_pk_Get;
    const std::string name = cm.ProcOfLine(l, kind);
    out.push_back("line " + std::to_string(l) + ": " + name + " " + std::to_string(kind));
    if (!name.empty()) names.insert(name);
  }
  for (const Member& m : cm.Members()) {
    names.insert(m.Name());
    out.push_back("member " + m.Name() + " " + std::to_string(m.Type()) + " " + std::to_string(m.Scope()) + " " +
                  std::to_string(m.Static()) + " at " + std::to_string(m.CodeLocation()));
  }
  for (const std::string& name : names)
    for (vbext_ProcKind kind : {vbext_pk_Proc, vbext_pk_Let, vbext_pk_Set, vbext_pk_Get}) {
      std::string answer = name + " " + std::to_string(kind) + ":";
      try {
        answer += " " + std::to_string(cm.ProcStartLine(name, kind)) + " " + std::to_string(cm.ProcBodyLine(name, kind)) +
                  " " + std::to_string(cm.ProcCountLines(name, kind));
      } catch (const vb::VbError& e) {
        answer += " error " + std::to_string(e.Number);
      }
      out.push_back(answer);
    }
  return out;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
  return text;
}

// The lines where the map's structure shows: a title, an End, a directive, a line that goes on.
std::vector<long> Landmarks(const std::vector<std::string>& lines) {
  std::vector<long> at;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    code::Title title;
    const std::string& line = lines[i];
    if (code::ReadTitle(line, title) || code::EndsProcedure(line) || code::DirectiveOf(line) != code::Directive::None ||
        code::IsContinued(line))
      at.push_back(static_cast<long>(i + 1));
  }
  return at;
}

class ProcedureMapEdits {
 public:
  ProcedureMapEdits(unsigned seed, const std::vector<std::string>& pool, const std::vector<std::string>& file)
      : random_(seed), pool_(pool), file_(file) {
    vbe_.OpenProject(vb::PathText(copy_ / "Main/Main.vbp"));
    project_ = vbe_.VBProjects().Item(1);
    for (const std::string& line : file)
      if (!line.starts_with("Attribute ")) start_.push_back(line);
  }

  void Rounds(int rounds, int steps) {
    for (int round = 0; round < rounds && !::testing::Test::HasFailure(); ++round) Round(round, steps);
  }

 private:
  long Random(long below) { return below <= 0 ? 0 : static_cast<long>(random_() % static_cast<unsigned>(below)); }
  const std::string& FromPool() { return pool_[static_cast<std::size_t>(Random(static_cast<long>(pool_.size())))]; }

  // A line to edit at: anywhere (one past the end for an insert), or at or next to a landmark.
  long At(const std::vector<std::string>& lines, bool insert) {
    const long n = static_cast<long>(lines.size());
    const std::vector<long> marks = Landmarks(lines);
    long at = Random(2) == 0 || marks.empty() ? Random(n + (insert ? 1 : 0)) + 1
                                              : marks[static_cast<std::size_t>(Random(static_cast<long>(marks.size())))] +
                                                    Random(3) - 1;
    return std::clamp(at, 1L, std::max(1L, insert ? n + 1 : n));
  }

  // One edit of the kept module, made on `lines` too.
  void Edit(CodeModule& cm, std::vector<std::string>& lines, std::string& did) {
    const long n = static_cast<long>(lines.size());
    const long kind = n == 0 ? 0 : Random(6);
    if (kind == 0) {  // lines inserted
      const long at = At(lines, true);
      std::vector<std::string> added;
      for (long k = Random(3) + 1; k > 0; --k) added.push_back(FromPool());
      did = "insert at " + std::to_string(at) + ": " + Joined(added);
      cm.InsertLines(at, Joined(added));
      lines.insert(lines.begin() + (at - 1), added.begin(), added.end());
    } else if (kind == 1) {  // lines deleted
      const long at = At(lines, false), count = std::min(Random(3) + 1, n - at + 1);
      did = "delete " + std::to_string(count) + " at " + std::to_string(at);
      cm.DeleteLines(at, count);
      lines.erase(lines.begin() + (at - 1), lines.begin() + (at - 1 + count));
    } else if (kind == 2) {  // a line replaced
      const long at = At(lines, false);
      const std::string& text = FromPool();
      did = "replace " + std::to_string(at) + ": " + text;
      cm.ReplaceLine(at, text);
      lines[static_cast<std::size_t>(at - 1)] = text;
    } else if (kind == 3) {  // a run of lines indented anew, as the indenter does line by line
      const long at = At(lines, false);
      did = "indent from " + std::to_string(at);
      for (long l = at, k = Random(6) + 1; l <= n && k > 0; ++l, --k) {
        std::string text = lines[static_cast<std::size_t>(l - 1)];
        text.erase(0, text.find_first_not_of(" \t") == std::string::npos ? text.size() : text.find_first_not_of(" \t"));
        if (!text.empty()) text = std::string(static_cast<std::size_t>(Random(3) * 4), ' ') + text;
        cm.ReplaceLine(l, text);
        lines[static_cast<std::size_t>(l - 1)] = text;
      }
    } else if (kind == 4) {  // a line replaced by two
      const long at = At(lines, false);
      const std::string first = FromPool(), second = FromPool();
      did = "replace " + std::to_string(at) + " by two: " + first + " / " + second;
      cm.ReplaceLine(at, first + "\r\n" + second);
      lines[static_cast<std::size_t>(at - 1)] = first;
      lines.insert(lines.begin() + at, second);
    } else {  // lines added to the declarations
      const std::string text = FromPool();
      if (text.empty()) return;
      Refresh(lines);
      const CodeModule& answer = *fresh_;
      long at = static_cast<long>(lines.size());
      for (long l = 1; l <= answer.CountOfLines(); ++l) {
        vbext_ProcKind k;
        if (!answer.ProcOfLine(l, k).empty()) {
          at = l - 1;
          break;
        }
      }
      did = "add to the declarations: " + text;
      cm.AddFromString(text);
      lines.insert(lines.begin() + at, text);
    }
  }

  // A module of its own, made anew, whose map no edit ever mended: its first question maps it whole.
  void Refresh(const std::vector<std::string>& lines) {
    if (freshComponent_) project_->VBComponents().Remove(freshComponent_);
    freshComponent_ = project_->VBComponents().Add(vbext_ct_StdModule);
    fresh_ = freshComponent_->CodeModule();
    if (!lines.empty()) fresh_->InsertLines(1, Joined(lines));
  }

  void Ask(const CodeModule& cm) {
    const long n = cm.CountOfLines();
    vbext_ProcKind kind;
    switch (Random(4)) {
      case 0:
        if (n > 0) cm.ProcOfLine(Random(n) + 1, kind);
        break;
      case 1: cm.CountOfDeclarationLines(); break;
      case 2: cm.Members(); break;
      default:
        try {
          cm.ProcBodyLine("Value", vbext_pk_Let);
        } catch (const vb::VbError&) {
        }
    }
  }

  void Same(const CodeModule& kept, const std::string& trace) {
    Refresh(lines_);
    ASSERT_EQ(kept.CountOfLines(), static_cast<long>(lines_.size())) << trace;
    for (long l = 1; l <= kept.CountOfLines(); ++l) ASSERT_EQ(kept.Line(l), lines_[static_cast<std::size_t>(l - 1)]) << trace;
    const std::vector<std::string> want = Answers(*fresh_), got = Answers(kept);
    for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i)
      ASSERT_EQ(i < got.size() ? got[i] : "(none)", i < want.size() ? want[i] : "(none)") << trace << "\n" << Joined(lines_);
  }

  void Round(int round, int steps) {
    std::ofstream(copy_ / "Main/Kept.bas", std::ios::binary) << Joined(file_) << "\r\n";
    auto component = project_->VBComponents().AddFile(vb::PathText(copy_ / "Main/Kept.bas"));
    CodeModule& kept = *component->CodeModule();
    lines_ = start_;
    std::string trace = "round " + std::to_string(round);
    if (Random(2) == 0) Ask(kept);  // the map made before the first edit, or only after some
    for (int step = 0; step < steps; ++step) {
      // What the module held before the edit: where an answer differs, the edit that made it so.
      const std::vector<std::string> before = lines_;
      std::string did;
      if (Random(8) == 0 && !lines_.empty()) {
        // Edits of a pass refused part-way: taken back whole.
        std::vector<std::string> scratch = lines_;
        CodeModule::Edit undone(kept);
        for (long k = Random(3) + 1; k > 0; --k) Edit(kept, scratch, did);
        did = "taken back: " + did;
      } else {
        Edit(kept, lines_, did);
      }
      trace += "\n" + did;
      if (Random(2) == 0) Ask(kept);
      // Every answer checked after one edit in two, so that a wrong one is caught before a later
      // edit's rebuild hides it, while edits still come upon a map mended and not read since.
      if (Random(2) == 0) Same(kept, trace + "\nbefore the last edit, the module held\n" + Joined(before));
      if (::testing::Test::HasFatalFailure()) return;
    }
    Same(kept, trace);
    project_->VBComponents().Remove(component);
  }

  TempCopy copy_{OwnFixtures()};
  VBE vbe_;
  std::shared_ptr<VBProject> project_;
  std::shared_ptr<VBComponent> freshComponent_;
  std::shared_ptr<CodeModule> fresh_;
  std::mt19937 random_;
  const std::vector<std::string>& pool_;
  const std::vector<std::string>& file_;
  std::vector<std::string> start_, lines_;
};

// Edits the map is mended across that change what a procedure's range holds: a statement of
// several lines ends a procedure by what its lines say together (a title whose last line ends
// ": End Sub", an End and its word on two lines), so a line of it replaced by one that ends a
// procedure alone, or no longer does, can change whether it ends one; and a procedure that no End
// closes reaches down to the next title, so code put where that title's statement began is its.
TEST(ProcedureMapEdits, EditsThatChangeWhatARangeHolds) {
  struct Case {
    std::vector<std::string> lines;
    long line;
    std::string text;
    bool insert = false;  // else a replacement, or with no text the line deleted
  };
  const std::vector<Case> cases = {
      // A one-line procedure no more: its End is the next line's; and the other way.
      {{"Sub Zeta(a As Long, _", "x = 1: End Sub", "End   Sub", "Sub B()", "End Sub"}, 2, "End Function"},
      {{"Sub Zeta(a As Long, _", "End Sub", "' note", "Sub B()", "End Sub"}, 2, "Public Sub Cr(): End Sub"},
      // The End's word replaced: the comment below is the next procedure's no more.
      {{"Sub A()", "End _", "Sub", "' note", "Sub B()", "End Sub"}, 3, "x"},
      // The End's first line replaced, and put in.
      {{"Sub A()", "End _", "Sub", "' note", "Sub B()", "End Sub"}, 2, "x = 1 _"},
      {{"Sub A()", "x = 1 _", "Sub", "' note", "Sub B()", "End Sub"}, 2, "End _"},
      // Indented anew: nothing changes.
      {{"Sub A()", "End _", "Sub", "' note", "Sub B()", "End Sub"}, 3, "    Sub"},
      // An empty line a lone "_" goes on to, replaced by a title.
      {{"Sub A()", "End Sub", " _", "", "Sub B()", "End Sub"}, 4, "Public Sub C()"},
      // Code between a lone "_" and the title it went on to: A, never closed, reaches down to B.
      {{"Sub A()", "x = 1", "_", "Sub B()", "End Sub"}, 4, "Dim y As Long", true},
      {{"Sub A()", "x = 1", "_", "10 Public Sub B()", "End Sub"}, 4, "Retry:\r\n' note", true},
      // The #If taken out of A: the title below it in an #Else is another procedure's, no longer
      // another branch's copy of Hook's.
      {{"Sub A()", "#If X Then", "End Sub", "Sub Hook(h As LongPtr)", "#Else", "Sub Hook(h As Long)", "End Sub"}, 2, ""},
  };
  TempCopy copy(OwnFixtures());
  VBE vbe;
  vbe.OpenProject(vb::PathText(copy / "Main/Main.vbp"));
  auto& components = vbe.VBProjects().Item(1)->VBComponents();
  for (const Case& c : cases) {
    auto edited = components.Add(vbext_ct_StdModule);
    CodeModule& cm = *edited->CodeModule();
    cm.InsertLines(1, Joined(c.lines));
    cm.Members();  // the map made, then mended by the edit
    if (c.insert)
      cm.InsertLines(c.line, c.text);
    else if (c.text.empty())
      cm.DeleteLines(c.line);
    else
      cm.ReplaceLine(c.line, c.text);
    auto fresh = components.Add(vbext_ct_StdModule);
    fresh->CodeModule()->InsertLines(1, cm.Lines(1, cm.CountOfLines()));
    EXPECT_EQ(Answers(cm), Answers(*fresh->CodeModule())) << Joined(c.lines) << "\nline " << c.line << ": " << c.text;
    components.Remove(edited);
    components.Remove(fresh);
  }
}

TEST(ProcedureMapEdits, AnyEditsAnswerAsAMapMadeAfresh) {
  ProcedureMapEdits edits(164, kPool, kFile);
  edits.Rounds(300, 40);
}

// The same in a double-byte code page, with names whose second bytes are "_", "\" and letters
// (ダ 835F, 表 955C, ア 8341), a line that ends in one after a blank, and a comment of them.
TEST(ProcedureMapEdits, AnyEditsAnswerAsAMapMadeAfreshInADoubleBytePage) {
  qvtest::CodePageInForce page(932);
  std::vector<std::string> pool = kPool, file = kFile;
  for (const char* line : {"Public Sub \x83\x5F\x95\x5C()", "Private Function \x83\x41\x83\x5F() As Long",
                           "    x = \x83\x5F", "    x = 1 \x83\x5F", "' \x95\x5C _", "End Sub ' \x83\x5F",
                           "Public Property Get \x95\x5C() As Long", "Public Property Let \x95\x5C(v As Long)"})
    pool.push_back(line);
  file.insert(file.end(), {"Public Sub \x83\x5F\x95\x5C()", "    x = 1 \x83\x5F", "End Sub"});
  ProcedureMapEdits edits(932, pool, file);
  edits.Rounds(150, 40);
}

}  // namespace
}  // namespace vbide
