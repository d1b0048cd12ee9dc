/*
 * Edits named code templates that are stored as values of one registry key, the value's name being
 * the template's name and its data the code. Selecting a name in the list loads its text into the
 * code box, and the Save button's enabled state doubles as the mark for unsaved edits. Every
 * change of the text turns that mark on, so code that fills the box itself has to turn it off
 * afterwards. A new name lives only in the list until it is first saved. Closing hides the window,
 * so its state lasts until the next showing.
 */
#include "generators/frmCustomErrorHandlers.h"

#include <string>

#include "builders/BuilderControls.h"
#include "codemodel/modGeneralCode.h"
#include "core/modGeneralWindows.h"
#include "core/modRegistry.h"
#include "core/modSettings.h"
#include "generators/CodeBoxEditing.h"
#include "vbrt/runtime/Clipboard.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Text.h"

namespace qv {

namespace {

constexpr long kMinWidth = 7965;
constexpr long kMinHeight = 7035;
// What the code box shows for a template without stored text.
constexpr int kEmptyLines = 174;
constexpr const char* kElements[] = {"<Procedure Name>", "<Module Name>", "<Project Name>",
                                     "<Username>",       "<Date>",        "<Time>"};
constexpr std::string_view kUnsavedQuestion = "You have made changes, Do you want to save them?";

// Read, save and delete all go through this key, so a template is found again only by its exact
// place here and its name.
std::string StoreKey() { return SettingsSubkeyPath(SubtreeCustomErrorHandlers); }

bool Yes(std::string_view question) { return vb::MsgBox(question, vb::vbYesNo | vb::vbExclamation) == vb::vbYes; }

// Registered by name, so that ShowCustomErrorHandlers shows it to every caller.
const bool registered = vb::RegisterFormClass<frmCustomErrorHandlers>("frmCustomErrorHandlers");

}  // namespace

frmCustomErrorHandlers::frmCustomErrorHandlers() : Form("frmCustomErrorHandlers") {
  Caption("Custom Error Handlers Setup");
  Move(0, 0, kMinWidth, kMinHeight);

  mnuFile.Caption("&File");
  mnuOptions.Caption("&Options");
  mnuFileGeneral.Caption("&General...");
  mnuFileSep.Caption("-");
  mnuFileExit.Caption("E&xit");
  mnuHelp.Caption("&Help");
  mnuHelpContents.Caption("&Contents...");
  mnuHelpContents.Shortcut("{F1}");
  mnuSepBar.Caption("-");
  mnuAbout.Caption("&About ");

  // The list and the name box share what the buttons and gaps leave: (7965 - 210 - 2780) / 2 gives
  // 2487 each, and the Add button then ends at 7749, inside the window. Form_Resize uses the same
  // formula.
  const long listWidth = (kMinWidth - 210 - 2780) / 2;
  lblErrors.Caption("Error&s:");
  lblErrors.Move(75, 60, listWidth, 195);
  cboErrors.Style(vb::vbComboDropdownList);
  cboErrors.Move(75, 300, listWidth, 315);
  cmdDelete.Caption("D&elete");
  cmdDelete.Move(75 + listWidth + 90, 300, 1215, 345);
  lblName.Caption("&Name:");
  lblName.Move(cmdDelete.Left() + 1215 + 90, 60, listWidth, 195);
  txtName.Move(lblName.Left(), 300, listWidth, 315);
  cmdAdd.Caption("A&dd");
  cmdAdd.Enabled(false);
  cmdAdd.Move(txtName.Left() + listWidth + 90, 300, 1215, 345);
  fraHandler.Caption("Handle&r Code");
  fraHandler.Move(75, 720, kMinWidth - 285, kMinHeight - 1905);
  txtError.Font().Name = "Courier New";
  txtError.MultiLine(true);
  txtError.AcceptsTab(true);  // Tab types the tab text (txtError_KeyDown) instead of leaving the box
  txtError.Move(90, 240, fraHandler.Width() - 195, fraHandler.Height() - 1020);
  cmdSave.Caption("Sa&ve");
  cmdSave.Enabled(false);
  cmdClear.Caption("C&lear");
  lblStandardElements.Caption("Standard Ele&ments:");
  cmdAddElements.Caption("Insert");
  const long elementsTop = txtError.Height() + 570;
  cmdSave.Move(90, elementsTop, 1215, 345);
  cmdClear.Move(1395, elementsTop, 1215, 345);
  cmdAddElements.Move(fraHandler.Width() - 1215, elementsTop, 1095, 345);
  cboStandardElements.Move(cmdAddElements.Left() - 2540, elementsTop, 2450, 315);
  lblStandardElements.Move(cboStandardElements.Left(), txtError.Height() + 300, 2450, 195);
  cmdClose.Caption("&Close");
  cmdClose.Cancel(true);
  cmdClose.Move(kMinWidth - 1455, fraHandler.Top() + fraHandler.Height() + 100, 1215, 345);

  On(Load, &frmCustomErrorHandlers::Form_Load);
  On(Activate, &frmCustomErrorHandlers::Form_Activate);
  On(Resize, &frmCustomErrorHandlers::Form_Resize);
  On(cboErrors.Click, &frmCustomErrorHandlers::cboErrors_Click);
  On(cmdAdd.Click, &frmCustomErrorHandlers::cmdAdd_Click);
  On(cmdSave.Click, &frmCustomErrorHandlers::cmdSave_Click);
  On(cmdDelete.Click, &frmCustomErrorHandlers::cmdDelete_Click);
  On(cmdClear.Click, &frmCustomErrorHandlers::cmdClear_Click);
  On(cmdAddElements.Click, &frmCustomErrorHandlers::cmdAddElements_Click);
  On(cmdClose.Click, &frmCustomErrorHandlers::cmdClose_Click);
  // Exit takes the same way as Close, so unsaved edits are treated alike.
  On(mnuFileExit.Click, &frmCustomErrorHandlers::cmdClose_Click);
  On(txtError.KeyDown, &frmCustomErrorHandlers::txtError_KeyDown);
  mnuFileGeneral.Click.Bind([] { ShowGeneralOptions(); });
  mnuHelpContents.Click.Bind([this] { ShowHelp(hWnd(), "CustomErrorHandlers.html"); });
  mnuAbout.Click.Bind([] { ShowAbout(); });
  cboErrors.GotFocus.Bind([this] { rememberedName_ = cboErrors.Text(); });
  // Fires for text set by code as well as for typing, which is why the loading methods disable
  // Save as their last step.
  txtError.Change.Bind([this] { vb::Try([&] { cmdSave.Enabled(true); }); });
  // A name of blanks only does not enable Add.
  txtName.Change.Bind([this] { vb::Try([&] { cmdAdd.Enabled(!vb::Trim(txtName.Text()).empty()); }); });
  txtName.GotFocus.Bind([this] { SelectTextOnFocus(*this, txtName); });
  // Elements are chosen with the mouse or the arrow keys only.
  cboStandardElements.KeyPress.Bind([](int& key) { key = 0; });
}

void frmCustomErrorHandlers::Form_Load() {
  vb::Guard(Name(), "Form_Load", [&] {
    // Keeps the first selection, made in GetErrorTypes, from asking about unsaved changes.
    Loading = true;
    mnuAbout.Caption(GetAboutMenuCaption());
    Load_StandardElements();
    RestoreFormPosition(*this, CustomErrorHandlersName);
    GetErrorTypes();
    Loading = false;
    tabString_ = vb::Space(GetVBTabWidth());
    cmdSave.Enabled(false);
  });
  // Cleared once more in case the load stopped halfway; a flag left on would silence the save
  // question for good.
  Loading = false;
}

void frmCustomErrorHandlers::Form_Activate() {
  // With no templates the list is disabled and cannot take the focus, and the only useful step is
  // to name a new one.
  SafeSetFocus(cboErrors.ListCount() > 0 ? static_cast<vb::Control&>(cboErrors) : static_cast<vb::Control&>(txtName));
}

void frmCustomErrorHandlers::Load_StandardElements() {
  vb::Guard(Name(), "Load_StandardElements", [&] {
    cboStandardElements.ComboItems().Clear();
    for (const char* element : kElements) cboStandardElements.ComboItems().Add(0, "", element);
    // The collection counts from 1, so this selects its first entry.
    cboStandardElements.SelectedItem(&cboStandardElements.ComboItems().Item(1));
  });
}

// Switches what makes sense only while a template exists. The name box and Add are left alone,
// since they are the way to a first template, and so is Save, whose state marks unsaved edits.
void frmCustomErrorHandlers::SetEditing(bool enabled) {
  cmdDelete.Enabled(enabled);
  cmdAddElements.Enabled(enabled);
  cboErrors.Enabled(enabled);
  cboStandardElements.Enabled(enabled);
  txtError.Locked(!enabled);
  txtError.Enabled(enabled);
  cmdClear.Enabled(enabled);
}

void frmCustomErrorHandlers::GetErrorTypes() {
  vb::Guard(Name(), "GetErrorTypes", [&] {
    cboErrors.Clear();
    // The name may belong to a template just deleted, and a later save must not bring it back.
    shownName_.clear();
    // The enumeration ends where the registry says so: a template may itself read "Not Found".
    for (long index = 0;; ++index) {
      // Reads the key's values by position from 0 upwards; the second element of each result is
      // the value's name.
      auto value = EnumRegistryValue(reg::HKEY_CURRENT_USER, StoreKey(), index);
      if (EndOfValues(value)) break;
      cboErrors.AddItem(value[1]);
    }
    // Set here too because cmdDelete_Click calls this with the flag off. Edits to a deleted
    // template are therefore dropped without a question.
    Loading = true;
    if (cboErrors.ListCount() > 0) {
      cboErrors.ListIndex(0);
      SetEditing(true);
    } else {
      SetEditing(false);
      txtError.Text("");
    }
    // Setting the text above raised Change and enabled Save.
    cmdSave.Enabled(false);
    Loading = false;
  });
  Loading = false;
}

void frmCustomErrorHandlers::cboErrors_Click() {
  vb::Try([&] {
    // Unsaved edits belong to the template the code box shows, whatever the list shows now.
    std::string name = shownName_.empty() ? rememberedName_ : shownName_;
    if (name.empty()) name = cboErrors.Text();
    // Has to run before the box is refilled, because Save_Error takes the text from the box.
    if (!Loading && cmdSave.Enabled() && Yes(kUnsavedQuestion)) Save_Error(name);
    std::string empty;
    for (int i = 0; i < kEmptyLines; ++i) empty += vb::vbCrLf;
    txtError.Text(empty);
    const std::string text = GetRegistryValue(reg::HKEY_CURRENT_USER, StoreKey(), cboErrors.Text());
    if (text != NotFound) txtError.Text(text);
    // Moves on only after the save question, which needed the previous name.
    shownName_ = cboErrors.Text();
    cmdSave.Enabled(false);
  });
}

// Takes the name from the caller, since the list may already have moved to another template. The
// code is whatever the box holds at the moment of the call.
void frmCustomErrorHandlers::Save_Error(const std::string& name) {
  vb::Guard(Name(), "Save_Error", [&] {
    SetRegistryValue(reg::HKEY_CURRENT_USER, StoreKey(), name, 1, txtError.Text());
  });
}

void frmCustomErrorHandlers::cmdAdd_Click() {
  vb::Guard(Name(), "cmdAdd_Click", [&] {
    // Focus moves to a control that cannot take it are passed over, as everything else goes on.
    auto step = [](auto&& body) { vb::IgnoreErrors({vb::vbErrInvalidProcedureCall}, body); };
    // Counts the list rather than the registry, so names added but not yet saved use up places
    // too.
    if (cboErrors.ListCount() >= MaxCustomErrorHandlers) {
      vb::MsgBox("Only " + std::to_string(MaxCustomErrorHandlers) + " custom error handlers are currently supported!",
                 vb::vbExclamation);
      return;
    }
    const std::string name = txtName.Text();
    // Registry value names ignore case, so Err1 and ERR1 would share one stored text.
    for (int i = 0; i < cboErrors.ListCount(); ++i)
      if (vb::IEquals(cboErrors.List(i), name)) {
        vb::MsgBox(name + " has already been used!", vb::vbExclamation);
        step([&] { txtName.SetFocus(); });
        return;
      }
    // Comes before the new item is selected, as that selection changes shownName_ and refills the
    // box.
    if (cmdSave.Enabled() && Yes(kUnsavedQuestion)) cmdSave_Click();
    cboErrors.AddItem(name);
    // NewIndex is where the item really landed in the list. Selecting it runs cboErrors_Click,
    // which makes it the shown template.
    cboErrors.ListIndex(cboErrors.NewIndex());
    SetEditing(true);
    cmdSave.Enabled(false);
    txtName.Text("");
    // Removes the blank lines cboErrors_Click put in. The change enables Save again, so the new
    // template can be stored at once.
    txtError.Text("");
    step([&] { txtError.SetFocus(); });
  });
}

void frmCustomErrorHandlers::cmdSave_Click() {
  vb::Try([&] {
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, CustomErrorHandlersName);
    // The shown template has precedence over the list's text, which serves only while no name is
    // recorded.
    Save_Error(shownName_.empty() ? cboErrors.Text() : shownName_);
    cmdSave.Enabled(false);
  });
}

