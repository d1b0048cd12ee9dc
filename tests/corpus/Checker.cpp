#include "Checker.h"

#include <algorithm>
#include <fstream>
#include <iostream>

#include "Programs.h"
#include "StillCompiles.h"
#include "support/ShellQuote.h"
#include "support/Writable.h"
#include "vbrt/FileNames.h"

namespace corpus {

namespace {

// The custom error handler the custom-errors pass has the Auto Coder write: three lines.
constexpr const char* kCustomHandler = "QvCorpusLog";
constexpr const char* kCustomTemplate =
    "Debug.Print Err.Number, Err.Description\r\nDebug.Print <Module Name>, \"<Procedure Name>\"\r\nErr.Clear";

// A project's size that earns a run one more timeout.
constexpr long kLinesPerTimeout = 50000;

// Thrown once the check is stopped (Ctrl+C, a kill): it ends every loop of a project's check at
// once, so that no run cut short by the stop is taken for a failure and run again module by module.
struct CheckStopped {};

void ThrowIfStopped() {
  if (corpus::StopSignal()) throw CheckStopped{};
}

}  // namespace

Differences Judge(Compare compare, const std::string& before, const std::string& after) {
  Differences d = compare(before, after);
  // Sort Lines puts the lines it is given in order, as asked: whatever then stands between a
  // Select Case and its first Case is the person's doing.
  const bool reordered = compare == corpus::CompareLinesSorted;
  if (before != after)
    for (auto& x : corpus::CompareStillCompiles(before, after))
      if (!reordered || x.what.find("between Select Case") == std::string::npos) d.push_back(x);
  return d;
}

std::string PaneText(const Component& c) {
  std::string text;
  for (const std::string& l : c.pane) text += l + "\n";
  return text;
}

Module Pane(const Component& c) { return corpus::Parse(PaneText(c), true); }

void Checker::CheckProject(Project& p, int index) {
  if (p.skipped) return;
  const fs::path dir = o_.work / std::to_string(index);
  fs::create_directories(dir);
  registry_ = dir / "registry.db";
  try {
    if (OpenAndSave(p, dir)) CheckCommands(p, dir);
  } catch (const CheckStopped&) {
  }
  std::error_code ec;
  if (!o_.keep) fs::remove_all(dir, ec);
}

void Checker::CheckCommands(Project& p, const fs::path& dir) {
  // Code Maintenance, the Auto Coder, Auto Declare and the recoder's commands on the Add-Ins menu.
  for (const char* key : {"SCM97", "segrsfdgd546fgtrtssa", "erytjs25fgyrjjuj", "sdfsdfggs456dfgsdfgsdfg",
                          "dfgmsdgsu465dfgsdfg", "SAC62", "SAD93", "ergsr45egwerg", "skjdgjdsf645gnsfd",
                          "sdfgsdfg3456rhjutrjhyr", "tysd3456ffytujdz", "dtkudhjgf345645gzdf",
                          "skldfjsd456fhasdkjlfhas456ksdfgludhfasd"})
    SetOption(std::string(key) + "nM164", "True");
  SetOption("sdfgsdf450gsdfgnM164", "True");          // the MsgBox Builder on the Add-Ins menu
  SetOption("sdfguhsdfhguidfgsdfgsdfgo166", "True");  // the Multi Clipboard on the code window's menu
  SetOption("reYrgUdfg67JKAEWFdfadefo166", "True");   // the Enhanced Clipboard there too
  SetValue("ManEs148\\Custom", kCustomHandler, kCustomTemplate);
  CodeMaintenance(p, dir);
  Recoder(p, dir);
  AutoCoder(p, dir, "auto-coder", "");
  AutoCoder(p, dir, "custom-errors", "set frmAutoCoder.cboErrors " + std::string(kCustomHandler) + "\n");
  Paste(p, dir);
  DesignerTools(p, dir);
  if (Wanted("reports") || Wanted("callers") || Wanted("auto-declare")) {
    const corpus::ProjectIndex index(Sources(p), p.name);
    Reports(p, dir, index);
    Callers(p, dir, index);
    AutoDeclare(p, dir, index);
  }
}

// A value of the add-in's settings: `section` below its key, any text (line breaks too).
void Checker::SetValue(const std::string& section, const std::string& name, const std::string& value) {
  const std::vector<std::string> argv{QVREG_PATH, "--registry", registry_.string(), "set",
                                      "HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Qorvanette\\" + section,
                                      name, value};
  const corpus::Ended ended = corpus::RunProgram(argv, {}, {}, {}, {}, 0);
  ThrowIfStopped();
  if (ended.status != 0) {
    std::string command;
    for (const std::string& a : argv) command += (command.empty() ? "" : " ") + shell::Quote(a);
    std::cerr << "qvreg failed: " << command << "\n";
  }
}

// A fresh copy of the project's code base, writable as a user's own, with the settings so far.
fs::path Checker::Copy(const Project& p, const fs::path& dir, const std::string& command) {
  ThrowIfStopped();
  fs::path run = dir / command;
  std::error_code ec;
  fs::remove_all(run, ec);
  fs::create_directories(run);
  fs::copy(p.base, run / "work", fs::copy_options::recursive);
  qvtest::MakeWritable(run / "work");
  if (fs::exists(registry_)) fs::copy_file(registry_, run / "registry.db");
  return run;
}

// Stored options of one run (its copy of the registry).
void Checker::SetOption(const fs::path& run, const std::string& name, const std::string& value) {
  const fs::path kept = registry_;
  registry_ = run / "registry.db";
  SetOption(name, value);
  registry_ = kept;
}

// A command run module by module in one qvide run: each module's part of the script, then the
// check of each module's file. A run that does not finish, or fails (an error window the script
// cannot answer), is run again module by module to find the modules at fault; a module it hangs
// on is reported and left out of the later projects' runs.
void Checker::PerModule(const Project& p, const fs::path& dir, const std::string& command,
               const std::vector<std::pair<std::string, std::string>>& settings,
               const std::function<std::string(const Component&)>& part,
               Differences (*compare)(const std::string&, const std::string&),
               const std::function<std::string(const fs::path&)>& prepare) {
  std::vector<const Component*> todo;
  for (const Component& c : p.components) {
    if (auto hang = hangs_.Find(command, c.id)) Record(command, p, c.id, *hang);
    else todo.push_back(&c);
  }
  auto run = [&](const std::vector<const Component*>& modules, const std::string& name) {
    fs::path at = Copy(p, dir, name);
    // What the copy needs first (a module of the check's own), and the script's first lines.
    std::string script = prepare ? prepare(at / "work" / p.vbp) : std::string();
    for (const Component* c : modules) script += part(*c);
    for (const auto& [key, value] : settings) SetOption(at, key, value);
    return std::make_pair(at, Qvide(p, at, script + "save\n"));
  };
  auto check = [&](const Component& c, const fs::path& at) { Record(command, p, c.id, Judge(compare, Original(p, c), File(at, c))); };
  auto [at, r] = run(todo, command);
  if (!r.timedOut && r.status == 0) {
    for (const Component* c : todo) check(*c, at);
    // Error windows: the transcript does not tell the module, so they count against the project.
    Record(command, p, p.id, Errors(p, r.err));
    return;
  }
  for (std::size_t i = 0; i < todo.size(); ++i) {
    auto [one, r1] = run({todo[i]}, command + "-" + std::to_string(i));
    if (r1.timedOut) {
      Differences d{{0, "qvide did not finish within " + std::to_string(r1.limit) + " s on this module (" + p.id + ")",
                     "", ""}};
      hangs_.Add(command, todo[i]->id, d);
      Record(command, p, todo[i]->id, d);
    } else if (r1.status != 0) {
      Record(command, p, todo[i]->id, {Failure(r1)});
    } else {
      Differences d = Judge(compare, Original(p, *todo[i]), File(one, *todo[i]));
      for (auto& e : Errors(p, r1.err)) d.push_back(e);
      Record(command, p, todo[i]->id, d);
    }
  }
}

// A run's time limit: the timeout for every thousand lines of its script, and never less, so that
// a module that gets a thousand pastes is not cut short on a busy machine while one that hangs
// is still stopped.
int Checker::Limit(const Project& p, const std::string& script) const {
  const auto lines = static_cast<int>(std::count(script.begin(), script.end(), '\n'));
  return o_.timeout * std::max(1, (lines + 999) / 1000) + ConsoleLimit(p) - o_.timeout;
}

int Checker::ConsoleLimit(const Project& p) const {
  return o_.timeout * (1 + static_cast<int>(p.lines / kLinesPerTimeout));
}

Run Checker::Qvide(const Project& p, const fs::path& run, const std::string& script) {
  std::ofstream(run / "script.qvs", std::ios::binary) << corpus::ToQvide(script);
  const int limit = Limit(p, script);
  const corpus::Ended ended = corpus::RunProgram(
      {QVIDE_PATH, "--registry", "../registry.db", "--now", "2026-01-05T09:30:00", "--script", "../script.qvs",
       p.vbp.string()},
      (run / "work").string(), {std::string("LC_ALL=") + corpus::QvideLocale()}, (run / "out.txt").string(),
      (run / "err.txt").string(), limit);
  ThrowIfStopped();
  Run r;
  r.status = ended.status;
  r.timedOut = ended.timedOut;
  r.limit = limit;
  r.out = corpus::FromQvide(ReadAll(run / "out.txt"));
  r.err = corpus::FromQvide(ReadAll(run / "err.txt"));
  return r;
}

// A run that did not end well marks the project wrong for the command; true when it ended well.
bool Checker::Ended(const std::string& command, const Project& p, const Run& r) {
  if (r.status == 0 && !r.timedOut) return true;
  Record(command, p, p.id, {Failure(r)});
  return false;
}

Difference Checker::Failure(const Run& r) const {
  // The transcript's error reports and qvide's own message say why.
  std::string tail;
  for (const std::string& line : corpus::SplitLines(r.err))
    if (line.rfind("error ", 0) == 0 || line.rfind("qvide:", 0) == 0) tail += (tail.empty() ? "" : " / ") + line;
  return {0, r.timedOut ? "qvide did not finish within " + std::to_string(r.limit) + " s"
                        : "qvide ended with status " + std::to_string(r.status),
          "", tail};
}

void Checker::Record(const std::string& command, const Project& p, const std::string& module, const Differences& d) {
  // Once the check is stopped, what its runs show is the stop's doing, not the modules'.
  ThrowIfStopped();
  Outcome& o = outcomes[command];
  if (module != p.id) o.checked.insert(module);
  if (d.empty() || o.wrong.count(module)) return;
  o.wrong[module] = d;
  o.project[module] = p.id;
}

// Transcript lines that report an error window, but for the open's report of a file the project
// lists and its folder lacks: the notes name that file once, and the rest of the project is checked.
Differences Checker::Errors(const Project& p, const std::string& transcript) {
  Differences out;
  for (const std::string& line : corpus::SplitLines(transcript)) {
    if (line.rfind("error ", 0) != 0) continue;
    const bool missingFile =
        line.rfind("error 53 ", 0) == 0 &&
        std::any_of(p.missingEntries.begin(), p.missingEntries.end(), [&](const std::string& entry) {
          return line.find(" (" + entry + "): ") != std::string::npos;
        });
    if (!missingFile) out.push_back({0, "error window", "", line});
  }
  return out;
}

bool Checker::OpenAndSave(Project& p, const fs::path& dir) {
  fs::path run = Copy(p, dir, "open");
  std::string script;
  for (const Component& c : p.components) script += "code " + c.name + "\npane\nprint " + c.name + "\n";
  script += "save-all\n";
  Run r = Qvide(p, run, script);
  if (fs::exists(run / "registry.db")) fs::copy_file(run / "registry.db", registry_, fs::copy_options::overwrite_existing);
  if (!Ended("open-save-all", p, r)) return false;
  // The pane texts: each component's `pane` line, then its printed lines.
  std::vector<std::string> out = corpus::SplitLines(r.out);
  std::size_t at = 0;
  for (std::size_t k = 0; k < p.components.size(); ++k) {
    Component& c = p.components[k];
    const std::string mark = c.name + " ";
    while (at < out.size() && !(out[at].rfind(mark, 0) == 0 && out[at].find(" top ") != std::string::npos)) ++at;
    ++at;
    while (at < out.size()) {
      if (k + 1 < p.components.size() && out[at].rfind(p.components[k + 1].name + " ", 0) == 0 &&
          out[at].find(" top ") != std::string::npos)
        break;
      c.pane.push_back(out[at++]);
    }
  }
  // Every file of the copy as it was, not only the project's.
  std::set<std::string> seen;
  for (auto& e : fs::recursive_directory_iterator(run / "work")) {
    if (!e.is_regular_file()) continue;
    fs::path rel = fs::relative(e.path(), run / "work");
    seen.insert(rel.generic_string());
    std::string module = fs::relative(p.base / rel, o_.corpus).generic_string();
    Differences d = fs::exists(p.base / rel) ? corpus::CompareIdentical(ReadAll(p.base / rel), ReadAll(e.path()))
                                             : Differences{{0, "new file", "", ""}};
    bool component = std::any_of(p.components.begin(), p.components.end(), [&](const Component& c) { return c.rel == rel; });
    if (component || !d.empty()) Record("open-save-all", p, module, d);
  }
  for (auto& e : fs::recursive_directory_iterator(p.base))
    if (e.is_regular_file() && !seen.count(fs::relative(e.path(), p.base).generic_string()))
      Record("open-save-all", p, fs::relative(e.path(), o_.corpus).generic_string(), {{0, "file gone", "", ""}});
  return true;
}

}  // namespace corpus
