// Declaration records, property facts, prefixes, event procedures, code-text helpers and the
// generated constant.
#include <gtest/gtest.h>

#include <fstream>

#include "CodeModelTest.h"
#include "codemodel/modDeclarations.h"
#include "codemodel/modGeneralCode.h"
#include "codemodel/modVBIDEFunctions.h"
#include "codemodel/modVBIDEFunctionsControls.h"
#include "codemodel/modVBIDEFunctionsObjectModel.h"
#include "codemodel/modVBIDEFunctionsPrefixes.h"
#include "codemodel/modVBIDEFunctionsProperties.h"
#include "core/modRegistry.h"
#include "support/CodePageInForce.h"
#include "vbrt/App.h"
#include "vbrt/CodePage.h"
#include "vbrt/Conversions.h"
#include "vbrt/Paths.h"
#include "vbrt/Text.h"

namespace qv::test {
namespace {

using FactsTest = CodeModelTest;

// A control's event code is its own event procedures only, in any letter case: txt_Name_Change is
// the text box txt_Name's and txt_Helper a function of the user's, neither is txt's.
TEST_F(FactsTest, ControlHasEventCodeOnlyForItsOwnEvents) {
  auto cm = Module({"Option Explicit", "Private Sub txt_Name_Change()", "End Sub", "Private Function txt_Helper()",
                    "End Function", "Private Sub CMDOK_Click()", "End Sub"});
  // Made from a control's class and not from one control, so the same list serves both txt and
  // txt_Name.
  const ControlEventNames text("VB.TextBox"), button("VB.CommandButton");
  EXPECT_FALSE(Control_Has_Event_Code(*cm, "txt", text));
  EXPECT_TRUE(Control_Has_Event_Code(*cm, "txt_Name", text));
  EXPECT_TRUE(Control_Has_Event_Code(*cm, "cmdOK", button));
  // The match is on the whole control name: cmdOKAll is not found through the procedure of the
  // shorter CMDOK.
  EXPECT_FALSE(Control_Has_Event_Code(*cm, "cmdOKAll", button));
}

// The control's name is replaced as a whole name in any letter case, and so are the procedures of
// the control that the caller names; never inside a longer name, whatever its letters.
TEST(ReplaceControlName, ReplacesWholeNamesOnly) {
  // The literal is split because the e would otherwise count as a third hex digit of the escape.
  // The two high bytes are letters, so this is a longer name that merely begins with txt.
  const std::string grosse = "txt\xF6\xDF" "e";
  // The replacement also reaches into literals and comments, as the second and third rows show.
  // High bytes that are letters join the name on either side, which leaves the last row unchanged.
  const struct {
    std::string code, expected;
  } cases[] = {
      {"lblTxtLen.Caption = Len(txt.Text) + Len(txtName.Text)",
       "lblTxtLen.Caption = Len(txtCity.Text) + Len(txtName.Text)"},
      {"Private Sub Txt_KeyPress(KeyAscii As Integer)\r\n    TXT.SelStart = 0 ' txt",
       "Private Sub txtCity_KeyPress(KeyAscii As Integer)\r\n    txtCity.SelStart = 0 ' txtCity"},
      {"txt.Tag = \"txt\" & txt_Name.Tag & txt_Helper", "txtCity.Tag = \"txtCity\" & txt_Name.Tag & txt_Helper"},
      {grosse + ".Tag = txt.Tag", grosse + ".Tag = txtCity.Tag"},
      {"x\x9Atxt = txt\xB5", "x\x9Atxt = txt\xB5"},
  };
  // Tells which names with an underscore belong to the control. Only txt_KeyPress does, in any
  // letter case, so txt_Name and txt_Helper keep their spelling.
  const auto events = [](std::string_view name) { return vb::IEquals(name, "txt_KeyPress"); };
  for (const auto& c : cases) EXPECT_EQ(ReplaceControlName(c.code, "txt", "txtCity", events), c.expected) << c.code;
}

// In a Vietnamese project a procedure may spell its control's name with other bytes than the
// designer (khách with á whole, or a and an acute as a Windows Vietnamese keyboard writes it): it is
// the control's all the same, and a rename writes the new name whole, with nothing of the old.
TEST_F(FactsTest, AControlsNameIsItsInEverySpelling) {
  // Must be in force before the names are read, since only in this page do a and the mark after it
  // form one letter.
  const qvtest::CodePageInForce vietnamese(1258);
  // The designer's name has one byte for the accented letter and the written one has two, so a
  // comparison of bytes would not match them.
  const std::string designer = "kh\xE1" "ch", written = "kha\xEC" "ch";
  auto cm = Module({"Option Explicit", "Private Sub " + written + "_Change()", "End Sub", "Private Sub Xo\xEC" "a_Click()",
                    "End Sub"});
  const ControlEventNames text("VB.TextBox"), button("VB.CommandButton");
  EXPECT_TRUE(Control_Has_Event_Code(*cm, designer, text));
  // The name comes back as the module spells it, so that it can be looked up in the code again.
  EXPECT_EQ(GetEventProcedureNamesForControl(*cm, designer), std::vector<std::string>{written + "_Change"});
  EXPECT_FALSE(Control_Has_Event_Code(*cm, "Xo", button));  // its o and grave are one letter, ò
  const auto events = [&](std::string_view name) { return text.IsEventProcedure(name, designer); };
  // Both spellings become txtKhach, but the last word has an s after the control's name and so is
  // another name that stays as it is.
  EXPECT_EQ(ReplaceControlName("Private Sub " + written + "_Change()\r\n    " + written + ".Tag = " + designer +
                                   ".Text & " + written + "s",
                               designer, "txtKhach", events),
            "Private Sub txtKhach_Change()\r\n    txtKhach.Tag = txtKhach.Text & " + written + "s");
}

// WithEvents is a word of the declaration: the variable is m_Zip, and a call through it is found.
TEST_F(FactsTest, AWithEventsVariableIsDeclaredUnderItsOwnName) {
  auto cm = Module({"Option Explicit", "Private WithEvents m_Zip As clsZ", "Public WithEvents mobjA As clsA, mlngB As Long",
                    "Dim WithEvents tmrTick As Timer"});
  auto module = Get_Module_Declarations(*cm);
  ASSERT_TRUE(module);
  std::vector<std::string> read;
  // A record keeps prefix and name apart. Joined, they must give the variable as it was written,
  // wherever the split falls.
  for (const auto& d : *module) read.push_back(d->Original_Prefix() + d->Original_Name() + " As " + d->Variable_Type());
  EXPECT_EQ(read, (std::vector<std::string>{"m_Zip As clsZ", "mobjA As clsA", "mlngB As Long", "tmrTick As Timer"}));
}

TEST_F(FactsTest, ModuleAndProcedureDeclarations) {
  auto cm = Module({"Option Explicit", "Public Const MAX = 5", "Private Declare Function F Lib \"k\" () As Long",
                    "Private mstrA As String, mlngB As Long ' a, b", "Public Enum Colors", "    Red", "End Enum", "",
                    "Sub Main()", "    Dim i As Integer", "    Dim x As Long", "    Dim v", "    Dim rs As ADODB.Recordset",
                    "    Dim s As String ' a, b", "End Sub"});
  auto module = Get_Module_Declarations(*cm);
  ASSERT_TRUE(module);
  ASSERT_EQ(module->Count(), 2);  // an Enum is no variable
  auto a = module->Item("1"), b = module->Item("2");
  // mstrA splits into the prefix mstr and the name A. The shorter prefix str is the same without
  // the leading m.
  EXPECT_EQ(std::vector<std::string>({a->Original_Name(), a->Original_Prefix(), a->Variable_Type(), a->Just_Original_Prefix(), a->Scope()}),
            std::vector<std::string>({"A", "mstr", "String", "str", "Module"}));
  EXPECT_EQ(std::vector<std::string>({b->Original_Name(), b->Original_Prefix(), b->Variable_Type(), b->Just_Original_Prefix()}),
            std::vector<std::string>({"B", "mlng", "Long", "lng"}));
  EXPECT_EQ(a->Project(), project->Name());

  auto local = Get_Procedure_Declarations("Proj", *cm, 10, 15);
  ASSERT_TRUE(local);
  ASSERT_EQ(local->Count(), 5);
  auto i = local->Item(1L), x = local->Item(2L), v = local->Item(3L), rs = local->Item(4L), s = local->Item(5L);
  // The whole of i is taken as a prefix, which leaves no original name, so the updated name
  // becomes Count.
  EXPECT_EQ(i->Original_Name(), "");
  EXPECT_EQ(i->Updated_Name(), "Count");
  EXPECT_EQ(i->Original_Prefix(), "i");
  // An x is not taken as a prefix: it remains the name, and the updated name only gets a capital
  // letter.
  EXPECT_EQ(x->Original_Name(), "x");
  EXPECT_EQ(x->Updated_Name(), "X");
  EXPECT_EQ(x->Original_Prefix(), "");
  EXPECT_EQ(v->Original_Name(), "v");
  // A Dim without an As clause is a Variant, as in VB itself.
  EXPECT_EQ(v->Variable_Type(), "Variant");
  // The type is split at its dot into library and class, while the variable type keeps both.
  EXPECT_EQ(rs->Project(), "ADODB");
  EXPECT_EQ(rs->Class(), "Recordset");
  EXPECT_EQ(rs->Variable_Type(), "ADODB.Recordset");
  EXPECT_EQ(s->Variable_Type(), "String");
  EXPECT_EQ(s->Project(), "Proj");
  EXPECT_EQ(Get_Procedure_Declarations("P", *cm, 10, 10)->Count(), 1);  // the first line is always read
}

// A ReDim resizes the array its procedure or module declares; only the first ReDim of a name
// declared nowhere else declares it.
TEST_F(FactsTest, AReDimIsARecordOnlyWhereItDeclares) {
  auto cm = Module({"Option Explicit", "Private marrM() As Long", "Sub Main()", "    Dim arrP() As Long",
                    "    ReDim Preserve arrP(5)", "    ReDim marrM(2)", "    ReDim arrNew(1)", "    ReDim Preserve arrNew(2)",
                    "End Sub"});
  auto local = Get_Procedure_Declarations("P", *cm, 3, 9);
  ASSERT_TRUE(local);
  std::vector<std::string> read;
  for (const auto& d : *local) read.push_back(d->Original_Prefix() + d->Original_Name() + " As " + d->Variable_Type());
  EXPECT_EQ(read, (std::vector<std::string>{"arrP As Long", "arrNew As Variant"}));
}

TEST_F(FactsTest, PropertyFacts) {
  Options::WriteText("CoCh10", "*");
  // ReadOnlyFull is there because its name begins with ReadOnly: a search by prefix would find its
  // Let and report ReadOnly as Get/Let.
  auto cm = Module({"Option Explicit", "",
                    "'*  Description  : Returns the caption",
                    "Public Property Get Both() As String", "    On Error GoTo ErrHandler", "End Property",
                    "Public Property Let Both(ByVal s As String)", "End Property",
                    "Public Property Get ReadOnly() As Long", "    on error resume next", "End Property",
                    "Public Property Get ReadOnlyFull() As Long", "End Property",
                    "Public Property Let ReadOnlyFull(ByVal l As Long)", "End Property",
                    "Public Property Let WriteOnly(ByVal v As Variant)", "End Property",
                    "Private Property Get WriteOnly() As Variant", "End Property",
                    "Public Property Get Obj() As Object", "End Property",
                    "Public Property Set Obj(ByVal o As Object)", "End Property",
                    "Private Property Get Hidden() As Long", "End Property",
                    "Property Let Bare(ByVal n As Integer)", "End Property"});
  struct Case {
    const char* name;
    // Lists the accessors that exist, whether public or private.
    const char* declarations;
    // Counts only what callers can reach: WriteOnly has both accessors, but its Get is private, so
    // it is Write Only. A property with nothing but a private accessor is Private, and one without
    // a scope word, such as Bare, counts as public.
    const char* scope;
  };
  const Case cases[] = {{"Both", "Get/Let", "Read Write"},   {"ReadOnly", "Get", "Read Only"},
                        {"WriteOnly", "Get/Let", "Write Only"}, {"Obj", "Get/Set", "Read Write"},
                        {"Hidden", "Get", "Private"},        {"Bare", "Let", "Write Only"}};
  for (const auto& c : cases) {
    EXPECT_EQ(GetPropertyDeclarations(*cm, c.name, true), c.declarations) << c.name;
    EXPECT_EQ(GetPropertiesScope(*cm, c.name, true), c.scope) << c.name;
  }
  EXPECT_TRUE(DoesPropertyUseErrorHandler(*cm, "Both", true));
  // On Error Resume Next is not an error handler; only the GoTo in Both counts.
  EXPECT_FALSE(DoesPropertyUseErrorHandler(*cm, "ReadOnly", true));
  // Taken from the comment above the Get, as the text after the colon without its leading blanks.
  EXPECT_EQ(GetPropertiesDescription(*cm, "Both", true), "Returns the caption");
  EXPECT_EQ(GetPropertiesDescription(*cm, "ReadOnly", true), "");
  EXPECT_EQ(FindPropertiesType(*cm, 4, true), "String");
  // A Let or Set has no return type, so the type is read from its parameter, here s As String.
  EXPECT_EQ(FindPropertiesType(*cm, 7, true), "String");
  EXPECT_EQ(FindPropertiesType(*cm, 16, true), "Variant");
  EXPECT_EQ(FindPropertiesType(*cm, 22, true), "Object");
  EXPECT_TRUE(PropertyExists("BOTH", *cm));
  for (auto [line, expected] : {std::pair{5L, vbide::vbext_pk_Get}, std::pair{8L, vbide::vbext_pk_Let}}) {
    vbide::vbext_ProcKind kind = vbide::vbext_pk_Proc;
    cm->ProcOfLine(line, kind);
    EXPECT_EQ(kind, expected) << line;
  }
  // The lookups that found nothing above are ordinary answers and leave no error report.
  EXPECT_TRUE(reports.empty());
}

TEST_F(FactsTest, EventListsAndEventProcedures) {
  auto dir = dir_ / "addin";
  std::filesystem::create_directories(dir / "Events");
  // The line of blanks must be dropped, but the blank in front of KeyPress is kept in the result.
  std::ofstream(dir / "Events" / "VB.TextBox.txt") << "Change\r\n   \r\nClick\r\n KeyPress\r\n";
  std::ofstream(dir / "secret.txt") << "Leaked\r\n";
  // The event lists are looked for in the Events folder below the application's path, so this must
  // be set before the first call.
  vb::App().SetPath(vb::PathText(dir));
  bool found = false;
  EXPECT_EQ(GetControlEvents("VB.TextBox", found), (std::vector<std::string>{"Change", "Click", " KeyPress"}));
  EXPECT_TRUE(found);
  found = false;
  // With no list for the class the result is one empty string, not an empty vector, and callers
  // have to expect that.
  EXPECT_EQ(GetControlEvents("VB.Nothing", found), std::vector<std::string>{""});
  // Names that step out of the folder, carry a drive, hold two dots in a row or are empty give the
  // same answer as an unknown class.
  for (const char* bad : {"..\\secret", "../secret", "VB..TextBox", "C:\\x", ""}) {
    EXPECT_EQ(GetControlEvents(bad, found), std::vector<std::string>{""}) << bad;
    EXPECT_FALSE(found) << bad;
  }

  auto component = project->VBComponents().Item(1L);  // Form1
  // CreateEventProcedure is handed only the environment, so the selected component decides which
  // module it writes to.
  vbe.SetSelectedVBComponent(component);
  auto cm = component->CodeModule();
  // Begins with the name of the procedure created next, so a search by prefix would wrongly find
  // cmdOK_Click already there.
  cm->InsertLines(cm->CountOfLines() + 1, "Private Sub cmdOK_ClickAgain()\r\nEnd Sub");
  std::string report;
  CreateEventProcedure(vbe, "cmdOK_Click", "Private Sub cmdOK_Click()\r\nEnd Sub", report);
  EXPECT_EQ(report, "");
  // The new procedure takes the last two lines, so the third from the end is the blank line that
  // sets it apart from the code above.
  EXPECT_EQ(cm->Lines(cm->CountOfLines() - 2, 1), "");
  // The second call finds the procedure and adds its name and a blank line to the report instead
  // of writing it again.
  CreateEventProcedure(vbe, "cmdOK_Click", "Private Sub cmdOK_Click()\r\nEnd Sub", report);
  EXPECT_EQ(report, "cmdOK_Click\r\n\r\n");
  EXPECT_EQ(GetEventProcedureNamesForControl(*cm, "cmdOK"), (std::vector<std::string>{"cmdOK_ClickAgain", "cmdOK_Click"}));
  EXPECT_EQ(GetEventProcedureNamesForControl(*cm, "cmdOKAll"), std::vector<std::string>{""});
  EXPECT_EQ(GetControlIndex("txtName(12)"), 12);
  // A name without an index also gives 0, so the result alone does not tell it from the first
  // element of a control array.
  EXPECT_EQ(GetControlIndex("txtName"), 0);
  EXPECT_EQ(GetControlName("txtName(12)"), "txtName");
  EXPECT_EQ(GetControlNameFromControlEventName("cmd_OK_Click"), "cmd");
  EXPECT_FALSE(DoesFormHaveMenu("VERSION 5.00\r\n   Begin VB.Menu mnuFile\r\n"));
  EXPECT_TRUE(DoesFormHaveMenu("Begin VB.Form F\r\n   Begin VB.Menu mnuFile\r\nAttribute VB_Name = \"F\""));
}

TEST_F(FactsTest, ControlTypesOfTheFormAndMenuLevels) {
  auto component = project->VBComponents().Item(1L);  // Form1
  vbe.SetSelectedVBComponent(component);
  EXPECT_EQ(GetFormControlTypes(vbe), std::vector<std::string>{""});  // no control yet
  vbide::VBControls& controls = component->Designer()->VBControls();
  auto file = controls.Add("VB.Menu");
  // The second argument is the container, which makes this menu a child of the first.
  auto open = controls.Add("VB.Menu", file);
  auto help = controls.Add("VB.Menu");
  EXPECT_EQ(GetFormControlTypes(vbe), std::vector<std::string>{""});  // menus only
  auto first = controls.Add("VB.TextBox");
  controls.Add("VB.Label");
  controls.Add("VB.TextBox");
  // Each type is listed once, in the order first met, and menus are left out.
  EXPECT_EQ(GetFormControlTypes(vbe), (std::vector<std::string>{"VB.TextBox", "VB.Label"}));
  // Three of the six controls added are menus, so three remain.
  EXPECT_EQ(GetRealControlCount(&controls), 3);

  EXPECT_EQ(Get_Control_Class_Name(*file), "TopMenu");
  EXPECT_EQ(Get_Control_Class_Name(*help), "TopMenu");
  // The level comes from the container: a menu inside another menu is a SubMenu, one directly on
  // the form a TopMenu.
  EXPECT_EQ(Get_Control_Class_Name(*open), "SubMenu");
  // A control that is no menu has no such class name, and the result is empty.
  EXPECT_EQ(Get_Control_Class_Name(*first), "");

  // A module has no designer: reported, and the empty list.
  vbe.SetSelectedVBComponent(project->VBComponents().Add(vbide::vbext_ct_StdModule));
  EXPECT_EQ(GetFormControlTypes(vbe), std::vector<std::string>{""});
  // Exactly one: the two empty answers for the form above were results and not errors.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Source, ".modVBIDEFunctions.GetFormControlTypes");
}

TEST_F(FactsTest, ConstantsAreQuotedUnlessTheyAreVBNumbers) {
  // VB source writes a decimal point whatever the system uses, so a comma in force here must
  // neither make 1,5 a number nor turn 1.5 into text.
  vb::SetDecimalSeparator(',');
  auto cm = Module({"Option Explicit", "", "Sub Main()", "End Sub"});
  Create_Constant(*cm, "MAX_ITEMS", "42", "Private");
  Create_Constant(*cm, "NAME_", "abc", "Public");
  Create_Constant(*cm, "RATE", "1,5", "Private");
  Create_Constant(*cm, "HALF", "1.5", "Private");
  Create_Constant(*cm, "MASK", "&HFF&", "Private");
  // The quote inside the value has to be doubled in the literal, or it would end the constant
  // early.
  Create_Constant(*cm, "SAID", "10 \" x", "Private");
  vb::SetDecimalSeparator('.');
  EXPECT_EQ(cm->Lines(2, 6), "Private Const MAX_ITEMS = 42\r\nPublic Const NAME_ = \"abc\"\r\n"
                             "Private Const RATE = \"1,5\"\r\nPrivate Const HALF = 1.5\r\nPrivate Const MASK = &HFF&\r\n"
                             "Private Const SAID = \"10 \"\" x\"");
  for (const char* literal : {"0", "-3", "1.5", ".5", "1E+10", "2#", "&O17", "12&"}) EXPECT_TRUE(IsVBNumericLiteral(literal)) << literal;
  // Refused are a second decimal point, an exponent without digits, a hex number without hex
  // digits, and a currency sign.
  for (const char* other : {"", "1,5", "1.2.3", "abc", "&HXY", "1E", "$5"}) EXPECT_FALSE(IsVBNumericLiteral(other)) << other;
}

TEST_F(FactsTest, PrefixesAndChoiceLists) {
  for (auto [prefix, type] : {std::pair{"str", "String"}, {"lng", "Long"}, {"obj", "Object"}, {"s", "String"}})
    vb::SaveSetting(gstrAppName, SectionVariablePrefixes, prefix, type);
  Options::WriteText("O269fs", "cls");
  auto cls = project->VBComponents().Add(vbide::vbext_ct_ClassModule);
  cls->SetName("clsCustomer");
  // A global pointer to this fixture's environment, through which the project's classes are found.
  // It is cleared further down so that it does not outlive the fixture.
  gobjVBInstance = &vbe;
  // The table says Object for obj, but the project has a class clsCustomer, which is the closer
  // type. There is no clsOrder, so Order gets the table's Object.
  EXPECT_EQ(Get_Type_From_Prefix("obj", "Customer"), "clsCustomer");
  EXPECT_EQ(Get_Type_From_Prefix("obj", "Order"), "Object");
  // A prefix is matched with its letter case, so STR is not str and gives an empty type; a type
  // name matches in any case.
  EXPECT_EQ(Get_Type_From_Prefix("STR", "Name"), "");
  // Both str and s stand for String, and the one stored first is returned.
  EXPECT_EQ(Get_Prefix_From_Type("string"), "str");
  // A type or prefix stored with a line break goes into code up to the break, never as a second line.
  vb::SaveSetting(gstrAppName, SectionVariablePrefixes, "cur", "Currency\r\nDim x");
  vb::SaveSetting(gstrAppName, SectionVariablePrefixes, "dt\nq", "Date");
  EXPECT_EQ(Get_Type_From_Prefix("cur", "Total"), "Currency");
  EXPECT_EQ(Get_Prefix_From_Type("Date"), "dt");
  // The two entries with line breaks are removed before the type lists are compared, since those
  // lists show the whole table.
  vb::DeleteSetting(gstrAppName, SectionVariablePrefixes, "cur");
  vb::DeleteSetting(gstrAppName, SectionVariablePrefixes, "dt\nq");
  // A comma follows each type, the last one too, and String appears twice because two prefixes
  // have it.
  EXPECT_EQ(GetCurrentTypes(), "String,Long,Object,String,");
  EXPECT_EQ(PrefixTableTypes(), (std::vector<std::string>{"String", "Long", "Object", "String"}));
  gobjVBInstance = nullptr;
  // The prefix is the run of small letters at the start, so a name with no capital is wholly
  // prefix and Name has none.
  EXPECT_EQ(GetPossiblePrefix("x"), "x");
  EXPECT_EQ(GetPossiblePrefix("Name"), "");
  EXPECT_EQ(GetPossiblePrefix("lngCount"), "lng");
  EXPECT_EQ(ExtractElementFromVariable("mstrFileName", "name"), "FileName");
  // The leading m is taken as the mark of scope and not of type, which leaves y.
  EXPECT_EQ(ExtractElementFromVariable("myValue", "TYPE"), "y");

  // The list opens with an empty entry, which stays in front once a handler is stored.
  EXPECT_EQ(GetCustomErrors(), std::vector<std::string>{""});
  SetRegistryValue(reg::HKEY_CURRENT_USER, SettingsSubkeyPath(SubtreeCustomErrorHandlers), "Log", 1, "LogIt\r\nResume Next");
  EXPECT_EQ(GetCustomErrors(), (std::vector<std::string>{"", "Log"}));
  // Unlike a stored type, a handler's text comes back with its line breaks, as it may run over
  // several lines.
  EXPECT_EQ(ReturnCustomError("Log"), "LogIt\r\nResume Next");
  // The handler's name has to match in letter case.
  EXPECT_EQ(ReturnCustomError("log"), "");

  auto frm = project->VBComponents().Item(1L);
  frm->SetName("frmMain");
  project->VBComponents().Add(vbide::vbext_ct_StdModule)->SetName("modA");
  project->VBComponents().Add(vbide::vbext_ct_ClassModule)->SetName("zeta");
  project->VBComponents().Add(vbide::vbext_ct_ClassModule)->SetName("Alpha");
  // Both lists below are given only the environment and take the components of its active project.
  vbe.SetActiveVBProject(project);
  // Grouped by kind, with the form first, then the module, then the classes. Within the classes
  // the order is by name and not by when they were added: zeta came before Alpha.
  EXPECT_EQ(ComponentsForList(vbe), (std::vector<std::string>{"frmMain", "modA", "Alpha", "clsCustomer", "zeta"}));
  EXPECT_EQ(Find_Classes_Collections(vbe), (std::vector<std::string>{"Alpha", "clsCustomer", "zeta"}));
  EXPECT_TRUE(reports.empty());
}

TEST(CodeText, Helpers) {
  // Blanks around the name do not make it invalid.
  EXPECT_FALSE(InvalidName("  Total  "));
  // The high byte is the multiplication sign in 1252, which is no letter. Reserved words are
  // refused in any letter case, and so is a pair such as end if.
  for (const char* bad : {"2nd", "_x", "\xD7x", "Dim", "end if"}) EXPECT_TRUE(InvalidName(bad)) << bad;
  // A name starts with any letter of the code page.
  for (const char* good : {"Dim2", "\xE9t\xE9", "\xC4rger", "\x8Aum"}) EXPECT_FALSE(InvalidName(good)) << good;
  // In 932 表示 is a name, though the second byte of 表 (955C) is a backslash; a backslash of its own is none.
  vb::SetCodePage(932);
  EXPECT_FALSE(InvalidName("\x95\x5C\x8E\xA6"));
  EXPECT_TRUE(InvalidName("a\x5C"));
  vb::SetCodePage(0);
  EXPECT_TRUE(NameReservedVBWord("ELSEIF"));
  // Every reserved word of VB is refused, the data types, Me and Friend among them.
  for (const char* word : {"Integer", "friend", "Me", "String", "Boolean", "WithEvents", "Optional", "ParamArray",
                           "TypeOf", "Variant", "Date", "Mod", "Null", "AddressOf"})
    EXPECT_TRUE(InvalidName(word)) << word;
  EXPECT_TRUE(IsVBSourceFile(".FRM"));
  EXPECT_FALSE(IsVBSourceFile(".frx"));
  // The doubled quotes belong to the literal, so it goes as a whole, and the blanks on both sides
  // of it remain.
  EXPECT_EQ(RemoveQuotesAndContentsFromString("s = \"say \"\"hi\"\"\" & t"), "s =  & t");
  // A literal that is never closed is left in place with its quote.
  EXPECT_EQ(RemoveQuotesAndContentsFromString("s = \"open"), "s = \"open");
  // The blanks after the line feed go with it, while the carriage return stays.
  EXPECT_EQ(RemovevbLfFromString("x\r\n    End If"), "x\rEnd If");
  EXPECT_EQ(Trim_CRs("\r\n\r\n"), "");
  // Only line breaks are cut from the ends; the blanks around a stay.
  EXPECT_EQ(Trim_CRs("\r\n a \r\n"), " a ");
  EXPECT_EQ(FindFirstNonSpaceChar("   x"), 3);
  EXPECT_EQ(FindFirstNonSpaceChar("x"), 0);
  // A line of blanks gives 0, the same as a line without indentation, so 0 does not prove that
  // there is a character.
  EXPECT_EQ(FindFirstNonSpaceChar("    "), 0);
  EXPECT_EQ(LatestNonBlankIndex({"a", "b", " ", "c"}), 2);
  EXPECT_EQ(LatestNonBlankIndex({"a", "b"}), 0);
  EXPECT_EQ(SplitLineToArray("0123456789", 3), (std::vector<std::string>{"012", "345", "678", "9"}));
  // A length that divides evenly must not leave an empty piece at the end.
  EXPECT_EQ(SplitLineToArray("012345678", 3).size(), 3u);
  EXPECT_TRUE(SplitLineToArray("", 3).empty());
  // The result is the length of the shared part including its last dot: "txtName." has 8
  // characters.
  EXPECT_EQ(GetDistinctDottedPrefix({"txtName.Text = 1", "txtName.Enabled = False"}), 8);
  // A single line is cut after its last dot, which leaves "a.b." and so 4.
  EXPECT_EQ(GetDistinctDottedPrefix({"a.b.c"}), 4);
  EXPECT_EQ(GetDistinctDottedPrefix({"a.b.c", "A.B.d"}), 4);
  EXPECT_EQ(GetDistinctDottedPrefix({"a.b", "c.d"}), -1);
  // Both lines begin with "Set x.", yet there is no prefix to share, because the text before the
  // dot is more than an object's name.
  EXPECT_EQ(GetDistinctDottedPrefix({"Set x.a = 1", "Set x.b = 2"}), -1);
  EXPECT_EQ(GetDistinctDottedPrefix({".a", "b"}), -1);
  // The indentation is counted in: 4 blanks and the 8 characters of "txtName." make 12, whatever
  // the letter case.
  EXPECT_EQ(GetDistinctDottedPrefix({"    txtName.Text = 1", "    TXTNAME.Enabled = False"}), 12);
  EXPECT_EQ(Get_Component_Type_Name(6), "Form");
  // A number without a type name gives an empty text.
  EXPECT_EQ(Get_Component_Type_Name(4), "");
}

}  // namespace
}  // namespace qv::test
