// The Add-ins Display page: the menu and toolbar lists, their order and flags, the other
// placements, Update with its General Options check, and "Restore to defaults".
#include <algorithm>
#include <string>

#include "OptionsTest.h"
#include "RefusingStore.h"
#include "core/ToolIdentity.h"
#include "registry/Settings.h"

namespace qv::test {
namespace {

class AddinsDisplayTest : public OptionsTest {
 protected:
  // The placement flags of one suffix, to compare before and after.
  static std::vector<std::pair<std::string, std::string>> Flags(std::string_view suffix) {
    std::vector<std::pair<std::string, std::string>> flags;
    for (const auto& [name, value] : Section(SectionOptions))
      if (name.ends_with(suffix)) flags.emplace_back(name, value);
    return flags;
  }
  static std::vector<std::pair<std::string, std::string>> OtherFlags() {
    std::vector<std::pair<std::string, std::string>> flags;
    for (const ContextPlacementRow& row : ContextPlacements()) {
      const std::string flag = std::string(row.Key).append(row.Suffix);
      flags.emplace_back(flag, Option(flag));
    }
    return flags;
  }
  void ShowPage3() { vb::automation::Pick("frmGeneralOptions.tabOptions", "2"); }
  // How many rows each list shows: a tool on the menu, every tool on the toolbar.
  static int MenuTools() { return static_cast<int>(std::ranges::count_if(Tools(), &ToolRow::OnMenu)); }
  static int ToolbarTools() { return static_cast<int>(Tools().size()); }
};

TEST_F(AddinsDisplayTest, ListsShowTheStoredOrderAndFlags) {
  frmGeneralOptions& f = Open();
  EXPECT_EQ(f.ListType(), "Menu");
  ASSERT_EQ(f.lvwAddins.ListItems().Count(), MenuTools());
  EXPECT_EQ(f.lvwAddins.ListItems().Item(1).Text, "Procedure Builder");
  EXPECT_EQ(f.lvwAddins.ListItems().Item(1).Key(), "SPB35nM164");
  EXPECT_TRUE(f.lvwAddins.ListItems().Item("SGOs153nM164").Checked());
  EXPECT_FALSE(f.lvwAddins.ListItems().Item("SCM97nM164").Checked());
  ASSERT_EQ(f.lvwOthers.ListItems().Count(), static_cast<int>(ContextPlacements().size()));
  EXPECT_EQ(f.lvwOthers.ListItems().Item(1).Text, "Proc. Recoder in Code Menu");
  EXPECT_EQ(f.lvwOthers.ListItems().Item(1).Key(), "SCPR75 in Code Menu");
  EXPECT_TRUE(f.lvwOthers.ListItems().Item("SSTO152 in Control Menu").Checked());

  ShowPage3();
  vb::automation::SetValue("frmGeneralOptions.cboType", "Toolbar");
  EXPECT_EQ(f.ListType(), "Toolbar");
  ASSERT_EQ(f.lvwAddins.ListItems().Count(), ToolbarTools());
  EXPECT_EQ(f.lvwAddins.ListItems().Item(23).Text, "Dirty Project");
  EXPECT_TRUE(f.lvwAddins.ListItems().Item("SS66b165").Checked());
  EXPECT_TRUE(reports.empty());
}

// Every tool row has its rows on the page, under its caption and ticked as its flag is stored;
// "Restore to defaults" ticks what the row says.
TEST_F(AddinsDisplayTest, EveryToolRowHasItsRowsOnThePage) {
  for (const ToolRow& tool : Tools()) {
    Options::WriteFlag(std::string(tool.Key).append(SuffixMenu), !tool.Display.MenuDefault);
    Options::WriteFlag(std::string(tool.Key).append(SuffixToolbar), !tool.Display.ToolbarDefault);
  }
  frmGeneralOptions& f = Open();
  ShowPage3();
  for (std::string_view type : {"Menu", "Toolbar"}) {
    const bool menu = type == "Menu";
    vb::automation::SetValue("frmGeneralOptions.cboType", std::string(type));
    for (const ToolRow& tool : Tools()) {
      SCOPED_TRACE(std::string(tool.Caption) + " on the " + std::string(type));
      const std::string key = std::string(tool.Key).append(menu ? SuffixMenu : SuffixToolbar);
      const vb::ListItem* row = f.lvwAddins.ListItems().Find(key);
      ASSERT_EQ(row != nullptr, tool.OnMenu || !menu);
      if (!row) continue;
      EXPECT_EQ(row->Text, tool.Caption);
      EXPECT_EQ(row->Checked(), !(menu ? tool.Display.MenuDefault : tool.Display.ToolbarDefault));
    }
  }
  driver.Button(vb::vbYes);
  vb::automation::Click("frmGeneralOptions.cmdAddinsDisplayRestoreDefaults");
  for (const ToolRow& tool : Tools()) {
    if (tool.OnMenu) {
      EXPECT_EQ(Option(std::string(tool.Key).append(SuffixMenu)), tool.Display.MenuDefault ? "True" : "False");
    }
    EXPECT_EQ(Option(std::string(tool.Key).append(SuffixToolbar)), tool.Display.ToolbarDefault ? "True" : "False");
  }
  EXPECT_TRUE(reports.empty());
}

TEST_F(AddinsDisplayTest, UpdateWritesTheListOnScreenInItsNewOrder) {
  const auto toolbar = Section(SectionToolbarOrder);
  const auto toolbarFlags = Flags(SuffixToolbar);
  frmGeneralOptions& f = Open();
  ShowPage3();
  vb::automation::Pick("frmGeneralOptions.lvwAddins", "SAC62nM164");  // Auto Coder, third
  vb::automation::Click("frmGeneralOptions.cmdUp");
  vb::automation::Click("frmGeneralOptions.cmdUp");
  vb::automation::Click("frmGeneralOptions.cmdUp");  // at the top already: nothing moves
  vb::automation::Tick("frmGeneralOptions.lvwAddins", "SCM97nM164");
  vb::automation::Tick("frmGeneralOptions.lvwOthers", "SCIW71 in Window Menu");
  EXPECT_EQ(Captions(f.lvwAddins)[0], "Auto Coder");
  EXPECT_EQ(f.lvwAddins.ListItems().Item(1).Key(), "SPB35nM164");  // keys stay with the rows
  EXPECT_TRUE(f.cmdDisplayAddinsUpdate.Enabled());
  vb::automation::Click("frmGeneralOptions.cmdDisplayAddinsUpdate");

  EXPECT_FALSE(f.cmdDisplayAddinsUpdate.Enabled());
  EXPECT_FALSE(f.UpdateFailed());
  const auto menu = Section(SectionMenuOrder);
  ASSERT_EQ(menu.size(), static_cast<std::size_t>(MenuTools()));
  EXPECT_EQ(menu[0], (std::pair<std::string, std::string>{"1", "SAC62nM164"}));
  EXPECT_EQ(menu[1], (std::pair<std::string, std::string>{"2", "SPB35nM164"}));
  EXPECT_EQ(Option("SCM97nM164"), "True");
  EXPECT_EQ(Option("SCIW71qfjasf"), "True");
  EXPECT_EQ(Section(SectionToolbarOrder), toolbar);
  EXPECT_EQ(Flags(SuffixToolbar), toolbarFlags);
}

// The rows are written first, in their order; the tools they lack follow in the table's order, so
// that no tool drops out of the menu for good. Only the rows' flags are written.
TEST_F(AddinsDisplayTest, AShorterListIsFollowedByTheToolsItLacks) {
  const auto toolbarFlags = Flags(SuffixToolbar);
  const auto otherFlags = OtherFlags();
  const auto menu = Values(SectionMenuOrder);
  frmGeneralOptions& f = Open();
  f.lvwAddins.ListItems().Item(2).Checked(true);
  while (f.lvwAddins.ListItems().Count() > 5) f.lvwAddins.ListItems().Remove(3);
  Options::WriteFlag("SS66nM164", true);  // a lacking tool keeps its flag
  ASSERT_TRUE(f.UpdateOrderAndEnabledStatus("Menu"));
  EXPECT_TRUE(f.UpdateOrderAndEnabledStatus("menu"));  // no list type: nothing written
  std::vector<std::string> expected = menu;  // the two first rows, the three last, then the rest
  std::rotate(expected.begin() + 2, expected.end() - 3, expected.end());
  EXPECT_EQ(Values(SectionMenuOrder), expected);
  EXPECT_EQ(Section(SectionMenuOrder).back().first, std::to_string(MenuTools()));
  EXPECT_EQ(Option("SPrB55nM164"), "True");
  EXPECT_EQ(Option("SS66nM164"), "True");
  EXPECT_EQ(Flags(SuffixToolbar), toolbarFlags);
  EXPECT_EQ(OtherFlags(), otherFlags);
}

// An order naming a tool twice (by hand, or from an older version) lists it once, at its first
// place, with one report for the dialog's life; Update then writes every tool once.
TEST_F(AddinsDisplayTest, AToolNamedTwiceIsListedOnceAndUpdateKeepsEveryTool) {
  const auto menu = Values(SectionMenuOrder);
  const int after = MenuTools();
  vb::SaveSetting(gstrAppName, SectionMenuOrder, std::to_string(after + 1), "SPB35nM164");
  vb::SaveSetting(gstrAppName, SectionMenuOrder, std::to_string(after + 2), "SAC62nM164");
  vb::SaveSetting(gstrAppName, SectionMenuOrder, std::to_string(after + 3), "SPB35nM164");
  frmGeneralOptions& f = Open();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].Source.find(".frmGeneralOptions.PutAddinsIntoListview"), std::string::npos);
  EXPECT_EQ(reports[0].Description, "Key is not unique (Procedure Builder, Auto Coder)");
  ASSERT_EQ(f.lvwAddins.ListItems().Count(), MenuTools());
  EXPECT_EQ(Captions(f.lvwAddins)[0], "Procedure Builder");
  EXPECT_TRUE(f.lvwAddins.ListItems().Item("SGOs153nM164").Checked());  // the pass went through

