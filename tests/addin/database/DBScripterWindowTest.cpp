// The DB Scripter window's lists and buttons on a real SQLite source, and its options dialog.
#include <gtest/gtest.h>

#include "core/WindowTest.h"
#include "database/frmDBScripter.h"
#include "database/frmDBScripterOptions.h"
#include "forms/Automation.h"
#include "support/OdbcSources.h"

namespace qv::test {
namespace {

namespace va = vb::automation;

// Drives the DB Scripter window and its options dialog through automation calls that name each
// control, then checks the same form objects directly. Every test starts with a new SQLite source,
// Shop, holding three empty tables, so list contents and order are known in advance. The first
// test carries one sequence of moves through both lists, each step starting from the lists and
// selection the previous one left. The second goes from stored options to the dialog, back to the
// store through OK, and on into the main window.
class DBScripterWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    sources = std::make_unique<qvtest::OdbcSources>(dir_ / "odbc");
    sources->AddSqlite("Shop");
    qvtest::OdbcSources::Run("Shop", {"CREATE TABLE A(ID int)", "CREATE TABLE B(ID int)", "CREATE TABLE C(ID int)"});
  }
  // The base teardown runs first, so the data source outlives whatever it does.
  void TearDown() override {
    WindowTest::TearDown();
    sources.reset();
  }
  frmDBScripter& Open() {
    auto& w = vb::FormInstance<frmDBScripter>();
    w.SetUpForm();
    w.Show();
    return w;
  }
  // Joins the texts with no separator: with one-letter table names, "CB" shows both which rows are
  // there and their order, and an empty list gives "".
  static std::string Items(const vb::ListView& list) {
    std::string out;
    for (const auto& item : list.ListItems()) out += item->Text;
    return out;
  }

  std::unique_ptr<qvtest::OdbcSources> sources;
};

TEST_F(DBScripterWindowTest, MovesAndOrdersTables) {
  auto& w = Open();
  va::Pick("frmDBScripter.cboDsns", "Shop");
  EXPECT_EQ(Items(w.lvwAllTables), "ABC");
  EXPECT_TRUE(w.cmdMoveTableToScriptTables.Enabled());
  EXPECT_FALSE(w.cmdUp.Enabled());

  va::Pick("frmDBScripter.lvwAllTables", "B");
  va::Click("frmDBScripter.cmdMoveTableToScriptTables");
  EXPECT_EQ(w.lvwAllTables.SelectedItem()->Text, "C");  // the item now at the removed one's place
  // Nothing is picked in between, so this click moves C only because the selection passed to it.
  va::Click("frmDBScripter.cmdMoveTableToScriptTables");
  EXPECT_EQ(w.lvwAllTables.SelectedItem()->Text, "A");  // the last, when the removed one was last
  EXPECT_EQ(Items(w.lvwScriptTables), "BC");
  EXPECT_TRUE(w.cmdUp.Enabled());

  va::Pick("frmDBScripter.lvwScriptTables", "C");
  va::Click("frmDBScripter.cmdUp");
  EXPECT_EQ(Items(w.lvwScriptTables), "CB");
  va::Click("frmDBScripter.cmdUp");  // already first
  // Also shows that the selection travels with C: had it stayed on the second row, this click
  // would have raised B and given "BC".
  EXPECT_EQ(Items(w.lvwScriptTables), "CB");
  va::Click("frmDBScripter.cmdDown");
  va::Click("frmDBScripter.cmdDown");  // already last
  EXPECT_EQ(Items(w.lvwScriptTables), "BC");
  EXPECT_EQ(w.lvwScriptTables.SelectedItem()->Text, "C");

  // Back to the end of the other list.
  va::Click("frmDBScripter.cmdScriptTableToAllTables");
  EXPECT_EQ(Items(w.lvwAllTables), "AC");
  va::Click("frmDBScripter.cmdMoveToAllTables");
  EXPECT_EQ(Items(w.lvwAllTables), "ACB");
  EXPECT_FALSE(w.cmdCreateScript.Enabled());
  va::Click("frmDBScripter.cmdMoveAllToScript");
  EXPECT_EQ(Items(w.lvwScriptTables), "ACB");
  // The file box's starting text is not set here, so the expected state is derived from it.
  EXPECT_EQ(w.cmdCreateScript.Enabled(), !w.txtFile.Text().empty());
  va::SetValue("frmDBScripter.txtFile", "  ");
  EXPECT_FALSE(w.cmdCreateScript.Enabled());

  // Typed characters and label edits do nothing to the tables list.
  va::Click("frmDBScripter.cmdMoveToAllTables");
  va::Pick("frmDBScripter.lvwAllTables", "A");
  // A list view's type-ahead would jump to C on this key.
  va::Keys("frmDBScripter.lvwAllTables", "c");
  EXPECT_EQ(w.lvwAllTables.SelectedItem()->Text, "A");
  EXPECT_FALSE(w.lvwAllTables.StartLabelEdit());

  // Picking the source again empties the script list.
  va::Click("frmDBScripter.cmdMoveAllToScript");
  va::Pick("frmDBScripter.cboDsns", "Shop");
  EXPECT_EQ(Items(w.lvwScriptTables), "");
  EXPECT_FALSE(w.cmdUp.Enabled());
}

