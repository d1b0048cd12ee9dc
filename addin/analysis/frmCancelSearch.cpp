/*
 * Lets a running caller search be stopped from a small window. The search calls PumpCancelWindow
 * between steps, and a click handled there sets the shared flag gblnCancelCallers and unloads the
 * window. The search has to read that flag itself.
 */
#include "analysis/frmCancelSearch.h"

#include "analysis/modVBIDEFunctionsCallers.h"
#include "host/ConnectGlobals.h"
#include "vbrt/App.h"
#include "vbrt/Clock.h"
#include "vbrt/ErrorConvention.h"

namespace qv {

namespace {
const bool registered = vb::RegisterFormClass<frmCancelSearch>("frmCancelSearch");
}  // namespace

frmCancelSearch::frmCancelSearch() : Form("frmCancelSearch") {
  Caption("Cancel List My Callers");
  Move(0, 0, 2610, 1020);
  cmdCancel.Caption("&Cancel");
  cmdCancel.ToolTipText("Cancel the current search");
  cmdCancel.Move(650, 135, 1215, 345);
  On(Load, &frmCancelSearch::Form_Load);
  On(cmdCancel.Click, &frmCancelSearch::cmdCancel_Click);
  // Leaving the window while the search runs shows the hourglass again.
  Deactivate.Bind([] {
    vb::Try([] {
      vb::Screen().MousePointer = vb::vbHourglass;
      vb::DoEvents();
    });
  });
}

void frmCancelSearch::Form_Load() {
  if (gblnXPThemed) {
    Width(3000);
    cmdCancel.Left(800);
  }
}

void frmCancelSearch::cmdCancel_Click() {
  vb::Try([&] {
    // Set before the unload, so the request stands even if unloading fails.
    gblnCancelCallers = true;
    vb::Unload(*this);
  });
}

void CloseCancelWindow() {
  if (vb::Form* window = vb::Forms().DefaultInstance(typeid(frmCancelSearch))) vb::Try([&] { vb::Unload(*window); });
}

void PumpCancelWindow() {
  if (vb::Form* window = vb::Forms().DefaultInstance(typeid(frmCancelSearch))) window->Refresh();
  // Runs with or without a window; a waiting click on Cancel is handled in here.
  vb::DoEvents();
}

}  // namespace qv
