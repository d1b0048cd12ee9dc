// Project Backup's file list over a large tree: listed, sorted without case and each file kept
// once. Target: a tree of 50,000 files under a second on one core.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "project/modProjectBackup.h"
#include "vbrt/files/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// 50,000 empty files in 500 folders of 100, two levels deep.
const fs::path& Tree() {
  static fs::path root = [] {
    std::string pattern = (vb::TempFolder() / "qv-bench-backup-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    fs::path r = pattern;
    for (int a = 0; a < 20; ++a)
      for (int b = 0; b < 25; ++b) {
        fs::path folder = r / ("Dir" + std::to_string(a)) / ("sub" + std::to_string(b));
        fs::create_directories(folder);
        for (int f = 0; f < 100; ++f) std::ofstream(folder / ("File" + std::to_string(f) + ".bas"));
      }
    std::atexit([] { fs::remove_all(root); });
    return r;
  }();
  return root;
}

void BM_ListSortAndDeduplicate(benchmark::State& state) {
  const std::string root = Tree().string();
  for (auto _ : state) {
    auto files = qv::GenerateFileList(root);
    // Every file twice, as the project files and the subfolder listing overlap.
    std::vector<std::string> list = *files;
    list.insert(list.end(), files->begin(), files->end());
    qv::SortWithoutCase(list);
    auto unique = qv::RemoveDups(list);
    if (unique->size() != 50000) state.SkipWithError("wrong count");
    benchmark::DoNotOptimize(unique);
  }
}
BENCHMARK(BM_ListSortAndDeduplicate)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
