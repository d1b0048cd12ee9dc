#include "database/DBScripterShared.h"

#include "core/modGeneral.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

void ChooseScriptFile(vb::CommonDialog& dialog, vb::TextBox& file) {
  dialog.Filter = "SQL Files (*.SQL)|*.sql|All (*.*)|*.*";
  dialog.FilterIndex = 1;
  if (!vb::Trim(file.Text()).empty()) {
    dialog.InitDir = GetPath(file.Text());
    dialog.FileName = file.Text();
  }
  dialog.ShowOpen();
  if (!vb::Trim(dialog.FileName).empty()) file.Text(dialog.FileName);
}

void FillClearDown(vb::ComboBox& combo) {
  combo.Style(vb::vbComboDropdownList);
  combo.AddItem("Clear Down All Tables");
  combo.AddItem("Clear Down Script Tables");
}

}  // namespace qv