void frmCustomErrorHandlers::cmdDelete_Click() {
  vb::Guard(Name(), "cmdDelete_Click", [&] {
    DeleteRegistryValue(reg::HKEY_CURRENT_USER, StoreKey(), cboErrors.Text());
    // The list is rebuilt from the registry, so names that were added but never saved disappear as
    // well.
    GetErrorTypes();
  });
}

void frmCustomErrorHandlers::cmdClear_Click() {
  vb::Try([&] {
    // Empties only the box; the stored template stays until Save.
    txtError.Text("");
    txtError.SetFocus();
  });
}

void frmCustomErrorHandlers::cmdAddElements_Click() { PasteStandardElement(cboStandardElements, txtError); }

// The key code is passed on by reference, so the helper can change it. The tab text is a run of
// spaces as long as VB's tab width, read once in Form_Load.
void frmCustomErrorHandlers::txtError_KeyDown(int& keyCode, int shift) {
  TypeTabText(txtError, keyCode, shift, tabString_);
}

void frmCustomErrorHandlers::cmdClose_Click() {
  vb::Guard(Name(), "cmdClose_Click", [&] {
    // Hiding keeps the controls and the loaded list, so Form_Load does not run again at the next
    // showing.
    if (MayDropChanges(cmdSave.Enabled(), false)) Hide();
  });
}

