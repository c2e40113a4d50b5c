// Today's sales list with 100,000 rows: reading the rows alone, and reading them into
// the list control. Goal: the fill takes at most 3 times the bare read.
//   QT_QPA_PLATFORM=offscreen build/bin/bench_list
#include "shell/MainFrm.h"
#include "core/Schema.h"
#include "platform/db/Database.h"
#include "platform/ui/ListControl.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100000;
const QString kQuery = QStringLiteral("select * from tSale where Date1=? order by ID desc");
const QString kDay = QStringLiteral("2026-12-17");

db::Connection& Db()
{
    static QTemporaryDir dir;
    static db::Connection c;
    if (!c.IsOpen()) {
        const QString path = dir.path() + QStringLiteral("/DB.qmd");
        CreateDatabase(path, QStringLiteral("12345678"));
        c.Open(path, QStringLiteral("12345678"));
        db::Transaction t(c);
        for (int i = 0; i < kRows; ++i)
            c.Execute(QStringLiteral("insert into tSale (CustomerBarCode, CustomName, nCount, GoodsName, GoodsSize, "
                                     "nValue, Operator, Date1, Time1) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {QString::number(100000 + i), QStringLiteral("会员%1").arg(i), 1 + i % 3,
                       QStringLiteral("品牌%1").arg(i % 50), QString::number(35 + i % 10), 99.5 + i % 7,
                       QStringLiteral("op1"), kDay, QStringLiteral("10:%1:00").arg(i % 60, 2, 10, QLatin1Char('0'))});
        t.Commit();
    }
    return c;
}

void BM_ReadRows(benchmark::State& state)
{
    db::Connection& c = Db();
    for (auto _ : state) {
        db::Recordset rs(c);
        rs.Open(kQuery, {kDay});
        int n = 1;
        for (; !rs.Eof(); rs.MoveNext())
            benchmark::DoNotOptimize(SaleRowCells(rs, n++));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ReadRows)->Unit(benchmark::kMillisecond);

void BM_FillList(benchmark::State& state)
{
    db::Connection& c = Db();
    QWidget window;
    ui::ListControl list(&window, QStringLiteral("ctList1"), 0, 0, 8175, 4335);
    list.SetColumns({{"No", 35}, {"时间", 60}, {"会员", 75}, {"品牌", 75}, {"规格", 75},
                     {"数量", 75}, {"金额", 75}, {"操作员", 75}, {"ID", 30}});
    window.show();
    for (auto _ : state) {
        list.Clear();
        db::Recordset rs(c);
        rs.Open(kQuery, {kDay});
        int n = 1;
        for (; !rs.Eof(); rs.MoveNext())
            list.AddRow(SaleRowCells(rs, n++));
        QApplication::processEvents();  // the view takes the new rows in
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FillList)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
