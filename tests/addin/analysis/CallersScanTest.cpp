// The caller scan and List My Callers: what counts as a call of a plain procedure, of a class's
// method and of a form's procedure, which modules a run searches, and that the caller index
// finds exactly what the hit-by-hit search finds.
#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "../../vbide/TempCopy.h"
#include "CallersTest.h"
#include "analysis/modVBIDEFunctionsCallers.h"
#include "vbrt/text/CodePage.h"

namespace qv::test {
namespace {

using vbide::vbext_ct_ClassModule;
using vbide::vbext_ct_StdModule;
using vbide::vbext_ct_VBForm;

TEST_F(CallersTest, PlainProcedureCalls) {
  auto target = Add(vbext_ct_StdModule, "modA",
                    {"Option Explicit", "Public Sub Helper()", "    Helper", "End Sub"});
  Add(vbext_ct_StdModule, "modB",
      {"Option Explicit",                  // 1
       "Public Sub Caller()",              // 2
       "    Helper",                       // 3 call
       "    Call Helper(1, 2)",            // 4 call
       "    x = Helper$",                  // 5 type character: call
       "10  Helper",                       // 6 line number: call
       "    ' Helper",                     // 7 comment
       "    x = 1 ' Helper",               // 8 trailing comment
       "    s = \"Helper\"",               // 9 string only
       "    modA.Helper",                  // 10 qualified by its own module: call
       "    Debug.Print 1: Rem Helper",    // 11 a comment
       "    x = Foo(a, Helper)",           // 12 call
       "Helper:",                          // 13 a label
       "    x = Foo(Helper, a)",           // 14 call
       "    Helper: Helper",               // 15 the line ends with the name: call
       "    modB.Helper",                  // 16 qualified by another module
       "End Sub",                          // 17
       "Public Sub Helper2()",             // 18
       "    HelperX",                      // 19 another word
       "    Dim Helper As Long",           // 20 declaration
       "    Helper = 1",                   // 21 the local
       "End Sub"});
  EXPECT_EQ(CallersAt(*target, 2), (std::vector<std::string>{"P1 modB 3 Caller", "P1 modB 4 Caller",
                                                              "P1 modB 5 Caller", "P1 modB 6 Caller",
                                                              "P1 modB 12 Caller", "P1 modB 14 Caller", "P1 modB 15 Caller",
                                                              "P1 modB 10 Caller"}));
  EXPECT_TRUE(reports.empty());
}

TEST_F(CallersTest, PrivateProcedureIsLookedForInItsOwnModuleOnly) {
  auto target = Add(vbext_ct_StdModule, "modA",
                    {"Private Sub Helper()", "End Sub", "Private Sub Other()", "    Helper", "End Sub"});
  Add(vbext_ct_StdModule, "modB", {"Public Sub Caller()", "    Helper", "End Sub"});
  EXPECT_EQ(CallersAt(*target, 1), (std::vector<std::string>{"P1 modA 4 Other"}));
}

TEST_F(CallersTest, CursorOutsideEveryProcedureFindsNothing) {
  auto target = Add(vbext_ct_StdModule, "modA", {"Option Explicit", "", "Public Sub Helper()", "End Sub"});
  EXPECT_EQ(CallersAt(*target, 1), (std::vector<std::string>{"(nothing)"}));
  EXPECT_EQ(vb::Forms().DefaultInstance(typeid(frmReport)), nullptr);
}

TEST_F(CallersTest, ClassMethodIsCalledThroughVariablesOfItsClass) {
  auto target = Add(vbext_ct_ClassModule, "clsJob",
                    {"Option Explicit", "Public Sub Run()", "End Sub", "Private Sub Again()", "    Run", "End Sub"});
  Add(vbext_ct_StdModule, "modUse",
      {"Option Explicit",                 // 1
       "Private mobjKept As clsJob",      // 2
       "Public Sub ByDim()",              // 3
       "    Dim objJob As clsJob",        // 4
       "    objJob.Run",                  // 5 call
       "End Sub",                         // 6
       "Public Sub ByNew()",              // 7
       "    Dim objJob As New clsJob",    // 8
       "    objJob.Run",                  // 9 call
       "    With objJob",                 // 10
       "        .Run",                    // 11 call through the With variable
       "    End With",                    // 12
       "End Sub",                         // 13
       "Public Sub ByModuleVariable()",   // 14
       "    mobjKept.Run",                // 15 call only with the module's declarations
       "End Sub",                         // 16
       "Public Sub Bare()",               // 17
       "    Run",                         // 18 no object: not this class's method
       "    objOther.Run",                // 19 an undeclared object
       "End Sub"});
  const std::vector<std::string> through{"P1 clsJob 5 Again", "P1 modUse 5 ByDim", "P1 modUse 9 ByNew",
                                         "P1 modUse 11 ByNew"};
  EXPECT_EQ(CallersAt(*target, 2), through);

  SetOption("srtgkhsdfjh46vsdfgshg", "1");
  std::vector<std::string> withModule = through;
  withModule.push_back("P1 modUse 15 ByModuleVariable");
  EXPECT_EQ(CallersAt(*target, 2), withModule);
}

// A declaration of the name is no call of it, a name a procedure declares itself is its own, and
// Rem starts a comment; the real calls stay.
TEST_F(CallersTest, DeclarationsOwnNamesAndRemCommentsAreNoCalls) {
  auto target = Add(vbext_ct_ClassModule, "clsZip",
                    {"Option Explicit",                              // 1
                     "Private Type UcsHeader",                       // 2
                     "    Comment As String",                        // 3 a Type member
                     "End Type",                                     // 4
                     "Private m_uHeader As UcsHeader",               // 5
                     "Private m_uFiles() As UcsHeader",              // 6
                     "Public Property Get Comment() As String",      // 7
                     "End Property",                                 // 8
                     "Public Sub SetComment(ByVal Comment As String)",  // 9 a parameter
                     "    m_uHeader.Comment = Comment",              // 10 a field; the parameter
                     "    With m_uFiles(1)",                         // 11
                     "        .Comment = Comment",                   // 12 a field through With
                     "    End With",                                 // 13
                     "End Sub",                                      // 14
                     "Public Function Describe() As String",         // 15
                     "    Describe = Comment & \"!\"",               // 16 call
                     "    Debug.Print 1: Rem Comment",               // 17 comment
                     "    Rem Comment",                              // 18 comment
                     "    Describe = Me.Comment",                    // 19 call
                     "10  Debug.Print Comment",                      // 20 call
                     "End Function",                                 // 21
                     "Private Sub Other(ByVal a As Long, _",         // 22
                     "                  Optional Comment As String)",  // 23 a parameter
                     "    Dim x As String: x = Comment",             // 24 the parameter
                     "End Sub",                                      // 25
                     "Private Sub Third()",                          // 26
                     "    Static Comment As Long",                   // 27 a local
                     "    Comment = 1",                              // 28 the local
                     "End Sub",                                      // 29
                     "Private Sub Fourth()",                         // 30
                     "    Const Comment As Long = 2",                // 31 a constant
                     "    x = Comment",                              // 32 the constant
                     "End Sub"});
  Add(vbext_ct_StdModule, "modUse",
      {"Public Type Entry",                              // 1
       "    Comment As String",                          // 2
       "End Type",                                       // 3
       "Public Sub Go(ByVal Comment As String)",         // 4
       "    Dim objZip As clsZip",                       // 5
       "    s = objZip.Comment",                         // 6 call
       "End Sub"});
  EXPECT_EQ(CallersAt(*target, 7),
            (std::vector<std::string>{"P1 clsZip 16 Describe", "P1 clsZip 19 Describe", "P1 clsZip 20 Describe",
                                      "P1 modUse 6 Go"}));
  EXPECT_TRUE(reports.empty());
}

TEST_F(CallersTest, FormProcedureCalledByTheFormsNameIsListedOnce) {
  auto form = Add(vbext_ct_VBForm, "frmMain", {"Option Explicit", "Public Sub Reload()", "End Sub"});
  Add(vbext_ct_StdModule, "modUse", {"Public Sub Go()", "    frmMain.Reload", "End Sub"});
  EXPECT_EQ(CallersAt(*form, 2), (std::vector<std::string>{"P1 modUse 2 Go"}));
}

// The target's own module and class are the component asked about, whichever code pane is active.
TEST_F(CallersTest, TheTargetsModuleCountsNotTheActivePane) {
  auto target = Add(vbext_ct_ClassModule, "clsJob",
                    {"Public Sub Run()", "End Sub", "Private Sub Helper()", "End Sub", "Public Sub Again()",
                     "    Run", "    Helper", "End Sub"});
  auto other = Add(vbext_ct_StdModule, "modOther",
                   {"Public Sub Helper()", "End Sub", "Public Sub X()", "    Helper", "    Run", "End Sub"});
  vbe.OpenCodeWindow(other);
  EXPECT_EQ(CallersAt(*target, 1), (std::vector<std::string>{"P1 clsJob 6 Again"}));
  EXPECT_EQ(CallersAt(*target, 3), (std::vector<std::string>{"P1 clsJob 7 Again"}));
}

// Another Standard EXE sees nothing of this one: its Total is another procedure (CallersGroupTest).
TEST_F(CallersTest, AnotherExeIsNotSearched) {
  auto second = vbe.VBProjects().Add(vbide::vbext_pt_StandardExe);
  second->SetName("P2");
  auto target = Add(vbext_ct_StdModule, "modA", {"Public Function Total() As Long", "End Function"});
  Add(*second, vbext_ct_StdModule, "modB", {"Public Sub Sum()", "    x = Total + 1", "End Sub"});
  for (const std::string& row : CallersAt(*target, 1)) EXPECT_EQ(row.find("P2"), std::string::npos) << row;
}

// A control of a form is the form's own name: "Total" there is the text box, not modA's Total. The
// lookup reads the controls from the designer block and leaves the designer unbuilt.
TEST_F(CallersTest, AFormsControlIsItsOwnNameAndItsDesignerIsNotBuilt) {
  auto target = Add(vbext_ct_StdModule, "modA", {"Public Function Total() As Long", "End Function"});
  auto form = Add(vbext_ct_VBForm, "frmMain", {"Private Sub Form_Load()", "    x = Total", "End Sub"});
  auto other = Add(vbext_ct_VBForm, "frmOther", {"Private Sub Form_Load()", "    x = Total", "End Sub"});
  form->SetHeaderText("VERSION 5.00\r\nBegin VB.Form frmMain \r\n   Caption         =   \"Main\"\r\n"
                      "   Begin VB.TextBox Total \r\n      Height          =   285\r\n   End\r\nEnd\r\n");
  EXPECT_EQ(CallersAt(*target, 1), std::vector<std::string>{"P1 frmOther 2 Form_Load"});
  EXPECT_FALSE(form->LoadedDesigner());
  EXPECT_FALSE(other->LoadedDesigner());
}

// A name runs on over the code page's letters as the IDE's whole-word Find reads it: "Calcš" and
// "CalcŒ" are other names, indexed or not.
TEST_F(CallersTest, NamesHoldTheCodePagesLetters) {
  auto target = Add(vbext_ct_StdModule, "modA", {"Public Function Calc() As Long", "End Function"});
  Add(vbext_ct_StdModule, "modB",
      {"Public Sub Use()",           // 1
       "    x = Calc\x9A",           // 2 another name
       "    x = Calc\x8C + 1",       // 3 another name
       "    x = Calc",               // 4 call
       "End Sub"});
  const std::vector<std::string> expected{"P1 modB 4 Use"};
  EXPECT_EQ(CallersAt(*target, 1), expected);
  CallerIndexRun run;
  EXPECT_EQ(CallersAt(*target, 1), expected);
  EXPECT_EQ(CallersAt(*target, 1), expected);
}

// A double-byte character is a name's whole: "表Calc" is another name than "Calc" though the
// second byte of 表 (932 955C) is a backslash, to the index as to the search hit by hit.
TEST_F(CallersTest, NamesTakeDoubleByteCharactersWhole) {
  vb::SetCodePage(932);
  auto target = Add(vbext_ct_StdModule, "modA", {"Public Function Calc() As Long", "End Function"});
  Add(vbext_ct_StdModule, "modB",
      {"Public Sub Use()",                 // 1
       "    x = \x95\x5C" "Calc",          // 2 another name
       "    x = Calc\x95\x5C + 1",        // 3 another name
       "    x = Calc",                     // 4 call
       "End Sub"});
  for (const bool indexed : {false, true}) {
    SCOPED_TRACE(indexed);
    std::optional<CallerIndexRun> run;
    if (indexed) run.emplace();
    EXPECT_EQ(CallersAt(*target, 1), std::vector<std::string>{"P1 modB 4 Use"});
  }
  vb::SetCodePage(0);
}

// In 1258 a name's letter is written whole (á) or as its base and a mark (a and an acute, as a
// Windows Vietnamese keyboard writes it): VB takes both as one name, so a call written either way is
// a call, indexed or not, plain, through the module's name or through a public variable of the
// class whose name is spelled the other way; another word that starts alike is none.
TEST_F(CallersTest, ACallSpelledAnotherWayIsACall) {
  vb::SetCodePage(1258);
  auto target = Add(vbext_ct_StdModule, "modA",
                    {"Public gJobKh\xE1" "ch As clsJob", "Public Sub Kh\xE1" "ch()", "End Sub", "Public Sub Use()",
                     "    Kha\xEC" "ch", "End Sub"});
  auto job = Add(vbext_ct_ClassModule, "clsJob", {"Public Sub X\xF3" "a()", "End Sub"});
  Add(vbext_ct_StdModule, "modB",
      {"Option Explicit",                    // 1
       "Public Sub Caller()",                // 2
       "    Kha\xEC" "ch",                  // 3 call
       "    modA.Kh\xE1" "ch",              // 4 call
       "    x = Kh\xE1" "chX",              // 5 another name
       "    modA.Kha\xEC" "ch: Kh\xE1" "ch",  // 6 call
       "    gJobKha\xEC" "ch.Xo\xEC" "a",  // 7 a call of clsJob's, through modA's variable
       "End Sub"});
  for (const bool indexed : {false, true}) {
    SCOPED_TRACE(indexed);
    std::optional<CallerIndexRun> run;
    if (indexed) run.emplace();
    EXPECT_EQ(CallersAt(*target, 2), (std::vector<std::string>{"P1 modA 5 Use", "P1 modB 3 Caller", "P1 modB 6 Caller",
                                                                "P1 modB 4 Caller"}));
    EXPECT_EQ(CallersAt(*job, 1), std::vector<std::string>{"P1 modB 7 Caller"});
  }
  vb::SetCodePage(0);
}

// Every procedure of a group: the rows found through the index are the rows the hit-by-hit search
// finds, in the same order; a module changed between lookups is read again.
class IndexComparison : public CallersTest {
 protected:
  std::vector<std::string> Scan(vbide::VBComponent& target, const std::string& name, bool indexed) {
    std::unique_ptr<CallerIndexRun> run;
    if (indexed) run = std::make_unique<CallerIndexRun>();
    frmReport& report = vb::NewForm<frmReport>();
    report.VBInstance = &vbe;
    report.SetupReport(std::string(ReportListMyCallers));
    const bool objectType = IsComponentObjectType(&target);
    for (const auto& p : vbe.VBProjects())
      for (const auto& c : p->VBComponents()) {
        if (!c->CodeModule()) continue;
        FindCallers(*p, *c->CodeModule(), name, objectType, target.Name(), true, true, false,
                    target.Project()->Name(), target.Name(), &report);
        FindCallers(*p, *c->CodeModule(), target.Name() + "." + name, false, c->Name(), true, false, false,
                    target.Project()->Name(), target.Name(), &report);
      }
    std::vector<std::string> rows = Rows(report);
    vb::Unload(report);
    return rows;
  }

