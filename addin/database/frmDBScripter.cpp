/*
 * Runs the window that picks tables from a data source and writes a script for them. The launcher
 * calls SetUpForm, which fills the source list and the defaults. Picking a source then reads its
 * table names, through scripter_, into the left list. The buttons carry tables between the two
 * lists by catalog name, and the order of the right list is the order ScriptDB receives. User name
 * and password are read at the moment a source is picked, so they must be in their boxes before
 * that. UpdateButtons has to follow each change to the right list or the file name.
 */
#include "database/frmDBScripter.h"

#include <string>
#include <vector>

#include "database/DBToolSettings.h"
#include "commands/Launchers.h"
#include "core/modGeneral.h"
#include "core/modGeneralEnvironment.h"
#include "core/modGeneralWindows.h"
#include "core/modSettings.h"
#include "database/DBScripterShared.h"
#include "database/StoredPassword.h"
#include "database/frmDBScripterOptions.h"
#include "vbrt/edge/App.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Strings.h"

namespace qv {
namespace {

constexpr const char* kModule = "frmDBScripter";
constexpr const char* kWindowName = "DB Data Scriptier";
// The opening size and also the floor that Form_Resize enforces. The layout subtracts fixed
// amounts from the window's size, so a smaller window would squeeze the lists towards zero or
// below.
constexpr long kMinWidth = 5640;
constexpr long kMinHeight = 7440;

// Initialised for its side effect: the form class is registered during static initialisation, and
// the value itself is not read here.
const bool registered = vb::RegisterFormClass<frmDBScripter>("frmDBScripter");

const bool kLauncher = RegisterLauncher<frmDBScripter>("Show_DBScripter", [](frmDBScripter& w, Launch&) {
  w.SetUpForm();
  return SetUpResult::Show;
});

// The pointer belongs to the whole screen, not to this form, so each path that sets the hourglass
// must also set the default again.
void Pointer(int pointer) { vb::Screen().MousePointer = pointer; }

// A table of the lists: shown in the code page, its catalog name kept in the Tag, which the script
// is made of.
vb::ListItem& AddTable(vb::ListView& list, int index, const std::string& catalogName) {
  vb::ListItem& item = list.ListItems().Add(index, {}, ShownTableName(catalogName));
  item.Tag = catalogName;
  return item;
}

}  // namespace

frmDBScripter::frmDBScripter() : Form("frmDBScripter") {
  Caption("DB Data Scripter");
  Move(500, 500, kMinWidth, kMinHeight);
  fraDBScriptier.Caption("D&B Data Scripter");
  lblDSNs.Caption("&DSNs:");
  fraSettings.Caption("Sett&ings");
  lblUsername.Caption("&Username:");
  lblPassword.Caption("&Password:");
  txtPassword.PasswordChar('*');
  lblName.Caption("File&name:");
  cmdFile.Caption("...");
  lblClearDown.Caption("Clear D&own:");
  FillClearDown(cboClearDown);
  for (vb::ListView* list : {&lvwAllTables, &lvwScriptTables}) {
    list->View(vb::lvwReport);
    list->LabelEdit(vb::lvwManual);
    list->HideSelection(false);
  }
  lvwAllTables.ColumnHeaders().Add(0, {}, "Database Tables");
  lvwScriptTables.ColumnHeaders().Add(0, {}, "Script Tables");
  cmdMoveAllToScript.Caption(">>");
  cmdMoveAllToScript.ToolTipText("Move all tables to 'script tables'");
  cmdMoveTableToScriptTables.Caption(">");
  cmdMoveTableToScriptTables.ToolTipText("Move current table to 'script tables'");
  cmdScriptTableToAllTables.Caption("<");
  cmdScriptTableToAllTables.ToolTipText("Remove current table from 'script tables'");
  cmdMoveToAllTables.Caption("<<");
  cmdMoveToAllTables.ToolTipText("Remove all tables from 'script tables'");
  cmdUp.ToolTipText("Move table up in the order");
  cmdDown.ToolTipText("Move table down in the order");
  cmdCreateScript.Caption("Create &Script");
  cmdCreateScript.Default(true);
  cmdCancel.Caption("Cancel");
  cmdCancel.Cancel(true);
  // With no source read there is nothing to move or script. EnableMoveButtons turns on the four
  // move buttons, UpdateButtons the other three.
  for (vb::CommandButton* b : {&cmdMoveAllToScript, &cmdMoveTableToScriptTables, &cmdScriptTableToAllTables,
                               &cmdMoveToAllTables, &cmdUp, &cmdDown, &cmdCreateScript})
    b->Enabled(false);

  On(Load, &frmDBScripter::Form_Load);
  On(Resize, &frmDBScripter::Form_Resize);
  On(cboDsns.Click, &frmDBScripter::cboDsns_Click);
  On(cmdMoveAllToScript.Click, &frmDBScripter::cmdMoveAllToScript_Click);
  On(cmdMoveToAllTables.Click, &frmDBScripter::cmdMoveToAllTables_Click);
  On(cmdMoveTableToScriptTables.Click, &frmDBScripter::cmdMoveTableToScriptTables_Click);
  On(cmdScriptTableToAllTables.Click, &frmDBScripter::cmdScriptTableToAllTables_Click);
  On(cmdUp.Click, &frmDBScripter::cmdUp_Click);
  On(cmdDown.Click, &frmDBScripter::cmdDown_Click);
  On(cmdFile.Click, &frmDBScripter::cmdFile_Click);
  On(cmdCreateScript.Click, &frmDBScripter::cmdCreateScript_Click);
  On(cmdCancel.Click, &frmDBScripter::cmdCancel_Click);
  // The file name is half of the condition for Create Script, so each edit of it tests the button
  // again.
  txtFile.Change.Bind([this] { vb::Try([&] { UpdateButtons(); }); });
  // The lambda copies the pointer to the box, because the loop variable is gone by the time the
  // focus event arrives.
  for (vb::TextBox* box : {&txtFile, &txtUsername, &txtPassword})
    box->GotFocus.Bind([this, box] { vb::Try([&] { SelectTextOnFocus(*this, *box); }); });
  lvwAllTables.BeforeLabelEdit.Bind([](int& cancel) { cancel = 1; });
  lvwAllTables.KeyPress.Bind([](int& keyAscii) { keyAscii = 0; });
}

void frmDBScripter::Form_Load() { menus.Loaded(); }

// Each step has its own vb::Try, so an error in one ends that step and not the whole layout. The
// order matters: the outer frame is sized first, and the later steps read its width and height.
void frmDBScripter::Form_Resize() {
  auto step = [](auto&& body) { vb::Try(body); };
  step([&] {
    if (Width() < kMinWidth) Width(kMinWidth);
  });
  step([&] {
    if (Height() < kMinHeight) Height(kMinHeight);
  });
  step([&] { fraDBScriptier.Move(60, 0, Width() - 240, Height() - 1450); });
  step([&] { cmdCancel.Move(Width() - 1380, fraDBScriptier.Height() + 100, 1215, 375); });
  step([&] { cmdCreateScript.Move(cmdCancel.Left() - 1300, cmdCancel.Top(), 1215, 375); });
  // At the minimum width of 5640 the frame is 5400 wide, inner is 5160 and boxes is 3600. The file
  // box then ends at 4560 and its button runs from 4620 to 4980, the right edge of the other
  // boxes.
  step([&] {
    const long inner = fraDBScriptier.Width() - 240;
    lblDSNs.Move(120, 300, 900, 255);
    cboDsns.Move(1080, 240, inner - 960, 315);
    fraSettings.Move(120, 660, inner, 1980);
    const long boxes = inner - 1560;
    lblUsername.Move(120, 300, 1200, 255);
    txtUsername.Move(1380, 240, boxes, 315);
    lblPassword.Move(120, 720, 1200, 255);
    txtPassword.Move(1380, 660, boxes, 315);
    lblName.Move(120, 1140, 1200, 255);
    txtFile.Move(1380, 1080, boxes - 420, 315);
    cmdFile.Move(1380 + boxes - 360, 1080, 360, 315);
    lblClearDown.Move(120, 1560, 1200, 255);
    cboClearDown.Move(1380, 1500, boxes, 315);
  });
  // At the minimum width listWidth is (5160 - 540) / 2 - 240 = 2070. The left list ends at 2190,
  // the move buttons fill 2250 to 2670 and the right list runs from 2730 to 4800. The 240 taken
  // off each list makes the 480 that Up and Down need beside the right one: a gap of 60 and a
  // button of 420.
  step([&] {
    const long listWidth = (fraSettings.Width() - 540) / 2 - 240;
    const long listHeight = fraDBScriptier.Height() - 3100;
    lvwAllTables.Move(120, 2760, listWidth, listHeight);
    lvwScriptTables.Move(120 + listWidth + 540, 2760, listWidth, listHeight);
    const long gap = 120 + listWidth + 60;
    cmdMoveAllToScript.Move(gap, 2760, 420, 375);
    cmdMoveTableToScriptTables.Move(gap, 3200, 420, 375);
    cmdScriptTableToAllTables.Move(gap, 3640, 420, 375);
    cmdMoveToAllTables.Move(gap, 4080, 420, 375);
    const long beside = lvwScriptTables.Left() + listWidth + 60;
    cmdUp.Move(beside, 2760, 420, 375);
    cmdDown.Move(beside, 3200, 420, 375);
    lvwAllTables.ColumnHeaders().Item(1).Width = listWidth - 70;
    lvwScriptTables.ColumnHeaders().Item(1).Width = listWidth - 70;
  });
}

// The combo is emptied before it is filled, so entries of an earlier call do not stay in it.
void frmDBScripter::SetUpForm() {
  vb::Guard(kModule, "SetupForm", [&] {
    cboDsns.ComboItems().Clear();
    Put_SQL_Server_DSN_Datasources_Into_Combo(cboDsns);
    txtFile.Text(setting::ScripterFile.Read());
    // A stored 1 selects the second entry, and any other number the first, so the index stays
    // within the two choices.
    cboClearDown.ListIndex(vb::CDbl(setting::ScripterClearDown.Read()) == 1 ? 1 : 0);
    txtUsername.Text(setting::ScripterUser.Read());
    // The entry name must stay the same as in frmDBScripterOptions, which writes this password.
    txtPassword.Text(ReadStoredPassword("DDaScDP116"));
  });
}

void frmDBScripter::mnuHelpContents_Click() {
  vb::Try([&] { ShowHelp(hWnd(), "DBDataScripter.html"); });
}

void frmDBScripter::cmdCancel_Click() {
  vb::Try([&] { vb::Unload(*this); });
}

// The modal Show returns once the options window is closed. Its OK and Cancel buttons unload it
// themselves, hence the test before unloading. The boxes of this window keep their text; changed
// defaults reach them at the next SetUpForm.
void frmDBScripter::mnuDBScriptier_Click() {
  vb::Try([&] {
    auto& options = vb::FormInstance<frmDBScripterOptions>();
    options.Show(vb::vbModal);
    if (options.Loaded()) vb::Unload(options);
  });
}

// Both lists are emptied before the new source is asked, so tables of the previous source never
// mix with those of the new one. The separate steps let the pointer be reset even when the query
// fails.
void frmDBScripter::cboDsns_Click() {
  auto step = [](auto&& body) { vb::Try(body); };
  step([&] { Pointer(vb::vbHourglass); });
  step([&] { lvwAllTables.ListItems().Clear(); });
  step([&] { lvwScriptTables.ListItems().Clear(); });
  // Declared outside the step so that a failed query leaves it empty, which the test below takes
  // as no tables.
  std::vector<std::string> tables;
  step([&] { tables = scripter_.Get_DB_Tables(cboDsns.Text(), txtUsername.Text(), txtPassword.Text()); });
  // No result and a blank first name both count as failure, and the chosen source is blanked. The
  // size is tested first, so tables[0] is not read from an empty vector.
  if (tables.empty() || tables[0].empty()) {
    step([&] { cboDsns.Text(""); });
  } else {
    step([&] {
      for (const std::string& table : tables)
        if (!vb::Trim(table).empty()) AddTable(lvwAllTables, 0, table);
    });
    step([&] { EnableMoveButtons(); });
  }
  step([&] { UpdateButtons(); });
  step([&] { Pointer(vb::vbDefault); });
}

// Looks at both lists together. Moving a table does not change their total, so one call after
// filling them is enough.
void frmDBScripter::EnableMoveButtons() {
  const bool any = lvwAllTables.ListItems().Count() > 0 || lvwScriptTables.ListItems().Count() > 0;
  for (vb::CommandButton* b :
       {&cmdMoveAllToScript, &cmdMoveTableToScriptTables, &cmdScriptTableToAllTables, &cmdMoveToAllTables})
    b->Enabled(any);
}

// List positions start at 1: an empty list gives 1, a list of three gives 4.
int frmDBScripter::GetNextIndex() {
  int highest = 0;
  for (const auto& item : lvwScriptTables.ListItems()) highest = std::max(highest, item->Index());
  return highest + 1;
}

// A file name of blanks counts as none, so Create Script stays disabled for it.
void frmDBScripter::UpdateButtons() {
  const bool any = lvwScriptTables.ListItems().Count() > 0;
  cmdUp.Enabled(any);
  cmdDown.Enabled(any);
  cmdCreateScript.Enabled(any && !vb::Trim(txtFile.Text()).empty());
}

// The next index is worked out again for each table: with two tables already in the script list,
// three more get 3, 4 and 5. The source list is cleared only after the loop, which still reads its
// tags.
void frmDBScripter::cmdMoveAllToScript_Click() {
  vb::Try([&] {
    for (const auto& item : lvwAllTables.ListItems()) AddTable(lvwScriptTables, GetNextIndex(), item->Tag);
    lvwAllTables.ListItems().Clear();
  });
  vb::Try([&] { UpdateButtons(); });
}

void frmDBScripter::cmdMoveToAllTables_Click() {
  vb::Try([&] {
    for (const auto& item : lvwScriptTables.ListItems()) AddTable(lvwAllTables, 0, item->Tag);
    lvwScriptTables.ListItems().Clear();
  });
  vb::Try([&] { UpdateButtons(); });
}

// The name and index are copied first, because selected points at an item that Remove takes away.
// Removing item 3 of 5 selects the new item 3, the one that followed it; removing item 5 of 5
// selects item 4. An emptied list gets no selection.
void frmDBScripter::MoveSelected(vb::ListView& from, vb::ListView& to) {
  vb::ListItem* selected = from.SelectedItem();
  if (!selected) return;
  const std::string table = selected->Tag;
  const int index = selected->Index();
  AddTable(to, &to == &lvwScriptTables ? GetNextIndex() : 0, table);
  from.ListItems().Remove(index);
  const int count = from.ListItems().Count();
  if (count > 0) from.SelectedItem(&from.ListItems().Item(std::min(index, count)));
}

void frmDBScripter::cmdMoveTableToScriptTables_Click() {
  vb::Guard(kModule, "cmdMoveTableToScriptTables_Click", [&] {
    MoveSelected(lvwAllTables, lvwScriptTables);
    UpdateButtons();
  });
}

void frmDBScripter::cmdScriptTableToAllTables_Click() {
  vb::Guard(kModule, "cmdScriptTableToAllTables_Click", [&] {
    MoveSelected(lvwScriptTables, lvwAllTables);
    UpdateButtons();
  });
}

// Without a selected item Up and Down do nothing.
void frmDBScripter::Shift(int step) {
  vb::ListItem* selected = lvwScriptTables.SelectedItem();
  if (!selected) return;
  const int index = selected->Index();
  const int target = index + step;
  // Up on the first table gives target 0 and Down on the last gives count + 1; both leave the
  // order alone.
  if (target < 1 || target > lvwScriptTables.ListItems().Count()) return;
  const std::string table = selected->Tag;
  // Taking the item out first makes one target fit both directions. With A, B, C and B selected,
  // Down leaves A, C and inserts at 3 for A, C, B; Up inserts at 1 for B, A, C.
  lvwScriptTables.ListItems().Remove(index);
  vb::ListItem& moved = AddTable(lvwScriptTables, target, table);
  // The moved table is a new item, so it is selected again; repeated clicks then carry the same
  // table further.
  lvwScriptTables.SelectedItem(&moved);
}

void frmDBScripter::cmdUp_Click() {
  vb::Guard(kModule, "cmdUp_Click", [&] {
    Shift(-1);
    UpdateButtons();
  });
}

void frmDBScripter::cmdDown_Click() {
  vb::Guard(kModule, "cmdDown_Click", [&] {
    Shift(1);
    UpdateButtons();
  });
}

void frmDBScripter::cmdFile_Click() {
  vb::Guard(kModule, "cmdFile_Click", [&] { ChooseScriptFile(CommonDialog1, txtFile); });
}

void frmDBScripter::cmdCreateScript_Click() {
  vb::Guard(kModule, "cmdCreateScript_Click", [&] {
    Pointer(vb::vbHourglass);
    const std::string folder = GetPathOnly(txtFile.Text());
    // Every refusal resets the pointer before the message appears and puts the focus back in the
    // file box, with the window still open.
    auto refuse = [&](const char* message) {
      Pointer(vb::vbDefault);
      vb::MsgBox(message, vb::vbExclamation);
      txtFile.SetFocus();
    };
    if (!IsValidPath(folder)) return refuse("You have used an invalid path!");
    // When the text equals its own path part, nothing is left over for a file name.
    if (vb::Trim(txtFile.Text()) == vb::Trim(folder)) return refuse("You need to provide a filename!");
    std::vector<std::string> tables;
    // The tags hold the catalog names; the visible text is only their display form.
    for (const auto& item : lvwScriptTables.ListItems()) tables.push_back(item->Tag);
    try {
      // The last argument is true for the first clear-down entry and false for any other.
      scripter_.ScriptDB(txtFile.Text(), txtUsername.Text(), txtPassword.Text(), cboDsns.Text(), tables,
                         cboClearDown.ListIndex() == 0);
    } catch (...) {
      // Rethrowing skips the unload below, so after a failure the window keeps its lists and
      // entries for another try.
      Pointer(vb::vbDefault);
      throw;
    }
    Pointer(vb::vbDefault);
    // Saved only in the normal state, since the bounds of a minimised or maximised window are not
    // its ordinary place.
    if (WindowState() == vb::vbNormal) SaveFormPosition(*this, kWindowName);
    vb::Unload(*this);
  });
}

}  // namespace qv
