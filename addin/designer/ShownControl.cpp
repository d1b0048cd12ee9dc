#include "designer/ShownControl.h"

#include <string>

#include "vbrt/Conversions.h"
#include "vbrt/Strings.h"

namespace qv {

long FindShownControl(std::string_view shownName, vbide::VBControls& controls) {
  const std::size_t bracket = shownName.find('(');
  const std::string name(shownName.substr(0, bracket));
  const bool indexed = bracket != std::string_view::npos;
  const long index = indexed ? vb::CLng(vb::Replace(shownName.substr(bracket + 1), ")", "")) : -1;
  for (long i = 1; i <= controls.Count(); ++i) {
    const vbide::VBControlRef control = controls.Item(i);
    if (control->Name() == name && (!indexed || control->Index() == index)) return i;
  }
  return 0;
}

}  // namespace qv
