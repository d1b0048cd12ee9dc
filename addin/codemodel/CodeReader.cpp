#include "codemodel/CodeReader.h"

#include <algorithm>

#include "vbrt/Text.h"
#include "vbrt/VbError.h"

namespace qv {

namespace {

bool IsContinued(std::string_view line) {
  std::size_t e = line.find_last_not_of(" \t");
  return e != std::string_view::npos && line[e] == '_' && (e == 0 || line[e - 1] == ' ' || line[e - 1] == '\t');
}

}  // namespace

CodeReading::CodeReading(const vbide::CodeModule& cm) {
  const long n = cm.CountOfLines();
  lines_.resize(static_cast<std::size_t>(n));
  vbide::code::ProcedureMap map =
      vbide::code::MapProcedures(static_cast<std::size_t>(n), [&cm](std::size_t i) -> const std::string& {
        return cm.Line(static_cast<long>(i + 1));
      });
  declLines_ = map.declLines;

  // Statements, comments and directive blocks, line by line.
  vbide::code::DirectiveBlocks blocks;
  std::vector<std::size_t> openBlocks;  // indexes into blocks_
  for (long i = 1; i <= n;) {
    long j = i;
    while (j < n && IsContinued(cm.Line(j))) ++j;
    const std::string& first = cm.Line(i);
    const Directive d = blocks.Apply(first);
    bool commentOrBlank = false;
    if (d == Directive::None) {
      const CodeLine read = ReadCodeLine(first);
      commentOrBlank = read.statements.empty() && read.label.empty();
    }
    for (long k = i; k <= j; ++k) lines_[static_cast<std::size_t>(k - 1)] = {i, d, blocks.Where(), commentOrBlank};
    if (d == Directive::If) {
      openBlocks.push_back(blocks_.size());
      blocks_.push_back({i, 0, {}});
    } else if ((d == Directive::ElseIf || d == Directive::Else) && !openBlocks.empty()) {
      blocks_[openBlocks.back()].branchLines.push_back(i);
    } else if (d == Directive::EndIf && !openBlocks.empty()) {
      blocks_[openBlocks.back()].endLine = i;
      openBlocks.pop_back();
    }
    i = j + 1;
  }

  // Each range's End statement and further titles: the walk stays inside the range.
  procs_.reserve(map.procs.size());
  for (const vbide::code::ProcRange& r : map.procs) {
    ProcedureLines p;
    p.name = r.name;
    p.kind = static_cast<vbide::vbext_ProcKind>(r.kind);
    p.start = r.start;
    p.title = r.body;
    p.last = r.end;
    p.titleLast = r.body;
    while (p.titleLast < r.end && IsContinued(cm.Line(p.titleLast))) ++p.titleLast;
    Title title;
    for (long l = r.body; l <= r.end && r.closed;) {
      long e = l;
      while (e < r.end && IsContinued(cm.Line(e))) ++e;
      std::string joined = cm.Line(l);
      for (long k = l + 1; k <= e; ++k) {
        joined.erase(joined.find_last_of('_'));
        joined += cm.Line(k);
      }
      const bool code = DirectiveAt(l) == Directive::None && !IsCommentOrBlank(l);
      if (code && l != r.body && ReadTitle(joined, title)) p.otherTitles.push_back(l);
      if (code && EndsProcedure(joined)) {
        p.end = e;
        break;
      }
      l = e + 1;
    }
    procs_.push_back(std::move(p));
  }
}

std::size_t CodeReading::Index(long line) const {
  if (line < 1 || line > static_cast<long>(lines_.size())) vb::Raise(vb::vbErrSubscriptOutOfRange, "CodeReading");
  return static_cast<std::size_t>(line - 1);
}

const ProcedureLines* CodeReading::ProcedureAt(long line) const {
  auto it = std::upper_bound(procs_.begin(), procs_.end(), line,
                             [](long value, const ProcedureLines& p) { return value < p.start; });
  if (it == procs_.begin()) return nullptr;
  --it;
  return line <= it->last ? &*it : nullptr;
}

}  // namespace qv
