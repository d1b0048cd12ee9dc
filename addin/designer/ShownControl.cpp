/*
 * Splits a shown name into a name and an array index, then finds the control either by walking the
 * designer's controls or through a map that ShownControls fills once.
 */
#include "designer/ShownControl.h"

#include <string>

#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

namespace {

struct ShownName {
  std::string name;
  bool indexed;
  long index;
};

// For "txtLine(2)" the bracket is at 7, so the name is "txtLine" and "2)" loses its bracket to
// give 2. Without a bracket the whole text is the name.
ShownName ReadShownName(std::string_view shownName) {
  const std::size_t bracket = shownName.find('(');
  const bool indexed = bracket != std::string_view::npos;
  return {std::string(shownName.substr(0, bracket)), indexed,
          indexed ? vb::CLng(vb::Replace(shownName.substr(bracket + 1), ")", "")) : -1};
}

std::string ElementKey(std::string_view name, long index) {
  return std::string(name) + "(" + std::to_string(index) + ")";
}

}  // namespace

long FindShownControl(std::string_view shownName, vbide::VBControls& controls) {
  const ShownName shown = ReadShownName(shownName);
  for (long i = 1; i <= controls.Count(); ++i) {
    const vbide::VBControlRef control = controls.Item(i);
    if (control->Name() == shown.name && (!shown.indexed || control->Index() == shown.index)) return i;
  }
  return 0;
}

ShownControls::ShownControls(vbide::VBControls& controls) {
  long position = 0;
  for (const vbide::VBControlRef& control : controls) {
    ++position;
    // emplace leaves a key already present alone, so the first control of a name keeps its
    // position, as in FindShownControl's walk.
    first_.emplace(control->Name(), position);
    first_.emplace(ElementKey(control->Name(), control->Index()), position);
  }
}

long ShownControls::Find(std::string_view shownName) const {
  const ShownName shown = ReadShownName(shownName);
  const auto found = first_.find(shown.indexed ? ElementKey(shown.name, shown.index) : shown.name);
  return found == first_.end() ? 0 : found->second;
}

}  // namespace qv
