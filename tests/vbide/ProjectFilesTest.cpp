// Project groups, projects and component files: what opens, what the model reports, and what a
// save writes back.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <random>
#include <set>

#include "TempCopy.h"
#include "support/ErrorOf.h"
#include "vbide/FormCharsets.h"
#include "vbide/VBE.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWrite.h"
#include "vbrt/files/TempFolder.h"
#include "vbrt/text/CodePage.h"

namespace vbide {
namespace {

namespace fs = std::filesystem;
using testing::OwnFixtures;
using testing::SharedSample;
using testing::TempCopy;
using qvtest::ErrorOf;

std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = vb::ReadFileBytes(e.path());
  return files;
}

TEST(ProjectFiles, GroupOpensWithProjectsComponentsAndHiddenParts) {
  TempCopy copy(OwnFixtures());
  VBE vbe;
  vbe.OpenProjectGroup(vb::PathText(copy / "Group.vbg"));
  ASSERT_EQ(vbe.VBProjects().Count(), 2);
  auto main = vbe.VBProjects().Item("orderentry");
  EXPECT_EQ(vbe.ActiveVBProject(), main);
  EXPECT_EQ(vbe.VBProjects().Item(2)->Name(), "OrderTools");
  EXPECT_EQ(main->Type(), vbext_pt_StandardExe);
  EXPECT_EQ(vbe.VBProjects().Item(2)->Type(), vbext_pt_ActiveXDll);
  EXPECT_EQ(main->Description(), "Order entry sample");
  EXPECT_EQ(main->HelpFile(), "Main.hlp");
  EXPECT_EQ(main->FileName(), vb::PathText(copy / "Main/Main.vbp"));
  EXPECT_EQ(main->BuildFileName(), vb::PathText(copy / "Main/bin/OrderEntry.exe"));
  EXPECT_FALSE(main->IsDirty());
  EXPECT_TRUE(main->LoadErrors().empty());

  struct {
    const char* name;
    vbext_ComponentType type;
    short files;
  } expected[] = {{"frmOrder", vbext_ct_VBForm, 2}, {"modRules", vbext_ct_StdModule, 1},
                  {"clsItem", vbext_ct_ClassModule, 1}, {"ctlLamp", vbext_ct_UserControl, 1},
                  {"modLocked", vbext_ct_StdModule, 1}};
  auto& components = main->VBComponents();
  ASSERT_EQ(components.Count(), 5);
  long i = 1;
  for (const auto& e : expected) {
    auto c = components.Item(i++);
    EXPECT_EQ(c->Name(), e.name);
    EXPECT_EQ(c->Type(), e.type);
    EXPECT_EQ(c->FileCount(), e.files);
  }
  auto form = components.Item("FRMORDER");
  EXPECT_EQ(form->FileNames(1), vb::PathText(copy / "Main/frmOrder.frm"));
  EXPECT_EQ(form->FileNames(2), vb::PathText(copy / "Main/frmOrder.frx"));
  EXPECT_EQ(form->HeaderText().substr(0, 35), "VERSION 5.00\r\nBegin VB.Form frmOrde");
  EXPECT_EQ(form->HeaderText().substr(form->HeaderText().size() - 5), "End\r\n");
  EXPECT_EQ(form->CodeModule()->Lines(1, 1), "Option Explicit");
  EXPECT_EQ(form->Properties("Caption").Value, "Order");
  EXPECT_EQ(form->Properties("StartUpPosition").Value, "3");
  EXPECT_EQ(form->Properties("Name").Value, "frmOrder");
  EXPECT_EQ(components.Item("clsItem")->Properties("MultiUse").Value, "-1");
  try {
    form->Properties("Size");  // only the txtQty font has one
    FAIL();
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number, 438);
  }

  // Three built-in references, then the project file's, named from the known libraries.
  const auto& refs = main->References();
  ASSERT_EQ(refs.Count(), 5);
  EXPECT_TRUE(refs.Item(1).BuiltIn());
  EXPECT_EQ(refs.Item(1).Name(), "VBA");
  EXPECT_EQ(refs.Item(4).Name(), "stdole");
  EXPECT_EQ(refs.Item(4).Description(), "OLE Automation");
  EXPECT_EQ(refs.Item(5).Name(), "Scripting");
  EXPECT_EQ(refs.Item(5).GUID(), "{420B2830-E718-11CF-893D-00A0C9054228}");
  EXPECT_EQ(refs.Item(5).Major(), 1);
  EXPECT_EQ(refs.Item(5).Minor(), 0);
  EXPECT_FALSE(refs.Item(5).BuiltIn());
  EXPECT_FALSE(refs.Item(5).IsBroken());

  // Components without code: a resource file and a related document.
  auto& tools = vbe.VBProjects().Item(2)->VBComponents();
  ASSERT_EQ(tools.Count(), 4);
  EXPECT_EQ(tools.Item(3)->Type(), vbext_ct_ResFile);
  EXPECT_EQ(tools.Item(4)->Type(), vbext_ct_RelatedDocument);
  EXPECT_EQ(tools.Item(4)->Name(), "ReadMe.txt");
  EXPECT_EQ(tools.Item(4)->CodeModule(), nullptr);
  EXPECT_EQ(tools.Item(3)->FileNames(1), vb::PathText(copy / "Tools/Tools.res"));
}

TEST(ProjectFiles, WriteEverythingOfUnchangedGroupsIsByteIdentical) {
  for (const fs::path& source : {OwnFixtures(), SharedSample()}) {
    SCOPED_TRACE(source.string());
    TempCopy copy(source);
    auto before = Snapshot(copy.Root());
    VBE vbe;
    vbe.OpenProjectGroup(vb::PathText(copy / (source == OwnFixtures() ? "Group.vbg" : "Sample.vbg")));
    for (const auto& p : vbe.VBProjects()) {
      EXPECT_TRUE(p->LoadErrors().empty());
      EXPECT_FALSE(p->IsDirty());
    }
    vbe.SaveAll(true);
    EXPECT_EQ(Snapshot(copy.Root()), before);
  }
}

// A group of two projects that both load modS.bas from the group's folder; the group lists P1
// twice when asked.
class SharedModule : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    root = vb::TempFolder() / ("qv-shared-" + std::to_string(rd()));
    fs::create_directories(root);
    Put("modS.bas", "Attribute VB_Name = \"modS\"\r\nPublic Sub S()\r\nEnd Sub\r\n");
    Put("modT.bas", "Attribute VB_Name = \"modT\"\r\nPublic Sub T()\r\nEnd Sub\r\n");
    Put("P1.vbp", "Type=Exe\r\nModule=modS; modS.bas\r\nModule=modT; modT.bas\r\nName=\"P1\"\r\n");
    Put("P2.vbp", "Type=Exe\r\nModule=modS; modS.bas\r\nName=\"P2\"\r\n");
  }
  void TearDown() override { fs::remove_all(root); }
  void Put(const std::string& name, const std::string& text) { std::ofstream(root / name, std::ios::binary) << text; }
  std::string Get(const std::string& name) { return vb::ReadFileBytes(root / name); }
  void Open(const std::string& projects) {
    Put("G.vbg", "VBGROUP 5.0\r\n" + projects);
    vbe.OpenProjectGroup(vb::PathText(root / "G.vbg"));
  }
  std::shared_ptr<CodeModule> Module(int project, const char* name) {
    return vbe.VBProjects().Item(project)->VBComponents().Item(name)->CodeModule();
  }

  fs::path root;
  VBE vbe;
};

