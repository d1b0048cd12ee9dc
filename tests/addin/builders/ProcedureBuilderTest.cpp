// The Procedure Builder: its checks, the procedure it writes, its stored defaults and their dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "BuildersTest.h"
#include "builders/ErrorHandlers.h"
#include "builders/ProcedureBuilderDefaults.h"
#include "builders/PropertyGenerator.h"
#include "builders/frmProcedureBuilder.h"
#include "builders/frmProcedureBuilderOptions.h"
#include "codemodel/ProcedureHeader.h"
#include "core/modGeneral.h"
#include "forms/Automation.h"
#include "registry/Registry.h"
#include "registry/Settings.h"
#include "support/CodePageInForce.h"
#include "support/TrailByteNames.h"
#include "vbrt/runtime/Dates.h"
#include "vbrt/runtime/Format.h"
#include "vbrt/text/CodePage.h"

namespace qv::test {
namespace {

namespace va = vb::automation;
using Text = std::vector<std::string>;

class ProcedureBuilderTest : public BuildersTest {
 protected:
  void SetUp() override {
    BuildersTest::SetUp();
    CreateDefaultSettings();
    Options::WriteText("dfgdfgdf34jhg", "True");
    Options::WriteText("dsfgs56djfhgysdjig", "user1");
    target = Component(vbide::vbext_ct_ClassModule, "clsCustomers", {"Option Explicit", "", "Public Sub A()", "End Sub"});
  }

  // Opens the window on the component as its launcher primes it.
  frmProcedureBuilder& Open(const std::shared_ptr<vbide::VBComponent>& component) {
    vbe.SetSelectedVBComponent(component);
    frmProcedureBuilder& window = vb::FormInstance<frmProcedureBuilder>();
    window.VBInstance = &vbe;
    window.LoadErrorsAndTypes();
    window.ApplyDefaults();
    window.Show();
    return window;
  }

  static void Set(const std::string& control, const std::string& value) {
    va::SetValue("frmProcedureBuilder." + control, value);
  }

  void FindCustomer() {
    Set("cboScope", "Private");
    Set("cboType", "Function");
    Set("txtName", "FindCustomer");
    Set("txtDesc", "finds a customer by number.");
    Set("cboReturns", "Boolean");
    Set("txtParaName1", "lngID");
    Set("cboPara1", "Long");
    Set("txtParaName2", "strName");
    Set("cboParaByVal2", "ByRef");
    Set("cboPara2", "String");
    Set("txtParaName3", "blnExact");
    Set("cboPara3", "Boolean");
    Set("chkPara3Opt", "1");
    Set("cboErrors", "Show");
  }

