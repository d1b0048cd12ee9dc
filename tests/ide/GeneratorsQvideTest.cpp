// The code generators end to end (Auto Enums, Template Coder, Control Coder): qvide on a small
// project the test writes, the real add-in, a script, and the files as saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "QvideRun.h"
#include "QvideSettings.h"
#include "registry/Registry.h"
#include "vbrt/runtime/Strings.h"

namespace qvide::testing {
namespace {

namespace fs = std::filesystem;
using Text = std::vector<std::string>;

// Checks three code generators by running them on real project files and comparing the files they
// save. The fixture's Write puts a small project into the working folder and loads it once,
// SetValue then changes options in the store, and a scripted session opens a generator and saves.
// Told searches the transcript for messages, run.Out holds what the script read from the windows,
// and Saved with CodeOf brings back the code for an exact comparison. The Control Coder tests use
// the sample group instead of a written project and fill the store before the session or read it
// back after.
const std::string& kRoot = kSettingsRoot;

std::string ModuleFile(const std::string& name, const Text& lines) {
  return "Attribute VB_Name = \"" + name + "\"\r\n" + vb::Join(lines, "\r\n") + "\r\n";
}

// Undoes ModuleFile, so a module that no generator touched compares equal to the lines it was
// written from. A form file starts with its VERSION line instead, so its designer part stays in
// the result and positions in it count from the top of the file.
Text CodeOf(const std::string& file) {
  Text lines = vb::Split(file, "\r\n");
  // The closing line break leaves one empty item after the split. Just that one is dropped, so a
  // blank last line of the code itself survives.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (!lines.empty() && lines.front().rfind("Attribute VB_Name", 0) == 0) lines.erase(lines.begin());
  return lines;
}

// Holds one qvide working folder for a test; derived fixtures hand in a folder to start from, the
// others start without one and call Write.
class GeneratorsQvide : public ::testing::Test {
 protected:
  explicit GeneratorsQvide(const fs::path& fixture = {}) : run(fixture) {}
  void Write(const std::string& vbp, const std::vector<std::pair<std::string, std::string>>& files) {
    // Binary mode keeps the CR LF pairs exactly as given, since the saved files are later split at
    // them.
    std::ofstream(run.Work("P.vbp"), std::ios::binary) << vbp;
    for (const auto& [name, text] : files) std::ofstream(run.Work(name), std::ios::binary) << text;
    // The empty script checks that the project loads before the test does anything with it. A
    // failed ASSERT returns from Write alone, and the test that called it carries on.
    ASSERT_EQ(run.Run("", "P.vbp"), 0) << run.Err;
  }
  void SetValue(const std::string& path, const std::string& name, const std::string& value) {
    QvideSettings(run).Set(path, name, value);
  }
  std::string Export(const std::string& path) { return QvideSettings(run).Export(path); }
  std::string Saved(const std::string& file) const { return ReadAll(run.Work(file)); }
  // Matches the whole message, from the title to the OK that answered it. A question answered with
  // Yes or No is not found this way and has to be searched for in run.Err.
  bool Told(const std::string& text) const {
    return run.Err.find("msgbox [Qorvanette] " + text + " -> OK") != std::string::npos;
  }

