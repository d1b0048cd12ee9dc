/*
 * Keeps two tables in one process-wide state reached through H(): named atoms with reference
 * counts, and hot keys tied to windows. Registering refuses a combination that is already in the
 * registrations or in the list a test fills to stand for other programs. A simulated key press
 * looks the combination up in the registrations, posts the message to the owning window and pumps
 * it. Modifiers are stored without MOD_NOREPEAT everywhere, so the comparisons see the same bits.
 * Failing calls leave their reason in SetLastError.
 */
#include "win32/HotKeys.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Internal.h"
#include "vbrt/text/Text.h"
#include "win32/System.h"
#include "win32/Window.h"

namespace win32 {

namespace {

class AtomTable {
 public:
  ATOM Add(const char* name) {
    if (auto integer = IntegerAtom(name)) return *integer;
    if (!Valid(name)) return 0;
    for (auto& [atom, entry] : entries_)
      if (vb::IEquals(entry.name, name)) {
        ++entry.references;
        return atom;
      }
    // Numbers go upward and a freed one is not handed out next: a name added as 0xC000, deleted
    // and added again becomes 0xC001.
    ATOM atom = next_++;
    entries_[atom] = {name, 1};
    return atom;
  }

  ATOM Delete(ATOM atom) {
    // Integer atoms are kept in no table, so there is nothing to count down and deleting one
    // succeeds at once.
    if (atom >= 1 && atom < kFirstStringAtom) return 0;
    auto it = entries_.find(atom);
    if (it == entries_.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return atom;
    }
    // The name goes away only with its last reference: after two Adds, the first Delete leaves it
    // findable.
    if (--it->second.references == 0) entries_.erase(it);
    return 0;
  }

  ATOM Find(const char* name) const {
    if (auto integer = IntegerAtom(name)) return *integer;
    if (!Valid(name)) return 0;
    for (const auto& [atom, entry] : entries_)
      if (vb::IEquals(entry.name, name)) return atom;
    return 0;
  }

 private:
  static constexpr ATOM kFirstStringAtom = 0xC000;
  struct Entry {
    std::string name;
    int references = 0;
  };

  static bool Valid(const char* name) {
    if (!name || !*name || std::strlen(name) > 255) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    return true;
  }

  // "#123" names the integer atom 123 (1..0xBFFF).
  static std::optional<ATOM> IntegerAtom(const char* name) {
    if (!name || name[0] != '#' || !name[1]) return std::nullopt;
    long value = 0;
    for (const char* p = name + 1; *p; ++p) {
      // The size test runs before the multiplication, so value stays below 655,360 however many
      // digits follow.
      if (*p < '0' || *p > '9' || value > 0xFFFF) return std::nullopt;
      value = value * 10 + (*p - '0');
    }
    // "#49151" is the largest integer atom. "#49152" equals 0xC000, where string atoms start, so
    // it yields nothing here and the caller treats it as an ordinary name.
    if (value < 1 || value >= kFirstStringAtom) return std::nullopt;
    return static_cast<ATOM>(value);
  }

  std::map<ATOM, Entry> entries_;
  ATOM next_ = kFirstStringAtom;
};

struct Registration {
  HWND hwnd;
  int id;
  UINT modifiers;
  UINT virtualKey;
};

struct HotKeyState {
  AtomTable local;
  std::vector<Registration> registrations;
  std::vector<std::pair<UINT, UINT>> heldElsewhere;
};

HotKeyState& H() {
  static HotKeyState state;
  return state;
}

constexpr UINT kModifierKeys = MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN;

}  // namespace

ATOM AddAtom(const char* name) { return H().local.Add(name); }
ATOM DeleteAtom(ATOM atom) { return H().local.Delete(atom); }
ATOM FindAtom(const char* name) { return H().local.Find(name); }

BOOL RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT virtualKey) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (modifiers & ~(kModifierKeys | MOD_NOREPEAT)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return FALSE;
  }
  if (virtualKey == 0 || virtualKey > 0xFE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // MOD_NOREPEAT is accepted but dropped before the comparison, so Ctrl+K with it and Ctrl+K
  // without it are the same combination and the second is refused, even for the same window.
  UINT keys = modifiers & kModifierKeys;
  bool taken = std::any_of(H().registrations.begin(), H().registrations.end(),
                           [&](const Registration& r) { return r.modifiers == keys && r.virtualKey == virtualKey; }) ||
               std::find(H().heldElsewhere.begin(), H().heldElsewhere.end(), std::make_pair(keys, virtualKey)) !=
                   H().heldElsewhere.end();
  if (taken) {
    SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
    return FALSE;
  }
  H().registrations.push_back({hwnd, id, keys, virtualKey});
  return TRUE;
}

BOOL UnregisterHotKey(HWND hwnd, int id) {
  auto& regs = H().registrations;
  // One call frees one registration, the earliest with this window and id; further combinations
  // under the same pair stay registered.
  auto it = std::find_if(regs.begin(), regs.end(), [&](const Registration& r) { return r.hwnd == hwnd && r.id == id; });
  if (it == regs.end()) {
    SetLastError(ERROR_HOTKEY_NOT_REGISTERED);
    return FALSE;
  }
  regs.erase(it);
  return TRUE;
}

bool PressHotKey(UINT modifiers, UINT virtualKey) {
  UINT keys = modifiers & kModifierKeys;
  const auto& regs = H().registrations;
  auto it = std::find_if(regs.begin(), regs.end(),
                         [&](const Registration& r) { return r.modifiers == keys && r.virtualKey == virtualKey; });
  if (it == regs.end()) return false;
  // For Ctrl+Shift+S the low word is 2 + 4 = 6 and the high word 0x53, so lParam is 0x00530006.
  // The message is only queued here and is handled in PumpMessages, after the keys are marked
  // down.
  PostMessage(it->hwnd, WM_HOTKEY, static_cast<WPARAM>(it->id),
              MAKELPARAM(static_cast<WORD>(keys), static_cast<WORD>(virtualKey)));
  // The keys are down while the message is handled, as they are when a person presses them.
  const std::pair<UINT, int> held[] = {{MOD_SHIFT, VK_SHIFT}, {MOD_CONTROL, VK_CONTROL}, {MOD_ALT, VK_MENU}};
  for (const auto& [mod, vk] : held)
    if (keys & mod) SetKeyDown(vk, true);
  SetKeyDown(static_cast<int>(virtualKey), true);
  // A handler may unregister hot keys or destroy the window, which changes the vector, so the
  // iterator found above must not be used after this call.
  PumpMessages();
  SetKeyDown(static_cast<int>(virtualKey), false);
  for (const auto& [mod, vk] : held)
    if (keys & mod) SetKeyDown(vk, false);
  return true;
}

void HoldHotKeyByOtherProgram(UINT modifiers, UINT virtualKey) {
  // Only later registrations are affected: a window that already holds the combination keeps it,
  // and PressHotKey still finds it.
  H().heldElsewhere.emplace_back(modifiers & kModifierKeys, virtualKey);
}

void ReleaseOtherProgramsHotKeys() { H().heldElsewhere.clear(); }

namespace detail {

void ForgetHotKeys(HWND hwnd) {
  auto& regs = H().registrations;
  regs.erase(std::remove_if(regs.begin(), regs.end(), [&](const Registration& r) { return r.hwnd == hwnd; }),
             regs.end());
}

}  // namespace detail

}  // namespace win32
