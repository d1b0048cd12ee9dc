/*
 * Edits a list of programs, each with a name, path, maximised flag and parameters, kept in the
 * application's settings as one "path;flag;parameters" entry per name. Loading splits the entries
 * into rows, a click copies a row into the fields, Update puts the fields back into the list, and
 * Save writes the list out. Until Save nothing stored changes, and the enabled state of Save and
 * Update doubles as the record of pending work that Close consults. Entries that cannot be split
 * are held in unreadable_ from loading to saving, so that a save does not lose them.
 */
#include "editing/frmCustomUtilities.h"

#include "builders/BuilderControls.h"
#include "commands/Launchers.h"
#include "core/modGeneral.h"
#include "core/modGeneralEnvironment.h"
#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "registry/Settings.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/ObjectRef.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/Text.h"

namespace qv {

namespace {

constexpr const char* kModule = "frmCustomUtilities";
constexpr std::string_view kWindowName = "Custom Utilities";
// Twips; the opening size as well as the smallest one Form_Resize allows.
constexpr long kMinWidth = 8205;
constexpr long kMinHeight = 5910;
// A system colour, not an RGB value: the high bit marks it and 0x0F is the button face. It shows
// the parameter box as one that cannot be typed in.
constexpr long kButtonFace = 0x8000000F;
// The message in UpdateRegistry spells this number out, so the two have to change together.
constexpr std::size_t kLimit = 10;

}  // namespace

frmCustomUtilities::frmCustomUtilities() : Form("frmCustomUtilities") {
  Caption("Custom Utilities");
  Move(500, 500, kMinWidth, kMinHeight);

  fraCustomUtilities.Caption("Cust&om Utilities");
  fraCustomUtilities.Move(60, 30, 7935, 4605);
  lvwUtilities.Move(75, 240, 7365, 2355);
  lvwUtilities.View(vb::lvwReport);
  lvwUtilities.FullRowSelect(true);
  lvwUtilities.HideSelection(false);
  lvwUtilities.LabelEdit(vb::lvwManual);
  lvwUtilities.ColumnHeaders().Add(0, {}, "Name", 1440);
  lvwUtilities.ColumnHeaders().Add(0, {}, "Path", 1440);
  lvwUtilities.ColumnHeaders().Add(0, {}, "Maximized", 1000);
  lvwUtilities.ColumnHeaders().Add(0, {}, "Parameters", 1440);
  lblName.Caption("&Name:");
  lblName.Move(105, 2790, 1320, 195);
  txtName.Move(1230, 2730, 6270, 315);
  txtName.MaxLength(30);
  lblPath.Caption("&Path:");
  lblPath.Move(105, 3165, 1455, 195);
  txtPath.Move(1230, 3075, 6255, 315);
  cmdPath.Caption("...");
  cmdPath.Move(7545, 3075, 360, 315);
  lblParameters.Caption("Param&eters:");
  lblParameters.Move(105, 3465, 1950, 195);
  cboParameters.Move(1230, 3420, 1755, 330);
  cmdAddParameter.Caption("&Add");
  cmdAddParameter.Move(3060, 3435, 1215, 345);
  cmdAddParameter.Enabled(false);
  cmdDeleteParameter.Caption("De&lete");
  cmdDeleteParameter.Move(4350, 3435, 1215, 345);
  cmdDeleteParameter.Enabled(false);
  chkMaximized.Caption("Ma&ximized");
  chkMaximized.Move(5745, 3435, 1650, 240);
  txtParameters.Move(1230, 3795, 5265, 315);
  // Typing is locked out; the text changes only through a row click, the two parameter buttons and
  // clearing, which keeps it a comma-separated list of placeholders.
  txtParameters.Locked(true);
  txtParameters.BackColor(kButtonFace);
  cmdUpdate.Caption("&Update");
  cmdUpdate.Move(1230, 4170, 1215, 345);
  cmdUpdate.Enabled(false);
  cmdDelete.Caption("&Delete");
  cmdDelete.Move(2520, 4170, 1215, 345);
  cmdDelete.Enabled(false);
  cmdSave.Caption("&Save");
  cmdSave.Move(5520, 4755, 1215, 345);
  cmdSave.Enabled(false);
  cmdSave.Default(true);
  cmdClose.Caption("&Close");
  cmdClose.Move(6795, 4755, 1215, 345);
  cmdClose.Cancel(true);

  On(Load, &frmCustomUtilities::Form_Load);
  On(Resize, &frmCustomUtilities::Form_Resize);
  // A row's text is the name its entry is stored under, so it is changed through the fields and
  // not in the list.
  lvwUtilities.BeforeLabelEdit.Bind([](int& cancel) { cancel = 1; });
  On(lvwUtilities.Click, &frmCustomUtilities::lvwUtilities_Click);
  // Name and path both decide whether Update and Add can be used. Each button is refreshed in a
  // Try of its own, so a failure with one does not skip the other. The handlers capture the box
  // pointer by value, since the loop variable is gone by the time they run.
  for (vb::TextBox* box : {&txtName, &txtPath}) {
    box->Change.Bind([this] {
      vb::Try([&] { EnableUpdateButton(); });
      vb::Try([&] { EnableAddParameterButton(); });
    });
    box->GotFocus.Bind([this, box] { vb::Try([&] { SelectTextOnFocus(*this, *box); }); });
  }
  chkMaximized.Click.Bind([this] { vb::Try([&] { EnableUpdateButton(); }); });
  cboParameters.Click.Bind([this] { vb::Try([&] { EnableAddParameterButton(); }); });
  txtParameters.Change.Bind([this] { vb::Try([&] { cmdDeleteParameter.Enabled(!vb::IsBlankText(txtParameters.Text())); }); });
  On(cmdAddParameter.Click, &frmCustomUtilities::cmdAddParameter_Click);
  On(cmdDeleteParameter.Click, &frmCustomUtilities::cmdDeleteParameter_Click);
  On(cmdPath.Click, &frmCustomUtilities::cmdPath_Click);
  On(cmdUpdate.Click, &frmCustomUtilities::cmdUpdate_Click);
  On(cmdDelete.Click, &frmCustomUtilities::cmdDelete_Click);
  On(cmdSave.Click, &frmCustomUtilities::cmdSave_Click);
  On(cmdClose.Click, &frmCustomUtilities::cmdClose_Click);
}

// Each step has its own Try, so one that fails does not stop the next. The placeholders come
// before the utilities because loading those blanks the placeholder box again. Save is switched
// off last, as a freshly loaded list has nothing to write.
void frmCustomUtilities::Form_Load() {
  menus.Loaded();
  vb::Try([&] { LoadParameters(); });
  vb::Try([&] { SetTabIndexes(); });
  vb::Try([&] { LoadUtilities(); });
  vb::Try([&] { cmdSave.Enabled(false); });
}

// The text serves as both key and caption, and the first placeholder starts out selected, since
// cmdAddParameter_Click takes the selected item and not the box's text.
void frmCustomUtilities::LoadParameters() {
  cboParameters.ComboItems().Clear();
  for (const char* placeholder : {"{Active Module}", "{Active Project}"})
    cboParameters.ComboItems().Add(0, placeholder, placeholder);
  cboParameters.SelectedItem(&cboParameters.ComboItems().Item(1));
}

// Each label comes directly before its box, because a label's access key moves the focus to the
// next control in tab order: Alt+N on lblName at 2 leads to txtName at 3.
void frmCustomUtilities::SetTabIndexes() {
  int index = 0;
  for (vb::Control* c : std::initializer_list<vb::Control*>{
           &fraCustomUtilities, &lvwUtilities, &lblName, &txtName, &lblPath, &txtPath, &cmdPath, &lblParameters,
           &cboParameters, &cmdAddParameter, &cmdDeleteParameter, &chkMaximized, &cmdUpdate, &cmdDelete, &cmdSave,
           &cmdClose})
    c->TabIndex(index++);
}

void frmCustomUtilities::LoadUtilities() {
  vb::Guard(kModule, "LoadUtilities", [&] {
    const auto entries = vb::GetAllSettings(gstrAppName, SectionCustomUtilities);
    if (!entries) {
      // No section: the placeholder box shows no text and the list stays empty.
      cboParameters.Text("");
      return;
    }
    // Emptied before reading, so that an entry is not held twice if the list is loaded again.
    unreadable_.clear();
    for (const auto& [name, value] : *entries) {
      const std::vector<std::string> pieces = vb::Split(value, ";");
      // "C:\Tools\a.exe;True;{Active Module}" gives the three pieces a row needs. An entry with
      // fewer is set aside whole, name and value, for UpdateRegistry to write back; pieces after
      // the third are ignored.
      if (pieces.size() < 3) {
        unreadable_.emplace_back(name, value);
        continue;
      }
      vb::ListItem& row = lvwUtilities.ListItems().Add(0, {}, name);
      for (int i = 0; i < 3; ++i) row.SubItems(i + 1, pieces[static_cast<std::size_t>(i)]);
    }
    // Fills the fields from the row the list has selected; with no selection the call returns and
    // they stay as they are.
    lvwUtilities_Click();
    if (lvwUtilities.ListItems().Count() > 0) cmdDelete.Enabled(true);
    // The entries that do not read are told once, after every other one is listed.
    if (!unreadable_.empty()) vb::Raise(vb::vbErrSubscriptOutOfRange);
  });
}

// Copies the selected row into the fields, where it is edited apart from the list until Update is
// pressed.
void frmCustomUtilities::lvwUtilities_Click() {
  vb::Guard(kModule, "lvwUtilities_Click", [&] {
    vb::ListItem* row = lvwUtilities.SelectedItem();
    if (!row) return;
    txtName.Text(row->Text);
    txtPath.Text(row->SubItems(1));
    bool maximized = false;
    // A stored flag that does not convert to a Boolean counts as not maximised, and the remaining
    // fields are still filled.
    vb::Try([&] { maximized = vb::CBool(row->SubItems(2)); });
    chkMaximized.Value(maximized ? 1 : 0);
    txtParameters.Text("");
    // With the placeholder box blank, EnableAddParameterButton keeps Add off until a placeholder
    // is chosen.
    cboParameters.Text("");
    txtParameters.Text(row->SubItems(3));
  });
}

void frmCustomUtilities::EnableUpdateButton() { cmdUpdate.Enabled(!vb::IsBlankText(txtName.Text()) && !vb::IsBlankText(txtPath.Text())); }

// Needs what Update needs and a chosen placeholder besides, so parameters are added only to an
// entry that could be stored.
void frmCustomUtilities::EnableAddParameterButton() {
  cmdAddParameter.Enabled(!cboParameters.Text().empty() && !vb::IsBlankText(txtName.Text()) && !vb::IsBlankText(txtPath.Text()));
}

void frmCustomUtilities::cmdAddParameter_Click() {
  vb::Try([&] {
    const vb::ComboItem* item = cboParameters.SelectedItem();
    if (!item) return;
    // The first placeholder stands alone and later ones follow a comma: "{Active Module}" becomes
    // "{Active Module},{Active Project}". The same one may be added twice. The separator must not
    // be ";", which divides the stored entry.
    txtParameters.Text(vb::IsBlankText(txtParameters.Text()) ? item->Text : txtParameters.Text() + "," + item->Text);
    cmdDeleteParameter.Enabled(true);
    // EnableUpdateButton watches only name and path, so a change to the parameters switches Update
    // on by itself.
    cmdUpdate.Enabled(true);
  });
}

// Removes the whole parameter text, not just the last placeholder. The placeholder box is blanked
// before EnableAddParameterButton runs, which therefore turns Add off until a new choice is made.
void frmCustomUtilities::cmdDeleteParameter_Click() {
  vb::Try([&] {
    txtParameters.Text("");
    cboParameters.Text("");
    cmdUpdate.Enabled(true);
    cmdDeleteParameter.Enabled(false);
    EnableAddParameterButton();
  });
}

void frmCustomUtilities::cmdPath_Click() {
  vb::Guard(kModule, "cmdPath_Click", [&] {
    CommonDialog1.Filter = "Exe (*.exe)|*.exe|All (*.*)|*.*";
    CommonDialog1.FilterIndex = 1;
    CommonDialog1.ShowOpen();
    // A blank file name, as when a first dialog is cancelled, keeps the path already typed.
    if (!vb::IsBlankText(CommonDialog1.FileName)) txtPath.Text(CommonDialog1.FileName);
  });
}

// Touches only the fields; rows and the selection in the list stay as they are.
void frmCustomUtilities::ClearFields() {
  txtName.Text("");
  txtPath.Text("");
  txtParameters.Text("");
  cboParameters.Text("");
  chkMaximized.Value(0);
}

// Checks the fields in the order name, path, folder, putting the focus on the one refused, and
// then changes or adds a row. The store is not touched here; that waits for Save.
void frmCustomUtilities::cmdUpdate_Click() {
  vb::Guard(kModule, "cmdUpdate_Click", [&] {
    if (vb::IsBlankText(txtName.Text())) {
      vb::MsgBox("You must enter a name!", vb::vbExclamation);
      txtName.SetFocus();
      return;
    }
    if (vb::IsBlankText(txtPath.Text())) {
      vb::MsgBox("You must enter a path!", vb::vbExclamation);
      txtPath.SetFocus();
      return;
    }
    // A ";" would split the stored entry: refused like a folder that does not exist.
    if (!IsValidPath(GetPathOnly(txtPath.Text())) || txtPath.Text().find(';') != std::string::npos) {
      vb::MsgBox("You must enter a valid path!", vb::vbExclamation);
      txtPath.SetFocus();
      return;
    }
    // Stays null when no row has the name, and a new row is added then. The match is by name and
    // not by selection, so typing a new name over a chosen row adds a second one and does not
    // rename the first. Typing "notepad" updates a row "Notepad" and takes over the new spelling.
    vb::ListItem* row = nullptr;
    // The store knows a name in any letter case as one entry, so the list does too.
    for (int i = 1; i <= lvwUtilities.ListItems().Count() && !row; ++i)
      if (vb::IEquals(lvwUtilities.ListItems().Item(i).Text, txtName.Text())) row = &lvwUtilities.ListItems().Item(i);
    if (row)
      row->Text = txtName.Text();
    else
      row = &lvwUtilities.ListItems().Add(0, {}, txtName.Text());
    row->SubItems(1, txtPath.Text());
    // These words are what lvwUtilities_Click converts back to a Boolean after a reload.
    row->SubItems(2, chkMaximized.Value() == 1 ? "True" : "False");
    row->SubItems(3, txtParameters.Text());
    ClearFields();
    // The buttons are set after ClearFields so that these states stand whatever handlers the
    // emptied fields set off.
    cmdDelete.Enabled(true);
    cmdSave.Enabled(true);
    cmdDeleteParameter.Enabled(false);
    cmdAddParameter.Enabled(false);
    cmdUpdate.Enabled(false);
  });
}

void frmCustomUtilities::cmdDelete_Click() {
  vb::Guard(kModule, "cmdDelete_Click", [&] {
    // Takes the row out of the list only; its stored entry stays until the next save rewrites the
    // section, which is why Save is switched on below.
    lvwUtilities.ListItems().Remove(vb::Obj(lvwUtilities.SelectedItem()).Index());
    ClearFields();
    cmdDelete.Enabled(lvwUtilities.ListItems().Count() > 0);
    cmdUpdate.Enabled(false);
    cmdSave.Enabled(true);
  });
}

// The form stays open after a save, and its position is kept only from the normal window state, 0.
void frmCustomUtilities::cmdSave_Click() {
  vb::Guard(kModule, "cmdSave_Click", [&] {
    UpdateRegistry();
    if (WindowState() == 0) SaveFormPosition(*this, kWindowName);
  });
}

void frmCustomUtilities::UpdateRegistry() {
  // Declared outside the transaction so that the message about the limit waits until the writing
  // is over and does not hold it open.
  bool overLimit = false;
  // The section is deleted and written again in one transaction: a failure half-way leaves the
  // utilities as they were.
  ReplaceList(kModule, "UpdateRegistry", [&] {
    // Deleting a section that does not exist yet is an error, as on the very first save, and must
    // not stop the writing.
    vb::Try([&] { vb::DeleteSetting(gstrAppName, SectionCustomUtilities); });
    std::size_t count = 0;
    for (int i = 1; i <= lvwUtilities.ListItems().Count(); ++i) {
      const vb::ListItem& row = lvwUtilities.ListItems().Item(i);
      // Rows without a name or path are passed over before the count, so they use up none of the
      // ten places.
      if (vb::IsBlankText(row.Text) || vb::IsBlankText(row.SubItems(1))) continue;
      // The count is raised before the test: rows one to ten are written, and the eleventh usable
      // row sets the flag and ends the loop.
      if (++count > kLimit) {
        overLimit = true;
        break;
      }
      vb::SaveSetting(gstrAppName, SectionCustomUtilities, row.Text,
                      row.SubItems(1) + ";" + row.SubItems(2) + ";" + row.SubItems(3));
    }
    // An entry the list could not show is the user's still: it goes back as it was stored,
    // unless a utility of its name now replaces it.
    for (const auto& [name, value] : unreadable_) {
      // Names are compared in any letter case, as in cmdUpdate_Click. Entries written back here do
      // not count towards the limit.
      bool replaced = false;
      for (int i = 1; i <= lvwUtilities.ListItems().Count() && !replaced; ++i)
        replaced = vb::IEquals(lvwUtilities.ListItems().Item(i).Text, name);
      if (!replaced) vb::SaveSetting(gstrAppName, SectionCustomUtilities, name, value);
    }
  });
  if (overLimit) vb::MsgBox("Only 10 Custom Utilities can be set up!", vb::vbExclamation);
  cmdSave.Enabled(false);
  // The Save button has just been disabled and cannot keep the focus, so it moves to Close. A
  // focus that cannot be set is no reason to report the save as failed.
  vb::Try([&] { cmdClose.SetFocus(); });
}

void frmCustomUtilities::cmdClose_Click() {
  vb::Try([&] {
    // Save being enabled means list changes not yet stored, Update being enabled means field
    // values not yet in the list; either counts as work that could be lost. If the answer is no,
    // the form stays open.
    if (!MayDropChanges(cmdSave.Enabled() || cmdUpdate.Enabled(), false)) return;
    vb::Unload(*this);
  });
}

// Works down the form: frame and list take their size first, and each row of fields is placed
// below the one above it, so the order of the lines matters. At the minimum height of 5910 the
// frame is 4605 high and the list 2355, the values the constructor starts with.
void frmCustomUtilities::Form_Resize() {
  vb::Try([&] {
    if (Width() < kMinWidth) Width(kMinWidth);
    if (Height() < kMinHeight) Height(kMinHeight);
    fraCustomUtilities.Width(Width() - 270);
    fraCustomUtilities.Height(Height() - 1305);
    lvwUtilities.Width(fraCustomUtilities.Width() - 200);
    lvwUtilities.Height(fraCustomUtilities.Height() - 2250);
    auto& columns = lvwUtilities.ColumnHeaders();
    columns.Item(1).Width = RoundTwips(lvwUtilities.Width() * 0.15);
    columns.Item(2).Width = RoundTwips(lvwUtilities.Width() * 0.35);
    // The 1100 covers the 1000 of the Maximized column and 100 to spare. A list 7735 wide gives
    // the columns 1160 and 2707 and leaves 7735 - (1160 + 2707 + 1100) = 2768 for the parameters.
    columns.Item(4).Width = lvwUtilities.Width() - (columns.Item(1).Width + columns.Item(2).Width + 1100);
    txtName.Top(lvwUtilities.Top() + lvwUtilities.Height() + 50);
    txtName.Width(lvwUtilities.Width() - 1165);
    txtPath.Top(txtName.Top() + txtName.Height() + 50);
    txtPath.Width(lvwUtilities.Width() - 1600);
    lblName.Top(txtName.Top() + 50);
    lblPath.Top(txtPath.Top() + 50);
    cmdPath.Top(txtPath.Top());
    cmdClose.Top(fraCustomUtilities.Top() + fraCustomUtilities.Height() + 100);
    cmdSave.Top(cmdClose.Top());
    chkMaximized.Top(txtPath.Top() + txtPath.Height() + 50);
    cboParameters.Top(txtPath.Top() + txtPath.Height() + 40);
    cmdAddParameter.Top(cboParameters.Top());
    cmdDeleteParameter.Top(cboParameters.Top());
    lblParameters.Top(cboParameters.Top() + 50);
    txtParameters.Top(cboParameters.Top() + cboParameters.Height() + 50);
    cmdUpdate.Top(txtParameters.Top() + txtParameters.Height() + 50);
    cmdDelete.Top(cmdUpdate.Top());
    // The buttons at the right edge are placed from the new widths, so this part follows the
    // sizing above.
    cmdPath.Left(txtPath.Left() + txtPath.Width() + 75);
    cmdClose.Left(Width() - 1440);
    cmdSave.Left(cmdClose.Left() - 1300);
    chkMaximized.Left(Width() - 2050);
    Refresh();
  });
}

namespace {

const bool kRegistered = vb::RegisterFormClass<frmCustomUtilities>("frmCustomUtilities");

// Puts the cursor in the name field for the launched window; failing to set the focus does not
// fail the launch.
const bool kLauncher = RegisterLauncher<frmCustomUtilities>(
    "Show_CustomUtilities", {}, [](frmCustomUtilities& w, Launch&) { vb::Try([&] { w.txtName.SetFocus(); }); });

}  // namespace

}  // namespace qv
