// The shared text, path, number and array helpers, and the four sorts.
#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <regex>

#include "CoreTest.h"
#include "core/AutoDocErrorRoute.h"
#include "core/modGeneral.h"
#include "support/CodePageInForce.h"
#include "support/TrailByteNames.h"
#include "vbrt/runtime/Math.h"
#include "vbrt/text/CodePage.h"
#include "win32/System.h"

namespace qv::test {
namespace {

using Strings = std::vector<std::string>;

TEST(TextHelpers, TableOfCases) {
  struct Case {
    std::string got, want;
  };
  const Case cases[] = {
      {Capitalize("  hello big world "), "Hello Big World"},
      {Capitalize("a  b"), "A  B"},  // the letter after the second blank
      {Capitalize("HeLLo wORLD"), "HeLLo WORLD"},
      {Capitalize(""), ""},
      {RemoveSingleAmps("Save && Exit"), "Save & Exit"},
      {RemoveSingleAmps("&File"), "File"},
      {RemoveSingleAmps("a&&b"), "a&b"},
      {RemoveSingleAmps("Exit&"), "Exit"},
      {RemoveSingleAmps("&a&b"), "ab"},
      {RemoveSingleAmps("Plain"), "Plain"},
      {ReturnStringFromUpperCase("txtFirstName"), "FirstName"},
      {ReturnStringFromUpperCase("lower"), "lower"},
      {ReturnStringFromUpperCase(""), ""},
      {RemoveBracket("Tab(3)"), "Tab"},
      {RemoveBracket("NoBracket"), "NoBracket"},
      {ReverseStringByChar("a, b, c", ","), "c, b,a"},
      {ReverseStringByChar("   ", ","), ""},
      {ReverseStringByChar("Dim a\r\nDim b", "\r\n"), "Dim b\r\nDim a"},
      {AddBlankSpaceToTextInMultiLineTextBoxString("a\r\nb\r\n"), "a \r\nb \r\n"},
      {DoubleQuotesForSQL("O'Neil's"), "O''Neil''s"},
      {MakeKey("12"), "X12"},
      {GetKey("X12"), "12"},
      {GetKey(""), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);

  EXPECT_FALSE(HasLowerCaseLetter("MAX_ITEMS"));
  EXPECT_TRUE(HasLowerCaseLetter("Max"));
  // In 950 the second bytes of 如果 (A670 AA47) are "p" and "G", which are no letters of their own.
  vb::SetCodePage(950);
  EXPECT_EQ(ReturnStringFromUpperCase("\xA6\x70\xAA\x47Go"), "Go");
  EXPECT_FALSE(HasLowerCaseLetter("\xA6\x70X"));
  vb::SetCodePage(0);
  EXPECT_FALSE(IsLetter(""));
  EXPECT_FALSE(IsLetter("9"));
  EXPECT_TRUE(IsLetter("Q"));
  EXPECT_FALSE(IsLetter("\xC9t\xE9"));  // an accented letter is not one of a to z
}

TEST(PathHelpers, TableOfCases) {
  struct Case {
    std::string got, want;
  };
  const Case cases[] = {
      {AddSlashToPath(" C:\\Proj "), "C:\\Proj\\"},
      {AddSlashToPath("C:\\Proj\\ "), "C:\\Proj\\"},
      {AddSlashToPath("   "), ""},
      {GetPath("C:\\Proj\\a.bas"), "C:\\Proj\\"},
      {GetPath("a.bas"), "a.bas"},
      {GetPathOnly("a.bas"), ""},
      {GetPathOnly("C:\\Proj\\a.bas"), "C:\\Proj\\"},
      {GetFileNameOnly("a.bas"), "a.bas"},
      {GetFileNameOnly("C:\\Proj\\a.bas"), "a.bas"},
      // The IDE reports files on this system with "/"; a path splits at either separator.
      {GetPath("/home/ann/My Projects/App/a.bas"), "/home/ann/My Projects/App/"},
      {GetPathOnly("/home/ann/My Projects/App.vbp"), "/home/ann/My Projects/"},
      {GetPathOnly("C:\\Proj/sub\\a.bas"), "C:\\Proj/sub\\"},
      {GetFileNameOnly("/home/ann/App/a.bas"), "a.bas"},
      {AddSlashToPath("/home/ann/App/"), "/home/ann/App/"},
      {AddSlashToPath("/home/ann/App"), "/home/ann/App\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// A file named after a project or component stays in its folder whatever the name: a name that
// is a path, or a step out, is refused as a bad file name; any other is the file's name as it is.
TEST(PathHelpers, FilesNamedAfterANameStayInTheirFolder) {
  for (const char* name : {"../x", "..\\x", "/abs", "..", ".", "", "a\\..\\..\\b"}) {
    try {
      FileInFolder("/home/ann/App/", name);
      ADD_FAILURE() << name;
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.Number, 52) << name;
      EXPECT_EQ(e.Description, "Bad file name or number: " + std::string(name));
    }
  }
  for (const char* name : {"C:x_Stats.txt", "a\"b.txt", ".._Stats.txt", "Orders_Tasks.csv"})
    EXPECT_EQ(FileInFolder("/home/ann/App/", name), "/home/ann/App/" + std::string(name));
}

// A folder or file named in a double-byte code page splits only at a separator of its own: the
// second byte of 表 or 許 is "\\" (Project Stats, the documentor, the scripter and Custom
// Utilities name their files through these).
TEST(PathHelpers, NamesInADoubleByteCodePageSplitAtTheirOwnSeparators) {
  for (const auto& row : qvtest::kTrailByteNames) {
    qvtest::CodePageInForce page(row.codePage);
    SCOPED_TRACE(row.shown);
    const std::string& w = row.word;
    const std::string file = "abc\\" + w + "\\" + w + "Mt010.vbp";
    EXPECT_EQ(GetPath(file), "abc\\" + w + "\\");
    EXPECT_EQ(GetPathOnly(file), "abc\\" + w + "\\");
    EXPECT_EQ(GetFileNameOnly(file), w + "Mt010.vbp");
    EXPECT_EQ(GetFileNameOnly("abc/" + w + ".exe"), w + ".exe");
    EXPECT_EQ(AddSlashToPath("abc\\" + w), "abc\\" + w + "\\");
    EXPECT_EQ(FileInFolder("/home/ann/", w + ".sql"), "/home/ann/" + w + ".sql");
    EXPECT_EQ(ReturnStringFromUpperCase("str" + w + "Name"), "Name");
    EXPECT_EQ(ReturnStringFromUpperCase(w), w);
  }
}

// A cell a spreadsheet would run as a formula, or split at a tab, comma, quote or line break, is
// written as the text it is; any other as it stands.
TEST(TextHelpers, SpreadsheetFieldsAreTextAndStayOneCell) {
  const struct {
    std::string text;
    char separator;
    std::string want;
  } cases[] = {
      {"=cmd|' /C calc'!A0", '\t', "\"'=cmd|' /C calc'!A0\""},
      {"@SUM(1+1)", '\t', "\"'@SUM(1+1)\""},
      {"+1\t-2", '\t', "\"'+1\t-2\""},
      {"\t-2", '\t', "\"'\t-2\""},
      {"a\tb", '\t', "\"a\tb\""},
      {"a,b", '\t', "a,b"},
      {"a,b", ',', "\"a,b\""},
      {"say \"hi\"", '\t', "\"say \"\"hi\"\"\""},
      {"clsCustomer", '\t', "clsCustomer"},
      {"Standard Module", ',', "Standard Module"},
      {"", '\t', ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SpreadsheetField(c.text, c.separator), c.want) << c.text;
}

TEST(NumberHelpers, FloorLeadingZerosAndRandomValues) {
  EXPECT_EQ(Floor(1234, 100), 1200);
  EXPECT_EQ(Floor(-50, 100), -100);
  EXPECT_EQ(Floor(1234, -100), 1200);
  EXPECT_EQ(Floor(-0.5f, 1), -1);
  EXPECT_EQ(Floor(12.6f, 0), 13);
  EXPECT_EQ(LeadingZeros(8, 5), "000");
  EXPECT_EQ(LeadingZeros(2, 5), "");

  const std::regex hex("&H[0-9A-F]{7,8}");
  for (int i = 0; i < 200; ++i) {
    const std::string text = GetRandomHexNumber();
    ASSERT_TRUE(std::regex_match(text, hex)) << text;
    const long value = std::stol(text.substr(2), nullptr, 16);
    EXPECT_EQ(value % 0x10000, 0);
    EXPECT_GE(value, 0x1000000);
    EXPECT_LE(value, 0x7FFF0000);
  }

  const std::string guid = GetRandomGuid();
  ASSERT_EQ(guid.size(), 38u);
  EXPECT_TRUE(std::regex_match(guid, std::regex("\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}")));
  win32::FailNextCoCreateGuid(1);
  EXPECT_EQ(GetRandomGuid(), "");
}

TEST(ArrayHelpers, MoveArrayElementsSplitsAndShifts) {
  Strings three{"SELECT a FROM t", "", ""};
  MoveArrayElements(three, 0, 10);
  EXPECT_EQ(three, (Strings{"SELECT a ", "FROM t", ""}));

  Strings five{"x", "ab", "c", "", ""};
  MoveArrayElements(five, 1, 2);
  EXPECT_EQ(five, (Strings{"x", "a", "b", "c", ""}));

  Strings tooFar{"ab", "", ""};
  MoveArrayElements(tooFar, 1, 2);  // index above the upper bound less 2: nothing changes
  EXPECT_EQ(tooFar, (Strings{"ab", "", ""}));
}

TEST(HtmlTags, ShownNotInterpreted) {
  const std::pair<const char*, const char*> cases[] = {
      {"<TD>x</td>", "&lt;TD&gt;x&lt;/td&gt;"},
      {"If a<b Then", "If a&lt;b Then"},
      {"s = \"&amp;\" & \"</{0}>{1}\"", "s = &quot;&amp;amp;&quot; &amp; &quot;&lt;/&#123;0&#125;&gt;&#123;1&#125;&quot;"},
      {"' <!-- x", "&#39; &lt;!-- x"},
      {"x' onmouseover='alert(1)", "x&#39; onmouseover=&#39;alert(1)"},
      {"<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert(1)&gt;"},
      {"Caf\xE9 {ProcedureCode}", "Caf\xE9 &#123;ProcedureCode&#125;"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(ProcessStringForHTMLTags(text, false), shown) << text;
  // In 932 the second byte of ボ (837B) is "{": the character is shown whole.
  vb::SetCodePage(932);
  EXPECT_EQ(ProcessStringForHTMLTags("' \x83\x7B{x}", false), "&#39; \x83\x7B&#123;x&#125;");
  vb::SetCodePage(0);
}

class SortTest : public CoreTest {};

TEST_F(SortTest, EachVariantOrdersByItsKey) {
  Strings a{"b", "B", "a"};
  QuickSort(a, 0, 2);
  EXPECT_EQ(a, (Strings{"B", "a", "b"}));

  Strings b{"b", "B", "a"};
  QuickInsensitiveSort(b, 0, 2);
  EXPECT_EQ(b[0], "a");
  EXPECT_THAT((Strings{b[1], b[2]}), ::testing::UnorderedElementsAre("b", "B"));

  Strings lines{"    c", "a", "", "  b", "d", ""};
  QuickTrimmedSort(lines, 0, 5);
  EXPECT_EQ(lines, (Strings{"", "", "a", "  b", "    c", "d"}));

  Strings rows{"<a href=\"Module (m) Procedure (zeta).html\">zeta</a>",
               "<a href=\"Module (m) Procedure (Alpha).html\">Alpha</a>"};
  QuickSort_Table(rows, 0, 1, "Procedure");
  EXPECT_NE(rows[0].find("Alpha"), std::string::npos);
  EXPECT_EQ(ExtractValue("x Module (modMain) Module Variable (mlngCount).html y", "Module"), "mlngCount");
  EXPECT_EQ(ExtractValue("row", "Other"), "row");
  EXPECT_TRUE(reports.empty());
}

TEST_F(SortTest, SubRangesAndBadBounds) {
  Strings a{"z", "c", "b", "a"};
  QuickSort(a, 1, 3);
  EXPECT_EQ(a, (Strings{"z", "a", "b", "c"}));
  QuickSort(a, 2, 2);
  QuickSort(a, 3, 1);
  EXPECT_EQ(a, (Strings{"z", "a", "b", "c"}));
  EXPECT_TRUE(reports.empty());

  QuickSort(a, 0, 9);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Number, 9);
  EXPECT_EQ(reports[0].Source, ".modGeneral.QuickSort");
  EXPECT_EQ(a, (Strings{"z", "a", "b", "c"}));
}

TEST_F(SortTest, LargeListsOfEqualKeysSortFastAndKeepEveryElement) {
  // The blank lines of a big selection: a plain quicksort would recurse once per element.
  Strings lines(200000, "");
  for (size_t i = 0; i < lines.size(); i += 1000) lines[i] = "  x" + std::to_string(i % 7);
  Strings expected = lines;
  const auto start = std::chrono::steady_clock::now();
  QuickTrimmedSort(lines, 0, static_cast<long>(lines.size()) - 1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end(), [](const std::string& l, const std::string& r) {
    return l.substr(std::min(l.size(), l.find_first_not_of(' '))) < r.substr(std::min(r.size(), r.find_first_not_of(' ')));
  }));
  std::sort(lines.begin(), lines.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(lines, expected);
}

TEST_F(SortTest, DocumentorFlagRoutesTheReportToItsWindow) {
  std::vector<std::pair<vb::VbError, AutoDocErrorData>> shown;
  auto previous = SetAutoDocErrorReporter(
      [&](const vb::VbError& e, const AutoDocErrorData& d) { shown.emplace_back(e, d); });
  const std::string got = GuardRouted("modGeneral", "ProcessStringForHTMLTags", true, std::string(),
                                      [] { return AutoDocErrorData{"", "module text", "0", ""}; },
                                      []() -> std::string { vb::Raise(5, "X"); });
  SetAutoDocErrorReporter(std::move(previous));
  EXPECT_EQ(got, "");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first.Source, "X.modGeneral.ProcessStringForHTMLTags");
  EXPECT_EQ(shown[0].second.ModCode, "module text");
  EXPECT_TRUE(reports.empty());

  // Without the documentor's window the report still reaches the common one.
  GuardRouted("modGeneral", "P", true, 0, [] { return AutoDocErrorData{}; }, []() -> int { vb::Raise(5, "X"); });
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Source, "X.modGeneral.P");
}

}  // namespace
}  // namespace qv::test
