// A fresh settings store (from CoreTest), an IDE with one new project, and modules made from text.
#pragma once

#include <string>
#include <vector>

#include "core/CoreTest.h"
#include "vbide/VBE.h"
#include "vbrt/edge/ScriptedDriver.h"
#include "vbrt/edge/UserDriver.h"
#include "vbrt/runtime/Strings.h"

namespace qv::test {

class CodeModelTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    project = vbe.NewProject(vbide::vbext_pt_StandardExe);
  }

  // A standard module holding exactly these lines.
  std::shared_ptr<vbide::CodeModule> Module(const std::vector<std::string>& lines) {
    auto component = project->VBComponents().Add(vbide::vbext_ct_StdModule);
    auto cm = component->CodeModule();
    if (cm->CountOfLines() > 0) cm->DeleteLines(1, cm->CountOfLines());
    cm->InsertLines(1, vb::Join(lines, "\r\n"));
    return cm;
  }

  static std::vector<std::string> LinesOf(const vbide::CodeModule& cm) {
    std::vector<std::string> out;
    for (long i = 1; i <= cm.CountOfLines(); ++i) out.push_back(cm.Lines(i, 1));
    return out;
  }

  vbide::VBE vbe;
  std::shared_ptr<vbide::VBProject> project;
};

}  // namespace qv::test
