// The tools that rewrite whole procedures, run over every procedure of a realistic module: the
// result reads as the same statements (the code's tokens), apart from the edit each tool makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>

#include "MaintenanceTest.h"
#include "codemodel/LineKind.h"
#include "codemodel/modCodeMaintainanceSplitting.h"
#include "commands/modVBIDEFunctionsRecoder.h"
#include "core/modSettings.h"
#include "maintenance/modIndentCode.h"
#include "maintenance/modSortProcedures.h"
#include "maintenance/modVBIDEFunctionsLineNumbers.h"
#include "vbide/LineStore.h"

namespace qv::test {
namespace {

using Lines = std::vector<std::string>;
using Tokens = std::vector<std::string>;

const Lines kModule = {
    "Attribute VB_Name = \"modOrders\"",
    "Option Explicit",
    "",
    "Private Type OrderLine",
    "    Product As String",
    "    Quantity As Long",
    "End Type",
    "",
    "Public Enum OrderState",
    "    osOpen = 1",
    "    osClosed = 2",
    "End Enum",
    "",
    "Private mlngCount As Long",
    "Private Const mcstrTitle As String = \"Orders: today's, all\"",
    "",
    "' Totals the open lines; a line below 1 stops the count.",
    "Public Function Total(ByVal lines As Collection, _",
    "                      Optional ByVal blnTax As Boolean) As Currency",
    "    On Error GoTo Fail",
    "    Dim curSum As Currency",
    "    If lines Is Nothing Then: Total = 0: Exit Function",
    "    Dim i As Long, j As Long",
    "    For i = 1 To lines.Count",
    "        For j = 1 To 3",
    "            If j = 2 Then GoTo Skip",
    "            curSum = curSum + _",
    "                lines(i) * _",
    "                j",
    "Skip:    Next j",
    "    Next i",
    "    Select Case curSum",
    "        Case Is < 0",
    "            curSum = 0",
    "        Case Else",
    "            If blnTax Then curSum = curSum * 1.2: mlngCount = mlngCount + 1",
    "    End Select",
    "    Total = curSum",
    "Done:   ' finished",
    "    Exit Function",
    "Fail:",
    "    MsgBox \"Total failed: \" & Err.Description, vbExclamation, mcstrTitle",
    "    Resume Done",
    "End Function",
    "",
    "Private Sub ShowAll()",
    "    Dim v As Variant",
    "    v = Array(1, _",
    "2, 3)",
    "    MsgBox \"a, b: c ' d\" & _",
    "        \"e\"",
    "    Dim strText As String",
    "    strText = Join(v, \", \")",
    "    If Len(strText) > 0 Then: Debug.Print strText",
    "    With Screen",
    "        .MousePointer = vbDefault",
    "    End With",
    "End Sub ' the last line",
    "",
    "Friend Static Function Counter() As Long",
    "    Dim n As Long",
    "    n = n + 1",
    "    Counter = n",
    "End Function",
    "",
    "Public Property Get Title() As String",
    "    Dim s As String",
    "    s = mcstrTitle",
    "    Title = s",
    "End Property"};

// The module's statements, each a list of tokens: continuation lines joined, blanks dropped,
// strings and comments kept whole.
std::vector<Tokens> Statements(const Lines& lines) {
  std::vector<Tokens> statements;
  std::string logical;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    std::string line = lines[n];
    std::string trimmed = line;
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    if (trimmed.size() >= 2 && trimmed.compare(trimmed.size() - 2, 2, " _") == 0 && n + 1 < lines.size()) {
      logical += trimmed.substr(0, trimmed.size() - 1);
      continue;
    }
    logical += line;
    Tokens tokens;
    for (std::size_t i = 0; i < logical.size();) {
      const char c = logical[i];
      if (c == ' ' || c == '\t') {
        ++i;
      } else if (c == '\'') {
        std::string comment = logical.substr(i);
        while (!comment.empty() && comment.back() == ' ') comment.pop_back();
        tokens.push_back(comment);
        i = logical.size();
      } else if (c == '"') {
        std::size_t end = logical.find('"', i + 1);
        end = end == std::string::npos ? logical.size() : end + 1;
        tokens.push_back(logical.substr(i, end - i));
        i = end;
      } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.') {
        std::size_t end = i;
        while (end < logical.size() && (std::isalnum(static_cast<unsigned char>(logical[end])) ||
                                        logical[end] == '_' || logical[end] == '.'))
          ++end;
        tokens.push_back(logical.substr(i, end - i));
        i = end;
      } else {
        tokens.push_back(std::string(1, c));
        ++i;
      }
    }
    if (!tokens.empty()) statements.push_back(tokens);
    logical.clear();
  }
  return statements;
}

