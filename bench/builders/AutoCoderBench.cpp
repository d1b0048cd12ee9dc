// The Auto Coder's Process (Show handlers and headers) over generated standard modules: the time
// per procedure should not grow with the module (1,500 against 6,000 procedures), and 1,500
// procedures should take well under a second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "builders/ErrorHandlers.h"
#include "builders/frmAutoCoder.h"
#include "codemodel/modVBIDEFunctions.h"
#include "core/modGeneral.h"
#include "core/modSettings.h"
#include "host/ConnectServices.h"
#include "registry/Registry.h"
#include "vbide/VBE.h"
#include "vbrt/files/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Procedures of eight lines, every other one with two parameters and a return type.
std::string ModuleText(long procedures) {
  std::string t = "Option Explicit\r\n\r\nPrivate mlngCount As Long\r\n";
  // Each procedure adds nine lines, its leading blank line included, to the three above: 1,500
  // procedures make 13,503 lines.
  for (long p = 0; p < procedures; ++p) {
    const std::string n = std::to_string(p);
    t += "\r\n";
    if (p % 2 == 0)
      t += "Public Function Total" + n + "(ByVal lngA As Long, ByRef strB As String) As Long\r\n";
    else
      t += "Private Sub Step" + n + "()\r\n";
    t += "    Dim lngTotal As Long\r\n    lngTotal = mlngCount + " + n + "\r\n    mlngCount = lngTotal\r\n";
    t += "    If lngTotal > 10 Then\r\n        mlngCount = 0\r\n    End If\r\n";
    t += p % 2 == 0 ? "End Function\r\n" : "End Sub\r\n";
  }
  return t;
}

// A settings store, a VBE and one module for a single run. vbe is declared before component and
// cm, so those two let go of their objects before it is destroyed.
struct Fixture {
  fs::path root;
  vbide::VBE vbe;
  std::shared_ptr<vbide::VBComponent> component;
  std::shared_ptr<vbide::CodeModule> cm;

  Fixture() {
    std::random_device rd;
    root = vb::TempFolder() / ("qv-autocoder-bench-" + std::to_string(rd()));
    fs::create_directories(root);
    reg::OpenStore(root / "registry.db");
    qv::gstrAppName = qv::GetAppName();
    qv::CreateDefaultSettings();
    // The lambda captures nothing, so it stays valid in the shared services after the fixture has
    // gone.
    qv::Services().Add_Show_Error_Code = [](vbide::CodeModule& m, std::string_view p, long l) {
      qv::Add_Show_Error_Code(m, p, l);
    };
    qv::gobjVBInstance = &vbe;
    auto project = vbe.NewProject(vbide::vbext_pt_StandardExe);
    component = project->VBComponents().Add(vbide::vbext_ct_StdModule);
    cm = component->CodeModule();
  }
  ~Fixture() {
    vbe.CloseAll();
    // The store moves to another file before the folder is removed, so registry.db is no longer
    // the open one.
    reg::OpenStore(root / "closed.db");
    std::error_code ec;
    // With an error_code a failed removal doesn't throw, which in a destructor would end the
    // program.
    fs::remove_all(root, ec);
  }
};

void BM_AutoCoderProcess(benchmark::State& state) {
  Fixture f;
  const std::string text = ModuleText(state.range(0));
  for (auto _ : state) {
    // Process writes into the module, so every iteration starts again from the generated text,
    // with the timer stopped.
    state.PauseTiming();
    if (f.cm->CountOfLines() > 0) f.cm->DeleteLines(1, f.cm->CountOfLines());
    f.cm->InsertLines(1, text);
    f.vbe.SetActiveCodePane(f.cm->CodePane());
    f.vbe.SetSelectedVBComponent(f.component);
    qv::frmAutoCoder& w = vb::FormInstance<qv::frmAutoCoder>();
    w.VBInstance = &f.vbe;
    w.GetStandardErrors();
    w.GetCustomErrors();
    w.Set_Options();
    w.Set_Tabs();
    state.ResumeTiming();
    // As in VB, setting a command button's Value to True stands for a click, so this is the one
    // step timed.
    w.cmdCreate.Value(true);
  }
  state.counters["procedures"] = static_cast<double>(state.range(0));
  // Read after the loop, so the lines Process added in the last iteration count too.
  state.counters["lines"] = static_cast<double>(f.cm->CountOfLines());
  // The inverted rate is seconds per procedure: 1,500 procedures over 10 iterations taking 3 s in
  // all is 5,000 a second, shown as 0.0002 s.
  state.counters["per_procedure"] = benchmark::Counter(
      static_cast<double>(state.range(0)) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AutoCoderProcess)->Arg(250)->Arg(750)->Arg(1500)->Arg(6000)->Unit(benchmark::kMillisecond);

}  // namespace
