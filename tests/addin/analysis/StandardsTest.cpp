// The Standards Monitor's store and its check and apply, on a copy of the sample form: what a
// mismatch report lists, what Set to Standards changes, and what the store keeps.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/modStandards.h"
#include "core/modRegistry.h"
#include "core/modSettings.h"
#include "forms/Form.h"
#include "forms/ListView.h"
#include "registry/Registry.h"
#include "vbide/VBE.h"
#include "vbide/designer/VBControl.h"
#include "vbide/designer/VBForm.h"
#include "vbrt/edge/ScriptedDriver.h"
#include "vbrt/edge/UserDriver.h"
#include "vbrt/files/TempFolder.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "support/Writable.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// A window to hold the report list.
struct ReportHost : vb::Form {
  ReportHost() : Form("frmReportHost") {}
  vb::ListView lvwReport{this, "lvwReport"};
};

// Each test gets its own temporary copy of the sample project and its own registry store, so what
// one saves, ignores or renames cannot reach another. Report() fills the list and SetAll() acts on
// the rows it finds there, so a test has to call Report() before SetAll().
class StandardsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so this must be a writable string;
    // afterwards it holds the real folder path.
    std::string pattern = (vb::TempFolder() / "qv-standards-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::copy(fs::path(QV_SHARED_FIXTURES) / "vb6" / "App", dir_ / "App", fs::copy_options::recursive);
    qvtest::MakeWritable(dir_);
    reg::OpenStore(dir_ / "registry.db");
    gstrAppName = GetAppName();
    // The reporter and the sink capture this fixture, so the hooks they replace are kept here and
    // put back in TearDown before the fixture is destroyed.
    previousReporter_ = vb::SetErrorReporter([this](const vb::VbError& e) { reports.push_back(e); });
    previousDriver_ = vb::SetDriver(&driver);
    previousSink_ = vb::SetTranscriptSink([this](const std::string& line) { transcript.push_back(line); });
    project = vbe.OpenProject((dir_ / "App" / "App.vbp").string());
    form = project->VBComponents().Item("frmMain")->Designer();
    // The first caption heads each row's Text and the other five head SubItems 1 to 5, in the
    // order Report() joins them.
    for (const char* caption : {"Form Name", "Control Type", "Control Name", "Property", "Standards Value",
                                "Property Value"})
      report.ColumnHeaders().Add(0, "", caption);
    // SetAll() selects every row at once, which a single-selection list would not hold.
    report.MultiSelect(true);
  }
  void TearDown() override {
    vb::SetTranscriptSink(previousSink_);
    vb::SetDriver(previousDriver_);
    vb::SetErrorReporter(std::move(previousReporter_));
    vbe.CloseAll();
    reg::OpenStore(dir_ / "closed.db");
    fs::remove_all(dir_);
  }

  // The report's rows as "control property standard actual".
  std::vector<std::string> Report() {
    // Tests check more than once, so the rows of the check before must go first.
    report.ListItems().Clear();
    Check_Control_Against_Standards(project->Name(), *form, report);
    std::vector<std::string> rows;
    for (int i = 1; i <= report.ListItems().Count(); ++i) {
      const vb::ListItem& r = report.ListItems().Item(i);
      rows.push_back(r.Text + " " + r.SubItems(1) + " " + r.SubItems(2) + " " + r.SubItems(3) + " " + r.SubItems(4) +
                     " " + r.SubItems(5));
    }
    return rows;
  }
  // Selects the rows left by the last Report() and applies the standards to the form; list items
  // count from 1.
  void SetAll() {
    for (int i = 1; i <= report.ListItems().Count(); ++i) report.ListItems().Item(i).Selected(true);
    Apply_Standards_To_Control(project->Name(), *form, report);
  }

  fs::path dir_;
  vbide::VBE vbe;
  std::shared_ptr<vbide::VBProject> project;
  std::shared_ptr<vbide::VBForm> form;
  ReportHost host;
  // A reference into host, so host must stay declared above it: members are initialized in the
  // order of declaration.
  vb::ListView& report = host.lvwReport;
  std::vector<vb::VbError> reports;
  std::vector<std::string> transcript;
  vb::ErrorReporter previousReporter_;
  vb::TranscriptSink previousSink_;
  vb::ScriptedDriver driver;
  vb::UserDriver* previousDriver_ = nullptr;
};

