#include "maintenance/modIndentCode.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <optional>
#include <vector>

#include "codemodel/CodeReader.h"
#include "codemodel/LineKind.h"
#include "codemodel/VbLimits.h"
#include "codemodel/modCodeMaintainanceSplitting.h"
#include "codemodel/modGeneralCode.h"
#include "codemodel/modVBIDEFunctions.h"
#include "codemodel/modVBIDEFunctionsLineKinds.h"
#include "commands/modVBIDEFunctionsRecoder.h"
#include "core/frmProgress.h"
#include "maintenance/ComponentGuard.h"
#include "vbrt/clock/Clock.h"
#include "vbrt/edge/App.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Text.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "modIndentCode";

// ---- the keyword tables ----------------------------------------------------------------------

constexpr std::array<std::string_view, 8> kStartPrefixes = {
    "", "STATIC ", "PUBLIC ", "PUBLIC STATIC ", "PRIVATE ", "PRIVATE STATIC ", "FRIEND ", "FRIEND STATIC "};
constexpr std::array<std::string_view, 7> kStartKinds = {"SUB",          "FUNCTION",     "PROPERTY LET",
                                                         "PROPERTY GET", "PROPERTY SET", "TYPE",
                                                         "ENUM"};
// SELECT CASE and END SELECT stand twice: a Select Case block opens two levels, so its Case lines
// sit one level in and their statements two. The words in both tables move their own line out and
// their body back in.
constexpr std::array<std::string_view, 13> kOpeners = {"IF",          "ELSEIF", "ELSE", "#IF", "#ELSEIF",
                                                       "#ELSE",       "SELECT CASE", "CASE", "WITH", "FOR",
                                                       "DO",          "WHILE",  "SELECT CASE"};
constexpr std::array<std::string_view, 13> kClosers = {"ELSEIF",     "ELSE",     "END IF",     "#ELSEIF", "#ELSE",
                                                       "#END IF",    "CASE",     "END SELECT", "END WITH", "NEXT",
                                                       "LOOP",       "WEND",     "END SELECT"};
constexpr std::array<std::string_view, 5> kProcedureEnds = {"END SUB", "END FUNCTION", "END PROPERTY", "END TYPE",
                                                            "END ENUM"};

std::vector<std::string> mstrProcedureStarts;
std::vector<std::string> mstrOpeners;
std::vector<std::string> mstrClosers;
std::vector<std::string> mstrProcedureEnds;
// The four tables' entries as one tree of their characters, so that a statement's head is read
// once, character by character, and every entry it begins with is known at the end of the walk:
// node 0 is the root, and each node says what ends there.
struct EntryNode {
  std::array<std::uint16_t, 256> next{};  // by the upper-case character; 0: no entry goes on so
  unsigned char openers = 0, closers = 0;  // how many times the text stands in each table
  bool start = false, typeOrEnum = false, end = false;
};
std::vector<EntryNode> mudtEntries;

// ---- the module's state ----------------------------------------------------------------------

long mintTabWidth = 4;
bool mblnLineContinued = false;
std::string mstrLastProcedure;
const std::string kNoProcedure;
struct LineState {
  bool IfContinued = false;
  bool InTypeOrEnum = false;
  // The segment last classified was an If with a statement after its Then on the same line.
  bool SingleLineIf = false;
};
LineState mudtLine;
// A pass yields to the IDE between lines; a second entry meanwhile (Format Procedure pressed
// during a project run) would share the state above, so it returns at once.
bool mblnIndenting = false;

struct Busy {
  Busy() { mblnIndenting = true; }
  ~Busy() { mblnIndenting = false; }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;
};

// The first quote, apostrophe or colon in the text from `from` on (its size when none): the
// characters a statement's reading stops at, looked for sixteen at a time.
std::size_t NextStop(std::string_view text, std::size_t from) {
  const std::size_t n = text.size();
  const char* data = text.data();
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"'), apostrophe = _mm_set1_epi8('\''), colon = _mm_set1_epi8(':');
  const auto stops = [&](std::size_t at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, apostrophe)), _mm_cmpeq_epi8(bytes, colon))));
  };
  for (; from + 16 <= n; from += 16)
    if (const unsigned found = stops(from)) return from + static_cast<std::size_t>(__builtin_ctz(found));
  // The last few through the last sixteen bytes of a text that has as many.
  if (from < n && n >= 16) {
    const unsigned found = stops(n - 16) >> (from - (n - 16));
    return found ? from + static_cast<std::size_t>(__builtin_ctz(found)) : n;
  }
#endif
  for (; from < n; ++from)
    if (data[from] == '"' || data[from] == '\'' || data[from] == ':') return from;
  return n;
}

std::size_t NextQuote(std::string_view text, std::size_t from) {
  const void* hit = from < text.size() ? std::memchr(text.data() + from, '"', text.size() - from) : nullptr;
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : text.size();
}

