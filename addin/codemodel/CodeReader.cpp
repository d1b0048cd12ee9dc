#include "codemodel/CodeReader.h"

#include <algorithm>

#include "vbrt/errors/VbError.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/Text.h"

namespace qv {

namespace {

long FieldWidth(long digits, long width) { return std::max(width, digits + 1); }

std::size_t LeadingDigits(std::string_view line) {
  std::size_t digits = 0;
  while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
  return digits;
}

// Whether a line holds code for certain without being read: it begins (behind its indentation)
// with a letter that cannot begin Rem, with a digit, so a statement or a label stands there, or
// with the "." of a With block's member.
bool StartsWithCode(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i == line.size()) return false;
  const char c = line[i];
  if (c == 'R' || c == 'r') {
    // A name that merely begins with the letters (rs.MoveNext, Result = 1) is no Rem.
    const bool rem = i + 3 <= line.size() && (line[i + 1] | 0x20) == 'e' && (line[i + 2] | 0x20) == 'm' &&
                     (i + 3 == line.size() || line[i + 3] == ' ' || line[i + 3] == '\t' || line[i + 3] == ':');
    return !rem;
  }
  return (c >= '0' && c <= '9') || c == '.' || vb::IsNameLetter(c);
}

// Whether a statement's first line (its indentation taken off) holds no code: a line that begins
// with an apostrophe is comment to its end, one with nothing on it blank.
bool HoldsNoCode(std::string_view first) {
  if (first.empty() || first[0] == '\'') return true;
  if (StartsWithCode(first)) return false;
  const CodeLine read = ReadCodeLine(first);
  return read.statements.empty() && read.label.empty();
}

}  // namespace

std::string NumberField(long number, long width) {
  std::string digits = std::to_string(number);
  const long size = static_cast<long>(digits.size());
  return digits + std::string(static_cast<std::size_t>(FieldWidth(size, width) - size), ' ');
}

bool HasNumberField(std::string_view line) {
  const std::size_t digits = LeadingDigits(line);
  if (digits == 0 || digits >= line.size() || line[digits] != ' ') return false;
  // A number with nothing but blanks or a comment behind it is a label of the user's ("8" alone
  // on its line, a GoTo target), which no numbering writes: taking it off would lose the target.
  const std::size_t code = line.find_first_not_of(' ', digits);
  return code != std::string_view::npos && line[code] != '\'';
}

std::string WithoutNumberField(std::string_view line, long width) {
  const std::size_t digits = LeadingDigits(line);
  const std::size_t field = static_cast<std::size_t>(FieldWidth(static_cast<long>(digits), width));
  std::size_t end = digits;
  while (end < field && end < line.size() && line[end] == ' ') ++end;
  return std::string(line.substr(end));
}

CodeReading::CodeReading(const vbide::CodeModule& cm) : CodeReading(cm, 1, cm.CountOfLines()) {}

CodeReading CodeReading::Around(const vbide::CodeModule& cm, long line) {
  const long count = cm.CountOfLines();
  const long declarations = cm.CountOfDeclarationLines();
  line = std::min(std::max(1L, line), count);
  long start = 0, end = 0;
  if (line <= declarations) return CodeReading(cm, 1, declarations);
  if (cm.ProcRangeOfLine(line, start, end)) return CodeReading(cm, start, end);
  return CodeReading(cm, declarations + 1, count);
}

CodeReading::CodeReading(const vbide::CodeModule& cm, long first, long last) : first_(first) {
  const long n = last - first + 1;
  const long shift = first - 1;
  lines_.resize(static_cast<std::size_t>(std::max(0L, n)));
  // Statements, comments and directive blocks, line by line, as the map's walk meets them: the
  // module is read once.
  std::vector<std::size_t> openBlocks;  // indexes into blocks_
  Place current;                        // the place after the line above
  const auto each = [&](std::size_t from, std::size_t to, std::string_view firstLine, Directive d,
                        const vbide::code::DirectiveBlocks& blocks) {
    const long i = first + static_cast<long>(from);
    const Place before = current;  // (Where() still names a block closed on the line above)
    const bool commentOrBlank = d == Directive::None && HoldsNoCode(firstLine);
    Place after = blocks.Where();
    if (d == Directive::EndIf && !openBlocks.empty()) after = blocks_[openBlocks.back()].outer;
    current = after;
    // The walk's lines are the reading's own: from and to index them.
    const LineFacts facts{i, d, blocks.Where(), after, commentOrBlank};
    std::fill(lines_.begin() + static_cast<long>(from), lines_.begin() + static_cast<long>(to) + 1, facts);
    if (d == Directive::If) {
      openBlocks.push_back(blocks_.size());
      blocks_.push_back({before, i, 0, {}});
    } else if ((d == Directive::ElseIf || d == Directive::Else) && !openBlocks.empty()) {
      blocks_[openBlocks.back()].branchLines.push_back(i);
    } else if (d == Directive::EndIf && !openBlocks.empty()) {
      blocks_[openBlocks.back()].endLine = i;
      openBlocks.pop_back();
    }
  };
  vbide::code::ProcedureMap map = vbide::code::MapProcedures(
      static_cast<std::size_t>(std::max(0L, n)), [&cm, first](std::size_t i) { return cm.LineAt(static_cast<std::size_t>(first - 1) + i); },
      each);
  // Lines further down read alone: the declarations are the IDE's.
  declLines_ = first == 1 ? map.declLines : cm.CountOfDeclarationLines();
  TakeProcedures(cm, map, shift, [&](long line) { return DirectiveAt(line) != Directive::None || IsCommentOrBlank(line); });
}

