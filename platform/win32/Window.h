// Windows as the add-in meets them: handles, classes, window procedures chained through
// SetWindowLong(GWL_WNDPROC) and CallWindowProc, window properties, sent and posted messages,
// focus, placement and the keyboard state. All of it runs on the one UI thread, as in the IDE.
//
// Posted messages wait in one queue until PumpMessages delivers them through each window's
// current procedure; a driver (qvide, a test) pumps after posting, and the run time's DoEvents
// reaches it through the driver's Pump.
//
// Window procedures are plain functions, as VB's AddressOf allows; AddressOf(proc) gives the
// 32-bit address that SetWindowLong, GetWindowLong, CallWindowProc and a window property carry:
//   glngOldProc = win32::SetWindowLong(hwnd, win32::GWL_WNDPROC, win32::AddressOf(HotKey_WindowProc));
//   ...
//   return win32::CallWindowProc(glngOldProc, hwnd, msg, wParam, lParam);
#pragma once

#include "win32/Types.h"

namespace win32 {

// ---- classes and windows ----

struct WNDCLASS {
  WNDPROC lpfnWndProc = nullptr;
  const char* lpszClassName = nullptr;
};

// Registers a class of windows with its procedure; 0 (ERROR_CLASS_ALREADY_EXISTS) when the name
// is taken. "MDIClient" and "msctls_hotkey32" (the common controls' hot-key box) are there from
// the start.
ATOM RegisterClass(const WNDCLASS& windowClass);

// Creates a window of a registered class (0 and ERROR_CANNOT_FIND_WND_CLASS otherwise). With
// WS_CHILD the parent must be a window; without it the parent's top-level window becomes the owner. New windows go to
// the top of their siblings' order (below any top-most ones). WM_CREATE is sent; a procedure
// answering -1 refuses creation.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
// Sends WM_DESTROY, then destroys the children and owned windows; the window's hot keys,
// properties and focus go with it.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
// Returns whether the window was visible before.
BOOL ShowWindow(HWND hwnd, int command);

// Top-level windows from the top, by class and title (nullptr matches any; letter case ignored).
HWND FindWindow(const char* className, const char* windowName);
// Children of parent (0: the top-level windows) after childAfter (0: from the first).
HWND FindWindowEx(HWND parent, HWND childAfter, const char* className, const char* windowName);
HWND GetWindow(HWND hwnd, UINT command);
// The parent of a child window, the owner of an owned pop-up, else 0.
HWND GetParent(HWND hwnd);
// The creating thread's id; the process id into *processId when given. 0 for no window.
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);
int GetWindowText(HWND hwnd, char* buffer, int maxCount);
BOOL SetWindowText(HWND hwnd, const char* text);
int GetClassName(HWND hwnd, char* buffer, int maxCount);

// ---- window procedures ----

// The address of a window procedure, the same number for the same function every time.
LONG AddressOf(WNDPROC proc);
LONG GetWindowLong(HWND hwnd, int index);
// GWL_WNDPROC takes an address from AddressOf (or read back from GetWindowLong) and returns the
// previous one; an address that names no procedure is refused (0, ERROR_INVALID_PARAMETER) and
// the window keeps its procedure, where Windows would crash on the next message.
LONG SetWindowLong(HWND hwnd, int index, LONG newLong);
// Calls the procedure at that address; 0 when the address names none.
LRESULT CallWindowProc(LONG prevWndFunc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// What a window does with a message nobody handled. WM_MOUSEWHEEL goes on to the parent, as
// Windows passes the wheel up the chain; WM_SETHOTKEY and WM_GETHOTKEY keep a top-level window's
// activation key.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// ---- window properties (names compare without letter case) ----

BOOL SetProp(HWND hwnd, const char* name, HANDLE data);
HANDLE GetProp(HWND hwnd, const char* name);
// Removes the property and returns its data; 0 when there was none.
HANDLE RemoveProp(HWND hwnd, const char* name);

// ---- messages ----

// Through the window's current procedure, at once; 0 for no window.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Queues the message; FALSE for no window.
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Delivers the queued messages in order, including those posted meanwhile (at most 100000 in one
// call, so a procedure that keeps posting cannot hang the caller); messages for windows destroyed
// since are dropped. Returns the number delivered.
int PumpMessages();

// ---- focus, placement, keyboard ----

// Moves the keyboard focus: WM_KILLFOCUS to the window losing it, WM_SETFOCUS to the one taking
// it. Returns the window that had it; 0 and no change for a handle that is no window.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
// Screen coordinates.
BOOL GetWindowRect(HWND hwnd, RECT* rect);
// High bit (negative) while the key is down, low bit toggled by each press.
SHORT GetKeyState(int virtualKey);

// ---- the GDI the hot-key box asks for ----

struct LOGFONT {
  LONG lfHeight = 0;
  LONG lfWidth = 0;
  LONG lfEscapement = 0;
  LONG lfOrientation = 0;
  LONG lfWeight = 0;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  char lfFaceName[32] = {};
};

void InitCommonControls();
HFONT CreateFontIndirect(const LOGFONT* font);
// FALSE for a handle that names no object.
BOOL DeleteObject(HGDIOBJ object);
// The screen's device context for 0, the window's otherwise; 0 for a handle that is no window.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
// LOGPIXELSX and LOGPIXELSY are 96, the screen VB's 15 twips per pixel stands for.
int GetDeviceCaps(HDC dc, int index);
// a * b / c rounded half away from zero; -1 when c is 0.
int MulDiv(int number, int numerator, int denominator);

// ---- for a driver (qvide, tests): what a person does ----

// The person holds a key down or lets it go.
void SetKeyDown(int virtualKey, bool down);
// The lParam of the key-down message the keyboard sends for the key: a repeat count of 1, and
// KF_EXTENDED in the high word for the keys of the enhanced keyboard's extended set (the
// Insert/Delete/Home/End/Page Up/Page Down block, the arrows, the keypad's divide key, Num Lock,
// Print Screen and the Windows and menu keys; the keypad's own digits are not extended).
LPARAM KeyDownLParam(int virtualKey);
// Turns the wheel over the target window (0: the focus window, where Windows sends it): posts
// WM_MOUSEWHEEL with the key bits (MK_*) in wParam's low word and the signed delta (WHEEL_DELTA
// per notch, positive away from the person) in its high word. FALSE when there is no window.
BOOL PostMouseWheel(HWND target, SHORT delta, WORD keys);
// Looks a font up, for tests of what the add-in made; nullptr when there is none.
const LOGFONT* FontObject(HFONT font);

}  // namespace win32
