/*
 * Builds the rows of the main window's sales list from tSale. SaleColumns looks up the eight
 * columns once per recordset, and AddRow writes a running number followed by those fields.
 * TodaySaleRows and SaleRowOf each run their own query on gDB and share that row layout.
 */
#include "core/TodaySales.h"

#include "core/Convert.h"
#include "core/modMain.h"

namespace {

// The tSale columns of a today's-sales row, resolved once for a loop over rows.
struct SaleColumns {
    // Columns are looked up by name once here rather than per row; both queries in this file
    // select every tSale column.
    explicit SaleColumns(db::Recordset& rs)
        : time(rs["Time1"]), member(rs["CustomName"]), goods(rs["GoodsName"]), size(rs["GoodsSize"]),
          count(rs["nCount"]), value(rs["nValue"]), op(rs["Operator"]), id(rs["ID"])
    {
    }
    void AddRow(ui::ListRows& rows, int number) const
    {
        rows.AddNumber(number);
        for (const db::Field* f : {&time, &member, &goods, &size, &count, &value, &op, &id})
            rows.AddField(*f);
        rows.EndRow();
    }
    db::Field time, member, goods, size, count, value, op, id;
};

}  // namespace

ui::ListRows SaleRows(db::Recordset& rs)
{
    ui::ListRows rows;
    const SaleColumns columns(rs);
    // Numbering starts at 1 and rises by one per row, beginning at the recordset's current
    // position; three rows get 1, 2 and 3.
    for (int number = 1; !rs.Eof(); rs.MoveNext())
        columns.AddRow(rows, number++);
    return rows;
}

ui::ListRows TodaySaleRows()
{
    db::Recordset rs(gDB);
    rs.Open(QStringLiteral("select * from tSale where Date1=? order by ID desc"), {TodayKey()});
    return SaleRows(rs);
}

ui::ListRows SaleRowOf(qint64 saleId, int number)
{
    db::Recordset rs(gDB);
    rs.Open(QStringLiteral("select * from tSale where ID=?"), {saleId});
    ui::ListRows row;
    // An ID with no sale gives an empty result rather than an error.
    if (!rs.Eof())
        SaleColumns(rs).AddRow(row, number);
    return row;
}