// The copy changed is the one written, whichever project holds it and whichever save it is.
TEST_F(SharedModule, AFileLoadedTwiceIsWrittenFromTheCopyChanged) {
  for (int changed : {1, 2}) {
    for (bool everything : {true, false}) {
      SCOPED_TRACE(std::to_string(changed) + (everything ? " save-all" : " save"));
      TearDown();
      SetUp();
      VBE session;
      Put("G.vbg", "VBGROUP 5.0\r\nStartupProject=P1.vbp\r\nProject=P2.vbp\r\n");
      session.OpenProjectGroup(vb::PathText(root / "G.vbg"));
      session.VBProjects().Item(changed)->VBComponents().Item("modS")->CodeModule()->InsertLines(2, "' changed");
      session.SaveAll(everything);
      EXPECT_NE(Get("modS.bas").find("' changed"), std::string::npos) << Get("modS.bas");
    }
  }
  // A project file the group lists twice is one file too.
  Open("StartupProject=P1.vbp\r\nProject=P1.vbp\r\n");
  ASSERT_EQ(vbe.VBProjects().Count(), 2);
  Module(1, "modT")->InsertLines(2, "' first");
  vbe.VBProjects().Item(2)->SetDescription("second");
  vbe.SaveAll(true);
  EXPECT_NE(Get("modT.bas").find("' first"), std::string::npos);
  EXPECT_NE(Get("P1.vbp").find("Description=\"second\""), std::string::npos);
}

// Changed in both copies, the file is not written and the save names it; the rest is saved.
TEST_F(SharedModule, AFileChangedInTwoCopiesIsRefusedAndNamed) {
  Open("StartupProject=P1.vbp\r\nProject=P2.vbp\r\n");
  const std::string before = Get("modS.bas");
  Module(1, "modS")->InsertLines(2, "' one");
  Module(2, "modS")->InsertLines(2, "' two");
  Module(1, "modT")->InsertLines(2, "' kept");
  try {
    vbe.SaveAll(true);
    FAIL() << "saved";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number, vb::vbErrPathFileAccess);
    EXPECT_NE(e.Description.find((root / "modS.bas").string()), std::string::npos) << e.Description;
  }
  EXPECT_EQ(Get("modS.bas"), before);
  EXPECT_NE(Get("modT.bas").find("' kept"), std::string::npos);
  EXPECT_TRUE(vbe.VBProjects().Item(1)->VBComponents().Item("modS")->IsDirty());

  // Saved through one copy, then changed in the other, whose text is older than the file's.
  auto two = vbe.VBProjects().Item(2)->VBComponents().Item("modS");
  two->SetIsDirty(false);
  vbe.SaveAll(false);
  EXPECT_NE(Get("modS.bas").find("' one"), std::string::npos);
  two->CodeModule()->InsertLines(2, "' three");
  EXPECT_THROW(vbe.SaveAll(false), vb::VbError);
  EXPECT_NE(Get("modS.bas").find("' one"), std::string::npos);
  EXPECT_EQ(Get("modS.bas").find("' three"), std::string::npos);
}

// A file someone changed on disk after the open, which the session left alone, stays as it is
// on disk through a save of every file, without a word; once the session changes it too, the save
// refuses it rather than write over that change, and once reloaded it is written as VB writes it.
TEST_F(SharedModule, AFileEditedOnDiskIsLeftAsItIsUnlessTheSessionChangedIt) {
  Open("StartupProject=P1.vbp\r\n");
  const std::string edited = "Attribute VB_Name = \"modS\"\r\nPublic Sub S()\r\n' edited elsewhere\r\nEnd Sub\r\n";
  Put("modS.bas", edited);
  Put("P1.vbp", Get("P1.vbp") + "Description=\"edited\"\r\n");
  const std::string project = Get("P1.vbp"), group = Get("G.vbg") + "\r\n";
  Put("G.vbg", group);
  vbe.SaveAll(true);
  EXPECT_EQ(Get("modS.bas"), edited);
  EXPECT_EQ(Get("P1.vbp"), project);
  EXPECT_EQ(Get("G.vbg"), group);
  Module(1, "modS")->InsertLines(2, "' session");
  std::string description;
  EXPECT_EQ(ErrorOf([&] { vbe.SaveAll(true); }, &description), vb::vbErrPathFileAccess);
  EXPECT_EQ(description, "Path/File access error: " + (root / "modS.bas").string() + " changed on disk since it was read");
  EXPECT_EQ(Get("modS.bas"), edited);
  vbe.VBProjects().Item(1)->VBComponents().Item("modS")->Reload();
  Module(1, "modS")->InsertLines(2, "' session");
  vbe.SaveAll(true);
  EXPECT_NE(Get("modS.bas").find("' session"), std::string::npos);
  EXPECT_NE(Get("modS.bas").find("edited elsewhere"), std::string::npos);
}

// Saved as its own file (as a tool that writes a component or its project anew does), a file
// someone changed on disk since the open is refused as a save refuses it, never written over;
// saved as another file, the text lands there.
TEST_F(SharedModule, ASaveAsItsOwnFileRefusesAFileChangedOnDisk) {
  Open("StartupProject=P1.vbp\r\n");
  auto project = vbe.VBProjects().Item(1);
  auto module = project->VBComponents().Item("modS");
  const std::string edited = "Attribute VB_Name = \"modS\"\r\nPublic Sub S()\r\n' edited elsewhere\r\nEnd Sub\r\n";
  const std::string vbp = Get("P1.vbp") + "Description=\"edited\"\r\n";
  Put("modS.bas", edited);
  Put("P1.vbp", vbp);
  Module(1, "modS")->InsertLines(2, "' session");
  const struct {
    const char* file;
    std::function<void()> saveAs;
    std::string kept;
  } cases[] = {
      {"modS.bas", [&] { module->SaveAs(vb::PathText(root / "modS.bas")); }, edited},
      {"P1.vbp", [&] { project->SaveAs(project->FileName()); }, vbp},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::string description;
    EXPECT_EQ(ErrorOf(c.saveAs, &description), vb::vbErrPathFileAccess);
    EXPECT_EQ(description, "Path/File access error: " + (root / c.file).string() + " changed on disk since it was read");
    EXPECT_EQ(Get(c.file), c.kept);
  }
  module->SaveAs(vb::PathText(root / "modS2.bas"));
  EXPECT_NE(Get("modS2.bas").find("' session"), std::string::npos);
}

