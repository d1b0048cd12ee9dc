// The root object, code panes and the events the model raises about components and projects.
#include <gtest/gtest.h>

#include "TempCopy.h"
#include "vbide/VBE.h"
#include "vbrt/errors/VbError.h"

namespace vbide {
namespace {

using testing::OwnFixtures;
using testing::TempCopy;

// One sink hears every project and another hears only the opened one. The first keeps a log whose
// order is the thing tested, the second a count that shows when it was connected.
TEST(Events, ComponentEventsComeAtTheIdesPointsAndReachProjectAndGlobalSinks) {
  TempCopy copy(OwnFixtures());
  VBE vbe;
  vbe.SetRequireVariableDeclaration(true);
  std::vector<std::string> log;
  // A null project asks for the events of all projects. It is connected before the open, so the
  // components loaded from the file are logged too.
  auto& all = vbe.Events().VBComponentsEvents(nullptr);
  all.ItemAdded.Connect([&](const ComponentRef& c) {
    // Added once the component exists with its default code.
    auto code = c->CodeModule();
    // A component with no code module, such as Tools.res or ReadMe.txt, is logged with "-" in
    // place of a line count.
    log.push_back("added " + c->Name() + " " + (code ? std::to_string(code->CountOfLines()) : "-"));
  });
  all.ItemRenamed.Connect([&](const ComponentRef& c, const std::string& old) {
    log.push_back("renamed " + old + " " + c->Name());
  });
  all.ItemRemoved.Connect([&](const ComponentRef& c) {
    // Still in its project while the event runs.
    log.push_back("removed " + c->Name() + " " + std::to_string(c->Collection()->Count()));
  });
  vbe.Events().VBProjectsEvents().ItemAdded.Connect([&](const ProjectRef& p) { log.push_back("project " + p->Name()); });

  auto project = vbe.OpenProject(vb::PathText(copy / "Tools/Tools.vbp"));
  int mine = 0;
  // Connected after the open, so the four loaded components are not counted here. The token is
  // kept because Disconnect needs it.
  auto token = vbe.Events().VBComponentsEvents(project.get()).ItemAdded.Connect([&](const ComponentRef&) { ++mine; });
  auto module = project->VBComponents().Add(vbext_ct_StdModule);
  module->SetName("modNew");
  project->VBComponents().Remove(module);
  // Class1 is added after this, so it reaches the global log but not the count.
  vbe.Events().VBComponentsEvents(project.get()).ItemAdded.Disconnect(token);
  project->VBComponents().Add(vbext_ct_ClassModule);

  // The project is announced before its components. "removed modNew 5" counts the four loaded
  // components plus modNew itself, which has not yet left the collection.
  EXPECT_EQ(log, (std::vector<std::string>{"project OrderTools", "added clsTool 5", "added modLf 5", "added Tools.res -",
                                           "added ReadMe.txt -", "added Module1 2", "renamed Module1 modNew",
                                           "removed modNew 5", "added Class1 2"}));
  // Only Module1 was added while the sink was connected.
  EXPECT_EQ(mine, 1);

  vbe.SaveAll(false);
  // Class1 was added after modLf yet is written beside clsTool, ahead of the module. The text runs
  // on unbroken to "Startup=", so an entry left over for modNew would break the match.
  EXPECT_NE(copy.Text("Tools/Tools.vbp")
                .find("Class=clsTool; clsTool.cls\r\nClass=Class1; Class1.cls\r\nModule=modLf; modLf.bas\r\n"
                      "ResFile32=\"Tools.res\"\r\nRelatedDoc=ReadMe.txt\r\nStartup="),
            std::string::npos);
  // modNew was removed before the save, so no file may be written for it.
  EXPECT_FALSE(std::filesystem::exists(copy / "Tools/modNew.bas"));
}

TEST(Events, SelectionActivationReloadAndBuildModesAreAnnounced) {
  TempCopy copy(OwnFixtures());
  VBE vbe;
  vbe.OpenProjectGroup(vb::PathText(copy / "Group.vbg"));
  std::vector<std::string> log;
  auto& events = vbe.Events();
  events.VBComponentsEvents(nullptr).ItemSelected.Connect([&](const ComponentRef& c) { log.push_back("selected " + c->Name()); });
  events.VBComponentsEvents(nullptr).ItemActivated.Connect([&](const ComponentRef& c) { log.push_back("activated " + c->Name()); });
  events.VBComponentsEvents(nullptr).ItemReloaded.Connect([&](const ComponentRef& c) { log.push_back("reloaded " + c->Name()); });
  events.VBProjectsEvents().ItemActivated.Connect([&](const ProjectRef& p) { log.push_back("project " + p->Name()); });
  events.VBBuildEvents().EnterRunMode.Connect([&] { log.push_back("run"); });
  events.VBBuildEvents().EnterBreakMode.Connect([&] { log.push_back("break"); });
  events.VBBuildEvents().EnterDesignMode.Connect([&] { log.push_back("design"); });

  // Opening a group by itself selects no component and opens no pane.
  EXPECT_EQ(vbe.SelectedVBComponent(), nullptr);
  EXPECT_EQ(vbe.ActiveCodePane(), nullptr);
  auto tool = vbe.VBProjects().Item(2)->VBComponents().Item("clsTool");
  // The component belongs to the second project, so activating it must also switch the active
  // project. The log expects the project first, then the selection, then the activation.
  tool->Activate();
  EXPECT_EQ(vbe.SelectedVBComponent(), tool);
  EXPECT_EQ(vbe.ActiveVBProject(), vbe.VBProjects().Item(2));
  ASSERT_NE(vbe.ActiveCodePane(), nullptr);
  EXPECT_EQ(vbe.ActiveCodePane()->CodeModule(), tool->CodeModule());
  EXPECT_EQ(vbe.ActiveCodePane()->Window().Caption(), "clsTool (Code)");
  // Reloading raises its own event only, with no second selection or activation in the log.
  tool->Reload();
  vbe.SetMode(vbext_vm_Run);
  vbe.SetMode(vbext_vm_Break);
  vbe.SetMode(vbext_vm_Design);
  EXPECT_EQ(log, (std::vector<std::string>{"project OrderTools", "selected clsTool", "activated clsTool",
                                           "reloaded clsTool", "run", "break", "design"}));

  // Removing a project closes its panes and forgets its selection.
  vbe.VBProjects().Remove(vbe.VBProjects().Item(2));
  EXPECT_EQ(vbe.SelectedVBComponent(), nullptr);
  EXPECT_EQ(vbe.ActiveCodePane(), nullptr);
  EXPECT_EQ(vbe.CodePanes().Count(), 0);
  // With the active project gone, the one that remains becomes active.
  EXPECT_EQ(vbe.ActiveVBProject(), vbe.VBProjects().Item(1));
  // The caller's reference outlives the removal.
  EXPECT_EQ(tool->Name(), "clsTool");
  // A removed component still answers for its name but no longer has a project.
  EXPECT_EQ(tool->Project(), nullptr);
}

TEST(CodePanes, SelectionIsCheckedAndScrolledIntoView) {
  TempCopy copy(OwnFixtures());
  VBE vbe;
  auto project = vbe.OpenProject(vb::PathText(copy / "Main/Main.vbp"));
  auto rules = project->VBComponents().Item("modRules")->CodeModule();
  auto pane = rules->CodePane();
  // A module hands out the same pane each time, so asking twice leaves one pane in the collection.
  EXPECT_EQ(pane, rules->CodePane());
  EXPECT_EQ(vbe.CodePanes().Count(), 1);
  pane->Show();
  EXPECT_EQ(vbe.ActiveCodePane(), pane);
  EXPECT_EQ(pane->CodeModule()->Name(), "modRules");

  pane->SetSelection(11, 5, 11, 10);
  long sl, el;
  vb::Column sc, ec;
  pane->GetSelection(sl, sc, el, ec);
  EXPECT_EQ(std::vector<long>({sl, sc.Number(), el, ec.Number()}), std::vector<long>({11, 5, 11, 10}));
  const long bad[][4] = {{0, 1, 1, 1}, {1, 0, 1, 1}, {3, 1, 2, 1}, {3, 5, 3, 4}, {1, 1, 26, 1}};
  for (const auto& b : bad) {
    try {
      pane->SetSelection(b[0], vb::Column(b[1]), b[2], vb::Column(b[3]));
      ADD_FAILURE() << b[0] << "," << b[1] << "," << b[2] << "," << b[3];
    } catch (const vb::VbError& e) {
      // 5 is Visual Basic's "Invalid procedure call or argument".
      EXPECT_EQ(e.Number, 5);
    }
  }
  EXPECT_EQ(pane->TopLine(), 1);
  // A top line past the end is not refused but brought back to the last line, here from 500 to 25.
  pane->SetTopLine(500);
  EXPECT_EQ(pane->TopLine(), 25);
  EXPECT_GT(pane->CountOfVisibleLines(), 0);
}

TEST(VBProjects, ItemsByIndexOrNameAndAddRemove) {
  TempCopy copy(OwnFixtures());
  VBE vbe;
  vbe.OpenProjectGroup(vb::PathText(copy / "Group.vbg"));
  auto& projects = vbe.VBProjects();
  // Names are matched without regard to case.
  EXPECT_EQ(projects.Item("ORDERTOOLS"), projects.Item(2));
  // Indexes run from 1 and the group holds two projects, so these are the nearest values outside
  // on each side. 9 is "Subscript out of range".
  for (long index : {0L, 3L}) {
    try {
      projects.Item(index);
      ADD_FAILURE();
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.Number, 9);
    }
  }
  auto added = projects.Add(vbext_pt_ActiveXDll);
  EXPECT_EQ(added->Name(), "Project1");
  // A new ActiveXDll project starts with a class.
  EXPECT_EQ(added->VBComponents().Item(1)->Name(), "Class1");
  // OrderTools goes, leaving the main project and the unsaved Project1.
  projects.Remove(projects.Item(2));
  vbe.SaveAll(false);  // the never-saved project has no file and stays out of the group
  EXPECT_EQ(copy.Text("Group.vbg"), "VBGROUP 5.0\r\nStartupProject=Main\\Main.vbp\r\n");
  auto again = projects.AddFromFile(vb::PathText(copy / "Tools/Tools.vbp"));
  // Main, Project1 and the project read back from its file.
  EXPECT_EQ(projects.Count(), 3);
  vbe.SaveAll(false);
  // Project1 still has no file, so only the project added again gains a line, with its path
  // relative to the group.
  EXPECT_EQ(copy.Text("Group.vbg"), "VBGROUP 5.0\r\nStartupProject=Main\\Main.vbp\r\nProject=Tools\\Tools.vbp\r\n");
}

}  // namespace
}  // namespace vbide
