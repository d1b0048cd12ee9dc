// Auto Enums over a generated project: every module declares an Enum and holds procedures, and
// listing the members reads each module once, so the time follows the code's size.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "core/modSettings.h"
#include "forms/Form.h"
#include "generators/frmAutoEnums.h"
#include "registry/Registry.h"
#include "vbide/VBE.h"
#include "vbrt/files/TempFolder.h"
#include "vbrt/runtime/ErrorConvention.h"

namespace {

namespace fs = std::filesystem;

// The requested size is split evenly over these modules: 250000 lines give 5000 to each.
constexpr int kModules = 50;

// Holds one project, the line count its modules really report, and the cursor line in the last
// module.
struct Generated {
  vbide::VBE vbe;
  long lines = 0;
  long variableLine = 0;

  explicit Generated(long totalLines) {
    auto project = vbe.NewProject(vbide::vbext_pt_StandardExe);
    const long perModule = totalLines / kModules;
    std::shared_ptr<vbide::VBComponent> last;
    for (int m = 0; m < kModules; ++m) {
      auto component = project->VBComponents().Add(vbide::vbext_ct_StdModule);
      const std::string n = std::to_string(m);
      std::string text = "Option Explicit\r\nPublic Enum Shade" + n + "\r\n    Light = 1\r\n    Dark = 2 ' deep\r\nEnd Enum\r\n";
      text += "Private mlngTotal As Long\r\n";
      long written = 6;
      // Six lines precede the procedures and each procedure adds ten, so a share of 5000 lines
      // holds 499 procedures and ends at 4996.
      for (long p = 0; written + 10 <= perModule; ++p, written += 10) {
        // Shade0 is declared in the first module, so procedures in the later ones use an Enum from
        // elsewhere in the project.
        text += "Public Sub Proc" + std::to_string(p) + "(ByVal a As Long)\r\n    Dim shdValue As Shade0\r\n";
        for (int k = 0; k < 6; ++k) text += "    mlngTotal = mlngTotal + a * " + std::to_string(k) + "\r\n";
        text += "    shdValue\r\nEnd Sub\r\n";
      }
      auto code = component->CodeModule();
      // Clears whatever a new module starts with, so that it holds the generated text alone.
      if (code->CountOfLines() > 0) code->DeleteLines(1, code->CountOfLines());
      code->AddFromString(text);
      lines += code->CountOfLines();
      last = component;
    }
    // The line above the closing End Sub, where shdValue stands; column 5 is its first letter
    // after four spaces. This needs room for at least one procedure, so 16 lines per module.
    variableLine = last->CodeModule()->CountOfLines() - 1;
    vbe.SetActiveVBProject(project);
    vbe.OpenCodeWindow(last);
    last->CodeModule()->CodePane()->SetSelection(variableLine, 5, variableLine, 5);
  }
};

// Keeps one project per size until the program exits, so repeated calls by the benchmark library
// do not build it again.
Generated& Project(long lines) {
  static std::map<long, std::unique_ptr<Generated>> projects;
  auto& g = projects[lines];
  if (!g) g = std::make_unique<Generated>(lines);
  return *g;
}

void Ready() {
  // The static's initialiser runs once, however many sizes are measured.
  static bool ready = [] {
    std::string pattern = (vb::TempFolder() / "qv-enums-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) abort();
    reg::OpenStore(fs::path(pattern) / "registry.db");
    qv::gstrAppName = qv::GetAppName();
    vb::SetErrorReporter([](const vb::VbError& e) {
      fprintf(stderr, "error %ld %s\n", static_cast<long>(e.Number), e.Source.c_str());
    });
    return true;
  }();
  (void)ready;
}

// Ready comes first so that the store is open before a project is built.
void BM_LoadEnums(benchmark::State& state) {
  Ready();
  Generated& project = Project(state.range(0));
  qv::frmAutoEnums& w = vb::FormInstance<qv::frmAutoEnums>();
  w.VBInstance = &project.vbe;
  bool listed = false;
  for (auto _ : state) listed = w.LoadEnums();
  if (!listed) state.SkipWithError("nothing listed");
  state.counters["rows"] = static_cast<double>(w.lvwAutoEnums.ListItems().Count());
  state.counters["lines"] = static_cast<double>(project.lines);
}
BENCHMARK(BM_LoadEnums)->Arg(250000)->Arg(500000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
