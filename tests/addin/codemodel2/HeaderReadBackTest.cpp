// Header fields, parameter lists, property start lines and code text read back from modules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CodeModelFixture.h"
#include "codemodel/modAutoDocumentor.h"
#include "codemodel/ProcedureHeader.h"

namespace qv::test {
namespace {

using HeaderReadBack = CodeModelTest;

const std::string kRule = "'" + std::string(75, '*');

// Two procedures with headers in the add-in's default layout, and one without.
std::vector<std::string> HeaderModule() {
  return {
      "Option Explicit",                                                  // 1
      "",                                                                 // 2
      kRule,                                                              // 3
      "'*  Name         : Total",                                         // 4
      "'*  Description  : Adds the numbers up and",                       // 5
      "'*               : returns their sum.",                            // 6
      "'*  Parameters   : a - Long, b - Long",                            // 7
      "'*  Returns      : Long",                                          // 8
      "'*  Called From  : Main, 'Other'",                                 // 9
      "'*               : Report",                                        // 10
      "'*  Author       : Jane  Doe",                                     // 11
      "'*  Date         : 01 Jan 2024",                                   // 12
      "'*  Note         : first part",                                    // 13
      "'*               : second part",                                   // 14
      "'*  History      : v1",                                            // 15
      "'*               : v2",                                            // 16
      kRule,                                                              // 17
      "Public Function Total(ByVal a As Long, ByVal b As Long) As Long",  // 18
      "    Total = a + b",                                                // 19
      "End Function",                                                     // 20
      kRule,                                                              // 21
      "'*  Name         : Empty",                                         // 22
      "'*  Description  : *",                                             // 23
      "'*  Author       : ",                                              // 24
      kRule,                                                              // 25
      "Private Sub Empty()",                                              // 26
      "End Sub",                                                          // 27
      "Private Sub Bare()",                                               // 28
      "End Sub",                                                          // 29
  };
}

TEST_F(HeaderReadBack, ProcedureAnchoredReadersStripTheirDecoration) {
  auto cm = Module(HeaderModule());
  EXPECT_EQ(GetProceduresAuthor(*cm, "Total", 18), "Jane  Doe");
  EXPECT_EQ(GetProceduresDate(*cm, "Total", 18), "01 Jan 2024");
  EXPECT_EQ(GetProceduresDescription(*cm, "Total", 18), "Adds the numbers up andreturns their sum.");
  EXPECT_EQ(GetProceduresNote(*cm, "Total", 18), "first part second part");
  EXPECT_EQ(GetProceduresCalledFrom(*cm, "Total", 18), "Main, Other Report");
  EXPECT_EQ(GetProceduresHistory(*cm, "Total", 18), "v1 v2");

  EXPECT_EQ(GetProceduresDescription(*cm, "Empty", 26), "");  // a description of only "*"
  EXPECT_EQ(GetProceduresAuthor(*cm, "Empty", 26), "");
  EXPECT_EQ(GetProceduresNote(*cm, "Empty", 26), "");   // no Note label above
  EXPECT_EQ(GetProceduresAuthor(*cm, "Bare", 28), "");  // the walk leaves the procedure
  EXPECT_EQ(GetProceduresAuthor(*cm, "Total", 0), "");
  EXPECT_TRUE(reports.empty());
}

// What the header writer puts down, the readers give back.
TEST_F(HeaderReadBack, AHeaderWrittenByTheAddInReadsBack) {
  auto cm = Module({"Option Explicit", "Private mlngCount As Long", "Public Sub Work()", "End Sub"});
  Create_Header(*cm, "Work", "None", "Nothing", 3, "Does the work", "Jane Doe", "", "01 Jan 2024");
  const long title = cm->ProcBodyLine("Work", vbide::vbext_pk_Proc);
  ASSERT_GT(title, 3);
  EXPECT_EQ(GetProceduresAuthor(*cm, "Work", title), "Jane Doe");
  EXPECT_EQ(GetProceduresDate(*cm, "Work", title), "01 Jan 2024");
  EXPECT_EQ(GetProceduresDescription(*cm, "Work", title), "Does the work");
  EXPECT_EQ(Get_Field_From_Procedure_Header(*cm, title - 1, "Author"), "Jane Doe");
  EXPECT_TRUE(reports.empty());
}

// The documentor reads a header written with another comment character whole: a Note's
// continuation line is known by that character as much as by "*".
TEST_F(HeaderReadBack, AnotherCommentTextStillReadsTheNoteContinuation) {
  Options::WriteText("CoCh10", "#");
  auto cm = Module({
      "Sub Main()",
      "End Sub",
      "'#  Note         : first",
      "'#               : second",
      "Sub Other()",
      "End Sub",
  });
  EXPECT_EQ(GetProceduresNote(*cm, "Other", 5), "first second");
  EXPECT_EQ(GetProceduresHistory(*cm, "Other", 5), "");
}

// The one field reader takes the whole comment block above the line, whatever its length, and
// knows a label by its whole word with its case.
TEST_F(HeaderReadBack, FieldReaderReadsTheWholeBlockForAWholeWordWithCase) {
  auto cm = Module(HeaderModule());
  EXPECT_EQ(Get_Field_From_Procedure_Header(*cm, 17, "Author"), "Jane Doe");  // runs of blanks made one
  // Continuation pieces were cut at fixed widths: they join as they were cut.
  EXPECT_EQ(Get_Field_From_Procedure_Header(*cm, 17, "Description"), "Adds the numbers up andreturns their sum.");
  EXPECT_EQ(Get_Field_From_Procedure_Header(*cm, 17, "author"), "");
  EXPECT_EQ(Get_Field_From_Procedure_Header(*cm, 17, "AVeryLongLabelWord"), "");
  EXPECT_EQ(Get_Field_From_Procedure_Header(*cm, 25, "Author"), "");
  EXPECT_TRUE(reports.empty());
}

TEST(ProcedureParameters, ParameterTexts) {
  struct Case {
    const char* text;
    const char* name;
    const char* type;
    const char* passing;
    const char* optional;
  };
  const Case cases[] = {
      {"ByVal a As Long", "a", "Long", "ByVal", ""},
      {"b() As Variant", "b()", "Variant", "ByRef", ""},
      {"ParamArray args() As Variant", "args()", "Variant", "ParamArray", ""},
      {"Optional ByVal n As Integer = 5", "n", "Integer", "ByVal", "Optional - 5"},
      {"Optional x As Long", "x", "Long", "ByRef", "Optional"},
      {"Optional y As Long = 7", "y", "Long", "ByRef", "Optional - 7"},
      {"x", "x", "", "ByRef", ""},
      {"s As String * 10", "s", "String", "ByRef", ""},
      // A default is the literal as written: its commas, quotes, blanks and apostrophes included.
      {"Optional ByVal s As String = \",'\"", "s", "String", "ByVal", "Optional - \",'\""},
      {"Optional d As String = \"a = (b, c)\"", "d", "String", "ByRef", "Optional - \"a = (b, c)\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto parameters = GetProcedureParameters(std::string("Private Sub T(") + c.text + ")");
    ASSERT_TRUE(parameters);
    ASSERT_EQ(parameters->Count(), 1);
    auto p = parameters->Item(1);
    EXPECT_EQ(p->ParameterName, c.name);
    EXPECT_EQ(p->ParameterType, c.type);
    EXPECT_EQ(p->PassingType, c.passing);
    EXPECT_EQ(p->ParameterOptional, c.optional);
  }
}

TEST_F(HeaderReadBack, ParameterListsAcrossLinesCommentsAndReturnTypes) {
  auto names = [](const std::shared_ptr<colParameters>& parameters) {
    std::vector<std::string> out;
    for (const auto& p : *parameters) out.push_back(p->ParameterName + ":" + p->ParameterType);
    return out;
  };
  const std::vector<std::string> expected = {"a:Long", "b:String", "c:Variant"};
  auto oneLine = GetProcedureParameters(
      "' a header comment\r\nPublic Function F(ByVal a As Long, b As String, c As Variant) As String ' note\r\n"
      "    F = \"\"\r\nEnd Function");
  ASSERT_TRUE(oneLine);
  EXPECT_EQ(names(oneLine), expected);
  auto continued = GetProcedureParameters(
      "Public Function F(ByVal a As Long, _\r\n    b As String, _\r\n    c As Variant) As String\r\nEnd Function");
  ASSERT_TRUE(continued);
  EXPECT_EQ(names(continued), expected);

  // A literal in a default holds no comma, comment or end of the list.
  auto literal = GetProcedureParameters(
      "Public Sub A(Optional s As String = \"<b>'&amp;\", Optional t As String) ' note\r\nEnd Sub");
  ASSERT_TRUE(literal);
  ASSERT_EQ(literal->Count(), 2);
  EXPECT_EQ(literal->Item(1)->ParameterOptional, "Optional - \"<b>'&amp;\"");
  EXPECT_EQ(literal->Item(2)->ParameterName, "t");

  EXPECT_EQ(GetProcedureParameters("Private Sub Form_Load()\r\nEnd Sub")->Count(), 0);
  EXPECT_EQ(GetProcedureParameters("x = 1")->Count(), 0);  // no title: no parameters
  EXPECT_TRUE(reports.empty());

  // Two words whose first is no passing keyword: reported, no collection.
  EXPECT_FALSE(GetProcedureParameters("Sub T(x As)"));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(docData.at(0).ProcCode, "Sub T(x As)");
}

TEST_F(HeaderReadBack, PropertyStartLinesAndProcedureCode) {
  auto cm = Module({
      "Private mstrName As String",                   // 1
      "Public Property Get Name() As String",         // 2
      "    Name = mstrName",                          // 3
      "End Property",                                 // 4
      "Public Property Let Name(ByVal v As String)",  // 5
      "    mstrName = v",                             // 6
      "End Property",                                 // 7
      "Public Property Let Size(ByVal v As Long)",    // 8
      "End Property",                                 // 9
      "' Shows <b>bold</b> text",                     // 10
      "Public Sub Show()",                            // 11
      "End Sub",                                      // 12
  });
  EXPECT_EQ(GetPropertyRealStartLine(*cm, "Name"), 2);
  EXPECT_EQ(GetPropertyRealStartLine(*cm, "Size"), 8);
  EXPECT_EQ(GetPropertyRealStartLine(*cm, "Missing"), 0);
  EXPECT_EQ(GetProceduresCodeFromCodeModule(*cm, "Show"),
            "&#39; Shows &lt;b&gt;bold&lt;/b&gt; text\r\nPublic Sub Show()\r\nEnd Sub");
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(GetProceduresCodeFromCodeModule(*cm, "Name"), "");  // a property is no Sub or Function
  EXPECT_EQ(reports.size(), 1u);
}

// A procedure's code is the IDE's lines from its start line for its line count: the comments and
// directives above its title with it, the last procedure's running to the module's end, and a
// name written in both branches of an #If block answering with its first copy.
TEST_F(HeaderReadBack, ProcedureCodeIsTheIdesLinesOfTheProcedure) {
  struct Case {
    std::vector<std::string> module;
    std::vector<std::pair<std::string, std::string>> code;  // procedure, its text
  };
  const Case cases[] = {
      {{"Option Explicit", "' Opens the log", "#If X Then", "Private Sub A()", "End Sub", "Private Sub B()", "End Sub",
        "#End If"},
       {{"A", "' Opens the log\r\n#If X Then\r\nPrivate Sub A()\r\nEnd Sub"},
        {"B", "Private Sub B()\r\nEnd Sub\r\n#End If"}}},
      {{"Option Explicit", "Private Sub B()", "End Sub", "", "", "#If DEBUG_ON Then", "#If LOG_ON Then",
        "Private Sub A()", "End Sub", "", "#End If", "' debug only", "#End If", "", "Private Sub C()", "End Sub"},
       {{"B", "Private Sub B()\r\nEnd Sub"},
        {"A", "\r\n\r\n#If DEBUG_ON Then\r\n#If LOG_ON Then\r\nPrivate Sub A()\r\nEnd Sub"},
        {"C", "\r\n#End If\r\n' debug only\r\n#End If\r\n\r\nPrivate Sub C()\r\nEnd Sub"}}},
      {{"Option Explicit", "#If VBA7 Then", "Public Sub Hook(ByVal h As LongPtr)", "End Sub ' 64-bit", "#Else",
        "Public Sub Hook(ByVal h As Long): End Sub", "#End If", "Public Sub Other()", "End Sub"},
       {{"Hook", "#If VBA7 Then\r\nPublic Sub Hook(ByVal h As LongPtr)\r\nEnd Sub ' 64-bit"},
        {"Other", "#End If\r\nPublic Sub Other()\r\nEnd Sub"}}},
  };
  for (const Case& c : cases) {
    auto cm = Module(c.module);
    for (const auto& [name, code] : c.code) EXPECT_EQ(GetProcedureText(*cm, name), code) << name;
  }
  EXPECT_TRUE(reports.empty());
}

TEST(DisplayNames, ProjectTypesAndScopes) {
  EXPECT_EQ(GetProjectType(0), "Standard Exe");
  EXPECT_EQ(GetProjectType(2), "ActiveX Dll");
  EXPECT_EQ(GetProjectType(3), "ActiveX Control");
  EXPECT_EQ(GetProjectType(4), "");
  EXPECT_EQ(GetScopeName(1), "Private");
  EXPECT_EQ(GetScopeName(3), "Friend");
  EXPECT_EQ(GetScopeName(0), "");
}

}  // namespace
}  // namespace qv::test
