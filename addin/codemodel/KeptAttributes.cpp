#include "codemodel/KeptAttributes.h"

#include <algorithm>

#include "vbrt/ErrorConvention.h"

namespace qv {

KeptAttributes::KeptAttributes(vbide::CodeModule& cm, long first, long last) : cm_(cm) {
  last = std::min(last, cm.CountOfLines());
  for (long line = std::max(first, 1L); line <= last;) {
    Procedure p;
    p.Name = cm.ProcOfLine(line, p.Kind);
    if (p.Name.empty()) {
      line = std::max(line + 1, cm.CountOfDeclarationLines() + 1);
      continue;
    }
    line = cm.ProcStartLine(p.Name, p.Kind) + cm.ProcCountLines(p.Name, p.Kind);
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
