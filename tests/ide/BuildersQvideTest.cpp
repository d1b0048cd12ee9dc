// The Procedure Builder and the error-handler commands end to end: qvide on a small project, the
// real add-in, a script, and the module file as saved.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "QvideRun.h"
#include "registry/Registry.h"
#include "registry/Settings.h"
#include "vbrt/runtime/Dates.h"
#include "vbrt/runtime/Format.h"
#include "vbrt/runtime/Strings.h"

namespace qvide::testing {
namespace {

const std::string kHead = "Attribute VB_Name = \"modOrders\"\r\n";
const std::vector<std::string> kOrders = {"Option Explicit", "", "Public Sub SaveOrder()", "    Dim lngCount As Long",
                                          "    lngCount = 1", "End Sub"};
// The inserted handlers append this constant to Err.Source, and VB ignores letter case, so
// vb_module_name means the same constant. The leading dot is part of the value: a source of "P"
// becomes "P.modOrders.SaveOrder" once the procedure name follows.
const std::string kConstant = "Private Const VB_MODULE_NAME = \".modOrders\" '* Used in Error Handling";

// Join puts CRLF between the lines only, and the last CRLF ends the final line. A list that ends
// in an empty string therefore stands for a file with a blank last line.
std::string FileOf(const std::vector<std::string>& lines) { return kHead + vb::Join(lines, "\r\n") + "\r\n"; }

// A project P with the standard module modOrders, connected once so that the first-run settings
// are there, then set up for the tests: a configured user, no indented handler code, and the
// Procedure Builder's defaults for every project.
class BuildersQvide : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(run.Work("P.vbp"), std::ios::binary) << "Type=Exe\r\nModule=modOrders; modOrders.bas\r\nName=\"P\"\r\n";
    std::ofstream(run.Work("modOrders.bas"), std::ios::binary) << FileOf(kOrders);
    // The empty script still connects the add-in, which writes its first-run settings. This must
    // come before the writes below, which replace some of those values.
    ASSERT_EQ(run.Run("", "P.vbp"), 0) << run.Err;
    reg::OpenStore(run.Work().parent_path() / "registry.db");
    // The value "user1" comes back in the Author line of the header that the Procedure Builder
    // writes.
    for (auto [key, value] : std::initializer_list<std::pair<const char*, const char*>>{
             {"dfgdfgdf34jhg", "True"}, {"dsfgs56djfhgysdjig", "user1"}, {"IC2", "0"}})
      vb::SaveSetting("Qorvanette", "Options", key, value);
    // "Any Project" holds the shared defaults. The options dialog keeps a project's own entry
    // beside it under PBO36, as PBO36\P for this project.
    const std::string entry = "Software\\VB and VBA Program Settings\\Qorvanette\\PBO36\\Any Project";
    reg::HKEY key = 0;
    // A failed ASSERT in SetUp keeps the test body from running, so no test goes on without these
    // defaults.
    ASSERT_EQ(reg::RegCreateKey(reg::HKEY_CURRENT_USER, entry, &key), reg::ERROR_SUCCESS);
    // The size passed for each value is in bytes and counts the terminating NUL, so the empty
    // PBDE40 is stored with size 1, not 0.
    for (auto [name, value] : std::initializer_list<std::pair<const char*, const char*>>{
             {"PBDS37", "0"}, {"PBDT38", "0"}, {"PBDE40", ""}, {"PBLC42", "1"}, {"serg354sdfgsdgsr", "1"}})
      reg::RegSetValueEx(key, name, 0, reg::REG_SZ, reinterpret_cast<const unsigned char*>(value),
                         static_cast<unsigned long>(std::string(value).size() + 1));
    reg::RegCloseKey(key);
    // Pointing the store at another file keeps this process off registry.db while qvide runs.
    // Later access goes through WithRegistry, which opens it again.
    reg::OpenStore(run.Work().parent_path() / "closed.db");
  }

  std::string Saved() const { return ReadAll(run.Work("modOrders.bas")); }

