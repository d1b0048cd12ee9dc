// The Misc. page: the number-base converter, random values and the data-link prompt.
#include <stdlib.h>

#include <fstream>
#include <regex>

#include "OptionsTest.h"
#include "forms/DataLink.h"
#include "options/modConvertNumbers.h"

namespace qv::test {
namespace {

using vb::automation::Click;
using vb::automation::Keys;
using vb::automation::Pick;

// Calls the conversion and checking functions directly, then works the same rules through the
// dialog's controls on tab 6, where key filters and focus changes also take part. The answer to a
// message box or modal form is queued on the driver before the action that raises it. Results are
// read from the text boxes and from the transcript, which the refusal loops clear on each pass so
// that a pass compares only its own messages.
class MiscTest : public OptionsTest {
 protected:
  frmGeneralOptions& OpenMisc() {
    frmGeneralOptions& f = Open();
    Pick("frmGeneralOptions.tabOptions", "6");
    return f;
  }
};

// The column of a row's own base stays blank and is skipped, because Num2Num answers a conversion
// to the same base with an empty string, as 12 from base 10 to 10 shows.
TEST_F(MiscTest, NumbersConvertBetweenTheFourBases) {
  struct Case {
    const char* number;
    int from;
    const char* binary;
    const char* octal;
    const char* decimal;
    const char* hex;
  };
  // Halves go to the even neighbour: 1.5 and 2.5 both become 2, which is 10 in binary. For -5 the
  // result is 2^32 - 5 = 4294967291, or FFFFFFFB in hex.
  const Case cases[] = {
      {"100", 10, "1100100", "144", "", "64"},
      {"10", 16, "10000", "20", "16", ""},
      {"21", 16, "100001", "41", "33", ""},
      {"0", 2, "", "0", "0", "0"},
      {"777", 8, "111111111", "", "511", "1FF"},
      {"1.5", 10, "10", "2", "", "2"},
      {"2.5", 10, "10", "2", "", "2"},
      // Negative decimals: the 32-bit two's complement in every base.
      {"-1", 10, "11111111111111111111111111111111", "37777777777", "", "FFFFFFFF"},
      {"-5", 10, "11111111111111111111111111111011", "37777777773", "", "FFFFFFFB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const std::pair<int, const char*> targets[] = {{2, c.binary}, {8, c.octal}, {10, c.decimal}, {16, c.hex}};
    for (const auto& [base, expected] : targets)
      if (base != c.from) { EXPECT_EQ(Num2Num(c.number, c.from, base).value_or("<refused>"), expected) << base; }
  }
  EXPECT_EQ(Num2Num("12", 10, 10), "");
  EXPECT_TRUE(Lines("msgbox").empty());
}

TEST_F(MiscTest, ChecksRefuseWhatCannotBeConverted) {
  // Octal takes ten digits but not eleven, binary refuses seventeen and hex refuses eight. Hex
  // letters must be capitals, so ff is invalid. A decimal can be too large on either side of zero,
  // as -1e20 shows.
  const std::tuple<const char*, int, const char*> refused[] = {
      {"8", 8, "Value invalid!"},           {"10000000000", 8, "Value too large!"},
      {"12", 2, "Value invalid!"},          {"11111111111111111", 2, "Value too large!"},
      {"ff", 16, "Value invalid!"},         {"10000000", 16, "Value too large!"},
      {"1e", 10, "Value invalid!"},         {"1000000001", 10, "Value too large!"},
      {"-1e20", 10, "Value too large!"},    {"", 2, "Value invalid!"},
      {"", 8, "Value invalid!"},            {"", 16, "Value invalid!"}};
  for (const auto& [number, base, message] : refused) {
    transcript.clear();
    driver.Button(vb::vbOK);
    EXPECT_FALSE(Num2Num(number, base, base == 10 ? 16 : 10)) << number;
    EXPECT_EQ(Lines("msgbox"), std::vector<std::string>{std::string("msgbox [Qorvanette] ") + message + " -> OK"})
        << number;
  }
  EXPECT_TRUE(CheckDec(" 1E3 "));  // what the run time reads as a number
  EXPECT_TRUE(CheckOct("7777777777"));
}

TEST_F(MiscTest, TheConverterOnThePage) {
  frmGeneralOptions& f = OpenMisc();
  EXPECT_EQ(f.cboNumberType.Text(), "Decimal");
  EXPECT_FALSE(f.cmdConvert.Enabled());
  EXPECT_FALSE(f.txtDecimal.Visible());
  // The box of the chosen source base is hidden and the other three fill the slots at 660, 1000
  // and 1350. With Hex chosen, the decimal box takes the slot at 1350.
  EXPECT_EQ(f.txtBinary.Top(), 660);
  EXPECT_EQ(f.txtOctal.Top(), 1000);
  EXPECT_EQ(f.txtHex.Top(), 1350);
  EXPECT_EQ(f.lblHexLabel.Top(), 1400);
  EXPECT_EQ(f.txtNumber.MaxLength(), 9);
  // Typed keys pass a filter: the minus and the dot are dropped, so 100 is left, which is 64 + 32
  // + 4 or 1100100.
  Keys("frmGeneralOptions.txtNumber", "1-0.0");
  EXPECT_EQ(f.txtNumber.Text(), "100");
  Click("frmGeneralOptions.cmdConvert");
  EXPECT_EQ(f.txtBinary.Text(), "1100100");
  EXPECT_EQ(f.txtOctal.Text(), "144");
  EXPECT_EQ(f.txtHex.Text(), "64");

  Pick("frmGeneralOptions.cboNumberType", "Hex");
  EXPECT_EQ(f.txtNumber.Text(), "");
  EXPECT_EQ(f.txtBinary.Text(), "");
  EXPECT_EQ(f.txtNumber.MaxLength(), 7);
  EXPECT_FALSE(f.txtHex.Visible());
  EXPECT_EQ(f.txtDecimal.Top(), 1350);
  Keys("frmGeneralOptions.txtNumber", "1fg");
  EXPECT_EQ(f.txtNumber.Text(), "1F");
  Click("frmGeneralOptions.cmdConvert");
  EXPECT_EQ(f.txtDecimal.Text(), "31");

  // Pasted text is not filtered; leaving the box checks it.
  Pick("frmGeneralOptions.cboNumberType", "Octal");
  // The box needs the focus first, because the check runs when the focus leaves it. After the
  // message the box is emptied and takes the focus back.
  f.txtNumber.SetFocus();
  f.txtNumber.Text("8");
  driver.Button(vb::vbOK);
  f.cboNumberType.SetFocus();
  EXPECT_EQ(Lines("msgbox"), std::vector<std::string>{"msgbox [Qorvanette] Value invalid! -> OK"});
  EXPECT_EQ(f.txtNumber.Text(), "");
  EXPECT_TRUE(f.txtNumber.HasFocus());
  Keys("frmGeneralOptions.cboNumberType", "B");  // typing does not change the base
  EXPECT_EQ(f.cboNumberType.Text(), "Octal");
}

// A pasted number the check refuses is reported once, whether the person leaves the box for
// Convert by its access key or by a click: the boxes are emptied, Convert is disabled and does
// not run on the empty box.
TEST_F(MiscTest, ARefusedNumberIsReportedOnceAndConvertDoesNotRunAfterIt) {
  frmGeneralOptions& f = OpenMisc();
  const std::tuple<const char*, const char*, const char*> refused[] = {
      {"Octal", "8", "Value invalid!"},     {"Hex", "ff", "Value invalid!"},
      {"Decimal", "1e20", "Value too large!"}, {"Decimal", "(5)", "Value invalid!"},
      {"Decimal", "-1e20", "Value too large!"}};
  for (const auto& [base, number, message] : refused) {
    for (bool byAccessKey : {true, false}) {
      // The base comes first, since changing it empties the boxes. The text is then set from code,
      // past the key filter, as a paste would be.
      Pick("frmGeneralOptions.cboNumberType", base);
      f.txtNumber.SetFocus();
      f.txtNumber.Text(number);
      ASSERT_TRUE(f.cmdConvert.Enabled());
      transcript.clear();
      driver.Button(vb::vbOK);
      if (byAccessKey)
        vb::SendKeys("%v");
      else
        Click("frmGeneralOptions.cmdConvert");
      // The whole list is compared, so a second message from a Convert that still ran would fail
      // here.
      EXPECT_EQ(Lines("msgbox"), std::vector<std::string>{std::string("msgbox [Qorvanette] ") + message + " -> OK"})
          << number;
      for (vb::TextBox* box : {&f.txtNumber, &f.txtBinary, &f.txtOctal, &f.txtDecimal, &f.txtHex})
        EXPECT_EQ(box->Text(), "") << number;
      EXPECT_FALSE(f.cmdConvert.Enabled());
      EXPECT_TRUE(f.txtNumber.HasFocus());
    }
  }
  EXPECT_TRUE(reports.empty());
}

TEST_F(MiscTest, RandomValues) {
  frmGeneralOptions& f = OpenMisc();
  Click("frmGeneralOptions.cmdRandom");
  const std::string first = f.txtValue.Text();
  Click("frmGeneralOptions.cmdRandom");
  const std::regex guid("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$");
  EXPECT_TRUE(std::regex_match(first, guid)) << first;
  EXPECT_TRUE(std::regex_match(f.txtValue.Text(), guid)) << f.txtValue.Text();
  EXPECT_NE(first, f.txtValue.Text());

  Pick("frmGeneralOptions.cboRandom", "DLL Base");
  // The values are random, so fifty are drawn. Each must be a multiple of 64 KB from &H1000000 to
  // &H7FFF0000; the lower bound has seven hex digits, hence seven or eight in the pattern.
  for (int i = 0; i < 50; ++i) {
    Click("frmGeneralOptions.cmdRandom");
    const std::string& value = f.txtValue.Text();
    ASSERT_TRUE(std::regex_match(value, std::regex("&H[0-9A-F]{7,8}"))) << value;
    const long base = std::stol(value.substr(2), nullptr, 16);
    EXPECT_EQ(base % 0x10000, 0);
    EXPECT_GE(base, 0x1000000);
    EXPECT_LE(base, 0x7FFF0000);
  }
}

TEST_F(MiscTest, DataLinkBuildsAConnectionStringAndKeepsThePasswordOutOfTheTranscript) {
  std::ofstream(dir_ / "odbcinst.ini") << "[ODBC]\nTrace=No\n[SQLite3]\nDriver=libsqlite3odbc.so\n"
                                       << "[PostgreSQL Unicode]\nDriver=psqlodbcw.so\n";
  std::ofstream(dir_ / "odbc.ini") << "[ODBC Data Sources]\nOrders=SQLite3\n[Orders]\nDriver=SQLite3\n";
  // Both variables point the ODBC lookup at this test's folder. The user file named is not created
  // here, so the machine's own sources stay out and the list holds just Orders.
  setenv("ODBCSYSINI", dir_.c_str(), 1);
  setenv("ODBCINI", (dir_ / "none.ini").c_str(), 1);
  frmGeneralOptions& f = OpenMisc();
  // The handler is queued before the click because the prompt is modal: it has to be filled in and
  // closed while the click is still running.
  driver.Modal("frmDataLink", [] {
    auto& prompt = static_cast<vb::frmDataLink&>(vb::automation::FindForm("frmDataLink"));
    EXPECT_EQ(prompt.cboDataSource.ListCount(), 1);
    EXPECT_EQ(prompt.cboDataSource.List(0), "Orders");
    EXPECT_EQ(prompt.cboDriver.List(1), "SQLite3");
    EXPECT_EQ(prompt.cboDriver.List(2), "PostgreSQL Unicode");
    vb::automation::SetValue("frmDataLink.cboDataSource", "Orders");
    vb::automation::SetValue("frmDataLink.txtUserName", "pat");
    // The semicolon and equals sign would otherwise end the value and start a new pair, so the
    // finished string must hold the password in double quotes.
    vb::automation::SetValue("frmDataLink.txtPassword", "s3cret;x=1");
    Click("frmDataLink.cmdOK");
  });
  Click("frmGeneralOptions.cmdDataLink");
  EXPECT_EQ(f.txtDataLink.Text(), "Provider=MSDASQL.1;Data Source=Orders;User ID=pat;Password=\"s3cret;x=1\"");
  for (const std::string& line : transcript) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
  EXPECT_EQ(Lines("datalink"),
            std::vector<std::string>{"datalink -> Provider=MSDASQL.1;Data Source=Orders;User ID=pat;Password=****"});

  driver.Modal("frmDataLink", [] { Click("frmDataLink.cmdCancel"); });
  Click("frmGeneralOptions.cmdDataLink");
  EXPECT_EQ(f.txtDataLink.Text(), "");
  // The environment belongs to the whole process, so later tests would otherwise inherit the
  // changed paths.
  unsetenv("ODBCSYSINI");
  unsetenv("ODBCINI");
}

}  // namespace
}  // namespace qv::test