// A Name must start with the required prefix in the same letter case, so cmdOK meets cmd while
// CmdOK and the too short c do not. A Font is compared whole but in any letter case, so Arial
// Black does not meet Arial. Other properties must match exactly, down to the trailing blank in
// the last case.
TEST(StandardsRules, CompareAsTheReportDoes) {
  struct Case {
    const char* property;
    const char* required;
    const char* actual;
    bool met;
  } cases[] = {
      {"Name", "cmd", "cmdOK", true},       {"Name", "cmd", "CmdOK", false},       {"Name", "cmd", "cmOK", false},
      {"Name", "cmd", "c", false},          {"Font", "tahoma", "Tahoma", true},    {"Font", "Arial", "Arial Black", false},
      {"Enabled", "True", "True", true},    {"Enabled", "true", "True", false},    {"Caption", "OK", "OK ", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MeetsStandard(c.property, c.required, c.actual), c.met) << c.property << " " << c.required << " " << c.actual;
}

TEST_F(StandardsTest, ReportsAndSetsNamesFontsAndValues) {
  SaveStandards(project->Name(), {{"CommandButton", "Name", "btn"},
                                  {"CommandButton", "Font", "Arial"},
                                  {"TextBox", "TabStop", "True"}});
  // This contradicts the project's own TabStop standard, so whichever value the text box has, one
  // of the two is reported.
  SaveStandards(kAnyProject, {{"TextBox", "TabStop", "False"}});
  form->VBControls().Item("cmdOK")->Properties("Font").Object()->SetName("Arial Black");
  // Rows follow the form's controls, and within a control the order in which its standards were
  // saved.
  EXPECT_EQ(Report(), (std::vector<std::string>{
                          "frmMain TextBox txtName TabStop False True",
                          "frmMain CommandButton cmdOK Name btn cmdOK",
                          "frmMain CommandButton cmdOK Font Arial Arial Black",
                          "frmMain CommandButton cmdCancel Name btn cmdCancel",
                          "frmMain CommandButton cmdCancel Font Arial MS Sans Serif",
                      }));
  SetAll();
  // The font is set by the same test that reported it; the later of two standards remains.
  EXPECT_EQ(Report(), (std::vector<std::string>{"frmMain TextBox txtName TabStop True False"}));
  // Finding the control as btnOK shows the rename: btn took the place of the lower-case cmd in
  // cmdOK.
  EXPECT_EQ(form->VBControls().Item("btnOK")->Properties("Font").Object()->Name(), "Arial");
  EXPECT_TRUE(form->VBControls().Item("btnCancel"));
  EXPECT_EQ(form->VBControls().Item("btnOK")->Properties("Font").Object()->Name(), "Arial");
  EXPECT_TRUE(reports.empty());
}

TEST_F(StandardsTest, IgnoredMismatchesStayOutOfTheReport) {
  SaveStandards(project->Name(), {{"CommandButton", "Caption", "x"}, {"CommandButton", "Cancel", "True"}});
  SaveStandards(kAnyProject, {{"CommandButton", "Caption", "y"}});
  // A control holds one ignored property at a time, so the next call makes Cancel count again for
  // cmdOK.
  IgnoreStandard(project->Name(), "frmMain", "cmdOK", "CommandButton", "Cancel");
  IgnoreStandard(project->Name(), "frmMain", "cmdOK", "CommandButton", "Caption");  // replaces Cancel
  EXPECT_TRUE(DoIgnoredStandardsExist(project->Name()));
  // Ignoring Caption for cmdOK hides it for both the project's x and the any-project y, while
  // cmdCancel still shows both.
  EXPECT_EQ(Report(), (std::vector<std::string>{
                          "frmMain CommandButton cmdOK Cancel True False",
                          "frmMain CommandButton cmdCancel Caption x Cancel",
                          "frmMain CommandButton cmdCancel Caption y Cancel",
                      }));
  ClearIgnoredStandards(project->Name());
  EXPECT_FALSE(DoIgnoredStandardsExist(project->Name()));
}

TEST_F(StandardsTest, AReadOnlyFormSaysSoAndKeepsItsControls) {
  SaveStandards(project->Name(), {{"CommandButton", "Name", "btn"}});
  // The rows must be listed while the form can still be written, so that SetAll() has something to
  // apply.
  Report();
  form->SetReadOnly(true);
  driver.Button(vb::vbOK);
  SetAll();
  EXPECT_TRUE(form->VBControls().Item("cmdOK"));
  // Both buttons miss the prefix, yet the message comes once, not once for each row.
  ASSERT_EQ(transcript.size(), 1u);
  EXPECT_NE(transcript[0].find("Either the file frmMain is readonly or it's checked in within Source Code control."),
            std::string::npos)
      << transcript[0];
}

TEST_F(StandardsTest, TheStoreKeepsEveryStandardAndRefusesWhatWouldLoseThem) {
  const std::string p = project->Name();
  SaveStandards(p, {{"TextBox", "Caption", "Not Found"}, {"TextBox", "Name", "txt"}, {"Label", "Name", "lbl"}});
  // A value that reads "Not Found" hides nothing after it.
  EXPECT_EQ(GetAllStandards(p, "TextBox").size(), 2u);
  EXPECT_TRUE(GetAllStandards(p, "Frame").empty());
  EXPECT_FALSE(DoAnyProjectStandardsExist());

  // Set-up onto itself and names that are no key are refused with nothing lost.
  CopyStandards(p, p);
  // A backslash separates registry keys, so a project or control type containing one cannot be a
  // single key name.
  SaveStandards("a\\b", {{"TextBox", "Name", "t"}});
  SaveStandards(p, {{"Text\\Box", "Name", "t"}});
  SaveStandards("", {});
  EXPECT_EQ(LoadStandards(p).size(), 3u);
  EXPECT_EQ(reports.size(), 3u);

  CopyStandards(p, "Other");
  EXPECT_EQ(LoadStandards("Other").size(), 3u);
  SaveStandards(p, {});
  EXPECT_TRUE(LoadStandards(p).empty());
  // Index 0 is the first project key; neither an emptied key for p nor one for the refused names
  // may come before Other.
  EXPECT_EQ(EnumRegistryKey(reg::HKEY_CURRENT_USER, SettingsSubkeyPath("Starxcn"), 0), "Other");
}

// Lower-case letters ahead of the first capital count as the old prefix and are replaced, so btnOK
// becomes cmdOK. Command1 starts with its capital and command1 has none, so both keep their whole
// name behind cmd.
TEST_F(StandardsTest, ANamePrefixGoesBeforeTheNamesFirstCapital) {
  SaveStandards(project->Name(), {{"CommandButton", "Name", "cmd"}});
  // The reference stays with the control through its renames, where a lookup by name would need a
  // new name each time.
  vbide::VBControlRef button = form->VBControls().Item("cmdOK");
  const struct {
    const char* before;
    const char* after;
  } cases[] = {{"Command1", "cmdCommand1"}, {"btnOK", "cmdOK"}, {"command1", "cmdcommand1"}};
  for (const auto& c : cases) {
    button->SetName(c.before);
    // The only row is this button's, because cmdCancel already starts with cmd.
    EXPECT_EQ(Report().size(), 1u) << c.before;
    SetAll();
    EXPECT_EQ(button->Name(), c.after);
  }
  EXPECT_TRUE(Report().empty());
  EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace qv
