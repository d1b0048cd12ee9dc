/*
 * Edits the stored list of resource names. The list view holds the working copy: LoadResources
 * fills it from the store, Add and Edit change rows through the name dialog, and SaveResources
 * writes all the rows back in list order. Those changes reach the store with OK, whereas the
 * Delete key saves at once.
 */
#include "project/frmTaskResources.h"

#include "project/frmTaskNewResource.h"
#include "project/modTasks.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/MsgBox.h"

namespace qv {

namespace {
constexpr const char* kModule = "frmTaskResources";
}  // namespace

frmTaskResources::frmTaskResources() : TaskDialog("frmTaskResources") {
  Caption("Resources");
  Move(3000, 2000, 3330, 4800);
  fraResources.Caption("&Resources");
  fraResources.Move(60, 0, 3045, 3780);
  lvwResources.View(vb::lvwReport);
  lvwResources.LabelEdit(vb::lvwManual);
  lvwResources.FullRowSelect(true);
  lvwResources.HideSelection(false);
  lvwResources.Move(90, 240, 2865, 3015);
  lvwResources.ColumnHeaders().Add(0, {}, "Resource", 2765);
  cmdAdd.Caption("&Add");
  cmdAdd.Move(425, 3345, 1215, 345);
  cmdEdit.Caption("&Edit");
  cmdEdit.Move(1725, 3345, 1215, 345);
  cmdOK.Caption("OK");
  cmdOK.Default(true);
  cmdOK.Move(605, 3880, 1215, 345);
  cmdCancel.Caption("Cancel");
  cmdCancel.Cancel(true);
  cmdCancel.Move(1905, 3880, 1215, 345);
  On(Load, &frmTaskResources::Form_Load);
  On(Resize, &frmTaskResources::Form_Resize);
  On(cmdAdd.Click, &frmTaskResources::cmdAdd_Click);
  On(cmdEdit.Click, &frmTaskResources::cmdEdit_Click);
  On(cmdOK.Click, &frmTaskResources::cmdOK_Click);
  On(cmdCancel.Click, &frmTaskResources::cmdCancel_Click);
  On(lvwResources.KeyDown, &frmTaskResources::lvwResources_KeyDown);
  On(lvwResources.BeforeLabelEdit, &frmTaskResources::lvwResources_BeforeLabelEdit);
}

void frmTaskResources::Form_Load() { LoadResources(); }

void frmTaskResources::LoadResources() {
  vb::Guard(kModule, "LoadResources", [&] {
    lvwResources.ListItems().Clear();
    for (const std::string& name : ReadResources()) lvwResources.ListItems().Add(0, {}, name);
    // The row count has just changed, so the Edit button has to be brought into line.
    EnableEdit();
  });
}

void frmTaskResources::SaveResources() {
  vb::Guard(kModule, "SaveResources", [&] {
    MousePointer(11);
    std::vector<std::string> names;
    // List items count from 1. The full set of names is collected before the store is written.
    for (int i = 1; i <= lvwResources.ListItems().Count(); ++i) names.push_back(lvwResources.ListItems().Item(i).Text);
    WriteResources(names);
    MousePointer(0);
  });
  // Repeated outside the guard because an error in the write skips the reset above.
  MousePointer(0);
}

void frmTaskResources::EnableEdit() { cmdEdit.Enabled(lvwResources.ListItems().Count() > 0); }

void frmTaskResources::Form_Resize() {
  if (WindowState() != vb::vbNormal) return;
  vb::Try([&] { if (Width() < 3330) Width(3330); });
  vb::Try([&] { if (Height() < 4800) Height(4800); });
  // The frame follows the window, and the list, buttons and column follow the frame, so the order
  // matters. At 3330 by 4800 the frame is 3045 by 3780, the list 2865 by 3015 and Edit sits at
  // 1725, 3345, as in the constructor.
  vb::Try([&] { fraResources.Move(fraResources.Left(), fraResources.Top(), Width() - 285, Height() - 1020); });
  vb::Try([&] {
    lvwResources.Move(lvwResources.Left(), lvwResources.Top(), fraResources.Width() - 180, fraResources.Height() - 765);
  });
  vb::Try([&] { cmdEdit.Move(fraResources.Width() - 1320, lvwResources.Height() + 330, 1215, 345); });
  vb::Try([&] { cmdAdd.Move(cmdEdit.Left() - 1300, cmdEdit.Top(), 1215, 345); });
  vb::Try([&] { lvwResources.ColumnHeaders().Item(1).Width = lvwResources.Width() - 100; });
  vb::Try([&] { cmdCancel.Move(Width() - 1425, fraResources.Height() + 100, 1215, 345); });
  vb::Try([&] { cmdOK.Move(cmdCancel.Left() - 1300, cmdCancel.Top(), 1215, 345); });
}

void frmTaskResources::cmdAdd_Click() {
  vb::Guard(kModule, "cmdAdd_Click", [&] {
    auto& dialog = vb::FormInstance<frmTaskNewResource>();
    dialog.Show(vb::vbModal);
    // The name is read before the dialog is unloaded. The row is added to the list only; the store
    // waits for a save.
    if (!dialog.Cancelled) lvwResources.ListItems().Add(0, {}, dialog.txtName.Text());
    vb::Unload(dialog);
    EnableEdit();
  });
}

void frmTaskResources::cmdEdit_Click() {
  vb::Guard(kModule, "cmdEdit_Click", [&] {
    vb::ListItem* selected = lvwResources.SelectedItem();
    // Edit is enabled by the row count alone, so there may be rows but no selection.
    if (!selected) vb::Raise(vb::vbErrObjectNotSet);
    auto& dialog = vb::FormInstance<frmTaskNewResource>();
    dialog.EditResource(selected->Text);
    dialog.Show(vb::vbModal);
    // Changes the row in place, so the name keeps its position. The number of rows stays the same
    // and EnableEdit is not needed.
    if (!dialog.Cancelled) selected->Text = dialog.txtName.Text();
    vb::Unload(dialog);
  });
}

void frmTaskResources::lvwResources_KeyDown(int& keyCode, int) {
  vb::Guard(kModule, "lvwResources_KeyDown", [&] {
    // With an empty list the key does nothing, rather than raise the error for a missing selection
    // below.
    if (keyCode != vb::vbKeyDelete || lvwResources.ListItems().Count() == 0) return;
    vb::ListItem* selected = lvwResources.SelectedItem();
    if (!selected) vb::Raise(vb::vbErrObjectNotSet);
    if (vb::MsgBox("Are you sure you want to delete resource " + selected->Text + "?",
                   vb::vbYesNo | vb::vbExclamation) == vb::vbNo)
      return;
    // The selected pointer must not be used after this, as its row is gone.
    lvwResources.ListItems().Remove(selected->Index());
    // Writes every row, so names added or edited earlier in this session are stored along with the
    // deletion. The reload then shows what the store holds and updates the Edit button.
    SaveResources();
    LoadResources();
  });
}

// Refuses any label edit that is started in the list itself, leaving the name dialog as the way to
// rename.
void frmTaskResources::lvwResources_BeforeLabelEdit(int& cancel) { cancel = 1; }

void frmTaskResources::cmdOK_Click() {
  // Saves before leaving, so the store is up to date when the caller reloads its resources.
  SaveResources();
  Leave(false);
}

void frmTaskResources::cmdCancel_Click() {
  Leave(true);
}

}  // namespace qv
