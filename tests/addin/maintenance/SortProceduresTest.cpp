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
