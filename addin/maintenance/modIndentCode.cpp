#include "maintenance/modIndentCode.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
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
  std::string Text;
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

// The code of a statement between two blanks: quoted strings cut out (an unclosed one to the end
// of the text) and the comment after them. Written into out, which a caller keeps from line to
// line.
void CodeBetweenBlanks(std::string_view text, std::string& out) {
  out.assign(1, ' ');
  bool quoted = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (quoted) continue;
    if (c == '\'') break;
    out += c;
  }
  out += ' ';
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) { return vb::IStartsWith(text, prefix); }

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

// One pass: the level, the change pending until the statement's last physical line, and what the
// last comment left for its continuation lines.
class Pass {
 public:
  Pass(vbide::CodeModule& cm, long firstLine, frmProgress* progress, std::string_view scope)
      : cm_(cm), progress_(progress), scope_(scope), reading_(cm), roles_(Roles(cm, reading_)) {
    // What IndentLineIfDeclaration would find walking up from the line above the first.
    above_ = WalkUp(cm, std::min(firstLine - 1, cm.CountOfLines()));
    decidedUpTo_ = firstLine - 1;
  }

  void Line(long n) {
    vb::DoEvents();
    const std::string_view line = cm_.Line(n);
    std::string_view trimmed = vb::TrimView(line);
    if (trimmed.empty()) return;
    const Role role = roles_[static_cast<std::size_t>(n - 1)];
    // A directive of a block that holds titles or ends stays as it stands and opens no level.
    if (role == Role::FlatDirective) return;
    Caption(n);
    if (!mblnLineContinued) {
      pending_ = 0;
      header_ = false;
    }
    const long after = mblnLineContinued || commentContinued_ ? 0 : Branches(DirectiveOf(trimmed));
    std::size_t tabs = 0;
    while (tabs < trimmed.size() && trimmed[tabs] == '\t') ++tabs;
    std::string& t = text_;
    t.assign(trimmed.substr(tabs));
    t += ' ';

    std::size_t comment = std::string::npos;
    std::size_t segStart = 0;
    // The statements of the line, as offsets into t: classified once the whole line is known, so
    // that an If can tell whether a statement follows its Then on the same line.
    std::vector<std::pair<std::size_t, std::size_t>>& segments = segments_;
    segments.clear();
    if (commentContinued_) {
      comment = 0;
    } else {
      Separate(t, comment, segStart);
      if (comment == std::string::npos ? segStart + 1 < t.size() : comment > 0)
        segments.emplace_back(segStart, (comment == std::string::npos ? t.size() : comment) - segStart);
    }
    // Whether a statement that is not all blanks stands after each one.
    std::size_t lastFilled = 0;
    for (std::size_t k = 0; k < segments.size(); ++k)
      if (!vb::TrimView(std::string_view(t).substr(segments[k].first, segments[k].second)).empty()) lastFilled = k + 1;
    for (std::size_t k = 0; k < segments.size(); ++k) {
      const bool followed = k + 1 < lastFilled;
      Apply(std::string_view(t).substr(segments[k].first, segments[k].second), segments[k].first == 0, followed);
      // The rest of a single-line If belongs to it: nothing there opens or closes a level.
      if (mudtLine.SingleLineIf) break;
    }
    // Titles in alternative branches open one level together: the first opened it.
    if (role == Role::AlternativeTitle) --pending_;

    std::size_t code = 0;  // the blanks put before the code, which the declaration test need not read
    if (comment != std::string::npos) {
      CommentLine(t, comment);
    } else {
      const long indent = Indent();
      if (indent < 0) vb::Raise(vb::vbErrInvalidProcedureCall);  // as Space refuses a negative width
      code = static_cast<std::size_t>(indent);
      t.insert(0, code, ' ');
      mblnLineContinued = IsContinued(t);
    }

    const std::string_view r = IsDimOrOnErrorLine(std::string_view(t).substr(code)) ? Above(n) : "True";
    if (r == "True" && !header_)
      Put(n, line, vb::RTrimView(t));
    else if (r == "Dim")
      Put(n, line, vb::TrimView(t));

    if (!mblnLineContinued) {
      level_ = std::max(0L, level_ + pending_ + after);
      pending_ = 0;
    }
  }

