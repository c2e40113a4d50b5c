/*
 * Looks up goods in tGoods and turns a result row into a GoodsItem. Every statement here starts
 * from the same nine-column select, so ReadGoods and ReadGoodsFigures read columns by position: ID
 * at 0, then bar code, name and size from kGoodsTextColumn (1) on, then price, member price and
 * the three counters at 4 to 8.
 */
#include "core/GoodsCatalog.h"

#include "core/modMain.h"

namespace {

const QString kGoodsColumns =
    QStringLiteral("select ID, BarCode, GoodsName, GoodsSize, Price, MemberPrice, InCount, SellCount, ReturnCount "
                   "from tGoods");

QString FirstGoodsSql(const QString& where)
{
    // The where text must begin with a space. Ordering by ID before limit 1 makes the lowest ID
    // win when several rows share a bar code.
    return kGoodsColumns + where + QStringLiteral(" order by ID limit 1");
}

std::optional<GoodsItem> FirstGoods(const QString& where, const db::Params& params)
{
    db::Recordset rs(gDB);
    rs.Open(FirstGoodsSql(where), params);
    if (rs.Eof())
        return std::nullopt;
    return ReadGoods(rs);
}

}  // namespace

std::optional<GoodsItem> GoodsByBarCode(const QString& barCode)
{
    return FirstGoods(QStringLiteral(" where BarCode=?"), {barCode});
}

QString GoodsByBarCodeSql()
{
    return FirstGoodsSql(QStringLiteral(" where BarCode=?"));
}

std::optional<GoodsItem> GoodsById(const QString& id)
{
    return FirstGoods(QStringLiteral(" where ID=?"), {id});
}

QString GoodsListSql()
{
    return kGoodsColumns + QStringLiteral(" order by GoodsName, GoodsSize");
}

GoodsItem ReadGoods(db::Recordset& rs)
{
    GoodsItem g;
    g.barCode = rs[kGoodsTextColumn].Text();
    g.name = rs[kGoodsTextColumn + 1].Text();
    g.size = rs[kGoodsTextColumn + 2].Text();
    ReadGoodsFigures(rs, g);
    return g;
}

void ReadGoodsFigures(db::Recordset& rs, GoodsItem& g)
{
    g.id = rs[0].Int();
    g.price = rs[4].Double();
    g.memberPrice = rs[5].Double();
    g.inCount = rs[6].Int();
    g.sellCount = rs[7].Int();
    g.returnCount = rs[8].Int();
}