  QvideRun run;
};

// ---- Auto Enums ----

const Text kEnumModule = {
    "Option Explicit",            // 1
    "Public Enum Colour",         // 2
    "    Red = 1 ' warm",         // 3
    "    Green ' cool",           // 4
    "    Blue = 4",               // 5
    "End Enum",                   // 6
    "Private mColour As Colour",  // 7
    "Private Sub Paint()",        // 8
    "    Dim lngColour As Colour",
    "    Dim x As Long",          // 10
    "    lngColour",              // 11
    "    mColour",                // 12
    "    x = 1",                  // 13
    "",                           // 14
    "    Dim mLocal As Colour",   // 15
    "    mLocal",                 // 16
    "    Dim c As colour",        // 17
    "    c",                      // 18
    "    Dim nothing As String",  // 19
    "    nothing",                // 20
    "End Sub"};                   // 21

TEST_F(GeneratorsQvide, AutoEnumsRefusesWhatItCannotTurnIntoABlock) {
  Write("Type=Exe\r\nModule=modPaint; modPaint.bas\r\nName=\"P\"\r\n", {{"modPaint.bas", ModuleFile("modPaint", kEnumModule)}});
  // Each case pairs a caret line of kEnumModule with the refusal expected there: 7 lies above the
  // first procedure, 13 is an assignment and not a lone name, 14 is blank, 16 names a local
  // variable with an m prefix, and 20 has the type String, which is no Enum.
  const struct {
    int line;
    const char* message;
  } cases[] = {{7, "You must be in the code area!"},
               {13, "The variable can't be determined!"},
               {14, "No variable present!"},
               {16, "Can't find the definition for the variable!"},  // m: module level only
               {20, "Can't find the definition for the enum!"}};
  std::string script = "code modPaint\n";
  // All cases run in one session, one after another; column 5 is the first character behind the
  // four blanks of indentation.
  for (const auto& c : cases) script += "select " + std::to_string(c.line) + " 5\nmenu 1 Add-Ins \"Auto Enums\"\n";
  script += "save\n";
  ASSERT_EQ(run.Run(script, "P.vbp"), 0) << run.Err;
  for (const auto& c : cases) EXPECT_TRUE(Told(c.message)) << c.line << " " << run.Err;
  EXPECT_EQ(run.Err.find("show frmAutoEnums"), std::string::npos) << run.Err;
  // The session saved the project after the five refusals, so equal code means that none of them
  // left a trace in the module.
  EXPECT_EQ(CodeOf(Saved("modPaint.bas")), kEnumModule);
}

// The members are the Enum's names, each once, whatever #If lines choose between them (the
// documentor reads the same records); the type is found as VB finds it, in any letter case and
// behind the project's name; the continued part of a statement is no variable line.
TEST_F(GeneratorsQvide, AutoEnumsListsEachMemberOnceAndFindsTheTypeAsVBDoes) {
  const Text module = {"Option Explicit",         "Private Enum eLocal", "    Alpha = 1",      "#If Win64 Then",
                       "    Beta = 2",             "#Else",               "    Beta = 3",       "#End If",
                       "    [Two Words] = 4",      "End Enum",            "Private Sub Paint()", "    Dim q As p.eLocal",
                       "    Dim c As ELOCAL",      "    Dim e2 As eLocal", "    q",              "    c",  // 16
                       "    Debug.Print 1, _",     "    e2",               "End Sub"};
  Write("Type=Exe\r\nModule=modPaint; modPaint.bas\r\nName=\"P\"\r\n", {{"modPaint.bas", ModuleFile("modPaint", module)}});
  // With this option at 1 the members come up checked, so the paste below needs no ticks.
  SetValue("Options", "srthtrhstrhsdrthsdfg", "1");
  ASSERT_EQ(run.Run("code modPaint\nselect 18 5\nmenu 1 Add-Ins \"Auto Enums\"\n"
                    "select 16 5\nmenu 1 Add-Ins \"Auto Enums\"\nread frmAutoEnums.lvwAutoEnums\nclick frmAutoEnums.cmdClose\n"
                    "select 15 5\nmenu 1 Add-Ins \"Auto Enums\"\nclick frmAutoEnums.cmdPaste\nsave\n",
                    "P.vbp"),
            0)
      << run.Err;
  EXPECT_TRUE(Told("The variable can't be determined!")) << run.Err;
  // Beta is written in both branches of the #If block but listed once, and [Two Words] keeps its
  // brackets, without which it would not be a valid name in code.
  EXPECT_EQ(run.Out, "3 items, selected \"Alpha\", checked \"Alpha\", \"Beta\", \"[Two Words]\"\n");
  Text expected(module.begin(), module.begin() + 14);
  for (const char* l : {"    Select case     q", "", "    \tcase Alpha: ", "", "\t    case Beta: ", "",
                        "\t    case [Two Words]: ", "", "    End Select"})
    expected.push_back(l);
  expected.insert(expected.end(), module.begin() + 15, module.end());
  EXPECT_EQ(CodeOf(Saved("modPaint.bas")), expected);
}

// A member only some builds have (written in one branch of an #If block) is named under the same
// directive, or the other builds would not compile; one written in every branch is named plainly.
TEST_F(GeneratorsQvide, AutoEnumsNamesAMemberSomeBuildsLackUnderItsDirective) {
  // sHello stands in a lone #If, sWide in all branches of a block that ends in #Else, and sLong in
  // two branches without an #Else, so some builds have no sLong.
  const Text module = {"Option Explicit",  "Private Enum eState", "    sNew = 0",     "#If ImplServer Then",
                       "    sHello = 6",    "#End If",            "#If Win64 Then",   "    sWide = 7",
                       "#ElseIf VBA7 Then", "    sWide = 8",        "#Else",            "    sWide = 9",
                       "#End If",          "#If Win64 Then",      "    sLong = 1",    "#ElseIf VBA7 Then",
                       "    sLong = 2",    "#End If",             "End Enum",         "Private Sub Paint()",
                       "    Dim s As eState", "    s",              "End Sub"};
  Write("Type=Exe\r\nModule=modPaint; modPaint.bas\r\nName=\"P\"\r\n", {{"modPaint.bas", ModuleFile("modPaint", module)}});
  SetValue("Options", "srthtrhstrhsdrthsdfg", "1");
  ASSERT_EQ(run.Run("code modPaint\nselect 22 5\nmenu 1 Add-Ins \"Auto Enums\"\nclick frmAutoEnums.cmdPaste\nsave\n", "P.vbp"), 0)
      << run.Err;
  Text expected(module.begin(), module.begin() + 21);
  // sHello and sLong are wrapped and sWide is not. For sLong, written in two branches, the
  // directive expected is that of the first one, #If Win64 Then.
  for (const char* l : {"    Select case     s", "", "    \tcase sNew: ", "", "    #If ImplServer Then",
                        "\t    case sHello: ", "", "    #End If", "\t    case sWide: ", "", "    #If Win64 Then",
                        "\t    case sLong: ", "", "    #End If", "    End Select"})
    expected.push_back(l);
  expected.insert(expected.end(), module.begin() + 22, module.end());
  EXPECT_EQ(CodeOf(Saved("modPaint.bas")), expected);
}

// A member two Enums of the module share is written behind its Enum, or VB finds the name
// ambiguous; comment lines in an Enum are no members; a parameter declared as the Enum is a
// variable of it like a Dim.
TEST_F(GeneratorsQvide, AutoEnumsQualifiesSharedMembersAndReadsParameters) {
  const Text module = {"Option Explicit",       "Private Enum eAccess", "    ReadOnly = 1", "    ' GP_Old = 2",
                       "    ReadWrite = 3",      "End Enum",             "Private Enum eShare", "    ReadWrite = 1",
                       "    ' Ignore : X = 1",   "    Exclusive = 2",     "End Enum",
                       "Private Sub S(ByVal a As eAccess, _", "      Optional b As Long)", "    a",  // 14
                       "End Sub"};
  Write("Type=Exe\r\nModule=modPaint; modPaint.bas\r\nName=\"P\"\r\n", {{"modPaint.bas", ModuleFile("modPaint", module)}});
  SetValue("Options", "srthtrhstrhsdrthsdfg", "1");
  ASSERT_EQ(run.Run("code modPaint\nselect 14 5\nmenu 1 Add-Ins \"Auto Enums\"\nread frmAutoEnums.lvwAutoEnums\n"
                    "click frmAutoEnums.cmdPaste\nsave\n",
                    "P.vbp"),
            0)
      << run.Err;
  // The window lists the bare names; the Enum's name is put in front of ReadWrite only when the
  // block is written, as the expected lines below show.
  EXPECT_EQ(run.Out, "2 items, selected \"ReadOnly\", checked \"ReadOnly\", \"ReadWrite\"\n");
  Text expected(module.begin(), module.begin() + 13);
  for (const char* l : {"    Select case     a", "", "    \tcase ReadOnly: ", "", "\t    case eAccess.ReadWrite: ", "",
                        "    End Select"})
    expected.push_back(l);
  expected.push_back("End Sub");
  EXPECT_EQ(CodeOf(Saved("modPaint.bas")), expected);
}

// Another module's member that an Enum of the module at hand names too would bind to the module's
// own (here 5, not 3): it is written with its Enum's name.
TEST_F(GeneratorsQvide, AutoEnumsQualifiesAnotherModulesMemberTheModulesOwnEnumShadows) {
  const Text other = {"Option Explicit", "Public Enum eAccess", "    ReadOnly = 1", "    ReadWrite = 3", "End Enum"};
  const Text own = {"Option Explicit", "Private Enum eShare", "    ReadWrite = 5", "End Enum",
                    "Private Sub Grant(ByVal a As eAccess)", "    a", "End Sub"};
  Write("Type=Exe\r\nModule=modA; modA.bas\r\nModule=modB; modB.bas\r\nName=\"P\"\r\n",
        {{"modA.bas", ModuleFile("modA", other)}, {"modB.bas", ModuleFile("modB", own)}});
  SetValue("Options", "srthtrhstrhsdrthsdfg", "1");
  ASSERT_EQ(run.Run("code modB\nselect 6 5\nmenu 1 Add-Ins \"Auto Enums\"\nclick frmAutoEnums.cmdPaste\nsave\n", "P.vbp"), 0)
      << run.Err;
  Text expected(own.begin(), own.begin() + 5);
  // ReadOnly stays bare because no Enum of modB has a member of that name; ReadWrite, present in
  // both, gets eAccess in front.
  for (const char* l : {"    Select case     a", "", "    \tcase ReadOnly: ", "", "\t    case eAccess.ReadWrite: ", "",
                        "    End Select"})
    expected.push_back(l);
  expected.push_back("End Sub");
  EXPECT_EQ(CodeOf(Saved("modB.bas")), expected);
}

// Forms and modules often each declare a Private Enum of the same name: the module's own is the
// one VB compiles against, another module's members would be "Variable not defined".
TEST_F(GeneratorsQvide, AutoEnumsListsTheModulesOwnEnumBeforeAnotherModulesOfTheSameName) {
  const Text other = {"Option Explicit", "Private Enum eCols", "    colName = 0", "End Enum"};
  const Text own = {"Option Explicit", "Private Enum eCols", "    colId = 0", "    colTotal = 1", "End Enum",
                    "Private Sub Paint()", "    Dim c As eCols", "    c", "End Sub"};
  // modA comes first in the project, so a search that took the first eCols it met would list
  // colName instead of the two members expected here.
  Write("Type=Exe\r\nModule=modA; modA.bas\r\nModule=modB; modB.bas\r\nName=\"P\"\r\n",
        {{"modA.bas", ModuleFile("modA", other)}, {"modB.bas", ModuleFile("modB", own)}});
  SetValue("Options", "srthtrhstrhsdrthsdfg", "1");
  ASSERT_EQ(run.Run("code modB\nselect 8 5\nmenu 1 Add-Ins \"Auto Enums\"\nread frmAutoEnums.lvwAutoEnums\n", "P.vbp"), 0)
      << run.Err;
  EXPECT_EQ(run.Out, "2 items, selected \"colId\", checked \"colId\", \"colTotal\"\n");
}

// A procedure written in both branches of an #If block: a local variable's type comes from the
// copy that holds the cursor.
TEST_F(GeneratorsQvide, AutoEnumsReadsTheDimsOfTheCopyThatHoldsTheCursor) {
  const Text module = {"Option Explicit",  "Public Enum Colour", "    Red = 1",     "End Enum",
                       "#If Tracing Then", "Private Sub Show()", "    Dim v As Long", "    v",  // 8
                       "End Sub ' traced", "#Else",             "Private Sub Show()", "    Dim v As Colour",
                       "    v",            "End Sub",            "#End If"};                   // 13
  Write("Type=Exe\r\nModule=modPaint; modPaint.bas\r\nName=\"P\"\r\n", {{"modPaint.bas", ModuleFile("modPaint", module)}});
  ASSERT_EQ(run.Run("code modPaint\nselect 8 5\nmenu 1 Add-Ins \"Auto Enums\"\nselect 13 5\n"
                    "menu 1 Add-Ins \"Auto Enums\"\nread frmAutoEnums.lvwAutoEnums\n",
                    "P.vbp"),
            0)
      << run.Err;
  EXPECT_TRUE(Told("Can't find the definition for the enum!")) << run.Err;  // Long, in the first copy
  EXPECT_NE(run.Err.find("show frmAutoEnums"), std::string::npos) << run.Err;
  EXPECT_NE(run.Out.find("Red"), std::string::npos) << run.Out;
}

// No option is stored beforehand, so this covers the manual way through the window: two of the
// three members are ticked, and Green must be missing from the block.
TEST_F(GeneratorsQvide, AutoEnumsWritesASelectBlockForTheCheckedMembers) {
  Write("Type=Exe\r\nModule=modPaint; modPaint.bas\r\nName=\"P\"\r\n", {{"modPaint.bas", ModuleFile("modPaint", kEnumModule)}});
  // Select-all off: rows start unchecked and Create disabled; ticking two enables it. The
  // module-level variable goes through the same table with its own line.
  const std::string script = R"(code modPaint
select 11 5
menu 1 Add-Ins "Auto Enums"
read frmAutoEnums.cmdPaste.Enabled
read frmAutoEnums.lvwAutoEnums
tick frmAutoEnums.lvwAutoEnums Red
tick frmAutoEnums.lvwAutoEnums Blue
read frmAutoEnums.cmdPaste.Enabled
click frmAutoEnums.cmdPaste
pane
save
)";
  ASSERT_EQ(run.Run(script, "P.vbp"), 0) << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  // The first read of cmdPaste.Enabled comes before the ticks and the second after them, which is
  // why the transcript has to hold both words.
  EXPECT_NE(run.Out.find("False\n"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("True\n"), std::string::npos) << run.Out;
  Text expected(kEnumModule.begin(), kEnumModule.begin() + 10);
  for (const char* l : {"    Select case     lngColour", "", "    \tcase Red: ", "", "\t    case Blue: ", "",
                        "    End Select"})
    expected.push_back(l);
  expected.insert(expected.end(), kEnumModule.begin() + 11, kEnumModule.end());
  EXPECT_EQ(CodeOf(Saved("modPaint.bas")), expected);
}

// Sets both options in the window's own options dialog while the list is open, so OK has to check
// the rows already shown, not just those of the next listing.
TEST_F(GeneratorsQvide, AutoEnumsOptionsCheckEveryRowAndMoveTheCaret) {
  Write("Type=Exe\r\nModule=modPaint; modPaint.bas\r\nName=\"P\"\r\n", {{"modPaint.bas", ModuleFile("modPaint", kEnumModule)}});
  const std::string script = R"(code modPaint
select 12 5
menu 1 Add-Ins "Auto Enums"
click frmAutoEnums.mnuAutoEnums
set frmAutoEnumsOptions.chkDefaults 1
set frmAutoEnumsOptions.chkMoveCursor 1
click frmAutoEnumsOptions.cmdOK
read frmAutoEnums.cmdPaste.Enabled
click frmAutoEnums.cmdPaste
pane
save
)";
  ASSERT_EQ(run.Run(script, "P.vbp"), 0) << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  EXPECT_NE(run.Out.find("True\nmodPaint 14 100 14 100"), std::string::npos) << run.Out;
  Text expected(kEnumModule.begin(), kEnumModule.begin() + 11);
  for (const char* l : {"    Select case     mColour", "", "    \tcase Red: ", "", "\t    case Green: ", "",
                        "\t    case Blue: ", "", "    End Select"})
    expected.push_back(l);
  expected.insert(expected.end(), kEnumModule.begin() + 12, kEnumModule.end());
  EXPECT_EQ(CodeOf(Saved("modPaint.bas")), expected);
}

// The window is modeless: Create writes into the module that was listed, not the one selected
// since.
TEST_F(GeneratorsQvide, AutoEnumsWritesIntoTheListedModule) {
  // Both modules get the same code, so a block written into the wrong one would fit there just as
  // well, and only the comparison of the two files tells them apart.
  Write("Type=Exe\r\nModule=modPaint; modPaint.bas\r\nModule=modOther; modOther.bas\r\nName=\"P\"\r\n",
        {{"modPaint.bas", ModuleFile("modPaint", kEnumModule)}, {"modOther.bas", ModuleFile("modOther", kEnumModule)}});
  SetValue("Options", "srthtrhstrhsdrthsdfg", "1");
  const std::string script = R"(code modPaint
select 11 5
menu 1 Add-Ins "Auto Enums"
code modOther
select 3 1
click frmAutoEnums.cmdPaste
save
)";
  ASSERT_EQ(run.Run(script, "P.vbp"), 0) << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  EXPECT_EQ(CodeOf(Saved("modOther.bas")), kEnumModule);
  EXPECT_EQ(CodeOf(Saved("modPaint.bas"))[10], "    Select case     lngColour");
}

