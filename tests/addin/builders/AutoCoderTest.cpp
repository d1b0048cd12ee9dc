// The Auto Coder: its options dialog, its window's rules, and a run's two passes over a module.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "BuildersTest.h"
#include "builders/ErrorHandlers.h"
#include "codemodel/modVBIDEFunctions.h"
#include "builders/frmAutoCoder.h"
#include "builders/frmAutoCoderOptions.h"
#include "codemodel/ProcedureHeader.h"
#include "vbrt/clock/Clock.h"
#include "core/modGeneral.h"
#include "core/modGeneralEnvironment.h"
#include "host/ConnectServices.h"
#include "vbrt/runtime/Clipboard.h"
#include "vbrt/runtime/Dates.h"
#include "vbrt/runtime/Format.h"

namespace qv::test {
namespace {

using Text = std::vector<std::string>;
using testing::HasSubstr;

class AutoCoderTest : public BuildersTest {
 protected:
  void SetUp() override {
    BuildersTest::SetUp();
    gobjVBInstance = &vbe;  // as the connection leaves it
    CreateDefaultSettings();
    Services().Add_Show_Error_Code = [](vbide::CodeModule& m, std::string_view p, long l) { Add_Show_Error_Code(m, p, l); };
    Services().Add_Raise_Error_Code = [](vbide::CodeModule& m, std::string_view p, long l) { Add_Raise_Error_Code(m, p, l); };
  }

  void TearDown() override {
    gobjVBInstance = nullptr;
    BuildersTest::TearDown();
  }

  // The window as its launcher leaves it, on the code window of the component.
  frmAutoCoder& Open(const std::shared_ptr<vbide::VBComponent>& component) {
    if (component) {
      vbe.SetActiveCodePane(component->CodeModule()->CodePane());
      vbe.SetSelectedVBComponent(component);
    }
    frmAutoCoder& w = vb::FormInstance<frmAutoCoder>();
    w.VBInstance = &vbe;
    w.GetStandardErrors();
    w.GetCustomErrors();
    w.Set_Options();
    w.Set_Tabs();
    w.Show();
    w.chkErrorHandlers_Click();
    w.chkProcedureHeaders_Click();
    w.chkUserName_Click();
    return w;
  }

  static bool Loaded() { return vb::Forms().DefaultInstance(typeid(frmAutoCoder)) != nullptr; }

  static std::string Today() { return vb::Format(vb::Now(), "dd mmm yyyy"); }

  // A new header as the first-run settings write it.
  static Text Header(const std::string& name, const std::string& parameters, const std::string& returns,
                     const std::string& author) {
    const std::string rule = "'" + std::string(75, '*');
    return {rule,
            "'*  Name         : " + name,
            "'*  Description  : ",
            "'*  Parameters   : " + parameters,
            "'*  Returns      : " + returns,
            "'*  Author       : " + author,
            "'*  Date         : " + Today(),
            rule,
            ""};
  }

