// Window geometry, the tool-window helpers, the progress window and the folder picker.
#include <fstream>

#include "WindowTest.h"
#include "core/OptionKeys.h"
#include "core/WindowGeometry.h"
#include "core/frmProgress.h"
#include "core/frmSelectFolder.h"
#include "core/modGeneralWindows.h"
#include "forms/Automation.h"
#include "support/CodePageInForce.h"
#include "vbrt/Paths.h"

namespace qv::test {
namespace {

// A small form to try the helpers on: two text boxes so that focus can move from one to the other,
// a label to serve as a link, and a File menu holding Options, a separator and Exit.
class frmTool : public vb::Form {
 public:
  frmTool() : Form("frmTool") {
    // Connecting in the constructor's body is early enough, since the controls declared below are
    // already built when the body runs.
    On(txtName.GotFocus, &frmTool::txtName_GotFocus);
  }
  vb::TextBox txtFirst{this, "txtFirst"};
  vb::TextBox txtName{this, "txtName"};
  vb::Menu mnuFile{this, "mnuFile"};
  vb::Menu mnuOptions{this, "mnuOptions", &mnuFile};
  vb::Menu mnuFileSep{this, "mnuFileSep", &mnuFile};
  vb::Menu mnuExit{this, "mnuExit", &mnuFile};
  vb::Label lblLink{this, "lblLink"};

