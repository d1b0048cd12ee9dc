#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/FirstRunRows.h"
#include "core/ToolIdentity.h"
#include "core/modGeneral.h"

namespace qv::test {
namespace {

TEST(ToolIdentity, Tables) {
  EXPECT_EQ(Tools().front().Caption, "Procedure Builder");
  EXPECT_EQ(Tools().front().Key, "SPB35");
  ASSERT_NE(FindTool("skldfjsd456fhasdkjlfhas456ksdfgludhfasd"), nullptr);
  EXPECT_EQ(FindTool("skldfjsd456fhasdkjlfhas456ksdfgludhfasd")->Caption, "Format Procedure");
  EXPECT_EQ(Tools()[22].Caption, "Dirty Project");
  EXPECT_EQ(Tools()[22].Key, "328srgksjerg");
  EXPECT_FALSE(Tools()[22].OnMenu);
  std::set<std::string_view> captions;
  for (const ToolRow& tool : Tools()) {
    captions.insert(tool.Caption);
    EXPECT_EQ(tool.OnMenu, tool.Caption != "Dirty Project");
  }
  EXPECT_EQ(captions.size(), Tools().size());
  EXPECT_TRUE(captions.contains("DB Data Scriptier"));
  EXPECT_TRUE(captions.contains("Multi Check in"));
  EXPECT_NE(FindTool("easr345ghdfSEFGwefkqwerf"), nullptr);

  ASSERT_EQ(PlacementSuffixes().size(), 7u);
  std::string suffixes;
  for (const PlacementSuffixRow& row : PlacementSuffixes()) suffixes += std::string(row.Suffix) + " ";
  EXPECT_EQ(suffixes, "nM164 b165 o166 ol168 qfjasf qfjasdrth fgbdgf ");

  // How many the Add-ins Display page lists is pinned where the user sees it (AddinsDisplayTest);
  // here the rows themselves, which a new designer tool's row must not move.
  ASSERT_GE(ContextPlacements().size(), 26u);
  const ContextPlacementRow& first = ContextPlacements().front();
  EXPECT_EQ(std::string(first.Caption) + std::string(first.PlaceText), "Proc. Recoder in Code Menu");
  EXPECT_EQ(first.Key, "SCPR75");
  EXPECT_EQ(first.Suffix, "o166");
  const ContextPlacementRow& copy = ContextPlacements()[6];
  EXPECT_EQ(copy.Caption, "Copy Control Code");
  EXPECT_EQ(copy.Key, "SAD93");
  EXPECT_EQ(copy.Suffix, "ol168");
  const ContextPlacementRow& last = ContextPlacements()[25];
  EXPECT_EQ(std::string(last.Caption) + std::string(last.PlaceText), "Expand Width in Control Menu");
  EXPECT_EQ(last.Key, "gfhdt345hdgfhdghsdgfh");
}

// Every rule on the rows (a key, caption, flag or place given twice or left out, a tool without its
// places on the Add-ins Display page, a designer entry out of its placing's order or without its
// placement, a setting named as a tool) is checked as ToolIdentity.cpp compiles; here what the
// lookups make of the designer entries.
TEST(ToolIdentity, DesignerEntriesAreFoundByTheirCommandAndNameTheControl) {
  for (const DesignerEntryRow& row : DesignerEntries()) EXPECT_EQ(&DesignerEntryOf(row.Command), &row) << row.Caption;
  const auto& copy = DesignerEntryOf(DesignerCommand::CopyControlCode);
  EXPECT_EQ(DesignerEntryCaption(copy, "cmdUpdate"), "Cop&y cmdUpdate Code");
  EXPECT_EQ(DesignerEntryCaptionStart(copy), "Cop&y ");
  EXPECT_EQ(DesignerEntryCaption(DesignerEntryOf(DesignerCommand::PasteControlCode), "cmdUpdate"), "P&aste cmdUpdate Code");
  EXPECT_EQ(DesignerEntryCaption(DesignerEntryOf(DesignerCommand::SetTabOrder), "cmdUpdate"), "S&et Tab Order");
  // The connection places the entries of each placing in row order, the selection hooks theirs.
  std::vector<std::string_view> alignment;
  for (const DesignerEntryRow* row : DesignerEntries(DesignerPlacing::Alignment)) alignment.push_back(row->Caption);
  EXPECT_EQ(alignment, (std::vector<std::string_view>{"Al&ign Left", "Alig&n Top", "E&xpand Width", "Expand &Height"}));
}

// A setting's key is checked against the tools' names as it compiles: the tool's own key and each
// of its placement flags, and nothing that merely starts like one.
TEST(ToolIdentity, ToolNamesAreTheKeysAndTheirPlacementFlags) {
  static_assert(IsToolName("SPB35") && IsToolName("SPB35nM164") && IsToolName("SAD93ol168") &&
                IsToolName("SCIW73fgbdgf"));
  static_assert(!IsToolName("SPB3") && !IsToolName("SPB35x") && !IsToolName("SPB35nM16") && !IsToolName("DefDF17") &&
                !IsToolName(""));
  static_assert(SettingKey("DefDF17") == "DefDF17");
  for (const ToolRow& tool : Tools()) {
    EXPECT_TRUE(IsToolKey(tool.Key)) << tool.Caption;
    EXPECT_TRUE(IsToolName(PlacementFlag(tool.Key, SuffixToolbar))) << tool.Caption;
  }
}

// The store takes a name in any case for one value, so the rules a setting's key is checked by as
// it compiles do too: a key spelt in another case is still a tool's name, or one a first run writes
// (a Late "ic2" would read and write the first run's IC2).
TEST(ToolIdentity, ASettingKeyIsCheckedInAnyCase) {
  struct Case {
    const char* name;
    bool toolName;
    bool firstRunWrites;
  };
  for (const Case& c : {Case{"spb35", true, false}, Case{"spb35nm164", true, false}, Case{"SPB35B165", true, false},
                        Case{"sad93OL168", true, false}, Case{"ic2", false, true}, Case{"defdf17", false, true},
                        Case{"spb35nm16", false, false}, Case{"ic", false, false}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsToolName(c.name), c.toolName);
    EXPECT_EQ(first_run::Writes(c.name), c.firstRunWrites);
  }
  EXPECT_EQ(first_run::LatestValue("ic2"), first_run::LatestValue("IC2"));
  EXPECT_FALSE(first_run::LatestValue("ic2").empty());
}

TEST(ToolIdentity, CaptionOfPlacementFlagName) {
  struct Case {
    const char* name;
    const char* caption;
  };
  for (const Case& c : {
           Case{"SPB35nM164", "Procedure Builder"},
           Case{"SPB35b165", "Procedure Builder"},
           Case{"spb35nM164", ""},
           Case{"SPB35", ""},
           Case{"SPB35o166", ""},
           Case{"328srgksjergb165", "Dirty Project"},
           Case{"328srgksjergnM164", ""},
           Case{"SCIW71qfjasf", "Close Inactive Windows in Window Menu"},
           Case{"SCIW73fgbdgf", "Clear Immediate Window in Immediate Window"},
           Case{"tsrjh294erqfjasdrth", "Tab Controller"},
           Case{"wjg7sfg323fsdgsdfgqfjasdrth", "Auto Access Keys"},
           Case{"xdfgh456dhgfhdhhdfghgfhqfjasdrth", "Project Stats"},
           Case{"dhmstr456hdfgjdghjqfjasdrth", "Module Stats"},
           Case{"SStMoi150qfjasdrth", ""},  // a Project Explorer flag without a caption of its own
           Case{"skldfjsd456fhasdkjlfhas456ksdfgludhfasdb165", "Format Procedure"},
           Case{"rxgfhlmxgfhegierhgilailsdfgnM164", "Task Tracker"},
           Case{"", ""},
       })
    EXPECT_EQ(GetAddinNameFromRegValue(c.name), c.caption) << c.name;
}

TEST(ToolIdentity, PlacementFlagNameOfCaption) {
  struct Case {
    const char* caption;
    const char* list;
    const char* name;
  };
  for (const Case& c : {
           Case{"Procedure Builder", "Menu", "SPB35nM164"},
           Case{"Procedure Builder", "Toolbar", "SPB35b165"},
           Case{"Procedure Builder", "", "SPB35"},
           Case{"Procedure Builder", "menu", "SPB35"},
           Case{"Dirty Project", "Menu", "328srgksjergnM164"},
           Case{"Multi Check in", "Toolbar", "SMCkIns145b165"},
           Case{"procedure builder", "Menu", "nM164"},
           Case{"No Such Tool", "Menu", "nM164"},
           Case{"No Such Tool", "Toolbar", "b165"},
           Case{"No Such Tool", "Window", ""},
           Case{"Close Inactive Windows in Window Menu", "Menu", "nM164"},
       })
    EXPECT_EQ(GetRegValueFromAddinName(c.caption, c.list), c.name) << c.caption << " / " << c.list;
}

TEST(ToolIdentity, EveryToolRoundTripsThroughBothLookups) {
  for (const ToolRow& tool : Tools()) {
    EXPECT_EQ(GetAddinNameFromRegValue(GetRegValueFromAddinName(tool.Caption, "Toolbar")), tool.Caption);
    if (tool.OnMenu) {
      EXPECT_EQ(GetAddinNameFromRegValue(GetRegValueFromAddinName(tool.Caption, "Menu")), tool.Caption);
    }
  }
}

}  // namespace
}  // namespace qv::test