  ShowPage3();
  vb::automation::SetValue("frmGeneralOptions.cboType", "Toolbar");
  vb::automation::SetValue("frmGeneralOptions.cboType", "Menu");
  EXPECT_EQ(reports.size(), 1u);
  vb::automation::Tick("frmGeneralOptions.lvwAddins", "SCM97nM164");
  vb::automation::Click("frmGeneralOptions.cmdDisplayAddinsUpdate");
  EXPECT_FALSE(f.UpdateFailed());
  EXPECT_EQ(Values(SectionMenuOrder), menu);
  EXPECT_EQ(reports.size(), 1u);
}

// Separators and entries that name no tool of the list keep their places as stored; only the tools
// take the order on screen, and no flag is written for an entry that is no tool's.
TEST_F(AddinsDisplayTest, UpdateKeepsSeparatorsAndUnknownEntriesAsStored) {
  std::vector<std::string> menu = Values(SectionMenuOrder);
  menu.insert(menu.begin() + 2, "fdsfdfdsfwertnM164");  // a separator after Property Builder
  menu.insert(menu.begin() + 5, "fdsfdfdsfwertnM164");
  menu.insert(menu.begin() + 7, "328srgksjergnM164");  // Dirty Project is no menu tool
  menu.push_back("zzzFutureToolnM164");
  vb::DeleteSetting(gstrAppName, SectionMenuOrder);
  for (std::size_t i = 0; i < menu.size(); ++i)
    vb::SaveSetting(gstrAppName, SectionMenuOrder, std::to_string(i + 1), menu[i]);
  const auto optionsBefore = Section(SectionOptions).size();
  frmGeneralOptions& f = Open();
  ShowPage3();
  vb::automation::Pick("frmGeneralOptions.lvwAddins", "SPrB55nM164");  // Property Builder, second
  vb::automation::Click("frmGeneralOptions.cmdUp");
  vb::automation::Click("frmGeneralOptions.cmdDisplayAddinsUpdate");
  EXPECT_FALSE(f.UpdateFailed());
  std::vector<std::string> expected = menu;
  std::swap(expected[0], expected[1]);
  EXPECT_EQ(Values(SectionMenuOrder), expected);
  for (const auto& [name, value] : Section(SectionOptions)) {
    EXPECT_NE(name, "nM164");
    EXPECT_NE(name, "b165");
    EXPECT_NE(name, "fdsfdfdsfwertnM164");
    EXPECT_NE(name, "zzzFutureToolnM164");
  }
  EXPECT_EQ(Section(SectionOptions).size(), optionsBefore);
}

