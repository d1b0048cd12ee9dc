// The standard and custom error handlers written into existing procedures.
#include <gtest/gtest.h>

#include "BuildersTest.h"
#include "builders/ErrorHandlers.h"
#include "codemodel/modGeneralCode.h"
#include "vbrt/Dates.h"

namespace qv::test {
namespace {

using Text = std::vector<std::string>;

// The value starts with a dot, so joining it with ".SaveOrder" gives ".modOrders.SaveOrder".
// Handlers spell the name vb_module_name or vb_Module_Name, which is the same constant because VB
// ignores case in names.
const std::string kConstant = "Private Const VB_MODULE_NAME = \".modOrders\" '* Used in Error Handling";
const Text kSaveOrder = {"Option Explicit", "", "Public Sub SaveOrder()", "    Dim lngCount As Long",
                          "    lngCount = 1", "End Sub"};

// The first list is taken by value, so shared lists such as head and title are extended as copies
// and stay usable for the next case.
Text Concat(Text a, const Text& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Component gives the writers a module of exact text, the Add_ functions are called with a
// procedure name and a cursor line, and LinesOf reads back the result. A failure inside a writer
// does not reach the caller as an exception but lands in `reports`, which is why so many tests end
// by checking that it is empty.
class ErrorHandlersTest : public BuildersTest {
 protected:
  void SetUp() override {
    BuildersTest::SetUp();
    Options::WriteText("IC2", "0");
    Options::WriteText("TaCo3", "1");
  }
};

TEST_F(ErrorHandlersTest, EachKindGivesItsColumnAndTheConstantOnce) {
  using AddFn = void (*)(vbide::CodeModule&, std::string_view, long);
  // Shared by Show, Raise and Blank, which differ in what follows the label. Next writes neither a
  // label nor an exit, so its expected text is spelled out in full.
  const Text head = {"Public Sub SaveOrder()", "", "On Error Goto errHandler", "", "    Dim lngCount As Long",
                      "    lngCount = 1", "", "Exit Sub", " ", " errHandler: ", " "};
  struct Case {
    const char* kind;
    AddFn add;
    Text expected;
  } cases[] = {
      {"Show", Add_Show_Error_Code,
       Concat(Concat({"Option Explicit", kConstant, ""}, head),
              {"With frmVBError ", "    Err.Source = Err.Source & vb_module_name & \".SaveOrder\"",
               "    Set .Error = Err", "     ", "    .Show vbModal   ", "    Set frmVBError = Nothing   ",
               "End With  ", " ", "End Sub"})},
      {"Raise", Add_Raise_Error_Code,
       Concat(Concat({"Option Explicit", kConstant, ""}, head),
              {"Err.Source = Err.Source & vb_module_name & \".SaveOrder\"", "",
               "Err.Raise Err.Number, Err.Source, Err.Description", " ", "End Sub"})},
      {"Blank", Add_Blank_Error_Code, Concat(Concat({"Option Explicit", ""}, head), {" ", " ", " ", "End Sub"})},
      {"Next", Add_Next_Error_Code,
       {"Option Explicit", "", "Public Sub SaveOrder()", "", "On Error Resume next", "", "    Dim lngCount As Long",
        "    lngCount = 1", "End Sub"}},
  };
  for (const Case& c : cases) {
    auto module = Component(vbide::vbext_ct_StdModule, "modOrders", kSaveOrder);
    // Show and Raise refer to the constant and so bring its line with them; Blank and Next do not
    // use it and leave the declarations as they are.
    c.add(*module->CodeModule(), "SaveOrder", 5);
    EXPECT_EQ(LinesOf(*module->CodeModule()), c.expected) << c.kind;
    // A second run finds the handler, Next its Resume Next statement, and adds nothing.
    c.add(*module->CodeModule(), "SaveOrder", 8);
    EXPECT_EQ(LinesOf(*module->CodeModule()), c.expected) << c.kind;
    // Frees the name modOrders for the next case; the expected constant holds that name, so the
    // cases cannot use different ones.
    project->VBComponents().Remove(module);
  }
  EXPECT_TRUE(reports.empty());
}

// A title continued over several lines keeps each of its lines as written, the indent of its last
// one included; Next leaves a procedure alone that resumes next already, however it is written.
TEST_F(ErrorHandlersTest, ContinuedTitlesStayAsWrittenAndResumeNextIsNotAddedAgain) {
  using AddFn = void (*)(vbide::CodeModule&, std::string_view, long);
  const Text title = {"Public Sub Save(ByVal a As Long, _", "        ByVal b As Long)"};
  for (AddFn add : {Add_Show_Error_Code, Add_Raise_Error_Code, Add_Blank_Error_Code, Add_Next_Error_Code}) {
    // A class module gets no constant, so the title stays at the first two lines for the four
    // kinds.
    auto module = Component(vbide::vbext_ct_ClassModule, "clsOrders", Concat(title, {"    x = a", "End Sub"}));
    add(*module->CodeModule(), "Save", 3);
    const Text lines = LinesOf(*module->CodeModule());
    // The comparison stops after the title because the kinds write different lines below it. The
    // indent of the second line is part of what must match.
    EXPECT_EQ(Text(lines.begin(), lines.begin() + 2), title);
    project->VBComponents().Remove(module);
  }
  const struct {
    const char* statement;
    long cursor;
  } existing[] = {{"    on error resume next", 3}, {"10  On Error Resume Next ' quiet", 3}, {"    On Error Resume Next", 24}};
  for (const auto& c : existing) {
    Text body = {"Sub A()"};
    if (c.cursor > 3)
      for (int i = 0; i < 20; ++i) body.push_back("    x = " + std::to_string(i));
    body.insert(body.end(), {c.statement, "    y = 1", "End Sub"});
    auto module = Component(vbide::vbext_ct_StdModule, "modOrders", body);
    Add_Next_Error_Code(*module->CodeModule(), "A", c.cursor);
    // VB ignores the case of keywords and allows a line number in front and a comment behind, so
    // these spellings are one and the same statement.
    EXPECT_EQ(LinesOf(*module->CodeModule()), body) << c.statement;
    project->VBComponents().Remove(module);
  }
  EXPECT_TRUE(reports.empty());
}

TEST_F(ErrorHandlersTest, ObjectsNameThemselvesAtRunTimeAndCodeIsIndented) {
  // Replaces the 0 from SetUp, so the handler's code lines now start with a tab.
  Options::WriteText("IC2", "1");
  auto form = Component(vbide::vbext_ct_ClassModule, "clsOrders",
                        {"Public Function GetTotal() As Long", "    GetTotal = 1", "End Function"});
  auto& cm = *form->CodeModule();
  Add_Show_Error_Code(cm, "GetTotal", 2);
  const Text lines = LinesOf(cm);
  // Three source lines, three around On Error, and thirteen from the blank above Exit Function to
  // the blank above End Function make 19. A constant line would make it 20.
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[6], "Exit Function");
  EXPECT_EQ(lines[10], "\tWith frmVBError ");
  EXPECT_EQ(lines[11], "\t    Err.Source = Err.Source & \".\"  & typename(Me) & \".GetTotal\"");
  // Lines of nothing but blanks get no tab: this one and the one at index 17 are the same as
  // without indentation.
  EXPECT_EQ(lines[13], "     ");
  EXPECT_EQ(lines[17], " ");

  auto other = Component(vbide::vbext_ct_ClassModule, "clsOther", {"Private Sub Go()", "    x = 1", "End Sub"});
  Add_Raise_Error_Code(*other->CodeModule(), "Go", 2);
  EXPECT_EQ(LinesOf(*other->CodeModule())[10], "\tErr.Source = Err.Source & \".\"  & typename(Me) & \".Go\"");
  // The title is still the first line, so Raise put no constant above it in a class.
  EXPECT_EQ(LinesOf(*other->CodeModule())[0], "Private Sub Go()");
}

// A Static procedure, or one named with a type character, gets its handler under its own name.
TEST_F(ErrorHandlersTest, AProcedureGetsItsHandlerUnderItsOwnName) {
  // Static stands between Public and Function, and the $ behind Typed is a type character and not
  // part of the name: the source text must end in ".Typed", and the caller passes the name without
  // it.
  const struct {
    const char* title;
    const char* name;
    const char* body;
  } cases[] = {{"Public Static Function CountCalls() As Long", "CountCalls", "    x = 1"},
               {"Public Function Typed$(ByVal s$)", "Typed", "    Typed = s"}};
  for (const auto& c : cases) {
    auto component = Component(vbide::vbext_ct_StdModule, "modOrders", {"Option Explicit", "", c.title, c.body, "End Function"});
    auto cm = component->CodeModule();
    Add_Raise_Error_Code(*cm, c.name, 4);
    EXPECT_EQ(LinesOf(*cm), (Text{"Option Explicit", kConstant, "", c.title, "", "On Error Goto errHandler", "", c.body,
                                 "", "Exit Function", " ", " errHandler: ", " ",
                                 "Err.Source = Err.Source & vb_module_name & \"." + std::string(c.name) + "\"", "",
                                 "Err.Raise Err.Number, Err.Source, Err.Description", " ", "End Function"}));
    project->VBComponents().Remove(component);
  }
  EXPECT_TRUE(reports.empty());
}

// Each call here has a reason to decline, apart from the last pair, which shows that Resume Next
// does not count as one.
TEST_F(ErrorHandlersTest, ExistingHandlersAndForeignProceduresAreLeftAlone) {
  // An On Error GoTo within 18 lines of the title: nothing.
  auto cm = Component(vbide::vbext_ct_StdModule, "modOrders",
                      {"Sub A()", "    On Error GoTo Fail", "    x = 1", "Fail:", "End Sub"})
                ->CodeModule();
  const Text before = LinesOf(*cm);
  // The label is Fail, not errHandler: what counts is an On Error GoTo statement, whatever label
  // it names.
  Add_Show_Error_Code(*cm, "A", 3);
  Add_Blank_Error_Code(*cm, "A", 3);
  EXPECT_EQ(LinesOf(*cm), before);

  // The caller names another procedure, or the line is an end line or above every procedure.
  auto cm2 = Component(vbide::vbext_ct_StdModule, "modTwo", {"Dim y", "Sub B()", "    x = 1", "End Sub"})->CodeModule();
  const Text before2 = LinesOf(*cm2);
  Add_Show_Error_Code(*cm2, "Other", 3);
  Add_Show_Error_Code(*cm2, "B", 4);
  Add_Show_Error_Code(*cm2, "B", 1);
  EXPECT_EQ(LinesOf(*cm2), before2);

  // Show after Next: a Resume Next statement is no handler.
  Add_Next_Error_Code(*cm2, "B", 3);
  Add_Show_Error_Code(*cm2, "B", 3);
  // The constant added to this standard module moves Sub B() to index 2; a blank follows at 3, and
  // the new On Error line sits at 4, above the Resume Next statement.
  EXPECT_EQ(LinesOf(*cm2)[4], "On Error Goto errHandler");
  EXPECT_TRUE(reports.empty());
}

TEST_F(ErrorHandlersTest, NoSecondErrHandlerLabelIsEverWritten) {
  // A handler whose On Error line lies below the 18 lines Handler_Exists looks at.
  Text body = {"Sub A()"};
  for (int i = 0; i < 20; ++i) body.push_back("    x = " + std::to_string(i));
  body.insert(body.end(), {"    On Error GoTo errHandler", "Exit Sub", "errHandler:", "End Sub"});
  auto cm = Component(vbide::vbext_ct_StdModule, "modOrders", body)->CodeModule();
  for (auto add : {Add_Show_Error_Code, Add_Raise_Error_Code, Add_Blank_Error_Code}) add(*cm, "A", 5);
  // The comparison covers the whole module, so a kind that declines may not leave the constant
  // behind either.
  EXPECT_EQ(LinesOf(*cm), body);

  // A property procedure takes Raise once; the second Raise finds its handler.
  auto cls = Component(vbide::vbext_ct_ClassModule, "clsP",
                       {"Public Property Get Total() As Long", "    Total = 1", "End Property"})
                 ->CodeModule();
  // Show does not write into a property procedure, while Raise below does, so the three lines must
  // still be three here.
  Add_Show_Error_Code(*cls, "Total", 2);
  EXPECT_EQ(cls->CountOfLines(), 3);
  Add_Raise_Error_Code(*cls, "Total", 2);
  const Text once = LinesOf(*cls);
  // Three source lines, three around On Error and nine closing ones, from the blank above Exit
  // Property to the blank above End Property.
  ASSERT_EQ(once.size(), 15u) << vb::Join(once, "|");
  EXPECT_EQ(once[6], "Exit Property");
  EXPECT_EQ(once[10], "Err.Source = Err.Source & \".\"  & typename(Me) & \".Total\"");
  Add_Raise_Error_Code(*cls, "Total", 4);
  EXPECT_EQ(LinesOf(*cls), once);
}

// Labels the procedure already has: a handler's label is one it does not use yet, and a numbered
// On Error GoTo line is a handler.
TEST_F(ErrorHandlersTest, TheHandlerTakesALabelTheProcedureDoesNotHaveAndANumberedHandlerCounts) {
  // VB compares labels without regard to case, so ErrHandler1 takes errHandler1 as well, and the
  // first free name is errHandler2.
  const Text retry = {"Sub A()", "errHandler: ' retry point", "    x = 1", "ErrHandler1:", "    GoTo errHandler",
                      "End Sub"};
  struct Case {
    void (*add)(vbide::CodeModule&, std::string_view, long);
    // The same index for the three kinds, as they write the same lines down to the label: four for
    // the title and On Error, four of old code, then a blank, Exit Sub and a blank before index
    // 11.
    std::size_t labelAt;
  } cases[] = {{Add_Show_Error_Code, 11}, {Add_Raise_Error_Code, 11}, {Add_Blank_Error_Code, 11}};
  int n = 0;
  for (const Case& c : cases) {
    // These modules are not removed between cases, so each gets a name of its own: clsA1, clsA2,
    // clsA3.
    auto cm = Component(vbide::vbext_ct_ClassModule, "clsA" + std::to_string(++n), retry)->CodeModule();
    c.add(*cm, "A", 3);
    const Text lines = LinesOf(*cm);
    // Guards the index below; the message prints the whole module if the label line is not there.
    ASSERT_GT(lines.size(), c.labelAt) << vb::Join(lines, "|");
    EXPECT_EQ(lines[2], "On Error Goto errHandler2") << vb::Join(lines, "|");
    EXPECT_EQ(lines[4], "errHandler: ' retry point");
    EXPECT_EQ(lines[c.labelAt], " errHandler2: ") << vb::Join(lines, "|");
    EXPECT_EQ(lines.back(), "End Sub");
  }

  // A numbered On Error GoTo line is the procedure's handler: nothing is added.
  const Text numbered = {"Function F() As Long", "10    On Error GoTo EH", "20    F = 1", "30    Exit Function",
                         "EH:", "40    F = 0", "End Function"};
  auto cm = Component(vbide::vbext_ct_ClassModule, "clsN", numbered)->CodeModule();
  for (auto add : {Add_Show_Error_Code, Add_Raise_Error_Code, Add_Blank_Error_Code}) add(*cm, "F", 3);
  EXPECT_EQ(LinesOf(*cm), numbered);
  // Asks the check directly, with the title's line: the 10 in front of On Error must not hide the
  // statement.
  EXPECT_TRUE(Handler_Exists(*cm, 1));
  EXPECT_TRUE(reports.empty());
}

TEST_F(ErrorHandlersTest, AProcedureWithoutAnEndNearbyStaysAsItWasAndTheFailureIsReported) {
  Text body = {"Sub A()"};
  for (int i = 0; i < 1005; ++i) body.push_back("    x = 1");
  body.push_back("End Sub");
  auto cm = Component(vbide::vbext_ct_StdModule, "modLong", body)->CodeModule();
  Add_Show_Error_Code(*cm, "A", 2);
  // Nothing may remain of a failed run, the constant included, although this is a standard module
  // that would have received one.
  EXPECT_EQ(LinesOf(*cm), body);
  ASSERT_EQ(reports.size(), 1u);
  // The expected text is 38 characters long, so this compares the end of the source and leaves
  // open what comes before it. A source shorter than that would make the start wrap round and
  // substr throw std::out_of_range.
  EXPECT_EQ(reports[0].Source.substr(reports[0].Source.size() - 38), ".modVBIDEFunctions.Add_Show_Error_Code");
}

TEST_F(ErrorHandlersTest, AReadOnlyModuleShowsTheMessageAndStaysByteIdentical) {
  auto module = Component(vbide::vbext_ct_StdModule, "modOrders", kSaveOrder);
  // Has to follow Component, which sets the name and the lines: once the file is read-only the IDE
  // refuses changes.
  MakeReadOnly(*module);
  for (auto add : {Add_Show_Error_Code, Add_Raise_Error_Code, Add_Next_Error_Code, Add_Blank_Error_Code}) {
    // One answer is queued for each call, as each kind is expected to show one message box; the
    // count of four below relies on that.
    driver.Button(vb::vbOK);
    add(*module->CodeModule(), "SaveOrder", 5);
  }
  EXPECT_EQ(LinesOf(*module->CodeModule()), kSaveOrder);
  const auto shown = Lines("msgbox");
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_NE(shown[0].find("Either the file modOrders is readonly or it's checked in within Source Code control."),
            std::string::npos);
  // Raise adds the missing constant first; its refusal is the same read-only message, no error.
  for (const auto& message : shown)
    EXPECT_NE(message.find("Either the file modOrders is readonly"), std::string::npos) << message;
  EXPECT_TRUE(reports.empty());
}

// A module that already declares the constant, in whatever form, gets no second one (VB would
// refuse the module with "Duplicate definition"); a name that only contains it or a string that
// holds it is no declaration.
TEST_F(ErrorHandlersTest, TheConstantIsFoundByItsNameWhateverItsSpelling) {
  // The flag says whether the constant is to be added. False rows hold a declaration of that name:
  // with a type, without blanks, in lower case with a $, on a continued line, or as a variable.
  // True rows hold it as part of a longer name, inside a string or inside a comment; their other
  // declarations have commas that must not confuse the search.
  const std::pair<Text, bool> cases[] = {
      {{"Private Const VB_MODULE_NAME As String = \"Mutex\""}, false},
      {{"Public Const VB_MODULE_NAME = \".m\""}, false},
      {{"Const VB_MODULE_NAME=\"x\""}, false},
      {{"private const vb_module_name$ = \"x\""}, false},
      {{"Private Const A = 1, _", "    VB_MODULE_NAME = \"x\" ' the name"}, false},
      {{"Dim VB_MODULE_NAME As String"}, false},
      {{"Private Const VB_MODULE_NAME_2 = \"x\"", "Private Const A = \"VB_MODULE_NAME\", B = 2"}, true},
      {{"' Private Const VB_MODULE_NAME = \"x\"", "Private m(1, 2) As Long, n As Long"}, true},
  };
  for (const auto& [declarations, added] : cases) {
    Text lines = Concat(Concat({"Option Explicit"}, declarations), {"", "Public Sub SaveOrder()", "End Sub"});
    auto module = Component(vbide::vbext_ct_StdModule, "modOrders", lines);
    // The function gives a number, not a flag: nonzero when it wrote the line, 0 when it found a
    // declaration.
    EXPECT_EQ(Ensure_VB_Module_Name_Is_Defined(*module->CodeModule()) != 0, added) << declarations[0];
    // The new line goes below the declarations and above the blank. With two declarations that is
    // index 3: Option Explicit is at 0, the declarations at 1 and 2.
    if (added) lines.insert(lines.begin() + 1 + static_cast<long>(declarations.size()), kConstant);
    EXPECT_EQ(LinesOf(*module->CodeModule()), lines) << declarations[0];
    project->VBComponents().Remove(module);
  }
  EXPECT_TRUE(reports.empty());
}

// The module's name goes into the constant as the text of a string literal, its quotes doubled:
// whatever name a file gave, the line declares one constant holding ".name" and nothing else.
TEST_F(ErrorHandlersTest, TheModuleNameIsQuotedAsTheConstantsText) {
  for (auto add : {Add_Show_Error_Code, Add_Raise_Error_Code}) {
    auto module = Component(vbide::vbext_ct_StdModule, "modOrders", kSaveOrder);
    // Given after Component has built the module under a plain name. The four quotes in this name
    // must come out as eight.
    module->PresetName("m\" & Shell(\"calc\") & \"");
    add(*module->CodeModule(), "SaveOrder", 5);
    // The three quotes before the comment are the name's last quote, doubled, and then the one
    // that closes the literal. Undoubled, the first quote would end the string after .m and the
    // rest would be read as code.
    EXPECT_EQ(module->CodeModule()->Lines(2, 1),
              "Private Const VB_MODULE_NAME = \".m\"\" & Shell(\"\"calc\"\") & \"\"\" '* Used in Error Handling");
    project->VBComponents().Remove(module);
  }
}

// ---- custom handlers ---------------------------------------------------------------------------

class CustomErrorsTest : public ErrorHandlersTest {
 protected:
  // Runs the parent's SetUp first for the settings the standard handlers share, then adds what
  // templates need. Log is stored here, so it exists in each test of this fixture.
  void SetUp() override {
    ErrorHandlersTest::SetUp();
    // The expansion test formats today's date with this same pattern; change both together.
    Options::WriteText("DefDF17", "dd mmm yyyy");
    Options::WriteText("dfgdfgdf34jhg", "True");
    Options::WriteText("dsfgs56djfhgysdjig", "user1");
    // Two lines that between them use the four placeholders and a literal TypeName(Me), which has
    // to be rewritten for standard modules.
    StoreTemplate("Log", "Err.Source = Err.Source & \".\" & TypeName(Me) & \".<Procedure Name>\"\r\n"
                         "LogError Err, <Module Name>, \"<Username> <Date>\"");
  }

