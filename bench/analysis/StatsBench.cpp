// Project Stats over a generated project of 100 modules at three sizes up to a million lines:
// the window's fill, counting and listing every module, in proportion to the code.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "analysis/frmStats.h"
#include "core/modSettings.h"
#include "forms/Form.h"
#include "registry/Registry.h"
#include "vbide/VBE.h"
#include "vbrt/files/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Generates VB source for a project split evenly between standard and class modules, and times
// getting, filling and unloading the statistics window on it. The settings store is opened once
// per process, before the first window. Each size's project is built on first use and kept in a
// static map, because the library may run ProjectStats several times for one size.
constexpr int kModules = 100;

struct StatsProject {
  vbide::VBE vbe;

  explicit StatsProject(long totalLines) {
    auto project = vbe.VBProjects().Add(vbide::vbext_pt_StandardExe);
    for (int m = 0; m < kModules; ++m) {
      auto component = project->VBComponents().Add(m % 2 ? vbide::vbext_ct_ClassModule : vbide::vbext_ct_StdModule);
      std::string text = "Option Explicit\r\nPrivate mlngCount As Long\r\nPublic Event Changed()\r\n";
      for (long i = 4; i <= totalLines / kModules; ++i) {
        if (i % 10 == 4) text += "Public Function Func" + std::to_string(i) + "(ByVal n As Long) As Long\r\n";
        else if (i % 10 == 3) text += "End Function\r\n";
        else if (i % 10 == 5) text += "    ' add up\r\n";
        else if (i % 10 == 6) text += "\r\n";
        else text += "    mlngCount = mlngCount + n * " + std::to_string(i) + "\r\n";
      }
      auto code = component->CodeModule();
      // A new module may already hold lines, which would push the count past totalLines /
      // kModules.
      if (code->CountOfLines() > 0) code->DeleteLines(1, code->CountOfLines());
      code->AddFromString(text);
    }
    vbe.SetActiveVBProject(project);
  }
};

void ProjectStats(benchmark::State& state) {
  static bool ready = [] {
    std::string pattern = (vb::TempFolder() / "qv-stats-bench-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's, so pattern names the new folder from here on.
    if (!mkdtemp(pattern.data())) abort();
    reg::OpenStore(fs::path(pattern) / "registry.db");
    qv::gstrAppName = qv::GetAppName();
    return true;
  }();
  (void)ready;
  static std::map<long, std::unique_ptr<StatsProject>> projects;
  auto& p = projects[state.range(0)];
  if (!p) p = std::make_unique<StatsProject>(state.range(0));
  for (auto _ : state) {
    auto& w = vb::FormInstance<qv::frmStats>();
    w.VBInstance = &p->vbe;
    benchmark::DoNotOptimize(w.GetStats("Project Stats"));
    vb::Unload(w);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ProjectStats)->Arg(250'000)->Arg(500'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