  static Text Concat(std::initializer_list<Text> parts) {
    Text all;
    for (const Text& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  }
};

// ---- the options dialog ----

TEST_F(AutoCoderTest, OptionsOkWritesTheKindAndFiveFlagsAndCancelWritesNothing) {
  StoreTemplate("Log It", "' log <Procedure Name>");
  auto& dialog = vb::FormInstance<frmAutoCoderOptions>();
  dialog.Show();
  // First run: a stored kind that names no entry leaves "Show"; the templates follow the kinds.
  ASSERT_EQ(dialog.cboErrors.ListCount(), 5);
  EXPECT_EQ(dialog.cboErrors.List(4), "Log It");
  EXPECT_EQ(dialog.cboErrors.Text(), "Show");
  EXPECT_EQ(dialog.chkNoteExistingErrorHandlers.Value(), vb::vbUnchecked);
  EXPECT_EQ(dialog.chkUpdateHeaders.Value(), vb::vbUnchecked);
  // Unchecking a pass greys its sub-option; the greyed box keeps its state and is stored.
  dialog.chkNoteExistingErrorHandlers.Value(vb::vbChecked);
  dialog.chkError.Value(vb::vbUnchecked);
  EXPECT_FALSE(dialog.chkNoteExistingErrorHandlers.Enabled());
  dialog.chkProcedureHeaders.Value(vb::vbUnchecked);
  EXPECT_FALSE(dialog.chkUserName.Enabled());
  dialog.cboErrors.ListIndex(4);
  dialog.cmdCancel.Value(true);
  EXPECT_EQ(Options::ReadText(setting::AutoCoderKind.Key), "True");
  EXPECT_EQ(Options::ReadText(setting::NoteExistingHandlers.Key, "absent"), "absent");
  vb::Unload(dialog);

  auto& again = vb::FormInstance<frmAutoCoderOptions>();
  again.Show();
  EXPECT_EQ(again.chkError.Value(), vb::vbChecked);
  again.chkNoteExistingErrorHandlers.Value(vb::vbChecked);
  again.chkError.Value(vb::vbUnchecked);
  again.cboErrors.ListIndex(4);
  again.cmdOK.Value(true);
  EXPECT_FALSE(again.Visible());
  const std::pair<std::string_view, const char*> stored[] = {
      {setting::AutoCoderKind.Key, "Log It"},         {setting::AutoCoderHandlers.Key, "False"}, {setting::AutoCoderHeaders.Key, "True"},
      {setting::AutoCoderUserName.Key, "True"},       {setting::NoteExistingHandlers.Key, "True"}, {setting::UpdateHeaders.Key, "False"}};
  for (auto [key, value] : stored) EXPECT_EQ(Options::ReadText(key), value) << key;
  vb::Unload(again);

  // A template that no longer exists: "Show" again, and OK stores "Show".
  DeleteRegistryValue(reg::HKEY_CURRENT_USER, SettingsSubkeyPath(SubtreeCustomErrorHandlers), "Log It");
  auto& third = vb::FormInstance<frmAutoCoderOptions>();
  third.Show();
  EXPECT_EQ(third.cboErrors.Text(), "Show");
  EXPECT_FALSE(third.chkNoteExistingErrorHandlers.Enabled());
  EXPECT_EQ(third.chkNoteExistingErrorHandlers.Value(), vb::vbChecked);
  third.cmdOK.Value(true);
  EXPECT_EQ(Options::ReadText(setting::AutoCoderKind.Key), "Show");
}

// ---- the window ----

TEST_F(AutoCoderTest, TheWindowFollowsItsBoxesAndTellsWhenNoCodeWindowIsOpen) {
  frmAutoCoder& w = Open(nullptr);
  EXPECT_EQ(w.cboErrors.Text(), "Show");
  EXPECT_EQ(w.chkErrorHandlers.Value(), vb::vbChecked);
  EXPECT_EQ(w.txtName.Text(), GetCurrentUser());
  w.chkUserName.Value(vb::vbUnchecked);
  EXPECT_TRUE(w.txtName.Locked());
  EXPECT_EQ(w.txtName.Text(), "");
  EXPECT_FALSE(w.txtName.TabStop());
  w.chkUserName.Value(vb::vbChecked);
  EXPECT_FALSE(w.txtName.Locked());
  EXPECT_EQ(w.txtName.Text(), GetCurrentUser());

  w.chkErrorHandlers.Value(vb::vbUnchecked);
  EXPECT_FALSE(w.cboErrors.Enabled());
  EXPECT_TRUE(w.cmdCreate.Enabled());
  w.chkProcedureHeaders.Value(vb::vbUnchecked);
  EXPECT_FALSE(w.cmdCreate.Enabled());
  EXPECT_FALSE(w.txtName.Enabled());
  w.chkProcedureHeaders.Value(vb::vbChecked);
  EXPECT_TRUE(w.cmdCreate.Enabled());

  driver.Button(vb::vbOK);
  w.cmdCreate.Value(true);
  EXPECT_EQ(Lines("msgbox"), (Text{"msgbox [Qorvanette] No code window open! -> OK"}));
  EXPECT_TRUE(Loaded());

  w.Width(2000);
  w.Height(9000);
  EXPECT_EQ(w.Width(), 3590);
  EXPECT_EQ(w.Height(), 4380);
}

// ---- the headers pass ----

TEST_F(AutoCoderTest, NewHeadersGoAboveEachSubAndFunctionWithTheirParametersAndReturns) {
  auto module = Component(vbide::vbext_ct_StdModule, "modTotals",
                          {"Option Explicit", "", "Private Sub Foo()", "    Debug.Print 1", "End Sub", "", "", "",
                           "Public Function Total(ByVal a As Long, ByRef b As String) As Currency", "    Total = a",
                           "End Function", "Public Property Get Name() As String", "End Property",
                           "Function Pick(ByVal max_count As Long, _", "      ByRef strName As String, c As Long) As clsAsset",
                           "End Function"});
  Options::WriteText(setting::AutoCoderHandlers.Key, "False");
  frmAutoCoder& w = Open(module);
  w.txtName.Text("jane");
  w.cmdCreate.Value(true);
  // The name as the box holds it, which a refresh writes too.
  const std::string author = "jane";
  const Text got = LinesOf(*module->CodeModule());
  Text expected = Concat({{"Option Explicit", ""},
                          Header("Foo", "None", "Nothing", author),
                          {"Private Sub Foo()", "    Debug.Print 1", "End Sub", ""},
                          Header("Total", "a As Long, b As String", "Currency", author),
                          {"Public Function Total(ByVal a As Long, ByRef b As String) As Currency", "    Total = a",
                           "End Function", "Public Property Get Name() As String", "End Property"}});
  // The title right after an end gets its header above it, opened by a blank line as a refresh
  // writes it; the third parameter goes on.
  Text pick = Header("Pick", "max_count As Long, strName As String,", "clsAsset", author);
  pick.insert(pick.begin() + 4, "'*               : c As Long");
  expected = Concat({expected, {""}, pick,
                     {"Function Pick(ByVal max_count As Long, _", "      ByRef strName As String, c As Long) As clsAsset",
                      "End Function"}});
  EXPECT_EQ(got, expected);
  EXPECT_FALSE(Loaded());
  // Run again with Update Headers on and the same name: every header is rebuilt as it was.
  Options::WriteText(setting::UpdateHeaders.Key, "True");
  frmAutoCoder& again = Open(module);
  again.txtName.Text("jane");
  again.cmdCreate.Value(true);
  EXPECT_EQ(LinesOf(*module->CodeModule()), expected);
}

// A header's Date is kept as it was written, in the format option's order or in another locale's:
// refreshed by Update Headers and by the code window's Procedure Header, twice each, it reads the
// same; a new header's date follows the option.
TEST_F(AutoCoderTest, ARefreshKeepsTheDateAsWrittenInAnyOrder) {
  vb::UseVirtualClock(vb::ExactDate(2026, 3, 5, 14, 7)->Serial);
  const struct {
    const char* written;  // the format the header was written with
    const char* date;
    const char* refreshed;  // the format at the refreshes
  } cases[] = {
      {"dd/mm/yyyy", "05/03/2026", "dd/mm/yyyy"},
      {"dd.mm.yyyy", "05.03.2026", "dd.mm.yyyy"},
      {"dd-mm-yyyy", "05-03-2026", "dd-mm-yyyy"},
      {"d/m/yy", "5/3/26", "d/m/yy"},
      {"yy/mm/dd", "26/03/05", "yy/mm/dd"},
      {"dd/mm/yyyy hh:nn", "05/03/2026 14:07", "dd/mm/yyyy hh:nn"},
      {"dd.mm.yyyy", "05.03.2026", "dd mmm yyyy"},  // another locale's date under the default
  };
  Options::WriteText(setting::AutoCoderHandlers.Key, "False");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.written) + " then " + c.refreshed);
    Options::WriteText("DefDF17", c.written);
    Options::WriteText(setting::UpdateHeaders.Key, "False");
    auto module = Component(vbide::vbext_ct_StdModule, "modDates" + std::to_string(&c - cases),
                            {"Option Explicit", "", "Public Sub Go()", "End Sub"});
    Open(module).cmdCreate.Value(true);
    const Text once = LinesOf(*module->CodeModule());
    EXPECT_NE(std::find(once.begin(), once.end(), "'*  Date         : " + std::string(c.date)), once.end());
    Options::WriteText("DefDF17", c.refreshed);
    Options::WriteText(setting::UpdateHeaders.Key, "True");
    bool noCallers = true;
    for (int round = 0; round < 2; ++round) {
      Open(module).cmdCreate.Value(true);
      EXPECT_EQ(LinesOf(*module->CodeModule()), once) << round;
      Add_Procedure_Header(*module->CodeModule(), "Go", module->CodeModule()->CountOfLines() - 1, noCallers);
      EXPECT_EQ(LinesOf(*module->CodeModule()), once) << round;
    }
  }
  vb::UseSystemClock();
  EXPECT_TRUE(reports.empty());
}

