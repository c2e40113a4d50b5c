// The main window opening (built, today's list and figures loaded, shown and painted) on
// a database holding 1,000,000 earlier sale lines against one holding none, interleaved;
// each opens on a fresh connection, as after a login. Goal: at most 1.2x. And the main
// window after a login against bare work of the same kind (below).
// The large database is made on the first run (about a minute) and kept in
// bench-data/ beside the binary.
//   QT_QPA_PLATFORM=offscreen build/bin/bench_mainfrm
#include "BareWindow.h"
#include "BenchPair.h"
#include "shell/LoginFrm.h"
#include "shell/MainFrm.h"
#include "core/Clock.h"
#include "core/Convert.h"
#include "core/DayTotals.h"
#include "core/Schema.h"
#include "core/modMain.h"
#include "support/ScriptedInteraction.h"

#include "platform/ui/Memory.h"
#include <QApplication>
#include <QDir>
#include <sqlite3.h>

namespace {

constexpr int kEarlierLines = 1000000;
constexpr int kDays = 1000;
const QDate kToday(2026, 12, 17);

// Today's few sales, the same in both databases.
void AddToday(db::Connection& c)
{
    db::Transaction t(c);
    for (int i = 0; i < 30; ++i) {
        c.Execute("insert into tSale (CustomerBarCode, CustomName, nCount, GoodsName, GoodsSize, nValue, Operator, "
                  "Date1, Time1) values (?, ?, 1, '耐克', '42', 128.5, 'op1', ?, '10:00:00')",
                  {QString::number(100000 + i), QStringLiteral("会员%1").arg(i), DateKey(kToday)});
        c.Execute("insert into tSaleGoods (SaleID, GoodsID, Price, CustomBarCode, GoodsName, GoodsSize, nType, "
                  "Date1, Time1) values (?, 1, 128.5, ?, '耐克', '42', 0, ?, '10:00:00')",
                  {c.LastInsertId(), QString::number(100000 + i), DateKey(kToday)});
    }
    t.Commit();
}

// Sale lines on the kDays days before today, written through the bare engine for speed.
void AddEarlier(db::Connection& c)
{
    sqlite3* h = c.handle();
    sqlite3_exec(h, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt* sale = nullptr;
    sqlite3_stmt* line = nullptr;
    sqlite3_prepare_v2(h,
                       "insert into tSale (CustomerBarCode, CustomName, nCount, GoodsName, GoodsSize, nValue, "
                       "Operator, Date1, Time1) values (?1, ?2, 1, '耐克', '42', 128.5, 'op1', ?3, '15:00:00')",
                       -1, &sale, nullptr);
    sqlite3_prepare_v2(h,
                       "insert into tSaleGoods (SaleID, GoodsID, Price, CustomBarCode, GoodsName, GoodsSize, nType, "
                       "Date1, Time1) values (?1, ?2, 128.5, ?3, '耐克', '42', 0, ?4, '15:00:00')",
                       -1, &line, nullptr);
    const int perDay = kEarlierLines / kDays;
    for (int d = kDays; d >= 1; --d) {
        const QByteArray day = DateKey(kToday.addDays(-d)).toUtf8();
        for (int i = 0; i < perDay; ++i) {
            const QByteArray member = QByteArray::number(100000 + i % 5000);
            const QByteArray name = "会员" + QByteArray::number(i % 5000);
            sqlite3_bind_text(sale, 1, member.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(sale, 2, name.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(sale, 3, day.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(sale);
            sqlite3_reset(sale);
            sqlite3_bind_int64(line, 1, sqlite3_last_insert_rowid(h));
            sqlite3_bind_int64(line, 2, 1 + i % 300);
            sqlite3_bind_text(line, 3, member.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(line, 4, day.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(line);
            sqlite3_reset(line);
        }
    }
    sqlite3_finalize(sale);
    sqlite3_finalize(line);
    sqlite3_exec(h, "commit", nullptr, nullptr, nullptr);
}

// A program folder under bench-data/, made when missing (a marker file shows it complete).
QString Folder(const QString& name, bool earlier)
{
    const QString folder = QCoreApplication::applicationDirPath() + "/bench-data/" + name + "/";
    if (QFile::exists(folder + "complete"))
        return folder;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QString error;
    if (!CreateProgramDatabase(folder, &error))
        qFatal("%s", qPrintable(error));
    gAppPath = folder;
    OpenDB();
    if (earlier)
        AddEarlier(gDB);
    AddToday(gDB);
    gDB.Close();
    QFile marker(folder + "complete");
    marker.open(QIODevice::WriteOnly);
    return folder;
}

void BM_MainWindowOpens(benchmark::State& state)
{
    SetClock([] { return QDateTime(kToday, QTime(10, 30)); });
    ui::ScriptedInteraction script;
    ui::SetInteraction(&script);
    const QString none = Folder("none", false);
    const QString million = Folder("million", true);

    auto side = [&](const QString& folder) {
        return bench::Side{
            [] {
                ui::Use<MainFrm>().Show();
                QApplication::processEvents();
            },
            [folder] {
                gAppPath = folder;
                OpenDB();
            },
            [&script] {
                script.QueueAnswer(ui::Answer::OK);  // the closing question
                ui::ResetForms();
                SetDayTotalsListener({});
                SetNewSaleListener({});
                gDB.Close();
            }};
    };
    const bench::Side empty = side(none), full = side(million);
    bench::Timed(bench::Clock::Wall, empty);  // first opens: fonts, pictures
    bench::Timed(bench::Clock::Wall, full);
    bench::RunPair(state, bench::Clock::Wall, empty, full, "none", "million");
    ui::SetInteraction(nullptr);
    SetClock({});
}
BENCHMARK(BM_MainWindowOpens)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// The statements run on the connection while `work` runs, with their values written in.
std::vector<QByteArray> Traced(const std::function<void()>& work)
{
    std::vector<QByteArray> statements;
    sqlite3_trace_v2(
        gDB.handle(), SQLITE_TRACE_STMT,
        [](unsigned, void* out, void* stmt, void*) {
            char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(stmt));
            static_cast<std::vector<QByteArray>*>(out)->emplace_back(sql);
            sqlite3_free(sql);
            return 0;
        },
        &statements);
    work();
    sqlite3_trace_v2(gDB.handle(), 0, nullptr, nullptr);
    return statements;
}

// The main window after a login, from the click on 登录 (the password checked, the login
// written, the main window built with its list and figures read, shown and painted),
// against the bare engine running the same statements (traced once from our side) and
// bare Qt making a window with the main window's controls and rows, shown and painted.
// Both start on a fresh connection, as after the start. Goal: at most 1.5x.
void BM_MainWindowAfterLogin(benchmark::State& state)
{
    SetClock([] { return QDateTime(kToday, QTime(10, 30)); });
    ui::ScriptedInteraction script;
    ui::SetInteraction(&script);
    gAppPath = Folder("million", true);
    const auto loginShown = [] {
        OpenDB();
        LoginFrm& login = ui::Use<LoginFrm>();
        login.Show();
        login.Password->SetText(kInitialAdminPassword);
        QApplication::processEvents();
    };
    const auto login = [] {
        ui::Instance<LoginFrm>().Command1->click();
        QApplication::processEvents();  // the main window laid out and painted
    };
    const auto close = [&script] {
        script.QueueAnswer(ui::Answer::OK);  // the closing question
        ui::ResetForms();
        SetDayTotalsListener({});
        SetNewSaleListener({});
        gDB.Close();
    };
    loginShown();
    const std::vector<QByteArray> statements = Traced(login);
    bench::BareWindow bare(ui::Instance<MainFrm>().Window());
    close();
    const bench::Side bareSide{[&] {
                                   for (const QByteArray& sql : statements) {
                                       sqlite3_stmt* st = nullptr;
                                       sqlite3_prepare_v2(gDB.handle(), sql.constData(), int(sql.size()), &st, nullptr);
                                       const int cols = sqlite3_column_count(st);
                                       while (sqlite3_step(st) == SQLITE_ROW)
                                           for (int c = 0; c < cols; ++c)
                                               benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                                       sqlite3_finalize(st);
                                   }
                                   bare.Show();
                                   QApplication::processEvents();
                               },
                               [] { OpenDB(); },
                               [&] {
                                   bare.Close();
                                   gDB.Close();
                               }};
    bench::RunPair(state, bench::Clock::Wall, bareSide, {login, loginShown, close});
    state.counters["statements"] = double(statements.size());
    ui::SetInteraction(nullptr);
    SetClock({});
}
BENCHMARK(BM_MainWindowAfterLogin)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    ui::KeepFreedMemory();  // as the program does
    QApplication app(argc, argv);
    return bench::RunAll(argc, argv);
}
