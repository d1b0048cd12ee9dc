// The DB Class Generator from the Add-Ins menu: a SQLite source's table turned into a class module
// (and its collection) saved beside the project, which lists them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "QvideRun.h"
#include "QvideSettings.h"
#include "support/OdbcSources.h"
#include "vbrt/text/CodePage.h"

namespace qvide::testing {
namespace {

using ::testing::HasSubstr;

void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::string ClassHeader(const std::string& name) {
  return "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\n  Persistable = 0  'NotPersistable\r\n"
         "  DataBindingBehavior = 0  'vbNone\r\n  DataSourceBehavior  = 0  'vbNone\r\n"
         "  MTSTransactionMode  = 0  'NotAnMTSObject\r\nEND\r\nAttribute VB_Name = \"" +
         name +
         "\"\r\nAttribute VB_GlobalNameSpace = False\r\nAttribute VB_Creatable = True\r\n"
         "Attribute VB_PredeclaredId = False\r\nAttribute VB_Exposed = False\r\n";
}

const std::string kProject = "Type=Exe\r\nModule=modMain; modMain.bas\r\nStartup=\"Sub Main\"\r\nName=\"Shop\"\r\n";

class QvideDBClassGenerator : public ::testing::Test {
 protected:
  void SetUp() override {
    Write(run.Work("Shop.vbp"), kProject);
    Write(run.Work("modMain.bas"), "Attribute VB_Name = \"modMain\"\r\nOption Explicit\r\n\r\nSub Main()\r\nEnd Sub\r\n");
    ASSERT_EQ(run.Run("", "Shop.vbp"), 0) << run.Err;  // the first run writes the defaults
    settings.Set("Options", "sdfgsdfg352dfgsdfgnM164", "True");
    settings.Set("Options", "xsdfhgfgh1111dfghfghdfgh", "1");
    settings.Set("Options", "rthrthaedrfa875redsf", "0");
    sources.AddSqlite("Shop");
    qvtest::OdbcSources::Run("Shop", {"CREATE TABLE Customers(CustomerID real, Country varchar(20) DEFAULT ('USA'))"});
  }

  // Create on a table of the Shop source, as a user picks it.
  void CreateFrom(const std::string& table) {
    ASSERT_EQ(run.Run("menu 1 Add-Ins \"DB Class Generator\"\n"
                      "pick frmDBClassGenerator.cboDsns Shop\n"
                      "pick frmDBClassGenerator.cboTables " + table + "\n"
                      "click frmDBClassGenerator.cmdCreate\n",
                      "Shop.vbp"),
              0)
        << run.Err;
    EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  }

