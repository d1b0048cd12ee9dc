// The hot-key box, the store's texts, Hot Key Setup's checks and the registration on the hooked
// window with its dispatch.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "builders/BuildersTest.h"
#include "core/ToolIdentity.h"
#include "core/modGeneral.h"
#include "editing/frmHotKey.h"
#include "editing/modHotKeys.h"
#include "forms/Automation.h"
#include "registry/Settings.h"
#include "win32/HotKeys.h"
#include "win32/Window.h"

namespace qv::test {
namespace {

namespace va = vb::automation;

// A window holding one hot-key box, as a container would.
class frmBox : public vb::Form {
 public:
  frmBox() : Form("frmBox") {}
  // The name given here and the form's name make up "frmBox.txtHotKey", the path by which the
  // automation calls find the box.
  cHotKey txtHotKey{this, "txtHotKey"};
};

// The tests share the default instances of the two forms, so a helper and a later FormInstance
// call reach the same window. Hot keys pass through three places: the box, the stored
// "key/modifier" text and the registration on the hooked window.
class HotKeysTest : public BuildersTest {
 protected:
  void TearDown() override {
    // A test may leave the window hooked, so its old procedure is put back here before the base
    // clean-up. A window that was loaded but never hooked may be passed too; unhooking leaves it
    // as it is.
    if (auto* window = vb::Forms().Find("frmHotKey")) {
      long h = window->hWnd();
      Unhook_HotKey_Window(h);
    }
    BuildersTest::TearDown();
  }

  cHotKey& Box() {
    frmBox& window = vb::FormInstance<frmBox>();
    // An empty bag makes the box take its defaults, as it would in a container that saved no
    // properties for it.
    vb::PropertyBag bag;
    window.txtHotKey.HostReadProperties(bag);
    return window.txtHotKey;
  }

  // Writes the raw text without any check, so that a test can also store values the setup window
  // would not produce. "80/6" is key code 80, the letter P, with modifier 6.
  static void Store(const std::string& tool, const std::string& value) {
    vb::SaveSetting(gstrAppName, SectionHotKeys, tool, value);
  }

