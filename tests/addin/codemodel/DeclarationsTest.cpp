// The names modules and procedures declare, and what a plain name binds to.
#include <gtest/gtest.h>

#include "codemodel/CodeModelTest.h"
#include "codemodel/Declarations.h"
#include "vbrt/text/CodePage.h"

namespace qv::test {
namespace {

// Checks which names a VB statement, procedure or module declares, where code uses names, and
// which declaration a plain name is bound to. The helper here flattens a list of declarations to
// name:type pairs, so one string comparison covers order, names and types together. The tests
// climb from single statements through ModuleDeclarations for one module to ProjectDeclarations,
// which weighs several modules against each other. Some tests switch the code page for double-byte
// text and set it back to 0 before they end.
std::string Names(const std::vector<Declared>& names) {
  std::string out;
  for (const Declared& d : names) {
    if (!out.empty()) out += ' ';
    out += d.name;
    if (!d.type.empty()) out += ":" + d.type;
  }
  return out;
}

TEST(DeclaredNames, OneStatementAsTheCompilerReadsIt) {
  struct Case {
    const char* statement;
    // Decides what a statement may declare: Implements IThing yields a name at module level and
    // none inside a procedure.
    bool moduleLevel;
    // The type is left out where none is written, as for B. A procedure's parameters follow its
    // own name, but those of a Declare or an Event are not listed.
    const char* names;  // name:type ...
  };
  // The rows hold the traps of the syntax: commas inside array bounds, an open parenthesis inside
  // an Alias literal, a type given by a suffix such as $, and words like Preserve, WithEvents and
  // PtrSafe in front of the name.
  const Case cases[] = {
      {"Dim lngGrid(1 To 2, 1 To 3) As Long, s$", false, "lngGrid:Long s:String"},
      {"Dim iFM(-2 To 2, -2 To 2) As Double", false, "iFM:Double"},
      {"Static n As Integer, o As New Collection", false, "n:Integer o:Collection"},
      {"Const A As Long = 1, B = \"x, y\"", false, "A:Long B"},
      {"ReDim Preserve arr(UBound(arr) + 1, 2)", false, "arr"},
      {"Private WithEvents mSrc As clsSrc", true, "mSrc:clsSrc"},
      {"Public s As String * 10, v", true, "s:String * 10 v"},
      {"Private Declare PtrSafe Function GetTickCount Lib \"kernel32\" () As Long", true, "GetTickCount:Long"},
      {"Public Event Changed(ByVal Index As Long)", true, "Changed"},
      {"Declare Sub Sleep Lib \"kernel32\" Alias \"Sleep(\" (ByVal ms As Long)", true, "Sleep"},
      {"Private Type Point", false, ""},
      {"Public Function Typed$(ByVal s$, Optional ByRef n As Long = 2, ParamArray rest() As Variant)", false,
       "Typed:String s:String n:Long rest:Variant"},
      {"Property Let Value(ByVal v As ADODB.Recordset)", false, "Value v:ADODB.Recordset"},
      {"Private Enum eColour", true, "eColour"},
      {"x = 1", false, ""},
      {"Implements IThing", true, "IThing"},
      {"Implements IThing", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    EXPECT_EQ(Names(ReadDeclaredNames(c.statement, c.moduleLevel)), c.names);
  }
  // A name runs on over a double-byte character whose second byte is "]" or "\" (Big5 也 A45D, 功 A55C).
  vb::SetCodePage(950);
  EXPECT_EQ(Names(ReadDeclaredNames("Dim \xA4\x5Dx As Long, \xA5\x5C\xA5\x5C", false)),
            "\xA4\x5Dx:Long \xA5\x5C\xA5\x5C");
  // Set back at once, so that the text read after this is not taken as Big5.
  vb::SetCodePage(0);
  const std::vector<Declared> params =
      ReadDeclaredNames("Sub P(Optional ByVal a As Long = 1, ParamArray b())", false);
  // The procedure's own name comes first, so its parameters start at index 1.
  ASSERT_EQ(params.size(), 3u);
  EXPECT_TRUE(params[1].optional && params[1].byVal);
  EXPECT_TRUE(params[2].paramArray && params[2].isArray);
  // Columns count from 0: "Sub P(" takes 0 to 5, "Optional " 6 to 14 and "ByVal " 15 to 20, so a
  // stands at 21.
  EXPECT_EQ(params[1].column, 21u);
}

class Declarations : public CodeModelTest {};

TEST_F(Declarations, AProcedureDeclaresItsParametersLocalsAndTheArraysItsReDimsCreate) {
  auto cm = Module({
      "Option Explicit",
      "Private mCache() As String",
      "#If VBA7 Then",
      "Private Sub Hook(ByVal h As LongPtr, _",
      "    ByRef bytes() As Byte)",
      "#Else",
      "Private Sub Hook(ByVal h As Long, ByRef bytes() As Byte)",
      "#End If",
      "    Dim strA As String: Dim strB As String",
      "    Static lngCount As Long",
      "    Const MAX_ITEMS = 10",
      "    ReDim mCache(1)",
      "    ReDim arrNew(1 To 2) As Long",
      "    ReDim ARRNEW(1 To 3)",             // declared already by the ReDim above
      "    ReDim arrLate(1)",                 // the Dim below declares it
      "    Dim arrLate() As Long",
      "    x = \"Dim notAName As Long\"",
      "End Sub",
  });
  ModuleDeclarations decls(*cm);
  // Both titles of Hook lead to the one End Sub, so they make one procedure.
  ASSERT_EQ(decls.Procedures().size(), 1u);
  const ProcedureDeclarations& p = decls.Procedures()[0];
  // The parameters of both titles are kept, so h and bytes appear twice. mCache is missing because
  // the module declares it, and ARRNEW because the ReDim before it already did.
  EXPECT_EQ(Names(p.names), "h:LongPtr bytes:Byte h:Long bytes:Byte strA:String strB:String lngCount:Long MAX_ITEMS "
                            "arrNew:Long arrLate:Long");
  const Declared* bytes = p.Find("BYTES");
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes->kind, DeclKind::Parameter);
  EXPECT_EQ(bytes->line, 5);
  EXPECT_EQ(bytes->column, 10u);
  EXPECT_EQ(p.Find("strB")->line, 9);
  EXPECT_EQ(p.Find("strB")->column, 28u);
  EXPECT_EQ(p.Find("lngCount")->kind, DeclKind::Static);
  EXPECT_EQ(p.Find("arrNew")->kind, DeclKind::ReDim);
  EXPECT_EQ(p.Find("arrNew")->line, 13);
  EXPECT_EQ(p.Find("ARRLATE")->kind, DeclKind::Variable);
  EXPECT_EQ(p.Find("notAName"), nullptr);
  EXPECT_EQ(decls.Find("mCache", 12)->kind, DeclKind::Variable);
  EXPECT_EQ(decls.Find("strA", 2), nullptr);  // in the declarations, a local is not seen
}

TEST_F(Declarations, ModuleLevelNamesKeepTypeAndEnumMembersApart) {
  auto cm = Module({
      "Private Type T",
      "    txt As Long",
      "    buf(1 To 4) As Byte",
      "End Type",
      "Public Enum eColour",
      "    ecRed = 1",
      "    ecBlue",
      "End Enum",
      "Global gName As String",
      "Dim mCount As Long: Private Const PI# = 3.14",
      "Public Sub Go(): Dim q As T: End Sub",
  });
  ModuleDeclarations decls(*cm);
  // One flat list in source order. Members of the Type and the Enum follow their parent, and Go is
  // listed without its local q.
  EXPECT_EQ(Names(decls.Module()), "T txt:Long buf:Byte eColour ecRed:eColour ecBlue:eColour gName:String mCount:Long "
                                   "PI:Double Go");
  EXPECT_EQ(decls.FindModule("txt"), nullptr);  // a Type member needs its variable
  EXPECT_EQ(decls.Module()[1].parent, "T");
  // A Type member is reached through its type's name, and both names match in any letter case.
  EXPECT_EQ(decls.FindMember("t", "TXT")->type, "Long");
  EXPECT_EQ(decls.FindMember("eColour", "txt"), nullptr);
  // Unlike a Type member, an Enum member can be found by its plain name.
  EXPECT_EQ(decls.FindModule("ecBlue")->kind, DeclKind::EnumMember);
  EXPECT_TRUE(decls.FindModule("gName")->isPublic);
  // Dim at module level means private, whereas Global on the line before means public.
  EXPECT_FALSE(decls.FindModule("mCount")->isPublic);
  EXPECT_FALSE(decls.FindModule("PI")->isPublic);
  EXPECT_TRUE(decls.FindModule("Go")->isPublic);
  EXPECT_EQ(decls.Find("q", 11)->type, "T");
}

TEST_F(Declarations, NamesInCodeLeaveOutLiteralsCommentsNumbersAndDirectives) {
  auto cm = Module({
      "#If VBA7 Then",
      "Retry: x = Total(\"Size\") + 1E5 + &HFF: y.Go ' Size",
      "    With s: .Left = z ! k: End With _",
      "  ' more _",
      "    Size",
      "n = a _",
      "  + b",
  });
  std::string found;
  ForEachName(*cm, 1, cm->CountOfLines(), [&](const NameUse& use) {
    // Gives name@line:column, with the object and a dot in front of a member. Inside With the
    // object is empty, so .Left starts with its dot.
    found += (use.member ? std::string(use.object) + "." : "") + std::string(use.name) + "@" + std::to_string(use.line) + ":" +
             std::to_string(use.column) + " ";
  });
  EXPECT_EQ(found, "x@2:7 Total@2:11 y@2:39 y.Go@2:41 With@3:4 s@3:9 .Left@3:13 z@3:20 z.k@3:24 End@3:27 With@3:31 "
                   "n@6:0 a@6:4 b@7:4 ");
}

// A double-byte character is read whole, in a number's letters too: in 932 the second byte of
// 表 (955C) is a backslash, and the one of ゾ (835D) a "]" that ends no escaped name.
TEST_F(Declarations, NamesAndNumbersTakeDoubleByteCharactersWhole) {
  vb::SetCodePage(932);
  // The literal is split in two because the C and a of Calc are hex digits and would be drawn into
  // the escape before them.
  auto cm = Module({"x = 1\x95\x5C" "Calc + y"});
  std::string found;
  ForEachName(*cm, 1, 1, [&](const NameUse& use) { found += std::string(use.name) + " "; });
  EXPECT_EQ(found, "x y ");
  EXPECT_EQ(Names(ReadDeclaredNames("Dim [\x83\x5D x] As Long", false)), "[\x83\x5D x]:Long");
  vb::SetCodePage(0);
}

TEST_F(Declarations, APlainNameBindsToTheInnermostDeclaration) {
  auto modA = Module({
      "Public gShared As Long",
      "Private mOwn As Long",
      "Public Sub Go()",
      "End Sub",
      "Private Sub Helper()",
      "End Sub",
  });
  // Bind takes its module by component name, so the modules need fixed names.
  modA->Parent()->SetName("modA");
  auto modB = Module({
      "Private gShared As String",
      "Private Sub Go()",
      "    Dim mOwn As Long",
      "    Go: Helper: Shown: gShared = 1",
      "End Sub",
      "Sub Other()",
      "    gShared = mOwn",
      "End Sub",
  });
  modB->Parent()->SetName("modB");
  auto cls = project->VBComponents().Add(vbide::vbext_ct_ClassModule);
  cls->SetName("clsT");
  cls->CodeModule()->InsertLines(1, "Public Enum eKind\r\n  ekOne\r\nEnd Enum\r\nPublic Sub Shown()\r\nEnd Sub");

  ProjectDeclarations decls(*project);
  struct Case {
    const char* module;
    const char* name;
    long line;
    Binding::Scope scope;
    const char* component;
  };
  // The search runs outward from procedure to module to project. A private name hides a public one
  // of the same name in its own module, as gShared does in modB, but is unseen elsewhere, so Go
  // from clsT reaches modA's. A public Enum member of a class needs no object, though its methods
  // do.
  const Case cases[] = {
      {"modB", "mOwn", 4, Binding::Scope::Procedure, "modB"},
      {"modB", "mOwn", 7, Binding::Scope::None, ""},  // modA's is private
      {"modB", "Go", 4, Binding::Scope::Module, "modB"},
      {"modB", "gShared", 7, Binding::Scope::Module, "modB"},
      {"modA", "gShared", 3, Binding::Scope::Module, "modA"},
      {"modB", "Helper", 4, Binding::Scope::None, ""},
      {"modB", "Shown", 4, Binding::Scope::None, ""},  // a class member needs its object
      {"modB", "ekOne", 4, Binding::Scope::Project, "clsT"},
      {"clsT", "Go", 1, Binding::Scope::Project, "modA"},
      {"modA", "CLST", 1, Binding::Scope::Component, "clsT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.module) + " " + c.name);
    const Binding b = decls.Bind(c.module, c.name, c.line);
    EXPECT_EQ(b.scope, c.scope);
    // An unbound name has no component, so the pointer is tested before its name is read.
    EXPECT_EQ(b.component ? b.component->Name() : "", c.component);
  }
}

}  // namespace
}  // namespace qv::test
