/*
 * Carries out a launch: the tool key finds the table row, the row's launcher name finds the
 * registered tool, and the row's steps then run in order on one shared Launch record before the
 * window is shown. Checks fill that record and later steps and the tool's callbacks read it. A
 * step that must end the launch throws End, which Run catches; other errors are skipped or
 * reported as the row says. Tools must be registered before their launch, as an unregistered one
 * has no window or set-up to run.
 */
#include "commands/Launchers.h"

#include <algorithm>
#include <map>

#include "codemodel/ActiveProject.h"
#include "codemodel/modGeneralCode.h"
#include "codemodel/modVBIDEFunctions.h"
#include "codemodel/modVBIDEFunctionsControls.h"
#include "codemodel/modVBIDEFunctionsObjectModel.h"
#include "commands/IdeCommands.h"
#include "core/modGeneralWindows.h"
#include "core/ToolIdentity.h"
#include "core/modSettings.h"
#include "forms/Event.h"
#include "host/ConnectServices.h"
#include "vbrt/clock/Clock.h"
#include "vbrt/edge/App.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/ObjectRef.h"

namespace qv {

using vb::Obj;

namespace {

constexpr std::string_view kModule = "modConnect";

// A registered tool and the place in the sources that registered it.
struct RegisteredTool {
  ToolLauncher Tool;
  std::string Where;
};

// The map is built on first call, so registrations made while the library loads work in whatever
// order the source files are initialized. Its entries keep their address when others are added,
// which lets a launch hold a pointer to its tool.
std::map<std::string, RegisteredTool, std::less<>>& Registered() {
  static std::map<std::string, RegisteredTool, std::less<>> tools;
  return tools;
}

// Duplicates are collected and not raised, because an exception during static initialization would
// end the program. The StartFaults service hands them out later.
std::vector<std::string>& RegisteredTwice() {
  static std::vector<std::string> twice;
  return twice;
}

const ToolLauncher* ToolOf(const LauncherRow& row) {
  auto it = Registered().find(row.Launcher);
  return it == Registered().end() ? nullptr : &it->second.Tool;
}

// The place as the sources' tree names it ("addin/editing/frmX.cpp:12"), the build's folder left out.
std::string PlaceOf(const std::source_location& where) {
  std::string_view file = where.file_name();
  // A name that isn't found gives npos, the largest value, so the minimum picks the one that is:
  // "/b/tests/t.cpp" gives 2, and dropping 3 characters leaves "tests/t.cpp". With neither folder
  // the path stays whole.
  const std::size_t top = std::min(file.find("/addin/"), file.find("/tests/"));
  if (top != std::string_view::npos) file.remove_prefix(top + 1);
  return std::string(file) + ":" + std::to_string(where.line());
}

// How a launcher ended before showing its window.
enum class Ending { Refused, Stopped, Unloaded };
// Thrown to leave the steps from any depth. Each throw stands outside a Do body, so an ending
// doesn't pass through a step's error handling.
struct End {
  Ending How;
};

class Launcher {
 public:
  Launcher(const LauncherRow& row, const ToolLauncher* tool) : l_{row}, row_(row), tool_(tool) {}

  void Run() {
    try {
      for (const LaunchStep& step : row_.Steps) Take(step);
      ShowWindow();
    } catch (const End& end) {
      // Closes a window that earlier steps made before a later one ended the launch. After
      // Unloaded, SetUp has already closed it.
      if (row_.Unload == UnloadWhen::Always && end.How != Ending::Unloaded) UnloadWindow();
    }
  }

 private:
  // A step's reads and calls: skipped on failure, or left to the row's error handling.
  template <class Body>
  void Do(Body&& body) {
    // When errors are ignored, a failed body leaves its target as it was, so callers set the
    // "nothing" value first. Otherwise the error leaves Run and RunLauncher deals with it.
    if (row_.Errors == LaunchErrors::Ignore)
      vb::Try(std::forward<Body>(body));
    else
      body();
  }

  // Never returns, so the checks need no return after it. The pointer is reset before the box
  // opens.
  void Refuse(std::string_view text, bool resetPointer) {
    if (resetPointer) Do([] { vb::Screen().MousePointer = vb::vbDefault; });
    Do([&] { vb::MsgBox(text, vb::vbExclamation); });
    throw End{Ending::Refused};
  }

  // The selection as the checks read it, afresh each time: a failed read leaves nothing, type 0
  // and no designer.
  void ReadComponent() {
    l_.Component = nullptr;
    Do([&] { l_.Component = Obj(gobjVBInstance).SelectedVBComponent(); });
  }