// A new component's first save takes a file name nothing has: not a file of another project
// left in the folder (nor one in another case, nor a link to nothing), not the file of a
// component whose name differs from its file's, not a name whose binary companion is there. The
// project names the file apart from the component, and opens again as it was saved.
TEST_F(SharedModule, ANewComponentNeverTakesAnotherFile) {
  struct Case {
    const char* what;
    vbext_ComponentType type;
    const char* taken;  // what holds the name the new component's name would give
    const char* entry;  // what the project then lists for it
    const char* file;   // and the file it writes
    bool link = false;  // the name held by a link to nothing
  };
  const Case cases[] = {
      {"another project's module", vbext_ct_StdModule, "Module1.bas", "Module=Module1; Module2.bas", "Module2.bas"},
      {"another project's module in another case", vbext_ct_StdModule, "MODULE1.Bas", "Module=Module1; Module2.bas",
       "Module2.bas"},
      {"a link to nothing", vbext_ct_StdModule, "Module1.bas", "Module=Module1; Module2.bas", "Module2.bas", true},
      {"this project's class Count", vbext_ct_ClassModule, "Class1.cls", "Class=Class1; Class2.cls", "Class2.cls"},
      {"a form's binary data without its form", vbext_ct_VBForm, "Form1.frx", "Form=Form2.frm", "Form2.frm"},
  };
  for (const Case& c : cases) {
    for (bool everything : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (everything ? ", save-all" : ", save"));
      TearDown();
      SetUp();
      const bool ownClass = c.type == vbext_ct_ClassModule;
      const std::string stray = ownClass ? "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n"
                                           "Attribute VB_Name = \"Count\"\r\nPublic Total As Long\r\n"
                                         : "Attribute VB_Name = \"modOther\"\r\n' another project's\r\n";
      if (c.link)
        fs::create_symlink("nowhere.bas", root / c.taken);
      else
        Put(c.taken, stray);
      if (ownClass) Put("P1.vbp", Get("P1.vbp") + "Class=Count; Class1.cls\r\n");
      VBE session;
      auto project = session.OpenProject(vb::PathText(root / "P1.vbp"));
      const long count = project->VBComponents().Count();
      auto added = project->VBComponents().Add(c.type);
      added->CodeModule()->InsertLines(1, "' new");
      session.SaveAll(everything);
      if (c.link) {
        EXPECT_EQ(fs::read_symlink(root / c.taken), "nowhere.bas");
        EXPECT_FALSE(fs::exists(root / "nowhere.bas"));
      } else {
        EXPECT_EQ(Get(c.taken), stray);
      }
      EXPECT_NE(Get("P1.vbp").find(std::string("\r\n") + c.entry + "\r\n"), std::string::npos) << Get("P1.vbp");
      EXPECT_EQ(added->FileNames(1), vb::PathText(root / c.file));
      VBE again;
      auto reopened = again.OpenProject(vb::PathText(root / "P1.vbp"));
      EXPECT_TRUE(reopened->LoadErrors().empty());
      EXPECT_EQ(reopened->VBComponents().Count(), count + 1);
      EXPECT_EQ(reopened->VBComponents().Item(added->Name())->CodeModule()->Lines(1, 1), "' new");
    }
  }
}

// A new component whose file someone made between its write and the save's commit: the save
// fails (58), the component is new again, and the next save takes another name, the file made
// meanwhile left as it is.
TEST_F(SharedModule, ANewComponentWhoseCommitFailedIsNewAgain) {
  VBE session;
  auto project = session.OpenProject(vb::PathText(root / "P1.vbp"));
  auto added = project->VBComponents().Add(vbext_ct_ClassModule);
  added->CodeModule()->InsertLines(1, "' new");
  {
    // What a save of the session does, with the file made between the write and the commit.
    vb::WriteBatch batch;
    added->Save(false);
    ASSERT_EQ(added->HostFile(), root / "Class1.cls");
    Put("Class1.cls", "made meanwhile");
    EXPECT_THROW(batch.Commit(), vb::VbError);
    ASSERT_TRUE(batch.Failed(added->HostFile()));
    added->WriteFailed();
  }
  EXPECT_FALSE(added->DiskStamp());
  EXPECT_TRUE(added->IsDirty());
  session.SaveAll(false);
  EXPECT_EQ(Get("Class1.cls"), "made meanwhile");
  EXPECT_NE(Get("Class2.cls").find("' new"), std::string::npos);
  EXPECT_NE(Get("P1.vbp").find("\r\nClass=Class1; Class2.cls\r\n"), std::string::npos) << Get("P1.vbp");
}

// Copies are one file's by any one of three signs, each enough alone: the name they give (the
// file deleted since, the copies' reads apart), the state of the file they read (two names of one
// file, both deleted since), or the file now at their names (two names of one file, read apart).
// Joined, a change in one copy is never written over by another's.
TEST_F(SharedModule, EachSignOfOneFileAloneMakesCopiesOne) {
  for (const char* sign : {"name", "state", "identity"}) {
    SCOPED_TRACE(sign);
    TearDown();
    SetUp();
    const bool twoNames = std::string(sign) != "name";
    if (twoNames) {
      fs::create_hard_link(root / "modS.bas", root / "modS2.bas");
      Put("P2.vbp", "Type=Exe\r\nModule=modS; modS2.bas\r\nName=\"P2\"\r\n");
    }
    VBE session;
    Put("G.vbg", "VBGROUP 5.0\r\nStartupProject=P1.vbp\r\nProject=P2.vbp\r\n");
    session.OpenProjectGroup(vb::PathText(root / "G.vbg"));
    auto one = session.VBProjects().Item(1)->VBComponents().Item("modS");
    auto two = session.VBProjects().Item(2)->VBComponents().Item("modS");
    const std::string name = sign;
    if (name != "state") {  // the first copy's save: its read is now apart from the other's
      one->CodeModule()->InsertLines(2, "' one");
      session.SaveAll(false);
    }
    if (name != "identity") {  // deleted since, and changed in both copies
      fs::remove(root / "modS.bas");
      if (twoNames) fs::remove(root / "modS2.bas");
      one->CodeModule()->InsertLines(2, "' one again");
    }
    const std::string before = fs::exists(root / "modS.bas") ? Get("modS.bas") : std::string();
    two->CodeModule()->InsertLines(2, "' two");
    EXPECT_THROW(session.SaveAll(false), vb::VbError);
    EXPECT_EQ(fs::exists(root / "modS.bas") ? Get("modS.bas") : std::string(), before);
    if (twoNames) {
      EXPECT_EQ(fs::exists(root / "modS2.bas") ? Get("modS2.bas") : std::string(), before);
    }
  }
}

// A module two projects load, deleted on disk while open, is still one file to both copies:
// changed in both, it is refused as when it is there; changed in one, that copy writes it.
TEST_F(SharedModule, AFileDeletedWhileOpenIsStillOneFileToItsCopies) {
  for (bool everything : {false, true}) {
    SCOPED_TRACE(everything ? "save-all" : "save");
    TearDown();
    SetUp();
    VBE session;
    Put("G.vbg", "VBGROUP 5.0\r\nStartupProject=P1.vbp\r\nProject=P2.vbp\r\n");
    session.OpenProjectGroup(vb::PathText(root / "G.vbg"));
    fs::remove(root / "modS.bas");
    auto one = session.VBProjects().Item(1)->VBComponents().Item("modS");
    auto two = session.VBProjects().Item(2)->VBComponents().Item("modS");
    one->CodeModule()->InsertLines(2, "' one");
    two->CodeModule()->InsertLines(2, "' two");
    try {
      session.SaveAll(everything);
      ADD_FAILURE() << "saved";
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.Number, vb::vbErrPathFileAccess);
      EXPECT_NE(e.Description.find((root / "modS.bas").string()), std::string::npos) << e.Description;
    }
    EXPECT_FALSE(fs::exists(root / "modS.bas"));
    EXPECT_TRUE(one->IsDirty());
    EXPECT_TRUE(two->IsDirty());
    two->SetIsDirty(false);
    session.SaveAll(everything);
    EXPECT_NE(Get("modS.bas").find("' one"), std::string::npos);
  }
}

// A module with a second name whose write in place fails half-way (the device failing): the save
// fails with the error met, both names keep the whole old text, still one file, and the module
// stays changed; the next save writes it.
TEST_F(SharedModule, AWriteThatFailsHalfWayFailsTheSave) {
  fs::create_directories(root / "Other");
  fs::create_hard_link(root / "modS.bas", root / "Other" / "modS.bas");
  Open("StartupProject=P1.vbp\r\n");
  const std::string before = Get("modS.bas");
  auto module = vbe.VBProjects().Item(1)->VBComponents().Item("modS");
  module->CodeModule()->InsertLines(2, "' changed by the session, a line long enough to be torn");
  vb::FailWritesInto(root / "modS.bas", 16);
  try {
    vbe.SaveAll(false);
    ADD_FAILURE() << "saved";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number, vb::vbErrDeviceIO);
    EXPECT_EQ(e.Description, "Device I/O error: " + (root / "modS.bas").string());
  }
  vb::FailWritesInto(root / "modS.bas", 0, 0);
  EXPECT_EQ(Get("modS.bas"), before);
  EXPECT_EQ(Get("Other/modS.bas"), before);
  EXPECT_TRUE(fs::equivalent(root / "modS.bas", root / "Other" / "modS.bas"));
  EXPECT_TRUE(module->IsDirty());
  vbe.SaveAll(false);
  EXPECT_EQ(Get("Other/modS.bas"), module->FileText());
  EXPECT_FALSE(module->IsDirty());
}

