// The Property Builder: the property it writes, its checks and type rule, the conversions of a
// word at the caret, and its stored defaults with their dialog.
#include <gtest/gtest.h>

#include "BuildersTest.h"
#include "builders/PropertyBuilderDefaults.h"
#include "builders/PropertyGenerator.h"
#include "builders/frmPropertyBuilder.h"
#include "builders/frmPropertyBuilderOptions.h"
#include "codemodel/modVBIDEFunctionsObjectModel.h"
#include "core/modGeneral.h"
#include "forms/Automation.h"
#include "registry/Registry.h"
#include "support/CodePageInForce.h"
#include "vbrt/text/CodePage.h"

namespace qv::test {
namespace {

namespace va = vb::automation;
using Text = std::vector<std::string>;

// The expected header frame is 76 characters: one apostrophe, which makes the line a VB comment,
// and 75 asterisks. The generated text is compared whole, so a change to the frame's width fails
// the tests that write headers.
const std::string kRule = "'" + std::string(75, '*');

// Each test starts from the default settings and a class of two declaration lines, so expected
// listings begin with these two lines and a test names just the options it changes.
class PropertyBuilderTest : public BuildersTest {
 protected:
  // The defaults are stored here, before the test body runs, so an option a test writes afterwards
  // replaces its default and is not itself overwritten.
  void SetUp() override {
    BuildersTest::SetUp();
    CreateDefaultSettings();
    customer = Component(vbide::vbext_ct_ClassModule, "clsCustomer", {"Option Explicit", "Private mlngID As Long"});
  }

  // The method flags keep their PropertySpec defaults; the listings built from this spec hold a
  // Get and a Let, no Set, and a declared member variable. The description starts in lower case on
  // purpose: the header is expected to show it as "First name of the customer".
  static PropertySpec FirstName() {
    PropertySpec spec;
    spec.Name = "FirstName";
    spec.Description = "first name of the customer";
    spec.Type = "String";
    spec.ErrorHandler = true;
    return spec;
  }

  // Opens the builder on a component. The component is selected and VBInstance set before the
  // types and defaults are loaded, because both depend on the IDE's current project. The form is
  // the shared instance that FormInstance hands out, so a later call for the same form reaches the
  // same window.
  frmPropertyBuilder& Open(const std::shared_ptr<vbide::VBComponent>& component) {
    vbe.SetSelectedVBComponent(component);
    frmPropertyBuilder& window = vb::FormInstance<frmPropertyBuilder>();
    window.VBInstance = &vbe;
    window.LoadTypes();
    window.ApplyDefaults();
    window.Show();
    return window;
  }

  // Goes through automation by the path "form.control", as a change made from outside the form. No
  // keystrokes are sent, so checks made while typing do not filter the value.
  static void Set(const std::string& control, const std::string& value) {
    va::SetValue("frmPropertyBuilder." + control, value);
  }
  // Gives the three boxes as digits in the order Let, Get, Set: "011" means Let off, Get and Set
  // on. The tables of the type rule use the same order.
  static std::string Checks(frmPropertyBuilder& w) {
    return std::to_string(w.chkLet.Value()) + std::to_string(w.chkGet.Value()) + std::to_string(w.chkSet.Value());
  }

