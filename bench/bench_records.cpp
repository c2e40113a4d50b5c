// Ten years of a shop's history (about 1,000,000 sale lines, 400,000 sales, a daily
// figures row per day). A month of sales records, of renewal records and of daily
// figures, each refreshed in its window (the query, the rows, the list, painted), against
// the bare engine stepping through the same query and reading every column, interleaved,
// the two sides taking turns to go first; and a sale's detail window against bare Qt
// making a window with the same controls and rows after the bare read of its lines.
// Goal: a month of sales records at most 1.5 times the bare read.
//   QT_QPA_PLATFORM=offscreen build/bin/bench_records
#include "BareRead.h"
#include "BareWindow.h"
#include "BenchPair.h"
#include "core/Clock.h"
#include "core/Convert.h"
#include "core/DateSql.h"
#include "core/Schema.h"
#include "core/modMain.h"
#include "pos/CustomResumeListFrm.h"
#include "pos/RecordsRules.h"
#include "pos/SaleFrm.h"
#include "pos/SaleListFrm.h"
#include "pos/TongJiFrm.h"

#include "platform/ui/Memory.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <random>

namespace {

const QDate kFirstDay(2015, 1, 1);
const QDate kLastDay(2024, 12, 31);
constexpr int kSalesPerDay = 110;  // 1 to 4 lines each: about 275 lines a day
constexpr int kMonth = 11;         // of the current year, 2024

using Stmt = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

Stmt Prepare(const QString& sql)
{
    sqlite3_stmt* st = nullptr;
    const QByteArray u = sql.toUtf8();
    if (sqlite3_prepare_v2(gDB.handle(), u.constData(), int(u.size()), &st, nullptr) != SQLITE_OK)
        throw db::Error(sqlite3_errmsg(gDB.handle()));
    return Stmt(st, sqlite3_finalize);
}

void BindText(sqlite3_stmt* st, int i, const QString& text)
{
    const QByteArray u = text.toUtf8();
    sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void Fill()
{
    std::mt19937 rng(7);
    gDB.Execute("pragma cache_size=-400000");  // the indexes stay in memory while filling
    db::Transaction t(gDB);
    Stmt sale = Prepare("insert into tSale (CustomerBarCode, CustomName, nCount, GoodsName, GoodsSize, nValue, "
                        "Operator, Date1, Time1) values (?, ?, ?, ?, ?, ?, 'op1', ?, ?)");
    Stmt line = Prepare("insert into tSaleGoods (SaleID, GoodsID, Price, CustomBarCode, GoodsName, GoodsSize, "
                        "nReturn, nType, Date1, Time1) values (?, ?, ?, ?, ?, ?, 0, 0, ?, ?)");
    Stmt renewal = Prepare("insert into tMemberCost (Name1, BarCode, Cost, Date1, Time1, OldDate, NewDate, "
                           "Operator) values (?, ?, 100, ?, '12:00:00', '2020-1-1', '2021-1-1', 'op1')");
    Stmt figures = Prepare("insert into tTongJi (Date1, nCount, nCommCount, nMemberCount, nInCome, nMemberInCome, "
                           "nCommInCome, nMembers, nMemberCost, nReturn, nReturnMoney, nCash) "
                           "values (?, ?, ?, ?, ?, ?, ?, 3, 300, 2, 150.5, ?)");
    auto step = [](const Stmt& s) {
        if (sqlite3_step(s.get()) != SQLITE_DONE)
            throw db::Error(sqlite3_errmsg(gDB.handle()));
        sqlite3_reset(s.get());
    };
    qint64 saleId = 0;
    for (QDate d = kFirstDay; d <= kLastDay; d = d.addDays(1)) {
        const QString key = DateKey(d);
        int count = 0, member = 0;
        double income = 0, memberIncome = 0;
        for (int i = 0; i < kSalesPerDay; ++i) {
            const bool isMember = rng() % 2 == 0;
            const QString no = isMember ? QString::number(100000 + rng() % 5000) : QString();
            const int lines = 1 + int(rng() % 4);
            const QString time = TimeText(QTime(9, 0).addSecs(i * 270));
            const double price = 80 + double(rng() % 400) / 2;
            BindText(sale.get(), 1, no);
            BindText(sale.get(), 2, isMember ? QStringLiteral("会员%1").arg(no) : QString());
            sqlite3_bind_int(sale.get(), 3, lines);
            BindText(sale.get(), 4, QStringLiteral("品牌%1").arg(rng() % 40));
            BindText(sale.get(), 5, QString::number(35 + rng() % 10));
            sqlite3_bind_double(sale.get(), 6, price * lines);
            BindText(sale.get(), 7, key);
            BindText(sale.get(), 8, time);
            step(sale);
            ++saleId;
            for (int l = 0; l < lines; ++l) {
                sqlite3_bind_int64(line.get(), 1, saleId);
                sqlite3_bind_int(line.get(), 2, 1 + int(rng() % 2000));
                sqlite3_bind_double(line.get(), 3, price);
                BindText(line.get(), 4, no);
                BindText(line.get(), 5, QStringLiteral("品牌"));
                BindText(line.get(), 6, QStringLiteral("42"));
                BindText(line.get(), 7, key);
                BindText(line.get(), 8, time);
                step(line);
            }
            count += lines;
            income += price * lines;
            if (isMember) {
                member += lines;
                memberIncome += price * lines;
            }
        }
        for (int r = 0; r < 3; ++r) {
            BindText(renewal.get(), 1, QStringLiteral("会员%1").arg(r));
            BindText(renewal.get(), 2, QString::number(100000 + rng() % 5000));
            BindText(renewal.get(), 3, key);
            step(renewal);
        }
        BindText(figures.get(), 1, key);
        sqlite3_bind_int(figures.get(), 2, count);
        sqlite3_bind_int(figures.get(), 3, count - member);
        sqlite3_bind_int(figures.get(), 4, member);
        sqlite3_bind_double(figures.get(), 5, income);
        sqlite3_bind_double(figures.get(), 6, memberIncome);
        sqlite3_bind_double(figures.get(), 7, income - memberIncome);
        sqlite3_bind_double(figures.get(), 8, income + 300 - 150.5);
        step(figures);
    }
    t.Commit();
}

void Setup()
{
    static QTemporaryDir dir;
    if (gDB.IsOpen())
        return;
    SetClock([] { return QDateTime(QDate(2024, 12, 20), QTime(10, 0)); });
    gUserName = kAdminName;
    SetAllRights(1);
    const QString path = dir.path() + QStringLiteral("/DB.qmd");
    CreateDatabase(path, QStringLiteral("12345678"));
    gDB.Open(path, QStringLiteral("12345678"));
    QElapsedTimer timer;
    timer.start();
    Fill();
    gDB.Open(path, QStringLiteral("12345678"));  // the program's connection settings again
    std::fprintf(stderr, "history: %s sale lines, %s sales, %s days (%.1f s)\n",
                 qPrintable(gDB.Scalar("select count(*) from tSaleGoods").Text()),
                 qPrintable(gDB.Scalar("select count(*) from tSale").Text()),
                 qPrintable(gDB.Scalar("select count(*) from tTongJi").Text()), double(timer.elapsed()) / 1000);
}

void PrintPlan(const Query& q)
{
    Stmt st = Prepare("explain query plan " + q.sql);
    bench::BindParams(st.get(), q.params);
    while (sqlite3_step(st.get()) == SQLITE_ROW)
        std::fprintf(stderr, "  plan: %s\n", reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 3)));
}