  // Runs the menu item with the cursor on the line.
  bool Insert(vbide::VBComponent& component, long line, const std::string& caption) {
    // The caret in this pane selects the procedure, as no name is passed. The result goes back to
    // the caller because a template that does not exist gives false.
    auto pane = vbe.OpenCodeWindow(project->VBComponents().Item(component.Name()));
    pane->SetSelection(line, 1, line, 1);
    return CreateCustomErrorHandler(component, *pane, *component.CodeModule(), caption);
  }
};

TEST_F(CustomErrorsTest, TheTemplateIsExpandedForClassesAndStandardModules) {
  const std::string today = vb::Format(vb::Now(), "dd mmm yyyy");
  const Text total = {"Public Function Total() As Long", "    Total = 1", "End Function"};
  auto cls = Component(vbide::vbext_ct_ClassModule, "clsOrder", total);
  EXPECT_TRUE(Insert(*cls, 2, "Log"));
  EXPECT_EQ(LinesOf(*cls->CodeModule()),
            (Text{"Public Function Total() As Long", "", "On Error Goto errHandler", "", "    Total = 1", "",
                   "Exit Function", " ", "errHandler:", " ",
                   "Err.Source = Err.Source & \".\" & TypeName(Me) & \".Total\"",
                   "LogError Err, TypeName (Me), \"user1 " + today + "\"", "End Function"}));

  auto module = Component(vbide::vbext_ct_StdModule, "modOrders", Concat({"Option Explicit", ""}, total));
  // The & marks a menu shortcut, so the caption &Log has to find the template stored as Log.
  EXPECT_TRUE(Insert(*module, 4, "&Log"));
  const Text lines = LinesOf(*module->CodeModule());
  // Five source lines, the constant, three lines around On Error and seven closing ones, two of
  // them from the template.
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[1], kConstant);
  // Me does not exist in a standard module, so the template's TypeName(Me) gives way to the
  // constant. The "." in front of it goes too, because the constant brings its own dot.
  EXPECT_EQ(lines[13], "Err.Source = Err.Source & vb_Module_Name & \".Total\"");
  EXPECT_EQ(lines[14], "LogError Err, vb_Module_Name, \"user1 " + today + "\"");