// Whether " Then " stands in a statement's code (read as if a blank stood before and after it,
// its strings and comment left out, so that a Then in a string or a comment is none), and whether
// more than blanks follows it.
enum class Then { None, Last, AndMore };
Then ThenIn(std::string_view text) {
  // Most statements hold neither a string nor a comment: their code is the text itself, and the
  // word is looked for where a T stands.
  if (!std::memchr(text.data(), '"', text.size()) && !std::memchr(text.data(), '\'', text.size())) {
    const std::size_t n = text.size();
    const auto is = [&](std::size_t k, char lower) { return (text[k] | 0x20) == lower; };
    for (std::size_t p = 0; p + 4 <= n; ++p) {
      if (!is(p, 't') || !is(p + 1, 'h') || !is(p + 2, 'e') || !is(p + 3, 'n')) continue;
      if ((p > 0 && text[p - 1] != ' ') || (p + 4 < n && text[p + 4] != ' ')) continue;
      return p + 4 < n && text.find_first_not_of(' ', p + 4) != std::string_view::npos ? Then::AndMore : Then::Last;
    }
    return Then::None;
  }
  // The code as read: a blank, the characters outside strings up to an apostrophe, a blank.
  constexpr std::string_view kThen = " then ";
  std::size_t matched = 0;  // how much of " then " the code read last spells
  bool found = false, more = false, quoted = false;
  const auto take = [&](char c) {
    if (found) {
      more = more || c != ' ';
      return;
    }
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c;
    // " then " has no other place where it begins again inside itself but its last blank.
    if (lower == kThen[matched]) {
      ++matched;
    } else {
      matched = lower == ' ' ? 1 : 0;
    }
    if (matched == kThen.size()) found = true;
  };
  take(' ');
  for (const char c : text) {
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (quoted) continue;
    if (c == '\'') break;
    take(c);
  }
  take(' ');
  take(' ');
  if (!found) return Then::None;
  return more ? Then::AndMore : Then::Last;
}

// The tables' words are ASCII: a text that is ASCII as far as the word reaches is compared byte
// by byte, any other by the code page's rules.
enum class Head { No, Yes, ByCodePage };

