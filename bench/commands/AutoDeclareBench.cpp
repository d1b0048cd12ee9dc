// Auto Declare in a procedure of thousands of ReDim lines, each declaring an array of its own:
// every name the procedure declares is read and looked up once, so the time per line should stay
// level across the sizes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "codemodel/modVBIDEFunctions.h"
#include "commands/modVBIDEFunctionsRecoder.h"
#include "core/modGeneral.h"
#include "core/modSettings.h"
#include "registry/Registry.h"
#include "vbide/VBE.h"
#include "vbrt/files/TempFolder.h"

namespace {

namespace fs = std::filesystem;

void AutoDeclareAmongReDims(benchmark::State& state) {
  const long redims = state.range(0);
  std::random_device rd;
  const fs::path root = vb::TempFolder() / ("qv-autodeclare-bench-" + std::to_string(rd()));
  fs::create_directories(root);
  reg::OpenStore(root / "registry.db");
  qv::gstrAppName = qv::GetAppName();
  qv::CreateDefaultVariablePrefixes();
  qv::Options::WriteText("CoNu11", "75");
  {
    vbide::VBE vbe;
    qv::gobjVBInstance = &vbe;
    auto project = vbe.NewProject(vbide::vbext_pt_StandardExe);
    auto component = project->VBComponents().Add(vbide::vbext_ct_StdModule);
    auto cm = component->CodeModule();
    std::string text = "Option Explicit\r\nPublic Sub Grow(ByVal lngSize As Long)\r\n";
    for (long r = 0; r < redims; ++r) text += "    ReDim arrItems" + std::to_string(r) + "(1 To lngSize) As Long\r\n";
    text += "    lngTotal = 0\r\nEnd Sub\r\n";
    cm->InsertLines(1, text);
    const long use = redims + 3;
    auto pane = vbe.OpenCodeWindow(component);
    long added = 0;
    for (auto _ : state) {
      pane->SetSelection(use, 8, use, 8);
      const long before = cm->CountOfLines();
      qv::Auto_Declare_Variable();
      added = cm->CountOfLines() - before;
      state.PauseTiming();
      cm->DeleteLines(1, cm->CountOfLines());
      cm->InsertLines(1, text);
      state.ResumeTiming();
    }
    // The Dim was written each time: the name was seen as undeclared.
    state.counters["lines added"] = static_cast<double>(added);
    state.counters["per ReDim"] =
        benchmark::Counter(static_cast<double>(redims), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    qv::gobjVBInstance = nullptr;
    vbe.CloseAll();
  }
  reg::OpenStore(root / "closed.db");
  std::error_code ec;
  fs::remove_all(root, ec);
}
BENCHMARK(AutoDeclareAmongReDims)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
