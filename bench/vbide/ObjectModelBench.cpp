// Opening, walking and saving a project group of generated modules, a million code lines in all.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <random>
#include <string>

#include "vbide/Statements.h"
#include "vbide/VBE.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWrite.h"
#include "vbrt/files/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// The constructor writes a synthetic project group into a temp folder of its own and the
// destructor deletes it, so the files last as long as the object. The benchmarks open `group` and
// base their rates on `lines`, which for the default arguments adds up to 4 * 25 * (3 + 770 * 13)
// = 1,001,300.
struct Generated {
  fs::path root;
  fs::path group;
  long lines = 0;

  // 13 lines a procedure: 770 of them make ~10,000 lines a module.
  Generated(int projects = 4, int modulesPerProject = 25, int proceduresPerModule = 770) {
    std::random_device rd;
    // The random suffix keeps this tree apart from those of other runs and from a second Generated
    // in the same process.
    root = vb::TempFolder() / ("qv-vbide-bench-" + std::to_string(rd()));
    fs::create_directories(root);
    std::string vbg = "VBGROUP 5.0\r\n";
    for (int p = 0; p < projects; ++p) {
      std::string name = "Big" + std::to_string(p);
      fs::create_directories(root / name);
      std::string vbp = "Type=Exe\r\n";
      for (int m = 0; m < modulesPerProject; ++m) {
        // Every fifth module is a class: m = 4, 9, 14, 19 and 24 out of 25. With 4 modules a
        // project, m stops at 3 and the group has standard modules alone.
        bool isClass = m % 5 == 4;
        std::string mod = (isClass ? "cls" : "mod") + std::to_string(p) + "_" + std::to_string(m);
        std::string text;
        if (isClass) text += "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n";
        text += "Attribute VB_Name = \"" + mod + "\"\r\nOption Explicit\r\n\r\nPrivate mlngCount As Long\r\n";
        // Stands for Option Explicit, the blank line and the Private declaration; the Attribute
        // line and the class header are left out.
        lines += 3;
        for (int k = 0; k < proceduresPerModule; ++k) {
          std::string f = (isClass && k % 2 ? "Prop" : "Func") + std::to_string(k);
          text += "\r\n' " + f + " adds b to the running count a times\r\n";
          // In a class, an odd k gives a Property Get and a Property Let under one name, so the
          // name alone does not identify a procedure there.
          if (isClass && k % 2) {
            text += "Public Property Get " + f + "() As Long\r\nAttribute " + f + ".VB_Description = \"Count\"\r\n"
                    "    " + f + " = mlngCount\r\nEnd Property\r\n\r\nPublic Property Let " + f +
                    "(ByVal lngValue As _\r\n                     Long)\r\n    mlngCount = lngValue\r\n"
                    "    If mlngCount < 0 Then mlngCount = 0\r\n    mlngCount = mlngCount + 1\r\nEnd Property\r\n";
          } else {
            text += "Public Function " + f + "(ByVal a As Long, _\r\n                      ByVal b As Long) As Long\r\n"
                    "    Dim i As Long\r\n    For i = 1 To a\r\n        mlngCount = mlngCount + b\r\n    Next i\r\n"
                    "    " + f + " = mlngCount\r\n    Exit Function\r\n    ' unreachable\r\nEnd Function\r\n";
          }
          lines += 13;
        }
        vb::WriteFileAtomic(root / name / (mod + (isClass ? ".cls" : ".bas")), text);
        vbp += (isClass ? "Class=" : "Module=") + mod + "; " + mod + (isClass ? ".cls" : ".bas") + "\r\n";
      }
      vbp += "Name=\"" + name + "\"\r\n";
      vb::WriteFileAtomic(root / name / (name + ".vbp"), vbp);
      // The first project is the startup one. Paths are relative to the folder of the .vbg.
      vbg += (p == 0 ? "StartupProject=" : "Project=") + name + "\\" + name + ".vbp\r\n";
    }
    group = root / "Big.vbg";
    vb::WriteFileAtomic(group, vbg);
  }
  ~Generated() {
    // With an error_code, a file that cannot be deleted does not throw out of the destructor.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

Generated& Group() {
  // Built on the first call and shared by the benchmarks after that; the tree is deleted when the
  // program exits.
  static Generated g;
  return g;
}

void SetRate(benchmark::State& state) {
  // The library multiplies the value by the iterations and divides by the measured time: 3
  // iterations in 6 s give 3 * 1,001,300 / 6 = 500,650 lines/s.
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(Group().lines), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["lines"] = static_cast<double>(Group().lines);
}

// The heap in use, large blocks included.
double HeapBytes() {
  // The fields of mallinfo2 are size_t; the int fields of the older mallinfo wrap on large heaps.
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd);
}

// Also what the open group keeps on the heap, per code line ("heap B/line").
void BM_OpenGroup(benchmark::State& state) {
  double kept = 0;
  for (auto _ : state) {
    const double before = HeapBytes();
    // Lives inside the loop, so tearing the group down is part of the measured time too.
    vbide::VBE vbe;
    vbe.OpenProjectGroup(vb::PathText(Group().group));
    benchmark::DoNotOptimize(vbe.VBProjects().Count());
    // Must be read while vbe is still alive, or the group's memory would already be released. Each
    // iteration overwrites the value, so the last one is reported.
    kept = HeapBytes() - before;
  }
  SetRate(state);
  state.counters["heap B/line"] = kept / static_cast<double>(Group().lines);
}

// The same million lines as 100 projects of 4 modules each, as a group of a code base's small
// libraries is: its modules are read together, not project after project (lines/s as above).
void BM_OpenGroupOfSmallProjects(benchmark::State& state) {
  // Built ahead of the loop, so writing the files is not timed. `lines` comes to 100 * 4 * (3 +
  // 192 * 13) = 999,600.
  static Generated small(100, 4, 192);
  for (auto _ : state) {
    vbide::VBE vbe;
    vbe.OpenProjectGroup(vb::PathText(small.group));
    benchmark::DoNotOptimize(vbe.VBProjects().Count());
  }
  // SetRate would use the line count of Group(), not that of this group.
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(small.lines), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["lines"] = static_cast<double>(small.lines);
}

// Walks every procedure the way the maintenance tools do: from the end of the declarations,
// ProcOfLine, then ProcStartLine/ProcCountLines to step to the next one.
void BM_WalkProcedures(benchmark::State& state) {
  vbide::VBE vbe;
  vbe.OpenProjectGroup(vb::PathText(Group().group));
  long procedures = 0;
  for (auto _ : state) {
    // Reset so that the counter shows one walk, not the sum of the iterations.
    procedures = 0;
    for (const auto& project : vbe.VBProjects())
      for (const auto& component : project->VBComponents()) {
        auto cm = component->CodeModule();
        cm->InsertLines(1, "' touched");  // every walk starts on a changed module
        // Read after the insertion, which has moved the old last line down by one.
        long last = cm->CountOfLines();
        for (long line = cm->CountOfDeclarationLines() + 1; line <= last;) {
          vbide::vbext_ProcKind kind;
          // Fills in `kind` as well; the next two calls need it to tell a Property Get from the
          // Let of the same name.
          std::string name = cm->ProcOfLine(line, kind);
          long start = cm->ProcStartLine(name, kind);
          // The first line after this procedure: start 5 and count 12 give 17. The loop ends only
          // because this moves past the line just asked about.
          line = start + cm->ProcCountLines(name, kind);
          ++procedures;
        }
        // Takes the inserted line out again, so the modules do not grow from one iteration to the
        // next.
        cm->DeleteLines(1, 1);
      }
  }
  state.counters["procedures"] = static_cast<double>(procedures);
  SetRate(state);
}

// Reading every module's procedures once, as a tool's first question about procedures does.
void BM_MapProcedures(benchmark::State& state) {
  vbide::VBE vbe;
  vbe.OpenProjectGroup(vb::PathText(Group().group));
  // Collected before the loop, so that finding the modules is not part of the time.
  std::vector<std::shared_ptr<vbide::CodeModule>> modules;
  for (const auto& project : vbe.VBProjects())
    for (const auto& component : project->VBComponents()) modules.push_back(component->CodeModule());
  for (auto _ : state)
    for (const auto& cm : modules) {
      auto map = vbide::code::MapProcedures(static_cast<std::size_t>(cm->CountOfLines()),
                                            [&](std::size_t i) { return cm->Line(static_cast<long>(i + 1)); });
      benchmark::DoNotOptimize(map.procs.size());
    }
  SetRate(state);
}

void BM_SaveEverything(benchmark::State& state) {
  vbide::VBE vbe;
  vbe.OpenProjectGroup(vb::PathText(Group().group));
  // The group is opened once, outside the timing; each iteration saves that same open group.
  for (auto _ : state) vbe.SaveAll(true);
  SetRate(state);
}

// A fixed iteration count replaces the library's own choice, which would repeat a benchmark until
// it had run long enough.
BENCHMARK(BM_OpenGroup)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenGroupOfSmallProjects)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MapProcedures)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WalkProcedures)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveEverything)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
