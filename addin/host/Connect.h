// Connect: the add-in's connection object. The IDE creates one through QvCreateAddin and drives
// the whole add-in through its events: it puts the add-in's menu, toolbars and context commands
// into the IDE from the placement settings, binds each to its click sink, starts the background
// services, and takes all of it out again at disconnection.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/ConnectSinks.h"
#include "host/IdeSink.h"
#include "office/CommandBarEvents.h"
#include "office/CommandBars.h"
#include "vbide/AddinInstance.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbide/Events.h"
#include "vbide/designer/VBControl.h"

namespace vbide {
class VBE;
class VBComponent;
}  // namespace vbide

namespace qv {

// One command-bar entry the add-in made and the event source of its clicks. Both stay empty
// where the entry was not made.
struct CommandSink {
  office::CommandBarControlRef Control;
  std::shared_ptr<office::CommandBarEvents> Events;
};

class Connect;
struct TeardownRow;
struct ToolPlacementRow;
struct ToolRow;
enum class DesignerCommand;
const std::vector<TeardownRow>& TeardownRows();
using ClickHandler = void (Connect::*)(office::CommandBarControl& Ctrl, bool& handled, bool& CancelDefault);
using ClickFunction = std::function<void(office::CommandBarControl& Ctrl, bool& handled, bool& CancelDefault)>;

// A sink and the handler its clicks go to.
struct SinkRef {
  CommandSink Connect::*Sink;
  ClickHandler Click;
};
#define QV_SINK(name) ::qv::SinkRef{&::qv::Connect::name, &::qv::Connect::name##_Click}

class Connect : public vbide::AddinInstance {
 public:
  Connect();
  ~Connect() override;

  // ---- the IDE's add-in events ----
  void Initialize() override { AddinInstance_Initialize(); }
  void OnConnection(vbide::VBE& application, vbide::ext_ConnectMode connectMode, vbide::AddinInstance& addInInst,
                    vbide::CustomArray& custom) override;
  void OnAddInsUpdate(vbide::CustomArray& custom) override { IDTExtensibility_OnAddInsUpdate(custom); }
  void OnStartupComplete(vbide::CustomArray& custom) override;
  void OnBeginShutdown(vbide::CustomArray& custom) override { AddinInstance_OnBeginShutdown(custom); }
  void OnDisconnection(vbide::ext_DisconnectMode removeMode, vbide::CustomArray& custom) override;
  void Terminate() override { ReleaseIdeEvents(); }

  void AddinInstance_Initialize();
  void AddinInstance_OnConnection(vbide::VBE& application, int connectMode, vbide::AddinInstance& addInInst,
                                  vbide::CustomArray& custom);
  void AddinInstance_OnStartupComplete(vbide::CustomArray& custom);
  void AddinInstance_OnBeginShutdown(vbide::CustomArray& custom);
  void AddinInstance_OnDisconnection(int removeMode, vbide::CustomArray& custom);

  void IDTExtensibility_OnConnection(vbide::VBE& application, int connectMode, vbide::AddinInstance& addInInst,
                                     vbide::CustomArray& custom);
  void IDTExtensibility_OnStartupComplete(vbide::CustomArray& custom);
  void IDTExtensibility_OnAddInsUpdate(vbide::CustomArray& custom) {}
  void IDTExtensibility_OnDisconnection(int removeMode, vbide::CustomArray& custom) {}

  // ---- public fields ----
  vbide::VBE* VBInstance = nullptr;
  office::CommandBarControlRef mcbMultiClipboardCopy, mcbMultiClipboardPaste;
  office::CommandBarControlRef mobjSwapControlsCommandBar, mobjSelectedControlsCommandBar;
  office::CommandBarControlRef mobjCopyControlCode, mobjPasteControlCode;
  office::CommandBarRef mobjCommBar;
  office::CommandBarControlRef mobjDirtyProject_Tool;
  std::string mstrClipboard;

