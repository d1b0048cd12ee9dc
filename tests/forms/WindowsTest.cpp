// Forms and controls as windows of the Win32 layer: hot keys and a subclassed procedure on a
// hidden form, parents, class names, and the window kept in step with the object.
#include <string>
#include <vector>

#include "SampleForm.h"
#include "win32/HotKeys.h"
#include "win32/Window.h"

namespace sample {
namespace {

using namespace win32;

LONG gOldProc = 0;
std::vector<WPARAM> gHotKeys;

LRESULT HotKeyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_HOTKEY) gHotKeys.push_back(wParam);
  return CallWindowProc(gOldProc, hwnd, msg, wParam, lParam);
}

std::string TextOf(HWND hwnd) {
  char buffer[256];
  GetWindowText(hwnd, buffer, sizeof buffer);
  return buffer;
}

std::string ClassOf(HWND hwnd) {
  char buffer[256];
  GetClassName(hwnd, buffer, sizeof buffer);
  return buffer;
}

TEST_F(FormsTest, AHiddenFormsWindowTakesHotKeysThroughASubclassedProcedureUntilItUnloads) {
  frmSample& f = Sample();
  const HWND form = f.hWnd();
  const HWND text = f.txtName.hWnd();
  ASSERT_TRUE(IsWindow(form));
  EXPECT_FALSE(IsWindowVisible(form));

  const int id = static_cast<SHORT>(AddAtom("SampleHotKey"));
  ASSERT_TRUE(RegisterHotKey(form, id, MOD_CONTROL | MOD_SHIFT, 'Q'));
  gHotKeys.clear();
  gOldProc = SetWindowLong(form, GWL_WNDPROC, AddressOf(&HotKeyProc));
  ASSERT_NE(gOldProc, 0);

  EXPECT_TRUE(PressHotKey(MOD_CONTROL | MOD_SHIFT, 'Q'));
  EXPECT_EQ(gHotKeys, std::vector<WPARAM>{static_cast<WPARAM>(id)});
  // Messages go on to the form's own procedure, which keeps the redraw switch.
  SendMessage(form, WM_SETREDRAW, FALSE, 0);
  EXPECT_FALSE(f.RedrawOn());
  EXPECT_EQ(f.RedrawSwitches(), 1);

  vb::Unload(f);
  EXPECT_FALSE(IsWindow(form));
  EXPECT_FALSE(IsWindow(text));
  EXPECT_EQ(vb::WindowFromHandle(form), nullptr);
  EXPECT_FALSE(PressHotKey(MOD_CONTROL | MOD_SHIFT, 'Q'));
  EXPECT_EQ(gHotKeys.size(), 1u);
  DeleteAtom(static_cast<ATOM>(id));
}

TEST_F(FormsTest, ControlsAreChildWindowsOfTheirContainersKeptInStepWithTheirProperties) {
  frmSample& f = Shown();
  const HWND form = f.hWnd();
  EXPECT_TRUE(IsWindowVisible(form));
  EXPECT_EQ(ClassOf(form), "ThunderFormDC");
  EXPECT_EQ(TextOf(form), "Sample");
  EXPECT_EQ(ClassOf(f.txtName.hWnd()), "ThunderTextBox");
  EXPECT_EQ(GetParent(f.txtName.hWnd()), form);
  EXPECT_EQ(GetParent(f.optScope[1].hWnd()), f.fraScope.hWnd());
  EXPECT_EQ(GetParent(f.txtNote.hWnd()), f.tabPages.hWnd());
  EXPECT_EQ(FindWindowEx(form, 0, "ThunderCommandButton", "Cancel"), f.cmdCancel.hWnd());
  // VB draws these on the form itself.
  for (vb::Control* c : std::vector<vb::Control*>{&f.lblName, &f.mnuFile, &f.tmrTick}) {
    EXPECT_EQ(c->hWnd(), 0) << c->Name();
    EXPECT_EQ(c->Property("hWnd"), std::nullopt) << c->Name();
  }

  f.Caption("Options");
  f.cmdOK.Caption("&Apply");
  vb::automation::SetValue("frmSample.txtName", "Total");
  f.cboType.ListIndex(1);
  EXPECT_EQ(TextOf(form), "Options");
  EXPECT_EQ(TextOf(f.cmdOK.hWnd()), "&Apply");
  EXPECT_EQ(TextOf(f.txtName.hWnd()), "Total");
  EXPECT_EQ(TextOf(f.cboType.hWnd()), "String");

  f.cmdOK.Visible(false);
  f.chkUpper.Enabled(false);
  EXPECT_FALSE(IsWindowVisible(f.cmdOK.hWnd()));
  EXPECT_TRUE(GetWindowLong(f.chkUpper.hWnd(), GWL_STYLE) & WS_DISABLED);
  f.chkUpper.Enabled(true);
  EXPECT_FALSE(GetWindowLong(f.chkUpper.hWnd(), GWL_STYLE) & WS_DISABLED);
  f.Hide();
  EXPECT_FALSE(IsWindowVisible(f.txtName.hWnd()));

  SetWindowPos(form, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_TRUE(f.TopMost());

  // An element loaded at run time gets its window at once, hidden, and loses it when unloaded.
  HWND added = f.optScope.Load(3).hWnd();
  EXPECT_EQ(GetParent(added), f.fraScope.hWnd());
  EXPECT_FALSE(IsWindowVisible(added));
  f.optScope.Unload(3);
  EXPECT_FALSE(IsWindow(added));
}

TEST_F(FormsTest, AFormThatIsNotLoadedHasNoWindow) {
  vb::Form loose("frmLoose");
  vb::TextBox txt(&loose, "txtLoose");
  EXPECT_EQ(loose.hWnd(), 0);
  EXPECT_EQ(txt.hWnd(), 0);
}

}  // namespace
}  // namespace sample
