/*
 * Turns VB source text into lines, tokens, statements and procedures, without keeping state
 * between calls. Parse drives the work: it splits the text, steps over a file's header, joins
 * continued lines, hands each joined line to Tokenize, and cuts the tokens into a label and
 * statements. In the same pass it notes the `#If` branches a line stands in and which procedure is
 * open. The statement helpers then work on those token lists, while Together and Encloses compare
 * the context strings that Parse builds.
 */
#include "VbCode.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "vbrt/CodePage.h"

namespace corpus {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }
// Letters, digits and `_`, and every byte of the code page's upper half (its letters among them).
bool IsNameChar(char c) {
  // The cast matters: where char is signed, a byte from 0x80 up is negative, and passing that to
  // std::isalnum is undefined.
  unsigned char u = static_cast<unsigned char>(c);
  return std::isalnum(u) || c == '_' || u >= 0x80;
}
// Neither a digit nor `_` can start a name, so the `_` of an unjoined continuation becomes a
// punctuation token.
bool IsNameStart(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return std::isalpha(u) || u >= 0x80;
}

std::string TrimLeft(const std::string& s) {
  std::size_t at = 0;
  while (at < s.size() && IsSpace(s[at])) ++at;
  return s.substr(at);
}

// Only `s` is upper-cased, so the prefix must be passed in upper case or it can never match.
bool StartsWithNoCase(const std::string& s, const std::string& prefix) {
  return s.size() >= prefix.size() && Upper(s.substr(0, prefix.size())) == prefix;
}

// Compares the whole token: a string literal "End", the bracketed name `[End]` and a word with a
// type character are all different from END.
bool IsWord(const Token& t, const char* upper) { return t.kind == Token::Word && Upper(t.text) == upper; }

// Words that may stand before a `:` as a statement of their own, never as a label.
const std::set<std::string> kNotLabels = {"ELSE", "END",  "LOOP",   "NEXT",      "WEND",  "DO",   "RESUME",
                                          "STOP", "BEEP", "RETURN", "RANDOMIZE", "CLOSE", "RESET", "REM"};

