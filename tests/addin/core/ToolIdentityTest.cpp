#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/ToolIdentity.h"
#include "core/modGeneral.h"

namespace qv::test {
namespace {

TEST(ToolIdentity, Tables) {
  ASSERT_EQ(Tools().size(), 62u);
  EXPECT_EQ(Tools().front().Caption, "Procedure Builder");
  EXPECT_EQ(Tools().front().Key, "SPB35");
  EXPECT_EQ(Tools().back().Caption, "Format Procedure");
  EXPECT_EQ(Tools().back().Key, "skldfjsd456fhasdkjlfhas456ksdfgludhfasd");
  EXPECT_EQ(Tools()[22].Caption, "Dirty Project");
  EXPECT_EQ(Tools()[22].Key, "328srgksjerg");
  EXPECT_FALSE(Tools()[22].OnMenu);
  std::set<std::string_view> keys, captions;
  for (const ToolRow& tool : Tools()) {
    keys.insert(tool.Key);
    captions.insert(tool.Caption);
    EXPECT_EQ(tool.OnMenu, tool.Caption != "Dirty Project");
  }
  EXPECT_EQ(keys.size(), 62u);
  EXPECT_EQ(captions.size(), 62u);
  EXPECT_TRUE(captions.contains("DB Data Scriptier"));
  EXPECT_TRUE(captions.contains("Multi Check in"));
  EXPECT_TRUE(keys.contains("easr345ghdfSEFGwefkqwerf"));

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

// The lists the connection, the teardown and the Add-ins Display page build from the rows hold
// each entry once: no two rows share a key, a placement flag or a designer entry's place.
TEST(ToolIdentity, RowsNameEachKeyFlagAndDesignerPlaceOnce) {
  std::set<std::string_view> keys;
  for (const ToolRow& tool : Tools()) EXPECT_TRUE(keys.insert(tool.Key).second) << tool.Key;
  std::set<std::string> flags;
  for (const ContextPlacementRow& row : ContextPlacements())
    EXPECT_TRUE(flags.insert(PlacementFlag(row.Key, row.Suffix)).second) << row.Caption;
  const auto designer = DesignerTools();
  ASSERT_FALSE(designer.empty());
  for (std::size_t i = 0; i < designer.size(); ++i) {
    SCOPED_TRACE(std::string(designer[i]->Caption));
    EXPECT_EQ(designer[i]->Designer.Place, static_cast<int>(i + 1));
    EXPECT_EQ(designer[i]->Suffix, SuffixFormDesigner);
    EXPECT_FALSE(designer[i]->Designer.Caption.empty());
    EXPECT_FALSE(designer[i]->Designer.Face.empty());
  }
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