TEST(ProjectFiles, SaveRewritesOnlyChangedFilesAndKeepsTheirLineEnds) {
  TempCopy copy(OwnFixtures());
  VBE vbe;
  vbe.OpenProjectGroup(vb::PathText(copy / "Group.vbg"));
  auto tools = vbe.VBProjects().Item("OrderTools");
  auto lf = tools->VBComponents().Item("modLf")->CodeModule();
  lf->InsertLines(lf->CountOfLines() + 1, "' added\r\n' twice");
  auto form = vbe.VBProjects().Item(1)->VBComponents().Item("frmOrder");
  form->CodeModule()->ReplaceLine(8, "    txtQty.Text = \"2\"");
  EXPECT_TRUE(form->IsDirty());
  EXPECT_TRUE(vbe.VBProjects().Item(1)->IsDirty());

  auto rulesTime = fs::last_write_time(copy / "Main/modRules.bas");
  std::string frx = copy.Text("Main/frmOrder.frx");
  std::string frm = copy.Text("Main/frmOrder.frm");
  vbe.SaveAll(false);

  EXPECT_EQ(copy.Text("Tools/modLf.bas"),
            "Attribute VB_Name = \"modLf\"\nOption Explicit\n\nPublic Sub Greet()\n    Debug.Print \"Caf\xE9\"\n"
            "End Sub\n' added\n' twice\n");
  std::string expectedFrm = frm;
  expectedFrm.replace(expectedFrm.find("txtQty.Text = \"1\""), 17, "txtQty.Text = \"2\"");
  EXPECT_EQ(copy.Text("Main/frmOrder.frm"), expectedFrm);
  EXPECT_EQ(copy.Text("Main/frmOrder.frx"), frx);
  EXPECT_EQ(fs::last_write_time(copy / "Main/modRules.bas"), rulesTime);
  EXPECT_FALSE(form->IsDirty());
  EXPECT_FALSE(tools->IsDirty());
}

TEST(ProjectFiles, AFileWithoutFinalLineBreakKeepsThatShape) {
  TempCopy copy(OwnFixtures());
  {
    std::string text = copy.Text("Main/modLocked.bas");
    vb::WriteFileAtomic(copy / "Main/modLocked.bas", text.substr(0, text.size() - 2));
  }
  VBE vbe;
  vbe.OpenProject(vb::PathText(copy / "Main/Main.vbp"));
  auto m = vbe.VBProjects().Item(1)->VBComponents().Item("modLocked")->CodeModule();
  EXPECT_EQ(m->CountOfLines(), 4);
  m->InsertLines(5, "' tail");
  vbe.SaveAll(false);
  EXPECT_EQ(copy.Text("Main/modLocked.bas"),
            "Attribute VB_Name = \"modLocked\"\r\nOption Explicit\r\n\r\nPublic Sub Locked()\r\nEnd Sub\r\n' tail");
}

TEST(ProjectFiles, BrokenFilesGiveErrorsNamingFileAndLine) {
  struct Case {
    const char* file;
    const char* content;
    long number;
    const char* mention;
  } cases[] = {
      {"Main/Main.vbp", "Type=Exe\r\nForm=frmOrder.frm\r\nthis line has no equals sign\r\n", 321, "Main.vbp, line 3"},
      {"Main/Main.vbp", "Name=\"NoType\"\r\n", 321, "Main.vbp, line 1"},
      {"Group.vbg", "VBGROUP 5.0\r\nProject=Missing\\Missing.vbp\r\n", 53, "Missing.vbp"},
      {"Group.vbg", "NOT A GROUP\r\n", 321, "Group.vbg, line 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    TempCopy copy(OwnFixtures());
    vb::WriteFileAtomic(copy / c.file, c.content);
    VBE vbe;
    try {
      if (fs::path(c.file).extension() == ".vbg") vbe.OpenProjectGroup(vb::PathText(copy / c.file));
      else vbe.OpenProject(vb::PathText(copy / c.file));
      ADD_FAILURE() << "opened";
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.Number, c.number);
      EXPECT_NE(e.Description.find(c.mention), std::string::npos) << e.Description;
    }
    EXPECT_EQ(vbe.VBProjects().Count(), 0);
  }
}

TEST(ProjectFiles, OneBadComponentLeavesTheOthersOpenAndItsEntryKept) {
  TempCopy copy(OwnFixtures());
  fs::remove(copy / "Main/clsItem.cls");
  // A form whose designer block does not close.
  std::string frm = copy.Text("Main/frmOrder.frm");
  frm.erase(frm.find("   End\r\n   Begin VB.CommandButton"), 8);
  vb::WriteFileAtomic(copy / "Main/frmOrder.frm", frm);
  std::string vbp = copy.Text("Main/Main.vbp");

  VBE vbe;
  auto project = vbe.OpenProject(vb::PathText(copy / "Main/Main.vbp"));
  EXPECT_EQ(project->VBComponents().Count(), 3);
  ASSERT_EQ(project->LoadErrors().size(), 2u);
  EXPECT_EQ(project->LoadErrors()[0].Number, 321);
  EXPECT_NE(project->LoadErrors()[0].Description.find("frmOrder.frm, line"), std::string::npos);
  EXPECT_NE(project->LoadErrors()[0].Description.find("Main.vbp, line 5"), std::string::npos);
  EXPECT_EQ(project->LoadErrors()[1].Number, 53);
  EXPECT_NE(project->LoadErrors()[1].Description.find("clsItem.cls"), std::string::npos);

  // Adding a component rewrites the entries; those that failed to load stay as they were.
  project->VBComponents().Add(vbext_ct_StdModule);
  vbe.SaveAll(false);
  std::string saved = copy.Text("Main/Main.vbp");
  EXPECT_NE(saved.find("Form=frmOrder.frm\r\n"), std::string::npos);
  EXPECT_NE(saved.find("Class=clsItem; clsItem.cls\r\n"), std::string::npos);
  EXPECT_NE(saved.find("Module=Module1; Module1.bas\r\n"), std::string::npos);
  EXPECT_TRUE(fs::exists(copy / "Main/Module1.bas"));
  EXPECT_EQ(copy.Text("Main/frmOrder.frm"), frm);
}