// A word of the tables, as eight-byte pieces: its bytes with the letters in lower case, and the
// 0x20 bit of each letter, which makes either case of a letter read as the lower.
template <std::size_t N>
struct AsciiWord {
  static constexpr std::size_t kPieces = (N - 1 + 7) / 8;
  char text[N]{};
  std::array<std::uint64_t, kPieces> lower{}, letters{};
  constexpr AsciiWord(const char (&word)[N]) {
    for (std::size_t k = 0; k < N; ++k) text[k] = word[k];
    for (std::size_t k = 0; k + 1 < N; ++k) {
      const auto c = static_cast<unsigned char>(word[k]);
      const bool letter = (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
      lower[k / 8] |= std::uint64_t{letter ? static_cast<unsigned char>(c | 0x20) : c} << (8 * (k % 8));
      if (letter) letters[k / 8] |= std::uint64_t{0x20} << (8 * (k % 8));
    }
  }
  static constexpr std::size_t size() { return N - 1; }
  constexpr std::string_view View() const { return std::string_view(text, N - 1); }
};

// Whether the text begins with the word, either case of its letters: compared eight bytes at a
// time while the text is ASCII as far as the word reaches, by the code page's rules otherwise.
template <AsciiWord W>
[[gnu::always_inline]] inline Head AsciiHead(std::string_view text) {
  constexpr std::size_t n = W.size();
  if (text.size() < n) return Head::ByCodePage;
  bool same = true;
  std::uint64_t high = 0;
  for (std::size_t piece = 0; piece < W.kPieces; ++piece) {
    std::uint64_t have = 0;
    std::memcpy(&have, text.data() + 8 * piece, std::min<std::size_t>(8, n - 8 * piece));
    same = same && (have | W.letters[piece]) == W.lower[piece];
    high |= have & 0x8080808080808080ULL;
  }
  // A byte above ASCII right behind the word may be a mark of its last character (a grave in
  // 1258, a voiced-sound mark in 932): then the word is not there, as the code page tells.
  if (same && text.size() > n && static_cast<unsigned char>(text[n]) >= 0x80) return Head::ByCodePage;
  return high ? Head::ByCodePage : same ? Head::Yes : Head::No;
}
template <AsciiWord W>
[[gnu::always_inline]] inline bool StartsWithNoCase(std::string_view text) {
  const Head head = AsciiHead<W>(text);
  return head == Head::ByCodePage ? vb::IStartsWith(text, W.View()) : head == Head::Yes;
}

// What a line above a Dim or On Error line says about it: "Dim" (a procedure title or end: the
// declaration opens a body), "True" (code: indent it), "" (blank or another declaration: look on).
std::string_view DecidedBy(std::string_view above) {
  // Titles and ends begin with their first letter in the line's first column: most lines are
  // neither, and are told so without the recognisers.
  const char first = above.empty() ? ' ' : above[0];
  const bool mayBeTitleOrEnd = first == 'S' || first == 's' || first == 'F' || first == 'f' || first == 'P' ||
                               first == 'p' || first == 'E' || first == 'e';
  if (mayBeTitleOrEnd && (LineKindOf(above) == LineKind::Title || Are_We_At_End_Of_Procedure(above)))
    return "Dim";
  // Its blanks are passed over once: the declaration test reads on from the first character.
  std::size_t code = 0;
  while (code < above.size() && above[code] == ' ') ++code;
  if (code < above.size() && !IsDimOrOnErrorLine(above.substr(code))) return "True";
  return "";
}

std::string WalkUp(const vbide::CodeModule& cm, long from) {
  for (long s = from; s >= 1; --s) {
    std::string_view decided = DecidedBy(cm.Line(s));
    if (!decided.empty()) return std::string(decided);
  }
  return "False";
}

// CheckLine's reading, for the pass that has set up the tables: `up` and `down` start at 0.
void Classify(std::string_view segment, long& up, long& down, bool& header, bool followed) {
  if (mstrOpeners.empty()) Setup_Indent_Keywords();
  // The statement as the tables read it, with one blank after it; read where it stands.
  std::string_view text = segment;
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // The run time's upper case, as a table: the first characters of every statement go through it.
  static const std::array<char, 256> kUpper = [] {
    std::array<char, 256> table{};
    for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = vb::UpperChar(static_cast<char>(c));
    return table;
  }();
  const char lead = text.empty() ? ' ' : text[0];
  // An entry matches a statement that begins with it and goes on with a blank or a colon (Form1
  // is no FOR, DoEvents no DO, IIf no IF), the statement's end read as a blank. No two
  // procedure titles or ends begin one statement, so at most one of each is met on the way.
  long openers = 0, closers = 0;
  const EntryNode* start = nullptr;
  bool ends = false;
  std::size_t at = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? kUpper[static_cast<unsigned char>(text[i])] : ' ';
    if (i > 0 && (c == ' ' || c == ':')) {
      const EntryNode& here = mudtEntries[at];
      openers += here.openers;
      closers += here.closers;
      if (here.start) start = &here;
      ends = ends || here.end;
    }
    at = mudtEntries[at].next[static_cast<unsigned char>(c)];
    if (at == 0) break;
  }
  if (!mudtLine.InTypeOrEnum) {
    up += openers;
    down += closers;
  }
  if (start) {
    if (!mudtLine.InTypeOrEnum) ++up;
    header = true;
    if (start->typeOrEnum) mudtLine.InTypeOrEnum = true;
  }
  if (ends) {
    mudtLine.InTypeOrEnum = false;
    ++down;
  }
  // A single-line If has no body; an If continued over several lines takes its level change on
  // the line that carries its Then.
  const bool mayBeIf = lead == '#' || lead == 'I' || lead == 'i';
  if (mudtLine.InTypeOrEnum || !(mayBeIf || mudtLine.IfContinued)) return;
  // The statement read as if one blank followed it.
  const auto startsWith = [&](std::string_view word) {
    return text.size() == word.size() ? vb::IEquals(text, word)
                                      : text.size() > word.size() && text[word.size()] == ' ' && vb::IStartsWith(text, word);
  };
  if (!((mayBeIf && (startsWith("#If") || startsWith("If"))) || mudtLine.IfContinued)) return;
  if (mudtLine.IfContinued) up = 1;
  mudtLine.IfContinued = IsContinued(text);
  if (const Then then = ThenIn(text); then != Then::None) {
    // A statement after the Then, on the segment or after a separator, makes a single-line If.
    if (then == Then::AndMore || followed) {
      up = 0;
      mudtLine.SingleLineIf = true;
    }
    mudtLine.IfContinued = false;
  }
  if (mudtLine.IfContinued) up = 0;
}

// One pass: the level, the change pending until the statement's last physical line, and what the
// last comment left for its continuation lines.
class Pass {
 public:
  Pass(vbide::CodeModule& cm, long firstLine, frmProgress* progress, std::string_view scope)
      : cm_(cm), progress_(progress), scope_(scope), reading_(CodeReading::Outline(cm)), roles_(Roles(cm, reading_)) {
    // What IndentLineIfDeclaration would find walking up from the line above the first.
    above_ = WalkUp(cm, std::min(firstLine - 1, cm.CountOfLines()));
    decidedUpTo_ = firstLine - 1;
  }

