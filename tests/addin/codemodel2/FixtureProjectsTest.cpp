// The parser over every module of the sample project group: nothing is reported, and what the
// sample declares is found.
#include <gtest/gtest.h>

#include <string>

#include "CodeModelFixture.h"
#include "codemodel/modAutoDocumentor.h"
#include "codemodel/ProcedureHeader.h"

namespace qv::test {
namespace {

using FixtureProjects = CodeModelTest;

// Calls the readers mostly for the errors they might raise, not for their results: the fixture
// adds the source of each report to reports, and that list must still be empty after the last
// project.
TEST_F(FixtureProjects, EveryModuleParsesWithoutAReport) {
  vbe_.OpenProjectGroup(std::string(QV_SHARED_FIXTURES) + "/vb6/Sample.vbg");
  long modules = 0;
  for (const auto& project : vbe_.VBProjects()) {
    for (const auto& component : project->VBComponents()) {
      auto cm = component->CodeModule();
      // A component can come without a code module; it is skipped and not counted.
      if (!cm) continue;
      ++modules;
      SCOPED_TRACE(component->Name());
      EXPECT_TRUE(GetEnums(*cm));
      EXPECT_TRUE(GetUDTs(*cm));
      EXPECT_TRUE(GetEvents(*cm));
      const long declarations = cm->CountOfDeclarationLines();
      for (const vbide::Member& m : cm->Members()) {
        if (m.Type() == vbide::vbext_mt_Const) {
          GetConstantsScope(*cm, m, m.CodeLocation());
          GetConstantsValue(*cm, m, m.CodeLocation());
        } else if (m.Type() == vbide::vbext_mt_Property) {
          // Also catches a property that was not found, since the reader answers 0 for that.
          EXPECT_GT(GetPropertyRealStartLine(*cm, m.Name()), declarations);
        } else if (m.Type() == vbide::vbext_mt_Method && m.CodeLocation() > declarations) {
          const long title = m.CodeLocation();
          // The braced list compiles only while all six readers share one signature.
          for (auto reader : {GetProceduresAuthor, GetProceduresDate, GetProceduresDescription, GetProceduresNote,
                              GetProceduresCalledFrom, GetProceduresHistory})
            reader(*cm, m.Name(), title);
          // This reader starts from the last line of the header block, so it gets the line above
          // the title, while the readers in the loop get the title line itself.
          Get_Field_From_Procedure_Header(*cm, title - 1, "Description");
          EXPECT_TRUE(GetProcedureParameters(GetProceduresCodeFromCodeModule(*cm, m.Name())));
        }
      }
    }
    StatsCounters totals;
    GetProjectStats(*project, true, totals, nullptr);
    EXPECT_GT(totals.lngCodeLines, 0);
  }
  // Without this floor, a group that opened with no components would pass having checked nothing.
  EXPECT_GE(modules, 7);
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(FixtureProjects, WhatTheSampleDeclaresIsFound) {
  vbe_.OpenProjectGroup(std::string(QV_SHARED_FIXTURES) + "/vb6/Sample.vbg");
  auto app = vbe_.VBProjects().Item("SampleOrders");
  auto modMain = app->VBComponents().Item("modMain")->CodeModule();

  auto enums = GetEnums(*modMain);
  ASSERT_EQ(enums->Count(), 1);
  EXPECT_EQ(enums->Item(1)->Name, "OrderState");
  EXPECT_EQ(enums->Item(1)->Members->Count(), 4);
  // The value keeps the comment that trails it, so code wanting the number alone has to cut the
  // text at the apostrophe.
  EXPECT_EQ(enums->Item(1)->Members->Item(3)->MemberValue, "2 'after the warehouse confirms");
  auto udts = GetUDTs(*modMain);
  ASSERT_EQ(udts->Count(), 1);
  // A UDT member's type keeps its fixed length.
  EXPECT_EQ(udts->Item(1)->UDTMembers->Item(1)->MemberType, "String * 8");

  const auto members = modMain->Members();
  const vbide::Member& retries = members.Item("RETRY_DELAY_MS");
  EXPECT_EQ(GetConstantsValue(*modMain, retries, retries.CodeLocation()), "250");
  const vbide::Member& legacy = members.Item("LEGACY_FLAG");
  // An empty scope is a valid answer: the reader fills in no default, and the last check shows
  // that nothing was reported for it.
  EXPECT_EQ(GetConstantsScope(*modMain, legacy, legacy.CodeLocation()), "");

  auto events = GetEvents(*app->VBComponents().Item("clsCustomer")->CodeModule());
  ASSERT_EQ(events->Count(), 2);
  EXPECT_EQ(events->Item(1)->Parameters->Item(1)->ParameterName, "PropertyName");
  // An event without parameters has an empty collection here, not a null one, so Count can be
  // called on it.
  EXPECT_EQ(events->Item(2)->Parameters->Count(), 0);
  EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace qv::test
