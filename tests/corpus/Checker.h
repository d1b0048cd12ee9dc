// One project's check: each command run through qvide on copies of the project's code base, and
// each module's file judged against what it was. The commands' passes live in files of their own
// (MaintenancePasses.cpp, RecoderPasses.cpp, AutoCoderPasses.cpp, PastePasses.cpp,
// DesignerPasses.cpp, ConsolePasses.cpp); what they share (copies, runs, the record) in Checker.cpp.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Arguments.h"
#include "CheckText.h"
#include "Checks.h"
#include "CorpusProjects.h"
#include "QvideConsole.h"
#include "Usage.h"
#include "VbCode.h"

namespace corpus {

namespace fs = std::filesystem;

using Compare = Differences (*)(const std::string&, const std::string&);

// A command's own comparison, and whatever it wrote still loads and compiles.
Differences Judge(Compare compare, const std::string& before, const std::string& after);

// A component's code window as qvide showed it, a line break after each line; and as the check reads it.
std::string PaneText(const Component& c);
Module Pane(const Component& c);

struct Run {
  int status = 0;
  bool timedOut = false;
  int limit = 0;  // the seconds it was given
  std::string out, err;
};

// One command's outcome: module id -> its differences (the first project that showed them).
struct Outcome {
  std::set<std::string> checked;
  std::map<std::string, Differences> wrong;
  std::map<std::string, std::string> project;  // where the differences were seen
};

// The modules a command hangs on, shared by the projects checked side by side.
struct Hangs {
  std::mutex lock;
  std::map<std::string, std::map<std::string, Differences>> seen;  // command -> module -> report
  std::optional<Differences> Find(const std::string& command, const std::string& module) {
    std::lock_guard<std::mutex> hold(lock);
    auto found = seen[command].find(module);
    if (found == seen[command].end()) return std::nullopt;
    return found->second;
  }
  void Add(const std::string& command, const std::string& module, const Differences& d) {
    std::lock_guard<std::mutex> hold(lock);
    seen[command][module] = d;
  }
};

class Checker {
 public:
  Checker(const Options& o, Hangs& hangs) : o_(o), hangs_(hangs) {}

  void CheckProject(Project& p, int index);

  std::map<std::string, Outcome> outcomes;

 private:
  void CheckCommands(Project& p, const fs::path& dir);

  bool Wanted(const std::string& command) const { return o_.only.empty() || o_.only.count(command); }

  void SetOption(const std::string& name, const std::string& value) { SetValue("Options", name, value); }
  // A value of the add-in's settings: `section` below its key, any text (line breaks too).
  void SetValue(const std::string& section, const std::string& name, const std::string& value);

  // A fresh copy of the project's code base, writable as a user's own, with the settings so far.
  fs::path Copy(const Project& p, const fs::path& dir, const std::string& command);

  // Stored options of one run (its copy of the registry).
  void SetOption(const fs::path& run, const std::string& name, const std::string& value);

  // A command run module by module in one qvide run: each module's part of the script, then the
  // check of each module's file. A run that does not finish, or fails (an error window the script
  // cannot answer), is run again module by module to find the modules at fault; a module it hangs
  // on is reported and left out of the later projects' runs.
  void PerModule(const Project& p, const fs::path& dir, const std::string& command,
                 const std::vector<std::pair<std::string, std::string>>& settings,
                 const std::function<std::string(const Component&)>& part,
                 Differences (*compare)(const std::string&, const std::string&),
                 const std::function<std::string(const fs::path&)>& prepare = nullptr);

  // The designer tools that write texts, on every designer with a control that has a caption:
  // Auto Access Keys, and the Mass Property Updater setting every caption to a text too long for
  // its line, then to one of two lines.
  void DesignerTools(const Project& p, const fs::path& dir);

  // One designer tool over the project's designers in one qvide run, saved, then opened and saved
  // whole again: each designer's companion lines checked (CompareDesignerTexts), and the second
  // save must change no file.
  void DesignerTexts(const Project& p, const fs::path& dir, const std::string& command, const std::string& toolKey,
                     const std::function<std::string(const Component&)>& part, const std::string& set,
                     const std::string& value);

