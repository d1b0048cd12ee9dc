// The click handlers of Connect's command-bar entries. A tool's menu item, toolbar button and
// Project Explorer command all go, by the tool key that the entry was placed under, to the one
// dispatcher that hot keys use too (RunTool, ToolDispatch.cpp), which runs what the tool's row says. Every handler that only
// forwards runs with errors ignored, reports nothing and leaves `handled` and `CancelDefault` as
// the IDE passed them. What a handler calls lives in the layers above the host, which fill
// Services() when the add-in loads; a command whose tool is not there yet does nothing.
#include "core/Mailto.h"
#include "core/MakerAddresses.h"
#include "core/ToolIdentity.h"
#include "core/modGeneral.h"
#include "core/modGeneralWindows.h"
#include "host/Connect.h"
#include "host/ConnectServices.h"
#include "host/ConnectTables.h"
#include "host/ToolDispatch.h"
#include "host/ConnectGlobals.h"
#include "vbide/VBE.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/ObjectRef.h"
#include "vbrt/runtime/Shell.h"

namespace qv {

using vb::Obj;

namespace {

// The tool key an IDE-menu command was placed under.
std::string_view ToolKeyOf(CommandSink Connect::*sink) {
  for (const auto& row : IdeMenuCommands())
    if (row.Sink.Sink == sink) return row.ToolKey;
  return {};
}

// Runs a forwarding command with errors ignored.
template <class Body>
void Forward(Body&& body) {
  vb::Try(std::forward<Body>(body));
}

}  // namespace

ClickFunction Connect::ToolClick(std::string_view toolKey) {
  return [this, toolKey](office::CommandBarControl&, bool&, bool&) { RunTool(toolKey, VBInstance); };
}

void Connect::RunToolCommand(CommandSink Connect::*sink) {
  const std::string_view key = ToolKeyOf(sink);
  if (!key.empty()) RunTool(key, VBInstance);
}

#define QV_ROUTED_HANDLER(name)                                                \
  void Connect::name##_Click(office::CommandBarControl&, bool&, bool&) {      \
    RunToolCommand(&Connect::name);                                            \
  }
QV_ROUTED_HANDLER(Window_Menu_Close_All_Inactive_Windows_Handler)
QV_ROUTED_HANDLER(ImmWindow_ClearImmediateWindow_Handler)
QV_ROUTED_HANDLER(ProjWin_Form_Module_Stats_Handler)
QV_ROUTED_HANDLER(ProjWin_Modules_Module_Stats_Handler)
QV_ROUTED_HANDLER(ProjWin_Project_Stats_Handler)
QV_ROUTED_HANDLER(ProjWin_TabController_Handler)
QV_ROUTED_HANDLER(ProjWin_AutoAccessKeys_Handler)
QV_ROUTED_HANDLER(ProjWin_StandardsMonitor_Handler)
QV_ROUTED_HANDLER(ProjWin_MenuCopier_Handler)
QV_ROUTED_HANDLER(ProjWin_MassPropertyUpdater_Handler)
#undef QV_ROUTED_HANDLER

#define QV_EMPTY_HANDLER(name) \
  void Connect::name##_Click(office::CommandBarControl&, bool&, bool&) {}
QV_EMPTY_HANDLER(cbCode_Cur_Proc_Recoder)
QV_EMPTY_HANDLER(cbMultiClipboard)
#undef QV_EMPTY_HANDLER

// The clipboards' and the custom utilities' entries run the editing aids' commands, which pass
// over their own failures.
#define QV_NUMBERED_HANDLER(name, service, number)                                  \
  void Connect::name##_Click(office::CommandBarControl&, bool&, bool&) {            \
    if (Services().service) vb::Try([&] { Services().service(*this, number); });   \
  }
QV_NUMBERED_HANDLER(evtEnhancedClipboard_Copy, EnhancedClipboardClick, 0)
QV_NUMBERED_HANDLER(evtEnhancedClipboard_CopyProcedure, EnhancedClipboardClick, 1)
QV_NUMBERED_HANDLER(evtEnhancedClipboard_Clear, EnhancedClipboardClick, 2)
QV_NUMBERED_HANDLER(evtEnhancedClipboard_Paste, EnhancedClipboardClick, 3)
#define QV_MULTI_CLIP_HANDLER(n) QV_NUMBERED_HANDLER(evtMultiClipCopy##n, MultiClipboardClick, n)
QV_MULTI_CLIP_HANDLER(1) QV_MULTI_CLIP_HANDLER(2) QV_MULTI_CLIP_HANDLER(3) QV_MULTI_CLIP_HANDLER(4)
QV_MULTI_CLIP_HANDLER(5) QV_MULTI_CLIP_HANDLER(6) QV_MULTI_CLIP_HANDLER(7) QV_MULTI_CLIP_HANDLER(8)
QV_MULTI_CLIP_HANDLER(9) QV_MULTI_CLIP_HANDLER(10) QV_MULTI_CLIP_HANDLER(11) QV_MULTI_CLIP_HANDLER(12)
QV_MULTI_CLIP_HANDLER(13) QV_MULTI_CLIP_HANDLER(14) QV_MULTI_CLIP_HANDLER(15) QV_MULTI_CLIP_HANDLER(16)
QV_MULTI_CLIP_HANDLER(17) QV_MULTI_CLIP_HANDLER(18) QV_MULTI_CLIP_HANDLER(19) QV_MULTI_CLIP_HANDLER(20)
QV_MULTI_CLIP_HANDLER(21)
#undef QV_MULTI_CLIP_HANDLER
#define QV_CUSTOM_UTIL_HANDLER(n) QV_NUMBERED_HANDLER(CustomUtil##n##_MenuHandler, CustomUtilityClick, n)
QV_CUSTOM_UTIL_HANDLER(0) QV_CUSTOM_UTIL_HANDLER(1) QV_CUSTOM_UTIL_HANDLER(2) QV_CUSTOM_UTIL_HANDLER(3)
QV_CUSTOM_UTIL_HANDLER(4) QV_CUSTOM_UTIL_HANDLER(5) QV_CUSTOM_UTIL_HANDLER(6) QV_CUSTOM_UTIL_HANDLER(7)
QV_CUSTOM_UTIL_HANDLER(8) QV_CUSTOM_UTIL_HANDLER(9)
#undef QV_CUSTOM_UTIL_HANDLER
#undef QV_NUMBERED_HANDLER