 private:
  // Runs however the focus arrives. Telling a Tab from a click or a call is left to the helper,
  // which needs the form as well as the box.
  void txtName_GotFocus() { SelectTextOnFocus(*this, txtName); }
};

class ToolWindowsTest : public WindowTest {
 protected:
  frmTool& Tool() { return vb::FormInstance<frmTool>(); }
};

// The lookup hands back the option keys for left, top, width and height through its four strings,
// in that order. Empty width and height keys mark a window that keeps its position only, as Task
// Tracker does; saving and restoring both skip the size then.
TEST_F(ToolWindowsTest, GeometryTable) {
  EXPECT_EQ(WindowGeometryRows().size(), 51u);
  std::string l, t, w, h;
  GetLeftAndTop("Procedure Builder", l, t, w, h);
  EXPECT_EQ((std::vector<std::string>{l, t, w, h}), (std::vector<std::string>{"PBWL46", "PBWT47", "PBWW48", "PBWH49"}));
  GetLeftAndTop("Task Tracker", l, t, w, h);
  EXPECT_EQ((std::vector<std::string>{l, t, w, h}),
            (std::vector<std::string>{"sdvsdfvoiidb35gbd", "sdgpimdf$segdf3", "", ""}));
  GetLeftAndTop("Strings Writer", l, t, w, h);
  EXPECT_EQ(t, "r w 210");
  // Filling the strings first tells outputs left alone from outputs cleared: an unknown name must
  // leave all four as they were.
  l = t = w = h = "kept";
  GetLeftAndTop("procedure builder", l, t, w, h);  // names compare exactly
  EXPECT_EQ((std::vector<std::string>{l, t, w, h}), (std::vector<std::string>(4, "kept")));
}

// Nothing is stored while the option is missing or holds a text such as "abc" that is no truth
// value; "1" turns saving on.
TEST_F(ToolWindowsTest, SaveOnlyWhenTheOptionIsOnAndTheWindowIsNormal) {
  frmTool& f = Tool();
  f.Move(100, 200, 4000, 3500);
  SaveFormPosition(f, "Procedure Builder");
  EXPECT_EQ(Option("PBWL46"), "<missing>");
  Options::WriteText(setting::SaveWindowLocation.Key, "abc");
  SaveFormPosition(f, "Procedure Builder");
  EXPECT_EQ(Option("PBWL46"), "<missing>");

  Options::WriteText(setting::SaveWindowLocation.Key, "1");
  SaveFormPosition(f, "Procedure Builder");
  EXPECT_EQ((std::vector<std::string>{Option("PBWL46"), Option("PBWT47"), Option("PBWW48"), Option("PBWH49")}),
            (std::vector<std::string>{"100", "200", "4000", "3500"}));
  SaveFormPosition(f, "Task Tracker");
  EXPECT_EQ(Option("sdvsdfvoiidb35gbd"), "100");
  EXPECT_EQ(Section("Options").size(), 7u);  // the option, four values and two for position only

  // A maximised or minimised window would come back at the screen's size or the icon's.
  f.WindowState(vb::vbMaximized);
  SaveFormPosition(f, "Search");
  f.WindowState(vb::vbMinimized);
  SaveFormPosition(f, "Search");
  EXPECT_EQ(Option("Seft185"), "<missing>");
  f.WindowState(vb::vbNormal);
  SaveFormPosition(f, "Search");
  // The stored width is still the 4000 given by Move at the top, so passing through the maximised
  // and minimised states has not changed what a normal window saves.
  EXPECT_EQ(Option("Seh187"), "4000");
}

TEST_F(ToolWindowsTest, RestoreAppliesStoredValuesOrDefaults) {
  frmTool& f = Tool();
  RestoreFormPosition(f, "Procedure Builder");
  EXPECT_EQ((std::vector<long>{f.Left(), f.Top(), f.Width(), f.Height()}), (std::vector<long>{500, 500, 3000, 3000}));

  // Stored texts are read by their leading number: "4200.4" gives 4200 and "3100 twips" gives
  // 3100. "abc" gives 0, not the default of 500, which is for a key that is missing. A negative
  // left is kept as it is.
  Options::WriteText("Seft185", "-12000");
  Options::WriteText("Seap186", "abc");
  Options::WriteText("Seh187", "4200.4");
  Options::WriteText("Seht188", "3100 twips");
  RestoreFormPosition(f, "Search");
  EXPECT_EQ((std::vector<long>{f.Left(), f.Top(), f.Width(), f.Height()}), (std::vector<long>{-12000, 0, 4200, 3100}));

  // The odd size 3 by 4 shows that a position-only restore leaves width and height alone: neither
  // the defaults nor zeros are applied.
  f.Move(1, 2, 3, 4);
  RestoreFormPosition(f, "Task Tracker");  // position only
  EXPECT_EQ((std::vector<long>{f.Left(), f.Top(), f.Width(), f.Height()}), (std::vector<long>{500, 500, 3, 4}));
  RestoreFormPosition(f, "Not A Window");
  EXPECT_EQ(f.Left(), 500);
  EXPECT_TRUE(reports.empty());
}

// Each filter returns the key code to let it through, or 0 to drop it. Control codes such as
// backspace, copy (3), paste (22) and cut (24) must pass, or the box could not be edited from the
// keyboard.
TEST_F(ToolWindowsTest, KeyFilters) {
  const int backspace = 8, ctrlV = 22;
  for (int k : {int('7'), int('('), int(')'), backspace, ctrlV, 3, 24, 127}) EXPECT_EQ(Numbers_Only(k, true, true), k) << k;
  for (int k : {int('-'), int('.'), int('a'), int(' ')}) EXPECT_EQ(Numbers_Only(k, true, true), 0) << k;
  // With the second argument false the minus sign is let through; with true, as above, it is
  // dropped.
  EXPECT_EQ(Numbers_Only('-', false, true), '-');
  EXPECT_EQ(Letters_Only('7'), 0);
  EXPECT_EQ(Letters_Only('_'), '_');
  EXPECT_EQ(ValidNameChars('.'), 0);
  EXPECT_EQ(ValidTypeNameChars('.'), '.');
  EXPECT_EQ(ValidNameChars('9'), '9');
  // Names take the code page's letters; the letters-only filter keeps to A to Z.
  for (int k : {0xE9, 0xC9, 200, 0x9A}) {
    EXPECT_EQ(Numbers_Only(k, true, true), 0);
    EXPECT_EQ(Letters_Only(k), 0);
    EXPECT_EQ(ValidNameChars(k), k);
    EXPECT_EQ(ValidTypeNameChars(k), k);
  }
  // A code above 127 is not enough to be a letter: in Windows-1252, for one, the signs × and ÷ sit
  // among the accented letters, and names must refuse them.
  for (int k : {0xD7, 0xF7, 0xAB, 0x80}) {
    EXPECT_EQ(ValidNameChars(k), 0) << k;
    EXPECT_EQ(ValidTypeNameChars(k), 0) << k;
  }
  // A double-byte character is one KeyAscii, both bytes in VB's Integer (表 95 5C in Shift-JIS).
  const int hyou = 0x955C - 0x10000;
  {
    // The inner block ends this page before the one for 932 is put in force. The same code, -27300
    // as a signed 16-bit number, gets a different answer under each.
    const qvtest::CodePageInForce western(1252);
    EXPECT_EQ(ValidNameChars(hyou), 0);  // no double-byte character there
  }
  const qvtest::CodePageInForce shiftJis(932);
  EXPECT_EQ(ValidNameChars(hyou), hyou);
  EXPECT_EQ(ValidTypeNameChars(hyou), hyou);
  EXPECT_EQ(Letters_Only(hyou), 0);
  EXPECT_EQ(Numbers_Only(hyou, true, true), 0);
}

TEST_F(ToolWindowsTest, SmallHelpers) {
  EXPECT_EQ(GetAboutMenuCaption(), "&About Qorvanette...");

  frmTool& f = Tool();
  HideOptionsMenu(f);
  EXPECT_FALSE(f.mnuOptions.Visible());
  EXPECT_FALSE(f.mnuFileSep.Visible());
  EXPECT_TRUE(f.mnuExit.Visible());

  // Disabling here means locked and out of the tab order while Enabled stays true, so code that
  // asks Enabled cannot tell that the box is read-only.
  SetTextBoxEnabled(f.txtName, false);
  EXPECT_TRUE(f.txtName.Locked());
  EXPECT_FALSE(f.txtName.TabStop());
  EXPECT_TRUE(f.txtName.Enabled());
  EXPECT_EQ(f.txtName.BackColor(), static_cast<long>(0x8000000F));
  SetTextBoxEnabled(f.txtName, true);
  EXPECT_FALSE(f.txtName.Locked());
  EXPECT_EQ(f.txtName.BackColor(), static_cast<long>(0x80000005));

  SetRedraw(f.txtName, false);
  EXPECT_TRUE(f.txtName.RedrawOn());
  MakeTopMost(f.hWnd());
  EXPECT_TRUE(f.TopMost());
  SafeSetFocus(f.txtName);  // hidden form: no error

  // MakeLink's number picks the step: 1 sets the link up, 4 highlights it in red with an
  // underline, 3 puts it back to rest, 2 opens the address. The caller owns the visited flag,
  // which 2 sets and 3 reads: blue while false, then 128 red plus 128 blue, a purple.
  bool visited = false;
  MakeLink(f.lblLink, "https://www.example.com/", 1, f, visited);
  EXPECT_EQ(f.lblLink.ForeColor(), 0xFF0000);
  MakeLink(f.lblLink, "https://www.example.com/", 3, f, visited);
  EXPECT_EQ(f.lblLink.ForeColor(), 0xFF0000);  // blue before any click
  MakeLink(f.lblLink, "https://www.example.com/", 4, f, visited);
  EXPECT_EQ(f.lblLink.ForeColor(), 255);
  EXPECT_TRUE(f.lblLink.Font().Underline);
  MakeLink(f.lblLink, "https://www.example.com/?About", 2, f, visited);
  EXPECT_TRUE(visited);
  MakeLink(f.lblLink, "https://www.example.com/", 3, f, visited);
  EXPECT_EQ(f.lblLink.ForeColor(), 128 + 128 * 65536);
  EXPECT_FALSE(f.lblLink.Font().Underline);
  // Exactly one program was started, so only step 2 opens the address; the other steps just
  // restyle the label.
  EXPECT_EQ(vb::RecordedPrograms(), (std::vector<std::vector<std::string>>{{"xdg-open", "https://www.example.com/?About"}}));
  EXPECT_TRUE(reports.empty());
}

TEST_F(ToolWindowsTest, TabbingInSelectsTheTextClickingDoesNot) {
  frmTool& f = Tool();
  f.txtName.Text("12");
  f.Show();
  // Tab moves on from the control that has the focus, so the focus must start on the box before
  // txtName.
  f.txtFirst.SetFocus();
  vb::automation::Keys("frmTool", "{TAB}");
  EXPECT_TRUE(f.txtName.HasFocus());
  EXPECT_EQ(f.txtName.SelText(), "12");
  EXPECT_EQ(f.txtName.SelStart(), 0);

  f.txtFirst.SetFocus();
  f.txtName.SetFocus();  // from code (or a click): no selection
  EXPECT_EQ(f.txtName.SelLength(), 0);
}

TEST_F(ToolWindowsTest, HelpOpensTheTopicOrSaysTheFileIsMissing) {
  vb::App().SetPath(dir_.string());
  // The answer is queued before the call, because the message box waits for it inside ShowHelp.
  driver.Button(vb::vbOK);
  ShowHelp(0, "ProcedureBuilder.html");
  ASSERT_EQ(Lines("msgbox").size(), 1u);
  EXPECT_NE(Lines("msgbox")[0].find("[Qorvanette] The help file for Qorvanette, " + dir_.string() +
                                    "\\Qorvanette.chm, appears to be missing. \\n\\nPlease extract the help file "
                                    "from the Qorvanette zipfile or download the latest version from the web site."),
            std::string::npos);

  // The unnamed stream closes at the end of this statement, so the file exists before ShowHelp
  // looks for it.
  std::ofstream(dir_ / "Qorvanette.chm") << "chm";
  ShowHelp(0, "ProcedureBuilder.html");
  EXPECT_EQ(Lines("help"),
            std::vector<std::string>{"help " + dir_.string() + "\\Qorvanette.chm::Contents\\ProcedureBuilder.html"});
}

TEST_F(ToolWindowsTest, ProgressWindowSetup) {
  frmProgress& p = vb::FormInstance<frmProgress>();
  p.Setup("projectonly");  // exact case only
  EXPECT_TRUE(p.prgModule.Visible());
  // The name in the wrong case matched no mode, so this is still the height the form was designed
  // with.
  const long designHeight = p.Height();
  p.Setup("ModuleOnly");
  // A second call must change nothing. Were the bar moved by an offset instead of to a fixed
  // place, it would end up somewhere other than 390.
  p.Setup("ModuleOnly");
  EXPECT_FALSE(p.prgProject.Visible());
  EXPECT_FALSE(p.lblProject.Visible());
  EXPECT_EQ(p.lblModule.Top(), 120);
  EXPECT_EQ(p.prgModule.Top(), 390);
  EXPECT_EQ(p.prgModule.Left(), 120);
  EXPECT_EQ(p.Height(), 1170);
  EXPECT_NE(designHeight, 1170);
  // Unloading gives the next part a fresh form; otherwise the project bar hidden above would still
  // be hidden.
  vb::Unload(p);

  frmProgress& q = vb::FormInstance<frmProgress>();
  q.Setup("ProjectOnly");
  EXPECT_FALSE(q.prgModule.Visible());
  EXPECT_EQ(q.prgProject.Top(), 390);
  EXPECT_EQ(q.Height(), 1170);
}

TEST_F(ToolWindowsTest, FolderPicker) {
  std::filesystem::create_directories(dir_ / "start" / "sub");
  const std::string start = (dir_ / "start").string();

  frmSelectFolder& ok = vb::FormInstance<frmSelectFolder>();
  ok.Folder(start);
  // Queued first, since a modal Show returns only once the window has closed.
  driver.Modal("frmSelectFolder", [] { vb::automation::Click("frmSelectFolder.cmdOK"); });
  ok.Show(vb::vbModal);
  EXPECT_EQ(ok.Folder(), start);  // OK without opening another folder
  EXPECT_EQ(ok.Width(), 5000);    // the first resize brought it up to the minimum
  EXPECT_EQ(ok.Height(), 5000);
  // Asking for 3000 by 3000 ends at the minimum of 5000, and the controls are laid out from that
  // final size: OK at 5000 - 2600 = 2400, Cancel at 3660.
  ok.Move(0, 0, 3000, 3000);
  EXPECT_EQ(ok.Width(), 5000);
  EXPECT_EQ(ok.cmdOK.Left(), 5000 - 2600);
  EXPECT_EQ(ok.cmdCancel.Left(), 5000 - 1340);
  EXPECT_EQ(ok.cmdOK.Top(), 5000 - 780);
  EXPECT_EQ(ok.cmdCancel.Top(), 5000 - 780);
  EXPECT_EQ(ok.Dir1.Width(), 4800);
  EXPECT_EQ(ok.Drive1.Width(), 4800);
  EXPECT_EQ(ok.Dir1.Left(), 75);
  // After OK the form stays loaded so that its folder can be read, and the caller unloads it.
  // Cancel and the close box, below, unload it themselves.
  vb::Unload(ok);

  frmSelectFolder& cancel = vb::FormInstance<frmSelectFolder>();
  cancel.Folder(start);
  driver.Modal("frmSelectFolder", [&] {
    cancel.Dir1.Path((dir_ / "start" / "sub").string());
    vb::automation::Click("frmSelectFolder.cmdCancel");
  });
  cancel.Show(vb::vbModal);
  EXPECT_EQ(vb::Forms().Count(), 0);

  {
    // The close box is Cancel. The caller reads Folder inside its click, while the closed window
    // is still there to be read.
    vb::DispatchScope click;
    frmSelectFolder& closed = vb::FormInstance<frmSelectFolder>();
    closed.Folder(start);
    driver.Modal("frmSelectFolder", [] { vb::automation::Close("frmSelectFolder"); });
    closed.Show(vb::vbModal);
    EXPECT_EQ(vb::Forms().Count(), 0);
    // An empty folder is how the caller learns of a cancel, even though a start folder had been
    // set.
    EXPECT_EQ(closed.Folder(), "");
  }

  frmSelectFolder& bad = vb::FormInstance<frmSelectFolder>();
  try {
    bad.Folder((dir_ / "missing").string());
    // FAIL returns from the test at once, so the check after the handler runs only if the error
    // was raised.
    FAIL() << "no error";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number, 76);
  }
  // The path is kept although setting it raised error 76, so a caller that swallows the error
  // still reads back a folder that does not exist.
  EXPECT_EQ(bad.Folder(), (dir_ / "missing").string());
}

}  // namespace
}  // namespace qv::test
