// clsDeclaration: one declared variable as the declaration parsers see it, with its name split
// into naming prefix and the rest.
#pragma once

#include <string>

namespace qv {

// Holds nine independent strings behind overloaded accessors: a call without an argument reads a
// field, a call with one replaces it. No setter checks its value or touches another field, so
// changing Updated_Prefix leaves Updated_Name as it was, and a caller that wants both changed sets
// both.
class clsDeclaration {
 public:
  // The getters return a reference into this object: it shows later changes by the setter and must
  // not outlive the record, so copy the string to keep it.
  const std::string& Variable_Type() const { return mvarVariable_Type; }
  void Variable_Type(std::string value) { mvarVariable_Type = std::move(value); }
  const std::string& Scope() const { return mvarScope; }
  void Scope(std::string value) { mvarScope = std::move(value); }
  const std::string& Original_Prefix() const { return mvarOriginal_Prefix; }
  void Original_Prefix(std::string value) { mvarOriginal_Prefix = std::move(value); }
  const std::string& Updated_Prefix() const { return mvarUpdated_Prefix; }
  void Updated_Prefix(std::string value) { mvarUpdated_Prefix = std::move(value); }
  const std::string& Updated_Name() const { return mvarUpdated_Name; }
  void Updated_Name(std::string value) { mvarUpdated_Name = std::move(value); }
  const std::string& Original_Name() const { return mvarOriginal_Name; }
  void Original_Name(std::string value) { mvarOriginal_Name = std::move(value); }
  const std::string& Project() const { return mvarProject; }
  void Project(std::string value) { mvarProject = std::move(value); }
  const std::string& Class() const { return mvarClass; }
  void Class(std::string value) { mvarClass = std::move(value); }
  const std::string& Just_Original_Prefix() const { return mvarJust_Original_Prefix; }
  void Just_Original_Prefix(std::string value) { mvarJust_Original_Prefix = std::move(value); }

 private:
  // Each field starts empty, so a field never set reads the same as one set to empty text.
  std::string mvarVariable_Type;
  std::string mvarScope;
  std::string mvarOriginal_Prefix;
  std::string mvarUpdated_Prefix;
  std::string mvarUpdated_Name;
  std::string mvarOriginal_Name;
  std::string mvarProject;
  std::string mvarClass;
  std::string mvarJust_Original_Prefix;
};

}  // namespace qv
