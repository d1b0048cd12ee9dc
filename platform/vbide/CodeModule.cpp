#include "vbide/CodeModule.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <type_traits>
#include <unordered_set>

#include "vbrt/text/CodePage.h"
#include "vbide/SourceText.h"
#include "vbide/Statements.h"
#include "vbide/VBComponent.h"
#include "vbide/VBE.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/files/Paths.h"
#include "vbrt/text/PageText.h"
#include "vbrt/text/Text.h"

namespace vbide {

using namespace detail;

namespace {

constexpr const char* kSource = "VBIDE.CodeModule";

vbext_ProcKind KindOf(ProcType t) {
  switch (t) {
    case ProcType::PropertyGet: return vbext_pk_Get;
    case ProcType::PropertyLet: return vbext_pk_Let;
    case ProcType::PropertySet: return vbext_pk_Set;
    default: return vbext_pk_Proc;
  }
}

std::string ProcKey(std::string_view name, int kind) {
  std::string key = vb::NameKey(name);
  key.push_back(static_cast<char>('0' + kind));
  return key;
}

// The procedures by name, read when a name is first asked for (the map empties it whenever it is
// read again): a caller that only asks which procedure holds a line, as a search over every module
// does, never needs it.
template <class Procs, class Index>
void FillIndex(const Procs& procs, Index& index) {
  if (!index.empty()) return;
  for (std::size_t k = 0; k < procs.size(); ++k) index.try_emplace(ProcKey(procs[k].name, procs[k].kind), k);
}

// Find compares every character of a module: the run time's case folding of a byte alone, once
// for the code page in force, as a table, with the characters that compare equal to each when the
// case does not matter (the character itself first): a search looks for its first character with
// memchr, once for each.
struct CaseVariants {
  int count = 0;
  char chars[4] = {};
};
struct Folding {
  unsigned codePage = 0;
  std::array<char, 256> fold{};
  std::array<CaseVariants, 256> variants{};
};
const Folding& FoldingTables() {
  thread_local Folding t;
  if (t.codePage == vb::CodePage()) return t;
  t.codePage = vb::CodePage();
  for (int c = 0; c < 256; ++c) t.fold[c] = vb::FoldedChar(static_cast<char>(c));
  for (int c = 0; c < 256; ++c) {
    t.variants[c] = {};
    t.variants[c].chars[t.variants[c].count++] = static_cast<char>(c);
    for (int d = 0; d < 256 && t.variants[c].count < 4; ++d)
      if (d != c && t.fold[d] == t.fold[c]) t.variants[c].chars[t.variants[c].count++] = static_cast<char>(d);
  }
  return t;
}
const std::array<char, 256>& FoldTable() { return FoldingTables().fold; }
const std::array<CaseVariants, 256>& CaseVariantsTable() { return FoldingTables().variants; }

// The IDE's wildcard patterns, as VB's Like reads them: ? one character, * any run, # one digit,
// [list] / [!list] one character of (not of) the list, ranges with "-". A hit is the match that
// starts first, and of those the shortest; an empty match is none.
constexpr std::size_t npos = std::string_view::npos;

// A character's key for the pattern: its bytes in the code page's order, its case folded when the
// case does not matter; a double-byte character is one key, so a second byte is never a letter.
unsigned PatternKey(std::string_view s, std::size_t at, bool matchCase, std::size_t& length) {
  length = vb::CharLengthAt(s, at);
  if (length == 1) return static_cast<unsigned char>(matchCase ? s[at] : vb::FoldedChar(s[at]));
  char buffer[2];
  std::string_view c = s.substr(at, length);
  if (!matchCase) c = vb::FoldOfChar(c, buffer);
  return static_cast<unsigned>(static_cast<unsigned char>(c[0])) << 8 | static_cast<unsigned char>(c[1]);
}

// Whether the element at pi (not "*") takes the character of the text at t; next is the position
// after the element.
bool ElementTakes(std::string_view pat, std::size_t pi, std::string_view text, std::size_t t, bool matchCase,
                  std::size_t& next) {
  std::size_t length = 1;
  const unsigned key = PatternKey(text, t, matchCase, length);
  const char c = pat[pi];
  next = pi + vb::CharLengthAt(pat, pi);
  if (c == '?') return true;
  if (c == '#') return key >= '0' && key <= '9';
  if (c == '[') {
    std::size_t close = vb::FindFirstOfByCharacter(pat, "]", pi + 1);
    if (close != npos) {
      next = close + 1;
      std::size_t k = pi + 1;
      bool negate = k < close && pat[k] == '!';
      if (negate) ++k;
      bool in = false;
      for (std::size_t n = 1; k < close; k += n) {
        const unsigned lo = PatternKey(pat, k, matchCase, n);
        unsigned hi = lo;
        if (k + n + 1 < close && pat[k + n] == '-') {
          std::size_t m = 1;
          hi = PatternKey(pat, k + n + 1, matchCase, m);
          n += 1 + m;
        }
        if (key >= lo && key <= hi) in = true;
      }
      return in != negate;
    }
    // an unclosed bracket is an ordinary character
  }
  std::size_t n = 1;
  return PatternKey(pat, pi, matchCase, n) == key;
}

// One pass over the line with the pattern's live positions, each carrying the earliest column a
// match through it began at: O(pattern x line), where trying every column with a backtracking
// match explodes on long lines and several "*". Among matches through the same position the one
// begun earlier also ends no later, so the first accept holds the hit. A whole-word search begins
// matches only where a word begins and accepts them only where one ends, in the same pass: trying
// again after each hit that is no whole word would rescan the rest of the line every time. Returns
// the hit's end, or npos, and its start in start.
std::size_t MatchPattern(std::string_view pat, std::string_view text, std::size_t from, std::size_t limit,
                         bool matchCase, bool wholeWord, std::size_t& start) {
  const std::size_t m = pat.size();
  // Reused across calls: a search calls this for every line of every module.
  thread_local std::vector<std::size_t> live, next;
  live.assign(m + 1, npos);
  next.assign(m + 1, npos);
  auto reach = [](std::vector<std::size_t>& set, std::size_t pi, std::size_t begun) {
    set[pi] = std::min(set[pi], begun);
  };
  // A live "*" also lets the position after it live.
  auto close = [&](std::vector<std::size_t>& set) {
    for (std::size_t pi = 0; pi < m; ++pi)
      if (set[pi] != npos && pat[pi] == '*') reach(set, pi + 1, set[pi]);
  };
  // Positions step by character: a match neither begins nor ends inside a double-byte one. The
  // character before is carried along, never looked for again: a look back or a name read to its
  // end at every position would make a long line cost its length squared.
  std::size_t t = vb::CharStartOf(text, from);
  if (t < from) t += vb::CharLengthAt(text, t);
  std::size_t before = t > 0 ? vb::CharStartOf(text, t - 1) : npos;
  auto wordBefore = [&] { return wholeWord && before != npos && vb::IsNameChar(text[before]); };
  auto wordAt = [&](std::size_t at) { return wholeWord && at < text.size() && vb::IsNameChar(text[at]); };
  for (;; before = t, t += vb::CharLengthAt(text, t)) {
    if (t < limit && !wordBefore()) {
      reach(live, 0, t);
      close(live);
    }
    if (live[m] != npos && live[m] < t && !wordAt(t)) {
      start = live[m];
      return t;
    }
    if (t >= limit) return npos;
    std::fill(next.begin(), next.end(), npos);
    for (std::size_t pi = 0; pi < m; ++pi) {
      if (live[pi] == npos) continue;
      std::size_t after = pi;
      if (pat[pi] != '*' && !ElementTakes(pat, pi, text, t, matchCase, after)) continue;
      reach(next, after, live[pi]);
    }
    close(next);
    live.swap(next);
  }
}

// Cuts an apostrophe comment off a statement (quotes respected).
std::string_view StripComment(std::string_view s) {
  bool inString = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '"') inString = !inString;
    else if (s[i] == '\'' && !inString) return s.substr(0, i);
  }
  return s;
}