  void ReadType() {
    ReadComponent();
    l_.ComponentType = 0;
    Do([&] { l_.ComponentType = Obj(l_.Component).Type(); });
    Do([&] { l_.TypeName = Get_Component_Type_Name(l_.ComponentType); });
  }

  void ReadDesigner() {
    ReadType();
    l_.Designer = nullptr;
    Do([&] { l_.Designer = Obj(l_.Component).Designer(); });
  }

  // A failed read leaves 0, which the caller refuses as having no controls.
  long ControlCount(bool withMenus) {
    long count = 0;
    ReadDesigner();
    Do([&] {
      auto& controls = Obj(l_.Designer).VBControls();
      count = withMenus ? controls.Count() : GetRealControlCount(&controls);
    });
    return count;
  }

  // The window, made on first use; nothing while the tool is not part of the add-in.
  bool Window() {
    // True also means that tool_ is set, which lets callers use it without a test of their own.
    if (!l_.Window && tool_ && tool_->Window) Do([&] { l_.Window = &tool_->Window(); });
    return l_.Window != nullptr;
  }

  void UnloadWindow() {
    if (!l_.Window) return;
    // Cleared before the unload, so even a failed unload leaves no pointer behind and a second
    // call does nothing.
    vb::Form* window = std::exchange(l_.Window, nullptr);
    Do([&] { vb::Unload(*window); });
  }

  void Take(const LaunchStep& step) {
    switch (step.Kind) {
      case Step::Selection:
      case Step::SelectionQuiet:
        ReadComponent();
        if (!l_.Component) {
          if (step.Kind == Step::SelectionQuiet) throw End{Ending::Stopped};
          Refuse("Select a module!", step.ResetPointer);
        }
        break;
      case Step::TypeWithCode:
        ReadType();
        if (!SuitableComponentWithCode(l_.ComponentType)) Refuse("Select a valid module type!", step.ResetPointer);
        break;
      case Step::TypeWithControls:
        ReadType();
        if (!SuitableComponentWithControls(l_.ComponentType))
          Refuse("Select a valid module type!", step.ResetPointer);
        break;
      case Step::Designer:
        ReadDesigner();
        if (!l_.Designer) Refuse("Select a valid module type!", step.ResetPointer);
        break;
      case Step::Controls:
      case Step::AllControls:
        if (ControlCount(step.Kind == Step::AllControls) < 1) {
          Refuse("No controls on " + l_.TypeName + "!", step.ResetPointer);
        }
        break;
      case Step::CodeWindow: {
        bool open = false;
        Do([&] { open = Obj(gobjVBInstance).ActiveCodePane() != nullptr; });
        if (!open) Refuse("You need to open a code window.", step.ResetPointer);
        break;
      }
      case Step::Window:
        Window();
        break;
      case Step::Position:
        // The stored position goes by the tool's caption.
        if (const ToolRow* tool = FindTool(row_.ToolKey); tool && Window())
          Do([&] { RestoreFormPosition(*l_.Window, tool->Caption); });
        break;
      case Step::Instance:
        if (Window() && tool_->Instance) Do([&] { tool_->Instance(*l_.Window); });
        break;
      case Step::SetUp:
        SetUp();
        break;
      case Step::ChooseControl:
        Do([&] {
          auto& designer = Obj(l_.Designer);
          // Exactly one selected control is taken; with none or several it is the designer's item
          // 1. Note the different indexes, 0 and 1.
          l_.Control = designer.SelectedVBControls().Count() == 1 ? designer.SelectedVBControls().Item(0)
                                                                   : designer.VBControls().Item(1);
        });
        Do([&] { l_.ControlType = Obj(l_.Control).ProgID(); });
        break;
      case Step::Hourglass:
        Do([] { vb::Screen().MousePointer = vb::vbHourglass; });
        Do([] { vb::DoEvents(); });
        Do([&] {
          // Must come before the first step that makes the window, or l_.Window would still hold
          // the form unloaded here.
          if (vb::Form* open = vb::Forms().Find(row_.FormName)) vb::Unload(*open);
        });
        break;
      case Step::DefaultPointer:
        Do([] { vb::Screen().MousePointer = vb::vbDefault; });
        break;
      case Step::Confirm:
        if (Asks() && vb::MsgBox(row_.Question, vb::vbYesNo | vb::vbQuestion) == vb::vbNo) throw End{Ending::Stopped};
        break;
    }
  }

  // The question is asked when the stored value is 1, and when it is no number at all.
  bool Asks() const {
    const LongOrError number = LongOfText(row_.Confirmation->Read());
    return number.Error || number.Value == 1;
  }