void frmCustomErrorHandlers::Form_Resize() {
  vb::Try([&] {
    // A minimized or maximized form does not accept a new width or height.
    if (WindowState() != vb::vbNormal) return;
    if (Width() < kMinWidth) Width(kMinWidth);
    if (Height() < kMinHeight) Height(kMinHeight);
    // The order matters: the frame follows the window, the code box the frame, and the row below
    // the box. At the minimum size this gives a frame of 7680 by 5130 and a box of 7485 by 4110,
    // as in the constructor.
    fraHandler.Width(Width() - 285);
    fraHandler.Height(Height() - 1905);
    cmdClose.Top(fraHandler.Top() + fraHandler.Height() + 100);
    cmdClose.Left(Width() - 1455);
    txtError.Height(fraHandler.Height() - 1020);
    txtError.Width(fraHandler.Width() - 195);
    cmdAddElements.Top(fraHandler.Height() - 440);
    cmdAddElements.Left(fraHandler.Width() - 1215);
    lblStandardElements.Top(txtError.Height() + 300);
    cboStandardElements.Top(lblStandardElements.Top() + 270);
    cboStandardElements.Left(cmdAddElements.Left() - 2540);
    lblStandardElements.Left(cboStandardElements.Left());
    // Lines the buttons up with the combo box, at 4110 + 300 + 270 = 4680 for the minimum height,
    // the same row the constructor computes.
    for (vb::Control* button : {&cmdAddElements, &cmdClear, &cmdSave}) button->Top(cboStandardElements.Top());
    cmdAddElements.Left(cboStandardElements.Left() + cboStandardElements.Width() + 90);
    cboErrors.Width((Width() - 210 - 2780) / 2);
    cmdDelete.Left(cboErrors.Left() + cboErrors.Width() + 90);
    txtName.Left(cmdDelete.Left() + cmdDelete.Width() + 90);
    txtName.Width(cboErrors.Width());
    lblName.Left(txtName.Left());
    cmdAdd.Left(txtName.Left() + txtName.Width() + 90);
  });
}

}  // namespace qv