// The physical lines of the header a module's file carries before its code.
int HeaderLines(const std::vector<std::string>& lines) {
  int i = 0;
  const int n = static_cast<int>(lines.size());
  // Only a file that opens with VERSION has a designer block to skip; for any other file the count
  // covers just its leading Attribute lines.
  if (n > 0 && StartsWithNoCase(lines[0], "VERSION ")) {
    i = 1;
    int depth = 0;
    // Example: VERSION, `Begin VB.Form F`, `End`, `Attribute VB_Name`. Depth goes to 1 and back to
    // 0, the Attribute line ends the loop at index 3, and the loop below then steps over the
    // attributes. Property lines inside a block are passed because depth is above 0 there.
    for (; i < n; ++i) {
      std::string t = Upper(TrimLeft(lines[i]));
      if (t.rfind("BEGINPROPERTY", 0) == 0 || t == "BEGIN" || t.rfind("BEGIN ", 0) == 0) {
        ++depth;
      } else if (t.rfind("ENDPROPERTY", 0) == 0 || t == "END") {
        --depth;
      } else if (depth == 0 && t.rfind("OBJECT", 0) != 0) {
        break;
      }
    }
  }
  while (i < n && StartsWithNoCase(lines[i], "ATTRIBUTE ")) ++i;
  return i;
}

}  // namespace

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  // A UTF-8 byte-order mark is no part of the first line.
  std::size_t at = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  // A file whose first line ends in CR alone ends every line at a CR (or LF); any other ends its
  // lines at an LF, and a lone CR is a character of its line.
  const std::size_t firstEnd = text.find_first_of("\r\n", at);
  // A CR that is the very last character also counts as a lone CR, so the test for the end of the
  // text must come before the look at the next character.
  const bool crEnds = firstEnd != std::string::npos && text[firstEnd] == '\r' &&
                      (firstEnd + 1 == text.size() || text[firstEnd + 1] != '\n');
  // A line end closes a line and opens none: "a\r\n" gives one line, and an empty text gives no
  // lines.
  while (at < text.size()) {
    std::size_t end = text.find_first_of(crEnds ? "\r\n" : "\n", at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    // In a file split at CRs, a later CR LF pair is still one line end; without this step it would
    // add an empty line and shift every line index after it.
    if (end < text.size() && text[end] == '\r' && at < text.size() && text[at] == '\n') ++at;
    if (!crEnds && end < text.size() && !line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool Continues(const std::string& line) {
  std::size_t end = line.size();
  while (end > 0 && IsSpace(line[end - 1])) --end;
  // The blank before the `_` is required: `x = a _` goes on, while `x = a_` ends in a name. A line
  // holding nothing but `_` does not continue.
  return end >= 2 && line[end - 1] == '_' && IsSpace(line[end - 2]);
}

std::vector<Token> Tokenize(const std::string& text) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  const std::size_t n = text.size();
  // Decides whether Rem opens a comment. It does at the line's start, after a colon and after a
  // line number, as in `10 Rem text`; elsewhere the word stays an ordinary token.
  auto statementStart = [&] {
    if (tokens.empty() || tokens.back().kind == Token::Colon) return true;
    // a line number in front of the statement
    return tokens.size() == 1 && tokens[0].kind == Token::Number;
  };
  // Starts true so that the first token counts as having a blank before it.
  bool spaced = true;
  while (i < n) {
    char c = text[i];
    if (IsSpace(c)) {
      ++i;
      spaced = true;
      continue;
    }
    const std::size_t count = tokens.size();
    // Its destructor runs however the pass through the loop ends, by continue, break or falling
    // through, so each branch can simply push its token. It stamps that token with its column and
    // the blank before it, then clears the flag. Blanks are handled above it, so the flag they set
    // lasts until the next token.
    struct MarkSpaced {
      std::vector<Token>& tokens;
      std::size_t count;
      bool& spaced;
      std::size_t at;
      ~MarkSpaced() {
        if (tokens.size() > count) {
          tokens[count].spaced = spaced;
          tokens[count].column = static_cast<int>(at);
        }
        spaced = false;
      }
    } mark{tokens, count, spaced, i};
    if (c == '\'') {
      tokens.push_back({Token::Comment, text.substr(i)});
      break;
    }
    if (c == '"') {
      // A doubled quote is part of the literal, so `"a""b"` is one token and a `'` or `:` inside
      // quotes means nothing. A literal that is not closed runs to the end of the text.
      std::size_t j = i + 1;
      while (j < n) {
        if (text[j] == '"') {
          if (j + 1 < n && text[j + 1] == '"') {
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        ++j;
      }
      if (j > n) j = n;
      tokens.push_back({Token::String, text.substr(i, j - i)});
      i = j;
      continue;
    }
    // A type character joins the name only if no name character follows it: `s$` is one token, but
    // `rs!Name` is three, with the `!` standing alone.
    if (IsNameStart(c) || (c == '[')) {
      std::size_t j = i;
      if (c == '[') {
        j = vb::FindFirstOfByCharacter(text, "]", i);  // "[a‐]": 81 5D in 932 closes nothing
        j = j == std::string::npos ? n : j + 1;
      } else {
        // By character: a second byte ("\\" of 表, 95 5C in 932) is part of its name.
        while (j < n && IsNameChar(text[j])) j += vb::CharLengthAt(text, j);
        // a type character directly after the name
        if (j < n && std::string("$%&!#@").find(text[j]) != std::string::npos && (j + 1 >= n || !IsNameChar(text[j + 1])))
          ++j;
      }
      std::string word = text.substr(i, j - i);
      if (Upper(word) == "REM" && statementStart()) {
        tokens.push_back({Token::Comment, text.substr(i)});
        break;
      }
      tokens.push_back({Token::Word, word});
      i = j;
      continue;
    }
    // `&` begins a number only when H or O and a hexadecimal digit follow directly; otherwise it
    // is the concatenation operator. `.5` is a number too, whereas the dot in `a.b` is
    // punctuation.
    if (std::isdigit(static_cast<unsigned char>(c)) ||
        (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(text[i + 1]))) ||
        (c == '&' && i + 1 < n && (text[i + 1] == 'H' || text[i + 1] == 'h' || text[i + 1] == 'O' || text[i + 1] == 'o') &&
         i + 2 < n && std::isxdigit(static_cast<unsigned char>(text[i + 2])))) {
      std::size_t j = i;
      if (c == '&') {
        j += 2;
        while (j < n && std::isxdigit(static_cast<unsigned char>(text[j]))) ++j;
      } else {
        while (j < n && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.')) ++j;
        // An exponent needs a digit or a sign right after its letter, so `1E+5` becomes one token
        // instead of a number, a plus sign and another number.
        if (j < n && (text[j] == 'E' || text[j] == 'e' || text[j] == 'D' || text[j] == 'd') && j + 1 < n &&
            (std::isdigit(static_cast<unsigned char>(text[j + 1])) || text[j + 1] == '-' || text[j + 1] == '+')) {
          j += 2;
          while (j < n && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
        }
      }
      if (j < n && std::string("%&!#@^").find(text[j]) != std::string::npos) ++j;
      tokens.push_back({Token::Number, text.substr(i, j - i)});
      i = j;
      continue;
    }
    if (c == ':') {
      // `:=` must not become a Colon token, because Parse would then split a call with a named
      // argument into two statements.
      if (i + 1 < n && text[i + 1] == '=') {
        tokens.push_back({Token::Punct, ":="});
        i += 2;
      } else {
        tokens.push_back({Token::Colon, ":"});
        ++i;
      }
      continue;
    }
    // Operators are kept one character at a time: `<=` gives `<` and `=`.
    tokens.push_back({Token::Punct, std::string(1, c)});
    ++i;
  }
  return tokens;
}

// Puts exactly one space between tokens, so statements that differ only in spacing or in the case
// of their words give the same text. Literals and comments keep their case.
std::string Join(const std::vector<Token>& tokens, bool upper) {
  std::string out;
  for (const Token& t : tokens) {
    if (!out.empty()) out += ' ';
    out += upper && t.kind == Token::Word ? Upper(t.text) : t.text;
  }
  return out;
}

bool IsDeclaration(const std::vector<Token>& s) {
  return !s.empty() && (IsWord(s[0], "DIM") || IsWord(s[0], "STATIC") || IsWord(s[0], "CONST"));
}

std::vector<std::string> Declarators(const std::vector<Token>& s) {
  std::vector<std::string> out;
  if (!IsDeclaration(s)) return out;
  const std::string keyword = Upper(s[0].text);
  std::vector<Token> part;
  // Keeps the commas of array bounds from splitting: `Dim a(1, 2), b As Long` gives "DIM A ( 1 , 2
  // ) AS VARIANT" and "DIM B AS LONG".
  int depth = 0;
  auto flush = [&] {
    std::string d = keyword + " " + Join(part);
    const bool typed = std::any_of(part.begin(), part.end(), [](const Token& t) { return IsWord(t, "AS"); }) ||
                       (!part.empty() && std::string("$%&!#@").find(part[0].text.back()) != std::string::npos);
    // A constant without a type takes it from its value, so it is not given Variant as a variable
    // is.
    if (keyword != "CONST" && !typed) d += " AS VARIANT";
    out.push_back(d);
    part.clear();
  };
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (s[i].kind == Token::Punct && s[i].text == "(") ++depth;
    if (s[i].kind == Token::Punct && s[i].text == ")") --depth;
    if (depth == 0 && s[i].kind == Token::Punct && s[i].text == ",") {
      flush();
      continue;
    }
    part.push_back(s[i]);
  }
  flush();
  return out;
}

// Tokenizes each declarator text again; token 0 is the keyword, so the name is at 1, or at 2 after
// WithEvents. A type character stays on: `Dim s$` gives "S$", and NameKey is what removes it.
std::vector<std::string> DeclaredNames(const std::vector<Token>& s) {
  std::vector<std::string> names;
  for (const std::string& d : Declarators(s)) {
    std::vector<Token> t = Tokenize(d);
    std::size_t at = 1;
    if (at < t.size() && IsWord(t[at], "WITHEVENTS")) ++at;
    if (at < t.size()) names.push_back(Upper(t[at].text));
  }
  return names;
}

Module Parse(const std::string& text, bool fromPane) {
  Module m;
  m.lines = SplitLines(text);
  m.header = fromPane ? 0 : HeaderLines(m.lines);
  const int n = static_cast<int>(m.lines.size());
  std::vector<std::pair<std::string, int>> branches;  // the open #If blocks: text and branch number
  // Writes the outermost `depth` branches as text, each ended by a semicolon: inside the `#Else`
  // of `#If A Then` the result is "# IF A THEN|1;". Branches, Together and Encloses depend on this
  // format.
  auto context = [&](std::size_t depth) {
    std::string c;
    for (std::size_t i = 0; i < depth && i < branches.size(); ++i)
      c += branches[i].first + "|" + std::to_string(branches[i].second) + ";";
    return c;
  };
  int current = -1;
  std::string block;  // "TYPE" or "ENUM" while inside one
  for (int i = m.header; i < n; ++i) {
    LogicalLine l;
    l.first = i;
    std::string joined;
    // Each part loses its `_` and gains a space, so that words on either side of the break stay
    // apart. Token columns therefore count in the joined text, not in a physical line. `i` moves
    // along with the parts, which lets `last` be read from it afterwards.
    while (Continues(m.lines[i]) && i + 1 < n) {
      std::string part = m.lines[i];
      while (!part.empty() && IsSpace(part.back())) part.pop_back();
      part.pop_back();
      joined += part + " ";
      ++i;
    }
    joined += m.lines[i];
    l.last = i;
    l.tokens = Tokenize(joined);
    std::vector<Token> code = l.tokens;
    if (!code.empty() && code.back().kind == Token::Comment) {
      l.comment = true;
      code.pop_back();
    }
    l.directive = !code.empty() && code[0].kind == Token::Punct && code[0].text == "#";
    // Taken before the directive is handled, so an `#If` line carries the context outside its own
    // block. `#Else` and `#End If` are set below to that same outer context.
    l.context = context(branches.size());
    if (l.directive && code.size() >= 2) {
      const std::string word = Upper(code[1].text);
      if (word == "IF") {
        branches.push_back({Join(code), 0});
      } else if ((word == "ELSEIF" || word == "ELSE") && !branches.empty()) {
        ++branches.back().second;
        l.context = context(branches.size() - 1);
      } else if (word == "END" && !branches.empty()) {
        branches.pop_back();
        l.context = context(branches.size());
      }
    }
    std::size_t at = 0;
    if (!l.directive && !code.empty()) {
      // A leading number is a line number only if it is all digits, and the colon after it is
      // optional. A named label needs the colon, and words such as Beep are exempt because `Beep:
      // x = 1` is two statements.
      if (code[0].kind == Token::Number &&
          std::all_of(code[0].text.begin(), code[0].text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        l.label = code[0].text;
        at = 1;
        if (at < code.size() && code[at].kind == Token::Colon) ++at;
      } else if (code[0].kind == Token::Word && code.size() > 1 && code[1].kind == Token::Colon &&
                 !kNotLabels.count(Upper(code[0].text))) {
        l.label = code[0].text;
        at = 2;
      }
    }
    std::vector<Token> statement;
    // Runs one step past the last token so that the final statement is stored as well. Empty
    // statements between colons are dropped.
    for (; at <= code.size(); ++at) {
      if (at == code.size() || code[at].kind == Token::Colon) {
        if (!statement.empty()) l.statements.push_back(statement);
        statement.clear();
      } else {
        statement.push_back(code[at]);
      }
    }
    const int index = static_cast<int>(m.logical.size());
    // A Type's or Enum's members are names, whatever word they are elsewhere (`Sub As Long`).
    if (!l.directive && !l.statements.empty() && current == -1) {
      const std::vector<Token>& s = l.statements[0];
      std::size_t k = s.size() > 1 && (IsWord(s[0], "PUBLIC") || IsWord(s[0], "PRIVATE")) ? 1 : 0;
      if (!block.empty()) {
        // Set before the End test clears `block`, so the `End Type` line is marked as well; the
        // opening line is stored unmarked. Leaving early with continue keeps a member named Sub
        // from being taken for a title.
        l.block = block;
        if (s.size() == 2 && IsWord(s[0], "END") && IsWord(s[1], block.c_str())) block.clear();
        m.logical.push_back(l);
        continue;
      }
      if (k + 1 < s.size() && (IsWord(s[k], "TYPE") || IsWord(s[k], "ENUM"))) {
        block = Upper(s[k].text);
        m.logical.push_back(l);
        continue;
      }
    }
    if (!l.directive && !l.statements.empty()) {
      const std::vector<Token>& s = l.statements[0];
      std::size_t k = 0;
      if (k < s.size() && (IsWord(s[k], "PUBLIC") || IsWord(s[k], "PRIVATE") || IsWord(s[k], "FRIEND"))) ++k;
      if (k < s.size() && IsWord(s[k], "STATIC")) ++k;
      Procedure p;
      // The keyword must come right after the optional scope and Static, which rules out `Declare
      // Sub`, `End Sub` and `Exit Function`.
      if (k + 1 < s.size() && (IsWord(s[k], "SUB") || IsWord(s[k], "FUNCTION")) && s[k + 1].kind == Token::Word) {
        p.kind = IsWord(s[k], "SUB") ? "Sub" : "Function";
        p.name = s[k + 1].text;
      } else if (k + 2 < s.size() && IsWord(s[k], "PROPERTY") &&
                 (IsWord(s[k + 1], "GET") || IsWord(s[k + 1], "LET") || IsWord(s[k + 1], "SET")) &&
                 s[k + 2].kind == Token::Word) {
        p.kind = "Property " + std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(s[k + 1].text[0])))) +
                 "et";
        p.name = s[k + 2].text;
      }
      if (!p.kind.empty()) {
        if (current == -1) {
          // The end starts out as the title itself and moves when the End statement is found;
          // without one, the range stays that single line and endKind stays empty.
          p.title = p.end = index;
          p.context = l.context;
          m.procedures.push_back(p);
          current = static_cast<int>(m.procedures.size()) - 1;
        } else {
          // A title met while a procedure is still open is another `#If` branch's version of it:
          // the name, kind and context of the first title are kept.
          m.procedures[static_cast<std::size_t>(current)].alternativeTitles = true;
        }
      }
      // Looks at every statement, not just the first, so `Sub A(): End Sub` opens and closes on
      // one logical line.
      for (const auto& st : l.statements)
        if (current != -1 && st.size() == 2 && IsWord(st[0], "END") &&
            (IsWord(st[1], "SUB") || IsWord(st[1], "FUNCTION") || IsWord(st[1], "PROPERTY"))) {
          m.procedures[static_cast<std::size_t>(current)].end = index;
          m.procedures[static_cast<std::size_t>(current)].endKind = Upper(st[1].text);
          current = -1;
          break;
        }
    }
    m.logical.push_back(l);
  }
  // Runs last because the end of each range must be known; title and End lines belong to the
  // procedure, and lines between procedures keep -1.
  m.owner.assign(m.logical.size(), -1);
  for (std::size_t p = 0; p < m.procedures.size(); ++p)
    for (int i = m.procedures[p].title; i <= m.procedures[p].end; ++i) m.owner[static_cast<std::size_t>(i)] = static_cast<int>(p);
  return m;
}

std::string NameKey(std::string name) {
  if (!name.empty() && std::string("$%&!#@").find(name.back()) != std::string::npos) name.pop_back();
  return Upper(name);
}

namespace {

// The `#If` branches a context names, outermost first: the directive's text and the branch number.
std::vector<std::pair<std::string, std::string>> Branches(const std::string& context) {
  std::vector<std::pair<std::string, std::string>> out;
  std::size_t at = 0;
  while (at < context.size()) {
    std::size_t end = context.find(';', at);
    if (end == std::string::npos) end = context.size();
    std::string part = context.substr(at, end - at);
    // Searches from the back because the branch number follows the last bar.
    std::size_t bar = part.rfind('|');
    out.push_back({part.substr(0, bar), bar == std::string::npos ? "" : part.substr(bar + 1)});
    at = end + 1;
  }
  return out;
}

}  // namespace

bool Together(const std::string& a, const std::string& b) {
  auto x = Branches(a), y = Branches(b);
  for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
    if (x[i] == y[i]) continue;
    // Decided at the first difference. The same directive text with another branch number means
    // two branches that exclude each other; different text means separate blocks, which can both
    // be compiled. Two blocks with identical directive text are compared as if they were one.
    return x[i].first != y[i].first;
  }
  return true;
}

// A prefix test is enough because every branch ends in a semicolon: "|1;" is no prefix of "|10;".
// An empty outer context encloses everything.
bool Encloses(const std::string& outer, const std::string& inner) { return inner.rfind(outer, 0) == 0; }

bool IsTitle(const std::vector<Token>& s) {
  std::size_t k = 0;
  if (k < s.size() && (IsWord(s[k], "PUBLIC") || IsWord(s[k], "PRIVATE") || IsWord(s[k], "FRIEND"))) ++k;
  if (k < s.size() && IsWord(s[k], "STATIC")) ++k;
  return k + 1 < s.size() && (IsWord(s[k], "SUB") || IsWord(s[k], "FUNCTION") || IsWord(s[k], "PROPERTY"));
}

// Each As starts the type afresh, so the last one wins: `Function F(a As Long) As String` gives
// "STRING". New is skipped, and the scan stops at the first token that is neither a word nor a
// dot, so `String * 5` gives "STRING".
std::string TypeOf(const std::vector<Token>& tokens) {
  std::string type;
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i)
    if (IsWord(tokens[i], "AS")) {
      std::size_t k = i + 1;
      if (IsWord(tokens[k], "NEW") && k + 1 < tokens.size()) ++k;
      type.clear();
      // `As Lib.Type`: the type's own name.
      for (; k < tokens.size() && (tokens[k].kind == Token::Word || tokens[k].text == "."); ++k)
        if (tokens[k].kind == Token::Word) type = Upper(tokens[k].text);
    }
  return type;
}

