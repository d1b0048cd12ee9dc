// The Auto Documentor's error window behind its route: what it shows, the code switch, the log.
#include "DocumentorTest.h"
#include "documentor/frmAutoDocError.h"
#include "forms/Automation.h"
#include "vbrt/files/FileNames.h"

namespace qv::test {
namespace {

// Runs the real error window in place of the collecting reporter, so each reported error opens a
// modal form. A test first queues a script for that form and answers for its message boxes, and
// only then reports the error. The script runs while the window is up, and must copy what it needs
// and click Close. The layout tests skip the route and create the form directly.
class AutoDocErrorWindow : public DocumentorTest {
 protected:
  // The base goes first: it saves the reporter that was there before and installs its own, which
  // this then replaces. In the other order the collecting reporter would win and no window would
  // open. Teardown still puts the saved one back.
  void SetUp() override {
    DocumentorTest::SetUp();
    SetAutoDocErrorReporter(ShowAutoDocError);
  }
  // Looks the open window up by name, so it is for use inside a modal script. A form of another
  // type would make the reference cast throw.
  frmAutoDocError& Shown() { return dynamic_cast<frmAutoDocError&>(vb::automation::FindForm("frmAutoDocError")); }
};

TEST_F(AutoDocErrorWindow, ShowsTheErrorItsDataAndWritesTheLogBesideTheProject) {
  Open("App/App.vbp");
  std::vector<std::string> seen;
  std::string log;
  driver.Modal("frmAutoDocError", [&] {
    frmAutoDocError& w = Shown();
    // Texts are copied out as strings because the window is gone by the time they are compared.
    seen = {w.Caption(), w.txtErrorNo.Text(), w.txtSource.Text(), w.txtLineNumber.Text(), w.txtParameters.Text(),
            w.txtCode.Text()};
    // The window opens on the module's text, the second field of the error data; this click
    // switches to the first, "Sub X()".
    vb::automation::Click("frmAutoDocError.chkCodeType");  // the procedure's code instead
    seen.push_back(w.txtCode.Text());
    vb::automation::Click("frmAutoDocError.cmdLog");
    vb::automation::Click("frmAutoDocError.cmdLog");  // a second log replaces the first
    log = ReadFile(Projects() / "App" / "AutoDocumentorError.log");
    vb::automation::Click("frmAutoDocError.cmdClose");
  });
  // One OK for each of the two log clicks, queued before the report that opens the window.
  driver.Button(vb::vbOK).Button(vb::vbOK);
  ReportToAutoDoc(vb::VbError(5, "Qorvanette"), "frmAutoDocumentor", "SortLists",
                  AutoDocErrorData{"Sub X()", "Option Explicit\r\nSub X()", "3", "strName - X"});
  EXPECT_EQ(seen, (std::vector<std::string>{"Auto Documentor Error", "5", "Qorvanette.frmAutoDocumentor.SortLists",
                                            "3", "strName - X", "Option Explicit\r\nSub X()", "Sub X()"}));
  // Holds a single entry after two clicks. "Module? - False" and the short code follow from the
  // switch made before logging. The description is the standard text for error 5, as none was
  // passed.
  EXPECT_EQ(log,
            "Error Number - 5\r\n\r\nSource - Qorvanette.frmAutoDocumentor.SortLists\r\n\r\nLine Number - 3\r\n\r\n"
            "Parameters - strName - X\r\n\r\nDescription - Invalid procedure call or argument\r\n\r\n"
            "Module? - False\r\n\r\nCode - \r\nSub X()\r\n");
  const auto messages = Lines("msgbox");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_TRUE(messages[1].ends_with("AutoDocumentorError.log created. -> OK")) << messages[1];
  // Close unloads the window and does not just hide it.
  EXPECT_EQ(vb::Forms().Count(), 0);
}

// A name marked for qvide's console (a host name the code page cannot spell) is written to the
// log as the bytes it is: the marks are for the console alone and never reach a file.
TEST_F(AutoDocErrorWindow, TheLogHoldsANameWithoutTheConsolesMarks) {
  Open("App/App.vbp");
  const std::string name = "/p/\xE3\x83\x8E\xE3\x83\xBC\xE3\x83\x88.bas";  // ノート.bas
  std::string log;
  driver.Modal("frmAutoDocError", [&] {
    vb::automation::Click("frmAutoDocError.cmdLog");
    log = ReadFile(Projects() / "App" / "AutoDocumentorError.log");
    vb::automation::Click("frmAutoDocError.cmdClose");
  });
  driver.Button(vb::vbOK);
  // The marks go into the description here, so the window receives them and the log writer has to
  // take them out.
  ReportToAutoDoc(vb::VbError(53, "Qorvanette", "File not found: " + vb::MarkedName(name)),
                  "frmAutoDocumentor", "SortLists", AutoDocErrorData{});
  // The name must touch the text before it and the line break after it, so a mark left on either
  // side breaks the match.
  EXPECT_NE(log.find("Description - File not found: " + name + "\r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find_first_of(std::string{vb::kVerbatimStart, vb::kVerbatimEnd}), std::string::npos);
}

TEST_F(AutoDocErrorWindow, ALogThatCannotBeWrittenIsReportedNotAnnounced) {
  Open("App/App.vbp");
  // A log left read-only (the run time honours the flag, as Windows does for everyone).
  const fs::path old = Projects() / "App" / "AutoDocumentorError.log";
  WriteFile(old, "old");
  fs::permissions(old, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  driver.Modal("frmAutoDocError", [&] {
    vb::automation::Click("frmAutoDocError.cmdLog");
    vb::automation::Click("frmAutoDocError.cmdClose");
  });
  ReportToAutoDoc(vb::VbError(5, "Qorvanette"), "frmAutoDocumentor", "SortLists", AutoDocErrorData{});
  // No message box means success was not announced; no answer was queued for one either.
  EXPECT_TRUE(Lines("msgbox").empty());
  // The window's own failure goes to the common reporter, not back through the route that opened
  // this window.
  ASSERT_EQ(commonReports.size(), 1u);
  EXPECT_TRUE(commonReports[0].Source.ends_with(".frmAutoDocError.cmdLog_Click"));
  EXPECT_EQ(ReadFile(old), "old");
}

TEST_F(AutoDocErrorWindow, ResizeKeepsTheMinimumAndWidensTheBoxes) {
  frmAutoDocError& w = vb::NewForm<frmAutoDocError>();
  // Both sides are below the minimum, so each is raised to it.
  w.Move(0, 0, 5000, 5000);
  EXPECT_EQ(w.Width(), 6855);
  EXPECT_EQ(w.Height(), 6915);
  w.Move(0, 0, 9000, 8000);
  // Widths and positions are offsets from the form's size: at 9000 wide the code box is 7360 and
  // Close starts at 7530, with Log 1275 to its left.
  EXPECT_EQ(w.txtCode.Width(), 9000 - 1640);
  EXPECT_EQ(w.txtLineNumber.Width(), 9000 - 1640 - 2500);
  EXPECT_EQ(w.txtCode.Height(), 8000 - 4020);
  EXPECT_EQ(w.cmdClose.Left(), 9000 - 1470);
  EXPECT_EQ(w.cmdLog.Left(), 9000 - 1470 - 1275);
  // The check box follows the right edge of the line number box, with a gap of 120.
  EXPECT_EQ(w.chkCodeType.Left(), w.txtLineNumber.Left() + w.txtLineNumber.Width() + 120);
}

TEST_F(AutoDocErrorWindow, TheLongTextBoxesScrollUpAndDown) {
  frmAutoDocError& w = vb::NewForm<frmAutoDocError>();
  for (const vb::TextBox* box : {&w.txtSource, &w.txtDescription, &w.txtParameters, &w.txtCode})
    EXPECT_EQ(box->ScrollBars(), vb::vbVertical) << box->Name();
  for (const vb::TextBox* box : {&w.txtErrorNo, &w.txtLineNumber}) EXPECT_EQ(box->ScrollBars(), vb::vbSBNone);
}

}  // namespace
}  // namespace qv::test