bool IsNumber(const std::string& token) {
  return !token.empty() && std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The statements with the line numbers numbering may add taken off again; a number on a line
// that must not carry one (a label, the declarations section) fails the test.
std::vector<Tokens> WithoutAddedNumbers(const std::vector<Tokens>& numbered, const std::vector<Tokens>& plain) {
  EXPECT_EQ(numbered.size(), plain.size());
  std::vector<Tokens> out = numbered;
  bool inProcedure = false;
  for (std::size_t i = 0; i < out.size() && i < plain.size(); ++i) {
    const Tokens& original = plain[i];
    auto has = [&](std::string_view word) { return std::find(original.begin(), original.end(), word) != original.end(); };
    if (has("Sub") || has("Function") || has("Property")) inProcedure = !(original[0] == "End");
    if (!IsNumber(out[i][0]) || IsNumber(original[0])) continue;
    const bool label = original.size() > 1 && original[1] == ":";
    EXPECT_FALSE(label) << "numbered label: " << vb::Join(original, " ");
    EXPECT_TRUE(inProcedure || original[0] == "End") << "numbered outside a procedure: " << vb::Join(original, " ");
    out[i].erase(out[i].begin());
  }
  return out;
}

// A Dim statement standing alone, by its declared names and types (in upper case: the command
// writes " AS ").
bool IsMovableDim(const Tokens& tokens) {
  return tokens[0] == "Dim" && std::find(tokens.begin(), tokens.end(), ":") == tokens.end();
}

class CodeStaysValidTest : public MaintenanceTest {
 protected:
  void SetUp() override {
    MaintenanceTest::SetUp();
    Options::WriteText("CoNu11", "75");
    Setup_Indent_Keywords();
  }
  // The module as one standard module, its attribute line kept out of the code as the IDE does.
  std::shared_ptr<vbide::CodeModule> Orders() { return SavedModule(Lines(kModule.begin() + 1, kModule.end())); }
  std::vector<long> Titles(const vbide::CodeModule& cm) {
    std::vector<long> titles;
    for (long n = 1; n <= cm.CountOfLines(); ++n)
      if (LineKindOf(cm.Line(n)) == LineKind::Title) titles.push_back(n);
    return titles;
  }
};

const std::vector<Tokens>& Plain() {
  static const std::vector<Tokens> plain = Statements(Lines(kModule.begin() + 1, kModule.end()));
  return plain;
}

TEST_F(CodeStaysValidTest, NumberingBothWaysKeepsEveryStatement) {
  // Code Maintenance: the whole module, then back.
  auto cm = Orders();
  ASSERT_TRUE(Invert_LineNumbers_Mod(vbe, *cm->Parent()));
  ASSERT_NE(LinesOf(*cm), Lines(kModule.begin() + 1, kModule.end()));
  EXPECT_EQ(WithoutAddedNumbers(Statements(LinesOf(*cm)), Plain()), Plain());
  ASSERT_TRUE(Invert_LineNumbers_Mod(vbe, *cm->Parent()));
  EXPECT_EQ(LinesOf(*cm), Lines(kModule.begin() + 1, kModule.end()));

  // The recoder: a selection over the whole module, then back.
  cm = Orders();
  AddLineNumbersToSelectedCode(*cm, 1, cm->CountOfLines());
  EXPECT_EQ(WithoutAddedNumbers(Statements(LinesOf(*cm)), Plain()), Plain());
  RemoveLineNumbersFromSelectedCode(*cm, 1, cm->CountOfLines());
  EXPECT_EQ(LinesOf(*cm), Lines(kModule.begin() + 1, kModule.end()));
  EXPECT_TRUE(reports.empty());
}

TEST_F(CodeStaysValidTest, IndentingChangesOnlyTheBlanks) {
  auto cm = Orders();
  Indent_Module(*cm, nullptr);
  EXPECT_EQ(Statements(LinesOf(*cm)), Plain());
  // Every procedure's End line is back at column 1: no level was left open.
  long ends = 0;
  for (long n = 1; n <= cm->CountOfLines(); ++n) {
    const std::string code = vb::Trim(Remove_Comments(cm->Line(n), false));
    if (code == "End Sub" || code == "End Function" || code == "End Property") {
      EXPECT_EQ(cm->Line(n).substr(0, 4), "End ") << n;
      ++ends;
    }
  }
  EXPECT_EQ(ends, 4);
  EXPECT_EQ(cm->Line(cm->CountOfLines()), "End Property");
}

// A pass that runs out of room part way (the module's size limit set to a quarter of its text
// above what it holds) says so and leaves the module as it was; with room it lands.
TEST_F(CodeStaysValidTest, APassThatRunsOutOfRoomPartWayChangesNothing) {
  Lines flat(kModule.begin() + 1, kModule.end());
  for (std::string& line : flat) line.erase(0, std::min(line.find_first_not_of(' '), line.size()));
  const struct {
    const char* name;
    std::function<void(vbide::CodeModule&)> pass;
  } passes[] = {
      {"indent", [](vbide::CodeModule& cm) { Indent_Module(cm, nullptr); }},
      {"numbering", [this](vbide::CodeModule& cm) { Invert_LineNumbers_Mod(vbe, *cm.Parent()); }},
      {"sort", [](vbide::CodeModule& cm) { Do_Procedure_Sort(cm); }},
  };
  for (const auto& p : passes) {
    SCOPED_TRACE(p.name);
    auto cm = SavedModule(flat);
    reports.clear();
    std::size_t text = 0;
    for (const std::string& line : flat) text += line.size();
    const vbide::detail::LineStore::Limits was = vbide::detail::LineStore::Bounds();
    vbide::detail::LineStore::Bounds().cap = cm->HeldSize() + text / 4 + 300;
    p.pass(*cm);
    vbide::detail::LineStore::Bounds() = was;
    EXPECT_EQ(LinesOf(*cm), flat);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Number, vb::vbErrOutOfMemory);
    p.pass(*cm);
    EXPECT_NE(LinesOf(*cm), flat);
  }
}