  // Works on the run's registry between two runs.
  template <class Body>
  void WithRegistry(Body&& body) {
    // Calls must not nest: the inner one would leave closed.db open, and the rest of the outer
    // body would then work on the wrong store.
    reg::OpenStore(run.Work().parent_path() / "registry.db");
    body();
    reg::OpenStore(run.Work().parent_path() / "closed.db");
  }

  // The path is relative to the Qorvanette key. The result is the whole key as REGEDIT4 text with
  // CRLF line ends, so comparing it in full also catches extra, missing or reordered values.
  std::string Export(const std::string& path) {
    std::string text;
    WithRegistry([&] { text = reg::ExportKey("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Qorvanette\\" + path); });
    return text;
  }

  // Writes a template without going through the dialog, replacing one of the same name. A test can
  // so use placeholders that the dialog script did not enter.
  void StoreTemplate(const std::string& name, const std::string& text) {
    WithRegistry([&] {
      reg::HKEY key = 0;
      reg::RegCreateKey(reg::HKEY_CURRENT_USER, "Software\\VB and VBA Program Settings\\Qorvanette\\ManEs148\\Custom", &key);
      reg::RegSetValueEx(key, name, 0, reg::REG_SZ, reinterpret_cast<const unsigned char*>(text.c_str()),
                         static_cast<unsigned long>(text.size() + 1));
      reg::RegCloseKey(key);
    });
  }

  // Files and registry last from one Run to the next within a test, which the tests with several
  // runs rely on. GoogleTest builds a new fixture for each test, so nothing carries over between
  // tests.
  QvideRun run;
};

TEST_F(BuildersQvide, TheProcedureBuilderAppendsTheDescribedFunction) {
  // The first cmdOK comes before a name is set: it must bring up the message and leave the form
  // open for the settings that follow. The passing mode of parameters 1 and 3 is left unset, to
  // show that ByVal is the default beside the explicit ByRef of parameter 2.
  const std::string script = R"(code modOrders
menu 1 Add-Ins "&Procedure Builder"
click frmProcedureBuilder.cmdOK
set frmProcedureBuilder.cboScope Private
set frmProcedureBuilder.cboType Function
set frmProcedureBuilder.txtName FindCustomer
set frmProcedureBuilder.txtDesc "finds a customer by number."
set frmProcedureBuilder.cboReturns Boolean
set frmProcedureBuilder.txtParaName1 lngID
set frmProcedureBuilder.cboPara1 Long
set frmProcedureBuilder.txtParaName2 strName
set frmProcedureBuilder.cboParaByVal2 ByRef
set frmProcedureBuilder.cboPara2 String
set frmProcedureBuilder.txtParaName3 blnExact
set frmProcedureBuilder.cboPara3 Boolean
set frmProcedureBuilder.chkPara3Opt 1
set frmProcedureBuilder.cboErrors Show
click frmProcedureBuilder.cmdOK
pane
save
)";
  ASSERT_EQ(run.Run(script, "P.vbp"), 0) << run.Err;
  EXPECT_NE(run.Err.find("msgbox [Procedure Builder] Enter a procedure name! -> OK"), std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  const std::string rule = "'" + std::string(75, '*');
  // The constant goes straight below Option Explicit and moves the old code down one line. The
  // description gets a capital letter. The continued line is indented by 30 because "Private
  // Function FindCustomer(" has 30 characters, which puts the third parameter under the first.
  // Trailing spaces, as in "Exit Function ", are part of the expected text.
  std::vector<std::string> lines = {"Option Explicit", kConstant, "", "Public Sub SaveOrder()", "    Dim lngCount As Long",
                                    "    lngCount = 1", "End Sub", "", rule, "'*  Name         : FindCustomer",
                                    "'*  Description  : Finds a customer by number.",
                                    "'*  Parameters   : lngID - Long, strName - String",
                                    "'*               : Optional blnExact - Boolean", "'*  Returns      : Boolean",
                                    "'*  Author       : user1",
                                    "'*  Date         : " + vb::Format(vb::Date(), "dd mmm yyyy"), rule, "",
                                    "Private Function FindCustomer(ByVal lngID AS Long, ByRef strName AS String, _ ",
                                    std::string(30, ' ') + "Optional ByVal blnExact AS Boolean) AS Boolean", "",
                                    "On Error Goto errHandler", "", "", "", "Exit Function ", "", "errHandler:", "",
                                    "With frmVBError",
                                    "\tErr.Source = Err.Source  & vb_module_name & \".FindCustomer\"",
                                    "\tSet .Error = Err", "", "\t.Show vbModal", "\tSet frmVBError = NOTHING", "End With",
                                    "", "End Function ", ""};
  EXPECT_EQ(Saved(), FileOf(lines));
  // The caret sits on the middle one of the three lines left for the body: line 16 of the text.
  EXPECT_NE(run.Out.find("modOrders 24 1 24 1"), std::string::npos) << run.Out;
}

