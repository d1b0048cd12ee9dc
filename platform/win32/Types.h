// The Win32 types and constants the add-in uses, in the 32-bit world its code was written for:
// handles, window-procedure addresses, WPARAM and LPARAM are 32-bit, as VB's Long holds them, so
// a procedure address kept in a window property or a Long reads back exactly.
#pragma once

#include <cstdint>

namespace win32 {

using BOOL = std::int32_t;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using LONG = std::int32_t;
using SHORT = std::int16_t;
using ATOM = std::uint16_t;
using HANDLE = std::int32_t;
using HWND = std::int32_t;
using HMODULE = std::int32_t;
using HINSTANCE = std::int32_t;
using HFONT = std::int32_t;
using HDC = std::int32_t;
using HGDIOBJ = std::int32_t;
using HMENU = std::int32_t;
using LCID = std::uint32_t;
using LCTYPE = std::uint32_t;
using HRESULT = std::int32_t;
using WPARAM = std::uint32_t;
using LPARAM = std::int32_t;
using LRESULT = std::int32_t;

// BOOL is a 32-bit integer, not a C++ bool, and VB's True is -1, so test a result against zero
// instead of comparing it with TRUE.
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

inline constexpr HRESULT S_OK = 0;
// The value doesn't fit a positive 32-bit signed number, hence the cast. It reads back as
// -2147467259, so a failure shows as a negative HRESULT.
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);

