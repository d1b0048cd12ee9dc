/*
 * Reports an item name that is no VB identifier and lets the caller carry on without it.
 */
#include "documentor/SectionSupport.h"

#include "documentor/Templates.h"
#include "vbrt/runtime/ErrorConvention.h"

namespace qv::documentor {

bool CheckItemName(std::string_view name, std::string_view procedure, const vbide::CodeModule* cm) {
  if (IsVBIdentifier(name)) return true;
  // CheckVBIdentifier's error ends here as the report.
  if (auto error = vb::Try([&] { CheckVBIdentifier(name); }))
    ReportToAutoDoc(*error, "frmAutoDocumentor", procedure, AutoDocErrorData{"", ModuleText(cm), "0", ""});
  return false;
}

}  // namespace qv::documentor