  std::shared_ptr<vbide::VBComponent> customer;
};

// The eight lines that close a procedure with error handling. Exit Property comes before the label
// so that a normal run does not fall into the handler. The line that extends err.source is a
// parameter because a class and a standard module name themselves differently.
Text Handler(const std::string& sourceLine) {
  return {"", "Exit Property", "", "errHandler:", "", sourceLine, " ", "\tErr.raise err.number, err.source, err.description"};
}

// Builds the expected Get and Let with their headers. The count is 1 empty line, 7 of header, 5 of
// Get, 8 of handler and 3 of ending, which is 24, then 7, 5, 8 and 2 for the Let, 46 in all.
Text FirstNameLines(const std::string& sourceLine) {
  Text header = {kRule, "'*", "'*  Name         : FirstName", "'*  Description  : First name of the customer", "'*", kRule, ""};
  Text out = {""};
  out.insert(out.end(), header.begin(), header.end());
  for (const char* l : {"Public Property Get FirstName( ) AS String", "", "On Error Goto errHandler", "", "\tFirstName= mstrFirstName"})
    out.push_back(l);
  for (const auto& l : Handler(sourceLine)) out.push_back(l);
  for (const char* l : {"", "End Property", " "}) out.push_back(l);
  // The Let gets the same header again. The " " line just before it separates the two procedures
  // and is missing after the last one.
  out.insert(out.end(), header.begin(), header.end());
  for (const char* l : {"Public Property Let FirstName(Byval NewValue AS String)", "", "On Error Goto errHandler", "",
                        "\tmstrFirstName = NewValue "})
    out.push_back(l);
  for (const auto& l : Handler(sourceLine)) out.push_back(l);
  for (const char* l : {"", "End Property"}) out.push_back(l);
  return out;
}

TEST_F(PropertyBuilderTest, AStringPropertyWithHeadersAndHandlersInAClassAndInAStandardModule) {
  ASSERT_TRUE(Create_Property_Procedures(*customer->CodeModule(), FirstName()));
  // The new variable goes below the declarations already there, and the procedures follow it.
  Text expected = {"Option Explicit", "Private mlngID As Long",
                   "Private mstrFirstName AS String    '* Private Property Variable"};
  // A class finds its own name at run time through typename(me), so it needs no module constant.
  Text body = FirstNameLines("\terr.source = err.source  & \".\" &  typename(me)  & \".FirstName\"");
  // Checks the helper itself, so that a slip in the expected text shows here and not as a long
  // difference between two listings.
  ASSERT_EQ(body.size(), 46u);
  expected.insert(expected.end(), body.begin(), body.end());
  EXPECT_EQ(LinesOf(*customer->CodeModule()), expected);

  // A standard module names itself through the module constant, written once.
  auto module = Component(vbide::vbext_ct_StdModule, "modPeople", {"Option Explicit", "", "Sub A()", "End Sub", "", ""});
  ASSERT_TRUE(Create_Property_Procedures(*module->CodeModule(), FirstName()));
  // Me does not exist in a standard module, so its name comes from a constant. The constant's text
  // begins with a dot: added to err.source together with ".FirstName", it gives a path ending in
  // ".modPeople.FirstName". Both new declarations go above the empty line that ends the
  // declarations.
  expected = {"Option Explicit", "Private mstrFirstName AS String    '* Private Property Variable",
              "Private Const VB_MODULE_NAME = \".modPeople\" '* Used in Error Handling", "", "Sub A()", "End Sub"};
  body = FirstNameLines("\terr.source = err.source  & vb_module_name  & \".FirstName\"");
  expected.insert(expected.end(), body.begin(), body.end());
  // The empty lines the module ended with stay last.
  expected.insert(expected.end(), {"", ""});
  EXPECT_EQ(LinesOf(*module->CodeModule()), expected);
  EXPECT_TRUE(reports.empty());
}

// The class already holds the member variable, in another letter case: the property uses it and
// declares nothing.
TEST_F(PropertyBuilderTest, AMemberVariableTheModuleHasIsNotDeclaredAgain) {
  // With DH7 at "0" the procedures are written without headers, and with IC2 at "0" their bodies
  // lose the leading tab, which keeps the expected listing short.
  Options::WriteText("DH7", "0");
  Options::WriteText("IC2", "0");
  PropertySpec spec;
  spec.Name = "ID";
  spec.Type = "Long";
  spec.Set = false;
  auto module = Component(vbide::vbext_ct_ClassModule, "clsOrder", {"Option Explicit", "Private MLNGID As Long"});
  ASSERT_TRUE(Create_Property_Procedures(*module->CodeModule(), spec));
  // The bodies say mlngID, the name built from type and property, while the declaration stays
  // MLNGID. VB ignores letter case in names, so both are one variable and a second declaration
  // would not compile.
  EXPECT_EQ(LinesOf(*module->CodeModule()),
            (Text{"Option Explicit", "Private MLNGID As Long", "Public Property Get ID( ) AS Long", "", "ID= mlngID", "",
                  "End Property", " ", "Public Property Let ID(Byval NewValue AS Long)", "", "mlngID = NewValue ", "",
                  "End Property"}));
  EXPECT_TRUE(reports.empty());
}

// An object is assigned with Set in both directions, so the Get body is "Set Customer =
// mobjCustomer" and the writing procedure is a Property Set. The prefix mobj comes from the type
// being a class.
TEST_F(PropertyBuilderTest, AnObjectPropertyWithoutHeadersOrIndent) {
  Options::WriteText("DH7", "0");
  Options::WriteText("IC2", "0");
  PropertySpec spec;
  spec.Name = "Customer";
  spec.Type = "clsCustomer";
  spec.Let = false;
  spec.Set = true;
  ASSERT_TRUE(Create_Property_Procedures(*customer->CodeModule(), spec));
  EXPECT_EQ(LinesOf(*customer->CodeModule()),
            (Text{"Option Explicit", "Private mlngID As Long",
                  "Private mobjCustomer AS clsCustomer    '* Private Property Variable",
                  "Public Property Get Customer( ) AS clsCustomer", "", "Set Customer = mobjCustomer", "", "End Property",
                  " ", "Public Property Set Customer(ByVal NewValue AS clsCustomer)", "", "Set mobjCustomer = NewValue ",
                  "", "End Property"}));
}

// Shows how the typed name and type become identifiers. " first name " is trimmed, its inner space
// becomes an underscore and each word gets a capital, giving First_Name and mstrFirst_Name. A
// prefix the user typed is kept, so objOwner gives mobjobjOwner. With Set alone the variable gets
// a bare m, as in mOwner.
TEST_F(PropertyBuilderTest, NamesAndBodiesFollowTheTypedNameAndType) {
  Options::WriteText("DH7", "0");
  struct Case {
    const char* name;
    const char* type;
    bool let, get, set;
    const char* member;
    const char* getBody;  // the line after the Get title's empty line, or "" when there is no Get
  };
  const Case cases[] = {
      {" first name ", "String", true, true, false, "mstrFirst_Name", "\tFirst_Name= mstrFirst_Name"},
      {"objOwner", "clsPerson", false, true, true, "mobjobjOwner", "\tSet objOwner = mobjobjOwner"},
      {"Items", "Collection", false, true, true, "mobjItems", "\tSet Items = mobjItems"},
      {"People", "Customers", false, true, true, "mcolPeople", "\tSet People = mcolPeople"},
      {"Data", "ADODB.Recordset", true, false, false, "mrecData", ""},
      {"Owner", "clsPerson", false, false, true, "mOwner", ""},
      {"Tag", "variant", true, true, true, "mvntTag", "\tIf IsObject(mvntTag) Then"},
  };
  for (const Case& c : cases) {
    auto module = Component(vbide::vbext_ct_ClassModule, "clsCase", {"Option Explicit"});
    PropertySpec spec;
    spec.Name = c.name;
    spec.Type = c.type;
    spec.Let = c.let;
    spec.Get = c.get;
    spec.Set = c.set;
    // ASSERT stops the test here on a failure, since the lines read by index below would not
    // exist.
    ASSERT_TRUE(Create_Property_Procedures(*module->CodeModule(), spec)) << c.name;
    const Text lines = LinesOf(*module->CodeModule());
    // The type is written as it was typed: "variant" stays in lower case in the declaration
    // although it is recognised and gets the prefix mvnt.
    EXPECT_EQ(lines[1], std::string("Private ") + c.member + " AS " + c.type + "    '* Private Property Variable");
    // With a Get, line index 2 is its title, 3 an empty line and 4 the first line of its body.
    // Without one, index 2 is the separator line that comes before a Let or a Set.
    if (*c.getBody) {
      EXPECT_EQ(lines[4], c.getBody) << c.name;
    } else {
      // Only Let or only Set: the section still begins with its " " line.
      EXPECT_EQ(lines[2], " ") << c.name;
    }
    // The next case adds a module of the same name, clsCase, so this one has to leave the project
    // first.
    project->VBComponents().Remove(module);
  }
  // The Variant Get: each of its first three texts leaves an empty line after it.
  auto module = Component(vbide::vbext_ct_ClassModule, "clsVariant", {"Option Explicit"});
  PropertySpec spec;
  spec.Name = "Tag";
  spec.Type = "Variant";
  // Without a Let the Variant keeps its two-way Get: whether the value is an object is known at
  // run time only, so the generated code tests IsObject and picks Set or a plain assignment.
  spec.Let = false;
  ASSERT_TRUE(Create_Property_Procedures(*module->CodeModule(), spec));
  const Text lines = LinesOf(*module->CodeModule());
  // The slice below ends at begin() + 12, one past index 11, so fewer than twelve lines would put
  // the iterator beyond the end.
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(Text(lines.begin() + 4, lines.begin() + 12),
            (Text{"\tIf IsObject(mvntTag) Then", "", "\t\tSet Tag = mvntTag", "", "\telse", "", "\t\tTag= mvntTag", "\tend if"}));
}

// Covers two kinds of failure: an error while the settings are read, which goes to the error
// reports, and a module that cannot be written, which is told to the user. In both, the lines must
// equal those taken at the start.
TEST_F(PropertyBuilderTest, AFailureLeavesTheModuleAsItWasAndReturnsFalse) {
  const Text before = LinesOf(*customer->CodeModule());
  Options::WriteText("CoCh10", "");  // no comment character: read before anything is written
  EXPECT_FALSE(Create_Property_Procedures(*customer->CodeModule(), FirstName()));
  EXPECT_EQ(LinesOf(*customer->CodeModule()), before);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].Source.find(".modVBIDEFunctions.Create_Property_Procedures"), std::string::npos);

