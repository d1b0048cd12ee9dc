// Wheel scrolling for the IDE's code windows: the IDE's MDI client window, the parent of every
// code window, is subclassed, and each wheel message moves the top line of the active code pane by
// the lines per notch that Windows' own setting or the add-in's option gives.
#pragma once

#include <string>

#include "win32/Types.h"

namespace vbide {
class VBE;
}

namespace qv {

extern win32::HWND mlngWheelHwnd;
// The lines per notch as text: a whole number, "-1" for one page, "-2" for half a page.
extern std::string mstrWheelBuffer;

// Settles mstrWheelBuffer from the Control Panel's "WheelScrollLines" (when the option
// "hdhdgdgh" says to use it) or the option "dhdfghetyhjgfh"; reports its failures.
void GetMouseWheelLines();
// Subclasses the MDI client window unless it is subclassed already; passes over its failures.
void Hook_Mouse_Wheel();
// Gives the MDI client window back its previous procedure; passes over its failures.
void Unhook_Mouse_Wheel();
win32::LRESULT CodePaneProc(win32::HWND hwnd, win32::UINT msg, win32::WPARAM wParam, win32::LPARAM lParam);

// The new top line of a pane for one notch: top and visible lines of the pane, lines in the
// module, the lines-per-notch text and the message's wParam.
long WheelTopLine(long top, long visible, long lineCount, const std::string& linesText, win32::WPARAM wParam);

}  // namespace qv
