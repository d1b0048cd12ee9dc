// Code Maintenance over the project: Invert LineNumbers twice, Indent Code, Remove All Comments,
// Comments, and Sort Procedures module by module.
#include "Checker.h"

namespace corpus {

// One Code Maintenance run over the project with the given operations ticked (the first-run
// ticks, Indent Code and Comments, taken off first).
std::string Checker::MaintenanceScript(const std::vector<std::string>& ticks) {
  std::string s = "menu 1 Add-Ins \"Code Maintenance\"\n"
                  "set frmCodeMaintenance.cboType Project\n"
                  "tick frmCodeMaintenance.lvwOptions \"Project Indent Code\"\n"
                  "tick frmCodeMaintenance.lvwOptions \"Project Comments\"\n";
  for (const std::string& t : ticks) s += "tick frmCodeMaintenance.lvwOptions \"Project " + t + "\"\n";
  return s + "click frmCodeMaintenance.cmdOK\nsave\n";
}

void Checker::CodeMaintenance(const Project& p, const fs::path& dir) {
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

}  // namespace corpus
