// VBE: the root of the IDE's extensibility object model. The stand-in IDE and the tests create
// one, open a project group, a project or a new project, and save.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vbide/CodeModule.h"
#include "vbide/Events.h"
#include "vbide/VBComponent.h"
#include "vbide/VBProject.h"
#include "vbide/Window.h"
#include "vbrt/text/Column.h"

namespace office {
class CommandBars;
}

namespace vbide {

class VBE;

enum vbext_VBEMode : int { vbext_vm_Run = 0, vbext_vm_Break = 1, vbext_vm_Design = 2 };

class CodePane : public std::enable_shared_from_this<CodePane> {
 public:
  CodePane(VBE* vbe, std::shared_ptr<vbide::CodeModule> module);
  ~CodePane();

  // Nothing once its component is gone.
  std::shared_ptr<vbide::CodeModule> CodeModule() const { return module_.lock(); }
  vbide::Window& Window() { return *window_; }

  // 1-based lines and columns; the end column is the column after the last selected character.
  // A column counts the characters of its line (vbrt/text/Column.h), as the IDE's does.
  void GetSelection(long& startLine, vb::Column& startColumn, long& endLine, vb::Column& endColumn) const;
  // Error 5 for a position before line 1 or column 1, or an end before the start.
  void SetSelection(long startLine, vb::Column startColumn, long endLine, vb::Column endColumn);
  long TopLine() const { return topLine_; }
  void SetTopLine(long line);
  long CountOfVisibleLines() const { return visibleLines_; }
  // Makes the pane the active one and its window the active window; a pane whose window was
  // closed opens again.
  void Show();
  // The IDE went away, or the window closed, while a caller still holds the pane.
  void Detach();

 private:
  friend class VBE;
  VBE* vbe_;
  std::weak_ptr<vbide::CodeModule> module_;
  std::shared_ptr<vbide::Window> window_;
  long selStartLine_ = 1, selEndLine_ = 1;
  vb::Column selStartColumn_, selEndColumn_;
  long topLine_ = 1;
  long visibleLines_ = 40;  // a code window of ordinary height
};

class CodePanes {
 public:
  long Count() const { return static_cast<long>(items_.size()); }
  std::shared_ptr<CodePane> Item(long index) const;  // 1-based
  SnapshotIterator<std::shared_ptr<CodePane>> begin() const {
    return SnapshotIterator<std::shared_ptr<CodePane>>::Begin(items_);
  }
  SnapshotIterator<std::shared_ptr<CodePane>> end() const { return {}; }

 private:
  friend class VBE;
  std::vector<std::shared_ptr<CodePane>> items_;
};

class VBProjects {
 public:
  explicit VBProjects(vbide::VBE* vbe) : vbe_(vbe) {}
  long Count() const { return static_cast<long>(items_.size()); }
  std::shared_ptr<VBProject> Item(long index) const;             // 1-based; error 9 outside
  std::shared_ptr<VBProject> Item(std::string_view name) const;  // without case; error 9
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  // Opens a project file; exclusive closes the open projects first.
  std::shared_ptr<VBProject> AddFromFile(const std::string& path, bool exclusive = false);
  std::shared_ptr<VBProject> Add(vbext_ProjectType type);
  void Remove(const std::shared_ptr<VBProject>& project);
  vbide::VBE* VBE() const { return vbe_; }

 private:
  friend class vbide::VBE;
  vbide::VBE* vbe_;
  std::vector<std::shared_ptr<VBProject>> items_;
};

class VBE {
 public:
  VBE();
  ~VBE();
  VBE(const VBE&) = delete;
  VBE& operator=(const VBE&) = delete;

  vbide::VBProjects& VBProjects() { return projects_; }
  std::shared_ptr<VBProject> ActiveVBProject() const { return activeProject_.lock(); }
  void SetActiveVBProject(const std::shared_ptr<VBProject>& project);
  std::shared_ptr<VBComponent> SelectedVBComponent() const { return selected_.lock(); }
  void SetSelectedVBComponent(const std::shared_ptr<VBComponent>& component);
  std::shared_ptr<CodePane> ActiveCodePane() const { return activePane_.lock(); }
  void SetActiveCodePane(const std::shared_ptr<CodePane>& pane);
  vbide::CodePanes& CodePanes() { return panes_; }
  std::string Version() const { return "6.00"; }
  vbide::Events& Events() { return events_; }
  // The menu bar, the toolbars and the context menus, as the IDE has them at start-up.
  const std::shared_ptr<office::CommandBars>& CommandBars() const { return commandBars_; }

  vbide::Windows& Windows() { return windows_; }
  // The window that was activated last (a tool window too); nothing when none is.
  WindowRef ActiveWindow() const { return activeWindow_.lock(); }
  WindowRef MainWindow() const { return mainWindow_; }
  // The text of the Immediate window (its window is the Windows item of type 5).
  ImmediatePane& Immediate() { return immediate_; }