TEST_F(DBScripterWindowTest, OptionsStoreTimeoutsClearDownAndAnEncipheredPassword) {
  Options::WriteText("DDaScDP116", "plain-old");  // as an older version stored it
  Options::WriteText("DDaScOA114", "0");
  auto& d = vb::FormInstance<frmDBScripterOptions>();
  d.Show();
  EXPECT_EQ(d.txtPassword.Text(), "plain-old");
  EXPECT_EQ(d.txtPassword.PasswordChar(), '*');
  struct Case {
    const char* typed;
    const char* left;
  };
  // "0" falls back to 30 but "00" stays, so the rule is not a test for numeric zero. The last case
  // leaves 123, the value expected in the store after OK.
  for (const Case& c : {Case{"", "30"}, Case{"0", "30"}, Case{"00", "00"}, Case{"5", "5"}, Case{"1234", "123"}}) {
    va::Keys("frmDBScripterOptions.txtConnTimeout", "{HOME}+{END}{DEL}");
    if (*c.typed) va::Keys("frmDBScripterOptions.txtConnTimeout", c.typed);
    // Moving the focus away makes the timeout box apply its rule for leaving.
    d.txtCommTimeout.SetFocus();
    EXPECT_EQ(d.txtConnTimeout.Text(), c.left) << c.typed;
  }
  va::SetValue("frmDBScripterOptions.cboClearDown", "Clear Down Script Tables");
  // The semicolon and "Pwd=" are connection string syntax; the password must still come back whole
  // in the main window.
  va::SetValue("frmDBScripterOptions.txtPassword", "Sesame;Pwd=x");
  va::Click("frmDBScripterOptions.cmdOK");
  EXPECT_EQ(Option("DDaScOA114"), "1");
  EXPECT_EQ(Option("aiwera45dieuf"), "123");
  EXPECT_EQ(Option("DDaScDP116").find("Sesame"), std::string::npos);
  EXPECT_EQ(Option("DDaScDP116").rfind("enc:", 0), 0u);

  auto& w = Open();
  EXPECT_EQ(w.cboClearDown.Text(), "Clear Down Script Tables");
  EXPECT_EQ(w.txtPassword.Text(), "Sesame;Pwd=x");

  // Cancel writes nothing.
  const std::string before = Snapshot();
  // Set up before the menu click, because a modal dialog holds that click until it closes.
  driver.Modal("frmDBScripterOptions", [] {
    va::SetValue("frmDBScripterOptions.txtUsername", "someone");
    va::Click("frmDBScripterOptions.cmdCancel");
  });
  va::Click("frmDBScripter.mnuDBScriptier");
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
}  // namespace qv::test