// The "Task Tracker" bar's button starts, pauses or resumes the clock without opening the window.
void Connect::TaskTracker_Toolbar_Click(office::CommandBarControl&, bool&, bool&) {
  Forward([&] { StartTaskTracker(); });
}

void Connect::StartTaskTracker() {
  Forward([&] {
    if (Services().StartTaskTracker) Services().StartTaskTracker(VBInstance);
  });
}

void Connect::evtListMyCallers_Click(office::CommandBarControl&, bool&, bool&) {
  if (Services().ListMyCallers) Services().ListMyCallers(*this);
}

// The designer's context entries run the designer tools' commands, which report their own errors.
ClickFunction Connect::DesignerClick(DesignerCommand command) {
  return [this, command](office::CommandBarControl& Ctrl, bool&, bool&) {
    if (Services().DesignerEntryClick) Services().DesignerEntryClick(*this, command, Ctrl);
  };
}

// ---- Project Explorer file commands ----

std::string Connect::SelectedFileName() const {
  std::string file;
  Forward([&] { file = Obj(Obj(VBInstance).SelectedVBComponent()).FileNames(1); });
  return file;
}

std::string Connect::ActiveProjectFileName() const {
  std::string file;
  Forward([&] { file = Obj(Obj(VBInstance).ActiveVBProject()).FileName(); });
  return file;
}

// The folder is handed over as one argument, whatever it holds; a component or project that was
// never saved has none, and nothing is started for it.
void Connect::OpenFolderOfFile(const std::string& fileName) {
  Forward([&] {
    const std::string folder = GetPathOnly(fileName);
    if (folder.empty()) return;
    vb::Shell(std::vector<std::string>{"Explorer.exe", folder}, vb::vbMaximizedFocus);
  });
}

// A file that opens in no text editor is told, with what to set: the command has no other way
// to show that it did nothing.
void Connect::OpenFileInNotepad(const std::string& fileName) {
  if (fileName.empty()) return;
  const std::optional<vb::VbError> failed =
      vb::Try([&] { vb::Shell(std::vector<std::string>{"NotePad.exe", fileName}, vb::vbMaximizedFocus); });
  if (failed) Forward([&] { vb::MsgBox(failed->Description, vb::vbOKOnly | vb::vbExclamation); });
}

void Connect::RevertToSavedVersion(vbide::VBComponent* component) {
  Forward([&] { Obj(component).Reload(); });
  Forward([&] { Obj(component).Activate(); });
}

void Connect::ProjExp_Project_OpenFileOfFolder_Handler_Click(office::CommandBarControl&, bool&, bool&) {
  OpenFolderOfFile(ActiveProjectFileName());
}
void Connect::ProjExp_Forms_OpenFileOfFolder_Handler_Click(office::CommandBarControl&, bool&, bool&) {
  OpenFolderOfFile(SelectedFileName());
}
void Connect::ProjExp_Modules_OpenFileOfFolder_Handler_Click(office::CommandBarControl&, bool&, bool&) {
  OpenFolderOfFile(SelectedFileName());
}
void Connect::ProjExp_Project_OpenFileInNotepad_Handler_Click(office::CommandBarControl&, bool&, bool&) {
  OpenFileInNotepad(ActiveProjectFileName());
}
void Connect::ProjExp_Forms_OpenFileInNotepad_Handler_Click(office::CommandBarControl&, bool&, bool&) {
  OpenFileInNotepad(SelectedFileName());
}
void Connect::ProjExp_Modules_OpenFileInNotepad_Handler_Click(office::CommandBarControl&, bool&, bool&) {
  OpenFileInNotepad(SelectedFileName());
}
void Connect::ProjExp_Forms_RevertToSavedVersion_Handler_Click(office::CommandBarControl&, bool&, bool&) {
  std::shared_ptr<vbide::VBComponent> component;
  Forward([&] { component = Obj(VBInstance).SelectedVBComponent(); });
  RevertToSavedVersion(component.get());
}
void Connect::ProjExp_Modules_RevertToSavedVersion_Handler_Click(office::CommandBarControl& ctrl, bool& handled,
                                                                  bool& cancelDefault) {
  ProjExp_Forms_RevertToSavedVersion_Handler_Click(ctrl, handled, cancelDefault);
}

void Connect::MailingList_MenuHandler_Click(office::CommandBarControl&, bool&, bool&) {
  vb::Guard("Connect", "MailingList_MenuHandler_Click", [] {
    OpenWebAddress(ReadAddress(MailingListWebPage));
  });
}

}  // namespace qv