std::string_view Word(std::string_view s, std::size_t& pos) {
  while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
  std::size_t b = pos;
  if (pos < s.size() && s[pos] == '[') {  // [escaped name]
    std::size_t e = vb::FindFirstOfByCharacter(s, "]", pos);
    if (e != npos) {
      pos = e + 1;
      return s.substr(b + 1, e - b - 1);
    }
  }
  pos = vb::NameEnd(s, pos);
  return s.substr(b, pos - b);
}

// Splits a declaration list at commas outside parentheses and quotes.
std::vector<std::string_view> SplitList(std::string_view s) {
  std::vector<std::string_view> out;
  int depth = 0;
  bool inString = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') inString = !inString;
    if (inString) continue;
    if (c == '(') ++depth;
    else if (c == ')') --depth;
    else if (c == ',' && depth == 0) {
      out.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(s.substr(start));
  return out;
}

// The title the statement from line `first` parses to, line `at` read as atText, joined as
// JoinContinued joins it but only as far as the reading looks (read again as the text doubles).
// readsLine: whether the reading looked at line at's text.
template <class Lines>
bool StatementTitle(const Lines& lines, std::size_t first, std::size_t at, std::string_view atText, ProcTitle& title,
                    bool& readsLine) {
  std::string joined;
  std::size_t atOffset = npos, parsed = 0;
  for (std::size_t i = first;; ++i) {
    std::string_view line = i == at ? atText : std::string_view(lines[i]);
    const bool goesOn = i + 1 < lines.size() && IsContinued(line);
    if (i == at) atOffset = joined.size();
    if (goesOn) {
      std::size_t e = line.size();
      while (e > 0 && (line[e - 1] == ' ' || line[e - 1] == '\t')) --e;
      line = line.substr(0, e - 1);
    }
    joined.append(line);
    if (goesOn && joined.size() < 2 * parsed + 64) continue;
    std::size_t seen = 0;
    const bool isTitle = ParseTitle(joined, title, seen);
    parsed = joined.size();
    if (!goesOn || seen < joined.size()) {
      // A reading that ran to the statement's end would read on into text put at its end (an
      // empty last line replaced).
      readsLine = atOffset != npos && (seen > atOffset || seen == joined.size());
      return isTitle;
    }
  }
}

// Whether the statement of lines first to last, line `at` read as atText, ends a procedure: its
// lines together can (an End and its word on two lines, a title's last line ending ": End Sub")
// where none of them does alone, and the other way.
template <class Lines>
bool StatementEnds(const Lines& lines, std::size_t first, std::size_t last, std::size_t at, std::string_view atText) {
  struct {
    const Lines& lines;
    std::size_t at;
    std::string_view text;
    std::string_view operator[](std::size_t i) const { return i == at ? text : std::string_view(lines[i]); }
  } read{lines, at, atText};
  return code::EndsProcedure(JoinContinued(read, first, last));
}

}  // namespace

// ---- Members -------------------------------------------------------------------------------

const Member& Members::Item(long index) const {
  if (index < 1 || index > Count()) vb::Raise(vb::vbErrSubscriptOutOfRange, kSource);
  return items_[static_cast<std::size_t>(index - 1)];
}

const Member& Members::Item(std::string_view name) const {
  for (const auto& m : items_)
    if (vb::IEquals(m.Name(), name)) return m;
  vb::Raise(vb::vbErrSubscriptOutOfRange, kSource);
}

// ---- CodeModule ----------------------------------------------------------------------------

CodeModule::CodeModule(VBComponent* parent) : parent_(parent) {}

std::string CodeModule::Name() const { return parent_ ? parent_->Name() : std::string(); }

std::shared_ptr<CodePane> CodeModule::CodePane() {
  VBProject* project = parent_ ? parent_->Project() : nullptr;
  if (!project || !project->VBE()) vb::Raise(vb::vbErrObjectNotSet, kSource);
  return project->VBE()->PaneFor(shared_from_this());
}

void CodeModule::CheckWritable() const {
  if (parent_) parent_->CheckWritable();
}

void CodeModule::Changed() {
  mapValid_ = false;
  ++revision_;
  if (parent_) parent_->MarkChanged();
}