  // The hidden window of a connection with the hot-key option on: loaded, hooked, activated.
  frmHotKey& Hooked() {
    frmHotKey& window = vb::FormInstance<frmHotKey>();
    long h = window.hWnd();
    // The hook must come before ActivateHotkeys, which registers nothing on a window that is not
    // hooked.
    EXPECT_TRUE(Hook_HotKey_Window(h));
    window.ActivateHotkeys();
    return window;
  }
};

TEST_F(HotKeysTest, TheBoxKeepsKeyAndModifiersAndNamesThem) {
  cHotKey& box = Box();
  // A bag without "HotKeyModifier" gives Shift, and no key.
  EXPECT_EQ(box.HotKeyModifier(), 1);
  EXPECT_EQ(box.HotKey(), 0);

  box.HotKey(80);
  box.HotKeyModifier(6);
  EXPECT_EQ(box.Text(), "Ctrl + Alt + P");
  // The modifier is the high byte and the key the low one: 6 * 256 + 80 = 1616, which is 0x650.
  EXPECT_EQ(box.HotKeyAndModifier(), 0x650);
  box.HotKeyModifier(2);
  box.HotKey(116);
  EXPECT_EQ(box.Text(), "Ctrl + t");  // a function key shows as the character of its code

  // Writing the key that is there reports no change; 0 as the modifier empties the box.
  const auto changes = box.ChangedProperties().size();
  box.HotKey(116);
  EXPECT_EQ(box.ChangedProperties().size(), changes);
  box.HotKeyModifier(0);
  EXPECT_EQ(box.HotKeyAndModifier(), 0);

  // What a person types reaches the box with its shift keys.
  vb::FormInstance<frmBox>().Show();
  va::Keys("frmBox.txtHotKey", "^%p");
  EXPECT_EQ(box.Text(), "Ctrl + Alt + P");
  // A function key typed alone stays in the box with modifier 0, and the Ctrl and Alt of the key
  // before do not linger. Setting the modifier property to 0, as above, drops the key as well.
  va::Keys("frmBox.txtHotKey", "{F6}");
  EXPECT_EQ(box.HotKey(), 117);
  EXPECT_EQ(box.HotKeyModifier(), 0);
}

TEST_F(HotKeysTest, TheBoxRaisesTheActivationKeysRefusalsWithItsSource) {
  cHotKey& box = Box();
  box.HotKey('Q');
  box.HotKeyModifier(6);
  struct Case {
    long window;
    vb::ErrNumber number;
    std::string description;
  };
  frmHotKey& other = vb::FormInstance<frmHotKey>();
  const long top = vb::FormInstance<frmBox>().hWnd();
  // This first assignment succeeds and takes Ctrl + Alt + Q for the box's own window. The second
  // case below needs it, since another window is refused only because the combination is already
  // held.
  box.SetApplicationHotKey(top);
  // Both refusals carry the same number, so only the description tells them apart.
  for (const Case& c : {Case{0, vb::vbObjectError + 0x440, "Invalid window for Hot key"},
                        Case{other.hWnd(), vb::vbObjectError + 0x440, "Hot key previously assigned"}}) {
    try {
      box.SetApplicationHotKey(c.window);
      ADD_FAILURE() << "no error for " << c.description;
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.Number, c.number);
      EXPECT_EQ(e.Description, c.description);
      EXPECT_EQ(e.Source, "Qorvanette.cHotKey.HotKey.SetApplicationHotKey");
    }
  }
}

TEST_F(HotKeysTest, TheBoxOwnsItsFontAndCutsLongFaceNames) {
  frmBox& window = vb::NewForm<frmBox>();
  auto named = std::make_shared<vb::StdFont>();
  // A LOGFONT face name has 32 characters including the closing null, so 31 of these 40 can
  // remain.
  named->Name = std::string(40, 'F');
  named->Bold = true;
  window.txtHotKey.Font(named);
  const win32::HFONT font = window.txtHotKey.GdiFont();
  const win32::LOGFONT* record = win32::FontObject(font);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(std::string(record->lfFaceName), std::string(31, 'F'));
  EXPECT_EQ(record->lfWeight, 700);
  EXPECT_EQ(record->lfHeight, -11);  // 8.25 points rounds to 8 at 96 pixels an inch
  const auto changes = window.txtHotKey.ChangedProperties().size();
  // Giving the box the font it already has must not count as a change.
  window.txtHotKey.Font(window.txtHotKey.Font());
  EXPECT_EQ(window.txtHotKey.ChangedProperties().size(), changes);
  vb::Unload(window);
  // The handle was kept from before the unload, because the box that owned it is gone by now. No
  // record behind it means that the box deleted its font.
  EXPECT_EQ(win32::FontObject(font), nullptr);
}

TEST_F(HotKeysTest, StoredValuesReadAsTheListShowsThem) {
  const std::string path = HotKeyStorePath();
  struct Case {
    std::string value;
    std::string text;
  };
  // In the store 1 is Alt, 2 Ctrl and 4 Shift, so 6 reads as Ctrl and Shift. A letter without a
  // modifier, "65/0", shows as nothing, while a function key alone shows by its name. With Ctrl,
  // code 116 shows as the character "t".
  for (const Case& c : {Case{"80/6", "CTRL + SHIFT + P"}, Case{"117/0", "F6"}, Case{"65/0", ""},
                        Case{"116/2", "CTRL + t"}, Case{"80/9", ""}, Case{"123/8", "F12"}}) {
    Store("SPB35", c.value);
    EXPECT_EQ(GetHotKeyText("SPB35", path), c.text) << c.value;
  }
  EXPECT_EQ(GetHotKeyText("SS66", path), "");
  // The box counts Shift as 1 and Alt as 4, the store the other way round; Ctrl is 2 in both. The
  // conversion swaps the two: 3 = 1 + 2 becomes 4 + 2 = 6, while 5 holds both and stays. A value
  // such as 9 is returned unchanged.
  for (const auto& [in, out] : std::vector<std::pair<std::string, std::string>>{
           {"1", "4"}, {"4", "1"}, {"3", "6"}, {"6", "3"}, {"2", "2"}, {"5", "5"}, {"0", "0"}, {"9", "9"}}) {
    EXPECT_EQ(Convert_HotKey_Modifier(in), out);
    // Swapping twice gives the start value, so one function serves both for loading and for
    // saving.
    EXPECT_EQ(Convert_HotKey_Modifier(Convert_HotKey_Modifier(in)), in);
  }
  EXPECT_EQ(GetHotKey("80/6"), "80");
  EXPECT_EQ(GetHotMod("80/6"), "6");
}

TEST_F(HotKeysTest, TheSetupListShowsItsToolsInItsOrderUnderItsCaptions) {
  frmHotKey& window = Hooked();
  window.ShowFormForHotKeySetup();
  auto& items = window.lvwHotkeys.ListItems();
  const int listed = static_cast<int>(HotKeySetupTools().size());
  ASSERT_EQ(items.Count(), listed);
  struct Case {
    int index;
    std::string key;
    std::string text;
  };
  // The positions count from 1. A tool inserted above one of these rows moves it down, and the
  // number here must follow.
  for (const Case& c : std::vector<Case>{{1, "SPB35", "Procedure Builder"},
                                         {8, "SDDSr111", "DB Data Scripter"},
                                         {12, "SSF120", "SQL Formatter"},
                                         {26, "SMCkIns145", "Multi Check in"},
                                         {37, "segrsfdgd546fgtrtssa", "Comment Block"},
                                         {49, "dfgmsdgsu465dfgsdfg", "Move Declarations"},
                                         {60, "rxgfhlmxgfhegierhgilailsdfg", "Task Tracker"}}) {
    EXPECT_EQ(items.Item(c.index).Key(), c.key) << c.index;
    EXPECT_EQ(items.Item(c.index).Text, c.text) << c.index;
  }
  std::set<std::string> keys;
  for (int i = 1; i <= items.Count(); ++i) keys.insert(items.Item(i).Key());
  // A key listed twice would make the set smaller than the list.
  EXPECT_EQ(keys.size(), static_cast<std::size_t>(listed));
  EXPECT_FALSE(keys.contains("328srgksjerg"));  // Dirty Project
  EXPECT_FALSE(keys.contains("SCIW73"));        // Clear Immediate Window
  EXPECT_TRUE(reports.empty());
}

TEST_F(HotKeysTest, CheckHotKeyRefusesTheIdesKeysBareKeysAndDuplicates) {
  // The defaults must be stored first: they give Procedure Builder "80/6", the Ctrl + Shift + P
  // that the third case runs into.
  CreateDefaultHotKeys();
  frmHotKey& window = Hooked();
  window.ShowFormForHotKeySetup();
  struct Case {
    std::string tool;
    std::string keys;
    std::string message;  // "" when accepted
  };
  // In the key texts ^ is Ctrl, + is Shift and % is Alt. The order matters at the end: the last
  // case leaves a bare F6 in the box, and the Update click below stores it as "117/0".
  const std::vector<Case> cases{
      {"SPrB55", "{F5}", "VB uses that Hot Key!"},
      {"SPrB55", "a", "You need to specify a modifier key!"},
      {"SPrB55", "^+p", "You have already used that Hot Key for Procedure Builder!"},
      {"SPB35", "^+p", ""},  // the tool's own combination
      {"SPrB55", "^i", "VB uses that Hot Key!"},
      {"SPrB55", "^%j", "VB uses that Hot Key!"},
      {"SPrB55", "+^%{F5}", ""},
      {"SPrB55", "{F6}", ""},
  };
  for (const Case& c : cases) {
    // The row is picked first because the chosen tool is left out of the search for duplicates.
    // That is why ^+p passes for SPB35 itself.
    va::Pick("frmHotKey.lvwHotkeys", c.tool);
    va::Keys("frmHotKey.txtHotKey", c.keys);
    if (!c.message.empty()) driver.Button(vb::vbOK);
    // Cleared after the typing, so that the lines compared below come from CheckHotKey alone.
    transcript.clear();
    EXPECT_EQ(window.CheckHotKey(), c.message.empty()) << c.keys;
    EXPECT_EQ(Lines("msgbox"), c.message.empty() ? std::vector<std::string>{}
                                                  : std::vector<std::string>{"msgbox [Qorvanette] " + c.message + " -> OK"})
        << c.keys;
  }
  va::Click("frmHotKey.cmdUpdate");
  EXPECT_EQ(vb::GetSetting(gstrAppName, SectionHotKeys, "SPrB55"), "117/0");
  EXPECT_EQ(window.lvwHotkeys.ListItems().Item("SPrB55").SubItems(1), "F6");

  // A bare F6 after a row with modifiers starts from none, and the extended-key flag is never
  // stored (RegisterHotKey would read it as the Windows key).
  va::Pick("frmHotKey.lvwHotkeys", "SPB35");
  va::Pick("frmHotKey.lvwHotkeys", "SPrB55");
  EXPECT_EQ(window.txtHotKey.HotKeyModifier(), 0);
  EXPECT_EQ(window.txtHotKey.HotKey(), 117);
  window.txtHotKey.HotKey('K');
  // Of 14 the flag 8 is dropped; the remaining 6, Ctrl and Alt in the box, turns into 3 for the
  // store. With K, code 75, that gives "75/3".
  window.txtHotKey.HotKeyModifier(8 | 6);
  va::Click("frmHotKey.cmdUpdate");
  EXPECT_EQ(vb::GetSetting(gstrAppName, SectionHotKeys, "SPrB55"), "75/3");
  EXPECT_TRUE(reports.empty());
}

TEST_F(HotKeysTest, RestoreToDefaultsLeavesExactlyTheNineDefaults) {
  // This tool has no default, so its value shows both answers: No leaves it as the only entry, Yes
  // has to remove it as well as write the nine.
  Store("SPrB55", "75/3");
  frmHotKey& window = vb::FormInstance<frmHotKey>();
  window.ShowFormForHotKeySetup();
  driver.Button(vb::vbNo);
  va::Click("frmHotKey.cmdDefaults");
  EXPECT_EQ(Section(SectionHotKeys).size(), 1u);
  driver.Button(vb::vbYes);
  va::Click("frmHotKey.cmdDefaults");
  const auto values = Section(SectionHotKeys);
  ASSERT_EQ(values.size(), 9u);
  EXPECT_EQ(values.front(), (std::pair<std::string, std::string>{"SPB35", "80/6"}));
  EXPECT_EQ(values.back(), (std::pair<std::string, std::string>{"sardfijgnbs451sidjfgn", "82/3"}));
  EXPECT_EQ(window.lvwHotkeys.ListItems().Item("SPrB55").SubItems(1), "");
  EXPECT_EQ(window.lvwHotkeys.ListItems().Item("SPB35").SubItems(1), "CTRL + SHIFT + P");
  driver.Button(vb::vbYes);
  va::Click("frmHotKey.cmdClear");
  EXPECT_TRUE(Section(SectionHotKeys).empty());
}

TEST_F(HotKeysTest, HotKeysRegisterOnlyOnTheHookedWindowAndAllGoAtUnload) {
  Store("SPB35", "80/6");
  Store("SS66", "eighty");  // reported; the values after it still register
  Store("ShWoC90", "87/3");
  Store("SAC62", "");       // kept, never registered
  frmHotKey& window = vb::FormInstance<frmHotKey>();
  // The window is loaded but not yet hooked, so nothing may register although the store already
  // holds values.
  window.ActivateHotkeys();
  EXPECT_TRUE(gintHotKeyAtoms.empty());
  EXPECT_FALSE(win32::PressHotKey(win32::MOD_CONTROL | win32::MOD_SHIFT, 'P'));

  Hooked();
  // The names follow the order of the store and include the values that register nothing.
  EXPECT_EQ(gstrHotKeyNames, (std::vector<std::string>{"SPB35", "SS66", "ShWoC90", "SAC62"}));
  // Only "eighty" is reported, as a type mismatch; the empty value is passed over in silence.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Number, vb::vbErrTypeMismatch);
  EXPECT_NE(reports[0].Source.find(".frmHotKey.ActivateHotkeys"), std::string::npos);
  // "87/3" is W with 1 for Alt and 2 for Ctrl, the same bits RegisterHotKey uses. It answers
  // although the value before it failed.
  EXPECT_TRUE(win32::PressHotKey(win32::MOD_CONTROL | win32::MOD_ALT, 'W'));
  // String atoms begin at 0xC000, which is -16384 when read as a signed 16-bit number.
  EXPECT_LT(gintHotKeyAtoms[0], 0);  // string atoms sign-extend to negative ids

  // Opening the setup window unregisters everything; Close registers again; the close box acts
  // as Close.
  window.ShowFormForHotKeySetup();
  EXPECT_FALSE(win32::PressHotKey(win32::MOD_CONTROL | win32::MOD_ALT, 'W'));
  va::Close("frmHotKey");
  // Closing only hides the window, because the hot keys need a live window to be registered on.
  // Unloading it is what ends them.
  EXPECT_TRUE(window.Loaded());
  EXPECT_FALSE(window.Visible());
  EXPECT_TRUE(win32::PressHotKey(win32::MOD_CONTROL | win32::MOD_ALT, 'W'));

  vb::Unload(window);
  EXPECT_FALSE(win32::PressHotKey(win32::MOD_CONTROL | win32::MOD_ALT, 'W'));
  EXPECT_TRUE(gintHotKeyAtoms.empty());
  // Removing the registrations is not enough: each name's atom must be deleted too, or it would
  // outlive the window.
  for (const char* name : {"SPB35", "SS66", "ShWoC90", "SAC62"}) EXPECT_EQ(win32::FindAtom(name), 0) << name;
}

// A window procedure that answers every message with its number, to see what reaches it.
win32::LRESULT Echo(win32::HWND, win32::UINT msg, win32::WPARAM, win32::LPARAM) { return static_cast<win32::LRESULT>(msg) + 1000; }

TEST_F(HotKeysTest, TheHookPassesEveryMessageOnAndRunsOnlyKnownIds) {
  frmHotKey& window = vb::FormInstance<frmHotKey>();
  long h = window.hWnd();
  // Echo has to be in place before the hook, which keeps the procedure it finds and hands the
  // messages on to it. The added 1000 in an answer proves that Echo was reached.
  win32::SetWindowLong(h, win32::GWL_WNDPROC, win32::AddressOf(&Echo));
  ASSERT_TRUE(Hook_HotKey_Window(h));
  EXPECT_EQ(win32::SendMessage(h, 0x1234, 0, 0), 0x1234 + 1000);
  // An id that names no atom runs nothing and still reaches the old procedure.
  EXPECT_EQ(win32::SendMessage(h, win32::WM_HOTKEY, 77, 0), static_cast<win32::LRESULT>(win32::WM_HOTKEY) + 1000);
  // The hot-key window is still the only form, so the unknown id opened no tool.
  EXPECT_TRUE(vb::Forms().Count() == 1);
  // A window never hooked is left as it is; the hooked one gets its procedure back.
  long other = 0;
  EXPECT_TRUE(Unhook_HotKey_Window(other));
  EXPECT_TRUE(Unhook_HotKey_Window(h));
  EXPECT_EQ(win32::GetWindowLong(h, win32::GWL_WNDPROC), win32::AddressOf(&Echo));
}

}  // namespace
}  // namespace qv::test
