// Multi Check In and Get Latest Versions look up the record of each working copy they handle among
// a project's files. The records are read once a run, so the time per file should stay level from
// N to 4N files (asked of every record in turn, it was N x N comparisons, each reading both files).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "project/SourceSafeProjects.h"
#include "vbrt/files/TempFolder.h"
#include "vbrt/text/Text.h"

namespace {

namespace fs = std::filesystem;

void BM_FileRecordsOfEveryWorkingCopy(benchmark::State& state) {
  std::string pattern = (vb::TempFolder() / "qv-records-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) abort();
  const fs::path dir = pattern;
  const long count = state.range(0);
  qv::colFiles files;
  for (long i = 0; i < count; ++i) {
    const fs::path file = dir / ("Module" + std::to_string(i) + ".bas");
    std::ofstream(file, std::ios::binary) << "Attribute VB_Name = \"Module" << i << "\"\r\n";
    files.Add(nullptr, file.string());
  }
  for (auto _ : state) {
    qv::FileRecords records(files);
    // The checkout names the files in capitals, as a Windows repository may hold them.
    for (long i = 0; i < count; ++i)
      if (!records.Of((dir / vb::UCase("Module" + std::to_string(i) + ".bas")).string()))
        state.SkipWithError("a working copy had no record");
  }
  state.counters["per_file"] =
      benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_FileRecordsOfEveryWorkingCopy)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
