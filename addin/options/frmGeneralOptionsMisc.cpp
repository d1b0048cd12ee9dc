// frmGeneralOptions, the Misc. page: the number-base converter, a random GUID or DLL base address,
// and a connection string built through the data-link prompt. Nothing on it is stored.
#include <string>

#include "core/modGeneral.h"
#include "core/modGeneralWindows.h"
#include "forms/DataLink.h"
#include "options/frmGeneralOptions.h"
#include "options/modConvertNumbers.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

namespace {

// Converts a number typed in one base into the other three, and fills two separate boxes with a
// random value or a connection string. The index of cboNumberType steers the converter: it selects
// the length limit, the key filter, the check and the result box to hide. Choosing a base clears
// the boxes, typing is filtered key by key, leaving the box checks the whole text, and Convert
// fills the results. The order of the base list must therefore match kBases, the box and label
// arrays and the cases in txtNumber_KeyPress.
constexpr std::string_view kForm = "frmGeneralOptions";

struct NumberBase {
  int Base;
  // Characters txtNumber accepts. The largest entries stay below 2147483647: ten octal 7s are
  // 1073741823, nine decimal 9s are 999999999 and seven hex Fs are 268435455.
  long MaxLength;
};
// By the index of the base list: "Binary", "Octal", "Decimal", "Hex".
constexpr NumberBase kBases[] = {{2, 16}, {8, 10}, {10, 9}, {16, 7}};

}  // namespace

void frmGeneralOptions::SetTabs7(bool show) {
  vb::Guard(kForm, "SetTabs7", [&] {
    ShowPage(show, {&cboRandom, &cmdRandom, &cmdConvert, &txtNumber, &cboNumberType, &cmdDataLink},
             {&tabOptions, &fraConvertNumbers, &lblNumber, &txtNumber, &cboNumberType, &cmdConvert, &fraRandom,
              &lblRandom, &cboRandom, &cmdRandom, &fraDataLink, &lblDataLink, &txtDataLink, &cmdDataLink, &cmdOK,
              &cmdCancel},
             {{fraRandom, "&Random Functions"},
              {lblRandom, "&Functions:"},
              {cmdRandom, "R&andom"},
              {lblValue, "Value"},
              {fraConvertNumbers, "Convert &Numbers"},
              {fraDataLink, "Da&ta Link"},
              {lblNumber, "N&umber:"},
              {cmdConvert, "Con&vert"},
              {cmdDataLink, "Data Lin&k"}},
             txtNumber);
  });
}

void frmGeneralOptions::cmdRandom_Click() {
  vb::Try([&] {
    const std::string kind = cboRandom.Text();
    // The choice is matched by its text, so the list may be reordered but not reworded; any other
    // text leaves the value box as it was.
    if (kind == "GUID") txtValue.Text(GetRandomGuid());
    if (kind == "DLL Base") txtValue.Text(GetRandomHexNumber());
  });
}

void frmGeneralOptions::cmdDataLink_Click() {
  vb::Try([&] { txtDataLink.Text(ReturnADOConnectionString(hWnd())); });
}

// The prompt's string can carry a password: it goes into the read-only box and nowhere else.
std::string frmGeneralOptions::ReturnADOConnectionString(long ownerHwnd) {
  // A prompt that returns nothing gives an empty string, and cmdDataLink_Click then clears the box
  // instead of keeping an earlier connection string.
  return vb::Guard(kForm, "ReturnADOConnectionString", std::string(),
                   [&] { return vb::PromptDataLink(ownerHwnd).value_or(std::string()); });
}

// ---- the converter ----