std::vector<std::pair<std::string, std::string>> Parameters(const std::vector<Token>& s) {
  std::vector<std::pair<std::string, std::string>> out;
  std::size_t open = 0;
  while (open < s.size() && !(s[open].kind == Token::Punct && s[open].text == "(")) ++open;
  int depth = 0;
  std::vector<Token> part;
  auto flush = [&] {
    std::size_t k = 0;
    while (k < part.size() && (IsWord(part[k], "OPTIONAL") || IsWord(part[k], "BYVAL") || IsWord(part[k], "BYREF") ||
                               IsWord(part[k], "PARAMARRAY")))
      ++k;
    // An empty list `()` leaves no word here and adds nothing.
    if (k < part.size() && part[k].kind == Token::Word) out.push_back({NameKey(part[k].text), TypeOf(part)});
    part.clear();
  };
  for (std::size_t i = open; i < s.size(); ++i) {
    const Token& t = s[i];
    // Only the outer parentheses are dropped; those of an array parameter stay in its part. `Sub
    // F(a() As Long, Optional b$ = "x")` gives A with "LONG" and B with "". Stopping at the
    // closing parenthesis keeps the return type out of the last parameter.
    if (t.kind == Token::Punct && t.text == "(" && depth++ == 0) continue;
    if (t.kind == Token::Punct && t.text == ")" && --depth == 0) {
      flush();
      break;
    }
    if (depth == 1 && t.kind == Token::Punct && t.text == ",") {
      flush();
      continue;
    }
    part.push_back(t);
  }
  return out;
}

}  // namespace corpus