// ---- Template Coder ----

std::string FormFile(const Text& code) {
  // Builds a form file in the order VB expects: the designer block with its controls, the
  // attributes, then the code. The control names are fixed, so the tests differ just in the code
  // they pass.
  std::string t = "VERSION 5.00\r\nBegin VB.Form frmForm \r\n   Caption         =   \"Form\"\r\n";
  int tab = 0;
  // Adds one control to the text and gives it the next TabIndex. An index of 0 or more writes an
  // Index line, which makes the control a member of an array; -1 leaves it a single control.
  auto control = [&](const std::string& cls, const std::string& name, int index) {
    t += "   Begin VB." + cls + " " + name + " \r\n";
    if (index >= 0) t += "      Index           =   " + std::to_string(index) + "\r\n";
    t += "      TabIndex        =   " + std::to_string(tab++) + "\r\n   End\r\n";
  };
  control("TextBox", "txtName", -1);
  control("TextBox", "txt_Name", -1);
  control("OptionButton", "optKind", 0);
  control("OptionButton", "optKind", 1);
  control("TextBox", "txtCity", -1);
  control("CommandButton", "cmdOK", -1);
  control("TextBox", "txtZip", -1);
  control("TextBox", "Text2", -1);
  t += "End\r\nAttribute VB_Name = \"frmForm\"\r\nAttribute VB_GlobalNameSpace = False\r\nAttribute VB_Creatable = False\r\n"
       "Attribute VB_PredeclaredId = True\r\nAttribute VB_Exposed = False\r\n";
  return t + vb::Join(code, "\r\n") + "\r\n";
}

