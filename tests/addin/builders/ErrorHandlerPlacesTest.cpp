// Where the standard and custom error handlers put their lines: below the whole title block, above
// the procedure's own End line, or nowhere.
#include <gtest/gtest.h>

#include "BuildersTest.h"
#include "builders/ErrorHandlers.h"

namespace qv::test {
namespace {

using Text = std::vector<std::string>;

// The tests put class modules of known text through the standard Raise writer and the template
// writer and check where the new lines land. In a class the handler names its source with
// typename(Me), so no module constant is inserted above the procedure and the expected line
// positions stay easy to count.
class ErrorHandlerPlacesTest : public BuildersTest {
 protected:
  void SetUp() override {
    BuildersTest::SetUp();
    // With IC2 at 0 the handler lines are written without a leading tab; the expected texts here
    // depend on that.
    Options::WriteText("IC2", "0");
    Options::WriteText("dfgdfgdf34jhg", "True");
    Options::WriteText("dsfgs56djfhgysdjig", "user1");
    // In a class <Module Name> becomes TypeName (Me), an expression, while <Procedure Name>
    // becomes the bare name, so the template brings its own quotes for the second one.
    StoreTemplate("Log", "LogError Err, <Module Name>, \"<Procedure Name>\"");
  }

  // The custom handler from the code window, the cursor on the line.
  void Custom(vbide::VBComponent& component, long line) {
    // No procedure name is passed on: the caret set here is what tells the handler which procedure
    // is meant. The component is looked up by name, so names must differ within a test.
    auto pane = vbe.OpenCodeWindow(project->VBComponents().Item(component.Name()));
    pane->SetSelection(line, 1, line, 1);
    // True does not mean that a handler went in. The C4 test gets true with its code unchanged, so
    // the lines have to be compared as well.
    EXPECT_TRUE(CreateCustomErrorHandler(component, *pane, *component.CodeModule(), "Log"));
  }