// A title whose parameters carry long defaults gets a header VB loads: no line past 1,023
// characters, the Parameters field broken before the parameter that would pass it; refreshed, the
// header stays as it was written.
TEST_F(AutoCoderTest, LongParametersBreakByLengthAndARefreshKeepsThem) {
  const std::string x(600, 'x'), y(600, 'y');
  auto module = Component(vbide::vbext_ct_StdModule, "modLong",
                          {"Option Explicit", "", "Public Sub Put(Optional ByVal a As String = \"" + x + "\", _",
                           "        Optional ByVal b As String = \"" + y + "\")", "End Sub"});
  Options::WriteText(setting::AutoCoderHandlers.Key, "False");
  Open(module).cmdCreate.Value(true);
  const Text once = LinesOf(*module->CodeModule());
  for (const std::string& line : once) EXPECT_LE(line.size(), 1023u) << line.substr(0, 40);
  EXPECT_NE(std::find(once.begin(), once.end(), "'*  Parameters   : Optional a As String = \"" + x + "\","), once.end());
  EXPECT_NE(std::find(once.begin(), once.end(), "'*               : Optional b As String = \"" + y + "\""), once.end());
  Options::WriteText(setting::UpdateHeaders.Key, "True");
  Open(module).cmdCreate.Value(true);
  EXPECT_EQ(LinesOf(*module->CodeModule()), once);
}

// A title's parameters are read by character in every page: a name whose characters end in "\" or
// a letter, before the "(" or in the list, is one name.
TEST_F(AutoCoderTest, TitlesOfEveryPageGiveTheirParametersByCharacter) {
  const struct {
    unsigned page;
    const char* title;  // UTF-8
    const char* parameters;
  } cases[] = {
      {949, "Private Sub 저장(ByVal a As Long)", "a As Long"},
      {949, "Public Function 합계(ByVal 값 As Long, ByRef 이름 As String) As Currency", "값 As Long, 이름 As String"},
      {949, "Private Sub 저장()", "None"},
      {932, "Private Sub 表示(ByVal 表 As Long, ByRef ソ As String, ヂ As Long)", "表 As Long, ソ As String,\r'*               : ヂ As Long"},
      {932, "Private Sub 表示()", "None"},
      {936, "Public Function 合计(ByVal 值 As Long, Optional s As String = \"表,)\") As Currency",
       "值 As Long, Optional s As String = \"表,)\""},
      {950, "Private Sub 功能(ByVal 功 As Long)", "功 As Long"},
  };
  auto module = Component(vbide::vbext_ct_ClassModule, "clsPages", {});
  frmAutoCoder& w = Open(module);
  for (const auto& c : cases) {
    const qvtest::CodePageInForce page(c.page);
    SCOPED_TRACE(std::to_string(c.page) + " " + c.title);
    auto cm = module->CodeModule();
    if (cm->CountOfLines() > 0) cm->DeleteLines(1, cm->CountOfLines());
    cm->InsertLines(1, vb::Utf8ToAnsi(c.title) + "\r\nEnd Sub");
    EXPECT_EQ(vb::AnsiToUtf8(w.Find_Parameter_String(*cm, 1)), c.parameters);
  }
}