void frmGeneralOptions::cboNumberType_Click() {
  vb::Guard(kForm, "cboNumberType_Click", [&] {
    const int chosen = cboNumberType.ListIndex();
    // With nothing selected ListIndex is -1, which must not reach the arrays below.
    if (chosen < 0 || chosen > 3) return;
    // Digits typed for the old base may not exist in the new one, so the number goes along with
    // its results.
    for (vb::TextBox* box : {&txtNumber, &txtBinary, &txtOctal, &txtDecimal, &txtHex}) box->Text("");
    txtNumber.MaxLength(kBases[chosen].MaxLength);
    vb::TextBox* boxes[] = {&txtBinary, &txtOctal, &txtDecimal, &txtHex};
    vb::Label* labels[] = {&lblBinaryLabel, &lblOctalLabel, &lblDecimalLabel, &lblHexLabel};
    constexpr long boxTops[] = {660, 1000, 1350}, labelTops[] = {700, 1050, 1400};
    int row = 0;
    for (int i = 0; i < 4; ++i) {
      const bool shown = i != chosen;
      boxes[i]->Visible(shown);
      labels[i]->Visible(shown);
      // The hidden box uses up no row, so the three shown close the gap. With decimal chosen (2),
      // binary goes to 660, octal to 1000 and hex to 1350. One of the four is skipped each time,
      // so row stays within the three positions.
      if (!shown) continue;
      boxes[i]->Top(boxTops[row]);
      labels[i]->Top(labelTops[row]);
      ++row;
    }
  });
}

// Spaces alone count as empty and leave Convert disabled.
void frmGeneralOptions::txtNumber_Change() { cmdConvert.Enabled(!vb::Trim(txtNumber.Text()).empty()); }

void frmGeneralOptions::txtNumber_KeyPress(int& KeyAscii) {
  switch (cboNumberType.ListIndex()) {
    case 0:
      // Backspace arrives here as a key too and has to be let through, or typing could not be
      // corrected.
      if (KeyAscii != '0' && KeyAscii != '1' && KeyAscii != vb::vbKeyBack) KeyAscii = 0;
      break;
    case 1:
      KeyAscii = OctalNumbers_Only(KeyAscii);
      break;
    case 2:
      KeyAscii = Numbers_Only(KeyAscii, true, true);
      break;
    case 3:
      // Small letters are raised before the filter, so 'a' (97) becomes 'A' (65) and the box shows
      // capitals.
      if (KeyAscii >= 'a' && KeyAscii <= 'z') KeyAscii -= 'a' - 'A';
      KeyAscii = HexChars_Only(KeyAscii);
      break;
  }
}

void frmGeneralOptions::txtNumber_LostFocus() {
  vb::Guard(kForm, "txtNumber_LostFocus", [&] {
    const int chosen = cboNumberType.ListIndex();
    // An empty box may be left freely; only text is checked.
    if (chosen < 0 || chosen > 3 || vb::Trim(txtNumber.Text()).empty()) return;
    const std::string& number = txtNumber.Text();
    // The key filter sees single keys, so the text as a whole is checked here, including any that
    // was pasted in.
    const bool valid = kBases[chosen].Base == 2    ? CheckBin(number)
                       : kBases[chosen].Base == 8  ? CheckOct(number)
                       : kBases[chosen].Base == 10 ? CheckDec(number)
                                                   : CheckHex(number);
    if (valid) return;
    for (vb::TextBox* box : {&txtNumber, &txtBinary, &txtOctal, &txtDecimal, &txtHex}) box->Text("");
    // The focus request has its own Try, so a refusal does not count as an error of this handler.
    vb::Try([&] { txtNumber.SetFocus(); });
  });
}

void frmGeneralOptions::cmdConvert_Click() {
  vb::Guard(kForm, "cmdConvert_Click", [&] {
    // Results are cleared first, so none from an earlier number remain if this conversion stops.
    for (vb::TextBox* box : {&txtBinary, &txtOctal, &txtDecimal, &txtHex}) box->Text("");
    const int chosen = cboNumberType.ListIndex();
    if (chosen < 0 || chosen > 3) return;
    const std::pair<int, vb::TextBox*> targets[] = {{2, &txtBinary}, {8, &txtOctal}, {10, &txtDecimal}, {16, &txtHex}};
    for (const auto& [base, box] : targets) {
      // The base typed in needs no result, as its box is hidden: for decimal, Num2Num is asked for
      // 2, 8 and 16.
      if (base == kBases[chosen].Base) continue;
      const auto result = Num2Num(txtNumber.Text(), kBases[chosen].Base, base);
      if (!result) {
        // The first base that gives no result ends the conversion and returns the user to the
        // number.
        vb::Try([&] { txtNumber.SetFocus(); });
        return;
      }
      box->Text(*result);
    }
  });
}

}  // namespace qv