void CodeModule::Load(vb::ByteBuffer text, std::vector<LineStore::Piece> lines, std::vector<char> ends,
                      std::vector<Hidden> hidden, char defaultEnd) {
  ++revision_;
  asRead_.marked = false;
  // A reload replaces the text an open edit would put back: what it noted is void.
  undo_.clear();
  lines_.Load(std::move(text), std::move(lines));
  ends_.assign(std::move(ends));
  hidden_ = std::move(hidden);
  defaultEnd_ = defaultEnd;
  // The procedures are read when a tool first asks about them: an open, a save or a search over
  // every module never needs them, and an indenter reads the module its own way.
  mapValid_ = false;
}

void CodeModule::MarkAsRead(std::size_t from) {
  asRead_ = {lines_.AsLoaded(), revision_, from};
}

void CodeModule::AppendText(detail::TextBuilder& out) const {
  if (asRead_.marked && asRead_.revision == revision_ && lines_.AsLoaded()) {
    out.append(lines_.Source().substr(asRead_.from));
    return;
  }
  auto hiddenLine = [&](const Hidden& h) { out.append(h.text).append(EndText(h.end)); };
  const std::size_t n = lines_.size();
  std::size_t h = 0;
  for (; h < hidden_.size() && hidden_[h].after < 0; ++h) hiddenLine(hidden_[h]);
  for (std::size_t i = 0; i < n;) {
    // Attribute lines follow the whole statement, as the IDE writes a member's attributes after
    // its title: inside a continued one (a title split after they were read) they would be read
    // back as code. The lines up to there go in one piece.
    std::size_t stop = n - 1;
    if (h < hidden_.size() && static_cast<std::size_t>(hidden_[h].after) < n) {
      stop = std::max(i, static_cast<std::size_t>(hidden_[h].after));
      while (stop + 1 < n && IsContinued(lines_[stop])) ++stop;
    }
    lines_.AppendLines(out, i, stop + 1, ends_);
    for (; h < hidden_.size() && hidden_[h].after <= static_cast<long>(stop); ++h) hiddenLine(hidden_[h]);
    i = stop + 1;
  }
  for (; h < hidden_.size(); ++h) hiddenLine(hidden_[h]);
}

// ---- Edit ----------------------------------------------------------------------------------

CodeModule::Edit::Edit(CodeModule& module)
    : module_(module), mark_(module.undo_.size()), wasChanged_(module.parent_ && module.parent_->IsDirty()) {
  if (module_.edits_++ == 0) module_.lines_.Keep(true);
}

CodeModule::Edit::~Edit() {
  if (!open_) return;
  module_.TakeBack(mark_);
  // Marking the component saved would also mark its designer saved: a designer changed while
  // the edit was open keeps the component changed, so that its change is still saved.
  if (module_.parent_ && !wasChanged_ && !module_.parent_->DesignerChanged()) module_.parent_->SetIsDirty(false);
  Commit();
}

void CodeModule::Edit::Commit() {
  if (!open_) return;
  open_ = false;
  if (--module_.edits_ > 0) return;
  module_.undo_.clear();
  module_.lines_.Keep(false);
}

// Puts back, last first, what the changes since the mark took away. Nothing here needs room in
// the store: the pieces point at text it kept.
void CodeModule::TakeBack(std::size_t mark) {
  if (undo_.size() <= mark) return;
  while (undo_.size() > mark) {
    std::visit(
        [this](auto& was) {
          using T = std::decay_t<decltype(was)>;
          if constexpr (std::is_same_v<T, Replaced>) {
            lines_.PutBack(was.at, was.was);
          } else if constexpr (std::is_same_v<T, Inserted>) {
            lines_.Erase(was.at, was.count);
            ends_.erase(was.at, was.count);
            if (!ends_.empty()) ends_.back() = was.lastEnd;
            for (auto& h : hidden_)
              if (h.after >= static_cast<long>(was.at + was.count)) h.after -= static_cast<long>(was.count);
          } else if constexpr (std::is_same_v<T, Erased>) {
            const std::size_t count = was.pieces.size();
            lines_.PutBack(was.at, std::move(was.pieces));
            ends_.insert(was.at, std::move(was.ends));
            if (was.at > 0) ends_[was.at - 1] = was.endBefore;
            for (auto& h : hidden_)
              if (h.after >= static_cast<long>(was.at)) h.after += static_cast<long>(count);
            for (auto& [place, h] : was.hidden)
              hidden_.insert(hidden_.begin() + static_cast<std::ptrdiff_t>(place), std::move(h));
          } else {
            hidden_ = std::move(was.hidden);
          }
        },
        undo_.back());
    undo_.pop_back();
  }
  mapValid_ = false;
  ++revision_;
}

std::string_view CodeModule::Line(long line) const {
  if (line < 1) vb::Raise(vb::vbErrInvalidProcedureCall, kSource);
  if (line == CountOfLines() + 1) return {};
  if (line > CountOfLines()) vb::Raise(vb::vbErrSubscriptOutOfRange, kSource);
  return lines_[static_cast<std::size_t>(line - 1)];
}

std::string CodeModule::Lines(long startLine, long count) const {
  if (startLine < 1 || count < 0) vb::Raise(vb::vbErrInvalidProcedureCall, kSource);
  if (startLine > CountOfLines() + 1) vb::Raise(vb::vbErrSubscriptOutOfRange, kSource);
  std::string out;
  long last = count > CountOfLines() - startLine + 1 ? CountOfLines() : startLine + count - 1;
  for (long i = startLine; i <= last; ++i) {
    if (i > startLine) out.append("\r\n");
    out.append(lines_[static_cast<std::size_t>(i - 1)]);
  }
  return out;
}

void CodeModule::InsertAt(std::size_t index, const std::vector<std::string_view>& newLines) {
  std::size_t n = newLines.size();
  if (n == 0) return;
  bool atEnd = index >= lines_.size();
  index = std::min(index, lines_.size());
  // A file that stops without a final line break keeps that shape when lines are appended.
  bool openEnd = atEnd && !ends_.empty() && ends_.back() == EndNone;
  const char lastEnd = ends_.empty() ? 0 : ends_.back();
  lines_.Insert(index, newLines);
  if (Noting()) undo_.emplace_back(std::in_place_type<Inserted>, index, n, lastEnd);
  if (openEnd) ends_.back() = defaultEnd_;
  ends_.insert(index, std::vector<char>(n, defaultEnd_));
  if (openEnd) ends_.back() = EndNone;
  for (auto& h : hidden_)
    if (h.after >= static_cast<long>(index)) h.after += static_cast<long>(n);
}

