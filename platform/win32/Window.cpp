/*
 * Keeps a whole window system in memory: windows, their stacking order, procedures, properties,
 * messages, focus, key states and fonts all live in one State reached through S(). A window is
 * named by a number and looked up at each call. SendMessage turns the window's procedure number
 * back into a function and runs it at once, while PostMessage queues the message until
 * PumpMessages delivers it. A procedure can create or destroy windows while it runs, so code that
 * sends a message must look its window up again before touching it.
 */
#include "win32/Window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Internal.h"
#include "vbrt/text/Text.h"
#include "win32/System.h"

namespace win32 {

namespace {

// Held by unique_ptr in State::windows, so a Window* survives the creation or destruction of other
// windows, but not its own window's destruction. At most one of parent and owner is nonzero.
struct Window {
  HWND hwnd = 0;
  std::string className;
  std::string text;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = 0;  // of a child window
  HWND owner = 0;   // of an owned top-level window
  std::vector<HWND> children;  // top of the order first
  // Relative to the parent for a child window; GetWindowRect adds the parents' positions up.
  LONG x = 0, y = 0, width = 0, height = 0;
  // A number from AddressOf, not a pointer; ProcAt turns it back into a function.
  LONG proc = 0;
  LONG id = 0;
  LONG userData = 0;
  HINSTANCE instance = 0;
  DWORD processId = 0;
  DWORD threadId = 0;
  // Names match without regard to case, and SetProp keeps one entry for each.
  std::vector<std::pair<std::string, HANDLE>> props;
  // The key is in the low byte; 0 means none.
  WORD activationHotKey = 0;
  // What a hot-key box holds.
  WORD hotKeyValue = 0;
  // HKCOMB_* bits of the combinations to refuse; the next field holds the HOTKEYF_* modifiers used
  // instead.
  WORD hotKeyRules = 0;
  WORD hotKeyRuleModifiers = 0;
  HFONT font = 0;
};

// Keeps the handle and not a Window*, since the window may be gone before the message is
// delivered.
struct Posted {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// Declared early because State's constructor registers it.
LRESULT HotKeyBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

struct State {
  std::unordered_map<HWND, std::unique_ptr<Window>> windows;
  std::vector<HWND> topLevel;  // top of the order first
  // Only ever appended to: a procedure's index makes up its address, so removing or reordering
  // entries would redirect addresses already handed out.
  std::vector<WNDPROC> procs;
  // ILess makes class names match without regard to case.
  std::map<std::string, WNDPROC, vb::ILess> classes;
  std::deque<Posted> queue;
  HWND focus = 0;
  // Only moves forward, so the handle of a destroyed window doesn't come back as another window.
  HWND nextHandle = 0x00010020;
  std::array<bool, 256> keyDown{};
  // Flips at each fresh press of any key, not just the lock keys.
  std::array<bool, 256> keyToggled{};
  std::map<HFONT, LOGFONT> fonts;
  HFONT nextFont = 0x0A000010;