TEST_F(BuildersQvide, TheStandardErrorsFromTheCodeWindowsPopup) {
  const std::string script = R"(code modOrders
select 5 1
menu 15 "Pr&oc. Re-Coder" "&Standard Errors" "&Raise"
save
)";
  ASSERT_EQ(run.Run(script, "P.vbp"), 0) << run.Err;
  // The handler is wrapped around the existing body: On Error goes above the Dim, and Exit Sub
  // keeps normal flow out of the handler. Some separator lines hold one space and others are
  // empty, and the exact comparison tells them apart.
  EXPECT_EQ(Saved(), FileOf({"Option Explicit", kConstant, "", "Public Sub SaveOrder()", "", "On Error Goto errHandler",
                             "", "    Dim lngCount As Long", "    lngCount = 1", "", "Exit Sub", " ", " errHandler: ",
                             " ", "Err.Source = Err.Source & vb_module_name & \".SaveOrder\"", "",
                             "Err.Raise Err.Number, Err.Source, Err.Description", " ", "End Sub"}));
}

TEST_F(BuildersQvide, AReadOnlyModuleIsRefusedAndStaysByteIdentical) {
  const std::string before = Saved();
  // Permissions are removed only after the contents are read and after SetUp has written the
  // module, which needs write access.
  std::filesystem::permissions(run.Work("modOrders.bas"), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  // The Raise handler's first change is the module-name constant: refused the same way.
  for (const char* kind : {"&Show", "&Raise"}) {
    const std::string script = std::string("code modOrders\nselect 5 1\n"
                                           "menu 15 \"Pr&oc. Re-Coder\" \"&Standard Errors\" \"") +
                               kind + "\"\nsave\n";
    // A refusal is a message to the user and not a failed script, so the run still ends with 0.
    ASSERT_EQ(run.Run(script, "P.vbp"), 0) << run.Err;
    EXPECT_NE(run.Err.find("Either the file modOrders is readonly or it's checked in within Source Code control."),
              std::string::npos)
        << kind << run.Err;
    EXPECT_EQ(run.Err.find("error 40198"), std::string::npos) << kind << run.Err;
    // The script ends with save, so an edit made in memory despite the refusal would show here. As
    // the file is shared by both rounds, it would also spoil the second one.
    EXPECT_EQ(Saved(), before) << kind;
  }
}

// A module whose declarations end inside an #If block that opens above its Option lines has no
// place for the module-name constant: the tools that would name it write nothing and say why.
TEST_F(BuildersQvide, NoHandlerIsWrittenWhereTheModuleNameConstantHasNoPlace) {
  const std::string before = FileOf({"#If Win64 Then", "Option Explicit", "Private mlngHandle As LongPtr", "",
                                     "Public Sub SaveOrder()", "    Dim lngCount As Long", "    lngCount = 1", "End Sub",
                                     "#Else", "Option Explicit", "Private mlngHandle As Long", "", "Public Sub SaveOrder()",
                                     "    Dim lngCount As Long", "    lngCount = 2", "End Sub", "#End If"});
  std::ofstream(run.Work("modOrders.bas"), std::ios::binary) << before;
  const std::string popup = "code modOrders\nselect 6 1\nmenu 15 \"Pr&oc. Re-Coder\" \"&Standard Errors\" ";
  // Each script closes frmVBError, where the failure ends up, and then saves, so that a partial
  // edit would reach the disk. Auto Coder also has procedure headers switched on: these must not
  // be written either when the handlers cannot be.
  const struct {
    const char* tool;
    std::string script;
  } cases[] = {
      {"Show Error", popup + "\"&Show\"\nclose frmVBError\nsave\n"},
      {"Raise Error", popup + "\"&Raise\"\nclose frmVBError\nsave\n"},
      {"Auto Coder", "code modOrders\nmenu 1 Add-Ins \"A&uto Coder\"\nset frmAutoCoder.chkErrorHandlers 1\n"
                     "set frmAutoCoder.chkProcedureHeaders 1\nset frmAutoCoder.cboErrors Raise\n"
                     "click frmAutoCoder.cmdCreate\nclose frmVBError\nsave\n"},
      {"Procedure Builder", "code modOrders\nmenu 1 Add-Ins \"&Procedure Builder\"\n"
                            "set frmProcedureBuilder.txtName FindCustomer\nset frmProcedureBuilder.cboErrors Show\n"
                            "click frmProcedureBuilder.cmdOK\nclose frmVBError\nsave\n"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(run.Run(c.script, "P.vbp"), 0) << c.tool << run.Err;
    // The space after the 5 keeps the search from matching a longer number such as 50.
    EXPECT_NE(run.Err.find("error 5 "), std::string::npos) << c.tool << run.Err;
    EXPECT_NE(run.Err.find("There is no place for a module-level line in modOrders"), std::string::npos)
        << c.tool << run.Err;
    EXPECT_EQ(Saved(), before) << c.tool;
  }
}

TEST_F(BuildersQvide, TheOptionsDialogStoresTheProjectsDefaults) {
  // Answering No declines the copy of the shared defaults, so the three values set next are the
  // ones that OK stores for P. The last command prints the builder, to show that the form already
  // open takes them over.
  const std::string script = R"(menu 1 Add-Ins "&Procedure Builder"
click frmProcedureBuilder.mnuFileProcedureBuilder
click frmProcedureBuilderOptions.cmdProjectSetup
answer No
set frmProcedureBuilderOptions.cboType Function
set frmProcedureBuilderOptions.cboReturns Long
set frmProcedureBuilderOptions.cboErrorHandler Raise
click frmProcedureBuilderOptions.cmdOK
show frmProcedureBuilder
)";
  ASSERT_EQ(run.Run(script, "P.vbp"), 0) << run.Err;
  EXPECT_NE(run.Err.find("msgbox [Qorvanette] Are you sure you want to setup 'P' to match 'Any Project'? -> No"),
            std::string::npos)
      << run.Err;
  const std::string key = "[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Qorvanette\\PBO36\\P]\r\n";
  // Choosing Function stores PBDT38 as "1", where the shared entry from SetUp has "0". Long and
  // Raise are stored as text.
  EXPECT_EQ(Export("PBO36\\P"),
            "REGEDIT4\r\n\r\n" + key +
                "\"PBDS37\"=\"0\"\r\n\"PBDT38\"=\"1\"\r\n\"PBDR39\"=\"Long\"\r\n\"PBDE40\"=\"Raise\"\r\n"
                "\"otee1\"=\"0\"\r\n\"ttceT2\"=\"0\"\r\n\"tteufee3\"=\"0\"\r\n\"oee1\"=\"0\"\r\n"
                "\"oceT2\"=\"0\"\r\n\"oeufee3\"=\"0\"\r\n\"PBLC42\"=\"1\"\r\n\"serg354sdfgsdgsr\"=\"1\"\r\n\r\n");
  for (const char* shown : {"cboType ComboBox \"Function\"", "cboReturns ComboBox \"Long\"", "cboErrors ComboBox \"Raise\""})
    EXPECT_NE(run.Out.find(shown), std::string::npos) << run.Out;

  // Clear stores the built-in entry, not the shared one.
  ASSERT_EQ(run.Run("menu 1 Add-Ins \"&Procedure Builder\"\nclick frmProcedureBuilder.mnuFileProcedureBuilder\n"
                    "click frmProcedureBuilderOptions.cmdClear\nanswer Yes\nclick frmProcedureBuilderOptions.cmdCancel\n",
                    "P.vbp"),
            0)
      << run.Err;
  // The dialog is left with Cancel, so the entry was already written when Clear was answered with
  // Yes. PBDR39 is gone, PBDT38 is back to "0", PBDE40 is empty, and three "String" values have
  // come in.
  EXPECT_EQ(Export("PBO36\\P"),
            "REGEDIT4\r\n\r\n" + key +
                "\"PBDS37\"=\"0\"\r\n\"PBDT38\"=\"0\"\r\n\"PBDE40\"=\"\"\r\n"
                "\"otee1\"=\"0\"\r\n\"ttceT2\"=\"0\"\r\n\"tteufee3\"=\"0\"\r\n\"PBDP143\"=\"String\"\r\n"
                "\"PBDP244\"=\"String\"\r\n\"PBDP345\"=\"String\"\r\n\"oee1\"=\"0\"\r\n"
                "\"oceT2\"=\"0\"\r\n\"oeufee3\"=\"0\"\r\n\"PBLC42\"=\"1\"\r\n\"serg354sdfgsdgsr\"=\"1\"\r\n\r\n");
}

TEST_F(BuildersQvide, CustomHandlerTemplatesAreKeptAndInserted) {
  // The second Add uses "log" after "Log" has been saved, to show that names are compared without
  // regard to letter case. The element button adds its placeholder at the end of the text and also
  // leaves it on the clipboard, which the last command prints.
  const std::string script = R"(menu 1 Add-Ins "&Procedure Builder"
click frmProcedureBuilder.mnuManageErrors
set frmCustomErrorHandlers.txtName Log
click frmCustomErrorHandlers.cmdAdd
set frmCustomErrorHandlers.txtError "LogError Err, "
click frmCustomErrorHandlers.cmdAddElements
click frmCustomErrorHandlers.cmdSave
set frmCustomErrorHandlers.txtName log
click frmCustomErrorHandlers.cmdAdd
click frmCustomErrorHandlers.cmdClose
clipboard
)";
  ASSERT_EQ(run.Run(script, "P.vbp"), 0) << run.Err;
  EXPECT_NE(run.Err.find("msgbox [Qorvanette] log has already been used! -> OK"), std::string::npos) << run.Err;
  EXPECT_NE(run.Out.find("<Procedure Name>\n"), std::string::npos) << run.Out;
  EXPECT_NE(Export("ManEs148\\Custom").find("\"Log\"=\"LogError Err, <Procedure Name>\""), std::string::npos);

  // The template from the code window's popup; once deleted, its item only says so.
  StoreTemplate("Log", "LogError Err, <Module Name>, \"<Procedure Name>\"");
  const std::string insert = R"(code modOrders
select 5 1
menu 15 "Pr&oc. Re-Coder" "Custo&m Errors" "Log"
save
)";
  ASSERT_EQ(run.Run(insert, "P.vbp"), 0) << run.Err;
  // The module placeholder becomes the name of the constant, so the constant has to be inserted
  // too. The procedure placeholder becomes the bare name SaveOrder, and the quotes around it come
  // from the template itself.
  EXPECT_EQ(Saved(), FileOf({"Option Explicit", kConstant, "", "Public Sub SaveOrder()", "", "On Error Goto errHandler", "",
                             "    Dim lngCount As Long", "    lngCount = 1", "", "Exit Sub", " ", "errHandler:", " ",
                             "LogError Err, vb_Module_Name, \"SaveOrder\"", "End Sub"}));
  const std::string inserted = Saved();
  const std::string deleted = R"(menu 1 Add-Ins "&Procedure Builder"
click frmProcedureBuilder.mnuManageErrors
click frmCustomErrorHandlers.cmdDelete
click frmCustomErrorHandlers.cmdClose
close frmProcedureBuilder
code modOrders
select 15 1
menu 15 "Pr&oc. Re-Coder" "Custo&m Errors" "Log"
save
)";
  ASSERT_EQ(run.Run(deleted, "P.vbp"), 0) << run.Err;
  EXPECT_NE(run.Err.find("msgbox [Qorvanette] Custom error 'Log' not found! -> OK"), std::string::npos) << run.Err;
  // The module already holds a handler from the run before, so the comparison is with that saved
  // state and not with the original text.
  EXPECT_EQ(Saved(), inserted);
}

}  // namespace
}  // namespace qvide::testing
