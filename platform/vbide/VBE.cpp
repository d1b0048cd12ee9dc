/*
 * Implements the IDE's object model: the lists of projects, code panes and windows, which of them
 * is active or selected, and the loading and saving of project groups. VBE owns the shared lists,
 * and the smaller collection and pane classes work on them through their pointer back to it. An
 * activated window passes through WindowActivated, which updates the active pane, the selected
 * component and the active project before it raises the activation event. Closing runs the other
 * way: Forget takes a window out of each list, and WindowClosed or ComponentGone decides what
 * becomes active next. Opening a group or project, or starting a new one, goes through CloseAll
 * first, so that no state of the previous group is left over.
 */
#include "vbide/VBE.h"

#include <algorithm>
#include <optional>

#include "office/CommandBars.h"
#include "vbide/Failures.h"
#include "vbide/SharedFiles.h"
#include "vbide/SourceText.h"
#include "vbide/designer/VBForm.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWrite.h"
#include "vbrt/text/Text.h"
#include "win32/Window.h"

namespace vbide {

using namespace detail;
namespace fs = std::filesystem;

namespace {

constexpr const char* kSource = "VBIDE.VBE";

// The window classes of the IDE's own windows; the MDI client is the system's.
constexpr const char* kMainClass = "wndclass_desked_gsk";
constexpr const char* kCodeClass = "VbaWindow";
constexpr const char* kDesignerClass = "DesignerWindow";
constexpr const char* kToolClass = "DockingView";

// The tool windows a fresh IDE has, in the order Windows lists them, and whether they show.
struct ToolWindowRow {
  vbext_WindowType type;
  const char* caption;
  bool visible;
};
constexpr ToolWindowRow kToolWindows[] = {
    {vbext_wt_ProjectWindow, "Project", true},  {vbext_wt_PropertyWindow, "Properties", true},
    {vbext_wt_Toolbox, "General", true},        {vbext_wt_Immediate, "Immediate", true},
    {vbext_wt_Locals, "Locals", false},         {vbext_wt_Watch, "Watches", false},
};

// The VBE constructor calls this before it makes its first window, because each IDE window names
// one of these classes.
void RegisterIdeClasses() {
  for (const char* name : {kMainClass, kCodeClass, kDesignerClass, kToolClass}) {
    win32::WNDCLASS wc;
    wc.lpfnWndProc = &win32::DefWindowProc;
    wc.lpszClassName = name;
    win32::RegisterClass(wc);  // 0 once registered by an earlier IDE object: the class is there
  }
}

}  // namespace

// ---- CodePane ------------------------------------------------------------------------------

CodePane::CodePane(VBE* vbe, std::shared_ptr<vbide::CodeModule> module) : vbe_(vbe), module_(module) {}

CodePane::~CodePane() = default;

// The window reference is kept although the window is destroyed, so that a later Show on a pane
// someone still holds can see that it is closed and take its VBE from the module's project again.
void CodePane::Detach() {
  vbe_ = nullptr;
  if (window_) window_->Destroy();
}

void CodePane::GetSelection(long& startLine, vb::Column& startColumn, long& endLine, vb::Column& endColumn) const {
  startLine = selStartLine_;
  startColumn = selStartColumn_;
  endLine = selEndLine_;
  endColumn = selEndColumn_;
}

// Everything is checked before anything is stored, so a refused call leaves the old selection.
// With 10 lines, (3,5)-(3,4) is refused because it runs backwards on one line, while (3,5)-(4,1)
// is accepted. A module without lines counts as having one, so (1,1)-(1,1) is valid there. Columns
// are not compared with the length of the line.
void CodePane::SetSelection(long startLine, vb::Column startColumn, long endLine, vb::Column endColumn) {
  auto module = CodeModule();
  long last = std::max(1L, module ? module->CountOfLines() : 1L);
  if (startLine < 1 || startColumn < 1 || endLine < startLine || endColumn < 1 || endLine > last ||
      (endLine == startLine && endColumn < startColumn))
    vb::Raise(vb::vbErrInvalidProcedureCall, kSource);
  selStartLine_ = startLine;
  selStartColumn_ = startColumn;
  selEndLine_ = endLine;
  selEndColumn_ = endColumn;
  // The IDE scrolls the selection into view.
  if (startLine < topLine_ || startLine >= topLine_ + visibleLines_) topLine_ = startLine;
}

// Unlike SetSelection this raises no error for a line out of range but takes the nearest valid
// one: with 10 lines, 0 becomes 1 and 50 becomes 10.
void CodePane::SetTopLine(long line) {
  auto module = CodeModule();
  long last = std::max(1L, module ? module->CountOfLines() : 1L);
  topLine_ = std::clamp(line, 1L, last);
}

void CodePane::Show() {
  auto module = CodeModule();
  if (!module) vb::Raise(vb::vbErrObjectNotSet, kSource);
  if (!window_->IsOpen()) {
    // Closed since: the module's code window opens again (its own pane, when it has one by now).
    VBComponent* component = module->Parent();
    VBProject* project = component ? component->Project() : nullptr;
    if (!project || !project->VBE()) vb::Raise(vb::vbErrObjectNotSet, kSource);
    vbe_ = project->VBE();
    // Passing this pane along lets PaneFor put a new window under it, so the caller's object keeps
    // its selection and top line.
    auto pane = vbe_->PaneFor(module, shared_from_this());
    // The module got another pane while this one was closed. A module has one listed pane, so that
    // one is shown and this one stays closed.
    if (pane.get() != this) {
      pane->Show();
      return;
    }
  }
  window_->SetFocus();
}

// Indexes count from 1, as in VB collections: 1 is items_[0], and 0 raises error 9.
std::shared_ptr<CodePane> CodePanes::Item(long index) const {
  if (index < 1 || index > Count()) vb::Raise(vb::vbErrSubscriptOutOfRange, kSource);
  return items_[static_cast<std::size_t>(index - 1)];
}

// ---- VBProjects ----------------------------------------------------------------------------

std::shared_ptr<VBProject> VBProjects::Item(long index) const {
  if (index < 1 || index > Count()) vb::Raise(vb::vbErrSubscriptOutOfRange, kSource);
  return items_[static_cast<std::size_t>(index - 1)];
}

// Names compare without case, and the first match in list order wins.
std::shared_ptr<VBProject> VBProjects::Item(std::string_view name) const {
  for (const auto& p : items_)
    if (vb::IEquals(p->Name(), name)) return p;
  vb::Raise(vb::vbErrSubscriptOutOfRange, kSource);
}

std::shared_ptr<VBProject> VBProjects::AddFromFile(const std::string& path, bool exclusive) {
  if (exclusive) vbe_->CloseAll();
  // The load comes before the list is touched, so a project file that fails to load is not added.
  // With `exclusive` the other projects are closed by then and stay closed.
  auto project = vbe_->LoadProject(fs::absolute(vb::HostPath(path)));
  items_.push_back(project);
  // Only an open group has entries to rewrite; the flag makes the next WriteGroup rebuild them.
  if (!vbe_->groupFile_.empty()) vbe_->groupChanged_ = true;
  // The project is announced before it can become the active one, the reverse of the order in Add.
  vbe_->RaiseProjectAdded(project);
  if (!vbe_->ActiveVBProject()) vbe_->SetActiveVBProject(project);
  return project;
}

std::shared_ptr<VBProject> VBProjects::Add(vbext_ProjectType type) {
  auto project = std::make_shared<VBProject>(vbe_, type);
  std::string name;
  // Takes the lowest free number, without regard to case: with Project1 and Project3 open, the new
  // one is Project2.
  for (int n = 1;; ++n) {
    name = "Project" + std::to_string(n);
    bool used = false;
    for (const auto& p : items_) used = used || vb::IEquals(p->Name(), name);
    if (!used) break;
  }
  project->InitNew(name, vbe_->RequireVariableDeclaration());
  items_.push_back(project);
  if (!vbe_->groupFile_.empty()) vbe_->groupChanged_ = true;
  // A new project that is the only one (File > New Project closes the others first) is already
  // the active one when the IDE announces it.
  if (!vbe_->ActiveVBProject()) vbe_->SetActiveVBProject(project);
  vbe_->RaiseProjectAdded(project);
  return project;
}

void VBProjects::Remove(const std::shared_ptr<VBProject>& removed) {
  // The caller's pointer may be the list's own entry, gone once it is erased.
  const std::shared_ptr<VBProject> project = removed;
  auto it = std::find(items_.begin(), items_.end(), project);
  if (it == items_.end()) vb::Raise(vb::vbErrInvalidProcedureCall, kSource);
  // Raised while the project is still listed and attached, so a handler can still look at it.
  vbe_->events_.VBProjectsEvents().ItemRemoved.Raise(project);
  for (const auto& c : project->VBComponents()) vbe_->ComponentGone(*c);
  // Searched again because the handlers that ran since may have changed the list, which would
  // leave the first iterator invalid.
  it = std::find(items_.begin(), items_.end(), project);
  if (it != items_.end()) items_.erase(it);
  vbe_->events_.Forget(project.get());
  project->Detach();
  if (!vbe_->groupFile_.empty()) vbe_->groupChanged_ = true;
  // The first remaining project takes over when the active one goes. The member is set directly,
  // so no ItemActivated event is raised for it, as SetActiveVBProject would do.
  if (vbe_->ActiveVBProject() == project || !vbe_->ActiveVBProject())
    vbe_->activeProject_ = items_.empty() ? std::weak_ptr<VBProject>() : items_.front();
}

// ---- VBE -----------------------------------------------------------------------------------

VBE::VBE() : projects_(this), commandBars_(office::CommandBars::CreateIdeBars()) {
  RegisterIdeClasses();
  // Made first because the MDI client and the tool windows take its handle as their parent. It is
  // not put in windows_, so the destructor closes it separately.
  mainWindow_ = WindowRef(new Window(this, vbext_wt_MainWindow, "Microsoft Visual Basic [design]", 0, kMainClass, {}, true));
  mdiClient_ = win32::CreateWindowEx(0, "MDIClient", "", win32::WS_CHILD | win32::WS_VISIBLE, 0, 0, 640, 480,
                                     mainWindow_->hWnd(), 0, 0, nullptr);
  for (const auto& row : kToolWindows)
    AddWindow(row.type, row.caption, mainWindow_->hWnd(), kToolClass, nullptr, row.visible);
}

// Projects and panes let go of the VBE first, then the windows close from the inside out: listed
// windows, MDI client, main window. Each window's vbe_ is cleared because a WindowRef held
// elsewhere can outlive this object.
VBE::~VBE() {
  for (const auto& p : projects_.items_) p->Detach();
  for (const auto& p : panes_.items_) p->Detach();
  for (const auto& w : windows_.items_) {
    w->Destroy();
    w->vbe_ = nullptr;
  }
  if (mdiClient_) win32::DestroyWindow(mdiClient_);
  mainWindow_->Destroy();
  mainWindow_->vbe_ = nullptr;
}

// ---- windows -------------------------------------------------------------------------------

WindowRef VBE::AddWindow(vbext_WindowType type, std::string caption, win32::HWND parent, const char* className,
                         const std::shared_ptr<VBComponent>& component, bool visible) {
  auto window = WindowRef(new Window(this, type, std::move(caption), parent, className, component, visible));
  windows_.items_.push_back(window);
  return window;
}

WindowRef VBE::FindWindowOf(const VBComponent& component, vbext_WindowType type) const {
  for (const auto& w : windows_.items_)
    if (w->type_ == type && w->Component().get() == &component) return w;
  return nullptr;
}

// Activating a code or designer window selects its component in the Project Explorer (and so
// its project), as clicking into the window does, and then announces the activation.
void VBE::WindowActivated(Window& window) {
  auto self = window.shared_from_this();
  // Focus returning to the window that is already active must not raise the events again.
  if (ActiveWindow() == self) return;
  activeWindow_ = self;
  // Tool windows become the active window but stay out of activation_, and they leave the active
  // pane and the selection alone.
  if (window.type_ != vbext_wt_CodeWindow && window.type_ != vbext_wt_Designer) return;
  // Taking the window out before appending it keeps each one in the list once, the latest last: A,
  // B, C becomes B, C, A when A is activated. Expired entries are dropped on the way.
  std::erase_if(activation_, [&](const std::weak_ptr<Window>& w) { return w.expired() || w.lock() == self; });
  activation_.push_back(self);
  if (window.type_ == vbext_wt_CodeWindow)
    if (auto pane = window.pane_.lock()) activePane_ = pane;
  auto component = window.Component();
  if (!component) return;
  // Selecting raises events, and a handler may activate another window; that is why the active
  // window is compared again before ItemActivated is raised.
  if (SelectedVBComponent() != component) SetSelectedVBComponent(component);
  if (ActiveWindow() == self)
    events_.RaiseComponent(component->Project(), &VBComponentsEvents::ItemActivated, component);
}

// Takes the window out of the window list, the activation order and, for a code window, the pane
// list. activeWindow_ is left to the callers, since WindowClosed passes the activation on and
// ComponentGone does not.
void VBE::Forget(Window& window) {
  std::erase_if(windows_.items_, [&](const WindowRef& w) { return w.get() == &window; });
  std::erase_if(activation_, [&](const std::weak_ptr<Window>& w) { return w.expired() || w.lock().get() == &window; });
  if (window.type_ == vbext_wt_CodeWindow) {
    // Locked before the erase, because panes_ may hold the last reference and the pane is still
    // compared with the active one below.
    auto pane = window.pane_.lock();
    std::erase_if(panes_.items_, [&](const std::shared_ptr<CodePane>& p) { return p == pane; });
    if (pane && ActiveCodePane() == pane) {
      // The code pane under the window brought forward next is the active one now.
      activePane_.reset();
      // Walked from the back, so the code window used most recently is found first; designer
      // windows in between are skipped. If there is none, no pane is active.
      for (auto it = activation_.rbegin(); it != activation_.rend(); ++it)
        if (auto w = it->lock(); w && w->type_ == vbext_wt_CodeWindow && w->pane_.lock()) {
          activePane_ = w->pane_.lock();
          break;
        }
    }
  }
}

// The MDI client brings the window activated before the closed one forward.
void VBE::WindowClosed(Window& window) {
  // Asked before Forget, and the window is held by `keep`, because Forget drops the list's
  // reference, which may be the last one.
  bool wasActive = activeWindow_.lock().get() == &window;
  auto keep = window.shared_from_this();
  Forget(window);
  // Closing a window in the background leaves the active one as it is.
  if (!wasActive) return;
  activeWindow_.reset();
  // The closed window is out of activation_ by now, so the last entry is the one used before it:
  // with A then B activated, closing B gives A the focus.
  if (!activation_.empty())
    if (auto next = activation_.back().lock()) next->SetFocus();
}

void VBE::ComponentRenamed(VBComponent& component) {
  for (const auto& w : windows_.items_)
    if (w->Component().get() == &component) w->RefreshText();
}

std::shared_ptr<CodePane> VBE::OpenCodeWindow(const std::shared_ptr<VBComponent>& component) {
  // Components without code, such as resource files, have no pane to open.
  if (!component || !component->CodeModule()) vb::Raise(vb::vbErrInvalidProcedureCall, kSource);
  auto pane = component->CodeModule()->CodePane();
  pane->Show();
  return pane;
}

WindowRef VBE::OpenDesigner(const std::shared_ptr<VBComponent>& component) {
  // A designer block that does not read fails here, before a window opens.
  if (!component || !component->Project() || !component->Designer())
    vb::Raise(vb::vbErrInvalidProcedureCall, kSource, "The component has no designer");
  // One designer window per component: a second call brings the existing one forward.
  WindowRef window = FindWindowOf(*component, vbext_wt_Designer);
  if (!window) window = AddWindow(vbext_wt_Designer, {}, mdiClient_, kDesignerClass, component, true);
  window->SetFocus();
  return window;
}

void VBE::SelectControls(const std::shared_ptr<VBComponent>& component, const std::vector<std::string>& names) {
  OpenDesigner(component);
  auto designer = component->Designer();
  std::vector<VBControlRef> chosen;
  for (const auto& name : names) {
    std::string_view base = name;
    long index = -1;
    // A control array element is named with its index: "cmdKey(2)" gives the base "cmdKey" and
    // index 2. A plain name keeps -1 and so matches only a control whose Index is -1.
    if (std::size_t open = name.find('('); open != std::string::npos && name.back() == ')') {
      base = std::string_view(name).substr(0, open);
      index = std::stol(name.substr(open + 1, name.size() - open - 2));
    }
    VBControlRef found;
    for (const auto& c : designer->VBControls())
      if (vb::IEquals(c->Name(), base) && c->Index() == index) found = c;
    if (!found)
      vb::Raise(vb::vbErrSubscriptOutOfRange, kSource, "No control named '" + name + "' on " + component->Name());
    // All names are resolved before the selection is touched, so an unknown name raises its error
    // with the old selection intact, though the designer window is open by then.
    chosen.push_back(found);
  }
  auto& selection = designer->SelectedVBControls();
  // Clicking a control replaces the selection; Ctrl+click adds the others in turn.
  std::vector<VBControlRef> previous(selection.begin(), selection.end());
  // The walk goes over a copy because Remove changes the selection itself.
  for (const auto& c : previous)
    if (std::find(chosen.begin(), chosen.end(), c) == chosen.end()) selection.Remove(c);
  // Rebuilt only when the remaining controls differ in members or order. With A, B selected and A
  // asked for, removing B is enough; with B, A asked for, the selection is cleared and filled
  // again as B, A.
  if (!std::equal(chosen.begin(), chosen.end(), selection.begin(), selection.end())) {
    selection.Clear();
    for (const auto& c : chosen) selection.Add(c);
  }
}

// The window with the keyboard focus is preferred to the active one. True means that there was a
// window to send the key to, not that it did something with it: only the Immediate window handles
// keys here.
bool VBE::SendKeystroke(int keyCode, int shift, int ascii) {
  WindowRef target;
  win32::HWND focus = win32::GetFocus();
  for (const auto& w : windows_.items_)
    if (focus && w->hWnd() == focus) target = w;
  if (!target) target = ActiveWindow();
  if (!target) return false;
  if (target->Type() == vbext_wt_Immediate) immediate_.Key(keyCode, shift, ascii);
  return true;
}

std::shared_ptr<VBProject> VBE::LoadProject(const fs::path& vbp) {
  auto project = std::make_shared<VBProject>(this, vbext_pt_StandardExe);
  project->Load(vbp);
  return project;
}

void VBE::RaiseProjectAdded(const std::shared_ptr<VBProject>& project) {
  events_.VBProjectsEvents().ItemAdded.Raise(project);
  // The IDE announces each component of a project it opens.
  auto components = std::vector<std::shared_ptr<VBComponent>>(project->VBComponents().begin(),
                                                               project->VBComponents().end());
  // Goes over a copy, since a handler may add or remove components and so upset a walk over the
  // project's own collection.
  for (const auto& c : components) events_.RaiseComponent(project.get(), &VBComponentsEvents::ItemAdded, c);
}

// Null clears the active project without an event. Setting the project that is already active
// raises ItemActivated again.
void VBE::SetActiveVBProject(const std::shared_ptr<VBProject>& project) {
  activeProject_ = project;
  if (project) events_.VBProjectsEvents().ItemActivated.Raise(project);
}

// The component's project is made active first, so a handler of ItemSelected finds the active
// project and the selected component in agreement. Null clears the selection without an event.
void VBE::SetSelectedVBComponent(const std::shared_ptr<VBComponent>& component) {
  selected_ = component;
  if (!component) return;
  VBProject* project = component->Project();
  if (project && ActiveVBProject().get() != project)
    for (const auto& p : projects_)
      if (p.get() == project) SetActiveVBProject(p);
  events_.RaiseComponent(project, &VBComponentsEvents::ItemSelected, component);
}

void VBE::SetActiveCodePane(const std::shared_ptr<CodePane>& pane) {
  if (pane) {
    // The pane is not recorded here: that is done in WindowActivated, when its code window becomes
    // the active one.
    pane->Show();
  } else {
    activePane_.reset();
  }
}

// The IDE opens the module's code window the first time its pane is asked for; it becomes the
// active window only when shown.
std::shared_ptr<CodePane> VBE::PaneFor(const std::shared_ptr<vbide::CodeModule>& module,
                                       std::shared_ptr<CodePane> reopen) {
  for (const auto& p : panes_.items_)
    if (p->CodeModule() == module) return p;
  // A closed pane handed in by Show is used again instead of a new one, so references to it stay
  // good.
  auto pane = reopen ? std::move(reopen) : std::make_shared<CodePane>(this, module);
  VBComponent* component = module->Parent();
  pane->window_ = AddWindow(vbext_wt_CodeWindow, {}, mdiClient_, kCodeClass,
                            component ? component->shared_from_this() : nullptr, true);
  // The pane owns its window, while the window only refers back weakly; two owning references
  // would keep both alive for good.
  pane->window_->pane_ = pane;
  panes_.items_.push_back(pane);
  return pane;
}

// The component's windows close without bringing another forward: the component (or its whole
// project) is going away.
void VBE::ComponentGone(VBComponent& component) {
  auto module = component.CodeModule();
  // Collected first because Forget erases from windows_, which must not change during the walk.
  std::vector<WindowRef> closing;
  for (const auto& w : windows_.items_) {
    auto pane = w->pane_.lock();
    auto m = pane ? pane->CodeModule() : nullptr;
    // A code window whose pane or module is already gone belongs to no component any more and is
    // closed along with this one's.
    bool orphan = w->type_ == vbext_wt_CodeWindow && (!m || m == module);
    if (orphan || ((w->type_ == vbext_wt_Designer || w->type_ == vbext_wt_CodeWindow) && w->Component().get() == &component))
      closing.push_back(w);
  }
  for (const auto& w : closing) {
    // Detach also clears the pane's VBE, which closing the window alone would not do for a pane
    // still held by a caller.
    if (auto pane = w->pane_.lock()) pane->Detach();
    w->Destroy();
    Forget(*w);
    // Only reset, not handed to the next window as in WindowClosed: that one might belong to the
    // same project and be about to close too.
    if (ActiveWindow() == w) activeWindow_.reset();
  }
  if (SelectedVBComponent().get() == &component) selected_.reset();
  if (auto pane = ActiveCodePane(); pane && (!pane->CodeModule() || pane->CodeModule() == module))
    activePane_.reset();
  // Asks for the loaded designer only, since Designer() would read the designer block of a
  // component that is going away.
  if (auto designer = component.LoadedDesigner()) events_.ForgetDesigner(designer.get());
}

// The mode is stored before the event, so a handler that asks for it gets the new one.
void VBE::SetMode(vbext_VBEMode mode) {
  mode_ = mode;
  switch (mode) {
    case vbext_vm_Run: events_.VBBuildEvents().EnterRunMode.Raise(); break;
    case vbext_vm_Break: events_.VBBuildEvents().EnterBreakMode.Raise(); break;
    case vbext_vm_Design: events_.VBBuildEvents().EnterDesignMode.Raise(); break;
  }
}

void VBE::CloseAll() {
  while (projects_.Count() > 0) projects_.Remove(projects_.items_.back());
  // The group's state is cleared after the projects are removed, because Remove sets groupChanged_
  // as long as groupFile_ names a file.
  groupFile_.clear();
  groupDisk_.reset();
  groupFileText_.clear();
  groupMark_.clear();
  groupLines_.clear();
  unopened_.clear();
  groupLoadErrors_.clear();
  groupNotices_.clear();
  groupChanged_ = false;
  activeProject_.reset();
  selected_.reset();
  activePane_.reset();
  // A tool window that is still open may stay the active window.
  if (auto active = ActiveWindow(); active && !active->IsOpen()) activeWindow_.reset();
}

void VBE::OpenProjectGroup(const std::string& path) {
  CloseAll();
  fs::path file = fs::absolute(vb::HostPath(path));
  const vb::OneWaitPerOpen wait;
  const vb::OneListingPerOpen listings;
  vb::LeftWrites left = vb::FinishWritesLeftFor({file});
  // A group file another session is still saving is not read half-written.
  if (!left.held.empty()) {
    left.held.front().error.Source = kSource;
    throw left.held.front().error;
  }
  vb::FileStamp stamp;
  // The stamp and the print of these bytes are what WriteGroup later compares with the disk, to
  // notice a change made by someone else.
  std::string bytes = vb::ReadFileBytes(file, stamp, left.readsWait);
  const vb::TextPrint print = vb::PrintOf(bytes);
  // The byte-order mark is split off so that the first line can be tested for VBGROUP; WriteGroup
  // puts it back in front.
  const std::string_view mark = vb::Utf8Mark(bytes);
  std::vector<PhysicalLine> lines = SplitFile(std::string_view(bytes).substr(mark.size()));
  auto malformed = [&](std::size_t line, const std::string& why) {
    RaiseMalformed(kSource, file, line, why);
  };
  if (lines.empty() || !vb::IStartsWith(lines[0].text, "VBGROUP")) malformed(1, "expected VBGROUP");
  std::vector<std::shared_ptr<VBProject>> loaded;
  std::shared_ptr<VBProject> startup;
  try {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::string_view t = lines[i].text;
      // Each line is copied with its line end, including those not understood here, so that
      // WriteGroup can write them back.
      groupLines_.push_back({std::string(t), lines[i].end});
      bool isStartup = vb::IStartsWith(t, "StartupProject=");
      if (!isStartup && !vb::IStartsWith(t, "Project=")) continue;
      std::string_view rel = TrimBlanks(t.substr(t.find('=') + 1));
      // Entries are relative to the group file's folder, not to the current directory.
      const fs::path vbp = fs::absolute(vb::HostPath(rel, file.parent_path()));
      auto project = std::make_shared<VBProject>(this, vbext_pt_StandardExe);
      try {
        project->ReadProjectFile(vbp);
      } catch (const vb::VbError& e) {
        // One unreadable project does not stop the group: its entry is kept for WriteGroup, its
        // error is noted, and reading goes on.
        unopened_.push_back({std::string(rel), vbp});
        groupLoadErrors_.push_back(e);
        continue;
      }
      loaded.push_back(project);
      if (isStartup) startup = project;
    }
    // Only when no project at all could be read does opening fail, with the first error. A group
    // without project entries opens empty.
    if (loaded.empty() && !groupLoadErrors_.empty()) throw groupLoadErrors_.front();
    // The modules of every project are read at once: a group of many small projects would
    // otherwise read project after project, each too small to share out.
    std::vector<VBProject*> reading;
    for (const auto& p : loaded) reading.push_back(p.get());
    VBProject::ReadComponentFiles(reading);
    for (const auto& p : loaded) p->TakeComponents();
  } catch (...) {
    // groupFile_ is not set yet, so after this clean-up the VBE is left as CloseAll made it, with
    // no group open.
    groupLines_.clear();
    unopened_.clear();
    groupLoadErrors_.clear();
    for (const auto& p : loaded) p->Detach();
    throw;
  }
  // From here on the new group is taken over; everything that could refuse the file has been read
  // by now.
  groupFile_ = file;
  groupNotices_ = std::move(left.told);
  for (auto& error : left.failed) {
    error.Source = kSource;
    groupLoadErrors_.push_back(std::move(error));
  }
  groupMark_.assign(mark);
  groupDisk_ = stamp;
  groupText_ = print;
  groupFileText_ = vb::PathText(file);
  // Without a StartupProject= entry that could be read, the first project that loaded stands in.
  startup_ = startup ? startup : (loaded.empty() ? nullptr : loaded.front());
  for (const auto& p : loaded) {
    // Added to the list directly rather than through AddFromFile, so opening does not mark the
    // group as changed.
    projects_.items_.push_back(p);
    RaiseProjectAdded(p);
  }
  // Activated after all projects are listed and announced, so a handler of ItemActivated sees the
  // complete group.
  if (startup_.lock()) SetActiveVBProject(startup_.lock());
}

