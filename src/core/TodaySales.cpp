#include "core/TodaySales.h"

#include "core/Convert.h"
#include "core/modMain.h"

namespace {

// The tSale columns of a today's-sales row, resolved once for a loop over rows.
struct SaleColumns {
    explicit SaleColumns(db::Recordset& rs)
        : time(rs["Time1"]), member(rs["CustomName"]), goods(rs["GoodsName"]), size(rs["GoodsSize"]),
          count(rs["nCount"]), value(rs["nValue"]), op(rs["Operator"]), id(rs["ID"])
    {
    }
    QStringList Cells(int number) const
    {
        QStringList cells;
        cells.reserve(9);
        cells << QString::number(number) << time.Text() << member.Text() << goods.Text() << size.Text()
              << count.Text() << value.Text() << op.Text() << id.Text();
        return cells;
    }
    db::Field time, member, goods, size, count, value, op, id;
};

}  // namespace

QStringList SaleRowCells(db::Recordset& rs, int number)
{
    return SaleColumns(rs).Cells(number);
}

std::vector<QStringList> SaleRows(db::Recordset& rs)
{
    std::vector<QStringList> rows;
    const SaleColumns columns(rs);
    for (int number = 1; !rs.Eof(); rs.MoveNext())
        rows.push_back(columns.Cells(number++));
    return rows;
}

std::vector<QStringList> TodaySaleRows()
{
    db::Recordset rs(gDB);
    rs.Open(QStringLiteral("select * from tSale where Date1=? order by ID desc"), {TodayKey()});
    return SaleRows(rs);
}

std::optional<QStringList> SaleRowOf(qint64 saleId, int number)
{
    db::Recordset rs(gDB);
    rs.Open(QStringLiteral("select * from tSale where ID=?"), {saleId});
    if (rs.Eof())
        return std::nullopt;
    return SaleRowCells(rs, number);
}