void CodeModule::EraseRange(std::size_t index, std::size_t count) {
  bool openEnd = index + count == lines_.size() && ends_.back() == EndNone;
  if (Noting()) {
    Erased& was = std::get<Erased>(undo_.emplace_back(std::in_place_type<Erased>));
    was.at = index;
    was.pieces = lines_.Pieces(index, count);
    for (std::size_t i = index; i < index + count; ++i) was.ends.push_back(ends_[i]);
    was.endBefore = index > 0 ? ends_[index - 1] : char{0};
    for (std::size_t h = 0; h < hidden_.size(); ++h)
      if (hidden_[h].after >= static_cast<long>(index) && hidden_[h].after < static_cast<long>(index + count))
        was.hidden.emplace_back(h, hidden_[h]);
  }
  lines_.Erase(index, count);
  ends_.erase(index, count);
  if (openEnd && !ends_.empty()) ends_.back() = EndNone;
  // Attribute lines of deleted members go with them, as the IDE drops the attributes of a
  // procedure that is cut out.
  long lo = static_cast<long>(index), hi = static_cast<long>(index + count);
  std::erase_if(hidden_, [&](const Hidden& h) { return h.after >= lo && h.after < hi; });
  for (auto& h : hidden_)
    if (h.after >= hi) h.after -= static_cast<long>(count);
}

void CodeModule::InsertKeepingMap(std::size_t index, const std::vector<std::string_view>& newLines) {
  index = std::min(index, lines_.size());
  const long n = static_cast<long>(newLines.size());
  const MapEdit edit = MapKeeps(index, 0, newLines);
  InsertAt(index, newLines);
  KeepMap(edit, static_cast<long>(index + 1), n);
}

void CodeModule::InsertLines(long line, std::string_view text) {
  if (line < 1) vb::Raise(vb::vbErrInvalidProcedureCall, kSource);
  CheckWritable();
  InsertKeepingMap(static_cast<std::size_t>(line - 1), SplitInsertText(text, defaultEnd_));
  ++revision_;
  if (parent_) parent_->MarkChanged();
}

void CodeModule::DeleteLines(long startLine, long count) {
  if (startLine < 1 || count < 0) vb::Raise(vb::vbErrInvalidProcedureCall, kSource);
  if (count == 0) return;
  if (count > CountOfLines() - startLine + 1) vb::Raise(vb::vbErrSubscriptOutOfRange, kSource);
  CheckWritable();
  const std::size_t at = static_cast<std::size_t>(startLine - 1);
  const MapEdit edit = MapKeeps(at, static_cast<std::size_t>(count), {});
  EraseRange(at, static_cast<std::size_t>(count));
  KeepMap(edit, startLine, -count);
  ++revision_;
  if (parent_) parent_->MarkChanged();
}

void CodeModule::ReplaceLine(long line, std::string_view text) {
  if (line < 1) vb::Raise(vb::vbErrInvalidProcedureCall, kSource);
  if (line > CountOfLines()) vb::Raise(vb::vbErrSubscriptOutOfRange, kSource);
  CheckWritable();
  // Most texts a pass hands in are one line with no break in it: those are taken without a list
  // of their parts.
  std::vector<std::string_view> parts;
  if (!text.empty() && (std::memchr(text.data(), '\n', text.size()) || std::memchr(text.data(), '\r', text.size())))
    parts = SplitInsertText(text, defaultEnd_);
  const bool oneLine = parts.size() <= 1;
  const std::string_view firstPart = parts.empty() ? text : parts[0];
  std::size_t at = static_cast<std::size_t>(line - 1);
  // A line-by-line pass (an indenter, line numbering) asks ProcOfLine between its replacements:
  // the map survives every replacement that leaves the procedure structure as it was.
  std::size_t first = npos;
  if (mapValid_ && !SameStructure(at, firstPart, first)) mapValid_ = false;
  // A text of several lines is a replacement and an insert, one edit: refused at the cap after
  // the first it takes the first back; and while it is open the store keeps its text, which the
  // parts may be views of (a line read with a lone CR in it, handed back).
  std::optional<Edit> edit;
  if (!oneLine) edit.emplace(*this);
  const LineStore::Piece was = lines_.PieceAt(at);
  lines_.Replace(at, firstPart);
  if (Noting()) undo_.emplace_back(std::in_place_type<Replaced>, at, was);
  if (!oneLine) {
    parts.erase(parts.begin());
    InsertKeepingMap(at + 1, parts);
    edit->Commit();
  }
  ++revision_;
  // The line went on (or not) as before: the next line down finds its statement's start here.
  if (mapValid_ && oneLine && first != npos) statement_ = {revision_, at, first};
  if (parent_) parent_->MarkChanged();
}

CodeModule::MapEdit CodeModule::MapKeeps(std::size_t at, std::size_t count,
                                         const std::vector<std::string_view>& lines) const {
  if (!mapValid_ || procs_.empty()) return {npos, false};
  const long first = static_cast<long>(at + 1), last = first + static_cast<long>(count) - 1;
  // The procedure whose range starts at or above the first line.
  std::size_t lo = 0, hi = procs_.size();
  while (lo < hi) {
    std::size_t mid = (lo + hi) / 2;
    if (procs_[mid].start + Off(mid) <= first) lo = mid + 1;
    else hi = mid;
  }
  if (lo == 0) return {npos, false};  // in the declarations
  const std::size_t k = lo - 1;
  const long start = procs_[k].start + Off(k), end = procs_[k].end + Off(k);
  const bool appends = k + 1 == procs_.size() && count == 0 && first == end + 1;
  if (last > end || (first > end && !appends)) return {npos, false};
  // A statement continued from the line above the range would join the edit; lines put above a
  // title that closed the previous procedure (no End there) join that procedure.
  if (first == start && at > 0 && IsContinued(lines_[at - 1])) return {npos, false};
  if (first == start && k > 0 && !procs_[k - 1].closed) return {npos, false};
  // A directive taken out or put in changes the #If blocks of every line below it, which decide
  // whether a title further down is another branch's copy of one above.
  const auto directive = [](std::string_view line) { return code::DirectiveOf(line) != code::Directive::None; };
  if (std::any_of(lines.begin(), lines.end(), directive)) return {npos, false};
  for (std::size_t i = at; i < at + count; ++i)
    if (directive(lines_[i])) return {npos, false};
  if (dirty_ != npos && dirty_ != k) {
    ReadDirty();
    if (!mapValid_) return {npos, false};
  }
  if (dirty_ == k) return {k, false};
  // Lines that join, open, close or declare change the shape.
  if (at > 0 && IsContinued(lines_[at - 1])) return {k, false};
  const bool beforeFirstTitle = k == 0 && first <= procs_[0].body + Off(0);
  ProcTitle title;
  auto plain = [&](std::string_view line) {
    if (IsContinued(line) || code::EndsProcedure(line) || ParseTitle(line, title) ||
        code::DirectiveOf(line) != code::Directive::None)
      return false;
    // Code above the first title belongs to the declarations.
    return !beforeFirstTitle || IsBlankOrComment(line);
  };
  for (std::size_t i = at; i < at + count; ++i)
    if (!plain(lines_[i])) return {k, false};
  for (std::string_view line : lines)
    if (!plain(line)) return {k, false};
  return {k, true};
}

