// Every page of a generated project of 100 modules, at sizes from 50,000 to 500,000 code lines:
// the project pages, then each module's overview and section pages, written into a temporary
// add-in folder. The modules grow with the project, so a step that rescanned a module per member
// would show here as a rising time per line. And one module alone, 11,000 and 44,000 lines long:
// a module read again for each of its procedures would take four times as long per line at the
// larger size.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "core/AutoDocErrorRoute.h"
#include "core/modGeneral.h"
#include "core/modSettings.h"
#include "documentor/Templates.h"
#include "documentor/frmAutoDocumentor.h"
#include "forms/Form.h"
#include "registry/Registry.h"
#include "vbide/VBE.h"
#include "vbrt/edge/App.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/TempFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kModules = 100;

// One module of about `lines` lines: constants, module variables, an enum and a type per 200
// lines, events in classes, then procedures of some 20 lines with headers, and properties with
// Get and Let.
std::string ModuleText(long lines, bool isClass) {
  std::string t = "Option Explicit\r\n";
  long n = 1;
  auto add = [&](const std::string& line) {
    t += line + "\r\n";
    ++n;
  };
  for (long i = 0; i < lines / 100; ++i) {
    add("Private Const mclngLimit" + std::to_string(i) + " As Long = " + std::to_string(i));
    add("Private mstrName" + std::to_string(i) + " As String");
  }
  for (long i = 0; i < lines / 200; ++i) {
    add("Public Enum eKind" + std::to_string(i));
    for (int k = 0; k < 4; ++k) add("    kind" + std::to_string(i) + "_" + std::to_string(k) + " = " + std::to_string(k));
    add("End Enum");
    add("Public Type tRow" + std::to_string(i));
    add("    Name As String");
    add("    Value As Long");
    add("End Type");
    if (isClass) add("Public Event Changed" + std::to_string(i) + "(ByVal Name As String, Value As Long)");
  }
  for (long p = 0; n < lines; ++p) {
    const std::string id = std::to_string(p);
    if (p % 4 == 3) {
      add("");
      add("Public Property Get Value" + id + "() As Long");
      add("    Value" + id + " = mclngLimit0");
      add("End Property");
      add("Public Property Let Value" + id + "(ByVal lngValue As Long)");
      add("    mstrName0 = CStr(lngValue)");
      add("End Property");
      continue;
    }
    add("");
    add("'*****************************************************************************************");
    add("'* Description  : Adds up the rows of kind " + id);
    add("'* Author       : Bench");
    add("'* Date         : 01/01/2026");
    add("'*****************************************************************************************");
    add("Public Function Total" + id + "(ByVal lngRows As Long, Optional ByVal strName As String = \"x\") As Long");
    add("    Dim i As Long, lngSum As Long");
    add("    On Error GoTo ErrorHandler");
    add("    For i = 1 To lngRows");
    add("        Select Case i Mod 4");
    add("        Case 0");
    add("            lngSum = lngSum + i ' <b>whole</b>");
    add("        Case 1");
    add("            lngSum = lngSum - 1");
    add("        Case Else");
    add("            lngSum = lngSum + mclngLimit0");
    add("        End Select");
    add("    Next i");
    add("    Total" + id + " = lngSum");
    add("    Exit Function");
    add("ErrorHandler:");
    add("    Total" + id + " = -1");
    add("End Function");
  }
  return t;
}

