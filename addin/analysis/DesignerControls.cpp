#include "analysis/DesignerControls.h"

#include <string_view>

#include "vbide/designer/VBForm.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/SourceLines.h"
#include "vbrt/text/Text.h"

namespace qv {

namespace {

bool HasDesigner(vbide::vbext_ComponentType type) {
  switch (type) {
    case vbide::vbext_ct_VBForm:
    case vbide::vbext_ct_VBMDIForm:
    case vbide::vbext_ct_UserControl:
    case vbide::vbext_ct_PropPage:
    case vbide::vbext_ct_DocObject:
      return true;
    default:
      return false;
  }
}

// The first word of a line and what follows it, blanks and tabs around them dropped.
std::string_view Word(std::string_view& text) {
  text = vb::TrimBlanksTabs(text);
  std::size_t end = text.find_first_of(" \t");
  if (end == std::string_view::npos) end = text.size();
  const std::string_view word = text.substr(0, end);
  text = text.substr(end);
  return word;
}

}  // namespace

std::vector<DesignerControl> DesignerControls(vbide::VBComponent& component) {
  std::vector<DesignerControl> controls;
  if (!HasDesigner(component.Type())) return controls;
  // A designer built already is the one to ask: it holds what the session changed.
  if (const auto& designer = component.LoadedDesigner()) {
    for (const vbide::VBControlRef& control : designer->VBControls()) controls.push_back({control->ProgID(), control->Name()});
    return controls;
  }
  // The block's own object opens at depth 0, its controls below it; a BeginProperty block is
  // a property's.
  int depth = 0;
  for (const vb::SourceLine& line : vb::SplitSourceLines(component.HeaderText())) {
    std::string_view rest = line.text;
    const std::string_view word = Word(rest);
    if (vb::IEquals(word, "End")) {
      --depth;
    } else if (vb::IEquals(word, "Begin")) {
      const std::string_view progID = Word(rest);
      const std::string_view name = Word(rest);
      if (depth > 0 && !name.empty()) controls.push_back({std::string(progID), std::string(name)});
      ++depth;
    }
  }
  return controls;
}

}  // namespace qv
