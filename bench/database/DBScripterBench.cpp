// Scripting a five-column SQLite table of 100,000 rows through the ODBC driver: the rows stream
// from the recordset into the file (target: under 2 s); and the memory a script of 1,000,000 rows
// takes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "core/modSettings.h"
#include "database/clsDBDataScripter.h"
#include "registry/Registry.h"
#include "support/OdbcSources.h"

namespace {

namespace fs = std::filesystem;

void BM_ScriptDB_100k(benchmark::State& state) {
  std::random_device rd;
  const fs::path folder = fs::temp_directory_path() / ("qv-bench-db-" + std::to_string(rd()));
  {
    fs::create_directories(folder);
    reg::OpenStore(folder / "registry.db");
    qv::gstrAppName = qv::GetAppName();
    qvtest::OdbcSources sources(folder / "odbc");
    sources.AddSqlite("Bench");
    qvtest::OdbcSources::Run("Bench", {
        "CREATE TABLE Orders(ID int, Customer varchar(50), Amount real, Shipped bit, Placed datetime)",
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
        "INSERT INTO Orders SELECT i, 'Customer ' || i, i * 1.25, i % 2, '2004-03-01 13:45:07' FROM n",
    });
    const std::string file = (folder / "out.sql").string();
    for (auto _ : state) qv::clsDBDataScripter().ScriptDB(file, "", "", "Bench", {"Orders"}, false);
    state.SetItemsProcessed(state.iterations() * 100000);
    reg::OpenStore(folder / "closed.db");
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_ScriptDB_100k)->Unit(benchmark::kMillisecond);

// The most memory the process held (VmHWM), in bytes; WritePeakReset starts the count again.
long PeakMemory() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6) * 1024;
  return 0;
}
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Scripting 1,000,000 rows from a source set up to hand rows over as they are read (StepAPI=1 for
// the SQLite driver): the process's peak memory stays flat, under 64 MB above what it held before.
void BM_ScriptDB_1M_Memory(benchmark::State& state) {
  constexpr long kRows = 1000000;
  constexpr long kBound = 64L * 1024 * 1024;
  std::random_device rd;
  const fs::path folder = fs::temp_directory_path() / ("qv-bench-db-" + std::to_string(rd()));
  {
    fs::create_directories(folder);
    reg::OpenStore(folder / "registry.db");
    qv::gstrAppName = qv::GetAppName();
    qvtest::OdbcSources sources(folder / "odbc");
    sources.AddSqlite("Bench", "StepAPI=1\n");
    qvtest::OdbcSources::Run("Bench", {
        "CREATE TABLE Orders(ID integer PRIMARY KEY, Customer varchar(50), Amount real, Shipped bit, Placed datetime)",
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kRows) +
            ") INSERT INTO Orders SELECT i, 'Customer ' || i, i * 1.25, i % 2, '2004-03-01 13:45:07' FROM n",
    });
    const std::string file = (folder / "out.sql").string();
    long grown = 0;
    for (auto _ : state) {
      ResetPeakMemory();
      const long before = PeakMemory();
      qv::clsDBDataScripter().ScriptDB(file, "", "", "Bench", {"Orders"}, false);
      grown = std::max(grown, PeakMemory() - before);
    }
    state.counters["peak_growth_MB"] = static_cast<double>(grown) / (1024 * 1024);
    state.SetItemsProcessed(state.iterations() * kRows);
    if (grown > kBound) state.SkipWithError("memory grew with the rows");
    reg::OpenStore(folder / "closed.db");
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_ScriptDB_1M_Memory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