  void Line(long n) {
    vb::DoEvents();
    // A range may end one past the module's last line (a procedure's, at the module's end): read
    // as an empty line there, as CodeModule::Line reads it.
    const std::string_view line = n <= cm_.CountOfLines() ? cm_.LineAt(static_cast<std::size_t>(n - 1)) : cm_.Line(n);
    // The line's blanks at both ends (a tab is no blank), then the tabs after the leading ones:
    // `body` is what the pass puts at its level.
    std::size_t b = 0, e = line.size();
    // The indentation is read eight bytes at a time: the first that is no blank ends it.
    for (std::uint64_t eight; b + 8 <= e; b += 8) {
      std::memcpy(&eight, line.data() + b, 8);
      if (const std::uint64_t other = eight ^ 0x2020202020202020ULL) {
        b += static_cast<std::size_t>(__builtin_ctzll(other)) / 8;
        break;
      }
    }
    while (b < e && line[b] == ' ') ++b;
    if (b == e) return;
    while (line[e - 1] == ' ') --e;
    const Role role = roles_[static_cast<std::size_t>(n - 1)];
    // A directive of a block that holds titles or ends stays as it stands and opens no level.
    if (role == Role::FlatDirective) return;
    Caption(n);
    if (!mblnLineContinued) {
      pending_ = 0;
      header_ = false;
    }
    const long after = mblnLineContinued || commentContinued_ ? 0 : Branches(DirectiveOf(line.substr(b, e - b)));
    std::size_t from = b;
    while (from < e && line[from] == '\t') ++from;
    const std::string_view body = line.substr(from, e - from);

    // The line is read once: its statements, its comment, and whether a separator's blanks change.
    const std::size_t comment = commentContinued_ ? 0 : Scan(body);
    if (commentContinued_) statements_.clear();
    // The statements, classified once the whole line is known, so that an If can tell whether a
    // statement follows its Then on the same line.
    std::size_t lastFilled = 0;
    if (statements_.size() > 1)
      for (std::size_t k = 0; k < statements_.size(); ++k)
        if (Statement(body, k).find_first_not_of(' ') != std::string_view::npos) lastFilled = k + 1;
    for (std::size_t k = 0; k < statements_.size(); ++k) {
      Apply(Statement(body, k), k == 0, k + 1 < lastFilled);
      // The rest of a single-line If belongs to it: nothing there opens or closes a level.
      if (mudtLine.SingleLineIf) break;
    }
    // Titles in alternative branches open one level together: the first opened it.
    if (role == Role::AlternativeTitle) --pending_;

    std::string& t = text_;
    if (comment != npos) {
      // A line with a comment is set out anew: the code at the level, the comment a tab's width
      // after it, and the column its continuation lines take.
      t.clear();
      if (commentContinued_) {
        t.append(body) += ' ';
      } else {
        Rewritten(body, t);
      }
      CommentLine(t, commentContinued_ ? 0 : commentAt_);
      const std::string_view r = IsDimOrOnErrorLine(t) ? Above(n) : "True";
      if (r == "True" && !header_)
        Put(n, line, vb::RTrimView(t));
      else if (r == "Dim")
        Put(n, line, vb::TrimView(t));
    } else {
      const long indent = Indent();
      if (indent < 0) vb::Raise(vb::vbErrInvalidProcedureCall);  // as Space refuses a negative width
      mblnLineContinued = IsContinued(body);
      // Both begin with the line's first letter: O or D.
      const char lead = body.empty() ? ' ' : static_cast<char>(body[0] | 0x20);
      const std::string_view r = (lead == 'o' || lead == 'd' || lead == ' ') && IsDimOrOnErrorLine(body) ? Above(n) : "True";
      // The code at the level (a declaration right under a title at none), one blank after each
      // separator: most lines stand so already, and are then neither copied nor written.
      const bool dim = r == "Dim";
      if ((r == "True" && !header_) || dim) {
        const std::size_t want = dim ? 0 : static_cast<std::size_t>(indent);
        if (collapses_ || b != want || from != b || e != line.size()) {
          t.assign(want, ' ');
          Rewritten(body, t);
          Put(n, line, dim ? vb::TrimView(t) : vb::RTrimView(t));
        }
      }
    }

    if (!mblnLineContinued) {
      level_ = std::max(0L, level_ + pending_ + after);
      pending_ = 0;
    }
  }

  // Reads a line's text (its blanks and leading tabs taken off, and read as if one blank followed
  // it) for its statement separators and its comment, in one pass, as VB reads them: a ":"
  // outside a string with a blank after it parts two statements, and the comment begins at an
  // apostrophe outside a string, or with Rem where a statement starts (at its first word, or
  // behind the line number of the first). Returns where the comment begins, npos when there is
  // none. The pass writes each separator with one blank after it and, once one is written, no
  // blank after the text: statements_, separators_, commentAt_ and end_ say so in the text as read.
  std::size_t Scan(std::string_view body) {
    const std::size_t size = body.size() + 1;
    // The text as read, the blank after it included.
    const auto at = [&](std::size_t i) { return i < body.size() ? body[i] : ' '; };
    std::size_t e = size;
    const auto remAt = [&](std::size_t i) {
      return i + 4 <= e && (at(i) | 0x20) == 'r' && (at(i + 1) | 0x20) == 'e' && (at(i + 2) | 0x20) == 'm' &&
             at(i + 3) == ' ';
    };
    statements_.clear();
    separators_.clear();
    collapses_ = false;
    // Where a Rem would start the statement in work: the first one's first word or the word
    // behind its line number, each later one's first word. Nothing before those places opens a
    // string or a comment, so the scan comes to them first.
    std::size_t rem = npos;
    std::size_t first = 0;
    while (first < body.size() && body[first] == ' ') ++first;
    if (first < body.size() && remAt(first)) {
      rem = first;
    } else if (first < body.size() && body[first] >= '0' && body[first] <= '9') {
      std::size_t d = first;
      while (d < body.size() && body[d] >= '0' && body[d] <= '9') ++d;
      if (at(d) == ' ') {
        std::size_t word = d;
        while (word < size && at(word) == ' ') ++word;
        if (word < size && remAt(word)) rem = word;
      }
    }
    std::size_t start = 0;  // the statement in work
    std::size_t comment = npos;
    std::size_t taken = 0;  // the blanks after separators the pass takes away before the comment
    bool quoted = false;
    for (std::size_t r = 0; r < e;) {
      // Runs of ordinary characters are passed over whole; the blank read after the text is none
      // of the stops.
      std::size_t stop = quoted ? NextQuote(body, r) : NextStop(body, r);
      if (!quoted && rem != npos && rem >= r && rem < stop) stop = rem;
      if (stop >= e || stop >= body.size()) break;
      r = stop;
      const char c = at(r);
      if (c == '"') {
        quoted = !quoted;
      } else if (r == rem || c == '\'') {
        comment = r;
        break;
      } else if (r + 1 < e && at(r + 1) == ' ') {
        const std::size_t colon = r++;
        while (r < e && at(r) == ' ') ++r;
        collapses_ = collapses_ || r - colon > 2;
        taken += r - colon - 2;
        separators_.push_back({colon, r});
        statements_.push_back({start, colon});
        start = r;
        while (e > r && at(e - 1) == ' ') --e;
        rem = remAt(r) ? r : npos;
        continue;
      }
      ++r;
    }
    // The last statement, when it holds more than a blank as written (after a separator the
    // blank after the text goes), or any of it stands before the comment.
    if (comment == npos ? e - start > 1 : comment > 0) statements_.push_back({start, comment == npos ? e : comment});
    end_ = e;
    commentAt_ = comment == npos ? npos : comment - taken;
    return comment;
  }