std::shared_ptr<VBProject> VBE::OpenProject(const std::string& path) {
  CloseAll();
  return projects_.AddFromFile(path, false);
}

std::shared_ptr<VBProject> VBE::NewProject(vbext_ProjectType type) {
  CloseAll();
  return projects_.Add(type);
}

void VBE::WriteGroup(bool everything) {
  if (groupFile_.empty()) return;
  if (groupChanged_) {
    // Project entries in the IDE's order where the first one stood; the start-up project keeps
    // its StartupProject= entry.
    auto startup = startup_.lock();
    // The start-up project may have been removed since; the first project then takes its entry.
    if (!startup || std::find(projects_.items_.begin(), projects_.items_.end(), startup) == projects_.items_.end())
      startup = projects_.items_.empty() ? nullptr : projects_.items_.front();
    std::vector<GroupLine> rebuilt;
    // New entries use the line end of the file's first line, or CR LF when there is none to copy.
    char end = groupLines_.empty() ? static_cast<char>(EndCrLf) : groupLines_.front().end;
    if (end == EndNone) end = EndCrLf;
    bool emitted = false;
    auto emit = [&] {
      for (const auto& p : projects_.items_) {
        // A project never saved has no file to name, so it is left out until it has one.
        if (p->FileName().empty()) continue;
        // A project at App/App.vbp below the group's folder is written as App\App.vbp, with
        // backslashes whatever the host's separator.
        std::string rel = vb::PathText(p->HostFile().lexically_relative(groupFile_.parent_path()));
        std::replace(rel.begin(), rel.end(), '/', '\\');
        rebuilt.push_back({(p == startup ? "StartupProject=" : "Project=") + rel, end});
      }
      // A project that could not be opened is still the group's: the person may mend its file.
      for (const auto& u : unopened_) {
        // One opened again since then is already written with the open projects and must not be
        // listed twice.
        bool reopened = std::any_of(projects_.items_.begin(), projects_.items_.end(),
                                    [&](const auto& p) { return p->HostFile() == u.file; });
        if (!reopened) rebuilt.push_back({"Project=" + u.entry, end});
      }
      emitted = true;
    };
    for (auto& l : groupLines_) {
      if (vb::IStartsWith(l.text, "StartupProject=") || vb::IStartsWith(l.text, "Project=")) {
        // The first old entry is replaced by the whole new set, and later ones are dropped.
        // VBGROUP, Project=A, StartupProject=B with C added becomes VBGROUP, Project=A,
        // StartupProject=B, Project=C.
        if (!emitted) emit();
        continue;
      }
      rebuilt.push_back(std::move(l));
    }
    // No old entry marked the place, so the projects go at the end.
    if (!emitted) emit();
    // A last line without a line end may now have entries after it and would run together with
    // them.
    for (auto& l : rebuilt)
      if (l.end == EndNone) l.end = end;
    groupLines_ = std::move(rebuilt);
  } else if (!everything || vb::IsReadOnly(groupFile_) || ChangedOnDisk(groupFile_, groupDisk_, groupText_)) {
    // An unchanged group is written only when everything is asked for, and is then skipped without
    // an error if the file is read-only or differs from what was last read. A changed group gets
    // an error instead.
    return;
  }
  std::string out = groupMark_;
  for (const auto& l : groupLines_) out.append(l.text).append(EndText(l.end));
  detail::RefuseChangedOnDisk(groupFile_, groupDisk_, groupText_, kSource);
  // Kept for SaveAll: inside its batch the file is put in place only at the Commit, and if that
  // fails the earlier stamp and print are needed again.
  groupBeforeWrite_ = groupDisk_;
  groupBeforeWriteText_ = groupText_;
  try {
    groupDisk_ = vb::WriteFileAtomic(groupFile_, out, detail::AsReadOf(groupDisk_, groupText_));
    groupText_ = vb::PrintOf(out);
  } catch (const vb::VbError& e) {
    detail::TakeStampAfterFailedWrite(groupFile_, e, groupDisk_, groupText_);
    throw;
  }
  groupChanged_ = false;
}

