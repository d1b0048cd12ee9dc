/*
 * Connects the add-in to a simulated IDE, looks at the menus, toolbars, stored options and
 * reported errors that result, and disconnects it again. Settings are written before the
 * connection, which reads them to decide what is placed, where and in which order. Many tests
 * compare a snapshot of the IDE's controls from before the connection with one from after the
 * disconnection, so a control left behind shows up. Errors collect in the fixture's list of
 * reports, and calls to other parts of the add-in are caught by replacing functions in Services().
 * Tests that pass false as the second argument of ConnectAddin run OnStartupComplete themselves,
 * or leave it out.
 */
#include <algorithm>
#include <set>

#include "HostTest.h"
#include "support/CodePageInForce.h"
#include "core/ToolIdentity.h"
#include "core/ToolKeys.h"
#include "core/modGeneral.h"
#include "core/modRegistry.h"
#include "registry/Registry.h"
#include "vbrt/runtime/Shell.h"
#include "vbide/Events.h"
#include "vbrt/text/Text.h"
#include "forms/Automation.h"

namespace qv::test {
namespace {

using ConnectionTest = HostTest;
using Texts_ = std::vector<std::string>;

// Compares whole captions exactly, including case and the ampersand of the access key.
bool Has(const Texts_& texts, std::string_view text) { return std::find(texts.begin(), texts.end(), text) != texts.end(); }

TEST_F(ConnectionTest, FirstConnectionPlacesTheDefaultsAndDisconnectionTakesEverythingOut) {
  // Taken before anything is placed; both disconnections below have to bring the IDE back to
  // exactly this.
  const auto before = AllControls();
  Connect& addin = ConnectAddin();
  EXPECT_TRUE(reports.empty());
  EXPECT_TRUE(vb::IStartsWith(addin.Description, "Qorvanette V3.3 is an integrated feature packed add-in tool"));

  // Starts at the second control, since the first one of the Add-Ins menu is there without the
  // add-in.
  Texts_ menu = Texts(Bar("Add-Ins"), 2);
  ASSERT_GE(menu.size(), 5u);
  EXPECT_EQ(Texts_(menu.begin(), menu.begin() + 4),
            (Texts_{"&Procedure Builder", "P&roperty Builder", "A&uto Coder", "&Search"}));
  EXPECT_EQ(menu.back(), "Mailing List");
  EXPECT_EQ(Texts(Bar("2")), (Texts_{"Close Inactive Windows", "Clear Immediate Window", "Search", "Auto Declare",
                                     "Dirty Project", "Project Stats", "Module Stats"}));
  for (const auto& control : Bar("Add-Ins").Controls()) {
    if (control->BuiltIn()) continue;
    EXPECT_NE(control->Face(), nullptr) << control->Caption();
  }
  EXPECT_EQ(Bars().Item("Task Tracker")->Controls().Item(1)->Caption(), "Task Tracker");
  const auto connected = AllControls();
  // Reads the store at each call, so the comparison after the disconnection sees what is stored
  // then and not a copy from before it.
  auto ownToolbarKeys = [&] {
    return Texts_{Option("CuTlrft158"), Option("CTorp159"), Option("ComTorPon156"), Option("CuToRwI157")};
  };
  EXPECT_EQ(ownToolbarKeys(), (Texts_{"300", "23", "1", "2"}));

  Disconnect(addin);
  EXPECT_EQ(AllControls(), before);
  EXPECT_EQ(Bars().Find("Task Tracker"), nullptr);
  EXPECT_EQ(vb::Forms().Count(), 0);
  EXPECT_EQ(Option("sadfgmadgn56udsfgsdfgsdfg", SectionTaskTracker), "False");
  EXPECT_EQ(Option("w4sdfhsertsdfhgssdv", SectionTaskTracker), "1");
  // No own toolbar: its position keys keep what they held.
  EXPECT_EQ(ownToolbarKeys(), (Texts_{"300", "23", "1", "2"}));

  // Unloaded and loaded again while the IDE runs: every command once, none twice.
  Connect& again = ConnectAddin();
  EXPECT_EQ(AllControls(), connected);
  Disconnect(again);
  EXPECT_EQ(AllControls(), before);
  EXPECT_TRUE(reports.empty());
}

TEST_F(ConnectionTest, PlacementFlagsAndTheOrderSectionDecideTheMenu) {
  Connect& first = ConnectAddin();
  Texts_ expected = Texts(Bar("Add-Ins"), 2);
  Disconnect(first);
  // The expected menu is the default one less a single caption, so the test also shows that the
  // other commands keep their order when one is switched off.
  expected.erase(std::find(expected.begin(), expected.end(), "A&uto Coder"));
  SetOption("SAC62nM164", "False");
  Connect& without = ConnectAddin();
  EXPECT_EQ(Texts(Bar("Add-Ins"), 2), expected);
  // The sink can still be asked for when its tool is not placed; it then holds neither a control
  // nor an event binding. The false asks for the menu side, true for the toolbar side.
  EXPECT_EQ(without.ToolSink(AutoCoderKey, false)->Control, nullptr);
  EXPECT_EQ(without.ToolSink(AutoCoderKey, false)->Events, nullptr);
  Disconnect(without);

  SetOption("SAC62nM164", "True");
  // The section is emptied first, because SaveSetting only adds or replaces single names and the
  // default entries would otherwise stay in the order.
  vb::DeleteSetting(gstrAppName, SectionMenuOrder);
  for (auto [name, value] : {std::pair{"7", "SAC62nM164"}, {"2", "spb35nM164"}, {"1", "SPB35nM164"}})
    vb::SaveSetting(gstrAppName, SectionMenuOrder, name, value);
  Connect& reordered = ConnectAddin();
  // The menu follows the order in which the entries were written, not their numbers: "7" was
  // written first, so Auto Coder leads. The two spellings of the Procedure Builder entry give one
  // command, and Mailing List comes last without being listed.
  EXPECT_EQ(Texts(Bar("Add-Ins"), 2), (Texts_{"A&uto Coder", "&Procedure Builder", "Mailing List"}));
  Disconnect(reordered);
  EXPECT_TRUE(reports.empty());
}

TEST_F(ConnectionTest, SeparatorEntriesStartAGroupAtTheNextCommandMade) {
  CreateDefaultSettings();
  vb::DeleteSetting(gstrAppName, SectionMenuOrder);
  int n = 0;
  for (auto value : {"fdsfdfdsfwertnM164", "SPB35nM164", "SPrB55nM164", "fdsfdfdsfwertnM164", "fdsfdfdsfwertnM164",
                     "SAC62nM164", "SS66nM164"})
    vb::SaveSetting(gstrAppName, SectionMenuOrder, std::to_string(++n), value);
  // The first separator is followed by this command. With it switched off, the group start has to
  // wait for the next command really made, P&roperty Builder.
  SetOption("SPB35nM164", "False");
  Connect& addin = ConnectAddin();
  std::vector<std::pair<std::string, bool>> groups;
  for (long i = 2; i <= Bar("Add-Ins").Controls().Count(); ++i) {
    auto control = Bar("Add-Ins").Controls().Item(i);
    groups.emplace_back(control->Caption(), control->BeginGroup());
  }
  // The two separators in a row before Auto Coder give one group start, and it is used up there:
  // Search and Mailing List follow without one.
  EXPECT_EQ(groups, (std::vector<std::pair<std::string, bool>>{
                        {"P&roperty Builder", true}, {"A&uto Coder", true}, {"&Search", false}, {"Mailing List", false}}));
  Disconnect(addin);
}

TEST_F(ConnectionTest, OwnMenuAndToolbarComeBackWhereTheyWere) {
  // The defaults are written first so that the values below replace them and every other option
  // the connection needs is present.
  CreateDefaultSettings();
  for (auto [key, value] : {std::pair{"CmTUs155", "1"}, {"CMergu161", "1"}, {"ComTorPon156", "1"}, {"CuToRwI157", "2"},
                            {"CuTlrft158", "10"}, {"CTorp159", "20"}, {"BGr9", "True"}})
    SetOption(key, value);
  Connect& addin = ConnectAddin();
  EXPECT_TRUE(reports.empty());
  auto own = Bars().ActiveMenuBar()->Controls().Item(12);
  EXPECT_EQ(own->Caption(), "Qorvan&e V3.3");
  EXPECT_EQ(own, addin.OwnMenu());
  Texts_ items = Texts(*own->CommandBar());
  EXPECT_EQ(Texts_(items.begin(), items.begin() + 2), (Texts_{"&Procedure Builder", "P&roperty Builder"}));
  // The own menu shows no separator, even with "Add Menu Separator" on.
  for (const auto& item : own->CommandBar()->Controls()) EXPECT_FALSE(item->BeginGroup()) << item->Caption();
  EXPECT_EQ(Texts(Bar("Add-Ins"), 2), (Texts_{"Mailing List"}));
  auto bar = Bars().Item("Qorvanette V3.3 Toolbar");
  // The index of the own bar is kept as text, and commands for the toolbar go to the bar it names.
  // That is why Standard stays empty below.
  EXPECT_EQ(gstrToolbarIndex, std::to_string(bar->Index()));
  EXPECT_TRUE(bar->Visible());
  EXPECT_EQ(bar->RowIndex(), 2);
  EXPECT_EQ(bar->Left(), 10);
  EXPECT_TRUE(Has(Texts(*bar), "Dirty Project"));
  EXPECT_TRUE(Texts(Bar("Standard")).empty());

  // Moves the bar as a user would while the add-in runs. The disconnection has to store the new
  // place before it deletes the bar, or the next start would put it back at 10.
  bar->Left(345);
  bar->Position(office::msoBarLeft);
  Disconnect(addin);
  EXPECT_EQ(Option("CuTlrft158"), "345");
  // The position is stored as its number, and msoBarLeft is 0; the row was not touched and stays
  // 2.
  EXPECT_EQ(Option("ComTorPon156"), "0");
  EXPECT_EQ(Option("CuToRwI157"), "2");
  EXPECT_EQ(Bars().Find("Qorvanette V3.3 Toolbar"), nullptr);
  // The own menu stood at place 12 while connected; with it gone, 13 menus remain.
  EXPECT_EQ(Bars().ActiveMenuBar()->Controls().Count(), 13);
}

TEST_F(ConnectionTest, OnlyTheFirstProjectExplorerCommandOfEachBarStartsTheGroup) {
  CreateDefaultSettings();
  SetOption("fghdghjdghg", "True");
  // Switches the context menu commands off one by one, so that only the two switched on again
  // below can appear and the group starts are easy to follow.
  for (auto key : {"dhmstr456hdfgjdghj", "xdfgh456dhgfhdhhdfghgfh", "tsrjh294er", "wjg7sfg323fsdgsdfg", "SStMoi150",
                   "rtgertg399rsfgjnbdfg", "dsgsdfg567sdfg", "sdfghsdfghsdfgsdfgsdf", "ioujyhbgdfdfhg",
                   "sdfjbgsdyafghsdfg"})
    SetOption(std::string(key) + "qfjasdrth", "False");
  SetOption("dhmstr456hdfgjdghjqfjasdrth", "True");
  SetOption("sdfghsdfghsdfgsdfgsdfqfjasdrth", "True");
  Connect& addin = ConnectAddin();
  // Lists caption and group start of each control on the bar with that index, in the order shown.
  auto groups = [&](long bar) {
    std::vector<std::pair<std::string, bool>> out;
    for (const auto& c : Bars().Item(bar)->Controls()) out.emplace_back(c->Caption(), c->BeginGroup());
    return out;
  };
  using G = std::vector<std::pair<std::string, bool>>;
  // Bar 30 takes only the folder command, so that one starts the group there. On bars 31 and 32
  // Module Stats comes first and takes the start, which shows that the group is tracked for each
  // bar separately.
  EXPECT_EQ(groups(30), (G{{"Open Folder of F&ile", true}}));
  EXPECT_EQ(groups(31), (G{{"&Module Stats", true}, {"Open Folder of F&ile", false}}));
  EXPECT_EQ(groups(32), (G{{"&Module Stats", true}, {"Open Folder of F&ile", false}}));
  EXPECT_NE(Bars().Item(31)->Controls().Item(1)->Face(), nullptr);
  EXPECT_TRUE(addin.ProjWin_Form_Module_Stats_Handler.Events->IsBound());
  Disconnect(addin);
  EXPECT_EQ(Bars().Item(31)->Controls().Count(), 0);
}

TEST_F(ConnectionTest, AFailedTaskTrackerBarNeverBorrowsOrDeletesTheStandardBar) {
  CreateDefaultSettings();
  // With both order sections empty no tool is placed from them, so the one failing Add hits the
  // Task Tracker bar.
  vb::DeleteSetting(gstrAppName, SectionMenuOrder);
  vb::DeleteSetting(gstrAppName, SectionToolbarOrder);
  Bars().FailNextAdds(1);  // the "Task Tracker" bar is the first thing added now
  Connect& addin = ConnectAddin();
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(Bars().Find("Task Tracker"), nullptr);
  // With a Task Tracker command placed, start-up completion asks for the bar's visibility: with
  // no bar there is nothing to show, and nothing to report.
  addin.MakeToolbarVisible(true);
  EXPECT_TRUE(reports.empty());
  // Bar 2 is the Standard bar. Nothing may have landed on it in place of the bar that could not be
  // made; the name is printed if something did.
  EXPECT_EQ(Texts(Bar("Standard")), Texts_{}) << Bars().Item(2)->Name();
  Disconnect(addin);
  // The disconnection takes away the Task Tracker bar only if there is one of its own, so the
  // standard bar must still be here under its index.
  ASSERT_NE(Bars().Find("Standard"), nullptr);
  EXPECT_EQ(Bars().Item(2)->Name(), "Standard");

  // A bar of that name left by someone else is used, and outlives the disconnection.
  auto leftover = Bars().Add("Task Tracker");
  Connect& second = ConnectAddin();
  EXPECT_EQ(Texts(*leftover), (Texts_{"Task Tracker"}));
  Disconnect(second);
  EXPECT_FALSE(leftover->IsDeleted());
  EXPECT_EQ(leftover->Controls().Count(), 0);
}

// A stored order naming a tool twice places it once, at its first place: the disconnection then
// takes every control out, and no orphan is left behind to pile up at each connection.
TEST_F(ConnectionTest, AnOrderNamingAToolTwicePlacesItOnce) {
  CreateDefaultSettings();
  const auto before = AllControls();
  // Both the menu and the toolbar repeat two tools. The menu order also has a separator between
  // the first mentions, which must not affect the duplicate check.
  const std::pair<std::string_view, std::vector<const char*>> orders[] = {
      {SectionMenuOrder, {"SPB35nM164", "fdsfdfdsfwertnM164", "SAC62nM164", "SPB35nM164", "SAC62nM164"}},
      {SectionToolbarOrder, {"328srgksjergb165", "SS66b165", "328srgksjergb165", "SS66b165"}}};
  for (const auto& [section, values] : orders) {
    vb::DeleteSetting(gstrAppName, section);
    // Each value gets a name of its own from 1 upwards, so a repeated tool is stored twice and
    // does not overwrite its first entry.
    int n = 0;
    for (const char* value : values) vb::SaveSetting(gstrAppName, section, std::to_string(++n), value);
  }
  // The second round shows what a single one could hide: a control left over from the first
  // connection would then appear twice.
  for (int round = 0; round < 2; ++round) {
    Connect& addin = ConnectAddin();
    EXPECT_EQ(Texts(Bar("Add-Ins"), 2), (Texts_{"&Procedure Builder", "A&uto Coder", "Mailing List"}));
    const Texts_ toolbar = Texts(Bar("2"));
    EXPECT_EQ(std::count(toolbar.begin(), toolbar.end(), "Dirty Project"), 1);
    EXPECT_EQ(std::count(toolbar.begin(), toolbar.end(), "Search"), 1);
    Disconnect(addin);
    EXPECT_EQ(AllControls(), before);
  }
  EXPECT_TRUE(reports.empty());
}

TEST_F(ConnectionTest, TheDirtyProjectButtonIsFoundAfterAnEarlierButtonWent) {
  Connect& addin = ConnectAddin();
  auto button = DirtyProjectButton();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button, addin.mobjDirtyProject_Tool);
  const long index = button->Index();
  // Removing a button further left moves this one down by one place, so an index remembered from
  // the connection would now point at its neighbour.
  Bar("2").Controls().Item(1)->Delete();
  EXPECT_EQ(button->Index(), index - 1);
  EXPECT_EQ(DirtyProjectButton(), button);
  // Found again by its tag when the held reference is gone.
  gobjDirtyProjectButton.reset();
  EXPECT_EQ(DirtyProjectButton(), button);
  // Windows XP with the classic look: the 2000 pictures.
  EXPECT_EQ(button->Face()->Name, "Image2000DirtyPictureNotDirty");
  Disconnect(addin);
  // After the disconnection the search by tag has nothing to find either, so the answer is null
  // and no deleted button is handed out.
  EXPECT_EQ(DirtyProjectButton(), nullptr);
}

TEST_F(ConnectionTest, TheVisualStyleChoosesTheXPPictures) {
  win32::OsVersionFixture themed;
  themed.ThemeFileName = "C:\\WINDOWS\\Resources\\Themes\\Luna\\Luna.msstyles";
  // Has to be in force before the connection, which chooses the pictures. A theme file name is
  // what separates this case from the classic look, which takes the 2000 pictures.
  win32::SetOsVersion(themed);
  Connect& addin = ConnectAddin();
  EXPECT_EQ(addin.OSVersion(), 20);
  EXPECT_TRUE(gblnXPThemed);
  EXPECT_FALSE(gblnIsNT);
  EXPECT_EQ(addin.mobjDirtyProject_Tool->Face()->Name, "ImageXPDirtyPictureNotDirty");
  // Checks an ordinary toolbar tool as well as the Dirty Project button, since both have to follow
  // the same choice of pictures.
  EXPECT_EQ(addin.ToolSink(SearchToolKey, true)->Control->Face()->Name, "SearchImageXP");
  Disconnect(addin);
}

TEST_F(ConnectionTest, PreservedClipboardTextComesBackAfterTheFacesWentThroughIt) {
  CreateDefaultSettings();
  // The stored option that turns preserving on. The connection sends the button faces through the
  // clipboard, so the user's text has to be saved first and put back afterwards.
  SetOption("srtg322aeRrgf", "1");
  vb::Clipboard().SetText("the user's text");
  Connect& addin = ConnectAddin(vbide::ext_cm_Startup, false);
  EXPECT_EQ(vb::Clipboard().GetText(), "the user's text");
  EXPECT_EQ(addin.mstrClipboard, "the user's text");
  // The text saved at the connection is put back once more when start-up completes, so it replaces
  // what was put there in between.
  vb::Clipboard().SetText("changed meanwhile");
  vbide::CustomArray custom;
  gstrSearchHistory = "Total";
  addin.OnStartupComplete(custom);
  EXPECT_EQ(vb::Clipboard().GetText(), "the user's text");
  EXPECT_TRUE(addin.Started());
  // Completing the start-up also clears the search history; the value set above makes that
  // visible.
  EXPECT_EQ(gstrSearchHistory, "");
  Disconnect(addin);

  // Without the option the clipboard is empty after the connection and left alone afterwards.
  SetOption("srtg322aeRrgf", "0");
  vb::Clipboard().SetText("lost");
  Connect& off = ConnectAddin(vbide::ext_cm_Startup, false);
  // The faces have been through the clipboard, so the old text is gone, and no picture of the
  // add-in's may be left there in its place.
  EXPECT_FALSE(vb::Clipboard().GetFormat(vb::vbCFText));
  EXPECT_FALSE(vb::Clipboard().GetFormat(vb::vbCFBitmap));
  Disconnect(off);

  // Preserved, but only a picture was there: the empty text comes back, not the picture.
  SetOption("srtg322aeRrgf", "1");
  vb::Clipboard().SetData(std::make_shared<vb::Picture>());
  Connect& picture = ConnectAddin(vbide::ext_cm_Startup, false);
  EXPECT_TRUE(vb::Clipboard().GetFormat(vb::vbCFText));
  EXPECT_EQ(vb::Clipboard().GetText(), "");
  EXPECT_FALSE(vb::Clipboard().GetFormat(vb::vbCFBitmap));
  Disconnect(picture);
}

TEST_F(ConnectionTest, ANonNumericPreserveClipboardValueCountsAsOff) {
  CreateDefaultSettings();
  // Read as off and without any report, unlike the options in the tests further down that are
  // named when they don't read.
  SetOption("srtg322aeRrgf", "yes please");
  Connect& addin = ConnectAddin(vbide::ext_cm_Startup, false);
  vb::Clipboard().SetText("after");
  gstrSearchHistory = "Total";
  vbide::CustomArray custom;
  addin.OnStartupComplete(custom);
  EXPECT_TRUE(reports.empty());
  EXPECT_TRUE(addin.Started());
  // Set after the connection, so it would have been replaced by the saved text if the option had
  // counted as on.
  EXPECT_EQ(vb::Clipboard().GetText(), "after");
  EXPECT_EQ(gstrSearchHistory, "");
  Disconnect(addin);
}

TEST_F(ConnectionTest, BuildEventsAreBoundOnceWhateverTheConnectMode) {
  // Held by reference, so Count follows each binding and release as it happens.
  auto& runMode = vbe->Events().VBBuildEvents().EnterRunMode;
  Connect& atStartup = ConnectAddin(vbide::ext_cm_Startup, false);
  // At IDE start the binding waits for OnStartupComplete. An add-in loaded later binds during the
  // connection itself.
  EXPECT_EQ(runMode.Count(), 0u);
  vbide::CustomArray custom;
  atStartup.OnStartupComplete(custom);
  EXPECT_EQ(runMode.Count(), 1u);
  Disconnect(atStartup);
  EXPECT_EQ(runMode.Count(), 0u);

  Connect& later = ConnectAddin(vbide::ext_cm_AfterStartup, false);
  EXPECT_EQ(runMode.Count(), 1u);
  // A completion that arrives after the binding must not bind again, or each start of a run would
  // be handled twice.
  later.OnStartupComplete(custom);
  EXPECT_EQ(runMode.Count(), 1u);
  Disconnect(later);
}

TEST_F(ConnectionTest, DisconnectionPutsBackOnlyAWindowProcedureItReplaced) {
  std::vector<std::string> calls;
  // Stands in for the hot key window. The made-up handle 4242 can then be followed from the
  // loading through the hook to the unhook.
  Services().LoadHotKeyWindow = [&] { calls.push_back("load"); return 4242L; };
  Services().Hook_HotKey_Window = [&](long h) { calls.push_back("hook " + std::to_string(h)); };
  Services().ActivateHotkeys = [&] { calls.push_back("activate"); };
  Services().Unhook_HotKey_Window = [&](long h) { calls.push_back("unhook " + std::to_string(h)); };

  CreateDefaultSettings();
  vb::DeleteSetting(gstrAppName, SectionOptions, "CmTUs155");  // ends the connection before the hot keys
  Connect& early = ConnectAddin();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Number, vb::vbErrTypeMismatch);
  EXPECT_TRUE(vb::IEndsWith(reports[0].Source, ".Connect.AddinInstance_OnConnection")) << reports[0].Source;
  Disconnect(early);
  // The connection ended before anything was hooked, so there is no window procedure to put back
  // and the unhook must not be called.
  EXPECT_TRUE(calls.empty());

