// The SQL formatter: statements turned into string-building code, and keyword/table recasing.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "codemodel/VbLimits.h"
#include "database/SqlQuoted.h"
#include "database/clsSQLFormatter.h"
#include "vbrt/runtime/Clipboard.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/CodePage.h"

namespace qv::test {
namespace {

const std::string kSql =
    "SELECT CustomerID, CompanyName, City FROM Customers WHERE Country = 'UK' ORDER BY CompanyName";

// The string literals of generated code, in order, read as VB reads them ("" is one quote): each
// must end on its line, followed by nothing, a blank, or a blank and the continuation mark.
std::vector<std::string> Pieces(const std::string& code) {
  std::vector<std::string> pieces;
  for (const std::string& line : vb::Split(code, "\r\n")) {
    size_t i = line.find('"');
    if (i == std::string::npos) continue;
    std::string piece;
    for (++i; i < line.size(); ++i) {
      if (line[i] == '"') {
        if (i + 1 < line.size() && line[i + 1] == '"') {
          piece += '"';
          ++i;
          continue;
        }
        break;
      }
      piece += line[i];
    }
    EXPECT_LT(i, line.size()) << "no closing quote: " << line;
    const std::string rest = i < line.size() ? line.substr(i + 1) : std::string();
    EXPECT_TRUE(rest.empty() || rest == " " || rest == " _") << "not one literal: " << line;
    pieces.push_back(piece);
  }
  return pieces;
}

TEST(SQLFormatter, ExampleWithContinuationsAndDeclaration) {
  vb::Clipboard().SetText("before");
  clsSQLFormatter f;
  const std::string code = f.FormatSQL(kSql, 50, true, "strSql", true, false);
  EXPECT_EQ(code,
            "Dim strSql As String \r\n\r\n"
            "strSql = \"SELECT CustomerID, CompanyName, City FROM \" _\r\n"
            "       & \"Customers WHERE Country = 'UK' ORDER BY \" _\r\n"
            "       & \"CompanyName\"");
  EXPECT_EQ(vb::Clipboard().GetText(), code);
}

TEST(SQLFormatter, LeftAlignmentAndAssignmentLines) {
  clsSQLFormatter f;
  EXPECT_EQ(Pieces(f.FormatSQL(kSql, 30, true, "strSql", false, true)),
            (std::vector<std::string>{"SELECT CustomerID, ", "CompanyName, City ", "FROM Customers ",
                                      "WHERE Country = ", "'UK' ORDER BY CompanyName"}));
  const std::string code = f.FormatSQL(kSql, 30, false, "strSql", false, false);
  EXPECT_EQ(code,
            "strSql = \"SELECT CustomerID, \" \r\n"
            "strSql = strSql & \"CompanyName, City FROM \" \r\n"
            "strSql = strSql & \"Customers WHERE Country = \" \r\n"
            "strSql = strSql & \"'UK' ORDER BY CompanyName\"");
}

TEST(SQLFormatter, ShortTextAndEmptyText) {
  clsSQLFormatter f;
  vb::Clipboard().SetText("kept");
  const std::string short49 = vb::Left(kSql, 49);
  EXPECT_EQ(f.FormatSQL(short49, 50, true, "strSql", false, false), short49);
  EXPECT_EQ(f.FormatSQL("", 50, true, "strSql", true, false), "Dim strSql As String \r\n\r\nstrSql = \"\"");
  EXPECT_EQ(vb::Clipboard().GetText(), "kept");
  // Exactly the width takes the long way and is cut at its last space.
  const std::string exact = vb::Left(kSql, 50);
  EXPECT_EQ(Pieces(f.FormatSQL(exact, 50, true, "s", false, false)),
            (std::vector<std::string>{"SELECT CustomerID, CompanyName, City FROM ", "Customer"}));
  EXPECT_EQ(vb::Clipboard().GetText(), f.FormatSQL(exact, 50, true, "s", false, false));
}

// A double quote of the statement is written "" inside the literal, whichever line it falls on,
// so the code compiles and builds the statement's own text; a short text given back as it is
// (no declaration) is no literal and keeps its quotes.
TEST(SQLFormatter, QuotesAreDoubledInsideLiterals) {
  clsSQLFormatter f;
  const std::string sql = "SELECT \"dq\" FROM Invoices ON Qty = '\"dq\"' GROUP BY \"x\"";
  EXPECT_EQ(f.FormatSQL(sql, 20, true, "s", false, false),
            "s = \"SELECT \"\"dq\"\" FROM \" _\r\n"
            "  & \"Invoices ON Qty = \" _\r\n"
            "  & \"'\"\"dq\"\"' GROUP BY \"\"x\"\"\"");
  EXPECT_EQ(f.FormatSQL("a \"b\"", 20, false, "s", true, false), "Dim s As String \r\n\r\ns = \"a \"\"b\"\"\"");
  EXPECT_EQ(f.FormatSQL("a \"b\"", 20, false, "s", false, false), "a \"b\"");
}

TEST(SQLFormatter, WidthOfZeroGivesNothing) {
  clsSQLFormatter f;
  EXPECT_EQ(f.FormatSQL(kSql, 0, true, "strSql", true, false), "");
  EXPECT_EQ(f.FormatSQL(kSql, -3, true, "strSql", true, false), "");
}

// Far more pieces than the line table first holds, with and without left alignment: every
// character comes back, and a piece outgrows the width only where it has no break within it.
TEST(SQLFormatter, LongStatementLosesNothing) {
  std::string sql = "SELECT ";
  for (int i = 0; sql.size() < 4000; ++i)
    sql += "a" + std::to_string(i) + ((i % 7 == 3) ? " FROM t WHERE x, " : ", ");
  sql += "LongIdentifierWithoutAnyBreakAtAll end";
  clsSQLFormatter f;
  for (bool align : {false, true}) {
    std::string joined;
    for (const std::string& piece : Pieces(f.FormatSQL(sql, 20, true, "strSql", true, align))) {
      joined += piece;
      if (piece.size() > 20) {
        EXPECT_EQ(piece.substr(0, 20).find_first_of(" ,"), std::string::npos) << piece;
      }
    }
    EXPECT_EQ(joined, sql) << "left align " << align;
  }
}

// A second blank, a blank after a comma cut, or a run of blanks can be all that stands before the
// last break within the width: that piece is written, not dropped as blank.
TEST(SQLFormatter, NoCutLosesABlank) {
  struct Case {
    std::string sql;
    long width;
  };
  const std::vector<Case> cases = {
      {"UPDATE Settings SET Value = 'a  C:\\Program_Files\\Vendor_Name\\App\\Data' WHERE ID = 1", 32},
      {"SELECT a,b, LongIdentifierWithoutBreak, c FROM t", 20},
      {"SELECT 'x" + std::string(45, ' ') + "y' FROM t", 20},
  };
  clsSQLFormatter f;
  for (const Case& c : cases) {
    for (bool continuations : {true, false}) {
      std::string joined;
      for (const std::string& piece : Pieces(f.FormatSQL(c.sql, c.width, continuations, "strSql", true, false)))
        joined += piece;
      EXPECT_EQ(joined, c.sql) << c.width;
    }
  }
  // The latest break within the width is taken, whichever of space and comma it is: a space
  // beyond the width does not drag the comma back with it.
  EXPECT_EQ(Pieces(f.FormatSQL("SELECT ccc, dd eeeeeeeeeeeeee ccc , eeeeeeeeeeeeee", 20, true, "s", false, false)),
            (std::vector<std::string>{"SELECT ccc, dd ", "eeeeeeeeeeeeee ccc ,", " eeeeeeeeeeeeee"}));
}

// What VB loads: at most 24 continuations in a statement (the code goes on in a new statement on
// the variable) and no line over 1,023 characters, a long token standing alone on its line while
// the breaking goes on behind it.
TEST(SQLFormatter, TheCodeKeepsToWhatVbLoads) {
  clsSQLFormatter f;
  std::string columns = "SELECT ";
  for (int i = 0; i < 150; ++i) columns += (i ? ", col" : "col") + std::string(i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i);
  columns += " FROM t";
  const std::string code = f.FormatSQL(columns, 50, true, "strSQL", false, false);
  EXPECT_EQ(VbLimitBreach(code), "") << code;
  const std::vector<std::string> lines = vb::Split(code, "\r\n");
  ASSERT_GT(lines.size(), 25u);
  EXPECT_EQ(lines[24].substr(lines[24].size() - 1), "\"");
  EXPECT_EQ(lines[25].substr(0, 18), "strSQL = strSQL & ");
  std::string joined;
  for (const std::string& piece : Pieces(code)) joined += piece;
  EXPECT_EQ(joined, columns);

  EXPECT_EQ(Pieces(f.FormatSQL("SELECT xxxxxxxxxxxxxxxxxxxxxxxxx FROM a WHERE b = 1 AND c = 2 AND d = 3 AND e = 4", 20,
                               true, "s", false, false)),
            (std::vector<std::string>{"SELECT ", "xxxxxxxxxxxxxxxxxxxxxxxxx ", "FROM a WHERE b = 1 ", "AND c = 2 AND d = 3 ",
                                      "AND e = 4"}));

  // A token longer than a line may be: its literal goes on over several lines.
  const std::string huge = "SELECT '" + std::string(3000, 'q') + "\"' FROM t";
  for (bool continuations : {true, false}) {
    const std::string long_code = f.FormatSQL(huge, 80, continuations, "strSQL", true, false);
    EXPECT_EQ(VbLimitBreach(long_code), "");
    joined.clear();
    for (const std::string& piece : Pieces(long_code)) joined += piece;
    EXPECT_EQ(joined, huge);
  }
}

// The text a generated VB string expression builds: its literals ("" one quote) and the constants
// joined in between them, read across lines; the variable's name, "&", "=" and "_" add nothing.
std::string Built(const std::string& code) {
  std::string text;
  for (const std::string& line : vb::Split(code, "\r\n")) {
    if (line.rfind("Dim ", 0) == 0) continue;
    for (size_t i = 0; i < line.size();) {
      if (line[i] == '"') {
        for (++i; i < line.size() && !(line[i] == '"' && (i + 1 == line.size() || line[i + 1] != '"')); ++i) {
          text += line[i];
          if (line[i] == '"') ++i;
        }
        ++i;
        continue;
      }
      size_t end = i;
      while (end < line.size() && std::isalnum(static_cast<unsigned char>(line[end]))) ++end;
      const std::string word = line.substr(i, end - i);
      text += word == "vbTab" ? "\t" : word == "vbCrLf" ? "\r\n" : word == "vbCr" ? "\r" : word == "vbLf" ? "\n" : "";
      i = end > i ? end : i + 1;
    }
  }
  return text;
}

// A statement just shorter than the width is assigned in one piece as long as its line keeps to what
// VB loads; doubled quotes or tabs joined in as vbTab that would pass 1,023 characters cut it as a
// long statement's would be. The clipboard is left alone.
TEST(SQLFormatter, AShortStatementKeepsToWhatVbLoads) {
  std::string columns = "SELECT ";
  for (int i = 0; columns.size() < 960; ++i)
    columns += (i ? ", \"c" : "\"c") + std::string(i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i) + "\"";
  columns += " FROM t";
  std::string tabs = "SELECT '";
  for (int i = 0; i < 60; ++i) tabs += "\tcolumn" + std::to_string(i);
  tabs += "' FROM t";
  clsSQLFormatter f;
  for (const std::string& sql : {columns, tabs}) {
    ASSERT_LT(sql.size(), 999u);
    for (bool continuations : {true, false}) {
      vb::Clipboard().SetText("kept");
      const std::string code = f.FormatSQL(sql, 999, continuations, "strSql", true, false);
      EXPECT_EQ(VbLimitBreach(code), "") << code;
      EXPECT_EQ(code.substr(0, 34), "Dim strSql As String \r\n\r\nstrSql = ");
      EXPECT_EQ(Built(code), sql);
      EXPECT_EQ(vb::Clipboard().GetText(), "kept");
    }
  }
  // One that fits stays on one line.
  EXPECT_EQ(f.FormatSQL("SELECT \"a\"\t", 999, true, "s", true, false), "Dim s As String \r\n\r\ns = \"SELECT \"\"a\"\"\" & vbTab");
}

// Random statements of words, literals with runs of blanks, commas with and without blanks, long
// tokens and FROM/WHERE inside words, at many widths and with every option: the pieces of the code,
// joined, give back the statement exactly, and recasing changes nothing but case.
TEST(SQLFormatter, RandomStatementsKeepEveryCharacter) {
  std::mt19937 random(53);
  const std::vector<std::string> words = {"SELECT", "from", "WHERE", "DateFrom", "somewhere", "a", "b.c", "Name",
                                          "'x  y'", "=", "<>", ",", "ORDER BY", "INNER JOIN", "Orders", "o",
                                          "\"q\"", "Café", "COUNT(*)", "UPDATE", "SET", "INSERT INTO", "DELETE"};
  const auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  clsSQLFormatter f;
  for (int round = 0; round < 3000; ++round) {
    std::string sql = round % 2 ? "SELECT " : words[pick(words.size())] + " ";
    const size_t count = 1 + pick(40);
    for (size_t i = 0; i < count; ++i) {
      switch (pick(8)) {
        case 0: sql += std::string(1 + pick(4), ' '); break;
        case 1: sql += std::string(5 + pick(60), 'k'); break;
        case 2: sql += ","; break;
        default: sql += words[pick(words.size())] + (pick(3) ? " " : ""); break;
      }
    }
    const long width = 1 + static_cast<long>(pick(80));
    const bool align = pick(2), continuations = pick(2), declare = pick(2);
    const std::string code = f.FormatSQL(sql, width, continuations, "strSql", declare, align);
    if (vb::Len(sql) < width) {
      if (!declare) { EXPECT_EQ(code, sql); }
      continue;
    }
    std::string joined;
    for (const std::string& piece : Pieces(code)) joined += piece;
    ASSERT_EQ(joined, sql) << "width " << width << " align " << align;
    ASSERT_EQ(VbLimitBreach(code), "") << code;

    const std::string recased = f.FormatCaps(sql, 1 + static_cast<long>(pick(3)), 1 + static_cast<long>(pick(5)),
                                             static_cast<long>(pick(4)));
    if (!recased.empty()) { ASSERT_TRUE(vb::IEquals(recased, vb::Trim(sql))) << sql << "\n" << recased; }
  }
}

// A tab or line break the statement keeps (in quoted text, or ending a comment) cannot stand in a
// literal: it is joined in as VB's constant, wherever the line is cut.
TEST(SQLFormatter, TabsAndLineBreaksAreWrittenAsConstants) {
  clsSQLFormatter f;
  EXPECT_EQ(f.FormatSQL("select 'a\tb', c -- c\r\n from t", 12, true, "s", false, false),
            "s = \"select \" _\r\n"
            "  & \"'a\" & vbTab & \"b', c -- \" _\r\n"
            "  & \"c\" & vbCrLf & \" from t\"");
  EXPECT_EQ(f.FormatSQL("\tx\r", 99, false, "s", true, false), "Dim s As String \r\n\r\ns = vbTab & \"x\" & vbCr");
}

TEST(SQLFormatter, FormatCapsCases) {
  struct Case {
    std::string sql;
    long words, capital, tables;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"  select a from b  ", 0, 1, 0, "select a from b"},
      {"select a from b where c = 1", 1, 1, 0, "SELECT a FROM b WHERE c = 1"},
      {"SELECT (select x) FROM t,where", 2, 1, 0, "select (select x) from t,where"},
      {"select x from a cross join b", 3, 1, 0, "Select x From a Cross join b"},
      {"select count(x), sum(y) from t", 3, 1, 0, "Select COunt(x), Sum(y) From t"},
      {"SELECT Name FROM Customers, Orders WHERE Customers.ID = Orders.CustID", 0, 1, 1,
       "SELECT Name FROM CUSTOMERS, ORDERS WHERE CUSTOMERS.ID = ORDERS.CustID"},
      {"INSERT into Customers", 0, 1, 1, "INSERT into CUSTOMERS"},
      {"delete from CUSTOMERS", 0, 1, 2, "delete from customers"},
      {"UPDATE customers SET a = 1", 0, 3, 3, "UPDATE cuStomers SET a = 1"},
      {"UPDATE abc SET a = 1", 0, 5, 3, "UPDATE abc SET a = 1"},
      {"SELECT a FROM CustOrders, Orders", 0, 1, 2, "SELECT a FROM custorders, Orders"},
      {"SELECT c.Name FROM Customers c INNER JOIN Orders o ON c.ID = o.CustID", 0, 1, 1,
       "SELECT C.Name FROM CUSTOMERS C INNER JOIN ORDERS O ON C.ID = O.CustID"},
      // Names standing inside one another: each is recased wherever it stands, the later one
      // winning where two overlap.
      {"SELECT a FROM Orders, CustOrders, xx, XX WHERE xxx = custorders", 0, 2, 3,
       "SELECT a FROM oRders, cUstorders, xX, xX WHERE xXx = cUstorders"},
      // Text in quotes ('...' literals, "..." and [...] names, a doubled mark inside, one left
      // open) is neither recased nor read for table names.
      {"select a from t where note = 'in order to set a table'", 1, 1, 0,
       "SELECT a FROM t WHERE note = 'in order to set a table'"},
      {"select 'it''s in order' as \"in order\", [Order Lines].a from [Order Lines] where x = 1", 1, 1, 1,
       "SELECT 'it''s in order' AS \"in order\", [Order Lines].a FROM [Order Lines] WHERE x = 1"},
      {"SELECT a FROM orders, 'from x' WHERE b = 'orders' or c = \"orders\"", 0, 1, 1,
       "SELECT a FROM ORDERS, 'from x' WHERE b = 'orders' or c = \"orders\""},
      {"UPDATE [Order Lines] SET a = 'in order'", 1, 1, 1, "UPDATE [Order Lines] SET a = 'in order'"},
      {"insert into \"in\" values ('in', 1)", 1, 1, 1, "INSERT INTO \"in\" VALUES ('in', 1)"},
      {"select 'open from t", 1, 1, 0, "SELECT 'open from t"},
      // Comments are neither recased nor read for table names; an apostrophe in one opens no quote;
      // a -- comment ends at its line break.
      {"select a /* it's text */ from t where x = 1 and y = 2", 1, 1, 0,
       "SELECT a /* it's text */ FROM t WHERE x = 1 AND y = 2"},
      {"select a from t -- where it's in\r\n where x in (1)", 1, 1, 0,
       "SELECT a FROM t -- where it's in\r\n WHERE x IN (1)"},
      {"SELECT a FROM orders /* from x, y */ WHERE b = 1", 0, 1, 1, "SELECT a FROM ORDERS /* from x, y */ WHERE b = 1"},
      // PostgreSQL's dollar-quoted text ($$...$$, $tag$...$tag$, a $$ inside the latter) and E'...'
      // text, where a backslash escapes a quote, are quoted too; a $ inside a name or before a
      // digit opens nothing, and a backslash in '...' escapes nothing.
      {"select $$it's from where$$ from t where x = $tag$ in 'a $$ b$tag$ and y = 1", 1, 1, 0,
       "SELECT $$it's from where$$ FROM t WHERE x = $tag$ in 'a $$ b$tag$ AND y = 1"},
      {"select E'it\\'s from' from t where x in (1)", 1, 1, 0, "SELECT E'it\\'s from' FROM t WHERE x IN (1)"},
      {"select e'a\\\\' from t where b = 'c\\' and d = 1", 1, 1, 0,
       "SELECT e'a\\\\' FROM t WHERE b = 'c\\' AND d = 1"},
      {"select a$b$ from t where $1 = x and name'x' in (1)", 1, 1, 0,
       "SELECT a$b$ FROM t WHERE $1 = x AND name'x' IN (1)"},
      {"SELECT a FROM orders WHERE b = $$orders$$ and c = E'\\'orders'", 0, 1, 1,
       "SELECT a FROM ORDERS WHERE b = $$orders$$ and c = E'\\'orders'"},
      // Keywords are whole words.
      {"select account(x), joint from t join u on 1 = 1", 1, 1, 0, "SELECT account(x), joint FROM t JOIN u ON 1 = 1"},
      // An unknown keyword code keeps the keywords (no text is lost).
      {"select a from t", 4, 1, 0, "select a from t"},
      // Failures give nothing.
      {"UPDATE", 0, 1, 1, ""},
      {"INSERT INTO", 0, 1, 1, ""},
      {"UPDATE t", 0, 0, 3, ""},
      {"", 0, 1, 1, ""},
  };
  clsSQLFormatter f;
  for (const Case& c : cases)
    EXPECT_EQ(f.FormatCaps(c.sql, c.words, c.capital, c.tables), c.expected) << c.sql;
}

// SQL in 932 is read by character: the second byte of ー (815B) is "[", which opens no quoted
// name; the one of 表 (955C) a backslash, which escapes nothing, and "表count" and the dollar
// quote's tag $表$ are one word; the one of ゾ (835D) a "]", which closes none.
TEST(SQLFormatter, DoubleByteCharactersAreReadWhole) {
  vb::SetCodePage(932);
  const std::string user = "\x83\x86\x81\x5B\x83\x55\x81\x5B";  // ユーザー
  const struct {
    std::string sql, expected;
  } cases[] = {
      {"select " + user + " from t where x = 1", "SELECT " + user + " FROM t WHERE x = 1"},
      {"select \x95\x5C" "count(x) from t", "SELECT \x95\x5C" "count(x) FROM t"},
      {"select [\x83\x5D where x] from t", "SELECT [\x83\x5D where x] FROM t"},
      {"select E'\\\x95\x5C' from t where x in (1)", "SELECT E'\\\x95\x5C' FROM t WHERE x IN (1)"},
      {"select $\x95\x5C$ from $\x95\x5C$ where x in (1)", "SELECT $\x95\x5C$ from $\x95\x5C$ WHERE x IN (1)"},
  };
  clsSQLFormatter f;
  for (const auto& c : cases) EXPECT_EQ(f.FormatCaps(c.sql, 1, 1, 0), c.expected) << c.sql;
  // In VB code a constant is a whole name: 表vbCrLf is a variable, which ends no -- comment.
  for (const auto& [between, commented] : {std::pair<std::string, bool>{"vbCrLf", false}, {"\x95\x5CvbCrLf", true}}) {
    const std::string code = "s = \"a -- x\" & " + between + " & \"from t\"";
    EXPECT_EQ(SqlQuotedCharsInCode(code)[code.find("from")], commented) << between;
  }
  // A table's name is found by character: in 950 沾 (AA67) is no 果 (AA47) in another case, and
  // the second byte "G" of 果 starts no "gx".
  vb::SetCodePage(950);
  EXPECT_EQ(f.FormatCaps("SELECT \xAA\x47 FROM \xAA\x67", 0, 1, 1), "SELECT \xAA\x47 FROM \xAA\x67");
  EXPECT_EQ(f.FormatCaps("SELECT \xAA\x47x FROM gx", 0, 1, 1), "SELECT \xAA\x47x FROM GX");
  vb::SetCodePage(0);
}

// Literals of Thai, Vietnamese and Hebrew syllables too long for a line, at each offset from the
// cut: no piece of the code begins with a combining mark, parted from its letter, and the pieces
// join to the statement.
TEST(SQLFormatter, NoPieceStartsWithACombiningMark) {
  const struct {
    unsigned codePage;
    std::string syllable;
  } cases[] = {{874, "\xB7\xD5\xE8"}, {874, "\xA1\xD1\xE9"}, {1258, "\xEA\xCC"}, {1255, "\xF9\xC8\xD1"}};
  clsSQLFormatter f;
  for (const auto& c : cases) {
    vb::SetCodePage(c.codePage);
    for (std::size_t offset = 0; offset < 3; ++offset) {
      std::string word(offset, 'x');
      while (word.size() < 1100) word += c.syllable;  // longer than a line holds: cut inside
      for (const std::string& sql : {"SELECT '" + word + "' FROM t WHERE x = 1", word}) {
        SCOPED_TRACE(std::to_string(c.codePage) + " offset " + std::to_string(offset) + ": " + sql);
        std::string joined;
        const std::string code = f.FormatSQL(sql, 20, true, "strSql", true, false);
        for (const std::string& piece : Pieces(code)) {
          EXPECT_FALSE(!piece.empty() && vb::IsCombiningMark(piece[0])) << code;
          joined += piece;
        }
        EXPECT_EQ(joined, sql);
      }
    }
  }
  vb::SetCodePage(0);
}

}  // namespace
}  // namespace qv::test