// A comment that goes on with " _" right after the declarations or right after an End Sub holds
// its next line: the header goes below the whole comment, and a second run finds it there.
TEST_F(AutoCoderTest, AHeaderNeverGoesInsideAContinuedComment) {
  Options::WriteText(setting::AutoCoderHandlers.Key, "False");
  const Text lines{"Option Explicit",     "Private mlngCount As Long ' counts _", "    the rows read",
                   "Private Sub A()",     "End Sub",
                   "' B reads the rest _", "  of the file",
                   "Private Sub B()",     "End Sub"};
  auto module = Component(vbide::vbext_ct_StdModule, "modComments", lines);
  frmAutoCoder& w = Open(module);
  w.txtName.Text("jane");
  w.cmdCreate.Value(true);
  const Text once = LinesOf(*module->CodeModule());
  for (const auto& [first, second] : {std::pair{lines[1], lines[2]}, std::pair{lines[5], lines[6]}}) {
    const auto at = std::find(once.begin(), once.end(), first);
    ASSERT_NE(at, once.end()) << first;
    EXPECT_EQ(*(at + 1), second);
  }
  EXPECT_EQ(std::count(once.begin(), once.end(), "'*  Name         : A"), 1);
  EXPECT_EQ(std::count(once.begin(), once.end(), "'*  Name         : B"), 1);
  frmAutoCoder& again = Open(module);
  again.txtName.Text("jane");
  again.cmdCreate.Value(true);
  EXPECT_EQ(LinesOf(*module->CodeModule()), once);
}

// Headers written with the indent option are found again: a second run adds none, and a rebuild
// replaces each.
TEST_F(AutoCoderTest, IndentedHeadersAreFoundAgainOnTheNextRun) {
  Options::WriteText("InHe4", "True");
  Options::WriteText("TaHe5", "1");
  Options::WriteText(setting::AutoCoderHandlers.Key, "False");
  auto module = Component(vbide::vbext_ct_StdModule, "modTotals",
                          {"Option Explicit", "", "Private Sub Foo()", "End Sub", "", "Public Sub Bar()", "End Sub"});
  Open(module).cmdCreate.Value(true);
  const Text once = LinesOf(*module->CodeModule());
  const std::string rule = "\t'" + std::string(75, '*');
  EXPECT_EQ(std::count(once.begin(), once.end(), rule), 4);
  Open(module).cmdCreate.Value(true);
  EXPECT_EQ(LinesOf(*module->CodeModule()), once);
  // Rebuilt, each stays one header.
  Options::WriteText(setting::UpdateHeaders.Key, "True");
  Open(module).cmdCreate.Value(true);
  const Text rebuilt = LinesOf(*module->CodeModule());
  EXPECT_EQ(std::count(rebuilt.begin(), rebuilt.end(), rule), 4);
  EXPECT_EQ(rebuilt.size(), once.size());
}

TEST_F(AutoCoderTest, DeclarationsGiveTheirParametersAndReturnType) {
  auto module = Component(vbide::vbext_ct_ClassModule, "clsShapes", {});
  frmAutoCoder& w = Open(module);
  struct Case {
    Text declaration;
    const char* parameters;
    const char* returns;
  } cases[] = {
      {{"Private Sub Foo()"}, "None", "Nothing"},
      {{"Friend Function Area(ByVal dblSide As Double) As Double ' in square units"}, "dblSide As Double", "Double"},
      {{"Public Function Items(strKeys() As String) As Variant()"}, "strKeys() As String", "Variant()"},
      {{"Function Make(Optional ByVal strName As String = \"it's\") As clsAsset"},
       "Optional strName As String = \"it's\"", "clsAsset"},
      {{"Function Last(a As Long) ' As Boolean"}, "a As Long", "Nothing"},
      {{"Public Function Mix(a As Long, _", "    b As String) _", "    As String"}, "a As Long, b As String", "String"},
      {{"Public Function Typed$(ByVal s$)"}, "s$", "String"},
      {{"Public Sub Put(Bytes() As Byte, _", "    ByVal n As Long)"}, "Bytes() As Byte, n As Long", "Nothing"},
      // A default's literal is text: its ")" closes nothing and its "," parts nothing.
      {{"Function Fmt(Optional ByVal s As String = \"a,b)\", _", "    ByVal n As Long) As String"},
       "Optional s As String = \"a,b)\", n As Long", "String"},
  };
  for (const Case& c : cases) {
    auto cm = module->CodeModule();
    if (cm->CountOfLines() > 0) cm->DeleteLines(1, cm->CountOfLines());
    cm->InsertLines(1, vb::Join(c.declaration, "\r\n") + "\r\nEnd Function");
    EXPECT_EQ(w.Find_Parameter_String(*cm, 1), c.parameters) << c.declaration[0];
    EXPECT_EQ(w.Find_Procedure_Return_Type(*cm, 1), c.returns) << c.declaration[0];
  }
}