TEST_F(AddinsDisplayTest, GeneralOptionsMustStayReachable) {
  Options::WriteFlag("SGOs153b165", false);
  const std::string before = Snapshot();
  frmGeneralOptions& f = Open();
  ShowPage3();
  vb::automation::Pick("frmGeneralOptions.lvwAddins", "SGOs153nM164");
  vb::automation::Click("frmGeneralOptions.cmdUp");
  vb::automation::Tick("frmGeneralOptions.lvwAddins", f.lvwAddins.SelectedItem()->Key());
  ASSERT_FALSE(f.lvwAddins.SelectedItem()->Checked());
  EXPECT_EQ(f.lvwAddins.SelectedItem()->Text, "General Options");
  driver.Button(vb::vbOK);
  vb::automation::Click("frmGeneralOptions.cmdDisplayAddinsUpdate");
  EXPECT_EQ(Lines("msgbox"), (std::vector<std::string>{
                                 "msgbox [Qorvanette] You need to have General Options in either the Menu or "
                                 "Toolbar! -> OK"}));
  EXPECT_TRUE(f.cmdDisplayAddinsUpdate.Enabled());
  EXPECT_TRUE(f.UpdateFailed());
  EXPECT_EQ(Snapshot(), before);

  // OK asks, tries again, and stays on the page with nothing else written.
  f.chkMaxForms.Value(1);
  driver.Button(vb::vbYes).Button(vb::vbOK);
  vb::automation::Click("frmGeneralOptions.cmdOK");
  EXPECT_TRUE(IsOpen());
  EXPECT_EQ(f.tabOptions.Tab(), 2);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Mdi(), std::string(NotFound));

  // On the toolbar it may leave the menu.
  Options::WriteFlag("SGOs153b165", true);
  vb::automation::Click("frmGeneralOptions.cmdDisplayAddinsUpdate");
  EXPECT_EQ(Option("SGOs153nM164"), "False");
  EXPECT_FALSE(f.cmdDisplayAddinsUpdate.Enabled());
}