TEST_F(CodeStaysValidTest, MoveDeclarationsOnlyMovesTheDims) {
  auto cm = Orders();
  // Bottom up, so that no move shifts a title still to come.
  std::vector<long> titles = Titles(*cm);
  ASSERT_EQ(titles.size(), 4u);
  for (auto t = titles.rbegin(); t != titles.rend(); ++t) MoveDims_Proc(*cm, *t + 1);
  const std::vector<Tokens> moved = Statements(LinesOf(*cm));

  // The other statements in their order; the declarations all there.
  auto others = [](const std::vector<Tokens>& statements) {
    std::vector<Tokens> out;
    for (const Tokens& s : statements)
      if (!IsMovableDim(s)) out.push_back(s);
    return out;
  };
  auto declarations = [](const std::vector<Tokens>& statements) {
    std::vector<std::string> names;
    for (const Tokens& s : statements) {
      if (!IsMovableDim(s)) continue;
      std::string current;
      for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i] == ",") {
          names.push_back(current);
          current.clear();
        } else {
          current += vb::UCase(s[i]) + " ";
        }
      }
      names.push_back(current);
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  EXPECT_EQ(others(moved), others(Plain()));
  EXPECT_EQ(declarations(moved), declarations(Plain()));
  // Each procedure's Dims stand right below its title.
  for (std::size_t i = 1; i < moved.size(); ++i) {
    if (IsMovableDim(moved[i])) {
      const Tokens& above = moved[i - 1];
      const bool title = std::find(above.begin(), above.end(), "Sub") != above.end() ||
                         std::find(above.begin(), above.end(), "Function") != above.end() ||
                         std::find(above.begin(), above.end(), "Property") != above.end();
      EXPECT_TRUE(title && above[0] != "End") << vb::Join(moved[i], " ");
    }
  }
  EXPECT_TRUE(reports.empty());
}

// Commenting out a whole collection class and bringing it back gives its file back byte for byte,
// the hidden attribute lines of its enumerator and default member included.
TEST_F(CodeStaysValidTest, CommentThenUncommentBlockGivesAClassFileBack) {
  Sample sample;
  auto component = sample.Component("colCustomers");
  const std::string before = component->FileText();
  ASSERT_NE(before.find("VB_UserMemId = -4"), std::string::npos);
  auto pane = sample.ide.OpenCodeWindow(component);
  const long last = component->CodeModule()->CountOfLines();
  pane->SetSelection(1, 1, last, 1);
  Write_Comment_Block(*pane);
  pane->SetSelection(1, 1, last, 1);
  Write_Uncomment_Block(*pane);
  EXPECT_EQ(component->FileText(), before);
  EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace qv::test
