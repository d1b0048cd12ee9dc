#include "codemodel/KeptAttributes.h"

#include <algorithm>

#include "vbrt/ErrorConvention.h"
#include "vbrt/Strings.h"

namespace qv {

namespace {

// The physical lines of the title that starts at the line: " _" carries it on.
long TitleLines(const vbide::CodeModule& cm, long title) {
  long last = title;
  for (; last < cm.CountOfLines(); ++last) {
    const std::string text = vb::RTrim(cm.Line(last));
    if (text.empty() || text.back() != '_' || (text.size() > 1 && text[text.size() - 2] != ' ')) break;
  }
  return last - title + 1;
}

bool Same(const std::vector<vbide::CodeModule::ProcAttribute>& a, const std::vector<vbide::CodeModule::ProcAttribute>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.offset == y.offset && x.text == y.text && x.end == y.end;
  });
}

}  // namespace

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
    if (p.Attributes.empty()) continue;
    p.TitleLines = TitleLines(cm, cm.ProcBodyLine(p.Name, p.Kind));
    procedures_.push_back(std::move(p));
  }
}

void KeptAttributes::Restore() const {
  for (const Procedure& p : procedures_)
    vb::Try([&] {
      const long titleLines = TitleLines(cm_, cm_.ProcBodyLine(p.Name, p.Kind));
      std::vector<vbide::CodeModule::ProcAttribute> attributes = p.Attributes;
      for (auto& a : attributes)
        if (a.offset >= 0) a.offset = a.offset < p.TitleLines ? titleLines - 1 : a.offset + titleLines - p.TitleLines;
      if (!Same(cm_.ProcAttributes(p.Name, p.Kind), attributes)) cm_.SetProcAttributes(p.Name, p.Kind, attributes);
    });
}

}  // namespace qv
