// Sort Lines, Add Line Numbers and Remove Line Numbers over the whole of a large generated
// module: each should grow with the module's length (Sort as n log n), so that a module of
// 100,000 lines takes well under a second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "commands/modVBIDEFunctionsRecoder.h"
#include "core/modSettings.h"
#include "registry/Registry.h"
#include "vbide/VBE.h"
#include "vbrt/files/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Procedures of 40 lines: a title, a Dim in the first column, comments, a Select Case whose Case
// lines continue, a label and the end. Three lines of each take a number, so a module of 100,000
// lines stays within the four-digit numbers a line-number field holds.
std::string ModuleText(long lines) {
  std::string t;
  for (long p = 0, written = 0; written + 40 <= lines; ++p, written += 40) {
    const std::string n = std::to_string(p);
    t += "Public Function Proc" + n + "(ByVal a As Long) As Long\r\nDim lngTotal As Long\r\n";
    for (int k = 0; k < 10; ++k) t += "    ' step " + std::to_string((p * 7 + k) % 13) + " of Proc" + n + "\r\n";
    t += "    Select Case a\r\n";
    for (int k = 0; k < 12; ++k) t += "    Case " + std::to_string(k) + ", _\r\n        " + std::to_string(k + 20) + "\r\n";
    t += "    End Select\r\nDone" + n + ":\r\nEnd Function\r\n";
  }
  return t;
}

struct Fixture {
  fs::path root;
  vbide::VBE vbe;
  std::shared_ptr<vbide::CodeModule> cm;
  std::string text;

  explicit Fixture(long lines) {
    std::random_device rd;
    root = vb::TempFolder() / ("qv-recoder-bench-" + std::to_string(rd()));
    fs::create_directories(root);
    reg::OpenStore(root / "registry.db");
    qv::gstrAppName = qv::GetAppName();
    auto project = vbe.NewProject(vbide::vbext_pt_StandardExe);
    cm = project->VBComponents().Add(vbide::vbext_ct_StdModule)->CodeModule();
    text = ModuleText(lines);
  }
  ~Fixture() {
    vbe.CloseAll();
    reg::OpenStore(root / "closed.db");
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  void Load(const std::string& code) {
    if (cm->CountOfLines() > 0) cm->DeleteLines(1, cm->CountOfLines());
    cm->InsertLines(1, code);
  }
};

template <class Command>
void RunOnWholeModule(benchmark::State& state, bool numberedFirst, Command command) {
  Fixture f(state.range(0));
  std::string start = f.text;
  if (numberedFirst) {
    f.Load(start);
    qv::AddLineNumbersToSelectedCode(*f.cm, 1, f.cm->CountOfLines());
    start = f.cm->Lines(1, f.cm->CountOfLines());
  }
  for (auto _ : state) {
    state.PauseTiming();
    f.Load(start);
    state.ResumeTiming();
    command(*f.cm, f.cm->CountOfLines());
  }
  state.counters["lines"] = static_cast<double>(f.cm->CountOfLines());
}

void BM_SortLines(benchmark::State& state) {
  RunOnWholeModule(state, false, [](vbide::CodeModule& cm, long last) { qv::SortCodeModLines(cm, 1, last); });
}
void BM_AddLineNumbers(benchmark::State& state) {
  RunOnWholeModule(state, false,
                   [](vbide::CodeModule& cm, long last) { qv::AddLineNumbersToSelectedCode(cm, 1, last); });
}
void BM_RemoveLineNumbers(benchmark::State& state) {
  RunOnWholeModule(state, true,
                   [](vbide::CodeModule& cm, long last) { qv::RemoveLineNumbersFromSelectedCode(cm, 1, last); });
}

// A module four times as long should take about four times as long.
BENCHMARK(BM_SortLines)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddLineNumbers)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveLineNumbers)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