// The window's refresh of its list (the query, the rows, the list, painted) against the
// bare engine stepping through the same query and reading every column, each from an
// empty page cache. Painting one screenful costs the same whatever the rows: paint_ms is
// its part of ours_ms (medians), and load_ratio the median ratio without it.
void Compare(benchmark::State& state, const Query& q, ui::ListControl* list, std::function<void()> load)
{
    PrintPlan(q);
    const auto cold = [] { bench::ColdCache(gDB.handle()); };
    long rows = 0;
    std::vector<double> paints;
    const std::vector<bench::Pair> pairs = bench::RunPair(
        state, bench::Clock::Wall, {[&] { rows = bench::BareRead(gDB.handle(), q.sql, q.params); }, cold},
        {[&] {
             load();
             const double loaded = bench::Seconds(bench::Clock::Wall);
             QApplication::processEvents();  // laid out and painted
             paints.push_back(bench::Seconds(bench::Clock::Wall) - loaded);
         },
         cold,
         [&] {
             if (list->ListCount() != rows)
                 state.SkipWithError("the window and the bare read differ");
         }});
    std::vector<double> loadRatios;
    for (size_t i = 0; i < pairs.size() && i < paints.size(); ++i)
        loadRatios.push_back((pairs[i].ours - paints[i]) / pairs[i].bare);
    state.counters["rows"] = double(rows);
    state.counters["paint_ms"] = bench::Median(paints) * 1e3;
    state.counters["load_ratio"] = bench::Median(loadRatios);
}

