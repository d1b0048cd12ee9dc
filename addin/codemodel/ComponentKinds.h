// What kind of component a tool deals with, judged from its type or its file's name: forms,
// designers, VB source files. One answer for every tool that asks.
#pragma once

#include <string>
#include <string_view>

#include "vbide/VBComponent.h"

namespace qv {

// Forms and MDI forms.
bool IsFormType(vbide::vbext_ComponentType type);
// The components that hold controls: forms, MDI forms, property pages and user controls.
bool IsDesignerType(vbide::vbext_ComponentType type);
// A file name's extension as the IDE's callers take it: the four characters from the last period
// (".frm"); empty when the name has no period.
std::string ExtensionOf(std::string_view fileName);

}  // namespace qv