  // The comment character is put back, so that the second failure can come from the read-only file
  // alone.
  Options::WriteText("CoCh10", "*");
  MakeReadOnly(*customer);
  // Answers are queued before the call that shows the message, because the message waits for one
  // while the call is running.
  driver.Button(vb::vbOK);
  EXPECT_FALSE(Create_Property_Procedures(*customer->CodeModule(), FirstName()));
  EXPECT_EQ(LinesOf(*customer->CodeModule()), before);
  // The transcript was not cleared in between, so this single line also shows that the first
  // failure opened no message box.
  EXPECT_EQ(Lines("msgbox"), (Text{"msgbox [Qorvanette] Either the file clsCustomer is readonly or it's checked in within "
                                   "Source Code control. -> OK"}));
}

// Each case sets the boxes, chooses a type and reads the boxes again. Object starts at "100" and
// ends at "011", so all three boxes change. Currency stays at "101": the rule has nothing for that
// type and leaves the user's choice alone.
TEST_F(PropertyBuilderTest, TheTypeRuleSetsTheMethodsForKnownTypes) {
  frmPropertyBuilder& w = Open(customer);
  // Typed types and project classes are items as well.
  for (const char* item : {"Currency", "clsFoo", "colThings"}) w.cboTypes.AddItem(item);
  struct Case {
    const char* type;
    const char* before;
    const char* after;
  };
  const Case cases[] = {{"Long", "011", "110"},     {"Object", "100", "011"}, {"Variant", "000", "111"},
                        {"Currency", "101", "101"}, {"clsFoo", "100", "011"}, {"colThings", "110", "011"}};
  for (const Case& c : cases) {
    w.chkLet.Value(c.before[0] - '0');
    w.chkGet.Value(c.before[1] - '0');
    w.chkSet.Value(c.before[2] - '0');
    // The name is emptied first, so that Apply being enabled afterwards can come from the chosen
    // type and not from a name.
    Set("txtName", "");
    Set("cboTypes", c.type);
    EXPECT_EQ(Checks(w), c.after) << c.type;
    // Even without a name a chosen type enables Apply.
    EXPECT_TRUE(w.cmdApply.Enabled()) << c.type;
  }
}

