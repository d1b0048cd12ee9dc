// What the connection, start-up completion, shutdown and disconnection ask of the layers built
// on top of the host (the command handlers, the designer and editing aids, the task tools). Those
// layers link against this one, not the other way round, so each sets its entry points here when
// its library loads; an entry nobody has set is passed over, leaving the step with nothing to do.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "host/ConnectSinks.h"

namespace vbide {
class VBE;
class VBComponent;
class CodeModule;
class VBProject;
class VBControl;
}  // namespace vbide

namespace office {
class CommandBarControl;
}

namespace qv {

class Connect;

struct ConnectServices {
  // Command routing: the wheel-mouse hook on the IDE's MDI client window, the new-project
  // defaults applied when start-up completes.
  std::function<void(vbide::VBE&)> SetUpMouseWheel;
  std::function<void()> Unhook_Mouse_Wheel;
  std::function<void()> Hook_Mouse_Wheel;
  std::function<void()> ApplyNewProjectDefaults;
  // The hooks on the IDE's project and selection events.
  std::function<void(Connect&, const std::shared_ptr<vbide::VBProject>&)> evtProjectsHook_ItemAdded;
  std::function<void(Connect&, const std::shared_ptr<vbide::VBControl>&)> evtSelectedControlsHook_ItemAdded;
  std::function<void(Connect&, const std::shared_ptr<vbide::VBControl>&)> evtSelectedControlsHook_ItemRemoved;
  // The form designer's context entries that follow the selection, each returning the entry it
  // made: Selected Controls, and Copy and Paste Control Code (with the control's name, or the name
  // of the control whose code was copied).
  std::function<std::shared_ptr<office::CommandBarControl>(Connect&)> AddSelectedControlsToControlsWindowMenu;
  std::function<std::shared_ptr<office::CommandBarControl>(Connect&, const std::string&)>
      AddCopyControlCodeToControlsWindowMenu;
  std::function<std::shared_ptr<office::CommandBarControl>(Connect&, const std::string&)>
      AddPasteControlCodeToControlsWindowMenu;
  // Swap Controls, offered while exactly two controls are selected.
  std::function<std::shared_ptr<office::CommandBarControl>(Connect&)> AddSwapControlsToControlsWindowMenu;
  // The code window's "Pr&oc. Re-Coder" popup; the begin-group flag is the caller's.
  std::function<void(Connect&, bool& beginGroup)> Put_Current_Procedure_Recoder_Into_IDE;

  // Form designer commands: first the entries of the designer tools placed from their rows alone
  // (DesignerTools()), then Control Coder's, Control Defaulter's and Set Tab Order's.
  std::function<void(Connect&, bool& beginGroup)> PlaceDesignerTools;
  std::function<void(Connect&, vbide::VBE&, int connectMode, bool& beginGroup)> OnConnection_For_ControlCoder;
  std::function<void(Connect&, vbide::VBE&, int connectMode, bool beginGroup)> OnConnection_For_ControlDefaulter;
  std::function<void(Connect&, bool& beginGroup)> AddSetTabOrderToControlsWindowMenu;
  std::function<void(Connect&)> RemoveControlDefaulterButton;
  std::function<void(Connect&)> RemoveControlCoderButton;
  std::function<void(Connect&)> RemoveSetTabOrderButton;
  // What a click on each of the designer's context entries does (the entry clicked is passed on).
#define QV_DESIGNER_CLICK_ENTRY(name) std::function<void(Connect&, office::CommandBarControl&)> name##_Click;
  QV_DESIGNER_SINKS(QV_DESIGNER_CLICK_ENTRY)
#undef QV_DESIGNER_CLICK_ENTRY

  // List My Callers in the code window's menu, and what its click runs.
  std::function<void(Connect&, bool& beginGroup)> AddListMyCallersToCodeMenu;
  std::function<void(Connect&)> ListMyCallers;

  // Editing aids: the clipboard popups of the code window, the custom utilities, the hot keys.
  std::function<void(Connect&, bool& beginGroup)> PutEnhancedClipboardIntoIDE;
  std::function<void(Connect&, bool& beginGroup)> PutMultiClipboardIntoIDE;
  std::function<void(Connect&)> PutCustomUtilitiesIntoIDE;
  // The clicks of their entries: Enhanced Clipboard item 0 to 3, Multi Clipboard item 1 to 21
  // (its table's numbering), custom utility 0 to 9.
  std::function<void(Connect&, int item)> EnhancedClipboardClick;
  std::function<void(Connect&, int item)> MultiClipboardClick;
  std::function<void(Connect&, int slot)> CustomUtilityClick;
  // Loads the hidden hot-key window and gives its handle.
  std::function<long()> LoadHotKeyWindow;
  std::function<void(long hWnd)> Hook_HotKey_Window;
  std::function<void(long hWnd)> Unhook_HotKey_Window;
  std::function<void()> ActivateHotkeys;

  // Task Tracker: resumes the paused task of the named project; true when there was one.
  std::function<bool(const std::string& projectName)> TimerRunning;
  // Presses the Task Tracker's Start (Pause, Resume) without showing it, handing it the IDE.
  std::function<void(vbide::VBE* vbe)> StartTaskTracker;

  // ---- What the command handlers run (set by the command module, addin/commands) ----
  // The launcher of the tool key: its selection checks and refusals, then the tool's window.
  // Module Stats and Project Stats are two keys of the one statistics launcher.
  std::function<void(std::string_view toolKey)> RunLauncher;
  std::function<void()> CloseInactiveWindows;
  std::function<void()> ClearImmediateWindow;
  // Puts the module header template of the component's type at its top; raises its failures.
  std::function<void(vbide::VBComponent* component)> AddModuleHeader;
  // The procedure-recoder command of the tool key on the active code pane of the IDE given, and
  // Auto Declare there.
  std::function<void(vbide::VBE*, std::string_view toolKey)> RecoderCommand;
  std::function<void(vbide::VBE*)> AutoDeclare;

  // ---- Tools of later subsystems that commands reach without a launcher ----
  // Project Backup: backs up the active project of gobjVBInstance.
  std::function<void()> DoZip;
  // The hot-key window's set-up dialog.
  std::function<void()> ShowFormForHotKeySetup;

  // ---- The code builders' error-handler writers (Control Coder's new event procedures and the
  // recoder use them) ----
  // Each inserts its standard handler into the named procedure around the line, unless it has one.
  using ErrorHandlerWriter = std::function<void(vbide::CodeModule& module, std::string_view procedure, long line)>;
  ErrorHandlerWriter Add_Show_Error_Code;
  ErrorHandlerWriter Add_Raise_Error_Code;
  ErrorHandlerWriter Add_Next_Error_Code;
  ErrorHandlerWriter Add_Blank_Error_Code;
  // Puts the named custom handler around the body lines of a new event procedure.
  std::function<void(vbide::CodeModule& module, vbide::VBComponent& component, std::string_view eventText,
                     std::string_view controlName, long bodyStart, long bodyEnd, std::string_view procedureKind,
                     std::string_view handlerName, std::string_view userName)>
      Create_Custom_Error_For_Control_Coder;
};

ConnectServices& Services();

}  // namespace qv
