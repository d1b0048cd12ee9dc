// What the records of saves cut short cost an open and a save-all while many of them, of files
// long gone, wait in the user's records folder: a project of 119 modules of about 3,200 lines
// each (some 380,000 lines), every module with a second name in another folder (hard links, so
// that each save writes it in place under a record), opened and saved whole beside 0, 10,000 and
// 40,000 such records. Each open looks at a few dozen of them for files gone and drops those, so
// the count falls a little over the runs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "vbide/VBE.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWriteInPlace.h"
#include "vbrt/files/TempFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kModules = 119;
constexpr int kProceduresPerModule = 200;  // 16 lines each

void Put(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

struct LinkedProject {
  fs::path root, vbp;
  long lines = 0;

  LinkedProject() {
    std::random_device rd;
    root = vb::TempFolder() / ("qv-stale-records-bench-" + std::to_string(rd()));
    fs::create_directories(root / "src");
    fs::create_directories(root / "shared");
    fs::create_directories(root / "data");
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    std::string project = "Type=Exe\r\n";
    for (int m = 0; m < kModules; ++m) {
      const std::string name = "modShared" + std::to_string(m);
      std::string text = "Attribute VB_Name = \"" + name + "\"\r\nOption Explicit\r\n\r\n";
      for (int p = 0; p < kProceduresPerModule; ++p) {
        const std::string proc = "Total" + std::to_string(p);
        text += "Public Function " + proc + "(ByVal lngFrom As Long, ByVal lngTo As Long) As Currency\r\n"
                "    Dim lngRow As Long, curSum As Currency\r\n"
                "    On Error GoTo Failed\r\n"
                "    For lngRow = lngFrom To lngTo\r\n"
                "        If lngRow Mod 2 = 0 Then\r\n"
                "            curSum = curSum + lngRow * 2\r\n"
                "        Else\r\n"
                "            curSum = curSum - lngRow\r\n"
                "        End If\r\n"
                "    Next\r\n"
                "    " + proc + " = curSum\r\n"
                "    Exit Function\r\n"
                "Failed:\r\n"
                "    Err.Raise Err.Number, \"" + name + "." + proc + "\", Err.Description\r\n"
                "End Function\r\n"
                "\r\n";
        lines += 16;
      }
      lines += 3;
      Put(root / "src" / (name + ".bas"), text);
      fs::create_hard_link(root / "src" / (name + ".bas"), root / "shared" / (name + ".bas"));
      project += "Module=" + name + "; src\\" + name + ".bas\r\n";
    }
    project += "Name=\"Shared\"\r\n";
    vbp = root / "Shared.vbp";
    Put(vbp, project);
  }
  ~LinkedProject() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

LinkedProject& Project() {
  static LinkedProject p;
  return p;
}

// `count` records of files that are gone (an inode no file has, a name that is not there), as
// this build leaves them, each in its file's folder, or, `flat`, as an earlier build left them,
// side by side in the records folder.
void PlantRecordsOfFilesGone(int count, bool flat) {
  const fs::path folder = vb::detail::RecordFolder();
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directories(folder);
  struct stat st {};
  ::stat(folder.c_str(), &st);
  for (int i = 0; i < count; ++i) {
    const vb::detail::Identity id{static_cast<unsigned long long>(st.st_dev), 4'000'000'000ULL + i, 1};
    const std::string name = (Project().root / "gone" / ("modGone" + std::to_string(i) + ".bas")).string();
    const fs::path in = flat ? folder : vb::detail::FolderOfRecords(id);
    if (!flat) fs::create_directories(in);
    Put(in / (id.Key() + "1-1"), flat ? "Qorvanette unfinished write 1\n" + name + "\n1 1 0\nab"
                                      : "Qorvanette unfinished write 2\n" + name + "\n1 1 0 " +
                                            std::to_string(name.size() + 1) + "\n" + name + '\0' + "ab");
  }
  // On the disk before the runs, so that they do not wait for it.
  if (const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY); fd >= 0) {
    ::syncfs(fd);
    ::close(fd);
  }
}

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// None, 10,000 and 40,000 records, three runs of each.
void AmongRecords(benchmark::internal::Benchmark* b) {
  b->Arg(0)->Arg(10'000)->Arg(40'000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
}

// Each iteration opens the project and saves every file; its time is both, the open's alone a
// counter beside it.
void BM_OpenAndSaveAllAmongStaleRecords(benchmark::State& state) {
  LinkedProject& p = Project();
  PlantRecordsOfFilesGone(static_cast<int>(state.range(0)), false);
  double open = 0, save = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    vbide::VBE vbe;
    vbe.OpenProject(vb::PathText(p.vbp));
    const double opened = Since(start);
    vbe.SaveAll(true);
    const double all = Since(start);
    open += opened;
    save += all - opened;
    state.SetIterationTime(all);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["open_ms"] = open / n * 1000;
  state.counters["save_all_ms"] = save / n * 1000;
  state.counters["lines"] = static_cast<double>(p.lines);
}
BENCHMARK(BM_OpenAndSaveAllAmongStaleRecords)->Apply(AmongRecords);

// The first open after an earlier build left its records side by side, which moves them all into
// their files' folders once, and the open after it.
void BM_FirstOpenAmongAnEarlierBuildsRecords(benchmark::State& state) {
  LinkedProject& p = Project();
  double next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    PlantRecordsOfFilesGone(static_cast<int>(state.range(0)), true);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    {
      vbide::VBE vbe;
      vbe.OpenProject(vb::PathText(p.vbp));
    }
    state.SetIterationTime(Since(start));
    const auto again = std::chrono::steady_clock::now();
    {
      vbide::VBE vbe;
      vbe.OpenProject(vb::PathText(p.vbp));
    }
    next += Since(again);
  }
  state.counters["next_open_ms"] = next / static_cast<double>(state.iterations()) * 1000;
}
BENCHMARK(BM_FirstOpenAmongAnEarlierBuildsRecords)->Apply(AmongRecords);

}  // namespace