void CodeModule::KeepMap(MapEdit edit, long line, long by) {
  if (edit.proc == npos) {
    mapValid_ = false;
    return;
  }
  MoveMap(edit.proc, line, by);
  if (!edit.plain) dirty_ = edit.proc;
}

// Reads the changed procedure's range again as BuildMap would. It must still hold that one
// procedure under its name, closed on the range's last line (the last procedure: anywhere), with
// nothing that would join the declarations or the next procedure; otherwise the whole map is
// built again.
void CodeModule::ReadDirty() const {
  const std::size_t k = dirty_;
  dirty_ = npos;
  Proc& p = procs_[k];
  const long off = Off(k);
  const std::size_t from = static_cast<std::size_t>(p.start + off - 1), to = static_cast<std::size_t>(p.end + off);
  const bool lastProc = k + 1 == procs_.size();
  long titleLine = 0, endLine = 0;
  ProcTitle title;
  std::string joined;
  bool ok = to <= lines_.size();
  for (std::size_t i = from; ok && i < to;) {
    std::size_t j = i;
    while (j + 1 < to && IsContinued(lines_[j])) ++j;
    if (j + 1 == to && IsContinued(lines_[j]) && to < lines_.size()) ok = false;
    const std::string_view firstLine = lines_[i];
    std::string_view stmt = firstLine;
    if (j > i) {
      joined = JoinContinued(lines_, i, j);
      stmt = joined;
    }
    // Directives and one-line procedures: the whole map is read again (BuildMap knows them).
    if (code::DirectiveOf(firstLine) != code::Directive::None) ok = false;
    if (endLine != 0) {
      // After the end only the last procedure may hold more, and no title.
      if (!lastProc || (!IsBlankOrComment(firstLine) && ParseTitle(stmt, title))) ok = false;
    } else if (titleLine == 0) {
      if (!IsBlankOrComment(firstLine) && ParseTitle(stmt, title)) {
        ok = ProcKey(title.name, KindOf(title.type)) == ProcKey(p.name, p.kind) && !code::EndsProcedure(stmt);
        titleLine = static_cast<long>(i + 1);
        if (ok) {
          p.name = title.name;
          p.type = static_cast<int>(title.type);
          p.scope = title.scope;
          p.isStatic = title.isStatic;
        }
      } else if (k == 0 ? !IsBlankOrComment(firstLine) : !procs_[k - 1].closed) {
        // Above the title: code above the first is the declarations'; and a procedure above
        // that no End closed reaches down to the title, comments and all.
        ok = false;
      }
    } else if (ParseTitle(stmt, title)) {
      ok = false;
    } else if (code::EndsProcedure(stmt)) {
      endLine = static_cast<long>(j + 1);
    }
    i = j + 1;
  }
  if (ok && titleLine != 0 && (lastProc || endLine == p.end + off)) {
    p.body = titleLine - off;
    p.closed = endLine != 0;
    return;
  }
  mapValid_ = false;
}

void CodeModule::MoveMap(std::size_t proc, long line, long by) {
  Proc& p = procs_[proc];
  // Lines inserted or deleted at or above the title move it; the range's start stays.
  if (p.body + Off(proc) >= line) p.body += by;
  p.end += by;
  if (proc + 1 >= procs_.size() || by == 0) return;
  if (shifts_.empty()) shifts_.assign(procs_.size() + 1, 0);
  for (std::size_t i = proc + 2; i < shifts_.size(); i += i & (~i + 1)) shifts_[i] += by;
}

long CodeModule::Off(std::size_t proc) const {
  if (shifts_.empty()) return 0;
  long by = 0;
  for (std::size_t i = proc + 1; i > 0; i -= i & (~i + 1)) by += shifts_[i];
  return by;
}

void CodeModule::SettleMap() const {
  if (shifts_.empty()) return;
  // The tree's prefix sums, read in one pass: each node holds the sum of the i & -i entries
  // ending at i, so the plain moves come back by taking away what the nodes below it hold.
  std::vector<long> moves(shifts_.size(), 0);
  for (std::size_t i = 1; i < shifts_.size(); ++i) {
    moves[i] += shifts_[i];
    const std::size_t up = i + (i & (~i + 1));
    if (up < shifts_.size()) moves[up] -= shifts_[i];
  }
  shifts_.clear();
  long by = 0;
  for (std::size_t k = 0; k < procs_.size(); ++k) {
    by += moves[k + 1];
    procs_[k].start += by;
    procs_[k].body += by;
    procs_[k].end += by;
  }
}

