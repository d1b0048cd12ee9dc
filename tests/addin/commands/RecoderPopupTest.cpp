// The code window's "Pr&oc. Re-Coder" popup: its layout from the options and the custom error
// handlers, the retries of a failing build, and its items running the recoder's commands.
#include <gtest/gtest.h>

#include "commands/ConnectedRecoderTest.h"
#include "commands/modVBIDEFunctionsRecoder.h"
#include "core/RecoderPopupLayout.h"
#include "core/ToolIdentity.h"
#include "core/ToolKeys.h"
#include "core/modRegistry.h"
#include "host/HostTest.h"
#include "office/CommandBarEvents.h"
#include "vbrt/Clock.h"

namespace qv::test {
namespace {

using Lines = std::vector<std::string>;

// The options that show the popup's items, one a row of the Proc. Recoder page.
std::vector<std::string_view> ItemKeys() {
  std::vector<std::string_view> keys;
  for (const RecoderOption& option : RecoderPageRows()) keys.push_back(option.Key);
  return keys;
}

class RecoderPopupTest : public ConnectedRecoderTest {
 protected:
  // Searches the bar afresh on each call, because every connection and disconnection in these
  // tests builds or removes the popup. Null stands for "not on the bar", so the tests assert it
  // before they go on to use the result.
  office::CommandBarControlRef Popup() {
    for (const auto& control : Bar("15").Controls())
      if (control->Caption() == "Pr&oc. Re-Coder") return control;
    return nullptr;
  }

  // Values are named Handler1 to HandlerN, so a later call with a larger count overwrites the
  // earlier ones: 3 and then 12 leaves twelve handlers, not fifteen.
  static void AddCustomHandlers(int count) {
    for (int i = 1; i <= count; ++i)
      SetRegistryValue(reg::HKEY_CURRENT_USER, SettingsSubkeyPath(SubtreeCustomErrorHandlers),
                       "Handler" + std::to_string(i), 1, "code");
  }

  // Reads the add-in's own array of items rather than the bar. "<empty>" tells a slot that holds
  // no control from a control with an empty caption.
  static std::string Slot(Connect& addin, std::size_t slot) {
    auto control = addin.mcbProcRecoderItems[slot];
    return control ? control->Caption() : "<empty>";
  }
};

TEST_F(RecoderPopupTest, LayoutFollowsTheNumberOfCustomHandlers) {
  Connect& plain = ConnectAddin();
  ASSERT_TRUE(Popup());
  EXPECT_EQ(Texts(*Popup()->CommandBar()),
            (Lines{"Procedure &Header", "&Standard Errors", "&Comments", "S&election Case", "M&isc."}));
  // With no custom handlers the line comment sits at slot 6 and Format Procedure at 22. Handler n
  // takes slot 5 + n and pushes the later items up by the number of handlers: three move the line
  // comment to 9, twelve move Format Procedure to 34.
  EXPECT_EQ(Slot(plain, 6), "&5 Line Comment");
  // The numbering has gaps: a slot without an item stays null even though higher slots are filled.
  EXPECT_EQ(Slot(plain, 13), "<empty>");
  EXPECT_EQ(Slot(plain, 22), "Format Procedure");
  Disconnect(plain);
  EXPECT_FALSE(Popup());

  AddCustomHandlers(3);
  SetOption("Pcl273oer", "False");
  Connect& three = ConnectAddin();
  EXPECT_EQ(Texts(*Popup()->CommandBar()), (Lines{"Procedure &Header", "&Standard Errors", "Custo&m Errors", "&Comments",
                                                  "S&election Case", "M&isc."}));
  EXPECT_EQ((Lines{Slot(three, 6), Slot(three, 7), Slot(three, 8), Slot(three, 9)}),
            (Lines{"Handler1", "Handler2", "Handler3", "&5 Line Comment"}));
  // The option hides the custom errors but does not leave them out: the submenu and its items
  // exist with their captions and slots, only not visible. Slot 9, the first one after the
  // handlers, must stay visible.
  EXPECT_FALSE(Popup()->CommandBar()->Controls().Item(3L)->Visible());
  EXPECT_FALSE(three.mcbProcRecoderItems[8]->Visible());
  EXPECT_TRUE(three.mcbProcRecoderItems[9]->Visible());
  Disconnect(three);
  SetOption("Pcl273oer", "True");

  // Twelve handlers need slots up to 34, and each has its click.
  AddCustomHandlers(12);
  Connect& twelve = ConnectAddin();
  EXPECT_EQ(Slot(twelve, 17), "Handler12");
  EXPECT_EQ(Slot(twelve, 34), "Format Procedure");
  // The first and last custom handler and the highest slot checked stand for the whole range;
  // Events is true once a sink is bound to its control.
  for (auto* sink : {&twelve.evtCode_CustomError1, &twelve.evtCode_CustomError12,
                     &twelve.RecoderSink(*FindTool(FormatProcedureKey))})
    EXPECT_TRUE(sink->Events);
  std::vector<std::string> clicked;
  // Stands in for the recoder's own action and records what the click passes on.
  Recoder().CustomErrorClick = [&](int number, const std::string& caption) {
    clicked.push_back(std::to_string(number) + " " + caption);
  };
  // Slot 17 must arrive as handler number 12 (17 - 5), not as the slot number.
  office::Click(*twelve.mcbProcRecoderItems[17]);
  EXPECT_EQ(clicked, (Lines{"12 Handler12"}));
  Disconnect(twelve);
  EXPECT_FALSE(Popup());
  EXPECT_TRUE(reports.empty());
}

TEST_F(RecoderPopupTest, OptionsDecideWhetherAndWhatTheCodeWindowShows) {
  Disconnect(ConnectAddin());  // the first connection writes the defaults
  // With every item off, the popup is left out altogether instead of being built empty.
  for (std::string_view key : ItemKeys()) SetOption(key, "False");
  Connect& allOff = ConnectAddin();
  EXPECT_FALSE(Popup());
  Disconnect(allOff);

  // The items go back on first, so that only the placement flag can account for the missing popup.
  for (std::string_view key : ItemKeys()) SetOption(key, "True");
  SetOption("SCPR75o166", "False");
  Connect& flagOff = ConnectAddin();
  EXPECT_FALSE(Popup());
  Disconnect(flagOff);

  // A missing placement flag builds the popup; a Boolean option that does not convert is named
  // once through the error window and read as its default, and the popup is built.
  vb::DeleteSetting(gstrAppName, SectionOptions, "SCPR75o166");
  Connect& flagMissing = ConnectAddin();
  EXPECT_TRUE(Popup());
  Disconnect(flagMissing);
  SetOption("Prs280erg", "maybe");
  Connect& unreadable = ConnectAddin();
  EXPECT_TRUE(Popup());
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Number, 13);
  EXPECT_NE(reports[0].Description.find("the option \"Prs280erg\" holds \"maybe\""), std::string::npos)
      << reports[0].Description;
  Disconnect(unreadable);
  reports.clear();
  SetOption("Prs280erg", "True");

