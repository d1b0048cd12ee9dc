#include "maintenance/ModuleRewrite.h"

#include "vbrt/runtime/Strings.h"

namespace qv {

bool WriteBackLines(vbide::CodeModule& cm, long firstLine, const std::vector<std::string>& oldLines,
                    const std::vector<RewrittenLine>& newLines) {
  // One edit: when writing back fails part way, the module gets its old text again.
  vbide::CodeModule::Edit edit(cm);
  bool changed = false;
  long at = firstLine;         // where the next line of the new text goes
  std::size_t nextOld = 0;     // the first old line not yet dealt with; it stands at `at`
  std::vector<std::string> inserts;
  auto settle = [&](std::size_t upTo) {
    if (upTo > nextOld) {
      cm.DeleteLines(at, static_cast<long>(upTo - nextOld));
      nextOld = upTo;
      changed = true;
    }
    if (!inserts.empty()) {
      cm.InsertLines(at, vb::Join(inserts, "\r\n"));
      at += static_cast<long>(inserts.size());
      inserts.clear();
      changed = true;
    }
  };
  for (const RewrittenLine& line : newLines) {
    if (line.from < 0) {
      inserts.push_back(line.text);
      continue;
    }
    settle(static_cast<std::size_t>(line.from));
    if (oldLines[nextOld] != line.text) {
      cm.ReplaceLine(at, line.text);
      changed = true;
    }
    ++at;
    ++nextOld;
  }
  settle(oldLines.size());
  edit.Commit();
  return changed;
}

}  // namespace qv
