// Renaming a control in the code of a whole project: every module of a generated project is
// walked once, so a project of a million lines, a few hundred of them naming the control, renames
// in well under a second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "commands/IdeEventHooks.h"
#include "core/modSettings.h"
#include "registry/Registry.h"
#include "vbide/VBE.h"
#include "vbrt/files/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Procedures of 20 lines; one in fifty uses the control, in the form or through the form's name.
std::string ModuleText(long lines, bool form) {
  std::string t;
  for (long p = 0, written = 0; written + 20 <= lines; ++p, written += 20) {
    const std::string n = std::to_string(p);
    t += "Public Sub Proc" + n + "(ByVal a As Long)\r\n    Dim strText As String\r\n";
    for (int k = 0; k < 16; ++k) t += "    strText = strText & \"step " + std::to_string(k) + "\" & txtNameX.Tag\r\n";
    t += p % 50 == 0 ? (form ? "    Me.txtName.Text = txtName.Tag\r\n" : "    frmMain.txtName.Text = strText\r\n")
                     : "    Debug.Print strText\r\n";
    t += "End Sub\r\n";
  }
  return t;
}

void BM_RenameControlInCode(benchmark::State& state) {
  std::random_device rd;
  const fs::path root = vb::TempFolder() / ("qv-rename-bench-" + std::to_string(rd()));
  fs::create_directories(root);
  reg::OpenStore(root / "registry.db");
  qv::gstrAppName = qv::GetAppName();
  {
    vbide::VBE vbe;
    auto project = vbe.NewProject(vbide::vbext_pt_StandardExe);
    const long modules = 20, lines = state.range(0) / modules;
    project->VBComponents().Item(1)->SetName("frmMain");
    project->VBComponents().Item(1)->CodeModule()->AddFromString(ModuleText(lines, true));
    for (long m = 1; m < modules; ++m)
      project->VBComponents().Add(vbide::vbext_ct_StdModule)->CodeModule()->AddFromString(ModuleText(lines, false));
    bool forth = true;
    const qv::ControlEventNames events("VB.TextBox");
    for (auto _ : state) {
      benchmark::DoNotOptimize(qv::RenameControlInCode(*project, "frmMain", forth ? "txtName" : "txtCustomer",
                                                       forth ? "txtCustomer" : "txtName", events));
      forth = !forth;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    vbe.CloseAll();
  }
  reg::OpenStore(root / "closed.db");
  std::error_code ec;
  fs::remove_all(root, ec);
}
BENCHMARK(BM_RenameControlInCode)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
