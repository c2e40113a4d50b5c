// The goods list of 100,000 items and the stock-in editor's bar-code look-up, each timed
// against the bare engine stepping the same query, interleaved in every iteration, the
// two sides taking turns to go first.
// Goals: the list shown and painted takes at most 1.3 times the bare read of its rows in
// its order (counter "ratio"), and that read at most 0.4 times the same read at the
// engine's defaults; one look-up takes at most 1 ms.
//   QT_QPA_PLATFORM=offscreen build/bin/bench_goods
#include "BareRead.h"
#include "BenchPair.h"
#include "core/GoodsCatalog.h"
#include "core/Schema.h"
#include "core/modMain.h"
#include "goods/GoodsListFrm.h"
#include "goods/InGoodsFrm.h"

#include "platform/ui/Memory.h"
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>


namespace {

constexpr int kItems = 100000;

const QString kPassword = QStringLiteral("12345678");
QString gPath;

void OpenDatabase()
{
    static QTemporaryDir dir;
    if (gDB.IsOpen())
        return;
    gPath = dir.path() + QStringLiteral("/DB.qmd");
    CreateDatabase(gPath, kPassword);
    gDB.Open(gPath, kPassword);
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

// Both sides start from an empty page cache and read every item in the list's order.
void BM_GoodsListOpen(benchmark::State& state)
{
    OpenDatabase();
    const QString sql = GoodsListSql();
    const auto cold = [] { bench::ColdCache(gDB.handle()); };
    long rows = 0;
    bench::RunPair(state, bench::Clock::Wall, {[&] { rows = bench::BareRead(gDB.handle(), sql); }, cold},
                   {[] {
                        ui::Use<GoodsListFrm>().Show();
                        QApplication::processEvents();  // laid out and painted
                    },
                    cold,
                    [&] {
                        GoodsListFrm& list = ui::Instance<GoodsListFrm>();
                        if (list.ctList1->ListCount() != rows || rows != kItems)
                            state.SkipWithError("the list and the bare read differ");
                        list.Unload();
                        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    }});
}
BENCHMARK(BM_GoodsListOpen)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

// The same bare read of the goods at the engine's defaults (a connection with the key
// only) and with the program's connection settings.
void BM_GoodsReadSettings(benchmark::State& state)
{
    OpenDatabase();
    const QString sql = GoodsListSql();
    bench::CompareSettings(state, gDB.handle(), gPath, kPassword, sql);
}
BENCHMARK(BM_GoodsReadSettings)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

// One look-up: the bare side steps a statement prepared once, as the connection keeps
// the editor's.
void BM_BarCodeLookUp(benchmark::State& state)
{
    OpenDatabase();
    InGoodsFrm& editor = ui::Use<InGoodsFrm>();
    const QByteArray sql = GoodsByBarCodeSql().toUtf8();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(gDB.handle(), sql.constData(), int(sql.size()), &st, nullptr);
    // Each side looks up its own run of codes, the same run for both.
    const auto code = [](int i) { return QString::number(6900000000000LL + (i * 7919LL) % kItems); };
    QString bareCode;
    int bareNext = 0, ourNext = 0;
    bench::RunPair(state, bench::Clock::Wall,
                   {[&] {
                        const QByteArray u = bareCode.toUtf8();
                        sqlite3_bind_text(st, 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
                        if (sqlite3_step(st) == SQLITE_ROW)
                            for (int c = 0; c < 9; ++c)
                                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                        sqlite3_reset(st);
                    },
                    [&] { bareCode = code(bareNext++); }},
                   {[&] { editor.cmdBarCode_Click(); }, [&] { editor.txtNo->SetText(code(ourNext++)); }});
    sqlite3_finalize(st);
    editor.Unload();
}
BENCHMARK(BM_BarCodeLookUp)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    ui::KeepFreedMemory();  // as the program does
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gDB.Close();
    return 0;
}
