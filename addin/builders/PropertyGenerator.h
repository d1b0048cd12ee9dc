// modVBIDEFunctions, the property share: one property written into a code module as a private
// member variable with its Property Get, Let and Set procedures, each optionally with a comment
// header and an error handler. The Property Builder and the database class generator use it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vbide/CodeModule.h"

namespace qv {

// What to write. Name and Type are taken as the caller has them (the name is tidied into the
// property name; the type is written unchanged).
struct PropertySpec {
  std::string Name;
  std::string Description;
  bool MemberVariable = true;  // write "Private m<member> AS <type>" into the declarations
  std::string Variable;        // the variable the procedures read and write; "": m<member>
  bool Let = true;
  bool Get = true;
  bool Set = false;  // an object: Get uses Set, and a Property Set is written
  bool Array = false;  // a dynamic array: Get returns Type(), Let takes NewValue() by reference
  bool ByReference = false;  // a user-defined Type, which VB passes by reference only
  std::string Type;
  bool Public = true;
  bool ErrorHandler = false;
};

// Writes the property. True when it was written; on any failure what this call inserted is taken
// out again, the person is told (the read-only message, or the error window) and the result is
// False. The header and indent options are all read before the first line goes in.
bool Create_Property_Procedures(vbide::CodeModule& cm, const PropertySpec& spec);

// The property name the generator writes for a typed name: trimmed, first letter upper case
// unless it begins with "col" or "obj", blanks as "_", each letter after "_" upper case.
std::string PropertyNameFor(std::string_view typedName);

// The comment header the generator writes above a procedure, by the header options; none when
// headers are off. Raises when an option is missing or no number.
std::vector<std::string> ProcedureHeaderLines(std::string_view name, std::string_view description);

// The text trimmed, each character after a "_" upper case.
std::string Cap(std::string_view text);
// Puts the type's naming prefix in front of the name: the prefix table's for the basic types,
// "col" or "obj" for other object types read and set, else the table's (often none).
void TagVariable(std::string& name, std::string_view typeName, bool getWanted, bool setWanted);

}  // namespace qv
