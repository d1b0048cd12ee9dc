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

  Options::WriteText("SCM97", "maybe");
  EXPECT_EQ(ErrorOf([] { Options::ReadFlag("SCM97", false); }), vb::vbErrTypeMismatch);
  Options::WriteText("CoNu11", "seventy");
  EXPECT_EQ(ErrorOf([] { Options::ReadLong("CoNu11", 75); }), vb::vbErrTypeMismatch);
}

TEST_F(OptionsTest, LeadingBlankMakesAnotherKey) {
  Options::WriteText(" Toolbar", " Toolbar");
  EXPECT_EQ(Options::ReadText("Toolbar", "none"), "none");
  EXPECT_EQ(Options::ReadText(" Toolbar"), " Toolbar");
}

}  // namespace
}  // namespace qv::test