// Goes through the refusals for the name, then the type, then the methods, followed by accepted
// properties and a module that takes no code. The same window serves throughout, so what one step
// leaves in the controls is the start of the next.
TEST_F(PropertyBuilderTest, ApplyRefusesInOrderThenWritesAndClearsTheName) {
  // Gives the class a FirstName property. The first case types "firstname", which must count as
  // the same name because VB ignores letter case.
  Create_Property_Procedures(*customer->CodeModule(), FirstName());
  frmPropertyBuilder& w = Open(customer);
  struct Case {
    const char* name;
    const char* type;
    bool methods;
    const char* message;
  };
  const Case cases[] = {
      {"firstname", "String", true, "Property name already used!"},
      {"  ", "String", true, "You must specify a name!"},
      {"1st", "String", true, "Invalid Name!"},
      {"Friend", "String", true, "Invalid Name!"},
      // Set without keystrokes, every character is checked.
      {"First-Name", "String", true, "Invalid Name!"},
      {"Age%", "Long", true, "Invalid Name!"},
      {"Age", " ", true, "You need to specify the properties type!"},
      {"Age", "_Long", true, "Invalid Type!"},
      {"Age", "Long", false, "You must specify the properties methods."},
  };
  for (const Case& c : cases) {
    // Emptied for each case so that the comparison sees the message of this click and no earlier
    // one.
    transcript.clear();
    Set("txtName", c.name);
    w.cboTypes.Text(c.type);
    // The boxes are set after the type, so the case decides their state and not the type rule. The
    // last case needs all three off to reach the message about methods.
    for (vb::CheckBox* box : {&w.chkLet, &w.chkGet, &w.chkSet}) box->Value(c.methods ? vb::vbChecked : vb::vbUnchecked);
    // As a chosen type leaves it, even without a name.
    w.cmdApply.Enabled(true);
    driver.Button(vb::vbOK);
    va::Click("frmPropertyBuilder.cmdApply");
    EXPECT_EQ(Lines("msgbox"), Text{"msgbox [Qorvanette] " + std::string(c.message) + " -> OK"}) << c.name;
  }
  EXPECT_TRUE(reports.empty());
  Set("txtName", "Age");
  Set("txtDesc", "years");
  w.cboTypes.Text("Long");
  // The last refusal left the three boxes off, and a property without a method is refused, so Let
  // is checked here.
  w.chkLet.Value(vb::vbChecked);
  va::Click("frmPropertyBuilder.cmdApply");
  EXPECT_TRUE(PropertyExists("Age", *customer->CodeModule()));
  // After a successful Apply the name is emptied and Apply disabled, so a second click cannot
  // write the same property again. The description stays for the next property.
  EXPECT_EQ(w.txtName.Text(), "");
  EXPECT_FALSE(w.cmdApply.Enabled());
  EXPECT_EQ(w.txtDesc.Text(), "years");
  // A user-defined Type of the project is taken by reference: VB passes no Type ByVal.
  Component(vbide::vbext_ct_StdModule, "modTypes", {"Public Type tSpan", "    Days As Long", "End Type"});
  Set("txtName", "Span");
  w.cboTypes.Text("tSpan");
  w.chkLet.Value(vb::vbChecked);
  va::Click("frmPropertyBuilder.cmdApply");
  const std::string written = vb::Join(LinesOf(*customer->CodeModule()), "\n");
  // The search text has no Byval before NewValue, so a Let that passed the Type by value would not
  // be found.
  EXPECT_NE(written.find("Property Let Span(NewValue AS tSpan)"), std::string::npos) << written;

  // A module that can hold no code.
  vb::WriteFileAtomic(dir_ / "Notes.txt", "notes");
  auto document = project->VBComponents().AddFile(vb::PathText(dir_ / "Notes.txt"));
  // The cases below mean nothing unless the IDE took the text file as a related document, so the
  // test stops here if it did not.
  ASSERT_EQ(document->Type(), vbide::vbext_ct_RelatedDocument);
  vbe.SetSelectedVBComponent(document);
  transcript.clear();
  Set("txtName", "Size");
  w.cboTypes.Text("Long");
  driver.Button(vb::vbOK);
  // OK is used here in place of Apply: a refusal must also keep the window open, so that the user
  // can correct the entry and lose nothing.
  va::Click("frmPropertyBuilder.cmdOK");
  EXPECT_EQ(Lines("msgbox"), Text{"msgbox [Qorvanette] Select a valid module type! -> OK"});
  EXPECT_TRUE(w.Visible());
}

// A name typed into the box keeps the marks typed after its letters (a Vietnamese tone mark, a
// Thai vowel and tone mark, a Hebrew point, an Arabic haraka), as a pasted one does; a mark that
// MaxLength leaves no room for takes its letter out with it, so the box never holds a letter
// short of its mark (Tiê for Tiề is another word).
TEST_F(PropertyBuilderTest, TheNameBoxKeepsTheMarksTypedOnALetter) {
  // The keys are bytes of the given code page, one byte for each letter or mark. In the Thai case
  // of 7 bytes with MaxLength 6, the last mark finds no room. Its letter goes, together with the
  // mark that letter already had, and 4 bytes remain. In the Hebrew case with MaxLength 2 the one
  // letter goes and the box is empty.
  const struct {
    unsigned codePage;
    std::string keys;
    long maxLength;
    std::string box;
  } cases[] = {
      {1258, "Ti\xEA\xCCn", 100, "Ti\xEA\xCCn"},                                 // Tiền
      {1258, "Ti\xEA\xCC", 4, "Ti\xEA\xCC"},                                     // the mark fits
      {1258, "Ti\xEA\xCC", 3, "Ti"},                                               // MaxLength at the mark
      {874, "\xB7\xD5\xE8\xCD\xC2\xD9\xE8", 100, "\xB7\xD5\xE8\xCD\xC2\xD9\xE8"},  // ที่อยู่
      {874, "\xB7\xD5\xE8\xCD\xC2\xD9\xE8", 6, "\xB7\xD5\xE8\xCD"},
      {1255, "\xF9\xC5\xD1\xED", 100, "\xF9\xC5\xD1\xED"},                       // שֵׁם
      {1255, "\xF9\xC5\xD1", 2, ""},
      {1256, "\xE3\xF5\xCD\xF3\xE3\xF8\xF3\xCF", 100, "\xE3\xF5\xCD\xF3\xE3\xF8\xF3\xCF"},  // مُحَمَّد
      {1256, "\xE3\xF5\xCD\xF3\xE3\xF8\xF3", 6, "\xE3\xF5\xCD\xF3"},
  };
  frmPropertyBuilder& w = Open(customer);
  for (const auto& c : cases) {
    // Holds the case's code page for this pass of the loop and ends with it. It must be in force
    // before the keys are sent, since the page decides which bytes are marks.
    const qvtest::CodePageInForce page(c.codePage);
    SCOPED_TRACE(std::to_string(c.codePage) + " MaxLength " + std::to_string(c.maxLength));
    // The old text goes before the new limit is set, so what the previous case left cannot be cut
    // or take up room.
    w.txtName.Text("");
    w.txtName.MaxLength(c.maxLength);
    // Sent as keystrokes, unlike Set, because the handling of marks under test happens while
    // typing.
    va::Keys("frmPropertyBuilder.txtName", c.keys);
    EXPECT_EQ(w.txtName.Text(), c.box);
  }
}