  // Standard Errors hidden but bound; "0" hides nothing where the item reads text.
  SetOption("SCPR75o166", "True");
  SetOption("t272ad", "False");
  SetOption("xdci274t", "0");
  SetOption("RT290Ygs", "0");
  Connect& addin = ConnectAddin();
  ASSERT_TRUE(Popup());
  // Controls are counted from 1, so Item(2) is Standard Errors, right after Procedure Header.
  auto standard = Popup()->CommandBar()->Controls().Item(2L);
  EXPECT_FALSE(standard->Visible());
  EXPECT_FALSE(addin.mcbProcRecoderItems[2]->Visible());
  EXPECT_TRUE(addin.RecoderSink(*FindTool(ShowErrorKey)).Events);
  EXPECT_TRUE(addin.mcbProcRecoderItems[6]->Visible());
  // The other item options were set to "True" above, so it is a "0" read as a Boolean that hides
  // this item.
  EXPECT_FALSE(addin.mcbProcRecoderItems[10]->Visible());  // &Lower
  EXPECT_TRUE(addin.mcbProcRecoderItems[11]->Visible());
  EXPECT_TRUE(reports.empty());
}

TEST_F(RecoderPopupTest, UnspecifiedFailuresAreTriedAgainThreeTimesPerBuild) {
  Disconnect(ConnectAddin());
  // Keeps the connection from building the popup, so that the test can call the builder itself and
  // count its attempts.
  SetOption("SCPR75o166", "False");
  Connect& addin = ConnectAddin();
  ASSERT_FALSE(Popup());
  auto start = vb::Timer();
  // Three failures use up the three retries, and the fourth attempt succeeds without a report.
  Bars().FailNextAdds(3);
  AddProcRecoderToCodeMenu(addin, true);
  ASSERT_TRUE(Popup());
  EXPECT_TRUE(Popup()->BeginGroup());
  EXPECT_EQ(Slot(addin, 22), "Format Procedure");
  // The builder waits before trying again: three retries take at least 1.5 seconds together, half
  // a second each on average.
  EXPECT_GE(vb::Timer() - start, 1.5);
  EXPECT_TRUE(reports.empty());
  // Removes the popup just built, so that the last check shows the failing build left none behind.
  addin.DeleteCommandBarControl(addin.mcbProcRecoderPopup);

  // One failure more than the retries cover: the first attempt and all three retries fail, and the
  // error is reported once. The count starts anew for each build.
  Bars().FailNextAdds(4);
  AddProcRecoderToCodeMenu(addin, false);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Number, office::E_FAIL_NUMBER);
  EXPECT_NE(reports[0].Source.find(".Connect.AddProcRecoderToCodeMenu - Line "), std::string::npos);
  EXPECT_FALSE(Popup());
}

