#include "database/SqlQuoted.h"

#include <cctype>

#include "vbrt/text/CodePage.h"
#include "vbrt/text/Text.h"

namespace qv {
namespace {

char At(std::string_view text, size_t i) { return i < text.size() ? text[i] : 0; }

// A character of a bare name as PostgreSQL reads one; a byte beyond ASCII counts as a letter.
bool NameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || static_cast<unsigned char>(c) >= 0x80;
}

// The length of the dollar-quote mark ($$ or $tag$, the tag a name not beginning with a digit) at
// `at`; 0 when none begins there.
size_t DollarMark(std::string_view text, size_t at) {
  if (At(text, at) != '$' || std::isdigit(static_cast<unsigned char>(At(text, at + 1)))) return 0;
  size_t end = at + 1;
  // By character: a double-byte character is a letter of the tag, whatever its second byte.
  while (end < text.size() && text[end] != '$' && NameChar(text[end])) end += vb::CharLengthAt(text, end);
  return At(text, end) == '$' ? end + 1 - at : 0;
}

// Reads SQL one character at a time and says what each is part of. Besides the quotes every
// source reads, PostgreSQL's text quoted with dollar marks ($$...$$, $tag$...$tag$) and its
// E'...' text, where a backslash takes the character after it into the text (E'it\'s'), are read
// as quoted text, so that nothing inside them is taken for a keyword or a quote.
class SqlReader {
 public:
  enum class Part { Code, Quoted, Comment };

  // The character at `i` of the text. The marks that open and close quoted text or a comment are
  // part of it; the line break that ends a -- comment is not.
  Part Read(std::string_view text, size_t i) {
    if (skip_ > 0) {  // the rest of a mark: a doubled quote, "/*", "*/", a dollar mark, an escape
      --skip_;
      return skipped_;
    }
    const Part part = ReadCharacter(text, i);
    // The second byte of a double-byte character ("[" of ー, "\\" of 表 in 932) is no mark: it is
    // part of what its character is part of.
    if (skip_ == 0 && vb::CharLengthAt(text, i) == 2) return Mark(1, part);
    return part;
  }
  // The mark that closes the quoted text being read ("$" for dollar-quoted text); 0 outside
  // quoted text.
  char Closing() const { return in_ == In::Quote ? close_ : in_ == In::Dollar ? '$' : 0; }
  bool InLineComment() const { return in_ == In::LineComment; }

 private:
  enum class In { Code, Quote, Dollar, LineComment, BlockComment };
  In in_ = In::Code;
  char close_ = 0;
  bool escapes_ = false;     // E'...': a backslash takes the next character in
  std::string_view tag_;     // the dollar mark that closes dollar-quoted text
  size_t skip_ = 0;          // characters still to come of the mark being read
  Part skipped_ = Part::Code;  // what they are part of

  Part ReadCharacter(std::string_view text, size_t i) {
    const char c = text[i], next = At(text, i + 1);
    switch (in_) {
      case In::Code: {
        // Asked only where it matters, so a long run of double-byte characters is looked back over once.
        const bool wordStarts =
            (c == 'E' || c == 'e' || c == '$') && (i == 0 || !NameChar(text[vb::CharStartOf(text, i - 1)]));
        const bool escaped = wordStarts && (c == 'E' || c == 'e') && next == '\'';
        if (c == '\'' || c == '"' || c == '[' || escaped) {
          escapes_ = escaped;
          close_ = c == '[' ? ']' : c == '"' ? '"' : '\'';
          in_ = In::Quote;
          return Mark(escaped ? 1 : 0, Part::Quoted);
        }
        if (const size_t mark = wordStarts ? DollarMark(text, i) : 0) {
          tag_ = text.substr(i, mark);
          in_ = In::Dollar;
          return Mark(mark - 1, Part::Quoted);
        }
        if (c == '-' && next == '-') in_ = In::LineComment;
        if (c == '/' && next == '*') {
          in_ = In::BlockComment;
          return Mark(1, Part::Comment);
        }
        return in_ == In::Code ? Part::Code : Part::Comment;
      }
      case In::Quote:
        if (escapes_ && c == '\\') return Mark(i + 1 < text.size() ? vb::CharLengthAt(text, i + 1) : 0, Part::Quoted);
        if (c == close_) {
          if (next == close_) return Mark(1, Part::Quoted);
          in_ = In::Code;
        }
        return Part::Quoted;
      case In::Dollar:
        if (text.substr(i, tag_.size()) == tag_) {
          in_ = In::Code;
          return Mark(tag_.size() - 1, Part::Quoted);
        }
        return Part::Quoted;
      case In::LineComment:
        if (c != '\r' && c != '\n') return Part::Comment;
        in_ = In::Code;
        return Part::Code;
      case In::BlockComment:
        if (c == '*' && next == '/') {
          in_ = In::Code;
          return Mark(1, Part::Comment);
        }
        return Part::Comment;
    }
    return Part::Code;
  }