CodeReading CodeReading::Outline(const vbide::CodeModule& cm) {
  const long n = cm.CountOfLines();
  vbide::code::ProcedureMap map = vbide::code::MapProcedures(
      static_cast<std::size_t>(n), [&cm](std::size_t i) { return cm.LineAt(i); });
  if (map.directives) return CodeReading(cm);
  CodeReading read;
  read.declLines_ = map.declLines;
  read.TakeProcedures(cm, map, 0, [&cm](long line) {
    const std::string_view text = cm.Line(line);
    std::size_t indent = 0;
    while (indent < text.size() && (text[indent] == ' ' || text[indent] == '\t')) ++indent;
    return HoldsNoCode(text.substr(indent));
  });
  return read;
}

void CodeReading::TakeProcedures(const vbide::CodeModule& cm, vbide::code::ProcedureMap& map, long shift,
                                 const std::function<bool(long)>& noCode) {
  for (vbide::code::ProcRange& r : map.procs) {
    r.start += shift;
    r.body += shift;
    r.end += shift;
  }

  // Each range's End statement and further titles: the walk stays inside the range. Without an
  // #If block a procedure has one title, and the map closed each one but the last (whose range
  // runs on to the module's end) on its End statement's last line.
  procs_.reserve(map.procs.size());
  for (const vbide::code::ProcRange& r : map.procs) {
    const bool known = blocks_.empty() && r.closed && &r != &map.procs.back();
    ProcedureLines p;
    p.name = r.name;
    p.kind = static_cast<vbide::vbext_ProcKind>(r.kind);
    p.start = r.start;
    p.title = r.body;
    p.last = r.end;
    p.titleLast = r.body;
    while (p.titleLast < r.end && vbide::code::IsContinued(cm.Line(p.titleLast))) ++p.titleLast;
    if (known) p.end = r.end;
    Title title;
    for (long l = r.body; l <= r.end && r.closed && !known;) {
      long e = l;
      while (e < r.end && vbide::code::IsContinued(cm.Line(e))) ++e;
      const bool code = !noCode(l);
      // A statement on one line is read where it stands; only a continued one is joined.
      std::string_view statement = cm.Line(l);
      std::string joined;
      if (code && e > l) {
        joined = StatementText(cm, l, e);
        statement = joined;
      }
      if (code && l != r.body && ReadTitle(statement, title)) p.otherTitles.push_back(l);
      if (code && EndsProcedure(statement)) {
        p.end = e;
        break;
      }
      l = e + 1;
    }
    procs_.push_back(std::move(p));
  }
  ReadRuns();
}

long StatementEnd(const vbide::CodeModule& cm, long line, long limit) {
  while (line < limit && vbide::code::IsContinued(cm.Line(line))) ++line;
  return line;
}

std::string StatementText(const vbide::CodeModule& cm, long first, long last) {
  std::string text;
  for (long l = first; l <= last; ++l) {
    std::string_view line = cm.Line(l);
    if (l < last) {
      while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
      line.remove_suffix(1);  // the "_"
    }
    text += line;
  }
  return text;
}

std::size_t CodeReading::Index(long line) const {
  if (line < first_ || line - first_ >= static_cast<long>(lines_.size()))
    vb::Raise(vb::vbErrSubscriptOutOfRange, "CodeReading");
  return static_cast<std::size_t>(line - first_);
}

const ProcedureLines* CodeReading::ProcedureAt(long line) const {
  auto it = std::upper_bound(procs_.begin(), procs_.end(), line,
                             [](long value, const ProcedureLines& p) { return value < p.start; });
  if (it == procs_.begin()) return nullptr;
  --it;
  return line <= it->last ? &*it : nullptr;
}

