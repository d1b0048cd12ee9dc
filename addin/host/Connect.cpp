// The connection's life: placing the menu, toolbars and context commands from the rows and the
// placement settings at connection, the services started, and the teardown at disconnection.
#include "host/Connect.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "codemodel/modVBIDEFunctions.h"
#include "core/DefaultSettings.h"
#include "core/modGeneral.h"
#include "core/modRegistry.h"
#include "core/MakerAddresses.h"
#include "core/OptionKeys.h"
#include "core/ToolIdentity.h"
#include "core/ToolKeys.h"
#include "core/ToolOrder.h"
#include "core/frmAbout.h"
#include "core/frmVBError.h"
#include "core/modOSVersion.h"
#include "core/modSettings.h"
#include "forms/Form.h"
#include "host/ButtonFaces.h"
#include "host/ConnectServices.h"
#include "host/ConnectTables.h"
#include "host/frmTimerForm.h"
#include "host/ConnectGlobals.h"
#include "registry/Settings.h"
#include "vbide/VBE.h"
#include "vbrt/clock/Clock.h"
#include "vbrt/edge/App.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWrite.h"
#include "vbrt/runtime/Clipboard.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/ObjectRef.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Text.h"


namespace qv {

namespace fs = std::filesystem;

ConnectServices& Services() {
  static ConnectServices services;
  return services;
}

namespace {

constexpr std::string_view kModule = "Connect";
constexpr std::string_view kInMenu = " in Menu";
constexpr std::string_view kOnToolbar = " on Toolbar";
// In section "TT": whether the Task Tracker bar shows, as the last disconnection left it.
constexpr std::string_view kTaskTrackerBarVisible = "sadfgmadgn56udsfgsdfgsdfg";

using vb::Obj;

// The connection goes on past a statement that fails with 5 (an argument the IDE refuses, such
// as the events of a control that was not made) or 339 (a component that is not registered);
// any other error ends it.
template <class Body>
void Step(Body&& body) {
  vb::IgnoreErrors({vb::vbErrInvalidProcedureCall, 339}, std::forward<Body>(body));
}

// The gates of the context commands count as on unless they read exactly "False", so a missing
// key (read as "") leaves the command on.
bool ReadsFalse(std::string_view key) { return Options::ReadText(key) == FlagFalse; }

// Preserve Clipboard, by the check box's rule (StateSetting), read under `appName` since the first
// read comes before the connection fixes gstrAppName. A value that reads as no flag counts as off,
// unreported, so a mistyped option costs the clipboard text, not the rest of the start-up.
bool PreserveClipboard(std::string_view appName) {
  const std::string text = vb::GetSetting(appName, SectionOptions, setting::PreserveClipboard.Key, setting::PreserveClipboard.Default);
  return FlagOfText(text).value_or(false);
}

std::string AddinVersionText() { return std::to_string(vb::App().Major) + "." + std::to_string(vb::App().Minor); }

std::string AddinDescription() {
  const std::string paragraphBreak = "\r\n\r\n";
  return gstrAppName + " V" + AddinVersionText() +
         " is an integrated feature packed add-in tool for Microsoft\xAE Visual Basic 6; a major enhancement to its "
         "IDE." +
         paragraphBreak + "It provides 42 add-ins plus many other functions that provide real productivity gains. " +
         paragraphBreak +
         "It helps to remove some of the repetitive elements in VB programming, this allows you to focus on your "
         "more important tasks. The tool is designed to be highly integrated and configurable to suit your "
         "particular requirements." +
         paragraphBreak + "For the latest information visit " + ReadAddress(AddinWebPage) + ".";
}

office::CommandBarRef BarByText(office::CommandBars& bars, std::string_view bar) {
  bool digits = !bar.empty() && bar.find_first_not_of("0123456789") == std::string_view::npos;
  return digits ? bars.Item(vb::CLng(bar)) : bars.Item(bar);
}

}  // namespace

// The add-in's own version, which its menu, toolbar and description show.
Connect::Connect()
    : mToolSinks(2 * ToolPlacements().size()),
      mDesignerSinks(DesignerEntries().size()),
      mRecoderSinks(std::ranges::count(Tools(), ToolAction::Recoder, &ToolRow::Action)) {
  std::string_view version = AddinVersion;
  auto point = version.find('.');
  vb::App().Major = vb::CLng(version.substr(0, point));
  vb::App().Minor = vb::CLng(version.substr(point + 1));
  // From its creation on, every error the add-in's handlers report shows in its error window.
  mPreviousReporter = InstallErrorWindow();
}

Connect::~Connect() {
  ReleaseIdeEvents();
  vb::SetErrorReporter(mPreviousReporter);
}

office::CommandBars& Connect::Bars() const { return Obj(Obj(VBInstance).CommandBars()); }

// The IDE raises the add-in designer's event and then calls the extensibility interface's
// method of the same name; the designer's work comes first.
void Connect::OnConnection(vbide::VBE& application, vbide::ext_ConnectMode connectMode,
                           vbide::AddinInstance& addInInst, vbide::CustomArray& custom) {
  AddinInstance_OnConnection(application, connectMode, addInInst, custom);
  IDTExtensibility_OnConnection(application, connectMode, addInInst, custom);
}

void Connect::OnStartupComplete(vbide::CustomArray& custom) {
  AddinInstance_OnStartupComplete(custom);
  IDTExtensibility_OnStartupComplete(custom);
}

void Connect::OnDisconnection(vbide::ext_DisconnectMode removeMode, vbide::CustomArray& custom) {
  AddinInstance_OnDisconnection(removeMode, custom);
  IDTExtensibility_OnDisconnection(removeMode, custom);
}

// ---- start ----

void Connect::AddinInstance_Initialize() {
  // Runs before the connection has fixed gstrAppName; every failure is passed over.
  vb::Try([&] {
    if (PreserveClipboard(GetAppName())) mstrClipboard = vb::Clipboard().GetText();
  });
}

void Connect::AddinInstance_OnConnection(vbide::VBE& application, int connectMode, vbide::AddinInstance& addInInst,
                                         vbide::CustomArray& custom) {
  mlngConnectedAt = SessionStartStamp();
  mblnStartRefused = false;
  vb::Guard(kModule, "AddinInstance_OnConnection", [&] {
    if (Services().StartFaults)
      if (const std::vector<std::string> faults = Services().StartFaults(); !faults.empty()) {
        mblnStartRefused = true;
        vb::Raise(vb::vbErrInvalidProcedureCall, {},
                  "Invalid procedure call or argument: the add-in can't start: " + vb::Join(faults, "; "));
      }
    gstrAppName = GetAppName();
    Step([&] { addInInst.Description = AddinDescription(); });
    addInInst.DisplayName = gstrAppName + " V" + AddinVersionText();
    mintOSVersion = Get_OS_Version();
    gintOSVersion = mintOSVersion;
    CreateDefaultSettings();
    VBInstance = &application;
    gobjVBInstance = &application;
    evtProjectsHook.Release();
    evtProjectsHook.Connect(application.Events().VBProjectsEvents().ItemAdded,
                            [this](const vbide::ProjectRef& project) { evtProjectsHook_ItemAdded(project); });
    PlaceOwnToolbar();
    PlaceOwnMenu();
    // Before the first face is pasted: the flags choose the picture set.
    SetOSVersion(mintOSVersion);
    PlaceTools(true);
    PlaceTools(false);
    PlaceTaskTrackerBar();
    PlaceIdeMenuCommands();
    PlaceDesignerCommands();
    PlaceCodeWindowCommands();
    // The own toolbar shows only now, with every button on it.
    if (setting::UseOwnToolbar.Read() == 1) Step([&] { Obj(mobjCommBar).Visible(true); });
    if (Services().PutCustomUtilitiesIntoIDE) Step([&] { Services().PutCustomUtilitiesIntoIDE(*this); });
    // The IDE's own setting for opening code and designer windows maximised.
    Step([&] {
      SetRegistryValue(reg::HKEY_CURRENT_USER, "SOFTWARE\\Microsoft\\Visual Basic\\6.0", "MDIMaximized", 1,
                       setting::MaximiseForms.Read() ? "1" : "0");
    });
    if (PlacementOn(CopyControlCodeKey, SuffixFormDesigner)) {
      vb::FormInstance<frmTimerForm>().UsingCopyControlCode = true;
      BindSelectedControlsHook();
    }
    auto& timer = vb::FormInstance<frmTimerForm>();
    if (vb::Trim(timer.UsingDirtyProject).empty()) timer.UsingDirtyProject = FlagFalse;
    timer.VBInstance = VBInstance;
    timer.SetUpForm();
    PlaceMailingList();
    StartServices();
    // Every face went through the clipboard.
    vb::Clipboard().Clear();
    if (PreserveClipboard(gstrAppName)) vb::Clipboard().SetText(mstrClipboard);
  });
}

void Connect::PlaceOwnToolbar() {
  if (setting::UseOwnToolbar.Read() != 1) {
    gstrToolbarIndex = "2";
    return;
  }
  Step([&] { mobjCommBar = Bars().Add(gstrAppName + " V" + AddinVersionText() + " Toolbar"); });
  Step([&] { Obj(mobjCommBar).Position(static_cast<int>(setting::OwnToolbarPosition.Read())); });
  Step([&] { Obj(mobjCommBar).RowIndex(setting::OwnToolbarRowIndex.Read()); });
  Step([&] { Obj(mobjCommBar).Left(setting::OwnToolbarLeft.Read()); });
  Step([&] { Obj(mobjCommBar).Top(setting::OwnToolbarTop.Read()); });
  gstrToolbarIndex = std::to_string(Obj(mobjCommBar).Index());
}

void Connect::PlaceOwnMenu() {
  if (setting::UseOwnMenu.Read() == 1) {
    long position = setting::OwnMenuPosition.Read();
    mblnUseOwnMenu = true;
    CreateQorvaneMenu(position);
  } else {
    mblnUseOwnMenu = false;
  }
}

void Connect::CreateQorvaneMenu(long position) {
  vb::Guard(kModule, "CreateQorvaneMenu", [&] {
    mobjActiveMenuBar = Bars().ActiveMenuBar();
    mobjOwnMenu = mobjActiveMenuBar->Controls().Add(office::msoControlPopup, office::msoCustomControlId, {}, position, true);
    mobjOwnMenu->Caption("Qorvan&e V" + AddinVersionText());
  });
}

void Connect::BindSink(const SinkRef& sink) {
  BindSink(this->*sink.Sink, [this, click = sink.Click](office::CommandBarControl& control, bool& handled,
                                                        bool& cancel) { (this->*click)(control, handled, cancel); });
}

void Connect::BindSink(CommandSink& sink, ClickFunction click) {
  sink.Events = Obj(VBInstance).Events().CommandBarEvents(sink.Control);
  sink.Events->Bind(std::move(click));
}

void Connect::PlaceTools(bool inMenu) {
  const std::string_view suffix = inMenu ? SuffixMenu : SuffixToolbar;
  const std::string place(inMenu ? kInMenu : kOnToolbar);
  bool beginGroup = (inMenu ? setting::MenuBeginGroup : setting::ToolbarSeparator).Read();
  // Each tool once, at its first place: a control placed twice would leave the first one in the
  // IDE for good, since the tool's member keeps only the second for the disconnection to remove.
  const auto order = ReadToolOrder(inMenu ? SectionMenuOrder : SectionToolbarOrder);
  for (const std::string& value : order ? order->Values : std::vector<std::string>{}) {
    if (value == PlacementFlag(SeparatorKey, suffix)) {
      beginGroup = true;
      continue;
    }
    if (!inMenu && value == PlacementFlag(DirtyProjectKey, suffix)) {
      bool noGroup = false;
      Put_DirtyProject_Into_IDE(gstrToolbarIndex, place, noGroup);
      continue;
    }
    const ToolPlacementRow* row = nullptr;
    for (const auto& tool : ToolPlacements())
      if (value == PlacementFlag(tool.Tool->Key, suffix)) row = &tool;
    if (!row) continue;
    const ToolRow& tool = *row->Tool;
    CommandSink& entry = ToolSink(*row, !inMenu);
    PutAddinIntoIDE(std::string(tool.Face), std::string(tool.Key),
                    std::string(inMenu ? tool.MenuCaption : tool.ToolbarTip), entry.Control, gstrToolbarIndex,
                    beginGroup, place);
    if (tool.Key == ClipboardRingKey && PlacementOn(ClipboardRingKey, suffix))
      vb::FormInstance<frmTimerForm>().UsingClipboardRing = true;
    if (tool.Key == TaskTrackerKey && entry.Control) mblnTaskTrackerPlaced = true;
    Step([&] { BindSink(entry, ToolClick(tool.Key)); });
  }
}

CommandSink& Connect::ToolSink(const ToolPlacementRow& row, bool onToolbar) {
  return mToolSinks.at(2 * row.Index + (onToolbar ? 1 : 0));
}

CommandSink* Connect::ToolSink(std::string_view toolKey, bool onToolbar) {
  for (const auto& row : ToolPlacements())
    if (row.Tool->Key == toolKey) return &ToolSink(row, onToolbar);
  return nullptr;
}

void Connect::PutAddinIntoIDE(const std::string& faceName, const std::string& toolKey, const std::string& caption,
                              office::CommandBarControlRef& control, const std::string& toolbarIndex, bool& beginGroup,
                              const std::string& placement) {
  vb::Guard(kModule, "PutAddinIntoIDE", [&] {
    if (placement == kInMenu && PlacementOn(toolKey, SuffixMenu)) {
      if (!mblnUseOwnMenu) {
        control = Bars().Item("Add-Ins")->Controls().Add();
        control->Caption(caption);
        if (beginGroup) {
          control->BeginGroup(true);
          beginGroup = false;
        }
      } else {
        // The own menu never shows a separator; the flag stays set for the next item.
        control = Obj(mobjOwnMenu).CommandBar()->Controls().Add(office::msoControlButton, 2);
        control->Caption(caption);
      }
      PutImageIntoClipboard(faceName);
      control->PasteFace();
    }
    if (placement == kOnToolbar && PlacementOn(toolKey, SuffixToolbar)) {
      control = Bars().Item(vb::CInt(toolbarIndex))->Controls().Add();
      control->TooltipText(caption);
      control->BeginGroup(beginGroup);
      beginGroup = false;
      PutImageIntoClipboard(faceName);
      control->PasteFace();
    }
  });
}

void Connect::Put_DirtyProject_Into_IDE(const std::string& toolbarIndex, const std::string& placement,
                                        bool& beginGroup) {
  vb::Guard(kModule, "Put_DirtyProject_Into_IDE", [&] {
    if (placement != kOnToolbar || !PlacementOn(DirtyProjectKey, SuffixToolbar)) return;
    mobjDirtyProject_Tool = Bars().Item(vb::CInt(toolbarIndex))->Controls().Add();
    mobjDirtyProject_Tool->TooltipText("Dirty Project");
    mobjDirtyProject_Tool->BeginGroup(beginGroup);
    beginGroup = false;
    mobjDirtyProject_Tool->Tag(std::string(DirtyProjectTag));
    gobjDirtyProjectButton = mobjDirtyProject_Tool;
    auto& timer = vb::FormInstance<frmTimerForm>();
    vb::Clipboard().SetData(timer.ImageControl(DirtyFacesFor(mintOSVersion).NotDirty).Picture());
    mobjDirtyProject_Tool->PasteFace();
    timer.UsingDirtyProject = FlagTrue;
  });
}

void Connect::DeleteCommandBarControl(office::CommandBarControlRef& control) {
  // A tool that was never placed has no control: nothing to delete, and no error to raise and pass over.
  if (!control) return;
  vb::Try([&] { Obj(control).Delete(); });
}

void Connect::MakeToolbarVisible(bool placed) {
  vb::Guard(kModule, "MakeToolbarVisible", [&] {
    if (!placed || Obj(VBInstance).VBProjects().Count() == 0) return;
    if (Services().TimerRunning)
      for (const auto& project : VBInstance->VBProjects())
        if (Services().TimerRunning(project->Name())) break;
    // A connection that could neither add nor find the "Task Tracker" bar has none to show.
    if (!gobjTaskTrackerBar) return;
    // Never saved, the bar shows; a value that reads as no truth value is named once and shows it too.
    gobjTaskTrackerBar->Visible(ReadSectionFlag(SectionTaskTracker, kTaskTrackerBarVisible, true));
  });
}

// The bar is looked for by its name when it cannot be added (the IDE was busy, or a bar of that
// name is left over); without one there is no Task Tracker button, rather than one on the IDE's
// own "Standard" bar, which disconnection would then delete. Either way the connection goes on.
void Connect::PlaceTaskTrackerBar() {
  gobjTaskTrackerBar = nullptr;
  gobjTaskTrackerButton = nullptr;
  mblnTaskTrackerBarMade = false;
  vb::Try([&] {
    gobjTaskTrackerBar = Bars().Add("Task Tracker", office::msoBarTop, false, false);
    mblnTaskTrackerBarMade = true;
  });
  if (!gobjTaskTrackerBar) vb::Try([&] { gobjTaskTrackerBar = Bars().Item("Task Tracker"); });
  if (!gobjTaskTrackerBar) return;
  Step([&] { gobjTaskTrackerButton = gobjTaskTrackerBar->Controls().Add(); });
  Step([&] { Obj(gobjTaskTrackerButton).Style(office::msoButtonCaption); });
  Step([&] { Obj(gobjTaskTrackerButton).Caption("Task Tracker"); });
  Step([&] { Obj(gobjTaskTrackerButton).TooltipText("Track your time on a task"); });
  Step([&] { Obj(gobjTaskTrackerButton).Enabled(true); });
  Step([&] { Obj(gobjTaskTrackerButton).OnAction("ToolBar_Click"); });
  TaskTracker_Toolbar.Control = gobjTaskTrackerButton;
  Step([&] { BindSink(QV_SINK(TaskTracker_Toolbar)); });
  auto position = [&](std::string_view key, std::string_view fallback) {
    return vb::CLng(vb::GetSetting(gstrAppName, SectionTaskTracker, key, fallback));
  };
  Step([&] { gobjTaskTrackerBar->Position(static_cast<int>(position("w4sdfhsertsdfhgssdv", "1"))); });
  Step([&] { gobjTaskTrackerBar->Top(position("ergsdfgs5dfgsdfgaf234", "0")); });
  Step([&] { gobjTaskTrackerBar->Left(position("rrfsvdfvbsfdbsbsfgbsgfb", "0")); });
  Step([&] { gobjTaskTrackerBar->RowIndex(position("dsfgsdfsdfg5wgdfabg", "-1")); });
  MakeToolbarVisible(mblnTaskTrackerPlaced);
}

void Connect::PlaceIdeMenuCommands() {
  const bool explorerGroup = setting::ProjectExplorerSeparator.Read();
  bool explorerGroups[3] = {explorerGroup, explorerGroup, explorerGroup};  // bars 30, 31, 32
  const bool windowGroup = setting::CloseWindowMenuSeparator.Read();
  std::string flagKey;
  bool flagOn = false;
  for (const auto& row : IdeMenuCommands()) {
    if (PlacementFlag(row.ToolKey, row.Suffix) != flagKey) {
      flagKey = PlacementFlag(row.ToolKey, row.Suffix);
      flagOn = PlacementOn(row.ToolKey, row.Suffix);
    }
    if (!flagOn) continue;
    CommandSink& entry = this->*row.Sink.Sink;
    Step([&] { entry.Control = BarByText(Bars(), row.Bar)->Controls().Add(); });
    Step([&] { Obj(entry.Control).Caption(std::string(row.Caption)); });
    bool group = false;
    switch (row.Group) {
      case IdeMenuGroup::Window:
        group = windowGroup;
        break;
      case IdeMenuGroup::Immediate:
        group = setting::ImmediateWindowSeparator.Read();
        break;
      case IdeMenuGroup::ProjectExplorer: {
        bool& barGroup = explorerGroups[vb::CLng(row.Bar) - 30];
        group = barGroup;
        barGroup = false;
        break;
      }
    }
    if (group) Step([&] { Obj(entry.Control).BeginGroup(true); });
    PutImageIntoClipboard(std::string(row.FaceName));
    Step([&] { Obj(entry.Control).PasteFace(); });
    Step([&] { BindSink(row.Sink); });
  }
}

// The designer's entries of the connection, from their rows: the alignment entries, each tool's
// connection (its hooks, then its entry) while the tool is shown, then, once the selection hook is
// bound, the entries placed unless switched off. The separator goes to the first entry placed, and
// no later than the tools' connections.
void Connect::PlaceDesignerCommands() {
  auto& services = Services();
  auto place = [&](const std::vector<const DesignerEntryRow*>& rows, bool& beginGroup) {
    if (services.PlaceDesignerEntries && !rows.empty())
      Step([&] { services.PlaceDesignerEntries(*this, rows, beginGroup); });
  };
  bool beginGroup = setting::ControlMenuSeparator.Read();
  place(DesignerEntries(DesignerPlacing::Alignment), beginGroup);
  for (const DesignerEntryRow* row : DesignerEntries(DesignerPlacing::ToolConnection)) {
    if (ReadsFalse(row->Key)) continue;
    // The tool's connection: its IDE hooks, then its entry, unless binding them failed.
    const bool hooked = vb::Guard(kModule, row->Procedure, false, [&] {
      if (services.BindToolHooks) services.BindToolHooks(*this, row->Command);
      return true;
    });
    if (hooked) place({row}, beginGroup);
    beginGroup = false;
  }
  // Selection changes of every designer of every project.
  BindSelectedControlsHook();
  mobjSelectedControls.assign(1, nullptr);
  for (const DesignerEntryRow* row : DesignerEntries(DesignerPlacing::Connection))
    if (PlacementOn(row->Key, SuffixFormDesigner)) place({row}, beginGroup);
}

void Connect::PlaceCodeWindowCommands() {
  auto& services = Services();
  bool beginGroup = setting::CodeMenuSeparator.Read();
  if (PlacementOn(ListMyCallersKey, SuffixCodeWindow)) {
    Step([&] { AddListMyCallersToCodeMenu(beginGroup); });
    beginGroup = false;
  }
  if (!ReadsFalse(ProcRecoderKey)) {
    Step([&] { Put_Current_Procedure_Recoder_Into_IDE(beginGroup); });
    beginGroup = false;
  }
  if (!ReadsFalse(EnhancedClipboardKey)) {
    if (services.PutEnhancedClipboardIntoIDE) Step([&] { services.PutEnhancedClipboardIntoIDE(*this, beginGroup); });
    beginGroup = false;
  }
  if (!ReadsFalse(MultiClipboardKey)) {
    if (services.PutMultiClipboardIntoIDE) Step([&] { services.PutMultiClipboardIntoIDE(*this, beginGroup); });
    beginGroup = false;
  }
}

void Connect::Put_Current_Procedure_Recoder_Into_IDE(bool& beginGroup) {
  if (Services().Put_Current_Procedure_Recoder_Into_IDE) Services().Put_Current_Procedure_Recoder_Into_IDE(*this, beginGroup);
}

void Connect::AddListMyCallersToCodeMenu(bool& beginGroup) {
  if (Services().AddListMyCallersToCodeMenu) Services().AddListMyCallersToCodeMenu(*this, beginGroup);
}

void Connect::AddProcRecoderToCodeMenu() {
  bool beginGroup = false;
  Put_Current_Procedure_Recoder_Into_IDE(beginGroup);
}

void Connect::AddMultiClipboardToCodeMenu() {
  bool beginGroup = false;
  if (Services().PutMultiClipboardIntoIDE) Services().PutMultiClipboardIntoIDE(*this, beginGroup);
}

void Connect::PlaceMailingList() {
  Step([&] { MailingList_MenuHandler.Control = Bars().Item("Add-Ins")->Controls().Add(); });
  Step([&] { Obj(MailingList_MenuHandler.Control).Caption("Mailing List"); });
  PutImageIntoClipboard("Mailing List");
  Step([&] { Obj(MailingList_MenuHandler.Control).PasteFace(); });
  Step([&] { BindSink(QV_SINK(MailingList_MenuHandler)); });
}

void Connect::StartServices() {
  auto& services = Services();
  if (setting::SupportWheelMouse.Read() && services.SetUpMouseWheel) {
    SetUpMouseWheel(*VBInstance);
    mblnWheelHooked = true;
  }
  if (services.LoadHotKeyWindow) {
    long hWnd = 0;
    Step([&] { hWnd = services.LoadHotKeyWindow(); });
    if (hWnd && services.Hook_HotKey_Window) {
      Step([&] { services.Hook_HotKey_Window(hWnd); });
      mlngHotKeyWindow = hWnd;
    }
    if (services.ActivateHotkeys) Step([&] { services.ActivateHotkeys(); });
  }
  if (setting::CheckVersionAtStartup.Read()) {
    vb::DoEvents();
    auto& about = vb::FormInstance<frmAbout>();
    about.mblnFromStartup = true;
    Step([&] { about.cmdGetVersionDesc_Click(); });
    vb::Unload(about);
  }
}

// ---- start-up complete ----

void Connect::AddinInstance_OnStartupComplete(vbide::CustomArray& custom) {
  vb::Guard(kModule, "AddinInstance_OnStartupComplete", [&] {
    if (Services().ApplyNewProjectDefaults) Services().ApplyNewProjectDefaults();
    if (PreserveClipboard(gstrAppName)) vb::Clipboard().SetText(mstrClipboard);
    // From here on the component-added handler treats new components as the user's.
    mblnStarted = true;
    MakeToolbarVisible(mblnTaskTrackerPlaced);
    gstrSearchHistory.clear();
  });
}

void Connect::IDTExtensibility_OnConnection(vbide::VBE& application, int connectMode, vbide::AddinInstance& addInInst,
                                            vbide::CustomArray& custom) {
  vb::Guard(kModule, "IDTExtensibility_OnConnection", [&] {
    mobjExtensibilityVBE = &application;
    // The IDE announces the end of its start-up only to add-ins it connects during it.
    if (connectMode != vbide::ext_cm_Startup) IDTExtensibility_OnStartupComplete(custom);
  });
}

void Connect::IDTExtensibility_OnStartupComplete(vbide::CustomArray& custom) {
  vb::Guard(kModule, "IDTExtensibility_OnStartupComplete", [&] {
    auto& build = Obj(mobjExtensibilityVBE).Events().VBBuildEvents();
    // Setting the WithEvents field again replaces its binding, so each event arrives once.
    if (objVBBuildEvents) objVBBuildEvents->EnterRunMode.Disconnect(mlngBuildEventsToken);
    objVBBuildEvents = &build;
    mlngBuildEventsToken = build.EnterRunMode.Connect([this] { objVBBuildEvents_EnterRunMode(); });
  });
}

void Connect::ReleaseIdeEvents() {
  if (objVBBuildEvents) objVBBuildEvents->EnterRunMode.Disconnect(mlngBuildEventsToken);
  objVBBuildEvents = nullptr;
  evtProjectsHook.Release();
  evtSelectedControlsHook.Release();
  evtControlHook.Release();
  evtComponentsHook.Release();
  evtControlCoderHook.Release();
  ComponentEvent.Release();
  ProjectEvent.Release();
}

// ---- shutdown ----

void Connect::AddinInstance_OnBeginShutdown(vbide::CustomArray& custom) {
  // A start refused at its fault check named the store nor wrote its first run: reading the shutdown
  // options would only report a second, unrelated error.
  if (mblnStartRefused) return;
  vb::Guard(kModule, "AddinInstance_OnBeginShutdown", [&] {
    if (Services().Unhook_Mouse_Wheel) Services().Unhook_Mouse_Wheel();
    if (setting::RemoveCompiledFilesOnClose.Read()) Delete_Exp_And_Lib_Files(Obj(VBInstance), mlngConnectedAt);
    if (setting::ClearWorkspaceFilesOnClose.Read()) ClearWorkspaceFiles();
  });
}

// Each project's workspace file is emptied and made read-only, so the IDE keeps no window layout
// in it. Only the read-only attribute exists here: a read-only file counts as already protected
// and keeps its content. A link or anything else that merely carries the name is left alone, and
// so is a project that was not saved under a ".vbp" name.
void Connect::ClearWorkspaceFiles() {
  for (const auto& project : Obj(VBInstance).VBProjects()) {
    vb::IgnoreErrors({vb::vbErrFileNotFound, vb::vbErrObjectNotSet}, [&] {
      if (vb::Trim(project->FileName()).empty()) return;
      std::string vbw = WorkspaceFileName(*project);
      if (vbw.empty()) return;
      fs::path file = vb::HostPath(vbw);
      std::error_code ec;
      auto status = fs::symlink_status(file, ec);
      if (ec || !fs::exists(status)) return;
      if (!fs::is_regular_file(status) || vb::IsReadOnly(file)) return;
      vb::WriteFileAtomic(file, "");
      vb::SetReadOnly(file, true);
    });
  }
}

// ---- disconnection ----

void Connect::AddinInstance_OnDisconnection(int removeMode, vbide::CustomArray& custom) {
  // Nothing is reported: a step that fails is passed over and the next one runs.
  vb::Try([&] { HideEntries(); });
  vb::Try([&] { SaveTaskTrackerBar(); });
  vb::Try([&] { TearDown(); });
  vb::Try([&] { SaveOwnToolbar(); });
  vb::Try([&] {
    if (mobjOwnMenu) mobjOwnMenu->Delete();
  });
  if (mblnWheelHooked && Services().Unhook_Mouse_Wheel) vb::Try([&] { Services().Unhook_Mouse_Wheel(); });
  mblnWheelHooked = false;
  // Only a window whose procedure the connection replaced gets one put back.
  if (mlngHotKeyWindow && Services().Unhook_HotKey_Window)
    vb::Try([&] { Services().Unhook_HotKey_Window(mlngHotKeyWindow); });
  mlngHotKeyWindow = 0;
  DeleteSink(*ToolSink(HotKeySetupKey, false));
  DeleteSink(*ToolSink(HotKeySetupKey, true));
  UnloadForm("frmHotKey");
  CloseRemainingWindows();
  gobjVBInstance = nullptr;
}

void Connect::HideEntries() {
  auto hide = [](const office::CommandBarControlRef& control) {
    vb::Try([&] { Obj(control).Visible(false); });
  };
  if (mblnUseOwnMenu) hide(mobjOwnMenu);
  vb::Try([&] { Obj(mobjCommBar).Visible(false); });
  // The Task Tracker's entries stay shown: its bar is saved as it stands.
  for (const auto& placement : ToolPlacements()) {
    if (placement.Tool->Key == TaskTrackerKey) continue;
    hide(ToolSink(placement, false).Control);
    hide(ToolSink(placement, true).Control);
  }
  for (const auto& row : TeardownRows())
    for (const auto& entry : row.Entries) hide((this->*entry.Sink).Control);
  for (const DesignerEntryRow* row : DesignerEntries(DesignerPlacing::Alignment)) hide(DesignerSink(row->Command).Control);
  hide(mcbEnhancedClipboardPopup);
  for (int slot = 0; slot <= 2; ++slot) hide(mcbEnhancedClipboardItems[slot]);
  hide(mobjDirtyProject_Tool);
  for (const DesignerEntryRow* row : DesignerEntries(DesignerPlacing::Selection))
    hide(*DesignerSelectionMember(row->Command));
}

namespace {

// A bar's place and state, saved value by value as each reads: one that could not be saved does
// not keep the others from their try, and the first failure is told once for the whole bar.
class BarSaves {
 public:
  template <class ReadValue, class SaveValue>
  void Save(ReadValue&& read, SaveValue&& save) {
    std::string text;
    if (vb::Try([&] { text = read(); })) return;  // a bar that is gone has nothing to save
    if (auto failure = vb::Try([&] { save(text); }); failure && !unsaved_) unsaved_ = std::move(failure);
  }
  void Tell(std::string_view bar, std::string_view procedure) const {
    if (unsaved_)
      vb::ReportError(vb::VbError(unsaved_->Number, unsaved_->Source,
                                  unsaved_->Description + " The place of the " + std::string(bar) + " was not saved."),
                      kModule, procedure);
  }

