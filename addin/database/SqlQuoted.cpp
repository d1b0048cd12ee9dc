#include "database/SqlQuoted.h"

namespace qv {
namespace {

// Reads SQL one character at a time and says whether each is quoted.
class SqlQuoteReader {
 public:
  // `next` is the character after `c`, or 0 at the end.
  bool Quoted(char c, char next) {
    if (skip_) {  // the second of a doubled mark
      skip_ = false;
      return true;
    }
    if (close_ == 0) {
      close_ = c == '\'' ? '\'' : c == '"' ? '"' : c == '[' ? ']' : 0;
      return close_ != 0;
    }
    if (c == close_) {
      if (next == close_) {
        skip_ = true;
      } else {
        close_ = 0;
      }
    }
    return true;
  }

 private:
  char close_ = 0;  // the mark that ends the quoted text being read, 0 outside
  bool skip_ = false;
};

}  // namespace

std::vector<bool> SqlQuotedChars(std::string_view sql) {
  std::vector<bool> quoted(sql.size());
  SqlQuoteReader reader;
  for (size_t i = 0; i < sql.size(); ++i) quoted[i] = reader.Quoted(sql[i], i + 1 < sql.size() ? sql[i + 1] : 0);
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
      }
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

}  // namespace qv
