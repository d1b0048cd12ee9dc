// The SQL Formatter over large statements, each at sizes a factor of four apart so that linear
// growth shows: a SELECT naming thousands of tables recased (about 120 KB and up), one long
// unbroken token formatted (100 KB and up), an INSERT ending in a long hex literal (100 and
// 400 KB), and many SELECTs formatted with Left Align (150 KB and up).
#include <benchmark/benchmark.h>

#include <string>

#include "database/clsSQLFormatter.h"

namespace {

// "SELECT ID FROM tbl0, tbl1, ..., tblN WHERE tbl0.ID = 1" of about `bytes` characters.
std::string ManyTables(size_t bytes) {
  std::string sql = "SELECT ID FROM ";
  for (size_t i = 0; sql.size() < bytes; ++i) sql += "tblCustomerOrders" + std::to_string(i) + ", ";
  return sql + "tblLast WHERE tblLast.ID = 1";
}

void BM_FormatCaps_ManyTables(benchmark::State& state) {
  const std::string sql = ManyTables(static_cast<size_t>(state.range(0)));
  qv::clsSQLFormatter formatter;
  for (auto _ : state) benchmark::DoNotOptimize(formatter.FormatCaps(sql, 1, 1, 3));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sql.size()));
}
BENCHMARK(BM_FormatCaps_ManyTables)->Arg(121 << 10)->Arg(242 << 10)->Arg(484 << 10)->Unit(benchmark::kMillisecond);

void BM_FormatSQL_LongToken(benchmark::State& state) {
  const std::string sql = "SELECT " + std::string(static_cast<size_t>(state.range(0)), 'x') + " FROM t WHERE a = 1";
  qv::clsSQLFormatter formatter;
  for (auto _ : state) benchmark::DoNotOptimize(formatter.FormatSQL(sql, 50, true, "strSql", true, true));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sql.size()));
}
BENCHMARK(BM_FormatSQL_LongToken)->Arg(100 << 10)->Arg(200 << 10)->Arg(400 << 10)->Unit(benchmark::kMillisecond);

// An INSERT whose last value is a hex literal of `bytes` digits: one token with no blank or comma
// behind it, which travels down the table to the end. Two sizes a factor of four apart, without
// and with Left Align; time per byte should stay level.
void BM_FormatSQL_HexLiteral(benchmark::State& state) {
  const std::string sql =
      "INSERT INTO Pictures (ID, Photo) VALUES (1, 0x" + std::string(static_cast<size_t>(state.range(0)), 'A') + ")";
  const bool leftAlign = state.range(1) != 0;
  qv::clsSQLFormatter formatter;
  for (auto _ : state) benchmark::DoNotOptimize(formatter.FormatSQL(sql, 50, true, "strSql", true, leftAlign));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sql.size()));
}
BENCHMARK(BM_FormatSQL_HexLiteral)
    ->Args({100000, 0})
    ->Args({400000, 0})
    ->Args({100000, 1})
    ->Args({400000, 1})
    ->Unit(benchmark::kMillisecond);

// "SELECT c0, c1, ... c199 FROM t WHERE y = 1 " again and again, about `bytes` characters, behind
// a first column longer than the width: the rest of the statement then travels down as one line,
// which Left Align cuts at every FROM and WHERE.
std::string ManySelects(size_t bytes) {
  std::string select = "SELECT ";
  for (int i = 0; i < 200; ++i) select += "c" + std::to_string(i) + ", ";
  select += "c200 FROM t WHERE y = 1 ";
  std::string sql = "SELECT " + std::string(60, 'x') + " ";
  while (sql.size() < bytes) sql += select;
  return sql;
}

void BM_FormatSQL_LeftAlign(benchmark::State& state) {
  const std::string sql = ManySelects(static_cast<size_t>(state.range(0)));
  qv::clsSQLFormatter formatter;
  for (auto _ : state) benchmark::DoNotOptimize(formatter.FormatSQL(sql, 50, true, "strSql", true, true));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sql.size()));
}
BENCHMARK(BM_FormatSQL_LeftAlign)->Arg(152 << 10)->Arg(304 << 10)->Arg(608 << 10)->Unit(benchmark::kMillisecond);

}  // namespace
