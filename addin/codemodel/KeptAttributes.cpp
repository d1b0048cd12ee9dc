#include "codemodel/KeptAttributes.h"

#include <algorithm>
#include <set>
#include <utility>

#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/text/Text.h"

namespace qv {

KeptAttributes::KeptAttributes(vbide::CodeModule& cm, long first, long last) : cm_(cm) {
  // Walked by the lines given, through the IDE's own procedure map (kept across edits), so a
  // command that keeps the attributes of one procedure at a time costs that procedure's lines, not
  // the module's. By lines, not by names: a procedure defined twice (under #If) has two ranges,
  // and its name gives only the first.
  last = std::min(last, cm.CountOfLines());
  std::set<std::pair<std::string, int>> seen;
  std::string previous;
  vbide::vbext_ProcKind previousKind = vbide::vbext_pk_Proc;
  for (long line = std::max(first, 1L); line <= last; ++line) {
    Procedure p;
    p.Name = cm.ProcOfLine(line, p.Kind);
    if (p.Name.empty() || (p.Kind == previousKind && p.Name == previous)) continue;
    previous = p.Name;
    previousKind = p.Kind;
    if (!seen.emplace(vb::NameKey(p.Name), p.Kind).second) continue;
    p.Attributes = cm.ProcAttributes(p.Name, p.Kind);
    if (!p.Attributes.empty()) procedures_.push_back(std::move(p));
  }
}

void KeptAttributes::Restore() const {
  // A procedure whose attributes are where they were is left as it is: nothing marked changed.
  for (const Procedure& p : procedures_)
    vb::Try([&] {
      if (cm_.ProcAttributes(p.Name, p.Kind) != p.Attributes) cm_.SetProcAttributes(p.Name, p.Kind, p.Attributes);
    });
}

}  // namespace qv
