/*
 * Lets the user fill in one task through four drop-down lists and a description box. Load fills
 * the lists, takes the shared task and selects its values; from then on each change goes through
 * Bind straight into that task, so OK has nothing left to collect. The order inside Load matters,
 * because selecting an entry in code also raises the handlers that write to the held task. Both
 * buttons only leave the dialog, and the caller decides from Cancelled whether to use the task.
 */
#include "project/frmTaskEdit.h"

#include "codemodel/modGeneralCode.h"
#include "codemodel/modVBIDEFunctions.h"
#include "project/modTasks.h"
#include "vbide/VBE.h"
#include "vbrt/runtime/ErrorConvention.h"

namespace qv {

namespace {

constexpr const char* kModule = "frmTaskEdit";
constexpr long kWidth = 5505;
constexpr long kHeight = 4110;

// Selects the first entry that reads exactly the text; none leaves the selection as it is.
void SelectText(vb::ComboBox& box, const std::string& text) {
  for (int i = 0; i < box.ListCount(); ++i)
    if (box.List(i) == text) {
      box.ListIndex(i);
      return;
    }
}

}  // namespace

frmTaskEdit::frmTaskEdit() : TaskDialog("frmTaskEdit") {
  Caption("Add Task");
  Move(2000, 2000, kWidth, kHeight);
  fraTask.Caption("&Task");
  fraTask.Move(60, 30, 5250, 3135);
  lblPriority.Caption("&Priority:");
  lblPriority.Move(120, 315, 1215, 195);
  cboPriority.Move(120, 570, 2490, 315);
  lblObject.Caption("&Object:");
  lblObject.Move(2685, 315, 1215, 195);
  cboObject.Move(2685, 570, 2490, 315);
  lblStatus.Caption("&Status:");
  lblStatus.Move(120, 960, 1215, 195);
  cboStatus.Move(120, 1200, 2490, 315);
  lblResource.Caption("&Resource:");
  lblResource.Move(2685, 960, 1215, 195);
  cboResource.Move(2685, 1185, 2490, 315);
  lblDesc.Caption("&Description:");
  lblDesc.Move(120, 1590, 1215, 195);
  txtDescription.MultiLine(true);
  txtDescription.Move(120, 1845, 5025, 1155);
  // As pure drop-down lists the boxes take no typed text, so what a handler copies into the task
  // comes from the list's own entries.
  for (vb::ComboBox* box : {&cboPriority, &cboObject, &cboStatus, &cboResource}) box->Style(vb::vbComboDropdownList);
  cmdOK.Caption("OK");
  cmdOK.Move(2805, 3255, 1215, 345);
  cmdCancel.Caption("Cancel");
  cmdCancel.Cancel(true);
  cmdCancel.Move(4095, 3255, 1215, 345);
  On(Resize, &frmTaskEdit::Form_Resize);
  On(cboStatus.Click, &frmTaskEdit::cboStatus_Click);
  On(cboPriority.Click, &frmTaskEdit::cboPriority_Click);
  On(cboObject.Click, &frmTaskEdit::cboObject_Click);
  On(cboResource.Click, &frmTaskEdit::cboResource_Click);
  On(txtDescription.Change, &frmTaskEdit::txtDescription_Change);
  On(cmdOK.Click, &frmTaskEdit::cmdOK_Click);
  On(cmdCancel.Click, &frmTaskEdit::cmdCancel_Click);
}

void frmTaskEdit::Load(std::shared_ptr<clsTask> objTask, bool blnEdit) {
  vb::Guard(kModule, "Load", [&] {
    // Runs before the new task is held, so the default selections made here do not overwrite its
    // values. A caller that wants the defaults in the task sets mobjTask itself beforehand, as the
    // task list does when adding.
    SetUpForm();
    mobjTask = objTask;
    Caption(blnEdit ? "Edit Task" : "Add Task");
    // Copies first: each selection writes the box's text into the task.
    const clsTask values = *objTask;
    // A value that is not among a box's entries leaves the default showing, while the task keeps
    // its own value until an entry is picked.
    SelectText(cboStatus, values.Status());
    SelectText(cboPriority, values.Priority());
    SelectText(cboObject, values.ObjectName());
    SelectText(cboResource, values.Resource());
    txtDescription.Text(values.Description());
  });
}

void frmTaskEdit::SetUpForm() {
  vb::Guard(kModule, "SetUpForm", [&] {
    cboStatus.Clear();
    for (std::string_view status : TaskStatuses) cboStatus.AddItem(std::string(status));
    // Entries count from 0, so this preselects the second status; the priority below is treated
    // alike.
    cboStatus.ListIndex(1);
    cboPriority.Clear();
    for (std::string_view priority : TaskPriorities) cboPriority.AddItem(std::string(priority));
    cboPriority.ListIndex(1);
    LoadResources();
    cboObject.Clear();
    LoadComponents(cboObject, *gobjVBInstance);
    cboObject.ListIndex(0);
  });
}

void frmTaskEdit::LoadResources() {
  vb::Guard(kModule, "LoadResources", [&] {
    cboResource.Clear();
    // Added first, so that entry 0 exists for the selection below even when no resources are
    // stored.
    cboResource.AddItem(std::string(Unassigned));
    for (const std::string& name : ReadResources()) cboResource.AddItem(name);
    cboResource.ListIndex(0);
  });
}

// The body gets a reference, so the null test has to come first. It also drops the clicks raised
// while the lists are filled before a task is held.
template <class Body>
void frmTaskEdit::Bind(const char* procedure, Body&& body) {
  vb::Guard(kModule, procedure, [&] {
    if (mobjTask) body(*mobjTask);
  });
}

void frmTaskEdit::cboStatus_Click() {
  Bind("cboStatus_Click", [&](clsTask& t) { t.Status(cboStatus.Text()); });
}
void frmTaskEdit::cboPriority_Click() {
  Bind("cboPriority_Click", [&](clsTask& t) { t.Priority(cboPriority.Text()); });
}
void frmTaskEdit::cboObject_Click() {
  Bind("cboObject_Click", [&](clsTask& t) { t.ObjectName(cboObject.Text()); });
}
void frmTaskEdit::cboResource_Click() {
  Bind("cboResource_Click", [&](clsTask& t) { t.Resource(cboResource.Text()); });
}
void frmTaskEdit::txtDescription_Change() {
  Bind("txtDescription_Change", [&](clsTask& t) { t.Description(txtDescription.Text()); });
}

void frmTaskEdit::Form_Resize() {
  if (WindowState() != vb::vbNormal) return;
  vb::Try([&] { if (Width() < kWidth) Width(kWidth); });
  // The height is fixed, while the width may grow beyond its minimum.
  vb::Try([&] { if (Height() != kHeight) Height(kHeight); });
  vb::Try([&] { fraTask.Width(Width() - 255); });
  // Two equal columns share the frame. At the smallest width the frame is 5505 - 255 = 5250, each
  // box (5250 - 270) / 2 = 2490, and the right column starts at 120 + 2490 + 75 = 2685, as in the
  // constructor.
  vb::Try([&] {
    const long width = (fraTask.Width() - 270) / 2;
    for (vb::ComboBox* box : {&cboPriority, &cboObject, &cboStatus, &cboResource}) box->Width(width);
  });
  vb::Try([&] {
    const long left = cboPriority.Left() + cboPriority.Width() + 75;
    for (vb::Control* c : std::initializer_list<vb::Control*>{&cboObject, &lblObject, &lblResource, &cboResource})
      c->Left(left);
  });
  vb::Try([&] { txtDescription.Width(fraTask.Width() - 225); });
  vb::Try([&] { cmdCancel.Left(Width() - 1410); });
  vb::Try([&] { cmdOK.Left(cmdCancel.Left() - 1290); });
}

void frmTaskEdit::cmdOK_Click() {
  Leave(false);
}

// Nothing is rolled back here: the held task keeps what was entered, so the caller must check
// Cancelled before using it.
void frmTaskEdit::cmdCancel_Click() {
  Leave(true);
}

}  // namespace qv
