// The list windows, each shown and painted, beside bare work of the same kind in the same
// run, the two sides taking turns to go first:
// - on an empty database, each window's opening against bare Qt making a window with the
//   same controls (BareWindow). Goal: at most 1.5 times.
// - on 100,000 stock-in receipts (of a shop's days and of scattered days), logins of
//   today and operators, each list's opening against the bare engine's read of its rows
//   in its order, from an empty page cache as the window's read. The login log reads its
//   rows twice when it opens (its month and its day are chosen one after the other); its
//   bare side reads them twice as well.
// The member and goods lists are in bench_sale, bench_cards and bench_goods, the records
// in bench_records.
//   QT_QPA_PLATFORM=offscreen build/bin/bench_lists
#include "BareRead.h"
#include "BareWindow.h"
#include "BenchPair.h"
#include "Cards.h"
#include "admin/LogFrm.h"
#include "admin/UserListFrm.h"
#include "core/Clock.h"
#include "core/Convert.h"
#include "core/DateSql.h"
#include "core/Schema.h"
#include "core/modMain.h"
#include "goods/GoodsListFrm.h"
#include "goods/InGoodsListFrm.h"
#include "goods/SettingFrm.h"
#include "goods/Stock.h"
#include "platform/ui/Memory.h"
#include "pos/CustomListFrm.h"
#include "pos/CustomResumeListFrm.h"
#include "pos/SaleFrm.h"
#include "pos/SaleListFrm.h"
#include "pos/TongJiFrm.h"
#include "support/ScriptedInteraction.h"

#include <QApplication>
#include <QTemporaryDir>

namespace {

constexpr int kRows = 100000;
const QDate kToday(2024, 12, 20);

// Stock-in receipts as a shop makes them, their days rising with their numbers over ten
// years, or of scattered days, so the day order jumps about the table.
using bench::Shape;

struct Shop {
    QTemporaryDir dir;
    explicit Shop(bool filled, Shape shape = Shape::Shop)
    {
        gAppPath = dir.path() + QStringLiteral("/");
        CreateProgramDatabase(gAppPath, nullptr);
        OpenDB();
        if (filled)
            Fill(shape);
    }
    void Use() const
    {
        if (gAppPath == dir.path() + QStringLiteral("/") && gDB.IsOpen())
            return;
        gAppPath = dir.path() + QStringLiteral("/");
        OpenDB();
    }

    static void Fill(Shape shape)
    {
        sqlite3* h = gDB.handle();
        auto prepare = [h](const char* sql) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
            return st;
        };
        auto text = [](sqlite3_stmt* st, int i, const QString& v) {
            const QByteArray u = v.toUtf8();
            sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        };
        auto step = [](sqlite3_stmt* st) {
            sqlite3_step(st);
            sqlite3_reset(st);
        };
        sqlite3_exec(h, "begin", nullptr, nullptr, nullptr);
        sqlite3_stmt* receipt = prepare("insert into tInGoods (BarCode, GoodsName, GoodsSize, InCount, incost, "
                                        "UserName, Date1) values (?, ?, ?, ?, ?, ?, ?)");
        sqlite3_stmt* login = prepare("insert into tLog (UserName, Date1, Time1) values (?, ?, ?)");
        sqlite3_stmt* user = prepare("insert into tUser (UserName, Name1, Password, Note, LoginCount, qx) "
                                     "values (?, ?, 'x', ?, ?, '1/1/1,1/1/1,1/1/1,1/1/1')");
        const QString today = DateKey(kToday);
        for (int i = 0; i < kRows; ++i) {
            text(receipt, 1, QString::number(6900000000000LL + i % 5000));
            text(receipt, 2, QStringLiteral("品牌%1").arg(i % 50));
            text(receipt, 3, QString::number(35 + i % 10));
            sqlite3_bind_int(receipt, 4, 1 + i % 20);
            sqlite3_bind_double(receipt, 5, 99.5 * (1 + i % 20));
            text(receipt, 6, QStringLiteral("op%1").arg(i % 7));
            const int daysAgo = shape == Shape::Shop ? int(qint64(kRows - 1 - i) * 3650 / kRows) : (i * 7919) % 3650;
            text(receipt, 7, DateKey(kToday.addDays(-daysAgo)));
            step(receipt);
            text(login, 1, QStringLiteral("op%1").arg(i % 7));
            text(login, 2, today);
            text(login, 3, TimeText(QTime(8, 0).addSecs(i % 36000)));
            step(login);
            text(user, 1, QStringLiteral("user%1").arg(i));
            text(user, 2, QStringLiteral("操作员%1").arg(i));
            text(user, 3, QStringLiteral("柜台%1").arg(i % 9));
            sqlite3_bind_int(user, 4, i % 300);
            step(user);
        }
        for (sqlite3_stmt* st : {receipt, login, user})
            sqlite3_finalize(st);
        sqlite3_exec(h, "commit", nullptr, nullptr, nullptr);
    }
};