// The names are chosen to be awkward. txt_Name has an underscore of its own besides the one before
// the event, txtName occurs in a remark and in a string as well as in code, and txtCity already
// has a KeyPress that a copy would collide with.
const Text kFormCode = {"Option Explicit",
                        "",
                        "' keeps txtName's tag",
                        "Private Sub txtName_Change()",
                        "    txtName.Tag = \"txtName\"",
                        "End Sub",
                        "",
                        "Private Sub txtName_KeyPress(KeyAscii As Integer)",
                        "    KeyAscii = 0",
                        "End Sub",
                        "",
                        "Private Sub txt_Name_Change()",
                        "    Debug.Print txt_Name.Text",
                        "End Sub",
                        "",
                        "Private Sub optKind_Click(Index As Integer)",
                        "    Debug.Print Index",
                        "End Sub",
                        "",
                        "Private Sub txtCity_KeyPress(KeyAscii As Integer)",
                        "    KeyAscii = 1",
                        "End Sub"};

// Returns the first match, or a signed -1 that lies below any real position, so a missing line
// fails the greater-than checks of the caller without a test of its own.
long IndexOf(const Text& lines, const std::string& line) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == line) return static_cast<long>(i);
  return -1;
}

// Generates twice from different templates. The first round has a target that already owns one of
// the events, and the second is tried once with another module in front before it is repeated on
// the form.
TEST_F(GeneratorsQvide, TemplateCoderCopiesEventCodeToSiblingsInTargetOrder) {
  Write("Type=Exe\r\nForm=frmForm.frm\r\nModule=modOther; modOther.bas\r\nName=\"P\"\r\n",
        {{"frmForm.frm", FormFile(kFormCode)}, {"modOther.bas", ModuleFile("modOther", {"Option Explicit"})}});
  // Array members never count: optKind has code but is offered neither as template nor target.
  const std::string script = R"(designer frmForm
menu 1 Add-Ins "Template Coder"
read frmTemplateCoder.cboTemplateControl
read frmTemplateCoder.lvwControls
tick frmTemplateCoder.lvwTemplateProcedures txtName_Change
tick frmTemplateCoder.lvwTemplateProcedures txtName_KeyPress
tick frmTemplateCoder.lvwControls txtCity
tick frmTemplateCoder.lvwControls txtZip
click frmTemplateCoder.cmdGenerateCode
read frmTemplateCoder.cmdGenerateCode.Enabled
pick frmTemplateCoder.cboTemplateControl txt_Name
tick frmTemplateCoder.lvwTemplateProcedures txt_Name_Change
tick frmTemplateCoder.lvwControls Text2
code modOther
click frmTemplateCoder.cmdGenerateCode
designer frmForm
click frmTemplateCoder.cmdGenerateCode
click frmTemplateCoder.cmdClose
save
)";
  ASSERT_EQ(run.Run(script, "P.vbp"), 0) << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  EXPECT_EQ(run.Out.find("optKind"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("txtName"), std::string::npos) << run.Out;
  // The transcript writes each line break as "\n".
  EXPECT_TRUE(Told("These events already exist and were not altered - \\n\\ntxtCity_KeyPress\\n\\n")) << run.Err;
  // The click made while modOther was in front is refused with this message. The script then
  // returns to the designer and clicks again, and that click produces Text2_Change.
  EXPECT_TRUE(Told("Select frmForm again: the Template Coder lists its controls!")) << run.Err;
  const Text code = CodeOf(Saved("frmForm.frm"));
  const long cityChange = IndexOf(code, "Private Sub txtCity_Change()");
  const long zipChange = IndexOf(code, "Private Sub txtZip_Change()");
  const long zipKeyPress = IndexOf(code, "Private Sub txtZip_KeyPress(KeyAscii As Integer)");
  const long text2 = IndexOf(code, "Private Sub Text2_Change()");
  // This check must hold before the lines below use the position: it proves that the line was
  // found, so cityChange - 1 is a valid index.
  ASSERT_GT(cityChange, IndexOf(code, "Private Sub txtCity_KeyPress(KeyAscii As Integer)")) << vb::Join(code, "\n");
  EXPECT_GT(zipChange, cityChange);
  // For each target all ticked events are written before the next target begins: txtCity_Change,
  // then txtZip_Change and txtZip_KeyPress, and Text2 from the second round.
  EXPECT_GT(zipKeyPress, zipChange);
  EXPECT_GT(text2, zipKeyPress);
  // The remark above the template goes along with it, and the control's name is exchanged in the
  // remark, in the code and inside the string.
  EXPECT_EQ(code[cityChange - 1], "' keeps txtCity's tag");
  EXPECT_EQ(code[cityChange + 1], "    txtCity.Tag = \"txtCity\"");
  EXPECT_EQ(code[text2 + 1], "    Debug.Print Text2.Text");
  // A count of 1 shows that the skipped event was not added a second time.
  EXPECT_EQ(std::count(code.begin(), code.end(), std::string("Private Sub txtCity_KeyPress(KeyAscii As Integer)")), 1);
  EXPECT_EQ(CodeOf(Saved("modOther.bas")), Text{"Option Explicit"});
}

