#include "core/GoodsCatalog.h"

#include "core/modMain.h"

#include <utility>

namespace {

const QString kGoodsColumns =
    QStringLiteral("select ID, BarCode, GoodsName, GoodsSize, Price, MemberPrice, InCount, SellCount, ReturnCount "
                   "from tGoods");

QString FirstGoodsSql(const QString& where)
{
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
    ReadGoods(rs, g);
    return g;
}

void ReadGoods(db::Recordset& rs, GoodsItem& g)
{
    g.id = rs[0].Int();
    for (auto [col, text] : {std::pair{1, &g.barCode}, {2, &g.name}, {3, &g.size}}) {
        text->resize(0);  // keeps its room
        rs[col].AppendText(*text);
    }
    g.price = rs[4].Double();
    g.memberPrice = rs[5].Double();
    g.inCount = rs[6].Int();
    g.sellCount = rs[7].Int();
    g.returnCount = rs[8].Int();
}