// VB reads modules as single-byte text: one saved as UTF-16, with or without its byte-order mark,
// is refused naming its file and never written; a single-byte module holding a stray NUL opens.
TEST(ProjectFiles, AModuleOfUtf16TextIsRefusedAndKeptAsItIs) {
  TempCopy copy(OwnFixtures());
  const std::string text = "Attribute VB_Name = \"modWide\"\r\nOption Explicit\r\n\r\nPublic Sub Main()\r\n"
                           "    MsgBox \"Hello\"\r\nEnd Sub\r\n";
  auto wide = [&](bool littleEndian, bool mark) {
    std::string out = mark ? (littleEndian ? "\xFF\xFE" : "\xFE\xFF") : "";
    for (char c : text) out += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
    return out;
  };
  const struct {
    const char* file;
    std::string bytes;
  } modules[] = {{"modLE.bas", wide(true, true)}, {"modBE.bas", wide(false, true)},
                 {"modLEBare.bas", wide(true, false)}, {"modBEBare.bas", wide(false, false)}};
  std::string vbp = copy.Text("Main/Main.vbp");
  std::string entries;
  for (const auto& m : modules) {
    vb::WriteFileAtomic(copy / "Main" / m.file, m.bytes);
    entries += "Module=" + std::string(m.file).substr(0, std::string(m.file).size() - 4) + "; " + m.file + "\r\n";
  }
  vb::WriteFileAtomic(copy / "Main/modNul.bas",
                      "Attribute VB_Name = \"modNul\"\r\nPublic Const Mark = \"a\"\r\n' a stray \0 here\r\n");
  entries += "Module=modNul; modNul.bas\r\n";
  vbp.insert(vbp.find("Startup="), entries);
  vb::WriteFileAtomic(copy / "Main/Main.vbp", vbp);
  const auto before = Snapshot(copy.Root());

  VBE vbe;
  auto project = vbe.OpenProject(vb::PathText(copy / "Main/Main.vbp"));
  ASSERT_EQ(project->LoadErrors().size(), std::size(modules));
  for (std::size_t i = 0; i < std::size(modules); ++i) {
    const vb::VbError& e = project->LoadErrors()[i];
    SCOPED_TRACE(modules[i].file);
    EXPECT_EQ(e.Number, 321);
    EXPECT_NE(e.Description.find(vb::PathText(copy / "Main" / modules[i].file) + ", line 1: the file is UTF-16 text"),
              std::string::npos)
        << e.Description;
  }
  ASSERT_TRUE(project->VBComponents().Find("modNul"));
  EXPECT_EQ(project->UnloadedFiles().size(), std::size(modules));
  vbe.SaveAll(true);
  EXPECT_EQ(Snapshot(copy.Root()), before);
}

// A large project's files are read several at a time; what the model shows is still the file's
// order: components, the first of two same-named ones kept, and the load errors line by line.
TEST(ProjectFiles, ALargeProjectOpensInItsFilesOrder) {
  TempCopy copy(OwnFixtures());
  fs::create_directory(copy / "Big");
  std::string vbp = "Type=Exe\r\n";
  std::vector<std::string> expected;
  for (int i = 0; i < 90; ++i) {
    const std::string name = "mod" + std::to_string(i);
    vbp += "Module=" + name + "; " + name + ".bas\r\n";
    if (i == 17) continue;  // named, but not on disk
    // The file's own name wins over the entry's: module 60 calls itself mod5, in another case.
    const std::string own = i == 60 ? "MOD5" : name;
    vb::WriteFileAtomic(copy / "Big" / (name + ".bas"), "Attribute VB_Name = \"" + own + "\"\r\nPrivate x As Long\r\n");
    if (i != 60) expected.push_back(name);
  }
  vb::WriteFileAtomic(copy / "Big/Big.vbp", vbp + "Name=\"Big\"\r\n");
  VBE vbe;
  auto project = vbe.OpenProject(vb::PathText(copy / "Big/Big.vbp"));
  std::vector<std::string> names;
  for (const auto& c : project->VBComponents()) names.push_back(c->Name());
  EXPECT_EQ(names, expected);
  ASSERT_EQ(project->LoadErrors().size(), 2u);
  EXPECT_EQ(project->LoadErrors()[0].Number, 53);
  EXPECT_NE(project->LoadErrors()[0].Description.find("Big.vbp, line 19 (Module=mod17; mod17.bas)"), std::string::npos)
      << project->LoadErrors()[0].Description;
  EXPECT_EQ(project->LoadErrors()[1].Number, 32813);
  EXPECT_NE(project->LoadErrors()[1].Description.find("line 62 (Module=mod60; mod60.bas)"), std::string::npos)
      << project->LoadErrors()[1].Description;
}

// Entries naming something that is not a regular file fail at once, each alone: a link to a
// device is not read until memory runs out, a FIFO does not block, a folder is no file.
TEST(ProjectFiles, EntriesThatAreNoRegularFileFailAloneAndAtOnce) {
  TempCopy copy(OwnFixtures());
  fs::create_directory(copy / "Main/Sub");
  fs::create_symlink("/dev/zero", copy / "Main/modZero.bas");
  ASSERT_EQ(::mkfifo((copy / "Main/modPipe.bas").c_str(), 0644), 0);
  {
    std::string vbp = copy.Text("Main/Main.vbp");
    vbp.insert(vbp.find("Startup="), "Module=modZero; modZero.bas\r\nModule=modPipe; modPipe.bas\r\n"
                                     "Module=modSub; Sub\r\nModule=modDot; .\r\nModule=modEmpty; \r\n");
    vb::WriteFileAtomic(copy / "Main/Main.vbp", vbp);
  }
  auto before = Snapshot(copy.Root());
  VBE vbe;
  auto project = vbe.OpenProject(vb::PathText(copy / "Main/Main.vbp"));
  EXPECT_EQ(project->VBComponents().Count(), 5);
  const char* entries[] = {"Module=modZero; modZero.bas", "Module=modPipe; modPipe.bas", "Module=modSub; Sub",
                           "Module=modDot; .", "Module=modEmpty; "};
  ASSERT_EQ(project->LoadErrors().size(), std::size(entries));
  for (std::size_t i = 0; i < std::size(entries); ++i) {
    const vb::VbError& e = project->LoadErrors()[i];
    SCOPED_TRACE(e.Description);
    EXPECT_EQ(e.Number, vb::vbErrPathFileAccess);
    std::string where = "Main.vbp, line " + std::to_string(10 + i) + " (" + entries[i] + "): ";
    EXPECT_NE(e.Description.find(where), std::string::npos);
    EXPECT_NE(e.Description.find("is not a regular file"), std::string::npos);
  }
  vbe.SaveAll(false);
  EXPECT_EQ(Snapshot(copy.Root()), before);

  // The project file itself the same; a group's project is left out of the group, told why.
  fs::remove(copy / "Tools/Tools.vbp");
  fs::create_symlink("/dev/zero", copy / "Tools/Tools.vbp");
  vbe.OpenProjectGroup(vb::PathText(copy / "Group.vbg"));
  EXPECT_EQ(vbe.VBProjects().Count(), 1);
  ASSERT_EQ(vbe.GroupLoadErrors().size(), 1u);
  EXPECT_EQ(vbe.GroupLoadErrors()[0].Number, vb::vbErrPathFileAccess);
  EXPECT_NE(vbe.GroupLoadErrors()[0].Description.find("Tools.vbp is not a regular file"), std::string::npos);
  fs::remove(copy / "Main/Main.vbp");
  fs::create_symlink("/dev/zero", copy / "Main/Main.vbp");
  try {
    vbe.OpenProject(vb::PathText(copy / "Main/Main.vbp"));
    ADD_FAILURE() << "opened";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number, vb::vbErrPathFileAccess);
    EXPECT_NE(e.Description.find("is not a regular file"), std::string::npos) << e.Description;
  }
}

