// A template's placeholders filled in one pass: a page of N placeholders inside tags that no ">"
// closes for a long way (an unclosed "<a", then placeholder after placeholder), at three sizes
// doubling twice, so that linear growth shows.
#include <benchmark/benchmark.h>

#include <string>

#include "documentor/Templates.h"

namespace {

// "<a " and then "{ProcedureName} " again and again, about `bytes` characters.
std::string UnclosedTag(size_t bytes) {
  std::string text = "<html><body><a ";
  while (text.size() < bytes) text += "title=\"{ProcedureName}\" href=\"{ProcedureName}.html\" {ProcedureName} ";
  return text + "></a></body></html>";
}

void BM_FillText_ManyPlaceholdersInOneTag(benchmark::State& state) {
  const std::string text = UnclosedTag(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(qv::documentor::FillText(text, "{ProcedureName}", "Load Orders"));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_FillText_ManyPlaceholdersInOneTag)
    ->Arg(75 << 10)
    ->Arg(150 << 10)
    ->Arg(300 << 10)
    ->Unit(benchmark::kMillisecond);

}  // namespace
