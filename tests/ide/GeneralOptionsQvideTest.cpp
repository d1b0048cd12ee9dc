// General Options from the Add-Ins menu, end to end: qvide on a copy of the sample group, the
// dialog driven by control name, the store read back afterwards.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "QvideRun.h"
#include "registry/Registry.h"
#include "registry/Settings.h"

namespace qvide::testing {
namespace {

// Drives the General Options dialog through scripted qvide sessions and checks what each one
// leaves in the settings store, in the transcript and in the printed module code. A test passes a
// script to the fixture's Run, which detaches this process from the store for the length of the
// session and attaches it again afterwards; Option and Mdi then read the result. The fixture's
// working copy and store outlive a single Run, so later sessions in a test start from what earlier
// ones saved, or from values the test writes straight into the store between them.
const fs::path kSample = fs::path(QV_SHARED_FIXTURES) / "vb6";

// GoogleTest builds a new fixture for each test, so settings carry over between the Run calls of
// one test but not from one test to the next.
class GeneralOptionsQvide : public ::testing::Test {
 protected:
  int Run(const std::string& script) {
    reg::OpenStore(run.Work() / "closed.db");  // lets go of the store while qvide writes it
    const int status = run.Run(script, "Sample.vbg", "");
    // Attaches this process to the fixture's store again, so Option reads what the session saved
    // and a later SaveSetting lands where the next session looks.
    reg::OpenStore(Store());
    return status;
  }
  fs::path Store() const { return run.Work().parent_path() / "registry.db"; }
  // The default text keeps an absent key apart from one stored as an empty string.
  static std::string Option(const std::string& key) { return vb::GetSetting("Qorvanette", "Options", key, "<missing>"); }
  // Reads Visual Basic's own registry key instead of the add-in's options; a key that can't be
  // opened and a value that can't be read both come back as "<missing>".
  static std::string Mdi() {
    reg::HKEY key = 0;
    if (reg::RegOpenKeyEx(reg::HKEY_CURRENT_USER, "SOFTWARE\\Microsoft\\Visual Basic\\6.0", 0, reg::KEY_READ, &key))
      return "<missing>";
    unsigned char data[16] = {};
    // One byte less than the buffer is offered, so the last zero byte stays and ends the string
    // even if the stored data carries no terminator.
    unsigned long size = sizeof data - 1, type = 0;
    const long rc = reg::RegQueryValueEx(key, "MDIMaximized", nullptr, &type, data, &size);
    reg::RegCloseKey(key);
    return rc ? "<missing>" : std::string(reinterpret_cast<char*>(data));
  }