  // Statement k of the body Scan read.
  std::string_view Statement(std::string_view body, std::size_t k) const {
    const auto [begin, end] = statements_[k];
    if (begin >= body.size()) return {};
    return body.substr(begin, std::min(end, body.size()) - begin);
  }

  // Appends the body as the pass writes it (Scan): one blank after each separator, and the blank
  // read after the text while no separator took it away.
  void Rewritten(std::string_view body, std::string& t) const {
    std::size_t from = 0;
    for (const auto& [colon, next] : separators_) {
      t.append(body, from, colon + 1 - from) += ' ';
      from = next;
    }
    if (from < body.size()) t.append(body, from, std::min(end_, body.size()) - from);
    if (end_ > body.size() && from <= body.size()) t += ' ';
  }

  // Most lines of a module already stand where the pass puts them; those are left alone, so the
  // IDE is asked to change only what changes.
  // A line the indentation would take past what VB loads keeps the place it has; one that was
  // already longer (generated code VB would refuse anyway) is still indented when that does not
  // lengthen it.
  void Put(long n, std::string_view line, std::string_view text) {
    if (line == text || (!FitsOnLine(text) && text.size() > line.size())) return;
    put_.assign(text);
    // A change the module refuses (read-only, or past its size limit) ends the pass: the line's
    // own errors are passed over, this one is not.
    if (auto error = vb::Try([&] { cm_.ReplaceLine(n, put_); })) {
      refused_ = std::move(error);
      throw *refused_;
    }
  }
  const std::optional<vb::VbError>& Refused() const { return refused_; }

  // What IndentLineIfDeclaration finds walking up from the line above a declaration, the lines
  // above read as this pass left them. Only declarations ask, and each line is read at most once:
  // the walk stops where the last one began, whose answer still holds above the lines it read.
  std::string_view Above(long n) {
    const long count = cm_.CountOfLines();
    for (long m = std::min(n - 1, count); m > decidedUpTo_; --m) {
      const std::string_view decided = DecidedBy(cm_.Line(m));
      if (!decided.empty()) {
        above_ = decided;
        break;
      }
    }
    decidedUpTo_ = std::max(decidedUpTo_, n - 1);
    return above_;
  }

 private:
  long Indent() const { return (mblnLineContinued ? level_ + 2 : level_) * mintTabWidth; }

  void Apply(std::string_view segment, bool first, bool followed) {
    long up = 0, down = 0;
    // The statement behind a line number opens and closes its block as it would without one
    // ("30 End Sub" ends its procedure).
    if (first && !segment.empty() && segment[0] >= '0' && segment[0] <= '9' && HasNumberField(segment))
      segment = vb::TrimView(segment.substr(segment.find_first_not_of("0123456789")));
    mudtLine.SingleLineIf = false;
    Classify(segment, up, down, header_, followed);
    if (first) {
      level_ = std::max(0L, level_ - down);
      pending_ += up;
    } else {
      pending_ += up - down;
    }
  }

