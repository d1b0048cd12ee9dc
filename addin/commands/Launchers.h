// The tool launchers of the connection module (modConnect in error sources): one row per
// launcher, found by tool key. A launcher checks what is selected in the IDE, refuses with a
// message when its tool can't start on it, prepares the tool's window (saved position, the IDE
// root object, the window's own set-up operations) and shows it. The rows are fixed here; each
// tool's window, set-up and after-show steps come from the tool's own folder, which registers them
// under the launcher's name when the library loads (RegisterLauncher below). Until a tool has
// registered, its launcher runs the row's checks and refusals and opens nothing.
#pragma once

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <source_location>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "codemodel/modVBIDEFunctions.h"
#include "core/OptionKeys.h"
#include "forms/Form.h"
#include "vbide/VBE.h"
#include "vbide/designer/VBForm.h"

namespace qv {

// One step of a launcher, in the row's order.
enum class Step {
  // Checks of the IDE's selection: the first that fails shows its refusal and ends the launcher.
  Selection,         // a component is selected: "Select a module!"
  SelectionQuiet,    // the same, but ends without a message
  TypeWithCode,      // "Select a valid module type!"
  TypeWithControls,  // "Select a valid module type!"
  Designer,          // the component has a form designer: "Select a valid module type!"
  Controls,          // a control that is no menu: "No controls on " + type name + "!"
  AllControls,       // any control, menus included: the same refusal
  CodeWindow,        // "You need to open a code window."
  // The window, created on first use; each of these gets it.
  Window,
  Position,  // RestoreFormPosition under the tool row's caption
  Instance,  // the window's VBInstance becomes gobjVBInstance
  SetUp,     // the tool's set-up operations
  // Further steps.
  ChooseControl,   // the one selected control of the designer, else its first control
  Hourglass,       // hourglass pointer, pending events run, an open window of the tool unloaded
  DefaultPointer,  // the default mouse pointer again
  Confirm,         // the row's question, Yes to go on
};

struct LaunchStep {
  Step Kind;
  // A refusal of this check puts the default mouse pointer back first.
  bool ResetPointer = false;
};

// Never defined: the compile stops at a call made as a row's steps are laid out, naming the rule.
void A_launcher_row_has_more_steps_than_LaunchSteps_holds();

// A row's steps, in order; fixed data, so that the rows are checked as they compile.
class LaunchSteps {
 public:
  constexpr LaunchSteps(std::initializer_list<LaunchStep> steps) {
    if (steps.size() > steps_.size()) A_launcher_row_has_more_steps_than_LaunchSteps_holds();
    for (const LaunchStep& step : steps) steps_[count_++] = step;
  }
  constexpr const LaunchStep* begin() const { return steps_.data(); }
  constexpr const LaunchStep* end() const { return steps_.data() + count_; }

