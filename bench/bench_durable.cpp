// A checkout with its flushes on the disk, beside the bare engine's transaction of the
// same writes with the same flushes (the journal's removal flushed too, as the program
// runs the engine), and what that last flush costs the bare engine. Run it on the kind of
// disk the shop has: the files go to the system's temporary folder.
// Goal: the checkout takes at most 1.2 times the bare transaction.
//   build/bin/bench_durable --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "BareCheckout.h"
#include "BenchPair.h"

#include "core/GoodsCatalog.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "core/modMain.h"
#include "pos/PosData.h"
#include "pos/SaleRules.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace {

constexpr int kGoods = 1000;

// The program's folder with goods, the program's connection on it, and bare connections
// on copies of its file.
struct Shop {
    QTemporaryDir dir;
    std::vector<SaleLine> lines;

    Shop()
    {
        gAppPath = dir.path() + QStringLiteral("/");
        CreateProgramDatabase(gAppPath, nullptr);
        OpenDB();
        db::Transaction t(gDB);
        for (int i = 0; i < kGoods; ++i)
            gDB.Execute(QStringLiteral("insert into tGoods (BarCode, GoodsName, GoodsSize, Price, MemberPrice, InCount, "
                                       "SellCount, ReturnCount) values (?, ?, ?, ?, ?, 1000000, 0, 0)"),
                        {QString::number(6900000000000LL + i), QStringLiteral("品牌%1").arg(i % 50),
                         QString::number(35 + i % 10), 199.5 + i % 7, 179 + i % 7});
        t.Commit();
        for (int i = 0; i < 5; ++i)
            lines.push_back(SaleLineOf(*GoodsByBarCode(QString::number(6900000000000LL + i * 97))));
    }

    // A bare connection on a copy of the file, with this synchronous setting.
    sqlite3* Bare(const char* name, const char* synchronous) const
    {
        const QString path = dir.path() + u'/' + QString::fromLatin1(name);
        QFile::copy(DatabaseFile(), path);
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        const QByteArray key = ReadAppSettings().dbPassword.toUtf8();
        sqlite3_key(db, key.constData(), int(key.size()));
        sqlite3_exec(db, "pragma journal_mode = delete", nullptr, nullptr, nullptr);
        sqlite3_exec(db, (QByteArray("pragma synchronous = ") + synchronous).constData(), nullptr, nullptr, nullptr);
        return db;
    }
};

Shop& TheShop()
{
    static Shop shop;
    return shop;
}

void BM_CheckoutOnDisk(benchmark::State& state)
{
    Shop& shop = TheShop();
    sqlite3* db = shop.Bare("bare.qmd", "extra");
    {
        bench::BareCheckout bare(db, shop.lines);
        const SaleDraft sale{QStringLiteral("100012"), QStringLiteral("会员12"), true, shop.lines};
        bench::RunPair(state, bench::Clock::Wall, {[&] { bare.Run(); }}, {[&] { CommitSale(sale); }});
    }
    sqlite3_close(db);
}
BENCHMARK(BM_CheckoutOnDisk)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// The bare engine with and without the flush of the journal's removal.
void BM_JournalRemovalFlush(benchmark::State& state)
{
    Shop& shop = TheShop();
    sqlite3* full = shop.Bare("full.qmd", "full");
    sqlite3* extra = shop.Bare("extra.qmd", "extra");
    {
        bench::BareCheckout withFull(full, shop.lines), withExtra(extra, shop.lines);
        bench::RunPair(state, bench::Clock::Wall, {[&] { withFull.Run(); }}, {[&] { withExtra.Run(); }}, "full",
                       "extra");
    }
    sqlite3_close(full);
    sqlite3_close(extra);
}
BENCHMARK(BM_JournalRemovalFlush)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    gUserName = kAdminName;
    const int rc = bench::RunAll(argc, argv);
    gDB.Close();
    return rc;
}