// A property whose member variable the class already declares in another spelling of its letters
// (a and an acute, where the name was typed with á whole) reads and writes that variable as the
// class spells it, and declares none of its own: one VB name, not two.
TEST_F(PropertyBuilderTest, ANameTypedInAnotherSpellingTakesTheClasssOwn) {
  const qvtest::CodePageInForce vietnamese(1258);
  auto& cm = *customer->CodeModule();
  cm.InsertLines(3, "Private mstrKha\xEC" "ch As String");
  PropertySpec spec;
  spec.Name = "Kh\xE1" "ch";
  spec.Type = "String";
  spec.Get = spec.Let = spec.MemberVariable = true;
  ASSERT_TRUE(Create_Property_Procedures(cm, spec));
  const std::string written = vb::Join(LinesOf(cm), "\n");
  EXPECT_EQ(written.find("mstrKh\xE1"), std::string::npos) << written;
  // The property keeps the spelling the user typed, and the variable the spelling of the class.
  // Both stand in one statement, which compiles only if the variable name matches the declaration
  // byte for byte.
  EXPECT_NE(written.find("Kh\xE1" "ch= mstrKha\xEC" "ch"), std::string::npos) << written;
  EXPECT_NE(written.find("mstrKha\xEC" "ch = NewValue"), std::string::npos) << written;
  // The first and the last occurrence are at the same place, so the declaration stands in the
  // module once.
  EXPECT_EQ(written.find("Private mstrKha\xEC" "ch"), written.rfind("Private mstrKha\xEC" "ch")) << written;
}

// The option is stored before the window opens, and a name is entered so that Cancel has a pending
// entry to ask about. No button is queued, because the unreadable value counts as off and no
// question may appear.
TEST_F(PropertyBuilderTest, CancelWithAnUnreadableConfirmOptionClosesWithoutAsking) {
  Options::WriteText("CCAMC19", "maybe");
  frmPropertyBuilder& w = Open(customer);
  Set("txtName", "Age");
  ASSERT_TRUE(w.cmdApply.Enabled());
  va::Click("frmPropertyBuilder.cmdCancel");
  EXPECT_EQ(vb::Forms().Find("frmPropertyBuilder"), nullptr);
  EXPECT_TRUE(Lines("msgbox").empty());
  // Named once, and read as off from then on.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].Description.find("the option \"CCAMC19\" holds \"maybe\""), std::string::npos);
  // Reading the bad value also replaced it in the settings, which is why the report is not
  // repeated.
  EXPECT_EQ(Options::ReadText("CCAMC19"), "False");
}

// Looks up the defaults in two steps: the project's own entry first, then the one for any project.
// The type rule changes the boxes for the project's own entry, while the general one leaves them
// as they are.
TEST_F(PropertyBuilderTest, DefaultsComeFromTheProjectThenAnyProjectAndOnlyTheProjectsRunTheTypeRule) {
  frmPropertyBuilder& w = Open(customer);
  WritePropertyDefaults(AnyProject, {.Scope = 1, .Type = "Object", .Classes = false, .ErrorHandling = true});
  // Let on and Set off is the reverse of what the rule gives for Object, "011". Finding "110"
  // after ApplyDefaults therefore shows that the rule did not run.
  w.chkLet.Value(vb::vbChecked);
  w.chkSet.Value(vb::vbUnchecked);
  w.ApplyDefaults();
  EXPECT_EQ(w.cboScope.ListIndex(), 1);
  EXPECT_EQ(w.cboTypes.Text(), "Object");
  EXPECT_EQ(Checks(w), "110");
  EXPECT_FALSE(w.LoadClasses());

  // An entry without its scope value is no entry.
  const std::string own = SettingsSubkeyPath(SubtreePropertyBuilder, {project->Name()});
  // This entry has a type and no scope. If it counted, the type would now read Long; Object shows
  // that the lookup still went on to the general entry.
  SetRegistryValue(reg::HKEY_CURRENT_USER, own, PrBDefType, 1, "Long");
  w.ApplyDefaults();
  EXPECT_EQ(w.cboTypes.Text(), "Object");

  WritePropertyDefaults(project->Name(), {.Scope = 0, .Type = "Collection", .Classes = true, .ErrorHandling = false});
  w.ApplyDefaults();
  EXPECT_EQ(w.cboScope.ListIndex(), 0);
  // The boxes stood at "110" and now read "011", the rule's result for an object type, so a
  // project entry does run it.
  EXPECT_EQ(Checks(w), "011");
  EXPECT_TRUE(w.LoadClasses());
  EXPECT_TRUE(reports.empty());
}

