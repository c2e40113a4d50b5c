// The goods list of 100,000 items and the stock-in editor's bar-code look-up, each timed
// against the bare engine stepping the same query, interleaved in every iteration.
// Goals: opening the list takes at most 3 times the bare read (counter "ratio"); one
// look-up takes at most 1 ms.
//   QT_QPA_PLATFORM=offscreen build/bin/bench_goods
#include "core/Schema.h"
#include "core/modMain.h"
#include "goods/GoodsListFrm.h"
#include "goods/InGoodsFrm.h"
#include "goods/Stock.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>

namespace {

constexpr int kItems = 100000;

void OpenDatabase()
{
    static QTemporaryDir dir;
    if (gDB.IsOpen())
        return;
    const QString path = dir.path() + QStringLiteral("/DB.qmd");
    CreateDatabase(path, QStringLiteral("12345678"));
    gDB.Open(path, QStringLiteral("12345678"));
    db::Transaction t(gDB);
    for (int i = 0; i < kItems; ++i) {
        // Brands and sizes in scattered order, so the engine has to sort.
        const int k = int((i * 7919LL) % kItems);
        gDB.Execute(QStringLiteral("insert into tGoods (BarCode, GoodsName, GoodsSize, Price, MemberPrice, InCount, "
                                   "SellCount, ReturnCount) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                    {QString::number(6900000000000LL + i), QStringLiteral("品牌%1").arg(k % 500),
                     QString::number(k / 500), 99.5 + i % 7, 89.5 + i % 7, 20 + i % 5, i % 7, i % 2});
    }
    t.Commit();
    gUserName = kAdminName;
    SetAllRights(1);
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// The bare engine: prepare, bind, step every row and read every column.
int BareRead(const QString& sql, const QByteArray& param = {})
{
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    sqlite3_prepare_v2(gDB.handle(), text.constData(), int(text.size()), &st, nullptr);
    if (!param.isNull())
        sqlite3_bind_text(st, 1, param.constData(), int(param.size()), SQLITE_TRANSIENT);
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        ++rows;
    }
    sqlite3_finalize(st);
    return rows;
}

void BM_GoodsListOpen(benchmark::State& state)
{
    OpenDatabase();
    double bare = 0, ours = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        if (BareRead(GoodsListSql()) != kItems)
            state.SkipWithError("bare read lost rows");
        bare += Seconds(t0);

        t0 = Clock::now();
        GoodsListFrm& list = ui::Use<GoodsListFrm>();
        list.Show();
        QApplication::processEvents();  // laid out and painted
        benchmark::DoNotOptimize(list.ctList1->ListCount());
        const double s = Seconds(t0);
        ours += s;
        state.SetIterationTime(s);
        list.Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["bare_ms"] = 1000 * bare / double(state.iterations());
    state.counters["ratio"] = ours / bare;
}
BENCHMARK(BM_GoodsListOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_BarCodeLookUp(benchmark::State& state)
{
    OpenDatabase();
    InGoodsFrm& editor = ui::Use<InGoodsFrm>();
    const QString sql = QStringLiteral("select ID, BarCode, GoodsName, GoodsSize, Price, MemberPrice, InCount, "
                                       "SellCount, ReturnCount from tGoods where BarCode=? order by ID limit 1");
    double bare = 0, ours = 0;
    int i = 0;
    for (auto _ : state) {
        const QString code = QString::number(6900000000000LL + (i++ * 7919LL) % kItems);
        auto t0 = Clock::now();
        BareRead(sql, code.toUtf8());
        bare += Seconds(t0);

        editor.txtNo->SetText(code);
        t0 = Clock::now();
        editor.cmdBarCode_Click();
        const double s = Seconds(t0);
        ours += s;
        state.SetIterationTime(s);
    }
    state.counters["bare_us"] = 1e6 * bare / double(state.iterations());
    state.counters["ratio"] = ours / bare;
    editor.Unload();
}
BENCHMARK(BM_BarCodeLookUp)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gDB.Close();
    return 0;
}
