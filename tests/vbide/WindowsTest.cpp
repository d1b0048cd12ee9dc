// The IDE's windows: code and designer windows opening, activating, closing; the selection
// following them; the main window's MDI client; the Immediate window's text under keystrokes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "TempCopy.h"
#include "support/CodePageInForce.h"
#include "vbide/VBE.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/files/Paths.h"
#include "win32/Window.h"

namespace vbide {
namespace {

using testing::OwnFixtures;
using testing::TempCopy;

std::vector<std::string> Captions(VBE& vbe) {
  std::vector<std::string> out;
  for (const auto& w : vbe.Windows()) out.push_back(w->Caption() + (w->Visible() ? "" : " (hidden)"));
  return out;
}

WindowRef FirstOfType(VBE& vbe, vbext_WindowType type) {
  for (const auto& w : vbe.Windows())
    if (w->Type() == type) return w;
  return nullptr;
}

class WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    project = vbe.OpenProject(vb::PathText(copy / "Main/Main.vbp"));
    auto& events = vbe.Events().VBComponentsEvents(nullptr);
    events.ItemSelected.Connect([&](const ComponentRef& c) { log.push_back("selected " + c->Name()); });
    events.ItemActivated.Connect([&](const ComponentRef& c) { log.push_back("activated " + c->Name()); });
  }
  ComponentRef Item(const char* name) { return project->VBComponents().Item(name); }

  TempCopy copy{OwnFixtures()};
  VBE vbe;
  ProjectRef project;
  std::vector<std::string> log;
};

TEST_F(WindowsTest, AFreshIdeHasItsToolWindowsAndAMainWindowWithAnMdiClient) {
  EXPECT_EQ(Captions(vbe), (std::vector<std::string>{"Project", "Properties", "General", "Immediate",
                                                     "Locals (hidden)", "Watches (hidden)"}));
  std::vector<int> types;
  for (const auto& w : vbe.Windows()) types.push_back(w->Type());
  EXPECT_EQ(types, (std::vector<int>{6, 7, 10, 5, 4, 3}));
  EXPECT_EQ(vbe.ActiveWindow(), nullptr);
  EXPECT_EQ(vbe.Windows().Item(4)->Type(), vbext_wt_Immediate);
  EXPECT_THROW(vbe.Windows().Item(7), vb::VbError);

  auto main = vbe.MainWindow();
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(win32::IsWindow(main->hWnd()));
  win32::HWND client = win32::FindWindowEx(main->hWnd(), 0, "MDIClient", nullptr);
  ASSERT_NE(client, 0);
  // Code windows live in the MDI client, so a wheel turned over one reaches a hook on the client.
  auto pane = vbe.OpenCodeWindow(Item("modRules"));
  EXPECT_EQ(win32::GetParent(pane->Window().hWnd()), client);
  EXPECT_EQ(win32::GetFocus(), pane->Window().hWnd());
}

TEST_F(WindowsTest, OpeningWindowsActivatesThemAndTheSelectionFollows) {
  auto rules = Item("modRules");
  auto pane = vbe.OpenCodeWindow(rules);
  EXPECT_EQ(vbe.ActiveCodePane(), pane);
  EXPECT_EQ(vbe.ActiveWindow().get(), &pane->Window());
  EXPECT_EQ(pane->Window().Caption(), "modRules (Code)");
  EXPECT_EQ(pane->Window().Type(), vbext_wt_CodeWindow);
  EXPECT_EQ(vbe.SelectedVBComponent(), rules);
  EXPECT_EQ(vbe.OpenCodeWindow(rules), pane);  // already the active window: nothing announced

  auto form = Item("frmOrder");
  auto designer = vbe.OpenDesigner(form);
  EXPECT_EQ(designer->Caption(), "frmOrder (Form)");
  EXPECT_EQ(designer->Type(), vbext_wt_Designer);
  EXPECT_EQ(vbe.OpenDesigner(Item("ctlLamp"))->Caption(), "ctlLamp (UserControl)");
  EXPECT_EQ(vbe.ActiveCodePane(), pane);  // the last code pane stays the active one
  EXPECT_EQ(vbe.SelectedVBComponent(), Item("ctlLamp"));
  EXPECT_EQ(vbe.OpenDesigner(form), designer);  // one designer window per component
  EXPECT_EQ(vbe.Windows().Count(), 9);

  // Choosing a component in the Project Explorer selects it without activating a window.
  vbe.SetSelectedVBComponent(Item("clsItem"));
  EXPECT_EQ(vbe.ActiveWindow(), designer);
  // Activate brings the component's own window forward: the designer for a form.
  Item("clsItem")->Activate();
  EXPECT_EQ(vbe.ActiveWindow()->Caption(), "clsItem (Code)");
  EXPECT_EQ(log, (std::vector<std::string>{"selected modRules", "activated modRules", "selected frmOrder",
                                           "activated frmOrder", "selected ctlLamp", "activated ctlLamp",
                                           "selected frmOrder", "activated frmOrder", "selected clsItem",
                                           "activated clsItem"}));
  try {
    vbe.OpenDesigner(rules);
    ADD_FAILURE() << "a module has no designer";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number, 5);
  }

  // Captions follow a rename, in the win32 window too.
  form->SetName("frmEntry");
  EXPECT_EQ(designer->Caption(), "frmEntry (Form)");
  char text[64];
  win32::GetWindowText(designer->hWnd(), text, sizeof text);
  EXPECT_STREQ(text, "frmEntry (Form)");
}

