#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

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

// Every ordinal of the rows is picked by hand; the lists built from them (the menu and toolbar
// passes, the Hot Key Setup list, the default hot keys, the recoder popup, the designer entries, each
// version step's flags) hold each entry once and leave no gap, and no two rows share a key, a caption
// or a placement flag.
void ExpectPlaces(const char* list, std::vector<int> places) {
  std::erase(places, 0);
  std::ranges::sort(places);
  for (std::size_t i = 0; i < places.size(); ++i)
    EXPECT_EQ(places[i], static_cast<int>(i + 1)) << list << ": a place given twice or left out";
}

TEST(ToolIdentity, RowsHoldEachKeyAndPlaceOnce) {
  std::set<std::string_view> keys, captions;
  std::vector<int> menuPass, toolbarPass, hotKeyList, hotKeyDefault, recoder;
  std::map<std::string_view, std::vector<int>> firstRun;
  for (const ToolRow& tool : Tools()) {
    EXPECT_TRUE(keys.insert(tool.Key).second) << tool.Key;
    EXPECT_TRUE(captions.insert(tool.Caption).second) << tool.Caption;
    menuPass.push_back(tool.Display.MenuPass);
    toolbarPass.push_back(tool.Display.ToolbarPass);
    hotKeyList.push_back(tool.HotKeyListPlace);
    hotKeyDefault.push_back(tool.DefaultHotKey.Place);
    recoder.push_back(tool.Recoder.Place);
    if (!tool.FirstRun.Step.empty()) firstRun[tool.FirstRun.Step].push_back(tool.FirstRun.Place);
  }
  ExpectPlaces("menu pass", menuPass);
  ExpectPlaces("toolbar pass", toolbarPass);
  ExpectPlaces("Hot Key Setup list", hotKeyList);
  ExpectPlaces("default hot keys", hotKeyDefault);
  ExpectPlaces("recoder popup", recoder);
  EXPECT_EQ(std::ranges::count_if(menuPass, [](int place) { return place > 0; }),
            std::ranges::count_if(Tools(), &ToolRow::OnMenu));
  EXPECT_EQ(std::ranges::count(toolbarPass, 0), 0);

  std::set<std::string> flags;
  for (const ContextPlacementRow& row : ContextPlacements()) {
    EXPECT_TRUE(flags.insert(PlacementFlag(row.Key, row.Suffix)).second) << row.Caption;
    if (!row.FirstRun.Step.empty()) firstRun[row.FirstRun.Step].push_back(row.FirstRun.Place);
  }
  for (auto& [step, places] : firstRun) ExpectPlaces(std::string("first-run step ").append(step).c_str(), places);
}

// Each designer entry is one row: its own command, caption (with an access key), face and place in
// the menu, under a flag the Add-ins Display page lists "in Control Menu"; the entries of the
// connection stand before those of the selection hooks, in the order the connection places them.
TEST(ToolIdentity, DesignerEntriesAreEachTheirOwnRow) {
  std::set<DesignerCommand> commands;
  std::set<std::string_view> captions, faces, starts;
  std::set<std::string_view> designerFlags;
  for (const ContextPlacementRow& row : ContextPlacements())
    if (row.Suffix == SuffixFormDesigner) designerFlags.insert(row.Key);
  DesignerPlacing last = DesignerPlacing::Alignment;
  for (const DesignerEntryRow& row : DesignerEntries()) {
    SCOPED_TRACE(std::string(row.Caption));
    EXPECT_TRUE(commands.insert(row.Command).second);
    EXPECT_TRUE(captions.insert(row.Caption).second);
    EXPECT_TRUE(faces.insert(row.Face).second);
    // Copy and Paste tell their clicks apart by the caption's start.
    EXPECT_TRUE(starts.insert(DesignerEntryCaptionStart(row)).second);
    EXPECT_NE(row.Caption.find('&'), std::string_view::npos);
    EXPECT_FALSE(row.Procedure.empty());
    EXPECT_TRUE(designerFlags.contains(row.Key));
    EXPECT_GE(row.Placing, last) << "placed out of order";
    last = row.Placing;
    EXPECT_EQ(&DesignerEntryOf(row.Command), &row);
  }
  // Every flag "in Control Menu" switches an entry on.
  for (std::string_view key : designerFlags)
    EXPECT_TRUE(std::ranges::any_of(DesignerEntries(), [&](const DesignerEntryRow& row) { return row.Key == key; }))
        << key;
  const auto& copy = DesignerEntryOf(DesignerCommand::CopyControlCode);
  EXPECT_EQ(DesignerEntryCaption(copy, "cmdUpdate"), "Cop&y cmdUpdate Code");
  EXPECT_EQ(DesignerEntryCaption(DesignerEntryOf(DesignerCommand::PasteControlCode), "cmdUpdate"), "P&aste cmdUpdate Code");
  EXPECT_EQ(DesignerEntryCaption(DesignerEntryOf(DesignerCommand::SetTabOrder), "cmdUpdate"), "S&et Tab Order");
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
