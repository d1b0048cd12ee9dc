#include "editing/modHotKeys.h"

#include "codemodel/modVBIDEFunctions.h"
#include "commands/Launchers.h"
#include "commands/IdeCommands.h"
#include "commands/modVBIDEFunctionsRecoder.h"
#include "core/OptionKeys.h"
#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "editing/frmHotKey.h"
#include "host/ConnectServices.h"
#include "host/ToolDispatch.h"
#include "host/ConnectGlobals.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/ObjectRef.h"
#include "win32/Window.h"

namespace qv {

std::vector<std::int16_t> gintHotKeyAtoms;
std::vector<std::string> gstrHotKeyNames;
long glngHotKeyOldProc = 0;

namespace {

// The window whose procedure the hook replaced.
long glngHookedWindow = 0;

}  // namespace

bool Hook_HotKey_Window(long& hWnd) {
  try {
    glngHotKeyOldProc = win32::SetWindowLong(hWnd, win32::GWL_WNDPROC, win32::AddressOf(&HotKey_WindowProc));
    glngHookedWindow = hWnd;
    return true;
  } catch (...) {
    return false;
  }
}

bool Unhook_HotKey_Window(long& hWnd) {
  try {
    // A window that was never hooked, or whose procedure was not kept, stays as it is.
    if (hWnd == 0 || hWnd != glngHookedWindow || glngHotKeyOldProc == 0) return true;
    win32::SetWindowLong(hWnd, win32::GWL_WNDPROC, glngHotKeyOldProc);
    glngHotKeyOldProc = 0;
    glngHookedWindow = 0;
    return true;
  } catch (...) {
    return false;
  }
}

long HookedHotKeyWindow() { return glngHookedWindow; }

void RunHotKeyCommand(std::string_view toolKey) { RunTool(toolKey, gobjVBInstance); }

win32::LRESULT HotKey_WindowProc(win32::HWND hwnd, win32::UINT msg, win32::WPARAM wParam, win32::LPARAM lParam) {
  if (msg == win32::WM_HOTKEY) {
    vb::Try([&] {
      for (std::size_t i = 0; i < gintHotKeyAtoms.size() && i < gstrHotKeyNames.size(); ++i) {
        if (static_cast<std::int32_t>(gintHotKeyAtoms[i]) != static_cast<std::int32_t>(wParam)) continue;
        // The command may change the records (Hot Key Setup empties them): keep the key.
        const std::string toolKey = gstrHotKeyNames[i];
        RunHotKeyCommand(toolKey);
        break;
      }
    });
  }
  return win32::CallWindowProc(glngHotKeyOldProc, hwnd, msg, wParam, lParam);
}

void InstallHotKeyServices() {
  auto& services = Services();
  services.LoadHotKeyWindow = []() -> long {
    // The hot keys' window exists only while the hot-key option is on.
    if (!setting::SupportWheelMouse.Read()) return 0;
    return vb::FormInstance<frmHotKey>().hWnd();
  };
  services.Hook_HotKey_Window = [](long hWnd) { Hook_HotKey_Window(hWnd); };
  services.Unhook_HotKey_Window = [](long hWnd) { Unhook_HotKey_Window(hWnd); };
  services.ActivateHotkeys = [] {
    if (auto* window = dynamic_cast<frmHotKey*>(vb::Forms().Find("frmHotKey"))) window->ActivateHotkeys();
  };
  services.ShowFormForHotKeySetup = [] { vb::FormInstance<frmHotKey>().ShowFormForHotKeySetup(); };
}

namespace {
const bool kInstalled = (InstallHotKeyServices(), true);
}  // namespace

}  // namespace qv