 private:
  std::optional<vb::VbError> unsaved_;
};

}  // namespace

void Connect::SaveTaskTrackerBar() {
  if (!gobjTaskTrackerBar) return;
  BarSaves saves;
  auto save = [&](std::string_view key, auto read) {
    saves.Save(read, [&](const std::string& text) { vb::SaveSetting(gstrAppName, SectionTaskTracker, key, text); });
  };
  auto& bar = *gobjTaskTrackerBar;
  save("w4sdfhsertsdfhgssdv", [&] { return std::to_string(bar.Position()); });
  save(kTaskTrackerBarVisible, [&] { return std::string(FlagText(bar.Visible())); });
  save("ergsdfgs5dfgsdfgaf234", [&] { return std::to_string(bar.Top()); });
  save("rrfsvdfvbsfdbsbsfgbsgfb", [&] { return std::to_string(bar.Left()); });
  save("dsfgsdfsdfg5wgdfabg", [&] { return std::to_string(bar.RowIndex()); });
  saves.Tell("Task Tracker toolbar", "SaveTaskTrackerBar");
}

void Connect::TearDown() {
  std::vector<std::string_view> deleted;
  const auto deleteTool = [&](const ToolPlacementRow& placement) {
    DeleteSink(ToolSink(placement, false));
    DeleteSink(ToolSink(placement, true));
    deleted.push_back(placement.Tool->Key);
  };
  for (const auto& row : TeardownRows()) {
    for (std::string_view key : row.Tools)
      for (const auto& placement : ToolPlacements())
        if (placement.Tool->Key == key) deleteTool(placement);
    for (const auto& entry : row.Entries) DeleteSink(this->*entry.Sink);
    for (auto form : row.Forms) UnloadForm(form);
    if (row.Then) vb::Try([&] { (this->*row.Then)(); });
  }
  // Every other tool's entries; Hot Key Setup's go once the hot-key window has its procedure back.
  for (const auto& placement : ToolPlacements())
    if (placement.Tool->Action != ToolAction::HotKeySetup &&
        std::ranges::find(deleted, placement.Tool->Key) == deleted.end())
      deleteTool(placement);
}

void Connect::SaveOwnToolbar() {
  if (!mobjCommBar) return;
  auto& bar = *mobjCommBar;
  BarSaves saves;
  auto save = [&](const NumberSetting& setting, auto read) {
    saves.Save([&] { return std::to_string(read()); }, [&](const std::string& text) { Options::WriteText(setting.Key, text); });
  };
  save(setting::OwnToolbarLeft, [&] { return bar.Left(); });
  save(setting::OwnToolbarTop, [&] { return bar.Top(); });
  save(setting::OwnToolbarPosition, [&] { return bar.Position(); });
  save(setting::OwnToolbarRowIndex, [&] { return bar.RowIndex(); });
  saves.Tell("add-in's toolbar", "SaveOwnToolbar");
  bar.Delete();
}

// Unloads every window still loaded, the last loaded first. A window that refuses to go (Code
// Maintenance while it works) stays; the sweep ends after a pass that closes nothing.
void Connect::CloseRemainingWindows() {
  for (;;) {
    bool closed = false;
    for (int i = vb::Forms().Count() - 1; i >= 0; --i) {
      if (i >= vb::Forms().Count()) continue;
      vb::Form& form = vb::Forms().Item(i);
      vb::Try([&] { closed = vb::Unload(form) || closed; });
    }
    if (!closed || vb::Forms().Count() == 0) break;
  }
}

void Connect::UnloadForm(std::string_view name) {
  vb::Try([&] {
    if (vb::Form* form = vb::Forms().Find(name)) vb::Unload(*form);
  });
}

void Connect::DeleteSink(CommandSink& sink) { DeleteCommandBarControl(sink.Control); }

void Connect::DeleteRecoderPopup() {
  for (std::size_t slot = 1; slot < mcbProcRecoderItems.size(); ++slot) DeleteCommandBarControl(mcbProcRecoderItems[slot]);
  DeleteCommandBarControl(mcbProcRecoderPopup);
  DeleteSink(cbCode_Cur_Proc_Recoder);
}

void Connect::DeleteEnhancedClipboardPopup() {
  for (int slot = 0; slot <= 2; ++slot) DeleteCommandBarControl(mcbEnhancedClipboardItems[slot]);
  DeleteCommandBarControl(mcbEnhancedClipboardPopup);
  for (auto* sink : {&evtEnhancedClipboard_Copy, &evtEnhancedClipboard_CopyProcedure, &evtEnhancedClipboard_Clear,
                     &evtEnhancedClipboard_Paste})
    DeleteSink(*sink);
}

void Connect::DeleteMultiClipboardPopup() {
  DeleteCommandBarControl(mcbMultiClipboardPopup);
  DeleteSink(cbMultiClipboard);
  for (int slot = 1; slot <= 21; ++slot) DeleteCommandBarControl(mcbMultiClipboardItems[slot]);
  for (auto* sink : {&evtMultiClipCopy1,  &evtMultiClipCopy2,  &evtMultiClipCopy3,  &evtMultiClipCopy4,
                     &evtMultiClipCopy5,  &evtMultiClipCopy6,  &evtMultiClipCopy7,  &evtMultiClipCopy8,
                     &evtMultiClipCopy9,  &evtMultiClipCopy10, &evtMultiClipCopy11, &evtMultiClipCopy12,
                     &evtMultiClipCopy13, &evtMultiClipCopy14, &evtMultiClipCopy15, &evtMultiClipCopy16,
                     &evtMultiClipCopy17, &evtMultiClipCopy18, &evtMultiClipCopy19, &evtMultiClipCopy20,
                     &evtMultiClipCopy21})
    DeleteSink(*sink);
  DeleteCommandBarControl(mcbMultiClipboardCopy);
  DeleteCommandBarControl(mcbMultiClipboardPaste);
}

// The IDE's own bars are never the add-in's to delete: only a "Task Tracker" bar this connection
// made goes; one found by name keeps its place and loses only the button.
void Connect::DeleteTaskTracker() {
  UnloadForm("frmTaskTracker");
  DeleteCommandBarControl(gobjTaskTrackerButton);
  if (gobjTaskTrackerBar && mblnTaskTrackerBarMade) vb::Try([&] { gobjTaskTrackerBar->Delete(); });
  gobjTaskTrackerButton = nullptr;
  gobjTaskTrackerBar = nullptr;
  mblnTaskTrackerBarMade = false;
}

void Connect::DeleteDirtyProject() { DeleteCommandBarControl(mobjDirtyProject_Tool); }

// Every entry this connection put on the designer's menu, and only those: each through its sink,
// a selection entry also through its member (the hooks may have made it anew since).
void Connect::DeleteDesignerEntries() {
  for (const DesignerEntryRow& row : DesignerEntries()) {
    if (auto* member = DesignerSelectionMember(row.Command)) DeleteCommandBarControl(*member);
    DeleteSink(DesignerSink(row.Command));
  }
}

office::CommandBarRef Connect::DesignerMenu() const {
  // The IDE's command bar of the form designer's context menu.
  constexpr long kDesignerMenu = 21;
  office::CommandBarRef bar;
  vb::Try([&] { bar = Obj(Obj(VBInstance).CommandBars()).Item(kDesignerMenu); });
  return bar;
}

CommandSink& Connect::DesignerSink(DesignerCommand command) {
  const auto rows = DesignerEntries();
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].Command == command) return mDesignerSinks.at(i);
  throw std::logic_error("a designer command without an entry row");
}

