// A qvide session: the IDE object model with its projects, the add-in connected to it, and the
// actions a script (or a person at the console) carries out on them.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "FormActions.h"
#include "Script.h"
#include "vbide/AddinInstance.h"
#include "vbide/VBE.h"

namespace qvide {

class AddinLibrary;

// Every script action, one a line: its name, what it takes and, in a column, what it does.
void ListActionHelp(std::ostream& out);

class Session {
 public:
  Session();
  ~Session();

  // Opens a .vbp, a .vbg, or the group (else the one project) in a folder; an empty path opens a
  // new Standard EXE project, as the IDE does when started without one.
  void Open(const std::string& path);

  // Loads the add-in library and connects it (Initialize, OnConnection, OnStartupComplete).
  void Connect(const std::string& libraryPath, vbide::ext_ConnectMode mode);
  // OnBeginShutdown, OnDisconnection, Terminate; safe to call when nothing is connected.
  void Disconnect();
  bool Connected() const { return addin_ != nullptr; }

  // What the projects' files name that could not be opened (told in the transcript as the open
  // went on without it): each project of the group and each component that was not loaded.
  std::vector<std::string> NotOpened() const;

  // What was changed and not saved: each changed component as "NAME (PROJECT)", and the project
  // file of a project whose own entries changed as "PROJECT.vbp".
  std::vector<std::string> UnsavedWork() const;
  // The projects that hold such work: what a save writes anew.
  std::vector<std::string> ProjectsWithUnsavedWork() const;

  // Carries out one action line; throws ScriptError naming the line when it can't.
  void Run(const ScriptLine& line);
  // A session typed at the console: its help says how to end it.
  void SetConsole(bool console) { console_ = console; }
  // The registry file named on the command line (--registry), which the session's advice to run
  // qvreg passes on; empty when qvreg finds the same store by itself.
  void SetRegistryArgument(std::string file) { registry_ = std::move(file); }
  // The actions Run carries out, with what each takes and does.
  const std::vector<Action>& Actions() const { return actions_; }

 private:
  bool console_ = false;
  std::string registry_;
  // The designer the script opened last: add-control, select-controls, and rename or remove of a
  // control act on it.
  std::shared_ptr<vbide::VBComponent> ActiveDesigner(const ScriptLine& line) const;
  vbide::VBControlRef DesignerControl(const std::string& name) const;

  // The actions in the order `help` lists them, gathered from one group a concern.
  std::vector<Action> MakeActions();
  std::vector<Action> ProjectActions();
  std::vector<Action> CommandBarActions();
  std::vector<Action> CodePaneActions();
  std::vector<Action> DesignerActions();
  std::vector<Action> IdeActions();
  std::vector<Action> SessionActions();

  std::unique_ptr<vbide::VBE> vbe_;
  std::vector<Action> actions_;
  std::weak_ptr<vbide::VBComponent> designer_;
  std::unique_ptr<AddinLibrary> library_;
  vbide::AddinInstance* addin_ = nullptr;
};

}  // namespace qvide
