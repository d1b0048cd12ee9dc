// Scripting a five-column SQLite table of 100,000 rows through the ODBC driver: the rows stream
// from the recordset into the file (target: under 2 s).
#include <benchmark/benchmark.h>

#include <filesystem>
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

}  // namespace