  // Where the next character that ends a run Separate copies whole outside a string (a quote,
  // an apostrophe or a colon) stands. Each of them is looked for again only once the scan has
  // passed the one found before, so a line is searched once for each however many separators
  // it holds.
  class NextStop {
   public:
    explicit NextStop(std::string_view s) : s_(s) {}
    // The first of them in [from, to); to when none is.
    std::size_t In(std::size_t from, std::size_t to) {
      for (std::size_t k = 0; k < kStops.size(); ++k) {
        if (searched_[k] && at_[k] >= from) {
          to = std::min(to, at_[k]);
          continue;
        }
        const void* hit = std::memchr(s_.data() + from, kStops[k], s_.size() - from);
        at_[k] = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - s_.data()) : s_.size();
        searched_[k] = true;
        to = std::min(to, at_[k]);
      }
      return to;
    }

   private:
    static constexpr std::array<char, 3> kStops = {'"', '\'', ':'};
    std::string_view s_;
    std::array<std::size_t, 3> at_{};
    std::array<bool, 3> searched_{};
  };

  // Reads the line t (blanks and tabs taken off its start, one blank put at its end) for its
  // statement separators and its comment, in one pass: each separator outside a string gets
  // exactly one blank after it, what follows it its blanks taken off (the line's end included),
  // and segments_ the statement before it (offsets into t as rewritten). comment: where the
  // comment begins (an apostrophe, or Rem where a statement starts: at the first word of a
  // statement, or behind the line number of the first); segStart: where the last statement
  // begins.
  void Separate(std::string& t, std::size_t& comment, std::size_t& segStart) {
    constexpr std::size_t npos = std::string::npos;
    const std::string& src = t;
    std::string& out = separated_;
    out.clear();
    std::size_t r = 0, e = src.size();
    auto remAt = [&](std::size_t at) {
      return at + 4 <= e && (src[at] == 'R' || src[at] == 'r') && vb::IStartsWith(std::string_view(src).substr(at, 4), "REM ");
    };
    // Where a Rem would start the statement in work: the first one's first word or the word
    // behind its line number, each later one's first word. Nothing before those places opens a
    // string or a comment, so the scan comes to them first.
    std::size_t rem = npos;
    const std::size_t firstWord = src.find_first_not_of(' ');
    if (firstWord != npos && remAt(firstWord)) {
      rem = firstWord;
    } else if (firstWord != npos && src[firstWord] >= '0' && src[firstWord] <= '9') {
      std::size_t d = firstWord;
      while (d < src.size() && src[d] >= '0' && src[d] <= '9') ++d;
      const std::size_t behindNumber = d < src.size() && src[d] == ' ' ? src.find_first_not_of(' ', d) : npos;
      if (behindNumber != npos && remAt(behindNumber)) rem = behindNumber;
    }
    // A line with no separator, literal or comment in it stays as it is.
    NextStop stops(src);
    if (rem == npos && stops.In(0, e) == e) return;
    bool quoted = false;
    while (r < e) {
      // Runs of ordinary characters are copied whole.
      std::size_t stop = r;
      if (quoted)
        stop = src.find('"', r);
      else
        stop = stops.In(r, e);
      if (!quoted && rem != npos && rem >= r && rem < stop) stop = rem;
      if (stop == npos || stop >= e) {
        out.append(src, r, e - r);
        break;
      }
      out.append(src, r, stop - r);
      r = stop;
      const std::size_t i = out.size();
      const char c = src[r];
      if (c == '"') {
        quoted = !quoted;
      } else if (r == rem || c == '\'') {
        comment = i;
        out.append(src, r, e - r);
        break;
      } else if (r + 1 < e && src[r + 1] == ' ') {
        out += ": ";
        segments_.emplace_back(segStart, i - segStart);
        segStart = i + 2;
        ++r;
        while (r < e && src[r] == ' ') ++r;
        while (e > r && src[e - 1] == ' ') --e;
        rem = remAt(r) ? r : npos;
        continue;
      }
      out += c;
      ++r;
    }
    t.swap(out);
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
    if (first && HasNumberField(segment)) segment = vb::TrimView(segment.substr(segment.find_first_not_of("0123456789")));
    CheckLine(segment, up, down, header_, followed);
    if (first) {
      level_ = std::max(0L, level_ - down);
      pending_ += up;
    } else {
      pending_ += up - down;
    }
  }

  void CommentLine(std::string& t, std::size_t i) {
    if (commentContinued_) {
      t = vb::Space(commentColumn_) + t;
    } else {
      if (i == 0) {
        t = vb::Space(level_ * mintTabWidth) + t;
        commentColumn_ = level_ * mintTabWidth + 2;
        // A whole-line comment that a continued statement goes on into ends the statement: the
        // line below starts a statement of its own.
        mblnLineContinued = false;
      } else {
        std::string code = vb::Trim(std::string_view(t).substr(0, i));
        std::string text = vb::Trim(std::string_view(t).substr(i));
        t = vb::Space(Indent()) + code;
        mblnLineContinued = IsContinued(t);
        t += vb::Space(mintTabWidth) + text;
        commentColumn_ = vb::Len(t) - vb::Len(text) + 1;
      }
      if (vb::IEquals(vb::Mid(t, commentColumn_, 4), "Rem ")) commentColumn_ += 3;
      while (vb::Mid(t, commentColumn_, 1) == " ") ++commentColumn_;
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
  // The line being indented and the text it was given.
  std::string text_, put_;
  std::vector<std::pair<std::size_t, std::size_t>> segments_;
  std::string separated_;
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
  vb::Guard(kModule, "CheckLine", [&] {
    if (mstrOpeners.empty()) Setup_Indent_Keywords();
    // The statement as the tables read it, with one blank after it; read where it stands.
    const std::string_view text = vb::TrimView(segment);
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
    mudtLine.Text.assign(text);
    mudtLine.Text += ' ';
    if (!((mayBeIf && (StartsWithNoCase(mudtLine.Text, "#If ") || StartsWithNoCase(mudtLine.Text, "If "))) ||
          mudtLine.IfContinued))
      return;
    if (mudtLine.IfContinued) up = 1;
    mudtLine.IfContinued = IsContinued(mudtLine.Text);
    static std::string w;
    CodeBetweenBlanks(mudtLine.Text, w);
    if (long then = vb::InStr(1, w, " Then ", vb::vbTextCompare); then > 0) {
      // A statement after the Then, on the segment or after a separator, makes a single-line If.
      if (!vb::Trim(vb::Mid(w, then + 5)).empty() || followed) {
        up = 0;
        mudtLine.SingleLineIf = true;
      }
      mudtLine.IfContinued = false;
    }
    if (mudtLine.IfContinued) up = 0;
  });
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
  if (StartsWithNoCase(code, "On Error Resume") || StartsWithNoCase(code, "On Error Goto")) return true;
  if (!StartsWithNoCase(code, "Dim ")) return false;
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
void RunPass(vbide::CodeModule& cm, long firstLine, long lastLine, frmProgress* progress, std::string_view scope) {
  std::optional<vb::VbError> refused;
  vb::Try([&] {
    mintTabWidth = GetVBTabWidth();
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
  RunPass(cm, firstLine, lastLine, progress, scope);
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
      RunPass(cm, 1, cm.CountOfLines(), progress, "Project");
      if (showProgress && progress) {
        progress->Caption("Progress");
        // a bar that is full already refuses with 380; the pass goes on
        vb::IgnoreErrors({vb::vbErrInvalidPropertyValue},
                         [&] { progress->prgProject.Value(progress->prgProject.Value() + 1); });
        vb::DoEvents();
      }
    }
    return true;
  });
}

}  // namespace qv