  QvideRun run;
  QvideSettings settings{run};
  qvtest::OdbcSources sources{run.Work().parent_path() / "odbc"};
};

TEST_F(QvideDBClassGenerator, CreatesTheClassBesideTheProject) {
  ASSERT_EQ(run.Run("menu 1 Add-Ins \"DB Class Generator\"\n"
                    "pick frmDBClassGenerator.cboDsns Shop\n"
                    "read frmDBClassGenerator.cboTables.Text\n"
                    "read frmDBClassGenerator.txtClassName.Text\n"
                    "click frmDBClassGenerator.cmdCreate\n",
                    "Shop.vbp"),
            0)
      << run.Err;
  EXPECT_EQ(run.Out, "Customers\nclsCustomer\n");
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  const std::string R = "'" + std::string(75, '*');
  auto header = [&](const std::string& name) {
    return R + "\r\n'*\r\n'*  Name         : " + name + "\r\n'*  Description  : \r\n'*\r\n" + R + "\r\n\r\n";
  };
  auto property = [&](const std::string& name, const std::string& type, const std::string& member) {
    return "\r\n" + header(name) + "Public Property Get " + name + "( ) AS " + type + "\r\n\r\n\t" + name + "= " +
           member + "\r\n\r\nEnd Property\r\n \r\n" + header(name) + "Public Property Let " + name +
           "(Byval NewValue AS " + type + ")\r\n\r\n\t" + member + " = NewValue \r\n\r\nEnd Property\r\n";
  };
  const std::string code = "' Declarations\r\n\r\nprivate mdblCustomerID As Double\r\nprivate mstrCountry As String\r\n" +
                           property("CustomerID", "Double", "mdblCustomerID") + property("Country", "String", "mstrCountry") +
                           header("Class_Initialize") + "Private sub Class_Initialize()\r\n\r\n\tCountry = \"USA\"\r\n\r\nEnd Sub\r\n";
  EXPECT_EQ(ReadAll(run.Work("clsCustomer.cls")), ClassHeader("clsCustomer") + code + "\r\n");
  std::string expectedProject = kProject;
  expectedProject.insert(expectedProject.find("Startup="), "Class=clsCustomer; clsCustomer.cls\r\n");
  EXPECT_EQ(ReadAll(run.Work("Shop.vbp")), expectedProject);
}

TEST_F(QvideDBClassGenerator, CreatesTheCollectionWithItsAttributesKeptAcrossSaves) {
  settings.Set("Options", "rthrthaedrfa875redsf", "1");
  ASSERT_EQ(run.Run("menu 1 Add-Ins \"DB Class Generator\"\n"
                    "pick frmDBClassGenerator.cboDsns Shop\n"
                    "click frmDBClassGenerator.cmdCreate\n",
                    "Shop.vbp"),
            0)
      << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  const std::string collection = ReadAll(run.Work("colCustomers.cls"));
  EXPECT_THAT(collection,
              HasSubstr("Attribute VB_Exposed = False\r\n"
                        "Attribute VB_Ext_KEY = \"SavedWithClassBuilder6\" ,\"Yes\"\r\n"
                        "Attribute VB_Ext_KEY = \"Collection\" ,\"CLS_Node\"\r\n"
                        "Attribute VB_Ext_KEY = \"Member0\" ,\"CLS_Node\"\r\n"
                        "Attribute VB_Ext_KEY = \"Top_Level\" ,\"Yes\"\r\n"
                        "Private mcolCollection As Collection\r\n\r\n"
                        "Public Function Add(CustomerID AS Double,Country AS String, Optional strKey As String) As "
                        "clsCustomer\r\n"));
  EXPECT_THAT(collection, HasSubstr("Public Property Get Item(vntIndexKey As Variant) As clsCustomer\r\n"
                                    "Attribute Item.VB_UserMemId = 0\r\n"));
  EXPECT_THAT(collection, HasSubstr("Public Property Get NewEnum() As IUnknown\r\n"
                                    "Attribute NewEnum.VB_UserMemId = -4\r\n"
                                    "Attribute NewEnum.VB_MemberFlags = \"40\"\r\n"));
  EXPECT_THAT(ReadAll(run.Work("Shop.vbp")), HasSubstr("Class=colCustomers; colCustomers.cls\r\n"));

  // Reopened, the code window shows no attribute line; a save keeps them.
  ASSERT_EQ(run.Run("print colCustomers\nsave\n", "Shop.vbp"), 0) << run.Err;
  EXPECT_EQ(run.Out.find("Attribute"), std::string::npos) << run.Out;
  EXPECT_EQ(ReadAll(run.Work("colCustomers.cls")), collection);
}

// Text defaults holding quotes come into Class_Initialize as VB literals of the same text, and a
// Boolean default of -1 (VB's True) as True. Defaults VB has no literal of the property's type for
// are named in a comment, never assigned.
TEST_F(QvideDBClassGenerator, DefaultsKeepTheirValues) {
  qvtest::OdbcSources::Run("Shop", {"CREATE TABLE Places(Country varchar(20) DEFAULT 'U''SA', "
                                    "Motto varchar(20) DEFAULT 'say \"hi\"', Code int DEFAULT 0, "
                                    "Active bit DEFAULT -1, Closed bit DEFAULT 0, Cnt int DEFAULT NULL, "
                                    "Note varchar(20) DEFAULT 'a\r\nb', Small smallint DEFAULT 99999, "
                                    "Made datetime DEFAULT '2004-03-01 13:45:07', Flag bit DEFAULT 'yes')"});
  CreateFrom("Places");
  EXPECT_THAT(ReadAll(run.Work("clsPlace.cls")),
              HasSubstr("Private sub Class_Initialize()\r\n\r\n\tCountry = \"U'SA\"\r\n\tMotto = \"say \"\"hi\"\"\"\r\n"
                        "\tCode = 0\r\n\tActive = True\r\n\tClosed = False\r\n"
                        "\tCnt = Null\r\n"
                        "\t' Note: the default 'a  b' has no String value\r\n"
                        "\tSmall = 99999\r\n"
                        "\tMade = #3/1/2004 1:45:07 PM#\r\n"
                        "\t' Flag: the default 'yes' has no Boolean value\r\n\r\nEnd Sub\r\n"));
}

// SQLite keeps a number default written in quotes or in hex (signed too) as that number, and a date column's
// default as a date: the class starts with the same values.
TEST_F(QvideDBClassGenerator, QuotedHexAndDateDefaultsAreTheirValues) {
  qvtest::OdbcSources::Run("Shop", {"CREATE TABLE Counts(Five int DEFAULT '5', Hex int DEFAULT 0x10, "
                                    "Flag bit DEFAULT '1', Due date DEFAULT '2024-02-29', "
                                    "Stamp datetime DEFAULT '2024-02-29', Big bigint DEFAULT 0x7FFFFFFF, "
                                    "Neg int DEFAULT -0x10, Ratio real DEFAULT '2.75')"});
  CreateFrom("Counts");
  EXPECT_THAT(ReadAll(run.Work("clsCount.cls")),
              HasSubstr("Private sub Class_Initialize()\r\n\r\n\tFive = 5\r\n\tHex = 16\r\n\tFlag = True\r\n"
                        "\tDue = #2/29/2024#\r\n\tStamp = #2/29/2024#\r\n\tBig = 2147483647\r\n\tNeg = -16\r\n"
                        "\tRatio = 2.75\r\n\r\nEnd Sub\r\n"));
}

// Number defaults a Single, Double, Currency or Variant cannot hold are named, not assigned (no
// overflow at New, no literal VB refuses); a Currency keeps every digit; a date of 1 January 100
// with a time of day is a date.
TEST_F(QvideDBClassGenerator, NumberAndDateDefaultsTheTypeCanHold) {
  qvtest::OdbcSources::Run("Shop", {"CREATE TABLE Prices(Small decimal(10,2) DEFAULT 1e39, Fine decimal(10,2) "
                                    "DEFAULT 12.5, Huge float DEFAULT 1e400, Big money DEFAULT 1e20, Exact money "
                                    "DEFAULT 92233720368547.5807, Least money DEFAULT -5, "
                                    "Made datetime DEFAULT '0100-01-01 12:00:00', Far bigint DEFAULT 9e999, "
                                    "Free DEFAULT -1e400)"});
  CreateFrom("Prices");
  EXPECT_THAT(ReadAll(run.Work("clsPrice.cls")),
              HasSubstr("Private sub Class_Initialize()\r\n\r\n"
                        "\t' Small: the default 1e39 has no Currency value\r\n\tFine = 12.5@\r\n"
                        "\t' Huge: the default 1e400 has no Double value\r\n"
                        "\t' Big: the default 1e20 has no Currency value\r\n"
                        "\tExact = 92233720368547.5807@\r\n\tLeast = -5@\r\n"
                        "\tMade = #1/1/100 12:00:00 PM#\r\n"
                        "\t' Far: the default 9e999 has no Variant value\r\n"
                        "\t' Free: the default -1e400 has no Variant value\r\n\r\nEnd Sub\r\n"));
}

// Defaults as VB reads them: text in the code page of the project's modules (one the code page
// cannot hold named in a comment), a bigint to its last digit, a time stamp to its fraction of a
// second.
TEST_F(QvideDBClassGenerator, DefaultsHoldWhatTheColumnHolds) {
  qvtest::OdbcSources::Run("Shop", {"CREATE TABLE Words(Greeting varchar(20) DEFAULT 'Gr\xc3\xbc\xc3\x9f', "
                                    "Sign varchar(20) DEFAULT '\xce\xa9mega', Big bigint DEFAULT 9223372036854775807, "
                                    "At datetime DEFAULT '2024-02-29 13:14:15.5')"});
  CreateFrom("Words");
  EXPECT_THAT(ReadAll(run.Work("clsWord.cls")),
              HasSubstr("Private sub Class_Initialize()\r\n\r\n\tGreeting = \"Gr\xfc\xdf\"\r\n"
                        "\t' Sign: the default '?mega' has no String value\r\n"
                        "\tBig = CDec(\"9223372036854775807\")\r\n"
                        "\tAt = #2/29/2024 1:14:15 PM# + 0.5 / 86400\r\n\r\nEnd Sub\r\n"));
}

// Columns whose names VB cannot take, or that come to the same name: every name of the class and
// its collection is a VB name, the same in the declaration, the procedures and Add, and each is
// there once.
TEST_F(QvideDBClassGenerator, EveryColumnGetsAValidNameOfItsOwn) {
  settings.Set("Options", "rthrthaedrfa875redsf", "1");
  qvtest::OdbcSources::Run("Shop", {"CREATE TABLE Gens(\"Next Item\" varchar(20), First_Name varchar(20), "
                                    "FirstName varchar(20), \"1st\" int, \"a-b\" int, \"Weird]\" int, strKey int)"});
  CreateFrom("Gens");
  const std::string cls = ReadAll(run.Work("clsGen.cls"));
  EXPECT_THAT(cls, HasSubstr("' Declarations\r\n\r\nprivate mstrNextItem As String\r\nprivate mstrFirstName As String\r\n"
                             "private mstrFirstName2 As String\r\nprivate mvntColumn1st As Variant\r\n"
                             "private mvntAB As Variant\r\nprivate mvntWeird As Variant\r\nprivate mvntStrKey2 As Variant\r\n"));
  for (const char* name : {"NextItem", "FirstName", "FirstName2", "Column1st", "AB", "Weird", "StrKey2"})
    EXPECT_THAT(cls, HasSubstr("Public Property Get " + std::string(name) + "( ) AS ")) << name;
  EXPECT_THAT(cls, HasSubstr("\tNextItem= mstrNextItem\r\n"));
  EXPECT_THAT(cls, HasSubstr("\tmstrNextItem = NewValue \r\n"));
  EXPECT_THAT(ReadAll(run.Work("colGens.cls")),
              HasSubstr("Public Function Add(NextItem AS String,FirstName AS String,FirstName2 AS String,"
                        "Column1st AS Variant,AB AS Variant,Weird AS Variant,StrKey2 AS Variant, Optional strKey As String) As "
                        "clsGen\r\n"));
}

TEST_F(QvideDBClassGenerator, RefusalsLeaveProjectAndFolderAsTheyWere) {
  qvtest::OdbcSources::Run("Shop", {"CREATE TABLE People(Name varchar(20), Age int)"});
  const std::string project = ReadAll(run.Work("Shop.vbp"));
  ASSERT_EQ(run.Run("menu 1 Add-Ins \"DB Class Generator\"\n"
                    "pick frmDBClassGenerator.cboDsns Shop\n"
                    "pick frmDBClassGenerator.cboTables People\n"
                    "click frmDBClassGenerator.cmdCreate\n"
                    "tick frmDBClassGenerator.lvwColumns Name\n"
                    "tick frmDBClassGenerator.lvwColumns Age\n"
                    "click frmDBClassGenerator.cmdCreate\n",
                    "Shop.vbp"),
            0)
      << run.Err;
  EXPECT_THAT(run.Err, HasSubstr("msgbox [Qorvanette] Name is a VB keyword! -> OK"));
  EXPECT_THAT(run.Err, HasSubstr("msgbox [Qorvanette] You must have at least 1 column checked! -> OK"));
  EXPECT_EQ(ReadAll(run.Work("Shop.vbp")), project);
  EXPECT_FALSE(fs::exists(run.Work("clsPeople.cls")));
}

// Names longer than VB takes are cut to 255 characters and kept apart; the collection's Add goes
// on over lines when its title would pass 1,023 characters.
TEST_F(QvideDBClassGenerator, LongColumnNamesAreCutAndKeptApart) {
  settings.Set("Options", "rthrthaedrfa875redsf", "1");
  std::string columns;
  for (char last : std::string("abcde")) columns += std::string(columns.empty() ? "" : ", ") + "long_" + std::string(260, 'x') + last + " int";
  qvtest::OdbcSources::Run("Shop", {"CREATE TABLE Wides(" + columns + ")"});
  CreateFrom("Wides");
  for (const char* file : {"clsWide.cls", "colWides.cls"}) {
    const std::string code = ReadAll(run.Work(file));
    ASSERT_FALSE(code.empty()) << file;
    std::size_t widest = 0;
    for (std::size_t at = 0, end; (end = code.find("\r\n", at)) != std::string::npos; at = end + 2)
      widest = std::max(widest, end - at);
    EXPECT_LE(widest, 1023u) << file;
    std::size_t longest = 0, word = 0;
    for (char c : code) longest = std::max(longest, word = (std::isalnum(static_cast<unsigned char>(c)) || c == '_') ? word + 1 : 0);
    EXPECT_LE(longest, 255u) << file;
  }
  const std::string cls = ReadAll(run.Work("clsWide.cls"));
  const std::string name = "LongX" + std::string(246, 'x');
  for (const std::string& n : {name, name.substr(0, 250) + "2", name.substr(0, 250) + "5"})
    EXPECT_NE(cls.find("\r\nprivate mvnt" + n + " As Variant\r\n"), std::string::npos) << n.substr(245);
  EXPECT_NE(ReadAll(run.Work("colWides.cls")).find(" _\r\n\t"), std::string::npos);
}

// In a double-byte code page a long name is cut by character, never before a character's second
// byte: 300 times 表 (B1 ED in 936) keep 251 characters.
TEST_F(QvideDBClassGenerator, ALongColumnNameIsCutByCharacter) {
  settings.Set("Options", "rthrthaedrfa875redsf", "1");
  std::string column, inCodePage;
  for (int i = 0; i < 300; ++i) column += "表", inCodePage += "\xb1\xed";
  qvtest::OdbcSources::Run("Shop", {"CREATE TABLE Wides(\"" + column + "\" int)"});
  run.Limits = "QORVANETTE_CODEPAGE=936 ";
  CreateFrom("Wides");
  const std::string cls = ReadAll(run.Work("clsWide.cls"));
  EXPECT_NE(cls.find("\r\nprivate mvnt" + inCodePage.substr(0, 502) + " As Variant\r\n"), std::string::npos);
}

// The driver's names are UTF-8; the class holds them in the project's code page, whole characters
// (932: 番号 94 D4 8D 86, 金額 8B E0 8A 7A), and the source 販売 (94 CC 94 84) is picked by its
// name. A character the code page lacks comes as "?", as VB is handed it, which a name drops.
TEST_F(QvideDBClassGenerator, NamesFromTheDriverAreInTheCodePage) {
  settings.Set("Options", "rthrthaedrfa875redsf", "1");
  sources.AddSqlite("販売");
  vb::SetCodePage(932);  // as the add-in would, the source named and the table made in 932
  qvtest::OdbcSources::Run("\x94\xcc\x94\x84", {"CREATE TABLE Prices(\"\x94\xd4\x8d\x86\" int, \"\x8b\xe0\x8a\x7a\" varchar(20))",
                                               "ALTER TABLE Prices ADD COLUMN \"café\" int"});
  vb::SetCodePage(0);
  run.Limits = "QORVANETTE_CODEPAGE=932 ";
  ASSERT_EQ(run.Run("menu 1 Add-Ins \"DB Class Generator\"\n"
                    "pick frmDBClassGenerator.cboDsns \x94\xcc\x94\x84\n"
                    "pick frmDBClassGenerator.cboTables Prices\n"
                    "click frmDBClassGenerator.cmdCreate\n",
                    "Shop.vbp"),
            0)
      << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  const std::string cls = ReadAll(run.Work("clsPrice.cls"));
  for (const char* name : {"\x94\xd4\x8d\x86", "\x8b\xe0\x8a\x7a", "Caf"})
    EXPECT_THAT(cls, HasSubstr("Public Property Get " + std::string(name) + "( ) AS ")) << name;
  EXPECT_EQ(cls.find("\xe7\x95"), std::string::npos) << cls;  // no UTF-8 of 番号 is left
}

// Table names come from the catalog as the driver's UTF-8; the list shows them in the project's
// code page (932: 表ゾ 95 5C 83 5D, whose second bytes are "\\" and "]"; 顧客 8C DA 8B 71), and
// they become the class's name and file. A name the code page lacks (한국) shows as VB is handed
// it, and its columns are still read from its own table, as are those of か, whose UTF-8 (E3 81 8B)
// ends in a byte that would lead a character of 932. A declared type shows in the code page too.
TEST_F(QvideDBClassGenerator, TableNamesFromTheDriverAreInTheCodePage) {
  qvtest::OdbcSources::Run("Shop", {"CREATE TABLE \"顧客\"(\"名前\" varchar(20) DEFAULT '山田')",
                                    "CREATE TABLE \"表ゾ\"(Id int)", "CREATE TABLE \"한국\"(Kor 整数, Note text)",
                                    "CREATE TABLE \"か\"(Kana int)"});
  run.Locale = "C.UTF-8";
  run.Limits = "QORVANETTE_CODEPAGE=932 ";
  ASSERT_EQ(run.Run("menu 1 Add-Ins \"DB Class Generator\"\n"
                    "pick frmDBClassGenerator.cboDsns Shop\n"
                    "read frmDBClassGenerator.cboTables.ComboItems(3)\n"
                    "read frmDBClassGenerator.cboTables.ComboItems(4)\n"
                    "read frmDBClassGenerator.cboTables.ComboItems(5)\n"
                    "pick frmDBClassGenerator.cboTables 顧客\n"
                    "read frmDBClassGenerator.txtClassName.Text\n"
                    "click frmDBClassGenerator.cmdCreate\n"
                    "pick frmDBClassGenerator.cboTables 表ゾ\n"
                    "click frmDBClassGenerator.cmdCreate\n"
                    "pick frmDBClassGenerator.cboTables ??\n"
                    "read frmDBClassGenerator.lvwColumns.ListItems(1).Text\n"
                    "read frmDBClassGenerator.lvwColumns.ListItems(2).Text\n"
                    "read frmDBClassGenerator.lvwColumns.ListItems(1).SubItems(2)\n"
                    "pick frmDBClassGenerator.cboTables か\n"
                    "read frmDBClassGenerator.lvwColumns.ListItems(1).Text\n",
                    "Shop.vbp"),
            0)
      << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  EXPECT_EQ(run.Out, "表ゾ\n顧客\n??\ncls顧客\nKor\nNote\n整数\nKana\n");
  const std::string kokyaku = "\x8c\xda\x8b\x71", hyozo = "\x95\x5c\x83\x5d";
  const std::string cls = ReadAll(run.Work("cls顧客.cls"));
  EXPECT_THAT(cls, HasSubstr("Attribute VB_Name = \"cls" + kokyaku + "\"\r\n"));
  EXPECT_THAT(cls, HasSubstr("\t\x96\xbc\x91\x4f = \"\x8e\x52\x93\x63\"\r\n"));  // 名前 = "山田"
  EXPECT_THAT(ReadAll(run.Work("cls表ゾ.cls")), HasSubstr("Attribute VB_Name = \"cls" + hyozo + "\"\r\n"));
  const std::string project = ReadAll(run.Work("Shop.vbp"));
  for (const std::string& name : {kokyaku, hyozo})
    EXPECT_THAT(project, HasSubstr("Class=cls" + name + "; cls" + name + ".cls\r\n")) << project;
}

// SQLite keeps names as the bytes it is given, UTF-8 or not. Under 932 a lead byte (81) before a
// quote makes no character: it shows as "?", so the class's name, its file and the project's line
// hold no quote a lone lead byte swallowed, and the table and its column are still read by the
// driver's own bytes.
TEST_F(QvideDBClassGenerator, NamesThatAreNoUtf8MakeNoBrokenCode) {
  {
    ado::Connection connection;
    connection.DriverSpelt = true;  // the bytes as they are, no code page's
    connection.Open("DSN=Shop", "", "");
    connection.Execute("CREATE TABLE \"\x81\"\"x\"(\"\x81\"\"c\" int)");
  }
  run.Limits = "QORVANETTE_CODEPAGE=932 ";
  ASSERT_EQ(run.Run("menu 1 Add-Ins \"DB Class Generator\"\n"
                    "pick frmDBClassGenerator.cboDsns Shop\n"
                    "pick frmDBClassGenerator.cboTables Customers\n"
                    "keys frmDBClassGenerator.cboTables {DOWN}\n"
                    "read frmDBClassGenerator.cboTables.Text\n"
                    "read frmDBClassGenerator.lvwColumns.ListItems(1).Text\n"
                    "click frmDBClassGenerator.cmdCreate\n",
                    "Shop.vbp"),
            0)
      << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  EXPECT_EQ(run.Out, "?\"x\n?\"c\n");
  const std::string cls = ReadAll(run.Work("cls_x.cls"));
  EXPECT_THAT(cls, HasSubstr("Attribute VB_Name = \"cls_x\"\r\n"));
  EXPECT_THAT(cls, HasSubstr("Public Property Get C( ) AS "));
  EXPECT_EQ(cls.find('\x81'), std::string::npos) << cls;
  EXPECT_THAT(ReadAll(run.Work("Shop.vbp")), HasSubstr("Class=cls_x; cls_x.cls\r\n"));
}

// A table name longer than a class name may be: class and collection are cut to names the IDE
// takes (40 characters).
TEST_F(QvideDBClassGenerator, ALongTableNameGivesNamesThatFit) {
  settings.Set("Options", "rthrthaedrfa875redsf", "1");
  const std::string table = "Wide" + std::string(300, 'r');
  qvtest::OdbcSources::Run("Shop", {"CREATE TABLE " + table + "(Id int)"});
  CreateFrom(table);
  const std::string cls = "clsWide" + std::string(33, 'r'), col = "colWide" + std::string(32, 'r') + "s";
  EXPECT_TRUE(fs::exists(run.Work(cls + ".cls")));
  EXPECT_TRUE(fs::exists(run.Work(col + ".cls")));
}

// In a double-byte code page a long table name is cut by character: the class and its collection
// take whole characters (40 bytes at most, as the IDE takes), never a lead byte without its second.
TEST_F(QvideDBClassGenerator, ALongTableNameIsCutByCharacter) {
  settings.Set("Options", "rthrthaedrfa875redsf", "1");
  struct Case {
    const char* codePage;
    std::string utf8, inCodePage;  // one character
  };
  for (const Case& c : {Case{"932", "顧", "\x8c\xda"}, Case{"949", "가", "\xb0\xa1"}}) {
    std::string table;
    for (int i = 0; i < 300; ++i) table += c.utf8;
    qvtest::OdbcSources::Run("Shop", {"CREATE TABLE \"" + table + "\"(Id int)"});
    Write(run.Work("Shop.vbp"), kProject);  // a project of this code page's
    run.Limits = std::string("QORVANETTE_CODEPAGE=") + c.codePage + " ";
    run.Locale = "C.UTF-8";
    CreateFrom(table);
    std::string cls = "cls", col = "colcls", clsFile = "cls", colFile = "colcls";
    for (int i = 0; i < 18; ++i) cls += c.inCodePage, clsFile += c.utf8;
    for (int i = 0; i < 16; ++i) col += c.inCodePage, colFile += c.utf8;
    col += "s", colFile += "s";
    EXPECT_THAT(ReadAll(run.Work(clsFile + ".cls")), HasSubstr("Attribute VB_Name = \"" + cls + "\"\r\n")) << c.codePage;
    EXPECT_THAT(ReadAll(run.Work(colFile + ".cls")), HasSubstr("Attribute VB_Name = \"" + col + "\"\r\n")) << c.codePage;
    EXPECT_THAT(ReadAll(run.Work("Shop.vbp")), HasSubstr("Class=" + cls + "; " + cls + ".cls\r\n")) << c.codePage;
  }
}

// A default too long for its line: Create adds nothing and says why.
TEST_F(QvideDBClassGenerator, CodeVbWouldNotLoadIsNotAdded) {
  qvtest::OdbcSources::Run("Shop", {"CREATE TABLE Notes(Body varchar(2000) DEFAULT ('" + std::string(1100, 'n') + "'))"});
  const std::string project = ReadAll(run.Work("Shop.vbp"));
  CreateFrom("Notes");
  EXPECT_THAT(run.Err, HasSubstr("msgbox [Qorvanette] The DB Class Generator changed nothing: it would write a line of "));
  EXPECT_EQ(ReadAll(run.Work("Shop.vbp")), project);
  EXPECT_FALSE(fs::exists(run.Work("clsNote.cls")));
}

// VB takes at most 60 parameters a procedure: a collection whose Add would take more is not made,
// and neither is its class; 59 columns and the key still go in.
TEST_F(QvideDBClassGenerator, ACollectionWhoseAddTakesMoreParametersThanVbDoesIsNotAdded) {
  settings.Set("Options", "rthrthaedrfa875redsf", "1");
  auto table = [](const std::string& name, int columns) {
    std::string sql = "CREATE TABLE " + name + "(";
    for (int i = 0; i < columns; ++i) sql += (i ? ", Col" : "Col") + std::to_string(i) + " real";
    return sql + ")";
  };
  qvtest::OdbcSources::Run("Shop", {table("Wides", 60), table("Fits", 59)});
  const std::string project = ReadAll(run.Work("Shop.vbp"));
  CreateFrom("Wides");
  EXPECT_THAT(run.Err, HasSubstr("msgbox [Qorvanette] The DB Class Generator changed nothing: it would write a "
                                 "procedure of 61 parameters, and VB takes at most 60. -> OK"));
  EXPECT_EQ(ReadAll(run.Work("Shop.vbp")), project);
  EXPECT_FALSE(fs::exists(run.Work("clsWide.cls")));
  EXPECT_FALSE(fs::exists(run.Work("colWides.cls")));
  CreateFrom("Fits");
  EXPECT_THAT(ReadAll(run.Work("colFits.cls")), HasSubstr("Col58 AS Double, Optional strKey As String) As clsFit"));
}


// A SQLite INTEGER holds 64 bits, and a decimal column's values go whole into a Currency or, past
// what a Currency holds, a Double: the defaults keep their values.
TEST_F(QvideDBClassGenerator, PropertyTypesHoldTheColumnsValues) {
  qvtest::OdbcSources::Run("Shop", {"CREATE TABLE Amounts(ID INTEGER DEFAULT 3000000000, Price DECIMAL(10,2) "
                                    "DEFAULT 12345678.91, Big NUMERIC(30,2) DEFAULT 12345678.91)"});
  CreateFrom("Amounts");
  const std::string code = ReadAll(run.Work("clsAmount.cls"));
  EXPECT_THAT(code, HasSubstr("private mvntID As Variant\r\nprivate mPrice As Currency\r\nprivate mdblBig As Double\r\n"));
  EXPECT_THAT(code, HasSubstr("\tID = CDec(\"3000000000\")\r\n\tPrice = 12345678.91@\r\n\tBig = 12345678.91\r\n"));
}


// At a KOI8-R terminal with code page 1251, a source, a table and a column named in Cyrillic are
// picked by the names typed there; the class holds them in 1251 and its file takes the UTF-8
// spelling of its name.
TEST_F(QvideDBClassGenerator, CyrillicNamesTypedAtAKoi8Terminal) {
  sources.AddSqlite("Продажи");
  qvtest::OdbcSources::Run("Продажи", {"CREATE TABLE \"Клиенты\"(\"Имя\" varchar(20) DEFAULT 'Иван')"});
  run.Locale = "ru_RU.KOI8-R";
  run.Limits = "QORVANETTE_CODEPAGE=1251 ";
  ASSERT_EQ(run.Run("menu 1 Add-Ins \"DB Class Generator\"\n"
                    "pick frmDBClassGenerator.cboDsns \xf0\xd2\xcf\xc4\xc1\xd6\xc9\n"  // Продажи in KOI8-R
                    "pick frmDBClassGenerator.cboTables \xeb\xcc\xc9\xc5\xce\xd4\xd9\n"  // Клиенты
                    "read frmDBClassGenerator.txtClassName.Text\n"
                    "click frmDBClassGenerator.cmdCreate\n",
                    "Shop.vbp"),
            0)
      << run.Err;
  EXPECT_EQ(run.Err.find("error "), std::string::npos) << run.Err;
  EXPECT_EQ(run.Out, "cls\xeb\xcc\xc9\xc5\xce\xd4\xd9\n");
  const std::string cls = ReadAll(run.Work("clsКлиенты.cls"));
  EXPECT_THAT(cls, HasSubstr("Attribute VB_Name = \"cls\xca\xeb\xe8\xe5\xed\xf2\xfb\"\r\n"));
  EXPECT_THAT(cls, HasSubstr("\t\xc8\xec\xff = \"\xc8\xe2\xe0\xed\"\r\n"));  // Имя = "Иван"
}

}  // namespace
}  // namespace qvide::testing