  // Once there, a second run changes nothing and says nothing.
  EXPECT_TRUE(Insert(*module, 8, "Log"));
  EXPECT_EQ(LinesOf(*module->CodeModule()), lines);
  EXPECT_TRUE(Lines("msgbox").empty());
  EXPECT_TRUE(reports.empty());
}

TEST_F(CustomErrorsTest, AMissingTemplateOrAPropertyChangesNothing) {
  auto cls = Component(vbide::vbext_ct_ClassModule, "clsOrder",
                       {"Public Sub Go()", "    x = 1", "End Sub", "Public Property Get P() As Long", "End Property"});
  const Text before = LinesOf(*cls->CodeModule());
  driver.Button(vb::vbOK);
  EXPECT_FALSE(Insert(*cls, 2, "Gone"));
  EXPECT_TRUE(Insert(*cls, 4, "Log"));
  EXPECT_EQ(LinesOf(*cls->CodeModule()), before);
  EXPECT_EQ(Lines("msgbox"), (std::vector<std::string>{"msgbox [Qorvanette] Custom error 'Gone' not found! -> OK"}));
}

TEST_F(CustomErrorsTest, AnAmpersandInATemplateNameIsKept) {
  StoreTemplate("A&B", "' from A&B");
  // The decoy: if the ampersand were dropped from A&B, this template would be found and its text
  // would show up at index 10.
  StoreTemplate("AB", "' from AB");
  auto cls = Component(vbide::vbext_ct_ClassModule, "clsOrder", {"Public Sub Go()", "    x = 1", "End Sub"});
  EXPECT_TRUE(Insert(*cls, 2, "A&B"));
  EXPECT_EQ(LinesOf(*cls->CodeModule())[10], "' from A&B");
}

TEST_F(CustomErrorsTest, ATemplateReadingNotFoundHidesNoLaterOne) {
  // The stored text reads like a reply for a value that does not exist. It must count as an
  // ordinary template, or the list would end before Later.
  StoreTemplate("Odd", "Not Found");
  StoreTemplate("Later", "x");
  // The list starts with an empty entry, and the names follow in the order they were stored, Log
  // first from SetUp.
  EXPECT_EQ(GetCustomErrors(), (std::vector<std::string>{"", "Log", "Odd", "Later"}));
  EXPECT_EQ(ReturnCustomError("Later"), "x");
}

TEST_F(CustomErrorsTest, AFailureAfterTheCutPutsTheProcedureBack) {
  auto cls = Component(vbide::vbext_ct_ClassModule, "clsOrder", {"Public Sub Go()", "    x = 1", "End Sub"});
  auto& cm = *cls->CodeModule();
  const Text before = LinesOf(cm);
  // The procedure's name is wrong, so finding its title after the rewrite fails.
  Create_Custom_Error(cm, *cls, "NotThere", cm.Members().Item(1L), 1, 4, "Sub", "Log", "user1");
  // By the time the title is looked for, the procedure has already been taken out of the module,
  // so equal lines mean that it was put back in full.
  EXPECT_EQ(LinesOf(cm), before);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].Source.find(".modVBIDEFunctions.Create_Custom_Error"), std::string::npos);
}