CommandSink& Connect::RecoderSink(const ToolRow& tool) {
  if (tool.Action != ToolAction::Recoder) throw std::logic_error("a popup item asked of a tool that is no recoder command");
  return mRecoderSinks.at(static_cast<std::size_t>(tool.Recoder.Place - 1));
}

office::CommandBarControlRef* Connect::DesignerSelectionMember(DesignerCommand command) {
  switch (command) {
    case DesignerCommand::SelectedControls: return &mobjSelectedControlsCommandBar;
    case DesignerCommand::SwapControls: return &mobjSwapControlsCommandBar;
    case DesignerCommand::CopyControlCode: return &mobjCopyControlCode;
    case DesignerCommand::PasteControlCode: return &mobjPasteControlCode;
    default: return nullptr;
  }
}

void Connect::BindSelectedControlsHook() {
  evtSelectedControlsHook.Release();
  auto& events = Obj(VBInstance).Events().SelectedVBControlsEvents(nullptr, nullptr);
  evtSelectedControlsHook.Connect(events.ItemAdded, [this](const vbide::VBControlRef& control) {
    if (Services().evtSelectedControlsHook_ItemAdded) Services().evtSelectedControlsHook_ItemAdded(*this, control);
  });
  evtSelectedControlsHook.Connect(events.ItemRemoved, [this](const vbide::VBControlRef& control) {
    if (Services().evtSelectedControlsHook_ItemRemoved) Services().evtSelectedControlsHook_ItemRemoved(*this, control);
  });
}