TEST_F(WindowsTest, ClosingEveryInactiveCodeAndDesignerWindowLeavesTheActiveOneAndTheToolWindows) {
  auto rules = vbe.OpenCodeWindow(Item("modRules"));
  auto item = vbe.OpenCodeWindow(Item("clsItem"));
  vbe.OpenDesigner(Item("frmOrder"));
  auto lamp = Item("ctlLamp")->CodeModule()->CodePane();  // opened, not activated
  EXPECT_EQ(vbe.CodePanes().Count(), 3);
  item->Show();
  auto active = vbe.ActiveWindow();
  std::vector<WindowRef> windows(vbe.Windows().begin(), vbe.Windows().end());
  // Walked as the add-in walks it: closing while the walk goes on.
  for (const auto& w : vbe.Windows())
    if (w != active && (w->Type() == vbext_wt_CodeWindow || w->Type() == vbext_wt_Designer)) w->Close();
  EXPECT_EQ(Captions(vbe), (std::vector<std::string>{"Project", "Properties", "General", "Immediate",
                                                     "Locals (hidden)", "Watches (hidden)", "clsItem (Code)"}));
  EXPECT_EQ(vbe.CodePanes().Count(), 1);
  EXPECT_EQ(vbe.ActiveWindow(), active);
  EXPECT_FALSE(win32::IsWindow(windows[6]->hWnd()));

  // A closed pane shown again opens a window anew.
  rules->Show();
  EXPECT_EQ(vbe.ActiveCodePane(), rules);
  EXPECT_TRUE(rules->Window().IsOpen());
  // Closing the active window brings the one activated before it forward.
  rules->Window().Close();
  EXPECT_EQ(vbe.ActiveCodePane(), item);
  EXPECT_EQ(vbe.ActiveWindow().get(), &item->Window());
  EXPECT_EQ(vbe.SelectedVBComponent(), Item("clsItem"));

  // Tool windows only hide; the Immediate window active, every code window is inactive.
  auto immediate = FirstOfType(vbe, vbext_wt_Immediate);
  immediate->Close();
  EXPECT_FALSE(immediate->Visible());
  EXPECT_EQ(vbe.Windows().Count(), 7);
  immediate->SetFocus();
  EXPECT_TRUE(immediate->Visible());
  EXPECT_EQ(vbe.ActiveWindow(), immediate);
  EXPECT_EQ(vbe.SelectedVBComponent(), Item("clsItem"));
  item->Window().Close();
  EXPECT_EQ(vbe.ActiveWindow(), immediate);
  EXPECT_EQ(vbe.ActiveCodePane(), nullptr);
  EXPECT_EQ(vbe.CodePanes().Count(), 0);

  // Removing a component closes its windows.
  auto pane = vbe.OpenCodeWindow(Item("modRules"));
  project->VBComponents().Remove(Item("modRules"));
  EXPECT_FALSE(pane->Window().IsOpen());
  EXPECT_EQ(vbe.Windows().Count(), 6);
}