  void CommentLine(std::string& t, std::size_t i) {
    const auto blanks = [](long width) {
      if (width < 0) vb::Raise(vb::vbErrInvalidProcedureCall);  // as Space refuses a negative width
      return static_cast<std::size_t>(width);
    };
    if (commentContinued_) {
      t.insert(0, blanks(commentColumn_), ' ');
    } else {
      if (i == 0) {
        t.insert(0, blanks(level_ * mintTabWidth), ' ');
        commentColumn_ = level_ * mintTabWidth + 2;
        // A whole-line comment that a continued statement goes on into ends the statement: the
        // line below starts a statement of its own.
        mblnLineContinued = false;
      } else {
        const std::string_view code = vb::TrimView(std::string_view(t).substr(0, i));
        const std::string_view text = vb::TrimView(std::string_view(t).substr(i));
        std::string& out = put_;
        out.assign(blanks(Indent()), ' ').append(code);
        mblnLineContinued = IsContinued(out);
        out.append(blanks(mintTabWidth), ' ').append(text);
        commentColumn_ = vb::Len(out) - vb::Len(text) + 1;
        t.swap(out);
      }
      // The column is counted in characters; what is read at it here is single-byte text.
      std::size_t at = vb::ByteOfChar(t, static_cast<std::size_t>(commentColumn_ - 1));
      const auto is = [&](std::size_t k, char c) { return at + k < t.size() && (t[at + k] | 0x20) == c; };
      if (is(0, 'r') && is(1, 'e') && is(2, 'm') && at + 3 < t.size() && t[at + 3] == ' ') {
        commentColumn_ += 3;
        at += 3;
      }
      for (; at < t.size() && t[at] == ' '; ++at) ++commentColumn_;
      --commentColumn_;
    }
    commentContinued_ = IsContinued(t);
  }

  // The procedure named as the IDE's ProcOfLine names it: the pass changes blanks only, so the
  // reading made before it still holds every procedure's lines.
  void Caption(long n) {
    // The pass goes down the module: the procedure holding the line is found from the last one.
    const std::vector<ProcedureLines>& procs = reading_.Procedures();
    while (nextProcedure_ < procs.size() && procs[nextProcedure_].start <= n) ++nextProcedure_;
    const ProcedureLines* at =
        nextProcedure_ > 0 && n <= procs[nextProcedure_ - 1].last ? &procs[nextProcedure_ - 1] : nullptr;
    const std::string& p = at ? at->name : kNoProcedure;
    if (p == mstrLastProcedure) return;
    mstrLastProcedure = p;
    if (!progress_) return;
    progress_->Caption(scope_ == "Module" ? "Progress - " + p : "Progress - " + cm_.Name() + " - " + p);
  }

  // What the reader says of a line, for the level: a directive of a block that reaches over a
  // procedure's title or End (#If VBA7 / Sub Hook(LongPtr) / #Else / Sub Hook(Long) / #End If, or
  // a procedure defined in both branches) frames procedures and takes no level; a procedure's
  // further title in another branch opens none.
  enum class Role : char { Code, FlatDirective, AlternativeTitle };
  static std::vector<Role> Roles(const vbide::CodeModule& cm, const CodeReading& read) {
    std::vector<Role> roles(static_cast<std::size_t>(cm.CountOfLines()), Role::Code);
    for (const ProcedureLines& p : read.Procedures())
      for (long title : p.otherTitles) roles[static_cast<std::size_t>(title - 1)] = Role::AlternativeTitle;
    for (const DirectiveBlock& block : read.Blocks()) {
      const long end = block.endLine ? block.endLine : cm.CountOfLines();
      const ProcedureLines* p = read.ProcedureAt(block.ifLine);
      const auto within = [&](long line) { return line >= block.ifLine && line <= end; };
      const bool frames = p != read.ProcedureAt(end) ||
                          (p && (within(p->title) || (p->end && within(p->end)) ||
                                 std::any_of(p->otherTitles.begin(), p->otherTitles.end(), within)));
      if (!frames) continue;
      // Procedures written one level in under their #If take its level, as the code shows.
      const auto first = std::find_if(read.Procedures().begin(), read.Procedures().end(),
                                      [&](const ProcedureLines& q) { return q.title >= block.ifLine; });
      if (first != read.Procedures().end() && within(first->title) &&
          White_Space(cm.Line(first->title)) > White_Space(cm.Line(block.ifLine)))
        continue;
      for (long line : {block.ifLine, block.endLine}) if (line) roles[static_cast<std::size_t>(line - 1)] = Role::FlatDirective;
      for (long line : block.branchLines) roles[static_cast<std::size_t>(line - 1)] = Role::FlatDirective;
    }
    return roles;
  }

  // Only one branch of an #If block compiles, so each branch starts at the level the block
  // opened (#If x / If a Then / #Else / If b Then / #End If is one If): at #ElseIf and #Else the
  // level goes back to the block's, and after #End If it goes on from the first branch's end.
  // Returns the change to add once the directive's own line is done.
  long Branches(Directive directive) {
    switch (directive) {
      case Directive::If: branches_.push_back({level_, kOpen}); return 0;
      case Directive::ElseIf:
      case Directive::Else:
      case Directive::EndIf: {
        if (branches_.empty()) return 0;
        Branch& b = branches_.back();
        if (b.firstDelta == kOpen) b.firstDelta = level_ - (b.level + 1);
        level_ = b.level + 1;
        if (directive != Directive::EndIf) return 0;
        const long delta = b.firstDelta;
        branches_.pop_back();
        return delta;
      }
      default: return 0;
    }
  }
  struct Branch {
    long level;       // the level the #If line stands at
    long firstDelta;  // the level change over the first branch, once it is known
  };
  static constexpr long kOpen = -1000000;
  std::vector<Branch> branches_;

