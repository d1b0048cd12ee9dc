// The DB Class Generator's text rules, its column editor, its options dialog, and Create's
// refusals and roll-back on a project of the stand-in IDE.
#include <gtest/gtest.h>

#include "builders/BuildersTest.h"
#include "core/modGeneral.h"
#include "database/ClassNames.h"
#include "database/frmDBClassGenerator.h"
#include "database/frmDBClassGeneratorOptions.h"
#include "forms/Automation.h"
#include "vbide/VBComponent.h"
#include "vbide/VBProject.h"
#include "support/CodePageInForce.h"
#include "support/TrailByteNames.h"
#include "vbrt/text/CodePage.h"

namespace qv::test {
namespace {

namespace va = vb::automation;

class DBClassGeneratorTest : public BuildersTest {
 protected:
  frmDBClassGenerator& Open() {
    vbe.SetActiveVBProject(project);
    auto& w = vb::FormInstance<frmDBClassGenerator>();
    w.VBInstance = &vbe;
    w.Show();
    return w;
  }
  // A column row as the listing makes it.
  static void AddRow(frmDBClassGenerator& w, const std::string& name, const std::string& type,
                     const std::string& hasDefault = "N", const std::string& value = "") {
    vb::ListItem& item = w.lvwColumns.ListItems().Add(0, {}, name);
    item.SubItems(1, name);
    item.SubItems(2, "int");
    item.SubItems(3, type);
    item.SubItems(4, hasDefault);
    item.SubItems(5, value);
    item.Checked(true);
  }
};

TEST_F(DBClassGeneratorTest, TextRules) {
  auto& w = Open();
  struct NameCase {
    const char* removeDash;
    const char* nextUpper;
    const char* result;
  };
  for (const NameCase& c : {NameCase{"0", "1", "Customer_first_name"}, NameCase{"1", "0", "Customerfirstname"},
                            NameCase{"1", "1", "CustomerFirstName"}}) {
    Options::WriteText("sdfgsdfg723djfgnsdfg", c.removeDash);
    Options::WriteText("s823dfgdfgsdfgsdfgsdfg", c.nextUpper);
    EXPECT_EQ(w.ProcessColumnName("customer_first_name"), c.result);
  }
  for (const auto& [sqlType, vbType] : std::vector<std::pair<std::string, std::string>>{
           {"VARCHAR", "String"}, {"int", "Long"}, {"tinyint", "Integer"}, {"decimal", "Double"}, {"bit", "Boolean"},
           {"smalldatetime", "Date"}, {"real", "Double"}, {"bigint", "Variant"}, {"date", "Date"}, {"time", "Date"},
           {"datetime2", "Date"}, {"datetimeoffset", "Variant"}})
    EXPECT_EQ(w.ProcessDataType(sqlType), vbType) << sqlType;
  // A decimal column's values whole: a Currency holds four decimals and 14 digits before them.
  struct DecimalCase {
    long precision, scale;
    const char* vbType;
  };
  // money counts its smallest unit in 64 bits: SQL Server's ten-thousandths are a Currency's,
  // PostgreSQL's cents reach a hundred times further.
  for (const DecimalCase& c : {DecimalCase{19, 4, "Currency"}, DecimalCase{-1, -1, "Currency"},
                               DecimalCase{19, 2, "Variant"}, DecimalCase{19, 0, "Variant"}})
    EXPECT_EQ(w.ProcessDataType("money", c.precision, c.scale), c.vbType) << c.precision << "," << c.scale;
  for (const DecimalCase& c : {DecimalCase{10, 2, "Currency"}, DecimalCase{18, 4, "Currency"},
                               DecimalCase{14, 0, "Currency"}, DecimalCase{19, 4, "Double"},
                               DecimalCase{15, 0, "Double"}, DecimalCase{12, 6, "Double"},
                               DecimalCase{-1, -1, "Double"}})
    for (const char* type : {"decimal", "NUMERIC"})
      EXPECT_EQ(w.ProcessDataType(type, c.precision, c.scale), c.vbType) << type << c.precision << "," << c.scale;
  for (const auto& [text, value] : std::vector<std::pair<std::string, std::string>>{
           {"(getdate())", "Now()"}, {"(0)", "0"}, {"('abc')", "'abc'"}, {"((1))", "(1)"},
           {"create default d as 'x'", "'x'"}, {"  ", ""}, {"x", ""}})
    EXPECT_EQ(w.ProcessDefaultValue(text), value) << text;
  EXPECT_EQ(w.ProcessHasDefault(" "), "N");
  EXPECT_EQ(w.ProcessHasDefault("(0)"), "Y");
  for (const auto& [table, cls] : std::vector<std::pair<std::string, std::string>>{
           {"tblCustomers", "clsCustomer"}, {"orders", "clsOrder"}, {"tblStatus", "clsStatu"},
           {"Address", "clsAddres"}, {"TBLThing", "clsTBLThing"}, {"tbl", "clsTBLThing"}, {"s", "clsTBLThing"},
           {"Order Details", "clsOrder_Detail"}}) {
    w.cboTables.Text(table);
    w.UpdateClassName();
    EXPECT_EQ(w.txtClassName.Text(), cls) << table;
  }
  EXPECT_TRUE(reports.empty());  // "x", "tbl" and "s" end quietly
  EXPECT_EQ(w.GetCollectionName("clsAddress", "col"), "colAddresss");
  EXPECT_EQ(w.GetCollectionName("clsorder", "col"), "colclsorders");
  EXPECT_EQ(w.GetCollectionName("clsCustomer", ""), "Customers");
}

// Names VB cannot take become VB names; the column list shows the name the class will use.
TEST_F(DBClassGeneratorTest, ColumnNamesBecomeVbNames) {
  for (const auto& [text, name] : std::vector<std::pair<std::string, std::string>>{
           {"Next Item", "Next_Item"}, {"a-b", "a_b"}, {"Weird]", "Weird"}, {"1st", "Column1st"}, {"", "Column"},
           {" [x y] ", "x_y"}, {"_id", "Column_id"}, {"Gr\xF6\xDF" "e", "Gr\xF6\xDF" "e"}, {"CustomerID", "CustomerID"}})
    EXPECT_EQ(VbNameOf(text), name) << text;
  // A double-byte character is kept whole: in 932 the second byte of 表 (955C) is a backslash.
  vb::SetCodePage(932);
  EXPECT_EQ(VbNameOf("\x95\x5C\x8E\xA6 x"), "\x95\x5C\x8E\xA6_x");
  vb::SetCodePage(0);
  auto& w = Open();
  Options::WriteText("sdfgsdfg723djfgnsdfg", "1");
  Options::WriteText("s823dfgdfgsdfgsdfgsdfg", "1");
  EXPECT_EQ(w.ProcessColumnName("next item"), "NextItem");
  EXPECT_EQ(w.ProcessColumnName("unit-price ($)"), "UnitPrice");
  vb::SetCodePage(932);  // ダ 835F: its second byte is "_"
  EXPECT_EQ(w.ProcessColumnName("\x83\x5Fx_y"), "\x83\x5FxY");
  vb::SetCodePage(0);
  Options::WriteText("sdfgsdfg723djfgnsdfg", "0");
  EXPECT_EQ(w.ProcessColumnName("next item"), "Next_item");
}

// A class named in a double-byte code page: its collection's name starts at its first capital of
// its own (the second byte of ク, 834E in 932, is "N"), and its columns' words at their own "_".
TEST_F(DBClassGeneratorTest, NamesInADoubleByteCodePageAreReadByCharacter) {
  auto& w = Open();
  Options::WriteText("sdfgsdfg723djfgnsdfg", "1");
  Options::WriteText("s823dfgdfgsdfgsdfgsdfg", "1");
  for (const auto& row : qvtest::kTrailByteNames) {
    qvtest::CodePageInForce page(row.codePage);
    SCOPED_TRACE(row.shown);
    const std::string& name = row.word;
    EXPECT_EQ(w.GetCollectionName(name, "col"), "col" + name + "s");
    EXPECT_EQ(w.GetCollectionName("cls" + name + "Order", "col"), "colOrders");
    EXPECT_EQ(w.ProcessColumnName(name + "_x_" + name), name + "X" + name);
  }
}

// A default becomes a VB literal of the property's type, or nothing when VB has none for it.
TEST(DBClassGeneratorDefaults, OnlyVbLiteralsOfTheType) {
  struct Case {
    const char* value;
    const char* type;
    const char* literal;  // nullptr: left out
  };
  for (const Case& c : {Case{"'U''SA'", "String", "\"U'SA\""}, Case{"'say \"hi\"'", "String", "\"say \"\"hi\"\"\""},
                        Case{"0", "String", "\"0\""}, Case{"'a\r\nb'", "String", nullptr},
                        Case{"NULL", "String", nullptr}, Case{"NULL", "Long", nullptr}, Case{"NULL", "Variant", "Null"},
                        Case{"nextval('gens_id_seq')", "Long", nullptr}, Case{"(1)", "Long", "1"},
                        Case{"-2147483648", "Long", "-2147483648"}, Case{"99999", "Integer", nullptr},
                        Case{"256", "Byte", nullptr}, Case{"1.5", "Double", "1.5"}, Case{"'1.5'", "Double", "1.5"},
                        Case{"-1", "Boolean", "True"}, Case{"0", "Boolean", "False"}, Case{"'yes'", "Boolean", nullptr},
                        Case{"Now()", "Date", "Now()"}, Case{"'2004-03-01'", "Date", "#3/1/2004#"},
                        Case{"'2004-02-30'", "Date", nullptr},
                        Case{"'2004-03-01 13:45:07'", "Date", "#3/1/2004 1:45:07 PM#"},
                        Case{"'00:00:00'", "Date", "#12:00:00 AM#"}, Case{"getdate", "Date", nullptr},
                        Case{"'x'", "Variant", "\"x\""}, Case{"'it''s' + 'x'", "String", nullptr},
                        Case{"vbRed", "ColorConstants", "vbRed"},
                        // A whole number beyond a Long is a Decimal of every digit, not a Double.
                        Case{"9223372036854775807", "Variant", "CDec(\"9223372036854775807\")"},
                        Case{"-9007199254740993", "Variant", "CDec(\"-9007199254740993\")"},
                        Case{"2147483647", "Variant", "2147483647"},
                        Case{"79228162514264337593543950336", "Variant", nullptr},
                        // A fraction of a second is kept beside the literal's whole seconds.
                        Case{"'2024-02-29 13:14:15.5'", "Date", "#2/29/2024 1:14:15 PM# + 0.5 / 86400"},
                        Case{"'1850-06-15 12:30:00.250'", "Date", "#6/15/1850 12:30:00 PM# - 0.25 / 86400"},
                        Case{"'2004-03-01 13:45:07.000'", "Date", "#3/1/2004 1:45:07 PM#"},
                        // A number type reads a quoted number or a hex whole number as the number the column holds.
                        Case{"'5'", "Long", "5"}, Case{"('-7')", "Integer", "-7"}, Case{"'1'", "Boolean", "True"},
                        Case{"0x10", "Long", "16"}, Case{"0X1f", "Byte", "31"}, Case{"0x100", "Byte", nullptr},
                        Case{"0xFFFFFFFFFFFFFFFF", "Double", "-1"}, Case{"0x1G", "Long", nullptr},
                        Case{"'5x'", "Long", nullptr}, Case{"'1e3'", "Long", "1e3"}, Case{"'5'", "Variant", "\"5\""},
                        Case{"0x10", "Variant", "16"},
                        // Signed hex, as SQLite reads it (-0x10 is -16), a quoted number with a
                        // fraction, and hex for a Variant; quoted hex is text to every source.
                        Case{"-0x10", "Long", "-16"}, Case{"(+0x10)", "Integer", "16"},
                        Case{"-0xFFFFFFFFFFFFFFFF", "Long", "1"}, Case{"-0x", "Long", nullptr},
                        Case{"0x7FFFFFFF", "Variant", "2147483647"},
                        Case{"0x7FFFFFFFFFFFFFFF", "Variant", "CDec(\"9223372036854775807\")"},
                        Case{"'2.75'", "Double", "2.75"}, Case{"' 5 '", "Long", "5"}, Case{"'2.75'", "Long", nullptr},
                        Case{"'0x10'", "Long", nullptr}, Case{"'-0x10'", "Variant", "\"-0x10\""}}) {
    const std::optional<std::string> literal = VbDefaultLiteral(c.value, c.type);
    if (c.literal) {
      EXPECT_EQ(literal, std::optional<std::string>(c.literal)) << c.value << " " << c.type;
    } else {
      EXPECT_FALSE(literal) << c.value << " " << c.type << " gave " << *literal;
    }
  }
}

// Single, Double and Currency defaults are range-checked as the whole-number types are; a Currency
// literal carries "@" and its digits exactly, or is left out when a Currency cannot hold it.
TEST(DBClassGeneratorDefaults, NumbersTheTypeCanHold) {
  struct Case {
    const char* value;
    const char* type;
    const char* literal;  // nullptr: left out
  };
  for (const Case& c : {Case{"12.5", "Single", "12.5"}, Case{"1e39", "Single", nullptr},
                        Case{"-1e39", "Single", nullptr}, Case{"3.402823e38", "Single", "3.402823e38"},
                        Case{"1e-50", "Single", nullptr}, Case{"0e5", "Single", "0e5"},
                        Case{"1e300", "Double", "1e300"}, Case{"1e400", "Double", nullptr},
                        Case{"-1e400", "Double", nullptr}, Case{"1e-400", "Double", nullptr},
                        Case{"0.0", "Double", "0.0"},
                        Case{"92233720368547.5807", "Currency", "92233720368547.5807@"},
                        Case{"922337203685477.5807", "Currency", "922337203685477.5807@"},
                        Case{"-922337203685477.5807", "Currency", "-922337203685477.5807@"},
                        Case{"922337203685477.5808", "Currency", nullptr},
                        Case{"-922337203685477.5808", "Currency", nullptr}, Case{"1e20", "Currency", nullptr},
                        Case{"(12.50)", "Currency", "12.5@"}, Case{"-5", "Currency", "-5@"},
                        Case{"0.5", "Currency", "0.5@"}, Case{"1.23456", "Currency", nullptr},
                        Case{"1.23450", "Currency", "1.2345@"}, Case{"1.5e3", "Currency", "1500@"},
                        Case{"25e-4", "Currency", "0.0025@"}, Case{"1e-5", "Currency", nullptr},
                        Case{"0e99999999", "Currency", "0@"}, Case{"1e99999999", "Currency", nullptr},
                        Case{"'5'", "Currency", "5@"},
                        // A Variant holds a number no further than a Double does.
                        Case{"9e999", "Variant", nullptr}, Case{"-1e400", "Variant", nullptr},
                        Case{"1e300", "Variant", "1e300"}, Case{"-2.5", "Variant", "-2.5"}}) {
    const std::optional<std::string> literal = VbDefaultLiteral(c.value, c.type);
    if (c.literal) {
      EXPECT_EQ(literal, std::optional<std::string>(c.literal)) << c.value << " " << c.type;
    } else {
      EXPECT_FALSE(literal) << c.value << " " << c.type << " gave " << *literal;
    }
  }
}

TEST_F(DBClassGeneratorTest, UpdateWritesTheEditorBackIntoTheRow) {
  auto& w = Open();
  AddRow(w, "Qty", "String", "Y", "'5'");
  for (vb::Control* c : std::initializer_list<vb::Control*>{&w.lvwColumns, &w.txtColName, &w.cboColType,
                                                            &w.chkColHasDefault})
    c->Enabled(true);
  va::Pick("frmDBClassGenerator.lvwColumns", "Qty");
  EXPECT_EQ(w.txtColDefault.Text(), "'5'");
  EXPECT_FALSE(w.cmdUpdate.Enabled());
  va::Pick("frmDBClassGenerator.cboColType", "Long");
  EXPECT_TRUE(w.cmdUpdate.Enabled());
  va::Click("frmDBClassGenerator.cmdUpdate");
  const vb::ListItem& row = w.lvwColumns.ListItems().Item(1);
  EXPECT_EQ(row.SubItems(3), "Long");
  EXPECT_EQ(row.SubItems(5), "5");
  va::SetValue("frmDBClassGenerator.chkColHasDefault", "0");
  va::Click("frmDBClassGenerator.cmdUpdate");
  EXPECT_EQ(row.SubItems(4), "N");
  EXPECT_EQ(row.SubItems(5), "");
  // A quoted text default keeps the quotes inside it: only those round it are put back once.
  AddRow(w, "Country", "String", "Y", "'U''SA'");
  va::Pick("frmDBClassGenerator.lvwColumns", "Country");
  va::SetValue("frmDBClassGenerator.txtColName", "Land");
  va::Click("frmDBClassGenerator.cmdUpdate");
  EXPECT_EQ(w.lvwColumns.ListItems().Item(2).SubItems(5), "'U''SA'");
}

TEST_F(DBClassGeneratorTest, CreateRefusesAndRollsBack) {
  CreateDefaultSettings();
  auto& w = Open();
  AddRow(w, "CustomerID", "Long");
  w.txtClassName.Enabled(true);
  va::SetValue("frmDBClassGenerator.txtClassName", "clsCustomer");
  driver.Button(vb::vbOK).Button(vb::vbOK).Button(vb::vbOK).Button(vb::vbOK);
  const long components = project->VBComponents().Count();

  // Never saved: no folder to save the class in.
  va::Click("frmDBClassGenerator.cmdCreate");
  EXPECT_EQ(Lines("msgbox").back(), "msgbox [Qorvanette] Please save the project first: the class is saved beside it. -> OK");
  EXPECT_EQ(project->VBComponents().Count(), components);

  Component(vbide::vbext_ct_StdModule, "modMain", {"Option Explicit"});
  project->SaveAs((dir_ / "Shop.vbp").string());
  const std::string vbp = vb::ReadFileBytes(dir_ / "Shop.vbp");

  // A file of that name in the folder counts as taken.
  vb::WriteFileAtomic(dir_ / "clsCustomer.cls", "someone's file");
  va::Click("frmDBClassGenerator.cmdCreate");
  EXPECT_EQ(Lines("msgbox").back(), "msgbox [Qorvanette] A class with this name already exists! -> OK");
  std::filesystem::remove(dir_ / "clsCustomer.cls");
  va::SetValue("frmDBClassGenerator.txtClassName", "modMain");  // a module's name exactly
  va::Click("frmDBClassGenerator.cmdCreate");
  EXPECT_EQ(Lines("msgbox").back(), "msgbox [Qorvanette] A class with this name already exists! -> OK");

  // A name that differs from a module's only in case passes the test, then the IDE refuses it:
  // nothing of the half-made class stays.
  va::SetValue("frmDBClassGenerator.txtClassName", "MODMAIN");
  va::Click("frmDBClassGenerator.cmdCreate");
  EXPECT_EQ(project->VBComponents().Count(), components + 1);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "MODMAIN.cls"));
  EXPECT_EQ(vb::ReadFileBytes(dir_ / "Shop.vbp"), vbp);
  ASSERT_EQ(reports.size(), 1u) << reports.back().Source << reports.back().Description;
  EXPECT_NE(reports[0].Source.find(".frmDBClassGenerator.cmdCreate_Click"), std::string::npos);
}

