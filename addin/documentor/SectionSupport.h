// What the page generators share for their error reports: the module's whole text, the statement
// reached, and the check that an item's name may become part of a page name.
#pragma once

#include <string>
#include <string_view>

#include "codemodel/modVBIDEFunctions.h"
#include "core/AutoDocErrorRoute.h"
#include "vbide/CodeModule.h"

namespace qv::documentor {

// The error window's texts of a generator: the module's code and the statement number, no
// parameters. Built only when an error is reported.
inline auto ModuleErrorData(const vbide::CodeModule* cm, const long& erl) {
  return [cm, &erl] { return AutoDocErrorData{"", ModuleText(cm), std::to_string(erl), ""}; };
}
// The same for a block expander, whose parameter is the template it was given.
inline auto TemplateErrorData(const vbide::CodeModule* cm, const long& erl, const std::string& strTemplate) {
  return [cm, &erl, &strTemplate] {
    return AutoDocErrorData{"", ModuleText(cm), std::to_string(erl), "strTemplate - " + strTemplate};
  };
}

// True for a VB identifier; otherwise the name is reported on the documentor's route under the
// procedure and the item gets no page.
bool CheckItemName(std::string_view name, std::string_view procedure, const vbide::CodeModule* cm);

}  // namespace qv::documentor
