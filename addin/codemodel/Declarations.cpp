/*
 * Reads the declarations out of VB module text and finds what a name refers to. Physical lines are
 * joined into logical ones and split into statements; a cursor parses each statement into Declared
 * records whose columns are offsets in the text, and ReadDeclarations turns these back into
 * physical lines and columns. ModuleDeclarations combines the declarations section, the procedure
 * titles and each procedure's own names, and ProjectDeclarations builds one for each component
 * that has code and indexes what is public. A lookup goes from procedure to module to project. The
 * indexes hold positions in vectors, so they are built after sorting or appending.
 */
#include "codemodel/Declarations.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "vbide/VBProject.h"
#include "vbrt/CodePage.h"
#include "vbrt/Text.h"

namespace qv {

namespace {

// Keep in step with TypeOfChar: a character listed here without a case there would be taken off
// the name and leave the type empty.
constexpr std::string_view kTypeChars = "%&!#@$^";

std::string_view TypeOfChar(char c) {
  switch (c) {
    case '%': return "Integer";
    case '&': return "Long";
    case '!': return "Single";
    case '#': return "Double";
    case '@': return "Currency";
    case '$': return "String";
    case '^': return "LongLong";
    default: return "";
  }
}

// The form in which the hash indexes store names; a lookup has to go through it too, or it misses.
std::string Key(std::string_view name) { return vb::NameKey(name); }

// Calls at(i, c, depth) for each character of [from, to) outside string literals, depth counting
// the brackets open since `from` (after a ")" is counted); returns where `at` said stop, or `to`.
template <class At>
std::size_t Scan(std::string_view s, std::size_t from, std::size_t to, At at) {
  int depth = 0;
  for (std::size_t i = from; i < to; ++i) {
    const char c = s[i];
    if (c == '"') {
      // A doubled quote is a character of the literal, not its end: in "a""b" the second and third
      // quotes are stepped over as a pair and the fourth closes it. A literal left open runs to
      // `to`.
      for (++i; i < to && !(s[i] == '"' && (i + 1 >= to || s[i + 1] != '"')); ++i)
        if (s[i] == '"') ++i;
      continue;
    }
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (at(i, c, depth)) return i;
  }
  return to;
}

// A cursor over one statement: words, blanks, bracketed groups, literals.
struct Cursor {
  // The whole statement, even when the cursor covers only one item of it, so that pos is an offset
  // in the statement and can go straight into Declared::column.
  std::string_view s;
  std::size_t pos = 0;
  std::size_t end;

  Cursor(std::string_view text, std::size_t from, std::size_t to) : s(text), pos(from), end(to) {}

