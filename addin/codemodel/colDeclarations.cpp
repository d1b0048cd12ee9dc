/*
 * Builds a declaration record from nine strings, files it with or without a key, and hands that
 * same record back.
 */
#include "codemodel/colDeclarations.h"

namespace qv {

// Names come before prefixes, and the arguments are all strings, so a swapped pair still compiles.
std::shared_ptr<clsDeclaration> colDeclarations::Add(std::string Original_Name, std::string Updated_Name,
                                                     std::string Original_Prefix, std::string Updated_Prefix,
                                                     std::string Variable_Type, std::string Scope,
                                                     std::string Project, std::string Class,
                                                     std::string Just_Original_Prefix, const std::string& sKey) {
  auto record = std::make_shared<clsDeclaration>();
  record->Original_Name(std::move(Original_Name));
  record->Updated_Name(std::move(Updated_Name));
  record->Original_Prefix(std::move(Original_Prefix));
  record->Updated_Prefix(std::move(Updated_Prefix));
  record->Variable_Type(std::move(Variable_Type));
  record->Scope(std::move(Scope));
  record->Project(std::move(Project));
  record->Class(std::move(Class));
  record->Just_Original_Prefix(std::move(Just_Original_Prefix));
  if (sKey.empty())
    mCol.Add(record);
  else
    mCol.Add(record, sKey);
  // The collection shares this object with the caller, so a setter called on the result also
  // changes the stored record.
  return record;
}

}  // namespace qv
