#include "vbide/VBE.h"

#include <algorithm>
#include <optional>

#include "vbide/SourceText.h"
#include "vbrt/Paths.h"
#include "vbrt/Text.h"

namespace vbide {

using namespace detail;
namespace fs = std::filesystem;

namespace {
constexpr const char* kSource = "VBIDE.VBE";
}

// ---- CodePane ------------------------------------------------------------------------------

CodePane::CodePane(VBE* vbe, std::shared_ptr<vbide::CodeModule> module)
    : vbe_(vbe), module_(module), window_(vbext_wt_CodeWindow, {}) {
  VBComponent* c = module->Parent();
  VBProject* p = c ? c->Project() : nullptr;
  window_.SetCaption((p ? p->Name() : std::string()) + " - " + module->Name() + " (Code)");
}

void CodePane::GetSelection(long& startLine, long& startColumn, long& endLine, long& endColumn) const {
  startLine = selStartLine_;
  startColumn = selStartColumn_;
  endLine = selEndLine_;
  endColumn = selEndColumn_;
}

void CodePane::SetSelection(long startLine, long startColumn, long endLine, long endColumn) {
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

void CodePane::SetTopLine(long line) {
  auto module = CodeModule();
  long last = std::max(1L, module ? module->CountOfLines() : 1L);
  topLine_ = std::clamp(line, 1L, last);
}

void CodePane::Show() {
  window_.SetVisible(true);
  if (vbe_) vbe_->SetActiveCodePane(shared_from_this());
}

std::shared_ptr<CodePane> CodePanes::Item(long index) const {
  if (index < 1 || index > Count()) vb::Raise(vb::vbErrSubscriptOutOfRange, kSource);
  return items_[static_cast<std::size_t>(index - 1)];
}

// ---- VBProjects ----------------------------------------------------------------------------

std::shared_ptr<VBProject> VBProjects::Item(long index) const {
  if (index < 1 || index > Count()) vb::Raise(vb::vbErrSubscriptOutOfRange, kSource);
  return items_[static_cast<std::size_t>(index - 1)];
}

std::shared_ptr<VBProject> VBProjects::Item(std::string_view name) const {
  for (const auto& p : items_)
    if (vb::IEquals(p->Name(), name)) return p;
  vb::Raise(vb::vbErrSubscriptOutOfRange, kSource);
}

std::shared_ptr<VBProject> VBProjects::AddFromFile(const std::string& path, bool exclusive) {
  if (exclusive) vbe_->CloseAll();
  auto project = vbe_->LoadProject(fs::absolute(vb::HostPath(path)));
  items_.push_back(project);
  if (!vbe_->groupFile_.empty()) vbe_->groupChanged_ = true;
  vbe_->RaiseProjectAdded(project);
  if (!vbe_->ActiveVBProject()) vbe_->SetActiveVBProject(project);
  return project;
}

std::shared_ptr<VBProject> VBProjects::Add(vbext_ProjectType type) {
  auto project = std::make_shared<VBProject>(vbe_, type);
  std::string name;
  for (int n = 1;; ++n) {
    name = "Project" + std::to_string(n);
    bool used = false;
    for (const auto& p : items_) used = used || vb::IEquals(p->Name(), name);
    if (!used) break;
  }
  project->InitNew(name, vbe_->RequireVariableDeclaration());
  items_.push_back(project);
  if (!vbe_->groupFile_.empty()) vbe_->groupChanged_ = true;
  vbe_->RaiseProjectAdded(project);
  if (!vbe_->ActiveVBProject()) vbe_->SetActiveVBProject(project);
  return project;
}

void VBProjects::Remove(const std::shared_ptr<VBProject>& project) {
  auto it = std::find(items_.begin(), items_.end(), project);
  if (it == items_.end()) vb::Raise(vb::vbErrInvalidProcedureCall, kSource);
  vbe_->events_.VBProjectsEvents().ItemRemoved.Raise(project);
  for (const auto& c : project->VBComponents()) vbe_->ComponentGone(*c);
  it = std::find(items_.begin(), items_.end(), project);
  if (it != items_.end()) items_.erase(it);
  vbe_->events_.Forget(project.get());
  project->Detach();
  if (!vbe_->groupFile_.empty()) vbe_->groupChanged_ = true;
  if (vbe_->ActiveVBProject() == project || !vbe_->ActiveVBProject())
    vbe_->activeProject_ = items_.empty() ? std::weak_ptr<VBProject>() : items_.front();
}

// ---- VBE -----------------------------------------------------------------------------------

VBE::VBE() : projects_(this) {}

VBE::~VBE() {
  for (const auto& p : projects_.items_) p->Detach();
  for (const auto& p : panes_.items_) p->Detach();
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
  for (const auto& c : components) events_.RaiseComponent(project.get(), &VBComponentsEvents::ItemAdded, c);
}

void VBE::SetActiveVBProject(const std::shared_ptr<VBProject>& project) {
  activeProject_ = project;
  if (project) events_.VBProjectsEvents().ItemActivated.Raise(project);
}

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
  activePane_ = pane;
  if (pane) pane->Window().SetVisible(true);
}

std::shared_ptr<CodePane> VBE::PaneFor(const std::shared_ptr<vbide::CodeModule>& module) {
  for (const auto& p : panes_.items_)
    if (p->CodeModule() == module) return p;
  auto pane = std::make_shared<CodePane>(this, module);
  panes_.items_.push_back(pane);
  return pane;
}

void VBE::ComponentGone(VBComponent& component) {
  auto module = component.CodeModule();
  std::erase_if(panes_.items_, [&](const std::shared_ptr<CodePane>& p) {
    auto m = p->CodeModule();
    if (m && m != module) return false;
    p->Detach();
    return true;
  });
  if (SelectedVBComponent().get() == &component) selected_.reset();
  if (auto pane = ActiveCodePane(); pane && (!pane->CodeModule() || pane->CodeModule() == module))
    activePane_.reset();
}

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
  groupFile_.clear();
  groupFileText_.clear();
  groupLines_.clear();
  groupChanged_ = false;
  activeProject_.reset();
  selected_.reset();
  activePane_.reset();
}