// A template procedure right below Option Explicit is copied from its own lines: its title
// included, nothing of the procedure after it.
TEST_F(GeneratorsQvide, TemplateCoderCopiesAProcedureRightBelowOptionExplicitWhole) {
  const Text code = {"Option Explicit", "Private Sub txtName_Change()", "    txtName.Tag = 1", "End Sub",
                     "' about the next one", "Private Sub cmdOK_Click()", "End Sub"};
  Write("Type=Exe\r\nForm=frmForm.frm\r\nName=\"P\"\r\n", {{"frmForm.frm", FormFile(code)}});
  const std::string script = R"(designer frmForm
menu 1 Add-Ins "Template Coder"
pick frmTemplateCoder.cboTemplateControl txtName
tick frmTemplateCoder.lvwTemplateProcedures txtName_Change
tick frmTemplateCoder.lvwControls txtCity
click frmTemplateCoder.cmdGenerateCode
click frmTemplateCoder.cmdClose
save
)";
  ASSERT_EQ(run.Run(script, "P.vbp"), 0) << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  // The file must keep its code as it was and gain a blank line and the copied procedure at the
  // end.
  Text expected = code;
  for (const char* line : {"", "Private Sub txtCity_Change()", "    txtCity.Tag = 1", "End Sub"}) expected.push_back(line);
  const Text saved = CodeOf(Saved("frmForm.frm"));
  // Guards the subtraction below, which would step in front of the first element if the saved file
  // were shorter than expected.
  ASSERT_GE(saved.size(), expected.size());
  // Compares from the end of the file, because CodeOf leaves the designer part of a form in front
  // of the code.
  EXPECT_EQ(Text(saved.end() - static_cast<std::ptrdiff_t>(expected.size()), saved.end()), expected);
}

