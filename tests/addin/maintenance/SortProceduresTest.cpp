// Procedure sorting: order by upper-cased name keeping equal names in module order, headers moving
// with their procedures, one empty line before each, and modules left alone when nothing moves.
#include <gtest/gtest.h>

#include <filesystem>

#include "MaintenanceTest.h"
#include "maintenance/modSortProcedures.h"

namespace qv::test {
namespace {

using SortProceduresTest = MaintenanceTest;
using Lines = std::vector<std::string>;

TEST_F(SortProceduresTest, OrdersByUpperCaseNameAndKeepsPropertiesTogether) {
  auto cm = Module({"Option Explicit", "Private m As Long", "", "Property Get Value() As Long", "End Property",
                    "' About zed", "", "Sub zed()", "    x = 1", "End Sub", "", "", "Property Let Value(v As Long)",
                    "End Property", "Sub _under()", "End Sub", "Function Abc()", "End Function", ""});
  Do_Procedure_Sort(*cm);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Option Explicit", "Private m As Long", "", "Function Abc()", "End Function", "",
                                 "Property Get Value() As Long", "End Property", "", "Property Let Value(v As Long)",
                                 "End Property", "", "' About zed", "", "Sub zed()", "    x = 1", "End Sub", "",
                                 "Sub _under()", "End Sub"}));
}

// Only the empty lines at the ends of a range go: an indented title, a line holding blanks above
// it and trailing blanks stay as they stand.
TEST_F(SortProceduresTest, EveryMovedLineStaysAsItStands) {
  auto cm = Module({"Option Explicit", "", "Public Sub Zeta()", "    Debug.Print 1", "End Sub", " ",
                    " Public Sub Alpha()  ", "    Debug.Print 2", " End Sub  ", "", "  "});
  Do_Procedure_Sort(*cm);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Option Explicit", "", " ", " Public Sub Alpha()  ", "    Debug.Print 2",
                                 " End Sub  ", "", "  ", "", "Public Sub Zeta()", "    Debug.Print 1", "End Sub"}));
  cm = Module({"Option Explicit", "Sub B()", "End Sub", "", "   Sub A()", "End Sub"});
  Do_Procedure_Sort(*cm);
  EXPECT_EQ(LinesOf(*cm), (Lines{"Option Explicit", "", "   Sub A()", "End Sub", "", "Sub B()", "End Sub"}));
}

TEST_F(SortProceduresTest, LeavesAModuleAloneWhenNothingMoves) {
  for (const Lines& lines : {Lines{"Option Explicit", "Sub A()", "End Sub", "", "", "Sub b()", "End Sub", ""},
                             Lines{"Option Explicit", "", "Sub Only()", "End Sub", "  "},
                             Lines{"Option Explicit", "Private x As Long"}}) {
    auto cm = Module(lines);
    Do_Procedure_Sort(*cm);
    EXPECT_EQ(LinesOf(*cm), lines);
  }
}

TEST_F(SortProceduresTest, AReadOnlyModuleIsRefusedAndUnchanged) {
  Sample sample;
  auto component = sample.Component("modMain");
  const std::string path = component->FileNames(1);
  std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
  const Lines before = LinesOf(*component->CodeModule());
  driver.Button(vb::vbOK);
  Do_Procedure_Sort(*component->CodeModule());
  EXPECT_EQ(LinesOf(*component->CodeModule()), before);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_NE(Shown()[0].find("Either the file modMain is readonly"), std::string::npos) << Shown()[0];
  std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

using SortUnderDirectivesTest = MaintenanceTest;
using Lines = std::vector<std::string>;

// A procedure defined in both branches of an #If block: the sort finishes and leaves the module
// in its order with a message, rather than walking the first copy for ever or moving a copy out
// of its branch; the same for procedures inside an #If Not Release Then block.
TEST_F(SortUnderDirectivesTest, ProceduresInBranchesStayWhereTheDirectivesPutThem) {
  for (const Lines& lines :
       {Lines{"Option Explicit", "#If Release Then", "Public Sub Zed()", "End Sub", "#Else", "Public Sub Zed()",
              "    Debug.Print 1", "End Sub", "#End If", "Public Sub Abc()", "End Sub"},
        Lines{"Option Explicit", "Public Sub Zed()", "End Sub", "#If Not Release Then", "Public Sub Trace()",
              "End Sub", "#End If", "Public Sub Abc()", "End Sub"}}) {
    auto cm = Module(lines);
    driver.Button(vb::vbOK);
    EXPECT_FALSE(Do_Procedure_Sort(*cm));
    EXPECT_EQ(LinesOf(*cm), lines);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_NE(Shown()[0].find("were left in their order"), std::string::npos) << Shown()[0];
    transcript.clear();
  }
}

// A title written in both branches of an #If block is one procedure: it moves whole, directives
// and all; a module without procedures that ends in blank lines is left alone, silently.
TEST_F(SortUnderDirectivesTest, AlternativeTitlesMoveAsOneProcedureAndAModuleWithoutProceduresIsLeftAlone) {
  auto cm = Module({"Option Explicit", "#If VBA7 Then", "Private Sub Hook(ByVal h As LongPtr)", "#Else",
                    "Private Sub Hook(ByVal h As Long)", "#End If", "    x = h", "End Sub",
                    "Public Sub Reset(): End Sub", "Public Sub Abc()", "End Sub"});
  EXPECT_TRUE(Do_Procedure_Sort(*cm));
  EXPECT_EQ(LinesOf(*cm), (Lines{"Option Explicit", "", "Public Sub Abc()", "End Sub", "", "#If VBA7 Then",
                                 "Private Sub Hook(ByVal h As LongPtr)", "#Else", "Private Sub Hook(ByVal h As Long)",
                                 "#End If", "    x = h", "End Sub", "", "Public Sub Reset(): End Sub"}));
  const Lines none = {"Option Explicit", "Private m As Long", "", "", ""};
  auto empty = Module(none);
  EXPECT_TRUE(Do_Procedure_Sort(*empty));
  EXPECT_EQ(LinesOf(*empty), none);
  EXPECT_TRUE(transcript.empty()) << transcript.front();
}

}  // namespace
}  // namespace qv::test