  vbide::CodeModule& cm_;
  frmProgress* progress_;
  std::string scope_;
  // One reading of the module serves the whole pass: the levels of the #If blocks and titles,
  // and the procedure names of the progress caption.
  const CodeReading reading_;
  std::size_t nextProcedure_ = 0;
  std::vector<Role> roles_;
  long level_ = 0;
  long pending_ = 0;
  bool header_ = false;
  bool commentContinued_ = false;
  long commentColumn_ = 0;
  std::string above_;
  long decidedUpTo_ = 0;  // the last line whose answer above_ holds
  // The line being indented and the text it was given; what Scan read of it.
  std::string text_, put_;
  struct Separator {
    std::size_t colon, next;  // the ":" and the first character after its blanks
  };
  std::vector<std::pair<std::size_t, std::size_t>> statements_;
  std::vector<Separator> separators_;
  bool collapses_ = false;   // a separator has more than one blank after it
  std::size_t end_ = 0;      // where the text as written ends
  std::size_t commentAt_ = 0;  // where the comment begins in the text as written
  static constexpr std::size_t npos = std::string::npos;
  std::optional<vb::VbError> refused_;
};

// Format Procedure, from the menu, the toolbar or the code window's popup, re-indents the
// procedure at the cursor.
const bool kFormatProcedure = [] {
  Recoder().Indent_Procedure = [](vbide::CodeModule& cm, long firstLine, long lastLine) -> long {
    return Indent_Procedure(cm, firstLine, lastLine);
  };
  return true;
}();

}  // namespace

void Setup_Indent_Keywords() {
  mstrProcedureStarts.clear();
  for (std::string_view prefix : kStartPrefixes)
    for (std::string_view kind : kStartKinds) mstrProcedureStarts.push_back(std::string(prefix) + std::string(kind));
  mstrOpeners.assign(kOpeners.begin(), kOpeners.end());
  mstrClosers.assign(kClosers.begin(), kClosers.end());
  mstrProcedureEnds.assign(kProcedureEnds.begin(), kProcedureEnds.end());
  mudtEntries.assign(1, EntryNode{});
  const auto node = [](const std::string& entry) {
    std::size_t at = 0;
    for (char c : entry) {
      std::size_t next = mudtEntries[at].next[static_cast<unsigned char>(c)];
      if (next == 0) {
        next = mudtEntries.size();
        mudtEntries[at].next[static_cast<unsigned char>(c)] = static_cast<std::uint16_t>(next);
        mudtEntries.emplace_back();
      }
      at = next;
    }
    return at;
  };
  for (const std::string& entry : mstrOpeners) ++mudtEntries[node(entry)].openers;
  for (const std::string& entry : mstrClosers) ++mudtEntries[node(entry)].closers;
  for (const std::string& entry : mstrProcedureStarts) {
    const std::size_t at = node(entry);
    mudtEntries[at].start = true;
    mudtEntries[at].typeOrEnum = entry.ends_with("ENUM") || entry.ends_with("TYPE");
  }
  for (const std::string& entry : mstrProcedureEnds) mudtEntries[node(entry)].end = true;
}

void CheckLine(std::string_view segment, long& up, long& down, bool& header, bool followed) {
  up = 0;
  down = 0;
  mudtLine.SingleLineIf = false;
  vb::Guard(kModule, "CheckLine", [&] { Classify(segment, up, down, header, followed); });
}

bool IsDimOrOnErrorLine(std::string_view text) {
  // Both begin with the line's first letter: O or D.
  std::size_t first = 0;
  while (first < text.size() && text[first] == ' ') ++first;
  if (first == text.size() || ((text[first] | 0x20) != 'o' && (text[first] | 0x20) != 'd')) return false;
  // Read from the first letter on, never to the line's end: a comment can only cut these words
  // short by an apostrophe in or right behind them.
  const std::string_view code = text.substr(first);
  // Do, Debug, DoEvents: a second letter that is neither's is told without the comparisons.
  const char second = code.size() > 1 ? code[1] : ' ';
  if (static_cast<unsigned char>(second) < 0x80 && (second | 0x20) != ((code[0] | 0x20) == 'o' ? 'n' : 'i')) return false;
  if ((code[0] | 0x20) == 'o') {
    // "On Error " read once for both of its endings where it is ASCII.
    const Head head = AsciiHead<"On Error ">(code);
    if (head == Head::No) return false;
    if (head == Head::Yes) {
      const std::string_view rest = code.substr(9);
      return StartsWithNoCase<"Resume">(rest) || StartsWithNoCase<"Goto">(rest);
    }
    return vb::IStartsWith(code, "On Error Resume") || vb::IStartsWith(code, "On Error Goto");
  }
  if (!StartsWithNoCase<"Dim ">(code)) return false;
  const std::size_t name = code.find_first_not_of(' ', 4);
  return name != std::string_view::npos && code[name] != '\'';
}

std::string IndentLineIfDeclaration(std::string_view text, long line, vbide::CodeModule& cm) {
  return vb::Guard(kModule, "IndentLineIfDeclaration", std::string(), [&]() -> std::string {
    if (!IsDimOrOnErrorLine(text)) return "True";
    return WalkUp(cm, line - 1);
  });
}

