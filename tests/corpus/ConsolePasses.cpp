// The commands driven at qvide's console, one action at a time, judged with the check's own
// reading of the project: the unused-code reports, List My Callers and Auto Declare.
#include "Checker.h"

#include <algorithm>
#include <cstdlib>

#include "StillCompiles.h"

namespace corpus {

// The project's modules as the check reads them: the code windows' texts, the forms' controls.
std::vector<corpus::SourceModule> Checker::Sources(const Project& p) {
  std::vector<corpus::SourceModule> out;
  for (const Component& c : p.components) {
    const std::string pane = PaneText(c);
    std::string kind = Lower(c.rel.extension().string());
    if (!kind.empty()) kind.erase(0, 1);
    const std::string file = Original(p, c);
    out.push_back({c.name, kind, pane, corpus::ControlNames(file), corpus::ControlClasses(file)});
  }
  return out;
}

const Component* Checker::ComponentNamed(const Project& p, const std::string& name) {
  for (const Component& c : p.components)
    if (Lower(c.name) == Lower(name)) return &c;
  return nullptr;
}

// A qvide session at the console on a fresh copy of the project; a failure to start or a hang
// counts against the project.
std::unique_ptr<corpus::QvideConsole> Checker::Console(const Project& p, const fs::path& dir, const std::string& command,
                                              const std::vector<std::pair<std::string, std::string>>& settings) {
  fs::path run = Copy(p, dir, command);
  for (const auto& [name, value] : settings) SetOption(run, name, value);
  auto console = std::make_unique<corpus::QvideConsole>(QVIDE_PATH, (run / "work").string(), p.vbp.string(),
                                                        (run / "registry.db").string(), (run / "err.txt").string(),
                                                        ConsoleLimit(p));
  if (!console->Ready())
    Record(command, p, p.id,
           {{0, "qvide did not start at the console (" + p.id + ")", "", corpus::FromQvide(ReadAll(run / "err.txt"))}});
  return console;
}

// The end of a session: a hang, or error windows in its transcript, count against the project.
void Checker::Ended(const std::string& command, const Project& p, const fs::path& dir, corpus::QvideConsole& console) {
  const bool hung = console.TimedOut();
  console.Finish();
  if (hung)
    Record(command, p, p.id, {{0, "qvide did not answer within " + std::to_string(ConsoleLimit(p)) + " s", "", ""}});
  Record(command, p, p.id, Errors(p, corpus::FromQvide(ReadAll(dir / command / "err.txt"))));
}

// The Unused Variables and Unused Procedures reports over the project: no row may name what the
// project does not declare, or what it uses.
void Checker::Reports(const Project& p, const fs::path& dir, const corpus::ProjectIndex& index) {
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
void Checker::Callers(const Project& p, const fs::path& dir, const corpus::ProjectIndex& index) {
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
void Checker::AutoDeclare(const Project& p, const fs::path& dir, const corpus::ProjectIndex& index) {
  const std::string command = "auto-declare";
  if (!Wanted(command)) return;
  auto console = Console(p, dir, command);
  for (const Component& c : p.components) {
    Record(command, p, c.id, {});
    std::string before = PaneText(c);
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

}  // namespace corpus