TEST(DBClassGeneratorCollection, AttributeLinesGoAfterTheirLines) {
  const std::string text =
      "VERSION 1.0 CLASS\r\nAttribute VB_Name = \"colA\"\r\nAttribute VB_Exposed = False\r\n"
      "Public Property Get Item(vntIndexKey As Variant) As clsA\r\nEnd Property\r\n"
      "Public Property Get NewEnum() As IUnknown\r\nEnd Property\r\n";
  const std::string keys =
      "Attribute VB_Ext_KEY = \"SavedWithClassBuilder6\" ,\"Yes\"\r\nAttribute VB_Ext_KEY = \"Collection\" ,"
      "\"CLS_Node\"\r\nAttribute VB_Ext_KEY = \"Member0\" ,\"CLS_Node\"\r\nAttribute VB_Ext_KEY = \"Top_Level\" ,"
      "\"Yes\"\r\n";
  const std::string members =
      "Public Property Get Item(vntIndexKey As Variant) As clsA\r\nAttribute Item.VB_UserMemId = 0\r\nEnd Property\r\n"
      "Public Property Get NewEnum() As IUnknown\r\nAttribute NewEnum.VB_UserMemId = -4\r\n"
      "Attribute NewEnum.VB_MemberFlags = \"40\"\r\nEnd Property\r\n";
  EXPECT_EQ(frmDBClassGenerator::AddCollectionAttributes(text, "clsA"),
            "VERSION 1.0 CLASS\r\nAttribute VB_Name = \"colA\"\r\nAttribute VB_Exposed = False\r\n" + keys + members);
  // A public class has no VB_Exposed = False: the keys follow the last module attribute line.
  std::string exposed = text;
  exposed.replace(exposed.find("False"), 5, "True");
  EXPECT_EQ(frmDBClassGenerator::AddCollectionAttributes(exposed, "clsA"),
            "VERSION 1.0 CLASS\r\nAttribute VB_Name = \"colA\"\r\nAttribute VB_Exposed = True\r\n" + keys + members);
}

