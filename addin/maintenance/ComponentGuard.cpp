#include "maintenance/ComponentGuard.h"

#include "codemodel/ComponentKinds.h"
#include "codemodel/modGeneralCode.h"
#include "core/modGeneralEnvironment.h"
#include "vbrt/runtime/Strings.h"

namespace qv {

// A component is read-only when any of its files is: testing only the companion file would let a
// read-only source file pass, testing only the source file a checked-in form's .frx.
ComponentFiles CheckComponentFiles(const vbide::VBComponent& component) {
  const short count = component.FileCount();
  const std::string first = count >= 1 ? component.FileNames(1) : std::string();
  if (vb::Trim(first).empty()) return ComponentFiles::NeverSaved;
  if (count == 1 && !IsVBSourceFile(ExtensionOf(first))) return ComponentFiles::NotSource;
  // The first name as read above: each name asked for again looks for the companion again.
  for (short i = 1; i <= count; ++i)
    if (IsFileReadOnly(i == 1 ? first : component.FileNames(i))) return ComponentFiles::ReadOnly;
  return ComponentFiles::Writable;
}

ComponentFiles ComponentFilesOfRun::Of(const vbide::VBComponent& component) {
  auto [at, added] = known_.try_emplace(&component, ComponentFiles::Writable);
  if (added) at->second = CheckComponentFiles(component);
  return at->second;
}

}  // namespace qv