  // Fills the map directly: RegisterClass would call S() again while its static object is still
  // being built.
  State() {
    classes["MDIClient"] = &DefWindowProc;
    classes["msctls_hotkey32"] = &HotKeyBoxProc;
  }
};

// Whether a message waits in the queue: DoEvents asks once a line of a long pass, and most
// times nothing does.
constinit bool gPosted = false;

// Built at the first call, so it is ready even for a static initialiser in another file.
State& S() {
  static State state;
  return state;
}

constexpr HDC kScreenDc = 0x01000010;
// Procedure addresses look like code addresses of a 32-bit module, 16 bytes apart.
constexpr LONG kFirstProcAddress = 0x10001000;

// Null for 0 and for destroyed windows, and leaves the last error alone. Loops that climb through
// parents rely on the null for 0.
Window* Find(HWND hwnd) {
  auto it = S().windows.find(hwnd);
  return it == S().windows.end() ? nullptr : it->second.get();
}

Window* FindOrFail(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

// The inverse of AddressOf. 0x10001020 is 32 past the base, so index 2; 0x10001008 isn't a
// multiple of 16 and gives null, as does an index past the end.
WNDPROC ProcAt(LONG address) {
  LONG offset = address - kFirstProcAddress;
  if (offset < 0 || offset % 16 != 0) return nullptr;
  size_t index = static_cast<size_t>(offset / 16);
  return index < S().procs.size() ? S().procs[index] : nullptr;
}

// The sibling list a window stands in.
std::vector<HWND>& Siblings(const Window& w) {
  // The parent is sure to exist, because Destroy ends the children before it erases their parent.
  if (w.parent) return Find(w.parent)->children;
  return S().topLevel;
}

// A null argument matches anything, but an empty name matches only a window without text.
bool Matches(const Window& w, const char* className, const char* windowName) {
  if (className && !vb::IEquals(w.className, className)) return false;
  if (windowName && !vb::IEquals(w.text, windowName)) return false;
  return true;
}

// Cuts the text to fit and always leaves room for the NUL: "Notepad" into a buffer of 4 gives
// "Not" and returns 3.
int CopyOut(const std::string& text, char* buffer, int maxCount) {
  if (!buffer || maxCount <= 0) return 0;
  int n = std::min(static_cast<int>(text.size()), maxCount - 1);
  std::memcpy(buffer, text.data(), static_cast<size_t>(n));
  buffer[n] = '\0';
  return n;
}

bool IsValidActivationKey(BYTE vk) { return vk != VK_ESCAPE && vk != VK_SPACE && vk != VK_TAB; }

// The hot-key box: keeps a key and its HOTKEYF_* modifiers, and refuses the combinations its rules
// name by putting the rules' modifiers in their place, as the common control does while typing.
// A typed key whose message carries KF_EXTENDED (Delete, Home, the arrows ...) gets HOTKEYF_EXT
// beside its modifiers, whatever the rules put there; the rules look at Shift, Ctrl and Alt only.
LRESULT HotKeyBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  switch (msg) {
    case HKM_SETHOTKEY:
      w->hotKeyValue = LOWORD(wParam);
      return 0;
    case HKM_GETHOTKEY:
      return w->hotKeyValue;
    case HKM_SETRULES:
      w->hotKeyRules = LOWORD(wParam);
      w->hotKeyRuleModifiers = LOWORD(static_cast<DWORD>(lParam));
      return 0;
    case WM_SETFONT:
      w->font = static_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return w->font;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      BYTE vk = LOBYTE(wParam);
      // A modifier on its own leaves the stored value as it is; its state is read when the next
      // ordinary key arrives.
      if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) return 0;
      BYTE mods = 0;
      if (GetKeyState(VK_SHIFT) < 0) mods |= HOTKEYF_SHIFT;
      if (GetKeyState(VK_CONTROL) < 0) mods |= HOTKEYF_CONTROL;
      if (GetKeyState(VK_MENU) < 0) mods |= HOTKEYF_ALT;
      // Backspace alone empties the box. With a modifier held it is stored like any other key.
      if (vk == VK_BACK && mods == 0) {
        w->hotKeyValue = 0;
        return 0;
      }
      // Indexed by the modifier mask, whose order the HKCOMB_ bits don't follow: index 3 (Shift
      // and Ctrl) is HKCOMB_SC, index 4 (Alt) is HKCOMB_A.
      static constexpr WORD kCombination[8] = {HKCOMB_NONE, HKCOMB_S, HKCOMB_C, HKCOMB_SC,
                                               HKCOMB_A,    HKCOMB_SA, HKCOMB_CA, HKCOMB_SCA};
      // The rule's modifiers replace the typed ones, they aren't added. With HKCOMB_NONE refused
      // and Ctrl+Alt (6) as the substitute, a plain A (0x41) is stored as 0x0641.
      if (w->hotKeyRules & kCombination[mods & 7]) mods = static_cast<BYTE>(w->hotKeyRuleModifiers);
      if (HIWORD(static_cast<DWORD>(lParam)) & KF_EXTENDED) mods |= HOTKEYF_EXT;
      // Key in the low byte, modifiers in the high byte: Ctrl+Delete is 0x2E with 0x02 and 0x08,
      // giving 0x0A2E.
      w->hotKeyValue = static_cast<WORD>(vk | (mods << 8));
      return 0;
    }
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// Ends a window from the top down in messages and from the bottom up in removal: it hears
// WM_DESTROY first, then its children and owned windows go, then its own record.
void Destroy(HWND hwnd) {
  if (!Find(hwnd)) return;
  // Sent while the window is still fully in place, so its procedure can read its properties and
  // children.
  SendMessage(hwnd, WM_DESTROY, 0, 0);
  Window* w = Find(hwnd);
  if (!w) return;
  // A copy, because each child's destruction removes it from the original list.
  std::vector<HWND> dependants = w->children;
  // Owned windows are top-level and only a top-level window owns any, so a child's destruction
  // looks at no other window.
  if (!w->parent)
    for (HWND h : S().topLevel)
      if (Find(h)->owner == hwnd) dependants.push_back(h);
  // A dependant that another one's handler has already destroyed is skipped by the check at the
  // top.
  for (HWND d : dependants) Destroy(d);
  // The handlers just run may have destroyed this window, so the earlier pointer can't be used.
  w = Find(hwnd);
  if (!w) return;
  auto& siblings = Siblings(*w);
  siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
  // Focus is simply dropped; no WM_KILLFOCUS is sent.
  if (S().focus == hwnd) S().focus = 0;
  detail::ForgetHotKeys(hwnd);
  // Last, since w and the sibling lookup need the record until here.
  S().windows.erase(hwnd);
}

}  // namespace

// ---- classes and windows ----

ATOM RegisterClass(const WNDCLASS& windowClass) {
  if (!windowClass.lpszClassName || !*windowClass.lpszClassName || !windowClass.lpfnWndProc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // emplace leaves an existing entry untouched, so a name already taken, in whatever case, keeps
  // its first procedure.
  auto [it, added] = S().classes.emplace(windowClass.lpszClassName, windowClass.lpfnWndProc);
  if (!added) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  // Classes are never removed, so the growing count gives each a different atom. With the two
  // built-in ones present, the first class registered gets 0xC003.
  return static_cast<ATOM>(0xC000 + S().classes.size());
}

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void*) {
  auto cls = className ? S().classes.find(className) : S().classes.end();
  if (cls == S().classes.end()) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return 0;
  }
  // A child can't do without a living parent; for other windows 0 is allowed and means no owner.
  if ((style & WS_CHILD) && !Find(parent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (!(style & WS_CHILD) && parent && !Find(parent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  auto w = std::make_unique<Window>();
  HWND hwnd = S().nextHandle;
  S().nextHandle += 2;
  w->hwnd = hwnd;
  // The spelling used at registration, not the caller's.
  w->className = cls->first;
  w->text = windowName ? windowName : "";
  w->style = style;
  w->exStyle = exStyle;
  if (style & WS_CHILD) {
    w->parent = parent;
    // For a child the menu argument carries its control id; for a top-level window it is ignored.
    w->id = menu;
  } else {
    // Windows makes the owner of an overlapped or pop-up window the top-level window above the
    // one named, so only top-level windows ever own others.
    for (Window* p = Find(parent); p && p->parent; p = Find(p->parent)) parent = p->parent;
    w->owner = parent;
  }
  w->x = x;
  w->y = y;
  w->width = width;
  w->height = height;
  // Each window gets its own copy of the class procedure, so subclassing one leaves the others of
  // the class alone.
  w->proc = AddressOf(cls->second);
  w->instance = instance;
  w->processId = GetCurrentProcessId();
  w->threadId = GetCurrentThreadId();
  // Taken before the move empties w; the object itself stays where it is.
  Window& created = *w;
  // Must come before the insertion into the sibling list and before WM_CREATE, as both lead to
  // lookups by handle.
  S().windows.emplace(hwnd, std::move(w));
  // A new window goes to the top of its band: above the others, below any top-most ones.
  auto& siblings = Siblings(created);
  auto at = siblings.begin();
  if (!(exStyle & WS_EX_TOPMOST))
    at = std::find_if(siblings.begin(), siblings.end(), [](HWND h) { return !(Find(h)->exStyle & WS_EX_TOPMOST); });
  siblings.insert(at, hwnd);
  // The procedure can refuse the window by returning -1. It is already linked in by then, so the
  // handler can create children in it.
  if (SendMessage(hwnd, WM_CREATE, 0, 0) == -1) {
    Destroy(hwnd);
    return 0;
  }
  return hwnd;
}

BOOL DestroyWindow(HWND hwnd) {
  if (!FindOrFail(hwnd)) return FALSE;
  Destroy(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return Find(hwnd) ? TRUE : FALSE; }

// The window and every ancestor must have WS_VISIBLE; one hidden parent hides all below it.
BOOL IsWindowVisible(HWND hwnd) {
  for (Window* w = Find(hwnd); w; w = Find(w->parent)) {
    if (!(w->style & WS_VISIBLE)) return FALSE;
    if (!w->parent) return TRUE;
  }
  return FALSE;
}

BOOL ShowWindow(HWND hwnd, int command) {
  Window* w = FindOrFail(hwnd);
  if (!w) return FALSE;
  // Returns the window's own flag from before the call, whatever its parents' state.
  BOOL was = (w->style & WS_VISIBLE) ? TRUE : FALSE;
  if (command == SW_HIDE)
    w->style &= ~WS_VISIBLE;
  else
    w->style |= WS_VISIBLE;
  return was;
}

HWND FindWindow(const char* className, const char* windowName) { return FindWindowEx(0, 0, className, windowName); }

// Searches one level only, top of the order first. Passing the last result as childAfter continues
// below it, so repeated calls walk through all matches.
HWND FindWindowEx(HWND parent, HWND childAfter, const char* className, const char* windowName) {
  const std::vector<HWND>* list = &S().topLevel;
  if (parent) {
    Window* p = FindOrFail(parent);
    if (!p) return 0;
    list = &p->children;
  }
  auto it = list->begin();
  if (childAfter) {
    it = std::find(list->begin(), list->end(), childAfter);
    // Not a sibling in this list, so there is no place to continue from.
    if (it == list->end()) return 0;
    ++it;
  }
  for (; it != list->end(); ++it)
    if (Matches(*Find(*it), className, windowName)) return *it;
  return 0;
}

HWND GetWindow(HWND hwnd, UINT command) {
  Window* w = FindOrFail(hwnd);
  if (!w) return 0;
  if (command == GW_OWNER) return w->owner;
  if (command == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
  const auto& siblings = Siblings(*w);
  // A living window stands in its sibling list, so this finds it and front and back exist.
  auto at = std::find(siblings.begin(), siblings.end(), hwnd);
  switch (command) {
    case GW_HWNDFIRST:
      return siblings.front();
    case GW_HWNDLAST:
      return siblings.back();
    case GW_HWNDNEXT:
      return at + 1 == siblings.end() ? 0 : *(at + 1);
    case GW_HWNDPREV:
      return at == siblings.begin() ? 0 : *(at - 1);
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
}

// An owner is reported only for a pop-up; an owned window with neither WS_CHILD nor WS_POPUP gives
// 0.
HWND GetParent(HWND hwnd) {
  Window* w = FindOrFail(hwnd);
  if (!w) return 0;
  if (w->style & WS_CHILD) return w->parent;
  return (w->style & WS_POPUP) ? w->owner : 0;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
  Window* w = Find(hwnd);
  if (processId) *processId = w ? w->processId : 0;
  return w ? w->threadId : 0;
}

int GetWindowText(HWND hwnd, char* buffer, int maxCount) {
  Window* w = FindOrFail(hwnd);
  if (!w) {
    if (buffer && maxCount > 0) buffer[0] = '\0';
    return 0;
  }
  return CopyOut(w->text, buffer, maxCount);
}

BOOL SetWindowText(HWND hwnd, const char* text) {
  Window* w = FindOrFail(hwnd);
  if (!w) return FALSE;
  w->text = text ? text : "";
  return TRUE;
}

int GetClassName(HWND hwnd, char* buffer, int maxCount) {
  Window* w = FindOrFail(hwnd);
  return w ? CopyOut(w->className, buffer, maxCount) : 0;
}

// ---- window procedures ----

LONG AddressOf(WNDPROC proc) {
  // A procedure keeps the address it got at its first use: the first one known is at 0x10001000,
  // the third at 0x10001020.
  auto& procs = S().procs;
  auto it = std::find(procs.begin(), procs.end(), proc);
  if (it == procs.end()) it = procs.insert(procs.end(), proc);
  return kFirstProcAddress + static_cast<LONG>(it - procs.begin()) * 16;
}

LONG GetWindowLong(HWND hwnd, int index) {
  Window* w = FindOrFail(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_WNDPROC:
      return w->proc;
    case GWL_HINSTANCE:
      return w->instance;
    case GWL_ID:
      return w->id;
    case GWL_STYLE:
      return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(w->exStyle);
    case GWL_USERDATA:
      return w->userData;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
}

LONG SetWindowLong(HWND hwnd, int index, LONG newLong) {
  Window* w = FindOrFail(hwnd);
  if (!w) return 0;
  LONG previous = 0;
  switch (index) {
    case GWL_WNDPROC:
      // Checked before anything changes, so a window can't end up with an address that leads
      // nowhere.
      if (!ProcAt(newLong)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      previous = std::exchange(w->proc, newLong);
      break;
    case GWL_ID:
      previous = std::exchange(w->id, newLong);
      break;
    case GWL_STYLE:
      previous = static_cast<LONG>(std::exchange(w->style, static_cast<DWORD>(newLong)));
      break;
    case GWL_EXSTYLE:
      previous = static_cast<LONG>(std::exchange(w->exStyle, static_cast<DWORD>(newLong)));
      break;
    case GWL_USERDATA:
      previous = std::exchange(w->userData, newLong);
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
  // The previous value may itself be 0, so the cleared error is how a caller tells success from
  // failure.
  SetLastError(ERROR_SUCCESS);
  return previous;
}

// Lets a subclass procedure pass a message on to the address SetWindowLong returned. The window's
// current procedure isn't consulted; going through SendMessage would call the subclass again.
LRESULT CallWindowProc(LONG prevWndFunc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = ProcAt(prevWndFunc);
  if (!proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return proc(hwnd, msg, wParam, lParam);
}

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_MOUSEWHEEL:
      // An unhandled wheel message climbs one parent at a time, entering each parent's own
      // procedure, until one handles it or a top-level window gives 0.
      return (w->style & WS_CHILD) ? SendMessage(w->parent, msg, wParam, lParam) : 0;
    case WM_SETHOTKEY: {
      // The activation key of a top-level window: 1 done, 2 done but another window has the same
      // key, 0 no such window can have one, -1 a key Windows refuses.
      if (w->style & WS_CHILD) return 0;
      WORD key = LOWORD(wParam);
      if (key != 0 && !IsValidActivationKey(LOBYTE(key))) return -1;
      // Stored before the search for duplicates, so an answer of 2 still means the key is set.
      w->activationHotKey = key;
      if (key == 0) return 1;
      for (const auto& [h, other] : S().windows)
        if (h != hwnd && other->activationHotKey == key) return 2;
      return 1;
    }
    case WM_GETHOTKEY:
      return w->activationHotKey;
    default:
      return 0;
  }
}

// ---- properties ----

BOOL SetProp(HWND hwnd, const char* name, HANDLE data) {
  Window* w = FindOrFail(hwnd);
  if (!w || !name) return FALSE;
  for (auto& [key, value] : w->props)
    if (vb::IEquals(key, name)) {
      value = data;
      return TRUE;
    }
  w->props.emplace_back(name, data);
  return TRUE;
}

// 0 stands both for a missing property and for one whose value is 0.
HANDLE GetProp(HWND hwnd, const char* name) {
  Window* w = Find(hwnd);
  if (!w || !name) return 0;
  for (const auto& [key, value] : w->props)
    if (vb::IEquals(key, name)) return value;
  return 0;
}

HANDLE RemoveProp(HWND hwnd, const char* name) {
  Window* w = Find(hwnd);
  if (!w || !name) return 0;
  for (auto it = w->props.begin(); it != w->props.end(); ++it)
    if (vb::IEquals(it->first, name)) {
      HANDLE data = it->second;
      w->props.erase(it);
      return data;
    }
  return 0;
}

// ---- messages ----

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = FindOrFail(hwnd);
  if (!w) return 0;
  WNDPROC proc = ProcAt(w->proc);
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!FindOrFail(hwnd)) return FALSE;
  S().queue.push_back({hwnd, msg, wParam, lParam});
  gPosted = true;
  return TRUE;
}

namespace {

[[gnu::noinline]] int DeliverPosted() {
  // A handler that posts a new message each time would otherwise keep this loop going for ever.
  constexpr int kMostInOneCall = 100000;
  int delivered = 0;
  while (!S().queue.empty() && delivered < kMostInOneCall) {
    // Copied and removed before delivery, because the handler may post or pump messages itself and
    // so change the queue.
    Posted m = S().queue.front();
    S().queue.pop_front();
    // Messages for windows destroyed since posting are dropped and not counted.
    if (!Find(m.hwnd)) continue;
    SendMessage(m.hwnd, m.msg, m.wParam, m.lParam);
    ++delivered;
  }
  // Stays true when the limit stopped the loop, so the next PumpMessages carries on with the rest.
  gPosted = !S().queue.empty();
  return delivered;
}

}  // namespace

// Tests a plain flag, so with nothing waiting the call doesn't even reach S().
int PumpMessages() { return gPosted ? DeliverPosted() : 0; }

// ---- focus, placement, keyboard ----

HWND SetFocus(HWND hwnd) {
  HWND previous = S().focus;
  if (hwnd && !FindOrFail(hwnd)) return 0;
  // Setting the focus where it already is sends no messages.
  if (hwnd == previous) return previous;
  // Sent before the focus changes, so GetFocus still names the old window inside this handler.
  if (previous && Find(previous)) SendMessage(previous, WM_KILLFOCUS, static_cast<WPARAM>(hwnd), 0);
  S().focus = hwnd;
  // Looked up again because the WM_KILLFOCUS handler may have destroyed the window.
  if (hwnd && Find(hwnd)) SendMessage(hwnd, WM_SETFOCUS, static_cast<WPARAM>(previous), 0);
  return previous;
}

HWND GetFocus() { return S().focus; }

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window* w = FindOrFail(hwnd);
  if (!w) return FALSE;
  if (!(flags & SWP_NOMOVE)) {
    w->x = x;
    w->y = y;
  }
  if (!(flags & SWP_NOSIZE)) {
    w->width = cx;
    w->height = cy;
  }
  if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
  if (flags & SWP_NOZORDER) return TRUE;

  auto& siblings = Siblings(*w);
  if (insertAfter != HWND_TOP && insertAfter != HWND_BOTTOM && insertAfter != HWND_TOPMOST &&
      insertAfter != HWND_NOTOPMOST && std::find(siblings.begin(), siblings.end(), insertAfter) == siblings.end()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Taken out first, so the band positions below are worked out on the remaining windows.
  siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
  // Top-most windows stay above the rest: a window joins the front of its band.
  auto bandStart = [&](bool topmost) {
    if (topmost) return siblings.begin();
    return std::find_if(siblings.begin(), siblings.end(),
                        [](HWND h) { return !(Find(h)->exStyle & WS_EX_TOPMOST); });
  };
  bool topLevel = !w->parent;
  if (insertAfter == HWND_TOPMOST && topLevel) {
    w->exStyle |= WS_EX_TOPMOST;
    siblings.insert(bandStart(true), hwnd);
  } else if (insertAfter == HWND_NOTOPMOST || insertAfter == HWND_TOPMOST) {
    // A child asked to be top-most lands here too: it joins the front of the ordinary band
    // instead.
    w->exStyle &= ~WS_EX_TOPMOST;
    siblings.insert(bandStart(false), hwnd);
  } else if (insertAfter == HWND_TOP) {
    // Moves to the front of the band it is already in.
    siblings.insert(bandStart(w->exStyle & WS_EX_TOPMOST), hwnd);
  } else if (insertAfter == HWND_BOTTOM) {
    // The bottom lies in the ordinary band, so the top-most flag has to go or the bands would mix.
    w->exStyle &= ~WS_EX_TOPMOST;
    siblings.push_back(hwnd);
  } else {
    siblings.insert(std::find(siblings.begin(), siblings.end(), insertAfter) + 1, hwnd);
  }
  return TRUE;
}

// SWP_NOZORDER keeps the 0 from being taken as HWND_TOP.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
  return SetWindowPos(hwnd, 0, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  Window* w = FindOrFail(hwnd);
  if (!w || !rect) return FALSE;
  // A child at (10, 20) in a top-level window at (100, 50) starts at (110, 70) on the screen.
  LONG left = 0, top = 0;
  for (Window* a = w; a; a = Find(a->parent)) {
    left += a->x;
    top += a->y;
    if (!a->parent) break;
  }
  *rect = {left, top, left + w->width, top + w->height};
  return TRUE;
}

SHORT GetKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  // The 0x8000 bit makes the SHORT negative, which is why callers test for < 0; the lowest bit is
  // the toggle state.
  int state = (S().keyDown[virtualKey] ? 0x8000 : 0) | (S().keyToggled[virtualKey] ? 1 : 0);
  return static_cast<SHORT>(state);
}

void SetKeyDown(int virtualKey, bool down) {
  if (virtualKey < 0 || virtualKey > 255) return;
  // Only a change from up to down toggles, so repeated downs of a held key don't flip it back.
  if (down && !S().keyDown[virtualKey]) S().keyToggled[virtualKey] = !S().keyToggled[virtualKey];
  S().keyDown[virtualKey] = down;
}

LPARAM KeyDownLParam(int virtualKey) {
  static constexpr int kExtended[] = {0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28,  // PgUp .. Down
                                      0x2C, 0x2D, 0x2E,                                  // PrtSc, Ins, Del
                                      0x5B, 0x5C, 0x5D, 0x6F, 0x90};                     // Win, Apps, Divide, NumLock
  const bool extended = std::find(std::begin(kExtended), std::end(kExtended), virtualKey) != std::end(kExtended);
  // The low word is a repeat count of 1: Delete gives 0x01000001, the letter A just 1.
  return MAKELPARAM(1, extended ? KF_EXTENDED : 0);
}

BOOL PostMouseWheel(HWND target, SHORT delta, WORD keys) {
  // With no target and no focus the handle stays 0, and PostMessage returns FALSE.
  if (!target) target = S().focus;
  return PostMessage(target, WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(delta)), 0);
}

// ---- GDI ----

void InitCommonControls() {}

HFONT CreateFontIndirect(const LOGFONT* font) {
  if (!font) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  HFONT handle = S().nextFont;
  S().nextFont += 4;
  // Stores its own copy, so the caller's record can change afterwards.
  S().fonts[handle] = *font;
  return handle;
}

BOOL DeleteObject(HGDIOBJ object) { return S().fonts.erase(object) ? TRUE : FALSE; }

// Points into the map: valid until that font is deleted, and not moved by adding others.
const LOGFONT* FontObject(HFONT font) {
  auto it = S().fonts.find(font);
  return it == S().fonts.end() ? nullptr : &it->second;
}

HDC GetDC(HWND hwnd) {
  if (!hwnd) return kScreenDc;
  // The extra 4 keeps a window's DC apart from the screen's: window 0x00010020 gets 0x01000094.
  return FindOrFail(hwnd) ? static_cast<HDC>(kScreenDc + 4 + (hwnd & 0xFFFF) * 4) : 0;
}

int ReleaseDC(HWND, HDC dc) { return dc ? 1 : 0; }

int GetDeviceCaps(HDC dc, int index) {
  if (!dc) return 0;
  return (index == LOGPIXELSX || index == LOGPIXELSY) ? 96 : 0;
}

// Multiplies in 64 bits and rounds halves away from zero: -5 * 1 / 2 becomes -((5 + 1) / 2), which
// is -3.
int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  long long product = static_cast<long long>(number) * numerator;
  long long half = std::llabs(denominator) / 2;
  long long q = ((product < 0) != (denominator < 0)) ? -((std::llabs(product) + half) / std::llabs(denominator))
                                                      : (std::llabs(product) + half) / std::llabs(denominator);
  // Too large a result gives -1, the same answer as a zero denominator and as a true quotient of
  // -1.
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return static_cast<int>(q);
}

}  // namespace win32
