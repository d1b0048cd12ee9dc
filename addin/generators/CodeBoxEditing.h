// What the code boxes of the generator windows share: a standard element put at the caret, and
// Tab typing the window's tab text instead of leaving the box.
#pragma once

#include <string>

#include "forms/Control.h"
#include "forms/ImageList.h"
#include "forms/RichTextBox.h"
#include "vbrt/runtime/Clipboard.h"
#include "vbrt/runtime/ErrorConvention.h"

namespace qv {

// The chosen element goes straight into the code box's selection; the clipboard keeps it as well.
inline void PasteStandardElement(const vb::ImageCombo& elements, vb::RichTextBox& code) {
  vb::Try([&] {
    const vb::ComboItem* item = elements.SelectedItem();
    if (!item) return;
    vb::Clipboard().Clear();
    vb::Clipboard().SetText(item->Text);
    code.SelText(item->Text);
    code.SetFocus();
  });
}

// Tab without Shift, Ctrl or Alt types the tab text; with any of them held it keeps its meaning.
inline void TypeTabText(vb::RichTextBox& code, int& keyCode, int shift, const std::string& tabText) {
  vb::Try([&] {
    if (keyCode != vb::vbKeyTab || shift != 0) return;
    keyCode = 0;
    code.SelText(tabText);
  });
}

}  // namespace qv
