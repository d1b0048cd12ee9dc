// The error window as the run time's reporter: the source chain, the caller going on, the layout
// rule, and the e-mail report.
#include "WindowTest.h"
#include "core/OptionKeys.h"
#include "core/Mailto.h"
#include "core/frmVBError.h"
#include "core/modGeneralEnvironment.h"
#include "forms/Automation.h"

namespace qv::test {
namespace {

class ErrorWindowTest : public WindowTest {
 protected:
  // The error window is installed after the base set-up, so that it is the reporter in place when
  // the test body runs.
  void SetUp() override {
    WindowTest::SetUp();
    InstallErrorWindow();
  }

  // What the window showed when the person looked at it.
  struct Seen {
    std::string number, source, description;
  };
  std::vector<Seen> seen;

  // Has to be called before the error is raised: the window is modal, so the code that raised the
  // error waits until it closes. The texts are copied first, because the form is gone after the
  // click.
  void CloseNextErrorWindow() {
    driver.Modal("frmVBError", [this] {
      auto& w = dynamic_cast<frmVBError&>(vb::automation::FindForm("frmVBError"));
      seen.push_back({w.txtErrorNo.Text(), w.txtSource.Text(), w.txtDescription.Text()});
      vb::automation::Click("frmVBError.cmdClose");
    });
  }
};

// Three procedures deep, as a tool calls through to a shared helper.
std::string GetCurrentUserFailing() {
  // Guard catches the error, reports it and returns the default given here. It extends the source
  // X with the module and procedure names, which gives X.modGeneral.GetCurrentUser.
  return vb::Guard("modGeneral", "GetCurrentUser", std::string("default"),
                   []() -> std::string { vb::Raise(5, "X"); });
}
std::string Middle() { return "[" + GetCurrentUserFailing() + "]"; }
// The flag is set after the failing call, so it shows that the caller went on and was not unwound
// by the error.
std::string Outer(bool& finished) {
  std::string got = Middle();
  finished = true;
  return got;
}

TEST_F(ErrorWindowTest, OneWindowWithTheSourceChainAndTheCallerGoesOn) {
  CloseNextErrorWindow();
  bool finished = false;
  EXPECT_EQ(Outer(finished), "[default]");
  EXPECT_TRUE(finished);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].number, "5");
  EXPECT_EQ(seen[0].source, "X.modGeneral.GetCurrentUser");
  EXPECT_EQ(seen[0].description, "Invalid procedure call or argument");
  // The error passes beneath two callers, yet just one window is shown.
  EXPECT_EQ(Lines("show"), std::vector<std::string>{"show frmVBError"});
  EXPECT_EQ(vb::Forms().Count(), 0);  // each report's window is released when it closes
  EXPECT_EQ(driver.Pending(), 0u);
}

TEST_F(ErrorWindowTest, ARealProcedureReportsThroughTheWindow) {
  Options::WriteText(setting::UseConfiguredUserName.Key, "maybe");  // neither "0" nor a truth value
  CloseNextErrorWindow();
  // The text cannot be converted to a truth value, which raises error 13, type mismatch. The
  // procedure then returns its empty default.
  EXPECT_EQ(GetCurrentUser(), "");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].number, "13");
  EXPECT_TRUE(seen[0].source.ends_with(".modGeneral.GetCurrentUser")) << seen[0].source;

  // A component's own error (vbObjectError + 5) shows as the negative Long VB shows.
  CloseNextErrorWindow();
  vb::Guard("modVBIDEFunctions", "Procedure_Definition_End_Line",
            [] { vb::Raise(vb::vbObjectError + 5, "", "Line is beyond count of lines"); });
  ASSERT_EQ(seen.size(), 2u);
  // vbObjectError is -2147221504, and adding 5 gives -2147221499.
  EXPECT_EQ(seen[1].number, "-2147221499");

  // Number 0: shown as 0 with an empty description.
  frmVBError& zero = dynamic_cast<frmVBError&>(vb::Forms().Adopt(
      std::make_unique<frmVBError>([] { vb::VbError e(0); e.Description.clear(); return e; }()), nullptr));
  // The form has not been shown, yet its texts are filled in: they are set when it is loaded.
  EXPECT_EQ(zero.txtErrorNo.Text(), "0");
  EXPECT_EQ(zero.txtDescription.Text(), "");
  EXPECT_FALSE(zero.Error.has_value());  // read once while loading, then let go
}