TEST_F(AddinsDisplayTest, RestoreToDefaultsWritesAtOnceAndSurvivesCancel) {
  Options::WriteFlag("SS66b165", false);
  Options::WriteFlag("SCM97nM164", true);
  Options::WriteFlag("SAD93ol168", true);
  Options::WriteFlag("SSTO152ol168", false);
  vb::SaveSetting(gstrAppName, SectionToolbarOrder, "1", "SGOs153b165");
  frmGeneralOptions& f = Open();
  ShowPage3();
  driver.Button(vb::vbNo);
  vb::automation::Click("frmGeneralOptions.cmdAddinsDisplayRestoreDefaults");
  EXPECT_EQ(Option("SS66b165"), "False");

  vb::automation::Tick("frmGeneralOptions.lvwAddins", "SPB35nM164");
  driver.Button(vb::vbYes);
  vb::automation::Click("frmGeneralOptions.cmdAddinsDisplayRestoreDefaults");
  EXPECT_FALSE(f.cmdDisplayAddinsUpdate.Enabled());
  EXPECT_TRUE(f.lvwAddins.ListItems().Item("SPB35nM164").Checked());
  EXPECT_FALSE(f.lvwOthers.ListItems().Item("SAD93 in Control Menu").Checked());
  vb::automation::Click("frmGeneralOptions.cmdCancel");

  EXPECT_EQ(Option("SS66b165"), "True");
  EXPECT_EQ(Option("SS66nM164"), "False");
  EXPECT_EQ(Option("SGOs153nM164"), "True");
  EXPECT_EQ(Option("SGOs153b165"), "False");
  EXPECT_EQ(Option("SCM97nM164"), "False");
  EXPECT_EQ(Option("SCM97b165"), "False");
  EXPECT_EQ(Option("SAD93ol168"), "False");
  EXPECT_EQ(Option("SSTO152ol168"), "False");
  EXPECT_EQ(Option("328srgksjergb165"), "False");
  const auto toolbar = Section(SectionToolbarOrder);
  ASSERT_EQ(toolbar.size(), Tools().size());
  EXPECT_EQ(toolbar[22], (std::pair<std::string, std::string>{"23", "328srgksjergb165"}));
  EXPECT_EQ(Section(SectionMenuOrder).size(), static_cast<std::size_t>(MenuTools()));
}

