#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win32/HotKeys.h"
#include "win32/System.h"
#include "win32/Window.h"

namespace {

using namespace win32;

// What the procedures under test saw, in order.
struct Seen {
  std::string who;
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Seen> gSeen;

LRESULT MainProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  gSeen.push_back({"main", h, m, w, l});
  return m == WM_USER ? 100 : DefWindowProc(h, m, w, l);
}

LRESULT Hook1(HWND h, UINT m, WPARAM w, LPARAM l) {
  gSeen.push_back({"hook1", h, m, w, l});
  LRESULT r = CallWindowProc(GetProp(h, "Hook1Old"), h, m, w, l);
  return m == WM_USER ? r + 1 : r;
}

LRESULT Hook2(HWND h, UINT m, WPARAM w, LPARAM l) {
  gSeen.push_back({"hook2", h, m, w, l});
  LRESULT r = CallWindowProc(GetProp(h, "Hook2Old"), h, m, w, l);
  return m == WM_USER ? r * 2 : r;
}

std::vector<std::string> Who(UINT msg) {
  std::vector<std::string> out;
  for (const auto& s : gSeen)
    if (s.msg == msg) out.push_back(s.who);
  return out;
}

class Windows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterClass({&MainProc, "QvTestMain"}); }
  void SetUp() override {
    gSeen.clear();
    main = CreateWindowEx(0, "QvTestMain", "Microsoft Visual Basic", WS_VISIBLE, 0, 0, 800, 600, 0, 0, 0, nullptr);
    mdi = CreateWindowEx(0, "MDIClient", nullptr, WS_CHILD | WS_VISIBLE, 0, 40, 800, 560, main, 0, 0, nullptr);
    code = CreateWindowEx(0, "QvTestMain", "Module1 (Code)", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, mdi, 0, 0, nullptr);
    ASSERT_TRUE(main && mdi && code);
    gSeen.clear();
  }
  void TearDown() override {
    SetFocus(0);
    DestroyWindow(main);
    PumpMessages();
  }
  HWND main = 0, mdi = 0, code = 0;
};