// The form has single controls but no event procedure, so there is nothing to take as a template,
// and the message replaces the window.
TEST_F(GeneratorsQvide, TemplateCoderStaysClosedWithoutCodedControls) {
  Write("Type=Exe\r\nForm=frmForm.frm\r\nName=\"P\"\r\n", {{"frmForm.frm", FormFile({"Option Explicit"})}});
  ASSERT_EQ(run.Run("designer frmForm\nmenu 1 Add-Ins \"Template Coder\"\n", "P.vbp"), 0) << run.Err;
  EXPECT_TRUE(Told("No suitable controls found!")) << run.Err;
  EXPECT_EQ(run.Err.find("show frmTemplateCoder"), std::string::npos) << run.Err;
}

// ---- Control Coder ----

const fs::path kSample = fs::path(QV_SHARED_FIXTURES) / "vb6";
// The saved events are kept by project and then by control class, so all command buttons of
// SampleOrders share this key.
const std::string kCoder = "Control Coder\\SampleOrders\\VB.CommandButton";

// Starts from the sample group instead of a written project, so these tests don't call Write; the
// store entries they need are set between SetUp and the session.
class ControlCoderQvide : public GeneratorsQvide {
 protected:
  ControlCoderQvide() : GeneratorsQvide(kSample) {}
  // Loads the group once with an empty script, as Write does for the small projects, so a sample
  // that fails to load is reported before the test body starts.
  void SetUp() override { ASSERT_EQ(run.Run("", "Sample.vbg"), 0) << run.Err; }
  // A command button event as the Control Coder saves it: its code, no header, the handler kind,
  // no confirmation.
  void SaveEvent(const std::string& event, const std::string& code, const std::string& handler) {
    // The event's full text, parameter list included, is the name of the value, and the settings
    // add a suffix to it, as in KeyPress(KeyAscii As Integer)_ErrorHandler.
    SetValue(kCoder, event, code);
    SetValue(kCoder, event + "_CreateHeader", "0");
    SetValue(kCoder, event + "_ErrorHandler", handler);
    SetValue(kCoder, event + "_ConfirmCode", "0");
  }
  // Opens the Control Coder on frmMain's cmdOK.
  const std::string kOpen = "designer frmMain\nselect-controls cmdOK\nmenu 1 Add-Ins \"Control Coder\"\n";
};

