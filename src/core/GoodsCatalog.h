// The goods catalogue (tGoods): one item, its stock on hand, and the look-ups the sale,
// stock-in and goods windows share.
#pragma once

#include "platform/db/Database.h"

#include <QString>

#include <optional>

struct GoodsItem {
    qint64 id = 0;
    QString barCode, name, size;  // name is the brand
    double price = 0, memberPrice = 0;  // retail, member
    qint64 inCount = 0, sellCount = 0, returnCount = 0;
    // What the shop holds: received, less sold, plus returned.
    qint64 StockOnHand() const { return inCount - sellCount + returnCount; }
};

// The item a bar code names: the first row (lowest ID) whose BarCode equals it exactly.
std::optional<GoodsItem> GoodsByBarCode(const QString& barCode);
std::optional<GoodsItem> GoodsById(const QString& id);
// The statement of GoodsByBarCode, its one parameter the bar code.
QString GoodsByBarCodeSql();
// The goods list's query (by brand, then size) and the item of one of its rows.
QString GoodsListSql();
GoodsItem ReadGoods(db::Recordset& rs);
// Its bar code, brand and size are the query's columns from this one on, in that order.
constexpr int kGoodsTextColumn = 1;
// Its ID, prices and counters alone, into g (its texts stay as they are).
void ReadGoodsFigures(db::Recordset& rs, GoodsItem& g);
