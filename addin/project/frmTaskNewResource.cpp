/*
 * Asks for a single resource name, blank for a new one or filled in through EditResource for a
 * rename. OK stays disabled until the box holds more than spaces, and both buttons only leave the
 * dialog. The caller reads Cancelled and txtName and does the storing itself.
 */
#include "project/frmTaskNewResource.h"

#include "core/modGeneralWindows.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

frmTaskNewResource::frmTaskNewResource() : TaskDialog("frmTaskNewResource") {
  Caption("New Resource");
  Move(3000, 3000, 4305, 1875);
  fraNewResource.Caption("New &Resource");
  fraNewResource.Move(60, 0, 4050, 735);
  Label1.Caption("&Name:");
  Label1.Move(120, 300, 615, 195);
  txtName.MaxLength(100);
  txtName.Move(855, 240, 3075, 315);
  cmdOK.Caption("OK");
  cmdOK.Default(true);
  // The box starts empty, so OK starts disabled; txtName_Change enables it.
  cmdOK.Enabled(false);
  cmdOK.Move(1595, 855, 1215, 345);
  cmdCancel.Caption("Cancel");
  cmdCancel.Cancel(true);
  cmdCancel.Move(2895, 855, 1215, 345);
  On(Resize, &frmTaskNewResource::Form_Resize);
  On(txtName.Change, &frmTaskNewResource::txtName_Change);
  On(txtName.GotFocus, &frmTaskNewResource::txtName_Focus);
  On(txtName.LostFocus, &frmTaskNewResource::txtName_Focus);
  On(cmdOK.Click, &frmTaskNewResource::cmdOK_Click);
  On(cmdCancel.Click, &frmTaskNewResource::cmdCancel_Click);
}

void frmTaskNewResource::EditResource(const std::string& name) {
  Caption("Edit Resource");
  // Call this before showing the dialog, so that the old name is there to be changed.
  txtName.Text(name);
}

void frmTaskNewResource::Form_Resize() {
  if (WindowState() != vb::vbNormal) return;
  // Only the width can change. At its minimum, 4305, the frame is 4050, the box 3075 and Cancel
  // sits at 2895, the same as in the constructor.
  vb::Try([&] { if (Height() != 1875) Height(1875); });
  vb::Try([&] { if (Width() < 4305) Width(4305); });
  vb::Try([&] { fraNewResource.Width(Width() - 255); });
  vb::Try([&] { txtName.Width(fraNewResource.Width() - 975); });
  vb::Try([&] { cmdCancel.Left(Width() - 1410); });
  vb::Try([&] { cmdOK.Left(cmdCancel.Left() - 1300); });
}

void frmTaskNewResource::txtName_Change() {
  // The trim serves this test only; the caller gets the text with its spaces.
  vb::Try([&] { cmdOK.Enabled(!vb::Trim(txtName.Text()).empty()); });
}

void frmTaskNewResource::txtName_Focus() {
  vb::Try([&] { SelectTextOnFocus(*this, txtName); });
}

void frmTaskNewResource::cmdOK_Click() {
  Leave(false);
}

void frmTaskNewResource::cmdCancel_Click() {
  Leave(true);
}

}  // namespace qv
