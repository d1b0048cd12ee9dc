// Whether a maintenance operation may change a component, judged from its files on disk: the one
// test the indenter, line numbering and the maintenance runs share. The IDE refuses changes to a
// read-only source file itself (error 40198); this test also catches a form whose companion file
// is read-only, as a checked-in form leaves it.
#pragma once

#include <unordered_map>

#include "vbide/VBComponent.h"

namespace qv {

enum class ComponentFiles {
  Writable,    // every file it has is writable
  NeverSaved,  // no file yet: nothing to test, it may be changed
  NotSource,   // kept in a single file that is not VB source (a related document): left alone
  ReadOnly,    // at least one of its files is read-only
};

ComponentFiles CheckComponentFiles(const vbide::VBComponent& component);

// The judgement kept per component for the length of one run over a project: each of its
// operations asks about every component, and each judgement looks the files up on disk.
class ComponentFilesOfRun {
 public:
  ComponentFiles Of(const vbide::VBComponent& component);

 private:
  std::unordered_map<const vbide::VBComponent*, ComponentFiles> known_;
};

}  // namespace qv
