// Setting one property across a whole project: every control of every designer is visited once,
// so a project of 10,000 controls takes well under a second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "core/modSettings.h"
#include "designer/frmMassPropertyUpdater.h"
#include "registry/Registry.h"
#include "vbide/VBE.h"
#include "vbide/designer/VBForm.h"
#include "vbrt/files/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Builds the project once, outside the timed loop, so the figure covers the property writes alone.
// The random suffix gives each run its own folder and registry store.
void BM_UpdateBackColorAcrossProject(benchmark::State& state) {
  std::random_device rd;
  const fs::path root = vb::TempFolder() / ("qv-mpu-bench-" + std::to_string(rd()));
  fs::create_directories(root);
  reg::OpenStore(root / "registry.db");
  qv::gstrAppName = qv::GetAppName();
  {
    vbide::VBE vbe;
    auto project = vbe.NewProject(vbide::vbext_pt_StandardExe);
    // With 10000 controls this is 500 per form. The division drops a remainder, so an argument
    // that is not a multiple of 20 would make fewer controls than the item count reports.
    const long forms = 20, perForm = state.range(0) / forms;
    // Starts at 1 because the new project's own form counts as the first of the 20.
    for (long f = 1; f < forms; ++f) project->VBComponents().Add(vbide::vbext_ct_VBForm);
    const char* classes[] = {"VB.TextBox", "VB.Label", "VB.CommandButton", "VB.CheckBox"};
    for (const auto& component : project->VBComponents())
      for (long c = 0; c < perForm; ++c) component->Designer()->VBControls().Add(classes[c % 4]);
    qv::frmMassPropertyUpdater window;
    bool red = true;
    for (auto _ : state) {
      for (const auto& component : project->VBComponents())
        window.UpdateControlProperty(*component, "BackColor", red ? "255" : "65280", "", "Regular");
      // Alternating 255 and 65280 means a pass never writes the value already set by the one
      // before.
      red = !red;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    vbe.CloseAll();
  }
  reg::OpenStore(root / "closed.db");
  std::error_code ec;
  fs::remove_all(root, ec);
}
BENCHMARK(BM_UpdateBackColorAcrossProject)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