  SetOption("CmTUs155", "0");
  Connect& full = ConnectAddin();
  Disconnect(full);
  // Covers both connections: one hook with the loaded handle, the hot keys after it, and one
  // unhook with the same handle.
  EXPECT_EQ(calls, (std::vector<std::string>{"load", "hook 4242", "activate", "unhook 4242"}));
}

// A window that refuses to close, as Code Maintenance does while it works.
class frmBusy : public vb::Form {
 public:
  frmBusy() : Form("frmBusy") { On(QueryUnload, &frmBusy::Form_QueryUnload); }
  // A non-zero cancel in QueryUnload keeps the form loaded, so an Unload returns with the form
  // still in the collection.
  void Form_QueryUnload(int& cancel, int) { cancel = 1; }
};

// Closes without objection, as the counterpart to the form above.
class frmIdle : public vb::Form {
 public:
  frmIdle() : Form("frmIdle") {}
};

TEST_F(ConnectionTest, TheFinalSweepEndsWhenAWindowRefusesToClose) {
  Connect& addin = ConnectAddin();
  vb::FormInstance<frmIdle>();
  vb::FormInstance<frmBusy>();
  // A second instance beside the default one. Idle windows now stand on both sides of the busy
  // one, so the sweep has to get past it and can't just stop at the first refusal.
  vb::NewForm<frmIdle>();
  Disconnect(addin);
  // Reaching this line is part of the test: a sweep that repeats until no form is left would never
  // return.
  ASSERT_EQ(vb::Forms().Count(), 1);
  EXPECT_EQ(vb::Forms().Item(0).Name(), "frmBusy");
}