  std::shared_ptr<vbide::VBComponent> target;
};

// Both builders capitalise after a "_" of its own, never after a second byte 5F (ダ in 932).
TEST_F(ProcedureBuilderTest, NamesAreCapitalisedAfterTheirOwnUnderscores) {
  auto& window = Open(target);
  for (const auto& row : qvtest::kTrailByteNames) {
    qvtest::CodePageInForce page(row.codePage);
    SCOPED_TRACE(row.shown);
    const std::string& w = row.word;
    EXPECT_EQ(window.Cap(w + "open_" + w + "bc_x"), w + "open_" + w + "bc_X");
    EXPECT_EQ(window.Cap("find" + w + "_a"), "Find" + w + "_A");
    EXPECT_EQ(Cap(" " + w + "open_" + w + "bc_x "), w + "open_" + w + "bc_X");
  }
}

TEST_F(ProcedureBuilderTest, TheDescribedProcedureIsAppendedWithHeaderAndHandler) {
  WriteProcedureDefaults(std::string(AnyProject), BuiltInProcedureDefaults());
  Open(target);
  FindCustomer();
  va::Click("frmProcedureBuilder.cmdOK");
  const Text lines = LinesOf(*target->CodeModule());
  const std::string rule = "'" + std::string(75, '*');
  const Text expected = {
      "Option Explicit", "", "Public Sub A()", "End Sub", "", rule, "'*  Name         : FindCustomer",
      "'*  Description  : Finds a customer by number.", "'*  Parameters   : lngID - Long, strName - String",
      "'*               : Optional blnExact - Boolean", "'*  Returns      : Boolean", "'*  Author       : user1",
      "'*  Date         : " + vb::Format(vb::Date(), "dd mmm yyyy"), rule, "",
      "Private Function FindCustomer(ByVal lngID AS Long, ByRef strName AS String, _ ",
      std::string(30, ' ') + "Optional ByVal blnExact AS Boolean) AS Boolean", "", "On Error Goto errHandler", "", "", "",
      "Exit Function ", "", "errHandler:", "", "\tWith frmVBError",
      "\t\tErr.Source = Err.Source & \".\"& TypeName(Me) & \".FindCustomer\" ", "\t\tSet .Error = Err", "",
      "\t\t.Show vbModal", "\t\tSet frmVBError = NOTHING", "\tEnd With", "", "End Function ", ""};
  EXPECT_EQ(lines, expected);
  long line = 0, endLine = 0;
  vb::Column column, endColumn;
  target->CodeModule()->CodePane()->GetSelection(line, column, endLine, endColumn);
  EXPECT_EQ(line, 5 + 16);
  // OK hid the window, reset for the next procedure.
  frmProcedureBuilder& window = vb::FormInstance<frmProcedureBuilder>();
  EXPECT_FALSE(window.Visible());
  EXPECT_EQ(window.txtName.Text(), "");
  EXPECT_EQ(window.cboErrors.Text(), "");
  EXPECT_TRUE(reports.empty());
}

// A store whose code indent option was deleted still builds: the Procedure Builder and the error
// handler a code command adds indent alike, as a first run leaves the option (on), CodeTabs deep.
TEST_F(ProcedureBuilderTest, AMissingCodeIndentOptionIndentsAsTheCodeCommandsDo) {
  vb::DeleteSetting(gstrAppName, SectionOptions, "IC2");
  Options::WriteText("TaCo3", "2");
  WriteProcedureDefaults(std::string(AnyProject), BuiltInProcedureDefaults());
  Open(target);
  FindCustomer();
  va::Click("frmProcedureBuilder.cmdOK");
  const Text built = LinesOf(*target->CodeModule());
  EXPECT_NE(std::find(built.begin(), built.end(), "\t\tWith frmVBError"), built.end());

  auto other = Component(vbide::vbext_ct_StdModule, "modOther", {"Option Explicit", "", "Public Sub B()", "    x = 1", "End Sub"});
  Add_Show_Error_Code(*other->CodeModule(), "B", 4);
  const Text handled = LinesOf(*other->CodeModule());
  EXPECT_NE(std::find(handled.begin(), handled.end(), "\t\tWith frmVBError "), handled.end());
  EXPECT_TRUE(reports.empty());
}

// A procedure the module already calls in another spelling of its letters (a and an acute, as a
// Windows Vietnamese keyboard writes it in 1258, where the name was typed with á whole) is declared
// as the module spells it: the call and the title are one VB name.
TEST_F(ProcedureBuilderTest, ANameTypedInAnotherSpellingTakesTheModulesOwn) {
  const qvtest::CodePageInForce vietnamese(1258);
  target->CodeModule()->InsertLines(4, "    Kha\xEC" "ch");
  Open(target);
  Set("cboType", "Sub");
  Set("txtName", "Kh\xE1" "ch");
  va::Click("frmProcedureBuilder.cmdOK");
  const std::string written = vb::Join(LinesOf(*target->CodeModule()), "\n");
  EXPECT_EQ(written.find("\xE1"), std::string::npos) << written;
  EXPECT_NE(written.find("Sub Kha\xEC" "ch("), std::string::npos) << written;
}

// With a spacer line after each field, the Procedure Builder writes one after History too, its
// header's last field; a header Create_Header writes ends on the History line, the rule right below.
TEST_F(ProcedureBuilderTest, OnlyTheBuildersHeaderHasASpacerAfterHistory) {
  Options::WriteText("BLInH6", "True");
  Options::WriteText("SH33", "True");
  WriteProcedureDefaults(std::string(AnyProject), BuiltInProcedureDefaults());
  Open(target);
  FindCustomer();
  va::Click("frmProcedureBuilder.cmdOK");
  const std::string rule = "'" + std::string(75, '*');
  const auto after = [](const Text& lines, const std::string& line) {
    const auto at = std::find(lines.begin(), lines.end(), line);
    return at == lines.end() || at + 1 == lines.end() ? Text{} : Text(at + 1, std::min(at + 3, lines.end()));
  };
  const Text built = LinesOf(*target->CodeModule());
  EXPECT_EQ(after(built, "'*  History      : "), (Text{"'* ", rule}));
  EXPECT_EQ(after(built, "'*  Date         : " + vb::Format(vb::Date(), "dd mmm yyyy")), (Text{"'* ", "'*  History      : "}));

  auto other = Component(vbide::vbext_ct_StdModule, "modOther", {"Option Explicit", "", "Public Sub B()", "End Sub"});
  Create_Header(*other->CodeModule(), "B", "None", "Nothing", 3, "", "user1", "", "1 Jan 2001");
  const Text written = LinesOf(*other->CodeModule());
  EXPECT_EQ(after(written, "'*  History      : "), (Text{rule, ""}));  // then the line after the header
  EXPECT_TRUE(reports.empty());
}

// A Thai description longer than the rule is cut into lines that each begin with a letter, never
// with a vowel or tone mark parted from it, at each offset of the syllables from the width.
// The header's description lines are cut where a letter starts: a Thai letter keeps its tone marks
// and SARA AM (ที่ อ ยู่ น้ำ), which never start a line.
TEST_F(ProcedureBuilderTest, ADescriptionIsCutWithEachMarkOnItsLetter) {
  WriteProcedureDefaults(std::string(AnyProject), BuiltInProcedureDefaults());
  vb::SetCodePage(874);
  const std::string letters[] = {"\xB7\xD5\xE8", "\xCD", "\xC2\xD9\xE8", "\xB9\xE9\xD3"};
  for (std::size_t offset = 0; offset < 3; ++offset) {
    SCOPED_TRACE(offset);
    std::string description(offset + 1, 'A');
    std::set<std::size_t> starts;  // where a letter with its marks starts
    for (std::size_t k = 0; description.size() < 150; ++k) {
      starts.insert(description.size());
      description += letters[k % 4];
    }
    auto module = Component(vbide::vbext_ct_StdModule, "modThai" + std::to_string(offset), {"Option Explicit"});
    Open(module);
    Set("cboScope", "Private");
    Set("cboType", "Sub");
    Set("txtName", "Work");
    Set("txtDesc", description);
    va::Click("frmProcedureBuilder.cmdOK");
    std::string joined;
    for (const std::string& line : LinesOf(*module->CodeModule())) {
      for (const std::string lead : {"'*  Description  : ", "'*               : "}) {
        if (!line.starts_with(lead)) continue;
        ASSERT_GT(line.size(), lead.size());
        EXPECT_TRUE(joined.size() <= offset || starts.contains(joined.size())) << line;
        joined += line.substr(lead.size());
      }
    }
    EXPECT_EQ(joined, description);
  }
  vb::SetCodePage(0);
  EXPECT_TRUE(reports.empty());
}

// A value set into a box past its MaxLength, as a paste does, keeps whole characters in every
// double-byte page, whichever byte the length ends on: each line the builder writes reads in the
// page.
TEST_F(ProcedureBuilderTest, ABoxSetPastItsLengthWritesWholeCharacters) {
  WriteProcedureDefaults(std::string(AnyProject), BuiltInProcedureDefaults());
  int made = 0;
  ForEachValuePastItsLength({"txtName", "txtDesc", "txtParaName1"}, [&](const char* box, const std::string& value) {
    auto module = Component(vbide::vbext_ct_StdModule, "modPast" + std::to_string(++made), {"Option Explicit"});
    Open(module);
    Set("cboScope", "Private");
    Set("cboType", "Sub");
    Set("txtName", "Work");
    Set("txtDesc", "works.");
    Set("txtParaName1", "lngID");
    Set("cboPara1", "Long");
    Set(box, value);
    va::Click("frmProcedureBuilder.cmdOK");
    EXPECT_GT(module->CodeModule()->CountOfLines(), 1);
    for (const std::string& line : LinesOf(*module->CodeModule())) EXPECT_TRUE(ReadsWhole(line)) << line;
  });
  EXPECT_TRUE(reports.empty());
}

// A rule length past what a line holds: every header writer cuts its rule to a line VB loads.
TEST_F(ProcedureBuilderTest, EveryHeaderRuleKeepsToALineVBLoads) {
  Options::WriteText("CoNu11", "5000");
  Options::WriteText("InHe4", "True");
  WriteProcedureDefaults(std::string(AnyProject), BuiltInProcedureDefaults());
  Open(target);
  FindCustomer();
  va::Click("frmProcedureBuilder.cmdOK");
  CreatePropertyHeader(*target->CodeModule(), 3, "A", "a property");
  Text written = LinesOf(*target->CodeModule());
  for (const std::string& line : ProcedureHeaderLines("Class_Initialize", "")) written.push_back(line);
  std::size_t rules = 0;
  for (const std::string& line : written) {
    EXPECT_LE(line.size(), 1023u) << line.substr(0, 40);
    if (line.find(std::string(900, '*')) != std::string::npos) ++rules;
  }
  EXPECT_EQ(rules, 6u);  // two in each header
  EXPECT_TRUE(reports.empty());
}

TEST_F(ProcedureBuilderTest, EveryNamedRowIsWrittenAndAStandardModuleGetsItsConstant) {
  auto module = Component(vbide::vbext_ct_StdModule, "modOrders", {"Option Explicit", "Sub A()", "End Sub", "", "", ""});
  Open(module);
  Set("txtName", "get total");
  Set("txtParaName1", "count");
  Set("cboPara1", "Long");
  Set("txtParaName2", "x");
  Set("cboPara2", "Long");
  Set("txtParaName1", "");  // row 2 stays named while disabled
  Set("txtParaName3", "orders");
  Set("cboPara3", "Collection");
  Set("cboErrors", "Raise");
  va::Click("frmProcedureBuilder.cmdApply");
  const Text lines = LinesOf(*module->CodeModule());
  ASSERT_EQ(lines.size(), 32u) << vb::Join(lines, "|");
  EXPECT_EQ(lines[1], "Private Const VB_MODULE_NAME = \".modOrders\" '* Used in Error Handling");
  // The blank lines the module ended with: one before the new text, the others after it.
  EXPECT_EQ(Text(lines.begin() + 3, lines.begin() + 9),
            (Text{"End Sub", "", "'" + std::string(75, '*'), "'*  Name         : Get_total", "'*  Description  : ",
                  "'*  Parameters   : lngX - Long, colOrders - Collection"}));
  EXPECT_EQ(lines[9], "'*  Returns      : Nothing");
  EXPECT_EQ(Text(lines.begin() + 14, lines.end()),
            (Text{"Private Sub Get_total(ByVal lngX AS Long, ByVal colOrders AS Collection)", "",
                  "On Error Goto errHandler", "", "", "", "Exit Sub ", "", "errHandler:", "",
                  "\tErr.Source = Err.Source  & vb_module_name & \".Get_total\"", "",
                  "\tErr.Raise Err.Number, Err.Source, Err.Description", "", "End Sub ", "", "", ""}));
  EXPECT_TRUE(reports.empty());
}

TEST_F(ProcedureBuilderTest, TheChecksRefuseInTheirOrder) {
  auto related = project->VBComponents().Add(vbide::vbext_ct_DocObject);
  struct Case {
    const char* message;
    std::function<void()> fill;
    const char* focus;
  };
  const Case cases[] = {
      {"Select a valid module type!", [&] { vbe.SetSelectedVBComponent(related); }, nullptr},
      {"Invalid Name!", [] { Set("txtName", "1abc"); }, "txtName"},
      {"Invalid Name!", [] { Set("txtName", "Print"); }, "txtName"},
      // Every reserved word of VB, not only the statements: Sub Friend() would not compile.
      {"Invalid Name!", [] { Set("txtName", "Friend"); }, "txtName"},
      {"Invalid Name!", [] { Set("txtName", "Me"); }, "txtName"},
      {"Invalid Name!", [] { Set("txtName", "Integer"); }, "txtName"},
      // Names set without keystrokes are checked character by character.
      {"Invalid Name!", [] { Set("txtName", "Find-It"); }, "txtName"},
      {"Invalid name for parameter 1!", [] { Set("txtParaName1", "a b"); Set("cboPara1", "Long"); }, "txtParaName1"},
      {"Invalid name for parameter 1!", [] { Set("txtParaName1", "a$"); Set("cboPara1", "Long"); }, "txtParaName1"},
      // Two rows that the prefixes make one name.
      {"Parameter name lngID already used!",
       [] { Set("txtParaName1", "ID"); Set("cboPara1", "Long"); Set("txtParaName2", "lngID"); Set("cboPara2", "String"); },
       "txtParaName2"},
      {"You need to specify the type for parameter1!", [] { Set("txtParaName1", "x"); Set("txtParaName2", "1y"); }, "cboPara1"},
      {"Invalid name for parameter 1!", [] { Set("txtParaName1", "1x"); Set("cboPara1", "Long"); }, "txtParaName1"},
      {"You need to specify the type for parameter2!", [] { Set("txtParaName1", "x"); Set("cboPara1", "Long"); Set("txtParaName2", "y"); }, "cboPara2"},
      {"Invalid name for parameter 3!",
       [] { Set("txtParaName1", "x"); Set("cboPara1", "Long"); Set("txtParaName2", "y"); Set("cboPara2", "Long");
            Set("txtParaName3", "_z"); Set("cboPara3", "Long"); }, "txtParaName3"},
      {"You need to specify the type for the function!", [] { Set("cboType", "Function"); Set("cboReturns", " "); }, "cboReturns"},
      {"Invalid function return type!", [] { Set("cboType", "Function"); Set("cboReturns", "_Long"); }, "cboReturns"},
      {"Procedure name already used!", [] { Set("txtName", "a"); }, "txtName"},
      {"Can't have non optional parameter after an optional one!",
       [] { Set("txtParaName1", "x"); Set("cboPara1", "Long"); Set("chkPara1Opt", "1"); Set("txtParaName2", "y");
            Set("cboPara2", "Long"); }, "chkPara2Opt"},
  };
  const Text before = LinesOf(*target->CodeModule());
  for (const Case& c : cases) {
    transcript.clear();
    frmProcedureBuilder& window = Open(target);
    Set("txtName", "Total");
    c.fill();
    driver.Button(vb::vbOK);
    va::Click("frmProcedureBuilder.cmdOK");
    EXPECT_EQ(Lines("msgbox"), (Text{"msgbox [Qorvanette] " + std::string(c.message) + " -> OK"})) << c.message;
    EXPECT_TRUE(window.Visible()) << c.message;
    if (c.focus) { EXPECT_EQ(window.ActiveControl() ? window.ActiveControl()->Name() : "", c.focus) << c.message; }
    vb::Unload(window);
  }
  EXPECT_EQ(LinesOf(*target->CodeModule()), before);
  // Two optional rows and an empty third are fine.
  Open(target);
  for (auto [control, value] : std::initializer_list<std::pair<const char*, const char*>>{
           {"txtName", "Total"}, {"txtParaName1", "x"}, {"cboPara1", "Long"}, {"chkPara1Opt", "1"},
           {"txtParaName2", "y"}, {"cboPara2", "Long"}, {"chkPara2Opt", "1"}})
    Set(control, value);
  va::Click("frmProcedureBuilder.cmdApply");
  EXPECT_NE(vb::Join(LinesOf(*target->CodeModule()), "\n")
                .find("Private Sub Total(Optional ByVal lngX AS Long, Optional ByVal lngY AS Long)"),
            std::string::npos);
  EXPECT_TRUE(reports.empty());
}

TEST_F(ProcedureBuilderTest, OkCancelAndTheWindowsSize) {
  frmProcedureBuilder& window = Open(target);
  EXPECT_FALSE(window.cmdApply.Enabled());
  driver.Button(vb::vbOK);
  va::Click("frmProcedureBuilder.cmdOK");
  EXPECT_EQ(Lines("msgbox"), (Text{"msgbox [Procedure Builder] Enter a procedure name! -> OK"}));

  Options::WriteText("CCAMC19", "1");
  Set("txtName", "Total");
  EXPECT_TRUE(window.cmdApply.Enabled());
  driver.Button(vb::vbNo);
  va::Click("frmProcedureBuilder.cmdCancel");
  EXPECT_EQ(Lines("msgbox").back(), "msgbox [Qorvanette] You have made changes, are you sure? -> No");
  EXPECT_TRUE(window.Loaded());

  window.Width(5000);
  window.Height(7000);
  EXPECT_EQ(window.Width(), 6435);
  EXPECT_EQ(window.Height(), 5295);
  window.Width(9000);
  EXPECT_EQ(window.cmdApply.Left(), 9000 - 1425);

  // An array parameter is passed by reference.
  Set("txtParaName1", "items()");
  va::Keys("frmProcedureBuilder.txtParaName1", "{END}");
  EXPECT_EQ(window.cboParaByVal1.Text(), "ByRef");
  Set("cboParaByVal1", "ByVal");
  EXPECT_EQ(window.cboParaByVal1.Text(), "ByRef");

  driver.Button(vb::vbYes);
  va::Click("frmProcedureBuilder.cmdCancel");
  EXPECT_EQ(vb::Forms().Find("frmProcedureBuilder"), nullptr);
}

TEST_F(ProcedureBuilderTest, AFailureAfterTheFirstLineTakesOutWhatWasWritten) {
  // A module whose IDE has gone: everything is written, then placing the caret fails.
  auto other = std::make_unique<vbide::VBE>();
  auto orphanProject = other->NewProject(vbide::vbext_pt_StandardExe);
  auto orphan = orphanProject->VBComponents().Add(vbide::vbext_ct_StdModule);
  orphan->CodeModule()->InsertLines(1, "Option Explicit\r\nSub A()\r\nEnd Sub");
  other.reset();
  WriteProcedureDefaults(std::string(AnyProject), BuiltInProcedureDefaults());
  Open(target);
  vbe.SetSelectedVBComponent(orphan);
  Set("txtName", "Total");
  Set("cboErrors", "Show");
  va::Click("frmProcedureBuilder.cmdApply");
  EXPECT_EQ(LinesOf(*orphan->CodeModule()), (Text{"Option Explicit", "Sub A()", "End Sub"}));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Source.find(".frmProcedureBuilder.Create_Procedure on line 0\r\nstrText=Private Sub Total()"),
            reports[0].Source.find(".frmProcedureBuilder"));
}

TEST_F(ProcedureBuilderTest, StoredDefaultsFillTheWindow) {
  ProcedureDefaults any = BuiltInProcedureDefaults();
  any.Kind = 1;
  any.ReturnType = "Long";
  any.ErrorHandler = "Gone";  // a custom handler deleted since
  any.Names[0] = "count";
  WriteProcedureDefaults(std::string(AnyProject), any);
  frmProcedureBuilder& window = Open(target);
  EXPECT_EQ(window.cboType.Text(), "Function");
  EXPECT_EQ(window.cboReturns.Text(), "Long");
  EXPECT_EQ(window.cboErrors.ListIndex(), 0);
  EXPECT_EQ(window.txtParaName1.Text(), "count");
  EXPECT_TRUE(window.txtParaName2.Enabled());

  // The project's own entry wins, and a Sub leaves no return type.
  ProcedureDefaults own = BuiltInProcedureDefaults();
  own.ErrorHandler = "Next";
  WriteProcedureDefaults(project->Name(), own);
  window.ApplyDefaults();
  EXPECT_EQ(window.cboType.Text(), "Sub");
  EXPECT_EQ(window.cboReturns.Text(), "");
  EXPECT_EQ(window.cboErrors.Text(), "Next");
  EXPECT_TRUE(reports.empty());
}

// A stored type holding a line break (a hand-edited store) would end the title and write what
// follows as code: each stored default is read up to its first break.
TEST_F(ProcedureBuilderTest, AStoredTypeWithALineBreakWritesNoLineOfCode) {
  ProcedureDefaults any = BuiltInProcedureDefaults();
  any.Kind = 1;
  any.ReturnType = "Long\r\nDim x As Long";
  any.Types[0] = "String\nDim y";
  any.Names[0] = "count\rz";
  WriteProcedureDefaults(std::string(AnyProject), any);
  frmProcedureBuilder& window = Open(target);
  EXPECT_EQ(window.cboReturns.Text(), "Long");
  EXPECT_EQ(window.cboPara1.Text(), "String");
  EXPECT_EQ(window.txtParaName1.Text(), "count");
  Set("txtName", "Total");
  va::Click("frmProcedureBuilder.cmdApply");
  const std::string code = vb::Join(LinesOf(*target->CodeModule()), "\n");
  EXPECT_NE(code.find("Function Total(ByVal strCount AS String) AS Long"), std::string::npos) << code;
  EXPECT_EQ(code.find("Dim "), std::string::npos) << code;
}

// ---- the options dialog ----

class ProcedureBuilderOptionsTest : public ProcedureBuilderTest {
 protected:
  frmProcedureBuilderOptions& OpenOptions() {
    auto& dialog = vb::FormInstance<frmProcedureBuilderOptions>();
    dialog.VBInstance = &vbe;
    dialog.LoadForm(project->Name());
    dialog.Show();
    return dialog;
  }

