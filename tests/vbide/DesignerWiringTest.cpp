// Designers as components carry them: read from the file when asked for, written back on save,
// renamed, reloaded and guarded with their component, and heard through the IDE-wide events.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "TempCopy.h"
#include "vbide/VBE.h"
#include "vbide/designer/VBForm.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWrite.h"
#include "support/BytesRead.h"
#include "support/ErrorOf.h"

namespace vbide {
namespace {

using testing::OwnFixtures;
using testing::SharedSample;
using testing::TempCopy;

using qvtest::ErrorOf;

TEST(ComponentDesigner, SampleFormOpensChangesSaveAndReopenWhileUntouchedFilesStayByteIdentical) {
  TempCopy copy(SharedSample());
  const std::string badgeBefore = copy.Text("App/ctlBadge.ctl");
  const std::string formBefore = copy.Text("App/frmMain.frm");
  {
    VBE vbe;
    vbe.OpenProjectGroup(vb::PathText(copy / "Sample.vbg"));
    auto app = vbe.VBProjects().Item(1);
    auto form = app->VBComponents().Item("frmMain");
    auto designer = form->Designer();
    ASSERT_NE(designer, nullptr);
    EXPECT_EQ(designer, form->Designer());  // read once
    EXPECT_EQ(designer->Name(), "frmMain");
    EXPECT_EQ(designer->Kind(), DesignerKind::Form);
    EXPECT_EQ(app->VBComponents().Item("ctlBadge")->Designer()->Kind(), DesignerKind::UserControl);
    EXPECT_EQ(app->VBComponents().Item("modMain")->Designer(), nullptr);
    EXPECT_EQ(app->VBComponents().Item("clsCustomer")->Designer(), nullptr);

    auto& controls = designer->VBControls();
    EXPECT_EQ(controls.Item("txtName")->Container(), controls.Item("fraCustomer"));
    EXPECT_EQ(controls.Item(4)->Index(), 1);  // the second element of optKind
    EXPECT_TRUE(controls.Item("mnuFileOpen")->IsMenu());
    EXPECT_EQ(controls.Item("txtName")->Properties("Font").Object()->Name(), "Tahoma");
    EXPECT_FALSE(form->IsDirty());
    // Only reading leaves the form as it was.
    vbe.SaveAll(true);
    EXPECT_EQ(copy.Text("App/frmMain.frm"), formBefore);

    controls.Item("cmdOK")->Properties("Caption").SetValue(std::string("Go"));
    auto added = controls.Add("VB.TextBox", controls.Item("fraCustomer"));
    EXPECT_EQ(added->Name(), "Text1");
    EXPECT_TRUE(form->IsDirty());
    EXPECT_TRUE(app->IsDirty());
    EXPECT_NE(form->HeaderText().find("Begin VB.TextBox Text1 "), std::string::npos);
    designer->Properties("Caption").SetValue(std::string("Orders"));
    EXPECT_EQ(form->Properties("Caption").Value, "Orders");
    vbe.SaveAll(false);
    EXPECT_FALSE(form->IsDirty());
    EXPECT_FALSE(designer->IsDirty());
  }
  EXPECT_EQ(copy.Text("App/ctlBadge.ctl"), badgeBefore);
  VBE again;
  again.OpenProjectGroup(vb::PathText(copy / "Sample.vbg"));
  auto designer = again.VBProjects().Item(1)->VBComponents().Item("frmMain")->Designer();
  EXPECT_EQ(designer->VBControls().Item("cmdOK")->Properties("Caption").Value().AsString(), "Go");
  EXPECT_EQ(designer->VBControls().Item("Text1")->Container()->Name(), "fraCustomer");
  EXPECT_EQ(designer->Properties("Caption").Value().AsString(), "Orders");
  // The code below the designer block is untouched.
  std::string after = copy.Text("App/frmMain.frm");
  EXPECT_EQ(after.substr(after.find("Attribute VB_Name")), formBefore.substr(formBefore.find("Attribute VB_Name")));
}

// A code edit taken back leaves a form as unsaved as its designer is: a control changed while the
// edit was open is still saved by the next save, though the code is as it was.
TEST(ComponentDesigner, ACodeEditTakenBackKeepsTheDesignersChangeUnsaved) {
  TempCopy copy(SharedSample());
  VBE vbe;
  vbe.OpenProjectGroup(vb::PathText(copy / "Sample.vbg"));
  auto form = vbe.VBProjects().Item(1)->VBComponents().Item("frmMain");
  auto designer = form->Designer();
  auto cm = form->CodeModule();
  const std::string code = cm->Lines(1, cm->CountOfLines());
  {
    CodeModule::Edit edit(*cm);
    cm->ReplaceLine(1, "' taken back");
    designer->VBControls().Item("cmdOK")->Properties("Caption").SetValue(std::string("Go"));
  }  // not committed
  EXPECT_EQ(cm->Lines(1, cm->CountOfLines()), code);
  EXPECT_TRUE(designer->IsDirty());
  EXPECT_TRUE(form->IsDirty());
  vbe.SaveAll(false);
  VBE again;
  again.OpenProjectGroup(vb::PathText(copy / "Sample.vbg"));
  auto reread = again.VBProjects().Item(1)->VBComponents().Item("frmMain")->Designer();
  EXPECT_EQ(reread->VBControls().Item("cmdOK")->Properties("Caption").Value().AsString(), "Go");
}

// Names hold the code page's letters, as VB's do: a control, a component and a project may be
// named with ö, ß or š; × and ÷ are no letters. A procedure named with Š is a member under its whole
// name, and a whole-word Find never stops a name at such a letter.
TEST(ComponentDesigner, NamesHoldTheCodePagesLetters) {
  TempCopy copy(OwnFixtures());
  VBE vbe;
  auto project = vbe.OpenProject(vb::PathText(copy / "Main/Main.vbp"));
  auto form = project->VBComponents().Item("frmOrder");
  auto text = form->Designer()->VBControls().Item("txtQty");
  const std::string grosse = "txtGr\xF6\xDF" "e";
  text->SetName(grosse);
  EXPECT_EQ(text->Name(), grosse);
  EXPECT_EQ(ErrorOf([&] { text->SetName("txt\xD7"); }), 380);
  auto rules = project->VBComponents().Item("modRules");
  rules->SetName("mod\x8A\x9Am");
  EXPECT_EQ(rules->Name(), "mod\x8A\x9Am");
  EXPECT_EQ(ErrorOf([&] { rules->SetName("mod\xF7"); }), 380);
  project->SetName("Pr\xFC" "fung");
  EXPECT_EQ(project->Name(), "Pr\xFC" "fung");
  EXPECT_EQ(ErrorOf([&] { project->SetName("P\xD7"); }), 380);

  auto code = rules->CodeModule();
  code->InsertLines(code->CountOfLines() + 1, "Public Sub \x8Aum()\r\n    qqName\x9A = 1\r\nEnd Sub");
  bool member = false;
  for (const Member& m : code->Members()) member = member || m.Name() == "\x8Aum";
  EXPECT_TRUE(member);
  long sl = 1, sc = 1, el = -1, ec = -1;
  EXPECT_FALSE(code->Find("qqName", sl, sc, el, ec, true, false, false));
}

// A binary file beside the form that none of its lines names was never the form's: a text that
// needs one goes to a new file in its place, and a link planted there is replaced, never written
// through.
TEST(ComponentDesigner, ABinaryFileNoLineNamesIsReplacedByANewOne) {
  TempCopy copy(OwnFixtures());
  std::string form = copy.Text("Main/frmOrder.frm");
  const std::size_t icon = form.find("   Icon            =   \"frmOrder.frx\":0000\r\n");
  form.erase(icon, form.find('\n', icon) + 1 - icon);
  {
    std::ofstream(copy / "Main/frmOrder.frm", std::ios::binary) << form;
    std::ofstream(copy / "decoy.bin", std::ios::binary) << "decoy";
  }
  std::filesystem::remove(copy / "Main/frmOrder.frx");
  std::filesystem::create_symlink(copy / "decoy.bin", copy / "Main/frmOrder.frx");
  VBE vbe;
  auto project = vbe.OpenProject(vb::PathText(copy / "Main/Main.vbp"));
  const std::string caption(300, 'c');
  project->VBComponents().Item("frmOrder")->Designer()->VBControls().Item("cmdOK")->Properties("Caption").SetValue(caption);
  vbe.SaveAll(false);
  EXPECT_EQ(copy.Text("decoy.bin"), "decoy");
  EXPECT_FALSE(std::filesystem::is_symlink(copy / "Main/frmOrder.frx"));
  EXPECT_EQ(copy.Text("Main/frmOrder.frx"), std::string("\x2C\x01\0\0", 4) + caption);
  EXPECT_NE(copy.Text("Main/frmOrder.frm").find("Caption         =   $\"frmOrder.frx\":0000\r\n"), std::string::npos);
}

TEST(ComponentDesigner, RenameReloadAndReadOnlyFollowTheComponent) {
  TempCopy copy(OwnFixtures());
  VBE vbe;
  auto project = vbe.OpenProject(vb::PathText(copy / "Main/Main.vbp"));
  auto form = project->VBComponents().Item("frmOrder");
  auto designer = form->Designer();

  form->SetName("frmEntry");
  EXPECT_EQ(designer->Name(), "frmEntry");
  // A name one of its controls has is refused, and nothing changes.
  EXPECT_EQ(ErrorOf([&] { form->SetName("cmdOK"); }), 380);
  EXPECT_EQ(form->Name(), "frmEntry");
  vbe.SaveAll(false);
  EXPECT_NE(copy.Text("Main/frmOrder.frm").find("Begin VB.Form frmEntry \r\n"), std::string::npos);
  // The project starts with the form under its new name.
  EXPECT_NE(copy.Text("Main/Main.vbp").find("\nStartup=\"frmEntry\"\r\n"), std::string::npos);

  designer->VBControls().Item("txtQty")->Properties("Width").SetValue(2000L);
  form->Reload();
  EXPECT_FALSE(form->IsDirty());
  auto fresh = form->Designer();
  EXPECT_NE(fresh, designer);
  EXPECT_EQ(fresh->VBControls().Item("txtQty")->Properties("Width").Value().AsLong(), 1215);

  vb::SetReadOnly(copy / "Main/frmOrder.frm", true);
  auto locked = form->Designer();
  EXPECT_EQ(ErrorOf([&] { locked->VBControls().Item("cmdOK")->Properties("Caption").SetValue(std::string("X")); }),
            40198);
  EXPECT_EQ(ErrorOf([&] { locked->VBControls().Add("VB.Label"); }), 40198);
  EXPECT_FALSE(form->IsDirty());
  vb::SetReadOnly(copy / "Main/frmOrder.frm", false);
}

// The alignment tools size a control against the form's outer size, which the file never holds:
// borders and caption (ClientLeft, ClientTop) around the client area.
TEST(ComponentDesigner, AFormHasItsOuterSizeAndClassDefaultsAsProperties) {
  TempCopy copy(SharedSample());
  VBE vbe;
  vbe.OpenProjectGroup(vb::PathText(copy / "Sample.vbg"));
  auto form = vbe.VBProjects().Item(1)->VBComponents().Item("frmMain");
  EXPECT_EQ(form->Properties("Width").Value, "7815");    // 7485 + 2 x 165
  EXPECT_EQ(form->Properties("Height").Value, "6210");   // 5190 + 855 + 165
  EXPECT_EQ(form->Properties("KeyPreview").Value, "False");  // left out of the file
  EXPECT_FALSE(form->IsDirty());

  auto designer = form->Designer();
  designer->Properties("Width").SetValue(std::string("8000"));
  EXPECT_EQ(designer->Properties("ClientWidth").Value().Number(), 7670);
  EXPECT_EQ(designer->Properties("ScaleWidth").Value().Number(), 7670);  // a twip scale follows
  EXPECT_EQ(ErrorOf([&] { designer->Properties("Height").SetValue(100L); }), 380);
  vbe.SaveAll(false);
  std::string text = copy.Text("App/frmMain.frm");
  EXPECT_NE(text.find("   ClientWidth     =   7670\r\n"), std::string::npos);
  EXPECT_EQ(text.find("\n   Width "), std::string::npos);  // the form's own level
  EXPECT_EQ(form->Properties("Width").Value, "8000");
}

TEST(ComponentDesigner, ABrokenDesignerBlockNamesTheFileAndLine) {
  TempCopy copy(OwnFixtures());
  VBE vbe;
  auto project = vbe.OpenProject(vb::PathText(copy / "Main/Main.vbp"));
  auto form = project->VBComponents().Item("frmOrder");
  std::string header = form->HeaderText();
  header.insert(header.find("   Begin VB.CommandButton"), "   Nonsense line\r\n");
  form->SetHeaderText(header);
  try {
    form->Designer();
    ADD_FAILURE();
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number, 5);
    EXPECT_NE(e.Description.find("frmOrder.frm, line 22"), std::string::npos) << e.Description;
  }
  EXPECT_EQ(ErrorOf([&] { vbe.OpenDesigner(form); }), 5);
  EXPECT_EQ(vbe.Windows().Count(), 6);  // no designer window opened for it
}

// The add-in binds once, for every project and designer, before any designer is read.
TEST(ControlEvents, IdeWideSourcesHearEveryDesignerAndFiltersNarrowThem) {
  TempCopy copy(OwnFixtures());
  VBE vbe;
  vbe.OpenProjectGroup(vb::PathText(copy / "Group.vbg"));
  auto main = vbe.VBProjects().Item("OrderEntry");
  auto tools = vbe.VBProjects().Item("OrderTools");
  std::vector<std::string> all, mine, elsewhere, selection;
  auto& events = vbe.Events();
  events.VBControlsEvents(nullptr, nullptr).ItemAdded.Connect([&](const VBControlRef& c) {
    // Raised once the control exists with its properties.
    all.push_back("added " + c->Name() + " " + std::to_string(c->Properties("TabIndex").Value().AsLong()));
  });
  events.VBControlsEvents(nullptr, nullptr).ItemRenamed.Connect([&](const VBControlRef& c, const std::string& old, long index) {
    all.push_back("renamed " + old + " " + std::to_string(index) + " " + c->Name());
  });
  events.VBControlsEvents(nullptr, nullptr).ItemRemoved.Connect([&](const VBControlRef& c) {
    all.push_back("removed " + c->Name() + (c->Parent() ? " on" : " gone"));
  });
  events.VBControlsEvents(main.get(), nullptr).ItemAdded.Connect([&](const VBControlRef& c) { mine.push_back(c->Name()); });
  events.VBControlsEvents(tools.get(), nullptr).ItemAdded.Connect([&](const VBControlRef& c) { elsewhere.push_back(c->Name()); });
  events.SelectedVBControlsEvents(nullptr, nullptr).ItemAdded.Connect([&](const VBControlRef& c) { selection.push_back("+" + c->Name()); });
  events.SelectedVBControlsEvents(nullptr, nullptr).ItemRemoved.Connect([&](const VBControlRef& c) { selection.push_back("-" + c->Name()); });

  auto form = main->VBComponents().Item("frmOrder");
  auto designer = form->Designer();
  std::vector<std::string> onlyThis;
  events.VBControlsEvents(nullptr, designer.get()).ItemAdded.Connect([&](const VBControlRef& c) { onlyThis.push_back(c->Name()); });

  auto text = designer->VBControls().Add("VB.TextBox");
  text->SetName("txtPrice");
  main->VBComponents().Item("ctlLamp")->Designer()->VBControls().Add("VB.Label");
  vbe.SelectControls(form, {"txtQty", "cmdOK"});
  vbe.SelectControls(form, {"cmdOK"});
  designer->VBControls().Item("cmdOK")->Delete();

  EXPECT_EQ(all, (std::vector<std::string>{"added Text1 2", "renamed Text1 -1 txtPrice", "added Label1 0",
                                           "removed cmdOK on"}));
  EXPECT_EQ(mine, (std::vector<std::string>{"Text1", "Label1"}));
  EXPECT_TRUE(elsewhere.empty());
  EXPECT_EQ(onlyThis, (std::vector<std::string>{"Text1"}));
  EXPECT_EQ(selection, (std::vector<std::string>{"+txtQty", "+cmdOK", "-txtQty", "-cmdOK"}));
  EXPECT_EQ(vbe.ActiveWindow()->Caption(), "frmOrder (Form)");
  EXPECT_EQ(vbe.SelectedVBComponent(), form);
  EXPECT_EQ(ErrorOf([&] { vbe.SelectControls(form, {"optNone(3)"}); }), 9);

  // A reloaded designer is a new one: the old one's changes reach nobody, the new one's do.
  form->Reload();
  designer->VBControls().Add("VB.Label");
  form->Designer()->VBControls().Add("VB.Label");
  EXPECT_EQ(all.back(), "added Label1 2");
  EXPECT_EQ(all.size(), 5u);
  EXPECT_EQ(onlyThis.size(), 1u);
}

TEST(CommandBarEvents, ClicksReachTheLastBoundHandlerAndNothingIsRefused) {
  VBE vbe;
  auto bar = vbe.CommandBars()->Item("Add-Ins");
  auto button = bar->Controls().Add(office::msoControlButton);
  button->Caption("&Tool");
  auto source = vbe.Events().CommandBarEvents(button);
  EXPECT_EQ(source, vbe.Events().CommandBarEvents(button));
  int first = 0, second = 0;
  source->Bind([&](office::CommandBarControl&, bool&, bool&) { ++first; });
  EXPECT_TRUE(office::Click(*button));
  source->Bind([&](office::CommandBarControl& c, bool& handled, bool& cancel) {
    EXPECT_EQ(&c, button.get());
    EXPECT_FALSE(handled || cancel);
    ++second;
  });
  office::Click(*button);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(ErrorOf([&] { vbe.Events().CommandBarEvents(nullptr); }), 5);
}

// Captions VB keeps in the .frx: the component's Properties read them too; a changed one lands in
// the .frx before the form file that points at it, and never over a .frx changed on disk since
// it was read; Save As takes the added texts along to the new .frx.
TEST(ComponentDesigner, TextsKeptInTheFrxAreSavedBeforeTheFormThatPointsAtThem) {
  TempCopy copy(std::filesystem::path(QV_TEST_FIXTURES) / "kept-captions");
  const std::string frm = copy.Text("Form1.frm"), frx = copy.Text("Form1.frx");
  const std::string longer(1500, 'n');
  VBE vbe;
  auto project = vbe.OpenProject(vb::PathText(copy / "Terms.vbp"));
  auto form = project->VBComponents().Item("Form1");
  EXPECT_EQ(form->Properties("Caption").Value.substr(0, 16), "Order entry - th");
  EXPECT_EQ(form->Properties("Caption").Value.size(), 1112u);

  auto label = form->Designer()->VBControls().Item("lblTerms");
  label->Properties("Caption").SetValue(PropertyValue(longer));
  // Someone else changed the .frx since it was read: neither file is written.
  vb::WriteFileAtomic(copy / "Form1.frx", frx + "x");
  EXPECT_EQ(ErrorOf([&] { vbe.SaveAll(false); }), 75);
  EXPECT_EQ(copy.Text("Form1.frm"), frm);
  EXPECT_EQ(copy.Text("Form1.frx"), frx + "x");
  EXPECT_TRUE(form->IsDirty());

  vb::WriteFileAtomic(copy / "Form1.frx", frx);
  form->Reload();
  label = form->Designer()->VBControls().Item("lblTerms");
  label->Properties("Caption").SetValue(PropertyValue(longer));
  vbe.SaveAll(false);
  EXPECT_EQ(copy.Text("Form1.frx").substr(0, frx.size()), frx);
  EXPECT_EQ(copy.Text("Form1.frx").size(), frx.size() + 4 + longer.size());
  EXPECT_NE(copy.Text("Form1.frm").find("      Caption         =   $\"Form1.frx\":091C\r\n"), std::string::npos);

  // Save As another name: the .frx goes along with the text added since.
  form->Designer()->VBControls().Item("cmdOK")->Properties("Caption").SetValue(PropertyValue(longer + "!"));
  form->SaveAs(vb::PathText(copy / "Terms2.frm"));
  EXPECT_EQ(copy.Text("Form1.frx").size(), frx.size() + 4 + longer.size());
  EXPECT_EQ(copy.Text("Terms2.frx").substr(0, frx.size() + 4 + longer.size()), copy.Text("Form1.frx"));
  EXPECT_EQ(form->Designer()->VBControls().Item("cmdOK")->Properties("Caption").Value().AsString(), longer + "!");
  EXPECT_EQ(form->Designer()->VBControls().Item("lblTerms")->Properties("Caption").Value().AsString(), longer);
  EXPECT_NE(copy.Text("Terms2.frm").find("$\"Terms2.frx\":091C\r\n"), std::string::npos);
}

// A .frx with the bytes the session read, whatever its stamp (put back by a rename, as a checkout
// or an editor's save without edits does, and touched), is no change on disk: the save adds its
// text to it.
TEST(ComponentDesigner, AFrxHoldingTheBytesAsReadIsSavedWhateverItsStamp) {
  using namespace std::chrono_literals;
  TempCopy copy(std::filesystem::path(QV_TEST_FIXTURES) / "kept-captions");
  const std::string frx = copy.Text("Form1.frx");
  VBE vbe;
  auto form = vbe.OpenProject(vb::PathText(copy / "Terms.vbp"))->VBComponents().Item("Form1");
  form->Designer()->VBControls().Item("lblTerms")->Properties("Caption").SetValue(PropertyValue(std::string(1500, 'n')));
  vb::WriteFileAtomic(copy / "Form1.frx", frx);
  std::filesystem::last_write_time(copy / "Form1.frx", std::filesystem::last_write_time(copy / "Form1.frx") + 2s);
  EXPECT_EQ(ErrorOf([&] { vbe.SaveAll(false); }), 0);
  EXPECT_EQ(copy.Text("Form1.frx").substr(0, frx.size()), frx);
  EXPECT_EQ(copy.Text("Form1.frx").size(), frx.size() + 4 + 1500);
  EXPECT_FALSE(form->IsDirty());
}

// A form without a .frx takes one once a text needs it. A link planted under the .frx's name
// and pointing at nothing is no free name to write through: the save replaces the link and makes
// nothing where it pointed.
TEST(ComponentDesigner, AFirstFrxNeverGoesThroughALinkPlantedInItsPlace) {
  TempCopy copy(std::filesystem::path(QV_TEST_FIXTURES) / "kept-captions");
  std::string frm = copy.Text("Form1.frm");
  auto replace = [&](const std::string& from, const std::string& to) { frm.replace(frm.find(from), from.size(), to); };
  replace("$\"Form1.frx\":0000", "\"Terms\"");
  replace("   Icon            =   \"Form1.frx\":045C\r\n", "");
  replace("$\"Form1.frx\":04AE", "\"Read the terms\"");
  vb::WriteFileAtomic(copy / "Form1.frm", frm);
  std::filesystem::remove(copy / "Form1.frx");
  std::filesystem::create_directories(copy / "outside");
  std::filesystem::create_symlink(copy / "outside" / "planted.frx", copy / "Form1.frx");

  VBE vbe;
  auto project = vbe.OpenProject(vb::PathText(copy / "Terms.vbp"));
  auto form = project->VBComponents().Item("Form1");
  form->Designer()->VBControls().Item("lblTerms")->Properties("Caption").SetValue(PropertyValue(std::string(1500, 'n')));
  vbe.SaveAll(false);
  EXPECT_FALSE(std::filesystem::exists(copy / "outside" / "planted.frx"));
  EXPECT_FALSE(std::filesystem::is_symlink(copy / "Form1.frx"));
  EXPECT_EQ(copy.Text("Form1.frx").size(), 4u + 1500u);
  EXPECT_NE(copy.Text("Form1.frm").find("      Caption         =   $\"Form1.frx\":0000\r\n"), std::string::npos);
}

// A .frx of a small record and a gap of 1.5 GB (a sparse file) no line points into: the gap is
// dead, so the save drops it, the new text going where it began, while only the records are read,
// never the whole file.
TEST(ComponentDesigner, ANewTextSavedAfterAHugeGapReadsOnlyTheRecords) {
  TempCopy copy(std::filesystem::path(QV_TEST_FIXTURES) / "kept-captions");
  const std::filesystem::path frx = copy / "Form1.frx";
  const std::string records = copy.Text("Form1.frx");
  const std::uintmax_t size = std::uintmax_t{3} << 29;
  std::filesystem::resize_file(frx, size);
  VBE vbe;
  auto project = vbe.OpenProject(vb::PathText(copy / "Terms.vbp"));
  const unsigned long long before = qvtest::BytesRead();
  auto form = project->VBComponents().Item("Form1");
  form->Designer()->VBControls().Item("lblTerms")->Properties("Caption").SetValue(PropertyValue(std::string(1500, 'n')));
  vbe.SaveAll(false);
  EXPECT_LT(qvtest::BytesRead() - before, std::uintmax_t{16} << 20);
  EXPECT_EQ(std::filesystem::file_size(frx), records.size() + 4 + 1500);
  EXPECT_EQ(copy.Text("Form1.frx").substr(0, records.size()), records);
  char offset[16];
  std::snprintf(offset, sizeof offset, "%04zX", records.size());
  EXPECT_NE(copy.Text("Form1.frm").find(std::string("$\"Form1.frx\":") + offset), std::string::npos);
  VBE again;
  EXPECT_EQ(again.OpenProject(vb::PathText(copy / "Terms.vbp"))
                ->VBComponents().Item("Form1")->Designer()->VBControls().Item("lblTerms")->Properties("Caption")
                .Value().AsString(),
            std::string(1500, 'n'));
}

}  // namespace
}  // namespace vbide