  // A mark of `rest` more characters after this one, all part of `part`.
  Part Mark(size_t rest, Part part) {
    skip_ = rest;
    skipped_ = part;
    return part;
  }
};

// The characters VB's constant between two literals of the code stands for ("vbCrLf" at `at`);
// empty when no such constant begins there.
std::string_view ConstantAt(std::string_view code, size_t at, size_t& length) {
  static const std::pair<std::string_view, std::string_view> kConstants[] = {
      {"vbCrLf", "\r\n"}, {"vbNewLine", "\r\n"}, {"vbCr", "\r"}, {"vbLf", "\n"}, {"vbTab", "\t"}};
  // Only a whole VB name: one that starts inside a character, or after a letter of the code page, is
  // another name.
  if (vb::NameStart(code, at) != at) return {};
  for (const auto& [name, characters] : kConstants) {
    if (code.substr(at, name.size()) != name) continue;
    const char after = At(code, at + name.size());
    if (after && vb::IsNameChar(after)) continue;
    length = name.size();
    return characters;
  }
  return {};
}

}  // namespace

std::vector<bool> SqlQuotedChars(std::string_view sql) {
  std::vector<bool> quoted(sql.size());
  SqlReader reader;
  for (size_t i = 0; i < sql.size(); ++i) quoted[i] = reader.Read(sql, i) != SqlReader::Part::Code;
  return quoted;
}

std::vector<bool> SqlQuotedCharsInCode(std::string_view code) {
  // The SQL the literals hold, each character with where it stands in the code.
  std::string sql;
  std::vector<std::pair<size_t, size_t>> at;
  bool literal = false;
  for (size_t i = 0; i < code.size(); ++i) {
    if (code[i] != '"') {
      if (literal) {
        sql += code[i];
        at.emplace_back(i, i + 1);
        continue;
      }
      size_t length = 0;
      const std::string_view characters = ConstantAt(code, i, length);
      for (char c : characters) {
        sql += c;
        at.emplace_back(i, i + length);
      }
      if (length) i += length - 1;
      continue;
    }
    if (literal && i + 1 < code.size() && code[i + 1] == '"') {
      sql += '"';
      at.emplace_back(i, i + 2);
      ++i;
      continue;
    }
    literal = !literal;
  }
  const std::vector<bool> sqlQuoted = SqlQuotedChars(sql);
  std::vector<bool> quoted(code.size());
  for (size_t k = 0; k < sql.size(); ++k)
    if (sqlQuoted[k])
      for (size_t i = at[k].first; i < at[k].second; ++i) quoted[i] = true;
  return quoted;
}

std::string EditUnquoted(std::string_view text, const std::vector<bool>& quoted,
                         const std::function<std::string(std::string)>& edit) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const bool inside = quoted[i];
    size_t end = i;
    while (end < text.size() && quoted[end] == inside) ++end;
    std::string part(text.substr(i, end - i));
    out += inside ? part : edit(std::move(part));
    i = end;
  }
  return out;
}

std::string SqlOnOneLine(std::string_view text, bool doubleToSingle) {
  std::string out;
  out.reserve(text.size());
  SqlReader reader;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i], next = At(text, i + 1);
    const char closing = reader.Closing();
    const bool commentEnds = reader.InLineComment();
    const SqlReader::Part part = reader.Read(text, i);
    if (part == SqlReader::Part::Quoted) {
      if (!doubleToSingle || (closing != '"' && !(closing == 0 && c == '"'))) {
        out += c;
      } else if (c == '\'') {
        out += "''";
      } else if (c != '"') {
        out += c;
      } else if (closing == '"' && next == '"') {  // "" inside: one double quote, which needs no doubling now
        out += '"';
        reader.Read(text, i + 1);
        ++i;
      } else {
        out += '\'';
      }
      continue;
    }
    if (c != '\t' && c != '\r' && c != '\n') {
      out += c;
      continue;
    }
    // A comment's line break goes on into the SQL with a blank after it, so the next line's first
    // word stands apart as every other word does.
    out += commentEnds && c != '\t' ? "\r\n " : " ";
    if (c == '\r' && next == '\n') {
      reader.Read(text, i + 1);
      ++i;
    }
  }
  return out;
}

}  // namespace qv
