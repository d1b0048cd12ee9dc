// Search over a generated project group: four projects of 25 modules, the lines split evenly,
// one hit in every hundred lines (10,000 hits in a million lines). The plain scan with and
// without a context line either side, and the regular-expression scan; each at three sizes to
// show the time in proportion to the code. Then a wildcard pattern with Whole Word over one long
// line whose every candidate match is no whole word, at three line lengths.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "analysis/SearchOptions.h"
#include "analysis/frmSearch.h"
#include "core/modSettings.h"
#include "forms/Form.h"
#include "registry/Registry.h"
#include "registry/Settings.h"
#include "vbide/VBE.h"
#include "vbrt/files/TempFolder.h"
#include "vbrt/runtime/ErrorConvention.h"

namespace {

namespace fs = std::filesystem;

constexpr int kProjects = 4;
constexpr int kModulesPerProject = 25;
constexpr long kHitEvery = 100;

// A group of about `lines` code lines in ordinary procedures.
struct Generated {
  vbide::VBE vbe;
  long lines = 0;

  explicit Generated(long totalLines) {
    const long perModule = totalLines / (kProjects * kModulesPerProject);
    for (int p = 0; p < kProjects; ++p) {
      auto project = vbe.VBProjects().Add(vbide::vbext_pt_ActiveXDll);
      for (int m = 0; m < kModulesPerProject; ++m) {
        auto component = project->VBComponents().Add(vbide::vbext_ct_StdModule);
        std::string text = "Option Explicit\r\n";
        for (long i = 2; i <= perModule; ++i) {
          if (i % kHitEvery == 0)
            text += "    curTotalSum = curTotalSum + curLine ' running total\r\n";
          else if (i % 10 == 1)
            text += "Public Function Func" + std::to_string(i) + "(ByVal lngCount As Long) As Currency\r\n";
          else if (i % 10 == 0)
            text += "End Function\r\n";
          else
            text += "    mlngCount = mlngCount + lngCount * " + std::to_string(i) + "\r\n";
        }
        auto code = component->CodeModule();
        if (code->CountOfLines() > 0) code->DeleteLines(1, code->CountOfLines());
        code->AddFromString(text);
        lines += code->CountOfLines();
      }
    }
    vbe.SetActiveVBProject(vbe.VBProjects().Item(1));
  }
};

Generated& Group(long lines) {
  static std::map<long, std::unique_ptr<Generated>> groups;
  auto& g = groups[lines];
  if (!g) g = std::make_unique<Generated>(lines);
  return *g;
}

// A settings store of its own, and the window loaded once.
qv::frmSearch& Window() {
  static bool ready = [] {
    std::string pattern = (vb::TempFolder() / "qv-search-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) abort();
    reg::OpenStore(fs::path(pattern) / "registry.db");
    qv::gstrAppName = qv::GetAppName();
    vb::SetErrorReporter([](const vb::VbError& e) { fprintf(stderr, "error %ld %s\n", static_cast<long>(e.Number), e.Source.c_str()); });
    return true;
  }();
  (void)ready;
  return vb::FormInstance<qv::frmSearch>();
}

void Run(benchmark::State& state, const char* find, bool regExp, const char* context) {
  Generated& group = Group(state.range(0));
  qv::frmSearch& w = Window();
  vb::SaveSetting(qv::gstrAppName, qv::SectionOptions, qv::keys::LinesAbove, context);
  vb::SaveSetting(qv::gstrAppName, qv::SectionOptions, qv::keys::LinesBelow, context);
  w.VBInstance = &group.vbe;
  w.chkPattern.Value(0);
  w.chkRegExp.Value(regExp ? 1 : 0);
  w.cboScope.ListIndex(qv::frmSearch::ScopeProjectGroup);
  w.txtFind.Text(find);
  long rows = 0;
  for (auto _ : state) {
    w.cmdSearch_Click();
    rows = w.grdResult.Rows() - 1;
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["lines"] = static_cast<double>(group.lines);
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(group.lines), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SearchGroupPlain(benchmark::State& state) { Run(state, "curTotalSum", false, "0"); }
void BM_SearchGroupPlainContext(benchmark::State& state) { Run(state, "curTotalSum", false, "1"); }
void BM_SearchGroupRegExp(benchmark::State& state) { Run(state, "\\bcurTotal\\w*\\s*=", true, "0"); }

// One module of one line: "ax ax ... ax yb", where "x*y" matches from every "x" to the far "y"
// and no match is a whole word.
void BM_SearchLongLineWildcardWholeWord(benchmark::State& state) {
  static std::map<long, std::unique_ptr<vbide::VBE>> ides;
  auto& vbe = ides[state.range(0)];
  if (!vbe) {
    vbe = std::make_unique<vbide::VBE>();
    auto project = vbe->VBProjects().Add(vbide::vbext_pt_ActiveXDll);
    auto code = project->VBComponents().Add(vbide::vbext_ct_StdModule)->CodeModule();
    if (code->CountOfLines() > 0) code->DeleteLines(1, code->CountOfLines());
    std::string line = "    s = \"";
    while (static_cast<long>(line.size()) < state.range(0)) line += "ax ";
    code->AddFromString(line + "yb\"\r\n");
    vbe->SetActiveVBProject(project);
  }
  qv::frmSearch& w = Window();
  w.VBInstance = vbe.get();
  w.chkRegExp.Value(0);
  w.chkPattern.Value(1);
  w.chkWholeWord.Value(1);
  w.cboScope.ListIndex(qv::frmSearch::ScopeProject);
  w.txtFind.Text("x*y");
  long rows = 0;
  for (auto _ : state) {
    w.cmdSearch_Click();
    rows = w.grdResult.Rows() - 1;
  }
  w.chkWholeWord.Value(0);
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["chars"] = static_cast<double>(state.range(0));
}

BENCHMARK(BM_SearchLongLineWildcardWholeWord)->Arg(20000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchGroupPlain)->Arg(250000)->Arg(500000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchGroupPlainContext)->Arg(250000)->Arg(500000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchGroupRegExp)->Arg(250000)->Arg(500000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