// The map reads a statement only for whether its first line is blank or a comment, whether the
// joined statement ends a procedure, what title it parses to, and how far its continuations
// reach. A title is read from its first words: a line further down a long statement leaves the
// answer as it was without the statement being joined at all, and a line near its start joins
// only what the title reading looks at. Whether a statement of several lines ends a procedure is
// read joined, unless only the line's indentation changed, which no reading looks at.
bool CodeModule::SameStructure(std::size_t at, std::string_view text, std::size_t& first) const {
  const std::string_view old = lines_[at];
  if (IsContinued(old) != IsContinued(text) || code::EndsProcedure(old) != code::EndsProcedure(text) ||
      code::DirectiveOf(old) != code::DirectiveOf(text))
    return false;
  first = StatementStart(at);
  if (first == at && IsBlankOrComment(old) != IsBlankOrComment(text))
    return false;
  if (TrimLeft(old) != TrimLeft(text)) {
    // A statement longer than VB compiles (24 continuations; only damaged or generated files
    // have more) is not joined at each of its lines: the map is read again instead.
    constexpr std::size_t kContinuations = 24;
    std::size_t last = at;
    while (last + 1 < lines_.size() && last - at <= kContinuations && IsContinued(last == at ? text : lines_[last]))
      ++last;
    if (at - first > kContinuations || last - at > kContinuations) return false;
    if ((first < at || last > at) &&
        StatementEnds(lines_, first, last, at, old) != StatementEnds(lines_, first, last, at, text))
      return false;
  }
  ProcTitle before, after;
  bool readsLine = false;
  const bool wasTitle = StatementTitle(lines_, first, at, old, before, readsLine);
  if (!readsLine) return true;
  const bool isTitle = StatementTitle(lines_, first, at, text, after, readsLine);
  if (wasTitle != isTitle) return false;
  return !wasTitle || (before.name == after.name && before.type == after.type && before.scope == after.scope &&
                       before.isStatic == after.isStatic);
}

std::size_t CodeModule::StatementStart(std::size_t at) const {
  if (statement_.revision == revision_ && statement_.line <= at) {
    std::size_t i = statement_.line;
    while (i < at && IsContinued(lines_[i])) ++i;
    if (i == at) return statement_.first;
  }
  std::size_t first = at;
  while (first > 0 && IsContinued(lines_[first - 1])) --first;
  return first;
}

void CodeModule::AddFromString(std::string_view text) {
  CheckWritable();
  std::vector<std::string_view> parts = SplitInsertText(text, defaultEnd_);
  if (parts.size() > 1 && parts.back().empty()) parts.pop_back();
  BuildMap();
  SettleMap();
  std::size_t at = procs_.empty() ? lines_.size() : static_cast<std::size_t>(procs_.front().start - 1);
  InsertAt(at, parts);
  Changed();
}

void CodeModule::AddFromFile(const std::string& path) {
  std::string bytes = vb::ReadFileBytes(vb::HostPath(path));
  AddFromString(bytes);
}

// ---- the procedure map ---------------------------------------------------------------------

void CodeModule::BuildMap() const {
  if (mapValid_ && dirty_ != npos) ReadDirty();
  if (mapValid_) return;
  dirty_ = npos;
  procIndex_.clear();
  code::ProcedureMap map = code::MapProcedures(lines_.size(), [this](std::size_t i) { return lines_[i]; });
  procs_ = std::move(map.procs);
  declLines_ = map.declLines;
  shifts_.clear();
  mapValid_ = true;
}

long CodeModule::CountOfDeclarationLines() const {
  BuildMap();
  return declLines_;
}

std::size_t CodeModule::FindProc(std::string_view name, vbext_ProcKind kind) const {
  BuildMap();
  FillIndex(procs_, procIndex_);
  auto it = procIndex_.find(ProcKey(name, kind));
  if (it == procIndex_.end()) vb::Raise(35, kSource, "Sub or Function not defined");
  return it->second;
}

long CodeModule::ProcStartLine(std::string_view name, vbext_ProcKind kind) const {
  const std::size_t k = FindProc(name, kind);
  return procs_[k].start + Off(k);
}
long CodeModule::ProcBodyLine(std::string_view name, vbext_ProcKind kind) const {
  const std::size_t k = FindProc(name, kind);
  return procs_[k].body + Off(k);
}
long CodeModule::ProcCountLines(std::string_view name, vbext_ProcKind kind) const {
  const Proc& p = procs_[FindProc(name, kind)];
  return p.end - p.start + 1;
}

CodeModule::ProcLines CodeModule::LinesOf(std::size_t k) const {
  ProcLines r;
  r.first = procs_[k].start + Off(k) - 1;
  r.last = r.first + (procs_[k].end - procs_[k].start);
  r.titleFirst = procs_[k].body + Off(k) - 1;
  r.titleLast = r.titleFirst;
  while (r.titleLast < r.last && IsContinued(lines_[static_cast<std::size_t>(r.titleLast)])) ++r.titleLast;
  return r;
}

std::vector<CodeModule::ProcAttribute> CodeModule::ProcAttributes(std::string_view name,
                                                                  vbext_ProcKind kind) const {
  const ProcLines p = LinesOf(FindProc(name, kind));
  std::vector<ProcAttribute> result;
  for (const Hidden& h : hidden_) {
    if (h.after < p.first || h.after > p.last) continue;
    // One kept inside a continued title is written after it (see AppendText): right below it.
    const long offset = h.after < p.titleFirst ? h.after - p.titleFirst : std::max(h.after - p.titleLast, 0L);
    result.push_back({offset, h.text, h.end});
  }
  return result;
}

void CodeModule::SetProcAttributes(std::string_view name, vbext_ProcKind kind,
                                   const std::vector<ProcAttribute>& attributes) {
  const ProcLines p = LinesOf(FindProc(name, kind));
  CheckWritable();
  if (Noting()) undo_.emplace_back(std::in_place_type<AttributesWere>, hidden_);
  std::erase_if(hidden_, [&](const Hidden& h) { return h.after >= p.first && h.after <= p.last; });
  for (const ProcAttribute& a : attributes) {
    const long after = std::clamp(a.offset < 0 ? p.titleFirst + a.offset : p.titleLast + a.offset, p.first, p.last);
    auto at = std::upper_bound(hidden_.begin(), hidden_.end(), after,
                               [](long value, const Hidden& h) { return value < h.after; });
    hidden_.insert(at, Hidden{after, a.text, a.end ? a.end : defaultEnd_});
  }
  ++revision_;
  if (parent_) parent_->MarkChanged();
}

std::size_t CodeModule::ProcIndexOfLine(long line) const {
  BuildMap();
  std::size_t lo = 0, hi = procs_.size();
  while (lo < hi) {
    std::size_t mid = (lo + hi) / 2;
    if (procs_[mid].start + Off(mid) <= line) lo = mid + 1;
    else hi = mid;
  }
  if (lo == 0 || line > procs_[lo - 1].end + Off(lo - 1)) return npos;
  return lo - 1;
}

