// modDeclarations: the variables a module's declarations section or a range of lines declares, as
// clsDeclaration records, read by the add-in's one reading of declarations (Declarations.h).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "codemodel/colDeclarations.h"
#include "vbide/CodeModule.h"

namespace qv {

// Null after a reported failure.
std::shared_ptr<colDeclarations> Get_Module_Declarations(vbide::CodeModule& cm);
// What a ReDim in one of a module's procedures only resizes: the module's variables and the public
// ones of the project's standard modules, read when first asked, once for all its procedures.
class ResizedOutside {
 public:
  explicit ResizedOutside(const vbide::CodeModule& cm) : cm_(cm) {}
  const std::unordered_set<std::string>& Names();

 private:
  const vbide::CodeModule& cm_;
  std::optional<std::unordered_set<std::string>> names_;
};

// The variables Dim, Static or a declaring ReDim put on the lines from firstLine up to endLine - 1
// (firstLine is always read). A caller reading many procedures of one module passes one outside.
std::shared_ptr<colDeclarations> Get_Procedure_Declarations(std::string_view projectName, vbide::CodeModule& cm,
                                                            long firstLine, long endLine,
                                                            ResizedOutside* outside = nullptr);

}  // namespace qv