TEST_F(DBClassGeneratorTest, OptionsFirstRunOkAndCancel) {
  Options::WriteText("O269fs", "cls");
  auto& d = vb::FormInstance<frmDBClassGeneratorOptions>();
  d.Show();
  EXPECT_EQ(d.txtUsername.Text(), "SA");
  EXPECT_EQ(d.txtPassword.Text(), "");
  EXPECT_EQ(d.txtConnTimeout.Text(), "30");
  EXPECT_EQ(d.chkRemoveDash.Value(), 1);
  EXPECT_EQ(d.chkNextCharUpper.Value(), 1);
  EXPECT_EQ(d.chkCreateCollection.Value(), 1);
  EXPECT_EQ(d.chkCreateDefaults.Value(), 0);
  EXPECT_EQ(d.chkUseErrorHandling.Value(), 0);
  const std::string before = Snapshot();
  va::SetValue("frmDBClassGeneratorOptions.txtUsername", "someone");
  va::Click("frmDBClassGeneratorOptions.cmdCancel");
  EXPECT_EQ(Snapshot(), before);

  auto& again = vb::FormInstance<frmDBClassGeneratorOptions>();
  again.Show();
  va::SetValue("frmDBClassGeneratorOptions.txtPassword", "Sesame");
  va::Click("frmDBClassGeneratorOptions.cmdOK");
  for (const char* key : {"re487tewertwrtert", "ert505wretwretwret", "surhgsredfh546gsfdg", "sdfgsdfg723djfgnsdfg",
                          "s823dfgdfgsdfgsdfgsdfg", "xsdfhgfgh1111dfghfghdfgh", "rthrthaedrfa875redsf",
                          "edwqasf1234gdfgsdfgsdfgrth"})
    EXPECT_NE(Option(key), "<missing>") << key;
  EXPECT_EQ(Option("slkxdnmrsdfgre456").find("Sesame"), std::string::npos);
}

}  // namespace
}  // namespace qv::test
