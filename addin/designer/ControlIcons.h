// The control-class icons of the designer tools: an image list keyed by control class name, with
// "Unknown" for a class that has no picture of its own.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "forms/ImageList.h"

namespace qv {

// Fills the list with one 16 by 16 picture per key, in the order given.
void LoadControlIcons(vb::ImageList& icons, std::initializer_list<std::string_view> keys);

// The class name when the list holds a picture of that key, else "Unknown". A lookup that fails
// other than for a missing key is passed on with `module` and `procedure` added to its source.
std::string FindControlIconKey(vb::ImageList& icons, std::string_view className, std::string_view module,
                               std::string_view procedure);

}  // namespace qv