// Saves Click, then KeyPress, then Click again with other code, and finally adds a button that
// must receive the saved events.
TEST_F(ControlCoderQvide, SavedEventsKeepTheStoreOrderAndFeedNewControls) {
  // The raw string needs a delimiter of its own, because event names such as "* Click()" contain a
  // bracket followed by a quote, which would end a plain one.
  const std::string script = kOpen + R"qv(read frmControlCoder.Caption
set frmControlCoder.txtCode "MsgBox ""<Control Name>"""
set frmControlCoder.chkConfirm 1
click frmControlCoder.cmdSave
pick frmControlCoder.cboEvents "KeyPress(KeyAscii As Integer)"
set frmControlCoder.txtCode "KeyAscii = 0"
click frmControlCoder.cmdSave
pick frmControlCoder.cboEvents "* Click()"
set frmControlCoder.txtCode "MsgBox ""<Control Name>"" & ""again"""
click frmControlCoder.cmdSave
read frmControlCoder.cboEvents.List(0)
read frmControlCoder.cmdSave.Enabled
click frmControlCoder.cmdClose
add-control VB.CommandButton
answer Yes
answer No
save
)qv";
  ASSERT_EQ(run.Run(script, "Sample.vbg"), 0) << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  // After the last save the event is shown with a star in front, still first in the list, and Save
  // is disabled again because nothing has changed since.
  EXPECT_NE(run.Out.find("Control Coder - VB.CommandButton\n* Click()\nFalse\n"), std::string::npos) << run.Out;
  const std::string stored = Export(kCoder);
  // Starts below every position, so the first name must be found as well: a failed search turns
  // into -1 in the cast and is not greater than this.
  long last = -1;
  for (const char* name : {"\"Click()\"=", "\"Click()_CreateHeader\"=", "\"Click()_ErrorHandler\"=",
                           "\"Click()_ConfirmCode\"=\"1\"", "\"KeyPress(KeyAscii As Integer)\"=\"KeyAscii = 0\"",
                           "\"KeyPress(KeyAscii As Integer)_ConfirmCode\"="}) {
    // Each name must stand behind the one before it. Click was saved again after KeyPress and
    // still comes first, so saving replaces a value in place.
    const long at = static_cast<long>(stored.find(name));
    EXPECT_GT(at, last) << name << "\n" << stored;
    last = at;
  }
  EXPECT_NE(stored.find("again"), std::string::npos) << stored;
  EXPECT_TRUE(Told("Create event code for Command1_Click()?") ||
              run.Err.find("Create event code for Command1_Click()? -> Yes") != std::string::npos)
      << run.Err;
  const std::string form = ReadAll(run.Work("App/frmMain.frm"));
  EXPECT_NE(form.find("Private Sub Command1_Click()"), std::string::npos) << form;
  // <Control Name> has become the new button's name, and the text comes from the second save of
  // Click, not from the first.
  EXPECT_NE(form.find("MsgBox \"Command1\" & \"again\""), std::string::npos) << form;
}

// Two projects are set up in the store, the shown one with a Click for command buttons and another
// with a Change for text boxes. The event is cleared first, so what the set-up brings in can be
// told from what was there.
TEST_F(ControlCoderQvide, ClearEventAndSetUpWorkOnTheStore) {
  SaveEvent("Click()", "Beep", "");
  SetValue("Control Coder\\Any Project\\VB.TextBox", "Change()", "' any");
  const std::string script = kOpen + R"qv(read frmControlCoder.txtCode.Text
click frmControlCoder.cmdClearEvent
answer Yes
read frmControlCoder.cboEvents.List(0)
click frmControlCoder.cmdProjectSetup
answer Yes
read frmControlCoder.cboOtherProjects.Text
)qv";
  ASSERT_EQ(run.Run(script, "Sample.vbg"), 0) << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  // Three reads in a row: the saved code before clearing, the event without its star afterwards,
  // and the other project chosen for the set-up.
  EXPECT_NE(run.Out.find("Beep\nClick()\nAny Project\n"), std::string::npos) << run.Out;
  EXPECT_NE(run.Err.find("This will clear the code for the controls selected event, are you sure? -> Yes"),
            std::string::npos);
  EXPECT_NE(run.Err.find("Are you sure you want to setup 'SampleOrders' to match 'Any Project'? -> Yes"),
            std::string::npos)
      << run.Err;
  EXPECT_EQ(Export(kCoder).find("Click()"), std::string::npos);
  // The window was opened on a command button, yet the set-up also copied the entries for text
  // boxes.
  EXPECT_NE(Export("Control Coder\\SampleOrders\\VB.TextBox").find("' any"), std::string::npos);
}

// The store's keys compare as the registry compares them: the shown project's own key in other
// letters is no other project (a set-up from it would copy the entry onto itself and empty it),
// while a longer name that begins with it is one.
TEST_F(ControlCoderQvide, OtherProjectsLeaveOutTheShownProjectInAnyLetterCase) {
  // The same project in capitals. Beep is expected in the code box further down, so this key and
  // SampleOrders have to be one and the same.
  SetValue("Control Coder\\SAMPLEORDERS\\VB.CommandButton", "Click()", "Beep");
  SetValue("Control Coder\\SampleOrders2\\VB.TextBox", "Change()", "' two");
  SetValue("Control Coder\\Any Project\\VB.TextBox", "Change()", "' any");
  const std::string script = kOpen + R"qv(read frmControlCoder.cboProject.Text
read frmControlCoder.txtCode.Text
read frmControlCoder.cboOtherProjects.ListCount
read frmControlCoder.cboOtherProjects.List(0)
read frmControlCoder.cboOtherProjects.List(1)
)qv";
  ASSERT_EQ(run.Run(script, "Sample.vbg"), 0) << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  // Two other projects remain, in the order in which they were stored; sorted by name, Any Project
  // would come first.
  EXPECT_EQ(run.Out, "SampleOrders\nBeep\n2\nSampleOrders2\nAny Project\n");
}

