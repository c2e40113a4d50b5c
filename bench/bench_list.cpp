// Today's sales list filled with 100,000 rows (read through Recordset, numbered, taken
// into the list in one batch and shown) against the bare engine's read of the same rows,
// interleaved in one run. Goal: at most 2x the bare read.
//   QT_QPA_PLATFORM=offscreen build/bin/bench_list
#include "BenchPair.h"
#include "SaleData.h"
#include "core/TodaySales.h"
#include "platform/ui/ListControl.h"

#include "platform/ui/Memory.h"
#include <QApplication>

namespace {

void BM_FillList(benchmark::State& state)
{
    db::Connection& c = bench::SaleDb();
    bench::BareSaleRead bare(c);
    QWidget window;
    window.resize(800, 600);
    ui::ListControl list(&window, QStringLiteral("ctList1"), 0, 0, 8175, 4335);
    list.SetColumns({{"No", 35}, {"时间", 60}, {"会员", 75}, {"品牌", 75}, {"规格", 75},
                     {"数量", 75}, {"金额", 75}, {"操作员", 75}, {"ID", 30}});
    window.show();
    QApplication::processEvents();
    bench::RunPair(
        state, bench::Clock::Wall, {[&] { bare.Read(); }},
        {[&] {
            list.Clear();
            db::Recordset rs(c);
            rs.Open(bench::kSaleQuery, {bench::kSaleDay});
            list.AddRows(SaleRows(rs));
            QApplication::processEvents();  // the view takes the new rows in and paints
        }});
    if (list.ListCount() != bench::kSaleRows)
        state.SkipWithError("the list was not filled");
}
BENCHMARK(BM_FillList)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    ui::KeepFreedMemory();  // as the program does
    QApplication app(argc, argv);
    return bench::RunAll(argc, argv);
}
