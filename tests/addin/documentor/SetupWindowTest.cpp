// The Auto Documentor Setup window: the options it shows and stores, its layout, and the template
// editor of its second page.
#include "DocumentorTest.h"
#include "documentor/DocumentorOptions.h"
#include "documentor/frmAutoDocumentorOptions.h"
#include "forms/Automation.h"
#include "registry/Settings.h"
#include "vbrt/runtime/Clipboard.h"

namespace qv::test {
namespace {

using namespace documentor;

// Drives the setup window through its controls and compares what it shows with what it stores in
// the options and in the template files. Tests set values on the controls directly, but press
// buttons and pick tabs by form and control name, as a user's action would. An answer to a message
// box is queued on the driver before the action that opens the box, and the box's text is then
// read from the recorded lines.
class AutoDocumentorSetup : public DocumentorTest {
 protected:
  // The window as a person sees it (its caller shows it modally; shown here without waiting).
  frmAutoDocumentorOptions& SetupWindow() {
    // This is the form's default instance, so a test that wants a fresh load has to unload the
    // window before asking for it again.
    auto& w = vb::FormInstance<frmAutoDocumentorOptions>();
    w.Show(vb::vbModeless);
    return w;
  }
  // Gives caption and value of each check box that is not clear, in the order of the form's
  // controls. The value is kept because 2 means greyed, not ticked: a sort option stored as 2
  // gives "&Sort Tables=2".
  static std::vector<std::string> Ticked(frmAutoDocumentorOptions& w) {
    std::vector<std::string> ticked;
    for (vb::Control* c : w.Controls())
      if (auto* box = dynamic_cast<vb::CheckBox*>(c); box && box->Value() != 0)
        ticked.push_back(box->Caption() + "=" + std::to_string(box->Value()));
    return ticked;
  }
};

TEST_F(AutoDocumentorSetup, ShowsTheFirstRunValuesOrWhatItAssumesForMissingOnes) {
  auto& w = SetupWindow();
  EXPECT_EQ(Ticked(w), std::vector<std::string>{"In&clude Source Code=1"});
  EXPECT_EQ(w.txtFile.Text(), "C:\\Program Files\\HTML Help Workshop\\hhc.exe");
  // The window has to be unloaded here, or the next call would show the loaded one with its old
  // values and never read the changed settings.
  vb::Unload(w);

  // A missing option is not the same as one stored as 0. With the keys gone, progress, removal of
  // empty tables and the procedures default show as ticked, though the first-run values leave them
  // clear.
  for (std::string_view key : {KeyCompilerPath, KeyIncludeSourceCode, KeyOnlyPublicMembers, KeyRemoveEmptyTables,
                               KeyStats, KeyShowProgress, KeySortTables, KeyRememberSelections, KeyDefaultProcedures,
                               KeyDefaultProperties, KeyDefaultModuleVariables, KeyDefaultEnums, KeyDefaultEvents,
                               KeyDefaultUDTs, KeyDefaultConstants, KeyDefaultSourceCode})
    vb::DeleteSetting(gstrAppName, "Options", key);
  Options::WriteText(KeySortTables, "2");  // shown greyed, and written back as read
  auto& again = SetupWindow();
  EXPECT_EQ(Ticked(again), (std::vector<std::string>{"In&clude Source Code=1", "Sho&w Progress=1",
                                                     "R&emove Empty Tables=1", "&Sort Tables=2", "&Procedures=1"}));
  // The compiler path has no assumed value: without its key the box is empty, not filled with the
  // first-run path.
  EXPECT_EQ(again.txtFile.Text(), "");
}

TEST_F(AutoDocumentorSetup, OkWithABlankPathAsksAndStoresThePathAsTyped) {
  auto& w = SetupWindow();
  w.txtFile.Text("   ");
  w.chkStats.Value(1);
  // Answering No must leave the store untouched and the window open. The statistics box was ticked
  // beforehand, so a stored 0 proves that the other options were not saved either.
  driver.Button(vb::vbNo);
  vb::automation::Click("frmAutoDocumentorOptions.cmdOK");
  EXPECT_EQ(Lines("msgbox"), std::vector<std::string>{
                                 "msgbox [Qorvanette] Without the path Auto Documentor can't function!, save anyway? -> No"});
  EXPECT_EQ(Options::ReadText(KeyStats), "0");
  EXPECT_TRUE(w.Loaded());
  driver.Button(vb::vbYes);
  vb::automation::Click("frmAutoDocumentorOptions.cmdOK");
  // The three blanks count as no path for the question, but are stored untrimmed once the user
  // says Yes.
  EXPECT_EQ(Options::ReadText(KeyCompilerPath), "   ");
  EXPECT_EQ(Options::ReadText(KeyStats), "1");
  EXPECT_EQ(Options::ReadText(KeySortTables), "0");
  // That the window has closed is looked up among the loaded forms and not asked of w, which
  // belongs to a form that has been unloaded.
  EXPECT_EQ(vb::Forms().DefaultInstance(typeid(frmAutoDocumentorOptions)), nullptr);
}

TEST_F(AutoDocumentorSetup, CancelStoresNothingAndTheWindowKeepsItsDesignedMinimum) {
  auto& w = SetupWindow();
  // Smaller than the minimum both ways, so width and height are each raised to the designed size.
  w.Move(0, 0, 5000, 4000);
  EXPECT_EQ(w.Width(), 7875);
  EXPECT_EQ(w.Height(), 6660);
  // Now 2000 wider and 1000 higher than the minimum. The controls keep their distance from the
  // right edge: Cancel lands at 8420, and OK 1320 to its left at 7100.
  w.Move(0, 0, 9875, 7660);
  EXPECT_EQ(w.chkSort.Left(), 9875 - 270 - 150 - 3000);
  EXPECT_EQ(w.cmdCancel.Left(), 9875 - 1455);
  EXPECT_EQ(w.cmdOK.Left(), 9875 - 1455 - 1320);
  w.chkStats.Value(1);
  vb::automation::Click("frmAutoDocumentorOptions.cmdCancel");
  EXPECT_EQ(Options::ReadText(KeyStats), "0");
  EXPECT_EQ(Options::ReadText("sdfsgfs278dfsdfsdf"), "7050");  // no geometry saved either
}

TEST_F(AutoDocumentorSetup, TheTemplatesPageEditsTheTemplateFiles) {
  auto& w = SetupWindow();
  vb::automation::Pick("frmAutoDocumentorOptions.tabOptions", "Templates");
  EXPECT_EQ(w.cboTypes.Text(), "Description");
  EXPECT_EQ(w.txtTemplate.Text(), ReadFile(Addin() / "Templates" / "Description.html"));
  EXPECT_EQ(w.txtTemplate.ScrollBars(), vb::vbBoth);
  // The list of elements follows the chosen template: nine for Description here, five for Enums
  // further down.
  EXPECT_EQ(w.cboElements.ListCount(), 9);
  EXPECT_EQ(w.cboElements.Text(), "{Name}");
  EXPECT_TRUE(w.cmdAdd.Enabled());
  // Update stays off while the text is the one loaded from the file, and goes off again after a
  // save.
  EXPECT_FALSE(w.cmdUpdate.Enabled());
  EXPECT_EQ(w.fraOptions.Caption(), "");  // the hidden page's access keys are off
  EXPECT_EQ(w.cmdUpdate.Caption(), "&Update");

  w.txtTemplate.Text("<P>");
  // Puts the caret behind the three characters of "<P>", the place where Add inserts the chosen
  // element. Add also copies the element to the clipboard.
  w.txtTemplate.SelStart(3);
  vb::automation::Click("frmAutoDocumentorOptions.cmdAdd");
  EXPECT_EQ(w.txtTemplate.Text(), "<P>{Name}");
  EXPECT_EQ(vb::Clipboard().GetText(), "{Name}");
  EXPECT_TRUE(w.cmdUpdate.Enabled());
  vb::automation::Click("frmAutoDocumentorOptions.cmdUpdate");
  EXPECT_EQ(ReadFile(Addin() / "Templates" / "Description.html"), "<P>{Name}");
  EXPECT_FALSE(w.cmdUpdate.Enabled());

  w.cboTypes.Text("Enums");
  EXPECT_EQ(w.cboElements.ListCount(), 5);
  // A block without its end is refused, the file kept, Update left on.
  const std::string enums = ReadFile(Addin() / "Templates" / "Enums.html");
  w.txtTemplate.Text("{EnumMembers}{EnumMembersName}");
  driver.Button(vb::vbOK);
  vb::automation::Click("frmAutoDocumentorOptions.cmdUpdate");
  EXPECT_EQ(Lines("msgbox"), std::vector<std::string>{"msgbox [Qorvanette] The {EnumMembers} block of the template "
                                                      "'Enums.html' has no {/EnumMembers}! -> OK"});
  EXPECT_EQ(ReadFile(Addin() / "Templates" / "Enums.html"), enums);
  EXPECT_TRUE(w.cmdUpdate.Enabled());
  vb::automation::Click("frmAutoDocumentorOptions.cmdClear");
  vb::automation::Click("frmAutoDocumentorOptions.cmdUpdate");
  // An empty template is accepted: it opens no block, so there is none without an end.
  EXPECT_EQ(ReadFile(Addin() / "Templates" / "Enums.html"), "");
}

TEST_F(AutoDocumentorSetup, AMissingTemplatesFolderIsReportedOnlyAfterLoading) {
  // The folder goes before the window loads, so that loading itself meets the missing template. It
  // must leave the text empty without a message, and choosing another type then brings the message
  // up.
  fs::remove_all(Addin() / "Templates");
  auto& w = SetupWindow();
  EXPECT_TRUE(Lines("msgbox").empty());
  EXPECT_EQ(w.txtTemplate.Text(), "");
  driver.Button(vb::vbOK);
  w.cboTypes.Text("Stats");
  EXPECT_EQ(Lines("msgbox"),
            std::vector<std::string>{"msgbox [Qorvanette] Template not found, you can download the supplied templates "
                                     "from the Qorvane website, https://www.example.com/Templates.zip. -> OK"});
}

}  // namespace
}  // namespace qv::test