 private:
  std::array<LaunchStep, 8> steps_{};
  std::size_t count_ = 0;
};

enum class ShowMode { Modeless, Modal, None };
// When the launcher unloads its window: never, after a modal show, or in any case once it ends.
enum class UnloadWhen { Never, AfterShow, Always };
// Every step skips its failure (Ignore), or the launcher reports through the error window
// (Report); Control Coder turns errors 91 and 13 into the type refusal (ReportTypeRefusal).
enum class LaunchErrors { Ignore, Report, ReportTypeRefusal };

struct LauncherRow {
  std::string_view ToolKey{};
  std::string_view Launcher{};  // "Show_ProcedureBuilder"
  std::string_view Argument{};  // the text Show_Stats is given
  std::string_view FormName{};  // the window's form name; empty for a launcher without a window
  LaunchSteps Steps{};
  ShowMode Show = ShowMode::Modeless;
  UnloadWhen Unload = UnloadWhen::Never;
  LaunchErrors Errors = LaunchErrors::Ignore;
  const TextSetting* Confirmation = nullptr;  // 1, or no number, asks the question
  std::string_view Question{};
  std::string_view SetUpRefusal{};  // shown when the set-up refuses (SetUpResult::Refuse)
};

// Every launcher, Module Stats and Project Stats as two rows of Show_Stats.
std::span<const LauncherRow> LauncherRows();
const LauncherRow* FindLauncher(std::string_view toolKey);

// What the steps found out, for the tool's set-up and after-show steps.
struct Launch {
  const LauncherRow& Row;
  vb::Form* Window = nullptr;
  std::shared_ptr<vbide::VBComponent> Component{};  // the selected component, once a check read it
  long ComponentType = 0;                         // its type; 0 when nothing is selected
  std::string TypeName{};                         // Get_Component_Type_Name of the type
  std::shared_ptr<vbide::VBForm> Designer{};
  vbide::VBControlRef Control{};  // ChooseControl's control
  std::string ControlType{};      // its ProgID ("VB.TextBox")
  // The name of the active project ("" when none).
  std::string ActiveProjectName() const;
};

// What a tool's set-up tells the launcher: go on to show the window; the set-up did the tool's whole
// work (a launcher without a window: the row's later steps run, nothing is shown); end here, the
// window loaded and hidden; unload the window and end; or show the row's refusal, unload and end.
enum class SetUpResult { Show, Done, Stop, Unload, Refuse };

// A tool's share of its launcher.
struct ToolLauncher {
  std::function<vb::Form&()> Window;                // the single global instance, made on first use
  std::function<void(vb::Form&)> Instance;          // sets the window's VBInstance
  std::function<SetUpResult(Launch&)> SetUp;        // the set-up operations, in order
  std::function<void(Launch&)> AfterShow;           // the steps after showing
};

// Registers a tool under its launcher's name ("Show_ProcedureBuilder") from the place the call
// stands. A name registered from two places (two tools' files claim one launcher) keeps the first,
// and the connection stops at its start naming both places (LaunchersRegisteredTwice), so which
// routine a menu item runs never follows the order the files load in. Returns true, for a static
// initialiser.
bool RegisterLauncher(std::string_view launcher, ToolLauncher tool,
                      std::source_location where = std::source_location::current());
// Puts a tool in place of whatever is registered under the name: tests stand in for a tool so.
void ReplaceLauncher(std::string_view launcher, ToolLauncher tool);
// Whether a tool has registered under the launcher's name.
bool IsLauncherRegistered(std::string_view launcher);
// Each launcher name registered from two places, with both: "the launcher "Show_X" is registered
// twice, at addin/a/frmA.cpp:12 and at addin/b/frmB.cpp:30".
std::vector<std::string> LaunchersRegisteredTwice();

// The usual form: the window is the form class's single global instance, and its VBInstance
// (when it has one) is set to gobjVBInstance.
template <class F>
ToolLauncher WindowLauncher(std::function<SetUpResult(F&, Launch&)> setUp = {},
                            std::function<void(F&, Launch&)> afterShow = {}) {
  ToolLauncher tool;
  tool.Window = []() -> vb::Form& { return vb::FormInstance<F>(); };
  tool.Instance = [](vb::Form& window) {
    if constexpr (requires { &F::VBInstance; }) static_cast<F&>(window).VBInstance = gobjVBInstance;
  };
  if (setUp) tool.SetUp = [setUp](Launch& l) { return setUp(static_cast<F&>(*l.Window), l); };
  if (afterShow) tool.AfterShow = [afterShow](Launch& l) { afterShow(static_cast<F&>(*l.Window), l); };
  return tool;
}

// A tool's .cpp registers its window with one statement:
//   static const bool launcher = qv::RegisterLauncher<frmProcedureBuilder>("Show_ProcedureBuilder",
//       [](frmProcedureBuilder& w, qv::Launch&) { w.LoadErrorsAndTypes(); ...; return qv::SetUpResult::Show; });
template <class F>
bool RegisterLauncher(std::string_view launcher, std::function<SetUpResult(F&, Launch&)> setUp = {},
                      std::function<void(F&, Launch&)> afterShow = {},
                      std::source_location where = std::source_location::current()) {
  return RegisterLauncher(launcher, WindowLauncher<F>(std::move(setUp), std::move(afterShow)), where);
}
template <class F>
void ReplaceLauncher(std::string_view launcher, std::function<SetUpResult(F&, Launch&)> setUp = {},
                     std::function<void(F&, Launch&)> afterShow = {}) {
  ReplaceLauncher(launcher, WindowLauncher<F>(std::move(setUp), std::move(afterShow)));
}

// Runs the launcher of the tool key; an unknown key does nothing. Failures are the row's to
// handle (LaunchErrors); nothing escapes to the caller.
void RunLauncher(std::string_view toolKey);

// The command handlers reach the launchers and the IDE commands through the host's services;
// this fills them. It runs when the library loads.
void InstallCommandRouting();

}  // namespace qv
