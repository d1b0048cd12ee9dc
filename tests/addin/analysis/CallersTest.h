// What the List My Callers tests start from: the Search tests' fixture (settings, scripted person,
// transcript, error reports, an IDE with one project) plus components made from text and the
// caller rows of the procedure at a line.
#pragma once

#include <string>
#include <vector>

#include "SearchTest.h"
#include "codemodel/modVBIDEFunctions.h"
#include "vbrt/runtime/Strings.h"
#include "analysis/ListMyCallers.h"
#include "analysis/frmReport.h"
#include "vbide/VBProject.h"

namespace qv::test {

class CallersTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    gobjVBInstance = &vbe;
    project->SetName("P1");
    SetOption("SCF29", "True");
  }

  std::shared_ptr<vbide::VBComponent> Add(vbide::VBProject& in, vbide::vbext_ComponentType type,
                                          const std::string& name, const std::vector<std::string>& lines) {
    auto component = in.VBComponents().Add(type);
    component->SetName(name);
    auto cm = component->CodeModule();
    if (cm->CountOfLines() > 0) cm->DeleteLines(1, cm->CountOfLines());
    cm->InsertLines(1, vb::Join(lines, "\r\n"));
    return component;
  }
  std::shared_ptr<vbide::VBComponent> Add(vbide::vbext_ComponentType type, const std::string& name,
                                          const std::vector<std::string>& lines) {
    return Add(*project, type, name, lines);
  }

  // The rows of a report window as "project module line procedure".
  static std::vector<std::string> Rows(frmReport& report) {
    std::vector<std::string> rows;
    for (int r = 1; r < report.grdResults.Rows(); ++r) {
      std::string row;
      for (int c = 0; c < 4; ++c) row += (c ? " " : "") + report.grdResults.TextMatrix(r, c);
      rows.push_back(row);
    }
    return rows;
  }

  // The callers of the procedure at the line of the component's code pane.
  std::vector<std::string> CallersAt(vbide::VBComponent& component, long line) {
    component.CodeModule()->CodePane()->SetSelection(line, 1, line, 1);
    frmReport* report = ListMyCallers(&component, false);
    if (!report) return {"(nothing)"};
    std::vector<std::string> rows = Rows(*report);
    vb::Unload(*report);
    return rows;
  }
};

}  // namespace qv::test