long CodeReading::BodyAfter(const ProcedureLines& p) const {
  if (p.otherTitles.empty()) return p.titleLast;
  const Place place = PlaceOf(p.title);
  if (place.block <= 0) return p.titleLast;
  const long endLine = blocks_[static_cast<std::size_t>(place.block - 1)].endLine;
  return endLine > 0 ? endLine : p.titleLast;
}

std::size_t CommentStarts::At(long line) {
  // Back to the first line of the statement, or to the last line read when it lies within it.
  if (line <= known_) known_ = 0;
  long first = line;
  while (first - 1 > known_ && vbide::code::IsContinued(cm_.Line(first - 1))) --first;
  bool inComment = first - 1 == known_ && known_ > 0 && commentGoesOn_;
  for (long i = first;; ++i) {
    const std::string_view text = cm_.Line(i);
    const std::size_t start = inComment ? 0 : CommentStart(text);
    inComment = vbide::code::IsContinued(text) && start < text.size();
    if (i == line) {
      known_ = line;
      commentGoesOn_ = inComment;
      return start;
    }
  }
}

std::unordered_set<long> LineNumbersIn(const vbide::CodeModule& cm, long first, long last) {
  std::unordered_set<long> numbers;
  bool continued = first > 1 && vbide::code::IsContinued(cm.Line(first - 1));
  for (long i = first; i <= last && i <= cm.CountOfLines(); ++i) {
    const std::string_view text = cm.Line(i);
    if (!continued)
      if (const CodeLine read = ReadCodeLine(text); read.lineNumber && read.label.size() <= 9)
        numbers.insert(std::stol(std::string(read.label)));
    continued = vbide::code::IsContinued(text);
  }
  return numbers;
}

namespace {

// A run of digits as a line number's value; -1 when it is longer than any line number VB takes.
long NumberOf(std::string_view digits) {
  return digits.size() <= 9 ? std::stol(std::string(digits)) : -1;
}

// The jumps of one statement (its literals blanked): each number after GoTo, GoSub or Resume (the
// numbers of an On ... GoTo list too), and a number alone after Then or Else.
void ReadJumps(std::string_view statement, std::unordered_set<long>& targets) {
  std::vector<std::string_view> words;  // names, numbers and commas, in order
  for (std::size_t k = 0; k < statement.size();) {
    std::size_t end = k;
    if (vb::IsDigit(statement[k])) {
      while (end < statement.size() && vb::IsDigit(statement[end])) ++end;
    } else if (vb::IsNameLetter(statement[k])) {
      end = vb::NameEnd(statement, k);
    } else {
      if (statement[k] == ',') words.push_back(statement.substr(k, 1));
      k += vb::CharLengthAt(statement, k);
      continue;
    }
    words.push_back(statement.substr(k, end - k));
    k = end;
  }
  auto number = [&](std::size_t w) { return w < words.size() && vb::IsDigit(words[w].front()); };
  for (std::size_t w = 0; w + 1 < words.size(); ++w) {
    if (vb::IEquals(words[w], "GoTo") || vb::IEquals(words[w], "GoSub") || vb::IEquals(words[w], "Resume")) {
      for (std::size_t n = w + 1; number(n); n += 2) {
        targets.insert(NumberOf(words[n]));
        if (n + 1 >= words.size() || words[n + 1] != ",") break;
      }
    } else if ((vb::IEquals(words[w], "Then") || vb::IEquals(words[w], "Else")) && number(w + 1)) {
      targets.insert(NumberOf(words[w + 1]));
    }
  }
}

// Whether the line may hold a jump at all: most lines hold none of the words, and are not read.
bool MayJump(std::string_view line) {
  for (std::string_view word : {"GoTo", "GoSub", "Resume", "Then", "Else"})
    if (vb::IFind(line, word) != std::string_view::npos) return true;
  return false;
}

}  // namespace

std::unordered_set<long> JumpTargetsIn(const vbide::CodeModule& cm, long first, long last) {
  std::unordered_set<long> targets;
  last = std::min(last, cm.CountOfLines());
  for (long i = first; i <= last;) {
    const long end = StatementEnd(cm, i, last);
    const std::string text = end > i ? StatementText(cm, i, end) : std::string(cm.Line(i));
    i = end + 1;
    if (!MayJump(text)) continue;
    const std::string code = WithoutLiterals(text);
    for (const Span& st : ReadCodeLine(text).statements)
      ReadJumps(std::string_view(code).substr(st.first, st.second - st.first), targets);
  }
  return targets;
}