TEST_F(AutoCoderTest, UpdateHeadersRebuildsAHeaderAroundItsDescriptionDateAndParameterNotes) {
  const std::string rule = "'" + std::string(75, '*');
  auto module = Component(vbide::vbext_ct_ClassModule, "clsOrders",
                          {"Option Explicit", "", rule, "'*  Name         : Add", "'*  Description  : Adds an order",
                           "'*  Parameters   : a - Long the count", "'*  Returns      : Nothing",
                           "'*  Author       : someone", "'*  Date         : 02 Mar 2020", rule, "",
                           "Public Sub Add(ByVal a As Long, b As String)", "End Sub"});
  Options::WriteText(setting::AutoCoderHandlers.Key, "False");
  Options::WriteText(setting::UpdateHeaders.Key, "True");
  frmAutoCoder& w = Open(module);
  w.txtName.Text("Jane Doe");
  w.cmdCreate.Value(true);
  const Text lines = LinesOf(*module->CodeModule());
  auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("'*  Description  : Adds an order"));
  EXPECT_TRUE(has("'*  Date         : 02 Mar 2020"));
  EXPECT_TRUE(has("'*  Author       : Jane Doe"));
  EXPECT_TRUE(has("'*  Parameters   : a As Long the count, b As String"));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), rule), 2);
  EXPECT_EQ(lines.back(), "End Sub");
}

// A header written while the Name field was off is refreshed in place, the Description kept, and
// a run under the same options again leaves it as it was.
TEST_F(AutoCoderTest, UpdateHeadersRefreshesAHeaderWrittenWithoutItsNameField) {
  const std::string rule = "'" + std::string(75, '*');
  auto module = Component(vbide::vbext_ct_StdModule, "modOrders",
                          {"Option Explicit", "", rule, "'*  Description  : Adds an order",
                           "'*  Parameters   : a As Long the count", "'*  Returns      : Nothing",
                           "'*  Author       : someone", "'*  Date         : 02 Mar 2020", rule, "",
                           "Public Sub Add(ByVal a As Long)", "End Sub"});
  const Text before = LinesOf(*module->CodeModule());
  Options::WriteText("SN25", "False");
  Options::WriteText(setting::AutoCoderHandlers.Key, "False");
  Options::WriteText(setting::UpdateHeaders.Key, "True");
  for (int run = 1; run <= 2; ++run) {
    frmAutoCoder& w = Open(module);
    w.txtName.Text("someone");
    w.cmdCreate.Value(true);
    EXPECT_EQ(LinesOf(*module->CodeModule()), before) << run;
  }
  EXPECT_TRUE(reports.empty());
}

// A blank line that holds blanks between two procedures stays as it is when the second run
// refreshes the header written under it.
TEST_F(AutoCoderTest, ARefreshKeepsTheBlankLineAboveTheHeaderAsItWas) {
  auto module = Component(vbide::vbext_ct_StdModule, "modJobs",
                          {"Option Explicit", "", "Public Sub A()", "    x = 1", "End Sub", " ", "Public Sub B()",
                           "    x = 2", "End Sub", "    ", "Public Sub C()", "End Sub"});
  Options::WriteText(setting::UpdateHeaders.Key, "True");
  Text once;
  for (int run = 1; run <= 2; ++run) {
    frmAutoCoder& w = Open(module);
    w.txtName.Text("Jane");
    w.cmdCreate.Value(true);
    if (run == 1) once = LinesOf(*module->CodeModule());
  }
  EXPECT_EQ(LinesOf(*module->CodeModule()), once);
  // B's, and three in each handler.
  EXPECT_EQ(std::count(once.begin(), once.end(), " "), 1 + 3 * 3) << vb::Join(once, "|");
  EXPECT_EQ(std::count(once.begin(), once.end(), "    "), 1);
  EXPECT_TRUE(reports.empty());
}