Shop& Empty()
{
    static Shop shop(false);
    shop.Use();
    return shop;
}

Shop& Filled(Shape shape = Shape::Shop)
{
    static Shop shop(true);
    if (shape == Shape::Scattered) {
        static Shop scattered(true, shape);
        scattered.Use();
        return scattered;
    }
    shop.Use();
    return shop;
}

template <class F>
void Open()
{
    ui::Use<F>().Show();
    QApplication::processEvents();  // laid out and painted
}

template <class F>
void Close()
{
    ui::Instance<F>().Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---- empty windows against bare Qt windows with the same controls

template <class F>
void BM_EmptyWindow(benchmark::State& state)
{
    Empty();
    Open<F>();
    bench::BareWindow bare(ui::Instance<F>().Window());
    Close<F>();
    bench::RunPair(state, bench::Clock::Wall,
                   {[&] {
                        bare.Show();
                        QApplication::processEvents();
                    },
                    [] {}, [&] { bare.Close(); }},
                   {[] { Open<F>(); }, [] {}, [] { Close<F>(); }}, "bare_qt", "ours");
}
BENCHMARK_TEMPLATE(BM_EmptyWindow, CustomListFrm)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_EmptyWindow, GoodsListFrm)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_EmptyWindow, InGoodsListFrm)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_EmptyWindow, SaleListFrm)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_EmptyWindow, CustomResumeListFrm)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_EmptyWindow, TongJiFrm)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_EmptyWindow, SaleFrm)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_EmptyWindow, LogFrm)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_EmptyWindow, UserListFrm)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_EmptyWindow, SettingFrm)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// ---- 100,000 rows against the bare read

template <class F>
void ListAgainstRead(benchmark::State& state, const QString& sql, const db::Params& params, int reads,
                     Shape shape = Shape::Shop)
{
    Filled(shape);
    const auto cold = [] { bench::ColdCache(gDB.handle()); };
    long rows = 0;
    bench::RunPair(state, bench::Clock::Wall,
                   {[&] {
                        for (int i = 0; i < reads; ++i)
                            rows = bench::BareRead(gDB.handle(), sql, params);
                    },
                    cold},
                   {[] { Open<F>(); }, cold,
                    [&] {
                        if (ui::Instance<F>().ctList1->ListCount() != rows || rows != kRows)
                            state.SkipWithError("the list and the bare read differ");
                        Close<F>();
                    }});
}

void BM_StockInList(benchmark::State& state)
{
    ListAgainstRead<InGoodsListFrm>(state, ReceiptListSql(), {}, 1, Shape(state.range(0)));
}
BENCHMARK(BM_StockInList)->ArgName("scattered")->Arg(0)->Arg(1)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);

void BM_LoginLog(benchmark::State& state)
{
    ListAgainstRead<LogFrm>(state, QStringLiteral("select ID, UserName, Date1, Time1 from tLog where 1 and Date1=? order by ID desc"),
                            {DateKey(kToday)}, 2);
}
BENCHMARK(BM_LoginLog)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);

void BM_OperatorList(benchmark::State& state)
{
    ListAgainstRead<UserListFrm>(state, QStringLiteral("select * from tUser"), {}, 1);
}
BENCHMARK(BM_OperatorList)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    ui::KeepFreedMemory();  // as the program does
    QApplication app(argc, argv);
    ui::ScriptedInteraction script;
    SetClock([] { return QDateTime(kToday, QTime(10, 0)); });
    gUserName = kAdminName;
    SetAllRights(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ui::ResetForms();
    gDB.Close();
    return 0;
}
