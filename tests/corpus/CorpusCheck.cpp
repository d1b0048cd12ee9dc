// The corpus check: every code-rewriting command run through qvide, as a user runs it, over every
// project of a folder of real VB6 code, each project on a temporary copy; then each module's file
// compared with what it was, by the comparisons of Checks.h. Prints, per command, the modules
// checked and the modules wrong with their first differences; exits 1 when a module is wrong that
// the known-failures list does not name.
//
//   qv_corpus_check [--known FILE] [--only CMD,CMD] [--timeout SECONDS] [--jobs N] [--callers-every N] [--all] [--keep] FOLDER
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <mutex>
#include <thread>
#include <atomic>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Checks.h"
#include "DesignerTexts.h"
#include "Programs.h"
#include "QvideConsole.h"
#include "StillCompiles.h"
#include "Usage.h"
#include "VbCode.h"
#include "support/ShellQuote.h"
#include "vbrt/EndingSignals.h"
#include "vbrt/FileNames.h"
#include "vbrt/StandardOutput.h"
#include "vbrt/Text.h"
#include "support/Writable.h"

namespace fs = std::filesystem;
using corpus::Difference;
using corpus::Differences;

namespace {

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

using shell::Quote;

// Why a program the check runs cannot start (its --help run), or nothing: a check that cannot
// start qvide has nothing to say about any project.
std::optional<std::string> CannotStart(const std::string& program) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>("--help"), nullptr};
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return program + ": " + std::strerror(failed);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return program + ": " + std::strerror(errno);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return program + " --help ended with " +
           (WIFEXITED(status) ? "status " + std::to_string(WEXITSTATUS(status)) : std::string("a signal"));
  return std::nullopt;
}

// The commands, in the order they run and are reported.
const std::vector<std::string> kCommands = {
    "open-save-all",     "numbering",       "unnumbering", "indenting",         "remove-comments",
    "move-declarations", "sort-procedures", "sort-lines",  "comment-uncomment", "auto-coder",
    "auto-with",         "split-join",      "selection-numbers", "format-procedure", "comment-format",
    "reports",           "callers",         "auto-declare", "msgbox-paste",      "clipboard-paste",
    "custom-errors",     "access-keys",     "property-long", "property-lines"};

using Compare = Differences (*)(const std::string&, const std::string&);

// The custom error handler the custom-errors pass has the Auto Coder write: three lines.
constexpr const char* kCustomHandler = "QvCorpusLog";
constexpr const char* kCustomTemplate =
    "Debug.Print Err.Number, Err.Description\r\nDebug.Print <Module Name>, \"<Procedure Name>\"\r\nErr.Clear";
// The Multi Clipboard's item for the two lines the clipboard pass copies: their first line and "...".
// The flag that puts Auto Access Keys on the Add-Ins menu.
constexpr const char* kAccessKeysKey = "wjg7sfg323fsdgsdfgnM164";
constexpr const char* kPastedCaption = "\"Debug.Print \"\"qv-corpus-paste 1\"\"...\"";

// A command's own comparison, and whatever it wrote still loads and compiles.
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

struct Component {
  std::string name;  // VB_Name
  fs::path rel;      // relative to the copied folder
  std::string id;    // relative to the corpus folder: the module's name in the report
  std::vector<std::string> pane;  // the code window's lines, as qvide printed them
};

struct Project {
  fs::path base;      // the code base's folder inside the corpus, copied whole for every run
  fs::path vbp;       // relative to base
  std::string id;     // the .vbp relative to the corpus
  std::string name;   // the project's Name, which its forms write in front of its own classes
  std::vector<Component> components;
  bool skipped = false;  // not checked (named in the notes)
  std::vector<std::string> missingEntries;  // the .vbp's lines that list a file its folder lacks
};

// A path of the project file (backslashes, any case) found on disk, or empty.
fs::path Resolve(const fs::path& dir, const std::string& text) {
  fs::path at = dir;
  std::string rest = text;
  std::replace(rest.begin(), rest.end(), '\\', '/');
  std::stringstream parts(rest);
  for (std::string part; std::getline(parts, part, '/');) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      at = at.parent_path();
      continue;
    }
    if (fs::exists(at / part)) {
      at /= part;
      continue;
    }
    fs::path found;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(at, ec))
      if (Lower(e.path().filename().string()) == Lower(part)) found = e.path();
    // As qvide finds it: a name written in the code page that is on disk in UTF-8 (a checkout on
    // Linux of names committed from Windows).
    const bool beyondAscii = std::any_of(part.begin(), part.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (found.empty() && beyondAscii && corpus::QvideReadsUtf8()) {
      if (fs::exists(at / vb::AnsiToUtf8(part), ec)) found = at / vb::AnsiToUtf8(part);
      for (auto& e : fs::directory_iterator(at, ec))
        if (found.empty() && vb::IEquals(vb::Utf8ToAnsi(e.path().filename().string()), part)) found = e.path();
    }
    if (found.empty()) return {};
    at = found;
  }
  return at;
}

