// What a hit of the name binds to: a call is followed by whatever may follow an expression, goes
// through the object written right before its dot, is the target's and not a namesake's, and
// stands outside string constants. Only the target's own body is left out.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "CallersTest.h"
#include "vbrt/files/TempFolder.h"

namespace qv::test {
namespace {

using vbide::vbext_ct_ClassModule;
using vbide::vbext_ct_StdModule;
using vbide::vbext_ct_UserControl;

TEST_F(CallersTest, PlainCallsFollowedByAnyExpressionEnd) {
  auto target = Add(vbext_ct_StdModule, "modA", {"Public Function Target() As Long", "End Function"});
  Add(vbext_ct_StdModule, "modB",
      {"Public Sub A(): Target: End Sub",        // 1 call
       "Public Sub B()",                         // 2
       "    Total = Int(Target)",                // 3 call
       "    If (Not Target) And x Then y = 1",   // 4 call
       "    n = Target.dwSize",                  // 5 call
       "    x = 1: Target: y = 2",               // 6 call
       "    s = \"Target\"",                     // 7 a string
       "Target:",                                // 8 a label
       "    x = Foo(a, Target)",                 // 9 call
       "    x = \"Target\" & Target",            // 10 call after a string of the name
       "End Sub"});
  EXPECT_EQ(CallersAt(*target, 1),
            (std::vector<std::string>{"P1 modB 1 A", "P1 modB 3 B", "P1 modB 4 B", "P1 modB 5 B", "P1 modB 6 B",
                                      "P1 modB 9 B", "P1 modB 10 B"}));
  EXPECT_TRUE(reports.empty());
}

// The object is the one written right before the name's period, whatever else the statement holds.
TEST_F(CallersTest, ClassMethodCallsBindToTheObjectBeforeTheDot) {
  auto target = Add(vbext_ct_ClassModule, "clsT",
                    {"Public Sub Go()", "End Sub", "Public Function IsMouseInside() As Boolean", "End Function"});
  Add(vbext_ct_ClassModule, "clsOther",
      {"Public Function Ready() As Boolean", "End Function", "Public Function DoIHaveFocus() As Boolean",
       "End Function", "Public Sub Go()", "End Sub"});
  Add(vbext_ct_StdModule, "modUse",
      {"Public Sub ViaParam(ByVal t As clsT)",                               // 1
       "    t.Go",                                                           // 2 call through the parameter
       "End Sub",                                                            // 3
       "Public Sub Mixed(ByVal u As clsOther, listSupport As clsT)",         // 4
       "    Dim x As clsT",                                                  // 5
       "    If u.Ready Then x.Go",                                           // 6 call through x
       "    flag = u.DoIHaveFocus Or listSupport.IsMouseInside",             // 7 call (IsMouseInside)
       "    x.Go: u.Go",                                                     // 8 call through x
       "    u.Go",                                                           // 9 another class's Go
       "    With u",                                                         // 10
       "        .Go",                                                        // 11 another class's Go
       "        With x",                                                     // 12
       "            .Go",                                                    // 13 call: the inner With
       "        End With",                                                   // 14
       "        .Go",                                                        // 15 u again
       "    End With",                                                       // 16
       "End Sub"});
  EXPECT_EQ(CallersAt(*target, 1), (std::vector<std::string>{"P1 modUse 2 ViaParam", "P1 modUse 6 Mixed",
                                                              "P1 modUse 8 Mixed", "P1 modUse 13 Mixed"}));
  EXPECT_EQ(CallersAt(*target, 3), (std::vector<std::string>{"P1 modUse 7 Mixed"}));
}

// "&Use Module Declarations" withholds only the module's variables: its own function's result
// types an object either way.
TEST_F(CallersTest, ModuleDeclarationsOptionWithholdsOnlyVariables) {
  auto target = Add(vbext_ct_ClassModule, "clsT", {"Public Sub Go()", "End Sub"});
  Add(vbext_ct_StdModule, "modUse",
      {"Private mT As clsT",                    // 1
       "Private Function Source() As clsT",     // 2
       "    Source.Go",                         // 3 call through the function's result
       "End Function",                          // 4
       "Public Sub Run()",                      // 5
       "    Source.Go",                         // 6 call
       "    mT.Go",                             // 7 call, found with module declarations used
       "End Sub"});
  EXPECT_EQ(CallersAt(*target, 1), (std::vector<std::string>{"P1 modUse 3 Source", "P1 modUse 6 Run"}));
  SetOption("srtgkhsdfjh46vsdfgshg", "1");
  EXPECT_EQ(CallersAt(*target, 1),
            (std::vector<std::string>{"P1 modUse 3 Source", "P1 modUse 6 Run", "P1 modUse 7 Run"}));
}

// A control is its form's object, typed by its class: an element of a control array too, and
// through the form's name from another module.
TEST_F(CallersTest, ControlsAreTypedByTheirClass) {
  const std::filesystem::path folder = vb::TempFolder() / ("qv-controls-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  auto write = [&](const char* name, const std::string& text) { std::ofstream(folder / name, std::ios::binary) << text; };
  write("P1.vbp", "Type=Exe\r\nForm=frmMain.frm\r\nUserControl=ctxSocket.ctl\r\nModule=modUse; modUse.bas\r\n"
                  "Name=\"P1\"\r\n");
  write("ctxSocket.ctl", "VERSION 5.00\r\nBegin VB.UserControl ctxSocket\r\nEnd\r\nAttribute VB_Name = \"ctxSocket\"\r\n"
                         "Public Property Get Protocol() As Long\r\nEnd Property\r\n");
  write("frmMain.frm",
        "VERSION 5.00\r\nBegin VB.Form frmMain\r\n   Begin P1.ctxSocket ctxServer\r\n      Index = 0\r\n   End\r\n"
        "   Begin VB.TextBox txtName\r\n   End\r\nEnd\r\nAttribute VB_Name = \"frmMain\"\r\n"
        "Private Sub Form_Load()\r\n"
        "    x = ctxServer(0).Protocol\r\n"   // 2 call
        "    x = txtName.Protocol\r\n"        // 3 another class
        "End Sub\r\n");
  write("modUse.bas", "Attribute VB_Name = \"modUse\"\r\nPublic Sub Go()\r\n    x = frmMain.ctxServer(1).Protocol\r\nEnd Sub\r\n");
  vbe.CloseAll();
  auto opened = vbe.OpenProject(vb::PathText(folder / "P1.vbp"));
  auto target = opened->VBComponents().Item("ctxSocket");
  EXPECT_EQ(CallersAt(*target, 1), (std::vector<std::string>{"P1 frmMain 2 Form_Load", "P1 modUse 2 Go"}));
  vbe.CloseAll();
  std::filesystem::remove_all(folder);
}

// The extender a container gives each control answers its own properties (Height, Name ...) before
// the user control's members of those names; the control's other members are its class's.
TEST_F(CallersTest, ExtenderPropertiesOfAControlAreNoCallsOfItsUserControl) {
  const std::filesystem::path folder = vb::TempFolder() / ("qv-extender-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  auto write = [&](const char* name, const std::string& text) { std::ofstream(folder / name, std::ios::binary) << text; };
  write("P1.vbp", "Type=Exe\r\nForm=frmMain.frm\r\nUserControl=ucStrip.ctl\r\nModule=modUse; modUse.bas\r\nName=\"P1\"\r\n");
  write("ucStrip.ctl", "VERSION 5.00\r\nBegin VB.UserControl ucStrip\r\nEnd\r\nAttribute VB_Name = \"ucStrip\"\r\n"
                       "Public Property Get Height() As Long\r\nEnd Property\r\n"
                       "Public Property Get Level() As Long\r\nEnd Property\r\n"
                       "Public Function Strip() As ucStrip\r\nEnd Function\r\n");
  write("frmMain.frm",
        "VERSION 5.00\r\nBegin VB.Form frmMain\r\n   Begin P1.ucStrip ucsLeft\r\n      Index = 0\r\n   End\r\n"
        "End\r\nAttribute VB_Name = \"frmMain\"\r\n"
        "Private Sub Form_Load()\r\n"
        "    x = ucsLeft(0).Height + Me.ucsLeft(0).Height\r\n"  // 2 the extender's
        "    With ucsLeft(1)\r\n"                                // 3
        "        y = .Height + .Level\r\n"                       // 4 the extender's, then a call
        "    End With\r\n"
        "    z = ucsLeft(0).Strip.Level\r\n"                  // 6 a call: the control's class is ucStrip
        "End Sub\r\n");
  write("modUse.bas", "Attribute VB_Name = \"modUse\"\r\nPublic Sub Go()\r\n    x = frmMain.ucsLeft(1).Height\r\n"
                      "    x = frmMain.ucsLeft(1).Level\r\nEnd Sub\r\n");
  vbe.CloseAll();
  auto opened = vbe.OpenProject(vb::PathText(folder / "P1.vbp"));
  auto target = opened->VBComponents().Item("ucStrip");
  EXPECT_EQ(CallersAt(*target, 1), (std::vector<std::string>{"   "}));  // no caller: one empty row
  EXPECT_EQ(CallersAt(*target, 3),
            (std::vector<std::string>{"P1 frmMain 4 Form_Load", "P1 frmMain 6 Form_Load", "P1 modUse 3 Go"}));
  vbe.CloseAll();
  std::filesystem::remove_all(folder);
}

// In a form, a control of the target's name is the form's own: its uses call nothing.
TEST_F(CallersTest, AControlOfTheNameIsTheFormsOwn) {
  const std::filesystem::path folder = vb::TempFolder() / ("qv-namesake-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  auto write = [&](const char* name, const std::string& text) { std::ofstream(folder / name, std::ios::binary) << text; };
  write("P1.vbp", "Type=Exe\r\nForm=frmMain.frm\r\nModule=modUse; modUse.bas\r\nName=\"P1\"\r\n");
  write("frmMain.frm",
        "VERSION 5.00\r\nBegin VB.Form frmMain\r\n   Begin VB.Label Status\r\n   End\r\nEnd\r\n"
        "Attribute VB_Name = \"frmMain\"\r\nPrivate Sub Form_Load()\r\n"
        "    Status.Caption = \"a\"\r\n"  // 2 the label
        "End Sub\r\n");
  write("modUse.bas", "Attribute VB_Name = \"modUse\"\r\nPublic Function Status() As String\r\nEnd Function\r\n"
                      "Public Sub Go()\r\n    Debug.Print Status\r\nEnd Sub\r\n");
  vbe.CloseAll();
  auto opened = vbe.OpenProject(vb::PathText(folder / "P1.vbp"));
  auto target = opened->VBComponents().Item("modUse");
  EXPECT_EQ(CallersAt(*target, 1), (std::vector<std::string>{"P1 modUse 4 Go"}));
  vbe.CloseAll();
  std::filesystem::remove_all(folder);
}

// A procedure of the target's name elsewhere is a caller like any other: a delegating property.
TEST_F(CallersTest, OnlyTheTargetsOwnBodyIsLeftOut) {
  auto target = Add(vbext_ct_ClassModule, "clsBase",
                    {"Public Property Get IsClosed() As Boolean", "    IsClosed = Not IsClosed", "End Property"});
  Add(vbext_ct_ClassModule, "clsWrap",
      {"Public Property Get IsClosed() As Boolean",   // 1
       "    Dim mBase As clsBase",                    // 2
       "    IsClosed = mBase.IsClosed",               // 3 call
       "End Property"});
  EXPECT_EQ(CallersAt(*target, 1), (std::vector<std::string>{"P1 clsWrap 3 IsClosed"}));
}

// In the target's own module, the member of another object is that object's; in another module
// the plain name is the module's own procedure when it has one.
TEST_F(CallersTest, NamesakesAreNotTheTarget) {
  auto cls = Add(vbext_ct_ClassModule, "clsText",
                 {"Private Type TNode",                                 // 1
                  "    IsHighSurrogate As Boolean",                     // 2
                  "End Type",                                           // 3
                  "Private Type TTree",                                 // 4
                  "    Nodes() As TNode",                               // 5
                  "End Type",                                           // 6
                  "Private m_uTree As TTree",                           // 7
                  "Public Function IsHighSurrogate(c) As Boolean",      // 8
                  "End Function",                                       // 9
                  "Private Sub Scan(ByVal c As Integer)",               // 10
                  "    b = CharMethods.IsHighSurrogate(c)",             // 11 another module's
                  "    b = IsHighSurrogate(c)",                         // 12 call
                  "    b = Me.IsHighSurrogate(c)",                      // 13 call
                  "    With m_uTree.Nodes(c)",                          // 14
                  "        b = .IsHighSurrogate",                       // 15 a field of a field
                  "    End With",                                       // 16
                  "End Sub"});
  Add(vbext_ct_StdModule, "CharMethods", {"Public Function IsHighSurrogate(c) As Boolean", "End Function"});
  EXPECT_EQ(CallersAt(*cls, 8), (std::vector<std::string>{"P1 clsText 12 Scan", "P1 clsText 13 Scan"}));

  auto target = Add(vbext_ct_StdModule, "modA", {"Public Sub Go()", "End Sub"});
  Add(vbext_ct_StdModule, "modB", {"Private Sub Go()", "End Sub", "Public Sub X()", "    Go", "End Sub"});
  Add(vbext_ct_StdModule, "modC", {"Public Sub Y()", "    Go", "End Sub"});
  EXPECT_EQ(CallersAt(*target, 1), (std::vector<std::string>{"P1 modC 2 Y"}));

  // An event of the procedure's name is raised, not called.
  auto control = Add(vbext_ct_UserControl, "ctxSocket",
                     {"Public Event Connect()",                   // 1
                      "Public Sub Connect(Optional Timeout)",     // 2
                      "End Sub",                                  // 3
                      "Private Sub OnConnect()",                  // 4
                      "    RaiseEvent Connect",                   // 5 the event
                      "    RaiseEvent  Connect()",                // 6 the event
                      "    If x Then Connect Else RaiseEvent Connect",  // 7 call
                      "End Sub"});
  EXPECT_EQ(CallersAt(*control, 2), (std::vector<std::string>{"P1 ctxSocket 7 OnConnect"}));
}

// In the class's own module, a member of a name the project does not give is a library's ("VBA",
// "Strings") or the control's built-in object's ("UserControl"): no call of the class's own member,
// with or without the module's declarations.
TEST_F(CallersTest, LibraryQualifiedNamesInTheOwnModuleAreNoCalls) {
  auto cls = Add(vbext_ct_ClassModule, "clsText",
                 {"Public Function Format(v) As String",         // 1
                  "End Function",                               // 2
                  "Private Sub Show(ByVal f As clsText, o)",    // 3
                  "    s = VBA.Format$(1, \"0\")",               // 4 the library's
                  "    s = VBA.Format(2)",                      // 5 the library's
                  "    s = Strings.Format(2)",                  // 6 the library's
                  "    s = VBA.Strings.Format(2)",              // 7 the library's
                  "    s = Format(3)",                          // 8 call
                  "    s = f.Format(1)",                        // 9 call through a variable of the class
                  "    s = Me.Format(1)",                       // 10 call
                  "    s = o.Format(1)",                        // 11 call: an object of any type
                  "    s = P1.clsText.Format(1)",               // 12 through the project's name
                  "End Sub"});
  const std::vector<std::string> calls = {"P1 clsText 8 Show", "P1 clsText 9 Show", "P1 clsText 10 Show",
                                          "P1 clsText 11 Show", "P1 clsText 12 Show"};
  EXPECT_EQ(CallersAt(*cls, 1), calls);
  SetOption("srtgkhsdfjh46vsdfgshg", "1");
  EXPECT_EQ(CallersAt(*cls, 1), calls);

  auto control = Add(vbext_ct_UserControl, "ucBox",
                     {"Public Property Get hWnd() As Long",      // 1
                      "    hWnd = UserControl.hWnd",             // 2 its own body
                      "End Property",                            // 3
                      "Private Sub Paint()",                     // 4
                      "    h = UserControl.hWnd",                // 5 the built-in object's
                      "    h = hWnd",                            // 6 call
                      "    With UserControl",                    // 7
                      "        h = .hWnd",                       // 8 the built-in object's
                      "        With .Font",                      // 9
                      "            h = .hWnd",                   // 10 the built-in object's font's
                      "        End With",                        // 11
                      "    End With",                            // 12
                      "    With Me",                             // 13
                      "        h = .hWnd",                       // 14 call
                      "    End With",                            // 15
                      "End Sub"});
  EXPECT_EQ(CallersAt(*control, 1), (std::vector<std::string>{"P1 ucBox 6 Paint", "P1 ucBox 14 Paint"}));
  EXPECT_TRUE(reports.empty());
}

TEST_F(CallersTest, TheNameInAStringIsNoCall) {
  auto target = Add(vbext_ct_UserControl, "ucScale",
                    {"Public Property Get ScaleStyle() As Long",                       // 1
                     "    ScaleStyle = m_ScaleStyle",                                  // 2
                     "End Property",                                                   // 3
                     "Private Sub UserControl_WriteProperties(PropBag As PropertyBag)",  // 4
                     "    With PropBag",                                               // 5
                     "        .WriteProperty \"ScaleStyle\", m_ScaleStyle",            // 6 a string
                     "        .WriteProperty \"ScaleStyle\" & ScaleStyle, 1",          // 7 call
                     "    End With",                                                   // 8
                     "End Sub"});
  EXPECT_EQ(CallersAt(*target, 1), (std::vector<std::string>{"P1 ucScale 7 UserControl_WriteProperties"}));
}

// A statement continued over many lines, each holding the name, is read once, not once a hit.
// Its time per line is measured in bench/analysis (ListMyCallersInLongStatement).
TEST_F(CallersTest, EveryLineOfALongContinuedStatementIsListed) {
  std::vector<std::string> lines{"Public Sub Use()", "    x = Target(1) + _"};
  for (int i = 0; i < 4000; ++i) lines.push_back("        Target(2) + _");
  lines.push_back("        1");
  lines.push_back("End Sub");
  auto target = Add(vbext_ct_StdModule, "modA", {"Public Function Target(n) As Long", "End Function"});
  Add(vbext_ct_StdModule, "modB", lines);
  EXPECT_EQ(CallersAt(*target, 1).size(), 4001u);
}

}  // namespace
}  // namespace qv::test