TEST_F(ErrorWindowTest, ResizeRule) {
  frmVBError& w = dynamic_cast<frmVBError&>(
      vb::Forms().Adopt(std::make_unique<frmVBError>(vb::VbError(5, "X")), nullptr));
  w.Show();
  w.Move(0, 0, 6690, 6000);
  // The boxes are stacked with gaps of 75: the source box at 915 is 500 high, so the description
  // starts at 1490, and with its height of 625 the last box starts at 2190. That one takes the
  // space left above the buttons, 5130 - 75 - 2190 = 2865.
  EXPECT_EQ(w.txtSource.Height(), 500);
  EXPECT_EQ(w.txtDescription.Top(), 1490);
  EXPECT_EQ(w.txtDescription.Height(), 625);
  EXPECT_EQ(w.cmdClose.Left(), 5300);
  EXPECT_EQ(w.cmdClose.Top(), 5130);
  EXPECT_EQ(w.cmdEmail.Left(), 4000);
  EXPECT_EQ(w.cmdEmail.Top(), 5130);
  EXPECT_EQ(w.txtReproduce.Top(), 1490 + 625 + 75);
  EXPECT_EQ(w.txtReproduce.Height(), 5130 - 75 - 2190);
  EXPECT_EQ(w.txtReproduce.Width(), 6690 - 1455);
  EXPECT_EQ(w.lblDesc.Top(), 1565);
  EXPECT_EQ(w.txtSource.Top(), 915);  // keeps its design top

  // Both sizes are below the minimum, which is the 6690 by 6000 used above.
  w.Move(0, 0, 3000, 2000);  // snaps back
  EXPECT_EQ(w.Width(), 6690);
  EXPECT_EQ(w.Height(), 6000);

  w.Move(0, 0, 9000, 8000);
  // The extra height of 2000 gives the source box 200 more, and the button stays 1390 from the
  // right edge. Redrawing must be on again once the layout is done.
  EXPECT_EQ(w.txtSource.Height(), 700);
  EXPECT_EQ(w.cmdClose.Left(), 9000 - 1390);
  EXPECT_TRUE(w.RedrawOn());

  w.WindowState(vb::vbMinimized);  // no second report from a layout that cannot size the window
  w.WindowState(vb::vbNormal);
  EXPECT_TRUE(reports.empty());
}

TEST_F(ErrorWindowTest, EmailReportEncodesWhatCouldChangeTheAddress) {
  vb::App().Major = 2;
  vb::App().Minor = 1;
  vb::App().Revision = 0;
  EXPECT_EQ(frmVBError::EmailSubject(), "Qorvanette v2.1.0 Bug Report");

  // One error is answered in three steps, queued in the order they come up: fill in and mail,
  // confirm the message box, then a second turn at the window to close it.
  driver.Modal("frmVBError", [] {
    auto& w = dynamic_cast<frmVBError&>(vb::automation::FindForm("frmVBError"));
    w.txtReproduce.Text("Open a & b?\r\nThen #3");
    vb::automation::Click("frmVBError.cmdEmail");
  });
  driver.Button(vb::vbOK);
  driver.Modal("frmVBError", [] { vb::automation::Click("frmVBError.cmdClose"); });
  vb::Guard("modGeneral", "Demo", [] { vb::Raise(5, "A&B?c=1#x"); });

  const auto runs = vb::RecordedPrograms();
  ASSERT_EQ(runs.size(), 1u);
  ASSERT_EQ(runs[0].size(), 2u);
  EXPECT_EQ(runs[0][0], "xdg-open");
  const std::string& address = runs[0][1];
  const std::string prefix = "mailto:support@example.com?Subject=Qorvanette%20v2.1.0%20Bug%20Report&body=";
  ASSERT_EQ(address.substr(0, prefix.size()), prefix);
  const std::string body = address.substr(prefix.size());
  // A bare & or # in the body would end it early and lose the rest of the report, so neither may
  // be left unencoded. The line break typed above has become a space before encoding.
  EXPECT_EQ(body.find_first_of("&?#= "), std::string::npos) << body;
  EXPECT_EQ(body, PercentEncode("Error No - 5      Source - A&B?c=1#x.modGeneral.Demo      Desc - Invalid "
                                "procedure call or argument      Reproduce - Open a & b? Then #3"));
  ASSERT_EQ(Lines("msgbox").size(), 1u);
  EXPECT_NE(Lines("msgbox")[0].find("The email may require some editing"), std::string::npos);
}

TEST(PercentEncode, Utf8AndReservedCharacters) {
  EXPECT_EQ(PercentEncode("a b&c?d#e=f/g%h"), "a%20b%26c%3Fd%23e%3Df%2Fg%25h");
  // The input is in code page 1252 and is turned into UTF-8 first: E9 is U+00E9 and becomes C3 A9,
  // and 80 is the euro sign, U+20AC, which becomes E2 82 AC.
  EXPECT_EQ(PercentEncode("caf\xE9 \x80"), "caf%C3%A9%20%E2%82%AC");
  EXPECT_EQ(PercentEncode("Az09-_.~"), "Az09-_.~");
}

}  // namespace
}  // namespace qv::test