TEST_F(Windows, SubclassChainPassesEveryMessageAndUnwinds) {
  LONG classProc = GetWindowLong(mdi, GWL_WNDPROC);
  LONG old1 = SetWindowLong(mdi, GWL_WNDPROC, AddressOf(&Hook1));
  SetProp(mdi, "Hook1Old", old1);
  LONG old2 = SetWindowLong(mdi, GWL_WNDPROC, AddressOf(&Hook2));
  SetProp(mdi, "hook2old", old2);  // property names ignore letter case
  EXPECT_EQ(old1, classProc);
  EXPECT_EQ(old2, AddressOf(&Hook1));
  EXPECT_EQ(AddressOf(&Hook1), AddressOf(&Hook1));

  SetWindowLong(main, GWL_WNDPROC, GetWindowLong(main, GWL_WNDPROC));
  EXPECT_EQ(SendMessage(code, WM_USER, 0, 0), 100);  // the code window's own procedure answers
  gSeen.clear();
  // The MDI client's class procedure answers 0; each hook adds its part on the way back.
  EXPECT_EQ(SendMessage(mdi, WM_USER, 7, 8), 2);
  EXPECT_EQ(Who(WM_USER), (std::vector<std::string>{"hook2", "hook1"}));

  // Unhooking in the reverse order restores the class procedure; the property goes with it.
  EXPECT_EQ(SetWindowLong(mdi, GWL_WNDPROC, RemoveProp(mdi, "Hook2Old")), AddressOf(&Hook2));
  EXPECT_EQ(GetProp(mdi, "Hook2Old"), 0);
  EXPECT_EQ(RemoveProp(mdi, "Hook2Old"), 0);
  EXPECT_EQ(SetWindowLong(mdi, GWL_WNDPROC, RemoveProp(mdi, "Hook1Old")), AddressOf(&Hook1));
  EXPECT_EQ(GetWindowLong(mdi, GWL_WNDPROC), classProc);

  // An address that names no procedure is refused and the window keeps its own.
  EXPECT_EQ(SetWindowLong(mdi, GWL_WNDPROC, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(GetWindowLong(mdi, GWL_WNDPROC), classProc);
  EXPECT_EQ(CallWindowProc(0, mdi, WM_USER, 0, 0), 0);
  EXPECT_FALSE(SetProp(0x7FFF0000, "Hooked", 1));
  EXPECT_EQ(SendMessage(0x7FFF0000, WM_USER, 0, 0), 0);
}

TEST_F(Windows, WheelPostedToACodeWindowReachesTheHookedMdiClient) {
  SetProp(mdi, "Hook1Old", SetWindowLong(mdi, GWL_WNDPROC, AddressOf(&Hook1)));
  SetFocus(code);
  gSeen.clear();
  // One notch towards the person with Shift and Ctrl held, to the focus window.
  ASSERT_TRUE(PostMouseWheel(0, -WHEEL_DELTA, MK_SHIFT | MK_CONTROL));
  EXPECT_TRUE(Who(WM_MOUSEWHEEL).empty());  // nothing happens until the queue is pumped
  EXPECT_EQ(PumpMessages(), 1);
  // The code window passes it up to the MDI client, whose chain passes it on to the main window.
  ASSERT_EQ(Who(WM_MOUSEWHEEL), (std::vector<std::string>{"main", "hook1", "main"}));
  const Seen& atMdi = gSeen[1];
  EXPECT_EQ(gSeen[0].hwnd, code);
  EXPECT_EQ(gSeen[2].hwnd, main);
  EXPECT_EQ(atMdi.hwnd, mdi);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(atMdi.wParam), -120);
  EXPECT_LT(static_cast<LONG>(atMdi.wParam), 0);
  EXPECT_EQ(GET_KEYSTATE_WPARAM(atMdi.wParam), MK_SHIFT | MK_CONTROL);
  EXPECT_EQ(((atMdi.wParam >> 2) & 0x3FFF) + 1, 4u);

  // A message for a window destroyed before the pump is dropped.
  PostMessage(code, WM_USER, 0, 0);
  DestroyWindow(code);
  gSeen.clear();
  EXPECT_EQ(PumpMessages(), 0);
  EXPECT_FALSE(PostMouseWheel(0, WHEEL_DELTA, 0));  // the focus went with the window
}

// The wheel hook's pattern: on losing the focus it takes itself out and puts itself back.
LRESULT RehookingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  LONG old = GetProp(h, "Hooked");
  if (!old) return 0;
  gSeen.push_back({"rehook", h, m, w, l});
  LRESULT r = CallWindowProc(old, h, m, w, l);
  if (m == WM_KILLFOCUS) {
    RemoveProp(h, "Hooked");
    SetWindowLong(h, GWL_WNDPROC, old);
    SetProp(h, "Hooked", SetWindowLong(h, GWL_WNDPROC, AddressOf(&RehookingProc)));
  }
  return r;
}

TEST_F(Windows, FocusMovesSendKillFocusThroughTheChainAndRehookingKeepsIt) {
  LONG classProc = GetWindowLong(mdi, GWL_WNDPROC);
  SetProp(mdi, "Hooked", SetWindowLong(mdi, GWL_WNDPROC, AddressOf(&RehookingProc)));
  EXPECT_EQ(SetFocus(mdi), 0);
  EXPECT_EQ(GetFocus(), mdi);
  for (int i = 0; i < 3; ++i) {
    gSeen.clear();
    EXPECT_EQ(SetFocus(code), mdi);
    ASSERT_EQ(Who(WM_KILLFOCUS), (std::vector<std::string>{"rehook"}));
    EXPECT_EQ(gSeen.front().wParam, static_cast<WPARAM>(code));
    EXPECT_EQ(Who(WM_SETFOCUS), (std::vector<std::string>{"main"}));  // the code window's own
    EXPECT_EQ(GetProp(mdi, "Hooked"), classProc);  // never a hook chained to itself
    SetFocus(mdi);
  }
  EXPECT_EQ(SetFocus(0x7FFF0000), 0);
  EXPECT_EQ(GetFocus(), mdi);
}

