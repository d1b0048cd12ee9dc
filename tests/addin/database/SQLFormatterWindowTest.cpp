// The SQL Formatter window and its options dialog: colouring, the text-box rules, the menu that
// opens the options, and what the dialog stores.
#include <gtest/gtest.h>

#include <string>

#include "codemodel/VbLimits.h"
#include "core/WindowTest.h"
#include "database/frmSQLFormatter.h"
#include "database/frmSQLFormatterOptions.h"
#include "forms/Automation.h"
#include "host/frmTimerForm.h"
#include "vbrt/Clipboard.h"

namespace qv::test {
namespace {

namespace va = vb::automation;

constexpr long kBlue = 0xFF0000;  // RGB(0, 0, 255)
constexpr long kGrey = 0x808080;

class SQLFormatterWindowTest : public WindowTest {
 protected:
  frmSQLFormatter& Open() {
    auto& window = vb::FormInstance<frmSQLFormatter>();
    window.SetUpForm();
    window.Show();
    return window;
  }
  // The colour of the first character of `word` in the box.
  static long ColourOf(const vb::RichTextBox& box, const std::string& word) {
    return box.Colors().at(box.Text().find(word));
  }
};

TEST_F(SQLFormatterWindowTest, ColoursKeywordsOperatorsAndKeepsWhatWasTyped) {
  auto& w = Open();
  va::SetValue("frmSQLFormatter.txtOldSQL", "where x = 1 AND y <> 2 Alias \\{z}");
  // Keywords recased to the stored choice (upper case) and blue; operators and logical words grey;
  // a keyword's letters inside a longer name ("Alias ") are no keyword; the backslash and braces
  // are shown as typed.
  EXPECT_EQ(w.txtOldSQL.Text(), "WHERE x = 1 AND y <> 2 Alias \\{z}");
  EXPECT_EQ(ColourOf(w.txtOldSQL, "WHERE"), kBlue);
  EXPECT_EQ(ColourOf(w.txtOldSQL, "="), kGrey);
  EXPECT_EQ(ColourOf(w.txtOldSQL, "AND"), kGrey);
  EXPECT_EQ(ColourOf(w.txtOldSQL, "<>"), kGrey);
  EXPECT_EQ(ColourOf(w.txtOldSQL, "as \\"), 0);
  EXPECT_EQ(ColourOf(w.txtOldSQL, "Ali"), 0);
  EXPECT_EQ(ColourOf(w.txtOldSQL, "x"), 0);
  EXPECT_EQ(w.txtOldSQL.SelLength(), 0);

  // Lower-case keywords when chosen so.
  Options::WriteText("rdfh311dfhds", "1");
  va::SetValue("frmSQLFormatter.txtOldSQL", "Select a From b");
  EXPECT_EQ(w.txtOldSQL.Text(), "select a from b");
  // A choice with no written form leaves the text as it is (and reports the error).
  Options::WriteText("rdfh311dfhds", "7");
  va::SetValue("frmSQLFormatter.txtOldSQL", "Select a");
  EXPECT_EQ(w.txtOldSQL.Text(), "Select a");
  EXPECT_FALSE(reports.empty());
}

TEST_F(SQLFormatterWindowTest, FormatKeepsTheDeclarationTextAndEmptiesDisableFormat) {
  Options::WriteText("SFVN123", "strSql");  // the declaration the colouring recognises
  auto& w = Open();
  vb::Clipboard().SetText("before");
  va::SetValue("frmSQLFormatter.txtOldSQL", "select \"a\" from b");
  va::Click("frmSQLFormatter.cmdFormat");
  EXPECT_EQ(w.txtNewSQL.Text(), "Dim strSql As String \r\n\r\nstrSql = \"SELECT 'a' FROM b\"");
  EXPECT_EQ(ColourOf(w.txtNewSQL, "Dim"), kBlue);
  EXPECT_EQ(ColourOf(w.txtNewSQL, "strSql"), 0);
  EXPECT_EQ(ColourOf(w.txtNewSQL, " As String"), kBlue);
  EXPECT_EQ(vb::Clipboard().GetText(), "before");

  // A blank box is refilled with empty lines and Format SQL is disabled until text comes.
  va::SetValue("frmSQLFormatter.txtOldSQL", "   ");
  EXPECT_FALSE(w.cmdFormat.Enabled());
  EXPECT_EQ(w.txtOldSQL.Text().size(), 174u * 2);
  va::SetValue("frmSQLFormatter.txtOldSQL", "select");
  EXPECT_TRUE(w.cmdFormat.Enabled());

  // A line length that is no number ends in an error report; the output box draws again.
  w.txtLineLen.Text("x");
  va::Click("frmSQLFormatter.cmdFormat");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Source.find(".frmSQLFormatter.cmdFormat_Click") != std::string::npos, true);
}

// Quoted text keeps its case in both boxes, also where the code cuts a literal over two lines.
TEST_F(SQLFormatterWindowTest, QuotedTextIsShownAndWrittenAsTyped) {
  auto& w = Open();
  va::SetValue("frmSQLFormatter.txtOldSQL",
               "select a from t where note = 'in order to set a table' and [Order Lines] = \"or not\"");
  EXPECT_EQ(w.txtOldSQL.Text(),
            "SELECT a FROM t WHERE note = 'in order to set a table' AND [Order Lines] = \"or not\"");
  EXPECT_EQ(ColourOf(w.txtOldSQL, "in order"), 0);
  w.txtLineLen.Text("40");
  va::Click("frmSQLFormatter.cmdFormat");
  const std::string code = w.txtNewSQL.Text();
  EXPECT_NE(code.find("'in order \" _\r\n"), std::string::npos) << code;
  EXPECT_NE(code.find("& \"to set a table' AND [Order Lines] = 'or \" _\r\n"), std::string::npos) << code;
  EXPECT_EQ(ColourOf(w.txtNewSQL, "set a table"), 0);
}

// Pasted text whose lines end with an LF alone: each LF is a line break in the box, and the
// words on either side stay apart when formatted.
TEST_F(SQLFormatterWindowTest, ABareLineFeedIsALineBreak) {
  auto& w = Open();
  va::SetValue("frmSQLFormatter.txtOldSQL", "SELECT Name\nFROM Customers\nWHERE ID = 1\r\nAND x = 2");
  EXPECT_EQ(w.txtOldSQL.Text(), "SELECT Name\r\nFROM Customers\r\nWHERE ID = 1\r\nAND x = 2");
  va::Click("frmSQLFormatter.cmdFormat");
  EXPECT_NE(w.txtNewSQL.Text().find("SELECT Name FROM Customers WHERE ID = 1 AND x = 2"), std::string::npos)
      << w.txtNewSQL.Text();
}

// Format SQL builds the statement that was typed: tabs and line breaks stand between words as
// blanks, but stay in quoted text and end a -- comment; only double quotes that delimit text become
// single ones; keywords are whole words outside quotes and comments.
TEST_F(SQLFormatterWindowTest, FormatBuildsTheStatementThatWasTyped) {
  auto& w = Open();
  w.txtLineLen.Text("999");
  const struct {
    const char* typed;
    const char* built;  // the assignment line of the code
  } cases[] = {
      {"select\tid,\tname\tfrom\ttabbed", "strSql = \"SELECT id, name FROM tabbed\""},
      {"select 'tab\tinside' from t", "strSql = \"SELECT 'tab\" & vbTab & \"inside' FROM t\""},
      {"select 'two\r\nlines' from t", "strSql = \"SELECT 'two\" & vbCrLf & \"lines' FROM t\""},
      {"select id, name -- the name\r\nfrom customers\r\nwhere id > 100",
       "strSql = \"SELECT id, name -- the name\" & vbCrLf & \" FROM customers WHERE id > 100\""},
      {"select x from t where pwd = 'say \"hi\"' and [a\"b] = 1 /* \"c\" */",
       "strSql = \"SELECT x FROM t WHERE pwd = 'say \"\"hi\"\"' AND [a\"\"b] = 1 /* \"\"c\"\" */\""},
      {"select x from t where a = \"it's \"\"so\"\"\"", "strSql = \"SELECT x FROM t WHERE a = 'it''s \"\"so\"\"'\""},
      {"select login as a, joint from t where cannot and isnull and x",
       "strSql = \"SELECT login AS a, joint FROM t WHERE cannot AND isnull AND x\""},
      {"select a /* it's text */ from t where x = 1 and y = 2",
       "strSql = \"SELECT a /* it's text */ FROM t WHERE x = 1 AND y = 2\""},
      // PostgreSQL's quoting: dollar-quoted text keeps its case, its tabs and its double quotes;
      // after E'...' with an escaped quote the statement goes on outside quotes.
      {"select $$ from\t\"where\" 'it''s $$ from t", "strSql = \"SELECT $$ from\" & vbTab & \"\"\"where\"\" 'it''s $$ FROM t\""},
      {"select E'it\\'s' from t where x = 1", "strSql = \"SELECT E'it\\'s' FROM t WHERE x = 1\""},
      {"select a -- it's from t\r\nfrom t", "strSql = \"SELECT a -- it's from t\" & vbCrLf & \" FROM t\""},
  };
  for (const auto& c : cases) {
    va::SetValue("frmSQLFormatter.txtOldSQL", c.typed);
    va::Click("frmSQLFormatter.cmdFormat");
    const std::string code = w.txtNewSQL.Text();
    EXPECT_EQ(code.substr(code.find("strSql =")), c.built) << c.typed;
  }
  // The code box colours the keyword after a comment's line break, not the comment.
  EXPECT_EQ(ColourOf(w.txtNewSQL, "FROM"), kBlue);
  EXPECT_EQ(ColourOf(w.txtNewSQL, "from t\""), 0);
  // So does the input box, also where a line ends with an LF alone.
  va::SetValue("frmSQLFormatter.txtOldSQL", "select a -- it's from t\nfrom t");
  EXPECT_EQ(w.txtOldSQL.Text(), "SELECT a -- it's from t\r\nFROM t");
  EXPECT_EQ(ColourOf(w.txtOldSQL, "FROM"), kBlue);
  // A statement just shorter than the line length whose quotes, doubled, would pass what VB takes
  // on one line is cut over several.
  std::string columns = "select ";
  for (int i = 0; columns.size() < 960; ++i) columns += (i ? ", [c" : "[c") + std::to_string(1000 + i) + "\"]";
  va::SetValue("frmSQLFormatter.txtOldSQL", columns);
  va::Click("frmSQLFormatter.cmdFormat");
  EXPECT_EQ(VbLimitBreach(w.txtNewSQL.Text()), "") << w.txtNewSQL.Text();
  EXPECT_NE(w.txtNewSQL.Text().find(" _\r\n       & \""), std::string::npos);
  EXPECT_TRUE(reports.empty());
}

// After PostgreSQL's E'..\'..' text, a quoted literal holding keywords keeps its case in both
// boxes, whichever case the keywords are set to; the keywords outside quotes take it.
TEST_F(SQLFormatterWindowTest, ALiteralAfterEscapedTextKeepsItsCase) {
  auto& w = Open();
  w.txtLineLen.Text("999");
  const char* const written[] = {"SELECT", "select", "Select"};
  for (int choice = 0; choice < 3; ++choice) {
    Options::WriteText("rdfh311dfhds", std::to_string(choice));
    const std::string keyword = written[choice];
    va::SetValue("frmSQLFormatter.txtOldSQL", "");  // the same text again would change nothing
    va::SetValue("frmSQLFormatter.txtOldSQL", "select E'it\\'s' as a from t where x = 'Select From Where' ");
    EXPECT_EQ(w.txtOldSQL.Text(), keyword + " E'it\\'s' " + (choice == 0 ? "AS" : choice == 1 ? "as" : "As") +
                                      " a " + (choice == 0 ? "FROM" : choice == 1 ? "from" : "From") + " t " +
                                      (choice == 0 ? "WHERE" : choice == 1 ? "where" : "Where") +
                                      " x = 'Select From Where' ")
        << choice;
    EXPECT_EQ(ColourOf(w.txtOldSQL, "Select From"), 0) << choice;
    va::Click("frmSQLFormatter.cmdFormat");
    const std::string code = w.txtNewSQL.Text();
    EXPECT_NE(code.find("x = 'Select From Where'\""), std::string::npos) << choice << "\n" << code;
    EXPECT_NE(code.find("\"" + keyword + " E'it\\'s' "), std::string::npos) << choice << "\n" << code;
  }
  EXPECT_TRUE(reports.empty());
}

TEST_F(SQLFormatterWindowTest, FormatTicksTheClipboardRingAtOnce) {
  auto& timer = vb::FormInstance<frmTimerForm>();
  timer.UsingClipboardRing = true;
  gstrClipboardRing[1].clear();
  Open();
  va::SetValue("frmSQLFormatter.txtOldSQL", std::string(60, 'x'));
  va::Click("frmSQLFormatter.cmdFormat");
  EXPECT_EQ(gstrClipboardRing[1], vb::Clipboard().GetText());
  EXPECT_NE(gstrClipboardRing[1].find("xxxx"), std::string::npos);
}

TEST_F(SQLFormatterWindowTest, TextBoxRulesOnLeaving) {
  auto& w = Open();
  struct Case {
    const char* typed;
    const char* left;
  };
  for (const Case& c : {Case{"5", "20"}, Case{"", "20"}, Case{"19", "20"}, Case{"20", "20"}, Case{"999", "999"}}) {
    va::Keys("frmSQLFormatter.txtLineLen", "{HOME}+{END}{DEL}");
    if (*c.typed) va::Keys("frmSQLFormatter.txtLineLen", c.typed);
    w.txtVar.SetFocus();
    EXPECT_EQ(w.txtLineLen.Text(), c.left) << c.typed;
  }
  va::Keys("frmSQLFormatter.txtLineLen", "{HOME}+{END}{DEL}9a-.1234");
  EXPECT_EQ(w.txtLineLen.Text(), "912");  // digits only, three at most
  va::Keys("frmSQLFormatter.txtVar", "{HOME}+{END}{DEL}  ");
  EXPECT_EQ(w.txtVar.Text(), "");  // spaces are no name characters
  w.txtLineLen.SetFocus();
  EXPECT_EQ(w.txtVar.Text(), "strSql");
}

TEST_F(SQLFormatterWindowTest, OptionsDialogTableNameRuleOkAndCancel) {
  Options::WriteText("adf315he", "3");
  Options::WriteText("sq317strhgsrthar", "2");
  Options::WriteText("SFVN123", "");
  auto& d = vb::FormInstance<frmSQLFormatterOptions>();
  d.Show();
  EXPECT_TRUE(d.cboChar.Enabled());
  EXPECT_EQ(d.cboChar.Text(), "2");
  EXPECT_EQ(d.txtVariableName.Text(), "");
  va::SetValue("frmSQLFormatterOptions.cboTableName", "Upper Case");
  EXPECT_FALSE(d.cboChar.Enabled());
  va::SetValue("frmSQLFormatterOptions.cboTableName", "Initial Caps.");
  EXPECT_EQ(d.cboChar.Text(), "4");

  // Cancel after changes stores nothing.
  const std::string before = Snapshot();
  va::SetValue("frmSQLFormatterOptions.chkLeftAlignSQL", "1");
  va::Click("frmSQLFormatterOptions.cmdCancel");
  EXPECT_EQ(Snapshot(), before);

  // OK with a table case other than initial capitals leaves the capital position alone.
  d.Show();
  va::SetValue("frmSQLFormatterOptions.cboTableName", "Lower Case");
  va::SetValue("frmSQLFormatterOptions.cboReservedWords", "Initial Caps.");
  va::Click("frmSQLFormatterOptions.cmdOK");
  EXPECT_EQ(Option("adf315he"), "2");
  EXPECT_EQ(Option("rdfh311dfhds"), "2");
  EXPECT_EQ(Option("sq317strhgsrthar"), "2");
  EXPECT_EQ(Option("sergewrtg394terwtwertewr"), "1");
  EXPECT_EQ(Option("SFVN123"), "");  // the empty name as the box held it

  // The resize rules: height held, width at least 5505.
  d.Move(0, 0, 4000, 5000);
  EXPECT_EQ(d.Height(), 3810);
  EXPECT_EQ(d.Width(), 5505);

  // A name stored with a line break is shown, and written back, up to the break.
  vb::Unload(d);
  Options::WriteText("SFVN123", "strQuery\r\nDim x");
  auto& again = vb::FormInstance<frmSQLFormatterOptions>();
  again.Show();
  EXPECT_EQ(again.txtVariableName.Text(), "strQuery");
  va::Click("frmSQLFormatterOptions.cmdOK");
  EXPECT_EQ(Option("SFVN123"), "strQuery");
}

TEST_F(SQLFormatterWindowTest, OptionsMenuShowsTheDialogModallyThenReloadsTheWindow) {
  auto& w = Open();
  driver.Modal("frmSQLFormatterOptions", [] {
    va::SetValue("frmSQLFormatterOptions.txtLineLen", "70");
    va::Click("frmSQLFormatterOptions.cmdOK");
  });
  va::Click("frmSQLFormatter.mnuSQLFormatter");
  EXPECT_EQ(w.txtLineLen.Text(), "70");
  EXPECT_EQ(vb::Forms().Find("frmSQLFormatterOptions"), nullptr);
  w.Move(0, 0, 100, 100);
  EXPECT_EQ(w.Width(), 9300);
  EXPECT_EQ(w.Height(), 8055);
  EXPECT_EQ(w.cmdClose.Left(), 9300 - 1380);
}

}  // namespace
}  // namespace qv::test