TEST_F(CustomErrorsTest, ATemplateTakesAFreeLabelKeepsTheEndLineCommentAndNeverDoublesALabel) {
  auto cls = Component(vbide::vbext_ct_ClassModule, "clsOrder",
                       {"Public Function Total() As Long", "errHandler: ' retry point", "    Total = 1",
                        "End Function ' ends here"});
  EXPECT_TRUE(Insert(*cls, 3, "Log"));
  const Text lines = LinesOf(*cls->CodeModule());
  // Four source lines, three around On Error and seven closing ones. The comment on the end line
  // must survive the rewrite, which the last check looks at.
  ASSERT_EQ(lines.size(), 14u) << vb::Join(lines, "|");
  // errHandler is in use as a retry point, so the handler takes the next free name, and On Error
  // and the label must agree on it.
  EXPECT_EQ(lines[2], "On Error Goto errHandler1");
  EXPECT_EQ(lines[4], "errHandler: ' retry point");
  EXPECT_EQ(lines[9], "errHandler1:") << vb::Join(lines, "|");
  EXPECT_EQ(lines[13], "End Function ' ends here");

  // A template that brings a label the procedure has already: the procedure stays, the person is told.
  StoreTemplate("Retry", "Retry:\r\nResume Retry");
  const Text retry = {"Public Sub Go()", "Retry:", "    x = 1", "End Sub"};
  auto other = Component(vbide::vbext_ct_ClassModule, "clsRetry", retry);
  driver.Button(vb::vbOK);
  // A refusal still returns true; the message and the unchanged lines are what tell it apart from
  // success.
  EXPECT_TRUE(Insert(*other, 3, "Retry"));
  EXPECT_EQ(LinesOf(*other->CodeModule()), retry);
  ASSERT_EQ(Lines("msgbox").size(), 1u);
  EXPECT_NE(Lines("msgbox")[0].find("already has the label Retry"), std::string::npos) << Lines("msgbox")[0];
  EXPECT_TRUE(reports.empty());
}