  // What a person does in the IDE: open a component's code window or designer (the window
  // becomes the active one and the component the selected one), select controls on a designer.
  std::shared_ptr<CodePane> OpenCodeWindow(const std::shared_ptr<VBComponent>& component);
  // Error 5 for a component that has no designer.
  WindowRef OpenDesigner(const std::shared_ptr<VBComponent>& component);
  // Opens the designer and makes the named controls ("txtName", or "txtName(2)" for an element of a
  // control array) its selection, in that order. Error 9 names a control the designer lacks.
  void SelectControls(const std::shared_ptr<VBComponent>& component, const std::vector<std::string>& names);
  // A keystroke for the window that has the keyboard focus (else the active window): the
  // Immediate window edits its text. Returns whether an IDE window took it. The stand-in IDE
  // routes the run time's SendKeys here when no form of the add-in is active.
  bool SendKeystroke(int keyCode, int shift, int ascii);

  // Opens a .vbg (replacing whatever is open). Errors name the file and line. A project of the
  // group that can't be opened is left out and told in GroupLoadErrors, as the IDE reports it
  // and opens the rest; its entry stays in the group file. When none opens, the first failure
  // is raised.
  void OpenProjectGroup(const std::string& path);
  // Why each project of the open group that could not be opened was left out.
  const std::vector<vb::VbError>& GroupLoadErrors() const { return groupLoadErrors_; }
  // What the open found of a save of the group file cut short, and finished (vb::FinishWritesLeftFor).
  const std::vector<std::string>& GroupLoadNotices() const { return groupNotices_; }
  // Opens a single .vbp (replacing whatever is open).
  std::shared_ptr<VBProject> OpenProject(const std::string& path);
  // A new, never saved project ("Project1" with Form1, Class1 or UserControl1).
  std::shared_ptr<VBProject> NewProject(vbext_ProjectType type);
  // Saves changed files, or every file when everything is set (unchanged ones byte-identical).
  // Projects never saved have no file to go to and are left alone.
  void SaveAll(bool everything);
  // Closes every project.
  void CloseAll();
  const std::string& GroupFileName() const { return groupFileText_; }

  // Tools > Options > Require Variable Declaration: new components start with "Option Explicit".
  void SetRequireVariableDeclaration(bool on) { requireDeclaration_ = on; }
  bool RequireVariableDeclaration() const { return requireDeclaration_; }

  // Run, break or design mode; raises the build events.
  vbext_VBEMode Mode() const { return mode_; }
  void SetMode(vbext_VBEMode mode);

  // --- used by the model ---
  // The module's open pane, else a new one (or the given closed one, opened again).
  std::shared_ptr<CodePane> PaneFor(const std::shared_ptr<vbide::CodeModule>& module,
                                    std::shared_ptr<CodePane> reopen = nullptr);
  void ComponentGone(VBComponent& component);
  void ComponentRenamed(VBComponent& component);
  void WindowActivated(Window& window);
  void WindowClosed(Window& window);
  void RaiseProjectAdded(const std::shared_ptr<VBProject>& project);
  std::shared_ptr<VBProject> LoadProject(const std::filesystem::path& vbp);

 private:
  friend class VBProjects;
  void WriteGroup(bool everything);
  WindowRef AddWindow(vbext_WindowType type, std::string caption, win32::HWND parent, const char* className,
                      const std::shared_ptr<VBComponent>& component, bool visible);
  WindowRef FindWindowOf(const VBComponent& component, vbext_WindowType type) const;
  void Forget(Window& window);

  vbide::VBProjects projects_;
  vbide::CodePanes panes_;
  vbide::Events events_;
  std::shared_ptr<office::CommandBars> commandBars_;
  vbide::Windows windows_;
  WindowRef mainWindow_;
  win32::HWND mdiClient_ = 0;
  std::weak_ptr<Window> activeWindow_;
  std::vector<std::weak_ptr<Window>> activation_;  // code and designer windows, the last activated last
  ImmediatePane immediate_;
  std::weak_ptr<VBProject> activeProject_;
  std::weak_ptr<VBComponent> selected_;
  std::weak_ptr<CodePane> activePane_;
  bool requireDeclaration_ = false;  // the IDE's own default
  vbext_VBEMode mode_ = vbext_vm_Design;

  std::filesystem::path groupFile_;
  std::optional<vb::FileStamp> groupDisk_;  // the group file as last read or written
  std::optional<vb::TextPrint> groupText_;  // the print of the text groupDisk_ is of
  std::optional<vb::FileStamp> groupBeforeWrite_;  // groupDisk_ before the last save's write
  std::optional<vb::TextPrint> groupBeforeWriteText_;
  std::string groupFileText_;
  std::string groupMark_;  // the group file's byte-order mark, written back in front
  struct GroupLine {
    std::string text;
    char end;
  };
  std::vector<GroupLine> groupLines_;
  struct Unopened {
    std::string entry;  // the path as the group file writes it
    std::filesystem::path file;
  };
  std::vector<Unopened> unopened_;  // the group's projects that could not be opened
  std::vector<vb::VbError> groupLoadErrors_;
  std::vector<std::string> groupNotices_;
  bool groupChanged_ = false;
  std::weak_ptr<VBProject> startup_;
};

}  // namespace vbide
