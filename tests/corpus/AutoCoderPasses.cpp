// The Auto Coder, with the stored handler kind and with a custom template, twice over every module.
#include "Checker.h"

namespace corpus {

// The Auto Coder twice over every module, with the handler kind the line picks (none: the kind
// stored, Show). A failed run is run again module by module, as above.
void Checker::AutoCoder(const Project& p, const fs::path& dir, const std::string& command, const std::string& kind) {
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
bool Checker::AutoCoderTwice(const Project& p, const fs::path& dir, const std::vector<const Component*>& modules,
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
    if (kind.empty())
      for (auto& x : corpus::CompareHandlersGiven(original, once[c.id], refused[k])) d.push_back(x);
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

}  // namespace corpus