  // The code window's popups and the tables of their entries, filled by the commands that make
  // them: the recoder popup (slots from 1: its commands, up to 12 custom error handlers and an
  // unused slot; sized as the popup is built), the Enhanced Clipboard (0 to 3 of 0 to 21) and the
  // Multi Clipboard (1 to 21).
  office::CommandBarControlRef mcbProcRecoderPopup;
  std::vector<office::CommandBarControlRef> mcbProcRecoderItems;
  office::CommandBarControlRef mcbEnhancedClipboardPopup;
  std::array<office::CommandBarControlRef, 22> mcbEnhancedClipboardItems{};
  office::CommandBarControlRef mcbMultiClipboardPopup;
  std::array<office::CommandBarControlRef, 22> mcbMultiClipboardItems{};
  // The controls selected on a form designer, in the order they joined the selection: positions 1
  // to n (position 0 holds nothing), so that size() - 1 is their count.
  std::vector<vbide::VBControlRef> mobjSelectedControls{nullptr};

  // The IDE's event sinks the designer and component hooks bind: controls added, removed or
  // renamed on any designer (the Control Defaulter's and the Control Coder's), components added
  // and selected in any project.
  IdeSink evtControlHook, evtComponentsHook, evtControlCoderHook;
  // Binds the selection events of every designer of every project to the selected-controls hooks.
  void BindSelectedControlsHook();

  // The form designer's context menu (nullptr when the IDE has none); the sink of each of its
  // entries, made from its row (DesignerEntries()), and what a click on it runs, the row's command;
  // and the public member a selection entry is kept in (nullptr for the others).
  office::CommandBarRef DesignerMenu() const;
  CommandSink& DesignerSink(DesignerCommand command);
  ClickFunction DesignerClick(DesignerCommand command);
  office::CommandBarControlRef* DesignerSelectionMember(DesignerCommand command);

  // The menu item and the toolbar button of each tool the menu and toolbar walks place, made from
  // its row (ToolPlacements()): the sink of one, by row or by tool key (nullptr for a key that no
  // row places), and what a click on either runs, the tool's command.
  CommandSink& ToolSink(const ToolPlacementRow& row, bool onToolbar);
  CommandSink* ToolSink(std::string_view toolKey, bool onToolbar);
  ClickFunction ToolClick(std::string_view toolKey);

  // The item of each recoder command in the code window's "Pr&oc. Re-Coder" popup, made from its
  // row (Tools(), in the popup's order): the sink of a recoder command's item (std::logic_error for
  // a row of another tool). The popup's builder says what a click on it runs.
  CommandSink& RecoderSink(const ToolRow& tool);

#define QV_DECLARE_SINK(name) \
  CommandSink name;           \
  void name##_Click(office::CommandBarControl& Ctrl, bool& handled, bool& CancelDefault);
  QV_CONNECT_SINKS(QV_DECLARE_SINK)
#undef QV_DECLARE_SINK

  // ---- public methods ----
  void AddProcRecoderToCodeMenu();
  void Put_Current_Procedure_Recoder_Into_IDE(bool& beginGroup);
  void AddListMyCallersToCodeMenu(bool& beginGroup);
  void CreateQorvaneMenu(long position);
  void AddMultiClipboardToCodeMenu();

  // ---- the command-bar entries ----
  void PutAddinIntoIDE(const std::string& faceName, const std::string& toolKey, const std::string& caption,
                       office::CommandBarControlRef& control, const std::string& toolbarIndex, bool& beginGroup,
                       const std::string& placement);
  void Put_DirtyProject_Into_IDE(const std::string& toolbarIndex, const std::string& placement, bool& beginGroup);
  static void DeleteCommandBarControl(office::CommandBarControlRef& control);
  void MakeToolbarVisible(bool placed);
  // The Task Tracker's Start, Pause or Resume, the window made when there is none and not shown;
  // errors ignored.
  void StartTaskTracker();

  // Binds the sink to the control it holds, as setting the WithEvents field does; error 5 when
  // no control was made.
  void BindSink(const SinkRef& sink);
  void BindSink(CommandSink& sink, ClickFunction click);

