/*
 * Builds a fixed-size dialog and carries the stored search settings into its controls and back.
 * Form_Load places the window and has Set_Options fill the controls; OK saves the position, has
 * Update_Registry write the settings and hides the form, while Cancel unloads it. The three number
 * boxes share one set of handlers: a key filter, selection on focus and a refill on leaving.
 * Update_Registry repeats that refill before it writes, so the stored numbers are the ones the
 * boxes end up showing.
 */
#include "analysis/frmSearchOptions.h"

#include <string>

#include "analysis/SearchOptions.h"
#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

namespace {

constexpr const char* kModule = "frmSearchOptions";
constexpr long kWidth = 3420;
constexpr long kHeight = 5070;

const bool registered = vb::RegisterFormClass<frmSearchOptions>("frmSearchOptions");

// Tests digits without converting, so a long number cannot overflow here. "12" passes; "", "-1"
// and "1.5" fail.
bool WholeNumber(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// A number box that holds no whole number gets its refill: what leaving it does, and what OK
// writes, so that a box left blank by Enter is never stored blank or as "0" for the limit.
void Refill(vb::TextBox& box, const char* refill) {
  if (!WholeNumber(vb::Trim(box.Text()))) box.Text(refill);
}

constexpr const char* kAboveRefill = "0";
constexpr const char* kBelowRefill = "0";
constexpr const char* kMaximumRefill = "100";

}  // namespace

frmSearchOptions::frmSearchOptions() : Form("frmSearchOptions") {
  Caption("Search Options");
  Move(500, 500, kWidth, kHeight);
  // Lets the form see F1 in Form_KeyDown before the control that has the focus does.
  KeyPreview(true);

  fraOptions.Caption("&Options");
  fraOptions.Move(60, 0, 3180, 3945);
  chkLimitSearch.Caption("&Limit Search Results");
  chkLimitSearch.Move(120, 240, 1935, 255);
  txtMaxSearchResults.Move(2160, 210, 855, 315);
  txtMaxSearchResults.Enabled(false);
  fraDefaults.Caption("Defa&ults");
  fraDefaults.Move(120, 600, 2940, 2595);
  lblDefaultScope.Caption("&Default Scope:");
  lblDefaultScope.Move(120, 270, 1095, 195);
  cboDefaultScope.Style(vb::vbComboDropdownList);
  cboDefaultScope.Move(1260, 225, 1560, 315);
  // The order is part of the stored format: DefaultScope holds the list index, so "Project" is 1,
  // and reordering would change what saved settings mean.
  for (const char* scope : {"Current Module", "Project", "Project Group"}) cboDefaultScope.AddItem(scope);
  chkPatternSearch.Caption("&Pattern Search");
  chkPatternSearch.Move(120, 660, 2415, 255);
  chkMatchCase.Caption("&Match Case");
  chkMatchCase.Move(120, 960, 2415, 255);
  chkWholeWord.Caption("Find Whole &Word Only");
  chkWholeWord.Move(120, 1260, 2415, 255);
  chkIgnoreComments.Caption("I&gnore Matches in Comments");
  chkIgnoreComments.Move(120, 1560, 2655, 255);
  chkLeftTrim.Caption("Le&ft Trim Results");
  chkLeftTrim.Move(120, 1860, 2415, 255);
  chkRegExp.Caption("&Regular Exp.");
  chkRegExp.Move(120, 2160, 2415, 255);
  lblIncludeOtherLines.Caption("&Include Other Lines:");
  lblIncludeOtherLines.Move(120, 3330, 1455, 195);
  lblAbove.Caption("&Above:");
  lblAbove.Move(1620, 3330, 495, 195);
  txtAbove.Move(2160, 3285, 375, 285);
  lblBelow.Caption("&Below:");
  lblBelow.Move(1620, 3630, 495, 195);
  txtBelow.Move(2160, 3585, 375, 285);
  cmdOK.Caption("OK");
  cmdOK.Default(true);
  cmdOK.Move(780, 4080, 1095, 375);
  cmdCancel.Caption("Cancel");
  cmdCancel.Cancel(true);
  cmdCancel.Move(2025, 4080, 1095, 375);

  int tab = 0;
  for (vb::Control* c : std::initializer_list<vb::Control*>{
           &chkLimitSearch, &txtMaxSearchResults, &cboDefaultScope, &chkPatternSearch, &chkMatchCase, &chkWholeWord,
           &chkIgnoreComments, &chkLeftTrim, &chkRegExp, &txtAbove, &txtBelow, &cmdOK, &cmdCancel})
    c->TabIndex(tab++);

  On(Load, &frmSearchOptions::Form_Load);
  On(Resize, &frmSearchOptions::Form_Resize);
  On(KeyDown, &frmSearchOptions::Form_KeyDown);
  On(chkPatternSearch.Click, &frmSearchOptions::chkPatternSearch_Click);
  On(chkMatchCase.Click, &frmSearchOptions::chkMatchCase_Click);
  On(chkLimitSearch.Click, &frmSearchOptions::chkLimitSearch_Click);
  On(cmdOK.Click, &frmSearchOptions::cmdOK_Click);
  On(cmdCancel.Click, &frmSearchOptions::cmdCancel_Click);

  struct NumberBox {
    vb::TextBox* box;
    long maxLength;
    const char* refill;
  };
  // The lengths cap the numbers by their digits: five allow 99999 results, two allow 99 context
  // lines.
  for (const NumberBox& n : {NumberBox{&txtMaxSearchResults, 5, kMaximumRefill}, NumberBox{&txtAbove, 2, kAboveRefill},
                             NumberBox{&txtBelow, 2, kBelowRefill}}) {
    // The handlers run long after this table is gone, so they capture copies of the two pointers,
    // not the entry. The box is a member of the form and the refill a string literal, and both
    // outlive the loop.
    vb::TextBox* box = n.box;
    const char* refill = n.refill;
    box->MaxLength(n.maxLength);
    box->KeyPress.Bind([](int& keyAscii) { keyAscii = Numbers_Only(keyAscii, true, true); });
    box->GotFocus.Bind([this, box] { SelectTextOnFocus(*this, *box); });
    box->LostFocus.Bind([box, refill] { vb::Try([&] { Refill(*box, refill); }); });
  }
}

void frmSearchOptions::Form_Load() {
  // The same key as in cmdOK_Click, which saves the position this restores.
  RestoreFormPosition(*this, "SO67");
  Set_Options();
}

void frmSearchOptions::Set_Options() {
  vb::Guard(kModule, "Set_Options", [&] {
    const std::string scope = Options::ReadText(keys::DefaultScope, "0");
    // Read as text so that exactly three values count: "2" gives '2' - '0' = 2, while "7" or "-1"
    // gives -1, which leaves no scope selected.
    cboDefaultScope.ListIndex(scope == "0" || scope == "1" || scope == "2" ? static_cast<int>(scope[0] - '0') : -1);
    chkPatternSearch.Value(static_cast<int>(Options::ReadLong(keys::PatternSearch, 1)));
    chkWholeWord.Value(static_cast<int>(Options::ReadLong(keys::WholeWord, 0)));
    chkMatchCase.Value(static_cast<int>(Options::ReadLong(keys::MatchCase, 0)));
    chkIgnoreComments.Value(static_cast<int>(Options::ReadLong(keys::IgnoreComments, 0)));
    txtAbove.Text(Options::ReadText(keys::LinesAbove, "0"));
    txtBelow.Text(Options::ReadText(keys::LinesBelow, "0"));
    chkLeftTrim.Value(static_cast<int>(Options::ReadLong(keys::LeftTrim, 0)));
    chkLimitSearch.Value(static_cast<int>(Options::ReadLong(keys::LimitResults, 0)));
    // Must follow the limit check box. Where setting its Value raises Click, as in VB6,
    // chkLimitSearch_Click puts 100 or nothing in this box, and the stored maximum has to
    // overwrite that.
    txtMaxSearchResults.Text(Options::ReadText(keys::MaxResults));
    chkRegExp.Value(static_cast<int>(Options::ReadLong(keys::RegularExpression, 0)));
  });
}

void frmSearchOptions::Update_Registry() {
  vb::Guard(kModule, "Update_Registry", [&] {
    // What leaving each number box would have done, in case OK came by Enter from inside one.
    Refill(txtAbove, kAboveRefill);
    Refill(txtBelow, kBelowRefill);
    // With the limit off the box stands empty, and an empty maximum is stored as "0".
    Refill(txtMaxSearchResults, chkLimitSearch.Value() == vb::vbChecked ? kMaximumRefill : "0");
    auto box = [](const vb::CheckBox& check) { return std::to_string(check.Value()); };
    // With no scope selected this stores "-1", which Set_Options reads back as no selection.
    Options::WriteText(keys::DefaultScope, std::to_string(cboDefaultScope.ListIndex()));
    Options::WriteText(keys::PatternSearch, box(chkPatternSearch));
    Options::WriteText(keys::WholeWord, box(chkWholeWord));
    Options::WriteText(keys::MatchCase, box(chkMatchCase));
    Options::WriteText(keys::IgnoreComments, box(chkIgnoreComments));
    Options::WriteText(keys::LinesAbove, txtAbove.Text());
    Options::WriteText(keys::LinesBelow, txtBelow.Text());
    Options::WriteText(keys::LeftTrim, box(chkLeftTrim));
    Options::WriteText(keys::LimitResults, box(chkLimitSearch));
    Options::WriteText(keys::MaxResults, txtMaxSearchResults.Text());
    Options::WriteText(keys::RegularExpression, box(chkRegExp));
  });
}

// Holds the window at its fixed size. A minimized or maximized window is left alone, and the
// comparisons keep a Resize raised by these very assignments from setting the size again.
void frmSearchOptions::Form_Resize() {
  vb::Try([&] {
    if (WindowState() != vb::vbNormal) return;
    if (Height() != kHeight) Height(kHeight);
    if (Width() != kWidth) Width(kWidth);
  });
}

void frmSearchOptions::Form_KeyDown(int& keyCode, int) {
  if (keyCode == vb::vbKeyF1) vb::Try([&] { ShowHelp(hWnd(), "SearchOptions.html"); });
}

void frmSearchOptions::chkPatternSearch_Click() { PatternSearch_Rule(chkPatternSearch, chkMatchCase, chkRegExp); }

void frmSearchOptions::chkMatchCase_Click() { MatchCase_Rule(chkPatternSearch, chkMatchCase); }

// The former number is not kept: with 250 in the box, switching the limit off empties it and
// switching it on again gives 100.
void frmSearchOptions::chkLimitSearch_Click() {
  vb::Try([&] {
    const bool limit = chkLimitSearch.Value() == vb::vbChecked;
    txtMaxSearchResults.Enabled(limit);
    txtMaxSearchResults.Text(limit ? kMaximumRefill : "");
  });
}

void frmSearchOptions::cmdOK_Click() {
  vb::Guard(kModule, "cmdOK_Click", [&] {
    // The position of a minimized or maximized window is not one to restore, so it is skipped.
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, "SO67");
    Update_Registry();
    // Hide keeps the form loaded with its controls as they stand; Cancel unloads it, and the edits
    // go with it.
    Hide();
  });
}

void frmSearchOptions::cmdCancel_Click() {
  vb::Try([&] { vb::Unload(*this); });
}

}  // namespace qv
