// The module parser over a large generated project: enumerations, types, events, constants,
// header fields and parameter lists of every module, then the project's statistics. Reports code
// lines read per second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "codemodel/modAutoDocumentor.h"
#include "core/modSettings.h"
#include "registry/Registry.h"
#include "vbide/VBE.h"
#include "vbrt/files/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Generates class modules with many forms of declaration and with commented functions, and times a
// walk over them. BM_ParseProject gets its project from Project(), which opens the temporary
// settings store on its first call and builds each size once. The walk asks each module for its
// enums, types and events, then goes through the members for constants and procedures, and last
// runs the statistics over the whole project. Result sizes are added up so that the work can't be
// optimised away.
constexpr int kBlocksPerModule = 20;      // an enum, a type, two constants and an event each
constexpr int kProceduresPerModule = 40;  // a header and a body each

const std::string kRule = "'" + std::string(75, '*');

std::string ModuleText(int m) {
  std::string t = "Option Explicit\r\n";
  // A block is 19 lines: two of constants, two for the event, ten for the enum and five for the
  // type. With 24 lines a procedure, a module's text comes to 1 + 380 + 1 + 960 = 1,342 lines.
  for (int b = 0; b < kBlocksPerModule; ++b) {
    const std::string n = std::to_string(m) + "_" + std::to_string(b);
    t += "Public Const LIMIT_" + n + " = " + std::to_string(b) + " ' the limit\r\n";
    // Two constants share this declaration, the first with a joined string as its value, so a
    // value can't be taken as simply the rest of the line.
    t += "Private Const NAME_" + n + " = \"Name\" & \" " + n + "\", OTHER_" + n + " = 2\r\n";
    t += "Public Event Changed" + n + "(ByVal lngOld As Long, _\r\n    ByVal lngNew As Long)\r\n";
    t += "Public Enum State" + n + "\r\n";
    for (int k = 0; k < 8; ++k) t += "    st" + n + "_" + std::to_string(k) + " = " + std::to_string(k) + " ' step\r\n";
    t += "End Enum\r\nPrivate Type Record" + n +
         "\r\n    Name As String * 20\r\n    Values(1 To 3) As Double\r\n"
         "    Count As Long ' how many\r\nEnd Type\r\n";
  }
  t += "Private mlngCount As Long\r\n";
  for (int p = 0; p < kProceduresPerModule; ++p) {
    const std::string n = "Proc" + std::to_string(p);
    // The description runs over two lines, the second with no label before its colon.
    t += "\r\n" + kRule + "\r\n'*  Name         : " + n + "\r\n'*  Description  : Does the work of " + n +
         " and\r\n'*               : reports back.\r\n'*  Parameters   : a - Long, b - String\r\n"
         "'*  Author       : Jane Doe\r\n'*  Date         : 01 Jan 2024\r\n" +
         kRule + "\r\n";
    t += "Public Function " + n + "(ByVal a As Long, Optional ByVal b As String = \"x\") As Long\r\n";
    for (int k = 0; k < 12; ++k) t += "    mlngCount = mlngCount + a ' count " + std::to_string(k) + "\r\n";
    t += "    " + n + " = mlngCount\r\nEnd Function\r\n";
  }
  return t;
}

// A settings store of the benchmark's own, never the user's.
struct Store {
  fs::path root;
  Store() {
    std::random_device rd;
    root = vb::TempFolder() / ("qv-codemodel-bench-" + std::to_string(rd()));
    fs::create_directories(root);
    reg::OpenStore(root / "registry.db");
    qv::gstrAppName = qv::GetAppName();
    // The generated headers are drawn with this same character.
    qv::Options::WriteText("CoCh10", "*");
  }
  ~Store() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

struct Generated {
  vbide::VBE vbe;
  std::shared_ptr<vbide::VBProject> project;
  long lines = 0;

  explicit Generated(int modules) {
    project = vbe.NewProject(vbide::vbext_pt_StandardExe);
    for (int m = 0; m < modules; ++m) {
      auto cm = project->VBComponents().Add(vbide::vbext_ct_ClassModule)->CodeModule();
      if (cm->CountOfLines() > 0) cm->DeleteLines(1, cm->CountOfLines());
      cm->InsertLines(1, ModuleText(m));
      // Counted from the module itself, so the reported rate rests on the lines it really holds.
      lines += cm->CountOfLines();
    }
  }
  ~Generated() { vbe.CloseAll(); }
};

Generated& Project(int modules) {
  // store is constructed before made and so destroyed after it at exit: the projects close before
  // the settings folder is removed.
  static Store store;
  static std::map<int, std::unique_ptr<Generated>> made;
  auto& g = made[modules];
  if (!g) g = std::make_unique<Generated>(modules);
  return *g;
}

void BM_ParseProject(benchmark::State& state) {
  Generated& g = Project(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    long found = 0;
    for (const auto& component : g.project->VBComponents()) {
      const auto& cm = *component->CodeModule();
      found += qv::GetEnums(cm)->Count() + qv::GetUDTs(cm)->Count() + qv::GetEvents(cm)->Count();
      // Procedures start below the declaration lines; a method member at or above this line is
      // passed over, as it has no header or body to read.
      const long declarations = cm.CountOfDeclarationLines();
      for (const vbide::Member& m : cm.Members()) {
        if (m.Type() == vbide::vbext_mt_Const) {
          found += static_cast<long>(qv::GetConstantsScope(cm, m, m.CodeLocation()).size() +
                                     qv::GetConstantsValue(cm, m, m.CodeLocation()).size());
        } else if (m.Type() == vbide::vbext_mt_Method && m.CodeLocation() > declarations) {
          found += static_cast<long>(qv::GetProceduresDescription(cm, m.Name(), m.CodeLocation()).size());
          found += static_cast<long>(qv::GetProceduresAuthor(cm, m.Name(), m.CodeLocation()).size());
          // The generated procedures are all functions, so vbext_pk_Proc finds each one; a
          // property would need its Get, Let or Set kind.
          found += qv::GetProcedureParameters(cm.Lines(cm.ProcStartLine(m.Name(), vbide::vbext_pk_Proc),
                                                       cm.ProcCountLines(m.Name(), vbide::vbext_pk_Proc)))
                       ->Count();
        }
      }
    }
    // Fresh counters in each iteration, so the totals of one don't carry into the next.
    qv::StatsCounters totals;
    qv::GetProjectStats(*g.project, true, totals, nullptr);
    benchmark::DoNotOptimize(found + totals.lngCodeLines);
  }
  state.counters["lines"] = static_cast<double>(g.lines);
  // 50 modules are about 67,100 lines, so 10 iterations in 2 s would show as some 335,500 lines a
  // second.
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(g.lines) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}
// Twice the modules should take twice the time: the rate stays level.
BENCHMARK(BM_ParseProject)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