TEST_F(ConnectionTest, IdeWindowStateFollowsEnsureModulesMaximized) {
  CreateDefaultSettings();
  // Zero gives "0" and both other values give "1". The 2 shows that the setting is turned into a
  // yes or no and not copied as it stands.
  for (auto [value, expected] : {std::pair{"0", "0"}, {"1", "1"}, {"2", "1"}}) {
    SetOption("VMM18", value);
    Connect& addin = ConnectAddin();
    EXPECT_EQ(GetRegistryValue(reg::HKEY_CURRENT_USER, "SOFTWARE\\Microsoft\\Visual Basic\\6.0", "MDIMaximized"),
              expected)
        << value;
    Disconnect(addin);
  }
}

TEST_F(ConnectionTest, MailingListOpensTheConfiguredPage) {
  Connect& addin = ConnectAddin();
  // Switched on before the first click, so that the starts are noted; the list is cleared so that
  // the count below covers this test only.
  vb::RecordPrograms(true);
  vb::ClearRecordedPrograms();
  auto item = office::FindControl(Bar("Add-Ins"), "Mailing List");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(office::Click(*item));
  // Changed without a new connection: the page is read at each click, so the same menu item
  // follows the new setting at once.
  SetOption("MailingListWebPage", "https://lists.example.com/join");
  office::Click(*item);
  // A page setting that names a local program: told, and nothing starts.
  SetOption("MailingListWebPage", "/usr/bin/xterm");
  // Answers the message about the refused page. That nothing is pending afterwards proves that the
  // message was shown.
  driver.Button(vb::vbOK);
  office::Click(*item);
  EXPECT_EQ(driver.Pending(), 0u);
  auto programs = vb::RecordedPrograms();
  vb::RecordPrograms(false);
  // Three clicks on the Mailing List command gave two starts, the default page and the configured
  // one; the last argument of each start is the page.
  ASSERT_EQ(programs.size(), 2u);
  EXPECT_EQ(programs[0].back(), "https://www.example.com/mailinglist.php");
  EXPECT_EQ(programs[1].back(), "https://lists.example.com/join");
  // A tool that is not part of the add-in yet: its command is there and a click does nothing.
  EXPECT_TRUE(office::Click(*office::FindControl(Bar("Add-Ins"), "&Procedure Builder")));
  Disconnect(addin);
}

