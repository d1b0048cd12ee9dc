// Variable naming prefixes: the type a prefix stands for, the prefix of a type, and the parts of a
// prefixed name.
#pragma once

#include <string>
#include <string_view>

namespace qv {

std::string Get_Type_From_Prefix(std::string_view prefix, std::string_view rest);
std::string Get_Prefix_From_Type(std::string_view typeName);
std::string GetCurrentTypes();
std::string GetPossiblePrefix(std::string_view variableName);
long FirstCapitalLetter(std::string_view text);
std::string ExtractElementFromVariable(std::string_view variableName, std::string_view element);

}  // namespace qv
