#include "commands/modMouseWheel.h"

#include <cmath>
#include <cstdlib>

#include "codemodel/modVBIDEFunctions.h"
#include "core/OptionKeys.h"
#include "core/modRegistry.h"
#include "core/modSettings.h"
#include "vbide/VBE.h"
#include "vbrt/clock/Clock.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/ObjectRef.h"
#include "win32/Window.h"

namespace qv {

win32::HWND mlngWheelHwnd = 0;
std::string mstrWheelBuffer = "3";
// The previous window procedure, read back from the window property before each use: the
// property, not this copy, carries the chain.
static win32::LONG mlngWheelOldProc = 0;

namespace {

constexpr std::string_view kModule = "modMouseWheel";
constexpr const char* kHookedProperty = "Hooked";

// VB's rounding of a Double to a whole number: halves go to the even neighbour.
long RoundHalfEven(double value) { return static_cast<long>(std::nearbyint(value)); }

long LinesPerNotch(const std::string& linesText, long visible) {
  long lines;
  if (linesText == "-2")
    lines = RoundHalfEven(visible * 0.5);
  else if (linesText == "-1")
    lines = visible - 1;
  else
    lines = std::min(std::abs(RoundHalfEven(vb::Val(linesText))), visible - 1);
  return lines < 1 ? 1 : lines;
}

// Moves the pane a line at a time, pausing a millisecond before each step, so the text glides.
void ScrollSmoothly(vbide::CodePane& pane, long newTop) {
  while (pane.TopLine() != newTop) {
    vb::Sleep(1);
    pane.SetTopLine(pane.TopLine() + (newTop > pane.TopLine() ? 1 : -1));
  }
}

void ScrollActivePane(win32::WPARAM wParam) {
  auto pane = vb::Obj(gobjVBInstance).ActiveCodePane();
  if (!pane) return;
  auto module = pane->CodeModule();
  if (!module) return;
  ScrollSmoothly(*pane, WheelTopLine(pane->TopLine(), pane->CountOfVisibleLines(), module->CountOfLines(),
                                     mstrWheelBuffer, wParam));
}



}  // namespace

long WheelTopLine(long top, long visible, long lineCount, const std::string& linesText, win32::WPARAM wParam) {
  const long lines = LinesPerNotch(linesText, visible);
  const auto signedParam = static_cast<std::int32_t>(wParam);
  const long sign = signedParam > 0 ? 1 : signedParam < 0 ? -1 : 0;
  const long divisor = static_cast<long>((wParam >> 2) & 0x3FFF) + 1;
  long newTop = RoundHalfEven(top - static_cast<double>(sign * lines) / divisor);
  if (newTop == top) newTop = top - sign;
  if (newTop > lineCount) newTop = lineCount;
  if (newTop < 1) newTop = 1;
  return newTop;
}

void GetMouseWheelLines() {
  vb::Guard(kModule, "GetMouseWheelLines", [&] {
    std::string text = GetRegistryValue(reg::HKEY_CURRENT_USER, "Control Panel\\Desktop", "WheelScrollLines");
    if (!text.empty() && text.back() == '\0') text.pop_back();
    // The value is read through a buffer of four bytes: three characters and the NUL.
    if (text == NotFound || text.size() > 3 || !vb::IsNumeric(text)) text = std::string("3");
    bool useControlPanel = false;
    vb::Try([&] { useControlPanel = setting::UseControlPanelWheelSetting.Read(); });
    if (!useControlPanel) text = setting::WheelMouseLines.Read();
    mstrWheelBuffer = text;
  });
}

void Hook_Mouse_Wheel() {
  vb::Try([&] {
    auto main = vb::Obj(gobjVBInstance).MainWindow();
    mlngWheelHwnd = win32::FindWindowEx(vb::Obj(main).hWnd(), 0, "MDIClient", nullptr);
    if (mlngWheelHwnd == 0) return;
    // Hooked already: a second link would make this procedure its own predecessor.
    if (win32::GetProp(mlngWheelHwnd, kHookedProperty) != 0) return;
    const win32::LONG current = win32::GetWindowLong(mlngWheelHwnd, win32::GWL_WNDPROC);
    if (current == win32::AddressOf(CodePaneProc)) return;
    win32::SetProp(mlngWheelHwnd, kHookedProperty, current);
    win32::SetWindowLong(mlngWheelHwnd, win32::GWL_WNDPROC, win32::AddressOf(CodePaneProc));
  });
}

void Unhook_Mouse_Wheel() {
  vb::Try([&] {
    mlngWheelOldProc = win32::GetProp(mlngWheelHwnd, kHookedProperty);
    if (mlngWheelOldProc == 0) return;
    win32::RemoveProp(mlngWheelHwnd, kHookedProperty);
    win32::SetWindowLong(mlngWheelHwnd, win32::GWL_WNDPROC, mlngWheelOldProc);
  });
}

win32::LRESULT CodePaneProc(win32::HWND hwnd, win32::UINT msg, win32::WPARAM wParam, win32::LPARAM lParam) {
  mlngWheelOldProc = win32::GetProp(hwnd, kHookedProperty);
  // Unhooked while a message was on its way: the window's own default answers it.
  if (mlngWheelOldProc == 0) return win32::DefWindowProc(hwnd, msg, wParam, lParam);
  const win32::LRESULT result = win32::CallWindowProc(mlngWheelOldProc, hwnd, msg, wParam, lParam);
  vb::Guard(kModule, "CodePaneProc", [&] {
    if (msg == win32::WM_KILLFOCUS) {
      win32::RemoveProp(hwnd, kHookedProperty);
      win32::SetWindowLong(hwnd, win32::GWL_WNDPROC, mlngWheelOldProc);
      Hook_Mouse_Wheel();
    } else if (msg == win32::WM_MOUSEWHEEL && (win32::GET_KEYSTATE_WPARAM(wParam) & win32::MK_LBUTTON) == 0) {
      ScrollActivePane(wParam);
    }
  });
  return result;
}

}  // namespace qv
