// The Tab Controller's Write Tab Order and the Auto Access Keys' list over one form of many
// controls: each control is found again by its name once per node, so the time per control
// should stay level from N to 4N controls.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/modSettings.h"
#include "host/Connect.h"
#include "designer/DesignerCommands.h"
#include "designer/frmAutoAccessKeys.h"
#include "designer/frmTabController.h"
#include "registry/Registry.h"
#include "vbide/VBE.h"
#include "vbide/designer/VBForm.h"
#include "vbrt/files/TempFolder.h"

namespace {

namespace fs = std::filesystem;

struct Fixture {
  fs::path root;
  vbide::VBE vbe;
  std::shared_ptr<vbide::VBComponent> form;
  explicit Fixture(long controls) {
    std::random_device rd;
    root = vb::TempFolder() / ("qv-taborder-bench-" + std::to_string(rd()));
    fs::create_directories(root);
    reg::OpenStore(root / "registry.db");
    qv::gstrAppName = qv::GetAppName();
    auto project = vbe.NewProject(vbide::vbext_pt_StandardExe);
    form = project->VBComponents().Add(vbide::vbext_ct_VBForm);
    const char* classes[] = {"VB.TextBox", "VB.CommandButton", "VB.CheckBox", "VB.OptionButton"};
    auto& all = form->Designer()->VBControls();
    for (long c = 0; c < controls; ++c) {
      auto control = all.Add(classes[c % 4]);
      if (c % 4 != 0) control->Properties("Caption").SetValue(vbide::PropertyValue("&Item " + std::to_string(c)));
    }
    vbe.SetSelectedVBComponent(form);
  }
  ~Fixture() {
    vbe.CloseAll();
    reg::OpenStore(root / "closed.db");
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

void PerControl(benchmark::State& state) {
  state.counters["per_control"] = benchmark::Counter(
      static_cast<double>(state.range(0)) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_WriteTabOrder(benchmark::State& state) {
  Fixture f(state.range(0));
  qv::frmTabController& w = vb::FormInstance<qv::frmTabController>();
  w.VBInstance = &f.vbe;
  if (!w.LoadControls()) state.SkipWithError("no controls");
  std::size_t written = 0;
  for (auto _ : state) written = w.GetTabOrderList().size();
  state.counters["bytes"] = static_cast<double>(written);
  PerControl(state);
  vb::Unload(w);
}
BENCHMARK(BM_WriteTabOrder)->Arg(500)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

// The Set button writes the tree's order back, one TabIndex after another, each write moving one
// control in the form's order: the order is kept between writes, so the time per control should
// stay level too (a form read afresh is sorted once, at the first write).
void BM_SetTabOrder(benchmark::State& state) {
  Fixture f(state.range(0));
  qv::frmTabController& w = vb::FormInstance<qv::frmTabController>();
  w.VBInstance = &f.vbe;
  if (!w.LoadControls()) state.SkipWithError("no controls");
  for (auto _ : state) w.cmdSet.Click();
  PerControl(state);
  vb::Unload(w);
}
BENCHMARK(BM_SetTabOrder)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

// The first Set after the user turned the whole order round: the tree lists the form's controls
// last to first, so every control moves. The form takes the whole order in one pass, so the time
// per control should stay level from N to 4N (one write after another moved every control
// between each one's old and new place: the square of the form's size).
void BM_SetReversedTabOrder(benchmark::State& state) {
  Fixture f(state.range(0));
  qv::frmTabController& w = vb::FormInstance<qv::frmTabController>();
  w.VBInstance = &f.vbe;
  if (!w.LoadControls()) state.SkipWithError("no controls");
  for (auto _ : state) {
    state.PauseTiming();
    // The form's present order, read from the tree the last Set wrote, turned round.
    std::vector<std::string> keys;
    auto& nodes = w.treControls.Nodes();
    for (vb::Node* n = w.treControls.FirstRoot()->Child(); n; n = n->Next()) keys.push_back(n->Key());
    const std::string root = w.treControls.FirstRoot()->Key(), text = w.treControls.FirstRoot()->Text;
    nodes.Clear();
    vb::Node& top = nodes.Add(nullptr, vb::tvwLast, root, text);
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) nodes.Add(&top, vb::tvwChild, *key, *key);
    state.ResumeTiming();
    w.cmdSet.Click();
  }
  PerControl(state);
  vb::Unload(w);
}
BENCHMARK(BM_SetReversedTabOrder)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

// Set Tab Order over N controls selected on a form of 4N, every fourth control from the last to
// the first: the designer takes all the writes in one pass, so the time per selected control
// should stay level from N to 4N (written one after another, each write moved every control
// between its old and new place: the selection times the form).
void BM_SetTabOrderOfSelection(benchmark::State& state) {
  const long selected = state.range(0);
  Fixture f(4 * selected);
  qv::Connect connect;
  auto& all = f.form->Designer()->VBControls();
  for (long c = 4 * selected; c >= 1; c -= 4) connect.mobjSelectedControls.push_back(all.Item(c));
  for (auto _ : state) qv::SetTabOrder(connect);
  PerControl(state);
}
BENCHMARK(BM_SetTabOrderOfSelection)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

// Drawing controls one after another on a form that already holds many, as a paste of many
// controls does: each is named and numbered in the tab order without reading every other, so
// the time per control should stay level from N to 4N.
void BM_AddControls(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      Fixture f(0);
      auto& all = f.form->Designer()->VBControls();
      state.ResumeTiming();
      for (long c = 0; c < state.range(0); ++c) all.Add(c % 2 ? "VB.CommandButton" : "VB.TextBox");
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  PerControl(state);
}
BENCHMARK(BM_AddControls)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

void BM_AutoAccessKeysList(benchmark::State& state) {
  Fixture f(state.range(0));
  qv::frmAutoAccessKeys& w = vb::FormInstance<qv::frmAutoAccessKeys>();
  w.VBInstance = &f.vbe;
  for (auto _ : state)
    if (!w.LoadControls()) state.SkipWithError("no controls");
  PerControl(state);
  vb::Unload(w);
}
BENCHMARK(BM_AutoAccessKeysList)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
