#include "maintenance/modSortProcedures.h"

#include <algorithm>

#include "codemodel/CodeReader.h"
#include "codemodel/KeptAttributes.h"
#include "codemodel/modGeneralCode.h"
#include "codemodel/modVBIDEFunctions.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/MsgBox.h"
#include "vbrt/Strings.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "modSortProcedures";

std::string Upper(std::string_view text) { return vb::UCase(text); }

}  // namespace

bool Sort_Procedures(std::vector<SortEntry>& entries) {
  return vb::Guard(kModule, "Sort_Procedures", false, [&] {
    if (entries.size() < 2) return false;
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) keys.emplace_back(Upper(entries[i].name), i);
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    bool moved = false;
    for (std::size_t i = 0; i < keys.size(); ++i) moved = moved || keys[i].second != i;
    if (!moved) return false;
    std::vector<SortEntry> sorted;
    sorted.reserve(entries.size());
    for (const auto& key : keys) sorted.push_back(std::move(entries[key.second]));
    entries = std::move(sorted);
    return true;
  });
}

std::string NotSortedMessage(const std::vector<std::string>& moduleNames) {
  if (moduleNames.size() == 1)
    return "The procedures of " + moduleNames[0] +
           " were left in their order: some of them stand in #If blocks, and sorting would move them out of their "
           "branch.";
  std::string text =
      "The procedures of these modules were left in their order: some of them stand in #If blocks, and sorting "
      "would move them out of their branch.";
  for (const std::string& name : moduleNames) text += "\r\n" + name;
  return text;
}

bool Do_Procedure_Sort(vbide::CodeModule& cm, std::vector<std::string>* notSorted) {
  bool sortable = true;
  // One edit: a failure after the procedures were cut out gives them back as they stood.
  GuardWrite(kModule, &cm, "Do_Procedure_Sort", [&] {
    // Procedures are taken by their lines: a procedure defined twice (one copy in each branch of
    // an #If block) has two ranges under one name, and the name leads only to the first.
    const CodeReading read(cm);
    const std::vector<ProcedureLines>& procedures = read.Procedures();
    if (procedures.size() < 2) return;
    const long firstLine = procedures.front().start;
    const long lastLine = cm.CountOfLines();
    // A directive block that reaches over more than one procedure would be torn apart: a copy
    // moved out of its branch, an #If left without its #End If. Such a module keeps its order.
    for (const DirectiveBlock& block : read.Blocks()) {
      const long end = block.endLine ? block.endLine : lastLine;
      if (end < firstLine) continue;
      if (read.ProcedureAt(std::max(block.ifLine, firstLine)) != read.ProcedureAt(end)) {
        sortable = false;
        if (notSorted) notSorted->push_back(cm.Name());
        else vb::MsgBox(NotSortedMessage({cm.Name()}), vb::vbExclamation);
        return;
      }
    }

    std::vector<SortEntry> entries;
    for (const ProcedureLines& p : procedures)
      entries.push_back({p.name, p.start, p.last - p.start + 1, p.kind});
    if (!Sort_Procedures(entries)) return;

    // Each procedure without the empty lines at either end of its range, after one empty line.
    // Every line it moves stays as it stands: a title's indent, a line holding blanks and the
    // trailing blanks of the last line are the user's layout.
    std::string section;
    for (const SortEntry& entry : entries) {
      long first = entry.startLine, last = entry.startLine + entry.lineCount - 1;
      while (first <= last && cm.Line(first).empty()) ++first;
      while (last >= first && cm.Line(last).empty()) --last;
      if (!section.empty()) section.append("\r\n");
      section.append("\r\n");
      if (first <= last) section.append(cm.Lines(first, last - first + 1));
    }
    const long count = lastLine - firstLine + 1;
    const KeptAttributes attributes(cm, firstLine, lastLine);
    cm.DeleteLines(firstLine, count);
    // The section now starts with its first procedure's empty line.
    cm.InsertLines(firstLine, section);
    attributes.Restore();
  });
  return sortable;
}

}  // namespace qv
