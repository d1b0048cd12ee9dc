/*
 * Reads the active project's name, checking the IDE pointer and the project before use.
 */
#include "codemodel/ActiveProject.h"

#include "vbide/VBE.h"
#include "vbide/VBProject.h"

namespace qv {

std::string ActiveProjectName(const vbide::VBE* vbe) {
  const auto project = vbe ? vbe->ActiveVBProject() : nullptr;
  return project ? project->Name() : std::string();
}

}  // namespace qv