TEST_F(ConnectionTest, PutAddinIntoIDEHonoursOnlyAnExactPlacementAndAReadableFlag) {
  Connect& addin = ConnectAddin();
  office::CommandBar& addIns = Bar("Add-Ins");
  const long count = addIns.Controls().Count();
  auto untouched = addIns.Controls().Item(1);
  // Handed over by reference, and replaced only when a control is made. As long as it still equals
  // the first control, nothing was placed.
  auto control = untouched;
  bool group = true;
  // The text has to match to the letter, leading blank included: " in Menu" counts, while "in
  // Menu" and " in menu" are ignored without a report.
  for (const char* placement : {"in Menu", " in menu", " On Toolbar", ""}) {
    addin.PutAddinIntoIDE("Search", "SS66", "&Search", control, gstrToolbarIndex, group, placement);
    EXPECT_EQ(control, untouched) << placement;
  }
  // From here the placement text is right, and the stored flag alone keeps the command out.
  SetOption("SS66nM164", "False");
  addin.PutAddinIntoIDE("Search", "SS66", "&Search", control, gstrToolbarIndex, group, " in Menu");
  EXPECT_EQ(control, untouched);
  EXPECT_EQ(addIns.Controls().Count(), count);
  // A command that isn't placed must not use up the group start, which belongs to the next one
  // that is.
  EXPECT_TRUE(group);
  EXPECT_TRUE(reports.empty());

  // A missing flag is an error of the procedure and places nothing.
  vb::DeleteSetting(gstrAppName, SectionOptions, "SS66nM164");
  addin.PutAddinIntoIDE("Search", "SS66", "&Search", control, gstrToolbarIndex, group, " in Menu");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Number, vb::vbErrTypeMismatch);
  EXPECT_TRUE(vb::IEndsWith(reports[0].Source, ".Connect.PutAddinIntoIDE")) << reports[0].Source;
  EXPECT_EQ(control, untouched);
  EXPECT_EQ(addIns.Controls().Count(), count);

  // A toolbar button takes the flag as its group start and clears it; the face goes on too.
  control = nullptr;
  addin.PutAddinIntoIDE("DB Data Scriptier", "SS66", "DB Data Scripter", control, gstrToolbarIndex, group,
                        " on Toolbar");
  ASSERT_NE(control, nullptr);
  // The new button goes to the end of the bar that gstrToolbarIndex names, here Standard.
  EXPECT_EQ(control, Bar("2").Controls().Item(Bar("2").Controls().Count()));
  // On a toolbar the text becomes the tooltip and the caption stays empty. The face is chosen by
  // the first argument, whose spelling differs from that text.
  EXPECT_EQ(control->TooltipText(), "DB Data Scripter");
  EXPECT_EQ(control->Caption(), "");
  EXPECT_TRUE(control->BeginGroup());
  EXPECT_FALSE(group);
  EXPECT_EQ(control->Face()->Name, "DBScriptierImage2000");
  Disconnect(addin);
}

