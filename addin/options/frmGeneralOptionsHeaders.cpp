// frmGeneralOptions, the Headers page: the layout of the procedure header the builders write, the
// fields it carries (Name always), its comment character, rule length and indent.
#include <string>

#include "core/modGeneralWindows.h"
#include "options/frmGeneralOptions.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Text.h"

namespace qv {

namespace {

// Keeps the dependent controls of the header page consistent and replaces unusable entries with
// defaults. The two check-box handlers each govern one control below them, and HeaderPageRules
// runs both without a click. SetTabs2 hands that method to ShowPage, so the states are settled
// again whenever the page is shown. Key presses are filtered as they arrive, while blank or too
// small values are corrected when their box loses the focus. These handlers change controls only
// and store no setting.
constexpr std::string_view kForm = "frmGeneralOptions";


}  // namespace

void frmGeneralOptions::chkDisplayHeader_Click() {
  vb::Guard(kForm, "chkDisplayHeader_Click", [&] {
    if (chkDisplayHeader.Value() == vb::vbChecked) {
      chkLineAfterHeader.Enabled(true);
    } else {
      chkLineAfterHeader.Enabled(false);
      // A disabled box cannot be unticked by the user, so its tick is removed here; turning the
      // header on again leaves it unticked.
      chkLineAfterHeader.Value(vb::vbUnchecked);
    }
  });
}

void frmGeneralOptions::chkIndentHeader_Click() {
  vb::Try([&] {
    // Anything but vbUnchecked counts as on. Unticking empties the tabs box, so "3" is not
    // remembered: ticking again finds it blank and puts in "1". A number already there while the
    // box is on is kept.
    const bool on = chkIndentHeader.Value() != vb::vbUnchecked;
    SetTextBoxEnabled(txtHeaderTabs, on);
    if (!on)
      txtHeaderTabs.Text("");
    else if (vb::IsBlankText(txtHeaderTabs.Text()))
      txtHeaderTabs.Text("1");
  });
}

void frmGeneralOptions::HeaderPageRules() {
  chkDisplayHeader_Click();
  chkIndentHeader_Click();
}

void frmGeneralOptions::SetTabs2(bool show) {
  vb::Guard(kForm, "SetTabs2", [&] {
    // The first list holds what the Tab key can reach, the second the order, where frames and
    // labels also take a place. HeaderPageRules must come along, since ShowPage turns on the tab
    // stop of txtHeaderTabs even when indenting is off.
    ShowPage(show,
             {&lvwHeaderFields, &chkDisplayHeader, &chkLineAfterHeader, &chkIndentHeader, &txtHeaderTabs,
              &chkBlankLinesInHeader, &txtCommentCharacter, &txtNumOfCommentCharacters},
             {&tabOptions, &fraHeaderFields, &lvwHeaderFields, &fraHeader, &chkDisplayHeader, &chkLineAfterHeader,
              &chkBlankLinesInHeader, &lblCommentChar, &txtCommentCharacter, &chkIndentHeader, &lblHeaderTabs,
              &txtHeaderTabs, &lblNochars, &txtNumOfCommentCharacters, &cmdOK, &cmdCancel},
             {{fraHeaderFields, "Header &Fields"},
              {fraHeader, "Heade&r"},
              {chkDisplayHeader, "Di&splay Header"},
              {chkLineAfterHeader, "&Line After Header"},
              {chkBlankLinesInHeader, "&Blank Lines In Header"},
              {lblCommentChar, "&Comment Character"},
              {chkIndentHeader, "I&ndent Header"},
              {lblHeaderTabs, "&Tabs:"},
              {lblNochars, "# &of Characters"}},
             lvwHeaderFields, &frmGeneralOptions::HeaderPageRules);
  });
}

// Every header names its procedure: the Name field cannot be switched off.
void frmGeneralOptions::lvwHeaderFields_ItemCheck(vb::ListItem& Item) {
  vb::Try([&] {
    // The test is on the row's shown text, not its key, so it depends on the text that
    // LoadHeaderFields gives that row.
    if (Item.Text == "Name") Item.Checked(true);
  });
}

void frmGeneralOptions::txtCommentCharacter_LostFocus() {
  vb::Try([&] {
    if (vb::IsBlankText(txtCommentCharacter.Text())) txtCommentCharacter.Text("*");
  });
}

void frmGeneralOptions::txtHeaderTabs_KeyPress(int& KeyAscii) {
  // The minus sign is dropped before Numbers_Only sees it, because an indent cannot be negative; a
  // KeyAscii of 0 cancels the key.
  KeyAscii = KeyAscii == '-' ? 0 : Numbers_Only(KeyAscii, true, true);
}

void frmGeneralOptions::txtHeaderTabs_LostFocus() {
  vb::Try([&] {
    // With indenting off the box has to stay empty, as chkIndentHeader_Click left it, so the
    // default applies only while the box is ticked.
    if (chkIndentHeader.Value() == vb::vbChecked && vb::IsBlankText(txtHeaderTabs.Text())) txtHeaderTabs.Text("1");
  });
}

void frmGeneralOptions::txtNumOfCommentCharacters_LostFocus() {
  vb::Try([&] {
    if (vb::IsBlankText(txtNumOfCommentCharacters.Text())) txtNumOfCommentCharacters.Text("75");
    const std::string& text = txtNumOfCommentCharacters.Text();
    // IsNumeric is asked first because Val reads just the leading digits and would take "80x" as
    // 80. A blank has already become "75" and passes; "20" and "abc" both become "35".
    if (!vb::IsNumeric(text) || vb::Val(text) < 35) txtNumOfCommentCharacters.Text("35");
  });
}

}  // namespace qv
