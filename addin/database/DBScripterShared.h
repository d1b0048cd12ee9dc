// What the DB Scripter window and its options dialog share: the file button and the two
// clear-down entries.
#pragma once

#include "forms/CommonDialog.h"
#include "forms/Controls.h"
#include "forms/ListControls.h"

namespace qv {

// The file dialog for a script file, starting at the box's file; a chosen name goes into the box.
void ChooseScriptFile(vb::CommonDialog& dialog, vb::TextBox& file);
// "Clear Down All Tables" (0) and "Clear Down Script Tables" (1).
void FillClearDown(vb::ComboBox& combo);

}  // namespace qv