  static std::string Entry(const std::string& name) {
    return reg::ExportKey("HKEY_CURRENT_USER\\" + SettingsSubkeyPath(SubtreeProcedureBuilder, {name}));
  }
};

TEST_F(ProcedureBuilderOptionsTest, OkStoresTheEntryAndTheBuilderShowsIt) {
  Open(target);
  auto& dialog = OpenOptions();
  EXPECT_EQ(dialog.cboProject.List(0), "Any Project");
  EXPECT_EQ(dialog.cboProject.Text(), project->Name());
  EXPECT_FALSE(dialog.cmdProjectSetup.Enabled());
  va::SetValue("frmProcedureBuilderOptions.cboType", "Function");
  va::SetValue("frmProcedureBuilderOptions.cboReturns", "Long");
  va::SetValue("frmProcedureBuilderOptions.cboErrorHandler", "Raise");
  va::Click("frmProcedureBuilderOptions.cmdOK");
  EXPECT_FALSE(dialog.Visible());
  const std::string key = "[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Qorvanette\\PBO36\\" +
                          project->Name() + "]";
  EXPECT_EQ(Entry(project->Name()),
            "REGEDIT4\r\n\r\n" + key +
                "\r\n\"PBDS37\"=\"0\"\r\n\"PBDT38\"=\"1\"\r\n\"PBDR39\"=\"Long\"\r\n\"PBDE40\"=\"Raise\"\r\n"
                "\"otee1\"=\"0\"\r\n\"ttceT2\"=\"0\"\r\n\"tteufee3\"=\"0\"\r\n"
                "\"oee1\"=\"0\"\r\n\"oceT2\"=\"0\"\r\n\"oeufee3\"=\"0\"\r\n\"PBLC42\"=\"1\"\r\n"
                "\"serg354sdfgsdgsr\"=\"1\"\r\n\r\n");
  frmProcedureBuilder& builder = vb::FormInstance<frmProcedureBuilder>();
  EXPECT_EQ(builder.cboType.Text(), "Function");
  EXPECT_EQ(builder.cboReturns.Text(), "Long");
  EXPECT_EQ(builder.cboErrors.Text(), "Raise");
  EXPECT_TRUE(reports.empty());
}

TEST_F(ProcedureBuilderOptionsTest, ClearAndSetupReplaceTheEntryWhole) {
  ProcedureDefaults any = BuiltInProcedureDefaults();
  any.Kind = 1;
  any.ReturnType = "Date";
  WriteProcedureDefaults(std::string(AnyProject), any);
  ProcedureDefaults mine = BuiltInProcedureDefaults();
  mine.Names[0] = "keep";
  WriteProcedureDefaults(vb::UCase(project->Name()), mine);
  // The same entry under another spelling is the selected entry, never a copy source.
  auto& dialog = OpenOptions();
  ASSERT_EQ(dialog.cboOtherProjects.ListCount(), 1);
  EXPECT_EQ(dialog.cboOtherProjects.List(0), "Any Project");

  driver.Button(vb::vbYes);
  va::Click("frmProcedureBuilderOptions.cmdProjectSetup");
  EXPECT_EQ(Lines("msgbox").back(), "msgbox [Qorvanette] Are you sure you want to setup '" + project->Name() +
                                        "' to match 'Any Project'? -> Yes");
  EXPECT_EQ(ReadProcedureDefault(project->Name(), PBDefReturnType).value_or(""), "Date");
  EXPECT_FALSE(ReadProcedureDefault(project->Name(), PBDefName[0]));

  driver.Button(vb::vbYes);
  va::Click("frmProcedureBuilderOptions.cmdClear");
  EXPECT_EQ(Lines("msgbox").back(),
            "msgbox [Qorvanette] This will clear all defaults for the selected project, are you sure? -> Yes");
  const std::string cleared = Entry(project->Name());
  WriteProcedureDefaults(project->Name(), BuiltInProcedureDefaults());
  EXPECT_EQ(cleared, Entry(project->Name()));
  EXPECT_TRUE(reports.empty());
}


// Each header option missing from the store or set: the Procedure Builder writes the header the
// shared writer lays out, the field reader gives its Description and Author back, and refreshing
// it writes the same lines again. A missing option reads as the first connection writes it.
TEST_F(ProcedureBuilderTest, EachHeaderOptionMissingOrSetRoundTrips) {
  struct Case {
    const char* key;
    const char* value;  // nullptr: missing from the store
  };
  const Case cases[] = {
      {"CoCh10", nullptr}, {"CoCh10", "#"},     {"CoNu11", nullptr}, {"CoNu11", "40"},   {"InHe4", nullptr},
      {"InHe4", "1"},      {"TaHe5", nullptr},  {"LAH8", nullptr},   {"LAH8", "0"},      {"BLInH6", nullptr},
      {"BLInH6", "1"},     {"DH7", nullptr},    {"DefDF17", nullptr}, {"DefDF17", "yyyy-mm-dd"},
      {"SN25", nullptr},   {"SN25", "False"},   {"SD26", nullptr},   {"SP27", nullptr},  {"SR28", nullptr},
      {"SCF29", nullptr},  {"SCF29", "True"},   {"SA30", nullptr},   {"SA30", "False"},  {"SD31", nullptr},
      {"SN32", nullptr},   {"SN32", "True"},    {"SH33", nullptr},   {"SH33", "True"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + (c.value ? c.value : "(missing)"));
    const std::string stored = Options::ReadText(c.key);
    Options::WriteText("TaHe5", "2");  // shows when a case switches the indent on
    if (c.value)
      Options::WriteText(c.key, c.value);
    else
      vb::DeleteSetting(gstrAppName, SectionOptions, c.key);
    auto module = Component(vbide::vbext_ct_StdModule, std::string("modCase") + std::to_string(&c - cases),
                            {"Option Explicit", "Sub A()", "End Sub"});
    Open(module);
    Set("txtName", "Work");
    Set("txtDesc", "does the work.");
    va::Click("frmProcedureBuilder.cmdOK");
    auto& cm = *module->CodeModule();
    const long title = cm.ProcBodyLine("Work", vbide::vbext_pk_Proc);
    ASSERT_GT(title, 3) << vb::Join(LinesOf(cm), "|");
    // A header is known whichever fields it holds, the Name field switched off too.
    EXPECT_TRUE(Header_Exists(cm, title)) << vb::Join(LinesOf(cm), "|");
    const bool description = !c.value || std::string_view(c.key) != "SD26";
    EXPECT_EQ(Get_Field_From_Procedure_Header(cm, title - 1, "Description"), description ? "Does the work." : "");
    const bool author = !(std::string_view(c.key) == "SA30" && c.value);
    EXPECT_EQ(Get_Field_From_Procedure_Header(cm, title - 1, "Author"), author ? "user1" : "");
    // From the opening rule down: the line above it is the Builder's empty line, which the refresh
    // writes with the indent's tabs.
    auto fromRule = [&] {
      const Text lines = LinesOf(cm);
      return Text(lines.begin() + 4, lines.end());
    };
    const Text written = fromRule();
    bool noCallers = true;
    Add_Procedure_Header(cm, "Work", title, noCallers);
    EXPECT_EQ(fromRule(), written);
    EXPECT_TRUE(reports.empty());
    Options::WriteText(c.key, stored);
  }
}

}  // namespace
}  // namespace qv::test