TEST_F(Windows, SearchWalksTheTreeAsTheAddinDoes) {
  HWND owned = CreateWindowEx(0, "QvTestMain", "Add-In Manager", WS_POPUP, 0, 0, 10, 10, main, 0, 0, nullptr);
  // A dialog shown over a child window is owned by that child's top-level window.
  HWND dialog = CreateWindowEx(0, "QvTestMain", "Find", WS_POPUP, 0, 0, 10, 10, code, 0, 0, nullptr);
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), main);
  EXPECT_EQ(GetParent(dialog), main);
  DestroyWindow(code);
  EXPECT_TRUE(IsWindow(dialog));
  code = CreateWindowEx(0, "QvTestMain", "Module1 (Code)", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, mdi, 0, 0, nullptr);
  HWND plain = CreateWindowEx(0, "QvTestMain", "Other", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);

  EXPECT_EQ(FindWindowEx(main, 0, "mdiclient", nullptr), mdi);
  EXPECT_EQ(FindWindowEx(mdi, 0, nullptr, "module1 (code)"), code);
  EXPECT_EQ(FindWindowEx(main, mdi, "MDIClient", nullptr), 0);
  EXPECT_EQ(FindWindow("QvTestMain", "Microsoft Visual Basic"), main);
  EXPECT_EQ(FindWindow(nullptr, nullptr), plain);  // the newest top-level window is on top
  EXPECT_EQ(GetParent(code), mdi);
  EXPECT_EQ(GetParent(owned), main);
  EXPECT_EQ(GetParent(plain), 0);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), main);
  EXPECT_EQ(GetWindow(main, GW_CHILD), mdi);

  // A process's main window: the first parentless top-level window it owns.
  DWORD pid = 0;
  EXPECT_EQ(GetWindowThreadProcessId(main, &pid), GetCurrentThreadId());
  EXPECT_EQ(pid, GetCurrentProcessId());
  std::vector<HWND> order;
  for (HWND h = FindWindow(nullptr, nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) order.push_back(h);
  EXPECT_EQ(order, (std::vector<HWND>{plain, dialog, owned, main}));
  EXPECT_EQ(GetWindowThreadProcessId(0x7FFF0000, &pid), 0u);
  EXPECT_EQ(pid, 0u);

  // Owned windows and children go with their window.
  DestroyWindow(plain);
  DestroyWindow(main);
  EXPECT_FALSE(IsWindow(owned));
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_FALSE(IsWindow(code));
  EXPECT_EQ(FindWindow(nullptr, nullptr), 0);
  main = 0;
}