// A module too large for the memory left is that module's load error, "Out of memory", as any other
// module that cannot be read: the rest of its project and of the group opens, alone or together.
TEST(ProjectFiles, AModuleTooLargeForMemoryFailsAlone) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory does not fit a limit of the address space";
#endif
  TempCopy copy(OwnFixtures());
  {
    std::ofstream(copy / "Main/modHuge.bas").close();
    fs::resize_file(copy / "Main/modHuge.bas", std::uintmax_t{3} << 30);  // sparse: no disk taken
    std::string vbp = copy.Text("Main/Main.vbp");
    vbp.insert(vbp.find("Startup="), "Module=modHuge; modHuge.bas\r\n");
    vb::WriteFileAtomic(copy / "Main/Main.vbp", vbp);
  }
  // In a child whose address space has a gigabyte to spare beyond what it holds.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t{1} << 30);
    const rlimit as{limit, limit};
    if (::setrlimit(RLIMIT_AS, &as) != 0) ::_exit(3);
    int status = 0;
    auto failedAlone = [&](const VBProject& project, int bit) {
      const auto& errors = project.LoadErrors();
      if (errors.size() != 1 || errors[0].Number != vb::vbErrOutOfMemory ||
          errors[0].Description.find("Main.vbp, line") == std::string::npos || project.VBComponents().Count() < 2)
        status |= bit;
    };
    try {
      VBE vbe;
      failedAlone(*vbe.OpenProject(vb::PathText(copy / "Main/Main.vbp")), 1);
      vbe.OpenProjectGroup(vb::PathText(copy / "Group.vbg"));
      if (vbe.VBProjects().Count() != 2) status |= 4;
      failedAlone(*vbe.VBProjects().Item(1), 2);
    } catch (...) {
      status |= 8;
    }
    ::_exit(status);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // 1, 2: the project alone, or in the group, without its load error; 4: the group without a
  // project; 8: the open failed.
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A reference's version is read as the 16-bit numbers a library has: one beyond them, however
// long, is reported as invalid and its reference is broken; the project opens and its file stays.
TEST(ProjectFiles, AReferenceVersionBeyondAnyLibrarysIsReportedAsInvalid) {
  const struct {
    const char* version;
    bool valid;
    long major, minor;
  } cases[] = {
      {"1.0", true, 1, 0},          {"FFFF.ffff", true, 0xFFFF, 0xFFFF}, {"a", true, 10, 0},
      {"FFFFFFFFFFFFFFFFFFFF.0", false, 0, 0}, {"10000.0", false, 0, 0},  {"1.10000", false, 0, 0},
      {"1.FFFFFFFFFFFFFFFFFFFFFFFF", false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    TempCopy copy(OwnFixtures());
    std::string vbp = copy.Text("Main/Main.vbp");
    const std::string from = "Reference=*\\G{420B2830-E718-11CF-893D-00A0C9054228}#1.0#";
    ASSERT_NE(vbp.find(from), std::string::npos);
    vbp.replace(vbp.find(from), from.size(),
                "Reference=*\\G{420B2830-E718-11CF-893D-00A0C9054228}#" + std::string(c.version) + "#");
    vb::WriteFileAtomic(copy / "Main/Main.vbp", vbp);
    VBE vbe;
    auto project = vbe.OpenProject(vb::PathText(copy / "Main/Main.vbp"));
    const Reference& ref = project->References().Item(5);
    EXPECT_EQ(ref.IsBroken(), !c.valid);
    EXPECT_EQ(ref.Major(), c.major);
    EXPECT_EQ(ref.Minor(), c.minor);
    ASSERT_EQ(project->LoadErrors().size(), c.valid ? 0u : 1u);
    if (!c.valid) {
      EXPECT_NE(project->LoadErrors()[0].Description.find("invalid version " + std::string(c.version)), std::string::npos)
          << project->LoadErrors()[0].Description;
    }
    vbe.SaveAll(true);
    EXPECT_EQ(copy.Text("Main/Main.vbp"), vbp);
  }
}

// One damaged project of a group is left out and told, the others open; the group keeps its entry
// when the group file is written again, and a group none of whose projects opens is refused.
TEST(ProjectFiles, OneDamagedProjectLeavesTheGroupsOthersOpenAndItsEntryKept) {
  TempCopy copy(OwnFixtures());
  std::string tools = copy.Text("Tools/Tools.vbp");
  vb::WriteFileAtomic(copy / "Tools/Tools.vbp", tools + "a line with no equals sign\r\n");
  const std::string group = copy.Text("Group.vbg");
  VBE vbe;
  vbe.OpenProjectGroup(vb::PathText(copy / "Group.vbg"));
  ASSERT_EQ(vbe.VBProjects().Count(), 1);
  EXPECT_EQ(vbe.VBProjects().Item(1)->Name(), "OrderEntry");
  EXPECT_EQ(vbe.ActiveVBProject()->Name(), "OrderEntry");
  ASSERT_EQ(vbe.GroupLoadErrors().size(), 1u);
  EXPECT_EQ(vbe.GroupLoadErrors()[0].Number, 321);
  EXPECT_NE(vbe.GroupLoadErrors()[0].Description.find("Tools.vbp, line"), std::string::npos);
  vbe.SaveAll(true);
  EXPECT_EQ(copy.Text("Group.vbg"), group);

  vbe.VBProjects().Add(vbext_pt_StandardExe);
  vbe.SaveAll(false);
  EXPECT_EQ(copy.Text("Group.vbg"), "VBGROUP 5.0\r\nStartupProject=Main\\Main.vbp\r\nProject=Tools\\Tools.vbp\r\n");
  // Mended and added again, it is listed once.
  vb::WriteFileAtomic(copy / "Tools/Tools.vbp", tools);
  vbe.VBProjects().AddFromFile(vb::PathText(copy / "Tools/Tools.vbp"), false);
  vbe.SaveAll(false);
  EXPECT_EQ(copy.Text("Group.vbg"), group);

  vb::WriteFileAtomic(copy / "Main/Main.vbp", "Name=\"NoType\"\r\n");
  vb::WriteFileAtomic(copy / "Tools/Tools.vbp", "Name=\"NoType\"\r\n");
  try {
    vbe.OpenProjectGroup(vb::PathText(copy / "Group.vbg"));
    ADD_FAILURE() << "opened";
  } catch (const vb::VbError& e) {
    EXPECT_NE(e.Description.find("Main.vbp, line 1"), std::string::npos) << e.Description;
  }
  EXPECT_EQ(vbe.VBProjects().Count(), 0);
  EXPECT_TRUE(vbe.GroupLoadErrors().empty());
}

// Controls nested far deeper than any form would overflow the stack of a recursive reader; the
// form is refused with the line where the nesting goes too deep, and the rest of the project opens.
TEST(ProjectFiles, AFormNestedThousandsDeepIsRefusedByItsReaderNamingTheLine) {
  TempCopy copy(OwnFixtures());
  std::string frm = "VERSION 5.00\r\nBegin VB.Form frmOrder\r\n";
  for (int i = 0; i < 19000; ++i) frm += "Begin VB.Frame Frame" + std::to_string(i) + "\r\n";
  for (int i = 0; i < 19000; ++i) frm += "End\r\n";
  frm += "End\r\nAttribute VB_Name = \"frmOrder\"\r\n";
  vb::WriteFileAtomic(copy / "Main/frmOrder.frm", frm);
  VBE vbe;
  auto project = vbe.OpenProject(vb::PathText(copy / "Main/Main.vbp"));
  // The designer's reader keeps the one count of its depth: the open takes the form as text, and
  // its designer is refused when first read, by file and line, never by running out of stack.
  EXPECT_TRUE(project->LoadErrors().empty());
  try {
    project->VBComponents().Item("frmOrder")->Designer();
    ADD_FAILURE() << "a designer nested 19,000 levels was read";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number, vb::vbErrInvalidProcedureCall);
    EXPECT_NE(e.Description.find("frmOrder.frm, line 1002: controls nested deeper than 1000 levels"), std::string::npos)
        << e.Description;
  }
}