std::string Trim(const std::string& s) {
  std::size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::string VbName(const std::string& text) {
  for (const std::string& line : corpus::SplitLines(text)) {
    if (Lower(line).rfind("attribute vb_name", 0) != 0) continue;
    std::size_t q = line.find('"'), e = line.rfind('"');
    if (q != std::string::npos && e > q) return line.substr(q + 1, e - q - 1);
  }
  return {};
}

Project ReadProject(const fs::path& corpusDir, const fs::path& vbp, std::vector<std::string>& notes) {
  Project p;
  fs::path rel = fs::relative(vbp, corpusDir);
  p.base = corpusDir / *rel.begin();
  if (std::distance(rel.begin(), rel.end()) == 1) p.base = corpusDir;
  p.vbp = fs::relative(vbp, p.base);
  p.id = rel.generic_string();
  for (const std::string& raw : corpus::SplitLines(ReadAll(vbp))) {
    std::size_t eq = raw.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = Lower(raw.substr(0, eq));
    std::string value = raw.substr(eq + 1);
    if (key == "name") {
      p.name = Trim(value);
      if (p.name.size() >= 2 && p.name.front() == '"' && p.name.back() == '"') p.name = p.name.substr(1, p.name.size() - 2);
      continue;
    }
    // A file from outside the code base's folder: the copy starts at the folder both lie in.
    const auto takeIn = [&p](const fs::path& file) {
      while (!p.base.empty() && p.base != p.base.root_path()) {
        fs::path inBase = fs::relative(file, p.base);
        if (!inBase.empty() && *inBase.begin() != "..") break;
        p.base = p.base.parent_path();
      }
    };
    if (key == "resfile32" || key == "relateddoc") {
      // No code to check, but the IDE opens the project only with it: the copy holds it too.
      std::string listed = Trim(value);
      if (listed.size() >= 2 && listed.front() == '"' && listed.back() == '"') listed = listed.substr(1, listed.size() - 2);
      if (fs::path file = Resolve(vbp.parent_path(), listed); !file.empty() && fs::exists(file))
        takeIn(fs::weakly_canonical(file));
      continue;
    }
    if (key == "module" || key == "class") {
      std::size_t semi = value.find(';');
      if (semi == std::string::npos) continue;
      value = value.substr(semi + 1);
    } else if (key != "form" && key != "usercontrol" && key != "propertypage" && key != "userdocument" &&
               key != "designer") {
      continue;
    }
    fs::path file = Resolve(vbp.parent_path(), Trim(value));
    if (file.empty() || !fs::is_regular_file(file)) {
      notes.push_back(p.id + ": " + Trim(value) + " not found, not checked");
      p.missingEntries.push_back(raw);
      continue;
    }
    file = fs::weakly_canonical(file);
    takeIn(file);
    Component c;
    c.name = VbName(ReadAll(file));
    c.rel = file;
    c.id = fs::relative(file, corpusDir).generic_string();
    if (c.name.empty()) {
      notes.push_back(c.id + ": no VB_Name, not checked");
      continue;
    }
    p.components.push_back(c);
  }
  // Files shared with projects outside the folder given: copying their common folder would copy
  // what is not ours to check.
  fs::path inCorpus = fs::relative(p.base, corpusDir);
  if (inCorpus.empty() || *inCorpus.begin() == "..") {
    notes.push_back(p.id + ": includes files from outside " + vb::ShownPath(corpusDir) + ", not checked");
    p.components.clear();
    p.skipped = true;
    return p;
  }
  p.vbp = fs::relative(vbp, p.base);
  for (Component& c : p.components) c.rel = fs::relative(c.rel, p.base);
  return p;
}

struct Run {
  int status = 0;
  bool timedOut = false;
  int limit = 0;  // the seconds it was given
  std::string out, err;
};

struct Options {
  fs::path corpus, known, work;
  std::set<std::string> only;
  int timeout = 15;
  int jobs = 3;
  int callersEvery = 10;  // List My Callers on every n-th public procedure
  bool all = false, keep = false;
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

// Thrown once the check is stopped (Ctrl+C, a kill): it ends every loop of a project's check at
// once, so that no run cut short by the stop is taken for a failure and run again module by module.
struct CheckStopped {};

void ThrowIfStopped() {
  if (corpus::StopSignal()) throw CheckStopped{};
}

// One project's check: its own copies, registry and outcomes.
class Checker {
 public:
  Checker(const Options& o, Hangs& hangs) : o_(o), hangs_(hangs) {}

  void CheckProject(Project& p, int index) {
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

  std::map<std::string, Outcome> outcomes;

 private:
  void CheckCommands(Project& p, const fs::path& dir) {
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

  bool Wanted(const std::string& command) const { return o_.only.empty() || o_.only.count(command); }

  void SetOption(const std::string& name, const std::string& value) { SetValue("Options", name, value); }
  // A value of the add-in's settings: `section` below its key, any text (line breaks too).
  void SetValue(const std::string& section, const std::string& name, const std::string& value) {
    const std::vector<std::string> argv{QVREG_PATH, "--registry", registry_.string(), "set",
                                        "HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Qorvanette\\" + section,
                                        name, value};
    const corpus::Ended ended = corpus::RunProgram(argv, {}, {}, {}, {}, 0);
    ThrowIfStopped();
    if (ended.status != 0) {
      std::string command;
      for (const std::string& a : argv) command += (command.empty() ? "" : " ") + Quote(a);
      std::cerr << "qvreg failed: " << command << "\n";
    }
  }

  // A fresh copy of the project's code base, writable as a user's own, with the settings so far.
  fs::path Copy(const Project& p, const fs::path& dir, const std::string& command) {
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
  void SetOption(const fs::path& run, const std::string& name, const std::string& value) {
    const fs::path kept = registry_;
    registry_ = run / "registry.db";
    SetOption(name, value);
    registry_ = kept;
  }

  // A command run module by module in one qvide run: each module's part of the script, then the
  // check of each module's file. A run that does not finish, or fails (an error window the script
  // cannot answer), is run again module by module to find the modules at fault; a module it hangs
  // on is reported and left out of the later projects' runs.
  void PerModule(const Project& p, const fs::path& dir, const std::string& command,
                 const std::vector<std::pair<std::string, std::string>>& settings,
                 const std::function<std::string(const Component&)>& part,
                 Differences (*compare)(const std::string&, const std::string&),
                 const std::function<std::string(const fs::path&)>& prepare = nullptr) {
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

  // The designer tools that write texts, on every designer with a control that has a caption:
  // Auto Access Keys, and the Mass Property Updater setting every caption to a text too long for
  // its line, then to one of two lines.
  void DesignerTools(const Project& p, const fs::path& dir) {
    const std::string longText = "Long caption " + std::string(1100, 'x');
    const std::string twoLines = "First line\rsecond line";
    auto update = [](const std::string& value) {
      return [value](const Component& c) {
        return "designer " + c.name + "\nmenu 1 Add-Ins \"Mass Property Updater\"\n"
               "set frmMassPropertyUpdater.cboProps Caption\nset frmMassPropertyUpdater.txtValue \"" + value +
               "\"\nclick frmMassPropertyUpdater.cmdUpdate\n";
      };
    };
    DesignerTexts(p, dir, "access-keys", kAccessKeysKey, [](const Component& c) {
      return "designer " + c.name + "\nmenu 1 Add-Ins \"Auto Access Keys\"\n"
             "click frmAutoAccessKeys.cmdAutoAccessKeys\nclick frmAutoAccessKeys.cmdSet\n";
    }, "", "");
    DesignerTexts(p, dir, "property-long", "dsgsdfg567sdfgnM164", update(longText), "Caption", longText);
    DesignerTexts(p, dir, "property-lines", "dsgsdfg567sdfgnM164", update(twoLines), "Caption", twoLines);
  }

  // One designer tool over the project's designers in one qvide run, saved, then opened and saved
  // whole again: each designer's companion lines checked (CompareDesignerTexts), and the second
  // save must change no file.
  void DesignerTexts(const Project& p, const fs::path& dir, const std::string& command, const std::string& toolKey,
                     const std::function<std::string(const Component&)>& part, const std::string& set,
                     const std::string& value) {
    if (!Wanted(command)) return;
    std::vector<const Component*> designers;
    for (const Component& c : p.components) {
      const std::string ext = Lower(c.rel.extension().string());
      if (ext != ".frm" && ext != ".ctl" && ext != ".pag" && ext != ".dob") continue;
      const std::string text = Original(p, c);
      const std::string block = text.substr(0, text.find("Attribute VB_Name"));
      // Auto Access Keys opens only where a control's caption is written (a label without one
      // gets it from code): "No suitable controls".
      bool written = false;
      for (const std::string& line : corpus::SplitLines(block)) {
        const std::string t = Trim(line);
        written = written || (line.rfind("      ", 0) == 0 && t.rfind("Caption", 0) == 0 &&
                              Trim(t.substr(t.find('=') + 1)) != "\"\"");
      }
      if (toolKey == kAccessKeysKey && !written) continue;
      for (const char* captioned : {"Begin VB.Label ", "Begin VB.CommandButton ", "Begin VB.CheckBox ",
                                    "Begin VB.OptionButton ", "Begin VB.Frame "})
        if (block.find(captioned) != std::string::npos) {
          designers.push_back(&c);
          break;
        }
    }
    if (designers.empty()) return;
    fs::path at = Copy(p, dir, command);
    SetOption(at, toolKey, "True");
    std::string script;
    for (const Component* c : designers) script += part(*c);
    Run r = Qvide(p, at, script + "save\n");
    if (!Ended(command, p, r)) return;
    std::map<std::string, std::string> saved;
    for (const auto& e : fs::recursive_directory_iterator(at / "work"))
      if (e.is_regular_file()) saved[e.path().string()] = ReadAll(e.path());
    Run again = Qvide(p, at, "save-all\n");
    if (!Ended(command, p, again)) return;
    for (const Component* c : designers) {
      const fs::path before = p.base / c->rel, after = at / "work" / c->rel;
      Differences d = corpus::CompareDesignerTexts(before.parent_path(), Original(p, *c), after.parent_path(),
                                                   File(at, *c), set, value);
      for (const auto& e : fs::directory_iterator(after.parent_path()))
        if (e.is_regular_file() && saved.count(e.path().string()) && ReadAll(e.path()) != saved[e.path().string()])
          d.push_back({0, "opened and saved whole again, " + vb::ShownPath(e.path().filename()) + " changed", "", ""});
      Record(command, p, c->id, d);
    }
    Record(command, p, p.id, Errors(p, r.err));
  }

  // A run's time limit: the timeout for every thousand lines of its script, and never less, so that
  // a module that gets a thousand pastes is not cut short on a busy machine while one that hangs
  // is still stopped.
  int Limit(const std::string& script) const {
    const auto lines = static_cast<int>(std::count(script.begin(), script.end(), '\n'));
    return o_.timeout * std::max(1, (lines + 999) / 1000);
  }

  Run Qvide(const Project& p, const fs::path& run, const std::string& script) {
    std::ofstream(run / "script.qvs", std::ios::binary) << corpus::ToQvide(script);
    const int limit = Limit(script);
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
  bool Ended(const std::string& command, const Project& p, const Run& r) {
    if (r.status == 0 && !r.timedOut) return true;
    Record(command, p, p.id, {Failure(r)});
    return false;
  }
  Difference Failure(const Run& r) const {
    // The transcript's error reports and qvide's own message say why.
    std::string tail;
    for (const std::string& line : corpus::SplitLines(r.err))
      if (line.rfind("error ", 0) == 0 || line.rfind("qvide:", 0) == 0) tail += (tail.empty() ? "" : " / ") + line;
    return {0, r.timedOut ? "qvide did not finish within " + std::to_string(r.limit) + " s"
                          : "qvide ended with status " + std::to_string(r.status),
            "", tail};
  }

  void Record(const std::string& command, const Project& p, const std::string& module, const Differences& d) {
    // Once the check is stopped, what its runs show is the stop's doing, not the modules'.
    ThrowIfStopped();
    Outcome& o = outcomes[command];
    if (module != p.id) o.checked.insert(module);
    if (d.empty() || o.wrong.count(module)) return;
    o.wrong[module] = d;
    o.project[module] = p.id;
  }

  std::string File(const fs::path& run, const Component& c) { return ReadAll(run / "work" / c.rel); }
  std::string Original(const Project& p, const Component& c) { return ReadAll(p.base / c.rel); }

  // Transcript lines that report an error window, but for the open's report of a file the project
  // lists and its folder lacks: the notes name that file once, and the rest of the project is checked.
  static Differences Errors(const Project& p, const std::string& transcript) {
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

  bool OpenAndSave(Project& p, const fs::path& dir) {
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

  // One Code Maintenance run over the project with the given operations ticked (the first-run
  // ticks, Indent Code and Comments, taken off first).
  std::string MaintenanceScript(const std::vector<std::string>& ticks) {
    std::string s = "menu 1 Add-Ins \"Code Maintenance\"\n"
                    "set frmCodeMaintenance.cboType Project\n"
                    "tick frmCodeMaintenance.lvwOptions \"Project Indent Code\"\n"
                    "tick frmCodeMaintenance.lvwOptions \"Project Comments\"\n";
    for (const std::string& t : ticks) s += "tick frmCodeMaintenance.lvwOptions \"Project " + t + "\"\n";
    return s + "click frmCodeMaintenance.cmdOK\nsave\n";
  }

  void CodeMaintenance(const Project& p, const fs::path& dir) {
    if (Wanted("numbering") || Wanted("unnumbering")) {
      fs::path run = Copy(p, dir, "numbering");
      const std::string script = MaintenanceScript({"Invert LineNumbers"});
      Run r = Qvide(p, run, script);
      if (Ended("numbering", p, r)) {
        std::map<std::string, std::string> numbered;
        for (const Component& c : p.components) {
          numbered[c.id] = File(run, c);
          Record("numbering", p, c.id, Judge(corpus::CompareInverted, Original(p, c), numbered[c.id]));
        }
        Record("numbering", p, p.id, Errors(p, r.err));
        Run r2 = Qvide(p, run, script);
        if (Ended("unnumbering", p, r2)) {
          for (const Component& c : p.components)
            Record("unnumbering", p, c.id, Judge(corpus::CompareInvertedTwice, Original(p, c), File(run, c)));
          Record("unnumbering", p, p.id, Errors(p, r2.err));
        }
      }
    }
    struct Pass {
      const char* command;
      std::vector<std::string> ticks;
      Differences (*compare)(const std::string&, const std::string&);
    };
    const Pass passes[] = {
        {"indenting", {"Indent Code"}, corpus::CompareIndented},
        {"remove-comments", {"Remove All Comments"}, corpus::CompareWithoutComments},
        // The comment formatter frames and spaces comments: no code line may become a comment, no
        // comment code.
        {"comment-format", {"Comments"}, corpus::CompareWithoutComments},
    };
    for (const Pass& pass : passes) {
      if (!Wanted(pass.command)) continue;
      fs::path run = Copy(p, dir, pass.command);
      Run r = Qvide(p, run, MaintenanceScript(pass.ticks));
      if (!Ended(pass.command, p, r)) continue;
      for (const Component& c : p.components) Record(pass.command, p, c.id, Judge(pass.compare, Original(p, c), File(run, c)));
      Record(pass.command, p, p.id, Errors(p, r.err));
    }
    // Sorting, module by module: the module target stored as the user's choice.
    if (Wanted("sort-procedures"))
      PerModule(p, dir, "sort-procedures",
                {{"CMDT99", "1"}, {"CMMIC104", "False"}, {"CMMFC100", "False"}, {"CMMSP103", "True"}},
                [](const Component& c) {
                  return "code " + c.name + "\nmenu 1 Add-Ins \"Code Maintenance\"\nclick frmCodeMaintenance.cmdOK\n";
                },
                corpus::CompareProceduresSorted);
  }

  // The procedures of a code window: (title's first line, title's last line, End's first line,
  // End's last line), 1-based, last procedure first, so that a command's added or removed lines
  // never move the procedures still to do.
  struct Range {
    int titleFirst, titleLast, endFirst, endLast;
  };
  static std::vector<Range> Procedures(const Component& c) {
    std::string text;
    for (const std::string& l : c.pane) text += l + "\n";
    corpus::Module m = corpus::Parse(text, true);
    std::vector<Range> out;
    for (auto it = m.procedures.rbegin(); it != m.procedures.rend(); ++it) {
      const auto& t = m.logical[static_cast<std::size_t>(it->title)];
      const auto& e = m.logical[static_cast<std::size_t>(it->end)];
      out.push_back({t.first + 1, t.last + 1, e.first + 1, e.last + 1});
    }
    return out;
  }

  static corpus::Module Pane(const Component& c) {
    std::string text;
    for (const std::string& l : c.pane) text += l + "\n";
    return corpus::Parse(text, true);
  }

  // The runs of two or more lines of one procedure, each one statement that starts with the same
  // object and a dot (`r.Left = 1` / `r.Top = 2`): 1-based first and last line, last run first.
  static std::vector<std::pair<int, int>> WithRuns(const Component& c) {
    corpus::Module m = Pane(c);
    auto object = [&](std::size_t li) -> std::string {
      const corpus::LogicalLine& l = m.logical[li];
      if (m.owner[li] < 0 || l.first != l.last || l.directive || !l.label.empty() || l.comment ||
          l.statements.size() != 1)
        return {};
      const auto& s = l.statements[0];
      if (s.size() < 3 || s[0].kind != corpus::Token::Word || s[1].text != "." || s[1].spaced) return {};
      return Lower(s[0].text);
    };
    std::vector<std::pair<int, int>> runs;
    for (std::size_t li = 0; li < m.logical.size();) {
      const std::string o = object(li);
      std::size_t end = li + 1;
      while (!o.empty() && end < m.logical.size() && m.owner[end] == m.owner[li] && object(end) == o) ++end;
      if (end - li >= 2) runs.push_back({m.logical[li].first + 1, m.logical[end - 1].last + 1});
      li = end;
    }
    std::reverse(runs.begin(), runs.end());
    return runs;
  }

  // Split Line on every line of 95 characters or more; Join Lines on every statement continued in
  // its code (not a comment's); last line first.
  static std::vector<int> LongLines(const Component& c) {
    std::vector<int> out;
    for (std::size_t i = c.pane.size(); i-- > 0;)
      if (c.pane[i].size() >= 95) out.push_back(static_cast<int>(i) + 1);
    return out;
  }
  static std::vector<int> ContinuedStatements(const Component& c) {
    corpus::Module m = Pane(c);
    std::vector<int> out;
    for (auto it = m.logical.rbegin(); it != m.logical.rend(); ++it) {
      if (it->last == it->first) continue;
      bool inCode = true;
      for (int i = it->first; i < it->last; ++i) {
        auto t = corpus::Tokenize(m.lines[static_cast<std::size_t>(i)]);
        inCode = inCode && (t.empty() || t.back().kind != corpus::Token::Comment);
      }
      if (inCode) out.push_back(it->first + 1);
    }
    return out;
  }

  void Recoder(const Project& p, const fs::path& dir) {
    auto menu = [](const std::string& caption) { return "menu 1 Add-Ins \"" + caption + "\"\n"; };
    auto line = [](int l) { return "select " + std::to_string(l) + " 1\n"; };
    auto lines = [](int a, int b) { return "select " + std::to_string(a) + " 1 " + std::to_string(b) + " 1\n"; };
    auto body = [&](const Range& r) { return line(r.titleLast < r.endFirst ? r.titleLast + 1 : r.titleFirst); };
    // The command with the cursor at the start of each of the lines.
    auto atEach = [&](std::vector<int> (*where)(const Component&), const std::string& caption) {
      return [=](const Component& c) {
        std::string edits;
        for (int l : where(c)) edits += line(l) + menu(caption);
        return edits;
      };
    };
    auto perProcedure = [](const std::function<std::string(const Range&)>& edit) {
      return [edit](const Component& c) {
        std::string edits;
        for (const Range& r : Procedures(c)) edits += edit(r);
        return edits;
      };
    };
    struct Pass {
      const char* command;
      std::function<std::string(const Component&)> edit;
      Compare compare;
    };
    const Pass passes[] = {
        {"move-declarations", perProcedure([&](const Range& r) { return body(r) + menu("Move Declarations"); }),
         corpus::CompareDeclarationsMoved},
        {"sort-lines",
         perProcedure([&](const Range& r) {
           return r.endFirst - 1 > r.titleLast + 1 ? lines(r.titleLast + 1, r.endFirst - 1) + menu("Sort Lines")
                                                    : std::string();
         }),
         corpus::CompareLinesSorted},
        {"comment-uncomment",
         perProcedure([&](const Range& r) {
           return lines(r.titleFirst, r.endLast) + menu("Comment Block") + lines(r.titleFirst, r.endLast) +
                  menu("Uncomment Block");
         }),
         corpus::CompareIdentical},
        {"auto-with",
         [&](const Component& c) {
           std::string edits;
           for (const auto& [first, last] : WithRuns(c)) edits += lines(first, last) + menu("Auto With");
           return edits;
         },
         corpus::CompareWithExpanded},
        {"split-join", atEach(LongLines, "Split Line"), corpus::CompareTokensExact},
        {"split-join", atEach(ContinuedStatements, "Join Lines"), corpus::CompareTokensExact},
        // Numbers added to every whole procedure: the code's tokens stay; then removed again: given back.
        {"selection-numbers",
         perProcedure([&](const Range& r) { return lines(r.titleFirst, r.endLast) + menu("Add Line Numbers"); }),
         corpus::CompareTokensUnnumbered},
        {"selection-numbers",
         perProcedure([&](const Range& r) {
           return lines(r.titleFirst, r.endLast) + menu("Add Line Numbers") + lines(r.titleFirst, r.endLast) +
                  menu("Remove Line Numbers");
         }),
         // Each line given back as it was, blanks included, where the code had no numbers.
         corpus::CompareInvertedTwice},
        {"format-procedure", perProcedure([&](const Range& r) { return body(r) + menu("Format Procedure"); }),
         corpus::CompareTokensFormatted},
    };
    for (const Pass& pass : passes) {
      if (!Wanted(pass.command)) continue;
      PerModule(p, dir, pass.command, {},
                [&](const Component& c) {
                  std::string edits = pass.edit(c);
                  return edits.empty() ? edits : "code " + c.name + "\n" + edits;
                },
                pass.compare);
    }
  }

  // The Auto Coder twice over every module, with the handler kind the line picks (none: the kind
  // stored, Show). A failed run is run again module by module, as above.
  void AutoCoder(const Project& p, const fs::path& dir, const std::string& command, const std::string& kind) {
    if (!Wanted(command)) return;
    std::vector<const Component*> todo;
    for (const Component& c : p.components) {
      if (auto hang = hangs_.Find(command, c.id)) Record(command, p, c.id, *hang);
      else todo.push_back(&c);
    }
    Run failed;
    if (AutoCoderTwice(p, dir, todo, command, kind, command, failed)) return;
    for (std::size_t i = 0; i < todo.size(); ++i) {
      if (AutoCoderTwice(p, dir, {todo[i]}, command, kind, command + "-" + std::to_string(i), failed)) continue;
      Differences d{Failure(failed)};
      if (failed.timedOut) hangs_.Add(command, todo[i]->id, d);
      Record(command, p, todo[i]->id, d);
    }
  }

  // Runs the Auto Coder (handlers and headers, headers refreshed) twice over the modules and
  // checks them; false, with the failed run, when a run did not end well.
  bool AutoCoderTwice(const Project& p, const fs::path& dir, const std::vector<const Component*>& modules,
                      const std::string& command, const std::string& kind, const std::string& name, Run& failed) {
    std::string script, options = "click frmAutoCoder.mnuFileAutoCoder\n"
                                  "set frmAutoCoderOptions.chkUpdateHeaders 1\n"
                                  "click frmAutoCoderOptions.cmdOK\n";
    // The standard handlers look for a procedure's end 1000 lines below its title at most: a longer
    // procedure is left as it was, told in the error window, which the script closes (a template's
    // handler takes the procedure's extent from the IDE, whatever its length).
    std::vector<std::vector<std::string>> refused;
    for (const Component* c : modules) {
      refused.push_back(kind.empty() ? corpus::ProceduresBeyondEndSearch(Original(p, *c)) : std::vector<std::string>{});
      script += "code " + c->name + "\nmenu 1 Add-Ins \"A&uto Coder\"\n" + options + kind +
                "set frmAutoCoder.chkErrorHandlers 1\nset frmAutoCoder.chkProcedureHeaders 1\n"
                "click frmAutoCoder.cmdCreate\n";
      for (std::size_t n = 0; n < refused.back().size(); ++n) script += "close frmVBError\n";
      options.clear();
    }
    script += "save\n";
    fs::path run = Copy(p, dir, name);
    Run first = Qvide(p, run, script);
    std::map<std::string, std::string> once;
    for (const Component* c : modules) once[c->id] = File(run, *c);
    Run second = first.status == 0 && !first.timedOut ? Qvide(p, run, script) : first;
    if (second.status != 0 || second.timedOut) {
      failed = second;
      return false;
    }
    // Each module's part of a transcript: from its window's showing to the next one's.
    // What comes before the first window counts against the project.
    auto parts = [&](const std::string& transcript) {
      std::vector<std::string> out(modules.size());
      std::string outside;
      long k = -1;
      for (const std::string& l : corpus::SplitLines(transcript)) {
        if (l == "show frmAutoCoder") ++k;
        if (k >= 0 && k < static_cast<long>(out.size())) out[static_cast<std::size_t>(k)] += l + "\n";
        else outside += l + "\n";
      }
      Record(command, p, p.id, Errors(p, outside));
      return out;
    };
    std::vector<std::string> t1 = parts(first.err), t2 = parts(second.err);
    for (std::size_t k = 0; k < modules.size(); ++k) {
      const Component& c = *modules[k];
      const std::string original = Original(p, c), twice = File(run, c);
      Differences d = Judge(corpus::CompareGenerated, original, once[c.id]);
      for (auto& x : corpus::CompareHeadersRefreshed(once[c.id], twice)) d.push_back(x);
      for (auto& x : Judge(corpus::CompareGenerated, original, twice)) d.push_back(x);
      for (auto& x : corpus::CompareProceduresKept(original, twice, refused[k])) d.push_back(x);
      for (const std::string* t : {&t1[k], &t2[k]}) {
        std::multiset<std::string> told;
        for (const std::string& name : refused[k])
          told.insert(": No end line was found within 1000 lines below the title of " + name +
                      "; the procedure is left as it was.");
        for (auto& x : Errors(p, *t)) {
          const std::size_t colon = x.after.find(": ");
          auto it = x.after.rfind("error 5 ", 0) == 0 && colon != std::string::npos ? told.find(x.after.substr(colon))
                                                                                    : told.end();
          if (it != told.end()) told.erase(it);
          else d.push_back(x);
        }
      }
      Record(command, p, c.id, d);
    }
    return true;
  }

  // The places of a code window the paste passes try: every tenth line from the first, the caret at
  // the line's start and, every other place, at its end; and every Case line right below a
  // directive (the caret at its start), where the gap after a Select Case is easy to misread. Last
  // place first, so that what a paste adds never moves the places still to try.
  static std::vector<std::pair<int, int>> PastePlaces(const Component& c) {
    std::map<int, int> places;
    for (std::size_t i = 0; i < c.pane.size(); i += 10)
      places[static_cast<int>(i) + 1] = (i / 10) % 2 ? static_cast<int>(c.pane[i].size()) + 1 : 1;
    int above = -1;  // the last line above that is neither blank nor a comment
    for (std::size_t i = 0; i < c.pane.size(); ++i) {
      const std::string& line = c.pane[i];
      const std::size_t at = line.find_first_not_of(" \t");
      if (at == std::string::npos || line[at] == '\'') continue;
      if (above >= 0 && c.pane[static_cast<std::size_t>(above)].find_first_not_of(" \t") != std::string::npos &&
          c.pane[static_cast<std::size_t>(above)][c.pane[static_cast<std::size_t>(above)].find_first_not_of(" \t")] == '#' &&
          Lower(line.substr(at, 5)) == "case ")
        places[static_cast<int>(i) + 1] = 1;
      above = static_cast<int>(i);
    }
    return {places.rbegin(), places.rend()};
  }

  // The places the declaration and procedure pastes try, first line first: line 1, every hundredth
  // line, the first member of every Type and Enum block, the blank or comment line below every tenth
  // procedure's End, each with the caret inside the line.
  static std::vector<std::pair<int, int>> BlockPlaces(const Component& c) {
    std::string text;
    for (const std::string& l : c.pane) text += l + "\n";
    const corpus::Module m = corpus::Parse(text, true);
    std::set<int> lines{1};
    for (std::size_t i = 0; i < c.pane.size(); i += 100) lines.insert(static_cast<int>(i) + 1);
    for (std::size_t li = 1; li < m.logical.size(); ++li)
      if (!m.logical[li].block.empty() && m.logical[li - 1].block.empty()) lines.insert(m.logical[li].first + 1);
    for (std::size_t p = 0; p < m.procedures.size(); p += 10)
      lines.insert(m.logical[static_cast<std::size_t>(m.procedures[p].end)].last + 2);
    std::vector<std::pair<int, int>> out;
    for (int line : lines)
      if (line <= static_cast<int>(c.pane.size()))
        out.push_back({line, static_cast<int>(c.pane[static_cast<std::size_t>(line - 1)].size()) / 2 + 1});
    return out;
  }

  // The MsgBox Builder's Paste Code, the two clipboards' pastes of a statement block, of a
  // declaration block and of a whole procedure, at their places: the module keeps every statement
  // and comment as it was (and still compiles), or is left alone.
  void Paste(const Project& p, const fs::path& dir) {
    auto at = [](const std::pair<int, int>& place) {
      return "select " + std::to_string(place.first) + " " + std::to_string(place.second) + "\n";
    };
    if (Wanted("msgbox-paste"))
      PerModule(p, dir, "msgbox-paste", {},
                [&](const Component& c) {
                  if (c.pane.empty()) return std::string();
                  std::string edits = "code " + c.name + "\nmenu 1 Add-Ins \"MsgBo&x Builder\"\n"
                                      "set frmMsgboxBuilder.txtCaption \"Saved.\"\n";
                  for (const auto& place : PastePlaces(c)) edits += at(place) + "click frmMsgboxBuilder.cmdPasteCode\n";
                  return edits + "close frmMsgboxBuilder\n";
                },
                corpus::CompareCodeKept);
    if (!Wanted("clipboard-paste")) return;
    std::size_t blocks = 1;
    for (const Component& c : p.components) blocks = std::max(blocks, BlockPlaces(c).size());
    const PasteModule source(blocks);
    // The statement block: the Multi Clipboard's at every other place, the Enhanced Clipboard's
    // (kept after each paste) at the others, the caret inside the line.
    PerModule(p, dir, "clipboard-paste", {{"ergrb4345cF4c", "0"}},
              [&](const Component& c) {
                if (c.pane.empty()) return std::string();
                std::string edits = "code " + c.name + "\n";
                bool multi = true;
                for (auto place : PastePlaces(c)) {
                  if (multi) {
                    edits += at(place) + "menu 15 \"Multi Clipboard\" \"Paste from Clipboard\" " + kPastedCaption + "\n";
                  } else {
                    place.second = static_cast<int>(c.pane[static_cast<std::size_t>(place.first - 1)].size()) / 2 + 1;
                    edits += at(place) + "menu 15 \"Enhanced Clipboard\" \"Paste\"\n";
                  }
                  multi = !multi;
                }
                return edits;
              },
              corpus::CompareCodeKept, [&](const fs::path& vbp) { return source.Add(vbp) + source.CopyStatements(); });
    // Declaration blocks (first place first: each goes in above the places still to try, which
    // move down by its lines) and whole procedures (last place first), each paste its own names,
    // copied afresh, by the two clipboards in turn.
    for (const bool procedures : {false, true}) {
      std::string caption;  // the Multi Clipboard's first copy item
      PerModule(p, dir, "clipboard-paste", {},
                [&](const Component& c) {
                  std::vector<std::pair<int, int>> places = BlockPlaces(c);
                  if (procedures) std::reverse(places.begin(), places.end());
                  std::string edits;
                  int moved = 0;
                  for (std::size_t k = 0; k < places.size(); ++k) {
                    const bool multi = k % 2 == 0;
                    edits += source.Copy(procedures, k + 1, multi, caption);  // names the copy in `caption`
                    edits += "code " + c.name + "\n" + "select " + std::to_string(places[k].first + moved) + " " + std::to_string(places[k].second) + "\n" +
                             (multi ? "menu 15 \"Multi Clipboard\" \"Paste from Clipboard\" " + caption + "\n"
                                    : "menu 15 \"Enhanced Clipboard\" \"Paste\"\n");
                    if (!procedures) moved += multi ? 2 : 3;  // the Enhanced Clipboard's blank line first
                  }
                  return edits;
                },
                corpus::CompareCodeKept, [&](const fs::path& vbp) {
                  caption = "\"Clipboard 1\"";
                  return source.Add(vbp);
                });
    }
  }

  // A module of the check's own added to the copy, whose lines the clipboard passes copy: a
  // statement block, and declaration blocks and procedures each with names of its own (as many as a
  // module of the project has places), so that no paste declares a name twice.
  class PasteModule {
   public:
    explicit PasteModule(std::size_t blocks) : blocks_(blocks) {}

    // Writes the module and names it in the project; the script's first line opens nothing.
    std::string Add(const fs::path& vbp) const {
      std::string text = "Attribute VB_Name = \"QvCorpusPaste\"\r\nOption Explicit\r\n";
      for (std::size_t k = 1; k <= blocks_; ++k)
        text += "Private mlngQvPaste" + std::to_string(k) + " As Long\r\nPrivate Const QV_PASTE_" + std::to_string(k) +
                " As Long = " + std::to_string(k) + "\r\n";
      text += "Private Sub Block()\r\nDebug.Print \"qv-corpus-paste 1\"\r\nDebug.Print \"qv-corpus-paste 2\"\r\nEnd Sub\r\n";
      for (std::size_t k = 1; k <= blocks_; ++k)
        text += "Private Sub QvPaste" + std::to_string(k) + "()\r\n    Debug.Print \"qv-corpus-paste " + std::to_string(k) +
                "\"\r\nEnd Sub\r\n";
      text += "' the end\r\n";
      std::ofstream(vbp.parent_path() / "QvCorpusPaste.bas", std::ios::binary) << text;
      // Right below the first line: the project's own lines, and any [section] at the end, stay as they were.
      std::string project = ReadAll(vbp);
      const std::size_t end = project.find('\n');
      project.insert(end == std::string::npos ? project.size() : end + 1, "Module=QvCorpusPaste; QvCorpusPaste.bas\r\n");
      std::ofstream(vbp, std::ios::binary) << project;
      return "";
    }
    // The two statement lines into the Multi Clipboard's first slot and the Enhanced Clipboard.
    std::string CopyStatements() const {
      const std::string lines = "select " + std::to_string(Block()) + " 1 " + std::to_string(Block() + 2) + " 1\n";
      return "code QvCorpusPaste\n" + lines + "menu 15 \"Multi Clipboard\" \"Copy to Clipboard\" \"Clipboard 1\"\n" +
             lines + "menu 15 \"Enhanced Clipboard\" \"Copy\"\n";
    }
    // Declaration block or procedure k, selected down to column 1 of the line below, into the Multi
    // Clipboard's first slot (`caption` names its copy item, and then the copy) or the Enhanced
    // Clipboard.
    std::string Copy(bool procedure, std::size_t k, bool multi, std::string& caption) const {
      const std::size_t first = procedure ? Block() + 3 + 3 * (k - 1) : 2 * k;
      std::string script = "code QvCorpusPaste\nselect " + std::to_string(first) + " 1 " +
                           std::to_string(first + (procedure ? 3 : 2)) + " 1\n";
      if (!multi) return script + "menu 15 \"Enhanced Clipboard\" \"Copy\"\n";
      script += "menu 15 \"Multi Clipboard\" \"Copy to Clipboard\" " + caption + "\n";
      caption = procedure ? "\"Private Sub QvPaste" + std::to_string(k) + "()...\""
                          : "\"Private mlngQvPaste" + std::to_string(k) + " As Long...\"";
      return script;
    }

   private:
    std::size_t Block() const { return 2 + 2 * blocks_ + 1; }  // the line of the statement block's first line
    std::size_t blocks_;
  };

  // The project's modules as the check reads them: the code windows' texts, the forms' controls.
  std::vector<corpus::SourceModule> Sources(const Project& p) {
    std::vector<corpus::SourceModule> out;
    for (const Component& c : p.components) {
      std::string pane;
      for (const std::string& l : c.pane) pane += l + "\n";
      std::string kind = Lower(c.rel.extension().string());
      if (!kind.empty()) kind.erase(0, 1);
      const std::string file = Original(p, c);
      out.push_back({c.name, kind, pane, corpus::ControlNames(file), corpus::ControlClasses(file)});
    }
    return out;
  }

  const Component* ComponentNamed(const Project& p, const std::string& name) {
    for (const Component& c : p.components)
      if (Lower(c.name) == Lower(name)) return &c;
    return nullptr;
  }

  // A qvide session at the console on a fresh copy of the project; a failure to start or a hang
  // counts against the project.
  std::unique_ptr<corpus::QvideConsole> Console(const Project& p, const fs::path& dir, const std::string& command,
                                                const std::vector<std::pair<std::string, std::string>>& settings = {}) {
    fs::path run = Copy(p, dir, command);
    for (const auto& [name, value] : settings) SetOption(run, name, value);
    auto console = std::make_unique<corpus::QvideConsole>(QVIDE_PATH, (run / "work").string(), p.vbp.string(),
                                                          (run / "registry.db").string(), (run / "err.txt").string(),
                                                          o_.timeout);
    if (!console->Ready())
      Record(command, p, p.id,
             {{0, "qvide did not start at the console (" + p.id + ")", "", corpus::FromQvide(ReadAll(run / "err.txt"))}});
    return console;
  }
  // The end of a session: a hang, or error windows in its transcript, count against the project.
  void Ended(const std::string& command, const Project& p, const fs::path& dir, corpus::QvideConsole& console) {
    const bool hung = console.TimedOut();
    console.Finish();
    if (hung)
      Record(command, p, p.id, {{0, "qvide did not answer within " + std::to_string(o_.timeout) + " s", "", ""}});
    Record(command, p, p.id, Errors(p, corpus::FromQvide(ReadAll(dir / command / "err.txt"))));
  }

  // The Unused Variables and Unused Procedures reports over the project: no row may name what the
  // project does not declare, or what it uses.
  void Reports(const Project& p, const fs::path& dir, const corpus::ProjectIndex& index) {
    const std::string command = "reports";
    if (!Wanted(command)) return;
    auto console = Console(p, dir, command);
    for (const Component& c : p.components) Record(command, p, c.id, {});
    std::map<std::string, Differences> wrong;
    std::vector<corpus::ProjectIndex::Unused> listed;  // the rows of both reports (variable empty: a procedure)
    std::string script = MaintenanceScript({"Unused Variables", "Unused Procedures"});
    script.resize(script.find("save\n"));
    for (const std::string& line : corpus::SplitLines(script)) console->Do(line);
    for (const char* window : {"frmReport#1", "frmReport#2", "frmReport"}) {
      const std::string w = window;
      auto caption = console->Read(w + ".Caption");
      if (!caption) continue;
      const bool variables = Lower(*caption).rfind("unused variables", 0) == 0;
      if (!variables && Lower(*caption).rfind("unused procedures", 0) != 0) continue;
      auto rows = console->Read(w + ".grdResults.Rows");
      const int n = rows ? std::atoi(rows->c_str()) : 0;
      for (int r = 1; r < n; ++r) {
        auto cell = [&](int col) {
          return console->Read(w + ".grdResults.TextMatrix(" + std::to_string(r) + "," + std::to_string(col) + ")")
              .value_or("");
        };
        const std::string module = Trim(cell(0)), procedure = Trim(cell(1));
        if (module.empty()) continue;
        const std::string name = variables ? Trim(cell(2)) : "";
        listed.push_back({module, procedure, name, 0});
        const std::string why =
            variables ? index.VariableUsed(module, procedure, name) : index.ProcedureUsed(module, procedure);
        if (why.empty()) continue;
        const Component* c = ComponentNamed(p, module);
        wrong[c ? c->id : p.id].push_back({0, std::string(variables ? "Unused Variables" : "Unused Procedures") +
                                                  " lists " + procedure + (variables ? " " + name : "") + ", which " +
                                                  why,
                                           "", ""});
      }
      if (w == "frmReport#2") break;
    }
    // What the reading is sure nothing uses must be there: a report that lists too little is wrong too.
    for (const corpus::ProjectIndex::Unused& u : index.SurelyUnused()) {
      const bool variable = !u.variable.empty();
      const bool found = std::any_of(listed.begin(), listed.end(), [&](const corpus::ProjectIndex::Unused& row) {
        if (Lower(row.module) != Lower(u.module) || Lower(row.procedure) != Lower(u.procedure)) return false;
        if (!variable) return row.variable.empty();
        // The row may name the variable whole or without its prefix.
        const std::string name = Lower(u.variable), shown = Lower(row.variable);
        return !shown.empty() && name.size() >= shown.size() && name.compare(name.size() - shown.size(), shown.size(), shown) == 0;
      });
      if (found) continue;
      const Component* c = ComponentNamed(p, u.module);
      wrong[c ? c->id : p.id].push_back(
          {0, std::string(variable ? "Unused Variables" : "Unused Procedures") + " misses " + u.procedure +
                  (variable ? " " + u.variable : "") + " (code window line " + std::to_string(u.line) +
                  "), named nowhere but in its own declaration",
           "", ""});
    }
    for (const auto& [module, d] : wrong) Record(command, p, module, d);
    Ended(command, p, dir, *console);
  }

  // List My Callers on every tenth public procedure of the project (each module's in order): every
  // call the check's own index is sure of listed, no row where nothing may call it. Once as the
  // settings come ("&Use Module Declarations" off), once with it ticked, as a user who wants calls
  // through module-level variables of other modules found has it.
  void Callers(const Project& p, const fs::path& dir, const corpus::ProjectIndex& index) {
    const std::string command = "callers";
    if (!Wanted(command)) return;
    std::map<std::string, Differences> wrong;
    for (const bool moduleDeclarations : {false, true}) {
      auto console = Console(p, dir, command, {{"srtgkhsdfjh46vsdfgshg", moduleDeclarations ? "1" : "0"}});
      const std::string what = moduleDeclarations ? "List My Callers" : "List My Callers (module declarations off)";
      int count = 0;
      for (const Component& c : p.components) {
        const corpus::Module m = Pane(c);
        bool opened = false;
        for (const corpus::Procedure& proc : m.procedures) {
          const auto& title = m.logical[static_cast<std::size_t>(proc.title)];
          const std::string scope = Lower(title.statements[0][0].text);
          if (scope == "private" || scope == "friend" || count++ % o_.callersEvery != 0) continue;
          Record(command, p, c.id, {});
          if (!opened) console->Do("code " + c.name);
          opened = true;
          console->Do("select " + std::to_string(title.first + 1) + " 1");
          auto shown = console->Text("menu 15 \"&List My Callers\"");
          if (!shown) break;
          std::vector<std::pair<std::string, int>> rows;
          if (shown->find("No callers found!") == std::string::npos) {
            auto n = console->Read("frmReport.grdResults.Rows");
            for (int r = 1; n && r < std::atoi(n->c_str()); ++r) {
              const std::string at = "frmReport.grdResults.TextMatrix(" + std::to_string(r) + ",";
              std::string module = Trim(console->Read(at + "1)").value_or(""));
              if (!module.empty()) rows.push_back({module, std::atoi(console->Read(at + "2)").value_or("0").c_str())});
            }
            console->Do("close frmReport");
          }
          const corpus::ProjectIndex::Calls calls = index.CallsOf(c.name, proc.name, moduleDeclarations);
          auto within = [](const corpus::Reference& ref, const std::pair<std::string, int>& row) {
            return Lower(ref.module) == Lower(row.first) && row.second >= ref.first && row.second <= ref.last;
          };
          Differences& d = wrong[c.id];
          for (const auto& ref : calls.sure)
            if (std::none_of(rows.begin(), rows.end(), [&](const auto& row) { return within(ref, row); }))
              d.push_back({0, what + " of " + proc.name + " misses the call in " + ref.module + " (code window line " +
                                  std::to_string(ref.first) + ")",
                           "", ""});
          for (const auto& row : rows) {
            auto any = [&](const std::vector<corpus::Reference>& refs) {
              return std::any_of(refs.begin(), refs.end(), [&](const auto& ref) { return within(ref, row); });
            };
            if (!any(calls.sure) && !any(calls.maybe))
              d.push_back({0, what + " of " + proc.name + " lists " + row.first + " (code window line " +
                                  std::to_string(row.second) + "), which does not call it",
                           "", ""});
          }
        }
      }
      Ended(command, p, dir, *console);
    }
    for (const auto& [module, d] : wrong) Record(command, p, module, d);
  }

  // Auto Declare at the first use of every name of every procedure that it may act on: the module's
  // text after each run held against the one before.
  void AutoDeclare(const Project& p, const fs::path& dir, const corpus::ProjectIndex& index) {
    const std::string command = "auto-declare";
    if (!Wanted(command)) return;
    auto console = Console(p, dir, command);
    for (const Component& c : p.components) {
      Record(command, p, c.id, {});
      std::string before;
      for (const std::string& l : c.pane) before += l + "\n";
      corpus::Module m = corpus::Parse(before, true);
      if (m.procedures.empty()) continue;
      console->Do("code " + c.name);
      Differences d;
      for (std::size_t proc = 0; proc < m.procedures.size() && console->Ready(); ++proc) {
        for (const std::string& name : corpus::ProjectIndex::Candidates(m, static_cast<int>(proc))) {
          int line = 0, column = 0;
          std::string context;
          if (!corpus::ProjectIndex::FirstUse(m, static_cast<int>(proc), name, line, column, context)) continue;
          console->Do("select " + std::to_string(line + 1) + " " + std::to_string(column));
          console->Do("menu 1 Add-Ins \"Auto Declare\"");
          auto after = console->Text("print " + c.name);
          if (!after) break;
          if (*after == before) continue;
          const std::string why = index.AutoDeclared(c.name, before, *after, static_cast<int>(proc), name);
          if (!why.empty()) {
            const std::vector<std::string> a = corpus::SplitLines(before);
            d.push_back({0, "code window line " + std::to_string(line + 1) + ": Auto Declare on " + name + " " + why,
                         a[static_cast<std::size_t>(line)], ""});
          }
          for (auto& x : corpus::CompareStillCompiles(before, *after)) {
            x.what = "Auto Declare on " + name + ": " + x.what + " (code window line " + std::to_string(x.line) + ")";
            x.line = 0;
            d.push_back(x);
          }
          before = *after;
          m = corpus::Parse(before, true);
          if (m.procedures.size() <= proc) break;
        }
      }
      Record(command, p, c.id, d);
    }
    Ended(command, p, dir, *console);
  }

  const Options& o_;
  Hangs& hangs_;
  fs::path registry_;
};

// Known failures: "COMMAND MODULE-OR-PROJECT-OR-* REASON", one a line, `#` comments.
struct Known {
  std::string command, target, reason;
};

std::vector<Known> ReadKnown(const fs::path& file) {
  std::vector<Known> out;
  if (file.empty()) return out;
  for (const std::string& raw : corpus::SplitLines(ReadAll(file))) {
    std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    std::stringstream s(line);
    Known k;
    s >> k.command >> k.target;
    std::getline(s, k.reason);
    k.reason = Trim(k.reason);
    out.push_back(k);
  }
  return out;
}

const Known* FindKnown(const std::vector<Known>& known, const std::string& command, const std::string& module,
                       const std::string& project) {
  for (const Known& k : known)
    if (k.command == command && (k.target == "*" || k.target == module || k.target == project)) return &k;
  return nullptr;
}

std::string Show(const std::string& line) {
  std::string s = line.size() > 200 ? line.substr(0, 200) + "..." : line;
  return "|" + s + "|";
}

const char kUsage[] =
    "usage: qv_corpus_check [--known FILE] [--only CMD,CMD] [--timeout SECONDS] [--jobs N] [--callers-every N] [--all] "
    "[--keep] FOLDER\n"
    "       qv_corpus_check --help | --version\n";

void PrintUsage(std::ostream& out) {
  out << kUsage << "commands:";
  for (const auto& c : kCommands) out << " " << c;
  out << "\n";
}

// The options into `o`; what is wrong with them, or nothing.
std::optional<std::string> ParseArguments(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // A whole number of at least `least`, or what is wrong with the value.
    auto number = [&](int& into, int least) -> std::optional<std::string> {
      if (i + 1 >= argc) return a + " needs a value";
      const std::string value = argv[++i];
      std::size_t used = 0;
      int n = 0;
      try {
        n = std::stoi(value, &used);
      } catch (const std::exception&) {
        used = 0;
      }
      if (used == 0 || used != value.size() || n < least)
        return a + " takes a whole number" + (least > 0 ? " from " + std::to_string(least) : std::string()) +
               ", not " + value;
      into = n;
      return std::nullopt;
    };
    if (a == "--help" || a == "-h") {
      PrintUsage(std::cout);
      std::exit(0);
    } else if (a == "--version") {
      std::cout << vb::VersionLine("qv_corpus_check");
      std::exit(0);
    } else if (a == "--known" || a == "--only") {
      if (i + 1 >= argc) return a + " needs a value";
      if (a == "--known") {
        o.known = argv[++i];
      } else {
        std::stringstream s(argv[++i]);
        for (std::string c; std::getline(s, c, ',');) o.only.insert(c);
      }
    } else if (a == "--timeout") {
      if (auto wrong = number(o.timeout, 1)) return wrong;
    } else if (a == "--jobs") {
      if (auto wrong = number(o.jobs, 1)) return wrong;
    } else if (a == "--callers-every") {
      if (auto wrong = number(o.callersEvery, 1)) return wrong;
    } else if (a == "--all") {
      o.all = true;
    } else if (a == "--keep") {
      o.keep = true;
    } else if (!a.empty() && a[0] == '-') {
      return "unknown option " + a;
    } else if (o.corpus.empty()) {
      o.corpus = a;
    } else {
      return "one folder at a time: " + vb::ShownPath(o.corpus) + " and " + a;
    }
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (auto wrong = ParseArguments(argc, argv, o)) {
    std::cerr << "qv_corpus_check: " << vb::ShownText(*wrong) << "\n";
    PrintUsage(std::cerr);
    return 2;
  }
  corpus::StopOnSignals();
  if (o.corpus.empty()) {
    std::cerr << "qv_corpus_check: no folder of projects given\n";
    return 2;
  }
  if (std::error_code ec; !fs::is_directory(o.corpus, ec)) {
    std::cerr << "qv_corpus_check: " << vb::ShownPath(o.corpus)
              << (fs::exists(o.corpus, ec) ? " is no folder" : ": the folder does not exist") << "\n";
    return 2;
  }
  for (const std::string& c : o.only)
    if (std::find(kCommands.begin(), kCommands.end(), c) == kCommands.end()) {
      std::string commands;
      for (const std::string& k : kCommands) commands += (commands.empty() ? "" : ", ") + k;
      std::cerr << "qv_corpus_check: unknown command " << vb::ShownText(c) << " in --only; the commands are " << commands
                << "\n";
      return 2;
    }
  for (const char* program : {QVIDE_PATH, QVREG_PATH})
    if (auto why = CannotStart(program)) {
      std::cerr << "qv_corpus_check: cannot start " << *why << "; no project was checked\n";
      return 2;
    }
  o.corpus = fs::canonical(o.corpus);
  const std::vector<Known> known = ReadKnown(o.known);
  std::vector<fs::path> files;
  for (auto& e : fs::recursive_directory_iterator(o.corpus))
    if (e.is_regular_file() && Lower(e.path().extension().string()) == ".vbp") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  // A check over nothing proves nothing: a folder (or a mistyped one) without a project fails.
  if (files.empty()) {
    std::cerr << "qv_corpus_check: no project (.vbp) in " << vb::ShownPath(o.corpus) << " or below; nothing was checked\n";
    return 2;
  }
  o.work = fs::temp_directory_path() / ("qv-corpus-" + std::to_string(::getpid()));
  fs::create_directories(o.work);

  const auto start = std::chrono::steady_clock::now();
  std::vector<std::string> notes;
  std::vector<Project> projects;
  std::size_t lines = 0;
  std::set<std::string> counted;
  std::vector<std::size_t> sizes;
  for (const fs::path& file : files) {
    projects.push_back(ReadProject(o.corpus, file, notes));
    sizes.push_back(0);
    for (const auto& c : projects.back().components) {
      const std::size_t n = corpus::SplitLines(ReadAll(projects.back().base / c.rel)).size();
      sizes.back() += n;
      if (counted.insert(c.id).second) lines += n;
    }
  }
  // The largest projects first, so that no large one is left running alone at the end.
  std::vector<std::size_t> order(projects.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return sizes[a] > sizes[b]; });
  // Projects side by side; their outcomes merged in the projects' order, so the report is the same
  // whatever the order they finished in.
  Hangs hangs;
  std::vector<Checker> checkers;
  for (std::size_t i = 0; i < projects.size(); ++i) checkers.emplace_back(o, hangs);
  std::atomic<std::size_t> next{0};
  std::mutex progress;
  auto work = [&] {
    for (std::size_t k; !corpus::StopSignal() && (k = next++) < projects.size();) {
      const std::size_t i = order[k];
      {
        std::lock_guard<std::mutex> hold(progress);
        std::cerr << "[" << k + 1 << "/" << projects.size() << "] " << projects[i].id << " ("
                  << projects[i].components.size() << " modules)\n";
      }
      checkers[i].CheckProject(projects[i], static_cast<int>(i));
    }
  };
  std::vector<std::thread> workers;
  for (int j = 0; j < std::max(1, o.jobs); ++j) workers.emplace_back(work);
  for (auto& w : workers) w.join();
  // Stopped, the check reports nothing: what it saw last was cut short by the stop.
  if (const int signal = corpus::StopSignal()) {
    std::error_code ec;
    if (!o.keep) fs::remove_all(o.work, ec);
    std::cerr << "qv_corpus_check: "
              << vb::EndingSignalWord(signal)
              << "; the check was stopped" << (o.keep ? ", its runs kept in " + vb::ShownPath(o.work) : std::string())
              << "\n";
    return 128 + signal;
  }
  std::map<std::string, Outcome> outcomes;
  for (auto& checker : checkers)
    for (auto& [command, outcome] : checker.outcomes) {
      Outcome& all = outcomes[command];
      all.checked.insert(outcome.checked.begin(), outcome.checked.end());
      for (auto& [module, d] : outcome.wrong)
        if (all.wrong.emplace(module, d).second) all.project[module] = outcome.project[module];
    }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  bool failed = false;
  std::cout << "Corpus check of " << vb::ShownPath(o.corpus) << ": " << files.size() << " projects, " << counted.size()
            << " modules, " << lines << " lines, " << static_cast<long>(seconds + 0.5) << " s\n";
  for (const std::string& n : notes) std::cout << "  note: " << n << "\n";
  std::set<const Known*> used;
  for (const std::string& command : kCommands) {
    if (!o.only.empty() && !o.only.count(command)) continue;
    const auto& outcome = outcomes[command];
    std::size_t unknown = 0, knownWrong = 0;
    for (const auto& [module, d] : outcome.wrong) {
      const Known* k = FindKnown(known, command, module, outcome.project.at(module));
      if (k) {
        ++knownWrong;
        used.insert(k);
      } else {
        ++unknown;
      }
    }
    std::cout << command << ": " << outcome.checked.size() << " modules checked, " << outcome.wrong.size()
              << " wrong";
    if (knownWrong) std::cout << " (" << knownWrong << " known)";
    std::cout << (unknown ? "  FAILED" : "") << "\n";
    if (unknown) failed = true;
    int shown = 0;
    for (const auto& [module, d] : outcome.wrong) {
      const Known* k = FindKnown(known, command, module, outcome.project.at(module));
      if (!o.all && ++shown > 5) {
        std::cout << "  ... and " << outcome.wrong.size() - 5 << " more modules (--all lists them)\n";
        break;
      }
      std::cout << "  " << module << (k ? "  [known: " + k->reason + "]" : "") << "  (" << d.size()
                << " differences, in " << outcome.project.at(module) << ")\n";
      for (std::size_t i = 0; i < d.size() && (o.all || i < 3); ++i) {
        std::cout << "    " << (d[i].line ? "line " + std::to_string(d[i].line) + ": " : "") << d[i].what << "\n";
        if (!d[i].before.empty()) std::cout << "      before: " << Show(d[i].before) << "\n";
        if (!d[i].after.empty()) std::cout << "      after:  " << Show(d[i].after) << "\n";
      }
    }
  }
  // Lines about modules of another folder (the list serves the corpus and the shapes) are not told.
  std::set<std::string> here;
  for (const Project& p : projects) {
    here.insert(p.id);
    for (const Component& c : p.components) here.insert(c.id);
  }
  for (const Known& k : known)
    if (!used.count(&k) && (o.only.empty() || o.only.count(k.command)) && (k.target == "*" || here.count(k.target)))
      std::cout << "known failure no longer seen, remove it from the list: " << k.command << " " << k.target << "\n";
  if (!o.keep) {
    std::error_code ec;
    fs::remove_all(o.work, ec);
  } else {
    std::cout << "runs kept in " << vb::ShownPath(o.work) << "\n";
  }
  return failed ? 1 : 0;
}
