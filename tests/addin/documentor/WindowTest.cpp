// The Auto Documentor window: the component tree, the selection commands, remembered ticks,
// Generate's checks, the page lists and the clean-up at closing.
#include "DocumentorTest.h"
#include "core/modRegistry.h"
#include "documentor/DocumentorOptions.h"
#include "forms/Automation.h"

namespace qv::test {
namespace {

using namespace documentor;

// Each test opens a sample project, then drives the real window through the automation calls and
// compares its state, its message boxes and the files on disk. Nodes flattens the tree to one
// list, so that a single comparison checks order, names and ticks together.
class AutoDocumentorWindow : public DocumentorTest {
 protected:
  // The nodes in tree order as "text:ticked", the project node first.
  static std::vector<std::string> Nodes(frmAutoDocumentor& w) {
    std::vector<std::string> out;
    for (const auto& n : w.treComponents.Nodes()) out.push_back(n->Text + ":" + (n->Checked() ? "1" : "0"));
    return out;
  }
  // The registry path where one project's remembered ticks lie, one value for each component. A
  // test fills it before Window() opens the form.
  static std::string SelectionsKey(const std::string& project) {
    return SettingsSubkeyPath(SubtreeDocumentorSelection, {project});
  }
};

// Sorting works within a group, not over the whole tree: modMain stands before clsCustomer because
// the modules come before the classes. The two added forms test the case rule, since a comparison
// by character code would put "ABD" ahead of "abc".
TEST_F(AutoDocumentorWindow, ListsTheComponentsByGroupSortedWithoutCaseAllTicked) {
  auto project = Open("App/App.vbp");
  project->VBComponents().Add(vbide::vbext_ct_VBForm)->SetName("abc");
  project->VBComponents().Add(vbide::vbext_ct_VBForm)->SetName("ABD");
  auto& w = Window();
  EXPECT_EQ(w.fraProject.Caption(), "&Project - SampleOrders");
  EXPECT_EQ(Nodes(w), (std::vector<std::string>{"SampleOrders:1", "abc:1", "ABD:1", "frmMain:1", "modMain:1",
                                                "clsCustomer:1", "colCustomers:1", "ctlBadge:1"}));
  EXPECT_EQ(w.treComponents.Nodes().Item("Key For Project").Image, 7);  // "Project"
  EXPECT_EQ(w.treComponents.Nodes().Item("ctlBadge").Image, 9);         // "UserControls"
  EXPECT_EQ(w.treComponents.Indentation(), 19 * 15);
  EXPECT_TRUE(w.Visible());
}

TEST_F(AutoDocumentorWindow, SelectionCommandsLeaveTheProjectNodeAlone) {
  Open("App/App.vbp");
  auto& w = Window();
  auto tick = [&](const char* key, bool on) { w.treComponents.Nodes().Item(key).Checked(on); };
  // With these two unticked, inverting must tick exactly modMain and colCustomers and untick the
  // other three components.
  tick("modMain", false);
  tick("colCustomers", false);
  vb::automation::SetValue("frmAutoDocumentor.cboSelection", "Invert Selection");
  EXPECT_EQ(Nodes(w), (std::vector<std::string>{"SampleOrders:1", "frmMain:0", "modMain:1", "clsCustomer:0",
                                                "colCustomers:1", "ctlBadge:0"}));
  // Unticking the project node changes no component; a click on it ticks it again.
  vb::automation::Tick("frmAutoDocumentor.treComponents", "Key For Project");
  EXPECT_FALSE(w.treComponents.Nodes().Item("Key For Project").Checked());
  vb::automation::Pick("frmAutoDocumentor.treComponents", "Key For Project");
  EXPECT_TRUE(w.treComponents.Nodes().Item("Key For Project").Checked());
  // The count includes the project node: modMain and colCustomers make 2, the project node 3. That
  // is why Unselect All below leaves 1, and why Generate must read 1 as no component chosen.
  EXPECT_EQ(w.CountCheckedNodes(), 3);

  vb::automation::SetValue("frmAutoDocumentor.cboSelection", "Unselect All");
  EXPECT_EQ(w.CountCheckedNodes(), 1);
  // The answer is queued before the click, because the message box opens and is answered while
  // Click is still running.
  driver.Button(vb::vbOK);
  vb::automation::Click("frmAutoDocumentor.cmdGenerate");
  EXPECT_EQ(Lines("msgbox"), std::vector<std::string>{"msgbox [Qorvanette] There are no modules selected! -> OK"});
  EXPECT_TRUE(w.Loaded());
  EXPECT_TRUE(w.cmdGenerate.Enabled());  // the commands come back after the checks
}

TEST_F(AutoDocumentorWindow, AClosingAskedForWhileGenerateWalksTheTicksIsKept) {
  Open("App/App.vbp");
  auto& w = Window();
  vb::automation::SetValue("frmAutoDocumentor.cboSelection", "Unselect All");
  // It starts as true so that the check below also fails if the idle callback never runs.
  bool generateEnabled = true;
  driver.Idle([&] {
    generateEnabled = w.cmdGenerate.Enabled();
    w.CloseBox();  // held while Generate runs
  });
  driver.Button(vb::vbOK);
  vb::automation::Click("frmAutoDocumentor.cmdGenerate");
  EXPECT_FALSE(generateEnabled);
  EXPECT_EQ(Lines("msgbox"), std::vector<std::string>{"msgbox [Qorvanette] There are no modules selected! -> OK"});
  // The window is gone although the check refused the run, so the closing asked for in the
  // callback was carried out once Generate ended. Without that request the window stays open after
  // the same message.
  EXPECT_EQ(vb::Forms().DefaultInstance(typeid(frmAutoDocumentor)), nullptr);
}

TEST_F(AutoDocumentorWindow, RememberedTicksFollowTheStoreAndNewComponentsAreTicked) {
  Options::WriteText(KeyRememberSelections, "1");
  Open("App/App.vbp");
  SetRegistryValue(reg::HKEY_CURRENT_USER, SelectionsKey("SampleOrders"), "modMain", 1, "0");
  SetRegistryValue(reg::HKEY_CURRENT_USER, SelectionsKey("SampleOrders"), "clsCustomer", 1, "1");
  // A stored text that is neither "0" nor "1" leaves the component unticked. Only a component with
  // no value at all, here colCustomers and ctlBadge, starts ticked.
  SetRegistryValue(reg::HKEY_CURRENT_USER, SelectionsKey("SampleOrders"), "frmMain", 1, "maybe");
  auto& w = Window();
  EXPECT_EQ(Nodes(w), (std::vector<std::string>{"SampleOrders:1", "frmMain:0", "modMain:0", "clsCustomer:1",
                                                "colCustomers:1", "ctlBadge:1"}));
  EXPECT_EQ(w.treComponents.SelectedItem()->Text, "clsCustomer");  // the first ticked component
}

TEST_F(AutoDocumentorWindow, GenerateNamesTheFirstMissingTemplateAndStaysOpen) {
  Open("App/App.vbp");
  fs::remove(Addin() / "Templates" / "Styles.css");
  auto& w = Window();
  driver.Button(vb::vbOK);
  vb::automation::Click("frmAutoDocumentor.cmdGenerate");
  ASSERT_EQ(Lines("msgbox").size(), 1u);
  EXPECT_NE(Lines("msgbox")[0].find("'Styles.css' is missing from the Templates folder"), std::string::npos);
  EXPECT_TRUE(w.Loaded());
  // The templates are checked before anything is written, so a refused run leaves no pages behind.
  EXPECT_TRUE(fs::is_empty(Work()));
}

TEST_F(AutoDocumentorWindow, ClosingEmptiesTheWorkFolderOnlyAfterGenerateAndOnlyInsideTheRunFolder) {
  Open("App/App.vbp");
  WriteFile(Work() / "old.html", "x");
  WriteFile(Addin() / "keep.txt", "x");
  // Cancel before any Generate deletes nothing.
  Window();
  vb::automation::Click("frmAutoDocumentor.cmdCancel");
  EXPECT_TRUE(fs::exists(Work() / "old.html"));

  // A setting that leads out deletes nothing; the empty one names the run folder itself, whose
  // own files go, not those of the folders in it.
  for (std::string_view setting : {"", "\\", "\\HTML Files\\..\\"}) {
    Options::WriteText(KeyWorkFolder, setting);
    auto& w = Window();
    // The file system object puts the window in the state Generate leaves, without a run. The
    // clean-up at closing depends on it: the cancelled window above had none and deleted nothing.
    w.mobjFSO = std::make_unique<vb::FileSystemObject>();
    vb::Unload(w);
    EXPECT_TRUE(fs::exists(Addin() / "keep.txt")) << setting;
    EXPECT_TRUE(fs::exists(Work() / "old.html")) << setting;
  }
  // The same steps, now with the setting that names the folder holding old.html. Only the setting
  // differs from the rounds above, so it alone decides what is emptied.
  Options::WriteText(KeyWorkFolder, "\\HTML Files\\");
  auto& w = Window();
  w.mobjFSO = std::make_unique<vb::FileSystemObject>();
  vb::Unload(w);
  EXPECT_FALSE(fs::exists(Work() / "old.html"));
  EXPECT_TRUE(fs::exists(Addin() / "keep.txt"));
}

TEST_F(AutoDocumentorWindow, ResizeKeepsTheDesignedMinimumAndFollowsTheWindow) {
  Open("App/App.vbp");
  auto& w = Window();
  // Both sizes lie below the minimum, so the window goes back to 3945 by 6810 instead of taking
  // them.
  w.Move(0, 0, 3000, 5000);
  EXPECT_EQ(w.Width(), 3945);
  EXPECT_EQ(w.Height(), 6810);
  w.Move(0, 0, 5000, 8000);
  // The controls follow the window by fixed margins: the frame is 315 narrower than 5000 and 1305
  // lower than 8000, and the tree is 225 narrower and 795 lower than the frame. The cover has to
  // keep the tree's height.
  EXPECT_EQ(w.fraProject.Width(), 4685);
  EXPECT_EQ(w.fraProject.Height(), 6695);
  EXPECT_EQ(w.treComponents.Width(), 4460);
  EXPECT_EQ(w.treComponents.Height(), 5900);
  EXPECT_EQ(w.treCover.Height(), 5900);
  EXPECT_EQ(w.cmdCancel.Left(), 3560);
  EXPECT_EQ(w.cmdGenerate.Left(), 2255);
}

TEST_F(AutoDocumentorWindow, PageListsGrowBy250AndSortEachComponentsPages) {
  Open("App/App.vbp");
  auto& w = Window();
  for (int i = 0; i < 250; ++i) w.AddFiletoFileList("p" + std::to_string(i), vbide::vbext_ct_StdModule);
  EXPECT_EQ(w.mstrModuleFiles.size(), 251u);
  // After 250 files, slot 250 is the one still free of 251. This call fills it and adds 250 more,
  // giving 501, so the list grows before a file would find no room.
  w.AddFiletoFileList("p250", vbide::vbext_ct_StdModule);
  EXPECT_EQ(w.mstrModuleFiles.size(), 501u);
  EXPECT_EQ(w.mstrModuleFiles[250], "p250");
  EXPECT_EQ(w.mlngModuleFileCount, 251);
  w.AddFiletoFileList("x", vbide::vbext_ct_ResFile);  // a type without a list

  // An overview page opens each component's run and keeps its place; only the pages up to the next
  // overview are sorted, without regard to case. So "z", "y" become "y", "z" under b and never mix
  // with the pages of a or c. The unused slots stay at the end.
  std::vector<std::string> list{"a Overview.html", "c", "B", "b Overview.html", "z", "y", "c Overview.html",
                                "Q", "p", "", ""};
  w.SortLists(list);
  EXPECT_EQ(list, (std::vector<std::string>{"a Overview.html", "B", "c", "b Overview.html", "y", "z",
                                            "c Overview.html", "p", "Q", "", ""}));
  std::vector<std::string> empty{"", " ", ""};
  w.SortLists(empty);
  EXPECT_EQ(empty, (std::vector<std::string>{"", " ", ""}));
  EXPECT_TRUE(reports.empty());
}

TEST_F(AutoDocumentorWindow, FriendlyNamesOfSectionPages) {
  Open("App/App.vbp");
  auto& w = Window();
  // The component's name and the extension are dropped, the kind and the name in the second
  // brackets stay, and the result keeps its leading space. A page name without that pattern comes
  // back unchanged.
  EXPECT_EQ(w.GetFriendlyName("Module (modMain) Procedure (Load).html"), " Procedure Load");
  EXPECT_EQ(w.GetFriendlyName("Module (frmMain) Module Variable (mstrName).html"), " Module Variable mstrName");
  EXPECT_EQ(w.GetFriendlyName("Module (modMain) Enum (eColors).html"), " Enum eColors");
  EXPECT_EQ(w.GetFriendlyName("frmMain Overview.html"), "frmMain Overview.html");
}

}  // namespace
}  // namespace qv::test
