// Property and module-variable facts for the Auto Documentor: a property's type, declarations,
// scope, error handler and description, and a module variable's type.
#pragma once

#include <string>
#include <string_view>

#include "vbide/VBE.h"

namespace qv {

std::string FindPropertiesType(vbide::CodeModule& cm, long line, bool documentor);
std::string GetPropertyDeclarations(vbide::CodeModule& cm, std::string_view propertyName, bool documentor);
std::string GetPropertiesScope(vbide::CodeModule& cm, std::string_view propertyName, bool documentor);
bool DoesPropertyUseErrorHandler(vbide::CodeModule& cm, std::string_view propertyName, bool documentor);
std::string GetPropertiesDescription(vbide::CodeModule& cm, std::string_view propertyName, bool documentor);
std::string GetModuleVariableType(vbide::CodeModule& cm, const vbide::Member& member, bool documentor);

}  // namespace qv
