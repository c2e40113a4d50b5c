// The goods list of 100,000 items and the stock-in editor's bar-code look-up, each timed
// against the bare engine stepping the same query, interleaved in every iteration, the
// two sides taking turns to go first.
// Goals: the list shown and painted takes at most 1.3 times the bare read of its rows in
// its order (counter "ratio"), and that read at most 0.4 times the same read at the
// engine's defaults on scattered goods, at most 1 times on a shop's; one look-up takes at
// most 1 ms.
//   QT_QPA_PLATFORM=offscreen build/bin/bench_goods
#include "BareRead.h"
#include "BenchPair.h"
#include "Cards.h"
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

#include <map>
#include <memory>

namespace {

constexpr int kItems = 100000;

const QString kPassword = QStringLiteral("12345678");

// Goods added over years, as a shop adds them: each model with its ten sizes at once, the
// brands coming round again (the list's order, brand then size, follows the table in
// runs); or brands and sizes in scattered order.
using bench::Shape;

struct Goods {
    QTemporaryDir dir;
    QString path = dir.path() + QStringLiteral("/DB.qmd");

    explicit Goods(Shape shape)
    {
        CreateDatabase(path, kPassword);
        gDB.Open(path, kPassword);
        db::Transaction t(gDB);
        for (int i = 0; i < kItems; ++i) {
            const int k = shape == Shape::Shop ? i : int((i * 7919LL) % kItems);
            const QString brand = shape == Shape::Shop ? QStringLiteral("品牌%1").arg((i / 10) % 500)
                                                       : QStringLiteral("品牌%1").arg(k % 500);
            const QString size = shape == Shape::Shop ? QString::number(35 + i % 10) : QString::number(k / 500);
            gDB.Execute(QStringLiteral("insert into tGoods (BarCode, GoodsName, GoodsSize, Price, MemberPrice, InCount, "
                                       "SellCount, ReturnCount) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                        {QString::number(6900000000000LL + i), brand, size, 99.5 + i % 7, 89.5 + i % 7, 20 + i % 5,
                         i % 7, i % 2});
        }
        t.Commit();
    }
};

// The database of that shape, open on gDB.
const QString& OpenDatabase(Shape shape = Shape::Shop)
{
    static std::map<Shape, std::unique_ptr<Goods>> made;
    auto& goods = made[shape];
    if (!goods)
        goods = std::make_unique<Goods>(shape);
    gDB.Open(goods->path, kPassword);
    gUserName = kAdminName;
    SetAllRights(1);
    return goods->path;
}

// Both sides start from an empty page cache and read every item in the list's order.
void BM_GoodsListOpen(benchmark::State& state)
{
    OpenDatabase(Shape(state.range(0)));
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
BENCHMARK(BM_GoodsListOpen)->ArgName("scattered")->Arg(0)->Arg(1)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);

// The same bare read of the goods at the engine's defaults (a connection with the key
// only) and with the program's connection settings.
void BM_GoodsReadSettings(benchmark::State& state)
{
    const QString path = OpenDatabase(Shape(state.range(0)));
    bench::CompareSettings(state, gDB.handle(), path, kPassword, GoodsListSql());
}
BENCHMARK(BM_GoodsReadSettings)->ArgName("scattered")->Arg(0)->Arg(1)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);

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