template <class F>
F& ShownOnMonth()
{
    F& f = ui::Use<F>();
    f.Window()->show();
    f.chkDate->SetValue(1);
    f.chkMember->SetValue(0);
    f.comMonth0->SetText(QString::number(kMonth));
    f.comDay0->SetText(QStringLiteral("1"));
    f.comMonth1->SetText(QString::number(kMonth));
    f.comDay1->SetText(QStringLiteral("30"));
    return f;
}

RecordsFilter Month()
{
    RecordsFilter filter;
    filter.days = DaysBetween(2024, kMonth, 1, kMonth, 30);
    return filter;
}

void BM_SalesRecordsMonth(benchmark::State& state)
{
    Setup();
    SaleListFrm& f = ShownOnMonth<SaleListFrm>();
    Compare(state, SalesQuery(Month()), f.ctList1, [&f] { f.Command1->click(); });
}
BENCHMARK(BM_SalesRecordsMonth)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_RenewalRecordsMonth(benchmark::State& state)
{
    Setup();
    CustomResumeListFrm& f = ShownOnMonth<CustomResumeListFrm>();
    Compare(state, RenewalsQuery(Month()), f.ctList1, [&f] { f.Command1->click(); });
}
BENCHMARK(BM_RenewalRecordsMonth)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_MonthlyFigures(benchmark::State& state)
{
    Setup();
    TongJiFrm& f = ui::Use<TongJiFrm>();
    f.Window()->show();
    Compare(state, MonthFiguresQuery(2024, kMonth), f.ctList1, [&f] { f.comMonth->SetListIndex(kMonth - 1); });
}
BENCHMARK(BM_MonthlyFigures)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// A sale's detail window opened on a sale of the month against bare Qt making a window
// with the same controls and rows, after the bare read of the sale's lines.
void BM_SaleDetail(benchmark::State& state)
{
    Setup();
    const QString sale = gDB.Scalar(QStringLiteral("select max(ID) from tSale where nCount=4")).Text();
    SaleFrm& f = ui::Instance<SaleFrm>();
    f.g_SaleId = sale;
    ui::Use<SaleFrm>().Show();
    QApplication::processEvents();
    bench::BareWindow bare(f.Window());
    f.Unload();
    const QString lines = QStringLiteral("select ID, GoodsName, GoodsSize, Price, Date1, Time1, nType, nReturn, "
                                         "GoodsID, CustomBarCode, SaleID from tSaleGoods where SaleID=? order by ID");
    bench::RunPair(state, bench::Clock::Wall,
                   {[&] {
                        bench::BareRead(gDB.handle(), lines, {sale.toLongLong()});
                        bare.Show();
                        QApplication::processEvents();
                    },
                    [] { bench::ColdCache(gDB.handle()); }, [&] { bare.Close(); }},
                   {[] {
                        ui::Use<SaleFrm>().Show();
                        QApplication::processEvents();
                    },
                    [] { bench::ColdCache(gDB.handle()); },
                    [&] {
                        if (f.ctList1->ListCount() != 4)
                            state.SkipWithError("the sale's lines are not listed");
                        f.Unload();
                        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    }},
                   "bare_qt", "ours");
}
BENCHMARK(BM_SaleDetail)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    ui::KeepFreedMemory();  // as the program does
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
