// The Search Options dialog: what it shows from the settings, what OK writes and in which order,
// the number boxes, Cancel, and its fixed size.
#include "SearchTest.h"
#include "analysis/SearchOptions.h"
#include "analysis/frmSearchOptions.h"
#include "forms/Automation.h"

namespace qv::test {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Drives the dialog by control name and compares the settings store before and after. Settings
// must be stored before Dialog() is called, since the controls are filled from them when the form
// loads; a test that changes a setting later unloads the form first.
class SearchOptions : public SearchTest {
 protected:
  frmSearchOptions& Dialog() {
    frmSearchOptions& d = vb::FormInstance<frmSearchOptions>();
    d.Show();
    return d;
  }
  // Keeps the store's own order, so comparing with a Pairs list checks the sequence of writes as
  // well as the values. A section that doesn't exist yet gives an empty list.
  static Pairs Stored() { return vb::GetAllSettings(gstrAppName, SectionOptions).value_or(Pairs{}); }
};

TEST_F(SearchOptions, WithNoSettingsItShowsTheDefaultsAndOkWritesThemInOrder) {
  frmSearchOptions& d = Dialog();
  EXPECT_EQ(d.cboDefaultScope.Text(), "Current Module");
  EXPECT_EQ(d.chkPatternSearch.Value(), 1);
  EXPECT_FALSE(d.chkMatchCase.Enabled());
  EXPECT_FALSE(d.chkRegExp.Enabled());
  EXPECT_EQ(d.txtAbove.Text(), "0");
  EXPECT_EQ(d.txtBelow.Text(), "0");
  EXPECT_EQ(d.chkLimitSearch.Value(), 0);
  EXPECT_FALSE(d.txtMaxSearchResults.Enabled());
  EXPECT_EQ(d.txtMaxSearchResults.Text(), "");

  // Ticking the limit fills the empty maximum with 100, which the next step replaces with 25.
  vb::automation::Click("frmSearchOptions.chkLimitSearch");
  EXPECT_EQ(d.txtMaxSearchResults.Text(), "100");
  vb::automation::SetValue("frmSearchOptions.txtMaxSearchResults", "25");
  vb::automation::SetValue("frmSearchOptions.txtBelow", "2");
  vb::automation::Click("frmSearchOptions.cmdOK");
  EXPECT_FALSE(d.Visible());
  // The typed 2 and 25 come back in the seventh and tenth pairs; the rest are the defaults shown
  // on opening.
  EXPECT_EQ(Stored(), (Pairs{{"SDS68", "0"},
                             {"SPS69", "1"},
                             {"ffvfefgaf", "0"},
                             {"gdasfwfregf", "0"},
                             {"jsf1dgsfgsd", "0"},
                             {"h291ve", "0"},
                             {"s292il", "2"},
                             {"ggfgsfjs4gf1dgsfgsd", "0"},
                             {"qjth46dfgasd", "1"},
                             {"dsfgd456fgsdf", "25"},
                             {"sldfg464hdg", "0"}}));
}

// OK by Enter from inside a number box writes what leaving the box would have put there: a blank
// maximum is the 100 its box refills, not a 0 that would make every limited search find nothing.
TEST_F(SearchOptions, NumberBoxesTakeDigitsOnlyAndAreRefilledBeforeTheyAreWritten) {
  SetOption(keys::LimitResults, "1");
  SetOption(keys::MaxResults, "50");
  frmSearchOptions& d = Dialog();
  // The keys select the old text and delete it before typing. Of a-.7x12 only the digits 7, 1 and
  // 2 pass, and the box is full after two, which leaves 71.
  vb::automation::Keys("frmSearchOptions.txtAbove", "{END}+{HOME}{DEL}a-.7x12");
  EXPECT_EQ(d.txtAbove.Text(), "71");
  // This box holds five digits, so the 6 and 7 are dropped.
  vb::automation::Keys("frmSearchOptions.txtMaxSearchResults", "{END}+{HOME}{DEL}1234567");
  EXPECT_EQ(d.txtMaxSearchResults.Text(), "12345");
  vb::automation::Keys("frmSearchOptions.txtBelow", "{END}+{HOME}{DEL}");
  // Sending no keys still moves the focus here, and leaving the emptied txtBelow is what puts its
  // 0 back.
  vb::automation::Keys("frmSearchOptions.txtAbove", "");
  EXPECT_EQ(d.txtBelow.Text(), "0");

  vb::automation::Keys("frmSearchOptions.txtMaxSearchResults", "{END}+{HOME}{DEL}{ENTER}");
  EXPECT_EQ(Option(keys::MaxResults), "100");
  EXPECT_EQ(Option(keys::LinesAbove), "71");
  EXPECT_EQ(Option(keys::LinesBelow), "0");

  // The form has to go first, or the next Dialog() would show the loaded one without reading the
  // changed setting.
  vb::Unload(d);
  // Text that is not a plain number counts as 0, so OK replaces the stored (3) with 0.
  SetOption(keys::LinesAbove, "(3)");
  Dialog();
  vb::automation::Click("frmSearchOptions.cmdOK");
  EXPECT_EQ(Option(keys::LinesAbove), "0");
}

// Switching the limit off empties its box; OK then stores "0", and the disabled box shows that.
TEST_F(SearchOptions, TheLimitSwitchedOffStoresAZeroMaximum) {
  SetOption(keys::LimitResults, "1");
  SetOption(keys::MaxResults, "50");
  frmSearchOptions& d = Dialog();
  vb::automation::Click("frmSearchOptions.chkLimitSearch");
  EXPECT_EQ(d.txtMaxSearchResults.Text(), "");
  vb::automation::Click("frmSearchOptions.cmdOK");
  EXPECT_EQ(Option(keys::LimitResults), "0");
  EXPECT_EQ(Option(keys::MaxResults), "0");

  vb::Unload(d);
  frmSearchOptions& again = Dialog();
  EXPECT_FALSE(again.txtMaxSearchResults.Enabled());
  EXPECT_EQ(again.txtMaxSearchResults.Text(), "0");
}

TEST_F(SearchOptions, CancelWritesNothingAndTheSizeStaysFixed) {
  SetOption("seg360nsdgdg", "1");
  SetOption(keys::PatternSearch, "0");
  SetOption(keys::MatchCase, "1");
  // Taken after the three settings above and before the dialog opens, so any write made by the
  // dialog would show as a difference.
  const Pairs before = Stored();
  frmSearchOptions& d = Dialog();
  EXPECT_EQ(d.chkMatchCase.Value(), 1);
  // The move asks for 5000 by 9000, but the form goes back to its fixed 3420 by 5070.
  d.Move(100, 200, 5000, 9000);
  EXPECT_EQ(d.Width(), 3420);
  EXPECT_EQ(d.Height(), 5070);
  // Gives Cancel a changed box to discard.
  vb::automation::Click("frmSearchOptions.chkPatternSearch");
  vb::automation::Keys("frmSearchOptions.txtAbove", "{F1}");
  ASSERT_FALSE(transcript.empty());
  EXPECT_EQ(transcript.back(), "help " + vb::App().Path() + "\\Qorvanette.chm::Contents\\SearchOptions.html");
  vb::automation::Click("frmSearchOptions.cmdCancel");
  EXPECT_EQ(vb::Forms().Find("frmSearchOptions"), nullptr);
  EXPECT_EQ(Stored(), before);
  // The marker is the default that Option() returns for an absent key: cancelling saves no
  // position either.
  EXPECT_EQ(Option("Seeft189"), "<missing>");

  // OK saves the position with the settings.
  Dialog().Move(100, 200, 3420, 5070);
  vb::automation::Click("frmSearchOptions.cmdOK");
  EXPECT_EQ(Option("Seeft189"), "100");
  EXPECT_EQ(Option("Seap190"), "200");
}

}  // namespace
}  // namespace qv::test
