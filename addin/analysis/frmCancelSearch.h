// frmCancelSearch: the small window that stays up while List My Callers searches; its one button
// asks the search to stop at its next step.
#pragma once

#include "forms/Controls.h"
#include "forms/Form.h"

namespace qv {

class frmCancelSearch : public vb::Form {
 public:
  frmCancelSearch();

  vb::CommandButton cmdCancel{this, "cmdCancel"};

 private:
  void Form_Load();
  void cmdCancel_Click();
};

// Unloads the cancel window when it is loaded.
void CloseCancelWindow();
// Between two steps of a search: the cancel window, when it is up, is repainted, and its Cancel
// button gets its chance.
void PumpCancelWindow();

}  // namespace qv
