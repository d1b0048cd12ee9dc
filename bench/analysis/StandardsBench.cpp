// The Standards Monitor's project report over 20 forms of up to 10,000 controls in all, three
// standards per control class (two of the project's, one of "Any Project"): each control is read
// once against its class's standards, so the time grows in proportion to the controls.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "analysis/frmStandardsMonitor.h"
#include "analysis/modStandards.h"
#include "core/modSettings.h"
#include "forms/Form.h"
#include "registry/Registry.h"
#include "vbide/VBE.h"
#include "vbide/designer/VBForm.h"
#include "vbrt/files/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Fills a VBE object with forms and controls, stores standards for them and times the Report click
// of the monitor's window over the whole project. The settings store is opened once per process
// and has to be open before StoreStandards writes to it. Projects are built once per size and
// kept, so neither building nor storing falls inside the timed loop. The row count after the loop
// shows whether the report found the breaches it should.
constexpr long kForms = 20;

struct StandardsProject {
  vbide::VBE vbe;

  explicit StandardsProject(long controls) {
    auto project = vbe.NewProject(vbide::vbext_pt_StandardExe);
    // A new standard project already holds one form, so the loop starts at 1 and adds 19 to reach
    // kForms.
    for (long f = 1; f < kForms; ++f) project->VBComponents().Add(vbide::vbext_ct_VBForm);
    const char* classes[] = {"VB.TextBox", "VB.Label", "VB.CommandButton", "VB.CheckBox"};
    // The division drops a remainder, so sizes should be multiples of kForms: 2,500 gives 125
    // controls a form, 32 of them text boxes and 31 of each other class.
    for (const auto& component : project->VBComponents())
      for (long c = 0; c < controls / kForms; ++c) component->Designer()->VBControls().Add(classes[c % 4]);
    vbe.SetActiveVBProject(project);
  }
};

void StoreStandards(const std::string& project) {
  qv::SaveStandards(project, {{"TextBox", "Name", "txt"},
                              {"TextBox", "TabStop", "True"},
                              {"Label", "Name", "lbl"},
                              {"Label", "AutoSize", "True"},
                              {"CommandButton", "Name", "cmd"},
                              {"CommandButton", "Caption", "OK"},
                              {"CheckBox", "Name", "chk"},
                              {"CheckBox", "Value", "1"}});
  qv::SaveStandards(qv::kAnyProject, {{"TextBox", "Font", "Tahoma"},
                                      {"Label", "Font", "Tahoma"},
                                      {"CommandButton", "Font", "Tahoma"},
                                      {"CheckBox", "Font", "Tahoma"}});
}

void ProjectReport(benchmark::State& state) {
  // Runs once, though the library calls the function again for each size and while it settles the
  // number of iterations.
  static bool ready = [] {
    std::random_device rd;
    const fs::path root = vb::TempFolder() / ("qv-standards-bench-" + std::to_string(rd()));
    fs::create_directories(root);
    reg::OpenStore(root / "registry.db");
    qv::gstrAppName = qv::GetAppName();
    return true;
  }();
  (void)ready;
  static std::map<long, std::unique_ptr<StandardsProject>> projects;
  auto& p = projects[state.range(0)];
  if (!p) p = std::make_unique<StandardsProject>(state.range(0));
  StoreStandards(p->vbe.ActiveVBProject()->Name());
  auto& w = vb::FormInstance<qv::frmStandardsMonitor>();
  w.VBInstance = &p->vbe;
  // With a single entry left and selected, each click reports on the whole project.
  w.cboFormType.ComboItems().Clear();
  w.cboFormType.SelectedItem(&w.cboFormType.ComboItems().Add(0, "Current Project", "All Modules in Project"));
  for (auto _ : state) {
    w.cmdReport.Click();
    benchmark::DoNotOptimize(w.lvwReport.ListItems().Count());
  }
  // Every control breaks its Name and Font standards.
  if (w.lvwReport.ListItems().Count() < state.range(0) * 2) state.SkipWithError("rows missing");
  vb::Unload(w);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ProjectReport)->Arg(2'500)->Arg(5'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
