// List My Callers and the Called From update over generated groups: the callers of one public
// procedure called from 1,000 lines, and the Called From field of every procedure of a project
// rewritten module by module under one caller index. The time should grow in proportion to the
// size of the code.
#include <benchmark/benchmark.h>

#include <cstdio>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "analysis/ListMyCallers.h"
#include "analysis/frmReport.h"
#include "analysis/modVBIDEFunctionsCallers.h"
#include "codemodel/modVBIDEFunctions.h"
#include "core/modSettings.h"
#include "maintenance/modCodeMaintainance.h"
#include "registry/Registry.h"
#include "vbide/VBE.h"
#include "vbide/VBProject.h"
#include "vbrt/files/TempFolder.h"
#include "vbrt/runtime/ErrorConvention.h"

namespace {

namespace fs = std::filesystem;

struct Fixture {
  fs::path root;
  vbide::VBE vbe;
  Fixture() {
    std::random_device rd;
    root = vb::TempFolder() / ("qv-callers-bench-" + std::to_string(rd()));
    fs::create_directories(root);
    reg::OpenStore(root / "registry.db");
    qv::gstrAppName = qv::GetAppName();
    qv::Options::WriteText("CoCh10", "*");
    qv::Options::WriteText("InHe4", "False");
    qv::Options::WriteText("TaHe5", "1");
    qv::Options::WriteText("SCF29", "True");
    qv::gobjVBInstance = &vbe;
    // A failure would end each operation early: it is shown, not hidden in a fast figure.
    vb::SetErrorReporter([](const vb::VbError& e) {
      std::fprintf(stderr, "error %d %s: %s\n", static_cast<int>(e.Number), e.Source.c_str(), e.Description.c_str());
    });
  }
  ~Fixture() {
    vbe.CloseAll();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  std::shared_ptr<vbide::VBComponent> Add(vbide::VBProject& project, const std::string& name, const std::string& text,
                                         vbide::vbext_ComponentType type = vbide::vbext_ct_StdModule) {
    auto component = project.VBComponents().Add(type);
    component->SetName(name);
    auto cm = component->CodeModule();
    if (cm->CountOfLines() > 0) cm->DeleteLines(1, cm->CountOfLines());
    cm->InsertLines(1, text);
    return component;
  }
};

// 4 + 2 x steps lines of ordinary code; `call` puts a call of Target on one of them, else it
// calls the callee.
std::string Procedure(const std::string& name, bool call, const std::string& callee, int steps = 8) {
  std::string text = "Public Function " + name + "(ByVal lngA As Long) As Long\r\n"
                     "    Dim lngI As Long, strS As String\r\n";
  for (int i = 0; i < steps; ++i)
    text += "    strS = strS & Format$(lngI + " + std::to_string(i) + ", \"0\") ' step\r\n"
            "    If lngA > " + std::to_string(i) + " Then lngI = lngI + 1\r\n";
  text += (call ? "    Target\r\n" : "    lngI = " + callee + "(lngI)\r\n");
  return text + "End Function\r\n";
}

// The Called From fields of the components whose text after the label starts with `caller`.
long FieldsNaming(const std::vector<std::shared_ptr<vbide::VBComponent>>& components, const std::string& caller) {
  const std::string field = "'*  Called From  : " + caller;
  long written = 0;
  for (const auto& component : components) {
    auto cm = component->CodeModule();
    for (long line = 1; line <= cm->CountOfLines(); ++line)
      if (cm->Line(line).rfind(field, 0) == 0) ++written;
  }
  return written;
}

// List My Callers on the procedure at the component's caret: the rows it lists.
long CallersListed(vbide::VBComponent& component) {
  qv::frmReport* report = qv::ListMyCallers(&component, false);
  const long rows = report ? report->grdResults.Rows() - 1 : 0;
  if (report) vb::Unload(*report);
  return rows;
}

// A group of `lines` lines in modules of 1,000 lines; 1,000 of its procedures call Target.
void ListMyCallersInGroup(benchmark::State& state) {
  const long lines = state.range(0);
  Fixture f;
  auto project = f.vbe.NewProject(vbide::vbext_pt_StandardExe);
  auto target = f.Add(*project, "modTarget", "Option Explicit\r\nPublic Sub Target()\r\nEnd Sub\r\n");
  const long modules = lines / 1000;
  const long procedures = modules * 50;
  const long every = procedures / 1000;
  long number = 0;
  for (long m = 0; m < modules; ++m) {
    std::string text = "Option Explicit\r\n";
    for (int p = 0; p < 50; ++p, ++number)
      text += Procedure("Work" + std::to_string(number), number % every == 0, "Work" + std::to_string(number + 1));
    f.Add(*project, "modWork" + std::to_string(m), text);
  }
  target->CodeModule()->CodePane()->SetSelection(2, 1, 2, 1);
  long found = 0;
  for (auto _ : state) found = CallersListed(*target);
  state.counters["callers"] = static_cast<double>(found);
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(ListMyCallersInGroup)->Arg(250000)->Arg(500000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// One procedure whose With blocks nest `levels` deep, each written from the one around it
// ("With u", then "With .a" inside it again and again), with a call of the class's Target at
// every level: each call's object is read through every block around it. The time per level
// should stay level across the sizes.
void ListMyCallersInWithNest(benchmark::State& state) {
  const long levels = state.range(0);
  Fixture f;
  auto project = f.vbe.NewProject(vbide::vbext_pt_StandardExe);
  auto node = project->VBComponents().Add(vbide::vbext_ct_ClassModule);
  node->SetName("clsNode");
  node->CodeModule()->InsertLines(1, "Option Explicit\r\nPublic a As clsNode\r\nPublic Sub Target()\r\nEnd Sub\r\n");
  std::string text = "Option Explicit\r\nPublic Sub Walk()\r\n    Dim u As New clsNode\r\n    With u\r\n";
  for (long l = 1; l < levels; ++l) text += "    .Target\r\n    With .a\r\n";
  text += "    .Target\r\n";
  for (long l = 0; l < levels; ++l) text += "    End With\r\n";
  f.Add(*project, "modWalk", text + "End Sub\r\n");
  node->CodeModule()->CodePane()->SetSelection(3, 12, 3, 12);
  long found = 0;
  for (auto _ : state) found = CallersListed(*node);
  state.counters["callers"] = static_cast<double>(found);
  state.counters["per_level"] =
      benchmark::Counter(static_cast<double>(levels), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(ListMyCallersInWithNest)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

// One statement continued over `lines` lines, each calling Target (far beyond what VB accepts,
// as generated code can be): each line's calls are read once, so the time per line should stay
// level across the sizes.
void ListMyCallersInLongStatement(benchmark::State& state) {
  const long lines = state.range(0);
  Fixture f;
  auto project = f.vbe.NewProject(vbide::vbext_pt_StandardExe);
  auto target = f.Add(*project, "modA", "Public Function Target(n) As Long\r\nEnd Function\r\n");
  std::string text = "Public Sub Use()\r\n    x = Target(1) + _\r\n";
  for (long i = 0; i < lines; ++i) text += "        Target(2) + _\r\n";
  f.Add(*project, "modB", text + "        1\r\nEnd Sub\r\n");
  target->CodeModule()->CodePane()->SetSelection(1, 1, 1, 1);
  long found = 0;
  for (auto _ : state) found = CallersListed(*target);
  state.counters["callers"] = static_cast<double>(found);
  state.counters["per_line"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(ListMyCallersInLongStatement)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A project of `lines` lines in modules of 500 lines (25 procedures of 20 lines with headers);
// each procedure calls the next one, the last of a module the first of the next module.
void CalledFromUpdateOfProject(benchmark::State& state) {
  const long lines = state.range(0);
  Fixture f;
  auto project = f.vbe.NewProject(vbide::vbext_pt_StandardExe);
  const long modules = lines / 500;
  std::vector<std::shared_ptr<vbide::VBComponent>> components;
  long number = 0;
  const long total = modules * 25;
  for (long m = 0; m < modules; ++m) {
    std::string text = "Option Explicit\r\n";
    for (int p = 0; p < 25; ++p, ++number) {
      const std::string name = "Work" + std::to_string(number);
      text += "'*  Name         : " + name + "\r\n'*  Called From  : Nobody\r\n'*               : Nobody\r\n";
      text += Procedure(name, false, "Work" + std::to_string((number + 1) % total), 6) + "\r\n";
    }
    components.push_back(f.Add(*project, "modWork" + std::to_string(m), text));
  }
  for (auto _ : state) {
    qv::CallerIndexRun index;
    for (const auto& component : components) qv::UpdateCalledFrom_CM(*component->CodeModule());
  }
  // Every field now names its caller.
  state.counters["procedures"] = static_cast<double>(total);
  state.counters["fields"] = static_cast<double>(FieldsNaming(components, "Work"));
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(CalledFromUpdateOfProject)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// `classes` class modules that share a procedure name: each clsK's Value calls the next class's
// Value through an object of that class, so every lookup of Value finds the name in every module
// but one caller. The Called From update of every module runs under one caller index, as Format
// Project runs it: each module is read once for all the lookups, so the time per class should
// stay level from N to 4N.
void CalledFromAcrossClasses(benchmark::State& state) {
  const long classes = state.range(0);
  Fixture f;
  auto project = f.vbe.NewProject(vbide::vbext_pt_StandardExe);
  std::vector<std::shared_ptr<vbide::VBComponent>> components;
  for (long c = 0; c < classes; ++c) {
    const std::string next = "cls" + std::to_string((c + 1) % classes);
    std::string text = "Option Explicit\r\nPrivate mlngTotal As Long\r\n";
    text += "'*  Name         : Value\r\n'*  Called From  : Nobody\r\n";
    text += "Public Function Value() As Long\r\n    Dim objNext As " + next + "\r\n";
    for (int i = 0; i < 100; ++i)
      text += "    mlngTotal = mlngTotal + " + std::to_string(i) + " ' step\r\n";
    text += "    If mlngTotal < 0 Then\r\n        Set objNext = New " + next + "\r\n        Value = objNext.Value\r\n"
            "    End If\r\nEnd Function\r\n";
    for (int p = 0; p < 10; ++p)
      text += "\r\nPublic Sub Other" + std::to_string(p) + "()\r\n    mlngTotal = " + std::to_string(p) +
              "\r\nEnd Sub\r\n";
    components.push_back(f.Add(*project, "cls" + std::to_string(c), text, vbide::vbext_ct_ClassModule));
  }
  for (auto _ : state) {
    qv::CallerIndexRun index;
    for (const auto& component : components) qv::UpdateCalledFrom_CM(*component->CodeModule());
  }
  state.counters["fields"] = static_cast<double>(FieldsNaming(components, "cls"));
  state.counters["ms_per_class"] = benchmark::Counter(static_cast<double>(classes) * 1e3,
                                                      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(CalledFromAcrossClasses)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(2);

// One module of `procedures` procedures with headers, each called by the one before it: its
// Called From update looks every procedure up and rewrites every field, reading the module once
// for all the fields. The time per procedure should stay level from N to 4N.
void CalledFromInOneModule(benchmark::State& state) {
  const long procedures = state.range(0);
  Fixture f;
  auto project = f.vbe.NewProject(vbide::vbext_pt_StandardExe);
  std::string text = "Option Explicit\r\n";
  for (long p = 0; p < procedures; ++p) {
    const std::string name = "Work" + std::to_string(p);
    text += "'*  Name         : " + name + "\r\n'*  Called From  : Nobody\r\n";
    text += Procedure(name, false, "Work" + std::to_string((p + 1) % procedures), 2) + "\r\n";
  }
  auto component = f.Add(*project, "modWork", text);
  for (auto _ : state) qv::UpdateCalledFrom_CM(*component->CodeModule());
  state.counters["fields"] = static_cast<double>(FieldsNaming({component}, "Work"));
  state.counters["per_procedure"] = benchmark::Counter(static_cast<double>(procedures),
                                                          benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(CalledFromInOneModule)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