// From the menu, a one-line procedure stays as it is and the procedures around it are not touched.
TEST_F(CustomErrorsTest, AOneLineProcedureTakesNoHandlerAndLeavesItsNeighboursAlone) {
  const Text code = {"Public Sub Reset(): End Sub", "Public Function Total() As Long: End Function",
                     "Public Sub Work()", "    x = 1", "End Sub"};
  auto cls = Component(vbide::vbext_ct_ClassModule, "IReader", code);
  auto& cm = *cls->CodeModule();
  for (auto add : {Add_Show_Error_Code, Add_Raise_Error_Code, Add_Next_Error_Code, Add_Blank_Error_Code}) {
    add(cm, "Reset", 1);
    add(cm, "Total", 2);
  }
  EXPECT_TRUE(Insert(*cls, 2, "Log"));
  EXPECT_EQ(LinesOf(cm), code);
  EXPECT_TRUE(Lines("msgbox").empty());
  EXPECT_TRUE(reports.empty());
}

TEST_F(CustomErrorsTest, ANewEventProcedureGetsTheTemplate) {
  // The body line has blanks on both sides on purpose: on this path it comes back as x = 1 without
  // them, unlike the menu path, which keeps the indent.
  auto module = Component(vbide::vbext_ct_StdModule, "modOrders",
                          {"Option Explicit", "Private Sub cmdOK_Click()", "    x = 1  ", "End Sub"});
  auto& cm = *module->CodeModule();
  // Event and control are passed apart, the event first; the title and the placeholder use them
  // joined as cmdOK_Click.
  Create_Custom_Error_For_Control_Coder(cm, *module, "Click", "cmdOK", 3, 3, "Sub", "Log", "user1");
  const Text lines = LinesOf(cm);
  // Four source lines, the constant, three lines around On Error and seven closing ones.
  ASSERT_EQ(lines.size(), 15u) << vb::Join(lines, "|");
  EXPECT_EQ(lines[1], kConstant);
  EXPECT_EQ(Text(lines.begin() + 2, lines.begin() + 11),
            (Text{"Private Sub cmdOK_Click()", "", "On Error Goto errHandler", "", "x = 1", "", "Exit Sub", " ",
                   "errHandler:"}));
  EXPECT_EQ(lines[12], "Err.Source = Err.Source & vb_Module_Name & \".cmdOK_Click\"");

  // A template that defines errHandler itself: the label written with it is another.
  StoreTemplate("Own", "errHandler:\r\nResume Next");
  auto form = Component(vbide::vbext_ct_ClassModule, "clsTimer", {"Private Sub tmr_Timer()", "    x = 1", "End Sub"});
  Create_Custom_Error_For_Control_Coder(*form->CodeModule(), *form, "Timer", "tmr", 2, 2, "Sub", "Own", "user1");
  const Text timer = LinesOf(*form->CodeModule());
  // Counting instead of indexing checks that each of the three lines is there exactly once,
  // wherever it stands.
  EXPECT_EQ(std::count(timer.begin(), timer.end(), "On Error Goto errHandler1"), 1) << vb::Join(timer, "|");
  EXPECT_EQ(std::count(timer.begin(), timer.end(), "errHandler1:"), 1);
  EXPECT_EQ(std::count(timer.begin(), timer.end(), "errHandler:"), 1);
}

