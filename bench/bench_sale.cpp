// The sale window, the checkout and the member list on a shop with 100,000 goods and
// 100,000 member cards, each beside the bare engine doing the same work in the same run.
// The disk is left out (synchronous off): bench_durable times a checkout with its flushes.
// Goals: a scan adds its line in at most 1 ms; a 5-line checkout's work takes at most 1.5
// times the bare transaction with the same writes; the member list shown and painted
// takes at most 1.3 times the bare read of the cards in its order, and that read with the
// program's connection settings at most 0.4 times the same read at the engine's defaults
// on scattered cards, at most 1 times on a shop's (Cards.h); the first opening of the
// sale window (which loads the member list) takes at most 3 times the bare read, and a
// later opening at most 1.2 times one on a shop without cards; a window opened right
// after closing the 100,000-card list takes at most 1.2 times its opening with no list
// closed.
//   QT_QPA_PLATFORM=offscreen build/bin/bench_sale
#include "BareCheckout.h"
#include "BareRead.h"
#include "BenchPair.h"
#include "Cards.h"
#include "core/GoodsCatalog.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "core/modMain.h"
#include "pos/CustomFrm.h"
#include "pos/CustomListFrm.h"
#include "pos/MemberRules.h"
#include "pos/PosData.h"
#include "pos/SaleListFrm.h"
#include "platform/db/Database.h"
#include "platform/ui/Memory.h"
#include "support/ScriptedInteraction.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <random>

namespace {

constexpr int kRows = 100000;

// A program folder with a database: 100,000 goods and cards of a shape, or none of either.
struct Shop {
    QTemporaryDir dir;
    explicit Shop(bool filled, bench::Shape shape = bench::Shape::Shop)
    {
        gAppPath = dir.path() + QStringLiteral("/");
        CreateProgramDatabase(gAppPath, nullptr);
        OpenDB();
        gDB.Execute(QStringLiteral("PRAGMA synchronous=OFF"));  // compare work, not the disk
        if (!filled)
            return;
        db::Transaction t(gDB);
        for (int i = 0; i < kRows; ++i) {
            gDB.Execute(QStringLiteral("insert into tGoods (BarCode, GoodsName, GoodsSize, Price, MemberPrice, InCount, "
                                       "SellCount, ReturnCount) values (?, ?, ?, ?, ?, 1000000, 0, 0)"),
                        {QString::number(6900000000000LL + i), QStringLiteral("品牌%1").arg(i % 50),
                         QString::number(35 + i % 10), 199.5 + i % 7, 179 + i % 7});
        }
        t.Commit();
        bench::FillCards(gDB.handle(), kRows, shape);
    }
    void Use() const
    {
        gAppPath = dir.path() + QStringLiteral("/");
        OpenDB();
        gDB.Execute(QStringLiteral("PRAGMA synchronous=OFF"));
    }
};

// A shop's cards; the member list's benchmarks also run on scattered ones.
Shop& Filled(bench::Shape shape = bench::Shape::Shop)
{
    static Shop shop(true);
    if (shape == bench::Shape::Scattered) {
        static Shop scattered(true, shape);
        scattered.Use();
        return scattered;
    }
    shop.Use();
    return shop;
}

Shop& Empty()
{
    static Shop shop(false);
    shop.Use();
    return shop;
}

QString RandomBarCode(std::mt19937& rng)
{
    return QString::number(6900000000000LL + std::uniform_int_distribution<int>(0, kRows - 1)(rng));
}

// ---- scan

// A scanned bar code to its line in the sale window, against the bare engine looking the
// same code up with a statement prepared once and reading the goods item's columns.
void BM_ScanLine(benchmark::State& state)
{
    Filled();
    CustomFrm& f = ui::Instance<CustomFrm>();
    f.Unload();
    f.g_CustomType = 1;
    f.g_CustomID.clear();
    ui::Use<CustomFrm>();
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = GoodsByBarCodeSql().toUtf8();
    sqlite3_prepare_v2(gDB.handle(), sql.constData(), int(sql.size()), &st, nullptr);
    std::mt19937 bareCodes(1), ourCodes(1);
    QByteArray code;
    bench::RunPair(state, bench::Clock::Wall,
                   {[&] {
                        sqlite3_bind_text(st, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
                        if (sqlite3_step(st) == SQLITE_ROW)
                            for (int c = 0; c < sqlite3_column_count(st); ++c)
                                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                        sqlite3_reset(st);
                    },
                    [&] { code = RandomBarCode(bareCodes).toUtf8(); }},
                   {[&] { f.cmdBarCode->click(); }, [&] { f.txtBarCode->SetText(RandomBarCode(ourCodes)); }});
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(f.Lines().size());
    f.Unload();
}
BENCHMARK(BM_ScanLine)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

// ---- checkout of five lines

std::vector<SaleLine> FiveLines()
{
    std::vector<SaleLine> lines;
    std::mt19937 rng(2);
    for (int i = 0; i < 5; ++i)
        lines.push_back(SaleLineOf(*GoodsByBarCode(RandomBarCode(rng))));
    return lines;
}

// The work of a five-line checkout without its flushes (synchronous off on both sides, as
// everywhere in this file) against the bare engine's transaction with the same writes.
// With its flushes on the disk: bench_durable.
void BM_Checkout5Unflushed(benchmark::State& state)
{
    Filled();
    const std::vector<SaleLine> lines = FiveLines();
    const SaleDraft sale{QStringLiteral("100012"), QStringLiteral("会员12"), true, lines};
    bench::BareCheckout bare(gDB.handle(), lines);
    bench::RunPair(state, bench::Clock::Wall, {[&] { bare.Run(); }}, {[&] { CommitSale(sale); }});
}
BENCHMARK(BM_Checkout5Unflushed)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);

// ---- the member list and the sale window's openings

// Both sides start from an empty page cache and read every card in the list's order.
void BM_MemberList(benchmark::State& state)
{
    Filled(bench::Shape(state.range(0)));
    const QString sql = MemberListSql();
    CustomListFrm& list = ui::Instance<CustomListFrm>();
    const auto cold = [] { bench::ColdCache(gDB.handle()); };
    long rows = 0;
    bench::RunPair(state, bench::Clock::Wall, {[&] { rows = bench::BareRead(gDB.handle(), sql); }, cold},
                   {[&] {
                        ui::Use<CustomListFrm>().Show();
                        QApplication::processEvents();  // laid out and painted
                    },
                    cold,
                    [&] {
                        if (list.ctList1->ListCount() != rows)
                            state.SkipWithError("the list and the bare read differ");
                        list.Unload();
                        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    }});
}
BENCHMARK(BM_MemberList)->ArgName("scattered")->Arg(0)->Arg(1)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);

