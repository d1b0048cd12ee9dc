// The kinds of component a new one is renamed for, with the prefix setting of each: the rename on
// adding a component and General Options' prefix editor both read this one list.
#pragma once

#include <string_view>

#include "core/OptionKeys.h"
#include "vbide/VBComponent.h"

namespace qv {

// A kind of component: its type, the stem of the name the IDE gives a new one, and its prefix.
struct ComponentPrefix {
  vbide::vbext_ComponentType Type;
  std::string_view Stem;
  TextSetting Prefix;
};

// In the order of General Options' component-type list.
inline constexpr ComponentPrefix kComponentPrefixes[] = {
    {vbide::vbext_ct_VBForm, "Form", setting::FormPrefix},
    {vbide::vbext_ct_VBMDIForm, "MDIForm", TextSetting{setting::MDIFormPrefixKey}},
    {vbide::vbext_ct_ClassModule, "Class", setting::ClassPrefix},
    {vbide::vbext_ct_StdModule, "Module", TextSetting{setting::ModulePrefixKey}},
    {vbide::vbext_ct_PropPage, "PropertyPage", TextSetting{setting::PropertyPagePrefixKey}},
    {vbide::vbext_ct_UserControl, "UserControl", TextSetting{setting::UserControlPrefixKey}},
};

}  // namespace qv