  // The closing block Raise writes in a class module, without the blank line in front of it, which
  // callers add themselves. `kind` is the keyword after Exit, such as Sub or Function.
  static Text Raised(const std::string& kind, const std::string& name) {
    return {"Exit " + kind, " ", " errHandler: ", " ",
            "Err.Source = Err.Source & \".\"  & typename(Me) & \"." + name + "\"", "",
            "Err.Raise Err.Number, Err.Source, Err.Description", " "};
  }
};

Text Concat(std::initializer_list<Text> parts) {
  Text all;
  for (const Text& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Opens with the blank line that parts the body from the exit, and ends with the Log template
// filled in for a procedure named F.
const Text kCustom = {"", "Exit Function", " ", "errHandler:", " ", "LogError Err, TypeName (Me), \"F\""};

// The module's last line is #End If, not the procedure's end, so the closing lines have to be
// placed from End Function and not from the bottom of the module.
TEST_F(ErrorHandlerPlacesTest, TheCustomHandlerStaysAboveAClosingEndIfOfTheModule) {
  auto cls = Component(vbide::vbext_ct_ClassModule, "clsGuarded",
                       {"Option Explicit", "#If True Then", "Private Function F(ByVal x As Long) As Long", "    F = x",
                        "End Function", "#End If"});
  Custom(*cls, 4);
  EXPECT_EQ(LinesOf(*cls->CodeModule()),
            Concat({{"Option Explicit", "#If True Then", "Private Function F(ByVal x As Long) As Long", "",
                     "On Error Goto errHandler", "", "    F = x"},
                    kCustom,
                    {"End Function", "#End If"}}));
  EXPECT_TRUE(reports.empty());
}

TEST_F(ErrorHandlerPlacesTest, TheOnErrorLineGoesBelowACommentContinuedBehindTheTitle) {
  const Text code = {"Public Sub C1() ' note _", "    more note", "    x = 1", "End Sub"};
  auto raise = Component(vbide::vbext_ct_ClassModule, "clsRaise", code);
  Add_Raise_Error_Code(*raise->CodeModule(), "C1", 3);
  const Text raised = LinesOf(*raise->CodeModule());
  // Stops the test here if the module is too short, since the iterators and indexes below reach up
  // to five lines in.
  ASSERT_GE(raised.size(), 5u);
  EXPECT_EQ(raised[0], "Public Sub C1() ' note _");
  EXPECT_EQ(vb::Trim(raised[1]), "more note");
  EXPECT_EQ(Text(raised.begin() + 2, raised.begin() + 5), (Text{"", "On Error Goto errHandler", ""}));

  auto custom = Component(vbide::vbext_ct_ClassModule, "clsCustom", code);
  Custom(*custom, 3);
  const Text written = LinesOf(*custom->CodeModule());
  ASSERT_GE(written.size(), 5u);
  EXPECT_EQ(Text(written.begin(), written.begin() + 5),
            (Text{"Public Sub C1() ' note _", "    more note", "", "On Error Goto errHandler", ""}));
  EXPECT_TRUE(reports.empty());
}

TEST_F(ErrorHandlerPlacesTest, AnEndWithACommentAndATitleWithCodeBehindItGetWholeHandlers) {
  // Raise used to stop with "No end line was found".
  auto raise = Component(vbide::vbext_ct_ClassModule, "clsRaise", {"Sub C2()", "    x = 1", "End Sub: ' x"});
  Add_Raise_Error_Code(*raise->CodeModule(), "C2", 2);
  EXPECT_EQ(LinesOf(*raise->CodeModule()),
            Concat({{"Sub C2()", "", "On Error Goto errHandler", "", "    x = 1", ""}, Raised("Sub", "C2"),
                    {"End Sub: ' x"}}));

  auto custom = Component(vbide::vbext_ct_ClassModule, "clsCustom", {"Sub C2()", "    x = 1", "End Sub: ' x"});
  Custom(*custom, 2);
  EXPECT_EQ(LinesOf(*custom->CodeModule()),
            (Text{"Sub C2()", "", "On Error Goto errHandler", "", "    x = 1", "", "Exit Sub", " ", "errHandler:", " ",
                  "LogError Err, TypeName (Me), \"C2\"", "End Sub: ' x"}));

  auto titled = Component(vbide::vbext_ct_ClassModule, "clsTitled",
                          {"Function C3(ByVal a As Long) As Long: C3 = a", "    C3 = C3 + 1", "End Function"});
  Custom(*titled, 2);
  // C3 = a stays on the title line, in front of the On Error statement, so it runs before the
  // handler is in force; the statement below is covered.
  EXPECT_EQ(LinesOf(*titled->CodeModule()),
            (Text{"Function C3(ByVal a As Long) As Long: C3 = a", "", "On Error Goto errHandler", "", "    C3 = C3 + 1",
                  "", "Exit Function", " ", "errHandler:", " ", "LogError Err, TypeName (Me), \"C3\"",
                  "End Function"}));
  EXPECT_TRUE(reports.empty());
}

// End Sub shares its line with y = 2. Closing lines above that line would put Exit Sub in front of
// y = 2 and skip it, so both writers leave the procedure alone.
TEST_F(ErrorHandlerPlacesTest, CodeInFrontOfTheEndLeavesTheProcedureAsItWas) {
  const Text code = {"Sub C4()", "    x = 1", "    y = 2: End Sub"};
  auto cls = Component(vbide::vbext_ct_ClassModule, "clsCrowded", code);
  Add_Raise_Error_Code(*cls->CodeModule(), "C4", 2);
  Custom(*cls, 2);
  EXPECT_EQ(LinesOf(*cls->CodeModule()), code);
  EXPECT_TRUE(reports.empty());
}

// A function titled in both #If branches, each with code of its own and the End below the #End If:
// each build gets its On Error line under its own title and the closing lines go in once, above the
// End, with the caret in either branch, for a standard kind and a template alike.
TEST_F(ErrorHandlerPlacesTest, ATitleInBothBranchesGetsAnOnErrorLineInEachBuild) {
  const Text code = {"Option Explicit", "#If VBA7 Then", "Public Function InIDE() As Boolean", "    InIDE = True",
                     "#Else", "Public Function InIDE(Optional ByRef B As Boolean = True) As Boolean",
                     "    InIDE = False", "#End If", "End Function"};
  const Text branches = {"Option Explicit",
                         "#If VBA7 Then",
                         "Public Function InIDE() As Boolean",
                         "",
                         "On Error Goto errHandler",
                         "",
                         "    InIDE = True",
                         "#Else",
                         "Public Function InIDE(Optional ByRef B As Boolean = True) As Boolean",
                         "",
                         "On Error Goto errHandler",
                         "",
                         "    InIDE = False",
                         "#End If",
                         ""};
  for (long caret : {4L, 7L}) {
    SCOPED_TRACE(caret);
    auto raise = Component(vbide::vbext_ct_ClassModule, "clsRaise" + std::to_string(caret), code);
    Add_Raise_Error_Code(*raise->CodeModule(), "InIDE", caret);
    EXPECT_EQ(LinesOf(*raise->CodeModule()), Concat({branches, Raised("Function", "InIDE"), {"End Function"}}));
    // A second run finds the handler.
    Add_Raise_Error_Code(*raise->CodeModule(), "InIDE", caret);
    EXPECT_EQ(LinesOf(*raise->CodeModule()), Concat({branches, Raised("Function", "InIDE"), {"End Function"}}));

    auto custom = Component(vbide::vbext_ct_ClassModule, "clsCustom" + std::to_string(caret), code);
    Custom(*custom, caret);
    EXPECT_EQ(LinesOf(*custom->CodeModule()),
              Concat({branches,
                      {"Exit Function", " ", "errHandler:", " ", "LogError Err, TypeName (Me), \"InIDE\"",
                       "End Function"}}));
  }
  EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace qv::test
