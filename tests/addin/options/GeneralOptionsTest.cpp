// The dialog's frame and its settings: what the load shows and OK writes, key by key.
#include <fstream>
#include <map>

#include "OptionsTest.h"
#include "core/OptionKeys.h"
#include "core/modGeneralWindows.h"
#include "registry/Settings.h"
#include "vbrt/runtime/Strings.h"

namespace qv::test {
namespace {

// Adds nothing to OptionsTest; it only gives these tests their own suite name. Opening the dialog,
// reading the store and collecting reports all come from the base fixture.
class GeneralOptionsTest : public OptionsTest {};

TEST_F(GeneralOptionsTest, OkWritesEveryOptionAndClosesWithoutAsking) {
  frmGeneralOptions& f = Open();
  EXPECT_EQ(f.Caption(), "General Options");
  EXPECT_EQ(f.tabOptions.Tab(), 0);
  EXPECT_EQ(f.tabOptions.TabCaption(2), "Add-ins &Display ");
  // Saved after Open has filled the list, so the dialog does not know this entry. OK replaces the
  // whole section with its own rows, which is why "Extra" is gone from the values expected below.
  vb::SaveSetting(gstrAppName, SectionVariablePrefixes, "zzz", "Extra");  // not in the dialog's list
  vb::automation::Click("frmGeneralOptions.cmdOK");

  EXPECT_FALSE(IsOpen());
  EXPECT_TRUE(Lines("msgbox").empty());
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(Option("DH7"), "1");
  EXPECT_EQ(Option("CoNu11"), "75");
  EXPECT_EQ(Option("TaCo3"), "1");
  EXPECT_EQ(Option("VMM18"), "0");
  EXPECT_EQ(Option("dvdfg348sdfgsdg"), "False");
  EXPECT_EQ(Option("e271der"), "True");
  EXPECT_EQ(Option("fgsdfg350sdfgsfg"), "False");
  EXPECT_EQ(Option("adlskjgasdkjha453sdgsdfgs"), "False");  // never stored: its row's default
  // The IDE value is written even for a box left clear. After Cancel the same value reads
  // NotFound, so the "0" here comes from OK.
  EXPECT_EQ(Mdi(), "0");
  EXPECT_EQ(Values(SectionVariablePrefixes),
            (std::vector<std::string>{"String", "Boolean", "Integer", "Long", "Single", "Double", "ADODB.Recordset",
                                      "Date", "Object", "Byte", "Variant", "Collection"}));
}

TEST_F(GeneralOptionsTest, CancelAndTheCloseBoxWriteNothing) {
  // Taken before the first Open and compared once at the end, so one snapshot covers both ways
  // out, the Cancel button and the close box, each after an edit on screen.
  const std::string before = Snapshot();
  frmGeneralOptions& f = Open();
  f.chkMaxForms.Value(1);
  f.txtNumOfCommentCharacters.Text("40");
  vb::automation::Click("frmGeneralOptions.cmdCancel");
  EXPECT_FALSE(IsOpen());
  Open().chkMaxForms.Value(1);
  vb::automation::Close("frmGeneralOptions");
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Mdi(), std::string(NotFound));
}

// Each case: what the store holds (or the edit on screen), then what OK writes.
TEST_F(GeneralOptionsTest, ReadAndWriteRules) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> stored;  // "" deletes the key
    std::function<void(frmGeneralOptions&)> check;            // on the opened dialog, before OK
    std::vector<std::pair<std::string, std::string>> written;
  };
  // The cases run in turn on one store that is not reset between them, so a key set by one case is
  // still there for the next. A case must therefore store every key its result depends on.
  const std::vector<Case> cases = {
      {"missing DH7 opens checked", {{"DH7", ""}, {"BLInH6", ""}},
       [](frmGeneralOptions& f) {
         // With both keys deleted, the two boxes open in different states, ticked and clear. OK
         // then stores what is on screen, "1" and "0", so a missing key becomes an explicit one.
         EXPECT_EQ(f.chkDisplayHeader.Value(), 1);
         EXPECT_EQ(f.chkBlankLinesInHeader.Value(), 0);
       },
       {{"DH7", "1"}, {"BLInH6", "0"}}},
      {"empty comment-count box", {}, [](frmGeneralOptions& f) { f.txtNumOfCommentCharacters.Text(""); },
       {{"CoNu11", "0"}}},
      {"IC2 unchecked writes no tabs", {{"IC2", "0"}, {"TaCo3", "3"}},
       [](frmGeneralOptions& f) { EXPECT_EQ(f.txtCodeTabs.Text(), "3"); }, {{"IC2", "0"}, {"TaCo3", "0"}}},
      {"header tabs follow their box", {{"InHe4", "1"}, {"TaHe5", "4"}},
       [](frmGeneralOptions& f) { EXPECT_EQ(f.txtHeaderTabs.Text(), "4"); }, {{"TaHe5", "4"}}},
      {"confirm delete while delete code is off", {{"DeCoonDelC13", "0"}, {"OfDelCoDCon14", "1"}},
       [](frmGeneralOptions& f) {
         // The stored "1" is not shown while Delete Code is off: the box opens disabled and clear,
         // and OK then overwrites the "1" with "0".
         EXPECT_FALSE(f.chkConfirmDeleteCode.Enabled());
         EXPECT_EQ(f.chkConfirmDeleteCode.Value(), 0);
       },
       {{"OfDelCoDCon14", "0"}}},
      {"confirm delete while delete code is on", {{"DeCoonDelC13", "1"}, {"OfDelCoDCon14", "1"}},
       [](frmGeneralOptions& f) { EXPECT_TRUE(f.chkConfirmDeleteCode.Enabled()); }, {{"OfDelCoDCon14", "1"}}},
      {"a check box stored True opens checked and keeps it", {{"BGr9", "True"}},
       [](frmGeneralOptions& f) { EXPECT_EQ(f.chkBeginGroup.Value(), 1); }, {{"BGr9", "True"}}},
      {"a changed box stored True writes its state", {{"BGr9", "True"}, {"CCAMC19", "False"}},
       [](frmGeneralOptions& f) {
         // A box that is changed loses its stored wording: "True" becomes "0" and "False" becomes
         // "1". The case before this one leaves the box alone, and there "True" stays "True".
         f.chkBeginGroup.Value(0);
         f.chkConfirmCancel.Value(1);
       },
       {{"BGr9", "0"}, {"CCAMC19", "1"}}},
      {"Clear .VBW is True only", {{"dvdfg348sdfgsdg", "1"}},
       [](frmGeneralOptions& f) { EXPECT_EQ(f.chkClearVBW.Value(), 0); }, {{"dvdfg348sdfgsdg", "False"}}},
      {"Clear .VBW True", {{"dvdfg348sdfgsdg", " True "}}, {}, {{"dvdfg348sdfgsdg", "True"}}},
      {"texts are trimmed or kept", {{"dsagfadsf3435sdf", " 90 "}, {"dsfgs56djfhgysdjig", " Me "}}, {},
       {{"dsagfadsf3435sdf", "90"}, {"dsfgs56djfhgysdjig", " Me "}}},
      {"missing recoder key takes its row's default", {{"e271der", ""}, {"sergseg349dfvg", ""}}, {},
       {{"e271der", "True"}, {"sergseg349dfvg", "False"}}},
      {"module header switch is read, not written", {{"iwymo29mhoqjw", "0"}},
       [](frmGeneralOptions& f) { EXPECT_EQ(f.chkModuleHeader.Value(), 0); }, {{"iwymo29mhoqjw", "0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [key, value] : c.stored)
      if (value.empty())
        vb::Try([&] { vb::DeleteSetting(gstrAppName, SectionOptions, key); });
      else
        Options::WriteText(key, value);
    frmGeneralOptions& f = Open();
    // Some cases have no check, and calling an empty std::function would throw.
    if (c.check) c.check(f);
    vb::automation::Click("frmGeneralOptions.cmdOK");
    EXPECT_FALSE(IsOpen());
    for (const auto& [key, value] : c.written) EXPECT_EQ(Option(key), value) << key;
    // The reports are not cleared between cases, so a report from an earlier case fails the later
    // ones too.
    EXPECT_TRUE(reports.empty());
  }
}

// On the first-run settings each box shows what the tools read in its key (some hold "True" or
// "False", the others "1" or "0"), and OK without a change leaves every stored value as it was.
TEST_F(GeneralOptionsTest, OkWithoutAChangeKeepsTheFirstRunSettings) {
  const auto before = Section(SectionOptions);
  frmGeneralOptions& f = Open();
  EXPECT_EQ(f.chkUseControlPanelSetting.Value(), 1);  // "True"
  EXPECT_EQ(f.chkAddToolbarSeparator.Value(), 0);     // "False"
  EXPECT_EQ(f.chkDisplayHeader.Value(), 1);           // "1"
  // Setting a command button's Value to True fires its Click event, so this takes the same path as
  // pressing OK.
  f.cmdOK.Value(true);
  const auto after = Section(SectionOptions);
  const std::map<std::string, std::string> written(after.begin(), after.end());
  // The loop goes over the old settings only. OK may add keys that were never stored, and those do
  // not fail the test; a key that was lost or altered does.
  for (const auto& [key, value] : before) {
    const auto now = written.find(key);
    ASSERT_NE(now, written.end()) << key;
    EXPECT_EQ(now->second, value) << key;
  }
  EXPECT_TRUE(reports.empty());
}

// Every check box of every page shows what the tools read in its key: "True" in any case and any
// number but 0 ("-1", "2", " 1", "1.6") ticked, "False" and 0 clear; and OK without a change stores
// each text as it was.
TEST_F(GeneralOptionsTest, BoxesShowWhatTheToolsReadAndKeepTheirText) {
  // Each pair is the stored key and the name of the check box that shows it. A new check box on
  // the dialog is covered only once it has a row here.
  const std::pair<const char*, const char*> boxes[] = {
      {"seg360nsdgdg", "chkSaveWindowLocation"},     {"BGr9", "chkBeginGroup"},
      {"y234wazappppff", "chkAddToolbarSeparator"},  {"greiwuh43hferwc3dsf", "chkControlMenuSeparator"},
      {"fghdghjdghg", "chkAddProjExpSeparator"},     {"sdfgs567dfgs5dfgsdfg", "chkCodeMenuSeparator"},
      {"dfghdghgfhsdfhgf", "chkAddImmWinSeparator"}, {"sdfghdhfjdgyjdj", "chkAddCloseWindowMenuSeparator"},
      {"CCAMC19", "chkConfirmCancel"},               {"srtg322aeRrgf", "chkPreserveClipboard"},
      {"gf3sdgsfg3sfg", "chkRenameControlInCode"},   {"IC2", "chkIndentCode"},
      {"VMM18", "chkMaxForms"},                      {"dfgdfgdf34jhg", "chkUserName"},
      {"DeCoonDelC13", "chkDeleteCodeDeleteControl"}, {"OfDelCoDCon14", "chkConfirmDeleteCode"},
      {"RComWA15", "chkRenameComponents"},           {"sreg453sdfgsdfgsdfg", "chkAddVBError"},
      {"ReCFonCl16", "chkRemoveCFiles"},             {"dfghdghgjghdfh", "chkSupportWheelMouse"},
      {"dzfjkgzsdu76basd67bhsdjkbv", "chkLatestVersionCheck"}, {"hdhdgdgh", "chkUseControlPanelSetting"},
      {"CmTUs155", "chkUseOwnToolbar"},              {"CMergu161", "chkUseOwnMenu"},
      {"ergrb4345cF4c", "chkClearClipboardOnPaste"}, {"sfdSGRT45frsdfgstr", "chkAddBlankLineOnCopy"},
      {"DH7", "chkDisplayHeader"},                   {"BLInH6", "chkBlankLinesInHeader"},
      {"LAH8", "chkLineAfterHeader"},                {"InHe4", "chkIndentHeader"},
      {"iwymo29mhoqjw", "chkModuleHeader"},
  };
  for (const char* word : {"True", "False", " true ", "FALSE", "-1", "2", " 1", "1.6", "0 "}) {
    SCOPED_TRACE(word);
    // A shortcut that holds for the words in this list only: after trimming, anything but "0" and
    // "False" in any case counts as ticked. So "0 " and "FALSE" give clear, while " true " and
    // "1.6" give ticked. A word such as "maybe" would wrongly come out ticked and would need a
    // rule of its own.
    const bool ticked = vb::Trim(word) != "0" && !vb::IEquals(vb::Trim(word), "False");
    for (const auto& [key, box] : boxes) Options::WriteText(key, word);
    // Reads three of the keys the way the tools do, before the dialog opens, so the expectation is
    // checked against the settings code as well as against the page.
    for (const StateSetting& state : {setting::ConfirmCancel, setting::MaximiseForms, setting::RenameComponents})
      EXPECT_EQ(state.Read(), ticked) << state.Key;
    frmGeneralOptions& f = Open();
    // The cast is to a reference, so a name in the table that belongs to another kind of control
    // throws instead of passing unnoticed.
    for (const auto& [key, box] : boxes)
      EXPECT_EQ(dynamic_cast<vb::CheckBox&>(*f.FindControl(box)).Value(), ticked ? 1 : 0) << box;
    f.cmdOK.Value(true);
    for (const auto& [key, box] : boxes) {
      // Confirm Delete Code is not read while Delete Code is off, and then stores its "0".
      const bool unread = !ticked && std::string_view(key) == "OfDelCoDCon14";
      // Compares with the untrimmed word: " true " has to come back with both its spaces, and "-1"
      // must not turn into "1".
      EXPECT_EQ(Option(key), unread ? "0" : word) << key;
    }
  }
  EXPECT_TRUE(reports.empty());
}

// A key missing from the store shows in the page as the tool reads it, so that OK then stores what
// the tool was doing all along.
TEST_F(GeneralOptionsTest, AMissingKeyShowsWhatTheToolReads) {
  const std::pair<StateSetting, const char*> states[] = {
      {setting::ClearClipboardOnPaste, "chkClearClipboardOnPaste"}, {setting::BlankLineOnCopy, "chkAddBlankLineOnCopy"},
      {setting::PreserveClipboard, "chkPreserveClipboard"}, {setting::SaveWindowLocation, "chkSaveWindowLocation"}};
  const std::pair<FlagSetting, const char*> flags[] = {
      {setting::LineAfterHeader, "chkLineAfterHeader"}, {setting::UseControlPanelWheelSetting, "chkUseControlPanelSetting"},
      {setting::DisplayHeader, "chkDisplayHeader"}, {setting::SupportWheelMouse, "chkSupportWheelMouse"}};
  const std::pair<TextSetting, const char*> texts[] = {
      {setting::DateFormat, "cboDateFormat"}, {setting::WheelMouseLines, "txtMouseLines"}, {setting::CommentCharacter, "txtCommentCharacter"}};
  // VB's DeleteSetting raises an error for a key that is not there, so the call is wrapped in Try
  // and a key that is already missing does no harm.
  const auto forget = [&](std::string_view key) { vb::Try([&] { vb::DeleteSetting(gstrAppName, SectionOptions, key); }); };
  for (const auto& [setting, box] : states) forget(setting.Key);
  for (const auto& [setting, box] : flags) forget(setting.Key);
  for (const auto& [setting, box] : texts) forget(setting.Key);
  // The header name has no check box of its own. It is a ticked row in the header fields list, so
  // it is deleted and checked apart from the three tables.
  forget(setting::HeaderName.Key);

  frmGeneralOptions& f = Open();
  const auto ticked = [&](const char* box) { return dynamic_cast<vb::CheckBox&>(*f.FindControl(box)).Value() == 1; };
  // The expected state comes from the setting's own Read with the key missing, so these loops
  // prove that page and tool agree, not which default they agree on. The literal checks further
  // down pin two of the defaults themselves.
  for (const auto& [setting, box] : states) EXPECT_EQ(ticked(box), setting.Read()) << box;
  for (const auto& [setting, box] : flags) EXPECT_EQ(ticked(box), setting.Read()) << box;
  for (const auto& [setting, box] : texts)
    EXPECT_EQ(dynamic_cast<vb::EditControl&>(*f.FindControl(box)).Text(), setting.Read()) << box;
  EXPECT_EQ(f.lvwHeaderFields.ListItems().Item("Name").Checked(), setting::HeaderName.Read());
  EXPECT_TRUE(ticked("chkClearClipboardOnPaste"));
  EXPECT_EQ(f.cboDateFormat.Text(), "dd mmm yyyy");
  f.cmdOK.Value(true);
  // OK turns the default into a stored value, so the key that was missing now holds "1".
  EXPECT_EQ(Option(setting::ClearClipboardOnPaste.Key), "1");
  EXPECT_EQ(Option(setting::LineAfterHeader.Key), "1");
  EXPECT_TRUE(reports.empty());
}

TEST_F(GeneralOptionsTest, OkRewritesThePrefixTableFromTheListAndTheIdeValueAlways) {
  frmGeneralOptions& f = Open();
  auto& rows = f.lvwVariablePrefixes.ListItems();
  rows.Clear();
  // The row's text is the prefix and its first subitem the type. They are stored as name and
  // value, so this row becomes "str" = "String".
  rows.Add(0, {}, "str").SubItems(1, "String");
  rows.Add(0, {}, "x").SubItems(1, " ");  // a blank type is dropped
  rows.Add(0, {}, "bln").SubItems(1, "Boolean");
  f.cmdOK.Value(true);
  // The pairs stand in list order with the blank row left out. None of the rows loaded at Open
  // remain, since the list was cleared first.
  EXPECT_EQ(Section(SectionVariablePrefixes),
            (std::vector<std::pair<std::string, std::string>>{{"str", "String"}, {"bln", "Boolean"}}));
  EXPECT_EQ(Mdi(), "0");

  Open().chkMaxForms.Value(1);
  // The first OK closed the dialog, so the reopened one is reached through FormInstance and not
  // through the reference from the first Open.
  vb::FormInstance<frmGeneralOptions>().cmdOK.Value(true);
  EXPECT_EQ(Mdi(), "1");
  EXPECT_EQ(Option("VMM18"), "1");
}

// A bad value stops no later key from loading, so OK cannot blank what came after it. A number
// box's key holding no number (typed by hand, or stored by an older version) is reported once and
// read as its first-run value, which replaces it in the store.
TEST_F(GeneralOptionsTest, ABadStoredValueIsReportedAndTheRestStillLoads) {
  const std::pair<const char*, const char*> numbers[] = {
      {"TaCo3", "1"}, {"TaHe5", "0"}, {"CoNu11", "75"}, {"dsagfadsf3435sdf", "95"},
      {"sdfgyhad5673567ukbgfaserg", "105"}, {"asdfgj456ahdfygjsadfgsdfg", "300"}};
  for (const auto& [key, firstRun] : numbers) Options::WriteText(key, "(");
  Options::WriteText("CCAMC19", "7");  // a number: ticked, and kept
  Options::WriteText("Prh277shtyadck", "False");
  Options::WriteFlag("IC2", true);
  frmGeneralOptions& f = Open();
  // One report for each of the six number keys. The "7" in a check box key and the stored "False"
  // are valid and add none.
  ASSERT_EQ(reports.size(), 6u);
  for (const vb::VbError& report : reports) {
    // Error 13 is Visual Basic's "Type mismatch", here raised for the text "(".
    EXPECT_EQ(report.Number, 13);
    EXPECT_NE(report.Source.find(".NumberOptions.ReadNumberOption"), std::string::npos);
  }
  EXPECT_EQ(f.chkConfirmCancel.Value(), 1);
  // Checked before OK is pressed: the load itself has already put the first-run values back in the
  // store.
  for (const auto& [key, firstRun] : numbers) EXPECT_EQ(Option(key), firstRun) << key;
  EXPECT_EQ(f.txtCodeTabs.Text(), "1");
  // This box does not mirror its key: the store is back at "0", yet the box is blank.
  EXPECT_EQ(f.txtHeaderTabs.Text(), "");
  EXPECT_EQ(f.txtNumOfCommentCharacters.Text(), "75");
  EXPECT_EQ(f.txtMaxWidthCodeLine.Text(), "95");
  EXPECT_EQ(f.txtControlIndentLeft.Text(), "105");
  EXPECT_EQ(f.txtControlIndentTop.Text(), "300");
  f.txtNumOfCommentCharacters.Text("60");
  f.cmdOK.Value(true);
  EXPECT_EQ(Option("CoNu11"), "60");
  EXPECT_EQ(Option("Prh277shtyadck"), "False");
  EXPECT_EQ(Option("e271der"), "True");
  EXPECT_EQ(Option("CCAMC19"), "7");

  // The second load finds the repaired values and has nothing to report. The list must be emptied
  // first, as it still holds the six reports of the first load.
  reports.clear();
  Open();
  EXPECT_TRUE(reports.empty());
}

TEST_F(GeneralOptionsTest, HelpTopicFollowsThePageAndTheModalOpenerUnloads) {
  vb::App().SetPath(dir_.string());
  std::ofstream(dir_ / "Qorvanette.chm") << "chm";
  frmGeneralOptions& f = Open();
  // Pages count from 0 and help anchors from 1, so page 4 asks for #Tab5 and page 0 for #Tab1. F1
  // is sent once to the form and once to a text box, and both have to reach the page's topic.
  vb::automation::Pick("frmGeneralOptions.tabOptions", "4");
  vb::automation::Keys("frmGeneralOptions", "{F1}");
  vb::automation::Pick("frmGeneralOptions.tabOptions", "0");
  vb::automation::Keys("frmGeneralOptions.txtUsername", "{F1}");
  EXPECT_EQ(Lines("help"), (std::vector<std::string>{
                               "help " + dir_.string() + "\\Qorvanette.chm::Contents\\GeneralOptions.html#Tab5",
                               "help " + dir_.string() + "\\Qorvanette.chm::Contents\\GeneralOptions.html#Tab1"}));
  f.cmdCancel.Value(true);

  bool shownModal = false;
  // Registered before the dialog is shown, because a modal show returns only once the dialog
  // closes; the callback has to press OK itself. The flag starts false, so the test also fails if
  // the callback never runs.
  driver.Modal("frmGeneralOptions", [&] {
    shownModal = vb::FormInstance<frmGeneralOptions>().IsModal();
    vb::automation::Click("frmGeneralOptions.cmdOK");
  });
  ShowGeneralOptions();
  EXPECT_TRUE(shownModal);
  EXPECT_FALSE(IsOpen());
}

TEST_F(GeneralOptionsTest, LayoutFollowsTheWindowAndKeepsItsMinimum) {
  frmGeneralOptions& f = Open();
  // Both sizes are below the minimum, so the window goes to 7875 by 7305 instead. The tab control
  // follows with fixed margins: 7875 - 270 = 7605 wide and 7305 - 1020 = 6285 high.
  f.Move(0, 0, 5000, 5000);
  EXPECT_EQ(f.Width(), 7875);
  EXPECT_EQ(f.Height(), 7305);
  EXPECT_EQ(f.tabOptions.Width(), 7605);
  EXPECT_EQ(f.tabOptions.Height(), 6285);
  EXPECT_EQ(f.fraDisplayAddins.Width(), 7395);   // W
  EXPECT_EQ(f.fraDisplayAddins.Height(), 5835);  // H
  EXPECT_EQ(f.fraModuleHeader.Height(), 5835);
  // Positions at the minimum size. The checks below compare against these, so they test how far
  // each control moves and not where it starts.
  const long ok = f.cmdOK.Left(), cancel = f.cmdCancel.Left(), up = f.cmdUp.Left(), down = f.cmdDown.Left();
  const long top = f.cmdOK.Top(), fields = f.fraHeaderFields.Height(), header = f.fraHeader.Top();
  const long addins = f.lvwAddins.Height(), others = f.lvwOthers.Height();
  f.Width(f.Width() + 1000);
  EXPECT_EQ(f.cmdOK.Left(), ok + 1000);
  EXPECT_EQ(f.cmdCancel.Left(), cancel + 1000);
  EXPECT_EQ(f.cmdUp.Left(), up + 1000);
  EXPECT_EQ(f.cmdDown.Left(), down + 1000);
  EXPECT_EQ(f.fraConvertNumbers.Width(), 4075 + 1000);
  f.Height(f.Height() + 1000);
  EXPECT_EQ(f.cmdOK.Top(), top + 1000);
  EXPECT_EQ(f.fraHeaderFields.Height(), fields + 1000);
  EXPECT_EQ(f.fraHeader.Top(), header + 1000);
  // The frames and buttons above take the full 1000, but the two lists sit on one page and grow by
  // different amounts.
  EXPECT_EQ(f.lvwAddins.Height(), addins + 720);
  EXPECT_EQ(f.lvwOthers.Height(), others + 290);
  // Minimizing also resizes the window. The layout must come through it unharmed, with OK still at
  // its widened position after the restore.
  f.WindowState(vb::vbMinimized);
  f.WindowState(vb::vbNormal);
  EXPECT_EQ(f.cmdOK.Left(), ok + 1000);
}

}  // namespace
}  // namespace qv::test
