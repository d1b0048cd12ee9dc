// The settings store under the add-in's load: the defaults written one call at a time at the first
// connection, and 10,000 settings written and read back through SaveSetting/GetSetting. Each write
// is its own durable transaction, so these figures include one disk sync per SaveSetting.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "registry/Registry.h"
#include "registry/Settings.h"
#include "vbrt/files/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// A fresh store in a folder of its own, removed afterwards.
struct FreshStore {
  fs::path dir;
  FreshStore() {
    dir = vb::TempFolder() / ("qv-bench-registry-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    reg::OpenStore(dir / "registry.db");
  }
  ~FreshStore() {
    reg::OpenStore(dir / "closing.db");
    fs::remove_all(dir);
  }
};

std::string Key(int i) { return "K" + std::to_string(i * 7919 % 100003); }

void BM_FirstConnectionDefaults(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      FreshStore store;
      state.ResumeTiming();
      for (int i = 0; i < 500; ++i) vb::SaveSetting("Qorvanette", "Options", Key(i), std::to_string(i));
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.counters["writes"] = 500;
}
BENCHMARK(BM_FirstConnectionDefaults)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SaveAndGet10000(benchmark::State& state) {
  const int n = 10000;
  for (auto _ : state) {
    state.PauseTiming();
    {
      FreshStore store;
      state.ResumeTiming();
      for (int i = 0; i < n; ++i)
        vb::SaveSetting("Qorvanette", "Section" + std::to_string(i % 20), Key(i), "Value " + std::to_string(i));
      for (int i = 0; i < n; ++i)
        benchmark::DoNotOptimize(vb::GetSetting("Qorvanette", "Section" + std::to_string(i % 20), Key(i)));
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.counters["calls"] = 2 * n;
}
BENCHMARK(BM_SaveAndGet10000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Get10000(benchmark::State& state) {
  const int n = 10000;
  FreshStore store;
  {
    reg::Transaction t;
    for (int i = 0; i < n; ++i)
      vb::SaveSetting("Qorvanette", "Section" + std::to_string(i % 20), Key(i), "Value " + std::to_string(i));
    t.Commit();
  }
  for (auto _ : state)
    for (int i = 0; i < n; ++i)
      benchmark::DoNotOptimize(vb::GetSetting("Qorvanette", "Section" + std::to_string(i % 20), Key(i)));
  state.counters["reads"] = n;
}
BENCHMARK(BM_Get10000)->Unit(benchmark::kMillisecond);

// A list section read whole, value by value, as the add-in's enumerations do.
void BM_GetAllSettings2000(benchmark::State& state) {
  FreshStore store;
  {
    reg::Transaction t;
    for (int i = 0; i < 2000; ++i) vb::SaveSetting("Qorvanette", "WCW92", Key(i), "text");
    t.Commit();
  }
  for (auto _ : state) benchmark::DoNotOptimize(vb::GetAllSettings("Qorvanette", "WCW92"));
}
BENCHMARK(BM_GetAllSettings2000)->Unit(benchmark::kMicrosecond);

}  // namespace
