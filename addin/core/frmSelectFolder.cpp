#include "core/frmSelectFolder.h"

#include "vbrt/runtime/ErrorConvention.h"

namespace qv {

namespace {

constexpr long kMinSize = 5000;

}  // namespace

frmSelectFolder::frmSelectFolder() : Form("frmSelectFolder") {
  Caption("Select Folder");
  // The design's client area is 4320 by 4020 twips; the first resize, when the window is shown,
  // brings it up to the 5000 by 5000 minimum.
  Move(0, 0, 4320 + 120, 4020 + 360);
  Drive1.Move(90, 60, 4155, 315);
  Dir1.Move(75, 450, 4155, 3015);
  cmdOK.Caption("OK");
  cmdOK.Default(true);
  cmdOK.Move(1755, 3555, 1215, 345);
  cmdCancel.Caption("Cancel");
  cmdCancel.Cancel(true);
  cmdCancel.Move(3045, 3555, 1215, 345);
  Drive1.TabIndex(0);
  Dir1.TabIndex(1);
  cmdOK.TabIndex(2);
  cmdCancel.TabIndex(3);

  On(Resize, &frmSelectFolder::Form_Resize);
  On(QueryUnload, &frmSelectFolder::Form_QueryUnload);
  On(Drive1.Change, &frmSelectFolder::Drive1_Change);
  On(cmdOK.Click, &frmSelectFolder::cmdOK_Click);
  On(cmdCancel.Click, &frmSelectFolder::cmdCancel_Click);
}

void frmSelectFolder::Folder(std::string folder) {
  folder_ = std::move(folder);
  Dir1.Path(folder_);
}

void frmSelectFolder::Form_Resize() {
  // Drawing is held while the controls move, so the window is not seen half laid out.
  SetRedraw(false);
  vb::Try([&] {
    if (Width() < kMinSize) Width(kMinSize);
    if (Height() < kMinSize) Height(kMinSize);
    const long w = Width(), h = Height();
    Dir1.Width(w - 200);
    Drive1.Width(Dir1.Width());
    Dir1.Height(h - 1300);
    cmdOK.Top(h - 780);
    cmdCancel.Top(cmdOK.Top());
    cmdOK.Left(w - 2600);
    cmdCancel.Left(w - 1340);
  });
  SetRedraw(true);
}

// Closing the window by its close box (or any way but the program's own) chooses nothing, as
// Cancel does: the caller must not take the start folder for a choice.
void frmSelectFolder::Form_QueryUnload(int&, int UnloadMode) {
  if (UnloadMode != vb::vbFormCode) folder_.clear();
}

void frmSelectFolder::Drive1_Change() {
  // A drive that is not ready leaves the folder list as it was.
  vb::Try([&] { Dir1.Path(Drive1.Drive()); });
}

void frmSelectFolder::cmdOK_Click() {
  folder_ = Dir1.Path();
  Hide();
}

void frmSelectFolder::cmdCancel_Click() {
  folder_.clear();
  vb::Unload(*this);
}

}  // namespace qv
