// Scripting a five-column SQLite table of 100,000 rows through the ODBC driver: the rows stream
// from the recordset into the file (target: under 2 s); and the memory a script of 1,000,000 rows
// takes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <random>

#include "core/modSettings.h"
#include "database/clsDBDataScripter.h"
#include "registry/Registry.h"
#include "support/OdbcSources.h"
#include "support/PeakMemory.h"
#include "vbrt/files/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own with a settings store and an ODBC source "Bench" (its entry's extra lines
// `options`) holding a five-column table Orders of `rows` rows; removed when the object goes.
class BenchSource {
 public:
  BenchSource(long rows, const std::string& options)
      : folder_(vb::TempFolder() / ("qv-bench-db-" + std::to_string(std::random_device()()))) {
    fs::create_directories(folder_);
    reg::OpenStore(folder_ / "registry.db");
    qv::gstrAppName = qv::GetAppName();
    sources_ = std::make_unique<qvtest::OdbcSources>(folder_ / "odbc");
    sources_->AddSqlite("Bench", options);
    qvtest::OdbcSources::Run("Bench", {
        "CREATE TABLE Orders(ID int, Customer varchar(50), Amount real, Shipped bit, Placed datetime)",
        // In step mode the driver runs a statement beginning WITH only as far as its rows are read.
        "INSERT INTO Orders SELECT i, 'Customer ' || i, i * 1.25, i % 2, '2004-03-01 13:45:07' FROM (WITH RECURSIVE "
        "n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(rows) + ") SELECT i FROM n)",
    });
  }
  ~BenchSource() {
    reg::OpenStore(folder_ / "closed.db");
    sources_.reset();
    fs::remove_all(folder_);
  }
  std::string Script() const { return (folder_ / "out.sql").string(); }

 private:
  fs::path folder_;
  std::unique_ptr<qvtest::OdbcSources> sources_;
};

void BM_ScriptDB_100k(benchmark::State& state) {
  const BenchSource source(100000, "");
  for (auto _ : state) qv::clsDBDataScripter().ScriptDB(source.Script(), "", "", "Bench", {"Orders"}, false);
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_ScriptDB_100k)->Unit(benchmark::kMillisecond);

// Scripting 1,000,000 rows: the process's peak memory stays flat, under 64 MB above what it held
// before, from a source set up as the driver has it by default (which reads a whole result before
// it hands over a row) as from one set up to hand rows over as they are read (StepAPI=1).
void BM_ScriptDB_1M_Memory(benchmark::State& state) {
  constexpr long kRows = 1000000;
  constexpr long kBound = 64L * 1024 * 1024;
  const bool stepped = state.range(0) == 1;
  const BenchSource source(kRows, stepped ? "StepAPI=1\n" : "");
  long grown = 0;
  for (auto _ : state) {
    qvtest::ResetPeakMemory();
    const long before = qvtest::PeakMemory();
    qv::clsDBDataScripter().ScriptDB(source.Script(), "", "", "Bench", {"Orders"}, false);
    grown = std::max(grown, qvtest::PeakMemory() - before);
  }
  std::ifstream script(source.Script(), std::ios::binary);
  const long lines = std::count(std::istreambuf_iterator<char>(script), std::istreambuf_iterator<char>(), '\n');
  if (lines != kRows + 2) state.SkipWithError(("the script has " + std::to_string(lines) + " lines").c_str());
  state.counters["peak_growth_MB"] = static_cast<double>(grown) / (1024 * 1024);
  state.SetItemsProcessed(state.iterations() * kRows);
  if (grown > kBound) state.SkipWithError("memory grew with the rows");
}
BENCHMARK(BM_ScriptDB_1M_Memory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// One row holding a blob of 8 or 32 MB: the value is read in one piece, so the time per MB stays
// the same at both sizes (read in 4 KB pieces, each of which the driver measured the whole value
// again for, 50 MB took six minutes).
void BM_ScriptDB_LargeValue(benchmark::State& state) {
  const long megabytes = state.range(0);
  const BenchSource source(0, "");
  qvtest::OdbcSources::Run("Bench", {"CREATE TABLE Files(ID int, Data blob)",
                                     "INSERT INTO Files VALUES (1, randomblob(" + std::to_string(megabytes << 20) + "))"});
  for (auto _ : state) qv::clsDBDataScripter().ScriptDB(source.Script(), "", "", "Bench", {"Files"}, false);
  state.SetBytesProcessed(state.iterations() * (megabytes << 20));
  state.counters["per_MB"] = benchmark::Counter(static_cast<double>(megabytes),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScriptDB_LargeValue)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