// A window procedure. SetWindowLong(GWL_WNDPROC) and CallWindowProc deal in its address, the
// number AddressOf gives for it.
using WNDPROC = LRESULT (*)(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// For 0x12345678, LOWORD gives 0x5678, HIWORD 0x1234 and LOBYTE 0x78.
inline constexpr WORD LOWORD(DWORD v) { return static_cast<WORD>(v & 0xFFFF); }
inline constexpr WORD HIWORD(DWORD v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
inline constexpr BYTE LOBYTE(DWORD v) { return static_cast<BYTE>(v & 0xFF); }
// The high word is widened to unsigned before the shift; as a promoted int, a value such as 0xFF88
// would shift into the sign bit. MAKEWPARAM(0x0008, 0xFF88) is 0xFF880008.
inline constexpr WPARAM MAKEWPARAM(WORD low, WORD high) { return static_cast<WPARAM>(low) | (static_cast<WPARAM>(high) << 16); }
// Built unsigned and converted last, so a high word of 0x8000 or more gives a negative LPARAM.
inline constexpr LPARAM MAKELPARAM(WORD low, WORD high) {
  return static_cast<LPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
// The delta is signed: a high word of 0xFF88 reads as -120, not 65416.
inline constexpr SHORT GET_WHEEL_DELTA_WPARAM(WPARAM w) { return static_cast<SHORT>(HIWORD(w)); }
inline constexpr WORD GET_KEYSTATE_WPARAM(WPARAM w) { return LOWORD(w); }

// Window messages.
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_SETREDRAW = 0x000B;
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_GETFONT = 0x0031;
inline constexpr UINT WM_SETHOTKEY = 0x0032;
inline constexpr UINT WM_GETHOTKEY = 0x0033;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_HOTKEY = 0x0312;
inline constexpr UINT WM_USER = 0x0400;
// Numbers from WM_USER up mean whatever the window's class makes of them. HotKeyBoxProc in
// Window.cpp understands these three; DefWindowProc answers them with 0.
inline constexpr UINT HKM_SETHOTKEY = WM_USER + 1;
inline constexpr UINT HKM_GETHOTKEY = WM_USER + 2;
inline constexpr UINT HKM_SETRULES = WM_USER + 3;

// The extended-key flag in the high word of a key message's lParam.
inline constexpr WORD KF_EXTENDED = 0x0100;

// Key-state bits of a mouse message's wParam.
inline constexpr WORD MK_LBUTTON = 0x0001;
inline constexpr WORD MK_RBUTTON = 0x0002;
inline constexpr WORD MK_SHIFT = 0x0004;
inline constexpr WORD MK_CONTROL = 0x0008;
inline constexpr WORD MK_MBUTTON = 0x0010;
inline constexpr WORD MK_XBUTTON1 = 0x0020;
inline constexpr WORD MK_XBUTTON2 = 0x0040;
// One notch of the wheel; a notch towards the user is -120, so the type has to be signed.
inline constexpr SHORT WHEEL_DELTA = 120;

// Virtual keys.
inline constexpr int VK_LBUTTON = 0x01;
inline constexpr int VK_RBUTTON = 0x02;
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
// The Alt key.
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_CAPITAL = 0x14;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_F1 = 0x70;
// The function keys are numbered in a row, so F5 is VK_F1 + 4, or 0x74.
inline constexpr int VK_F12 = 0x7B;

// RegisterHotKey modifiers.
inline constexpr UINT MOD_ALT = 0x0001;
inline constexpr UINT MOD_CONTROL = 0x0002;
inline constexpr UINT MOD_SHIFT = 0x0004;
inline constexpr UINT MOD_WIN = 0x0008;
// This one names no key, so mask it off before comparing or showing modifiers.
inline constexpr UINT MOD_NOREPEAT = 0x4000;

// The hot-key control's modifier flags and rules.
inline constexpr BYTE HOTKEYF_SHIFT = 0x01;
inline constexpr BYTE HOTKEYF_CONTROL = 0x02;
// Shift and Alt trade values against the MOD_ set: Shift is 1 here and 4 there, Alt 4 here and 1
// there. Converting between the two must map each flag, not copy the bits.
inline constexpr BYTE HOTKEYF_ALT = 0x04;
inline constexpr BYTE HOTKEYF_EXT = 0x08;
// One bit for each combination of modifiers, not for each modifier. The bits don't follow the
// HOTKEYF_ masks in order: Alt alone (mask 4) is 0x0008, while Shift+Ctrl (mask 3) is 0x0010.
inline constexpr WORD HKCOMB_NONE = 0x0001;
inline constexpr WORD HKCOMB_S = 0x0002;
inline constexpr WORD HKCOMB_C = 0x0004;
inline constexpr WORD HKCOMB_A = 0x0008;
inline constexpr WORD HKCOMB_SC = 0x0010;
inline constexpr WORD HKCOMB_SA = 0x0020;
inline constexpr WORD HKCOMB_CA = 0x0040;
inline constexpr WORD HKCOMB_SCA = 0x0080;

// GetWindowLong / SetWindowLong.
inline constexpr int GWL_WNDPROC = -4;
// GetWindowLong in Window.cpp reads all six indexes; SetWindowLong refuses this one.
inline constexpr int GWL_HINSTANCE = -6;
inline constexpr int GWL_ID = -12;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWL_USERDATA = -21;

// GetWindow.
inline constexpr UINT GW_HWNDFIRST = 0;
inline constexpr UINT GW_HWNDLAST = 1;
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_HWNDPREV = 3;
// The four values before this walk the window's own sibling list; this one and GW_CHILD leave that
// list for the owner or the topmost child.
inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;

// Styles.
inline constexpr DWORD WS_POPUP = 0x80000000u;
// Decides at creation whether the window named as parent becomes a real parent or only an owner.
inline constexpr DWORD WS_CHILD = 0x40000000u;
inline constexpr DWORD WS_VISIBLE = 0x10000000u;
inline constexpr DWORD WS_DISABLED = 0x08000000u;
// Belongs to the extended style. It splits each sibling list into a top-most band and an ordinary
// band below it.
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008u;

// SetWindowPos.
inline constexpr HWND HWND_TOP = 0;
// These share the type of real window handles but can't be mistaken for one, since handles are
// given out from 0x00010020 upwards.
inline constexpr HWND HWND_BOTTOM = 1;
inline constexpr HWND HWND_TOPMOST = -1;
inline constexpr HWND HWND_NOTOPMOST = -2;
// The SWP_NO flags hold a change back, so flags of 0 moves, sizes and reorders the window at once.
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
// When given together with SWP_SHOWWINDOW, hiding wins, because SetWindowPos applies it second.
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;

// ShowWindow.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOW = 5;

// GetDeviceCaps.
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;

// Version platforms.
inline constexpr DWORD VER_PLATFORM_WIN32s = 0;
inline constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

// Locale.
inline constexpr LCTYPE LOCALE_SLIST = 0x0000000C;
inline constexpr LCTYPE LOCALE_SDECIMAL = 0x0000000E;
inline constexpr LCTYPE LOCALE_STHOUSAND = 0x0000000F;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

// GetLastError codes the stand-ins set.
inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_BUFFER_OVERFLOW = 111;
// Not interchangeable with ERROR_BUFFER_OVERFLOW: GetUserName reports a short buffer with this
// code, GetComputerName with the other.
inline constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr DWORD ERROR_INVALID_FLAGS = 1004;
inline constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
inline constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
inline constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
inline constexpr DWORD ERROR_HOTKEY_ALREADY_REGISTERED = 1409;
inline constexpr DWORD ERROR_HOTKEY_NOT_REGISTERED = 1419;
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;

// Right and bottom lie just past the last pixel, so the width is right - left: a window at 10 that
// is 100 wide has right 110.
struct RECT {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
};

}  // namespace win32
