#include "codemodel/KeptAttributes.h"

#include <algorithm>

#include "codemodel/CodeReader.h"
#include "vbrt/ErrorConvention.h"
#include "vbrt/Text.h"

namespace qv {

KeptAttributes::KeptAttributes(vbide::CodeModule& cm, long first, long last) : cm_(cm) {
  // Walked by lines: a procedure defined twice (under #If) has two ranges, and its name gives
  // only the first.
  const CodeReading read(cm);
  for (const ProcedureLines& range : read.Procedures()) {
    if (range.last < first || range.start > last) continue;
    Procedure p{range.name, range.kind, {}};
    const bool seen = std::any_of(procedures_.begin(), procedures_.end(),
                                  [&](const Procedure& q) { return q.Kind == p.Kind && vb::IEquals(q.Name, p.Name); });
    if (seen) continue;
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