bool DoesCodeModuleHaveCode(const vbide::CodeModule& cm) {
  return vb::Guard(kModule, "DoesCodeModuleHaveCode", false, [&] {
    for (long i = 1; i <= cm.CountOfLines(); ++i)
      if (!cm.Line(i).empty()) return true;
    return false;
  });
}

bool ComponentHasCodeModule(const vbide::VBComponent& component) {
  auto cm = component.CodeModule();
  return cm && !vb::Try([&] { cm->CountOfLines(); });
}

namespace {

// The pass is one edit of the module: a change it refuses leaves the module as it was, and any
// refusal but the read-only one (which the callers report) goes to the error window.
// tabWidth: the editor's, as the run read it when it began.
void RunPass(vbide::CodeModule& cm, long firstLine, long lastLine, frmProgress* progress, std::string_view scope,
             long tabWidth) {
  std::optional<vb::VbError> refused;
  vb::Try([&] {
    mintTabWidth = tabWidth;
    // An unfinished statement at the end of one module (or of a procedure's range) must not
    // shift the next pass: every pass starts with a clean slate.
    mblnLineContinued = false;
    mudtLine = LineState{};
    mstrLastProcedure.clear();
    vbide::CodeModule::Edit edit(cm);
    Pass pass(cm, firstLine, progress, scope);
    for (long n = firstLine; n <= lastLine; ++n) {
      vb::Try([&] { pass.Line(n); });
      if ((refused = pass.Refused())) return;
    }
    edit.Commit();
    vb::DoEvents();
  });
  if (refused && refused->Number != vb::vbErrReadOnlyComponent)
    vb::Guard(kModule, "Indent_Code_Module", [&] { throw *refused; });
}

}  // namespace

void Indent_Code_Module(vbide::CodeModule& cm, long firstLine, long lastLine, frmProgress* progress,
                        std::string_view scope) {
  if (mblnIndenting) return;
  Busy busy;
  RunPass(cm, firstLine, lastLine, progress, scope, GetVBTabWidth());
}

bool Indent_Procedure(vbide::CodeModule& cm, long firstLine, long lastLine) {
  if (mblnIndenting) return true;
  // A refusal ends the pass and leaves the module as it was; a person who asked for one procedure
  // is told why nothing changed.
  if (cm.Parent() && CheckComponentFiles(*cm.Parent()) == ComponentFiles::ReadOnly) {
    vb::MsgBox(ReadOnlyMessage(cm.Name()), vb::vbExclamation);
    return true;
  }
  vb::Try([&] {
    vb::Screen().MousePointer = vb::vbHourglass;
    Setup_Indent_Keywords();
    Indent_Code_Module(cm, firstLine, lastLine, nullptr, "Module");
  });
  vb::Screen().MousePointer = vb::vbDefault;
  return true;
}

bool Indent_Module(vbide::CodeModule& cm, frmProgress* progress) {
  if (mblnIndenting) return true;
  vb::Try([&] {
    Setup_Indent_Keywords();
    Indent_Code_Module(cm, 1, cm.CountOfLines(), progress, "Module");
  });
  return true;
}

bool CodeIndentProjectLevel(vbide::VBProject& project, std::string& message, bool showProgress,
                            frmProgress* progress, ComponentFilesOfRun* files) {
  if (mblnIndenting) return false;
  Busy busy;
  return vb::Guard(kModule, "CodeIndentProjectLevel", false, [&] {
    Setup_Indent_Keywords();
    const long tabWidth = GetVBTabWidth();
    // A copy: the collection may change while the pass yields.
    const std::vector<std::shared_ptr<vbide::VBComponent>> components(project.VBComponents().begin(),
                                                                      project.VBComponents().end());
    for (const auto& component : components) {
      const ComponentFiles state = files ? files->Of(*component) : CheckComponentFiles(*component);
      if (state == ComponentFiles::NotSource) continue;
      if (!ComponentHasCodeModule(*component) || !DoesCodeModuleHaveCode(*component->CodeModule())) continue;
      if (state == ComponentFiles::ReadOnly) {
        message = std::string(kNotIndentedMessage);
        continue;
      }
      vbide::CodeModule& cm = *component->CodeModule();
      if (showProgress && progress) {
        progress->lblProject.Caption(component->Name() + " - Code Indenting");
        progress->Refresh();
        vb::DoEvents();
      }
      RunPass(cm, 1, cm.CountOfLines(), progress, "Project", tabWidth);
      if (showProgress && progress) {
        progress->Caption("Progress");
        // A bar that is full already would refuse with 380; the pass goes on, and a project of
        // more modules than the bar counts is not made to raise once a module.
        vb::ProgressBar& bar = progress->prgProject;
        if (bar.Value() + 1 <= bar.Max())
          vb::IgnoreErrors({vb::vbErrInvalidPropertyValue}, [&] { bar.Value(bar.Value() + 1); });
        vb::DoEvents();
      }
    }
    return true;
  });
}

}  // namespace qv