TEST(ReplaceIdentifierInCode, OnlyWholeIdentifiersOfTheCodeChange) {
  // Text inside quotes and after the comment apostrophe is left alone, while a name after a dot,
  // as in Me.mstrName, is replaced. A longer name that merely contains the searched one stays,
  // whether the extra letter is before it or after it.
  const struct {
    const char* line;
    const char* expected;
  } cases[] = {
      {"x = mstrName & mstrNameOld", "x = Name & mstrNameOld"},
      {"Debug.Print \"mstrName\", mstrName ' mstrName", "Debug.Print \"mstrName\", Name ' mstrName"},
      {"Me.mstrName=mstrName", "Me.Name=Name"},
      {"amstrName = 1", "amstrName = 1"},
      // A name compares without regard to case and holds the code page's letters.
      {"MSTRNAME = mstrName\xF6 + mstrName\x9A", "Name = mstrName\xF6 + mstrName\x9A"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReplaceIdentifierInCode(c.line, "mstrName", "Name"), c.expected);
  // In 932 "表mstrName" is one name: the second byte of 表 (955C) is a backslash.
  vb::SetCodePage(932);
  // Read byte by byte, the backslash would look like a separator and the name behind it would be
  // replaced. Read as characters, the first name is a longer one and stays, and the second is
  // replaced.
  EXPECT_EQ(ReplaceIdentifierInCode("x = \x95\x5CmstrName + mstrName", "mstrName", "Name"), "x = \x95\x5CmstrName + Name");
  // Ends the use of page 932, so that later tests do not inherit it. The checks above are EXPECT,
  // which does not return on failure, so this line is reached.
  vb::SetCodePage(0);
}

// Adds a class with the variable mstrTitle and three look-alikes: its use in code, its name inside
// a string and the longer mstrTitleOld. A conversion may change the first and must leave the other
// two.
class ConversionTest : public PropertyBuilderTest {
 protected:
  void SetUp() override {
    PropertyBuilderTest::SetUp();
    // Headers are off to shorten the listings. Indentation stays on, so the expected bodies begin
    // with a tab.
    Options::WriteText("DH7", "0");
    form = Component(vbide::vbext_ct_ClassModule, "clsTitle",
                     {"Option Explicit", "Private mstrTitle As String", "Private mstrTitleOld As String", "",
                      "Public Sub Show()", "    Caption = mstrTitle & \"mstrTitle\" & mstrTitleOld", "End Sub"});
  }

  // The launcher's share: the window knows the IDE and holds the word at the caret.
  frmPropertyBuilder& Prime(const std::shared_ptr<vbide::VBComponent>& component, long line, long column,
                            const std::string& word) {
    vbe.SetSelectedVBComponent(component);
    auto pane = component->CodeModule()->CodePane();
    vbe.SetActiveCodePane(pane);
    // Selects the whole word: mstrTitle at column 15 has 9 characters, so the selection runs from
    // 15 to 24. The end column is the one after the last character.
    pane->SetSelection(line, vb::Column(column), line, vb::Column(column) + vb::Len(word));
    // Unlike Open, this neither loads the types and defaults nor shows the window. The conversions
    // work from the IDE, the caret line and the word in the name box.
    frmPropertyBuilder& w = vb::FormInstance<frmPropertyBuilder>();
    w.VBInstance = &vbe;
    w.txtName.Text(word);
    return w;
  }

  std::shared_ptr<vbide::VBComponent> form;
};

TEST_F(ConversionTest, AMemberVariableBecomesAPrivatePropertyUsedOnTheCaretLine) {
  frmPropertyBuilder& w = Prime(form, 6, 15, "mstrTitle");
  // The answers are used in the order of the questions: Yes to the conversion, then No to making
  // it public, which gives Private procedures.
  driver.Button(vb::vbYes).Button(vb::vbNo);
  EXPECT_TRUE(w.ConvertVariableToProperty(6));
  EXPECT_EQ(Lines("msgbox"), (Text{"msgbox [Qorvanette] Convert to property? -> Yes", "msgbox [Qorvanette] Make it public? -> No"}));
  EXPECT_EQ(LinesOf(*form->CodeModule()),
            (Text{"Option Explicit", "Private mstrTitle As String", "Private mstrTitleOld As String", "",
                  "Public Sub Show()", "    Caption = Title & \"mstrTitle\" & mstrTitleOld", "End Sub",
                  "Private Property Get Title( ) AS String", "", "\tTitle= mstrTitle", "", "End Property", " ",
                  "Private Property Let Title(Byval NewValue AS String)", "", "\tmstrTitle = NewValue ", "",
                  "End Property"}));
  // Once the property exists the word is no longer offered.
  transcript.clear();
  w.txtName.Text("mstrTitle");
  EXPECT_FALSE(w.ConvertVariableToProperty(6));
  EXPECT_TRUE(Lines("msgbox").empty());
  // Nor is a word that no declaration matches, or one not beginning with "m".
  for (const char* word : {"mstrCaption", "strTitle"}) {
    w.txtName.Text(word);
    EXPECT_FALSE(w.ConvertVariableToProperty(6));
  }
  EXPECT_TRUE(Lines("msgbox").empty());
  EXPECT_TRUE(reports.empty());
}

TEST_F(ConversionTest, TheVariableChosenInItsDeclarationKeepsItsDeclaration) {
  frmPropertyBuilder& w = Prime(form, 2, 9, "mstrTitle");
  driver.Button(vb::vbYes).Button(vb::vbNo);
  EXPECT_TRUE(w.ConvertVariableToProperty(2));
  const Text lines = LinesOf(*form->CodeModule());
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ((Text(lines.begin(), lines.begin() + 8)),
            (Text{"Option Explicit", "Private mstrTitle As String", "Private mstrTitleOld As String", "",
                  "Public Sub Show()", "    Caption = mstrTitle & \"mstrTitle\" & mstrTitleOld", "End Sub",
                  "Private Property Get Title( ) AS String"}));
  EXPECT_TRUE(reports.empty());
}

// The property reads and writes the variable that exists, whatever its name says of its type.
TEST_F(ConversionTest, ThePropertyUsesTheVariableAsDeclared) {
  // By the builder's own naming a Long called Key would get mlngKey. The variable is mKey, so the
  // procedures must use that name, and the property name drops just the m.
  auto keyed = Component(vbide::vbext_ct_ClassModule, "clsKey",
                         {"Option Explicit", "Private mKey As Long", "", "Public Sub Show()", "    x = mKey", "End Sub"});
  frmPropertyBuilder& w = Prime(keyed, 5, 9, "mKey");
  driver.Button(vb::vbYes).Button(vb::vbNo);
  EXPECT_TRUE(w.ConvertVariableToProperty(5));
  EXPECT_EQ(LinesOf(*keyed->CodeModule()),
            (Text{"Option Explicit", "Private mKey As Long", "", "Public Sub Show()", "    x = Key", "End Sub",
                  "Private Property Get Key( ) AS Long", "", "\tKey= mKey", "", "End Property", " ",
                  "Private Property Let Key(Byval NewValue AS Long)", "", "\tmKey = NewValue ", "", "End Property"}));
}

// An array property returns and takes the array whole; a user-defined Type goes by reference;
// a fixed-size array, which no Let can assign, is refused.
TEST_F(ConversionTest, ArraysAndTypesBecomePropertiesVBCompiles) {
  // The Type must be in the project before the conversion, since that is how POINTAPI is known to
  // be a user-defined Type and its Let is written without Byval.
  Component(vbide::vbext_ct_StdModule, "modTypes",
            {"Option Explicit", "Public Type POINTAPI", "    x As Long", "    y As Long", "End Type"});
  // An array puts its brackets after the type in the Get and after NewValue in the Let. The
  // Variant array gets a plain assignment and no IsObject test, because the array as a whole is
  // not an object.
  const struct {
    const char* declaration;
    const char* word;
    Text procedures;
  } cases[] = {
      {"Private mlngValues() As Long", "mlngValues",
       {"Private Property Get Values( ) AS Long()", "", "\tValues= mlngValues", "", "End Property", " ",
        "Private Property Let Values(NewValue() AS Long)", "", "\tmlngValues = NewValue ", "", "End Property"}},
      {"Private mvarItems( ) As Variant", "mvarItems",
       {"Private Property Get Items( ) AS Variant()", "", "\tItems= mvarItems", "", "End Property", " ",
        "Private Property Let Items(NewValue() AS Variant)", "", "\tmvarItems = NewValue ", "", "End Property"}},
      {"Private mptOrigin As POINTAPI", "mptOrigin",
       {"Private Property Get Origin( ) AS POINTAPI", "", "\tOrigin= mptOrigin", "", "End Property", " ",
        "Private Property Let Origin(NewValue AS POINTAPI)", "", "\tmptOrigin = NewValue ", "", "End Property"}},
  };
  for (const auto& c : cases) {
    const Text code = {"Option Explicit", c.declaration, "", "Public Sub Show()", "    x = 1", "End Sub"};
    auto module = Component(vbide::vbext_ct_ClassModule, "clsValues", code);
    frmPropertyBuilder& w = Prime(module, 2, 10, c.word);
    driver.Button(vb::vbYes).Button(vb::vbNo);
    EXPECT_TRUE(w.ConvertVariableToProperty(2)) << c.declaration;
    // The caret is on the declaration, so the original lines stay as they were and the procedures
    // are simply added after them.
    Text expected = code;
    expected.insert(expected.end(), c.procedures.begin(), c.procedures.end());
    EXPECT_EQ(LinesOf(*module->CodeModule()), expected) << c.declaration;
    project->VBComponents().Remove(module);
  }
  auto fixed = Component(vbide::vbext_ct_ClassModule, "clsFixed",
                         {"Option Explicit", "Private mlngSlots(1 To 4) As Long", "", "Public Sub Show()", "End Sub"});
  const Text before = LinesOf(*fixed->CodeModule());
  // Drops the questions of the three conversions above, so that the refusal has to be the one
  // message left.
  transcript.clear();
  // One OK is enough: the refusal comes in place of the two questions about converting and scope.
  driver.Button(vb::vbOK);
  EXPECT_FALSE(Prime(fixed, 2, 10, "mlngSlots").ConvertVariableToProperty(2));
  EXPECT_EQ(Lines("msgbox"), (Text{"msgbox [Qorvanette] mlngSlots is an array of fixed size, which no Property Let "
                                   "can assign: it stays a variable. -> OK"}));
  EXPECT_EQ(LinesOf(*fixed->CodeModule()), before);
  EXPECT_TRUE(reports.empty());
}

TEST_F(ConversionTest, AnUpperCaseWordBecomesAConstant) {
  frmPropertyBuilder& w = Prime(form, 6, 5, "MAX_ITEMS");
  // A class module is not asked for the scope, as VB allows no public constant there. One Yes is
  // followed directly by the value.
  driver.Button(vb::vbYes).Input("10");
  EXPECT_TRUE(w.ConvertVariableToConstant());
  // Index 3 is the fourth line, right below the three declarations. The value 10 is a number and
  // is written without quotes.
  EXPECT_EQ(LinesOf(*form->CodeModule())[3], "Private Const MAX_ITEMS = 10");
  EXPECT_EQ(Lines("msgbox"), Text{"msgbox [Qorvanette] Convert to Constant? -> Yes"});
  // Declared once only; a number is no name.
  transcript.clear();
  EXPECT_FALSE(w.ConvertVariableToConstant());
  w.txtName.Text("100");
  EXPECT_FALSE(w.ConvertVariableToConstant());
  EXPECT_TRUE(Lines("msgbox").empty());

  // A standard module asks for the scope; a text value is quoted.
  auto module = Component(vbide::vbext_ct_StdModule, "modNames", {"Option Explicit", "", "Sub A()", "End Sub"});
  // The returned form is not needed: it is the same shared instance that w already refers to, now
  // with the new word.
  Prime(module, 3, 1, "APP_NAME");
  // Yes to converting, Yes to public, then the value. "Shop" is not a number, so it is written in
  // quotes.
  driver.Button(vb::vbYes).Button(vb::vbYes).Input("Shop");
  EXPECT_TRUE(w.ConvertVariableToConstant());
  EXPECT_EQ(LinesOf(*module->CodeModule()),
            (Text{"Option Explicit", "Public Const APP_NAME = \"Shop\"", "", "Sub A()", "End Sub"}));
  EXPECT_EQ(Lines("inputbox"), Text{"inputbox [Value for constant - APP_NAME] Enter Value. -> \"Shop\""});
}

TEST_F(PropertyBuilderTest, TheOptionsDialogShowsWritesClearsAndCopiesEntries) {
  frmPropertyBuilder& w = Open(customer);
  frmPropertyBuilderOptions* dialog = nullptr;
  // Gets the form anew at each call, because the dialog is unloaded between the two openings and
  // the old pointer must not be used again. VBInstance is set before LoadForm fills the controls.
  auto open = [&] {
    dialog = &vb::FormInstance<frmPropertyBuilderOptions>();
    dialog->VBInstance = &vbe;
    dialog->LoadForm(project->Name());
    dialog->Show();
  };
  open();
  // Nothing is stored for the project yet, so these are the dialog's own starting values. Apply is
  // off because nothing has changed.
  EXPECT_EQ(dialog->cboProject.Text(), project->Name());
  EXPECT_EQ(dialog->cboScope.Text(), "Private");
  EXPECT_EQ(dialog->cboReturns.Text(), "String");
  EXPECT_EQ(dialog->chkClasses.Value(), vb::vbChecked);
  EXPECT_EQ(dialog->chkUseErrorHandling.Value(), vb::vbChecked);
  EXPECT_FALSE(dialog->cmdApply.Enabled());
  EXPECT_FALSE(dialog->cmdProjectSetup.Enabled());
  va::Click("frmPropertyBuilderOptions.cmdOK");
  const std::string key = SettingsSubkeyPath(SubtreePropertyBuilder, {project->Name()});
  // Reads the stored values directly, so that the checks show what was written and not what the
  // dialog displays.
  auto value = [&](const std::string& entry, std::string_view name) {
    return GetRegistryValue(reg::HKEY_CURRENT_USER, SettingsSubkeyPath(SubtreePropertyBuilder, {entry}), name);
  };
  // OK writes all four values although the user changed none, so the project has an entry of its
  // own from now on.
  EXPECT_EQ(value(project->Name(), PrBDefScope), "0");
  EXPECT_EQ(value(project->Name(), PrBDefType), "String");
  EXPECT_EQ(value(project->Name(), PrBDefClasses), "1");
  EXPECT_EQ(value(project->Name(), PrBDefErrorHandling), "1");
  vb::Unload(*dialog);

  // Setup from an incomplete "Any Project" entry: the missing values as Setup reads them.
  SetRegistryValue(reg::HKEY_CURRENT_USER, SettingsSubkeyPath(SubtreePropertyBuilder, {AnyProject}), PrBDefScope, 1, "1");
  // An entry differing only in case is the entry itself, never a copy source.
  open();
  ASSERT_EQ(dialog->cboOtherProjects.ListCount(), 1);
  EXPECT_EQ(dialog->cboOtherProjects.Text(), std::string(AnyProject));
  driver.Button(vb::vbYes);
  // Setup writes to the settings at once: the values are checked below without a click on Apply or
  // OK.
  va::Click("frmPropertyBuilderOptions.cmdProjectSetup");
  EXPECT_EQ(Lines("msgbox").back(), "msgbox [Qorvanette] Are you sure you want to setup '" + project->Name() +
                                        "' to match 'Any Project'? -> Yes");
  EXPECT_EQ(value(project->Name(), PrBDefScope), "1");
  EXPECT_EQ(value(project->Name(), PrBDefType), "");
  EXPECT_EQ(value(project->Name(), PrBDefClasses), "0");
  EXPECT_EQ(value(project->Name(), PrBDefErrorHandling), "0");

  // Clear removes the entry; the builder then falls back to "Any Project".
  driver.Button(vb::vbYes);
  va::Click("frmPropertyBuilderOptions.cmdClear");
  EXPECT_EQ(value(project->Name(), PrBDefScope), std::string(NotFound));
  // After Clear the type is String again, but the error handling box is off, unlike at the first
  // opening, where it was checked.
  EXPECT_EQ(dialog->cboReturns.Text(), "String");
  EXPECT_EQ(dialog->chkUseErrorHandling.Value(), vb::vbUnchecked);
  va::Click("frmPropertyBuilderOptions.cmdCancel");
  // Cancel must not write the displayed values back, or the entry just removed would return.
  EXPECT_EQ(value(project->Name(), PrBDefScope), std::string(NotFound));
  w.ApplyDefaults();
  // Scope 1 comes from the "Any Project" entry. It holds no other value, and the scope alone is
  // enough for it to count as an entry.
  EXPECT_EQ(w.cboScope.ListIndex(), 1);
  EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace qv::test