// A procedure titled and ended one blank in, a comment and Dims below its title and a neighbour with
// a handler a few lines below its End, in a module whose code starts with an empty line and a line
// of one blank: the first run gives it its handler (its End is its End, however indented), and
// later runs, refreshing the headers, change nothing.
TEST_F(AutoCoderTest, AnIndentedProcedureGetsItsHandlerAtTheFirstRunAndRunsAgainChangeNothing) {
  for (const auto type : {vbide::vbext_ct_StdModule, vbide::vbext_ct_ClassModule}) {
    auto module = Component(type, type == vbide::vbext_ct_StdModule ? "modDays" : "clsDays",
                            {"", " ", "Public Function First(ByVal a As Long) As Long", "    First = a + 1",
                             "End Function", "", " Function GetMonthDay(month_number) As Integer",
                             "    ' the days of a month", "    Dim days As Integer", "    days = 30",
                             "    GetMonthDay = days", " End Function", "", "Public Sub Last()",
                             "    On Error GoTo Failed", "    Debug.Print GetMonthDay(1)", "    Exit Sub", "Failed:",
                             "    Debug.Print Err.Description", "End Sub"});
    Options::WriteText(setting::UpdateHeaders.Key, "True");
    Text once;
    for (int run = 1; run <= 3; ++run) {
      frmAutoCoder& w = Open(module);
      w.txtName.Text("Jane");
      w.cmdCreate.Value(true);
      if (run == 1) once = LinesOf(*module->CodeModule());
      EXPECT_EQ(LinesOf(*module->CodeModule()), once) << module->Name() << " run " << run;
    }
    const auto title = std::find(once.begin(), once.end(), "Function GetMonthDay(month_number) As Integer");
    ASSERT_NE(title, once.end()) << vb::Join(once, "|");
    EXPECT_EQ(*(title + 2), "On Error Goto errHandler") << module->Name();
    EXPECT_EQ(std::count(once.begin(), once.end(), "On Error Goto errHandler"), 2) << module->Name();
    EXPECT_TRUE(reports.empty());
  }
}

// Optional parameters and those on a continuation line keep their own notes only; a refresh run
// again leaves the header as it was.
TEST_F(AutoCoderTest, RefreshingOptionalAndContinuedParametersKeepsEachNoteOnce) {
  const std::string rule = "'" + std::string(75, '*');
  auto module = Component(vbide::vbext_ct_ClassModule, "clsOrders",
                          {"Option Explicit", "", rule, "'*  Name         : Pick", "'*  Description  : Picks one",
                           "'*  Parameters   : a As Long, Optional b As String = \"\",",
                           "'*               : Optional c As Boolean = False the flag", "'*  Returns      : Long",
                           "'*  Author       : someone", "'*  Date         : 02 Mar 2020", rule, "",
                           "Public Function Pick(ByVal a As Long, Optional ByVal b As String = \"\", "
                           "Optional c As Boolean = False) As Long",
                           "End Function"});
  Options::WriteText(setting::AutoCoderHandlers.Key, "False");
  Options::WriteText(setting::UpdateHeaders.Key, "True");
  for (int run = 0; run < 2; ++run) {
    frmAutoCoder& w = Open(module);
    w.cmdCreate.Value(true);
    const Text lines = LinesOf(*module->CodeModule());
    auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("'*  Parameters   : a As Long, Optional b As String = \"\",")) << run;
    EXPECT_TRUE(has("'*               : Optional c As Boolean = False the flag")) << run;
  }
}

TEST_F(AutoCoderTest, AReadOnlyModuleIsToldOnceAndStaysAsItWas) {
  auto module = Component(vbide::vbext_ct_StdModule, "modLocked",
                          {"Option Explicit", "", "", "", "Sub A()", "End Sub", "Sub B()", "End Sub"});
  const Text before = LinesOf(*module->CodeModule());
  MakeReadOnly(*module);
  Options::WriteText(setting::AutoCoderHandlers.Key, "False");
  frmAutoCoder& w = Open(module);
  driver.Button(vb::vbOK);
  w.cmdCreate.Value(true);
  EXPECT_EQ(Lines("msgbox"),
            (Text{"msgbox [Qorvanette] Either the file modLocked is readonly or it's checked in within Source Code "
                  "control. -> OK"}));
  EXPECT_TRUE(Lines("error").empty());
  EXPECT_EQ(LinesOf(*module->CodeModule()), before);
  EXPECT_TRUE(Loaded());
}

// ---- the error-handler pass ----

TEST_F(AutoCoderTest, ProceduresWithoutAnOnErrorGetTheKindAndTheOthersAreListed) {
  auto module = Component(vbide::vbext_ct_ClassModule, "clsOrders",
                          {"Option Explicit", "", "Public Sub Save()", "    Debug.Print 1", "End Sub", "",
                           "Public Sub Load()", "    On Error Resume Next", "    Debug.Print 2", "End Sub", "",
                           "Private Sub Check()", "    ' On Error Resume Next", "    Debug.Print 3", "End Sub", "",
                           "Public Property Get Count() As Long", "End Property"});
  Options::WriteText(setting::AutoCoderHeaders.Key, "False");
  Options::WriteText(setting::NoteExistingHandlers.Key, "True");
  frmAutoCoder& w = Open(module);
  driver.Button(vb::vbOK);
  w.cmdCreate.Value(true);
  ASSERT_EQ(Lines("msgbox").size(), 1u);
  EXPECT_EQ(vb::Clipboard().GetText(), "Load\r\n");
  const Text lines = LinesOf(*module->CodeModule());
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "On Error Goto errHandler"), 2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "\t    Err.Source = Err.Source & \".\"  & typename(Me) & \".Save\""), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "\t    Err.Source = Err.Source & \".\"  & typename(Me) & \".Check\""), 1);
  // Load kept as it was, the property untouched, no module-name constant in a class.
  auto at = std::find(lines.begin(), lines.end(), "Public Sub Load()");
  ASSERT_NE(at, lines.end());
  EXPECT_EQ(Text(at, at + 4), (Text{"Public Sub Load()", "    On Error Resume Next", "    Debug.Print 2", "End Sub"}));
  EXPECT_EQ(Text(lines.end() - 2, lines.end()), (Text{"Public Property Get Count() As Long", "End Property"}));
  for (const std::string& line : lines) EXPECT_THAT(line, testing::Not(HasSubstr("VB_MODULE_NAME")));
  EXPECT_FALSE(Loaded());
}