std::string WithoutLiterals(std::string_view line) {
  std::string code(line);
  for (const Span& literal : ReadCodeLine(line).literals)
    std::fill(code.begin() + static_cast<long>(literal.first), code.begin() + static_cast<long>(literal.second), ' ');
  return code;
}

bool RemovableNumbers::At(long line, std::string_view text) {
  if (!HasNumberField(text)) return false;
  const ProcedureLines* p = read_.ProcedureAt(line);
  if (!p) return true;
  auto [at, added] = targets_.try_emplace(p);
  if (added) at->second = JumpTargetsIn(cm_, p->title, p->end ? p->end : p->last);
  return at->second.count(NumberOf(text.substr(0, LeadingDigits(text)))) == 0;
}

long BodyAfterTitle(const vbide::CodeModule& cm, long titleLast) {
  if (titleLast >= cm.CountOfLines()) return titleLast;
  const Directive next = DirectiveOf(cm.Line(titleLast + 1));
  if (next != Directive::Else && next != Directive::ElseIf && next != Directive::EndIf) return titleLast;
  const CodeReading read(cm);
  const ProcedureLines* p = read.ProcedureAt(titleLast);
  return p ? read.BodyAfter(*p) : titleLast;
}

void CodeReading::ReadRuns() {
  // Ranges of one name and kind that meet (a copy of the procedure in each branch of an #If block).
  for (std::size_t k = 0; k < procs_.size(); ++k) {
    const ProcedureLines& p = procs_[k];
    if (!runs_.empty()) {
      const ProcedureLines& before = procs_[runs_.back().proc];
      if (before.kind == p.kind && vb::IEquals(before.name, p.name) && runs_.back().last + 1 == p.start) {
        runs_.back().last = p.last;
        continue;
      }
    }
    runs_.push_back({p.start, p.last, k});
  }
  // A block that opens in a run and holds nothing after it but blank lines and comments wraps the
  // run: its #End If (and those lines) go with it, not with the procedure below. Inner blocks close
  // first, so that a run that takes an inner #End If may then reach an outer one.
  std::vector<const DirectiveBlock*> closing;
  for (const DirectiveBlock& block : blocks_)
    if (block.endLine != 0) closing.push_back(&block);
  std::sort(closing.begin(), closing.end(), [](auto* a, auto* b) { return a->endLine < b->endLine; });
  for (const DirectiveBlock* block : closing) {
    auto run = std::upper_bound(runs_.begin(), runs_.end(), block->ifLine,
                                [](long line, const Run& r) { return line < r.first; });
    if (run == runs_.begin()) continue;
    --run;
    if (run->last < block->ifLine || run->last >= block->endLine) continue;
    long gap = run->last + 1;
    while (gap < block->endLine && DirectiveAt(gap) == Directive::None && IsCommentOrBlank(gap)) ++gap;
    if (gap != block->endLine) continue;
    run->last = block->endLine;
    if (auto next = run + 1; next != runs_.end() && next->first <= block->endLine) next->first = block->endLine + 1;
  }
}

std::vector<std::pair<long, long>> CodeReading::LinesOf(std::string_view name, vbide::vbext_ProcKind kind) const {
  std::vector<std::pair<long, long>> spans;
  for (const Run& run : runs_) {
    const ProcedureLines& p = procs_[run.proc];
    if (p.kind == kind && vb::IEquals(p.name, name)) spans.emplace_back(run.first, run.last);
  }
  // The directives of a block that also holds other code stay where they are: they frame it.
  const long moduleEnd = first_ + static_cast<long>(lines_.size()) - 1;
  std::vector<long> kept;
  for (const DirectiveBlock& block : blocks_) {
    const long end = block.endLine != 0 ? block.endLine : moduleEnd;
    if (std::any_of(spans.begin(), spans.end(), [&](auto s) { return s.first <= block.ifLine && end <= s.second; }))
      continue;
    kept.push_back(block.ifLine);
    kept.insert(kept.end(), block.branchLines.begin(), block.branchLines.end());
    if (block.endLine != 0) kept.push_back(block.endLine);
  }
  std::sort(kept.begin(), kept.end());
  std::vector<std::pair<long, long>> parts;
  for (auto [first, last] : spans) {
    for (auto at = std::lower_bound(kept.begin(), kept.end(), first); at != kept.end() && *at <= last; ++at) {
      if (*at > first) parts.emplace_back(first, *at - 1);
      first = *at + 1;
    }
    if (first <= last) parts.emplace_back(first, last);
  }
  return parts;
}

}  // namespace qv