  void CompareEveryProcedure() {
    struct Target {
      vbide::VBComponent* Component;
      std::string Name;
    };
    std::vector<Target> targets;
    for (const auto& p : vbe.VBProjects())
      for (const auto& c : p->VBComponents())
        if (auto cm = c->CodeModule())
          for (const vbide::Member& m : cm->Members())
            if (m.Type() == vbide::vbext_mt_Method) targets.push_back({c.get(), m.Name()});
    ASSERT_FALSE(targets.empty());
    std::vector<std::vector<std::string>> plain;
    for (const Target& t : targets) plain.push_back(Scan(*t.Component, t.Name, false));
    CallerIndexRun run;  // one index for every lookup
    for (std::size_t i = 0; i < targets.size(); ++i)
      EXPECT_EQ(Scan(*targets[i].Component, targets[i].Name, true), plain[i])
          << targets[i].Component->Name() << "." << targets[i].Name;
  }
};

TEST_F(IndexComparison, SampleGroup) {
  vbe.CloseAll();
  vbide::testing::TempCopy copy{vbide::testing::SharedSample()};
  vbe.OpenProjectGroup(vb::PathText(copy / "Sample.vbg"));
  CompareEveryProcedure();
}

TEST_F(IndexComparison, GeneratedGroup) {
  std::mt19937 random(7);
  const std::vector<std::string> names{"Alpha", "Beta", "Gamma", "Delta", "Epsilon"};
  std::vector<std::shared_ptr<vbide::VBComponent>> modules;
  for (int m = 0; m < 6; ++m) {
    std::vector<std::string> lines{"Option Explicit", "Private mobjJob As clsJob"};
    for (const std::string& n : names) {
      lines.push_back((random() % 2 ? "Public Sub " : "Private Sub ") + n + std::to_string(m) + "()");
      for (int k = 0; k < 6; ++k) {
        const std::string callee = names[random() % names.size()] + std::to_string(random() % 6);
        const char* shapes[] = {"    ", "    Call ", "    x = ", "    mobjJob.", "    modM0.", "    ' ", "    s = \"",
                                "10  "};
        lines.push_back(shapes[random() % 8] + callee + (random() % 3 ? "" : "(1)"));
      }
      lines.push_back("End Sub");
    }
    modules.push_back(Add(vbext_ct_StdModule, "modM" + std::to_string(m), lines));
  }
  Add(vbext_ct_ClassModule, "clsJob", {"Public Sub Alpha0()", "End Sub", "Public Sub Run()", "    Alpha0", "End Sub"});
  CompareEveryProcedure();

  // A change between two lookups of one run is seen by the next one.
  CallerIndexRun run;
  auto cm = modules[1]->CodeModule();
  const long before = static_cast<long>(Scan(*modules[0], "Alpha0", true).size());
  cm->InsertLines(cm->CountOfLines() + 1, "Public Sub Added()\r\n    Alpha0\r\nEnd Sub");
  EXPECT_EQ(static_cast<long>(Scan(*modules[0], "Alpha0", true).size()), before + 1);
  // The changed module, asked for a second word now, is indexed at its new text.
  Scan(*modules[0], "Beta0", true);
  EXPECT_EQ(static_cast<long>(Scan(*modules[0], "Alpha0", true).size()), before + 1);
}

}  // namespace
}  // namespace qv::test