  void Blanks() {
    while (pos < end && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
  }
  bool AtEnd() {
    Blanks();
    return pos >= end;
  }
  // The next name (letters, digits, "_"), without moving when there is none.
  std::string_view PeekWord() {
    // Even a peek steps over the blanks, so after a Take that fails the cursor stands on the next
    // character that counts.
    Blanks();
    std::size_t e = pos;
    if (e < end && (vb::IsNameLetter(s[e]) || s[e] == '[')) {
      if (s[e] == '[') {  // an escaped name: [Some Name], where a "]" may be a character's second byte
        const std::size_t close = vb::FindFirstOfByCharacter(s.substr(e, end - e), "]");
        if (close != std::string_view::npos) return s.substr(e, close + 1);
      }
      e = vb::NameEnd(s.substr(0, end), e);
    }
    return s.substr(pos, e - pos);
  }
  std::string_view Word() {
    std::string_view w = PeekWord();
    pos += w.size();
    return w;
  }
  bool Take(std::string_view word) {
    std::string_view w = PeekWord();
    // An escaped name comes back with its brackets, so a variable written [New] is not taken for
    // the keyword.
    if (w.empty() || !vb::IEquals(w, word)) return false;
    pos += w.size();
    return true;
  }
  char TypeChar() {
    // No blanks are skipped first: a type character counts only right behind the name, as in
    // Total&.
    if (pos < end && kTypeChars.find(s[pos]) != std::string_view::npos) return s[pos++];
    return 0;
  }
  bool Is(char c) {
    Blanks();
    return pos < end && s[pos] == c;
  }
  // From an opening "(" to past its matching ")"; returns the inside.
  std::string_view Group() {
    Blanks();
    if (pos >= end || s[pos] != '(') return {};
    const std::size_t open = pos;
    // The scan starts behind the opening bracket with depth 0, so inner pairs return to 0 and only
    // the matching ")" brings it to -1. In "(1 To (n))" the first ")" gives 0 and the second stops
    // the scan.
    pos = Scan(s, open + 1, end, [](std::size_t, char c, int depth) { return c == ')' && depth < 0; });
    // Without a matching bracket the rest of the range is the group, and the cursor is at its end.
    if (pos >= end) return s.substr(open + 1, end - open - 1);
    ++pos;
    return s.substr(open + 1, pos - open - 2);
  }
};

// Splits [from, to) at the commas outside brackets and literals.
std::vector<std::pair<std::size_t, std::size_t>> Items(std::string_view s, std::size_t from, std::size_t to) {
  std::vector<std::pair<std::size_t, std::size_t>> items;
  std::size_t start = from;
  Scan(s, from, to, [&](std::size_t i, char c, int depth) {
    if (c == ',' && depth == 0) {
      items.emplace_back(start, i);
      start = i + 1;
    }
    return false;
  });
  // The last item has no comma behind it. An empty range therefore gives one empty item, which
  // ReadNamed turns down, so "Sub F()" gets no parameters.
  items.emplace_back(start, to);
  return items;
}

// "As [New] Type" (a fixed-length "String * n" whole) up to the item's end or its "= default"; the
// cursor stops there.
void ReadAs(Cursor& c, Declared& d) {
  if (!c.Take("As")) {
    // With neither "As" nor a type character the type stays empty, which TypeAsWritten gives as
    // Variant.
    if (d.typeChar) d.type = TypeOfChar(d.typeChar);
    return;
  }
  if (c.Take("New")) d.isNew = true;
  c.Blanks();
  // Only "=" ends the type: "As String * 10" gives "String * 10", and "As Long = 5" gives "Long"
  // with the cursor left on the "=".
  std::size_t e = c.pos;
  while (e < c.end && c.s[e] != '=') ++e;
  d.type = vb::TrimBlanksTabs(c.s.substr(c.pos, e - c.pos));
  c.pos = e;
}

// name[typechar][(bounds)] [As [New] type]; false when the item holds no name.
bool ReadNamed(Cursor& c, Declared& d) {
  c.Blanks();
  const std::size_t at = c.pos;
  std::string_view name = c.Word();
  if (name.empty()) return false;
  d.name.assign(name);
  d.column = at;
  // The type character stands before the brackets: Names$(10) is read as the name, then "$", then
  // the bounds, and ReadAs makes it a String.
  d.typeChar = c.TypeChar();
  if (c.Is('(')) {
    c.Group();
    d.isArray = true;
  }
  ReadAs(c, d);
  return true;
}

void ReadVariables(std::string_view s, std::size_t from, DeclKind kind, bool isPublic, bool withEvents,
                   std::vector<Declared>& out) {
  // Each item has its own type: in "Dim a, b As Long" only b is a Long, and the type of a stays
  // empty.
  for (auto [b, e] : Items(s, from, s.size())) {
    Cursor c(s, b, e);
    Declared d;
    d.kind = kind;
    d.isPublic = isPublic;
    d.withEvents = withEvents || c.Take("WithEvents");
    if (ReadNamed(c, d)) out.push_back(std::move(d));
  }
}

void ReadParameters(std::string_view s, std::size_t from, std::size_t to, const std::string& parent,
                    std::vector<Declared>& out) {
  for (auto [b, e] : Items(s, from, to)) {
    Cursor c(s, b, e);
    Declared d;
    d.kind = DeclKind::Parameter;
    d.parent = parent;
    // Modifiers are taken in whatever order they come, until a pass finds none. "Optional ByVal n
    // As Long" takes both in the first pass, nothing in the second, and leaves the cursor on n.
    for (bool more = true; more;) {
      more = false;
      if (c.Take("Optional")) d.optional = more = true;
      if (c.Take("ByVal")) d.byVal = more = true;
      // ByRef sets no flag, because it is what VB assumes when nothing is written: byVal being
      // false covers both.
      if (c.Take("ByRef")) more = true;
      if (c.Take("ParamArray")) d.paramArray = more = true;
    }
    if (ReadNamed(c, d)) out.push_back(std::move(d));
  }
}

// name[typechar] (params) [As type] from the cursor: a procedure, Declare or Event.
void ReadCallable(Cursor& c, Declared d, std::vector<Declared>& out) {
  c.Blanks();
  d.column = c.pos;
  d.name.assign(c.Word());
  if (d.name.empty()) return;
  d.typeChar = c.TypeChar();
  // A Declare's Lib "x" [Alias "y"] comes before its parameters.
  if (c.Take("Lib")) {
    c.Blanks();
    while (c.pos < c.end && c.s[c.pos] != '(') ++c.pos;
  }
  std::size_t from = 0, to = 0;
  const bool hasParams = c.Is('(');
  if (hasParams) {
    // Is has left the cursor on the bracket and Group moves it past the matching one, so [from,
    // to) is the text between them. The offsets are kept because the return type behind the
    // brackets is read before the parameters.
    from = c.pos + 1;
    c.Group();
    to = c.pos - 1;
  }
  if (d.kind != DeclKind::Event) ReadAs(c, d);
  // Copied now, since d is moved into the result before the parameters need the name as their
  // parent.
  const std::string parent = d.name;
  const std::size_t at = out.size();
  out.push_back(std::move(d));
  // The parameters of a Declare or Event are left out: neither has a body in which those names
  // could be used.
  if (hasParams && out[at].kind == DeclKind::Procedure) ReadParameters(c.s, from, to, parent, out);
}

}  // namespace

std::string TypeAsWritten(const Declared& d) {
  if (d.type.empty()) return "Variant";
  return d.isNew ? "New " + d.type : d.type;
}

bool TypeNames(std::string_view type, std::string_view name, std::string_view project) {
  // A qualified type must match in both parts: "Project1.Class1" names Class1 only when project is
  // Project1, while a plain "Class1" is matched by name alone.
  const std::size_t dot = type.rfind('.');
  if (dot == std::string_view::npos) return vb::IEquals(type, name);
  return vb::IEquals(type.substr(dot + 1), name) && vb::IEquals(type.substr(0, dot), project);
}

std::vector<Declared> ReadDeclaredNames(std::string_view s, bool moduleLevel) {
  std::vector<Declared> out;
  Title title;
  // Titles are tried first, because "Private Sub" and "Private x" begin with the same word. The
  // result then holds the procedure, followed by its parameters.
  if (ReadTitle(s, title)) {
    Cursor c(s, 0, s.size());
    // The name follows Sub, Function or Property Get / Let / Set.
    while (!c.AtEnd()) {
      std::string_view w = c.Word();
      if (w.empty()) break;
      if (vb::IEquals(w, "Sub") || vb::IEquals(w, "Function")) break;
      if (vb::IEquals(w, "Property")) {
        c.Word();
        break;
      }
    }
    Declared d;
    d.kind = DeclKind::Procedure;
    d.isPublic = title.scope != 1;
    d.procKind = static_cast<vbide::vbext_ProcKind>(title.kind);
    ReadCallable(c, std::move(d), out);
    return out;
  }

  Cursor c(s, 0, s.size());
  if (moduleLevel && c.Take("Implements")) {
    Declared d;
    d.kind = DeclKind::Implements;
    c.Blanks();
    d.column = c.pos;
    // The rest of the statement is the name, so a qualifier stays in it: "Implements
    // Shapes.IShape" gives "Shapes.IShape".
    d.name = vb::TrimBlanksTabs(s.substr(c.pos));
    if (!d.name.empty()) out.push_back(std::move(d));
    return out;
  }
  std::string_view first = c.PeekWord();
  bool scoped = false, isPublic = false, isStatic = false, dim = false;
  if (vb::IEquals(first, "Public") || vb::IEquals(first, "Global") || vb::IEquals(first, "Friend")) {
    scoped = isPublic = true;
  } else if (vb::IEquals(first, "Private")) {
    scoped = true;
  } else if (vb::IEquals(first, "Dim")) {
    scoped = dim = true;
  } else if (vb::IEquals(first, "Static")) {
    scoped = isStatic = true;
  }
  // Without a scope word nothing is taken, so that the tests below still see a leading Const,
  // Declare, Type or ReDim.
  if (scoped) c.Word();
  // Inside a procedure only Dim, Static, Const and ReDim declare.
  if (!moduleLevel && scoped && !dim && !isStatic) return out;

  std::string_view next = c.PeekWord();
  if (vb::IEquals(next, "Const")) {
    c.Word();
    // Commas inside literals do not split, so Const A = ",", B = ";" gives two constants.
    for (auto [b, e] : Items(s, c.pos, s.size())) {
      Cursor item(s, b, e);
      Declared d;
      d.kind = DeclKind::Constant;
      d.isPublic = moduleLevel && isPublic;
      if (ReadNamed(item, d)) out.push_back(std::move(d));
    }
    return out;
  }
  if (!dim && !isStatic && (vb::IEquals(next, "Declare") || vb::IEquals(next, "Event"))) {
    Declared d;
    // A Declare or Event is public when no scope word is written, and so are Type and Enum below;
    // constants and variables are public only when the word says so.
    d.isPublic = !scoped || isPublic;
    c.Word();
    if (vb::IEquals(next, "Declare")) {
      d.kind = DeclKind::Declare;
      c.Take("PtrSafe");
      if (!c.Take("Sub") && !c.Take("Function")) return out;
    } else {
      d.kind = DeclKind::Event;
    }
    ReadCallable(c, std::move(d), out);
    return out;
  }
  if (moduleLevel && !dim && !isStatic && (vb::IEquals(next, "Type") || vb::IEquals(next, "Enum"))) {
    // A copy reads ahead, as this is a block title only when a name and nothing else follows. For
    // "Private Type As Long" c has not moved, and the statement is read below as a variable called
    // Type.
    Cursor rest = c;
    rest.Word();
    rest.Blanks();
    const std::size_t at = rest.pos;
    std::string_view name = rest.Word();
    if (!name.empty() && rest.AtEnd()) {
      Declared d;
      d.kind = vb::IEquals(next, "Type") ? DeclKind::Type : DeclKind::Enum;
      d.name.assign(name);
      d.column = at;
      d.isPublic = !scoped || isPublic;
      out.push_back(std::move(d));
      return out;
    }
  }
  if (!scoped && vb::IEquals(next, "ReDim")) {
    c.Word();
    c.Take("Preserve");
    // Commas between bounds do not split: "ReDim a(1 To 5, 2), b(3)" gives a and b. Whether these
    // declare anything is settled in ModuleDeclarations::Read, which knows the other names.
    ReadVariables(s, c.pos, DeclKind::ReDim, false, false, out);
    return out;
  }
  // Without a scope word what is left is no declaration: "x = 1" gives no names.
  if (scoped) {
    const DeclKind kind = isStatic && !moduleLevel ? DeclKind::Static : DeclKind::Variable;
    ReadVariables(s, c.pos, kind, moduleLevel && isPublic, false, out);
  }
  return out;
}

// IndexNames must have run since names last changed. The search goes through the sorted positions,
// and of several equal names it gives the one that comes first in names.
const Declared* ProcedureDeclarations::Find(std::string_view name) const {
  const auto first = std::lower_bound(byName.begin(), byName.end(), name, [&](std::uint32_t at, std::string_view n) {
    return vb::ICompare(names[at].name, n) < 0;
  });
  return first != byName.end() && vb::IEquals(names[*first].name, name) ? &names[*first] : nullptr;
}

// Sorts positions instead of the records, so names keeps its own order: b, A, c gives byName 1, 0,
// 2. The sort is stable so that equal names stay in the order of names, which Find relies on.
void ProcedureDeclarations::IndexNames() {
  byName.resize(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) byName[i] = static_cast<std::uint32_t>(i);
  std::stable_sort(byName.begin(), byName.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return vb::ICompare(names[a].name, names[b].name) < 0; });
}

namespace {

// One statement as written over one or more physical lines ("_" continuations joined), with
// where each physical line begins in it.
struct LogicalLine {
  std::string text;
  std::vector<std::pair<std::size_t, long>> starts;  // offset in text, line
  long last = 0;