// The same bare read of the cards at the engine's defaults (a connection with the key
// only) and with the program's connection settings.
void BM_CardsReadSettings(benchmark::State& state)
{
    Filled(bench::Shape(state.range(0)));
    const QString sql = MemberListSql();
    AppSettings settings;
    ReadSettings(SettingsFile(), settings);
    bench::CompareSettings(state, gDB.handle(), DatabaseFile(), settings.dbPassword, sql);
}
BENCHMARK(BM_CardsReadSettings)->ArgName("scattered")->Arg(0)->Arg(1)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);

// The sales records window opened right after the 100,000-card list was closed (the
// event loop then frees the closed window) against opening it with no list closed.
void BM_OpenAfterClosingList(benchmark::State& state)
{
    Filled();
    const auto open = [] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::Use<SaleListFrm>().Show();
        QApplication::processEvents();
    };
    const auto close = [] {
        ui::Instance<SaleListFrm>().Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    bench::RunPair(state, bench::Clock::Wall, {open, [] {}, close},
                   {open,
                    [] {
                        ui::Use<CustomListFrm>().Show();
                        QApplication::processEvents();
                        ui::Instance<CustomListFrm>().Unload();
                    },
                    close},
                   "none_closed", "list_closed");
}
BENCHMARK(BM_OpenAfterClosingList)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);

void OpenSaleWindow(const QString& customId)
{
    CustomFrm& f = ui::Instance<CustomFrm>();
    f.Unload();
    f.g_CustomType = 1;
    f.g_CustomID = customId;
    ui::Use<CustomFrm>();
}

void BM_SaleWindowFirstOpening(benchmark::State& state)
{
    Filled();
    const QString sql = MemberListSql();
    const auto cold = [] { bench::ColdCache(gDB.handle()); };
    bench::RunPair(state, bench::Clock::Wall, {[&] { bench::BareRead(gDB.handle(), sql); }, cold},
                   {[] { OpenSaleWindow(QStringLiteral("50000")); },
                    [cold] {
                        ui::Instance<CustomListFrm>().Unload();
                        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                        cold();
                    }});
    ui::Instance<CustomFrm>().Unload();
}
BENCHMARK(BM_SaleWindowFirstOpening)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);

void BM_SaleWindowLaterOpening(benchmark::State& state)
{
    Filled();
    OpenSaleWindow(QStringLiteral("50000"));
    for (auto _ : state)
        OpenSaleWindow(QStringLiteral("50000"));
    ui::Instance<CustomFrm>().Unload();
    ui::Instance<CustomListFrm>().Unload();
}
BENCHMARK(BM_SaleWindowLaterOpening)->Unit(benchmark::kMicrosecond);

void BM_SaleWindowLaterOpeningNoCards(benchmark::State& state)
{
    Empty();
    OpenSaleWindow({});
    for (auto _ : state)
        OpenSaleWindow({});
    ui::Instance<CustomFrm>().Unload();
    ui::Instance<CustomListFrm>().Unload();
}
BENCHMARK(BM_SaleWindowLaterOpeningNoCards)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    ui::KeepFreedMemory();  // as the program does
    QApplication app(argc, argv);
    ui::ScriptedInteraction script;  // no dialog ever waits for a hand
    gUserName = kAdminName;
    SetAllRights(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ui::ResetForms();
    gDB.Close();
    return 0;
}
