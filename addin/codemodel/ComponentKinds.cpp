/*
 * Sorts components by their type constant and cuts a file name's extension.
 */
#include "codemodel/ComponentKinds.h"

#include "vbrt/runtime/Strings.h"

namespace qv {

bool IsFormType(vbide::vbext_ComponentType type) {
  return type == vbide::vbext_ct_VBForm || type == vbide::vbext_ct_VBMDIForm;
}

bool IsDesignerType(vbide::vbext_ComponentType type) {
  return IsFormType(type) || type == vbide::vbext_ct_PropPage || type == vbide::vbext_ct_UserControl;
}

std::string ExtensionOf(std::string_view fileName) {
  // InStrRev counts from 1 and gives 0 for none: "Form1.frm" gives 6, hence ".frm".
  const long dot = vb::InStrRev(fileName, ".");
  return dot == 0 ? std::string() : vb::Mid(fileName, dot, 4);
}

}  // namespace qv