void Connect::evtProjectsHook_ItemAdded(const vbide::ProjectRef& project) {
  if (Services().evtProjectsHook_ItemAdded) Services().evtProjectsHook_ItemAdded(*this, project);
}

// A run starts with an empty Immediate window that has the focus. The text is emptied through the
// IDE's model rather than by keystrokes, which would reach whatever window kept the focus when
// focusing the Immediate window failed.
void Connect::objVBBuildEvents_EnterRunMode() {
  vb::Guard(kModule, "objVBBuildEvents_EnterRunMode", [&] {
    for (const auto& window : Obj(VBInstance).Windows()) {
      if (window->Type() != vbide::vbext_wt_Immediate) continue;
      window->SetFocus();
      VBInstance->Immediate().SetText("");
      return;
    }
  });
}

// Every step is passed over when it fails.
void Connect::SetUpMouseWheel(vbide::VBE& vbe) {
  Step([&] { Services().SetUpMouseWheel(vbe); });
  ProjectEvent.Release();
  Step([&] {
    ProjectEvent.Connect(vbe.Events().VBProjectsEvents().ItemActivated,
                         [this](const vbide::ProjectRef& project) { ProjectEvent_ItemActivated(project); });
  });
  Step([&] { ProjectEvent_ItemActivated(vbe.ActiveVBProject()); });
}

