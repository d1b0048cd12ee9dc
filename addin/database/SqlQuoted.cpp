#include "database/SqlQuoted.h"

#include <cctype>

namespace qv {
namespace {

// Reads SQL one character at a time and says what each is part of.
class SqlReader {
 public:
  enum class Part { Code, Quoted, Comment };

  // `next` is the character after `c`, or 0 at the end. The marks that open and close quoted text
  // or a comment are part of it; the line break that ends a -- comment is not.
  Part Read(char c, char next) {
    if (skip_) {  // the second character of a doubled mark, "/*" or "*/"
      skip_ = false;
      return in_ == In::Quote ? Part::Quoted : Part::Comment;
    }
    switch (in_) {
      case In::Code:
        if (c == '\'' || c == '"' || c == '[') {
          close_ = c == '[' ? ']' : c;
          in_ = In::Quote;
          return Part::Quoted;
        }
        if (c == '-' && next == '-') in_ = In::LineComment;
        if (c == '/' && next == '*') {
          in_ = In::BlockComment;
          skip_ = true;
        }
        return in_ == In::Code ? Part::Code : Part::Comment;
      case In::Quote:
        if (c == close_) {
          if (next == close_)
            skip_ = true;
          else
            in_ = In::Code;
        }
        return Part::Quoted;
      case In::LineComment:
        if (c != '\r' && c != '\n') return Part::Comment;
        in_ = In::Code;
        return Part::Code;
      case In::BlockComment:
        if (c == '*' && next == '/') {
          in_ = In::Code;
          skip_ = true;
        }
        return Part::Comment;
    }
    return Part::Code;
  }
  // The mark that closes the quoted text being read; 0 outside quoted text.
  char Closing() const { return in_ == In::Quote ? close_ : 0; }
  bool InLineComment() const { return in_ == In::LineComment; }

 private:
  enum class In { Code, Quote, LineComment, BlockComment };
  In in_ = In::Code;
  char close_ = 0;
  bool skip_ = false;
};

char At(std::string_view text, size_t i) { return i < text.size() ? text[i] : 0; }

// The characters VB's constant between two literals of the code stands for ("vbCrLf" at `at`);
// empty when no such constant begins there.
std::string_view ConstantAt(std::string_view code, size_t at, size_t& length) {
  static const std::pair<std::string_view, std::string_view> kConstants[] = {
      {"vbCrLf", "\r\n"}, {"vbNewLine", "\r\n"}, {"vbCr", "\r"}, {"vbLf", "\n"}, {"vbTab", "\t"}};
  if (at > 0 && (std::isalnum(static_cast<unsigned char>(code[at - 1])) || code[at - 1] == '_')) return {};
  for (const auto& [name, characters] : kConstants) {
    if (code.substr(at, name.size()) != name) continue;
    const char after = At(code, at + name.size());
    if (std::isalnum(static_cast<unsigned char>(after)) || after == '_') continue;
    length = name.size();
    return characters;
  }
  return {};
}

}  // namespace

std::vector<bool> SqlQuotedChars(std::string_view sql) {
  std::vector<bool> quoted(sql.size());
  SqlReader reader;
  for (size_t i = 0; i < sql.size(); ++i) quoted[i] = reader.Read(sql[i], At(sql, i + 1)) != SqlReader::Part::Code;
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
    const SqlReader::Part part = reader.Read(c, next);
    if (part == SqlReader::Part::Quoted) {
      if (!doubleToSingle || (closing != '"' && !(closing == 0 && c == '"'))) {
        out += c;
      } else if (c == '\'') {
        out += "''";
      } else if (c != '"') {
        out += c;
      } else if (closing == '"' && next == '"') {  // "" inside: one double quote, which needs no doubling now
        out += '"';
        reader.Read(next, At(text, i + 2));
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
      reader.Read(next, At(text, i + 2));
      ++i;
    }
  }
  return out;
}

}  // namespace qv