void VBE::SaveAll(bool everything) {
  // One wait for the disk for the whole group, not one per file; each file is still replaced
  // atomically, at the Commit (a file with more than one name is written in place at once, by its
  // own save). A file the batch could not put in place counts as unsaved again.
  vb::WriteBatch batch;
  // Each step runs even when an earlier one failed, so one bad file does not keep the others from
  // being saved; the first error is raised at the end.
  FirstFailure failure;
  const SharedFiles shared(projects_.items_);
  for (const auto& refused : shared.Refused()) failure.Run([&] { throw refused; });
  for (const auto& p : projects_.items_) failure.Run([&] { p->Save(everything, &shared); });
  failure.Run([&] { WriteGroup(everything); });
  failure.Run([&] { batch.Commit(); });
  // Must follow the Commit, since only then is it known which files did not land. Their owners
  // took them for saved and are told otherwise here.
  for (const auto& p : projects_.items_) {
    if (!p->HostFile().empty() && batch.Failed(p->HostFile())) p->WriteFailed();
    for (const auto& c : p->VBComponents())
      if (!c->HostFile().empty() && batch.Failed(c->HostFile())) c->WriteFailed();
  }
  if (batch.Failed(groupFile_)) {
    // The next save then rebuilds and writes the group file, even when only changes are saved.
    groupChanged_ = true;
    detail::TakeStampAfterFailedBatch(groupFile_, groupDisk_, groupText_, groupBeforeWrite_, groupBeforeWriteText_);
  }
  // Raised last, so that the unsaved state is recorded before the caller sees the error.
  failure.RaiseIfAny();
}

}  // namespace vbide