  void SetUp() {
    if (!tool_ || !tool_->SetUp) return;
    // A tool that has a window but couldn't make it skips its set-up; one registered without a
    // window still runs it.
    if (tool_->Window && !Window()) return;
    // A set-up that fails under ignored errors therefore still shows the window.
    SetUpResult result = SetUpResult::Show;
    Do([&] { result = tool_->SetUp(l_); });
    switch (result) {
      case SetUpResult::Show:
        return;
      case SetUpResult::Done:
        // The row's remaining steps still run; only the showing is skipped.
        done_ = true;
        return;
      case SetUpResult::Stop:
        throw End{Ending::Stopped};
      case SetUpResult::Refuse:
        Do([&] { vb::MsgBox(row_.SetUpRefusal, vb::vbExclamation); });
        [[fallthrough]];
      case SetUpResult::Unload:
        UnloadWindow();
        throw End{Ending::Unloaded};
    }
  }

  void ShowWindow() {
    if (done_ || row_.Show == ShowMode::None || !Window()) return;
    const bool modal = row_.Show == ShowMode::Modal;
    Do([&] { l_.Window->Show(modal ? vb::vbModal : vb::vbModeless); });
    // A modal Show returns once the window is closed, so it can be unloaded here; AfterShow is not
    // called on this path.
    if (modal && row_.Unload != UnloadWhen::Never) {
      UnloadWindow();
      return;
    }
    if (tool_->AfterShow) Do([&] { tool_->AfterShow(l_); });
    if (row_.Unload == UnloadWhen::Always) UnloadWindow();
  }

  Launch l_;
  const LauncherRow& row_;
  const ToolLauncher* tool_;
  bool done_ = false;  // the set-up did the tool's work: nothing is shown
};

}  // namespace

// Without qv:: the name would find this member and call itself.
std::string Launch::ActiveProjectName() const { return qv::ActiveProjectName(gobjVBInstance); }

bool RegisterLauncher(std::string_view launcher, ToolLauncher tool, std::source_location where) {
  std::string place = PlaceOf(where);
  // The first registration stays in force. The result is true even for a duplicate, so a call can
  // initialize a constant.
  const auto [it, added] = Registered().try_emplace(std::string(launcher), RegisteredTool{std::move(tool), place});
  if (!added)
    RegisteredTwice().push_back("the launcher \"" + std::string(launcher) + "\" is registered twice, at " + it->second.Where +
                                " and at " + place);
  return true;
}

void ReplaceLauncher(std::string_view launcher, ToolLauncher tool) {
  // Overwrites an existing entry without recording a duplicate.
  Registered().insert_or_assign(std::string(launcher), RegisteredTool{std::move(tool), "a stand-in"});
}

std::vector<std::string> LaunchersRegisteredTwice() { return RegisteredTwice(); }

bool IsLauncherRegistered(std::string_view launcher) { return Registered().contains(launcher); }

const LauncherRow* FindLauncher(std::string_view toolKey) {
  for (const auto& row : LauncherRows())
    if (row.ToolKey == toolKey) return &row;
  return nullptr;
}

void RunLauncher(std::string_view toolKey) {
  const LauncherRow* row = FindLauncher(toolKey);
  if (!row) return;
  // The launch is one dispatch, as a click is: a window that unloads itself while it is shown
  // (its own Close button in a modal display) stays in memory until the launcher, which still
  // holds it, is done with it.
  vb::DispatchScope launch;
  Launcher launcher(*row, ToolOf(*row));
  switch (row->Errors) {
    case LaunchErrors::Ignore:
      // Catches what the steps run outside Do, such as the Confirm question.
      vb::Try([&] { launcher.Run(); });
      break;
    case LaunchErrors::Report:
      vb::Guard(kModule, row->Launcher, [&] { launcher.Run(); });
      break;
    case LaunchErrors::ReportTypeRefusal:
      vb::Guard(kModule, row->Launcher, [&] {
        // These two errors get the wording of a refused type; others go on to Guard.
        if (vb::IgnoreErrors({vb::vbErrObjectNotSet, vb::vbErrTypeMismatch}, [&] { launcher.Run(); }))
          vb::MsgBox("Select a valid module type!", vb::vbExclamation);
      });
      break;
  }
}

void InstallCommandRouting() {
  auto& services = Services();
  services.StartFaults = [] { return LaunchersRegisteredTwice(); };
  services.RunLauncher = [](std::string_view toolKey) { RunLauncher(toolKey); };
  services.CloseInactiveWindows = [] { CloseInactiveWindows(); };
  services.ClearImmediateWindow = [] { ClearImmediateWindow(); };
  services.AddModuleHeader = [](vbide::VBComponent* component) { AddModuleHeader(component); };
}

namespace {
// The handlers find the launchers as soon as the add-in's library is loaded.
const bool kRoutingInstalled = (InstallCommandRouting(), true);
}  // namespace

}  // namespace qv
