// Shared between the window table and the hot-key table; not for users of the layer.
#pragma once

#include "win32/Types.h"

namespace win32::detail {

// A destroyed window's hot keys are freed with it, as Windows frees them.
void ForgetHotKeys(HWND hwnd);

}  // namespace win32::detail
