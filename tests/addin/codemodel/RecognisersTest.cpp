// Line recognisers, declaration facts and the one-line text helpers.
#include <gtest/gtest.h>

#include <map>

#include "CodeModelTest.h"
#include "codemodel/modCodeMaintainanceSplitting.h"
#include "codemodel/modVBIDEFunctionsDeclaration.h"
#include "codemodel/modVBIDEFunctionsLineKinds.h"
#include "codemodel/modVBIDEFunctionsLineText.h"
#include "codemodel/modVBIDEFunctionsProperties.h"

namespace qv::test {
namespace {

using RecognisersTest = CodeModelTest;

// One source line with the answer each of three recognisers must give for it. The flags are
// independent: a Property line can be a header without being a procedure title.
struct TitleCase {
  const char* line;
  // In this order they belong to Is_Procedure_Title, Is_Property_Title and
  // Are_We_On_Procedure_Header, so a table row reads as the text followed by those three answers.
  bool title, property, header;
};

// A keyword counts only as a word of its own. SubTotal, FunctionCount, Sub_x and PropertyBag all
// begin with one and must be refused, while SubmitOrder shows that a name may begin with Sub
// behind a real Sub.
TEST(Recognisers, TitlesNeedTheWholeLeadingKeyword) {
  // The header form wants the scope word directly before the keyword: a bare "Property Get" and
  // "Public Static Sub" are titles in their own test but no headers. The Declare line holds
  // Private and Function, yet is none of the three, because Declare stands between them.
  const TitleCase cases[] = {
      {"Public Sub Main()", true, false, true},
      {"  Public Sub Main()", true, false, false},     // the header form is not trimmed
      {"public sub main()", false, false, true},       // ... but is upper-cased
      {"Public Static Sub Counter()", true, false, false},
      // Friend procedures are procedures for every recogniser, as Public ones are.
      {"Friend Function DisplayName() As String", true, false, true},
      {"Friend Sub Reset()", true, false, true},
      {"friend function displayname()", false, false, true},
      {"Friend Property Let Credit(ByVal c As Currency)", false, true, true},
      {"Public Property Get Name() As String", false, true, true},
      {"Property Get Name() As String", false, true, false},
      {"Private Sub SubmitOrder()", true, false, true},
      {"SubTotal = 5", false, false, false},
      {"FunctionCount = FunctionCount + 1", false, false, false},
      {"Public Sub_x As Long", false, false, false},
      {"PropertyBag.WriteProperty \"x\", 1", false, false, false},
      {"Private Declare Function GetTickCount Lib \"kernel32\" () As Long", false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Is_Procedure_Title(c.line), c.title) << c.line;
    EXPECT_EQ(Is_Property_Title(c.line), c.property) << c.line;
    EXPECT_EQ(Are_We_On_Procedure_Header(c.line, false), c.header) << c.line;
  }
}

TEST(Recognisers, EndsCommentsBlanksAndLineNumbers) {
  // The whole line is compared without regard to case but with its indentation, so blanks in front
  // are enough to refuse it. End Property is not accepted here.
  EXPECT_TRUE(Are_We_At_End_Of_Procedure("end sub"));
  EXPECT_FALSE(Are_We_At_End_Of_Procedure("    End Sub"));
  EXPECT_FALSE(Are_We_At_End_Of_Procedure("End Property"));
  // Only an apostrophe as the first character after the blanks makes a comment line; a Rem line
  // and an empty line do not.
  EXPECT_TRUE(Is_Comment_Line("    ' note"));
  EXPECT_FALSE(Is_Comment_Line("Rem note"));
  EXPECT_FALSE(Is_Comment_Line(""));
  EXPECT_TRUE(Is_Blank_Line("   "));
  // Blanks only are trimmed, as VB's Trim does: a tab is text.
  EXPECT_FALSE(Is_Blank_Line("\t"));
  EXPECT_FALSE(Is_Comment_Line("\t' note"));
  EXPECT_TRUE(Is_Comment_Line("  ' note  "));
  // A line number must start in the first column; one blank before it and the line counts as
  // unnumbered.
  EXPECT_TRUE(Starts_With_LineNumber("10 x = 1"));
  EXPECT_FALSE(Starts_With_LineNumber(" 10 x = 1"));
  // The width counts the digits in front of the text, three for "120 Exit Sub". A number alone on
  // its line gives 0, which is why Remove_LineNumber_From_Line below hands "120" back whole. Where
  // it does cut, the blank behind the number stays.
  EXPECT_EQ(Find_Width_Of_LineNumber("120 Exit Sub"), 3);
  EXPECT_EQ(Find_Width_Of_LineNumber("120"), 0);
  EXPECT_EQ(Remove_LineNumber_From_Line("120 Exit Sub"), " Exit Sub");
  EXPECT_EQ(Remove_LineNumber_From_Line("120"), "120");
  // The number comes back as text without its leading zeros, "0010" as "10". "-999" stands for no
  // number, and an empty line gets it too.
  EXPECT_EQ(GetNumberedCodeLineNumber("0010 x = 1"), "10");
  EXPECT_EQ(GetNumberedCodeLineNumber("120 Exit Sub"), "120");
  EXPECT_EQ(GetNumberedCodeLineNumber("x = 1"), "-999");
  EXPECT_EQ(GetNumberedCodeLineNumber(""), "-999");
}

TEST(Recognisers, CommentStrippers) {
  // This stripper drops the indentation and cuts at the first apostrophe, keeping the blank before
  // it. A line that starts with the apostrophe is returned whole, not emptied.
  EXPECT_EQ(RemoveAnyCommentsAfterCode("    x = 1 ' note"), "x = 1 ");
  EXPECT_EQ(RemoveAnyCommentsAfterCode("' only a comment"), "' only a comment");
  EXPECT_EQ(RemoveAnyCommentsAfterCode("s = \"it's\""), "s = \"it");  // not quote-aware
  // RemoveComments passes over the apostrophe inside the literal and cuts at the one behind t,
  // leaving the blank in front of it.
  EXPECT_EQ(RemoveComments("s = \"it's\" & t ' note", false), "s = \"it's\" & t ");
  EXPECT_EQ(RemoveComments("   ", false), "");
  // Remove_Comments respects literals as well, but trims both ends and empties a line that is all
  // comment. A Rem line goes through untouched, indentation included.
  EXPECT_EQ(Remove_Comments("    x = 1   ' note", false), "x = 1");
  EXPECT_EQ(Remove_Comments("a = \"x\" & \"it's\" ' c", false), "a = \"x\" & \"it's\"");
  EXPECT_EQ(Remove_Comments("   ' all comment", false), "");
  EXPECT_EQ(Remove_Comments("   Rem old style", false), "   Rem old style");
  // The result is the number of pieces less one: three pieces give 2, one piece gives 0. Empty
  // text has no pieces and gives -1, as UBound(Split("")) does in VB, so callers can't take the
  // result for a plain count.
  EXPECT_EQ(Count_Occurrences("a,b,c", ","), 2);
  EXPECT_EQ(Count_Occurrences("abc", ","), 0);
  EXPECT_EQ(Count_Occurrences("", ","), -1);
  // Of the four lines the comment and the empty one drop out; a comment behind code does not keep
  // its line from counting.
  EXPECT_EQ(CountCodeLines("x = 1\r\n' c\r\n\r\ny = 2 ' d"), 2);
  for (const char* c : {"%", "@", "#", "!", "$", "&"}) EXPECT_TRUE(CheckForTypeDeclarationChars(c));
  EXPECT_FALSE(CheckForTypeDeclarationChars("^"));
}

TEST_F(RecognisersTest, DeclarationFacts) {
  auto cm = Module({"Private Sub SubmitOrder()",            // 1
                    "Public Function GetValue(ByVal i As Long) As String",
                    "Public Function SubTotal(ByRef l() As Long) As Currency",
                    "Function Plain(x)",
                    "Public Function Joined(ByVal a As Long, _",  // 5
                    "                       ByVal b As Long) As Double",
                    "Public Static Sub Counter()",
                    "Public Property Get Name() As String",
                    "Public Property Let Name(ByVal s As String)",
                    "Function Arr(x() As Long)",                 // 10
                    "Private Static Function Total(ByVal n As Long) As Long",
                    "Friend Function DisplayName() As String",
                    "Public Sub Main",
                    "Public Function Total() As Long: End Function ' a one-line procedure",  // 14
                    "Public Function Count() As Long ' the count",
                    "Public Function Typed$(ByVal s$)"});
  struct Case {
    long line;
    const char* name;
    const char* type;
    // A Sub answers with the word Nothing, and a procedure without a result type with Variant.
    const char* returns;
  };
  const Case cases[] = {{1, "SubmitOrder", "Sub", "Nothing"},         {2, "GetValue", "Function", "String"},
                        {3, "SubTotal", "Function", "Currency"},       {4, "Plain", "Function", "Variant"},
                        {5, "Joined", "Function", "Double"},           {7, "Static  Counter", "Static", "Nothing"},
                        {8, "Property Get Name", "Property", "String"}, {9, "Property Let Name", "Property", "Variant"},
                        {10, "Arr", "Function", "Variant"},
                        // Only Public, Private, Sub and Function go: Static and Friend stay, and so
                        // do the blanks around the word that went.
                        {11, "Static  Total", "Static", "Long"},       {12, "Friend  DisplayName", "Friend", "String"},
                        {13, "Main", "Sub", "Nothing"},
                        // The declaration ends where its statement does.
                        {14, "Total", "Function", "Long"},             {15, "Count", "Function", "Long"},
                        // A type character is no part of the name and gives the type.
                        {16, "Typed", "Function", "String"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Find_Procedure_Name(*cm, c.line), c.name) << c.line;
    EXPECT_EQ(Find_Procedure_Type(*cm, c.line, false), c.type) << c.line;
    EXPECT_EQ(Find_Procedure_Return_Type(*cm, c.line, false), c.returns) << c.line;
  }
}

// Text of 72 characters behind the opening parenthesis stays on one line. The longer title has 81
// and is broken behind its last comma, with the rest indented by 13 blanks, the length of "Public
// Sub X(", so that b stands under the first parameter.
TEST(Recognisers, FormatProcedureTitleBreaksBeforeTheLastParameter) {
  std::string head = "Public Sub X(";
  std::string args73 = std::string(60, 'a') + " As Long, b)";  // 73 after "("
  std::string shortOne = head + args73.substr(0, 72);
  EXPECT_EQ(Format_Procedure_Title(shortOne), shortOne);
  std::string longOne = head + std::string(61, 'a') + " As Long, b As Long)";
  EXPECT_EQ(Format_Procedure_Title(longOne),
            head + std::string(61, 'a') + " As Long, _ \r" + std::string(13, ' ') + "b As Long)");
}

TEST_F(RecognisersTest, ProcedureEndsBehindIndentationNumbersAndComments) {
  auto cm = Module({"Public Function F(ByVal a As Long) As Long ' first",  // 1
                    "10    F = a",
                    "    If a Then",
                    "        Exit Function",
                    "20  End Function ' done",                             // 5
                    "Private Sub G(ByVal a As Long, _",
                    "              ByVal b As Long) ' tail",
                    "    G2 a",
                    "    End Sub",                                         // 9
                    "Sub H()"});
  EXPECT_EQ(Find_Last_LineNumber(*cm, 1), 5);
  EXPECT_EQ(Find_Last_LineNumber(*cm, 6), 9);
  EXPECT_EQ(Find_Last_LineNumber(*cm, 10), 0);
  EXPECT_EQ(Procedure_Definition_End_Line(*cm, 1), 1);
  EXPECT_EQ(Procedure_Definition_End_Line(*cm, 6), 7);
  EXPECT_EQ(Procedure_Definition_End_Line(*cm, 10), 10);
  // Unlike Are_We_At_End_Of_Procedure, which is given raw text, this one accepts an indented End
  // Sub.
  EXPECT_TRUE(At_Procedure_End(*cm, 9));
  EXPECT_FALSE(At_Procedure_End(*cm, 5));  // a trailing comment: not exactly the end statement

  // Both lines end in a continuation mark, so the search for the header's end runs past the
  // module's last line and must raise an error instead of returning a line.
  auto open = Module({"Public Function F(ByVal a As Long, _", "    ByVal b As Long, _"});
  try {
    Procedure_Definition_End_Line(*open, 1);
    // Reached only if nothing was thrown; the try block is there so that the fields of the error
    // can be compared one by one.
    FAIL() << "no error";
  } catch (const vb::VbError& e) {
    // vbObjectError is -2147221504, and adding 5 gives this value.
    EXPECT_EQ(e.Number, -2147221499);  // vbObjectError + 5, a 32-bit Long
    EXPECT_EQ(e.Description, "Line is beyond count of lines");
    EXPECT_EQ(e.Source, ".modVBIDEFunctions.Procedure_Definition_End_Line");
  }
}

TEST_F(RecognisersTest, LogicalLineOfAPhysicalLineBehindEarlierContinuations) {
  auto cm = Module({"Option Explicit",
                    "Private mstrA As String, _",
                    "    mlngB As Long",
                    "Private mcurC As Currency ' money",
                    "Dim mobjX As New Collection",
                    "Private mvntD",
                    "Private marr(1, 2) As Long, mintE As Integer",
                    // mintF is a name of its own, not the start of mintF\x9A (š is a letter).
                    "Private mintF\x9A As String, mintF As Integer",
                    "",
                    "Sub Main()",
                    "End Sub"});
  std::string block = cm->Lines(1, cm->CountOfDeclarationLines());
  long line = 3;
  EXPECT_EQ(GetLineAccountingForContinuations(*cm, block, line, "mlngB", false),
            "Private mstrA As String,     mlngB As Long");
  line = 4;
  EXPECT_EQ(GetLineAccountingForContinuations(*cm, block, line, "mcurC", false), "Private mcurC As Currency ' money");
  std::map<std::string, std::string> types;
  // Main is a member too, but not a variable, and is passed over. A variable the module failed to
  // list would read as an empty string below and fail its comparison.
  for (const auto& member : cm->Members())
    if (member.Type() == vbide::vbext_mt_Variable) types[member.Name()] = GetModuleVariableType(*cm, member, false);
  EXPECT_EQ(types["mstrA"], "String");
  EXPECT_EQ(types["mlngB"], "Long");
  EXPECT_EQ(types["mcurC"], "Currency");
  // New stays part of the type text; callers that want the bare class name have to remove it.
  EXPECT_EQ(types["mobjX"], "New Collection");
  EXPECT_EQ(types["mvntD"], "Variant");
  // The comma inside the bounds of marr(1, 2) does not end its declaration, and mintE, declared
  // behind it on the same line, keeps its own type.
  EXPECT_EQ(types["marr"], "Long");
  EXPECT_EQ(types["mintE"], "Integer");
  // The longer name comes first on the line, so a search that stopped at the first match of the
  // letters would answer String here.
  EXPECT_EQ(types["mintF"], "Integer");
  EXPECT_EQ(types["mintF\x9A"], "String");
  EXPECT_TRUE(reports.empty());
}

TEST(Recognisers, LineKinds) {
  struct Case {
    const char* line;
    const char* kind;
  };
  // The shape of the text decides, not its meaning. A parenthesis right after If makes the line
  // logical, and a joined string outranks the function call inside it. Lines with blanks that fit
  // nothing more specific, such as the sum and the comment, end as Sub Call Line, while a single
  // word gets no kind.
  const Case cases[] = {{"Public Sub X(a, b)", "Procedure Line"},
                        {"If (a = 1) Or (b = 2) Then", "If Logical Line"},
                        {"If a = 1 Or b = 2 Then", "If Function Line"},
                        {"col.Add item, key", "Collection Add Line"},
                        {"s = \"a\" & \"b\"", "Variable Assignment Line With Breaks"},
                        {"s = t & \"b\"", "Variable Assignment Line No Breaks"},
                        {"s = t & GetName(a, b)", "Variable Assignment Line No Breaks"},  // joins strings
                        {"lngTotal = CalculateTotal(a, b)", "Returning Function Call Line"},
                        {"x = y + z", "Sub Call Line"},
                        {"' a long comment with blanks", "Sub Call Line"},
                        {"DoIt", ""}};
  for (const auto& c : cases) EXPECT_EQ(DetectLineType(c.line), c.kind) << c.line;
}

}  // namespace
}  // namespace qv::test