  void Read(const vbide::CodeModule& cm, long line, long count) {
    text.clear();
    starts.clear();
    last = line;
    for (;;) {
      const std::string_view l = cm.Line(last);
      starts.emplace_back(text.size(), last);
      // On the module's last line the mark stays in the text, as there is no line below to go on
      // with.
      if (last < count && vbide::code::IsContinued(l)) {
        // Only the "_" is dropped; the blank before it stays and keeps the words apart. "Dim a, _"
        // followed by "b" gives "Dim a, b", the second line starting at offset 7.
        text.append(l, 0, l.size() - 1);
        ++last;
      } else {
        text += l;
        break;
      }
    }
  }
  // The physical line and column of an offset in the text.
  std::pair<long, std::size_t> Place(std::size_t offset) const {
    // Finds the last start that is not beyond the offset. With starts 0 and 7, offset 6 is column
    // 6 of the first line and offset 7 is column 0 of the second. The first start is 0, so
    // stepping back is possible for any offset.
    auto it = std::upper_bound(starts.begin(), starts.end(), offset,
                               [](std::size_t o, const auto& s) { return o < s.first; });
    --it;
    return {it->second, offset - it->first};
  }
};

// Each code line of [from, to] read as the compiler reads it: directive lines are passed over; a
// continued statement (or comment) is read whole.
template <class Each>
void ForEachCodeLine(const vbide::CodeModule& cm, long from, long to, LogicalLine& logical, Each each) {
  const long count = cm.CountOfLines();
  // `to` limits where a statement starts, not where it ends: one that begins in the range is read
  // whole, even if its continued lines run past it.
  for (long i = std::max(from, 1L); i <= to && i <= count;) {
    // Only the directive lines are left out, so the code of each #If branch is read, whichever one
    // compiles.
    if (DirectiveOf(cm.Line(i)) != Directive::None) {
      ++i;
      continue;
    }
    // Refills the caller's buffer: a view into logical.text is good only until `each` returns.
    logical.Read(cm, i, count);
    const CodeLine read = ReadCodeLine(logical.text);
    each(read);
    i = logical.last + 1;
  }
}

bool IsEnd(std::string_view stmt, std::string_view what) {
  // Both words and nothing after them are required, so a Type member written "End As Long" does
  // not close its block.
  Cursor c(stmt, 0, stmt.size());
  return c.Take("End") && c.Take(what) && c.AtEnd();
}

// A statement whose first word makes it a declaration or a title: a name after its "As" is a type.
bool DeclaresByFirstWord(std::string_view statement) {
  // The first word matters because "As" has other uses: in "Open p For Input As n" the name after
  // it is a file number.
  const std::string word = vb::FirstWordUpper(statement);
  for (std::string_view w : {"DIM", "STATIC", "CONST", "REDIM", "PRIVATE", "PUBLIC", "GLOBAL", "FRIEND", "SUB",
                             "FUNCTION", "PROPERTY", "DECLARE", "EVENT"})
    if (word == w) return true;
  return false;
}

}  // namespace

void ForEachName(const vbide::CodeModule& cm, long from, long to, const std::function<void(const NameUse&)>& each) {
  LogicalLine logical;
  ForEachCodeLine(cm, from, to, logical, [&](const CodeLine& read) {
    const std::string_view text = logical.text;
    // One index serves all the statements of the logical line: they are walked from left to right,
    // so it only moves forward.
    std::size_t literal = 0;
    for (const Span& span : read.statements) {
      char before = 0;            // the last character before the name that is no blank
      std::string_view lastName;  // the name just read, while only blanks follow it
      std::string_view nameBefore;  // the name read before lastName, only blanks between them
      std::string_view object;    // the name before the "." or "!" just read
      const bool declares = DeclaresByFirstWord(text.substr(span.first, span.second - span.first));
      for (std::size_t i = span.first; i < span.second;) {
        while (literal < read.literals.size() && read.literals[literal].second <= i) ++literal;
        if (literal < read.literals.size() && read.literals[literal].first <= i) {
          i = read.literals[literal].second;
          before = '"';
          lastName = {};
          continue;
        }
        const char c = text[i];
        if (vb::IsNameLetter(c)) {
          std::size_t e = i;
          e = vb::NameEnd(text.substr(0, span.second), e);
          // The letters of a number (1E5, &HFF, &O17, 2# ...) are no name.
          const bool number = (before >= '0' && before <= '9' && i > 0 && text[i - 1] == before) ||
                              (before == '&' && i > 0 && text[i - 1] == '&');
          const std::string_view previous = lastName;
          lastName = {};
          if (!number) {
            const auto [line, column] = logical.Place(i);
            const bool member = before == '.' || before == '!';
            std::size_t after = e;
            while (after < span.second && (text[after] == ' ' || text[after] == '\t')) ++after;
            // An argument passed by name, as Path in "Load Path:=p", belongs to the called
            // procedure and not to the scope around the call.
            const bool named = after + 1 < span.second && text[after] == ':' && text[after + 1] == '=';
            // In "As Shapes.Circle" the mark goes to Shapes; Circle follows a period and is
            // reported as a member instead.
            const bool declaredType =
                declares && !member &&
                (vb::IEquals(previous, "As") || (vb::IEquals(previous, "New") && vb::IEquals(nameBefore, "As")));
            each(NameUse{text.substr(i, e - i), line, column, member, member ? object : std::string_view(), named,
                         declaredType});
            // Two names are remembered for the sake of "As New Collection": at Collection,
            // previous is "New" and nameBefore is "As".
            nameBefore = previous;
            lastName = text.substr(i, e - i);
          }
          i = e;
          before = 'a';
          continue;
        }
        if (c >= '0' && c <= '9') {
          const std::string_view statement = text.substr(0, span.second);
          // A number's letters and digits (1.5E3, &HFF ...) by character, as a name's are read.
          i = vb::NameEnd(statement, i);
          while (i < span.second && text[i] == '.') i = vb::NameEnd(statement, i + 1);
          before = '0';
          lastName = {};
          continue;
        }
        // Blanks change neither before nor lastName, so "As" is still the previous name when the
        // type after it is reached.
        if (c != ' ' && c != '\t') {
          // In a.b.c the object of c is b. It is empty when no name stands before the period, as
          // in f(x).y or a statement that begins with one inside a With block.
          if (c == '.' || c == '!') object = lastName;
          before = c;
          lastName = {};
        }
        ++i;
      }
    }
  });
}

std::vector<Declared> ReadDeclarations(const vbide::CodeModule& cm, long from, long to, bool moduleLevel) {
  std::vector<Declared> out;
  LogicalLine logical;
  auto add = [&](std::vector<Declared> found, std::size_t offset) {
    for (Declared& d : found) {
      // The parser's column counts from the statement's start; the statement's offset makes it one
      // in the logical line, which Place then turns into a physical line and column.
      std::tie(d.line, d.column) = logical.Place(offset + d.column);
      out.push_back(std::move(d));
    }
  };
  // Type and Enum blocks hold members.
  enum class Block { None, Type, Enum } block = Block::None;
  std::string blockName;
  bool blockPublic = false;
  auto statement = [&](std::string_view stmt, std::size_t offset) {
    // The block stays open from one statement to the next, across lines, so the range read has to
    // begin outside a Type or Enum.
    if (block != Block::None) {
      if (IsEnd(stmt, block == Block::Type ? "Type" : "Enum")) {
        block = Block::None;
        return;
      }
      Cursor c(stmt, 0, stmt.size());
      Declared d;
      d.kind = block == Block::Type ? DeclKind::TypeMember : DeclKind::EnumMember;
      d.parent = blockName;
      d.isPublic = blockPublic;
      if (!ReadNamed(c, d)) return;
      // An enum's members have the enum as their type: "Enum Side" with "sdLeft = 1" gives sdLeft
      // the parent Side and the type Side.
      if (block == Block::Enum) d.type = blockName;
      add({std::move(d)}, offset);
      return;
    }
    std::vector<Declared> found = ReadDeclaredNames(stmt, moduleLevel);
    // The title alone opens the block; its name and scope are copied for the members before add
    // moves the record away.
    if (found.size() == 1 && (found[0].kind == DeclKind::Type || found[0].kind == DeclKind::Enum)) {
      block = found[0].kind == DeclKind::Type ? Block::Type : Block::Enum;
      blockName = found[0].name;
      blockPublic = found[0].isPublic;
    }
    add(std::move(found), offset);
  };
  ForEachCodeLine(cm, from, to, logical, [&](const CodeLine& read) {
    for (const Span& span : read.statements)
      statement(std::string_view(logical.text).substr(span.first, span.second - span.first), span.first);
  });
  return out;
}

ModuleDeclarations::ModuleDeclarations(const vbide::CodeModule& cm) { Read(cm, CodeReading(cm)); }

// Holds name keys, not names as written, and includes the module's own variables if it is a
// standard module. Empty when the module has no component or project.
std::unordered_set<std::string> ProjectPublicVariables(const vbide::CodeModule& cm) {
  std::unordered_set<std::string> names;
  const vbide::VBComponent* own = cm.Parent();
  const vbide::VBProject* project = own ? own->Project() : nullptr;
  if (!project) return names;
  const vbide::VBComponents& components = project->VBComponents();
  for (long i = 1; i <= components.Count(); ++i) {
    std::shared_ptr<vbide::VBComponent> component = components.Item(i);
    std::shared_ptr<vbide::CodeModule> code = component->CodeModule();
    // A public variable of a form or class is reached through an object, so only those of standard
    // modules can be used by their bare name.
    if (!code || component->Type() != vbide::vbext_ct_StdModule) continue;
    for (const Declared& d : ReadDeclarations(*code, 1, code->CountOfDeclarationLines(), true))
      if (d.kind == DeclKind::Variable && d.isPublic) names.insert(Key(d.name));
  }
  return names;
}

ModuleDeclarations::ModuleDeclarations(const vbide::CodeModule& cm, const CodeReading& reading) { Read(cm, reading); }

// The reading must match the module's present text, since its line numbers are used to read cm
// again.
void ModuleDeclarations::Read(const vbide::CodeModule& cm, const CodeReading& reading) {
  module_ = ReadDeclarations(cm, 1, reading.DeclarationLines(), true);
  // The first declaration of a name keeps it, so a Property Get and Let are found as whichever
  // comes first. Type members and Implements are left out, as code does not use them by bare name;
  // enum members are in.
  auto index = [&](std::size_t from) {
    for (std::size_t i = from; i < module_.size(); ++i)
      if (module_[i].kind != DeclKind::TypeMember && module_[i].kind != DeclKind::Implements)
        moduleIndex_.try_emplace(Key(module_[i].name), i);
  };
  index(0);

  // The procedures: their titles (each title of one written in #If branches) and their bodies.
  LogicalLine logical;
  for (const ProcedureLines& p : reading.Procedures()) {
    ProcedureDeclarations proc;
    proc.lines = p;
    logical.Read(cm, p.title, cm.CountOfLines());
    for (const Span& span : ReadCodeLine(logical.text).statements)
      if (ReadTitle(std::string_view(logical.text).substr(span.first, span.second - span.first), proc.title)) break;
    bool titled = false;
    std::vector<Declared> redims;
    // A procedure without an End statement is read to the end of its range. The title is inside
    // the range, so the parameters come along with the locals.
    for (Declared& d : ReadDeclarations(cm, p.title, p.end ? p.end : p.last, false)) {
      if (d.kind == DeclKind::Procedure) {
        // A title written again in another #If branch adds its parameters to the procedure but no
        // second entry to the module.
        if (!titled) module_.push_back(d);
        titled = true;
        continue;
      }
      d.parent = p.name;
      (d.kind == DeclKind::ReDim ? redims : proc.names).push_back(std::move(d));
    }
    // Indexes just the title added above; without one the start equals the size and nothing
    // happens.
    index(module_.size() - (titled ? 1 : 0));
    // A ReDim declares the array only where nothing else declares the name: its first ReDim.
    if (!redims.empty()) {
      proc.IndexNames();
      std::set<std::string_view, vb::ILess> redimmed;
      // The records move only after the loop, because redimmed holds views of their names and
      // moving a string away would change what the set compares.
      std::vector<Declared*> declaring;
      for (Declared& d : redims) {
        if (proc.Find(d.name) || !redimmed.insert(d.name).second) continue;
        // A ReDim of a module-level variable only resizes it. A public array of another module is
        // not known here, so its ReDim stays among the names and ProjectDeclarations::Bind sorts
        // it out.
        const Declared* atModule = FindModule(d.name);
        if (!atModule || atModule->kind != DeclKind::Variable) declaring.push_back(&d);
      }
      for (Declared* d : declaring) proc.names.push_back(std::move(*d));
    }
    // The ReDims were appended behind the other names; this puts them back in line order. The
    // index has to be rebuilt afterwards, as the positions have changed.
    std::stable_sort(proc.names.begin(), proc.names.end(),
                     [](const Declared& a, const Declared& b) { return a.line < b.line; });
    proc.IndexNames();
    procs_.push_back(std::move(proc));
  }
}

const ProcedureDeclarations* ModuleDeclarations::ProcedureAt(long line) const {
  // Finds the first procedure that starts after the line and steps back one, which needs procs_ in
  // line order. The range's last line is still checked, as the line may lie beyond it.
  auto it = std::upper_bound(procs_.begin(), procs_.end(), line,
                             [](long l, const ProcedureDeclarations& p) { return l < p.lines.start; });
  if (it == procs_.begin()) return nullptr;
  --it;
  return line <= it->lines.last ? &*it : nullptr;
}

const Declared* ModuleDeclarations::FindModule(std::string_view name) const {
  auto it = moduleIndex_.find(Key(name));
  return it == moduleIndex_.end() ? nullptr : &module_[it->second];
}

// The procedure's names hide the module's. The line only selects the procedure: a local is found
// even from a line above its Dim.
const Declared* ModuleDeclarations::Find(std::string_view name, long line) const {
  if (const ProcedureDeclarations* p = ProcedureAt(line))
    if (const Declared* d = p->Find(name)) return d;
  return FindModule(name);
}

const Declared* ModuleDeclarations::FindMember(std::string_view parent, std::string_view name) const {
  // Searches the records themselves, since Type members are not in moduleIndex_. The parent must
  // match too, because two Types may have members of the same name.
  for (const Declared& d : module_)
    if ((d.kind == DeclKind::TypeMember || d.kind == DeclKind::EnumMember) && vb::IEquals(d.parent, parent) &&
        vb::IEquals(d.name, name))
      return &d;
  return nullptr;
}

ProjectDeclarations::ProjectDeclarations(const vbide::VBProject& project) {
  const vbide::VBComponents& components = project.VBComponents();
  for (long i = 1; i <= components.Count(); ++i) {
    std::shared_ptr<vbide::VBComponent> component = components.Item(i);
    std::shared_ptr<vbide::CodeModule> cm = component->CodeModule();
    if (!cm) continue;
    // The size before the push is the position the new entry gets, so the order of these two
    // statements matters.
    moduleIndex_.try_emplace(Key(component->Name()), modules_.size());
    // The component is kept as a plain pointer, so the project must keep it alive for as long as
    // this object is used.
    modules_.push_back({component.get(), std::make_unique<ModuleDeclarations>(*cm)});
  }
  for (const Entry& e : modules_) {
    const bool standard = e.component->Type() == vbide::vbext_ct_StdModule;
    for (const Declared& d : e.decls->Module()) {
      if (!d.isPublic || d.kind == DeclKind::TypeMember || d.kind == DeclKind::Event || d.kind == DeclKind::Implements)
        continue;
      // Outside standard modules only Enums (and their members) and Types are the project's.
      if (!standard && d.kind != DeclKind::Enum && d.kind != DeclKind::EnumMember && d.kind != DeclKind::Type)
        continue;
      // When two modules make the same name public, the earlier component keeps it.
      public_.try_emplace(Key(d.name), Binding{Binding::Scope::Project, &d, e.component});
    }
  }
}

const ModuleDeclarations* ProjectDeclarations::Of(std::string_view module) const {
  auto it = moduleIndex_.find(Key(module));
  return it == moduleIndex_.end() ? nullptr : modules_[it->second].decls.get();
}

const vbide::VBComponent* ProjectDeclarations::Component(std::string_view module) const {
  auto it = moduleIndex_.find(Key(module));
  return it == moduleIndex_.end() ? nullptr : modules_[it->second].component;
}

Binding ProjectDeclarations::FindPublic(std::string_view name) const {
  auto it = public_.find(Key(name));
  return it == public_.end() ? Binding{} : it->second;
}

// The narrowest scope wins: procedure, module, public names of the project, then component names.
// A module that is not known skips the first two.
Binding ProjectDeclarations::Bind(std::string_view module, std::string_view name, long line) const {
  if (const ModuleDeclarations* decls = Of(module)) {
    const vbide::VBComponent* component = Component(module);
    if (const ProcedureDeclarations* p = decls->ProcedureAt(line)) {
      if (const Declared* d = p->Find(name)) {
        // A ReDim of a public array of another module resizes that array.
        Binding pub = d->kind == DeclKind::ReDim ? FindPublic(name) : Binding{};
        if (pub.declared && pub.declared->kind == DeclKind::Variable) return pub;
        return {Binding::Scope::Procedure, d, component};
      }
    }
    if (const Declared* d = decls->FindModule(name)) return {Binding::Scope::Module, d, component};
  }
  Binding b = FindPublic(name);
  // A component's own name, such as a form used as an object, is the last resort. Its binding has
  // no declaration, so declared is null and callers must check before using it.
  if (b.scope == Binding::Scope::None)
    if (const vbide::VBComponent* named = Component(name)) b = {Binding::Scope::Component, nullptr, named};
  return b;
}

}  // namespace qv
