// The database layer against the bare engine, interleaved in one run:
//   - reading 100,000 of the main window's tSale rows, every field by name (goal <= 1.3x);
//   - a 5-row insert transaction through AddNew/Update, on CPU, synchronous off (goal <= 1.3x).
//   build/bin/bench_db
#include "BenchPair.h"
#include "SaleData.h"

#include <QCoreApplication>

namespace {

// `bare.Read` gets `!raw`, so `BM_ReadRows` asks the bare side to build each column's value and
// `BM_ReadRowsRawBare` asks it not to.
void ReadRows(benchmark::State& state, bool raw)
{
    db::Connection& c = bench::SaleDb();
    bench::BareSaleRead bare(c);
    const QString names[] = {"ID", "CustomerBarCode", "CustomName", "nCount", "GoodsName",
                             "GoodsSize", "nValue", "Operator", "Date1", "Time1"};
    // The first side list is the bare read and the second is our layer; both run on the wall clock
    // over the same connection.
    bench::RunPair(
        state, bench::Clock::Wall, {[&] { bare.Read(!raw); }},
        {[&] {
            // The recordset is made and opened inside the timed side, so preparing the query
            // counts in every iteration, as it does for the window.
            db::Recordset rs(c);
            rs.Open(bench::kSaleQuery, {bench::kSaleDay});
            // Every row looks up all ten fields by name, so 100,000 rows make 1,000,000 look-ups.
            // `DoNotOptimize` keeps each fetched value from being dropped.
            for (; !rs.Eof(); rs.MoveNext())
                for (const QString& name : names)
                    benchmark::DoNotOptimize(rs[name].GetValue());
        }});
}

// Bare: each column into the value our layer gives (the goal's baseline).
void BM_ReadRows(benchmark::State& state)
{
    ReadRows(state, false);
}
BENCHMARK(BM_ReadRows)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// For reference, bare reads that make no value of a text (no QString).
void BM_ReadRowsRawBare(benchmark::State& state)
{
    ReadRows(state, true);
}
BENCHMARK(BM_ReadRowsRawBare)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// A sale's five lines in one transaction.
void BM_InsertFiveRows(benchmark::State& state)
{
    db::Connection& c = bench::SaleDb();
    c.Execute("pragma synchronous = off");
    sqlite3* h = c.handle();
    // The statements are prepared once, before timing, so the bare side measures only binding,
    // stepping and resetting.
    auto prepare = [h](const char* sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
        return st;
    };
    sqlite3_stmt* begin = prepare("begin immediate");
    sqlite3_stmt* commit = prepare("commit");
    sqlite3_stmt* insert = prepare(
        "insert into tSaleGoods (SaleID, GoodsID, Price, CustomBarCode, GoodsName, GoodsSize, nType, Date1, Time1) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Resetting after each step lets the same prepared statement run again in the next row and the
    // next iteration.
    auto run = [](sqlite3_stmt* st) {
        sqlite3_step(st);
        sqlite3_reset(st);
    };
    // `SQLITE_TRANSIENT` makes the engine copy these bytes on each bind, as a binding from fresh
    // values would.
    const QByteArray member = "100001", goods = "耐克", size = "42", day = "2026-12-17", time = "10:30:00";
    auto text = [](sqlite3_stmt* st, int i, const QByteArray& v) {
        sqlite3_bind_text(st, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    };

    bench::RunPair(
        state, bench::Clock::Cpu,
        {[&] {
            run(begin);
            for (int i = 0; i < 5; ++i) {
                sqlite3_bind_int64(insert, 1, 7);
                sqlite3_bind_int64(insert, 2, 100 + i);
                sqlite3_bind_double(insert, 3, 128.5);
                text(insert, 4, member);
                text(insert, 5, goods);
                text(insert, 6, size);
                sqlite3_bind_int64(insert, 7, 0);
                text(insert, 8, day);
                text(insert, 9, time);
                run(insert);
                // The new row id is read to match our side reading `ID` after `Update`.
                benchmark::DoNotOptimize(sqlite3_last_insert_rowid(h));
            }
            run(commit);
        }},
        {[&] {
            db::Transaction t(c);
            db::Recordset rs(c);
            // The `where 0` query returns no rows, only the table's columns for `AddNew` to fill.
            rs.Open("select * from tSaleGoods where 0");
            for (int i = 0; i < 5; ++i) {
                rs.AddNew();
                rs["SaleID"] = 7;
                rs["GoodsID"] = 100 + i;
                rs["Price"] = 128.5;
                rs["CustomBarCode"] = "100001";
                rs["GoodsName"] = "耐克";
                rs["GoodsSize"] = "42";
                rs["nType"] = 0;
                rs["Date1"] = "2026-12-17";
                rs["Time1"] = "10:30:00";
                rs.Update();
                benchmark::DoNotOptimize(rs["ID"].Int());
            }
            t.Commit();
        }});
    // The statements are finalized only after `RunPair`, because both lambdas use them through
    // every iteration.
    for (sqlite3_stmt* st : {begin, commit, insert})
        sqlite3_finalize(st);
}
// 2,000 iterations of five rows per side add 20,000 rows to `tSaleGoods`.
BENCHMARK(BM_InsertFiveRows)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return bench::RunAll(argc, argv);
}
