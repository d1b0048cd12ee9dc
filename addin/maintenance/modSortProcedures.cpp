#include "maintenance/modSortProcedures.h"

#include <algorithm>

#include "codemodel/KeptAttributes.h"
#include "codemodel/modGeneral.h"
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

void Do_Procedure_Sort(vbide::CodeModule& cm) {
  vb::Guard(kModule, "Do_Procedure_Sort", [&] {
    const long firstLine = cm.CountOfDeclarationLines() + 1;
    const long lastLine = cm.CountOfLines();
    if (lastLine < firstLine) return;

    std::vector<SortEntry> entries;
    for (long line = firstLine; line <= lastLine;) {
      SortEntry entry;
      entry.name = cm.ProcOfLine(line, entry.kind);
      entry.startLine = cm.ProcStartLine(entry.name, entry.kind);
      entry.lineCount = cm.ProcCountLines(entry.name, entry.kind);
      if (entry.lineCount <= 0) break;
      line = entry.startLine + entry.lineCount;
      entries.push_back(std::move(entry));
    }
    if (!Sort_Procedures(entries)) return;

    // Each procedure without the line breaks and blanks at either end, after one empty line.
    std::string section;
    for (const SortEntry& entry : entries) {
      if (!section.empty()) section.append("\r\n");
      section.append("\r\n");
      section.append(vb::Trim(Trim_CRs(cm.Lines(entry.startLine, entry.lineCount))));
    }
    const std::string original = cm.Lines(firstLine, lastLine - firstLine + 1);
    const long count = lastLine - firstLine + 1;
    const KeptAttributes attributes(cm, firstLine, lastLine);
    try {
      cm.DeleteLines(firstLine, count);
    } catch (const vb::VbError& error) {
      if (error.Number != vb::vbErrReadOnlyComponent) throw;
      vb::MsgBox(ReadOnlyMessage(cm.Name()), vb::vbExclamation);
      return;
    }
    try {
      // The section now starts with its first procedure's empty line.
      cm.InsertLines(firstLine, section);
      attributes.Restore();
    } catch (...) {
      const long now = cm.CountOfLines();
      vb::Try([&] {
        if (now >= firstLine) cm.DeleteLines(firstLine, now - firstLine + 1);
      });
      vb::Try([&] { cm.InsertLines(firstLine, original); });
      attributes.Restore();
      throw;
    }
  });
}

}  // namespace qv