TEST_F(RecoderPopupTest, ItemsRunTheirCommandsOnTheActivePane) {
  Disconnect(ConnectAddin());
  // Makes four option names, each a command key followed by a place, such as "SAD93nM164", so that
  // both commands get a menu item and a toolbar button.
  for (std::string_view key : {"ywqrty2rbrfhhhhstr", "SAD93"})
    for (std::string_view place : {"nM164", "b165"}) SetOption(std::string(key) + std::string(place), "True");
  Connect& addin = ConnectAddin();
  auto module = vbe->ActiveVBProject()->VBComponents().Item(1L);
  auto cm = module->CodeModule();
  cm->InsertLines(2, "Sub A()\r\n    x = abc\r\nEnd Sub");
  auto pane = vbe->OpenCodeWindow(module);
  // The end column is exclusive: after four spaces and "x = ", the name abc fills columns 9 to 11.
  pane->SetSelection(3, 9, 3, 12);
  ASSERT_TRUE(office::Click(*office::FindControlPath(Bar("15"), {"Pr&oc. Re-Coder", "S&election Case", "&Upper"})));
  EXPECT_EQ(cm->Lines(3, 1), "    x = ABC");

  // The error-handler items ask first whether the procedure has a handler.
  bool exists = true;
  std::vector<std::string> inserted;
  // Captures the flag by reference, so changing it later changes the answer for the same menu
  // item.
  Recoder().Handler_Exists = [&](vbide::CodeModule&, long) { return exists; };
  Services().Add_Show_Error_Code = [&](vbide::CodeModule&, std::string_view procedure, long line) {
    inserted.push_back(std::string(procedure) + " " + std::to_string(line));
  };
  // The menu item and the toolbar button of a command run it the same way.
  cm->ReplaceLine(3, "    x = abc");
  for (auto* entry : {addin.ToolSink(UpperCaseKey, false), addin.ToolSink(UpperCaseKey, true)}) {
    pane->SetSelection(3, 9, 3, 12);
    ASSERT_TRUE(entry->Control);
    office::Click(*entry->Control);
    EXPECT_EQ(cm->Lines(3, 1), "    x = ABC");
    // Back to lower case, or the second entry would find ABC already there and pass without doing
    // anything.
    cm->ReplaceLine(3, "    x = abc");
  }
  // Auto Declare from its menu item, then from its toolbar button.
  cm->ReplaceLine(3, "    x = strName\r\n    y = intCount");
  pane->SetSelection(3, 16, 3, 16);
  office::Click(*addin.ToolSink(AutoDeclareKey, false)->Control);
  // The first declaration put three lines above the code, a Dim between two blank ones, so the y
  // line moved from 4 to 7. The second name joins that Dim and adds no lines.
  pane->SetSelection(7, 17, 7, 17);
  office::Click(*addin.ToolSink(AutoDeclareKey, true)->Control);
  EXPECT_EQ(cm->Lines(3, 3), "\r\nDim strName AS String, intCount AS Integer\r\n");
  cm->DeleteLines(3, 3);
  pane->SetSelection(3, 1, 3, 1);

  auto show = office::FindControlPath(Bar("15"), {"Pr&oc. Re-Coder", "&Standard Errors", "&Show"});
  office::Click(*show);
  exists = false;
  office::Click(*show);
  EXPECT_EQ(inserted, (Lines{"A 3"}));
  EXPECT_TRUE(reports.empty());

  // A Standard Errors item that fails says so under the name of its click handler.
  Recoder().Handler_Exists = [](vbide::CodeModule&, long) -> bool { vb::Raise(vb::vbErrInvalidProcedureCall); };
  const std::pair<std::string, std::string> handlers[] = {{"&Show", "evtCode_ShowErrorCode_Click"},
                                                          {"&Raise", "evtCode_RaiseErrorCode_Click"},
                                                          {"&Next", "evtCode_NextErrorCode_Click"},
                                                          {"&Blank", "evtCode_BlankErrorCode_Click"}};
  for (const auto& [caption, handler] : handlers) {
    // Each pass expects exactly one report, its own.
    reports.clear();
    office::Click(*office::FindControlPath(Bar("15"), {"Pr&oc. Re-Coder", "&Standard Errors", caption}));
    ASSERT_EQ(reports.size(), 1u) << caption;
    EXPECT_EQ(reports[0].Number, 5);
    EXPECT_TRUE(reports[0].Source.ends_with(".Connect." + handler)) << reports[0].Source;
  }
  reports.clear();
  Disconnect(addin);
}

}  // namespace
}  // namespace qv::test
