/*
 * Checks the routines that write default lists into the settings store: variable prefixes, hot
 * keys, word completions, and the menu and toolbar order. The tests seed entries a user might
 * have, run a routine and look at the resulting section, including the order of its entries. The
 * routines that write a full list are then run again and compared with a Snapshot of the store, so
 * a repeat run must change nothing. They treat existing entries differently: prefixes and tool
 * order replace the section, while hot keys and word completions restore their own entries and
 * leave the rest.
 */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "CoreTest.h"
#include "core/ToolIdentity.h"
#include "core/modGeneral.h"
#include "core/modRegistry.h"

namespace qv::test {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

class DefaultListsTest : public CoreTest {};

TEST_F(DefaultListsTest, PrefixesReplaceTheWholeTable) {
  vb::SaveSetting(gstrAppName, "ZIR95", "xyz", "Custom");
  vb::SaveSetting(gstrAppName, "ZIR95", "str", "Text");
  ASSERT_TRUE(CreateDefaultVariablePrefixes());
  // The section must match entry for entry and in this order, so the seeded xyz has to be gone and
  // str has to read String instead of Text.
  const Entries expected{{"str", "String"}, {"bln", "Boolean"},      {"int", "Integer"}, {"lng", "Long"},
                         {"sng", "Single"}, {"dbl", "Double"},       {"rec", "ADODB.Recordset"},
                         {"dtm", "Date"},   {"obj", "Object"},       {"byt", "Byte"},
                         {"vnt", "Variant"}, {"col", "Collection"}};
  EXPECT_EQ(Section("ZIR95"), expected);
  const std::string once = Snapshot();
  ASSERT_TRUE(CreateDefaultVariablePrefixes());
  EXPECT_EQ(Snapshot(), once);
  EXPECT_TRUE(reports.empty());
}

TEST_F(DefaultListsTest, HotKeysRestoreTheNineAndKeepOthers) {
  const std::string path = SettingsSubkeyPath(SubtreeHotKeys);
  // SS66 is a default with a changed value: it must return to 83/6 and keep its first place. The
  // other seeded name is not one of the nine, so it must survive with its value, giving ten
  // entries in all.
  SetRegistryValue(reg::HKEY_CURRENT_USER, path, "SS66", 1, "70/2");
  SetRegistryValue(reg::HKEY_CURRENT_USER, path, "easr345ghdfSEFGwefkqwerf", 1, "84/3");  // Task List
  ASSERT_TRUE(CreateDefaultHotKeys());
  const Entries expected{{"SS66", "83/6"},
                         {"easr345ghdfSEFGwefkqwerf", "84/3"},
                         {"SPB35", "80/6"},
                         {"thshgg546fhfg", "72/3"},
                         {"SCIW71", "87/6"},
                         {"SGOs153", "71/3"},
                         {"ShWoC90", "87/3"},
                         {"SAD93", "65/3"},
                         {"skghsfd331fghndfshd", "67/3"},
                         {"sardfijgnbs451sidjfgn", "82/3"}};
  EXPECT_EQ(Section("awes345df"), expected);
  // Reads one entry through the subkey path too, which ties the section name used above to the
  // path the registry wrappers take.
  EXPECT_EQ(GetRegistryValue(reg::HKEY_CURRENT_USER, path, "SPB35"), "80/6");
  const std::string once = Snapshot();
  ASSERT_TRUE(CreateDefaultHotKeys());
  EXPECT_EQ(Snapshot(), once);
}

TEST_F(DefaultListsTest, WordCompleteAddsTheEightAndKeepsTheUsersOwn) {
  vb::SaveSetting(gstrAppName, "WCW92", "zz", "Zap");
  vb::SaveSetting(gstrAppName, "WCW92", "do", "Do it");
  ASSERT_TRUE(CreateDefaultsWordComplete());
  // The user's zz stays, and do keeps its second place but gets the default text back. The other
  // seven defaults follow at the end.
  const Entries expected{{"zz", "Zap"},
                         {"do", "DoEvents"},
                         {"un", "Unload Me"},
                         {"mq", "intAnswer = Msgbox(\"<Cursor Position>\", vbYesNo)"},
                         {"ms", "MsgBox \"<Cursor Position>\", vbOkOnly"},
                         {"ei", "End If"},
                         {"ef", "Exit Function"},
                         {"es", "Exit Sub"},
                         {"or", "On Error Resume Next"}};
  EXPECT_EQ(Section("WCW92"), expected);
  const std::string once = Snapshot();
  ASSERT_TRUE(CreateDefaultsWordComplete());
  EXPECT_EQ(Snapshot(), once);
}

TEST_F(DefaultListsTest, DefaultOrderReplacesBothListsAndLeavesFlags) {
  ASSERT_TRUE(CreateDefaultMenusToolbarOrder());  // no sections yet: no error
  EXPECT_TRUE(reports.empty());

  // A user's reordered list with an entry of a tool that no longer exists.
  vb::DeleteSetting(gstrAppName, "gwejwegijrwegij");
  for (const auto& [position, value] : Entries{{"1", "SS66nM164"}, {"2", "SPB35nM164"}, {"3", "OldToolnM164"}})
    vb::SaveSetting(gstrAppName, "gwejwegijrwegij", position, value);
  // This flag is kept apart from the two order lists, so rebuilding them must not touch it; it is
  // read back below.
  Options::WriteText("SPB35nM164", "False");

  ASSERT_TRUE(CreateDefaultMenusToolbarOrder());
  const Entries menu = Section("gwejwegijrwegij");
  const Entries toolbar = Section("zgregefdgtrhggsd");
  // The menu holds just the tools whose row says OnMenu, while the toolbar holds one entry for
  // each tool. OldTool must therefore drop out.
  ASSERT_EQ(menu.size(), static_cast<std::size_t>(std::ranges::count_if(Tools(), &ToolRow::OnMenu)));
  ASSERT_EQ(toolbar.size(), Tools().size());
  for (std::size_t i = 0; i < menu.size(); ++i) EXPECT_EQ(menu[i].first, std::to_string(i + 1));
  for (std::size_t i = 0; i < toolbar.size(); ++i) EXPECT_EQ(toolbar[i].first, std::to_string(i + 1));
  // Index i holds position i + 1. One tool is on the toolbar but not on the menu, so from there on
  // the two lists are one place apart: SSW118 is menu[22] but toolbar[23].
  EXPECT_EQ(menu[0].second, "SPB35nM164");
  EXPECT_EQ(menu[21].second, "rtgertg399rsfgjnbdfgnM164");  // Menu Copier, then no Dirty Project
  EXPECT_EQ(menu[22].second, "SSW118nM164");
  EXPECT_EQ(menu[47].second, "dsgsdfg567sdfgnM164");
  EXPECT_EQ(menu[60].second, "skldfjsd456fhasdkjlfhas456ksdfgludhfasdnM164");
  EXPECT_EQ(toolbar[0].second, "SPB35b165");
  EXPECT_EQ(toolbar[22].second, "328srgksjergb165");
  EXPECT_EQ(toolbar[23].second, "SSW118b165");
  EXPECT_EQ(toolbar[59].second, "rxgfhlmxgfhegierhgilailsdfgb165");
  EXPECT_EQ(toolbar[61].second, "skldfjsd456fhasdkjlfhas456ksdfgludhfasdb165");
  EXPECT_EQ(Option("SPB35nM164"), "False");

  const std::string once = Snapshot();
  ASSERT_TRUE(CreateDefaultMenusToolbarOrder());
  EXPECT_EQ(Snapshot(), once);
}

TEST_F(DefaultListsTest, AppendingGoesAfterTheLastEntryAndKeepsTheUsersList) {
  // A user's list longer than the defaults, with gaps in its positions.
  Entries users;
  // Positions run 2, 4, up to 140. The new entry must get 141, one past the highest position;
  // counting the entries would give 71, which lies in the middle of the list.
  for (int i = 1; i <= 70; ++i) users.emplace_back(std::to_string(i * 2), "Tool" + std::to_string(i) + "nM164");
  for (const auto& [position, value] : users) vb::SaveSetting(gstrAppName, "gwejwegijrwegij", position, value);

  ASSERT_TRUE(AppendToolOrderEntry("gwejwegijrwegij", "wesrg455sdfhgbdaszfgnM164"));
  // A value already in the list counts as success, and no second entry is written.
  ASSERT_TRUE(AppendToolOrderEntry("gwejwegijrwegij", "Tool5nM164"));  // already there
  Entries expected = users;
  expected.emplace_back("141", "wesrg455sdfhgbdaszfgnM164");
  EXPECT_EQ(Section("gwejwegijrwegij"), expected);
}

}  // namespace
}  // namespace qv::test
