// frmProgress: the progress of a long operation, for the whole project and for the module being
// worked on. The operation sets the texts and bars itself; Setup narrows the window to one level.
#pragma once

#include <string_view>

#include "forms/Controls.h"
#include "forms/Form.h"

namespace qv {

class frmProgress : public vb::Form {
 public:
  frmProgress();

  // "ProjectOnly" or "ModuleOnly" (exactly so); any other text changes nothing.
  void Setup(std::string_view mode);

  vb::Label lblProject{this, "lblProject"};
  vb::ProgressBar prgProject{this, "prgProject"};
  vb::Label lblModule{this, "lblModule"};
  vb::ProgressBar prgModule{this, "prgModule"};
};

}  // namespace qv
