// What the connection, start-up completion, shutdown and disconnection ask of the layers built
// on top of the host (the command handlers, the designer and editing aids, the task tools). Those
// layers link against this one, not the other way round, so each sets its entry points here when
// its library loads; an entry nobody has set is passed over, leaving the step with nothing to do.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
struct DesignerEntryRow;
enum class DesignerCommand;

struct ConnectServices {
  // What makes the add-in unfit to start, each said in full (a launcher name two tools' files
  // registered ...); the connection stops at its first step when there is any.
  std::function<std::vector<std::string>()> StartFaults;
  // Command routing: the wheel-mouse hook on the IDE's MDI client window, the new-project
  // defaults applied when start-up completes.
  std::function<void(vbide::VBE&)> SetUpMouseWheel;
  std::function<void()> Unhook_Mouse_Wheel;
  std::function<void()> Hook_Mouse_Wheel;
  std::function<void()> ApplyNewProjectDefaults;
  // The hooks on the IDE's project and selection events, and those a tool's connection binds
  // before its designer entry is placed (Control Coder's, Control Defaulter's).
  std::function<void(Connect&, DesignerCommand tool)> BindToolHooks;
  std::function<void(Connect&, const std::shared_ptr<vbide::VBProject>&)> evtProjectsHook_ItemAdded;
  std::function<void(Connect&, const std::shared_ptr<vbide::VBControl>&)> evtSelectedControlsHook_ItemAdded;
  std::function<void(Connect&, const std::shared_ptr<vbide::VBControl>&)> evtSelectedControlsHook_ItemRemoved;
  // The form designer's context entries (DesignerEntries()). Places the rows given, which share
  // one error-window procedure, as their placing says (the begin-group flag is the caller's); makes
  // a selection entry for a control's name (for Paste, the name of the control whose code was
  // copied), or nullptr; and runs an entry's command when it is clicked (the entry is passed on).
  std::function<void(Connect&, const std::vector<const DesignerEntryRow*>& rows, bool& beginGroup)>
      PlaceDesignerEntries;
  std::function<std::shared_ptr<office::CommandBarControl>(Connect&, DesignerCommand, const std::string& controlName)>
      AddDesignerSelectionEntry;
  std::function<void(Connect&, DesignerCommand, office::CommandBarControl&)> DesignerEntryClick;
  // The code window's "Pr&oc. Re-Coder" popup; the begin-group flag is the caller's.
  std::function<void(Connect&, bool& beginGroup)> Put_Current_Procedure_Recoder_Into_IDE;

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