void VBE::OpenProjectGroup(const std::string& path) {
  CloseAll();
  fs::path file = fs::absolute(vb::HostPath(path));
  std::string bytes = vb::ReadFileBytes(file);
  std::vector<PhysicalLine> lines = SplitFile(bytes);
  auto malformed = [&](std::size_t line, const std::string& why) {
    vb::Raise(321, kSource, "Invalid file format: " + vb::PathText(file) + ", line " + std::to_string(line) + ": " + why);
  };
  if (lines.empty() || !vb::IStartsWith(lines[0].text, "VBGROUP")) malformed(1, "expected VBGROUP");
  std::vector<std::shared_ptr<VBProject>> loaded;
  std::shared_ptr<VBProject> startup;
  try {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::string_view t = lines[i].text;
      groupLines_.push_back({std::string(t), lines[i].end});
      bool isStartup = vb::IStartsWith(t, "StartupProject=");
      if (!isStartup && !vb::IStartsWith(t, "Project=")) continue;
      std::string_view rel = TrimBlanks(t.substr(t.find('=') + 1));
      auto project = LoadProject(fs::absolute(vb::HostPath(rel, file.parent_path())));
      loaded.push_back(project);
      if (isStartup) startup = project;
    }
  } catch (...) {
    groupLines_.clear();
    for (const auto& p : loaded) p->Detach();
    throw;
  }
  groupFile_ = file;
  groupFileText_ = vb::PathText(file);
  startup_ = startup ? startup : (loaded.empty() ? nullptr : loaded.front());
  for (const auto& p : loaded) {
    projects_.items_.push_back(p);
    RaiseProjectAdded(p);
  }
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
    if (!startup || std::find(projects_.items_.begin(), projects_.items_.end(), startup) == projects_.items_.end())
      startup = projects_.items_.empty() ? nullptr : projects_.items_.front();
    std::vector<GroupLine> rebuilt;
    char end = groupLines_.empty() ? static_cast<char>(EndCrLf) : groupLines_.front().end;
    if (end == EndNone) end = EndCrLf;
    bool emitted = false;
    auto emit = [&] {
      for (const auto& p : projects_.items_) {
        if (p->FileName().empty()) continue;
        std::string rel = fs::path(p->FileName()).lexically_relative(groupFile_.parent_path()).string();
        std::replace(rel.begin(), rel.end(), '/', '\\');
        rebuilt.push_back({(p == startup ? "StartupProject=" : "Project=") + rel, end});
      }
      emitted = true;
    };
    for (auto& l : groupLines_) {
      if (vb::IStartsWith(l.text, "StartupProject=") || vb::IStartsWith(l.text, "Project=")) {
        if (!emitted) emit();
        continue;
      }
      rebuilt.push_back(std::move(l));
    }
    if (!emitted) emit();
    for (auto& l : rebuilt)
      if (l.end == EndNone) l.end = end;
    groupLines_ = std::move(rebuilt);
  } else if (!everything || vb::IsReadOnly(groupFile_)) {
    return;
  }
  std::string out;
  for (const auto& l : groupLines_) out.append(l.text).append(EndText(l.end));
  vb::WriteFileAtomic(groupFile_, out);
  groupChanged_ = false;
}

void VBE::SaveAll(bool everything) {
  std::optional<vb::VbError> first;
  for (const auto& p : projects_.items_) {
    try {
      p->Save(everything);
    } catch (...) {
      if (!first) first = vb::CurrentError(std::current_exception());
    }
  }
  try {
    WriteGroup(everything);
  } catch (...) {
    if (!first) first = vb::CurrentError(std::current_exception());
  }
  if (first) throw *first;
}

}  // namespace vbide