TEST_F(ConnectionTest, TheTaskTrackerBarShowsAsStoredAndResumesOnlyTheFirstPausedTask) {
  WriteFile(dir_ / "Second.vbp", "Type=Exe\r\nName=\"Second\"\r\n");
  vbe->VBProjects().AddFromFile((dir_ / "Second.vbp").string(), false);
  std::vector<std::string> resumed;
  // Answers true for whichever project is asked about. With two projects loaded, the search has to
  // stop at the first, so "Second" must never be asked.
  Services().TimerRunning = [&](const std::string& project) {
    resumed.push_back(project);
    return true;
  };
  Connect& addin = ConnectAddin();
  office::CommandBar& bar = *Bars().Find("Task Tracker");
  // The connection may have asked already; only the calls made from here on count.
  resumed.clear();
  bar.Visible(false);
  // With false the call neither looks for a task to resume nor touches the bar, which stays
  // hidden.
  addin.MakeToolbarVisible(false);
  EXPECT_TRUE(resumed.empty());
  EXPECT_FALSE(bar.Visible());

  addin.MakeToolbarVisible(true);  // nothing stored yet: "Not Defined" shows it
  EXPECT_EQ(resumed, (std::vector<std::string>{"Prj"}));
  EXPECT_TRUE(bar.Visible());
  vb::SaveSetting(gstrAppName, SectionTaskTracker, "sadfgmadgn56udsfgsdfgsdfg", "False");
  // The same call now finds a stored "False" and hides the bar, although the one before it had
  // shown it.
  addin.MakeToolbarVisible(true);
  EXPECT_FALSE(bar.Visible());
  EXPECT_TRUE(reports.empty());
  Disconnect(addin);
}