// The component events of the project that became active; the earlier project's go. A project
// closed meanwhile took its event object with it, so only a project still open is unbound.
void Connect::ProjectEvent_ItemActivated(const vbide::ProjectRef& project) {
  vb::Try([&] {
    ComponentEvent.Release();
    if (!project || !VBInstance) return;
    vbide::VBE* vbe = VBInstance;
    auto& events = vbe->Events().VBComponentsEvents(project.get());
    auto token = events.ItemSelected.Connect([this](const vbide::ComponentRef&) { ComponentEvent_ItemSelected(); });
    std::weak_ptr<vbide::VBProject> bound = project;
    ComponentEvent.OnRelease([vbe, bound, token] {
      auto live = bound.lock();
      if (!live) return;
      for (const auto& open : vbe->VBProjects())
        if (open == live) vbe->Events().VBComponentsEvents(live.get()).ItemSelected.Disconnect(token);
    });
  });
}

void Connect::ComponentEvent_ItemSelected() {
  if (Services().Unhook_Mouse_Wheel) Services().Unhook_Mouse_Wheel();
  if (Services().Hook_Mouse_Wheel) Services().Hook_Mouse_Wheel();
}

}  // namespace qv

extern "C" __attribute__((visibility("default"))) vbide::AddinInstance* QvCreateAddin(const char* progId) {
  if (progId && vb::IEquals(progId, "Qorvanette.Connect")) return new qv::Connect();
  return nullptr;
}
