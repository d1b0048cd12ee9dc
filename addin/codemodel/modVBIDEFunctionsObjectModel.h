// Small queries of the IDE's object model: the word and text at the cursor, whether a module has a
// member of a name, a procedure's kind, the IDE's windows, component type names and the class
// modules of the open projects.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vbide/VBE.h"

namespace qv {

std::vector<std::string> Find_Classes_Collections(vbide::VBE& vbe);
bool IsProjectNew(vbide::VBE& vbe);
std::string Get_Word_At_Cursor(vbide::VBE& vbe);
std::string Get_Selected_Code_Text(vbide::VBE& vbe);
bool PropertyExists(std::string_view name, vbide::CodeModule& cm);
// Whether the module has a procedure or property of that name, in any letter case and in any
// form (Sub, Function, Property; Private, Public, Friend, Static or no scope word): VB would not
// compile a second one.
bool HasProcedureNamed(const vbide::CodeModule& module, std::string_view name);
// Whether any member of the module (procedure, property, variable, constant, event) has the name,
// in any letter case: VB refuses a second definition of a name the module already has.
bool MemberExists(std::string_view name, vbide::CodeModule& cm);
// A name typed for the module as the module already spells it, where it does in another spelling
// of the same letters (khách with á whole, or a and an acute, in 1258): a tool writes that one, so
// that one name is not written two ways. The name itself where the module has no such spelling.
std::string SpelledAsInModule(vbide::CodeModule& cm, const std::string& name);
void Save_VBComponent(vbide::VBComponent& component);
bool IsCodePaneOpen(std::string_view caption);
bool CloseIDEWindow(std::string_view caption);
std::string Get_Component_Type_Name(long componentType);

// Fills the boxes with the class modules of the open projects (the active project's first).
// Combo: anything with AddItem(text).
template <class Combo>
bool LoadTheClasses(vbide::VBE& vbe, Combo& first, Combo* second = nullptr, Combo* third = nullptr,
                    Combo* fourth = nullptr) {
  for (const std::string& name : Find_Classes_Collections(vbe)) {
    first.AddItem(name);
    for (Combo* box : {second, third, fourth})
      if (box) box->AddItem(name);
  }
  return true;
}

}  // namespace qv