// Follows the options dialog through Cancel and OK while Click, which has no saved code here, is
// the event on show.
TEST_F(ControlCoderQvide, OptionsDefaultsReachAnEmptyCodeBox) {
  SetValue("Options", "CoCoErH130", "Raise");
  // A kind no longer listed (a deleted custom handler) shows the empty item.
  SaveEvent("KeyPress(KeyAscii As Integer)", "KeyAscii = 0", "Gone");
  // KeyPress is picked first to show its unknown handler, then the script changes to Click for the
  // rest.
  const std::string script = kOpen + R"qv(pick frmControlCoder.cboEvents "* KeyPress(KeyAscii As Integer)"
read frmControlCoder.cboErrorHandler.ListIndex
pick frmControlCoder.cboEvents "Click()"
click frmControlCoder.mnuControlCoderOptions
read frmControlCoderOptions.cboErrorHandler.Text
set frmControlCoderOptions.chkCreateHeader 1
click frmControlCoderOptions.cmdCancel
read frmControlCoder.cmdSave.Enabled
click frmControlCoder.mnuControlCoderOptions
set frmControlCoderOptions.chkCreateHeader 1
click frmControlCoderOptions.cmdOK
read frmControlCoder.chkCreateHeader.Value
read frmControlCoder.cmdSave.Enabled
)qv";
  ASSERT_EQ(run.Run(script, "Sample.vbg"), 0) << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  // In order: 0 is the empty item shown for Gone, Raise the stored default, False the Save button
  // after Cancel, and 1 and True the header box and the Save button after OK. The new default
  // therefore reaches the open event and counts as a change to save.
  EXPECT_NE(run.Out.find("0\nRaise\nFalse\n1\nTrue\n"), std::string::npos) << run.Out;
  EXPECT_NE(Export("Options").find("\"CoCoUHe131\"=\"1\""), std::string::npos);
}

// An event saved without a handler shows the empty kind again, whatever the event shown before it
// or the default, so a later Save keeps it without one.
TEST_F(ControlCoderQvide, AnEventSavedWithoutAHandlerShowsTheEmptyKind) {
  // The default differs from both saved kinds, so if it leaked into the box, it could not be
  // mistaken for the empty item or for Raise.
  SetValue("Options", "CoCoErH130", "Show");
  SaveEvent("Click()", "Beep", "");
  SaveEvent("GotFocus()", "Beep", "Raise");
  const std::string script = kOpen + R"qv(read frmControlCoder.cboErrorHandler.ListIndex
pick frmControlCoder.cboEvents "* GotFocus()"
read frmControlCoder.cboErrorHandler.Text
pick frmControlCoder.cboEvents "* Click()"
read frmControlCoder.cboErrorHandler.ListIndex
)qv";
  ASSERT_EQ(run.Run(script, "Sample.vbg"), 0) << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  // Item 0 must come back after GotFocus has shown Raise; a box left as it was would still stand
  // on Raise.
  EXPECT_EQ(run.Out, "0\nRaise\n0\n");
}

// A custom handler of a new control's event names the procedure as its title does, without the
// event's parameter list.
TEST_F(ControlCoderQvide, ACustomHandlerNamesTheNewEventProcedure) {
  SetValue("ManEs148\\Custom", "Log", "LogError Err, \"<Procedure Name>\", <Module Name>");
  SaveEvent("KeyPress(KeyAscii As Integer)", "KeyAscii = 0", "Log");
  // The Control Coder's window is not opened at all: adding the control is enough, and the script
  // needs no answer because the event was saved without confirmation.
  ASSERT_EQ(run.Run("designer frmMain\nadd-control VB.CommandButton\nsave\n", "Sample.vbg"), 0) << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  const std::string form = ReadAll(run.Work("App/frmMain.frm"));
  EXPECT_NE(form.find("Private Sub Command1_KeyPress(KeyAscii As Integer)"), std::string::npos) << form;
  // The title of the new procedure keeps its parameter list while the handler's text gets the bare
  // Command1_KeyPress. In a form, <Module Name> turns into an expression, which is why the stored
  // text has no quotes around it.
  EXPECT_NE(form.find("LogError Err, \"Command1_KeyPress\", TypeName (Me)"), std::string::npos) << form;
}

// Tab in the code box types the tab text at the caret; Shift+Tab still leaves the box.
TEST_F(ControlCoderQvide, TabInTheCodeBoxTypesTheTabText) {
  // HOME and RIGHT put the caret between A and B, so the inserted text shows that it went in at
  // the caret and not at the end.
  const std::string script = kOpen + R"qv(set frmControlCoder.txtCode AB
keys frmControlCoder.txtCode {HOME}{RIGHT}{TAB}
read frmControlCoder.txtCode.Text
keys frmControlCoder.txtCode +{TAB}
read frmControlCoder.txtCode.Text
)qv";
  ASSERT_EQ(run.Run(script, "Sample.vbg"), 0) << run.Err;
  // Tab has added four blanks, and the second read is the same as the first, so Shift+Tab neither
  // typed nor removed anything.
  EXPECT_EQ(run.Out, "A    B\nA    B\n");
}

}  // namespace
}  // namespace qvide::testing