// One-line procedures, as interfaces are written: each keeps its line and gets its own header, the
// report names them, and the next procedure gets its own handler under its own name and kind.
TEST_F(AutoCoderTest, OneLineProceduresKeepTheirLineGetTheirOwnHeaderAndAreReported) {
  const Text code = {"Option Explicit",
                     "",
                     "Public Sub Reset(): End Sub",
                     "Public Function Total() As Long: End Function",
                     "Public Sub CloseReader(ByVal Force As Boolean): End Sub ' closes",
                     "Public Property Get Count() As Long: End Property",
                     "",
                     "Public Function Work() As Long",
                     "    Work = 1",
                     "End Function"};
  for (const char* kind : {"Show", "Log It"}) {
    SCOPED_TRACE(kind);
    StoreTemplate("Log It", "' logged in <Procedure Name>");
    Options::WriteText(setting::AutoCoderKind.Key, kind);
    auto module = Component(vbide::vbext_ct_ClassModule, std::string("IReader") + kind[0], code);
    for (int run = 1; run <= 2; ++run) {
      transcript.clear();
      driver.Button(vb::vbOK);
      frmAutoCoder& w = Open(module);
      w.txtName.Text("jane");
      w.cmdCreate.Value(true);
      EXPECT_EQ(Lines("msgbox"),
                (Text{"msgbox [Qorvanette] These procedures are written on one line, where no error handler fits; "
                      "they were left as they were:\\n\\nReset\\nTotal\\nCloseReader\\n -> OK"}))
          << run;
    }
    const Text lines = LinesOf(*module->CodeModule());
    const std::string joined = vb::Join(lines, "\n");
    for (std::size_t i = 2; i <= 5; ++i)
      EXPECT_EQ(std::count(lines.begin(), lines.end(), code[i]), 1) << code[i] << "\n" << joined;
    // Each header stands directly above its own procedure.
    for (const auto& [name, title] : std::vector<std::pair<std::string, std::string>>{
             {"Reset", code[2]}, {"Total", code[3]}, {"CloseReader", code[4]}, {"Work", code[7]}}) {
      auto at = std::find(lines.begin(), lines.end(), title);
      ASSERT_NE(at, lines.end()) << joined;
      ASSERT_GE(at - lines.begin(), 8) << joined;
      EXPECT_EQ(*(at - 8), "'*  Name         : " + name) << joined;
      EXPECT_EQ(std::count(lines.begin(), lines.end(), "'*  Name         : " + name), 1) << joined;
    }
    EXPECT_THAT(joined, HasSubstr("'*  Returns      : Long\n'*  Author       : jane\n'*  Date         : " + Today() +
                                  "\n'" + std::string(75, '*') + "\n\nPublic Function Total"));
    EXPECT_THAT(joined, HasSubstr("'*  Parameters   : Force As Boolean\n"));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "On Error Goto errHandler"), 1) << joined;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Exit Function"), 1) << joined;
    EXPECT_THAT(joined, testing::Not(HasSubstr("Exit Sub")));
    if (std::string(kind) == "Show")
      EXPECT_THAT(joined, HasSubstr("typename(Me) & \".Work\""));
    else
      EXPECT_THAT(joined, HasSubstr("' logged in Work"));
    EXPECT_EQ(lines.back(), "End Function");
  }
  EXPECT_TRUE(reports.empty());
}

// A custom kind finds each procedure's End as the standard kinds do: a module's closing #End If
// stays, and a procedure with code in front of its End is left as it was and named in the report.
TEST_F(AutoCoderTest, HandlersStayInsideTheirProcedureOrAreReported) {
  StoreTemplate("Log It", "LogError Err, <Module Name>, \"<Procedure Name>\"");
  auto module = Component(vbide::vbext_ct_ClassModule, "clsGuarded",
                          {"Option Explicit", "#If True Then", "Public Sub Crowded()", "    x = 1: End Sub",
                           "Private Function F(ByVal x As Long) As Long", "    F = x", "End Function", "#End If"});
  Options::WriteText(setting::AutoCoderHeaders.Key, "False");
  Options::WriteText(setting::AutoCoderKind.Key, "Log It");
  frmAutoCoder& w = Open(module);
  driver.Button(vb::vbOK);
  w.cmdCreate.Value(true);
  EXPECT_EQ(LinesOf(*module->CodeModule()),
            (Text{"Option Explicit", "#If True Then", "Public Sub Crowded()", "    x = 1: End Sub",
                  "Private Function F(ByVal x As Long) As Long", "", "On Error Goto errHandler", "", "    F = x", "",
                  "Exit Function", " ", "errHandler:", " ", "LogError Err, TypeName (Me), \"F\"", "End Function",
                  "#End If"}));
  EXPECT_EQ(Lines("msgbox"), (Text{"msgbox [Qorvanette] These procedures end on a line with code in front of the End, "
                                   "where no error handler fits; they were left as they were:\\n\\nCrowded\\n -> OK"}));
  EXPECT_TRUE(reports.empty());
}