// A name the IDE could not have written, one that tools would take for a path or that would end a
// string literal, is refused as the project opens, naming the line: a project's Name= refuses the
// project, a component's name (its VB_Name, or its project-file entry) that component alone.
TEST(ProjectFiles, NamesThatAreNoNamesAreRefusedNamingTheLine) {
  const std::string hostile[] = {"../x", "..\\x", "/abs", "..", "C:x", "m\" & Shell(\"calc\") & \"", "tab\there"};
  for (const std::string& name : hostile) {
    SCOPED_TRACE(name);
    TempCopy copy(OwnFixtures());
    const std::string vbp = copy.Text("Main/Main.vbp"), module = copy.Text("Main/modRules.bas");
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
      return text.replace(text.find(from), from.size(), to);
    };
    std::string quoted;
    for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    const std::string file = vb::PathText(copy / "Main/Main.vbp");

    vb::WriteFileAtomic(copy / "Main/Main.vbp", replaced(vbp, "Name=\"OrderEntry\"", "Name=\"" + name + "\""));
    try {
      VBE vbe;
      vbe.OpenProject(file);
      ADD_FAILURE() << "opened";
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.Number, 321);
      EXPECT_EQ(e.Description.rfind("Invalid file format: " + file + ", line 16: ", 0), 0u) << e.Description;
    }

    vb::WriteFileAtomic(copy / "Main/Main.vbp", vbp);
    vb::WriteFileAtomic(copy / "Main/modRules.bas", replaced(module, "\"modRules\"", "\"" + quoted + "\""));
    {
      VBE vbe;
      auto project = vbe.OpenProject(file);
      EXPECT_FALSE(project->VBComponents().Find("modRules"));
      ASSERT_EQ(project->LoadErrors().size(), 1u);
      EXPECT_EQ(project->LoadErrors()[0].Number, 321);
      EXPECT_NE(project->LoadErrors()[0].Description.find(
                    "Invalid file format: " + vb::PathText(copy / "Main/modRules.bas") + ", line 1: "),
                std::string::npos)
          << project->LoadErrors()[0].Description;
    }

    vb::WriteFileAtomic(copy / "Main/Main.vbp", replaced(vbp, "Module=modRules;", "Module=" + name + ";"));
    vb::WriteFileAtomic(copy / "Main/modRules.bas", replaced(module, "Attribute VB_Name = \"modRules\"\r\n", ""));
    {
      VBE vbe;
      auto project = vbe.OpenProject(file);
      EXPECT_EQ(project->VBComponents().Count(), 4);
      ASSERT_EQ(project->LoadErrors().size(), 1u);
      EXPECT_NE(project->LoadErrors()[0].Description.find("Invalid file format: " + file + ", line 6: "),
                std::string::npos)
          << project->LoadErrors()[0].Description;
    }
  }
}

// A module shared through a link is saved through it: the file it points at is replaced, the
// link stays, the owner stays, and no temporary file is left behind.
TEST(ProjectFiles, SavingThroughALinkKeepsTheLinkAndTheOwner) {
  TempCopy copy(OwnFixtures());
  fs::create_directory(copy / "Shared");
  fs::rename(copy / "Main/modRules.bas", copy / "Shared/modRules.bas");
  fs::create_symlink("../Shared/modRules.bas", copy / "Main/modRules.bas");
  const bool root = ::geteuid() == 0;
  if (root) { ASSERT_EQ(::chown((copy / "Shared/modRules.bas").c_str(), 4321, 4321), 0); }
  VBE vbe;
  auto project = vbe.OpenProject(vb::PathText(copy / "Main/Main.vbp"));
  project->VBComponents().Item("modRules")->CodeModule()->InsertLines(1, "' shared");
  vbe.SaveAll(true);
  EXPECT_TRUE(fs::is_symlink(copy / "Main/modRules.bas"));
  EXPECT_EQ(copy.Text("Shared/modRules.bas").substr(0, 10), "Attribute ");
  EXPECT_NE(copy.Text("Shared/modRules.bas").find("\r\n' shared\r\n"), std::string::npos);
  if (root) {
    struct stat st {};
    ASSERT_EQ(::stat((copy / "Shared/modRules.bas").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4321u);
  }
  for (auto& e : fs::recursive_directory_iterator(copy.Root())) EXPECT_NE(e.path().extension(), ".tmp") << e.path();
}

TEST(ProjectFiles, RenamingAComponentRewritesItsNameEverywhereItIsStored) {
  TempCopy copy(OwnFixtures());
  VBE vbe;
  auto project = vbe.OpenProject(vb::PathText(copy / "Main/Main.vbp"));
  auto form = project->VBComponents().Item("frmOrder");
  form->SetName("frmOrders");
  auto rules = project->VBComponents().Item("modRules");
  rules->SetName("modPolicy");
  vbe.SaveAll(false);
  std::string frm = copy.Text("Main/frmOrder.frm");
  EXPECT_NE(frm.find("Begin VB.Form frmOrders \r\n"), std::string::npos);
  EXPECT_NE(frm.find("Attribute VB_Name = \"frmOrders\"\r\n"), std::string::npos);
  std::string vbp = copy.Text("Main/Main.vbp");
  EXPECT_NE(vbp.find("\r\nModule=modPolicy; modRules.bas\r\n"), std::string::npos);
  EXPECT_NE(vbp.find("\r\nForm=frmOrder.frm\r\n"), std::string::npos);
  EXPECT_EQ(vbp.find("modRules;"), std::string::npos);

  // Names already in use (without case) and invalid names are refused.
  struct {
    const char* name;
    long number;
  } refused[] = {{"CLSITEM", 32813}, {"1st", 380}, {"has space", 380}, {"", 380}};
  for (const auto& r : refused) {
    try {
      rules->SetName(r.name);
      ADD_FAILURE() << r.name;
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.Number, r.number) << r.name;
    }
  }
  EXPECT_EQ(rules->Name(), "modPolicy");
}

TEST(ProjectFiles, SaveAsMovesTheFormWithItsBinaryDataAndReloadDropsEdits) {
  TempCopy copy(OwnFixtures());
  VBE vbe;
  auto project = vbe.OpenProject(vb::PathText(copy / "Main/Main.vbp"));
  auto form = project->VBComponents().Item("frmOrder");
  form->SaveAs(vb::PathText(copy / "Main/frmOrderCopy.frm"));
  EXPECT_EQ(form->FileNames(2), vb::PathText(copy / "Main/frmOrderCopy.frx"));
  EXPECT_EQ(copy.Text("Main/frmOrderCopy.frx"), copy.Text("Main/frmOrder.frx"));
  EXPECT_NE(copy.Text("Main/frmOrderCopy.frm").find("\"frmOrderCopy.frx\":0000"), std::string::npos);
  EXPECT_TRUE(project->IsDirty());  // the project file now names another file
  project->SaveAs(project->FileName());
  EXPECT_NE(copy.Text("Main/Main.vbp").find("\r\nForm=frmOrderCopy.frm\r\n"), std::string::npos);
  EXPECT_FALSE(project->IsDirty());

  auto rules = project->VBComponents().Item("modRules");
  rules->CodeModule()->DeleteLines(1, 10);
  rules->Reload();
  EXPECT_EQ(rules->CodeModule()->CountOfLines(), 25);
  EXPECT_FALSE(rules->IsDirty());

  vb::SetReadOnly(copy / "Main/Main.vbp", true);
  try {
    project->SaveAs(project->FileName());
    ADD_FAILURE();
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number, 50141);
  }
  vb::SetReadOnly(copy / "Main/Main.vbp", false);
}

