// Every procedure of every fixture module is found by the recognisers with the boundaries the
// IDE's object model gives it.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../vbide/TempCopy.h"
#include "CodeModelTest.h"
#include "codemodel/modGeneralCode.h"
#include "codemodel/modVBIDEFunctionsLineKinds.h"
#include "codemodel/modVBIDEFunctionsObjectModel.h"

namespace qv::test {
namespace {

class FixturesTest : public CodeModelTest {
 protected:
  // Walks a module as the tools do and compares with ProcBodyLine, ProcStartLine and ProcCountLines.
  void CheckModule(vbide::CodeModule& cm, const std::string& where) {
    std::vector<long> titles;
    for (long i = 1; i <= cm.CountOfLines(); ++i) {
      std::string line = cm.Lines(i, 1);
      if (Is_Procedure_Title(line) || Is_Property_Title(line)) titles.push_back(i);
    }
    std::vector<long> ideTitles;
    long last = cm.CountOfLines();
    for (long i = cm.CountOfDeclarationLines() + 1; i <= last;) {
      vbide::vbext_ProcKind kind = vbide::vbext_pk_Proc;
      std::string name = cm.ProcOfLine(i, kind);
      if (name.empty()) {
        ++i;
        continue;
      }
      long start = cm.ProcStartLine(name, kind);
      long body = cm.ProcBodyLine(name, kind);
      long end = start + cm.ProcCountLines(name, kind) - 1;
      ideTitles.push_back(body);
      // Found from any line of the body by walking up, as the header command does.
      EXPECT_EQ(GetProcedureRealStartLine(cm, start, false), body) << where << " " << name;
      long declarationEnd = Procedure_Definition_End_Line(cm, body);
      EXPECT_GE(declarationEnd, body) << where << " " << name;
      long endLine = Find_Last_LineNumber(cm, declarationEnd);
      ASSERT_GT(endLine, declarationEnd) << where << " " << name;
      EXPECT_TRUE(At_Procedure_End(cm, endLine)) << where << " " << name;
      // What follows the end inside the IDE's range is blank or comment only.
      for (long k = endLine + 1; k <= end; ++k)
        EXPECT_TRUE(Is_Blank_Line(cm.Lines(k, 1)) || Is_Comment_Line(cm.Lines(k, 1))) << where << " line " << k;
      // No other title inside the range.
      for (long k = start; k <= end; ++k)
        if (k != body) {
          EXPECT_FALSE(Is_Procedure_Title(cm.Lines(k, 1)) || Is_Property_Title(cm.Lines(k, 1)))
              << where << " line " << k;
        }
      vbide::vbext_ProcKind held = vbide::vbext_pk_Proc;
      cm.ProcOfLine(body + 1 <= end ? body + 1 : body, held);
      EXPECT_EQ(held, kind) << where << " " << name;
      i = end + 1;
    }
    EXPECT_EQ(titles, ideTitles) << where;
  }
};

TEST_F(FixturesTest, RecognisersAgreeWithTheObjectModelOnEveryFixtureModule) {
  int modules = 0;
  for (auto root : {vbide::testing::OwnFixtures() / "Group.vbg", vbide::testing::SharedSample() / "Sample.vbg"}) {
    vbide::testing::TempCopy copy(root.parent_path());
    vbide::VBE ide;
    ide.OpenProjectGroup(vb::PathText(copy / root.filename().string()));
    for (const auto& project : ide.VBProjects())
      for (const auto& component : project->VBComponents())
        if (auto cm = component->CodeModule()) {
          CheckModule(*cm, project->Name() + "." + component->Name());
          ++modules;
        }
  }
  EXPECT_GE(modules, 10);
  EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace qv::test
