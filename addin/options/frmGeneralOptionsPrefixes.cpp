// frmGeneralOptions, the Variable Prefixes page: the prefix each data type's variables carry. The
// list is edited here and reaches the store only through OK; "Restore to defaults" writes at once.
#include <string>

#include "core/modGeneral.h"
#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "options/frmGeneralOptions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Text.h"

namespace qv {

namespace {

constexpr std::string_view kForm = "frmGeneralOptions";


}  // namespace

// Copies the selected row into the two edit boxes, the row's text being the prefix and its first
// subitem the type. With an empty list or no selection the boxes keep what they hold.
void frmGeneralOptions::lvwVariablePrefixes_Click() {
  vb::Try([&] {
    vb::ListItem* row = lvwVariablePrefixes.SelectedItem();
    if (lvwVariablePrefixes.ListItems().Count() < 1 || !row) return;
    txtVariablePrefix.Text(row->Text);
    txtVariableType.Text(row->SubItems(1));
  });
}

void frmGeneralOptions::txtVariablePrefix_KeyPress(int& KeyAscii) {
  // Setting the key code to 0 drops the key. Parentheses are dropped here without asking
  // ValidNameChars.
  KeyAscii = KeyAscii == '(' || KeyAscii == ')' ? 0 : ValidNameChars(KeyAscii);
}

void frmGeneralOptions::txtVariableType_KeyPress(int& KeyAscii) {
  // The dot is let through before the name check, so a qualified type such as Library.Class can be
  // typed; the prefix box has no such exception.
  if (KeyAscii == '.') return;
  KeyAscii = KeyAscii == '(' || KeyAscii == ')' ? 0 : ValidNameChars(KeyAscii);
}

void frmGeneralOptions::VariablePrefixEdited() { cmdUpdate.Enabled(true); }

void frmGeneralOptions::cmdUpdate_Click() {
  vb::Guard(kForm, "cmdUpdate_Click", [&] {
    // Cleared on entry so that an earlier refusal does not linger; the refusals below set it,
    // which tells a caller that the entry was not taken.
    mblnUpdateFailed = false;
    SaveWindowPosition();
    // The prefix is checked before the type, and the first blank box ends the update, so one
    // message is shown at a time.
    for (auto [box, message] : {std::pair<vb::TextBox*, const char*>{&txtVariablePrefix, "You need to enter a prefix!"},
                                {&txtVariableType, "You need to enter a type!"}}) {
      if (!vb::IsBlankText(box->Text())) continue;
      vb::MsgBox(message, vb::vbOKOnly | vb::vbExclamation);
      // Moving the focus is a courtesy after the message; a box that cannot take it must not turn
      // the refusal into an error.
      vb::Try([&] { box->SetFocus(); });
      mblnUpdateFailed = true;
      return;
    }
    // A type is listed once, and so is a prefix: the store keeps one type for each prefix, in any
    // letter case, so a second row for it would replace the first on OK without a word.
    auto& rows = lvwVariablePrefixes.ListItems();
    // Both searches run over the whole list, since the type and the prefix may be found in
    // different rows; each keeps its first match.
    vb::ListItem* sameType = nullptr;
    vb::ListItem* samePrefix = nullptr;
    for (int i = 1; i <= rows.Count(); ++i) {
      vb::ListItem& row = rows.Item(i);
      if (!sameType && vb::IEquals(row.SubItems(1), txtVariableType.Text())) sameType = &row;
      if (!samePrefix && vb::IEquals(row.Text, txtVariablePrefix.Text())) samePrefix = &row;
    }
    // With rows str/String and int/Integer, entering str for Integer finds two different rows and
    // is refused, as taking it would leave str listed twice. Entering s for String finds just the
    // type's row, which becomes s/String.
    if (samePrefix && sameType && samePrefix != sameType) {
      vb::MsgBox("The prefix " + samePrefix->Text + " is already used for the type " + samePrefix->SubItems(1) + "!",
                 vb::vbOKOnly | vb::vbExclamation);
      vb::Try([&] { txtVariablePrefix.SetFocus(); });
      mblnUpdateFailed = true;
      return;
    }
    // This also covers both matches being the same row, where the update can change no more than
    // the prefix's letter case.
    if (sameType) {
      sameType->Text = txtVariablePrefix.Text();
    } else if (samePrefix) {
      // The prefix's row takes the new type.
      samePrefix->Text = txtVariablePrefix.Text();
      samePrefix->SubItems(1, txtVariableType.Text());
    } else {
      rows.Add(0, {}, txtVariablePrefix.Text()).SubItems(1, txtVariableType.Text());
    }
    txtVariablePrefix.Text("");
    txtVariableType.Text("");
    // Comes after the boxes are emptied, as there is then nothing to add; VariablePrefixEdited
    // enables the button again.
    cmdUpdate.Enabled(false);
  });
}

void frmGeneralOptions::lvwVariablePrefixes_KeyDown(int& KeyCode, int) {
  if (KeyCode != vb::vbKeyDelete) return;
  vb::Guard(kForm, "lvwVariablePrefixes_KeyDown", [&] {
    auto& rows = lvwVariablePrefixes.ListItems();
    if (rows.Count() == 0) return;
    // The last row cannot be deleted, so this key never empties the list.
    if (rows.Count() == 1) {
      vb::MsgBox("Must have at least 1 prefix defined!", vb::vbOKOnly | vb::vbExclamation);
      return;
    }
    vb::ListItem* row = lvwVariablePrefixes.SelectedItem();
    // Without a selection there is no row to name in the question, so the handler stops with an
    // error that Guard deals with.
    if (!row) vb::Raise(91, "", "Object variable or With block variable not set");
    if (vb::MsgBox("Are you sure you want to delete the type '" + row->SubItems(1) + "'?",
                   vb::vbYesNo | vb::vbQuestion) != vb::vbYes)
      return;
    rows.Remove(row->Index());
    txtVariablePrefix.Text("");
    txtVariableType.Text("");
    // After the removal the list may report another row as selected, or none; if there is one, it
    // is marked explicitly.
    if (vb::ListItem* now = lvwVariablePrefixes.SelectedItem()) now->Selected(true);
    Refresh();
  });
}

void frmGeneralOptions::cmdRestore_Click() {
  vb::Guard(kForm, "cmdRestore_Click", [&] {
    if (vb::MsgBox("This will restore the default prefixes and types, are you sure?", vb::vbYesNo | vb::vbQuestion) !=
        vb::vbYes)
      return;
    // The defaults must be stored before the list is refilled, because the reload reads the store.
    // Edits in the list that OK has not yet saved are lost.
    CreateDefaultVariablePrefixes();
    lvwVariablePrefixes.ListItems().Clear();
    LoadVariablePrefixes();
    txtVariablePrefix.Text("");
    txtVariableType.Text("");
    vb::Try([&] { lvwVariablePrefixes.SetFocus(); });
  });
}

void frmGeneralOptions::SetTabs4(bool show) {
  vb::Guard(kForm, "SetTabs4", [&] {
    // The letter after each & is the control's Alt key: X, T, U, V and F. They must stay different
    // from one another for each to reach its own control.
    ShowPage(show, {&lvwVariablePrefixes, &txtVariablePrefix, &txtVariableType, &cmdUpdate, &cmdRestore},
             {&tabOptions, &fraVariablePrefixes, &lvwVariablePrefixes, &lblVariablePrefix, &txtVariablePrefix,
              &lblVariableType, &txtVariableType, &cmdUpdate, &cmdRestore, &cmdOK, &cmdCancel},
             {{lblVariablePrefix, "Prefi&x:"},
              {lblVariableType, "&Type:"},
              {cmdUpdate, "&Update"},
              {fraVariablePrefixes, "&Variable Prefixes"},
              {cmdRestore, "Restore to de&faults"}},
             lvwVariablePrefixes);
  });
}

}  // namespace qv
