#include "CoreTest.h"
#include "core/modSettings.h"
#include "vbrt/VbError.h"
#include "support/ErrorOf.h"

namespace qv::test {
namespace {

using qvtest::ErrorOf;

TEST(SettingsNames, AppNameIsFixed) { EXPECT_EQ(GetAppName(), "Qorvanette"); }

class OptionsTest : public CoreTest {};

TEST_F(OptionsTest, MissingKeyGivesDefaultAndCreatesNothing) {
  EXPECT_EQ(Options::ReadText("CoCh10", "*"), "*");
  EXPECT_EQ(Options::ReadLong("CoNu11", 75), 75);
  EXPECT_TRUE(Options::ReadFlag("SPB35", true));
  EXPECT_FALSE(vb::GetAllSettings(gstrAppName, SectionOptions).has_value());
}

TEST_F(OptionsTest, WritesTheValueTextsAndReadsThemBack) {
  Options::WriteLong("PBWT47", 1000);
  Options::WriteFlag("SPB35", true);
  Options::WriteFlag("SS66", false);
  EXPECT_EQ(Option("PBWT47"), "1000");
  EXPECT_EQ(Option("SPB35"), "True");
  EXPECT_EQ(Option("SS66"), "False");
  EXPECT_EQ(Options::ReadLong("PBWT47", 0), 1000);
  EXPECT_TRUE(Options::ReadFlag("SPB35", false));
  EXPECT_FALSE(Options::ReadFlag("SS66", true));

  // Check boxes are stored as "1"/"0"; any number, and "True"/"False" in any case, read as truth.
  for (const auto& [text, value] : {std::pair{"1", true}, {"-1", true}, {"0", false}, {"true", true}, {"FALSE", false}}) {
    Options::WriteText("SCM97", text);
    EXPECT_EQ(Options::ReadFlag("SCM97", !value), value) << text;
  }

}

// A stored text reads as on or off by the store's rule, or is refused by name: reported once,
// naming the key, the text and what was expected, and replaced by the default the read gives. A
// flag the store must hold takes a first run's value; one no run writes stops the read, named.
TEST_F(OptionsTest, FlagTextsReadAsOnOrOffOrAreRefusedByName) {
  struct Case {
    const char* text;
    int value;  // 1 on, 0 off, -1 refused
  };
  for (const Case& c : {Case{"True", 1}, Case{" true ", 1}, Case{"FALSE", 0}, Case{"1", 1}, Case{"-1", 1},
                        Case{"2", 1}, Case{" 1", 1}, Case{"0", 0}, Case{"1e3", 1}, Case{"&H1", 1}, Case{"yes", -1},
                        Case{"", -1}, Case{"0x1", -1}, Case{"On", -1}, Case{"1 1", -1}}) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    reports.clear();
    Options::WriteText("SCM97nM164", c.text);
    EXPECT_EQ(Options::ReadFlag("SCM97nM164", true), c.value != 0);
    if (c.value >= 0) {
      EXPECT_TRUE(reports.empty());
      continue;
    }
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Number, vb::vbErrTypeMismatch);
    EXPECT_EQ(reports[0].Description, "Type mismatch: the option \"SCM97nM164\" holds \"" + std::string(c.text) +
                                          "\", which is no truth value (True, False or a number); True is used instead");
    EXPECT_EQ(Option("SCM97nM164"), "True");  // reported once: the next read finds the default
    Options::WriteText("SCM97nM164", c.text);
    EXPECT_FALSE(Options::ReadFlag("SCM97nM164"));  // a first run leaves it "False"
    Options::WriteText("NoSuchKey", c.text);
    std::string refused;
    EXPECT_EQ(ErrorOf([] { Options::ReadFlag("NoSuchKey"); }, &refused), vb::vbErrTypeMismatch);
    EXPECT_NE(refused.find("\"NoSuchKey\" holds"), std::string::npos) << refused;
  }
  vb::DeleteSetting(gstrAppName, SectionOptions, "NoSuchKey");
  std::string missing;
  EXPECT_EQ(ErrorOf([] { Options::ReadFlag("NoSuchKey"); }, &missing), vb::vbErrTypeMismatch);
  EXPECT_EQ(missing, "Type mismatch: the option \"NoSuchKey\" is missing");

  // Numbers likewise, a number past VB's Long with its own error.
  reports.clear();
  for (const auto& [text, error] : {std::pair{"seventy", 13}, {"2147483648", 6}, {"", 13}}) {
    Options::WriteText("CoNu11", text);
    EXPECT_EQ(Options::ReadLong("CoNu11", 75), 75) << text;
    EXPECT_EQ(Option("CoNu11"), "75");
    Options::WriteText("CoNu11", text);
    EXPECT_EQ(Options::ReadLong("CoNu11"), 75) << text;
  }
  ASSERT_EQ(reports.size(), 6u);
  EXPECT_EQ(reports[2].Number, vb::vbErrOverflow);
  EXPECT_EQ(reports[2].Description, "Overflow: the option \"CoNu11\" holds \"2147483648\", which is no whole number "
                                    "from -2147483648 to 2147483647; 75 is used instead");
}

TEST_F(OptionsTest, LeadingBlankMakesAnotherKey) {
  Options::WriteText(" Toolbar", " Toolbar");
  EXPECT_EQ(Options::ReadText("Toolbar", "none"), "none");
  EXPECT_EQ(Options::ReadText(" Toolbar"), " Toolbar");
}

}  // namespace
}  // namespace qv::test