  QvideRun run{kSample};
};

TEST_F(GeneralOptionsQvide, OkWritesEveryOptionAndCancelWritesNothing) {
  ASSERT_EQ(Run("menu 1 Add-Ins \"General Options\"\n"
                "set frmGeneralOptions.chkMaxForms 0\n"  // reachable only on the first page
                "click frmGeneralOptions.cmdOK\n"),
            0)
      << run.Err;
  // The two lines must follow each other directly: OK closes the dialog with nothing logged in
  // between.
  EXPECT_NE(run.Err.find("show frmGeneralOptions\nhide frmGeneralOptions"), std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.find("msgbox"), std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  EXPECT_EQ(Option("DH7"), "1");
  EXPECT_EQ(Option("CoNu11"), "75");
  EXPECT_EQ(Option("TaCo3"), "1");
  EXPECT_EQ(Option("VMM18"), "0");
  // These two options are stored as the words True and False, the ones above as digits; the
  // comparison is on text, so the forms can't be swapped.
  EXPECT_EQ(Option("e271der"), "True");
  EXPECT_EQ(Option("adlskjgasdkjha453sdgsdfgs"), "False");
  EXPECT_EQ(Mdi(), "0");
  std::vector<std::string> prefixes;
  // A missing section becomes an empty list here and fails the comparison below instead of
  // throwing.
  for (const auto& [name, type] : vb::GetAllSettings("Qorvanette", "ZIR95").value_or(
           std::vector<std::pair<std::string, std::string>>{}))
    prefixes.push_back(name);
  // Vector equality also fixes the order in which the first-run prefixes are stored, not just
  // which ones exist.
  EXPECT_EQ(prefixes, (std::vector<std::string>{"str", "bln", "int", "lng", "sng", "dbl", "rec", "dtm", "obj", "byt",
                                                "vnt", "col"}));

  ASSERT_EQ(Run("menu 1 Add-Ins \"General Options\"\n"
                "set frmGeneralOptions.chkMaxForms 1\n"
                "set frmGeneralOptions.chkBeginGroup 1\n"
                "click frmGeneralOptions.cmdCancel\n"),
            0)
      << run.Err;
  // The first session stored 0 and this one set the box to 1 before Cancel, so a 0 here means that
  // the edit was dropped.
  EXPECT_EQ(Option("VMM18"), "0");
  EXPECT_EQ(Option("BGr9"), "0");

  // A second click shows the same window, edits kept; disconnecting unloads it unsaved.
  ASSERT_EQ(Run("menu 1 Add-Ins \"General Options\"\n"
                "set frmGeneralOptions.chkBeginGroup 1\n"
                "menu 1 Add-Ins \"General Options\"\n"
                "click frmGeneralOptions.chkBeginGroup\n"
                "set frmGeneralOptions.chkMaxForms 1\n"),
            0)
      << run.Err;
  // Equal first and last positions mean that the second menu click logged no second show line.
  EXPECT_EQ(run.Err.find("show frmGeneralOptions"), run.Err.rfind("show frmGeneralOptions")) << run.Err;
  EXPECT_EQ(Option("BGr9"), "0");
  // The session ended with chkMaxForms at 1 and no click on OK, so the stored 0 shows that closing
  // down doesn't save.
  EXPECT_EQ(Option("VMM18"), "0");
}

// File > General... of a tool window while the dialog is already open from the Add-Ins menu: the
// open dialog comes to the front as it is, its unsaved edit still there for OK.
TEST_F(GeneralOptionsQvide, FileMenuGeneralKeepsTheOpenDialogAndItsEdits) {
  ASSERT_EQ(Run("menu 1 Add-Ins \"General Options\"\n"
                "click frmGeneralOptions.chkBeginGroup\n"
                "menu 1 Add-Ins \"Procedure Builder\"\n"
                "click frmProcedureBuilder.mnuFileGeneral\n"
                "read frmGeneralOptions.chkBeginGroup.Value\n"
                "click frmGeneralOptions.cmdOK\n"),
            0)
      << run.Err;
  // The click turned the box from 0 to 1 before mnuFileGeneral ran; a dialog loaded anew from the
  // store would read 0.
  EXPECT_EQ(run.Out, "1\n");
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  EXPECT_EQ(Option("BGr9"), "1");
}

TEST_F(GeneralOptionsQvide, AMovedAndTickedToolShowsInItsPlaceAtTheNextConnection) {
  ASSERT_EQ(Run("menu 1 Add-Ins \"General Options\"\n"
                "pick frmGeneralOptions.tabOptions 2\n"
                "pick frmGeneralOptions.lvwAddins Search\n"
                "click frmGeneralOptions.cmdUp\n"
                "tick frmGeneralOptions.lvwAddins \"Code Maintenance\"\n"
                "click frmGeneralOptions.cmdDisplayAddinsUpdate\n"
                "click frmGeneralOptions.cmdOK\n"),
            0)
      << run.Err;
  // The changed menu is looked at in a session of its own, because the new order counts from the
  // next connection on.
  ASSERT_EQ(Run("list 1 Add-Ins\n"), 0) << run.Err;
  const size_t search = run.Out.find("&Search |"), maintenance = run.Out.find("Cod&e Maintenance |");
  ASSERT_NE(search, std::string::npos) << run.Out;
  // Both positions are checked before they are compared: npos is the largest size_t, so a missing
  // Code Maintenance entry would otherwise pass as standing below Search.
  ASSERT_NE(maintenance, std::string::npos) << run.Out;
  EXPECT_LT(search, maintenance);
  EXPECT_LT(run.Out.find("A&uto Coder |"), search);
}

TEST_F(GeneralOptionsQvide, PagesFollowTheirRulesAndThePasswordStaysInItsBox) {
  // The temporary stream is closed at the end of the statement, so the file is complete before
  // qvide starts.
  std::ofstream(run.Work().parent_path() / "odbc.ini") << "[ODBC Data Sources]\nOrders=SQLite3\n[Orders]\n";
  std::ofstream(run.Work().parent_path() / "odbcinst.ini") << "[SQLite3]\nDriver=libsqlite3odbc.so\n";
  // unixODBC looks in this folder for its system files, which makes Orders the data source the
  // dialog can offer.
  setenv("ODBCSYSINI", run.Work().parent_path().c_str(), 1);
  ASSERT_EQ(Run("menu 1 Add-Ins \"General Options\"\n"
                "click frmGeneralOptions.chkSupportWheelMouse\n"
                "click frmGeneralOptions.chkUseControlPanelSetting\n"
                "click frmGeneralOptions.chkRenameComponents\n"
                "set frmGeneralOptions.txtCompPrefix \"\"\n"
                "keys frmGeneralOptions.txtCompPrefix F\n"
                "click frmGeneralOptions.cmdCompUpdate\n"
                "pick frmGeneralOptions.tabOptions 6\n"
                "click frmGeneralOptions.cmdDataLink\n"
                "set frmDataLink.cboDataSource Orders\n"
                "set frmDataLink.txtPassword Hidden42\n"
                "click frmDataLink.cmdOK\n"
                "click frmGeneralOptions.cmdOK\n"),
            0)
      << run.Err;
  // The variable belongs to the whole test process, so it is removed before other tests run.
  unsetenv("ODBCSYSINI");
  EXPECT_EQ(Option("dfghdghgjghdfh"), "1");
  EXPECT_EQ(Option("hdhdgdgh"), "0");
  EXPECT_EQ(Option("dhdfghetyhjgfh"), "3");
  // The prefix is typed as a capital F and stored in lower case.
  EXPECT_EQ(Option("e267m"), "f");
  EXPECT_NE(run.Err.find("datalink -> Provider=MSDASQL.1;Data Source=Orders;Password=****"), std::string::npos)
      << run.Err;
  EXPECT_EQ(run.Err.find("Hidden42"), std::string::npos) << run.Err;
  EXPECT_EQ(run.Out.find("Hidden42"), std::string::npos) << run.Out;
}

// "(" passes the number boxes' key filter. Typed into each of them, OK refuses it and the store
// keeps its numbers; a "(" an older version stored is reported once, read as the first-run value,
// and the recoder and Procedure Header work without an error window from then on.
TEST_F(GeneralOptionsQvide, NumberBoxesStoreOnlyNumbers) {
  // Each box is emptied first, so that "(" is its whole content; the braces make the key a plain
  // character, as in SendKeys.
  ASSERT_EQ(Run("menu 1 Add-Ins \"General Options\"\n"
                "set frmGeneralOptions.txtCodeTabs \"\"\n"
                "keys frmGeneralOptions.txtCodeTabs {(}\n"
                "set frmGeneralOptions.txtControlIndentLeft \"\"\n"
                "keys frmGeneralOptions.txtControlIndentLeft {(}\n"
                "set frmGeneralOptions.txtControlIndentTop \"\"\n"
                "keys frmGeneralOptions.txtControlIndentTop {(}\n"
                "click frmGeneralOptions.chkSupportWheelMouse\n"
                "click frmGeneralOptions.chkUseControlPanelSetting\n"
                "set frmGeneralOptions.txtMouseLines \"\"\n"
                "keys frmGeneralOptions.txtMouseLines {(}\n"
                "pick frmGeneralOptions.tabOptions 1\n"
                "click frmGeneralOptions.chkIndentHeader\n"
                "set frmGeneralOptions.txtHeaderTabs \"\"\n"
                "keys frmGeneralOptions.txtHeaderTabs {(}\n"
                "click frmGeneralOptions.cmdOK\n"
                "read frmGeneralOptions.tabOptions.Tab\n"
                "click frmGeneralOptions.cmdCancel\n"),
            0)
      << run.Err;
  EXPECT_NE(run.Err.find("msgbox [Qorvanette] You need to enter a whole number for Tabs! -> OK"), std::string::npos)
      << run.Err;
  // The script had moved to page 1; reading 0 shows that the refused OK went back to the first
  // page, where Tabs is, and left the dialog open.
  EXPECT_EQ(run.Out, "0\n");
  for (const char* key : {"TaCo3", "TaHe5", "sdfgyhad5673567ukbgfaserg", "asdfgj456ahdfygjsadfgsdfg",
                          "dsagfadsf3435sdf", "CoNu11"}) {
    const std::string value = Option(key);
    // An absent key fails too, since "<missing>" holds characters that are not digits.
    EXPECT_TRUE(!value.empty() && value.find_first_not_of("0123456789") == std::string::npos) << key << " " << value;
  }

  // Written straight into the store between sessions, past the checks that OK makes in the dialog.
  vb::SaveSetting("Qorvanette", "Options", "TaCo3", "(");
  vb::SaveSetting("Qorvanette", "Options", "TaHe5", "(");
  vb::SaveSetting("Qorvanette", "Options", "InHe4", "1");
  const std::string script =
      "code modFiles SampleLib\n"
      "select 11 5 11 8\n"
      "menu 15 \"Pr&oc. Re-Coder\" \"S&election Case\" \"&Upper\"\n"
      "{close}"
      "select 5 1\n"
      "menu 15 \"Pr&oc. Re-Coder\" \"Procedure &Header\"\n"
      "{close}"
      "print modFiles SampleLib\n";
  const auto withReports = [&](const std::string& close) {
    std::string text = script;
    // The marker is 7 characters long. The loop ends because no replacement text holds the marker
    // again; an empty one simply joins the script lines around it.
    for (size_t at; (at = text.find("{close}")) != std::string::npos;) text.replace(at, 7, close);
    return text;
  };
  // Each key's one report is closed where it shows.
  ASSERT_EQ(Run(withReports("click frmVBError.cmdClose\n")), 0) << run.Err;
  const auto count = [&](const std::string& text) {
    size_t n = 0;
    for (size_t at = run.Err.find(text); at != std::string::npos; at = run.Err.find(text, at + 1)) ++n;
    return n;
  };
  // One report for each of the two keys makes 2; the counts below show that neither key was
  // reported twice.
  EXPECT_EQ(count("error "), 2u) << run.Err;
  EXPECT_EQ(count("Type mismatch: the option \"TaCo3\" holds \"(\""), 1u) << run.Err;
  EXPECT_EQ(count("Type mismatch: the option \"TaHe5\" holds \"(\""), 1u) << run.Err;
  EXPECT_NE(run.Out.find("'*  Name         : FileExists"), std::string::npos) << run.Out;
  // The bad texts have been replaced in the store itself, which is why the next session, run
  // without any close clicks, must stay free of errors.
  EXPECT_EQ(Option("TaCo3"), "1");
  EXPECT_EQ(Option("TaHe5"), "0");

  ASSERT_EQ(Run(withReports("")), 0) << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  EXPECT_NE(run.Out.find("'*  Name         : FileExists"), std::string::npos) << run.Out;
}

// A store edited by hand or written elsewhere: an author and a date format holding line breaks go
// into the header as comment lines of their fields, never as code the module would compile.
TEST_F(GeneralOptionsQvide, LineBreaksInStoredSettingsStayInTheHeadersComment) {
  // This plain session comes first because Run is what attaches the process to the fixture's
  // store; the SaveSetting calls below rely on that.
  ASSERT_EQ(Run("print modFiles SampleLib\n"), 0) << run.Err;
  vb::SaveSetting("Qorvanette", "Options", "dfgdfgdf34jhg", "1");
  vb::SaveSetting("Qorvanette", "Options", "dsfgs56djfhgysdjig", "Bob\r\nDim x As Long");
  // A bare line feed here and a carriage return with line feed above cover both kinds of break.
  vb::SaveSetting("Qorvanette", "Options", "DefDF17", "yyyy\nmmm");
  ASSERT_EQ(Run("code modFiles SampleLib\n"
                "select 5 1\n"
                "menu 15 \"Pr&oc. Re-Coder\" \"Procedure &Header\"\n"
                "print modFiles SampleLib\n"),
            0)
      << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  EXPECT_NE(run.Out.find("'*  Author       : Bob\n'*               : Dim x As Long\n"), std::string::npos) << run.Out;
  // The leading line break in the search text matters: the same words do appear in the output, but
  // behind the comment prefix of the Author field.
  EXPECT_EQ(run.Out.find("\nDim x As Long"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("'*               : "), std::string::npos) << run.Out;
}

}  // namespace
}  // namespace qvide::testing