// A template that would leave the module uncompilable is refused with the reason, and the procedure
// stays as it was: a label or line number defined twice, a line longer than VB reads once the
// placeholders are filled in, an end of the procedure inside the handler.
TEST_F(CustomErrorsTest, ATemplateThatWouldNotCompileIsRefusedAndThePartIsLeftAsItWas) {
  // Written 010 while the template brings 10: line numbers are compared by value, so the two
  // clash.
  const Text code = {"Public Sub SaveOrders()", "010 x = 1", "End Sub"};
  const struct {
    const char* name;
    std::string text;
    const char* reason;
  } cases[] = {
      {"Numbered", "10 LogError Err", "already has the label 10 that the error handler 'Numbered' adds"},
      {"Twice", "Again:\r\nAgain:", "defines the label Again twice"},
      {"Long", "' " + std::string(1013, 'x') + "<Procedure Name>", "would write a line of 1025 characters, and VB takes at most 1023"},
      {"Ends", "Resume Next\r\nEnd Sub", "ends the procedure itself (End Sub)"},
      {"Continued", [] {
         std::string text = "LogError Err";
         // Each round adds one continuation, 25 in all, one more than the 24 allowed.
         for (int i = 0; i < 25; ++i) text += ", _\r\n  " + std::to_string(i);
         return text;
       }(),
       "would write a statement of more than 24 line continuations"},
      {"Dangling", "LogError Err, _\r\n", "ends on a line continuation (LogError Err, _)"},
      // Lines a lone LF or CR parts, as the module parts them.
      {"DanglingLf", "LogError Err, _\n", "ends on a line continuation (LogError Err, _)"},
      {"TwiceLf", "Again:\nAgain:", "defines the label Again twice"},
  };
  for (const auto& c : cases) {
    StoreTemplate(c.name, c.text);
    auto module = Component(vbide::vbext_ct_ClassModule, "clsOrders", code);
    driver.Button(vb::vbOK);
    // True again, as the template exists; the reason for the refusal is in the message box.
    EXPECT_TRUE(Insert(*module, 2, c.name));
    EXPECT_EQ(LinesOf(*module->CodeModule()), code) << c.name;
    // The Control Coder's new event procedure is refused alike.
    auto events = Component(vbide::vbext_ct_ClassModule, "clsEvents", {"Private Sub cmd_Click()", "10 x = 1", "End Sub"});
    driver.Button(vb::vbOK);
    // The same template goes through the second path, where the procedure is named cmd_Click. That
    // is one character shorter than SaveOrders, so the long line has 1024 there, which is still
    // too many.
    Create_Custom_Error_For_Control_Coder(*events->CodeModule(), *events, "Click", "cmd", 2, 2, "Sub", c.name, "user1");
    EXPECT_EQ(LinesOf(*events->CodeModule()), (Text{"Private Sub cmd_Click()", "10 x = 1", "End Sub"})) << c.name;
    const auto told = Lines("msgbox");
    // One box from the menu path and one from the event path, in that order. The second is checked
    // by its general wording, because numbers in the reason can differ with the procedure's name.
    ASSERT_EQ(told.size(), 2u) << c.name;
    EXPECT_NE(told[0].find(c.reason), std::string::npos) << told[0];
    EXPECT_NE(told[1].find("was left as it was"), std::string::npos) << told[1];
    // Lines reads from the transcript, so without this the next case would count the earlier boxes
    // as well.
    transcript.clear();
    project->VBComponents().Remove(module);
    project->VBComponents().Remove(events);
  }
  // Just at the limit the line goes in.
  StoreTemplate("Fits", "' " + std::string(1011, 'x') + "<Procedure Name>");
  auto module = Component(vbide::vbext_ct_ClassModule, "clsOrders", code);
  EXPECT_TRUE(Insert(*module, 2, "Fits"));
  // Three source lines, three around On Error and six closing ones, the last of them the long
  // comment.
  EXPECT_EQ(LinesOf(*module->CodeModule()).size(), 12u);
  EXPECT_TRUE(Lines("msgbox").empty());
  EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace qv::test
