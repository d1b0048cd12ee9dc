// The module and project passes of code maintenance over generated, unindented code: the
// indenter on one module and on a whole project, comment formatting, line numbering both ways
// and comment removal. Each pass starts from a fresh copy of the code; the rate (lines/s) should
// stay level as the size grows.
#include <benchmark/benchmark.h>

#include <cstdio>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "core/modSettings.h"
#include "maintenance/MaintenanceRuns.h"
#include "maintenance/frmCodeMaintenance.h"
#include "maintenance/modCodeMaintainance.h"
#include "maintenance/modIndentCode.h"
#include "maintenance/modVBIDEFunctionsLineNumbers.h"
#include "registry/Registry.h"
#include "vbide/VBE.h"
#include "vbide/VBProject.h"
#include "vbrt/files/TempFolder.h"
#include "vbrt/runtime/ErrorConvention.h"

namespace {

namespace fs = std::filesystem;

// 31 lines: a comment block, a continued title, declarations, nested blocks, separators, a
// trailing comment, a continued statement, a label.
std::string Procedure(int p) {
  const std::string name = "Proc" + std::to_string(p);
  return "' " + name + " does the work\r\n' and reports back.\r\n"
         "Public Function " + name + "(ByVal a As Long, _\r\n    ByVal b As String) As Long\r\n"
         "Dim i As Long, s As String\r\nOn Error GoTo Fail\r\nFor i = 1 To a\r\nIf i Mod 2 = 0 Then\r\n"
         "s = s & \"x, y\" ' a trailing comment\r\nElseIf i = 3 Then\r\ns = b:   i = i + 1\r\nElse\r\n"
         "Select Case i\r\nCase 1\r\ns = Format$(i, \"0\")\r\nCase Else\r\ns = \"\"\r\nEnd Select\r\nEnd If\r\n"
         "Next i\r\nWith Me\r\n.Caption = s\r\nEnd With\r\n" + name + " = Len(s) + _\r\na\r\nExit Function\r\n"
         "Fail:\r\n" + name + " = -1\r\nEnd Function\r\n\r\n";
}

std::string ModuleText(long lines) {
  std::string text = "Option Explicit\r\nPrivate mlngCount As Long\r\n\r\n";
  for (int p = 0; static_cast<long>(p) * 31 < lines; ++p) text += Procedure(p);
  return text;
}

struct Fixture {
  fs::path root;
  vbide::VBE vbe;
  std::shared_ptr<vbide::VBProject> project;
  Fixture() {
    std::random_device rd;
    root = vb::TempFolder() / ("qv-maintenance-bench-" + std::to_string(rd()));
    fs::create_directories(root);
    reg::OpenStore(root / "registry.db");
    qv::gstrAppName = qv::GetAppName();
    qv::Options::WriteText("CoCh10", "*");
    project = vbe.NewProject(vbide::vbext_pt_StandardExe);
  }
  ~Fixture() {
    vbe.CloseAll();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  // A new module holding the generated text (the old ones are dropped).
  vbide::CodeModule& Fresh(long lines, bool keepOthers = false) {
    auto& components = project->VBComponents();
    if (!keepOthers)
      while (components.Count() > 0) components.Remove(components.Item(1));
    auto cm = components.Add(vbide::vbext_ct_StdModule)->CodeModule();
    if (cm->CountOfLines() > 0) cm->DeleteLines(1, cm->CountOfLines());
    cm->InsertLines(1, ModuleText(lines));
    return *cm;
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

template <class Pass>
void RunOnModule(benchmark::State& state, Pass&& pass) {
  Fixture& f = Shared();
  long lines = 0;
  for (auto _ : state) {
    state.PauseTiming();
    vbide::CodeModule& cm = f.Fresh(state.range(0));
    lines = cm.CountOfLines();
    state.ResumeTiming();
    pass(f, cm);
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(lines) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_IndentModule(benchmark::State& state) {
  RunOnModule(state, [](Fixture&, vbide::CodeModule& cm) { qv::Indent_Module(cm, nullptr); });
}
BENCHMARK(BM_IndentModule)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A project of generated modules indented as a whole; on disk, every module is saved to a file
// first, as a project opened from disk is, so that each change of a line asks whether the file may
// be written (about a fifth of the pass when every line asked the disk).
void IndentProject(benchmark::State& state, bool onDisk) {
  Fixture& f = Shared();
  long lines = 0;
  for (auto _ : state) {
    state.PauseTiming();
    f.Fresh(10000);
    for (long made = 10000; made < state.range(0); made += 10000) f.Fresh(10000, true);
    lines = 0;
    int k = 0;
    for (const auto& component : f.project->VBComponents()) {
      lines += component->CodeModule()->CountOfLines();
      if (onDisk) component->SaveAs((f.root / ("mod" + std::to_string(++k) + ".bas")).string());
    }
    state.ResumeTiming();
    std::string message;
    qv::CodeIndentProjectLevel(*f.project, message, false);
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(lines) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
void BM_IndentProject(benchmark::State& state) { IndentProject(state, false); }
BENCHMARK(BM_IndentProject)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(2);
void BM_IndentProjectOnDisk(benchmark::State& state) { IndentProject(state, true); }
BENCHMARK(BM_IndentProjectOnDisk)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_FormatComments(benchmark::State& state) {
  RunOnModule(state, [](Fixture&, vbide::CodeModule& cm) {
    long end = cm.CountOfLines();
    qv::Format_Comments(cm, cm.CountOfDeclarationLines() + 1, end);
  });
}
BENCHMARK(BM_FormatComments)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LineNumbersAddAndRemove(benchmark::State& state) {
  RunOnModule(state, [](Fixture& f, vbide::CodeModule& cm) {
    bool stop = false;
    qv::Add_Line_Numbers_Mod(f.vbe, *cm.Parent(), stop);
    qv::Remove_Line_Numbers_Mod(f.vbe, *cm.Parent(), stop);
  });
}
BENCHMARK(BM_LineNumbersAddAndRemove)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RemoveAllComments(benchmark::State& state) {
  RunOnModule(state, [](Fixture&, vbide::CodeModule& cm) { qv::RemoveAllCommentsFromCM(cm, true, true, false); });
}
BENCHMARK(BM_RemoveAllComments)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The project run with every operation but line numbering (the window's sort of the project
// afterwards included) over modules of 10,000 lines.
void BM_ProjectRun(benchmark::State& state) {
  Fixture& f = Shared();
  qv::Options::WriteText("SCF29", "True");
  qv::Options::WriteText("InHe4", "False");
  qv::Options::WriteText("TaHe5", "1");
  qv::OperationTicks ticks;
  ticks.On.fill(true);
  ticks.On[static_cast<std::size_t>(qv::Operation::InvertLineNumbers)] = false;
  auto& window = vb::FormInstance<qv::frmCodeMaintenance>();
  // A failing operation would end the run early: it is shown, not hidden in a fast figure.
  vb::SetErrorReporter([](const vb::VbError& e) {
    std::fprintf(stderr, "error %d %s: %s\n", static_cast<int>(e.Number), e.Source.c_str(), e.Description.c_str());
  });
  long lines = 0;
  for (auto _ : state) {
    state.PauseTiming();
    f.Fresh(10000);
    for (long made = 10000; made < state.range(0); made += 10000) f.Fresh(10000, true);
    f.vbe.SetActiveVBProject(f.project);
    lines = 0;
    for (const auto& component : f.project->VBComponents()) lines += component->CodeModule()->CountOfLines();
    state.ResumeTiming();
    if (qv::Format_Project(f.vbe, ticks, nullptr, window)) qv::SortProjectProcedures(f.vbe, nullptr);
    state.PauseTiming();
    // The last operation, Remove All Comments, leaves no comment line: the run went through.
    long comments = 0;
    for (const auto& component : f.project->VBComponents()) {
      auto cm = component->CodeModule();
      for (long line = 1; line <= cm->CountOfLines(); ++line) comments += cm->Line(line).rfind("' ", 0) == 0;
    }
    state.counters["comment lines left"] = static_cast<double>(comments);
    // The report windows the run opened.
    while (vb::Forms().Count() > 1)
      if (!vb::Unload(vb::Forms().Item(vb::Forms().Count() - 1))) break;
    state.ResumeTiming();
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(lines) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ProjectRun)->Arg(100000)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
