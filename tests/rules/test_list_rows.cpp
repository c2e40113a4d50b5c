#include "ShopDb.h"

#include "goods/Stock.h"

namespace {

using ListRowsTest = ShopDbTest;

TEST_F(ListRowsTest, GoodsByBrandThenSizeNumberedFromOne)
{
    const QString sql = "insert into tGoods (BarCode, GoodsName, GoodsSize, Price, MemberPrice, InCount, SellCount, "
                        "ReturnCount) values (?, ?, ?, 10, 8, 5, 2, 1)";
    gDB.Execute(sql, {"c", "李宁", "40"});
    gDB.Execute(sql, {"b", "安踏", "42"});
    gDB.Execute(sql, {"a", "安踏", "41"});
    const std::vector<QStringList> rows = GoodsListRows().Lists();
    EXPECT_EQ(Column(rows, 1), QStringList({"a", "b", "c"}));
    EXPECT_EQ(Column(rows, 0), QStringList({"1", "2", "3"}));
    EXPECT_EQ(rows[0][9], "4");  // on hand: received less sold plus returned
}

TEST_F(ListRowsTest, ReceiptsNewestDayFirstThenHighestId)
{
    const QString sql = "insert into tInGoods (BarCode, GoodsName, GoodsSize, InCount, incost, UserName, Date1) "
                        "values (?, '耐克', '42', 3, 90, 'admin', ?)";
    gDB.Execute(sql, {"old", "2024-2-9"});
    gDB.Execute(sql, {"new1", "2024-2-10"});
    gDB.Execute(sql, {"new2", "2024-2-10"});
    const std::vector<QStringList> rows = ReceiptListRows().Lists();
    EXPECT_EQ(Column(rows, 1), QStringList({"new2", "new1", "old"}));
    EXPECT_EQ(Column(rows, 0), QStringList({"1", "2", "3"}));
    EXPECT_EQ(GoodsListRows().Count(), 0);
}

}  // namespace