  // The own top-level menu (nothing when the options leave it out), whether start-up completed,
  // and the OS version code of this connection.
  office::CommandBarControlRef OwnMenu() const { return mobjOwnMenu; }
  bool Started() const { return mblnStarted; }
  int OSVersion() const { return mintOSVersion; }

 private:
  // The command of an IDE-menu entry: its tool's launcher, or the action of a tool without one.
  void RunToolCommand(CommandSink Connect::*sink);
  // Two per placed tool, in ToolPlacements() order: its menu item, then its toolbar button.
  std::vector<CommandSink> mToolSinks;
  // One per designer entry, in DesignerEntries() order.
  std::vector<CommandSink> mDesignerSinks;
  // One per recoder command, at its popup place less one.
  std::vector<CommandSink> mRecoderSinks;
  // The Project Explorer's file commands: the selected component's first file, the active
  // project's file; each passes over every failure.
  std::string SelectedFileName() const;
  std::string ActiveProjectFileName() const;
  void OpenFolderOfFile(const std::string& fileName);
  void OpenFileInNotepad(const std::string& fileName);
  void RevertToSavedVersion(vbide::VBComponent* component);

  // The reporter in place before the add-in's error window, put back when the add-in goes.
  vb::ErrorReporter mPreviousReporter;

  office::CommandBars& Bars() const;
  void PlaceOwnToolbar();
  void PlaceOwnMenu();
  void PlaceTools(bool inMenu);
  void PlaceTaskTrackerBar();
  void PlaceIdeMenuCommands();
  void PlaceDesignerCommands();
  void PlaceCodeWindowCommands();
  void PlaceMailingList();
  void StartServices();
  void ClearWorkspaceFiles();
  void HideEntries();
  void SaveTaskTrackerBar();
  void TearDown();
  void SaveOwnToolbar();
  void CloseRemainingWindows();
  void ReleaseIdeEvents();
  void UnloadForm(std::string_view name);
  void DeleteSink(CommandSink& sink);
  void DeleteRecoderPopup();
  void DeleteEnhancedClipboardPopup();
  void DeleteMultiClipboardPopup();
  void DeleteTaskTracker();
  void DeleteDirtyProject();
  void DeleteDesignerEntries();
  void objVBBuildEvents_EnterRunMode();
  void evtProjectsHook_ItemAdded(const vbide::ProjectRef& project);
  // The wheel: the project events and, through them, the component events of the active project,
  // whose selections renew the hook on the MDI client window.
  void SetUpMouseWheel(vbide::VBE& vbe);
  void ProjectEvent_ItemActivated(const vbide::ProjectRef& project);
  void ComponentEvent_ItemSelected();

  friend const std::vector<TeardownRow>& TeardownRows();

  int mintOSVersion = 0;
  // When this connection began (SessionStartStamp): what was built since is this session's.
  long long mlngConnectedAt = 0;
  // The start stopped at a fault of the add-in itself (StartFaults): it read and placed nothing.
  bool mblnStartRefused = false;
  bool mblnUseOwnMenu = false;
  office::CommandBarControlRef mobjOwnMenu;
  office::CommandBarRef mobjActiveMenuBar;
  bool mblnTaskTrackerPlaced = false;
  // Whether this connection made the "Task Tracker" bar it holds: only such a bar is deleted.
  bool mblnTaskTrackerBarMade = false;
  bool mblnStarted = false;
  // The hot-key window's handle once its window procedure was replaced; 0 before, so that
  // disconnection puts back only a procedure it saved.
  long mlngHotKeyWindow = 0;
  bool mblnWheelHooked = false;

  vbide::VBE* mobjExtensibilityVBE = nullptr;
  vbide::VBBuildEvents* objVBBuildEvents = nullptr;
  vbide::EventToken mlngBuildEventsToken = 0;
  IdeSink evtProjectsHook, evtSelectedControlsHook;
  IdeSink ProjectEvent, ComponentEvent;
};

}  // namespace qv