TEST(ProjectFiles, ExportImportAndAddFileMoveComponentsBetweenProjects) {
  TempCopy copy(OwnFixtures());
  VBE vbe;
  vbe.OpenProjectGroup(vb::PathText(copy / "Group.vbg"));
  auto item = vbe.VBProjects().Item(1)->VBComponents().Item("clsItem");
  item->CodeModule()->InsertLines(1, "' exported");
  item->Export(vb::PathText(copy / "clsItem.cls"));
  EXPECT_EQ(copy.Text("clsItem.cls"), item->FileText());
  EXPECT_TRUE(item->IsDirty());  // exporting is not saving
  EXPECT_EQ(item->FileNames(1), vb::PathText(copy / "Main/clsItem.cls"));

  auto& tools = vbe.VBProjects().Item(2)->VBComponents();
  auto imported = tools.Import(vb::PathText(copy / "clsItem.cls"));
  EXPECT_EQ(imported->Name(), "clsItem");
  EXPECT_EQ(imported->FileNames(1), "");
  EXPECT_EQ(imported->CodeModule()->Lines(1, 1), "' exported");
  try {
    tools.AddFile(vb::PathText(copy / "Main/clsItem.cls"));
    ADD_FAILURE();
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number, 32813);  // a component of that name is already there
  }
  auto added = tools.AddFile(vb::PathText(copy / "Main/modRules.bas"));
  EXPECT_EQ(added->FileNames(1), vb::PathText(copy / "Main/modRules.bas"));
  vbe.SaveAll(false);
  EXPECT_EQ(copy.Text("Tools/clsItem.cls"), imported->FileText());
  std::string vbp = copy.Text("Tools/Tools.vbp");
  // Each new entry after the last of its kind.
  EXPECT_NE(vbp.find("\r\nClass=clsTool; clsTool.cls\r\nClass=clsItem; clsItem.cls\r\nModule=modLf; modLf.bas\r\n"
                     "Module=modRules; ..\\Main\\modRules.bas\r\nResFile32="),
            std::string::npos)
      << vbp;
}

TEST(ProjectFiles, NewProjectAndComponentsTakeTheDefaultNamesAndCode) {
  VBE vbe;
  auto project = vbe.NewProject(vbext_pt_StandardExe);
  EXPECT_EQ(project->Name(), "Project1");
  EXPECT_EQ(project->FileName(), "");
  EXPECT_EQ(project->References().Count(), 4);
  ASSERT_EQ(project->VBComponents().Count(), 1);
  EXPECT_EQ(project->VBComponents().Item(1)->Name(), "Form1");
  EXPECT_EQ(project->VBComponents().Item(1)->CodeModule()->CountOfLines(), 0);

  vbe.SetRequireVariableDeclaration(true);
  auto& components = project->VBComponents();
  struct {
    vbext_ComponentType type;
    const char* name;
  } cases[] = {{vbext_ct_VBForm, "Form2"}, {vbext_ct_StdModule, "Module1"}, {vbext_ct_ClassModule, "Class1"},
               {vbext_ct_VBMDIForm, "MDIForm1"}, {vbext_ct_PropPage, "PropertyPage1"},
               {vbext_ct_UserControl, "UserControl1"}, {vbext_ct_DocObject, "UserDocument1"},
               {vbext_ct_StdModule, "Module2"}};
  for (const auto& c : cases) {
    auto component = components.Add(c.type);
    EXPECT_EQ(component->Name(), c.name);
    EXPECT_EQ(component->Type(), c.type);
    EXPECT_EQ(component->CodeModule()->Lines(1, 3), "Option Explicit\r\n");
    EXPECT_EQ(component->CodeModule()->CountOfLines(), 2);
  }
  components.Remove(components.Item("Module1"));
  EXPECT_EQ(components.Add(vbext_ct_StdModule)->Name(), "Module1");

  // A project with a file takes the new components along when saved.
  TempCopy dir(OwnFixtures() / "Tools");
  project->SaveAs(vb::PathText(dir / "New.vbp"));
  std::string vbp = dir.Text("New.vbp");
  EXPECT_NE(vbp.find("\r\nForm=Form1.frm\r\n"), std::string::npos);
  EXPECT_NE(vbp.find("\r\nClass=Class1; Class1.cls\r\n"), std::string::npos);
  EXPECT_NE(dir.Text("Class1.cls").find("VERSION 1.0 CLASS\r\nBEGIN\r\n"), std::string::npos);
  VBE again;
  auto reopened = again.OpenProject(vb::PathText(dir / "New.vbp"));
  EXPECT_TRUE(reopened->LoadErrors().empty());
  EXPECT_EQ(reopened->VBComponents().Count(), project->VBComponents().Count());
  EXPECT_EQ(reopened->VBComponents().Item("MDIForm1")->Type(), vbext_ct_VBMDIForm);
}

// The forms' fonts tell the language a project was written in: the Charsets that name one decide
// by how many fonts name each, and a Western (0), default (1), symbol (2) or OEM (255) font names
// none, however many a project holds.
TEST(ProjectFiles, TheFormsFontsNameTheProjectsLanguage) {
  struct Case {
    std::vector<long> fonts;  // a form each
    long charset;             // what they say; 0 a tie
    std::size_t named;        // how many Charsets name a language; 0 none
    unsigned codePage;
  };
  const Case cases[] = {
      {{161, 0, 161}, 161, 1, 1253},  {{178, 0, 0}, 178, 1, 1256}, {{128, 2}, 128, 1, 932},
      {{161, 178}, 0, 2, 0},          {{0, 0, 1, 255}, 0, 0, 0},   {{161, 161, 178}, 161, 2, 1253},
      {{129}, 129, 1, 949},           {{134}, 134, 1, 936},        {{136}, 136, 1, 950},
      {{222, 0}, 222, 1, 874},        {{163}, 163, 1, 1258},       {{204, 238}, 0, 2, 0},
      // The minority first: the count decides, not the first font read.
      {{178, 161, 161}, 161, 2, 1253}, {{0, 178, 0, 161, 161}, 161, 2, 1253},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.fonts));
    TempCopy dir(OwnFixtures() / "Tools");
    std::string vbp = "Type=Exe\r\n";
    for (std::size_t i = 0; i < c.fonts.size(); ++i) {
      const std::string name = "F" + std::to_string(i);
      vbp += "Form=" + name + ".frm\r\n";
      std::ofstream(dir / (name + ".frm"), std::ios::binary)
          << "VERSION 5.00\r\nBegin VB.Form " << name << " \r\n   BeginProperty Font \r\n      Name            =   \"x\"\r\n"
          << "      Charset         =   " << c.fonts[i] << "\r\n   EndProperty\r\nEnd\r\nAttribute VB_Name = \"" << name
          << "\"\r\n";
    }
    std::ofstream(dir / "L.vbp", std::ios::binary) << vbp;
    const auto language = LanguageOfProjectForms(dir / "L.vbp");
    ASSERT_EQ(language.has_value(), c.named > 0);
    if (!language) continue;
    EXPECT_EQ(language->Charset, c.charset);
    EXPECT_EQ(language->Named.size(), c.named);
    EXPECT_EQ(vb::CodePageOfCharset(language->Charset), c.codePage);
  }
}


// A project written on Windows names its forms in any case: the fonts of a form listed as
// "Forms\GREEK.FRM" are read from forms/Greek.frm, as the project's open finds it.
TEST(ProjectFiles, TheFormsFontsAreReadWhateverCaseTheProjectNamesThemIn) {
  TempCopy dir(OwnFixtures() / "Tools");
  fs::create_directories(dir / "forms");
  std::ofstream(dir / "forms" / "Greek.frm", std::ios::binary)
      << "VERSION 5.00\r\nBegin VB.Form Greek \r\n   BeginProperty Font \r\n      Name            =   \"x\"\r\n"
      << "      Charset         =   161\r\n   EndProperty\r\nEnd\r\nAttribute VB_Name = \"Greek\"\r\n";
  std::ofstream(dir / "L.vbp", std::ios::binary) << "Type=Exe\r\nForm=Forms\\GREEK.FRM\r\n";
  const auto language = LanguageOfProjectForms(dir / "L.vbp");
  ASSERT_TRUE(language.has_value());
  EXPECT_EQ(language->Charset, 161);
}

}  // namespace
}  // namespace vbide