// A refused write during Update keeps the old list whole and the page pending.
TEST_F(AddinsDisplayTest, ARefusedWriteKeepsTheOldListAndThePageOpen) {
  const auto menu = Section(SectionMenuOrder);
  frmGeneralOptions& f = Open();
  ShowPage3();
  vb::automation::Pick("frmGeneralOptions.lvwAddins", "SAC62nM164");
  vb::automation::Click("frmGeneralOptions.cmdUp");
  RefuseValuesNamed(dir_ / "registry.db", "3");
  vb::automation::Click("frmGeneralOptions.cmdDisplayAddinsUpdate");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].Source.find(".frmGeneralOptions.UpdateOrderAndEnabledStatus"), std::string::npos);
  EXPECT_EQ(Section(SectionMenuOrder), menu);
  EXPECT_TRUE(f.cmdDisplayAddinsUpdate.Enabled());
  EXPECT_TRUE(f.UpdateFailed());

  driver.Button(vb::vbYes);
  vb::automation::Click("frmGeneralOptions.cmdOK");
  EXPECT_TRUE(IsOpen());
  EXPECT_EQ(f.tabOptions.Tab(), 2);
  EXPECT_EQ(Section(SectionMenuOrder), menu);
}

// The page ticks a row as the tool reads its flag to place itself (PlacementOn), whatever the
// flag holds: each reading its commands have always made, a number but 0 on wherever a truth value
// is read. A menu flag that is no truth value is named once and read as a fresh store holds it; a
// missing one, which ends the connection, is the pass's one report, and the rows after it still
// follow their flags.
TEST_F(AddinsDisplayTest, ThePageTicksWhatTheToolsPlace) {
  const char* const autoCoder = "SAC62nM164";                 // Required
  const char* const reverseString = "ase5ghaf5na34ergfnM164";  // Required, missing reads off
  const char* const recoder = "SCPR75o166";                   // on unless it reads false
  const char* const setTabOrder = "SSTO152ol168";             // on unless the text is "False"
  const char* const alignLeft = "sefghbserbgwuergw456ergol168";  // off unless it reads true
  const bool freshAutoCoder = Option(autoCoder) == "True";
  struct Case {
    const char* stored;  // nullptr: missing
    bool autoCoder, reverseString, recoder, setTabOrder, alignLeft;
    std::vector<std::string> reported;  // a text each report holds, in order
  };
  const std::string maybe = "holds \"maybe\", which is no truth value";
  const Case cases[] = {
      {"-1", true, true, true, true, true, {}},
      {"2", true, true, true, true, true, {}},
      {" 1", true, true, true, true, true, {}},
      {"tRUE", true, true, true, true, true, {}},
      {"0", false, false, false, true, false, {}},
      {"False", false, false, false, false, false, {}},
      {"maybe", freshAutoCoder, false, true, true, false,
       {"\"SAC62nM164\" " + maybe, "\"ase5ghaf5na34ergfnM164\" " + maybe, "\"SCPR75o166\" " + maybe,
        "\"sefghbserbgwuergw456ergol168\" " + maybe}},
      // Reported by each menu pass: the type box's first selection runs it once more.
      {nullptr, false, false, true, true, false, {"\"SAC62nM164\" is missing (Auto Coder)", "\"SAC62nM164\" is missing (Auto Coder)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? "\"" + std::string(c.stored) + "\"" : "(missing)");
    for (const char* flag : {autoCoder, reverseString, recoder, setTabOrder, alignLeft}) {
      if (c.stored) Options::WriteText(flag, c.stored);
      else vb::DeleteSetting(gstrAppName, SectionOptions, flag);
    }
    Options::WriteFlag("SPrB55nM164", true);  // the Property Builder, visited after the Auto Coder
    reports.clear();
    frmGeneralOptions& f = Open();
    std::vector<std::string> said;
    for (const vb::VbError& report : reports) said.push_back(report.Description);
    ASSERT_EQ(said.size(), c.reported.size()) << ::testing::PrintToString(said);
    for (std::size_t i = 0; i < said.size(); ++i) EXPECT_NE(said[i].find(c.reported[i]), std::string::npos) << said[i];
    EXPECT_EQ(f.lvwAddins.ListItems().Item(autoCoder).Checked(), c.autoCoder);
    EXPECT_EQ(f.lvwAddins.ListItems().Item(reverseString).Checked(), c.reverseString);
    EXPECT_EQ(f.lvwOthers.ListItems().Item("SCPR75 in Code Menu").Checked(), c.recoder);
    EXPECT_EQ(f.lvwOthers.ListItems().Item("SSTO152 in Control Menu").Checked(), c.setTabOrder);
    EXPECT_EQ(f.lvwOthers.ListItems().Item("sefghbserbgwuergw456erg in Control Menu").Checked(), c.alignLeft);
    EXPECT_TRUE(f.lvwAddins.ListItems().Item("SPrB55nM164").Checked());
    // What the tools read now is what the page shows.
    reports.clear();
    if (c.stored) {
      EXPECT_EQ(PlacementOn(AutoCoderKey, SuffixMenu), c.autoCoder);
      EXPECT_EQ(PlacementOn(ReverseStringKey, SuffixMenu), c.reverseString);
    }
    EXPECT_EQ(PlacementOn(ProcRecoderKey, SuffixCodeWindow), c.recoder);
    EXPECT_EQ(PlacementOn(SetTabOrderKey, SuffixFormDesigner), c.setTabOrder);
    EXPECT_EQ(PlacementOn(AlignLeftKey, SuffixFormDesigner), c.alignLeft);
    EXPECT_TRUE(reports.empty());
    vb::automation::Click("frmGeneralOptions.cmdCancel");
  }
}

TEST_F(AddinsDisplayTest, FillKeepsStoreOrderAndNamesWhatItKnows) {
  vb::DeleteSetting(gstrAppName, SectionMenuOrder);
  for (const char* value : {"SS66nM164", "bogus", "dsf3Tgs456dgnM164", "dsf3Tgs456dgnM164", "328srgksjergnM164",
                            "SPB35nM164", "SS66nM164", "SAC62nM164"})
    vb::SaveSetting(gstrAppName, SectionMenuOrder, std::to_string(Section(SectionMenuOrder).size() + 1), value);
  frmGeneralOptions& f = Open();
  EXPECT_EQ(Captions(f.lvwAddins),
            (std::vector<std::string>{"Search", "", "Custom Error Handlers", "", "Procedure Builder", "Auto Coder"}));
  ASSERT_FALSE(reports.empty());  // the second Search, then the tools the pass cannot find
  EXPECT_NE(reports[0].Source.find(".PutAddinsIntoListview"), std::string::npos);
  EXPECT_EQ(reports[0].Description, "Key is not unique (Search)");

  vb::DeleteSetting(gstrAppName, SectionToolbarOrder);
  reports.clear();
  ShowPage3();
  vb::automation::SetValue("frmGeneralOptions.cboType", "Toolbar");
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(Captions(f.lvwAddins)[0], "Search");  // the menu rows stay on screen
}

// Coming back to the page keeps what is still to be saved, and OK asks about it.
TEST_F(AddinsDisplayTest, PendingEditsSurviveAVisitToAnotherPage) {
  frmGeneralOptions& f = Open();
  ShowPage3();
  vb::automation::Tick("frmGeneralOptions.lvwAddins", "SCM97nM164");
  vb::automation::Pick("frmGeneralOptions.tabOptions", "0");
  ShowPage3();
  EXPECT_TRUE(f.cmdDisplayAddinsUpdate.Enabled());
  driver.Button(vb::vbYes);
  vb::automation::Click("frmGeneralOptions.cmdOK");
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(Option("SCM97nM164"), "True");
}

TEST_F(AddinsDisplayTest, ARecoderRowClickMakesOkAskAboutAddinsDisplay) {
  Open();
  vb::automation::Pick("frmGeneralOptions.tabOptions", "4");
  vb::automation::Pick("frmGeneralOptions.lvwProcRecoder", "Comm Block");
  vb::automation::Tick("frmGeneralOptions.lvwProcRecoder", "Comm Block");
  driver.Button(vb::vbNo);
  vb::automation::Click("frmGeneralOptions.cmdOK");
  EXPECT_EQ(Lines("msgbox"),
            (std::vector<std::string>{
                "msgbox [Qorvanette] You have made changes to Add-ins Display, do you want to save them? -> No"}));
  EXPECT_EQ(Option("ERPrerg276sdk"), "False");
}

}  // namespace
}  // namespace qv::test
