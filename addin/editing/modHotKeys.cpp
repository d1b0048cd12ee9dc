#include "editing/modHotKeys.h"

#include <algorithm>
#include <array>

#include "codemodel/modVBIDEFunctions.h"
#include "commands/Launchers.h"
#include "commands/modConnect.h"
#include "commands/modVBIDEFunctionsRecoder.h"
#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "editing/frmHotKey.h"
#include "host/ConnectServices.h"
#include "host/modConnect.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/ObjectRef.h"
#include "win32/Window.h"

namespace qv {

std::vector<std::int16_t> gintHotKeyAtoms;
std::vector<std::string> gstrHotKeyNames;
long glngHotKeyOldProc = 0;

namespace {

// The window whose procedure the hook replaced.
long glngHookedWindow = 0;

// Tools whose hot key runs their launcher, found in the launcher table by the same tool key.
constexpr std::array<std::string_view, 33> kLauncherTools{
    "SPB35",          "SPrB55",           "SAC62",
    "SS66",           "ShWoC90",          "SWCtSp91",
    "SDDSr111",       "STCod135",         "SStMoi150",
    "SSF120",         "tsrjh294er",       "SCM97",
    "sdfgsdf450gsdfg", "wjg7sfg323fsdgsdfg", "selkrjgnsdkjfgn452sekiruhg",
    "sdfgsdfg352dfgsdfg", "skghsfd331fghndfshd", "rtgertg399rsfgjnbdfg",
    "SSW118",         "SCCo128",          "SCoDr133",
    "SGLV137",        "SMCkIns145",       "SSOs138",
    "dsgsdfg567sdfg", "SGOs153",          "wesrg455sdfhgbdaszfg",
    "xdfgh456dhgfhdhhdfghgfh", "dhmstr456hdfgjdghj", "stnhu56sdfhjstfgh",
    "regierhgilailsdfg", "easr345ghdfSEFGwefkqwerf", "rxgfhlmxgfhegierhgilailsdfg"};

constexpr std::string_view kCloseInactiveWindows = "SCIW71";
constexpr std::string_view kCustomErrorHandlers = "dsf3Tgs456dg";
constexpr std::string_view kHotKeySetup = "kwefdyberf45ju";
constexpr std::string_view kProjectBackup = "sardfijgnbs451sidjfgn";
constexpr std::string_view kAutoDeclare = "SAD93";
constexpr std::string_view kAddModuleHeader = "esfgfdsgdsf54gsdf";

// The code-window commands: the tool key and the recoder's command key.
struct RecoderHotKey {
  std::string_view ToolKey;
  std::string_view CommandKey;
};
constexpr std::array<RecoderHotKey, 21> kRecoderTools{{
    {"thshgg546fhfg", "CPRProHe80"},
    {"dghdf4hfghrbdfsb", "CPRShErHaCo76"},
    {"tyjtj812fgeytjtyerd", "CPRNeErHanC78"},
    {"sghehtj346turtr", "CPRRaErHaC77"},
    {"dtrjyt81yhbthgfhsdd", "CPRBlaErrHaCo79"},
    {"wdgfyokiur675hnhysdafd", "CPRLiComBlk82"},
    {"sdesertw3462ertret", "CPRLineComB81"},
    {"segrsfdgd546fgtrtssa", "CPRCoBlo83"},
    {"erytjs25fgyrjjuj", "CPRUncBl84"},
    {"qertser762wergwtgtgt", "CPRLCet86"},
    {"ywqrty2rbrfhhhhstr", "CPRUCTx85"},
    {"uosegfgy27678ujryjtj", "sdfgsdfg355eafgesfg"},
    {"ergsr45egwerg", "sdfg351sfghbyh4"},
    {"sdfsdfggs456dfgsdfgsdfg", "ewrqwrfdggfdg397gdsfgsfdgsf"},
    {"skjdgjdsf645gnsfd", "rgweggsdf56gfds"},
    {"sdfgsdfg3456rhjutrjhyr", "sdfgsdfgsdfg430esrgesrgse"},
    {"tysd3456ffytujdz", "sdfgsdfgsdfg431sgsdf"},
    {"dtkudhjgf345645gzdf", "rdfyilf567cdrtrtf"},
    {"ase5ghaf5na34ergf", "sf4gsd456fgasdf4g"},
    {"dfgmsdgsu465dfgsdfg", "dskflgj456sdjfgsdflkjg"},
    {"skldfjsd456fhasdkjlfhas456ksdfgludhfasd", "sdkj5hasa6aa5sdf56asdfasdf"},
}};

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

void RunHotKeyCommand(std::string_view toolKey) {
  if (std::find(kLauncherTools.begin(), kLauncherTools.end(), toolKey) != kLauncherTools.end()) {
    RunLauncher(toolKey);
  } else if (toolKey == kCloseInactiveWindows) {
    CloseInactiveWindows();
  } else if (toolKey == kCustomErrorHandlers) {
    ShowCustomErrorHandlers();
  } else if (toolKey == kHotKeySetup) {
    vb::FormInstance<frmHotKey>().ShowFormForHotKeySetup();
  } else if (toolKey == kProjectBackup) {
    mobjBackupVBE = gobjVBInstance;
    if (Services().DoZip) Services().DoZip();
  } else if (toolKey == kAutoDeclare) {
    VBE_Instance = gobjVBInstance;
    Auto_Declare_Variable();
  } else if (toolKey == kAddModuleHeader) {
    VBE_Instance = gobjVBInstance;
    AddModuleHeader(vb::Obj(gobjVBInstance).SelectedVBComponent().get());
  } else {
    for (const RecoderHotKey& row : kRecoderTools) {
      if (row.ToolKey != toolKey) continue;
      VBE_Instance = gobjVBInstance;
      std::shared_ptr<vbide::CodeModule> none;
      Get_Name_Of_Current_Procedure(row.CommandKey, -1, "", none);
      return;
    }
  }
}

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
    if (!Options::ReadFlag("dfghdghgjghdfh", false)) return 0;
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
