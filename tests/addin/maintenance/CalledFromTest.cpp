// The Called From update of a whole module: properties are left alone, a procedure nothing calls
// gets an empty field, a cancelled lookup leaves every field as it was, and the cursor goes back
// to where it was. A pass over many procedures is one search: one cancel window, one Cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "MaintenanceTest.h"
#include "analysis/frmCancelSearch.h"
#include "analysis/frmReport.h"
#include "codemodel/CallersPass.h"
#include "forms/Automation.h"
#include "codemodel/ProcedureHeader.h"
#include "codemodel/modVBIDEFunctions.h"
#include "core/modSettings.h"
#include "maintenance/modCodeMaintainance.h"
#include "registry/Settings.h"
#include "support/CodePageInForce.h"

namespace qv::test {
namespace {

class CalledFromTest : public MaintenanceTest {
 protected:
  void SetUp() override {
    MaintenanceTest::SetUp();
    gobjVBInstance = &vbe;
    for (auto [key, value] : {std::pair{"SCF29", "True"}, {"CoCh10", "*"}, {"InHe4", "False"}, {"TaHe5", "1"}})
      Options::WriteText(key, value);
  }
  static std::pair<long, long> Cursor(vbide::CodeModule& cm) {
    long line = 0, endLine = 0;
    vb::Column column, endColumn;
    cm.CodePane()->GetSelection(line, column, endLine, endColumn);
    EXPECT_EQ(line, endLine);
    EXPECT_EQ(column, endColumn);
    return {line, column.Number()};
  }
};

TEST_F(CalledFromTest, PropertiesAreLeftAloneAndTheCursorGoesBack) {
  const std::vector<std::string> lines{"Option Explicit", "'*  Called From  : Old", "Public Property Get P() As Long",
                                       "    P = 1", "End Property"};
  auto cm = Module(lines);
  cm->CodePane()->SetSelection(4, 3, 5, 2);
  EXPECT_TRUE(UpdateCalledFrom_CM(*cm));
  EXPECT_EQ(LinesOf(*cm), lines);
  EXPECT_EQ(Cursor(*cm), (std::pair<long, long>{4, 3}));
}

TEST_F(CalledFromTest, EveryProcedureGetsItsCallersTheLastOneFirst) {
  auto cm = Module({"Option Explicit", "'*  Called From  : Old", "'*               : Older", "Public Sub A()",
                    "End Sub", "'*  Called From  : Old", "Public Sub B()", "    A", "End Sub"});
  cm->CodePane()->SetSelection(1, 1, 1, 1);
  EXPECT_TRUE(UpdateCalledFrom_CM(*cm));
  EXPECT_EQ(LinesOf(*cm), (std::vector<std::string>{"Option Explicit", "'*  Called From  : B", "Public Sub A()",
                                                    "End Sub", "'*  Called From  : ", "Public Sub B()", "    A",
                                                    "End Sub"}));
  EXPECT_EQ(Cursor(*cm), (std::pair<long, long>{1, 1}));
  EXPECT_TRUE(Shown().empty());
}

// With the comment character missing from the store, the header Procedure Header writes and the
// one Update 'Called From' looks for agree on the first connection's "*": the field is updated.
TEST_F(CalledFromTest, AHeaderWrittenWithTheCommentCharacterMissingIsUpdated) {
  vb::DeleteSetting(gstrAppName, SectionOptions, "CoCh10");
  auto cm = Module({"Option Explicit", "Public Sub A()", "End Sub", "Public Sub B()", "    A", "End Sub"});
  Create_Header(*cm, "A", "", "", 2, "", "Me", "", "01 Jan 2026");
  const std::vector<std::string> written = LinesOf(*cm);
  const auto field = std::ranges::find_if(written, [](const std::string& line) { return line.starts_with("'*  Called From  :"); });
  ASSERT_NE(field, written.end());
  cm->CodePane()->SetSelection(1, 1, 1, 1);
  EXPECT_TRUE(UpdateCalledFrom_CM(*cm));
  EXPECT_EQ(LinesOf(*cm)[field - written.begin()], "'*  Called From  : B");
}

// The field is found behind the comment character in force: under "#" a "'#" Called From line is
// updated and a "'*" one is a comment of the user's, left as it is.
TEST_F(CalledFromTest, TheFieldIsFoundBehindTheCommentCharacterInForce) {
  Options::WriteText("CoCh10", "#");
  const std::vector<std::string> lines{"Option Explicit", "'#  Called From  : Old", "Public Sub A()", "End Sub",
                                       "'*  Called From  : Old", "Public Sub B()", "    A", "End Sub",
                                       "Public Sub C()", "    B", "End Sub"};
  auto cm = Module(lines);
  cm->CodePane()->SetSelection(1, 1, 1, 1);
  EXPECT_TRUE(UpdateCalledFrom_CM(*cm));
  std::vector<std::string> updated = lines;
  updated[1] = "'#  Called From  : B";
  EXPECT_EQ(LinesOf(*cm), updated);
}

// The callers search, the costly part, runs only for a procedure whose header holds the field:
// once here, for B; a module where no header holds it is not searched at all.
TEST_F(CalledFromTest, OnlyProceduresWhoseHeaderHoldsTheFieldAreLookedUp) {
  auto searches = [&] { return std::count(transcript.begin(), transcript.end(), "show frmCancelSearch"); };
  const std::vector<std::string> lines{"Option Explicit", "Public Sub A()",    "End Sub", "'*  Called From  : Old",
                                       "Public Sub B()",  "    A",             "End Sub", "Public Sub C()",
                                       "    B",           "End Sub"};
  auto cm = Module(lines);
  cm->CodePane()->SetSelection(1, 1, 1, 1);
  transcript.clear();
  EXPECT_TRUE(UpdateCalledFrom_CM(*cm));
  std::vector<std::string> updated = lines;
  updated[3] = "'*  Called From  : C";
  EXPECT_EQ(LinesOf(*cm), updated);
  EXPECT_EQ(searches(), 1);

  updated[3] = "' Called by C";
  cm = Module(updated);
  transcript.clear();
  EXPECT_TRUE(UpdateCalledFrom_CM(*cm));
  EXPECT_EQ(LinesOf(*cm), updated);
  EXPECT_EQ(searches(), 0);
}

// A procedure written in both branches of an #If block has a header in each copy: both get the
// callers, and the cursor in the second copy updates the second copy's header.
TEST_F(CalledFromTest, EveryCopyOfAProcedureGetsItsCallers) {
  auto cm = Module({"Option Explicit", "#If Tracing Then", "'*  Called From  : Old", "Public Sub A()",
                    "End Sub ' traced", "#Else", "'*  Called From  : Old", "Public Sub A(): End Sub", "#End If",
                    "'*  Called From  : Old", "Public Sub B()", "    A", "End Sub"});
  cm->CodePane()->SetSelection(1, 1, 1, 1);
  EXPECT_TRUE(UpdateCalledFrom_CM(*cm));
  EXPECT_EQ(LinesOf(*cm), (std::vector<std::string>{"Option Explicit", "#If Tracing Then", "'*  Called From  : B",
                                                    "Public Sub A()", "End Sub ' traced", "#Else",
                                                    "'*  Called From  : B", "Public Sub A(): End Sub", "#End If",
                                                    "'*  Called From  : ", "Public Sub B()", "    A", "End Sub"}));
  EXPECT_TRUE(Shown().empty());

  cm->ReplaceLine(7, "'*  Called From  : Old");
  cm->CodePane()->SetSelection(8, 1, 8, 1);
  UpdateCalledFromField(*cm, "C");
  EXPECT_EQ(cm->Line(3), "'*  Called From  : B");
  EXPECT_EQ(cm->Line(7), "'*  Called From  : C");
}

// In 1258 the two copies may spell the name two ways (khách with á whole, and as a and an acute):
// it is one procedure to VB, and each copy's header gets its callers, whichever way they spell it.
TEST_F(CalledFromTest, EveryCopyGetsItsCallersWhateverItsSpelling) {
  const qvtest::CodePageInForce vietnamese(1258);
  auto cm = Module({"Option Explicit", "#If Tracing Then", "'*  Called From  : Old", "Public Sub Kh\xE1" "ch()",
                    "End Sub", "#Else", "'*  Called From  : Old", "Public Sub Kha\xEC" "ch(): End Sub", "#End If",
                    "'*  Called From  : Old", "Public Sub B()", "    Kha\xEC" "ch", "End Sub"});
  cm->CodePane()->SetSelection(1, 1, 1, 1);
  EXPECT_TRUE(UpdateCalledFrom_CM(*cm));
  EXPECT_EQ(LinesOf(*cm), (std::vector<std::string>{"Option Explicit", "#If Tracing Then", "'*  Called From  : B",
                                                    "Public Sub Kh\xE1" "ch()", "End Sub", "#Else",
                                                    "'*  Called From  : B", "Public Sub Kha\xEC" "ch(): End Sub",
                                                    "#End If", "'*  Called From  : ", "Public Sub B()",
                                                    "    Kha\xEC" "ch", "End Sub"}));
  EXPECT_TRUE(Shown().empty());
}

// The person presses Cancel while the first procedure's callers are looked up: no field gives way
// to the callers found so far, and no later procedure is looked up.
TEST_F(CalledFromTest, CancelLeavesEveryFieldAsItWas) {
  const std::vector<std::string> lines{"Option Explicit", "'*  Called From  : B", "Public Sub A()", "End Sub",
                                       "'*  Called From  : Old", "Public Sub B()", "    A", "End Sub"};
  auto cm = Module(lines);
  std::function<void()> cancel = [&] {
    if (!vb::Forms().DefaultInstance(typeid(frmCancelSearch))) return void(driver.Idle(cancel));
    vb::automation::Click("frmCancelSearch.cmdCancel");
  };
  driver.Idle(cancel);
  cm->CodePane()->SetSelection(1, 1, 1, 1);
  EXPECT_TRUE(UpdateCalledFrom_CM(*cm));
  EXPECT_EQ(LinesOf(*cm), lines);
  EXPECT_EQ(Cursor(*cm), (std::pair<long, long>{1, 1}));
}

// However many procedures a pass looks up, and over however many modules, the person sees one
// cancel window, shown once and hidden once, not one per procedure.
TEST_F(CalledFromTest, APassShowsOneCancelWindowForAllItsLookups) {
  auto count = [&](const char* line) { return std::count(transcript.begin(), transcript.end(), line); };
  auto first = Module({"Option Explicit", "'*  Called From  : Old", "Public Sub A()", "End Sub",
                       "'*  Called From  : Old", "Public Sub B()", "    A", "End Sub", "'*  Called From  : Old",
                       "Public Sub C()", "    B", "End Sub"});
  auto second = Module({"Option Explicit", "'*  Called From  : Old", "Public Sub D()", "    C", "End Sub"});
  first->CodePane()->SetSelection(1, 1, 1, 1);
  second->CodePane()->SetSelection(1, 1, 1, 1);
  transcript.clear();
  EXPECT_TRUE(UpdateCalledFrom_CM(*first));
  EXPECT_EQ(first->Line(2), "'*  Called From  : B");
  EXPECT_EQ(first->Line(9), "'*  Called From  : " + second->Name() + ".D");
  EXPECT_EQ(count("show frmCancelSearch"), 1);
  EXPECT_EQ(count("hide frmCancelSearch"), 1);

  transcript.clear();
  {
    CallersPass pass;
    EXPECT_TRUE(UpdateCalledFrom_CM(*first));
    EXPECT_TRUE(UpdateCalledFrom_CM(*second));
    EXPECT_NE(vb::Forms().DefaultInstance(typeid(frmCancelSearch)), nullptr);
  }
  EXPECT_EQ(vb::Forms().DefaultInstance(typeid(frmCancelSearch)), nullptr);
  EXPECT_EQ(second->Line(2), "'*  Called From  : ");
  EXPECT_EQ(count("show frmCancelSearch"), 1);
  EXPECT_EQ(count("hide frmCancelSearch"), 1);
  EXPECT_TRUE(Shown().empty());
}

// Cancel while the first module's first procedure is looked up ends the whole pass: no field of
// either module changes, and the window is not shown again for the modules still to come.
TEST_F(CalledFromTest, CancelEndsEveryModuleOfThePass) {
  const std::vector<std::string> firstLines{"Option Explicit", "'*  Called From  : Old", "Public Sub A()", "End Sub",
                                            "Public Sub B()", "    A", "End Sub"};
  const std::vector<std::string> secondLines{"Option Explicit", "'*  Called From  : Old", "Public Sub D()",
                                             "    A", "End Sub"};
  auto first = Module(firstLines);
  auto second = Module(secondLines);
  std::function<void()> cancel = [&] {
    if (!vb::Forms().DefaultInstance(typeid(frmCancelSearch))) return void(driver.Idle(cancel));
    vb::automation::Click("frmCancelSearch.cmdCancel");
  };
  driver.Idle(cancel);
  transcript.clear();
  {
    CallersPass pass;
    EXPECT_TRUE(UpdateCalledFrom_CM(*first));
    EXPECT_TRUE(UpdateCalledFrom_CM(*second));
  }
  EXPECT_EQ(LinesOf(*first), firstLines);
  EXPECT_EQ(LinesOf(*second), secondLines);
  EXPECT_EQ(std::count(transcript.begin(), transcript.end(), "show frmCancelSearch"), 1);
}

}  // namespace
}  // namespace qv::test