TEST_F(ConnectionTest, DesignerAndCodeWindowCommandsShareOneGroupStartEach) {
  CreateDefaultSettings();
  SetOption("greiwuh43hferwc3dsf", "True");
  SetOption("sdfgs567dfgs5dfgsdfg", "True");
  vb::DeleteSetting(gstrAppName, SectionOptions, "SCCo128");  // missing counts as on
  // Switched off, so "list my callers" is missing from the calls below although its function is
  // replaced like the others.
  SetOption("SLMCs147o166", "False");
  std::vector<std::pair<std::string, bool>> calls;
  auto record = [&](const char* name) {
    return [&calls, name](Connect&, bool& group) { calls.emplace_back(name, group); };
  };
  auto& services = Services();
  // Takes a whole set of rows in one call and notes only the first row's procedure, which is
  // enough to tell the sets apart.
  services.PlaceDesignerEntries = [&](Connect&, const std::vector<const DesignerEntryRow*>& rows, bool& group) {
    calls.emplace_back(rows.front()->Procedure, group);
  };
  services.AddListMyCallersToCodeMenu = record("list my callers");
  services.Put_Current_Procedure_Recoder_Into_IDE = record("recoder");
  services.PutEnhancedClipboardIntoIDE = record("enhanced clipboard");
  services.PutMultiClipboardIntoIDE = record("multi clipboard");
  Connect& addin = ConnectAddin();
  // True marks the command that opens a group. The control alignment tools and the control coder
  // each get one, and the code window commands get their own, at the recoder because the entry
  // before it is off.
  EXPECT_EQ(calls, (std::vector<std::pair<std::string, bool>>{{"AddControlAlignmentToolsToControlsWindowMenu", true},
                                                                {"OnConnection_For_ControlCoder", true},
                                                                {"OnConnection_For_ControlDefaulter", false},
                                                                {"AddSetTabOrderToControlsWindowMenu", false},
                                                                {"recoder", true},
                                                                {"enhanced clipboard", false},
                                                                {"multi clipboard", false}}));
  EXPECT_TRUE(reports.empty());
  Disconnect(addin);
}