std::string CodeModule::ProcOfLine(long line, vbext_ProcKind& kind) const {
  if (line < 1) vb::Raise(vb::vbErrInvalidProcedureCall, kSource);
  if (line > CountOfLines()) vb::Raise(vb::vbErrSubscriptOutOfRange, kSource);
  kind = vbext_pk_Proc;
  const std::size_t k = ProcIndexOfLine(line);
  if (k == npos) return {};
  kind = static_cast<vbext_ProcKind>(procs_[k].kind);
  return procs_[k].name;
}

bool CodeModule::ProcRangeOfLine(long line, long& start, long& end) const {
  if (line < 1 || line > CountOfLines()) return false;
  const std::size_t k = ProcIndexOfLine(line);
  if (k == npos) return false;
  start = procs_[k].start + Off(k);
  end = procs_[k].end + Off(k);
  return true;
}

// ---- Find ----------------------------------------------------------------------------------

bool CodeModule::Find(std::string_view target, long& startLine, long& startColumn, long& endLine, long& endColumn,
                      bool wholeWord, bool matchCase, bool patternSearch) const {
  const long n = CountOfLines();
  if (target.empty() || n == 0) return false;
  long sl = std::max(1L, startLine);
  long sc = std::max(1L, startColumn);
  long el = (endLine <= 0 || endLine > n) ? n : endLine;
  // A pattern without wildcards matches as the text itself, found the quicker way.
  if (patternSearch && vb::FindFirstOfByCharacter(target, "*?#[") == std::string_view::npos) patternSearch = false;
  const std::array<char, 256>& fold = FoldTable();
  CaseVariants firsts;
  if (matchCase) {
    firsts.count = 1;
    firsts.chars[0] = target[0];
  } else {
    firsts = CaseVariantsTable()[static_cast<unsigned char>(target[0])];
  }
  // In a double-byte code page a match starts where a character does, and case folds by character
  // (a trail byte that is an ASCII letter is no letter): the text is folded as a whole.
  const bool byCharacter = vb::IsDoubleByteCodePage() && !patternSearch;
  const bool canonical = vb::HasCanonicalSpellings() && !patternSearch;
  const std::string foldedTarget = byCharacter && !matchCase ? vb::Folded(target) : std::string(target);
  for (long line = sl; line <= el; ++line) {
    std::string_view text = lines_[static_cast<std::size_t>(line - 1)];
    std::size_t from = line == sl ? static_cast<std::size_t>(sc - 1) : 0;
    std::size_t limit = text.size();
    if (line == el && endColumn > 0) limit = std::min(limit, static_cast<std::size_t>(endColumn - 1));
    // A page with marks spells a letter more than one way (á, or a and an acute) and a hit may not
    // end between a letter and its mark: a line with any of them is searched letter by letter.
    if (canonical && vb::HasHighBytes(text)) {
      const auto hit = vb::FindCanonical(text, target, from, limit, matchCase ? vb::CaseRule::AsIs : vb::CaseRule::Folded,
                                         wholeWord);
      if (!hit) continue;
      startLine = endLine = line;
      startColumn = static_cast<long>(hit->start + 1);
      endColumn = static_cast<long>(hit->end + 1);
      return true;
    }
    if (byCharacter) {
      const std::string folded = matchCase ? std::string() : vb::Folded(text);
      const std::string_view hay = matchCase ? text : std::string_view(folded);
      // The character before a hit is carried along the line, as a pattern search carries it.
      for (std::size_t p = 0, before = npos; p < limit; before = p, p += vb::CharLengthAt(text, p)) {
        if (p < from || p + foldedTarget.size() > limit || hay.compare(p, foldedTarget.size(), foldedTarget) != 0)
          continue;
        const std::size_t stop = p + foldedTarget.size();
        // A hit ends where a letter does: ｶ before a half-width voiced sound mark is ｶﾞ, another letter.
        if (vb::ExtendsCharacterAt(text, stop)) continue;
        const bool nameCharBefore = before != npos && vb::IsNameChar(text[before]);
        if (wholeWord && (nameCharBefore || (stop < text.size() && vb::NameEnd(text, stop) > stop))) continue;
        startLine = endLine = line;
        startColumn = static_cast<long>(p + 1);
        endColumn = static_cast<long>(stop + 1);
        return true;
      }
      continue;
    }
    if (patternSearch) {
      std::size_t begun = 0;
      const std::size_t stop = from < limit ? MatchPattern(target, text, from, limit, matchCase, wholeWord, begun) : npos;
      if (stop == npos) continue;
      startLine = endLine = line;
      startColumn = static_cast<long>(begun + 1);
      endColumn = static_cast<long>(stop + 1);
      return true;
    }
    // The columns where the first character stands, each variant's next one kept, so that the
    // line is read by memchr and compared only there.
    std::size_t next[4];
    auto seek = [&](int v, std::size_t at) {
      const void* q = at < limit ? std::memchr(text.data() + at, firsts.chars[v], limit - at) : nullptr;
      next[v] = q ? static_cast<std::size_t>(static_cast<const char*>(q) - text.data()) : npos;
    };
    for (int v = 0; v < firsts.count; ++v) seek(v, from);
    auto nextFirst = [&](std::size_t at) {
      std::size_t best = npos;
      for (int v = 0; v < firsts.count; ++v) {
        if (next[v] < at) seek(v, at);
        best = std::min(best, next[v]);
      }
      return best;
    };
    for (std::size_t p = nextFirst(from); p != npos && p + target.size() <= limit; p = nextFirst(p + 1)) {
      std::size_t k = 0;
      while (k < target.size() && (matchCase ? text[p + k] == target[k]
                                             : fold[static_cast<unsigned char>(text[p + k])] ==
                                                   fold[static_cast<unsigned char>(target[k])]))
        ++k;
      if (k < target.size()) continue;
      std::size_t stop = p + k;
      if (wholeWord && ((p > 0 && vb::IsNameChar(text[p - 1])) || (stop < text.size() && vb::IsNameChar(text[stop]))))
        continue;
      startLine = endLine = line;
      startColumn = static_cast<long>(p + 1);
      endColumn = static_cast<long>(stop + 1);
      return true;
    }
  }
  return false;
}