TEST(ImmediateWindow, KeystrokesEditAndSelectItsText) {
  struct Stroke {
    int key, shift, ascii;
  };
  constexpr int Home = 36, End = 35, Left = 37, Right = 39, Del = 46, Back = 8, Enter = 13, Shift = 1, Ctrl = 2;
  struct Case {
    const char* start;
    std::vector<Stroke> strokes;
    const char* text;
    long selStart, selLength;
  } cases[] = {
      // The add-in's Clear Immediate Window: Ctrl+Home, Ctrl+Shift+End, Del.
      {"? 1\r\n 1 \r\nx = 2\r\n", {{Home, Ctrl, 0}, {End, Ctrl | Shift, 0}, {Del, 0, 0}}, "", 0, 0},
      {"ab\r\ncd", {{Home, 0, 0}, {'X', Shift, 'X'}}, "ab\r\nXcd", 5, 0},
      {"ab\r\ncd", {{Home, 0, 0}, {Back, 0, 8}}, "abcd", 2, 0},  // a line break is one step
      {"ab\r\ncd", {{Home, Ctrl, 0}, {Right, Shift, 0}, {Right, Shift, 0}, {Right, Shift, 0}}, "ab\r\ncd", 0, 4},
      {"abc", {{Left, 0, 0}, {Left, Shift, 0}, {Left, 0, 0}, {Del, 0, 0}}, "ac", 1, 0},
      {"abc", {{End, 0, 0}, {Enter, 0, 13}, {'?', Shift, '?'}}, "abc\r\n?", 6, 0},
      {"abc", {{Home, Ctrl, 0}, {'V', Ctrl, 22}}, "abc", 0, 0},  // control keys type nothing
  };
  for (const auto& c : cases) {
    ImmediatePane pane;
    pane.SetText(c.start);
    for (const auto& s : c.strokes) pane.Key(s.key, s.shift, s.ascii);
    EXPECT_EQ(pane.Text(), c.text) << c.start;
    EXPECT_EQ(pane.SelStart(), c.selStart) << c.start;
    EXPECT_EQ(pane.SelLength(), c.selLength) << c.start;
  }
}

// In a double-byte code page a typed character is one keystroke holding both bytes (VB's KeyAscii,
// negative), typed whole, and the caret steps over and deletes it whole: ミ is 83 7E, 表 95 5C.
TEST(ImmediateWindow, ADoubleByteCharacterIsTypedSteppedOverAndDeletedWhole) {
  qvtest::CodePageInForce japanese(932);
  constexpr int Left = 37, Del = 46, Back = 8, Shift = 1;
  const int mi = static_cast<int16_t>(0x837E), hyo = static_cast<int16_t>(0x955C);
  struct Case {
    std::vector<std::array<int, 3>> strokes;
    const char* text;
    long selStart, selLength;
  } cases[] = {
      {{{0, 0, mi}, {0, 0, hyo}}, "a\x83\x7E\x95\x5C", 5, 0},
      {{{0, 0, mi}, {0, 0, hyo}, {Left, 0, 0}}, "a\x83\x7E\x95\x5C", 3, 0},
      {{{0, 0, mi}, {0, 0, hyo}, {Left, Shift, 0}}, "a\x83\x7E\x95\x5C", 3, 2},
      {{{0, 0, mi}, {0, 0, hyo}, {Back, 0, 8}}, "a\x83\x7E", 3, 0},
      {{{0, 0, mi}, {0, 0, hyo}, {Left, 0, 0}, {Left, 0, 0}, {Del, 0, 0}}, "a\x95\x5C", 1, 0},
  };
  for (const auto& c : cases) {
    ImmediatePane pane;
    pane.SetText("a");
    for (const auto& [key, shift, ascii] : c.strokes) pane.Key(key, shift, ascii);
    EXPECT_EQ(pane.Text(), c.text) << c.strokes.size();
    EXPECT_EQ(pane.SelStart(), c.selStart) << c.strokes.size();
    EXPECT_EQ(pane.SelLength(), c.selLength) << c.strokes.size();
  }
}

TEST_F(WindowsTest, KeystrokesGoToTheFocusedImmediateWindowOnly) {
  vbe.Immediate().Print("? Now");
  vbe.Immediate().Print("12:00:00");
  EXPECT_EQ(vbe.Immediate().Text(), "? Now\r\n12:00:00\r\n");
  EXPECT_FALSE(vbe.SendKeystroke(46, 0, 0));  // no window active
  vbe.OpenCodeWindow(Item("modRules"));
  EXPECT_TRUE(vbe.SendKeystroke(36, 2, 0));
  EXPECT_EQ(vbe.Immediate().SelStart(), 17);  // the code window took it

  FirstOfType(vbe, vbext_wt_Immediate)->SetFocus();
  for (auto [key, shift] : {std::pair{36, 2}, std::pair{35, 3}, std::pair{46, 0}}) vbe.SendKeystroke(key, shift, 0);
  EXPECT_EQ(vbe.Immediate().Text(), "");
}

}  // namespace
}  // namespace vbide