// Settings that do not read (a flag "yes" or "maybe", a number "one" or past a Long) are each
// reported once, naming the key, the text and what was expected, and read as a first run leaves
// them: the start goes on to its end.
TEST_F(ConnectionTest, SettingsThatDoNotReadAreNamedAndTheStartGoesOn) {
  CreateDefaultSettings();
  SetOption("y234wazappppff", "maybe");
  SetOption("CmTUs155", "one");
  // Digits only, but above 2147483647, the largest Long: reported as an overflow, where "one" is a
  // type mismatch.
  SetOption("CMergu161", "99999999999");
  SetOption("SS66b165", "yes");
  Connect& addin = ConnectAddin(vbide::ext_cm_AfterStartup, false);
  std::vector<std::string> said;
  for (const vb::VbError& report : reports) said.push_back(report.Description);
  // The reports come in the order in which the connection reads the options, which is not the
  // order in which they were set above.
  EXPECT_EQ(said, (std::vector<std::string>{
                      "Type mismatch: the option \"CmTUs155\" holds \"one\", which is no whole number from -2147483648 "
                      "to 2147483647; 0 is used instead",
                      "Overflow: the option \"CMergu161\" holds \"99999999999\", which is no whole number from "
                      "-2147483648 to 2147483647; 0 is used instead",
                      "Type mismatch: the option \"y234wazappppff\" holds \"maybe\", which is no truth value (True, "
                      "False or a number); False is used instead",
                      "Type mismatch: the option \"SS66b165\" holds \"yes\", which is no truth value (True, False or a "
                      "number); True is used instead"}));
  EXPECT_TRUE(Has(Texts(Bar("Add-Ins"), 2), "Mailing List"));
  // The default of this toolbar flag is True, so the unreadable "yes" still leaves the Search
  // button in place.
  EXPECT_TRUE(Has(Texts(Bar("2")), "Search"));
  Disconnect(addin);
  reports.clear();
  // The store was mended during the first start, so the same settings are read again without a
  // report.
  Connect& again = ConnectAddin(vbide::ext_cm_AfterStartup, false);
  EXPECT_TRUE(reports.empty());
  Disconnect(again);
}

// An add-in that is not fit to start (a launcher name two files registered) stops at the first step
// of the connection with one report saying all of it, and places nothing.
TEST_F(ConnectionTest, AStartFaultStopsTheConnectionNamingIt) {
  CreateDefaultSettings();
  const std::string fault = "the launcher \"Show_X\" is registered twice, at addin/a/frmA.cpp:3 and at addin/b/frmB.cpp:4";
  // Replaces the start check with one that finds a single fault; its text has to come through in
  // the report unchanged.
  Services().StartFaults = [&] { return std::vector<std::string>{fault}; };
  Connect& addin = ConnectAddin();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Number, 5);
  EXPECT_TRUE(reports[0].Source.ends_with(".Connect.AddinInstance_OnConnection")) << reports[0].Source;
  EXPECT_EQ(reports[0].Description, "Invalid procedure call or argument: the add-in can't start: " + fault);
  // Mailing List is the last command placed on the menu in the other tests; here not even the menu
  // is reached.
  EXPECT_FALSE(Has(Texts(Bar("Add-Ins"), 2), "Mailing List"));
  Disconnect(addin);
}

// Every placement flag holding "yes", and the Task Tracker bar's visibility too: each flag read is
// named once and read as its default, and the start goes on to its end. The bar's flag is read only
// where the Task Tracker is placed, so it is a case of its own.
TEST_F(ConnectionTest, AStoredYesInEachPlacementFlagIsNamedAndTheStartGoesOn) {
  struct Case {
    const char* name;
    bool everyFlag;
    bool taskTrackerPlaced;
  };
  for (const Case& c : {Case{"every placement flag", true, false}, Case{"the Task Tracker bar's", false, true}}) {
    SCOPED_TRACE(c.name);
    // Each case begins with an empty store, so values mended by the one before can't carry over.
    // Try is there because DeleteSetting raises an error when there is nothing to delete.
    vb::Try([] { vb::DeleteSetting(gstrAppName); });
    CreateDefaultSettings();
    std::vector<std::string> flags;
    if (c.everyFlag) {
      for (const ToolRow& tool : Tools()) {
        // Only tools that can stand on the menu have a menu flag, while each tool has a toolbar
        // flag.
        if (tool.OnMenu) flags.push_back(PlacementFlag(tool.Key, SuffixMenu));
        flags.push_back(PlacementFlag(tool.Key, SuffixToolbar));
      }
      for (const ContextPlacementRow& row : ContextPlacements()) flags.push_back(PlacementFlag(row.Key, row.Suffix));
      for (const std::string& flag : flags) SetOption(flag, "yes");
    }
    if (c.taskTrackerPlaced) SetOption(PlacementFlag(TaskTrackerKey, SuffixMenu), "True");
    // Stored in both cases. In the first the Task Tracker isn't placed, so a report naming this
    // key would fail the check against the placement flags.
    vb::SaveSetting(gstrAppName, SectionTaskTracker, "sadfgmadgn56udsfgsdfgsdfg", "yes");
    reports.clear();
    Connect& addin = ConnectAddin();
    std::set<std::string> named;
    for (const vb::VbError& report : reports) {
      EXPECT_EQ(report.Number, 13) << report.Description;
      const auto quoted = report.Description.find("the option \"");
      ASSERT_NE(quoted, std::string::npos) << report.Description;
      // The 12 is the length of the searched text up to and including its quote, so the key runs
      // from there to the next quote.
      const std::string key = report.Description.substr(quoted + 12, report.Description.find('"', quoted + 12) - quoted - 12);
      // insert returns false in second when the key is already in the set, which is how a flag
      // reported twice is caught.
      EXPECT_TRUE(named.insert(key).second) << key << " named twice";
      EXPECT_NE(report.Description.find("holds \"yes\", which is no truth value"), std::string::npos) << report.Description;
    }
    EXPECT_TRUE(Has(Texts(Bar("Add-Ins"), 2), "Mailing List"));
    if (c.taskTrackerPlaced) {
      EXPECT_EQ(named, std::set<std::string>{"sadfgmadgn56udsfgsdfgsdfg"});
      EXPECT_TRUE(Bars().Find("Task Tracker")->Visible());
      // The default was written back over the "yes", so the mended value is in the store and not
      // just used for this start.
      EXPECT_EQ(vb::GetSetting(gstrAppName, SectionTaskTracker, "sadfgmadgn56udsfgsdfgsdfg"), "True");
    } else {
      EXPECT_FALSE(named.empty());
      // Checks only that each named key is one of those spoilt above. A flag the connection had no
      // need to read may stay unnamed.
      for (const std::string& key : named) EXPECT_NE(std::ranges::find(flags, key), flags.end()) << key;
    }
    Disconnect(addin);
    // What was named was mended: the next start names nothing.
    reports.clear();
    Connect& again = ConnectAddin();
    EXPECT_TRUE(reports.empty());
    Disconnect(again);
  }
}