TEST_F(Windows, PlacementAndTopMostBand) {
  HWND other = CreateWindowEx(0, "QvTestMain", "Other", 0, 5, 5, 10, 10, 0, 0, 0, nullptr);
  ASSERT_EQ(FindWindow(nullptr, nullptr), other);
  EXPECT_TRUE(SetWindowPos(main, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  EXPECT_TRUE(GetWindowLong(main, GWL_EXSTYLE) & WS_EX_TOPMOST);
  RECT r;
  GetWindowRect(main, &r);
  EXPECT_EQ(r.right - r.left, 800);  // neither moved nor sized
  HWND later = CreateWindowEx(0, "QvTestMain", "Later", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
  EXPECT_EQ(FindWindow(nullptr, nullptr), main);  // stays above windows made after it
  EXPECT_EQ(GetWindow(main, GW_HWNDNEXT), later);

  EXPECT_TRUE(MoveWindow(code, 10, 20, 300, 200, TRUE));
  GetWindowRect(code, &r);
  EXPECT_EQ(r.left, 10);  // main (0,0) + mdi (0,40) + code (10,20)
  EXPECT_EQ(r.top, 60);
  EXPECT_EQ(r.right, 310);
  EXPECT_EQ(r.bottom, 260);
  EXPECT_FALSE(MoveWindow(0x7FFF0000, 0, 0, 1, 1, TRUE));
  EXPECT_FALSE(SetWindowPos(0x7FFF0000, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  DestroyWindow(other);
  DestroyWindow(later);
}

TEST_F(Windows, HotKeysAreDeliveredToTheirWindowAndConflict) {
  HWND second = CreateWindowEx(0, "QvTestMain", "Second", 0, 0, 0, 1, 1, 0, 0, 0, nullptr);
  ATOM atom = AddAtom("SPB35");
  int id = static_cast<short>(atom);  // the atom's 16-bit value sign-extended, as the add-in keeps it
  ASSERT_LT(id, 0);
  ASSERT_TRUE(RegisterHotKey(main, id, MOD_CONTROL | MOD_SHIFT, 'P'));
  EXPECT_FALSE(RegisterHotKey(second, 1, MOD_CONTROL | MOD_SHIFT, 'P'));
  EXPECT_EQ(GetLastError(), ERROR_HOTKEY_ALREADY_REGISTERED);
  EXPECT_FALSE(RegisterHotKey(main, id, MOD_CONTROL | MOD_SHIFT | MOD_NOREPEAT, 'P'));
  EXPECT_FALSE(RegisterHotKey(0, 1, MOD_ALT, 'Q'));
  EXPECT_FALSE(RegisterHotKey(main, 1, 0x10, 'Q'));  // no such modifier
  HoldHotKeyByOtherProgram(MOD_ALT, VK_F1);
  EXPECT_FALSE(RegisterHotKey(main, 2, MOD_ALT, VK_F1));
  ReleaseOtherProgramsHotKeys();
  EXPECT_TRUE(RegisterHotKey(main, 2, MOD_ALT, VK_F1));

  static bool ctrlDownInside;
  struct Probe {
    static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
      if (m == WM_HOTKEY) ctrlDownInside = GetKeyState(VK_CONTROL) < 0;
      return MainProc(h, m, w, l);
    }
  };
  SetWindowLong(main, GWL_WNDPROC, AddressOf(&Probe::Proc));
  EXPECT_FALSE(PressHotKey(MOD_CONTROL, 'P'));
  EXPECT_TRUE(PressHotKey(MOD_SHIFT | MOD_CONTROL, 'P'));
  ASSERT_EQ(Who(WM_HOTKEY).size(), 1u);
  EXPECT_EQ(static_cast<LONG>(gSeen.back().wParam), id);
  EXPECT_EQ(gSeen.back().lParam, MAKELPARAM(MOD_CONTROL | MOD_SHIFT, 'P'));
  EXPECT_TRUE(ctrlDownInside);
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);  // let go afterwards

  EXPECT_TRUE(UnregisterHotKey(main, id));
  EXPECT_FALSE(UnregisterHotKey(main, id));
  EXPECT_EQ(GetLastError(), ERROR_HOTKEY_NOT_REGISTERED);
  EXPECT_TRUE(RegisterHotKey(second, 1, MOD_CONTROL | MOD_SHIFT, 'P'));
  DestroyWindow(second);  // its hot keys are freed with it
  EXPECT_FALSE(PressHotKey(MOD_CONTROL | MOD_SHIFT, 'P'));
  EXPECT_TRUE(RegisterHotKey(main, id, MOD_CONTROL | MOD_SHIFT, 'P'));
  EXPECT_EQ(DeleteAtom(atom), 0);
}

TEST(Atoms, TheTableCountsReferences) {
  ATOM a = AddAtom("dghdf4hfghrbdfsb");
  EXPECT_GE(a, 0xC000);
  EXPECT_EQ(AddAtom("DGHDF4HFGHRBDFSB"), a);
  EXPECT_EQ(DeleteAtom(a), 0);
  EXPECT_EQ(FindAtom("dghdf4hfghrbdfsb"), a);  // one reference left
  EXPECT_EQ(DeleteAtom(a), 0);
  EXPECT_EQ(FindAtom("dghdf4hfghrbdfsb"), 0);
  EXPECT_EQ(DeleteAtom(a), a);  // names nothing any more
  EXPECT_EQ(AddAtom("#123"), 123);
  EXPECT_EQ(AddAtom(""), 0);
  EXPECT_EQ(AddAtom(std::string(256, 'x').c_str()), 0);
}

TEST_F(Windows, HotKeyBoxKeepsItsValueRulesAndFont) {
  HWND box = CreateWindowEx(0, "msctls_hotkey32", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, main, 0, 0, nullptr);
  ASSERT_TRUE(box);
  SendMessage(box, HKM_SETHOTKEY, (HOTKEYF_CONTROL << 8) | 'P', 0);
  EXPECT_EQ(SendMessage(box, HKM_GETHOTKEY, 0, 0), (HOTKEYF_CONTROL << 8) | 'P');

  // Typing: plain keys are refused and get Ctrl + Alt in their place.
  SendMessage(box, HKM_SETRULES, HKCOMB_NONE | HKCOMB_S, HOTKEYF_CONTROL | HOTKEYF_ALT);
  SendMessage(box, WM_KEYDOWN, 'Q', 0);
  EXPECT_EQ(SendMessage(box, HKM_GETHOTKEY, 0, 0), ((HOTKEYF_CONTROL | HOTKEYF_ALT) << 8) | 'Q');
  SetKeyDown(VK_CONTROL, true);
  SendMessage(box, WM_KEYDOWN, VK_SHIFT, 0);  // a modifier alone changes nothing
  SendMessage(box, WM_KEYDOWN, 'R', 0);
  SetKeyDown(VK_CONTROL, false);
  EXPECT_EQ(SendMessage(box, HKM_GETHOTKEY, 0, 0), (HOTKEYF_CONTROL << 8) | 'R');
  // A key of the extended set adds HOTKEYF_EXT, also where the rules replaced the modifiers.
  EXPECT_EQ(KeyDownLParam('Q'), 1);
  SetKeyDown(VK_CONTROL, true);
  SendMessage(box, WM_KEYDOWN, VK_DELETE, KeyDownLParam(VK_DELETE));
  SetKeyDown(VK_CONTROL, false);
  EXPECT_EQ(SendMessage(box, HKM_GETHOTKEY, 0, 0), ((HOTKEYF_CONTROL | HOTKEYF_EXT) << 8) | VK_DELETE);
  SendMessage(box, WM_KEYDOWN, VK_DELETE, KeyDownLParam(VK_DELETE));
  EXPECT_EQ(SendMessage(box, HKM_GETHOTKEY, 0, 0), ((HOTKEYF_CONTROL | HOTKEYF_ALT | HOTKEYF_EXT) << 8) | VK_DELETE);
  SendMessage(box, WM_KEYDOWN, VK_BACK, 0);
  EXPECT_EQ(SendMessage(box, HKM_GETHOTKEY, 0, 0), 0);

  LOGFONT lf;
  lf.lfHeight = -MulDiv(8, GetDeviceCaps(GetDC(box), LOGPIXELSY), 72);
  lf.lfWeight = 400;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "MS Sans Serif");
  HFONT font = CreateFontIndirect(&lf);
  SendMessage(box, WM_SETFONT, static_cast<WPARAM>(font), 1);
  EXPECT_EQ(SendMessage(box, WM_GETFONT, 0, 0), font);
  ASSERT_NE(FontObject(font), nullptr);
  EXPECT_EQ(FontObject(font)->lfHeight, -11);
  EXPECT_TRUE(DeleteObject(font));
  EXPECT_FALSE(DeleteObject(font));
}

TEST_F(Windows, ActivationHotKeyAnswersAsWindowsDoes) {
  HWND other = CreateWindowEx(0, "QvTestMain", "Other", 0, 0, 0, 1, 1, 0, 0, 0, nullptr);
  const WPARAM ctrlAltP = (HOTKEYF_CONTROL | HOTKEYF_ALT) << 8 | 'P';
  EXPECT_EQ(SendMessage(main, WM_SETHOTKEY, ctrlAltP, 0), 1);
  EXPECT_EQ(SendMessage(main, WM_GETHOTKEY, 0, 0), static_cast<LRESULT>(ctrlAltP));
  EXPECT_EQ(SendMessage(other, WM_SETHOTKEY, ctrlAltP, 0), 2);  // set, but another window has it
  EXPECT_EQ(SendMessage(code, WM_SETHOTKEY, ctrlAltP, 0), 0);   // a child window has none
  EXPECT_EQ(SendMessage(other, WM_SETHOTKEY, VK_ESCAPE, 0), -1);
  EXPECT_EQ(SendMessage(0x7FFF0000, WM_SETHOTKEY, ctrlAltP, 0), 0);
  DestroyWindow(other);
}

TEST(Keyboard, KeyStateHasTheDownAndToggleBits) {
  SHORT before = GetKeyState(VK_CAPITAL);
  SetKeyDown(VK_CAPITAL, true);
  EXPECT_LT(GetKeyState(VK_CAPITAL), 0);
  EXPECT_NE(GetKeyState(VK_CAPITAL) & 1, before & 1);
  SetKeyDown(VK_CAPITAL, false);
  EXPECT_GE(GetKeyState(VK_CAPITAL), 0);
  EXPECT_EQ(GetKeyState(VK_TAB), 0);
  EXPECT_EQ(MulDiv(8, 96, 72), 11);
  EXPECT_EQ(MulDiv(-5, 3, 2), -8);  // -7.5 rounds away from zero
  EXPECT_EQ(MulDiv(1, 2, 0), -1);
}

}  // namespace
