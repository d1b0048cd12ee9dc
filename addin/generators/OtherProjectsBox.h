// The "Set Proj. As:" box of the per-project stores' windows (Control Coder, Control Defaulter):
// the other projects that have a key in the store, offered as the source of a project set-up.
#pragma once

#include <string>
#include <vector>

#include "forms/Controls.h"
#include "forms/ListControls.h"

namespace qv {

// Fills the box with the stored projects other than `current`, in the store's order, the first
// selected; the box and its Set-up button are usable only when there is one.
inline void FillOtherProjects(vb::ComboBox& box, vb::CommandButton& setup, const std::vector<std::string>& stored,
                              const std::string& current) {
  box.Clear();
  for (const std::string& project : stored)
    if (project != current) box.AddItem(project);
  const bool any = box.ListCount() > 0;
  if (any) box.ListIndex(0);
  box.Enabled(any);
  setup.Enabled(any);
}

}  // namespace qv
