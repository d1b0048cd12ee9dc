/*
 * Attaches focus, key and leave handlers to two text boxes, so that keys are filtered as they are
 * typed and the text is corrected only when the box loses focus.
 */
#include "database/SQLFormatterBoxes.h"

#include <string>

#include "core/modGeneralWindows.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

void WireLineLengthBox(vb::Form& form, vb::TextBox& box, long maxLength) {
  // The handlers keep references, so the form and the box must outlive them.
  box.GotFocus.Bind([&form, &box] { vb::Try([&] { SelectTextOnFocus(form, box); }); });
  box.KeyPress.Bind([](int& keyAscii) { keyAscii = Numbers_Only(keyAscii, true, true); });
  box.LostFocus.Bind([&box, maxLength] {
    vb::Try([&] {
      // With maxLength 100, "7" becomes 20 and "150" becomes 100.
      if (vb::Trim(box.Text()).empty() || vb::Val(box.Text()) < 20) {
        box.Text("20");
      } else if (maxLength > 0 && vb::Val(box.Text()) > maxLength) {
        box.Text(std::to_string(maxLength));
      }
    });
  });
}

void WireVariableBox(vb::Form& form, vb::TextBox& box) {
  box.GotFocus.Bind([&form, &box] { vb::Try([&] { SelectTextOnFocus(form, box); }); });
  box.KeyPress.Bind([](int& keyAscii) { keyAscii = ValidNameChars(keyAscii); });
  box.LostFocus.Bind([&box] {
    vb::Try([&] {
      if (vb::Trim(box.Text()).empty()) box.Text(SQLFormatterDefaultVariable);
    });
  });
}

}  // namespace qv