// ---- Members -------------------------------------------------------------------------------

vbide::Members CodeModule::Members() const {
  BuildMap();
  SettleMap();
  vbide::Members result;
  auto add = [&](std::string_view name, vbext_MemberType type, int scope, bool isStatic, long line) {
    if (name.empty()) return;
    Member m;
    m.name_.assign(name);
    m.type_ = type;
    m.scope_ = static_cast<vbext_Scope>(scope);
    m.static_ = isStatic;
    m.codeLocation_ = line;
    result.items_.push_back(std::move(m));
  };

  bool inBlock = false;
  std::string joined;
  const std::size_t n = static_cast<std::size_t>(declLines_);
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i;
    while (j + 1 < n && IsContinued(lines_[j])) ++j;
    std::string_view stmt = lines_[i];
    if (j > i) {
      joined = JoinContinued(lines_, i, j);
      stmt = joined;
    }
    long line = static_cast<long>(i + 1);
    i = j + 1;
    if (IsBlankOrComment(stmt)) continue;
    stmt = StripComment(stmt);
    std::size_t pos = 0;
    std::string_view w = Word(stmt, pos);
    if (!w.empty() && w[0] >= '0' && w[0] <= '9') w = Word(stmt, pos);  // a line number
    if (inBlock) {
      if (vb::IEquals(w, "End")) inBlock = false;
      continue;
    }
    int scope = 0;
    if (vb::IEquals(w, "Public") || vb::IEquals(w, "Global")) scope = vbext_Public;
    else if (vb::IEquals(w, "Private") || vb::IEquals(w, "Dim")) scope = vbext_Private;
    else if (vb::IEquals(w, "Friend")) scope = vbext_Friend;
    bool declaredVariable = scope != 0;
    if (scope != 0) w = Word(stmt, pos);
    if (vb::IEquals(w, "Const")) {
      for (std::string_view item : SplitList(stmt.substr(pos))) {
        std::size_t p = 0;
        add(Word(item, p), vbext_mt_Const, scope ? scope : vbext_Private, false, line);
      }
    } else if (vb::IEquals(w, "Declare")) {
      Word(stmt, pos);  // Sub or Function
      add(Word(stmt, pos), vbext_mt_Method, scope ? scope : vbext_Public, false, line);
    } else if (vb::IEquals(w, "Event")) {
      add(Word(stmt, pos), vbext_mt_Event, scope ? scope : vbext_Public, false, line);
    } else if (vb::IEquals(w, "Enum") || vb::IEquals(w, "Type")) {
      inBlock = true;
    } else if (declaredVariable) {
      std::size_t restAt = pos - w.size();
      for (std::string_view item : SplitList(stmt.substr(restAt))) {
        std::size_t p = 0;
        std::string_view name = Word(item, p);
        if (vb::IEquals(name, "WithEvents")) name = Word(item, p);
        add(name, vbext_mt_Variable, scope, false, line);
      }
    }
  }

  // A procedure defined twice (in two branches of an #If block) is one member, at its first copy.
  std::unordered_set<std::string> properties;
  FillIndex(procs_, procIndex_);
  for (std::size_t k = 0; k < procs_.size(); ++k) {
    const Proc& p = procs_[k];
    if (procIndex_.at(ProcKey(p.name, p.kind)) != k) continue;
    bool property = p.kind != vbext_pk_Proc;
    if (property && !properties.insert(vb::NameKey(p.name)).second) continue;
    add(p.name, property ? vbext_mt_Property : vbext_mt_Method, p.scope, p.isStatic, p.body);
  }
  return result;
}

// ---- CreateEventProc -----------------------------------------------------------------------

namespace {

// Parameter lists of the events the IDE offers on forms and intrinsic controls.
struct EventSignature {
  const char* name;
  const char* params;
};
constexpr EventSignature kEvents[] = {
    {"Activate", ""},
    {"Change", ""},
    {"Click", ""},
    {"DblClick", ""},
    {"Deactivate", ""},
    {"DragDrop", "Source As Control, X As Single, Y As Single"},
    {"DragOver", "Source As Control, X As Single, Y As Single, State As Integer"},
    {"GotFocus", ""},
    {"Initialize", ""},
    {"KeyDown", "KeyCode As Integer, Shift As Integer"},
    {"KeyPress", "KeyAscii As Integer"},
    {"KeyUp", "KeyCode As Integer, Shift As Integer"},
    {"Load", ""},
    {"LostFocus", ""},
    {"MouseDown", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseMove", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"MouseUp", "Button As Integer, Shift As Integer, X As Single, Y As Single"},
    {"Paint", ""},
    {"QueryUnload", "Cancel As Integer, UnloadMode As Integer"},
    {"Resize", ""},
    {"Scroll", ""},
    {"Terminate", ""},
    {"Timer", ""},
    {"Unload", "Cancel As Integer"},
    {"Validate", "Cancel As Boolean"},
};

}  // namespace

long CodeModule::CreateEventProc(std::string_view eventName, std::string_view objectName) {
  const EventSignature* sig = nullptr;
  for (const auto& e : kEvents)
    if (vb::IEquals(e.name, eventName)) sig = &e;
  if (!sig || objectName.empty()) vb::Raise(vb::vbErrInvalidProcedureCall, kSource);
  std::string name = std::string(objectName) + "_" + sig->name;
  BuildMap();
  SettleMap();
  FillIndex(procs_, procIndex_);
  if (auto it = procIndex_.find(ProcKey(name, vbext_pk_Proc)); it != procIndex_.end())
    return procs_[it->second].body + 1;
  CheckWritable();
  std::vector<std::string> add;
  if (!lines_.empty() && !TrimBlanks(lines_.back()).empty()) add.emplace_back();
  add.push_back("Private Sub " + name + "(" + sig->params + ")");
  add.emplace_back();
  add.emplace_back("End Sub");
  long title = CountOfLines() + static_cast<long>(add.size()) - 2;
  InsertAt(lines_.size(), std::vector<std::string_view>(add.begin(), add.end()));
  Changed();
  return title + 1;
}

}  // namespace vbide
