// The task dialogs' common shape: modal, left by hiding so that the caller can read Cancelled
// (and the boxes) before it unloads them; closing one with its frame counts as Cancel.
#pragma once

#include <string>

#include "forms/Form.h"
#include "vbrt/runtime/ErrorConvention.h"

namespace qv {

class TaskDialog : public vb::Form {
 public:
  explicit TaskDialog(std::string name) : Form(std::move(name)) {
    QueryUnload.Bind([this](int& cancel, int unloadMode) {
      if (unloadMode != vb::vbFormControlMenu) return;
      cancel = 1;
      Leave(true);
    });
  }

  bool Cancelled = false;

 protected:
  void Leave(bool cancelled) {
    Cancelled = cancelled;
    vb::Try([&] { Hide(); });
  }
};

}  // namespace qv
