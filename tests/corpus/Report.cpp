/*
 * Folds the outcomes of several checkers into one per command and prints them on standard output.
 * Merged takes the checkers in the order of the vector; its map goes to PrintReport, which walks
 * Commands() and asks FindKnown about each wrong module. Entries of the list that match on the way
 * are remembered by address, so that those left over can be told at the end. A wrong module
 * without an entry makes the result true, a leftover entry does not.
 */
#include "Report.h"

#include <iostream>
#include <set>

namespace corpus {

namespace {

std::string Show(const std::string& line) {
  std::string s = line.size() > 200 ? line.substr(0, 200) + "..." : line;
  return "|" + s + "|";
}

}  // namespace

std::map<std::string, Outcome> Merged(std::vector<Checker>& checkers) {
  std::map<std::string, Outcome> outcomes;
  for (auto& checker : checkers)
    for (auto& [command, outcome] : checker.outcomes) {
      Outcome& all = outcomes[command];
      all.checked.insert(outcome.checked.begin(), outcome.checked.end());
      // The first checker to report a module wrong wins: emplace refuses a second entry, and the
      // project is copied only with the entry that went in, so differences and project stay a
      // pair.
      for (auto& [module, d] : outcome.wrong)
        if (all.wrong.emplace(module, d).second) all.project[module] = outcome.project[module];
    }
  return outcomes;
}

bool PrintReport(const Options& o, const std::vector<Known>& known, const std::vector<Project>& projects,
                 std::map<std::string, Outcome>& outcomes) {
  bool failed = false;
  std::set<const Known*> used;
  for (const std::string& command : Commands()) {
    if (!o.only.empty() && !o.only.count(command)) continue;
    const auto& outcome = outcomes[command];
    std::size_t unknown = 0, knownWrong = 0;
    // Counted in a pass of its own: the loop that prints may stop early, and both the totals and
    // `used` need the modules it leaves out.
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
      // With 7 wrong modules and no --all, five are printed; the sixth raises `shown` to 6 and
      // ends the loop with "and 2 more".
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
  return failed;
}

}  // namespace corpus
