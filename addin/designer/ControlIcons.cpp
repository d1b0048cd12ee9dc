/*
 * Fills an image list with pictures keyed by control class name and finds the key to show for a
 * class, falling back to "Unknown".
 */
#include "designer/ControlIcons.h"

#include <memory>

#include "vbrt/runtime/ErrorConvention.h"

namespace qv {

void LoadControlIcons(vb::ImageList& icons, std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys) {
    auto picture = std::make_shared<vb::Picture>();
    picture->Name = std::string(key);
    picture->Width = 16;
    picture->Height = 16;
    icons.ListImages().Add(0, std::string(key), picture);
  }
}

std::string FindControlIconKey(vb::ImageList& icons, std::string_view className, std::string_view module,
                               std::string_view procedure) {
  return vb::Rethrow(module, procedure, [&] {
    std::string key = "Unknown";
    // IgnoreErrors returns true when it passed over the missing key, so the class name is taken
    // only after a successful lookup.
    if (!vb::IgnoreErrors({vb::vbErrElementNotFound}, [&] { icons.ListImages().Item(className); })) key = std::string(className);
    return key;
  });
}

}  // namespace qv