// The project as files on disk, opened as the IDE opens a saved project.
struct BenchProject {
  vbide::VBE vbe;
  BenchProject(const fs::path& dir, long totalLines, int modules = kModules) {
    const fs::path folder = dir / ("P" + std::to_string(totalLines) + "x" + std::to_string(modules));
    fs::create_directories(folder);
    std::string vbp = "Type=Exe\r\n";
    for (int m = 0; m < modules; ++m) {
      const bool isClass = modules == 1 || m % 2 == 1;
      const std::string name = (isClass ? "cls" : "mod") + std::to_string(m);
      const std::string file = name + (isClass ? ".cls" : ".bas");
      std::string header = "Attribute VB_Name = \"" + name + "\"\r\n";
      if (isClass)
        header = "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n" + header +
                 "Attribute VB_GlobalNameSpace = False\r\nAttribute VB_Creatable = True\r\n"
                 "Attribute VB_PredeclaredId = False\r\nAttribute VB_Exposed = False\r\n";
      std::ofstream(folder / file, std::ios::binary) << header << ModuleText(totalLines / modules, isClass);
      vbp += (isClass ? "Class=" + name + "; " : "Module=" + name + "; ") + file + "\r\n";
    }
    vbp += "Name=\"Bench\"\r\nMajorVer=1\r\nCompatibleMode=\"0\"\r\n";
    std::ofstream(folder / "Bench.vbp", std::ios::binary) << vbp;
    vbe.SetActiveVBProject(vbe.OpenProject((folder / "Bench.vbp").string()));
  }
};

fs::path Setup() {
  std::string pattern = (vb::TempFolder() / "qv-documentor-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) abort();
  const fs::path dir = pattern;
  reg::OpenStore(dir / "registry.db");
  qv::gstrAppName = qv::GetAppName();
  qv::CreateDefaultSettings();
  fs::copy(fs::path(QV_RESOURCES_DIR) / "Templates", dir / "Templates", fs::copy_options::recursive);
  // The pages go to the work folder inside the session's run folder, as a run writes them.
  fs::create_directories(vb::HostPath(qv::documentor::WorkFolder()));
  vb::App().SetPath(dir.string());
  // A report would stop the run for a person: here it ends the benchmark.
  qv::SetAutoDocErrorReporter([](const vb::VbError& e, const qv::AutoDocErrorData&) {
    fprintf(stderr, "error %ld %s: %s\n", static_cast<long>(e.Number), e.Source.c_str(), e.Description.c_str());
    abort();
  });
  return dir;
}

const fs::path& BenchFolder() {
  static const fs::path dir = Setup();
  return dir;
}

// Every page of the project: as a run writes them, into an emptied work folder each time.
void DocumentPages(benchmark::State& state, int modules) {
  const fs::path& dir = BenchFolder();
  static std::map<std::pair<long, int>, std::unique_ptr<BenchProject>> projects;
  auto& p = projects[{state.range(0), modules}];
  if (!p) p = std::make_unique<BenchProject>(dir, state.range(0), modules);
  for (auto _ : state) {
    // Each run starts on an empty work folder, as the window's closing leaves it.
    state.PauseTiming();
    for (auto& e : fs::directory_iterator(vb::HostPath(qv::documentor::WorkFolder()))) fs::remove(e.path());
    state.ResumeTiming();
    auto& w = vb::FormInstance<qv::frmAutoDocumentor>();
    w.VBInstance = &p->vbe;
    w.GenerateDescription();
    w.GenerateReferences();
    w.GenerateStats();
    for (const auto& component : p->vbe.ActiveVBProject()->VBComponents()) w.GenerateModuleFiles(*component);
    vb::Unload(w);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  long pages = 0;
  for (auto& e : fs::directory_iterator(vb::HostPath(qv::documentor::WorkFolder()))) pages += e.is_regular_file() ? 1 : 0;
  state.counters["pages"] = static_cast<double>(pages);
}
void DocumentProject(benchmark::State& state) { DocumentPages(state, kModules); }
BENCHMARK(DocumentProject)->Arg(50'000)->Arg(500'000)->Unit(benchmark::kMillisecond);

// One long module (a class, so that it has events too): time per line stays level from 11,000
// to 44,000 lines.
void DocumentOneLongModule(benchmark::State& state) { DocumentPages(state, 1); }
BENCHMARK(DocumentOneLongModule)->Arg(11'000)->Arg(44'000)->Unit(benchmark::kMillisecond);

}  // namespace
