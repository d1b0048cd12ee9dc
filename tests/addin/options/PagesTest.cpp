// The General, Headers, Variable Prefixes, Proc. Recoder and Module Headers pages: their rules,
// editors and what they store.
#include "OptionsTest.h"
#include "RefusingStore.h"
#include "core/RecoderPopupLayout.h"
#include "registry/Settings.h"
#include "vbrt/runtime/Clipboard.h"

namespace qv::test {
namespace {

using vb::automation::Click;
using vb::automation::Keys;
using vb::automation::Pick;
using vb::automation::SetValue;

// Drives the dialog by control name and compares three things: what the controls show, which
// messages the transcript holds and what the store contains. Text sent with Keys passes a box's
// key filter, while Text set from code goes past it, and the rules for leaving a box run only when
// the focus moves away. Most edits reach the store through OK, but the Update buttons for
// component prefixes and module headers, Restore and the module header tick write at once, so
// Cancel does not undo them. Answers to messages are queued before the click that raises them.
class PagesTest : public OptionsTest {
 protected:
  // The index counts from 0 and matches tabOptions.Tab(). In these tests 0 holds the general
  // options, 1 the headers, 2 the add-ins list, 3 the variable prefixes, 4 the recoder rows and 5
  // the module headers.
  void Page(int index) { Pick("frmGeneralOptions.tabOptions", std::to_string(index)); }
};

TEST_F(PagesTest, WheelMouseRulesAndWhatOkStores) {
  frmGeneralOptions& f = Open();
  // Turning wheel support on also ticks the Control Panel box, which empties and locks the lines
  // box. Unticking the Control Panel box unlocks it again and fills in 3.
  Click("frmGeneralOptions.chkSupportWheelMouse");
  EXPECT_EQ(f.chkUseControlPanelSetting.Value(), 1);
  EXPECT_TRUE(f.chkUseControlPanelSetting.Enabled());
  EXPECT_EQ(f.txtMouseLines.Text(), "");
  EXPECT_TRUE(f.txtMouseLines.Locked());
  Click("frmGeneralOptions.chkUseControlPanelSetting");
  EXPECT_EQ(f.txtMouseLines.Text(), "3");
  EXPECT_FALSE(f.txtMouseLines.Locked());
  Click("frmGeneralOptions.cmdOK");
  EXPECT_EQ(Option("dfghdghgjghdfh"), "1");
  EXPECT_EQ(Option("hdhdgdgh"), "0");
  EXPECT_EQ(Option("dhdfghetyhjgfh"), "3");

  // OK closed the first dialog, so this load has only the store to go by.
  frmGeneralOptions& again = Open();  // loaded back as stored
  EXPECT_EQ(again.txtMouseLines.Text(), "3");
  EXPECT_TRUE(again.chkUseControlPanelSetting.Enabled());
  // Turning support off resets what depends on it: the Control Panel box is cleared and disabled
  // and the lines box emptied. The lock goes with the Control Panel tick, so the lines box ends up
  // unlocked.
  Click("frmGeneralOptions.chkSupportWheelMouse");
  EXPECT_EQ(again.chkUseControlPanelSetting.Value(), 0);
  EXPECT_FALSE(again.chkUseControlPanelSetting.Enabled());
  EXPECT_EQ(again.txtMouseLines.Text(), "");
  EXPECT_FALSE(again.txtMouseLines.Locked());
}

TEST_F(PagesTest, DependentControlsFollowTheirBoxes) {
  frmGeneralOptions& f = Open();
  // The confirm box follows its parent both ways: ticked and enabled with it, then cleared and
  // disabled with it.
  Click("frmGeneralOptions.chkDeleteCodeDeleteControl");
  EXPECT_EQ(f.chkConfirmDeleteCode.Value(), 1);
  EXPECT_TRUE(f.chkConfirmDeleteCode.Enabled());
  Click("frmGeneralOptions.chkDeleteCodeDeleteControl");
  EXPECT_EQ(f.chkConfirmDeleteCode.Value(), 0);
  EXPECT_FALSE(f.chkConfirmDeleteCode.Enabled());

  Click("frmGeneralOptions.chkUserName");
  SetValue("frmGeneralOptions.txtUsername", "Pat");
  Click("frmGeneralOptions.chkUserName");
  EXPECT_EQ(f.txtUsername.Text(), "");
  Click("frmGeneralOptions.chkUserName");
  EXPECT_FALSE(f.txtUsername.Locked());

  // The clicks below toggle, so they mean untick and then tick only if the box starts ticked.
  ASSERT_EQ(f.chkIndentCode.Value(), 1);  // stored "1", tabs "1"
  SetValue("frmGeneralOptions.txtCodeTabs", "4");
  Click("frmGeneralOptions.chkIndentCode");
  EXPECT_EQ(f.txtCodeTabs.Text(), "");
  Click("frmGeneralOptions.chkIndentCode");
  // Ticking again gives the default of 1, not the 4 that was typed before.
  EXPECT_EQ(f.txtCodeTabs.Text(), "1");

  // Coming back to the page applies the states only: nothing the user set is replaced.
  SetValue("frmGeneralOptions.txtCodeTabs", "3");
  Click("frmGeneralOptions.chkDeleteCodeDeleteControl");
  // This leaves the parent ticked and the confirm box at 0, which differs from the 1 that the
  // click rule sets. If coming back to the page ran that rule, the 0 would be lost.
  Click("frmGeneralOptions.chkConfirmDeleteCode");
  Page(1);
  // While page 0 is away its first box is no tab stop, and the captions checked here hold no
  // ampersand, so they give no access key that could act on a hidden control.
  EXPECT_FALSE(f.chkMaxForms.TabStop());
  EXPECT_EQ(f.chkBeginGroup.Caption(), "");
  EXPECT_EQ(f.chkAddToolbarSeparator.Caption(), "Add Toolbar Separator");
  EXPECT_EQ(f.chkCodeMenuSeparator.Caption(), "Add Code Menu Separator");
  Page(0);
  EXPECT_EQ(f.txtCodeTabs.Text(), "3");
  EXPECT_EQ(f.chkConfirmDeleteCode.Value(), 0);
  EXPECT_TRUE(f.chkConfirmDeleteCode.Enabled());
  EXPECT_EQ(f.chkBeginGroup.Caption(), "&Add Menu Separator");
  // Coming back also puts the focus on the page's first box.
  EXPECT_TRUE(f.chkMaxForms.HasFocus());
}

TEST_F(PagesTest, NumberBoxesApplyTheirLimitsOnLeaving) {
  frmGeneralOptions& f = Open();
  struct Case {
    vb::TextBox& box;
    const char* typed;
    const char* left;
  };
  // An empty box gets its own fallback, such as 95 for the line width, and a width below 70 is
  // raised to 70, as 69 shows. Tabs may be 0. The braces make SendKeys type a plain parenthesis,
  // which the filter lets through and leaving turns into 70.
  const Case cases[] = {{f.txtMaxWidthCodeLine, "", "95"},   {f.txtMaxWidthCodeLine, "69", "70"},
                        {f.txtMaxWidthCodeLine, "{(}", "70"},  {f.txtMaxWidthCodeLine, "250", "250"},
                        {f.txtControlIndentLeft, "", "105"}, {f.txtControlIndentTop, "", "300"},
                        {f.txtCodeTabs, "", "1"},            {f.txtCodeTabs, "0", "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box.Name() + " \"" + c.typed + "\"");
    // The focus has to be in the box before the move to chkMaxForms, or leaving it would not
    // happen and no limit would be applied.
    c.box.SetFocus();
    c.box.Text("");
    Keys("frmGeneralOptions." + c.box.Name(), std::string(c.typed) + "-.x");  // "-", "." and letters dropped
    f.chkMaxForms.SetFocus();
    EXPECT_EQ(c.box.Text(), c.left);
  }
  f.cboDateFormat.SetFocus();
  f.cboDateFormat.Text("");
  // The date format filter drops the blank, the digit and the slash, so dd is left. A format of
  // blanks alone is replaced by the default on leaving.
  Keys("frmGeneralOptions.cboDateFormat", "dd 1/");
  EXPECT_EQ(f.cboDateFormat.Text(), "dd");
  f.cboDateFormat.Text(" ");
  f.chkMaxForms.SetFocus();
  EXPECT_EQ(f.cboDateFormat.Text(), "dd mmm yyyy");
}

// "(" passes the number boxes' key filter; OK refuses it where it would be stored as it stands,
// pressed by Enter from inside the box too (which runs no LostFocus), and writes nothing.
TEST_F(PagesTest, OkStoresOnlyWholeNumbersInTheNumberBoxes) {
  frmGeneralOptions& f = Open();
  ASSERT_EQ(f.chkIndentCode.Value(), vb::vbChecked);
  // The lines box takes text only while the wheel does not follow the Control Panel.
  Click("frmGeneralOptions.chkSupportWheelMouse");
  Click("frmGeneralOptions.chkUseControlPanelSetting");
  Page(1);
  Click("frmGeneralOptions.chkIndentHeader");
  // Taken before the first refused OK. Comparing the whole store with it afterwards shows that a
  // refusal wrote nothing, not even the values that were valid.
  const std::string before = Snapshot();
  struct Case {
    vb::TextBox& box;
    int page;
    const char* name;
  };
  const Case cases[] = {{f.txtCodeTabs, 0, "Tabs"},
                        {f.txtControlIndentLeft, 0, "Control Indent Left"},
                        {f.txtControlIndentTop, 0, "Control Indent Top"},
                        {f.txtMouseLines, 0, "Lines"},
                        {f.txtHeaderTabs, 1, "Tabs"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box.Name());
    // Put back at the end of the pass, so that the next pass has just one bad box and the message
    // names that one.
    const std::string kept = c.box.Text();
    Page(c.page == 0 ? 1 : 0);
    Page(c.page);
    c.box.SetFocus();
    c.box.Text("");
    Keys("frmGeneralOptions." + c.box.Name(), "{(}");
    ASSERT_EQ(c.box.Text(), "(");
    // OK is pressed from the other page, so the checks below prove that the refusal brings back
    // the page of the bad box and puts the focus in it.
    Page(c.page == 0 ? 1 : 0);
    transcript.clear();
    driver.Button(vb::vbOK);
    Click("frmGeneralOptions.cmdOK");
    EXPECT_EQ(Lines("msgbox"), (std::vector<std::string>{"msgbox [Qorvanette] You need to enter a whole number for " +
                                                         std::string(c.name) + "! -> OK"}));
    EXPECT_TRUE(IsOpen());
    EXPECT_EQ(f.tabOptions.Tab(), c.page);
    EXPECT_TRUE(c.box.HasFocus());
    EXPECT_EQ(Snapshot(), before);
    c.box.Text(kept);
  }
  // Leaving the max-width box mends "(" to "70"; Enter leaves it in place.
  Page(0);
  transcript.clear();
  f.txtMaxWidthCodeLine.SetFocus();
  f.txtMaxWidthCodeLine.Text("(");
  driver.Button(vb::vbOK);
  // The tilde is Enter in SendKeys. It presses OK while the focus stays in the box, so the rule
  // that would turn the parenthesis into 70 does not run and OK has to refuse the text itself.
  vb::SendKeys("~");
  EXPECT_EQ(Lines("msgbox"), (std::vector<std::string>{
                                 "msgbox [Qorvanette] You need to enter a whole number for Max Width Code Line! -> OK"}));
  EXPECT_TRUE(IsOpen());
  f.txtMaxWidthCodeLine.Text("80");
  f.txtMouseLines.Text("");  // emptied while the wheel follows the Control Panel
  vb::SendKeys("~");
  EXPECT_FALSE(IsOpen());
  // Both tab boxes were given back their value of 1 after their refusal, and that is what OK
  // stores.
  EXPECT_EQ(Option("TaCo3"), "1");
  EXPECT_EQ(Option("TaHe5"), "1");
  EXPECT_EQ(Option("dsagfadsf3435sdf"), "80");
  EXPECT_EQ(Option("dhdfghetyhjgfh"), "");
  EXPECT_TRUE(reports.empty());
}

TEST_F(PagesTest, ComponentPrefixEditorStoresAtOnce) {
  frmGeneralOptions& f = Open();
  Click("frmGeneralOptions.chkRenameComponents");
  EXPECT_EQ(f.cboCompType.Text(), "Form");
  EXPECT_EQ(f.txtCompPrefix.Text(), "frm");
  EXPECT_FALSE(f.cmdCompUpdate.Enabled());
  f.txtCompPrefix.Text("");
  // The filter makes the capital a small letter and drops the minus, the dot and the blank: fx is
  // left.
  Keys("frmGeneralOptions.txtCompPrefix", "F-. x");
  EXPECT_EQ(f.txtCompPrefix.Text(), "fx");
  EXPECT_TRUE(f.cmdCompUpdate.Enabled());

  f.chkMaxForms.SetFocus();  // leaving the box gave it its fallback; blank it from outside
  // Blanks alone count as no prefix, so Update asks first. After No the stored frm stays and the
  // button remains enabled, because the edit is still pending.
  f.txtCompPrefix.Text("  ");
  driver.Button(vb::vbNo);
  Click("frmGeneralOptions.cmdCompUpdate");
  EXPECT_EQ(Lines("msgbox"),
            std::vector<std::string>{"msgbox [Qorvanette] No prefix is supplied, are you sure? -> No"});
  EXPECT_TRUE(f.cmdCompUpdate.Enabled());
  EXPECT_EQ(Option("e267m"), "frm");

  f.txtCompPrefix.Text("fm");
  Click("frmGeneralOptions.cmdCompUpdate");
  EXPECT_EQ(Option("e267m"), "fm");
  // Choosing another type loads that type's own prefix into the box.
  Pick("frmGeneralOptions.cboCompType", "Class");
  EXPECT_EQ(f.txtCompPrefix.Text(), "cls");
  Click("frmGeneralOptions.cmdCancel");
  EXPECT_EQ(Option("e267m"), "fm");  // stored by Update, kept after Cancel
}

// The four pages with Update buttons are asked about in this order; a refused prefix stops OK.
TEST_F(PagesTest, OkAsksAboutEachPendingPageInOrder) {
  frmGeneralOptions& f = Open();
  // The edits are made on pages 0, 5, 2 and 3, but OK asks about add-ins, variable prefixes,
  // components and module headers. The order of the questions therefore does not come from the
  // order of the edits.
  Click("frmGeneralOptions.chkRenameComponents");
  Keys("frmGeneralOptions.txtCompPrefix", "z");
  Page(5);
  Click("frmGeneralOptions.chkModuleHeader");
  Keys("frmGeneralOptions.txtModuleHeader", "x");
  Page(2);
  vb::automation::Tick("frmGeneralOptions.lvwAddins", "SCM97nM164");
  Page(3);
  // A type without a prefix makes this page pending but impossible to save, so the Yes below leads
  // to the refusal.
  SetValue("frmGeneralOptions.txtVariableType", "Currency");
  // No for the add-ins, Yes for the variable prefixes, and OK to close the message that refuses
  // the missing prefix. No further question follows, since the refusal stops the run on page 3.
  driver.Button(vb::vbNo).Button(vb::vbYes).Button(vb::vbOK);
  Click("frmGeneralOptions.cmdOK");
  EXPECT_EQ(Lines("msgbox"),
            (std::vector<std::string>{
                "msgbox [Qorvanette] You have made changes to Add-ins Display, do you want to save them? -> No",
                "msgbox [Qorvanette] You have made changes to Variable Prefixes, do you want to save them? -> Yes",
                "msgbox [Qorvanette] You need to enter a prefix! -> OK"}));
  EXPECT_TRUE(IsOpen());
  EXPECT_EQ(f.tabOptions.Tab(), 3);

  transcript.clear();
  SetValue("frmGeneralOptions.txtVariablePrefix", "cur");
  // The questions start again from the first page, because the No given before did not settle the
  // add-ins edit. This time all four are asked.
  driver.Button(vb::vbNo).Button(vb::vbYes).Button(vb::vbNo).Button(vb::vbYes);
  Click("frmGeneralOptions.cmdOK");
  EXPECT_EQ(Lines("msgbox").size(), 4u);
  EXPECT_NE(Lines("msgbox")[2].find("Rename New Components"), std::string::npos);
  EXPECT_NE(Lines("msgbox")[3].find("Module Headers"), std::string::npos);
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(Section(SectionVariablePrefixes).back(), (std::pair<std::string, std::string>{"cur", "Currency"}));
  EXPECT_EQ(Option("ghj456hgjsdfg"), "x");
}

TEST_F(PagesTest, HeaderRulesAndBoxes) {
  // Written before the dialog opens, because the load reads them.
  Options::WriteText("SN25", "False");
  Options::WriteText("TaHe5", "3");
  Options::WriteText("InHe4", "1");
  frmGeneralOptions& f = Open();
  EXPECT_FALSE(f.lvwHeaderFields.ListItems().Item("Name").Checked());  // set from code: no rule
  EXPECT_EQ(Captions(f.lvwHeaderFields),
            (std::vector<std::string>{"Name", "Description", "Parameters", "Returns", "Called From", "Author", "Date",
                                      "Note", "History"}));
  Page(1);
  EXPECT_EQ(f.txtHeaderTabs.Text(), "3");
  // Tick toggles. The first call checks Name; the second would uncheck it, but the rule puts the
  // check back. Note has no such rule, so a single call changes it.
  vb::automation::Tick("frmGeneralOptions.lvwHeaderFields", "Name");
  vb::automation::Tick("frmGeneralOptions.lvwHeaderFields", "Name");
  EXPECT_TRUE(f.lvwHeaderFields.ListItems().Item("Name").Checked());
  const bool note = f.lvwHeaderFields.ListItems().Item("Note").Checked();
  vb::automation::Tick("frmGeneralOptions.lvwHeaderFields", "Note");
  EXPECT_NE(f.lvwHeaderFields.ListItems().Item("Note").Checked(), note);

  Click("frmGeneralOptions.chkDisplayHeader");
  EXPECT_FALSE(f.chkLineAfterHeader.Enabled());
  // The stored 3 is lost by unticking, and ticking again starts from 1.
  Click("frmGeneralOptions.chkIndentHeader");
  EXPECT_EQ(f.txtHeaderTabs.Text(), "");
  Click("frmGeneralOptions.chkIndentHeader");
  EXPECT_EQ(f.txtHeaderTabs.Text(), "1");

  // An empty count becomes 75 and 34 is raised to the minimum of 35, as is text that is no number.
  const std::pair<const char*, const char*> counts[] = {{"", "75"}, {"34", "35"}, {"((", "35"}, {"99", "99"}};
  for (const auto& [typed, left] : counts) {
    f.txtNumOfCommentCharacters.SetFocus();
    f.txtNumOfCommentCharacters.Text(typed);
    f.txtCommentCharacter.SetFocus();
    EXPECT_EQ(f.txtNumOfCommentCharacters.Text(), left) << typed;
  }
  // The loop ended with the focus in this box, so the move below leaves it and turns the blank
  // into an asterisk.
  f.txtCommentCharacter.Text(" ");
  f.chkDisplayHeader.SetFocus();
  EXPECT_EQ(f.txtCommentCharacter.Text(), "*");
  Click("frmGeneralOptions.cmdOK");
  // Name was stored as False and is now True, since OK saves the check that the rule enforced.
  EXPECT_EQ(Option("SN25"), "True");
  EXPECT_EQ(Option("SN32"), note ? "False" : "True");
  EXPECT_EQ(Option("DH7"), "0");
  EXPECT_EQ(Option("CoNu11"), "99");
}

TEST_F(PagesTest, RecoderRowsDefaultWhenTheStoreHasNone) {
  // DeleteSetting raises an error for a key that does not exist, so each call goes through Try and
  // the loop carries on to the next key.
  for (const char* key : {"e271der", "t272ad", "Pcl273oer", "xdci274t", "Re275sdfgnt", "ERPrerg276sdk",
                          "Prh277shtyadck", "RT290Ygs", "Prs280erg", "fgsdfg350sdfgsfg", "sergseg349dfvg",
                          "rtdhnty370sergkmujs", "sregsg745okfioasdfgsdfg", "ertertwert391ewrtwertwert",
                          "edfdf392sdfgdfsg", "edfdfsdffgdfwwsdg", "ser3567567gsd456fgsdfzg", "xkusg45336xdfg",
                          "adlskjgasdkjha453sdgsdfgs"})
    vb::Try([&] { vb::DeleteSetting(gstrAppName, SectionOptions, key); });
  frmGeneralOptions& f = Open();
  const auto rows = RecoderPageRows();
  ASSERT_EQ(f.lvwProcRecoder.ListItems().Count(), static_cast<int>(rows.size()));
  // List items count from 1 and the rows vector from 0, hence the i - 1. The expected checks come
  // from the layout's own defaults, so a changed default needs no change here.
  for (int i = 1; i <= static_cast<int>(rows.size()); ++i)
    EXPECT_EQ(f.lvwProcRecoder.ListItems().Item(i).Checked(), rows[i - 1].Default) << i;
  Page(4);
  vb::automation::Tick("frmGeneralOptions.lvwProcRecoder", "Comm Block");
  Click("frmGeneralOptions.cmdOK");
  EXPECT_EQ(Option("ERPrerg276sdk"), "False");
  EXPECT_EQ(Option("sergseg349dfvg"), "False");
}

TEST_F(PagesTest, VariablePrefixesAreEditedInTheListAndStoredByOk) {
  frmGeneralOptions& f = Open();
  Page(3);
  // Picking a row copies its prefix and type into the two boxes.
  Pick("frmGeneralOptions.lvwVariablePrefixes", "1");
  EXPECT_EQ(f.txtVariablePrefix.Text(), "str");
  EXPECT_EQ(f.txtVariableType.Text(), "String");
  f.txtVariablePrefix.Text("");
  Keys("frmGeneralOptions.txtVariablePrefix", "s{(}.");
  f.txtVariableType.Text("");
  // The two filters differ: both drop the parenthesis, but the type box keeps a dot, while the
  // prefix box above does not.
  Keys("frmGeneralOptions.txtVariableType", "string.{(}");
  EXPECT_EQ(f.txtVariablePrefix.Text(), "s");
  EXPECT_EQ(f.txtVariableType.Text(), "string.");
  f.txtVariableType.Text("string");
  // The type is matched without regard to case, so string finds the String row. That row takes the
  // new prefix and keeps its own spelling, and the count stays at 12.
  Click("frmGeneralOptions.cmdUpdate");
  EXPECT_EQ(f.lvwVariablePrefixes.ListItems().Count(), 12);
  EXPECT_EQ(f.lvwVariablePrefixes.ListItems().Item(1).Text, "s");
  EXPECT_EQ(f.lvwVariablePrefixes.ListItems().Item(1).SubItems(1), "String");
  EXPECT_FALSE(f.cmdUpdate.Enabled());

  Pick("frmGeneralOptions.lvwVariablePrefixes", "6");
  driver.Button(vb::vbNo);
  // No keeps the row, so the same key can be pressed again. Only the Yes brings the count from 12
  // to 11.
  Keys("frmGeneralOptions.lvwVariablePrefixes", "{DEL}");
  EXPECT_EQ(Lines("msgbox").back(), "msgbox [Qorvanette] Are you sure you want to delete the type 'Double'? -> No");
  driver.Button(vb::vbYes);
  Keys("frmGeneralOptions.lvwVariablePrefixes", "{DEL}");
  EXPECT_EQ(f.lvwVariablePrefixes.ListItems().Count(), 11);

  driver.Button(vb::vbYes);
  Click("frmGeneralOptions.cmdRestore");
  EXPECT_EQ(f.lvwVariablePrefixes.ListItems().Count(), 12);
  EXPECT_EQ(f.lvwVariablePrefixes.ListItems().Item(1).Text, "str");
  Click("frmGeneralOptions.cmdCancel");
  EXPECT_EQ(Section(SectionVariablePrefixes).size(), 12u);  // restored at once, kept after Cancel
}

// One row for each prefix, in any letter case: the store keeps one type for a prefix, so Update never
// adds a second row that OK would silently let win.
TEST_F(PagesTest, VariablePrefixesUpdateKeepsOneRowPerPrefix) {
  frmGeneralOptions& f = Open();
  Page(3);
  auto& rows = f.lvwVariablePrefixes.ListItems();
  // A prefix of another type's row: refused, nothing changes.
  f.txtVariablePrefix.Text("STR");
  f.txtVariableType.Text("Long");
  driver.Button(vb::vbOK);
  Click("frmGeneralOptions.cmdUpdate");
  // Asserted first, because back() on an empty vector is undefined behaviour.
  ASSERT_FALSE(Lines("msgbox").empty());
  EXPECT_EQ(Lines("msgbox").back(), "msgbox [Qorvanette] The prefix str is already used for the type String! -> OK");
  EXPECT_EQ(rows.Count(), 12);
  EXPECT_EQ(rows.Item(1).Text + "=" + rows.Item(1).SubItems(1), "str=String");
  EXPECT_EQ(rows.Item(4).Text + "=" + rows.Item(4).SubItems(1), "lng=Long");
  EXPECT_TRUE(f.cmdUpdate.Enabled());
  // A prefix with a type of no row: the prefix's row takes the type.
  f.txtVariablePrefix.Text("Str");
  f.txtVariableType.Text("Text");
  // No row has the type Text, so the row found by its prefix is changed in place: str=String
  // becomes Str=Text, with the prefix as typed, and the count stays at 12.
  Click("frmGeneralOptions.cmdUpdate");
  EXPECT_EQ(rows.Count(), 12);
  EXPECT_EQ(rows.Item(1).Text + "=" + rows.Item(1).SubItems(1), "Str=Text");
  Click("frmGeneralOptions.cmdOK");
  EXPECT_EQ(Section(SectionVariablePrefixes).front(), (std::pair<std::string, std::string>{"Str", "Text"}));
  EXPECT_EQ(Section(SectionVariablePrefixes).size(), 12u);
}

TEST_F(PagesTest, ModuleHeaderSwitchTemplatesAndElements) {
  frmGeneralOptions& f = Open();
  Page(5);
  EXPECT_TRUE(f.txtModuleHeader.Locked());
  Click("frmGeneralOptions.chkModuleHeader");
  // Ticking the box stores 1 at once, before any OK, and unlocks the template.
  EXPECT_EQ(Option("iwymo29mhoqjw"), "1");
  EXPECT_FALSE(f.txtModuleHeader.Locked());
  EXPECT_EQ(f.txtModuleHeader.Font().Name, "Courier New");

  // Add puts the element at the caret and leaves the clipboard alone.
  vb::Clipboard().SetText("kept");
  f.txtModuleHeader.Text("' by \r\n' end");
  // Five characters stand before the caret: the quote, a blank, b, y and a blank. The element
  // lands just before the line break.
  f.txtModuleHeader.SelStart(5);
  Pick("frmGeneralOptions.cboStandardElements", "<Author>");
  Click("frmGeneralOptions.cmdAdd");
  EXPECT_EQ(f.txtModuleHeader.Text(), "' by <Author>\r\n' end");
  EXPECT_EQ(vb::Clipboard().GetText(), "kept");
  EXPECT_TRUE(f.cmdUpdateModuleHeaders.Enabled());
  Click("frmGeneralOptions.cmdUpdateModuleHeaders");
  EXPECT_EQ(Option("ghj456hgjsdfg"), "' by <Author>\r\n' end");
  EXPECT_FALSE(f.cmdUpdateModuleHeaders.Enabled());

  // Tab puts the IDE's tab width in blanks at the caret; Shift+Tab moves on as usual.
  f.txtModuleHeader.SelStart(0);
  Keys("frmGeneralOptions.txtModuleHeader", "{TAB}");
  EXPECT_EQ(f.txtModuleHeader.Text(), "    ' by <Author>\r\n' end");
  Keys("frmGeneralOptions.txtModuleHeader", "+{TAB}");
  EXPECT_FALSE(f.txtModuleHeader.HasFocus());

  // An edited Class template survives a visit to another page, and OK asks about it.
  Pick("frmGeneralOptions.cboModuleType", "Class");
  EXPECT_EQ(f.txtModuleHeader.Text(), "");
  // The bare line feed stays as it is in the box across page changes, but the template is stored
  // with a carriage return and line feed.
  f.txtModuleHeader.Text("' class\n");
  Page(0);
  Page(5);
  EXPECT_EQ(f.cboModuleType.Text(), "Class");
  EXPECT_EQ(f.txtModuleHeader.Text(), "' class\n");
  EXPECT_TRUE(f.cmdUpdateModuleHeaders.Enabled());
  driver.Button(vb::vbYes);
  Click("frmGeneralOptions.cmdOK");
  EXPECT_NE(Lines("msgbox").back().find("Module Headers"), std::string::npos);
  EXPECT_EQ(Option("fgdg982hgfhfgherag"), "' class\r\n");

  // Unticking writes "0" at once, kept after Cancel.
  Open();
  Page(5);
  // The earlier tick was stored as 1, so the box opens ticked and this click unticks it. The Form
  // template is kept in the store and is not erased along with the switch.
  Click("frmGeneralOptions.chkModuleHeader");
  Click("frmGeneralOptions.cmdCancel");
  EXPECT_EQ(Option("iwymo29mhoqjw"), "0");
  EXPECT_EQ(Option("ghj456hgjsdfg"), "' by <Author>\r\n' end");
}

TEST_F(PagesTest, ATemplateTheStoreRefusesIsReportedAndStaysPending) {
  frmGeneralOptions& f = Open();
  Page(5);
  Click("frmGeneralOptions.chkModuleHeader");
  f.txtModuleHeader.Text("' header");
  // Set up after the tick above, which writes under another name. Only the template's own value is
  // refused, so the failure belongs to the Update click.
  RefuseValuesNamed(dir_ / "registry.db", "ghj456hgjsdfg");
  Click("frmGeneralOptions.cmdUpdateModuleHeaders");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].Source.find(".frmGeneralOptions.cmdUpdateModuleHeaders_Click"), std::string::npos);
  // The button stays enabled after the error, so the text still counts as unsaved and can be tried
  // again.
  EXPECT_TRUE(f.cmdUpdateModuleHeaders.Enabled());
}

}  // namespace
}  // namespace qv::test