// Functions titled in both #If branches: one with code of its own under each title gets an On Error
// line in each build, twice run as once; one whose titles no one handler serves is named in the
// report. No error window either way, and the module-name constant only where a handler uses it.
TEST_F(AutoCoderTest, TitlesInBothBranchesGetAHandlerForEachBuildOrAreReported) {
  const Text inIde = {"#If VBA7 Then", "Public Function InIDE() As Boolean", "    InIDE = True", "#Else",
                      "Public Function InIDE(Optional ByRef B As Boolean = True) As Boolean", "    InIDE = False",
                      "#End If", "End Function"};
  const Text nested = {"#If VBA7 Then", "Public Function Odd() As Long", "    Odd = 1", "#Else", "#If Win64 Then",
                       "Public Function Odd() As Long", "#End If", "    Odd = 2", "#End If", "End Function"};
  Options::WriteText(setting::AutoCoderHeaders.Key, "False");
  Options::WriteText(setting::AutoCoderKind.Key, "Show");
  auto served = Component(vbide::vbext_ct_StdModule, "modIDE", Concat({{"Option Explicit", ""}, inIde}));
  for (int run = 1; run <= 2; ++run) {
    frmAutoCoder& w = Open(served);
    w.cmdCreate.Value(true);
  }
  const Text lines = LinesOf(*served->CodeModule());
  const std::string joined = vb::Join(lines, "\n");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "On Error Goto errHandler"), 2) << joined;
  EXPECT_EQ(std::count(lines.begin(), lines.end(), " errHandler: "), 1) << joined;
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Private Const VB_MODULE_NAME = \".modIDE\" '* Used in Error Handling"),
            1)
      << joined;
  EXPECT_THAT(joined, HasSubstr("\n    InIDE = False\n#End If\n\nExit Function\n"));
  EXPECT_TRUE(Lines("msgbox").empty());

  auto odd = Component(vbide::vbext_ct_StdModule, "modOdd", Concat({{"Option Explicit", ""}, nested}));
  driver.Button(vb::vbOK);
  frmAutoCoder& w = Open(odd);
  w.cmdCreate.Value(true);
  EXPECT_EQ(LinesOf(*odd->CodeModule()), Concat({{"Option Explicit", ""}, nested}));
  EXPECT_EQ(Lines("msgbox"), (Text{"msgbox [Qorvanette] These procedures are titled in #If branches where no one error "
                                   "handler serves every build; they were left as they were:\\n\\nOdd\\n -> OK"}));
  EXPECT_TRUE(Lines("error").empty());
  EXPECT_TRUE(reports.empty());
}

TEST_F(AutoCoderTest, ACustomKindWritesItsTemplateAndAMissingOneEndsThePass) {
  StoreTemplate("Log It", "' logged in <Procedure Name>");
  auto module = Component(vbide::vbext_ct_StdModule, "modJobs",
                          {"Option Explicit", "", "Public Sub RunJob()", "    Debug.Print 1", "End Sub", "",
                           "Public Sub StopJob()", "    Debug.Print 2", "End Sub"});
  Options::WriteText(setting::AutoCoderHeaders.Key, "False");
  Options::WriteText(setting::AutoCoderKind.Key, "Log It");
  frmAutoCoder& w = Open(module);
  EXPECT_EQ(w.cboErrors.Text(), "Log It");
  w.cmdCreate.Value(true);
  Text lines = LinesOf(*module->CodeModule());
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "' logged in RunJob"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "' logged in StopJob"), 1);
  // A template that does not name its module brings no module-name constant.
  EXPECT_EQ(vb::Join(lines, "\n").find("VB_MODULE_NAME"), std::string::npos);

  auto other = Component(vbide::vbext_ct_StdModule, "modOther",
                         {"Public Sub One()", "End Sub", "Public Sub Two()", "End Sub"});
  frmAutoCoder& again = Open(other);
  DeleteRegistryValue(reg::HKEY_CURRENT_USER, SettingsSubkeyPath(SubtreeCustomErrorHandlers), "Log It");
  driver.Button(vb::vbOK);
  transcript.clear();
  again.cmdCreate.Value(true);
  EXPECT_EQ(Lines("msgbox"), (Text{"msgbox [Qorvanette] Custom error 'Log It' not found! -> OK"}));
  lines = LinesOf(*other->CodeModule());
  EXPECT_EQ(Text(lines.end() - 4, lines.end()), (Text{"Public Sub One()", "End Sub", "Public Sub Two()", "End Sub"}));
}

}  // namespace
}  // namespace qv::test