// A flag holding no text of this code page (binary data, a text written in another code page) is
// named once and read as a first run leaves it; the start goes on, and the store keeps the value,
// which may be a user's text.
TEST_F(ConnectionTest, AFlagHoldingNoTextIsNamedAndKept) {
  CreateDefaultSettings();
  reg::HKEY key = 0;
  // Opened directly, because SetOption stores texts and the binary value below can't be written
  // through it.
  ASSERT_EQ(reg::RegCreateKey(reg::HKEY_CURRENT_USER, "Software\\VB and VBA Program Settings\\Qorvanette\\Options", &key),
            reg::ERROR_SUCCESS);
  const unsigned char one[] = {0x01};
  reg::RegSetValueEx(key, "SCM97nM164", 0, reg::REG_BINARY, one, sizeof one);
  reg::RegCloseKey(key);
  const std::string yamaIn932 = "\x8e\x52";  // 山, which 1252 lacks
  {
    // In force only within this block, so the value is written as a text of code page 932 while
    // the add-in later runs under 1252.
    const qvtest::CodePageInForce japanese(932);
    SetOption("SS66b165", yamaIn932);
  }
  // Exported where both values can be spelt: as hex, and as the 932 text.
  const auto exported = [] {
    const qvtest::CodePageInForce japanese(932);
    return reg::ExportKey("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Qorvanette\\Options");
  };
  const std::string before = exported();
  vb::SetCodePage(1252);
  Connect& addin = ConnectAddin(vbide::ext_cm_AfterStartup, false);
  std::vector<std::string> said;
  for (const vb::VbError& report : reports) said.push_back(report.Description);
  // Each report gives the reason its value can't be read, and each flag takes its own default:
  // False for the first, True for the second.
  EXPECT_EQ(said, (std::vector<std::string>{
                      "Type mismatch: the setting \"SCM97nM164\" of section \"Options\" holds binary data (REG_BINARY), not "
                      "a text; False is used instead",
                      "Type mismatch: the setting \"SS66b165\" of section \"Options\" was written in code page 932 and "
                      "holds a character (U+5C71) that code page 1252 lacks; True is used instead"}));
  EXPECT_TRUE(Has(Texts(Bar("Add-Ins"), 2), "Mailing List"));
  Disconnect(addin);
  // Unlike the readable but senseless "yes", which is replaced by the default, these values have
  // to be in the store unchanged.
  EXPECT_EQ(exported(), before);
}

// A flag the connection must find, missing half-way, ends it with the error window naming it; what
// was already put into the IDE still goes at disconnection.
TEST_F(ConnectionTest, AConnectionEndedHalfWayLeavesNothingBehind) {
  CreateDefaultSettings();
  const auto before = AllControls();
  // This option is read after the first commands are placed and before Mailing List, so the
  // connection ends between the two.
  vb::DeleteSetting(gstrAppName, SectionOptions, "SCIW71qfjasf");
  Connect& addin = ConnectAddin(vbide::ext_cm_AfterStartup, false);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Number, vb::vbErrTypeMismatch);
  EXPECT_TRUE(vb::IEndsWith(reports[0].Source, ".Connect.AddinInstance_OnConnection")) << reports[0].Source;
  EXPECT_EQ(reports[0].Description, "Type mismatch: the option \"SCIW71qfjasf\" is missing");
  Texts_ menu = Texts(Bar("Add-Ins"), 2);
  EXPECT_TRUE(Has(menu, "&Procedure Builder"));
  EXPECT_FALSE(Has(menu, "Mailing List"));
  // The toolbar had been filled as well by then, so the disconnection has to clear up both places.
  EXPECT_FALSE(Texts(Bar("2")).empty());
  Disconnect(addin);
  EXPECT_EQ(AllControls(), before);
  EXPECT_EQ(vb::Forms().Count(), 0);
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// While the add-in is loaded, every handler's report shows its error window (and the transcript
// line a script reads); once it is gone, the reporter before it is back.
TEST_F(ConnectionTest, ReportsGoToTheErrorWindowWhileTheAddinIsLoaded) {
  std::vector<std::string> transcript;
  // The earlier sink is kept and put back at the end, because this one refers to a local list that
  // is gone once the test returns.
  auto previousSink = vb::SetTranscriptSink([&](const std::string& line) { transcript.push_back(line); });
  {
    // The reporter changes with the life of this object: the error window serves until the block
    // ends, then the fixture's list is back.
    Connect addin;
    bool shown = false;
    // Registered before the error is raised, since the window opens within Guard and has to be
    // closed for Guard to return.
    driver.Modal("frmVBError", [&] {
      shown = true;
      vb::automation::Click("frmVBError.cmdClose");
    });
    // Guard catches the error and adds module and procedure to its source, so "X" becomes
    // X.modGeneral.GetCurrentUser in the transcript.
    vb::Guard("modGeneral", "GetCurrentUser", [] { vb::Raise(5, "X"); });
    EXPECT_TRUE(shown);
    EXPECT_NE(std::find(transcript.begin(), transcript.end(),
                        "error 5 X.modGeneral.GetCurrentUser: Invalid procedure call or argument"),
              transcript.end());
    // The report went to the window and the transcript only, not to the fixture's list as well.
    EXPECT_TRUE(reports.empty());
  }
  // The same error again with the add-in gone: no window is expected now, and the one report lands
  // in the list.
  vb::Guard("modGeneral", "GetCurrentUser", [] { vb::Raise(5, "X"); });
  EXPECT_EQ(reports.size(), 1u);
  vb::SetTranscriptSink(previousSink);
}

}  // namespace
}  // namespace qv::test