  // A run's time limit: the timeout for every thousand lines of its script, and never less, so that
  // a module that gets a thousand pastes is not cut short on a busy machine while one that hangs
  // is still stopped; and as much again for every 50,000 lines of the project's modules, which
  // every run opens and a whole-project command reads (a project of hundreds of modules takes
  // that long whatever its script).
  int Limit(const Project& p, const std::string& script) const;
  // A console session's limit for one action: the timeout, and as much again for every 50,000
  // lines of the project's modules.
  int ConsoleLimit(const Project& p) const;

  Run Qvide(const Project& p, const fs::path& run, const std::string& script);

  // A run that did not end well marks the project wrong for the command; true when it ended well.
  bool Ended(const std::string& command, const Project& p, const Run& r);

  Difference Failure(const Run& r) const;

  void Record(const std::string& command, const Project& p, const std::string& module, const Differences& d);

  std::string File(const fs::path& run, const Component& c) { return ReadAll(run / "work" / c.rel); }
  std::string Original(const Project& p, const Component& c) { return ReadAll(p.base / c.rel); }

  // Transcript lines that report an error window, but for the open's report of a file the project
  // lists and its folder lacks: the notes name that file once, and the rest of the project is checked.
  static Differences Errors(const Project& p, const std::string& transcript);

  bool OpenAndSave(Project& p, const fs::path& dir);

  // One Code Maintenance run over the project with the given operations ticked (the first-run
  // ticks, Indent Code and Comments, taken off first).
  std::string MaintenanceScript(const std::vector<std::string>& ticks);

  void CodeMaintenance(const Project& p, const fs::path& dir);

  void Recoder(const Project& p, const fs::path& dir);

  // The Auto Coder twice over every module, with the handler kind the line picks (none: the kind
  // stored, Show). A failed run is run again module by module, as PerModule does.
  void AutoCoder(const Project& p, const fs::path& dir, const std::string& command, const std::string& kind);

  // Runs the Auto Coder (handlers and headers, headers refreshed) twice over the modules and
  // checks them; false, with the failed run, when a run did not end well.
  bool AutoCoderTwice(const Project& p, const fs::path& dir, const std::vector<const Component*>& modules,
                      const std::string& command, const std::string& kind, const std::string& name, Run& failed);

  // The MsgBox Builder's Paste Code, the two clipboards' pastes of a statement block, of a
  // declaration block and of a whole procedure, at their places: the module keeps every statement
  // and comment as it was (and still compiles), or is left alone.
  void Paste(const Project& p, const fs::path& dir);

  // The project's modules as the check reads them: the code windows' texts, the forms' controls.
  std::vector<corpus::SourceModule> Sources(const Project& p);

  const Component* ComponentNamed(const Project& p, const std::string& name);

  // A qvide session at the console on a fresh copy of the project; a failure to start or a hang
  // counts against the project.
  std::unique_ptr<corpus::QvideConsole> Console(const Project& p, const fs::path& dir, const std::string& command,
                                                const std::vector<std::pair<std::string, std::string>>& settings = {});

  // The end of a session: a hang, or error windows in its transcript, count against the project.
  void Ended(const std::string& command, const Project& p, const fs::path& dir, corpus::QvideConsole& console);

  // The Unused Variables and Unused Procedures reports over the project: no row may name what the
  // project does not declare, or what it uses.
  void Reports(const Project& p, const fs::path& dir, const corpus::ProjectIndex& index);

  // List My Callers on every tenth public procedure of the project (each module's in order): every
  // call the check's own index is sure of listed, no row where nothing may call it. Once as the
  // settings come ("&Use Module Declarations" off), once with it ticked, as a user who wants calls
  // through module-level variables of other modules found has it.
  void Callers(const Project& p, const fs::path& dir, const corpus::ProjectIndex& index);

  // Auto Declare at the first use of every name of every procedure that it may act on: the module's
  // text after each run held against the one before.
  void AutoDeclare(const Project& p, const fs::path& dir, const corpus::ProjectIndex& index);

  const Options& o_;
  Hangs& hangs_;
  fs::path registry_;
};

}  // namespace corpus
